// The vehicle bookings against a unit and against its side's pool: losses,
// gains and uses without a unit change the Vehicle pool of the side's main
// nation (the pool the supply phases count), never anything else.
#include "forces/units/truck_loss.h"

#include <gtest/gtest.h>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/supply/location_upkeep.h"

namespace {

class TruckBooks : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int vehicle = 0, division = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 40, 40);
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10, .weapons = {}});
        vehicle = w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle, .men = 0, .weapons = {}});
        const int ob = w.AddObType({.suffix = "Division", .obClass = 1, .toe = {{squad, 1}}});
        division = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = ob});
        gUnits[division].truck = 12;
        AddPoolVehicles(kSideAxis, 50);
        AddPoolVehicles(kSideSoviet, 80);
    }
};

TEST_F(TruckBooks, ATenthOfThePoolLostBySupplyLeavesThePool) {
    // "Supply Units - Phase 1" with too few free vehicles: pool 50 becomes 45.
    const int32_t record0 = gUnits[0].truck;
    EXPECT_EQ(TruckLoss(kSideAxis, 0, 0, 2, 2, AddPoolVehicles(kSideAxis, 0) / 10, 0, "SupplyPhase"), 5);
    EXPECT_EQ(AddPoolVehicles(kSideAxis, 0), 45);
    EXPECT_EQ(AddPoolVehicles(kSideSoviet, 0), 80) << "the other side's pool";
    EXPECT_EQ(gUnits[0].truck, record0) << "the empty unit record is no pool";
    EXPECT_EQ(gUnits[division].truck, 12);
    EXPECT_EQ(gGameState.vehicleStats[kSideAxis][kVehicleStatLostMovingSupply], 5) << "lost supplying";
    EXPECT_EQ(gGameState.vehicleStats[kSideAxis][kVehicleStatLostInCombat], 0);

    // A loss and damage asked beyond the pool are cut to it; a nation names
    // the side (12 the Soviet one).
    EXPECT_EQ(TruckLoss(kSideAxis, kNationSoviet, 0, 0, 0, 70, 30, "Soviet pool"), 80);
    EXPECT_EQ(gGameState.vehicleStats[kSideSoviet][kVehicleStatLostInCombat + 1], 70);
    EXPECT_EQ(AddPoolVehicles(kSideSoviet, 0), 0);
    EXPECT_EQ(AddPoolVehicles(kSideAxis, 0), 45);
}

TEST_F(TruckBooks, AUnitsLossComesFromTheUnitAlone) {
    // 10 lost and 10 damaged from a unit holding 12: 10 lost, 2 damaged.
    EXPECT_EQ(TruckLoss(kSideAxis, kNationGermany, division, 0, 0, 10, 10, "combat"), 12);
    EXPECT_EQ(gUnits[division].truck, 0);
    EXPECT_EQ(AddPoolVehicles(kSideAxis, 0), 50);
    EXPECT_EQ(gGameState.vehiclesDamaged[kSideAxis][1], 2);
}

TEST_F(TruckBooks, GainsAndUsesMoveVehiclesBetweenThePoolAndTheUnit) {
    // Captured vehicles join the captor's pool.
    EXPECT_EQ(TruckGain(kSideSoviet, 0, 3, 0, "CheckWeaponCapture", true), 3);
    EXPECT_EQ(AddPoolVehicles(kSideSoviet, 0), 83);
    // A unit takes from its side's pool and gives back at most what it holds.
    EXPECT_EQ(TruckUse(kSideAxis, kNationGermany, division, 20, true, "AdjustTruckPools"), 20);
    EXPECT_EQ(gUnits[division].truck, 32);
    EXPECT_EQ(AddPoolVehicles(kSideAxis, 0), 30);
    EXPECT_EQ(TruckUse(kSideAxis, kNationGermany, division, -40, true, "DisbandUnitElements: 1"), -32);
    EXPECT_EQ(gUnits[division].truck, 0);
    EXPECT_EQ(AddPoolVehicles(kSideAxis, 0), 62);
    // Used up without a unit: at most the pool; a return without a unit is
    // nothing.
    EXPECT_EQ(TruckUse(kSideAxis, 0, 0, 100, false, "used"), 62);
    EXPECT_EQ(AddPoolVehicles(kSideAxis, 0), 0);
    EXPECT_EQ(TruckUse(kSideAxis, 0, 0, -10, true, "nothing"), 0);
    EXPECT_EQ(AddPoolVehicles(kSideAxis, 0), 0);
}

} // namespace
