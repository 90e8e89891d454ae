// The post-load repairs and set-up routines on small worlds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/game/post_load.h"
#include "state/records/random_streams.h"
#include "state/stacks/stack_placement.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "tools/fixture_builder.h"

namespace {

struct RepairWorld : ::testing::Test {
    FixtureWorld_c w;
    int squad = 0, inf = 0, hqType = 0, baseType = 0;
    void SetUp() override {
        gGameServices = GameServices_s{};
        gYesNoHook = nullptr;
        w.Clear();
        SeedAllRandom(7);
        w.PlayArea(10, 10, 40, 40);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        inf = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        hqType = w.AddObType({.suffix = "HQ", .type = 15, .obClass = 2, .toe = {{squad, 2}}});
        baseType = w.AddObType({.suffix = "Air Base", .type = 15, .obClass = 2, .toe = {{squad, 2}}});
    }
};

TEST_F(RepairWorld, EquipmentEndDates) {
    const int a = w.AddElemType({.name = "A", .last = 1946, .lastMonth = 3});
    const int b = w.AddElemType({.name = "B", .last = 1944, .lastMonth = 0});
    const int c = w.AddElemType({.name = "C", .last = 1945, .lastMonth = 0});
    ClampEquipmentEndDates();
    EXPECT_EQ(gGroundElems[a].last, 1945);
    EXPECT_EQ(gGroundElems[a].lastMonth, 9);
    EXPECT_EQ(gGroundElems[b].lastMonth, 12);
    EXPECT_EQ(gGroundElems[c].lastMonth, 9);
}

TEST_F(RepairWorld, LeaderDatesWalkThreePromotionsAtMost) {
    w.Date(1942, 6, 1);
    const int l = w.AddLeader({.name = "Leader", .nat = 1, .rank = 1});
    for (int p = 0; p < 4; ++p)
        gLeaders[l].promo[p] = LeaderPromo_s{uint16_t(1941), uint8_t(p + 1), 1, uint8_t(p + 2), {}};
    const int late = w.AddLeader({.name = "Late", .nat = 1, .availYear = 1943, .availMonth = 1});
    const int gone = w.AddLeader({.name = "Gone", .nat = 1});
    gLeaders[gone].lastYear = 1942;
    gLeaders[gone].lastMonth = 3;
    ApplyLeaderDates();
    EXPECT_EQ(gLeaders[l].rank, 4);
    EXPECT_EQ(gLeaders[late].delay, 250);
    EXPECT_EQ(gLeaders[gone].name[0], 0);
}

// A leader the scenario records as killed or dismissed stays so, whatever
// his dates; an ordinary delay is derived from the dates again.
TEST_F(RepairWorld, LeaderDatesKeepAFinalFate) {
    w.Date(1941, 6, 22);
    struct Case_s {
        uint8_t delay;
        uint16_t availYear;
        uint8_t expected;
    } const cases[] = {
        {kLeaderKilled, 0, kLeaderKilled},
        {kLeaderDismissed, 0, kLeaderDismissed},
        {kLeaderDismissed, 1943, kLeaderDismissed},
        {kLeaderUnavailable, 0, 0},
        {7, 0, 0},
        {0, 1943, kLeaderUnavailable},
    };
    std::vector<int> ids;
    for (const Case_s& c : cases) {
        const int id = w.AddLeader({.name = "Fate", .nat = 1, .availYear = c.availYear, .availMonth = 1});
        gLeaders[id].delay = c.delay;
        ids.push_back(id);
    }
    ApplyLeaderDates();
    for (size_t k = 0; k < ids.size(); ++k) {
        EXPECT_EQ(gLeaders[ids[k]].delay, cases[k].expected) << "case " << k;
        EXPECT_NE(gLeaders[ids[k]].name[0], 0) << "case " << k;
    }
}

TEST_F(RepairWorld, WithdrawalsDelaysAndPools) {
    const int a = w.AddUnit({.name = "10", .nat = 1, .x = 12, .y = 12, .obType = inf});
    const int b = w.AddUnit({.name = "20", .nat = 1, .x = 13, .y = 12, .obType = inf});
    gUnits[a].subTo = gUnits[b].subTo = 5;
    gUnits[a].withdrawTurn = 30;
    gUnits[b].withdrawTurn = 40;
    ShareWithdrawalTurns();
    EXPECT_EQ(gUnits[a].withdrawTurn, 30);
    EXPECT_EQ(gUnits[b].withdrawTurn, 30);

    gUnits[a].delay = 1500;
    CapUnitDelaysAndForts();
    EXPECT_EQ(gUnits[a].delay, 999);

    gElemPool[1][squad] = -5;
    gElemTransitPool[29][squad] = -1;
    gElemPool[0][squad] = -3; // nation 0 is not repaired
    ClearNegativePools();
    EXPECT_EQ(gElemPool[1][squad], 0);
    EXPECT_EQ(gElemTransitPool[29][squad], 0);
    EXPECT_EQ(gElemPool[0][squad], -3);
}

TEST_F(RepairWorld, AirBasesCountTheirGroupsAndReservesAreCleared) {
    const int base =
        w.AddUnit({.name = "1st Air Base", .nat = 1, .x = 12, .y = 12, .obType = baseType, .hq = 5});
    const int empty =
        w.AddUnit({.name = "2nd Air Base", .nat = 1, .x = 13, .y = 12, .obType = baseType, .hq = 5});
    const int ac = w.AddAircraft({.name = "Bf 109", .cls = 1, .nat = 1});
    const int g1 = w.AddAirGroup({.name = "JG 1", .nat = 1, .aircraft = ac, .base = base});
    w.AddAirGroup({.name = "JG 2", .nat = 1, .aircraft = ac, .base = base});
    CountAirGroupsPerBase();
    EXPECT_EQ(gUnits[base].combatSupport, 2);
    EXPECT_EQ(gUnits[empty].combatSupport, 0);

    // No reserve unit in this world: groups without a base stay as they are
    // and unit record 0 is never written.
    const int unbased = w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = ac, .base = 0});
    gAirGroups[g1].delay = -1;
    ClearReserveAirGroups();
    EXPECT_EQ(gAirGroups[unbased].delay, 0);
    EXPECT_EQ(gAirGroups[g1].delay, 1);
    EXPECT_EQ(gAirGroups[g1].base, 0);
    Unit_s zero{};
    EXPECT_EQ(std::memcmp(&gUnits[0], &zero, sizeof zero), 0);

    const int reserve =
        w.AddUnit({.name = "VVS Reserve", .nat = 12, .x = 30, .y = 30, .obType = baseType, .hq = 5});
    const int soviet = w.AddAirGroup({.name = "1 IAP", .nat = 12, .aircraft = ac, .base = reserve});
    ClearReserveAirGroups();
    EXPECT_EQ(gAirGroups[soviet].delay, 1);
    EXPECT_EQ(gAirGroups[soviet].base, 0);
    EXPECT_EQ(gUnits[reserve].x, 0);
    EXPECT_EQ(gUnits[reserve].delay, 998);
}

