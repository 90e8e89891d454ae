// A unit's needs from its elements; air group needs; the static test.
#include "turn/supply/unit_needs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "state/queries/element_classes.h"
#include "state/queries/unit_categories.h"

#include "tests/turn/supply/supply_world.h"

namespace {

// Fixture for the needs tests. SetUp registers the element types, and a test then combines them
// into a one-off division and checks the computed needs against hand-worked products of element
// count, men and factors. Changing a figure in SetUp therefore changes the expected numbers in the
// tests below.
class NeedsWorld : public SupplyWorld {
  public:
    int rifle = 0, truckGun = 0, horseGun = 0, supportElem = 0, dumpElem = 0;
    void SetUp() override {
        // The base fixture is set up first, because the types below are added to the world it
        // prepares.
        SupplyWorld::SetUp();
        // Rifle squads (code 1, factor 6), 9 men, 1 lb of ammunition a shot.
        rifle = w.AddElemType({.name = "Rifles",
                               .type = 1,
                               .nat = 1,
                               .men = 9,
                               .weapons = {},
                               .loadCost = 2,
                               .fuelUse = 0,
                               .supplyUse = 3});
        // A motorised gun (code 9, factor 20) with fuel use.
        truckGun = w.AddElemType({.name = "Truck Gun",
                                  .type = 9,
                                  .nat = 1,
                                  .men = 5,
                                  .weapons = {},
                                  .loadCost = 4,
                                  .fuelUse = 2,
                                  .supplyUse = 10});
        // Support and dump types sit at fixed ids. The support type has 10 men but a supplyUse of
        // 0, so what it eats comes from its men alone.
        supportElem = w.AddElemTypeAt(
            3010, {.name = "Support", .type = kElemCodeSupport, .men = 10, .weapons = {}, .supplyUse = 0});
        dumpElem = w.AddElemTypeAt(3011, {.name = "Supply Dump", .type = kElemCodeSupplyDump, .weapons = {}});
    }
    // Makes a new formation type from the given slots and one unit of it with empty stores, so a
    // test that needs stock sets it itself. The order of toe matters: slot numbers count from 1
    // and hiwi_SupId refers to them.
    int Division(std::vector<FixtureSlot_s> toe, int motorization = 0) {
        const int ob = w.AddObType(
            {.suffix = "Division", .type = 4, .obClass = 1, .toe = toe, .motorization = motorization});
        return w.AddUnit(
            {.name = "Test", .nat = 1, .x = 64, .y = 70, .obType = ob, .supplies = 0, .fuel = 0, .ammo = 0});
    }
};

TEST_F(NeedsWorld, SuppliesAmmunitionAndSupportOfFootElements) {
    const int u = Division({{rifle, 10}});
    gUnits[u].motorized = 0;
    // The second argument selects the question: 0 asks for the full need, -1 for what a turn
    // consumes, and a positive number for the fuel of that many movement points.
    const UnitNeeds_s n = ComputeUnitNeeds(u, 0);
    const int base = GetUnitBaseMovePoints(u);
    // 10 x 9 men x 21 lb; horse-drawn loads count only with a base of 22.
    const int horse = base == 22 ? 2 * 10 * base : 0;
    // The men need 10 * 9 * 21 = 1890. With a base of 22 the horses add 2 * 10 * 22 = 440, giving
    // 2330; with another base they add nothing.
    EXPECT_EQ(n.supplies, 10 * 9 * 21 + horse);
    EXPECT_EQ(n.horses, horse);
    EXPECT_EQ(n.ammunition, 3 * 10 * 5);
    // Factor 6 for code 1 times 10 squads, divided by 10, gives a support need of 6.
    EXPECT_EQ(n.supportNeed, 6 * 10 / 10);
    EXPECT_EQ(n.fuel, 0);
    // Consumed in a turn: half the supplies, nothing else.
    const UnitNeeds_s c = ComputeUnitNeeds(u, -1);
    EXPECT_EQ(c.supplies, n.supplies / 2);
    EXPECT_EQ(c.ammunition, 0);
    EXPECT_EQ(c.supportNeed, 0);
    // What the unit consumed this phase comes off its need outside the end
    // of turn.
    gUnitAux[u].consumed = 100;
    // The 100 already consumed is taken off, so 1890 becomes 1790 for a unit without horse loads.
    // With turnProcessing set, the full figure comes back although consumed still holds 100.
    EXPECT_EQ(ComputeUnitNeeds(u, 0).supplies, n.supplies - 100);
    gGameState.turnProcessing = 1;
    EXPECT_EQ(ComputeUnitNeeds(u, 0).supplies, n.supplies);
    // The flag is a global, so it is put back before the test ends.
    gGameState.turnProcessing = 0;
}

TEST_F(NeedsWorld, AuxiliaryVolunteersCutTheSupplyNeed) {
    // The two support elements fill slots 1 and 2 so that the rifles land in slot 3.
    const int u = Division({{supportElem, 1}, {supportElem, 1}, {rifle, 10}});
    gUnits[u].motorized = 0;
    const int before = ComputeUnitNeeds(u, 0).supplies;
    gUnits[u].hiwi_Sup = 5;
    gUnits[u].hiwi_SupId = 3; // slot 3 holds the rifles
    // The need drops by 5 * 9 * 3 = 135. Comparing with the earlier result keeps the check
    // independent of what the rest of the division eats.
    EXPECT_EQ(ComputeUnitNeeds(u, 0).supplies, before - 5 * 9 * 3);
    // Not for a unit of another nation.
    gUnits[u].nat = 3;
    EXPECT_EQ(ComputeUnitNeeds(u, 0).supplies, before);
}

TEST_F(NeedsWorld, SupportElementsHoldSupportAndDumpsNeedNothing) {
    const int u = Division({{supportElem, 4}, {dumpElem, 50}});
    // The supplies figure includes the horses' share, so the last check subtracts it and is left
    // with 4 * 10 * 21 = 840 for the men, whatever the base movement is.
    const UnitNeeds_s n = ComputeUnitNeeds(u, 0);
    EXPECT_EQ(n.support, 4);
    EXPECT_EQ(n.supportNeed, 0);
    EXPECT_EQ(n.ammunition, 0);
    // The support elements' men eat; the dump is no element of need.
    EXPECT_EQ(n.supplies - n.horses, 4 * 10 * 21);
}

TEST_F(NeedsWorld, MotorisedUnitsNeedFuelVehiclesAndCarts) {
    const int u = Division({{truckGun, 4}}, 1);
    gUnits[u].motorized = 1;
    // The fuel figures below multiply by 50 movement points, so the test stops here if the unit is
    // not rated as motorised.
    ASSERT_EQ(GetUnitBaseMovePoints(u), 50);
    gUnits[u].sup = 3000;
    gUnits[u].ammo = 1000;
    // One unit of fuel brings the stores to 3000 + 1000 + 1 = 4001, just past two cart loads of
    // 2000. This shows that a part load takes a whole cart.
    gUnits[u].fuel = 1;
    const UnitNeeds_s n = ComputeUnitNeeds(u, 0);
    EXPECT_EQ(n.fuel, 2 * 4 * 50);
    EXPECT_EQ(n.carts, 3); // ceil(4001 / 2000)
    const int k = GetElementTypeNeedClass(9);
    // A need class below 3 asks for one vehicle per gun, which gives 4 + 3 = 7 here; otherwise the
    // 3 for the stores remain.
    EXPECT_EQ(n.vehicles, (k < 3 ? 4 : 0) + 3);
    EXPECT_EQ(n.supportNeed, 20 * 4 / 10);
    // Fuel for 12 movement points, nothing else.
    const UnitNeeds_s m = ComputeUnitNeeds(u, 12);
    // With a positive argument the given points replace the base of 50: 2 * 4 * 12 = 96 instead of
    // 400.
    EXPECT_EQ(m.fuel, 2 * 4 * 12);
    EXPECT_EQ(m.supplies, 0);
    EXPECT_EQ(m.vehicles, 0);
    // Static: no carts or vehicles for its stores, half the fuel factor.
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 66, .y = 70, .obType = corpsHq, .hq = kHqCorps});
    // The static status has no effect without a superior, so the division is attached to an HQ
    // before its status is set.
    gUnits[u].hhq = int16_t(hq);
    gGameState.unitStatus[u] = kUnitStatusStatic;
    ASSERT_TRUE(IsStaticNonHqUnit(u));
    const UnitNeeds_s s = ComputeUnitNeeds(u, 0);
    // Half of 50 movement points is 25, so the need falls from 400 to 200.
    EXPECT_EQ(s.fuel, 2 * 4 * 25);
    EXPECT_EQ(s.carts, 0);
    EXPECT_EQ(s.vehicles, 0);
}

