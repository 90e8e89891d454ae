// Elements sent back to the pools: the losses on the way by distance, the
// men and Hiwis accounted for exactly, the slot emptied back to its table's
// type, and the share of armour that goes back in bad weather.
#include "forces/units/element_sendback.h"

#include <gtest/gtest.h>

#include "forces/replacements/replacement_stats.h"
#include "ground/battle/battle_books.h"
#include "state/records/random_streams.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/forces/units/slot_men.h"
#include "tools/fixture_builder.h"

namespace {

// Follows elements and their men out of a German unit's slots into the transit pools, the loss
// counters and the optional statistics tables. A test sets a slot's ready and damaged counts,
// calls a send-back function and adds up what is left, in transit and lost. Pools and counters are
// global and add up over calls, so the loops that compare such totals run SetUp again for each
// pass.
class SendBack : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int rifle = 0, labour = 0, tank = 0, manpower = 0, div = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 7, 1);
        // A fixed seed repeats the same dice in each run.
        SeedAllRandom(9);
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        labour = w.AddElemType({.name = "Labor Squad", .type = kElemCodeLaborSquad, .men = 20});
        tank = w.AddElemType({.name = "PzKw IV", .type = 12, .men = 5, .armor = 50});
        div = w.AddObType({.suffix = "Infantry Division", .toe = {{rifle, 10}, {labour, 4}, {tank, 6}}});
    }
    int Unit() { return w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = div}); }
    static int TransitOf(int type) { return ElemPoolAt(gElemTransitPool, kNationGermany, type); }
    // A unit whose labour slot (slot 1) holds num + dam squads, hiwis of
    // them assigned Hiwis.
    int LabourUnit(int num, int dam, int hiwis) {
        const int u = Unit();
        Unit_s& unit = gUnits[u];
        unit.sqd[1].num = int16_t(num);
        unit.sqd[1].dam = int16_t(dam);
        unit.hiwi_Lab = uint8_t(hiwis);
        // Slot 1 is entered as 2, its number plus one, which leaves 0 to mean no assignment.
        unit.hiwi_LabId = 2;
        return u;
    }
};

TEST_F(SendBack, LossesOnTheWayGrowWithDistance) {
    struct Case_s {
        int distance, low, high;
    };
    // (random (100) + 10 x (distance / 2 + 15)) / 100.
    const Case_s cases[] = {{0, 1, 2}, {100, 6, 7}, {1000, 10, 10}};
    const int u = Unit();
    // For 10 squads at distance 0 the sum starts at 150, so the dice decide between 1 and 2 lost;
    // at 100 it starts at 650 and gives 6 or 7. At 1000 it would give more than 50, and the loss
    // is held to the 10 sent.
    for (const Case_s& c : cases) {
        // Both start values lie outside the possible results, so the first roll replaces them.
        int seenLow = 99, seenHigh = -1;
        for (int i = 0; i < 200; ++i) {
            const int lost = RollSendBackLosses(u, rifle, c.distance, 10, nullptr, nullptr);
            seenLow = std::min(seenLow, lost);
            seenHigh = std::max(seenHigh, lost);
        }
        EXPECT_EQ(seenLow, c.low) << c.distance;
        EXPECT_EQ(seenHigh, c.high) << c.distance;
    }
}

TEST_F(SendBack, DamagedElementsAndTheirMenAreAllAccountedFor) {
    for (bool killed : {false, true}) {
        SetUp();
        const int u = Unit();
        Squad_s& s = gUnits[u].sqd[0];
        s.num = 0;
        // Ten damaged squads and none ready: the 12 asked for are cut to 10, and 10 x 10 = 100 men
        // are at stake.
        s.dam = 10;
        GameState_s& gs = gGameState;
        ReplacementStats_c tables;
        // Includes the unit's other slots, which do not change and so cancel out in the
        // comparison.
        const int64_t menBefore = MenInUnitSlots(u);
        EXPECT_EQ(SendBackDamagedElements(u, 0, 0, tables.Stats(), tables.Counts(), 12, false, killed), 10)
            << "no more than the slot holds";
        const int lost = gs.destroyedElems[kLossSetTurn][kSideAxis][rifle];
        EXPECT_EQ(TransitOf(rifle) + lost, 10);
        const int men = TransitOf(manpower);
        const int lostMen =
            gs.turnMenLost[kSideAxis][kMenLostDisabled] + gs.turnMenLost[kSideAxis][kMenLostKilled];
        EXPECT_EQ(MenInUnitSlots(u) + men + lostMen, menBefore) << "men are conserved";
        const NationElemStat_s* r = ElemStatAt(tables.Stats(), kNationGermany, rifle);
        const NationElemStat_s* m = ElemStatAt(tables.Stats(), kNationGermany, manpower);
        EXPECT_EQ(r->sentBack, TransitOf(rifle));
        EXPECT_EQ(r->damagedLost, killed ? 0 : lost) << "elements killed in the unit are no loss on the way";
        EXPECT_EQ(m->sentBack, men);
        EXPECT_EQ(m->damagedLost, killed ? 0 : 30);
        const ElemCount_s* n = ElemCountAt(tables.Counts(), kNationGermany, rifle);
        // With 1 squad lost on the way inUse ends at -11: ten for the send-back and one from the
        // roll.
        EXPECT_EQ(n->inUse, killed ? -10 : -10 - lost) << "the roll books its losses besides the send-back";
        EXPECT_EQ(n->missing, -n->inUse);
        if (killed) {
            EXPECT_EQ(lost, 10);
            EXPECT_EQ(men, 0);
            EXPECT_EQ(gs.menKilledByNation[kNationGermany], 100);
            EXPECT_EQ(gs.turnMenLost[kSideAxis][kMenLostKilled], 100);
        } else {
            // Squads and men are lost by separate rules. The dice for distance 0 take 1 or 2
            // squads, while a fixed 30 % of the 100 men are disabled and 70 go into transit,
            // whatever the roll gives.
            EXPECT_TRUE(lost == 1 || lost == 2) << lost;
            EXPECT_EQ(men, 70);
            EXPECT_EQ(gs.disabledManpower[kNationGermany], 30);
            EXPECT_EQ(gs.turnMenLost[kSideAxis][kMenLostDisabled], 30);
        }
        EXPECT_EQ(s.u, rifle) << "an emptied slot takes its table's type again";
        EXPECT_EQ(s.num + s.dam, 0);
    }
}