TEST_F(RepairWorld, BattleHistoryOfACorpsHq) {
    w.Date(1941, 9, 1);
    const int corps =
        w.AddUnit({.name = "XX Corps", .nat = 1, .x = 12, .y = 12, .obType = hqType, .hq = 4, .morale = 99});
    gUnits[corps].morale = 70;
    const int early = w.AddUnit({.name = "E", .nat = 1, .x = 13, .y = 12, .obType = inf});
    gUnits[early].won = 5;
    SetUnitBattleHistory();
    // Weight 3; a = 7 and c = 3 (at or above the base morale) or 3 and 1
    // (below it): won = 3 x (r + a / 4), lost = 3 x (r + c / 4).
    EXPECT_EQ(gUnits[corps].won % 3, 0);
    EXPECT_EQ(gUnits[corps].lost % 3, 0);
    EXPECT_LE(gUnits[corps].won, 3 * (6 + 1));
    EXPECT_LE(gUnits[corps].lost, 3 * 2);
    w.Date(1941, 7, 1);
    gUnits[early].won = 5;
    SetUnitBattleHistory();
    EXPECT_EQ(gUnits[early].won, 5); // before August 1941 the counters stay
}

TEST_F(RepairWorld, VictoryThresholdsAndHiwiSlots) {
    gGameState.lastTurn = 212;
    SetDefaultVictoryThresholds();
    EXPECT_EQ(gGameState.vpDecisive, 260);
    gGameState.lastTurn = 210;
    gGameState.vpDecisive = 0;
    gGameState.campaignVictory = 1;
    w.Date(1943, 5, 1);
    SetDefaultVictoryThresholds();
    EXPECT_EQ(gGameState.vpDecisive, 250);
    EXPECT_EQ(gGameState.vpMinor, 75);

    const int u = w.AddUnit({.name = "H", .nat = 1, .x = 12, .y = 12, .obType = inf});
    gUnits[u].hiwi_Lab = 5;
    gUnits[u].hiwi_LabId = 1; // slot 1 holds a rifle squad, not a labour squad
    gUnits[u].hiwi_Sup = 3;
    gUnits[u].hiwi_SupId = 0;
    ValidateHiwiSlots();
    EXPECT_EQ(gUnits[u].hiwi_Lab, 0);
    EXPECT_EQ(gUnits[u].hiwi_LabId, 0);
    EXPECT_EQ(gUnits[u].hiwi_Sup, 0);
}

