/*
 * Works out how much building a unit can do and lets an HQ lend the work of units attached to it.
 * GetUnitConstructionValue rates one unit from its element slots; the two HQ functions apply it to
 * attached units, found through ForEachAttached. That walk scans the unit table, or reads a
 * prepared index while an AttachedUnitsScope_s is open. The index is a snapshot, so attachments
 * must not change during a scope.
 */
#include "turn/forts/construction_values.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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
        // Other troops count half, or a tenth beside an enemy, rounded up: 25 men count as 13 or
        // 3. Engineers and labor squads keep their full count there.
        return CeilDiv64(men, nextToEnemy ? 10 : 2);
    }
}

bool IsAttachedTo(int id, int hq) {
    const Unit_s& u = gUnits[id];
    return u.hhq == hq && u.x < 1;
}

// The attached units of each HQ while a scope is open: first[hq] .. first[hq
// + 1] in ids.
bool gIndexed = false;
std::vector<int> gFirst, gIds;

// Counts are stored one place up, so the running sum turns them into start positions. With two
// units under HQ 5 and one under HQ 7, first[5] is 0, first[6] and first[7] are 2, and first[8] is
// 3.
void BuildAttachedIndex() {
    const int end = UnitScanEnd();
    gFirst.assign(size_t(kMaxUnits) + 1, 0);
    gIds.clear();
    for (int id = 1; id < end; ++id) {
        const int hq = gUnits[id].hhq;
        if (gUnits[id].x < 1 && hq > 0 && hq < kMaxUnits) ++gFirst[size_t(hq) + 1];
    }
    for (int hq = 1; hq <= kMaxUnits; ++hq)
        gFirst[size_t(hq)] += gFirst[size_t(hq) - 1];
    gIds.resize(size_t(gFirst[kMaxUnits]));
    // A copy moves forward as ids are placed, which leaves gFirst intact; the rising loop keeps
    // each HQ's ids in the same order as the plain scan.
    std::vector<int> fill(gFirst.begin(), gFirst.end() - 1);
    for (int id = 1; id < end; ++id) {
        const int hq = gUnits[id].hhq;
        if (gUnits[id].x < 1 && hq > 0 && hq < kMaxUnits) gIds[size_t(fill[size_t(hq)]++)] = id;
    }
}

// Calls visit(id) for each unit attached to hq in ascending id order until
// it answers true.
template <class Visit> void ForEachAttached(int hq, Visit visit) {
    if (gIndexed) {
        for (int i = gFirst[size_t(hq)]; i < gFirst[size_t(hq) + 1]; ++i)
            if (visit(gIds[size_t(i)])) return;
        return;
    }
    const int end = UnitScanEnd();
    for (int id = 1; id < end; ++id)
        if (IsAttachedTo(id, hq) && visit(id)) return;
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
        // Every step rounds up, so a small slot is not lost. Ten engineer elements of 8 men make
        // 400; fatigue 50 leaves 300, experience 60 leaves 180, morale 50 leaves 90, and the slot
        // adds 9.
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
    ForEachAttached(unitId, [&sum](int id) {
        if (IsUnitOnMap(id)) sum += GetUnitConstructionValue(id);
        return false;
    });
    return ClampI32(sum);
}

int UseHqConstructionSupport(int hqId) {
    if (!IsUnitId(hqId)) return 0;
    int lender = 0;
    ForEachAttached(hqId, [&lender](int id) {
        // The leader roll stands last so that it is made just for units that pass the other tests;
        // moving it forward would change the number of rolls.
        if (gUnits[id].fortBuild >= 1 || !IsEngineerOrConstructionUnit(id) || !IsUnitOnMap(id) ||
            !RollLeaderAdminCheck(id))
            return false;
        lender = id;
        return true;
    });
    if (lender == 0) return 0;
    // The raised count keeps this unit from being picked again while it stays at 1 or more.
    ++gUnits[lender].fortBuild;
    return GetUnitConstructionValue(lender);
}

// Scopes may nest: the outermost builds the index, and an inner one neither rebuilds nor closes
// it.
AttachedUnitsScope_s::AttachedUnitsScope_s() : outer_(gIndexed) {
    if (outer_) return;
    BuildAttachedIndex();
    gIndexed = true;
}

AttachedUnitsScope_s::~AttachedUnitsScope_s() {
    if (!outer_) gIndexed = false;
}
