// Axis garrisons of Soviet towns and the partisans their shortfall breeds:
// the garrison count and value of a location, the nearest partisan unit,
// and the "Check City Garrison" step on a small occupied region.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/format.h"
#include "engine/core/random.h"
#include "state/queries/hex_queries.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/regions.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"
#include "turn/partisans/partisans.h"

namespace {

// Places one town of nation 12 in ground held by side 1, then measures its garrison and runs the
// garrison step against it. SetUp rebuilds the whole world for each test, including the message
// list, the partisan marks and the random streams. Tests then add garrison or partisan units
// through the helpers, call the queries or CheckCityGarrisons, and read the outcome from the unit
// table and the filed messages. Tests that loop over seeds reseed before each run of the step, so
// their results repeat.
class GarrisonWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, pSquad = 0, infantry = 0, security = 0, hqType = 0, partisanType = 0;
    int town = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(60, 60, 120, 110);
        w.Date(1942, 5, 1);
        w.Turn(40, 200);
        w.SideToMove(2);
        w.ControlRect(60, 60, 120, 110, 1);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        pSquad = w.AddElemType({.name = "Partisan Squad", .type = 52, .nat = 12, .men = 10});
        infantry =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 100}}});
        security =
            w.AddObType({.suffix = "Security Division", .type = 19, .obClass = 1, .toe = {{squad, 100}}});
        hqType = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{squad, 100}}});
        partisanType = w.AddObType({.suffix = "Partisan Battalion",
                                    .type = 23,
                                    .obClass = 4,
                                    .nat = 12,
                                    .toe = {{pSquad, 36}},
                                    .name = "Partisan Battalion"});
        w.Terrain(90, 90, 9); // Urban
        // Held by side 1 but of nation 12: both are needed, since changing either one makes
        // GetCityPartisanValue return -2.
        town = w.AddCity("Minsk", 90, 90, 1, 12, 3, 30);
        ClearEventMessages(true);
        ClearPartisanTouched();
        SeedAllRandom(21);
    }
    // A unit of side 1 in the town with men / 10 squads of 10 men.
    int Garrison(int men, int obType = 0) {
        // An obType of 0 stands for the infantry type, so type 0 itself cannot be asked for.
        const int u =
            w.AddUnit({.name = "Garrison", .nat = 1, .x = 90, .y = 90, .obType = obType ? obType : infantry});
        // Whole squads only: a remainder below ten men is dropped. The largest garrison used here,
        // 100000 men, gives 10000 squads, which still fits the 16-bit count.
        gUnits[u].sqd[0].num = int16_t(men / 10);
        return u;
    }
    int Partisans(int x, int y, int squads) {
        const int p = w.AddUnit({.name = "1st", .nat = 12, .x = x, .y = y, .obType = partisanType});
        gUnits[p].sqd[0].num = int16_t(squads);
        return p;
    }
    std::vector<std::u16string> Messages(int category) {
        std::vector<std::u16string> out;
        for (const EventMsg_s& m : gEventMsgs)
            if (m.category == category) out.push_back(m.text);
        return out;
    }
};

// The value is the garrison as a percentage of what the terrain needs. Here 1000 infantry plus 500
// security men counted twice make 2000, and 2000 * 100 / 8000 = 25; the HQ, the loaded unit and
// the Soviet unit add nothing.
TEST_F(GarrisonWorld, GarrisonMenAndPartisanValueOfALocation) {
    EXPECT_EQ(GetCityPartisanValue(town), 0);
    Garrison(1000);                        // 1000 men
    Garrison(500, security);               // counts twice
    const int hq = Garrison(1000, hqType); // no combat unit
    const int loaded = Garrison(1000);     // on a train
    gUnits[loaded].loaded = 1;
    w.AddUnit({.name = "Soviet", .nat = 12, .x = 90, .y = 90, .obType = infantry}); // not Axis
    EXPECT_EQ(CountCityGarrisonMen(town), 2000);
    EXPECT_EQ(GetCityPartisanValue(town), 25) << "2000 of the 8000 an Urban hex needs";
    // With the HQ level cleared and its type made class 1, the same unit counts as a combat unit,
    // so its 1000 men raise the total to 3000.
    gUnits[hq].hq = 0;
    gObTypes[hqType].obClass = 1;
    EXPECT_EQ(CountCityGarrisonMen(town), 3000);

    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"City terrain needs 4000", [&] { w.Terrain(90, 90, 8); }},
        {"Heavy Urban needs 12000", [&] { w.Terrain(90, 90, 10); }},
        {"Clear terrain needs none", [&] { w.Terrain(90, 90, 1); }},
        {"Soviet-held", [&] { gCities.city[town].player = 2; }},
        {"not Soviet", [&] { gCities.city[town].nat = 1; }},
    };
    // With 3000 men counted, 3000 of 4000 gives 75 and 3000 of 12000 gives 25. A result of -1
    // means the terrain needs no garrison, and -2 that the location is no Axis-held Soviet town.
    const int expected[] = {75, 25, -1, -2, -2};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        // Each case edits the shared town or its hex, so both are saved and put back to keep the
        // cases from adding up.
        const City_s keep = gCities.city[town];
        const int terrain = HexAt(90, 90).terrain;
        cases[i].second();
        EXPECT_EQ(GetCityPartisanValue(town), expected[i]);
        gCities.city[town] = keep;
        HexAt(90, 90).terrain = terrain;
    }
    // The total is now 103000 men, which would be 1287 percent of 8000 without the limit.
    Garrison(100000);
    EXPECT_EQ(GetCityPartisanValue(town), 999) << "held to 999";
    EXPECT_EQ(GetCityPartisanValue(0), -2);
    EXPECT_EQ(GetCityPartisanValue(4999), -2);
}

