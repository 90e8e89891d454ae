// The information screens' contents on small worlds: the victory points
// (objective rows, totals, ratio line, campaign dates, deleting an
// objective), the loss lists (passes, damaged-only types, the air causes,
// the destroyed-units log), the reinforcement schedule and the log viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ai/values/enemy_distance.h"
#include "engine/core/heap.h"
#include "engine/text/text_conv.h"
#include "ground/battle/combat_class_table.h"
#include "panels/screens/log_viewer_screen.h"
#include "panels/screens/loss_screen.h"
#include "panels/screens/reinforcement_screen.h"
#include "panels/victory/victory_level.h"
#include "panels/victory/victory_points_screen.h"
#include "state/game/date_advance.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/flow/victory.h"

namespace {

// Turns UTF-16 text into a plain string that the tests can compare and print. Each code unit of
// 128 or above becomes one '?', so the length and the positions used by find and substr stay the
// same.
std::string InfoNarrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += c < 128 ? char(c) : '?';
    return out;
}

// Searches backwards from class to code: it asks GetElementCombatClass about codes 1 to 119 and
// returns the lowest one that gives the wanted class. 0 means that no code in the range does. The
// fixtures need this because an element type is built with a code, while the loss sums sort by
// class.
int InfoCodeOfClass(int combatClass) {
    for (int code = 1; code < 120; ++code)
        if (GetElementCombatClass(code) == combatClass) return code;
    return 0;
}

class InfoWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    // Location ids returned by AddCity. The objectives name them, and the city's side decides
    // whether an objective counts as held.
    int axisCity = 0, sovietCity = 0;

    // Builds the base world: a play area from 10 to 40 both ways, one city for each side, turn 10
    // of 20 and the Axis to move. Clear must come before the cities are added. Derived fixtures
    // call this first and then override what they need; one test also calls it again for each of
    // its cases, so it has to leave a fresh world each time.
    void SetUp() override {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        gStartScreenHooks = StartScreenHooks_s{};
        w.Clear();
        w.PlayArea(10, 10, 40, 40);
        axisCity = w.AddCity("Axis Town", 12, 12, 1, 1);
        sovietCity = w.AddCity("Soviet Town", 30, 30, 2, 12);
        w.Turn(10, 20);
        gGameState.playerSide = 1;
    }
    // The sides share one array of slots, ten each: side 1 has 0 to 9 and side 2 has 10 to 19, so
    // side 2 with k = 0 writes slot 10. k must stay in 0 to 9, as a larger k for side 1 would land
    // in side 2's slots.
    static void Objective(int side, int k, int location, int perTurn, int atEnd, int earned) {
        const int slot = (side - 1) * 10 + k;
        gGameState.vpLocations[slot] = int16_t(location);
        gGameState.vpPerTurn[slot] = int16_t(perTurn);
        gGameState.vpAtEnd[slot] = int16_t(atEnd);
        gGameState.vpScore[slot] = int16_t(earned);
    }
};

// ---- Victory points ----

TEST(VictoryRatioLine, TheAdvantageTextsAndTheirPlaces) {
    struct Case {
        int64_t d, e;
        const char* text;
        int x;
    };
    // d is the Axis total and e the Soviet one. The ratio is cut to tenths before it is judged: 22
    // to 20 gives 11 tenths and an Axis advantage, while 21 to 20 falls back to 10 tenths and
    // counts as none. The Axis text spaces its decimal point and stands at 350; the other two
    // texts stand at 340.
    const Case cases[] = {
        {25, 10, "Axis VP Advantage 2 . 5 to 1", 350}, {10, 10, "No Significant VP Advantage", 340},
        {10, 11, "Soviet VP Advantage 1.1 to 1", 340}, {1, 1, "No Significant VP Advantage", 340},
        {21, 20, "No Significant VP Advantage", 340}, // 10.5 truncates to 10
        {22, 20, "Axis VP Advantage 1 . 1 to 1", 350}, {1, 500, "Soviet VP Advantage 500.0 to 1", 340},
    };
    for (const Case& c : cases) {
        const VpRatioLine_s line = VictoryRatioLine(c.d, c.e);
        EXPECT_EQ(InfoNarrow(line.text), c.text) << c.d << " to " << c.e;
        EXPECT_EQ(line.x, c.x) << c.d << " to " << c.e;
    }
}