// The conditions are met one after another: no superior, then a superior with the status not yet
// static, then both. Only the last makes the division static.
TEST_F(NeedsWorld, StaticTestLooksAtTheSuperiorOfAnOffMapUnit) {
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 66, .y = 70, .obType = corpsHq, .hq = kHqCorps});
    const int u = Division({{rifle, 10}});
    EXPECT_FALSE(IsStaticNonHqUnit(u)); // no superior
    gUnits[u].hhq = int16_t(hq);
    EXPECT_FALSE(IsStaticNonHqUnit(u));
    gGameState.unitStatus[u] = kUnitStatusStatic;
    EXPECT_TRUE(IsStaticNonHqUnit(u));
    gGameState.unitStatus[hq] = kUnitStatusStatic;
    EXPECT_FALSE(IsStaticNonHqUnit(hq)); // an HQ is never this
    EXPECT_FALSE(IsStaticNonHqUnit(0));
}

TEST_F(NeedsWorld, AirBasesAndAirGroups) {
    const int baseOb = w.AddObType({.suffix = "Air Base", .type = 11, .obClass = 2, .toe = {{rifle, 2}}});
    const int base =
        w.AddUnit({.name = "Base", .nat = 1, .x = 64, .y = 72, .obType = baseOb, .hq = kHqAirBase});
    // The size sets the floors checked below: 80,000 supplies, 160,000 ammunition and 800,000
    // fuel.
    gUnits[base].maxTOE = 80;
    const UnitNeeds_s empty = ComputeUnitNeeds(base, 0);
    // No groups: the minimums by size.
    EXPECT_GE(empty.supplies, 80 * 1000);
    EXPECT_GE(empty.ammunition, 80 * 2000);
    EXPECT_GE(empty.fuel, 80 * 10000);
    const int bomber = w.AddAircraft({.name = "Bomber",
                                      .cls = kAircraftLevelBomber,
                                      .nat = 1,
                                      .maxLoad = 2000,
                                      .crew = 4,
                                      .sortieAmmo = 50,
                                      .sortieFuel = 10000});
    const int group = w.AddAirGroup({.name = "KG", .nat = 1, .aircraft = bomber, .base = base, .planes = 30});
    const AirGroup_s& g = gAirGroups[group];
    const int max = GameSvcGetAirGroupMaxPlanes(group);
    // Planes count in whatever condition they are, but not beyond the group's maximum.
    const int planes = std::min(int(g.ready) + g.reserve + g.damaged, max);
    // With no planes the products below would be 0 and prove little.
    ASSERT_GT(planes, 0);
    EXPECT_EQ(GetAirGroupFuelNeed(group), 10000 * planes * 10);
    EXPECT_EQ(GetAirGroupSupplyNeed(group, true), 4 * 25 * max);
    // With true the need depends on the group's maximum alone; with false another 4000 is added
    // for each plane counted.
    EXPECT_EQ(GetAirGroupSupplyNeed(group, false), 4 * 25 * max + 1000 * planes * 4);
    const UnitNeeds_s n = ComputeUnitNeeds(base, 0);
    // The floor is replaced by the groups' need, not added to it. Taking off the empty base's fuel
    // and adding 800,000 back isolates that part: 30 counted planes need 3,000,000, which exceeds
    // the floor and is used.
    EXPECT_EQ(n.fuel - empty.fuel + 80 * 10000, std::max(80 * 10000, GetAirGroupFuelNeed(group)));
    // A group that has not arrived counts nothing.
    gAirGroups[group].delay = 2;
    EXPECT_EQ(ComputeUnitNeeds(base, 0).fuel, empty.fuel);
}

