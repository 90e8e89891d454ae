// The small steps of the logistics phase on small worlds: misplaced and
// empty units, the opening freeze dates, admin income, the HQ morale floor,
// the transit pools, the repair of HQ assignments, the battle records and the
// land reconnaissance contests.
#include "turn/steps/small_steps.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"
#include "turn/steps/opening_restrictions.h"

namespace {

// The world lives in globals that the builder fills, so a test can call SetUp again in a loop to
// start each case from the same state. Helpers add units to that world and return their index in
// gUnits, which is valid until the next SetUp.
class SmallSteps : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    // These indices are handed out anew by each SetUp, so tests must read them after it and not
    // keep copies across cases.
    int rifle = 0, car = 0, divType = 0, hqType = 0, lowHqType = 0, flakType = 0, carType = 0;

    // Clear has to come first, because the later calls fill what it empties. That includes the
    // random streams: seeding before Clear would leave none for the steps to draw from.
    void SetUp() override {
        w.Clear();
        w.PlayArea(1, 0, 120, 130);
        w.Date(1942, 6, 1);
        w.Turn(40, 200);
        w.SideToMove(1);
        SeedAllRandom(17);
        ClearEventMessages(true);
        gDebugMode = true; // the assignment repairs report in the debug category
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        car = w.AddElemType({.name = "Armored Car", .type = 11, .men = 3});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{rifle, 10}}});
        carType = w.AddObType({.suffix = "Recon Battalion", .type = 4, .toe = {{car, 10}}});
        flakType = w.AddObType({.suffix = "Flak Regiment", .type = 4, .obClass = 3, .toe = {{rifle, 2}}});
        lowHqType = w.AddObType({.suffix = "Old HQ", .type = 9, .obClass = 2, .toe = {{rifle, 2}}});
        // The HQ type is put at index 500 on purpose, since ResetHqMorale takes the HQ role from a
        // unit whose formation type lies below 500. lowHqType has the same values apart from its
        // suffix but gets a low index, which makes it the counterexample.
        hqType = w.AddObTypeAt(500, {.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{rifle, 2}}});
    }
    // The debug switch is a global outside the fixture, so it is turned off here to keep it from
    // changing what later tests report.
    void TearDown() override { gDebugMode = false; }

    // An hhq of 0 means no superior. The morale is a parameter because the HQ morale test compares
    // its units by it.
    int Div(const char* name, int nat, int x, int y, int hhq = 0, int morale = 60) {
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = y, .obType = divType, .hhq = hhq, .morale = morale});
    }
    int Hq(const char* name, int nat, int level, int x, int y, int hhq = 0) {
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = y, .obType = hqType, .hhq = hhq, .hq = level});
    }
    static HexXY_s Next(int x, int y, int dir) {
        int nx = 0, ny = 0;
        FixtureNeighbour(x, y, dir, &nx, &ny);
        return {nx, ny};
    }
    // Returns the texts of one category in the order the list gives them, so a comparison with a
    // vector checks order and number as well as wording. The loop is bounded by the array size
    // too, in case the count returned exceeds 128.
    std::vector<std::string> Messages(int category) const {
        int idx[128] = {};
        const int n = ListEventMessages(category, idx);
        std::vector<std::string> out;
        for (int i = 0; i < n && i < 128; ++i)
            out.push_back(EngUtf16ToUtf8(gEventMsgs[idx[i]].text));
        return out;
    }
};