TEST_F(SendBack, HiwisOfTheLabourAssignmentGoToTheirOwnPool) {
    // All 4 squads are Hiwis, so 4 x 20 = 80 men enter the Hiwi pool and none the manpower pool,
    // though the squads themselves go to the labour type's pool.
    const int u = LabourUnit(4, 0, 4);
    Unit_s& unit = gUnits[u];
    EXPECT_EQ(SendBackExtraElements(u, 1, 0, nullptr, nullptr, 4), 4);
    // Every element of a slot wholly assigned is a Hiwi.
    EXPECT_EQ(gGameState.hiwiTransferPool, 80);
    EXPECT_EQ(TransitOf(manpower), 0);
    EXPECT_EQ(TransitOf(labour), 4);
    EXPECT_EQ(unit.hiwi_Lab, 0);
    EXPECT_EQ(unit.hiwi_LabId, 0);
}

TEST_F(SendBack, PartOfASlotSentBackTakesItsShareOfHiwisByChance) {
    int seen[4] = {};
    for (int seed = 1; seed <= 40; ++seed) {
        SetUp();
        SeedAllRandom(uint32_t(seed));
        // Eight labour squads, 3 of them Hiwis. Even seeds send back 2 damaged squads, odd seeds 4
        // ready ones.
        const int u = LabourUnit(6, 2, 3);
        Unit_s& unit = gUnits[u];
        const int64_t before = MenInUnitSlots(u);
        const bool damaged = seed % 2 == 0;
        if (damaged)
            EXPECT_EQ(SendBackDamagedElements(u, 1, 0, nullptr, nullptr, 2, false, false), 2);
        else
            EXPECT_EQ(SendBackExtraElements(u, 1, 0, nullptr, nullptr, 4), 4);
        // The Hiwi squads drawn, 0 to 3, told by what the assignment has left. The value indexes
        // seen, so a negative one must stop the test.
        const int hiwis = 3 - unit.hiwi_Lab;
        ASSERT_GE(hiwis, 0);
        ++seen[hiwis];
        EXPECT_EQ(unit.hiwi_LabId, unit.hiwi_Lab > 0 ? 2 : 0);
        const GameState_s& gs = gGameState;
        const int64_t lost = gs.turnMenLost[kSideAxis][kMenLostDisabled];
        EXPECT_EQ(MenInUnitSlots(u) + TransitOf(manpower) + gs.hiwiTransferPool + lost, before) << seed;
        if (damaged) {
            // Each squad loses 20 x 3 / 10 = 6 men, so 2 squads lose 12 however they are split;
            // only hiwiDisabled depends on the draw.
            EXPECT_EQ(lost, hiwis * 20 * 3 / 10 + (2 - hiwis) * 20 * 3 / 10) << seed;
            EXPECT_EQ(gs.hiwiDisabled, hiwis * 20 * 3 / 10) << seed;
        } else {
            EXPECT_EQ(gs.hiwiTransferPool, hiwis * 20) << seed;
        }
    }
    // Low and high draws must both turn up over the 40 seeds, which a fixed proportional share
    // would fail.
    EXPECT_GT(seen[0] + seen[1], 0);
    EXPECT_GT(seen[2] + seen[3], 0);
}