TEST_F(NeedsWorld, RecomputeWritesTheFieldsAndClearsForeignVolunteers) {
    const int u = Division({{rifle, 10}});
    gUnits[u].nat = 3;
    gUnits[u].hiwi_Sup = 4;
    gUnits[u].hiwi_SupId = 1;
    // The division has no support elements, so 9 is a value that no recount could give. It
    // survives a call with false and becomes 0 with true.
    gUnits[u].support = 9;
    RecomputeUnitNeeds(u, false);
    const UnitNeeds_s n = ComputeUnitNeeds(u, 0);
    EXPECT_EQ(gUnits[u].sNeed, n.supplies);
    EXPECT_EQ(gUnits[u].aNeed, n.ammunition);
    EXPECT_EQ(gUnits[u].sptNeed, n.supportNeed);
    EXPECT_EQ(gUnits[u].support, 9);
    EXPECT_EQ(gUnits[u].hiwi_Sup, 0);
    RecomputeUnitNeeds(u, true);
    EXPECT_EQ(gUnits[u].support, 0);
    // Before the first turn the unit is handed the vehicles it needs.
    w.Turn(0);
    gUnits[u].truck = 0;
    RecomputeUnitNeeds(u, false);
    // Both fields are read after the same call, so the check holds for whatever vehicle need the
    // division has.
    EXPECT_EQ(gUnits[u].truck, gUnits[u].vNeed);
}

// Covers codes with a factor, codes inside the range that have none, and codes such as -1 and 99,
// which give 0. The factors 6 and 20 are those the needs tests above rely on for codes 1 and 9.
TEST(SupportFactors, TableByCode) {
    struct Case {
        int code, factor;
    } cases[] = {{0, 0},   {1, 6},  {9, 20},  {26, 0},  {32, 30}, {55, 0}, {63, 10},
                 {69, 10}, {71, 0}, {75, 90}, {77, 12}, {78, 0},  {99, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetElementSupportFactor(c.code), c.factor) << c.code;
}

} // namespace