// Each case has a Soviet unit in the hex next to 40,40, so the flags describe just what differs
// around the unit under test. The two routed rows show that a steady friend in the hex is what
// lets a routed unit stay.
TEST_F(SmallSteps, MisplacedUnitsFallBackAndEmptyOnesNextToTheEnemyAreDestroyed) {
    struct Case_s {
        const char* what;
        bool routed, friendInHex, enemyHex, water, empty;
        bool staysPut;
    };
    const Case_s cases[] = {
        {"routed unit alone next to the enemy", true, false, false, false, false, false},
        {"routed unit with a steady friend", true, true, false, false, false, true},
        {"steady unit next to the enemy", false, false, false, false, false, true},
        {"unit on an enemy-held hex", false, true, true, false, false, false},
        {"unit on water", false, true, false, true, false, false},
        {"empty unit next to the enemy", false, true, false, false, true, false},
    };
    for (const Case_s& c : cases) {
        // A fresh world per case is needed because the step moves or destroys units, and the
        // friend or water of one case would change the next.
        SetUp();
        w.ControlRect(1, 0, 120, 130, kSideAxis);
        const HexXY_s enemyHex = Next(40, 40, 0);
        w.Control(enemyHex.x, enemyHex.y, kSideSoviet);
        Div("Red", 12, enemyHex.x, enemyHex.y);
        if (c.enemyHex) w.Control(40, 40, kSideSoviet);
        if (c.water) w.Terrain(40, 40, kTerrainWater);
        // The empty unit gets its elements at 0 percent of its table of equipment, so it exists on
        // the map but holds no men.
        const int unit =
            c.empty
                ? w.AddUnit({.name = "Hollow", .nat = 1, .x = 40, .y = 40, .obType = divType, .toePct = 0})
                : Div("Test", 1, 40, 40);
        if (c.friendInHex) Div("Friend", 1, 40, 40);
        gUnits[unit].routed = c.routed ? 1 : 0;
        DisplaceMisplacedUnits();
        // Destroyed and displaced units both count as not staying, since a type of 0 marks a unit
        // that is gone. The test does not tell the two outcomes apart.
        const bool stayed = gUnits[unit].type != 0 && gUnits[unit].x == 40 && gUnits[unit].y == 40;
        EXPECT_EQ(stayed, c.staysPut) << c.what;
    }
}

// Red stands at column 50 in the same row, so the empty units are 6, 5, 4 and 50 hexes away.
// Hollow meets the conditions for removal, while each of the others fails exactly one of them: a
// damaged element, supply or distance.
TEST_F(SmallSteps, EmptyUnitsCutOffNearTheEnemyAreDisbanded) {
    w.ControlRect(1, 0, 120, 130, kSideAxis);
    Div("Red", 12, 50, 40);
    const int hollow =
        w.AddUnit({.name = "Hollow", .nat = 1, .x = 44, .y = 40, .obType = divType, .toePct = 0});
    const int damaged =
        w.AddUnit({.name = "Damaged", .nat = 1, .x = 45, .y = 40, .obType = divType, .toePct = 0});
    const int supplied =
        w.AddUnit({.name = "Fed", .nat = 1, .x = 46, .y = 40, .obType = divType, .toePct = 0});
    const int far = w.AddUnit({.name = "Far", .nat = 1, .x = 100, .y = 40, .obType = divType, .toePct = 0});
    // Fed is left out on purpose and keeps the supply state AddUnit gave it.
    for (int u : {hollow, damaged, far})
        gUnits[u].inSupply = 0;
    gUnits[hollow].sqd[0].num = -3; // a negative count reads as none
    gUnits[hollow].ax = 0;          // no arrival hex nor location to come back to
    gUnits[hollow].ay = 0;
    gUnits[damaged].sqd[0].dam = 1;
    RemoveEmptyUnits(kSideAxis);
    // A column of 0 or less means off the map. The unit is taken off rather than moved, and its
    // count of -3 has been set to 0.
    EXPECT_LE(gUnits[hollow].x, 0);
    EXPECT_EQ(gUnits[hollow].sqd[0].num, 0);
    EXPECT_EQ(gUnits[damaged].x, 45) << "a damaged element keeps the unit";
    EXPECT_EQ(gUnits[supplied].x, 46) << "in supply";
    EXPECT_EQ(gUnits[far].x, 100) << "ten hexes or more from the enemy";
    // Comparing the whole list also proves that the three units that stay produced no message in
    // this category.
    EXPECT_EQ(Messages(36), std::vector<std::string>{"Hollow Infantry Division was disbanded"});
}

