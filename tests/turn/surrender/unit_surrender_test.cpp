// The surrender of isolated units outside combat on a small front: which
// units the check examines at all, the morale erosion with its draws in
// order, the surrender with its battle record, and the isolated HQ.
#include "turn/surrender/unit_surrender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"

namespace {

// The hex of the unit under examination. The other positions are offsets from it along the same
// row, so a distance can be read off x: kX + 30 is 30 hexes away, kX - 5 is 5.
constexpr int kX = 40, kY = 40;

class SurrenderWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, infantry = 0, hqType = 0, support = 0, partisanType = 0;
    int lone = 0, friendUnit = 0, enemy = 0;

    // The framework runs this once per test, but several tests call it again inside their loops to
    // rebuild the world for every case. Whatever a case changes in the global tables therefore has
    // to be put back here.
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 100, 80);
        w.SideToMove(1);
        w.Date(1942, 3, 1);
        w.Turn(30, 200);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        infantry =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 100}}});
        hqType = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{squad, 5}}});
        support =
            w.AddObType({.suffix = "Artillery Regiment", .type = 7, .obClass = 3, .toe = {{squad, 10}}});
        partisanType =
            w.AddObType({.suffix = "Partisan Battalion", .type = 23, .obClass = 4, .toe = {{squad, 10}}});
        // The grid is global and one case below writes a 1 into it. Without the wipe that hex
        // would stay on the supply network and the unit would drop out of the rule in later cases.
        std::fill(std::begin(gSupplyGrid), std::end(gSupplyGrid), 0);
        // At level 100 the scaling cancels out, so the erosion strength e equals the distance to
        // the nearest friend: 30 x 100 / 100 = 30.
        gGameState.options.words[1][kOptMoraleLevel] = 100;
        ClearEventMessages(true);
        // The friend 30 hexes east (in supply), the enemy 5 hexes west.
        friendUnit = w.AddUnit({.name = "Friend", .nat = 1, .x = kX + 30, .y = kY, .obType = infantry});
        // At 5 hexes the enemy is nearer than the friend at 30, which the unit must satisfy to be
        // examined at all.
        enemy = w.AddUnit({.name = "Foe", .nat = 12, .x = kX - 5, .y = kY, .obType = infantry});
        // The rectangle goes first and the enemy's hex second; in the other order the rectangle
        // would hand that hex back to side 1.
        w.ControlRect(10, 10, 100, 80, 1);
        w.Control(kX - 5, kY, 2);
        lone = AddLone(kX, kY, infantry);
        // Seeded last, so that the draws of a test start from the same point whatever the set-up
        // did before.
        SeedAllRandom(11);
    }
    // Supplies of 100000 against a need of 1000 keep the unit from ever testing short, as the draw
    // stays below 1000 / 2 + 1 = 501. Tests that want it starving set sup to 0 afterwards.
    int AddLone(int x, int y, int obType, int hq = 0) {
        const int u = w.AddUnit({.name = "Lone",
                                 .nat = 1,
                                 .x = x,
                                 .y = y,
                                 .obType = obType,
                                 .hq = hq,
                                 .morale = 60,
                                 .supplies = 100000});
        // Isolation needs this mark as well as the empty supply grid: a unit marked in supply is
        // passed over.
        gUnits[u].inSupply = 0;
        gUnits[u].sNeed = 1000;
        return u;
    }
    std::vector<std::u16string> Messages(int category) {
        std::vector<std::u16string> out;
        for (const EventMsg_s& m : gEventMsgs)
            if (m.category == category) out.push_back(m.text);
        return out;
    }
};