TEST(CampaignVictoryRanges, ByLastTurn) {
    struct Case {
        int lastTurn;
        const char16_t *major, *minor;
    };
    // 131 and 212 each have ranges of their own. 210 lies just below 212 yet gets the same ranges
    // as 60, which shows the general ranges apply to turns other than the special ones.
    const Case cases[] = {
        {131, u"from 1/1/1945 to 3/10/1945", u"from 3/11/1945 to 5/16/1945"},
        {212, u"from 1/1/1945 to 3/31/1945", u"from 4/1/1945 to 6/30/1945"},
        {210, u"from 1/1/1945 to 5/31/1945", u"from 6/1/1945 to 9/30/1945"},
        {60, u"from 1/1/1945 to 5/31/1945", u"from 6/1/1945 to 9/30/1945"},
    };
    for (const Case& c : cases) {
        const CampaignRanges_s r = CampaignVictoryRanges(c.lastTurn);
        EXPECT_EQ(std::u16string(r.major), c.major) << c.lastTurn;
        EXPECT_EQ(std::u16string(r.minor), c.minor) << c.lastTurn;
    }
}

// With no objectives each total is raised to 1, which keeps zero out of the ratio and makes it 1
// to 1. The last check ties the level worked out from the totals to the one ComputeVictoryLevel
// finds by itself; the two must agree.
TEST_F(InfoWorld, TotalsOfNothingShowAsOneAndEndAsADraw) {
    const VpTotals_s t = VictoryPointTotals();
    EXPECT_EQ(t.axis, 1);
    EXPECT_EQ(t.soviet, 1);
    EXPECT_EQ(InfoNarrow(VictoryRatioLine(t.axis, t.soviet).text), "No Significant VP Advantage");
    EXPECT_EQ(VictoryLevelFromPoints(t.axis, t.soviet), kDrawResult);
    EXPECT_EQ(VictoryLevelFromPoints(t.axis, t.soviet), ComputeVictoryLevel(false));
}

TEST_F(InfoWorld, ObjectiveRowsAddTheirEndPointsOnlyWhenHeldAtTheLastTurn) {
    Objective(1, 0, axisCity, 2, 30, 7);   // held by its side
    Objective(1, 1, sovietCity, 3, 40, 9); // held by the enemy
    Objective(1, 2, axisCity, 0, 0, 0);    // nothing to score: hidden outside the editor
    Objective(2, 0, sovietCity, 1, 10, 4);
    // Packs each row into one number, slot * 1000 + points, so a single comparison checks slots,
    // points and order. 1009 is slot 1 with 9 points, and 2000 is slot 2 with none. Slots count
    // from 0 within the side, so side 2's first row gives plain 4.
    auto points = [](int side, bool editor) {
        std::vector<int> p;
        for (const VpObjectiveRow_s& r : VictoryObjectiveRows(side, editor))
            p.push_back(r.slot * 1000 + r.points);
        return p;
    };
    gGameState.turn = 19;
    EXPECT_EQ(points(1, false), (std::vector<int>{7, 1009}));
    EXPECT_EQ(points(2, false), (std::vector<int>{4}));
    EXPECT_EQ(points(1, true), (std::vector<int>{7, 1009, 2000}));
    // Turn 20 is the last one, so held objectives now add their end points: 7 + 30 = 37 for the
    // Axis city and 4 + 10 = 14 for the Soviet one. Slot 1 stays at 9 because the enemy holds it.
    // The points per turn are not added by the rows.
    gGameState.turn = 20;
    EXPECT_EQ(points(1, false), (std::vector<int>{37, 1009}));
    EXPECT_EQ(points(2, false), (std::vector<int>{14}));
    // The rows add up to the objective points of the level.
    EXPECT_EQ(CountObjectivePoints(1), 46);
    EXPECT_EQ(VictoryPointTotals().axis, 46);
    EXPECT_EQ(VictoryPointTotals().soviet, 14);
}

