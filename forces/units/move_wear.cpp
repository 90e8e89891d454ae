#include "forces/units/move_wear.h"

#include <algorithm>
#include <cstdint>

#include "ground/move/move_execution.h"
#include "state/files/random_streams.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/stack_placement.h"
#include "turn/supply/unit_needs.h"

namespace {

constexpr int kUnloadStrat = 15;
constexpr int kFatigueCeiling = 99;
constexpr int kHqChainMax = 5;
constexpr int kPoundsPerTon = 2000;

// Fuel tons from the fuel dumps of the unit's HQ chain, all or nothing per
// dump slot; at most five HQs are asked. True when a dump gave.
bool DrawFuelFromHqDumps(int unit, int pounds) {
    int tons = (pounds + kPoundsPerTon - 1) / kPoundsPerTon;
    if (tons <= 0) return false;
    int hq = SuperiorHqUnit(unit);
    for (int asked = 0; asked < kHqChainMax && IsUnitId(hq) && hq > 0; ++asked) {
        Unit_s& h = gUnits[hq];
        for (Squad_s& s : h.sqd) {
            if (s.u <= 0 || GroundElemAt(s.u).type != kElemCodeFuelDump || s.num < tons) continue;
            s.num = int16_t(s.num - tons);
            s.dis = std::min(s.dis, s.num);
            Unit_s& u = gUnits[unit];
            u.fuel = int32_t(std::min<int64_t>(INT32_MAX, int64_t(u.fuel) + int64_t(tons) * kPoundsPerTon));
            return true;
        }
        if (h.hq <= 1) break;
        hq = SuperiorHqUnit(hq);
    }
    return false;
}

// Fatigue of each slot: mp + k, and again for a unit on foot, below the ceiling.
void AddMoveFatigue(Unit_s& u, int mp, int k, bool onFoot) {
    const int step = mp + k;
    const int ceiling = kFatigueCeiling - step;
    for (Squad_s& s : u.sqd) {
        if (s.num <= 0) continue;
        if (s.fat < ceiling) s.fat = uint8_t(std::min(255, s.fat + step));
        if (onFoot && s.fat < ceiling) s.fat = uint8_t(std::min(255, s.fat + step));
    }
}

void ChargeFuel(int unit, int mp, bool inSupply) {
    Unit_s& u = gUnits[unit];
    const int f = ComputeUnitNeeds(unit, mp).fuel;
    if (f <= 0) return;
    if (inSupply && u.fuel < f && DrawFuelFromHqDumps(unit, f - u.fuel)) gMoveUndoAllowed = 0;
    u.fuel -= std::min(f, u.fuel);
}

} // namespace

bool SpendUnitMove(int unit, int mp, bool carry) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return false;
    Unit_s& u = gUnits[unit];
    if (u.loaded != 0 && u.curStrat < kUnloadStrat) return false;
    if (u.loaded != 0) {
        u.curStrat = uint8_t(std::max(0, u.curStrat - kUnloadStrat));
        GetUnitMpPercent(unit);
        u.loaded = 0;
        if (u.cur < mp) return false;
    }
    ChargeFuel(unit, mp, u.inSupply != 0);
    const int k = GetUnitRandom(unit, 2);
    AddMoveFatigue(u, mp, k, u.motorized < 1);
    if (carry) {
        const int last = std::clamp<int>(gUnitCount, 0, kMaxUnits);
        for (int id = 1; id < last; ++id) {
            Unit_s& c = gUnits[id];
            if (id == unit || c.type == 0 || c.hhq != unit || c.delay > 0 || c.x >= 1) continue;
            ChargeFuel(id, mp, u.inSupply != 0);
            AddMoveFatigue(c, mp, GetUnitRandom(id, 2), u.motorized < 1);
        }
    }
    return true;
}

void ApplyUnitMoveWear(int unit, int mp) {
    SpendUnitMove(unit, mp, false);
}

int GetUnitMaxMovePoints(int unit) {
    if (!IsUnitId(unit)) return 0;
    const Unit_s& u = gUnits[unit];
    int a = GetUnitBaseMovePoints(unit);
    if (u.hq < 1 && a == 50) {
        if (u.truck < u.vNeed && u.vNeed > 0)
            a = 16 + int((34 * int64_t(std::max(0, u.truck)) + u.vNeed - 1) / u.vNeed);
        const int c = ComputeUnitNeeds(unit, 1).fuel;
        if (c > 0) a = std::min(a, std::max(0, u.fuel) / c);
    }
    return a;
}