// One pass over a well supplied, isolated foot unit as the rules draw:
// erosion, the short-of-supply test (one draw), the first surrender test
// and, when it passes, a second short-of-supply test.
int ReplayPass(int unit, int morale, int e) {
    // The bound uses the morale already lowered by earlier rounds, while k rises by 10. From
    // morale 60 and e 30, with a loss in each round, k = 60 still passes for certain (84 > 79 at
    // most), k = 70 needs a draw below 13 and k = 80 one below 2, so a pass costs at most 9
    // points.
    for (int k = 0; morale + e > GetUnitRandom(unit, 20) + k; k += 10) {
        // The two draws are separate statements because both come from one stream and C++ leaves
        // the order of operands within a comparison open. Swapped draws would give other results
        // for the same seed.
        const int a = GetUnitRandom(unit, morale) + k;
        const int b = GetUnitRandom(unit, e * 10);
        if (b <= a) break;
        // At the floor of 1 the round changes nothing, but it has already drawn, so the stream
        // still advances as it does for a higher morale.
        if (morale > 1) --morale;
    }
    // The result is dropped because ample supplies make the answer certain; the draw itself must
    // be taken or every later one would shift.
    GetUnitRandom(unit, 1000 / 2 + 1);
    // With morale 60 and e 30 the draw runs from 0 to 129, so 69 of its 130 values exceed the
    // morale and cost a further supply draw.
    if (GetUnitRandom(unit, e + 100) > morale) GetUnitRandom(unit, 1000 / 2 + 1);
    return morale;
}

TEST_F(SurrenderWorld, MoraleErodesByTheDistanceToFriendsAndTheTownsPopulation) {
    ASSERT_EQ(UnitDistance(lone, friendUnit), 30);
    ASSERT_EQ(UnitDistance(lone, enemy), 5);
    struct Case_s {
        // The populations sit on both sides of the steps: 3 leaves e whole, 5 halves it to 15, and
        // 25 divides it by 4, where 30 / 4 is cut to 7. The cases agree with a divisor of 1 + (pop
        // + 5) / 10 in whole numbers.
        int pop;
        int e;
    };
    // e = 30 x 100 / Morale Level 100; a town of population 20 divides it by 3.
    for (const Case_s c : {Case_s{0, 30}, Case_s{20, 10}, Case_s{3, 30}, Case_s{5, 15}, Case_s{25, 7}}) {
        SCOPED_TRACE(c.pop);
        SetUp();
        if (c.pop > 0) w.AddCity("Town", kX, kY, 1, 1, 1, c.pop);
        SeedAllRandom(11);
        CheckUnitSurrender(1);
        const int got = gUnits[lone].morale;
        // The same seed again, so the replay consumes the very draws the check consumed. The
        // result was copied into got before this.
        SeedAllRandom(11);
        // The check is expected to go over the unit twice. The inner call runs first, and its
        // morale and the advanced stream feed the outer one.
        const int expected = ReplayPass(lone, ReplayPass(lone, 60, c.e), c.e);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(gUnits[lone].x, kX) << "a supplied unit never surrenders";
        // With a smaller e the very first round can end without a loss, so a strict drop is asked
        // only at 30.
        if (c.e == 30) {
            EXPECT_LT(got, 60) << "30 hexes from friends wears a unit down";
        }
    }
}

TEST_F(SurrenderWorld, ErosionStopsAtOneAndDrawsOnAlike) {
    // A unit at the bottom would be lifted to 50 by the fatigue step's bound
    // if erosion took it to 0.
    for (int start : {1, 2, 3}) {
        // Start 3 shows why the floor is reached: k = 0 passes for certain (33 > 19) and k = 10
        // too (32 > 29), and b, drawn from 300 values, hardly ever fails to beat a. Two rounds
        // make it 1, and the second pass adds more.
        for (int seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(testing::Message() << "morale " << start << " seed " << seed);
            SetUp();
            gUnits[lone].morale = int16_t(start);
            SeedAllRandom(seed);
            CheckUnitSurrender(1);
            const int got = gUnits[lone].morale;
            SeedAllRandom(seed);
            EXPECT_EQ(got, ReplayPass(lone, ReplayPass(lone, start, 30), 30));
            EXPECT_EQ(got, 1) << "e = 30 wears a unit this low down to the floor";
            EXPECT_EQ(gUnits[lone].x, kX);
        }
    }
}