// The values differ by slot, so a shifted entry can be recognised: after the removal slot 3 must
// hold what slot 4 had, 104, 14 and 24. The scores stay where they were, so the 33 earned in slot
// 3 now stands beside location 104.
TEST_F(InfoWorld, DeletingAxisSlotThreeOfFiveMovesTheLaterSlotsButNotTheEarnedPoints) {
    for (int k = 0; k < 5; ++k)
        Objective(1, k, 100 + k, 10 + k, 20 + k, 30 + k);
    Objective(2, 0, 200, 1, 2, 3);
    ASSERT_TRUE(RemoveVictoryObjective(1, 3));
    const GameState_s& gs = gGameState;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(gs.vpLocations[k], 100 + k);
    EXPECT_EQ(gs.vpLocations[3], 104);
    EXPECT_EQ(gs.vpPerTurn[3], 14);
    EXPECT_EQ(gs.vpAtEnd[3], 24);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(gs.vpScore[k], 30 + k) << "the earned points stay in slot " << k;
    // The shift leaves the old last slot free, so the slots from 4 to the end of the side's ten
    // must read as zero, not as a second copy of 104.
    for (int k = 4; k < 10; ++k) {
        EXPECT_EQ(gs.vpLocations[k], 0) << k;
        EXPECT_EQ(gs.vpPerTurn[k], 0) << k;
        EXPECT_EQ(gs.vpAtEnd[k], 0) << k;
    }
    EXPECT_EQ(gs.vpLocations[10], 200) << "the other side's slots stay";
    EXPECT_EQ(gs.vpScore[10], 3);
    // Bad slots change nothing.
    const GameState_s before = gs;
    // Slot 10 of side 1 would be index 10, the first slot of side 2, so the range check has to be
    // per side. gs refers to the live state and before is a copy, so the byte comparison below
    // catches a write anywhere in the state.
    EXPECT_FALSE(RemoveVictoryObjective(1, 10));
    EXPECT_FALSE(RemoveVictoryObjective(3, 0));
    EXPECT_FALSE(RemoveVictoryObjective(2, -1));
    EXPECT_EQ(std::memcmp(&before, &gs, sizeof gs), 0);
}

// ---- Losses ----

class LossWorld : public InfoWorld {
  protected:
    // Element type ids by maker and kind. The tanks of three nations share class 9, so they fall
    // into one sum while their rows stand under different nations.
    int gerTank = 0, sovTank = 0, sovGun = 0, gerRifle = 0, finTank = 0;
    void SetUp() override {
        InfoWorld::SetUp();
        // A fatal failure in SetUp keeps the test body from running. Without it, a missing class 9
        // would give the tanks code 0 and the later failures would be hard to explain.
        ASSERT_GT(InfoCodeOfClass(9), 0);
        gerTank = w.AddElemType({.name = "PzIII", .type = InfoCodeOfClass(9), .nat = 1});
        sovTank = w.AddElemType({.name = "T-34", .type = InfoCodeOfClass(9), .nat = 12});
        sovGun = w.AddElemType({.name = "76mm Gun", .type = InfoCodeOfClass(2), .nat = 12});
        gerRifle = w.AddElemType({.name = "Rifle Sqd", .type = InfoCodeOfClass(1), .nat = 1});
        finTank = w.AddElemType({.name = "Fin Tank", .type = InfoCodeOfClass(9), .nat = 2});
    }
    // Writes the battle, turn and game counts separately and adds nothing up, so a test may set a
    // turn count above the game total on purpose. Damaged elements have a single count per side
    // and type, with no split by period.
    static void Lost(int side, int type, int battle, int turn, int total, int damaged = 0) {
        GameState_s& gs = gGameState;
        gs.destroyedElems[kLossSetBattle][side][type] = battle;
        gs.destroyedElems[kLossSetTurn][side][type] = turn;
        gs.destroyedElems[kLossSetGame][side][type] = total;
        gs.damagedElems[side][type] = damaged;
    }
};

TEST_F(LossWorld, TypesStandUnderThePassOfTheirMakerAsTheSideLostThem) {
    Lost(1, sovTank, 1, 2, 3);     // captured Soviet tanks lost by the Axis: under "Ger"
    Lost(1, finTank, 0, 1, 4);     // Finnish: the Finnish pass
    Lost(1, gerRifle, 0, 0, 0, 3); // 0 destroyed, 3 damaged: listed with total 0
    Lost(1, gerTank, 2, 2, 5);
    Lost(2, gerTank, 0, 1, 6);   // Axis-made lost by the Soviet side: under "Sov"
    Lost(2, sovGun, 0, 0, 0, 1); // 1 damaged: 1 / 2 = 0, not listed
    const std::vector<GroundLossRow_s> rows = GroundLossRows();
    // Each row becomes "side nation name total", so one list comparison covers which types are
    // listed, under which nation and in what order.
    std::vector<std::string> got;
    for (const GroundLossRow_s& r : rows)
        got.push_back(std::to_string(r.side) + " " + InfoNarrow(LossNationShortName(r.pass)) + " " +
                      gGroundElems[r.type].name + " " + std::to_string(r.n.total));
    // Side 1: the German pass by class order (tanks first), then Finland.
    EXPECT_EQ(got, (std::vector<std::string>{"1 Ger PzIII 5", "1 Ger T-34 3", "1 Ger Rifle Sqd 0",
                                             "1 Fin Fin Tank 4", "2 Sov PzIII 6"}));
    // The class sums ignore the nation headings: the German, captured Soviet and Finnish tanks all
    // count as side 1's tanks. The recent figure is the battle counts 2 + 1 + 0, as none of these
    // tanks is damaged.
    const GroundSideSums_s s = GroundLossSums(1, rows);
    EXPECT_EQ(s.tanks.total, 5 + 3 + 4);
    EXPECT_EQ(s.tanks.turn, 2 + 2 + 1);
    EXPECT_EQ(s.tanks.recent, 3);
    EXPECT_EQ(s.guns.total, 0);
}

