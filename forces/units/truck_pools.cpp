#include "forces/units/truck_pools.h"

#include <algorithm>

#include "forces/units/element_types.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/supply/unit_needs.h"

namespace {

int FirstNation(int side) {
    return side == kSideSoviet ? kNationSoviet : 1;
}
int LastNation(int side) {
    return side == kSideSoviet ? kNationSoviet : 11;
}

} // namespace

void ApplyUnitTruckAttrition(int side, int mode) {
    (void)mode;
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.player != side || u.type < 1) continue;
        if (ObTypeAt(u.type).type != 0) {
            RecomputeUnitNeeds(id, false);
        } else {
            u.sup = u.sNeed = u.ammo = u.aNeed = u.fuel = u.fNeed = u.vNeed = 0;
            u.support = 0;
        }
    }
}

void TruckAttrition(int) {}

void RepairTrucksInPool(int side) {
    if (side != kSideAxis && side != kSideSoviet) return;
    const int vehicle = FindElementTypeByCode(kElemCodeVehicle);
    const int repair = FindElementTypeByCode(kElemCodeVehicleRepair);
    if (vehicle <= 0 || repair <= 0) return;
    const int share = side == kSideSoviet ? 20 : 15;
    for (int nat = FirstNation(side); nat <= LastNation(side); ++nat) {
        int32_t& damaged = ElemPoolAt(gElemPool, nat, repair);
        if (damaged <= 0) continue;
        const int r = int(int64_t(damaged) * share / 100);
        if (r <= 0) continue;
        damaged -= r;
        int32_t& pool = ElemPoolAt(gElemPool, nat, vehicle);
        pool = int32_t(std::min<int64_t>(int64_t(pool) + r, INT32_MAX));
    }
}

void AdjustTruckPools(int side) {
    if (side != kSideAxis && side != kSideSoviet) return;
    const int vehicle = FindElementTypeByCode(kElemCodeVehicle);
    if (vehicle <= 0) return;
    for (int nat = FirstNation(side); nat <= LastNation(side); ++nat) {
        int32_t& pool = ElemPoolAt(gElemPool, nat, vehicle);
        if (pool < 0) pool = 0;
    }
}