// Candidates rank by distance, then by fewer squads, then by lower id. Units b and c tie on the
// first two, so b wins on its id.
TEST_F(GarrisonWorld, NearestPartisanUnitWithinThreeHexes) {
    EXPECT_EQ(FindNearestPartisanUnit(90, 90), 0);
    const int far = Partisans(94, 90, 1);
    EXPECT_EQ(FindNearestPartisanUnit(90, 90), 0) << "4 hexes away";
    const int a = Partisans(93, 90, 20);
    const int b = Partisans(87, 90, 10);
    const int c = Partisans(87, 90, 10);
    EXPECT_EQ(FindNearestPartisanUnit(90, 90), b) << "fewer squads, then the lower id";
    gUnits[a].sqd[0].num = 5;
    EXPECT_EQ(FindNearestPartisanUnit(90, 90), a);
    // At one hex with 10 squads, c beats a at three hexes with 5, so distance outranks size.
    gUnits[c].x = 91; // nearer
    EXPECT_EQ(FindNearestPartisanUnit(90, 90), c);
    gUnits[c].x = 0;
    gUnits[a].x = 0;
    gUnits[b].x = 0;
    EXPECT_EQ(FindNearestPartisanUnit(90, 90), 0) << "off the map";
    (void)far;
}

// 8000 men meet the whole need of the Urban hex. The 30 runs share one world without a reset, so a
// single recruit or new unit in any of them would show at the end.
TEST_F(GarrisonWorld, AStrongGarrisonKeepsTheTownQuiet) {
    Garrison(8000);
    const int p = Partisans(91, 90, 3);
    for (int seed = 1; seed <= 30; ++seed) {
        SeedAllRandom(seed);
        CheckCityGarrisons();
    }
    EXPECT_EQ(gUnits[p].sqd[0].num, 3);
    EXPECT_EQ(gUnitCount, p + 1) << "no battalion raised";
    EXPECT_TRUE(Messages(kEventCatPartisans).empty());
}

// 5000 men can still fail the garrison test, but the recruit formula takes twice the garrison from
// the need: 8000 - 10000 is negative, so no squads result.
TEST_F(GarrisonWorld, AGarrisonOverHalfTheNeedFeedsNoSquads) {
    Garrison(5000);
    const int p = Partisans(91, 90, 3);
    for (int seed = 1; seed <= 30; ++seed) {
        SeedAllRandom(seed);
        CheckCityGarrisons();
    }
    EXPECT_EQ(gUnits[p].sqd[0].num, 3);
    EXPECT_TRUE(Messages(kEventCatPartisans).empty());
}

TEST_F(GarrisonWorld, AWeakGarrisonFeedsTheNearbyPartisans) {
    Garrison(2000);
    const int p = Partisans(92, 90, 3);
    // The same draws as the step: the garrison test, then q and n, on the
    // first seed whose garrison test fails.
    uint32_t seed = 1;
    for (;; ++seed) {
        EngSeedRandom(seed);
        if (2000 < EngRandom(8000)) break;
    }
    // The factor is (need - 2 * men) / (need - men), here 4000 / 6000. The product is taken first
    // and the division truncates: a draw of 30 gives 20, a draw of 1 gives 0, and then n is not
    // drawn at all.
    const int q = EngRandom1(30) * (8000 - 4000) / (8000 - 2000);
    const int n = q > 0 ? EngRandom1(q) : 0;
    // Replaying the seed hands the step the same draws in the same order; any extra or reordered
    // draw in the step would break the prediction of n.
    EngSeedRandom(seed);
    CheckCityGarrisons();
    EXPECT_EQ(gUnits[p].sqd[0].num, 3 + n);
    if (n > 0) {
        const std::vector<std::u16string> got = Messages(kEventCatPartisans);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], EngFormat(u"%d partisan squads recruited from cities (%d men)", n, n * 10));
    }
}

TEST_F(GarrisonWorld, WithoutPartisansNearAnUngarrisonedTownRaisesABattalion) {
    int raised = 0;
    for (int seed = 1; seed <= 30 && !raised; ++seed) {
        SeedAllRandom(seed);
        CheckCityGarrisons();
        // No unit was placed and id 0 is not a unit, so a count above 1 means a battalion was
        // raised, and the newest id is the count less one.
        if (gUnitCount > 1) raised = gUnitCount - 1;
    }
    ASSERT_GT(raised, 0) << "one chance in three each time";
    const Unit_s& p = gUnits[raised];
    EXPECT_EQ(p.nat, 12);
    // At a hideout two to nine rings from the town, numbered; raised with one
    // element, which the town's recruits join.
    EXPECT_GE(HexDistance(90, 90, p.x, p.y), 2);
    EXPECT_LE(HexDistance(90, 90, p.x, p.y), 9);
    EXPECT_GT(p.sqd[0].num, 1);
    EXPECT_EQ(gPartisanTouched[raised], 1);
    const std::vector<std::u16string> got = Messages(kEventCatPartisans);
    // Only the first message is fixed, as the recruits that join the new battalion may file their
    // own after it.
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got[0], EngFormat(u"1st Partisan Battalion formed at %d,%d from the people of Minsk", int(p.x),
                                int(p.y)));
}

TEST_F(GarrisonWorld, AComputerPlayedAxisNeverFacesPartisansFromTowns) {
    w.ComputerSide(1, true);
    const int p = Partisans(91, 90, 3);
    // Comparing the generator state also catches a draw whose outcome happened to change nothing,
    // which the squad count alone would miss.
    const uint32_t before = EngRandomState();
    CheckCityGarrisons();
    EXPECT_EQ(EngRandomState(), before) << "not even the garrison test is drawn";
    EXPECT_EQ(gUnits[p].sqd[0].num, 3);
}

} // namespace