TEST_F(LossWorld, ThisTurnSumsAreCappedAtTheTotalAndRecentTakesHalfTheDamageUntilTheReset) {
    GameState_s& gs = gGameState;
    // The turn count of 9 is above the total of 4, so the sum must show 4. The recent figure is
    // the 1 lost in battle plus half of the 6 damaged, 1 + 3 = 4.
    Lost(1, gerTank, 1, 9, 4, 6);
    gs.turnMenLost[1][0] = 500;
    gs.gameMenLost[1][0] = 200;
    gs.battleMenLost[1][1] = 7;
    std::vector<GroundLossRow_s> rows = GroundLossRows();
    GroundSideSums_s s = GroundLossSums(1, rows);
    EXPECT_EQ(s.tanks.turn, 4);
    EXPECT_EQ(s.tanks.recent, 1 + 3);
    // The men follow the same cap: 500 lost this turn against 200 in the game shows 200.
    EXPECT_EQ(s.men.turn, 200);
    EXPECT_EQ(s.men.total, CountSideLosses(1).men);
    EXPECT_EQ(s.men.recent, 7);
    // The rows are not rebuilt here, so it is GroundLossSums that reads the pending reset. It then
    // leaves out the half share of the damaged and only the 1 lost in battle remains.
    gs.lossResetPending = 1;
    s = GroundLossSums(1, rows);
    EXPECT_EQ(s.tanks.recent, 1);
}

TEST_F(LossWorld, AirLossesUnexplainedByTheirCausesWereLostOnTheGround) {
    GameState_s& gs = gGameState;
    const int bf109 = w.AddAircraft({.name = "Bf 109", .cls = 1, .nat = 1});
    const int ju88 = w.AddAircraft({.name = "Ju 88", .cls = 4, .nat = 1});
    gs.aircraftLost[kLossSetGame][1][bf109] = 10;
    gs.aircraftLost[kLossSetTurn][1][bf109] = 2;
    gs.aircraftLost[kLossSetGame][1][ju88] = 5;
    gs.airLossAirCombat[1] = 6;
    gs.airLossFlak[1] = 3;
    gs.planesLost[1] = 1;
    gs.airLossOther[1] = 2;
    const std::vector<AirLossRow_s> rows = AirLossRows(1);
    ASSERT_EQ(rows.size(), 2u);
    AirSideSummary_s s = AirLossSummary(1, rows);
    EXPECT_EQ(s.total.total, 15);
    EXPECT_EQ(s.byClass[1].total, 10);
    EXPECT_EQ(s.byClass[1].turn, 2);
    EXPECT_EQ(s.byClass[4].total, 5);
    // planesLost is the ground counter, 1 here. The causes 3 + 1 + 2 + 6 explain 12 of the 15 lost
    // aircraft, and the other 3 are added to it, giving 4.
    EXPECT_EQ(s.ground, 1 + (15 - 3 - 1 - 2 - 6));
    // All explained by flak: nothing added beyond the ground counter.
    gs.airLossAirCombat[1] = 0, gs.airLossOther[1] = 0, gs.airLossFlak[1] = 15;
    // Flak alone now explains the 15, and with the ground counter the causes exceed the total by
    // one. The remainder must stop at zero: adding 15 - 15 - 1 = -1 would turn the counter of 1
    // into 0.
    s = AirLossSummary(1, rows);
    EXPECT_EQ(s.ground, 1);
    EXPECT_TRUE(AirLossRows(2).empty());
}