TEST_F(SurrenderWorld, UnitsOutsideTheRuleAreNotExamined) {
    // Each change breaks one condition and runs after SetUp has rebuilt the world. Two cases sit
    // on the limit: a friend at exactly 25 hexes still counts as within reach, and an enemy at 30
    // ties with the friend at 30, which is not nearer.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"friend within 25 hexes", [&] { gUnits[friendUnit].x = kX + 25; }},
        {"enemy no nearer than the friend", [&] { gUnits[enemy].x = kX - 30; }},
        {"hex on the supply network", [&] { gSupplyGrid[WorkGridIndex(kX, kY)] = 1; }},
        {"marked in supply", [&] { gUnits[lone].inSupply = 1; }},
        {"other side's phase", [&] { w.SideToMove(2); }},
        {"partisan unit", [&] { gUnits[lone].type = int16_t(partisanType); }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        SetUp();
        // Without supplies and with low morale an examined unit would very likely erode or
        // surrender, so unchanged values show that it was skipped.
        gUnits[lone].sup = 0;
        gUnits[lone].morale = 30;
        change();
        // Read after the change, because one case hands the phase to side 2 while the unit stays
        // with side 1.
        const int side = gGameState.playerSide;
        for (int seed = 1; seed <= 5; ++seed) {
            SeedAllRandom(seed);
            CheckUnitSurrender(side);
        }
        EXPECT_EQ(gUnits[lone].morale, 30);
        EXPECT_EQ(gUnits[lone].x, kX);
    }
}

TEST_F(SurrenderWorld, AStarvingUnitSurrendersWithABattleRecord) {
    gUnits[lone].sup = 0;
    gUnits[lone].morale = 5;
    w.Control(kX - 1, kY, 2);
    gUnits[enemy].x = kX - 1; // the enemy next to it
    // The enemy's x was written directly, so the hex chains are rebuilt to match its new place.
    w.LinkUnitsIntoHexes();
    int surrendered = 0;
    // The world is not rebuilt between seeds, so erosion adds up from one attempt to the next.
    // Stopping at the first surrender keeps the message count below at one.
    for (int seed = 1; seed <= 20 && !surrendered; ++seed) {
        SeedAllRandom(seed);
        CheckUnitSurrender(1);
        if (gUnits[lone].x != kX) surrendered = seed;
    }
    ASSERT_GT(surrendered, 0) << "morale 5 without supplies next to the enemy";
    const std::vector<std::u16string> got = Messages(kEventCatSurrenders);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], u"Lone Infantry Division surrendered!");
    const Battle_s* record = nullptr;
    for (const Battle_s& b : gBattles)
        if (b.x == kX && b.y == kY) record = &b;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->result, kBattleSurrender);
    EXPECT_EQ(record->attackerSide, 11);
    EXPECT_GT(record->menLost[1], 0);
    // Checked apart from x, since a unit moved off without being unlinked would still be found by
    // a walk of this hex.
    EXPECT_TRUE(FixtureHexChain(kX, kY).empty()) << "the unit left its hex";
}

