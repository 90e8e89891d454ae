#include "turn/forts/construction_values.h"

#include <algorithm>
#include <cstdint>

#include "forces/leaders/leader_checks.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/forts/fort_values.h"

namespace {

constexpr int kFreshFatigue = 200; // a slot's share is (200 - fatigue) / 200
constexpr int kSupplyPercentMin = 20;

// Ids 8188 and up are the rules' scratch records, never units in play.
int UnitScanEnd() {
    return std::clamp<int>(gUnitCount, 1, kFirstScratchUnit);
}

// Men of a slot as they count for building, by the element's type code.
int64_t SlotWorkers(int64_t men, int code, bool nextToEnemy) {
    switch (code) {
    case kElemCodeEngineerTank:
        return men * 10;
    case kElemCodeMechEngineer:
    case kElemCodeEngineer:
    case kElemCodeAirborneEngineer:
        return men * 5;
    case kElemCodeLaborSquad:
        return men;
    default:
        return CeilDiv64(men, nextToEnemy ? 10 : 2);
    }
}

bool IsAttachedTo(int id, int hq) {
    const Unit_s& u = gUnits[id];
    return u.hhq == hq && u.x < 1;
}

} // namespace

int GetUnitConstructionValue(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    const Unit_s& u = gUnits[unitId];
    const bool adj = IsEnemyAdjacent(GetUnitHexX(unitId), GetUnitHexY(unitId), u.player);
    int64_t s = 0;
    for (const Squad_s& q : u.sqd) {
        if (q.u <= 0 || q.num <= 0) continue;
        const GroundElem_s& e = GroundElemAt(q.u);
        if (e.type <= 0) continue;
        int64_t v = SlotWorkers(int64_t(e.men) * q.num, e.type, adj);
        v = CeilDiv64(v * (kFreshFatigue - q.fat), kFreshFatigue);
        v = CeilDiv64(v * q.exp, 100);
        v = CeilDiv64(v * u.morale, 100);
        s += CeilDiv64(v, 10);
    }
    if (GetUnitObType(unitId) == kObTypeFort) s *= 4;
    s = u.player == kSideSoviet ? s * 2 : CeilDiv64(3 * s, 2);
    const int p = ClampedPercent(u.sup, u.sNeed, 100, kSupplyPercentMin);
    return int(std::clamp<int64_t>(CeilDiv64(s * p, 100), 0, INT32_MAX));
}

int SumHqSupportConstructionValue(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    int64_t sum = 0;
    const int end = UnitScanEnd();
    for (int id = 1; id < end; ++id)
        if (IsAttachedTo(id, unitId) && IsUnitOnMap(id)) sum += GetUnitConstructionValue(id);
    return ClampI32(sum);
}

int UseHqConstructionSupport(int hqId) {
    if (!IsUnitId(hqId)) return 0;
    const int end = UnitScanEnd();
    for (int id = 1; id < end; ++id) {
        Unit_s& u = gUnits[id];
        if (!IsAttachedTo(id, hqId) || u.fortBuild >= 1 || !IsEngineerOrConstructionUnit(id) ||
            !IsUnitOnMap(id) || !RollLeaderAdminCheck(id))
            continue;
        ++u.fortBuild;
        return GetUnitConstructionValue(id);
    }
    return 0;
}