TEST_F(LossWorld, TheDestroyedUnitsLogCountsWhatTheSideToMoveMaySee) {
    const int inf = w.AddObType({.suffix = "Infantry Division", .type = 4, .nat = 1});
    const int tank = w.AddObType({.suffix = "Tank Brigade", .type = 1, .nat = 12});
    // Fills log entry e directly. A cause of 1 marks a disbanded unit, which only its own side may
    // see; category is the echelon the counts and the listing group by.
    auto log = [](int e, const char* name, int ob, int nat, int side, int turn, int cause, int category) {
        DestroyedUnit_s& d = gDestroyedUnits[e];
        std::snprintf(d.name, sizeof d.name, "%s", name);
        d.obType = int16_t(ob), d.nat = int16_t(nat), d.side = int16_t(side), d.turn = int16_t(turn);
        d.cause = uint8_t(cause), d.category = uint8_t(category);
    };
    // A log whose first entry has no formation type is empty.
    log(1, "Ghost", inf, 1, 1, 9, 0, 3);
    DestroyedCounts_s c = CountDestroyedUnits(1, 10);
    for (const auto& t : c.perTurn)
        EXPECT_EQ(t[1] + t[2], 0);

    // Entry 0 now has a formation type, so the log is read from here on. It also overwrites the
    // earlier entry 1 with a real one.
    log(0, "12th", tank, 12, 2, 10, 0, 4);
    log(1, "3rd", inf, 1, 1, 9, 0, 3);
    log(2, "8th", tank, 12, 2, 10, 1, 4); // disbanded Soviet: hidden from the Axis
    log(3, "1st", inf, 2, 1, 10, 1, 3);   // disbanded Axis (Finnish): shown to the Axis
    log(4, "4th", inf, 1, 1, 10, 0, 3);
    c = CountDestroyedUnits(1, 10);
    // The Axis sees 1st and 4th as its own losses of turn 10. Of the two Soviet brigades only 12th
    // counts, because 8th was disbanded.
    EXPECT_EQ(c.perTurn[10][1], 2);
    EXPECT_EQ(c.perTurn[10][2], 1);
    EXPECT_EQ(c.perTurn[9][1], 1);
    // The indexes are side, echelon, the formation's type and then the period: 0 for the previous
    // turn, 1 for this turn, 2 for the sum. 3rd fell in turn 9, 1st and 4th in turn 10, which
    // gives 1, 2 and 3.
    EXPECT_EQ(c.kinds[1][3][4][0], 1); // infantry divisions: previous turn
    EXPECT_EQ(c.kinds[1][3][4][1], 2); // this turn
    EXPECT_EQ(c.kinds[1][3][4][2], 3);
    EXPECT_EQ(c.kinds[2][4][1][2], 1);
    // The Soviet player sees the disbanded Soviet unit too.
    EXPECT_EQ(CountDestroyedUnits(2, 10).perTurn[10][2], 2);
    // Listing order: nation, echelon, kind, log order.
    EXPECT_EQ(DestroyedTurnEntries(10, 1), (std::vector<int>{4, 3, 0}));
    // Entries 0 and 2 share nation, echelon and kind, so their place in the log decides. In the
    // Axis view above, the nations 1, 2 and 12 give 4, 3, 0.
    EXPECT_EQ(DestroyedTurnEntries(10, 2), (std::vector<int>{4, 0, 2})) << "the Axis disbanding is hidden";
}

// Pairs the last valid number of each table with the one just past it: 12 and 13, 9 and 10, 24 and
// 25. A number out of range, -1 included, must give an empty text and not read outside the table.
TEST(LossNames, NationsEchelonsAndKinds) {
    EXPECT_EQ(std::u16string(LossNationShortName(7)), u"Bul");
    EXPECT_EQ(std::u16string(LossNationShortName(8)), u"Cze");
    EXPECT_EQ(std::u16string(LossNationShortName(12)), u"Sov");
    EXPECT_EQ(std::u16string(LossNationShortName(13)), u"");
    EXPECT_EQ(std::u16string(LossNationShortName(-1)), u"");
    EXPECT_EQ(std::u16string(LossEchelonName(9)), u"Regions");
    EXPECT_EQ(std::u16string(LossEchelonName(10)), u"");
    EXPECT_EQ(std::u16string(LossUnitKindName(10)), u"HQ");
    EXPECT_EQ(std::u16string(LossUnitKindName(24)), u"Air Landing");
    EXPECT_EQ(std::u16string(LossUnitKindName(25)), u"");
}

// ---- Reinforcements and withdrawals ----