TEST_F(RepairWorld, ScriptRecordCountAndUpgradeQuestion) {
    gGameState.turn = 1;
    gScriptRecs[7].x = 3;
    gScriptRecs[7].units[0] = 9;
    gScriptRecs[9].x = 3; // no unit: not counted
    CountScriptRecords();
    EXPECT_EQ(gScriptRecCount, 8);

    const int e81 = 81;
    gGameState.playerSide = 1;
    gGameState.computerSide[1] = 0;
    gGameState.upgradePathsAsked = 0;
    gYesNoHook = [](bool, const char16_t*) { return 1; };
    AskRestoreElementUpgradePaths();
    EXPECT_EQ(gGroundElems[e81].upgrade, 82);
    EXPECT_EQ(gGameState.upgradePathsAsked, 1);
    gGroundElems[e81].upgrade = 0;
    AskRestoreElementUpgradePaths(); // once per game
    EXPECT_EQ(gGroundElems[e81].upgrade, 0);
    gYesNoHook = nullptr;
}

// A Rumanian location passing to the Soviet Union keeps only the factory
// kinds: the kind is the type code of the element a slot names, not its id.
TEST_F(RepairWorld, RumanianLocationsKeepOnlyFactoryKinds) {
    const int plant = w.AddElemType({.name = "Heavy Industry", .type = 101, .nat = 4}); // a low id
    const int gun = w.AddElemType({.name = "Gun", .type = 20, .nat = 4});
    const int highGun = 300; // a high id of an equipment kind
    gGroundElems[highGun].type = 20;
    const int highPlant = 301;
    gGroundElems[highPlant].type = 104;
    ASSERT_LT(plant, 96);
    const int loc = w.AddCity("Ploesti", 20, 20, 1, 4);
    const int other = w.AddCity("Kiev", 22, 20, 2, 12);
    struct Slot_s {
        int factory;
        bool kept;
    } const slots[] = {{plant, true}, {gun, false}, {highGun, false}, {highPlant, true}, {-3, false}};
    for (const Slot_s& s : slots) {
        const int slot = w.AddFactory(loc, s.factory, 5);
        gCities.city[loc].damage[slot] = 10;
    }
    w.AddFactory(other, gun, 2);
    gGameState.nationStatus[4] = 1;
    TransferRumanianLocations();
    const City_s& c = gCities.city[loc];
    EXPECT_EQ(c.nat, 12);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(slots[i].factory);
        EXPECT_EQ(c.factory[i], slots[i].kept ? slots[i].factory : 0);
        EXPECT_EQ(c.fNum[i], slots[i].kept ? 5 : 0);
        EXPECT_EQ(c.damage[i], slots[i].kept ? 10 : 0);
    }
    EXPECT_EQ(gCities.city[other].factory[0], gun); // other nations' locations stay
}

