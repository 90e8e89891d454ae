#pragma once
// What a unit needs to stay in the field, computed from its elements:
// supplies, ammunition and fuel in pounds, vehicles, support points and the
// carts and horses that haul its stores. The supply distribution delivers
// against these needs and many rules refresh them.
#include <cstdint>

struct UnitNeeds_s {
    int32_t supplies = 0;
    int32_t ammunition = 0;
    int32_t fuel = 0;
    int32_t vehicles = 0;
    int32_t supportNeed = 0;
    int32_t support = 0;
    int32_t carts = 0;
    int32_t horses = 0;
};

// Mode 0: the full needs; -1: the supplies consumed in a turn (half the
// supplies, nothing else); above 0: the fuel for that many movement points.
UnitNeeds_s ComputeUnitNeeds(int unitId, int mode);
// Writes the unit's need fields (sNeed, aNeed, fNeed, vNeed, sptNeed,
// supCar, supHorse; support too when setSupport).
void RecomputeUnitNeeds(int unitId, bool setSupport);
// Pounds of fuel and of supplies the air group needs.
int GetAirGroupFuelNeed(int groupId);
int GetAirGroupSupplyNeed(int groupId, bool crewOnly);
// The unit has a superior unit, is no partisan, is on the map, and the unit
// (off the map: its superior) is no HQ and holds the static order status.
bool IsStaticNonHqUnit(int unitId);
// Tenths of a support point per element of a type code (0 for codes not listed).
int GetElementSupportFactor(int typeCode);
