/*
 * Rates a unit's ready engineers slot by slot and recognises engineer and construction formations,
 * reading the unit tables and changing nothing.
 */
#include "turn/forts/fort_values.h"

#include <algorithm>
#include <cstdint>

#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"

namespace {

constexpr int kFortFreshFatigue = 200; // a slot's share is (200 - fatigue) / 200
constexpr int kAmmoPercentMin = 10;

bool IsEngineerCode(int code) {
    return code == kElemCodeMechEngineer || code == kElemCodeEngineer || code == kElemCodeAirborneEngineer;
}

} // namespace

int GetEngineerValue(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    const Unit_s& u = gUnits[unitId];
    const int ammoPct = ClampedPercent(u.ammo, u.aNeed, 100, kAmmoPercentMin);
    int64_t sum = 0;
    for (const Squad_s& s : u.sqd) {
        if (s.u <= 0) continue;
        int64_t n = int64_t(s.num) - s.dis;
        if (n <= 0) continue;
        const int code = GroundElemAt(s.u).type;
        if (!IsEngineerCode(code) && code != kElemCodeEngineerTank) continue;
        if (code == kElemCodeEngineerTank) n *= 2;
        // Rounding up at each step favours small slots: 10 squads with fatigue 50, experience 70,
        // morale 80 and full ammunition give 7.5 -> 8, then 5.6 -> 6, then 4.8 -> 5, and stay at
        // 5. If this is the only slot, the final 3/2 makes it 8.
        int64_t v = CeilDiv64(n * (kFortFreshFatigue - s.fat), kFortFreshFatigue);
        v = CeilDiv64(v * s.exp, 100);
        v = CeilDiv64(v * u.morale, 100);
        v = CeilDiv64(v * ammoPct, 100);
        sum += v;
    }
    return int(std::clamp<int64_t>(CeilDiv64(3 * sum, 2), INT32_MIN, INT32_MAX));
}

bool IsEngineerOrConstructionUnit(int unitId) {
    const int t = GetUnitObType(unitId);
    return t == kObTypeEngineer || t == kObTypeConstruction;
}