// Every HQ slot of both sides is listed in the side's slot order, and the
// slot's HQ carries the slot number.
TEST_F(RepairWorld, AiHqListsWriteTheSlotOrderOfBothSides) {
    w.Date(1941, 6, 22);
    const int army = w.AddUnit({.name = "18th Army", .nat = 1, .x = 12, .y = 12, .obType = hqType, .hq = 3});
    const int front =
        w.AddUnit({.name = "Western Front", .nat = 12, .x = 30, .y = 30, .obType = hqType, .hq = 2});
    std::memset(gGameState.aiSlotOrder[kSideAxis], 0xEE, sizeof gGameState.aiSlotOrder[kSideAxis]);
    std::memset(gGameState.aiSlotOrder[kSideSoviet], 0xEE, sizeof gGameState.aiSlotOrder[kSideSoviet]);
    SetUpAiHqLists();
    for (int slot = 0; slot < 30; ++slot) {
        EXPECT_EQ(gGameState.aiSlotOrder[kSideAxis][slot], slot);
        EXPECT_EQ(gGameState.aiSlotOrder[kSideSoviet][slot], slot);
    }
    EXPECT_EQ(gGameState.aiHqSlots[kSideAxis][3], army);
    EXPECT_EQ(gUnits[army].front, 3);
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][6], front);
    EXPECT_EQ(gUnits[front].front, 6);
}

} // namespace

namespace {

// What the map shows is put in range here, at load and at every turn start,
// so that no save depends on what was drawn.
TEST_F(RepairWorld, ShownValuesAreHeldToTheirRanges) {
    const int u = w.AddUnit({.name = "Fast", .nat = 1, .x = 20, .y = 20, .obType = inf});
    const int slow = w.AddUnit({.name = "Slow", .nat = 1, .x = 21, .y = 20, .obType = inf});
    gUnits[u].move = 30;
    gUnits[u].cur = 42;
    gUnits[slow].move = 30;
    gUnits[slow].cur = 12;
    struct Range {
        int before, after;
    };
    const Range ranges[] = {{0, 10}, {1, 1}, {10, 10}, {11, 10}, {200, 10}};
    std::vector<int> bases;
    for (const Range& r : ranges) {
        const int b = w.AddUnit({.name = "Base", .nat = 1, .x = 25, .y = 25, .obType = baseType, .hq = 5});
        gUnits[b].airSupplyRg = uint8_t(r.before);
        bases.push_back(b);
    }
    const int hq = w.AddUnit({.name = "Corps", .nat = 1, .x = 26, .y = 25, .obType = hqType, .hq = 4});
    gUnits[hq].airSupplyRg = 0; // only air bases have a range
    gBattles[4] = Battle_s{};
    gBattles[4].x = 20;
    gBattles[4].result = -1;
    gBattles[5] = Battle_s{};
    gBattles[5].x = 21;
    gBattles[5].result = 7;
    gBattles[6] = Battle_s{};
    gBattles[6].x = 0; // a free record is left alone
    gBattles[6].result = -1;

    NormaliseShownValues();
    EXPECT_EQ(gUnits[u].cur, 30);
    EXPECT_EQ(gUnits[slow].cur, 12);
    for (size_t i = 0; i < bases.size(); ++i)
        EXPECT_EQ(gUnits[bases[i]].airSupplyRg, ranges[i].after) << i;
    EXPECT_EQ(gUnits[hq].airSupplyRg, 0);
    EXPECT_EQ(gBattles[4].result, 0);
    EXPECT_EQ(gBattles[5].result, 7);
    EXPECT_EQ(gBattles[6].result, -1);
    for (int i : {4, 5, 6})
        gBattles[i] = Battle_s{};
}

// The shown values' repairs leave a leader's link to his HQ as the file
// holds it, even where it disagrees with the HQ: only the generic data's
// loader links leaders to HQs, and the scenario checker must see the links
// as written to report them.
TEST_F(RepairWorld, LeaderLinksStayAsTheFileHoldsThem) {
    const int lost = w.AddLeader({.name = "Lost", .nat = 1, .rank = 12});
    const int shared = w.AddLeader({.name = "Shared", .nat = 1, .rank = 12});
    const int corps =
        w.AddUnit({.name = "C", .nat = 1, .x = 30, .y = 30, .obType = hqType, .hq = 4, .leader = lost});
    const int army =
        w.AddUnit({.name = "A", .nat = 1, .x = 31, .y = 30, .obType = hqType, .hq = 3, .leader = shared});
    const int second =
        w.AddUnit({.name = "B", .nat = 1, .x = 32, .y = 30, .obType = hqType, .hq = 3, .leader = shared});
    gLeaders[lost].unit = 0;
    gLeaders[shared].unit = int16_t(army);
    NormaliseShownValues();
    EXPECT_EQ(gLeaders[lost].unit, 0) << corps << " names him, he names none";
    EXPECT_EQ(gLeaders[shared].unit, army) << second << " names him too";
}

} // namespace