TEST_F(SurrenderWorld, AnIsolatedHqLeavesAndItsHeldUnitsSuffer) {
    gUnits[lone].x = 0; // the division is elsewhere
    w.LinkUnitsIntoHexes();
    const int hq = AddLone(kX + 1, kY, hqType, 4);
    // A town of its side to fall back to.
    w.CityLinked(w.AddCity("Refuge", kX + 8, kY, 1, 1, 3, 10), true);
    w.Control(kX, kY, 2);
    gUnits[enemy].x = kX;
    w.LinkUnitsIntoHexes();
    std::vector<int> held;
    // The first three lie around the floor of 20: one may lose a point, one is on it, one is
    // already below. The loss is drawn, so eight units at 60 give it room to show.
    for (int morale : {21, 20, 15, 60, 60, 60, 60, 60, 60, 60, 60}) {
        const int u = w.AddUnit({.name = "Guns", .nat = 1, .obType = support, .hhq = hq, .morale = morale});
        held.push_back(u);
    }
    // Attached to another unit, so it shows that the loss follows the hhq link and not the side or
    // the nation.
    const int other =
        w.AddUnit({.name = "Other", .nat = 1, .obType = support, .hhq = friendUnit, .morale = 60});
    CheckUnitSurrender(1);
    EXPECT_FALSE(gUnits[hq].x == kX + 1 && gUnits[hq].y == kY) << "the HQ is displaced";
    EXPECT_GE(gUnits[held[0]].morale, 20) << "never below 20 by this rule";
    EXPECT_EQ(gUnits[held[1]].morale, 20);
    // A unit already under the floor is neither lowered further nor lifted up to 20.
    EXPECT_EQ(gUnits[held[2]].morale, 15);
    int lost = 0;
    for (size_t i = 3; i < held.size(); ++i) {
        EXPECT_LE(gUnits[held[i]].morale, 60);
        lost += gUnits[held[i]].morale < 60;
    }
    EXPECT_GT(lost, 0) << "the held units lose heart";
    EXPECT_EQ(gUnits[other].morale, 60) << "units of another HQ";
}

TEST_F(SurrenderWorld, ASidelessUnitOnTheMapIsTakenOff) {
    const int stray =
        w.AddUnit({.name = "Stray", .nat = 31, .x = 50, .y = 50, .obType = infantry, .side = 0});
    // Confirms that the fixture really left the unit without a side; otherwise the removal below
    // would prove nothing.
    ASSERT_EQ(gUnits[stray].player, 0);
    CheckUnitSurrender(1);
    EXPECT_EQ(gUnits[stray].x, 0);
    EXPECT_TRUE(FixtureHexChain(50, 50).empty());
}

TEST(IsUnitShortOfSupply, SuppliesThenFuelForMotorisedUnits) {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(10, 10, 30, 30);
    const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10});
    const int foot = w.AddObType({.suffix = "Division", .type = 4, .toe = {{squad, 10}}});
    const int u = w.AddUnit({.name = "U", .nat = 1, .x = 20, .y = 20, .obType = foot});
    SeedAllRandom(3);
    struct Case_s {
        int sup, sNeed, motorized, fuel, fNeed;
        bool shortAlways, shortNever;
    };
    const Case_s cases[] = {
        {501, 1000, 0, 0, 8000, false, true},    // supplies above any draw below 501, fuel not asked
        {501, 1000, 1, 1001, 8000, false, true}, // fuel above any draw below 1001
        {501, 1000, 1, 0, 80000, false, false},  // fuel short in most draws
        {0, 0, 0, 0, 0, false, true},            // draw below 1 is 0, not above 0
    };
    for (const Case_s& c : cases) {
        Unit_s& x = gUnits[u];
        // The fuel limit is an eighth of the need: 8000 gives draws below 1001, so fuel 1001 is
        // enough, while 80000 gives draws below 10001 and fuel 0 fails on every draw but 0.
        x.sup = c.sup, x.sNeed = c.sNeed, x.motorized = int16_t(c.motorized), x.fuel = c.fuel,
        x.fNeed = c.fNeed;
        int shortCount = 0;
        for (int i = 0; i < 50; ++i)
            shortCount += IsUnitShortOfSupply(u);
        if (c.shortNever) {
            EXPECT_EQ(shortCount, 0);
        }
        if (!c.shortNever) {
            EXPECT_GT(shortCount, 40);
        }
    }
    // The last case left motorized at 0, so only supplies decide here: draws below 50001 against a
    // stock of 0.
    gUnits[u].sup = 0;
    gUnits[u].sNeed = 100000;
    int shortCount = 0;
    for (int i = 0; i < 50; ++i)
        shortCount += IsUnitShortOfSupply(u);
    EXPECT_GT(shortCount, 45);
    // Id 0 stands for no unit and must give a plain false.
    EXPECT_FALSE(IsUnitShortOfSupply(0));
}

} // namespace