// In the north the date alone decides here, as openingHold is 0: 4 July is the last frozen day and
// 5 July the first free one. In the south the hold flag must be set as well. A frozen unit is
// recognised by its movement points being 0.
TEST_F(SmallSteps, SovietOpeningFreezeByDate) {
    struct Case_s {
        int month, day;
        bool frozen;
    };
    const Case_s cases[] = {{6, 30, true}, {7, 4, true}, {7, 5, false}, {7, 20, false}};
    for (const Case_s& c : cases) {
        SetUp();
        w.Date(1941, c.month, c.day);
        gGameState.openingHold = 0;
        const int north = Div("North", 12, 50, 10);
        ApplyOpeningSovietRestrictions();
        EXPECT_EQ(gUnits[north].cur == 0, c.frozen) << c.month << "/" << c.day;
    }
    // The southern freeze ends for good once the Axis holds a hex of rows 89-94.
    SetUp();
    w.Date(1941, 7, 2);
    gGameState.openingHold = 1;
    const int south = Div("South", 12, 60, 100);
    ApplyOpeningSovietRestrictions();
    EXPECT_EQ(gUnits[south].cur, 0);
    w.Control(60, 92, kSideAxis);
    // The first call took the points away, so they are given back before the second. Otherwise a
    // unit that is no longer frozen would still read 0.
    gUnits[south].cur = gUnits[south].move = 30;
    ApplyOpeningSovietRestrictions();
    EXPECT_EQ(gGameState.openingHold, 0);
    EXPECT_EQ(gUnits[south].cur, 30);
    // The hex goes back to the Soviets while the date is still inside the freeze. The points stay
    // at 30 because the cleared flag, not the present owner of the hex, now decides.
    w.Control(60, 92, kSideSoviet);
    ApplyOpeningSovietRestrictions();
    EXPECT_EQ(gUnits[south].cur, 30) << "the freeze does not return";
}

// The gain is income times admin level over 100, and the sum is cut to 500. With income 50 and
// level 150 the gain is 75, so 100 points become 175; 490 plus 50 would be 540 and ends at 500.
// The stored income is checked too, since the step itself sets an unset income to 50 and raises
// the Soviet one to 60 in April 1942. On turn 0 neither value changes.
TEST_F(SmallSteps, AdminIncomeIsPaidUpTo500) {
    struct Case_s {
        const char* what;
        int side, turn, year, month, income, level, points;
        int pointsAfter, incomeAfter;
    };
    const Case_s cases[] = {
        {"490 + 50 ends at 500", 1, 5, 1941, 8, 50, 100, 490, 500, 50},
        {"plain gain", 1, 5, 1941, 8, 50, 100, 100, 150, 50},
        {"admin level scales", 1, 5, 1941, 8, 50, 150, 100, 175, 50},
        {"income unset starts at 50", 2, 5, 1941, 8, 0, 100, 0, 50, 50},
        {"points above 500 come down to 500", 1, 5, 1941, 8, 50, 100, 620, 500, 50},
        {"nothing before turn 1", 1, 0, 1941, 6, 0, 100, 100, 100, 0},
        {"Soviet income of April 1942", 2, 40, 1942, 4, 50, 100, 0, 60, 60},
        {"raised income stays after April", 2, 44, 1942, 5, 60, 100, 0, 60, 60},
        {"Axis income in April 1942", 1, 40, 1942, 4, 50, 100, 0, 50, 50},
    };
    for (const Case_s& c : cases) {
        SetUp();
        w.Turn(c.turn);
        w.Date(c.year, c.month, 1);
        w.SideToMove(c.side);
        gGameState.adminIncome[c.side] = int16_t(c.income);
        gGameState.adminPoints[c.side] = c.points;
        gGameState.options.words[c.side][kOptAdminLevel] = int16_t(c.level);
        AddAdminPoints(c.side);
        EXPECT_EQ(gGameState.adminPoints[c.side], c.pointsAfter) << c.what;
        EXPECT_EQ(gGameState.adminIncome[c.side], c.incomeAfter) << c.what;
    }
}

// The first HQ starts at 40 with units at 55 and 70, so it rises to the lower value, 55. The
// search for the lowest value starts at 99, so an HQ whose units are all at 99 finds nothing lower
// and keeps its 40.
TEST_F(SmallSteps, HqMoraleIsRaisedToItsLowestCombatUnit) {
    const int hq = Hq("I Corps", 1, 4, 40, 40);
    gUnits[hq].morale = 40;
    Div("A", 1, 41, 40, hq, 55);
    Div("B", 1, 42, 40, hq, 70);
    const int calm = Hq("II Corps", 1, 4, 60, 40);
    gUnits[calm].morale = 40;
    Div("C", 1, 61, 40, calm, 99);
    Div("D", 1, 62, 40, calm, 99);
    const int soviet = Hq("Front", 12, 4, 90, 40);
    gUnits[soviet].morale = 40;
    Div("E", 12, 91, 40, soviet, 70);
    // This unit claims level 3, but its formation type has an index below 500, so the step resets
    // the level to 0. The last check shows that a real HQ keeps its level.
    const int stale = w.AddUnit({.name = "Stale", .nat = 1, .x = 70, .y = 40, .obType = lowHqType, .hq = 3});
    ResetHqMorale(kSideAxis);
    EXPECT_EQ(gUnits[hq].morale, 55);
    EXPECT_EQ(gUnits[calm].morale, 40) << "no unit below 99";
    EXPECT_EQ(gUnits[soviet].morale, 40) << "the other side's HQs wait for their phase";
    EXPECT_EQ(gUnits[stale].hq, 0) << "a formation type below 500 is no HQ";
    EXPECT_EQ(gUnits[hq].hq, 4);
}