namespace {

// A nation out of the war keeps no equipment, and a factory slot of a type
// without a record is cleared; the other pools and slots stay.
TEST_F(RepairWorld, OutOfWarPoolsAndUnnamedFactorySlotsAreCleared) {
    const int ac = w.AddAircraft({.name = "Bf 109", .cls = 0, .nat = 1});
    const int unnamed = w.AddElemType({.name = "", .type = 12, .nat = 1});
    const int city = w.AddCity("Town", 12, 12, 1, kNationHungary);
    gGameState.nationStatus[kNationHungary] = 1;
    gElemPool[kNationHungary][squad] = 5;
    gElemTransitPool[kNationHungary][squad] = 2;
    gAircraftPool[kNationHungary][ac] = 3;
    gAircraftTransitPool[kNationHungary][ac] = 1;
    gElemBuilt[kNationHungary][squad] = 7;
    gElemPool[kNationGermany][squad] = 9;
    gAircraftPool[kNationItaly][ac] = 4;
    const int kept = w.AddFactory(city, squad, 3), keptAir = w.AddFactory(city, -ac, 2);
    const int noName = w.AddFactory(city, unnamed, 4), noRecord = w.AddFactory(city, -(kMaxAircraft + 5), 6);
    const int noElem = w.AddFactory(city, 5000, 1);
    ASSERT_GE(noElem, 0);

    EmptyOutOfWarNationPools();
    ClearUnnamedFactorySlots();
    EXPECT_EQ(gElemPool[kNationHungary][squad], 0);
    EXPECT_EQ(gElemTransitPool[kNationHungary][squad], 0);
    EXPECT_EQ(gAircraftPool[kNationHungary][ac], 0);
    EXPECT_EQ(gAircraftTransitPool[kNationHungary][ac], 0);
    EXPECT_EQ(gElemBuilt[kNationHungary][squad], 7) << "the built counts are history";
    EXPECT_EQ(gElemPool[kNationGermany][squad], 9);
    EXPECT_EQ(gAircraftPool[kNationItaly][ac], 4);
    const City_s& c = gCities.city[city];
    EXPECT_EQ(c.factory[kept], squad);
    EXPECT_EQ(c.fNum[kept], 3);
    EXPECT_EQ(c.factory[keptAir], -ac);
    for (const int slot : {noName, noRecord, noElem}) {
        EXPECT_EQ(c.factory[slot], 0) << slot;
        EXPECT_EQ(c.fNum[slot], 0) << slot;
    }
}

} // namespace
