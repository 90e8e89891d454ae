// Units leaving play: where a disbanded unit's elements, men, Hiwis, dumps
// and vehicles go in each mode; the freed record, its subordinates, leader
// and air groups; the Soviet corps HQs and border units disbanded by date
// and chance; and the rally of routed units.
#include "turn/unit_events/disband_unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/text/text_conv.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/records/table_access.h"
#include "tests/ground/battle/battle_world.h"
#include "turn/supply/location_upkeep.h"

namespace {

// The number the k-th next draw (k below 32) of the unit's stream gives for
// n, read from the row's ring without drawing.
int PeekUnitDraw(int unit, int k, int n) {
    const TevUnitRandoms_c* s = FindRandomStream(kUnitRandomStream);
    // Without the stream, or with n at 0, the answer is 0, which a caller can't tell from a real
    // roll of 0.
    if (s == nullptr || n == 0) return 0;
    // The ring index wraps, so looking ahead past the last entry goes on from the start. A pool
    // value of 0.505 with n at 100 gives 50.
    const int r = int(s->RowPool(unit)[(s->RowPosition(unit) + k) % kRandomRingSize] * float(n));
    // A pool value of 1.0 would give n itself, so the result is capped at n - 1: with n at 100 the
    // rolls run from 0 to 99.
    return r > n - 1 ? n - 1 : r;
}
// Comparing this before and after a call shows whether the unit drew, and how often. The position
// wraps at the ring size, and the stream must already exist.
int UnitDrawPosition(int unit) {
    return FindRandomStream(kUnitRandomStream)->RowPosition(unit);
}

// The whole text has to match, and the category too: a message filed for the other side has 128
// added and isn't found under the plain number.
bool HasEvent(int category, const std::u16string& text) {
    for (const EventMsg_s& m : gEventMsgs)
        if (m.category == category && std::u16string(m.text) == text) return true;
    return false;
}

// Adds to the battle world the unit types and the depot that disbanding needs. Tests set up a
// unit, disband it directly or through the date and rally steps, and then follow its contents into
// the transit pool, the loss counters, the depot stores and the vehicle pool.
class DisbandWorld : public BattleWorld {
  public:
    int manpower = 0, support = 0, labor = 0, supplyDump = 0, fuelDump = 0, mixed = 0, hqType = 0,
        sovCorps = 0, baseType = 0, border = 0, depot = 0;
    // Several tests call this again after clearing the world, so it assigns each id afresh.
    void SetUp() override {
        BattleWorld::SetUp();
        // One man per element, so the number of this type in the transit pool is the number of men
        // returned.
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        support = w.AddElemType({.name = "Support", .type = kElemCodeSupport, .nat = 1, .men = 10});
        labor = w.AddElemType({.name = "Labor Squad", .type = kElemCodeLaborSquad, .nat = 1, .men = 10});
        supplyDump = w.AddElemType({.name = "Supply Dump", .type = kElemCodeSupplyDump, .men = 0});
        fuelDump = w.AddElemType({.name = "Fuel Dump", .type = kElemCodeFuelDump, .men = 0});
        // The order of this list fixes the slot numbers that the tests use as sqd[0] to sqd[4].
        mixed = w.AddObType({.suffix = "Infantry Regiment",
                             .type = 4,
                             .obClass = 1,
                             .toe = {{squad, 14}, {support, 5}, {labor, 4}, {supplyDump, 1}, {fuelDump, 1}}});
        hqType = w.AddObType({.suffix = "High Command", .type = 11, .obClass = 2, .toe = {{squad, 2}}});
        sovCorps =
            w.AddObType({.suffix = "Corps", .type = 9, .obClass = 2, .nat = 12, .toe = {{sovSquad, 4}}});
        baseType = w.AddObType({.suffix = "Air Base", .type = 12, .obClass = 2, .toe = {{squad, 2}}});
        border = w.AddObType(
            {.suffix = "NKVD Border Regiment", .type = 4, .obClass = 1, .nat = 12, .toe = {{sovSquad, 20}}});
        depot = w.AddCity("Depot", 75, 75, 1, 1);
        // The stores start at round figures so that a single returned dump shows up as 1001 or
        // 501.
        w.CityStores(depot, {.supply = 1000, .fuel = 500});
        gLogisticsLogOn = false;
    }
    // A German regiment whose slots are: 0 rifle squads, 1 Support, 2 Labor
    // Squads, 3 supply dump, 4 fuel dump.
    int Regiment(int trucks = 0) {
        const int id =
            w.AddUnit({.name = "9th", .nat = 1, .x = 72, .y = 70, .obType = mixed, .trucks = trucks});
        // Ties the regiment to the depot, where the return mode is expected to bring its dumps.
        gUnits[id].supplyDumpCity = depot;
        return id;
    }
};

TEST_F(DisbandWorld, ReturnModeSendsElementsAndMenToTheTransitPool) {
    const int u = Regiment(7);
    Squad_s& s = gUnits[u].sqd[0];
    // Ready and damaged squads together still make the 14 of the type's list, now split 10 to 4.
    s.num = 10;
    s.dam = 4;
    AddPoolVehicles(1, 3);
    gGameState.playerSide = 1;
    DisbandUnitElements(u, true, kDisbandReturn, 0);
    // 10 ready go back; 4 damaged count destroyed; of 140 men 12 are killed.
    EXPECT_EQ(10, gElemTransitPool[1][squad]);
    EXPECT_EQ(5, gElemTransitPool[1][support]);
    EXPECT_EQ(4, gElemTransitPool[1][labor]);
    for (int set = 0; set < kLossSets; ++set)
        EXPECT_EQ(4, gGameState.destroyedElems[set][1][squad]) << set;
    // The rifle slot gives 140 men less 12 killed, so 128; Support adds 5 times 10 and the Labor
    // Squads 4 times 10, 218 in all.
    EXPECT_EQ(128 + 50 + 40, gElemTransitPool[1][manpower]);
    // Men killed here are counted under index 2, while the captured mode uses index 1. The battle
    // and turn totals rise but the game total does not, unlike in the captured mode, where all
    // three do.
    EXPECT_EQ(12, gGameState.battleMenLost[1][2]);
    EXPECT_EQ(12, gGameState.turnMenLost[1][2]);
    EXPECT_EQ(0, gGameState.gameMenLost[1][2]);
    EXPECT_EQ(12, gGameState.menKilledByNation[1]);
    // The dumps return to the depot; the vehicles to the pool.
    EXPECT_EQ(1001, gCities.city[depot].supplyStore);
    EXPECT_EQ(501, gCities.city[depot].fuelStore);
    // Adding 0 vehicles only reads the pool: the 3 put in before plus the unit's 7.
    EXPECT_EQ(10, AddPoolVehicles(1, 0));
    EXPECT_EQ(0, gUnits[u].truck);
    for (const Squad_s& q : gUnits[u].sqd)
        EXPECT_EQ(0, q.u);
}

// Hiwis of a Support slot: the count is cut to the slot's elements, then the
// slot's men are split between the live and the disabled in proportion.
TEST_F(DisbandWorld, HiwisAreCutToTheSlotAndSplitByTheDisabledShare) {
    struct Case_s {
        int ready, damaged, hiwis, hiwiSlot;
        int manpower, hiwiReturned, hiwiKilled, menLost, menKilledByNation;
    } cases[] = {
        {2, 0, 3, 2, 0, 20, 0, 0, 0},   // 3 Hiwis in a slot of 2: cut to 2, all 20 men Hiwis
        {6, 4, 5, 2, 44, 44, 6, 12, 6}, // 50 Hiwi men of 100: 6 of the 12 disabled are Hiwis
        {6, 4, 5, 3, 88, 0, 0, 12, 12}, // the record names another slot: no Hiwis here
    };
    for (const Case_s& c : cases) {
        w.Clear();
        // The expected values are absolute totals, so each case needs a world without the pools
        // and losses of the one before.
        SetUp();
        const int u = Regiment();
        Unit_s& unit = gUnits[u];
        // Only the Support slot is kept, so the men returned or lost can come from nowhere else.
        for (int i = 0; i < kUnitSquadSlots; ++i)
            if (i != 1) unit.sqd[i] = Squad_s{};
        unit.sqd[1].num = int16_t(c.ready);
        unit.sqd[1].dam = int16_t(c.damaged);
        unit.hiwi_Sup = uint8_t(c.hiwis);
        // The slot id counts from 1: 2 names sqd[1], the Support slot. The third case gives 3,
        // which names sqd[2], so the Support men are then treated as having no Hiwis among them.
        unit.hiwi_SupId = uint8_t(c.hiwiSlot);
        unit.hiwi_Lab = 2;
        // This names sqd[2], which was emptied above, so the Labor Hiwis add nothing to the
        // expected totals.
        unit.hiwi_LabId = 3;
        DisbandUnitElements(u, false, kDisbandReturn, 0);
        // Second case: 10 elements make 100 men, of whom 5 times 10 are Hiwis. Of the 12 lost,
        // half are Hiwis, so 6 are killed, and the 88 left are split into 44 returned as manpower
        // and 44 as Hiwis.
        EXPECT_EQ(c.manpower, gElemTransitPool[1][manpower]) << c.ready << "/" << c.hiwis;
        EXPECT_EQ(c.hiwiReturned, gGameState.hiwiReturned) << c.ready << "/" << c.hiwis;
        EXPECT_EQ(c.hiwiKilled, gGameState.hiwiKilled) << c.ready << "/" << c.hiwis;
        EXPECT_EQ(c.menLost, gGameState.battleMenLost[1][2]) << c.ready << "/" << c.hiwis;
        // The nation's own dead leave out the Hiwis: 12 lost less 6 Hiwis gives 6. In the third
        // case, with no Hiwis counted, it is the full 12.
        EXPECT_EQ(c.menKilledByNation, gGameState.menKilledByNation[1]) << c.ready << "/" << c.hiwis;
        // The Hiwi fields are cleared even where the slot id did not fit the Support slot.
        EXPECT_EQ(0, unit.hiwi_Sup + unit.hiwi_SupId + unit.hiwi_Lab + unit.hiwi_LabId);
    }
}

TEST_F(DisbandWorld, LeaveModeTouchesOnlyDumpsAndVehicles) {
    for (int mode : {kDisbandLeave, kDisbandCaptured}) { // captured without capturing leaves too
        w.Clear();
        SetUp();
        const int u = Regiment(6);
        // Hiwis are set so that the test can see their fields cleared although the labor slot
        // itself is left alone.
        gUnits[u].hiwi_Lab = 2;
        gUnits[u].hiwi_LabId = 3;
        // Copies taken before the call, because the slots are compared with them byte for byte
        // afterwards.
        const Squad_s rifles = gUnits[u].sqd[0], labour = gUnits[u].sqd[2];
        AddPoolVehicles(1, 1);
        DisbandUnitElements(u, false, mode, 0);
        const Unit_s& unit = gUnits[u];
        EXPECT_EQ(0, std::memcmp(&rifles, &unit.sqd[0], sizeof rifles)) << mode;
        EXPECT_EQ(0, std::memcmp(&labour, &unit.sqd[2], sizeof labour)) << mode;
        EXPECT_EQ(0, unit.sqd[3].u) << mode;
        EXPECT_EQ(0, unit.sqd[4].u) << mode;
        EXPECT_EQ(1000, gCities.city[depot].supplyStore) << "a dump leaving is lost";
        EXPECT_EQ(0, unit.truck);
        // The pool held 1 before and still does; the unit's 6 vehicles are not added.
        EXPECT_EQ(1, AddPoolVehicles(1, 0)) << "the vehicles leave with the unit";
        EXPECT_EQ(0, unit.hiwi_Lab + unit.hiwi_LabId);
        EXPECT_EQ(0, gElemTransitPool[1][squad] + gElemTransitPool[1][manpower]);
    }
}

TEST_F(DisbandWorld, CapturedModeCountsEveryElementAndManLost) {
    const int u = Regiment(4);
    gUnits[u].sqd[0].num = 10;
    gUnits[u].sqd[0].dam = 2;
    // The last argument is 1 here; with 0 the same mode only leaves, as the test above shows.
    DisbandUnitElements(u, false, kDisbandCaptured, 1);
    for (int set = 0; set < kLossSets; ++set) {
        // Ready squads are lost along with the damaged: 10 plus 2.
        EXPECT_EQ(12, gGameState.destroyedElems[set][1][squad]);
        EXPECT_EQ(5, gGameState.destroyedElems[set][1][support]);
    }
    // 120 plus 50 plus 40 makes 210 men. The two dumps carry no men and add nothing.
    const int men = 12 * 10 + 5 * 10 + 4 * 10;
    EXPECT_EQ(men, gGameState.battleMenLost[1][1]);
    EXPECT_EQ(men, gGameState.turnMenLost[1][1]);
    EXPECT_EQ(men, gGameState.gameMenLost[1][1]);
    EXPECT_EQ(0, gElemTransitPool[1][squad] + gElemTransitPool[1][manpower]);
    // The supply dump is not brought back to the depot when the unit is captured.
    EXPECT_EQ(1000, gCities.city[depot].supplyStore);
    EXPECT_EQ(0, gUnits[u].truck);
    for (const Squad_s& q : gUnits[u].sqd)
        EXPECT_EQ(0, q.u);
}

TEST_F(DisbandWorld, DisbandedHqFreesItsRecordLeaderAndSubordinates) {
    const int leader = w.AddLeader({.name = "Hoth", .nat = 1});
    const int okh = w.AddUnit({.name = "O.K.H.", .nat = 1, .x = 62, .y = 62, .obType = hqType, .hq = 1});
    const int army = w.AddUnit(
        {.name = "4th", .nat = 1, .x = 70, .y = 70, .obType = armyHq, .hhq = okh, .hq = 3, .leader = leader});
    const int front = German(kCentre, army);
    // This subordinate is off the map, to show that the new superior reaches units without a hex
    // as well.
    const int held = w.AddUnit({.name = "5th", .nat = 1, .x = 0, .y = 0, .obType = artyType, .hhq = army});
    DisbandUnit(army);
    EXPECT_EQ(0, gUnits[army].type);
    // A freed record must equal the blank record 0 byte for byte, so nothing of the old unit may
    // remain in it.
    EXPECT_EQ(0, std::memcmp(&gUnits[army], &gUnits[0], sizeof(Unit_s)));
    // Subordinates pass to the superior of the disbanded HQ, here from the army to O.K.H.
    EXPECT_EQ(okh, gUnits[front].hhq);
    EXPECT_EQ(okh, gUnits[held].hhq);
    EXPECT_EQ(0, gLeaders[leader].unit);
    for (int id : FixtureHexChain(70, 70))
        EXPECT_NE(army, id);
    // The front unit is still there, so taking the HQ out of the chain must not cut off the units
    // linked with it.
    EXPECT_EQ(1, FixtureHexChain(70, 70).size());
    // The high command itself: its subordinates find no other and serve none.
    DisbandUnit(okh);
    EXPECT_EQ(0, gUnits[okh].type);
    EXPECT_EQ(0, gUnits[front].hhq);
}

TEST_F(DisbandWorld, DisbandedAirBaseSendsActiveGroupsToTheReserve) {
    const int fighter = w.AddAircraft({.name = "Bf 109", .cls = 0, .nat = 1});
    const int base = w.AddUnit({.name = "1st", .nat = 1, .x = 66, .y = 66, .obType = baseType, .hq = 5});
    const int active =
        w.AddAirGroup({.name = "JG 51", .nat = 1, .aircraft = fighter, .base = base, .morale = 70});
    // A delay of 3 marks a group that is not yet active, for comparison with the one above.
    const int coming = w.AddAirGroup(
        {.name = "JG 52", .nat = 1, .aircraft = fighter, .base = base, .morale = 70, .delay = 3});
    DisbandUnit(base);
    EXPECT_EQ(0, gAirGroups[active].base);
    // An active group gains 5 morale and gets a delay of 2. The group still on its way only loses
    // its base and keeps its 70 morale and its delay of 3.
    EXPECT_EQ(75, gAirGroups[active].morale);
    EXPECT_EQ(2, gAirGroups[active].delay);
    EXPECT_EQ(0, gAirGroups[coming].base);
    EXPECT_EQ(70, gAirGroups[coming].morale);
    EXPECT_EQ(3, gAirGroups[coming].delay);
}

TEST_F(DisbandWorld, WithdrawingHqReturnsNothing) {
    const int hq = w.AddUnit({.name = "4th", .nat = 1, .x = 70, .y = 70, .obType = armyHq, .hq = 3});
    gUnits[hq].withdraw = 1;
    DisbandUnit(hq);
    EXPECT_EQ(0, gUnits[hq].type);
    EXPECT_EQ(0, gElemTransitPool[1][squad]);
    EXPECT_EQ(0, gElemTransitPool[1][manpower]);
    // The counterpart: the same type and place without the withdraw flag, so the empty pool above
    // can only be due to that flag.
    DisbandUnit(w.AddUnit({.name = "5th", .nat = 1, .x = 70, .y = 70, .obType = armyHq, .hq = 3}));
    EXPECT_EQ(2, gElemTransitPool[1][squad]) << "the same HQ not withdrawing returns its squads";
}

class SovietCorpsWorld : public DisbandWorld {
  public:
    // Side 2 takes the hex before the corps is placed there. The HQ gets no subordinates unless a
    // test adds them.
    int Corps(const char* name, bool airHq = false) {
        w.Control(72, 72, 2);
        return w.AddUnit(
            {.name = name, .nat = 12, .x = 72, .y = 72, .obType = sovCorps, .hq = 4, .airHq = airHq});
    }
};

TEST_F(SovietCorpsWorld, CorpsHqsGoByDateAndName) {
    struct Case_s {
        int year, month, day;
        const char* name;
        bool airHq;
        bool disbanded;
    } cases[] = {
        {1941, 7, 14, "9th Mechanized", false, false}, // before 15 July
        {1941, 11, 3, "9th Rifle", false, true},       // after October
        {1942, 3, 1, "9th Rifle", false, true},        // after 1941
        {1941, 11, 3, "2nd Cavalry", false, false},    // cavalry before 1942
        {1942, 2, 1, "2nd Cavalry", false, true},      {1941, 11, 3, "1st Rum. Mountain", false, false},
        {1941, 11, 3, "4th Airborne", false, false},   {1941, 11, 3, "7th", true, false}, // an air HQ
    };
    for (const Case_s& c : cases) {
        w.Clear();
        SetUp();
        w.Date(c.year, c.month, c.day);
        // With side 2 as the player, the messages are filed under plain 36, the category looked
        // for below.
        gGameState.playerSide = 2;
        const int id = Corps(c.name, c.airHq);
        German(kCentre, 0); // an Axis unit is never touched
        DisbandSovietCorpsHqs();
        EXPECT_EQ(c.disbanded, gUnits[id].type == 0) << c.name << " " << c.year << "-" << c.month;
        // The message has to appear exactly when the record is freed, so a spared corps must not
        // be reported either.
        EXPECT_EQ(c.disbanded, HasEvent(36, std::u16string(u"") + EngWiden(c.name) + u" Corps was disbanded"))
            << c.name;
        // The German unit was added right after the corps, so its id is the next one.
        EXPECT_NE(0, gUnits[id + 1].type);
    }
}

TEST_F(SovietCorpsWorld, CorpsWithoutCombatUnitsGoesInAnyMonth) {
    // August lies between the two date limits of the cases above, so for a Rifle corps the date
    // alone does not decide.
    w.Date(1941, 8, 1);
    gGameState.playerSide = 1;
    const int id = Corps("3rd Rifle");
    DisbandSovietCorpsHqs();
    EXPECT_EQ(0, gUnits[id].type);
    // The player is side 1 here, so the Soviet message has 128 added to its category.
    EXPECT_TRUE(HasEvent(36 + 128, u"3rd Rifle Corps was disbanded")) << "filed as the other side's";
}

TEST_F(SovietCorpsWorld, BorderGuardsGoWhenBothRollsAreAboveHalf) {
    // Seeds that give both outcomes of the two rolls.
    for (bool wanted : {true, false}) {
        int seed = 1;
        for (; seed < 500; ++seed) {
            w.Clear();
            SetUp();
            w.Date(1941, 7, 20);
            // Seeding comes after the setup, so the peeked rolls depend only on the seed and on
            // what follows it.
            SeedAllRandom(uint32_t(seed));
            // The strength of 40 matters: a regiment above 50 is spared without a roll.
            const int id =
                w.AddUnit({.name = "91st", .nat = 12, .x = 72, .y = 72, .obType = border, .toePct = 40});
            // Both rolls must be strictly above 50: 51 and 51 disband the regiment, 50 and 99 do
            // not. Peeking draws nothing, so the world is left ready for the real call when the
            // search stops.
            if ((PeekUnitDraw(id, 0, 100) > 50 && PeekUnitDraw(id, 1, 100) > 50) == wanted) break;
        }
        ASSERT_LT(seed, 500);
        // The id inside the loop is out of scope here. The regiment was the last unit added, so
        // the unit count gives its id.
        const int id = w.UnitCount();
        const int before = UnitDrawPosition(id);
        DisbandSovietCorpsHqs();
        EXPECT_EQ(wanted, gUnits[id].type == 0) << seed;
        if (!wanted) {
            // Two draws are expected whichever roll failed, so the second must be made even after
            // a low first one.
            EXPECT_EQ((before + 2) % kRandomRingSize, UnitDrawPosition(id));
        }
    }
}

TEST_F(SovietCorpsWorld, BorderGuardsSparedDrawNothing) {
    // The area has to reach up to row 10 for the northern regiment.
    w.PlayArea(60, 5, 100, 80);
    w.Date(1941, 7, 10);
    // Weak enough to be disbanded at 40, so only its place in the north can spare it.
    const int north =
        w.AddUnit({.name = "90th", .nat = 12, .x = 90, .y = 10, .obType = border, .toePct = 40});
    const int strong = w.AddUnit({.name = "92nd", .nat = 12, .x = 72, .y = 72, .obType = border});
    const int p1 = UnitDrawPosition(north), p2 = UnitDrawPosition(strong);
    DisbandSovietCorpsHqs();
    EXPECT_NE(0, gUnits[north].type);
    EXPECT_NE(0, gUnits[strong].type);
    // An unmoved position shows that place and strength are checked before the rolls. Drawing
    // first would shift the unit's later random results.
    EXPECT_EQ(p1, UnitDrawPosition(north));
    EXPECT_EQ(p2, UnitDrawPosition(strong)) << "strength above 50";
}

class RallyWorld : public DisbandWorld {};

TEST_F(RallyWorld, RoutedHqAlwaysRallies) {
    const int hq = w.AddUnit({.name = "4th", .nat = 1, .x = 70, .y = 70, .obType = armyHq, .hq = 3});
    // The count goes from 3 straight to 0 in one call; it isn't worked off step by step.
    gUnits[hq].routed = 3;
    const int p = UnitDrawPosition(hq);
    RallyRoutedUnits(1);
    EXPECT_EQ(0, gUnits[hq].routed);
    EXPECT_EQ(p, UnitDrawPosition(hq));
}

TEST_F(RallyWorld, UnitFarFromTheEnemyRecovers) {
    // A unit that may recover with no enemy in reach always rallies: the
    // morale check or, failing it, no enemy within 9 to 18 hexes.
    const int u = German(kCentre, 0);
    gUnits[u].routed = 2;
    RallyRoutedUnits(1);
    EXPECT_EQ(0, gUnits[u].routed);
}

TEST_F(RallyWorld, OnlyAnHqOnTheMapLetsAUnitNextToTheEnemyTry) {
    const int hq = w.AddUnit({.name = "4th", .nat = 1, .x = 66, .y = 70, .obType = armyHq, .hq = 3});
    const int u = German(kCentre, hq);
    gUnits[u].routed = 1;
    // An enemy in the next hex rules out the easy recovery of the test above, so the HQ is what
    // lets the unit try.
    Soviet(Step(kCentre, 0));
    const int p = UnitDrawPosition(u);
    // 4 hexes from its HQ: the roll below 4 is always below 6, so the unit
    // goes on to the morale check.
    RallyRoutedUnits(1);
    // Only the draw is checked, since whether the unit recovers depends on the morale check that
    // follows.
    EXPECT_NE(p, UnitDrawPosition(u));
}

TEST_F(RallyWorld, UnitWithoutHqNextToTheEnemyStaysRouted) {
    const int u = German(kCentre, 0);
    gUnits[u].routed = 1;
    Soviet(Step(kCentre, 0));
    const int p = UnitDrawPosition(u);
    RallyRoutedUnits(1);
    EXPECT_EQ(1, gUnits[u].routed);
    EXPECT_EQ(p, UnitDrawPosition(u)) << "no HQ on the map: nothing is drawn";
    // The argument is the side whose units rally, so a call for side 2 must leave the German unit
    // alone.
    RallyRoutedUnits(2);
    EXPECT_EQ(1, gUnits[u].routed) << "the other side's step";
}

TEST_F(RallyWorld, BorderRegimentMayBeDisbandedOrDestroyed) {
    // The first draw (below 20 of 100) removes it; in supply it is disbanded
    // (its squads return), out of supply destroyed.
    for (int supply : {50, 0}) {
        int seed = 1;
        for (; seed < 500; ++seed) {
            w.Clear();
            SetUp();
            SeedAllRandom(uint32_t(seed));
            const int id = w.AddUnit({.name = "93rd", .nat = 12, .x = 72, .y = 72, .obType = border});
            // Rolls of 0 to 19 remove the regiment, 20 chances in 100.
            if (PeekUnitDraw(id, 0, 100) < 20) break;
        }
        ASSERT_LT(seed, 500);
        const int id = w.UnitCount();
        gUnits[id].routed = 1;
        // Supply is set only after the seed is found; it decides what happens to the regiment, not
        // whether the first roll removes it.
        gUnits[id].inSupply = uint8_t(supply);
        gGameState.playerSide = 2;
        RallyRoutedUnits(2);
        // The same message is expected both ways, even when the regiment is destroyed.
        EXPECT_TRUE(HasEvent(36, u"93rd NKVD Border Regiment was disbanded")) << supply;
        // The border type holds 20 squads, and the full 20 must be in the pool exactly when the
        // regiment was in supply.
        EXPECT_EQ(supply > 0, gElemTransitPool[12][sovSquad] == 20) << supply;
        if (supply > 0) {
            EXPECT_EQ(0, gUnits[id].type);
        } else {
            // Either a freed record or a unit taken off the map counts as destroyed here.
            EXPECT_TRUE(gUnits[id].type == 0 || gUnits[id].x == 0) << "destroyed: off the map";
        }
    }
}

} // namespace
