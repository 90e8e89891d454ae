// Victory points and the end of the game: the scoring of locations, the
// locations that decide outright, sudden death in the full campaign, the
// end conditions and the victory levels.
#include "turn/flow/victory.h"

#include "state/records/table_access.h"
#include "tests/turn/turn_world.h"

namespace {

class Victory : public TurnWorld {
  protected:
    // Writes location id straight into its record (ids matter here).
    void Place(int id, int x, int y, int side, int terrain) {
        City_s& c = CityAt(id);
        c.x = x;
        c.y = y;
        c.player = int16_t(side);
        w.Terrain(x, y, terrain);
    }
    void Owner(int id, int side) { CityAt(id).player = int16_t(side); }
    void FullCampaign(int year, int month, int day) {
        CityAt(kCampaignMarkLocation).pop = 3;
        CityAt(kCampaignMarkLocation).x = 59;
        CityAt(kCampaignMarkLocation).y = 59;
        gGameState.lastTurn = 212;
        w.Date(year, month, day);
    }
};

TEST_F(Victory, LocationsScoreByTerrainWithBonusesInsideThePlayArea) {
    Place(5, 20, 20, 1, kTerrainHeavyUrban); // 5
    Place(6, 21, 20, 1, kTerrainUrban);      // 3
    Place(7, 22, 20, 1, kTerrainCity);       // 1
    Place(8, 23, 20, 1, kTerrainClear);      // 0
    Place(29, 24, 20, 1, kTerrainClear);     // bonus 5
    Place(61, 25, 20, 1, kTerrainCity);      // bonus 5 + 1
    Place(9, 26, 20, 2, kTerrainHeavyUrban); // Soviet: counts only for the maximum
    Place(10, 70, 70, 1, kTerrainUrban);     // outside the play area: maximum only
    EXPECT_EQ(CountVictoryPoints(), 5 + 3 + 1 + 5 + 6);
    EXPECT_EQ(CountMaxVictoryPoints(), 5 + 3 + 1 + 5 + 6 + 5 + 3);
}

TEST_F(Victory, DecidingLocationsOverrideTheCount) {
    gGameState.vpDecisive = 300;
    Place(46, 20, 20, 1, kTerrainCity);
    Place(469, 21, 20, 2, kTerrainCity);
    Place(49, 22, 20, 2, kTerrainCity);
    Place(132, 23, 20, 2, kTerrainCity);
    Place(355, 24, 20, 2, kTerrainCity);
    EXPECT_EQ(CountVictoryPoints(), 1); // the three Soviet locations held
    Owner(469, 1);
    EXPECT_EQ(CountVictoryPoints(), 301); // both Axis locations held wins over that
    Owner(46, 2);
    Owner(355, 1);
    EXPECT_EQ(CountVictoryPoints(), 1 + 1); // plain count: 469 and 355 are Axis cities
}

TEST_F(Victory, SuddenDeathInTheFirstWeekOfApril) {
    struct Case {
        int year, month, day, points, want;
    };
    const Case cases[] = {
        {1943, 4, 7, 255, 1}, {1943, 4, 8, 255, 0}, {1943, 4, 7, 254, 0}, {1943, 4, 7, 188, 2},
        {1942, 4, 3, 191, 2}, {1942, 4, 3, 192, 0}, {1942, 4, 3, 242, 1}, {1944, 4, 1, 210, 1},
        {1944, 4, 1, 150, 2}, {1945, 4, 1, 10, 0},  {1943, 5, 2, 10, 0},
    };
    for (const Case& c : cases) {
        FullCampaign(c.year, c.month, c.day);
        EXPECT_EQ(CheckSuddenDeath(c.points), c.want)
            << c.year << "-" << c.month << "-" << c.day << " " << c.points;
    }
    FullCampaign(1943, 4, 7);
    gGameState.lastTurn = 210; // not the full campaign
    EXPECT_EQ(CheckSuddenDeath(255), 0);
    FullCampaign(1943, 4, 7);
    CityAt(kCampaignMarkLocation).pop = 4;
    EXPECT_EQ(CheckSuddenDeath(255), 0);
}

TEST_F(Victory, WithoutTheCampaignFlagTheGameEndsOnlyAtItsLastTurn) {
    gGameState.campaignVictory = 0;
    gGameState.vpDecisive = 10;
    Place(46, 20, 20, 1, kTerrainCity);
    Place(469, 21, 20, 1, kTerrainCity);
    w.Turn(29, 30);
    EXPECT_FALSE(CheckGameEnd());
    w.Turn(30, 30);
    EXPECT_TRUE(CheckGameEnd());
}

TEST_F(Victory, CampaignEndsOnPointsOrDate) {
    gGameState.campaignVictory = 1;
    gGameState.vpDecisive = 100;
    w.Turn(50, 210);
    w.Date(1943, 6, 6);
    Place(5, 20, 20, 1, kTerrainHeavyUrban); // 5 points: above 2, below 40
    EXPECT_FALSE(CheckGameEnd());
    Place(1, 21, 20, 2, kTerrainCity); // Soviet-held location 1 with fewer than 40 points
    EXPECT_TRUE(CheckGameEnd());
    Owner(1, 1); // 1 + 5 bonus + 5
    EXPECT_FALSE(CheckGameEnd());
    w.Date(1945, 10, 1);
    EXPECT_TRUE(CheckGameEnd());
    w.Date(1943, 6, 6);
    Owner(5, 2);
    Owner(1, 2); // nothing Axis-held: fewer than 2 points
    EXPECT_TRUE(CheckGameEnd());
    // Axis decisive: both deciding locations held.
    Owner(1, 1);
    Place(46, 30, 20, 1, kTerrainCity);
    Place(469, 31, 20, 1, kTerrainCity);
    EXPECT_GT(CountVictoryPoints(), gGameState.vpDecisive);
    EXPECT_TRUE(CheckGameEnd());
    EXPECT_EQ(GetCampaignVictoryLevel(), kAxisDecisiveVictory);
}

TEST_F(Victory, LevelsByThresholdsAndDates) {
    GameState_s& gs = gGameState;
    gs.campaignVictory = 0;
    gs.vpDecisive = 50;
    gs.vpMajor = 20;
    gs.vpMinor = 8;
    Place(5, 20, 20, 1, kTerrainHeavyUrban);
    Place(6, 21, 20, 1, kTerrainHeavyUrban);
    Place(7, 22, 20, 1, kTerrainUrban); // 13 points
    w.Turn(10, 30);
    EXPECT_EQ(GetCampaignVictoryLevel(), kVictoryNone);
    w.Turn(30, 30);
    EXPECT_EQ(GetCampaignVictoryLevel(), kAxisMinorVictory);
    Place(8, 23, 20, 1, kTerrainHeavyUrban);
    Place(9, 24, 20, 1, kTerrainHeavyUrban); // 23
    EXPECT_EQ(GetCampaignVictoryLevel(), kAxisMajorVictory);
    gs.vpMinor = 30;
    gs.vpMajor = 40;
    w.Date(1944, 5, 1);
    EXPECT_EQ(GetCampaignVictoryLevel(), kSovietDecisiveVictory); // below 40 before 1945
    w.Date(1945, 5, 1);
    EXPECT_EQ(GetCampaignVictoryLevel(), kSovietMajorVictory);
    w.Date(1945, 8, 1);
    EXPECT_EQ(GetCampaignVictoryLevel(), kSovietMinorVictory);
    w.Date(1945, 10, 1);
    EXPECT_EQ(GetCampaignVictoryLevel(), kDrawResult);
    // The short campaign of 131 turns has its own dates.
    gs.lastTurn = 131;
    w.Turn(131);
    w.Date(1945, 4, 1);
    EXPECT_EQ(GetCampaignVictoryLevel(), kSovietMinorVictory);
    w.Date(1945, 3, 1);
    EXPECT_EQ(GetCampaignVictoryLevel(), kSovietMajorVictory);
    EXPECT_EQ(std::u16string(VictoryLevelText(kSovietMajorVictory)), u"Soviet Major Victory");
}

TEST_F(Victory, ControlPointsGrowForTheSideThatHoldsTheLocation) {
    GameState_s& gs = gGameState;
    Place(5, 20, 20, 1, kTerrainCity);
    Place(6, 21, 20, 2, kTerrainCity);
    gs.vpLocations[0] = 5, gs.vpPerTurn[0] = 3;   // Axis entry, Axis-held
    gs.vpLocations[1] = 6, gs.vpPerTurn[1] = 3;   // Axis entry, Soviet-held
    gs.vpLocations[10] = 6, gs.vpPerTurn[10] = 2; // Soviet entry, Soviet-held
    gs.vpLocations[11] = 5, gs.vpPerTurn[11] = 2; // Soviet entry, Axis-held
    gs.vpLocations[2] = 5, gs.vpPerTurn[2] = 9, gs.vpScore[2] = 32765;
    AddVictoryControlPoints();
    AddVictoryControlPoints();
    EXPECT_EQ(gs.vpScore[0], 6);
    EXPECT_EQ(gs.vpScore[1], 0);
    EXPECT_EQ(gs.vpScore[10], 4);
    EXPECT_EQ(gs.vpScore[11], 0);
    EXPECT_EQ(gs.vpScore[2], 32767); // held at the field's limit
}

} // namespace