TEST_F(SendBack, KilledHiwisAreAllLost) {
    const int u = LabourUnit(0, 3, 3);
    Unit_s& unit = gUnits[u];
    ReplacementStats_c tables;
    EXPECT_EQ(SendBackDamagedElements(u, 1, 0, tables.Stats(), tables.Counts(), 3, false, true), 3);
    const GameState_s& gs = gGameState;
    EXPECT_EQ(gs.hiwiKilled, 60);
    EXPECT_EQ(gs.hiwiDisabled, 0);
    EXPECT_EQ(gs.hiwiTransferPool, 0);
    EXPECT_EQ(gs.turnMenLost[kSideAxis][kMenLostKilled], 60);
    EXPECT_EQ(gs.menKilledByNation[kNationGermany], 0) << "the Hiwis are no men of the nation";
    // The Hiwi row counts the killed men, 3 x 20 = 60, as damagedLost, whereas the manpower row
    // leaves killed men out.
    EXPECT_EQ(HiwiStatRow(tables.Stats())->damagedLost, 60);
    EXPECT_EQ(HiwiStatRow(tables.Stats())->sentBack, 0);
    EXPECT_EQ(TransitOf(labour), 0);
    EXPECT_EQ(unit.hiwi_Lab, 0);
    EXPECT_EQ(unit.hiwi_LabId, 0);
}

TEST_F(SendBack, SurplusGoesBackReadyFirstAndArmourByTheWeather) {
    struct Case_s {
        const char* what;
        // A type of 0 keeps the slot's own type, and 1 puts tanks into it.
        int slot, type, num, dam, distance, weather;
        int numAfter, damAfter, typeAfter;
    };
    // In the first case 3 go back: both ready squads, then 1 of the 18 damaged. For the tanks the
    // weather's share of 3 is rounded up: 40 % is 1.2, so 2 leave, and 80 % is 2.4, so 3 leave.
    const Case_s cases[] = {
        {"20 of 10: (20 - 13) / 2 go back, ready first", 0, 0, 2, 18, 0, kWeatherClear, 0, 17, 0},
        {"tanks above their table in mud: 40 % of 3", 2, 0, 14, 0, 0, kWeatherMud, 12, 0, 0},
        {"tanks above their table in clear weather: 80 % of 3", 2, 0, 14, 0, 0, kWeatherClear, 11, 0, 0},
        {"an unrelated type goes back whole, armour too", 0, 1, 3, 2, 0, kWeatherMud, 0, 0, 0},
        {"nothing goes back from beyond 100", 0, 0, 2, 18, 101, kWeatherClear, 2, 18, 0},
    };
    for (const Case_s& c : cases) {
        SetUp();
        // The same weather in all four zones makes the unit's position irrelevant.
        for (int zone = 0; zone < 4; ++zone)
            w.Weather(zone, c.weather);
        const int u = Unit();
        Unit_s& unit = gUnits[u];
        unit.maxTOE = 100;
        Squad_s& s = unit.sqd[c.slot];
        const int type = c.type == 1 ? tank : s.u;
        s.u = int16_t(type);
        s.num = int16_t(c.num);
        s.dam = int16_t(c.dam);
        // Taken after the slot is overwritten, since its type and counts decide how many men it
        // holds.
        const int64_t before = MenInUnitSlots(u);
        ReplacementStats_c tables;
        SendBackElements(u, false, c.distance, tables.Stats(), tables.Counts());
        EXPECT_EQ(s.num, c.numAfter) << c.what;
        EXPECT_EQ(s.dam, c.damAfter) << c.what;
        EXPECT_EQ(s.u, c.type == 1 ? rifle : type) << c.what;
        const int gone = c.num + c.dam - c.numAfter - c.damAfter;
        const int lost = gGameState.destroyedElems[kLossSetTurn][kSideAxis][type];
        EXPECT_EQ(TransitOf(type) + lost, gone) << c.what;
        EXPECT_EQ(ElemStatAt(tables.Stats(), kNationGermany, type)->sentBack, TransitOf(type)) << c.what;
        const int64_t lostMen = gGameState.turnMenLost[kSideAxis][kMenLostDisabled];
        EXPECT_EQ(MenInUnitSlots(u) + TransitOf(manpower) + lostMen, before) << c.what;
    }
}

TEST_F(SendBack, MudSendsBackLessArmour) {
    const int u = Unit();
    w.Weather(0, kWeatherMud);
    w.Weather(1, kWeatherMud);
    w.Weather(2, kWeatherMud);
    w.Weather(3, kWeatherMud);
    Unit_s& unit = gUnits[u];
    // Both slots stand exactly at their table's counts, 4 + 6 of 10 and 0 + 6 of 6, so nothing is
    // surplus and what leaves is half of the damaged. The armour share is rounded down here, with
    // a minimum of 1, unlike the surplus share in the test above.
    unit.sqd[0].num = 4;
    unit.sqd[0].dam = 6;
    unit.sqd[2].num = 0;
    unit.sqd[2].dam = 6;
    SendBackUnitElements(u, false, 0, nullptr, nullptr, false);
    EXPECT_EQ(unit.sqd[0].dam, 3) << "6 rifle squads send back 3";
    EXPECT_EQ(unit.sqd[2].dam, 5) << "6 tanks send back max (1, 3 x 40 / 100) = 1";
}

} // namespace