class ScheduleWorld : public InfoWorld {
  protected:
    int ob = 0, plane = 0;
    // Moves the base world to turn 1 of 8 on 14 June 1941 and gives side 1 each hex of the play
    // area. An arrival hex is therefore friendly unless a test changes its owner.
    void SetUp() override {
        InfoWorld::SetUp();
        ob = w.AddObType({.suffix = "Inf Div", .type = 4, .nat = 1});
        plane = w.AddAircraft({.name = "Bf 109", .cls = 1, .nat = 1});
        w.Date(1941, 6, 14);
        w.Turn(1, 8);
        for (int x = 10; x <= 40; ++x)
            for (int y = 10; y <= 40; ++y)
                HexControlAt(x, y).owner = 1;
    }
    // Puts the screen line before each text, as "6:...", so the tests check placement and wording
    // together. air chooses between the air groups and the ground units.
    static std::vector<std::string> Lines(bool air) {
        std::vector<std::string> out;
        for (const ScheduleLine_s& l : BuildReinforcementSchedule(air))
            out.push_back(std::to_string(l.line) + ":" + InfoNarrow(l.text));
        return out;
    }
};

TEST_F(ScheduleWorld, GroundRowsByDelayWithTheirHexesAndDates) {
    // A delay counts from the current turn: 3 in turn 1 is shown as turn 4. With arrival place 0,
    // 0 the row names no hex.
    const int a = w.AddUnit({.name = "1st", .nat = 1, .obType = ob, .delay = 3});
    gUnits[a].ax = 0, gUnits[a].ay = 0;
    const int b = w.AddUnit({.name = "2nd", .nat = 1, .obType = ob, .delay = 3});
    gUnits[b].ax = 20, gUnits[b].ay = 20; // held, quiet, empty: as it stands
    const int c = w.AddUnit({.name = "3rd", .nat = 1, .obType = ob, .delay = 1});
    gUnits[c].ax = 60, gUnits[c].ay = 60; // outside the play area: no row
    w.AddUnit({.name = "4th", .nat = 1, .x = 15, .y = 15, .obType = ob, .withdrawTurn = 2});
    w.AddUnit({.name = "Red", .nat = 12, .obType = ob, .delay = 2}); // the other side's
    gGameState.mobilisationPlaces[0] = {3, 25, 26};
    const GameState_s before = gGameState;
    const std::vector<std::string> got = Lines(false);
    // The dates: 4-day turns up to 25 June 1941, then weekly.
    GameDate_s d{1941, 6, 14};
    std::vector<GameDate_s> dates;
    for (int i = 0; i < 4; ++i)
        dates.push_back(d = NextTurnDate(d));
    // date(i) is the date i turns after turn 1, so date(1) belongs to turn 2 and date(3) to turn
    // 4. NextTurnDate supplies the steps, which keeps the change of turn length out of the
    // expected texts.
    auto date = [&](int i) {
        return "          " + std::to_string(dates[size_t(i - 1)].year) + " / " +
               std::to_string(dates[size_t(i - 1)].month) + " / " + std::to_string(dates[size_t(i - 1)].day);
    };
    ASSERT_EQ(got.size(), 5u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0], "6:  2     withdraw ------->  4th Inf Div  (0 - 0 - 0)");
    EXPECT_EQ(got[1], "5:" + date(1));
    EXPECT_EQ(got[2], "9:  4     1st Inf Div  (0 - 0 - 0)");
    EXPECT_EQ(got[3], "10:  4     2nd Inf Div  (0 - 0 - 0) at 20,20");
    EXPECT_EQ(got[4], "8:" + date(3));
    EXPECT_EQ(std::memcmp(&before, &gGameState, sizeof before), 0) << "the game is left as it was";
    // The Axis never sees the mobilization; the Soviet player does.
    gGameState.playerSide = 2;
    const std::vector<std::string> soviet = Lines(false);
    EXPECT_NE(std::find(soviet.begin(), soviet.end(), "6:  3     Soviet force mobilizes at 25 , 26"),
              soviet.end())
        << ::testing::PrintToString(soviet);
}

