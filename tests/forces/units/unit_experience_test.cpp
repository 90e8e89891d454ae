// The experience new elements bring and a unit's average (the drawing form
// and the form for pictures, which never draws), the gate on computer
// Soviet builds, and the nearest HQ of a level.
#include "forces/units/unit_experience.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "state/records/random_streams.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"

namespace {

// Builds a small fixture world for each test and calls the experience, build gate and HQ search
// functions on units whose records it edits directly. The rolls are checked through the random
// streams: a test reseeds with the same number before each call, then compares the next draw or
// the generator state to tell whether the call drew. World, options and pools are global tables,
// so SetUp clears the world before adding the types that the tests share.
class UnitExperience : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, div = 0, hqType = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        SeedAllRandom(5);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        div = w.AddObType({.suffix = "Infantry Division", .toe = {{squad, 10}}});
        hqType = w.AddObType({.suffix = "Front", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
    }
};

// The fixed seed and 600 draws over at most 46 values (15 to 60) let the set fill completely, so
// its ends give the range and its size shows there are no gaps.
TEST_F(UnitExperience, NewElementsDrawBetweenTheFloorOfTheirKindAndE) {
    struct Case_s {
        int nat, guards, low, high;
    };
    // Morale 60, base 60: e = (60 + 120) / 3 = 60.
    const Case_s cases[] = {{kNationGermany, 2, 45, 60},
                            {kNationSoviet, 0, 15, 60},
                            {kNationGermany, 0, 30, 60},
                            {kNationSoviet, 1, 30, 60}};
    for (const Case_s& c : cases) {
        const int u = w.AddUnit({.name = "1st", .nat = c.nat, .x = 20, .y = 20, .obType = div, .morale = 60});
        gUnits[u].guards = uint8_t(c.guards);
        std::set<int> seen;
        for (int i = 0; i < 600; ++i)
            seen.insert(RollNewElementExperience(u, 60, true, 0));
        EXPECT_EQ(*seen.begin(), c.low) << c.nat << " " << c.guards;
        EXPECT_EQ(*seen.rbegin(), c.high);
        EXPECT_EQ(int(seen.size()), c.high - c.low + 1);
    }
    // 51 x 0.9 = 45.9 gives 46. Unit and base are 0 here, so the last argument alone supplies the
    // value.
    EXPECT_EQ(RollNewElementExperience(0, 0, false, 51), 46) << "nine tenths, rounded up";
}

TEST_F(UnitExperience, AverageCountsDamagedElementsAndRollsOnlyWhenNoneHasExperience) {
    const int u = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = div});
    Unit_s& unit = gUnits[u];
    // Every slot is emptied first so that the two filled below are the whole average.
    for (Squad_s& q : unit.sqd)
        q = Squad_s{};
    unit.sqd[0] = Squad_s{};
    unit.sqd[0].u = int16_t(squad);
    unit.sqd[0].num = 3;
    // The damaged element must weigh in: without it the average would be (3 x 50 + 2 x 71) / 5 =
    // 58.4 instead of 57.
    unit.sqd[0].dam = 1;
    unit.sqd[0].exp = 50;
    unit.sqd[1].u = int16_t(squad);
    unit.sqd[1].num = 2;
    unit.sqd[1].exp = 71;
    // (4 x 50 + 2 x 71) / 6 = 57, rounded up.
    EXPECT_EQ(GetUnitAverageExperience(u), 57);
    EXPECT_EQ(PeekUnitAverageExperience(u), 57);

    // With no experience in either slot the two forms part ways: one returns 0, the other rolls.
    unit.sqd[0].exp = unit.sqd[1].exp = 0;
    SeedAllRandom(5);
    // This reference is the first draw after seeding. A call that draws nothing leaves the same
    // number next; one that rolls moves the stream on.
    const int before = GetUnitRandom(u, 1000000);
    SeedAllRandom(5);
    EXPECT_EQ(PeekUnitAverageExperience(u), 0);
    EXPECT_EQ(GetUnitRandom(u, 1000000), before) << "the picture's form draws nothing";
    SeedAllRandom(5);
    const int rolled = GetUnitAverageExperience(u);
    EXPECT_GT(rolled, 0);
    EXPECT_NE(GetUnitRandom(u, 1000000), before) << "the rule's form rolls";
}

TEST_F(UnitExperience, SovietBuildGate) {
    const int manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower});
    const int arms = w.AddElemType({.name = "Armaments", .type = kElemCodeArtilleryFactory});
    w.Date(1941, 6, 22);
    // A human Soviet side builds what it likes, without a draw.
    const uint32_t state = EngRandomState();
    EXPECT_TRUE(AllowSovietAiBuild("Airborne Division", false));
    EXPECT_EQ(EngRandomState(), state);
    gGameState.options.words[kSideSoviet][kOptComputerControlled] = 1;
    EXPECT_FALSE(AllowSovietAiBuild("Rifle Division", false)) << "empty pools";
    // Both pools are filled so that the refusal below comes from the date's limit and not from
    // empty pools.
    gElemPool[kNationSoviet][manpower] = 400000;
    gElemPool[kNationSoviet][arms] = 400000;
    EXPECT_FALSE(AllowSovietAiBuild("Airborne Division", false)) << "a limit of 0 in June 1941";
}

TEST_F(UnitExperience, NearestHqSkipsFrontsWithoutACommandNumber) {
    const int u = w.AddUnit({.name = "1st", .nat = kNationSoviet, .x = 20, .y = 20, .obType = div});
    const int nearFront = w.AddUnit(
        {.name = "Near", .nat = kNationSoviet, .x = 21, .y = 20, .obType = hqType, .hq = kHqArmyGroup});
    const int farFront = w.AddUnit(
        {.name = "Far", .nat = kNationSoviet, .x = 30, .y = 20, .obType = hqType, .hq = kHqArmyGroup});
    // The near HQ is 1 column away and the far one 10, so the far one can win only if the near one
    // is ruled out.
    gUnits[nearFront].front = 0;
    gUnits[farFront].front = 3;
    EXPECT_EQ(FindNearestHq(u, kHqArmyGroup), farFront);
    gUnits[nearFront].front = 2;
    EXPECT_EQ(FindNearestHq(u, kHqArmyGroup), nearFront);
    // The command number stays 2, so being frozen is enough to exclude the HQ.
    gUnits[nearFront].frozen = 1;
    EXPECT_EQ(FindNearestHq(u, kHqArmyGroup), farFront);
    // No HQ of this level exists, which gives 0.
    EXPECT_EQ(FindNearestHq(u, kHqCorps), 0);
}

} // namespace