// Elements come back as a quarter of what is left, rounded down, but at least one while some
// remain. From 10 that gives 2, leaving 8, then 2, leaving 6, and then one a turn until the pool
// is empty.
TEST_F(SmallSteps, TransitPoolsReleaseAQuarterOfElementsAndEveryAircraft) {
    gElemTransitPool[1][rifle] = 10;
    gAircraftTransitPool[12][7] = 10;
    gAircraftTransitPool[12][8] = 2;
    gAircraftTransitPool[12][600] = 10; // types from 500 on are not looked at
    std::vector<int> released;
    // Eight turns empty the pool of 10, and the ninth shows that an empty pool releases nothing
    // and does not go below zero.
    for (int turn = 0; turn < 9; ++turn) {
        const int before = gElemPool[1][rifle];
        ReleaseReturningElements();
        released.push_back(gElemPool[1][rifle] - before);
        // The aircraft are checked after the first turn because their pace differs: the 10 of type
        // 7 have all arrived by then, while the 2 of type 8 have sent one.
        if (turn == 0) {
            EXPECT_EQ(gAircraftPool[12][7], 10);
            EXPECT_EQ(gAircraftTransitPool[12][7], 0);
            EXPECT_EQ(gAircraftPool[12][8], 1);
        }
    }
    EXPECT_EQ(released, (std::vector<int>{2, 2, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(gElemTransitPool[1][rifle], 0);
    EXPECT_EQ(gAircraftPool[12][8], 2);
    EXPECT_EQ(gAircraftTransitPool[12][600], 10);
    EXPECT_EQ(gAircraftPool[12][600], 0);
}

// Each unit stands for one kind of link: sound, missing, to the other side, to another nation's
// HQ, to an HQ that is gone, or to a city. A broken link is moved to the high command, whose level
// 1 is the lowest number on the side. The support unit under the lost HQ is disbanded instead, and
// the flak of a city held by the enemy is erased.
TEST_F(SmallSteps, BrokenAssignmentsAreRepairedDisbandedOrErased) {
    w.ControlRect(1, 0, 120, 130, kSideAxis);
    const int army = Hq("1st Army", 1, 3, 30, 30);
    const int corps = Hq("I Corps", 1, 4, 32, 30, army);
    const int italianCorps = Hq("Italian Corps", 3, 4, 34, 30, army);
    const int sovietHq = Hq("Front", 12, 3, 100, 100);     // no other Soviet HQ: stays without a superior
    const int highCommand = Hq("O.K.H.", 1, 1, 20, 30);    // heads its chain
    const int lostHq = Hq("Gone Corps", 1, 4, 0, 0, army); // off the map, no delay
    const int healthy = Div("Healthy", 1, 31, 30, corps);
    const int orphan = Div("Orphan", 1, 33, 30, 0);
    const int turned = Div("Turned", 1, 35, 30, sovietHq);
    const int foreignFlak = w.AddUnit({.name = "Flak", .nat = 1, .obType = flakType, .hhq = italianCorps});
    const int strandedFlak = w.AddUnit({.name = "Stranded", .nat = 1, .obType = flakType, .hhq = lostHq});
    const int redCity = w.AddCity("Red Town", 80, 80, kSideSoviet, 12);
    const int ownCity = w.AddCity("Home", 20, 20, kSideAxis, 1);
    // An hhq of 8192 plus a city index ties the unit to a city instead of an HQ. The offset must
    // be taken off again before the number is used as a city, as the expected message does.
    const int cityFlak =
        w.AddUnit({.name = "City Flak", .nat = 1, .obType = flakType, .hhq = redCity + 8192});
    const int homeFlak =
        w.AddUnit({.name = "Home Flak", .nat = 1, .obType = flakType, .hhq = ownCity + 8192});
    // A withdrawal entry is set so that the test can see it cleared with the erased unit. Left
    // behind, it would apply to whatever unit takes that index next.
    gGameState.unitWithdrawal[cityFlak] = 9;

    FixUnitAssignments();

    EXPECT_EQ(gUnits[healthy].hhq, corps);
    EXPECT_EQ(gUnits[highCommand].hhq, 0);
    EXPECT_EQ(gUnits[sovietHq].hhq, 0) << "never its own superior";
    EXPECT_EQ(gUnits[orphan].hhq, highCommand) << "the HQ of the lowest level number";
    EXPECT_EQ(gUnits[turned].hhq, highCommand);
    EXPECT_EQ(gUnits[foreignFlak].hhq, highCommand);
    EXPECT_EQ(gUnits[strandedFlak].type, 0) << "disbanded";
    EXPECT_EQ(gUnits[cityFlak].type, 0) << "erased";
    EXPECT_EQ(gGameState.unitWithdrawal[cityFlak], 0);
    EXPECT_EQ(gUnits[homeFlak].hhq, ownCity + 8192);
    // The third number has a default because the last two messages use just two. Extra arguments
    // to snprintf are ignored, so one helper serves both forms.
    const auto f = [](const char* fmt, int a, int b, int c = -1) {
        char buf[128];
        std::snprintf(buf, sizeof buf, fmt, a, b, c);
        return std::string(buf);
    };
    EXPECT_EQ(gUnits[army].hhq, highCommand);
    // The lines follow the order in which the units were added. The sound units and the two HQs
    // allowed to have no superior must not appear, so a needless repair fails the test even if it
    // ends at the right HQ.
    const std::vector<std::string> expected = {
        f("Fixed broken assignment of unit %d from %d to %d", army, 0, highCommand),
        f("Fixed broken assignment of unit %d from %d to %d", orphan, 0, highCommand),
        f("Fixed broken assignment of unit %d from %d to %d", turned, sovietHq, highCommand),
        f("Fixed broken assignment of unit %d from %d to %d", foreignFlak, italianCorps, highCommand),
        f("Fixed broken assignment of unit %d from %d to (disbanded)", strandedFlak, lostHq),
        f("Erased city flak unit %d assigned to city %d", cityFlak, redCity),
    };
    EXPECT_EQ(Messages(16), expected);
}

// The attacker side also carries the kind of battle: 11 and 12 are the air records of sides 1 and
// 2. Result 13 is a surrender, which reverses whose phase clears the record, and a record with
// side 0 stays.
TEST_F(SmallSteps, PlayerBattlesAreClearedBySideAndResult) {
    struct Case_s {
        int side, result;
        bool cleared;
    };
    // Side 1's phase: its own records (land and air) unless a surrender; the
    // other side's surrender records.
    const Case_s cases[] = {{1, 0, true},  {11, 4, true},  {1, 13, false}, {2, 0, false},
                            {2, 13, true}, {12, 13, true}, {0, 0, false}};
    // The records used start at 1, and r walks along with the cases. The second loop must start
    // from 1 again so that each case meets its own record.
    int r = 1;
    for (const Case_s& c : cases) {
        // A column other than 0 marks the record as filled, so a later 0 shows it was cleared. The
        // statistics get a value as well because they sit in a separate array that has to be
        // cleared along with the battle.
        gBattles[r].x = 5;
        gBattles[r].attackerSide = int16_t(c.side);
        gBattles[r].result = int16_t(c.result);
        gBattleStats[r].unitsInBattle[0] = 3;
        ++r;
    }
    ClearPlayerBattles(kSideAxis);
    r = 1;
    for (const Case_s& c : cases) {
        EXPECT_EQ(gBattles[r].x == 0, c.cleared) << "side " << c.side << " result " << c.result;
        EXPECT_EQ(gBattleStats[r].unitsInBattle[0] == 0, c.cleared);
        ++r;
    }
}

// The value is elements times weight times 150, then scaled by experience, fatigue and morale. For
// the cars that is 10 x 4 x 150 = 6000, 40 percent of it 2400, unchanged by a fatigue of 0, and 60
// percent of that 1440.
TEST_F(SmallSteps, ReconValueCountsTheUnitAndItsAttachedUnitsOffTheMap) {
    // 10 armored cars (weight 4), experience 40, no fatigue, morale 60:
    // d = 6000; 2400; 2400; 1440 -> 15 after the last division.
    const int hq = w.AddUnit({.name = "Recon", .nat = 1, .x = 40, .y = 40, .obType = carType, .hq = 4});
    EXPECT_EQ(GetUnitReconValue(hq), 15);
    // A second such unit off the map under it counts too; rifle squads
    // (weight 1): 10 x 150 = 1500; 600; 600; 360.
    const int supportCars =
        w.AddObType({.suffix = "Recon Company", .type = 4, .obClass = 3, .toe = {{car, 10}}});
    const int supportRifles =
        w.AddObType({.suffix = "Guard Company", .type = 4, .obClass = 3, .toe = {{rifle, 10}}});
    w.AddUnit({.name = "Support", .nat = 1, .obType = supportCars, .hhq = hq});
    w.AddUnit({.name = "Riflemen", .nat = 1, .obType = supportRifles, .hhq = hq});
    // A combat unit off the map is not on the map, attached or not.
    w.AddUnit({.name = "Resting", .nat = 1, .obType = carType, .hhq = hq});
    // The parts are added first and rounded up once: 1440 + 1440 + 360 = 3240 gives 33. Rounding
    // each part by itself would give 15 + 15 + 4 = 34. The resting battalion adds nothing, since
    // its type lacks the support class of the other two.
    EXPECT_EQ(GetUnitReconValue(hq), (1440 * 2 + 360 + 99) / 100);
    // Fatigue is set on the HQ alone, so just its own part halves while the attached units keep
    // theirs. The sum is 2520, which rounds up to 26.
    gUnits[hq].sqd[0].fat = 50; // half as sharp: 2400 x 50 x 3 / 300 = 1200 -> 720
    EXPECT_EQ(GetUnitReconValue(hq), (720 + 1440 + 360 + 99) / 100);
}

// The test replays the step with a copy of the random stream, so it fixes the order and the limits
// of the draws as well as the results. An extra, missing or reordered draw in the step would shift
// the detection levels for some seed.
TEST_F(SmallSteps, LandReconContestsDrawInOrder) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SetUp();
        w.ControlRect(1, 0, 120, 130, kSideAxis);
        const HexXY_s e = Next(40, 40, 1);
        w.Control(e.x, e.y, kSideSoviet);
        const int spotter = w.AddUnit({.name = "Scouts", .nat = 1, .x = 40, .y = 40, .obType = carType});
        const int target = Div("Target", 12, e.x, e.y);
        const int quiet = Div("Quiet", 1, 90, 90);
        for (int u : {spotter, target, quiet})
            gUnits[u].detect = 6;
        SeedAllRandom(seed);
        // This is a copy, not a reference, taken after the seeding and before the run. Both
        // therefore start from the same state, and the draws of one do not advance the other.
        TevUnitRandoms_c replay = *FindRandomStream(kUnitRandomStream);
        RunAutoLandRecon();

        const int rs = GetUnitReconValue(spotter), rt = GetUnitReconValue(target);
        // The scouts should win most contests, 15 against 4 by the sums of the recon value test.
        // If the two values were equal, swapping them by mistake would go unnoticed.
        ASSERT_GT(rs, rt);
        const auto clamp = [](int v) { return v < 0 ? 0 : v > 10 ? 10 : v; };
        int ds = 6, dt = 6, dq = 6;
        // Each unit's own fall, then the contests for the enemies next to it.
        const auto visit = [&](int self, int& own, int enemy, int& theirs, int rSelf, int rEnemy) {
            own = clamp(own - (1 + replay.DrawBelow(self, 5)));
            own = clamp(own + 2);
            theirs = clamp(theirs + 2);
            for (int round = 0; round < 2; ++round) {
                // Both draws are made under the enemy's index, the searching unit's first. They
                // must stay two separate statements in this order, because swapping them would
                // give each side the other's number. A tie ends the contests.
                const int a = replay.DrawBelow(enemy, rSelf + 2);
                const int b = replay.DrawBelow(enemy, rEnemy + 2);
                if (b >= a) break;
                theirs = clamp(theirs + 2);
            }
            if (own < 5) own = 5;
        };
        // The spotter goes first because it was added first. The order matters: the target's level
        // is already raised when its own fall is applied, and its draws follow the ones the
        // spotter's contests used up.
        visit(spotter, ds, target, dt, rs, rt);
        visit(target, dt, spotter, ds, rt, rs);
        dq = clamp(dq - (1 + replay.DrawBelow(quiet, 5)));
        if (dq >= 5) dq = 4; // in the open with no enemy near, the level stays below 5
        EXPECT_EQ(gUnits[spotter].detect, ds) << "seed " << seed;
        EXPECT_EQ(gUnits[target].detect, dt) << "seed " << seed;
        EXPECT_EQ(gUnits[quiet].detect, dq) << "seed " << seed;
        EXPECT_EQ(gUnits[target].hidden, 0);
    }
    // Nothing on turn 0.
    SetUp();
    // On any later turn this unit would lose at least 1, so a level still at 6 shows that the step
    // did not run at all.
    w.Turn(0);
    const int alone = Div("Alone", 1, 90, 90);
    gUnits[alone].detect = 6;
    RunAutoLandRecon();
    EXPECT_EQ(gUnits[alone].detect, 6);
}

// The chain has two levels, with a division directly under the army and another under its corps,
// so the placement must follow the subordinates of subordinates too.
TEST_F(SmallSteps, FirstRumanianArmyEntersInTheSouthWithItsUnits) {
    w.ControlRect(1, 0, 120, 130, kSideAxis);
    const int army = w.AddUnit({.name = "1st Rum. Army", .nat = 12, .obType = hqType, .hq = 3, .delay = 20});
    const int division = w.AddUnit({.name = "1st", .nat = 12, .obType = divType, .hhq = army, .delay = 20});
    const int corps =
        w.AddUnit({.name = "Rum. Corps", .nat = 12, .obType = hqType, .hhq = army, .hq = 4, .delay = 20});
    const int corpsDivision =
        w.AddUnit({.name = "7th", .nat = 12, .obType = divType, .hhq = corps, .delay = 20});
    gUnits[army].frozen = 3;
    // Too far off: nothing.
    gUnits[army].delay = 300;
    PlaceFirstRumanianArmy();
    EXPECT_LE(gUnits[army].x, 0);
    gUnits[army].delay = 20;
    PlaceFirstRumanianArmy();
    EXPECT_GT(gUnits[army].x, 0);
    // The entry area spans columns 45 to 64 from row 119 on. The ten hexes of slack allow for a
    // placement that has to move aside from the hex first chosen.
    EXPECT_GE(gUnits[army].x, 45 - 10);
    EXPECT_LE(gUnits[army].x, 64 + 10);
    EXPECT_GE(gUnits[army].y, 119 - 10);
    EXPECT_EQ(gUnits[army].frozen, 0);
    int placed = 0;
    for (int u : {army, division, corps, corpsDivision}) {
        // On the map and arrived, or still waiting where a hex refused it.
        if (gUnits[u].x > 0) {
            EXPECT_EQ(gUnits[u].delay, 0) << u;
            ++placed;
        } else {
            EXPECT_EQ(gUnits[u].delay, 20) << u;
        }
    }
    // One of the four may be refused by its hex and keep its delay of 20. More than that would
    // mean the chain was not followed.
    EXPECT_GE(placed, 3);
    // Already on the map: nothing moves.
    const int x = gUnits[army].x, y = gUnits[army].y;
    PlaceFirstRumanianArmy();
    EXPECT_EQ(gUnits[army].x, x);
    EXPECT_EQ(gUnits[army].y, y);
}

// The full name joins the unit's name and the suffix of its type, so the first two units clash.
// The unit passed in is the one renamed, and the earlier holder keeps its name. The new name must
// also avoid the third unit's, or the repair would just move the clash.
TEST_F(SmallSteps, AUnitWhoseFullNameClashesIsRenumbered) {
    const int first = Div("1st", 12, 100, 20);
    const int second = Div("1st", 12, 100, 22);
    const int third = Div("3rd", 12, 100, 24);
    ResolveUnitNameClash(second);
    ResolveUnitNameClash(third);
    EXPECT_EQ(UnitFullName(first), "1st Infantry Division");
    EXPECT_NE(UnitFullName(second), "1st Infantry Division");
    EXPECT_NE(UnitFullName(second), "3rd Infantry Division");
    EXPECT_EQ(UnitFullName(third), "3rd Infantry Division") << "no clash, no new number";
}

} // namespace