// A unit leaves under the turn of its remembered byte and under the turn of
// its own field; once when both name the same turn.
TEST_F(ScheduleWorld, WithdrawalsByTheRememberedTurnOrTheUnitsOwn) {
    struct Case {
        const char* name;
        int byte, field;
    };
    // byte is the turn remembered in the game state, field the unit's own. "Apart" names two turns
    // and gets two rows, "Both" gets one. "Past" gets none: 1 is the current turn and 8 the last
    // of the game.
    const Case cases[] = {{"Byt", 2, 0}, {"Fld", 0, 3}, {"Both", 2, 2}, {"Apart", 2, 4}, {"Past", 1, 8}};
    for (const Case& c : cases) {
        const int u = w.AddUnit({.name = c.name, .nat = 1, .x = 15, .y = 15, .obType = ob});
        gGameState.unitWithdrawal[u] = uint8_t(c.byte);
        gUnits[u].withdrawTurn = int16_t(c.field);
    }
    auto row = [](int turn, const char* name) {
        return "  " + std::to_string(turn) + "     withdraw ------->  " + name + " Inf Div  (0 - 0 - 0)";
    };
    // Keeps only the withdrawal rows, so the date rows do not have to be spelled out. Within a
    // turn the units follow the order in which they were added.
    std::vector<std::string> got;
    for (const ScheduleLine_s& l : BuildReinforcementSchedule(false))
        if (l.text.find(u"withdraw") != std::u16string::npos) got.push_back(InfoNarrow(l.text));
    const std::vector<std::string> want = {row(2, "Byt"), row(2, "Both"), row(2, "Apart"), row(3, "Fld"),
                                           row(4, "Apart")};
    EXPECT_EQ(got, want);
}

TEST_F(ScheduleWorld, ACrowdedOrThreatenedHexShowsWhereTheUnitWillReallyArrive) {
    const int a = w.AddUnit({.name = "1st", .nat = 1, .obType = ob, .delay = 1});
    gUnits[a].ax = 20, gUnits[a].ay = 20;
    HexControlAt(20, 20).owner = 2; // held by the enemy
    const std::vector<std::string> got = Lines(false);
    ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
    // Two outcomes are accepted: the row names the hex the unit is moved to, or names no hex. A
    // row that simply says "at 20,20" fails, since the enemy holds that hex.
    const bool moved = got[0].find(" at 20,20 -> ") != std::string::npos;
    const bool plain = got[0] == "6:  2     1st Inf Div  (0 - 0 - 0)";
    EXPECT_TRUE(moved || plain) << got[0];
}

// The hex is taken as it stands only with no enemy within 3 hexes and at
// most two units in it.
TEST_F(ScheduleWorld, AnArrivalHexStandsWithTheEnemyFourHexesOffAndTwoUnitsInIt) {
    struct Case {
        int enemyDistance, unitsInHex;
        bool asItStands;
    };
    // An enemy distance of 0 means that no enemy is placed. The cases stand on both sides of each
    // limit: 4 hexes and two units still pass, while 3 hexes alone or three units alone do not.
    const Case cases[] = {{0, 0, true}, {4, 2, true}, {3, 0, false}, {0, 3, false}, {5, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "enemy " << c.enemyDistance << ", units " << c.unitsInHex);
        // The framework has run SetUp once already; running it again clears the units of the
        // previous case, which would otherwise add to the stack and to the enemy distances.
        SetUp();
        const int a = w.AddUnit({.name = "1st", .nat = 1, .obType = ob, .delay = 1});
        gUnits[a].ax = 20, gUnits[a].ay = 20;
        for (int i = 0; i < c.unitsInHex; ++i)
            w.AddUnit({.name = "Here", .nat = 1, .x = 20, .y = 20, .obType = ob});
        if (c.enemyDistance > 0) {
            int ex = 0, ey = 0;
            // Looks for the first hex at the wanted distance. The search starts at 10, so ex == 0
            // can safely mean "none found yet" and also ends both loops.
            for (int x = 10; x <= 40 && ex == 0; ++x)
                for (int y = 10; y <= 40 && ex == 0; ++y)
                    if (HexDistance(20, 20, x, y) == c.enemyDistance) ex = x, ey = y;
            ASSERT_GT(ex, 0);
            w.AddUnit({.name = "Red", .nat = 12, .x = ex, .y = ey, .obType = ob});
            // Checks the set-up itself: the game's own distance query must see the enemy where the
            // case wants it, or the result below would prove nothing.
            ASSERT_EQ(NearestEnemyDistanceToHex(20, 20, 1), c.enemyDistance);
        }
        const std::vector<std::string> got = Lines(false);
        ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
        const std::string stands = "6:  2     1st Inf Div  (0 - 0 - 0) at 20,20";
        // For a case that should not stand, only a difference from the plain "at 20,20" row is
        // required; where the unit goes instead is left open.
        EXPECT_EQ(got[0] == stands, c.asItStands) << got[0];
    }
}

