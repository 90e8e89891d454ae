// Elements sent back to the pools: the losses on the way by distance, the
// men and Hiwis accounted for exactly, the slot emptied back to its table's
// type, and the share of armour that goes back in bad weather.
#include "forces/units/element_sendback.h"

#include <gtest/gtest.h>

#include "ground/battle/battle_books.h"
#include "state/files/random_streams.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/fixture_builder.h"

namespace {

class SendBack : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int rifle = 0, labour = 0, tank = 0, manpower = 0, div = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 7, 1);
        SeedAllRandom(9);
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        labour = w.AddElemType({.name = "Labor Squad", .type = kElemCodeLaborSquad, .men = 20});
        tank = w.AddElemType({.name = "PzKw IV", .type = 12, .men = 5, .armor = 50});
        div = w.AddObType({.suffix = "Infantry Division", .toe = {{rifle, 10}, {labour, 4}, {tank, 6}}});
    }
    int Unit() { return w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = div}); }
    static int TransitOf(int type) { return ElemPoolAt(gElemTransitPool, kNationGermany, type); }
};

TEST_F(SendBack, LossesOnTheWayGrowWithDistance) {
    struct Case_s {
        int distance, low, high;
    };
    // (random (100) + 10 x (distance / 2 + 15)) / 100.
    const Case_s cases[] = {{0, 1, 2}, {100, 6, 7}, {1000, 10, 10}};
    const int u = Unit();
    for (const Case_s& c : cases) {
        int seenLow = 99, seenHigh = -1;
        for (int i = 0; i < 200; ++i) {
            const int lost = RollSendBackLosses(u, rifle, c.distance, 10);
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
        s.dam = 10;
        GameState_s& gs = gGameState;
        EXPECT_EQ(SendBackDamagedElements(u, 0, 0, 12, false, killed), 10) << "no more than the slot holds";
        const int lost = gs.destroyedElems[kLossSetTurn][kSideAxis][rifle];
        EXPECT_EQ(TransitOf(rifle) + lost, 10);
        const int men = TransitOf(manpower);
        if (killed) {
            EXPECT_EQ(lost, 10);
            EXPECT_EQ(men, 0);
            EXPECT_EQ(gs.menKilledByNation[kNationGermany], 100);
            EXPECT_EQ(gs.turnMenLost[kSideAxis][kMenLostKilled], 100);
        } else {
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
    const int u = Unit();
    Unit_s& unit = gUnits[u];
    unit.sqd[1].num = 4;
    unit.sqd[1].dam = 0;
    unit.hiwi_Lab = 4;
    unit.hiwi_LabId = 2;
    EXPECT_EQ(SendBackExtraElements(u, 1, 4), 4);
    // Every element of a slot wholly assigned is a Hiwi.
    EXPECT_EQ(gGameState.hiwiTransferPool, 80);
    EXPECT_EQ(TransitOf(manpower), 0);
    EXPECT_EQ(TransitOf(labour), 4);
    EXPECT_EQ(unit.hiwi_Lab, 0);
    EXPECT_EQ(unit.hiwi_LabId, 0);
}

TEST_F(SendBack, MudSendsBackLessArmour) {
    const int u = Unit();
    w.Weather(0, kWeatherMud);
    w.Weather(1, kWeatherMud);
    w.Weather(2, kWeatherMud);
    w.Weather(3, kWeatherMud);
    Unit_s& unit = gUnits[u];
    unit.sqd[0].num = 4;
    unit.sqd[0].dam = 6;
    unit.sqd[2].num = 0;
    unit.sqd[2].dam = 6;
    SendBackUnitElements(u, 0, false);
    EXPECT_EQ(unit.sqd[0].dam, 3) << "6 rifle squads send back 3";
    EXPECT_EQ(unit.sqd[2].dam, 5) << "6 tanks send back max (1, 3 x 40 / 100) = 1";
}

} // namespace
