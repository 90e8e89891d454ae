// The victory level of a game that ended: the points table, the objectives
// at and before the last turn, the loss counts and their weights, and the
// choice between the points and the campaign rules.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/heap.h"
#include "ground/battle/combat_class_table.h"
#include "panels/victory/victory_level.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/flow/victory.h"

namespace {

TEST(VictoryLevelFromPoints, ThresholdsCountWhenReachedExactly) {
    struct Case {
        int64_t a, b;
        int level;
    };
    const Case cases[] = {
        {110, 100, 3},
        {109, 100, 4},
        {100, 110, 5},
        {100, 109, 4},
        {11, 10, 3},
        {10, 11, 5},
        {200, 100, 2},
        {199, 100, 3},
        {100, 200, 6},
        {100, 199, 5},
        {500, 100, 1},
        {499, 100, 2},
        {100, 500, 7},
        {100, 499, 6},
        {1, 1, 4},
        {100, 100, 4},
        {1, 5, 7},
        {5, 1, 1},
        // Large totals stay exact (no overflow of the ten-fold comparison).
        {int64_t(3000000000), int64_t(2727272728), 4},
        {int64_t(3000000000), int64_t(2727272727), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VictoryLevelFromPoints(c.a, c.b), c.level) << c.a << " against " << c.b;
}

class VictoryLevelWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int axisCity = 0, sovietCity = 0, gun = 0, tank = 0, rifle = 0;

    static int CodeOfClass(int combatClass) {
        for (int code = 1; code < 120; ++code)
            if (GetElementCombatClass(code) == combatClass) return code;
        return 0;
    }

    void SetUp() override {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        gStartScreenHooks = StartScreenHooks_s{};
        w.Clear();
        w.PlayArea(10, 10, 40, 40);
        axisCity = w.AddCity("Axis Town", 12, 12, 1, 1);
        sovietCity = w.AddCity("Soviet Town", 30, 30, 2, 12);
        ASSERT_GT(CodeOfClass(2), 0);
        ASSERT_GT(CodeOfClass(9), 0);
        gun = w.AddElemType({.name = "Gun", .type = CodeOfClass(2), .nat = 1});
        tank = w.AddElemType({.name = "Tank", .type = CodeOfClass(9), .nat = 1});
        rifle = w.AddElemType({.name = "Rifle", .type = CodeOfClass(1), .nat = 1});
        w.Turn(10, 20);
        gGameState.playerSide = 1;
    }
    // An objective of a side in slot k.
    static void Objective(int side, int k, int location, int earned, int atEnd) {
        const int slot = (side - 1) * 10 + k;
        gGameState.vpLocations[slot] = int16_t(location);
        gGameState.vpScore[slot] = int16_t(earned);
        gGameState.vpAtEnd[slot] = int16_t(atEnd);
    }
};

TEST_F(VictoryLevelWorld, NoPointsAtAllIsADraw) {
    EXPECT_EQ(CountObjectivePoints(1), 0);
    EXPECT_EQ(CountObjectivePoints(2), 0);
    EXPECT_EQ(ComputeVictoryLevel(false), kDrawResult);
}

TEST_F(VictoryLevelWorld, AtEndPointsCountOnlyAtTheLastTurnForTheHolder) {
    Objective(1, 0, sovietCity, 7, 40); // an Axis objective the Soviet side holds
    Objective(1, 3, axisCity, 5, 100);  // an Axis objective held by the Axis
    Objective(2, 0, sovietCity, 9, 30); // held by its side
    Objective(2, 1, 0, 50, 50);         // an empty slot counts nothing
    gGameState.turn = 19;               // one turn before the last
    EXPECT_EQ(CountObjectivePoints(1), 12);
    EXPECT_EQ(CountObjectivePoints(2), 9);
    gGameState.turn = 20;
    EXPECT_EQ(CountObjectivePoints(1), 112);
    EXPECT_EQ(CountObjectivePoints(2), 39);
    EXPECT_EQ(ComputeVictoryLevel(false), kAxisMajorVictory); // 112 against 39
    gGameState.turn = 25;                                     // past the last turn too
    EXPECT_EQ(CountObjectivePoints(1), 112);
    // The location changes hands: only the earned points stay.
    gCities.city[axisCity].player = 2;
    EXPECT_EQ(CountObjectivePoints(1), 12);
}

TEST_F(VictoryLevelWorld, DestroyedAndHalfTheDamagedCountForTypesWithALoss) {
    GameState_s& gs = gGameState;
    gs.damagedElems[2][gun] = 5; // none destroyed: adds nothing
    gs.destroyedElems[kLossSetGame][2][tank] = 1;
    gs.damagedElems[2][tank] = 5;                   // 1 + 5 / 2
    gs.destroyedElems[kLossSetGame][2][rifle] = 50; // neither gun nor vehicle
    gs.destroyedElems[kLossSetBattle][2][gun] = 9;  // only the whole game's set counts
    gs.aircraftLost[kLossSetGame][2][3] = 4;
    gs.aircraftLost[kLossSetGame][2][7] = -2;   // a negative entry counts as none
    gs.aircraftLost[kLossSetGame][2][0] = 1000; // the side's total is no aircraft type
    SideLosses_s l = CountSideLosses(2);
    EXPECT_EQ(l.guns, 0);
    EXPECT_EQ(l.armour, 3);
    EXPECT_EQ(l.aircraft, 4);
    gs.destroyedElems[kLossSetGame][2][gun] = 2;
    l = CountSideLosses(2);
    EXPECT_EQ(l.guns, 4);
}

TEST_F(VictoryLevelWorld, MenLostAddTheAlliesAndHiwisToTheAxisAndTheSovietNationToTheSoviets) {
    GameState_s& gs = gGameState;
    gs.gameMenLost[1][0] = 100, gs.gameMenLost[1][1] = 20, gs.gameMenLost[1][2] = 3;
    gs.menKilledByNation[1] = 1000, gs.menKilledByNation[6] = 60, gs.menKilledByNation[7] = 7000;
    gs.menKilledByNation[12] = 500;
    gs.hiwiKilled = 1, gs.hiwiCaptured = 2, gs.hiwiDisabled = 4;
    gs.gameMenLost[2][0] = 10;
    EXPECT_EQ(CountSideLosses(1).men, 123 + 1060 + 7);
    EXPECT_EQ(CountSideLosses(2).men, 510);
}

TEST_F(VictoryLevelWorld, LossPointsTruncateEachTermAndScoreForTheOtherSide) {
    GameState_s& gs = gGameState;
    // Soviet losses: 25,999 men, 3 destroyed tanks with 0 damaged (-> 0 per
    // ten), 24 aircraft (-> 4 per five); weighted at 150 %.
    gs.gameMenLost[2][0] = 25999;
    gs.destroyedElems[kLossSetGame][2][tank] = 3;
    gs.aircraftLost[kLossSetGame][2][2] = 24;
    gs.lossValuePct[2] = 150;
    // 150 * 25 / 100 = 37, 150 * 0 / 100 = 0, 150 * 4 / 100 = 6.
    EXPECT_EQ(CountLossPoints(2), 43);
    EXPECT_EQ(CountLossPoints(1), 0);
    // The Axis gets them: 43 against 1 (a total below 1 counts as 1).
    EXPECT_EQ(ComputeVictoryLevel(false), kAxisDecisiveVictory);
    // Without a weight the losses count nothing.
    gs.lossValuePct[2] = 0;
    EXPECT_EQ(ComputeVictoryLevel(false), kDrawResult);
    // The Axis losses score for the Soviet side.
    gs.gameMenLost[1][0] = 10000;
    gs.lossValuePct[1] = 100;
    Objective(2, 0, sovietCity, 0, 0);
    EXPECT_EQ(CountLossPoints(1), 10);
    EXPECT_EQ(ComputeVictoryLevel(false), kSovietDecisiveVictory);
}

TEST_F(VictoryLevelWorld, LongScenariosAndTheCampaignFlagTakeTheCampaignRules) {
    // Points that make an Axis decisive victory under the points rules; the
    // campaign rules see an Axis without any points in 1942: a Soviet
    // decisive victory.
    w.Date(1942, 6, 1);
    gGameState.vpDecisive = 300, gGameState.vpMajor = 200, gGameState.vpMinor = 100;
    Objective(1, 0, axisCity, 100, 0);
    gGameState.turn = 20;
    ASSERT_EQ(ComputeVictoryLevel(false), kAxisDecisiveVictory);
    for (const int lastTurn : {51, 120}) {
        gGameState.lastTurn = uint8_t(lastTurn);
        gGameState.campaignVictory = 0;
        gGameState.turn = int16_t(lastTurn);
        EXPECT_EQ(ComputeVictoryLevel(false), kSovietDecisiveVictory) << lastTurn;
    }
    gGameState.lastTurn = 50;
    gGameState.turn = 50;
    EXPECT_EQ(ComputeVictoryLevel(false), kAxisDecisiveVictory); // 50 turns: still the points rules
    gGameState.campaignVictory = 1;
    EXPECT_EQ(ComputeVictoryLevel(false), kSovietDecisiveVictory);
}

TEST_F(VictoryLevelWorld, WithoutThePlayFlagNoVideoIsMarkedSeen) {
    Objective(1, 0, axisCity, 100, 0);
    std::memset(gGameState.victoryVideoSeen, 0, sizeof gGameState.victoryVideoSeen);
    ComputeVictoryLevel(false);
    EXPECT_EQ(gGameState.victoryVideoSeen[1], 0);
}

} // namespace