TEST_F(ScheduleWorld, AirGroupsArriveOneTurnBeforeTheirDelayAndTheToggleListsThem) {
    w.AddAirGroup({.name = "JG 1", .nat = 1, .aircraft = plane, .planes = 4, .delay = 3});
    w.AddAirGroup({.name = "JG 2", .nat = 1, .aircraft = plane, .planes = 4, .delay = 1}); // not listed
    const int g = w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = plane, .planes = 4});
    gAirGroups[g].withdraw = 4;
    // JG 1 with delay 3 is shown in turn 3, where a ground unit would show turn 4. By the same
    // count JG 2 is due in the current turn and gets no row. The four lines are two rows, each
    // with its date.
    const std::vector<std::string> got = Lines(true);
    ASSERT_EQ(got.size(), 4u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].substr(0, 14), "6:  3     JG 1");
    EXPECT_NE(got[0].find("Bf 109 (rdy "), std::string::npos);
    EXPECT_EQ(got[2].substr(0, 35), "9:  4     withdraw ------->  JG 3 -");
    EXPECT_TRUE(Lines(false).empty());
}

TEST_F(ScheduleWorld, NothingIsListedWithinOneTurnOfTheEnd) {
    w.AddUnit({.name = "1st", .nat = 1, .obType = ob, .delay = 1});
    // In turn 7 of 8 a delay of 1 points at the last turn and the list is empty. One turn earlier
    // the same unit gives its row and a date row.
    w.Turn(7, 8);
    EXPECT_TRUE(Lines(false).empty());
    w.Turn(6, 8);
    EXPECT_EQ(Lines(false).size(), 2u);
}

// ---- Log viewer ----

class LogWorld : public InfoWorld {
  protected:
    // Writes one message record directly. The category byte may also carry the held-back flag.
    // std::copy brings no terminator, so the zero is set afterwards, and the text must be shorter
    // than the record's array.
    static void Put(int i, int category, const char16_t* text) {
        gEventMsgs[i].category = uint8_t(category);
        std::u16string t(text);
        std::copy(t.begin(), t.end(), gEventMsgs[i].text);
        gEventMsgs[i].text[t.size()] = 0;
    }
    // Puts the y position before each text, so the expected strings check the spacing as well as
    // the order.
    static std::vector<std::string> Texts(bool check, bool debug) {
        std::vector<std::string> out;
        for (const LogLine_s& l : BuildLogViewerLines(check, debug, 10))
            out.push_back(std::to_string(l.y) + ":" + InfoNarrow(l.text));
        return out;
    }
};

TEST_F(LogWorld, SectionsFollowTheCategoryOrderWithTheirTitles) {
    // Empties the message table first, so only the records put below can be listed. A category of
    // 0 marks a free record, which is why "free" never appears although it has text.
    for (auto& m : gEventMsgs)
        m = EventMsg_s{};
    EXPECT_TRUE(Texts(false, false).empty());
    Put(0, kEventCatArrivedUnits, u"arrived A");
    Put(1, kEventCatWeather, u"rain");
    Put(2, kEventCatArrivedUnits, u"arrived B");
    Put(3, kEventCatDebugLog, u"debug");
    Put(4, kEventCatWeather | kEventHeldBack, u"held back");
    Put(5, 0, u"free");
    const std::vector<std::string> got = Texts(false, false);
    // Weather comes first though its record lies after "arrived A"; within a section the records
    // keep their table order. The held-back weather message is left out.
    const std::vector<std::string> want = {
        "40:__________________________________________", "50:WEATHER", "70:rain",
        // five lines used (rule, title, gap, rain, empty): the next group starts at (5 + 3) * 10
        "90:__________________________________________", "100:ARRIVED UNITS", "120:arrived A",
        "130:arrived B"};
    EXPECT_EQ(got, want);
    const std::vector<std::string> debug = Texts(false, true);
    ASSERT_GE(debug.size(), 3u);
    // The first two sections use 5 + 6 = 11 lines, so this one starts at (11 + 3) * 10 = 140: rule
    // at 150, title at 160, a gap, then the message at 180.
    EXPECT_EQ(debug[debug.size() - 2], "160:DEBUG LOG");
    EXPECT_EQ(debug.back(), "180:debug");
}

TEST_F(LogWorld, TheScenarioCheckListsCategoriesOneToSevenWithoutTitles) {
    for (auto& m : gEventMsgs)
        m = EventMsg_s{};
    Put(0, 3, u"third");
    Put(1, 1, u"first");
    Put(2, 8, u"eight");
    Put(3, 1 | kEventHeldBack, u"held");
    // The order comes from the category, not the record, so "first" leads. Without rule and title
    // a section is its message and an empty line, which puts the next at 60. Category 8 stays out
    // even with the debug switch on, and so does the held-back message.
    EXPECT_EQ(Texts(true, true), (std::vector<std::string>{"40:first", "60:third"}));
}

} // namespace
