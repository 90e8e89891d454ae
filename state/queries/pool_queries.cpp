/*
 * Compares the element pools with the slots that use them, for the side to move.
 * CountSideElementSlots scans the units afresh on each call, and both the surplus rate and the
 * formation check build on it, so rating a type code costs one unit scan per matching element. The
 * counts follow gGameState.playerSide, while the pools follow the nation passed in.
 */
#include "state/queries/pool_queries.h"

#include <algorithm>

#include "state/queries/hex_queries.h"
#include "state/records/table_access.h"
#include "state/queries/unit_categories.h"

int CountSideElementSlots(int elemId) {
    if (!IsGroundElemId(elemId)) return 0;
    const int side = gGameState.playerSide;
    const int end = std::clamp<int>(gUnitCount, 1, kMaxUnits);
    int count = 0;
    for (int i = 1; i < end; ++i) {
        const Unit_s& u = gUnits[i];
        if (u.player != side || u.delay > 0) continue;
        const int holder = SuperiorHqUnit(i);
        if (!IsUnitOnMap(i) && !(holder > 0 && gUnits[holder].x > 0)) continue;
        for (const Squad_s& q : u.sqd)
            if (q.u == elemId) ++count;
    }
    return count;
}

int GetElementPoolCount(int elemId, int nation) {
    if (!IsGroundElemId(elemId) || !IsPoolNation(nation)) return 0;
    const int code = gGroundElems[elemId].type;
    if (code < 12 || code > 14) return gElemPool[nation][elemId];
    // Summed in 64 bits and clamped on return, so large pools cannot wrap the int result.
    int64_t sum = 0;
    for (int e = 1; e < kMaxGroundElems; ++e)
        if (gGroundElems[e].type == code && gGroundElems[e].nat == nation) sum += gElemPool[nation][e];
    return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int RateElementPoolSurplus(int typeCode, int nation) {
    if (!IsPoolNation(nation)) return 0;
    int64_t rate = 0;
    for (int e = 1; e < kMaxGroundElems; ++e) {
        const GroundElem_s& g = gGroundElems[e];
        if (g.type != typeCode || g.nat != nation) continue;
        rate += gElemPool[nation][e];
        const int slots = CountSideElementSlots(e);
        // An element with a pool of 30 and 4 slots in use adds 30 - 80 = -50; with no slot in use
        // it adds 30 + 200 = 230.
        rate += slots == 0 ? 200 : -20 * int64_t(slots);
    }
    return int(std::clamp<int64_t>(rate, INT32_MIN, INT32_MAX));
}

bool HasPoolForObType(int obTypeId) {
    if (!IsObTypeId(obTypeId)) return true; // nothing to fill
    const ObType_s& ob = gObTypes[obTypeId];
    for (int i = 0; i < kObTypeSlots; ++i) {
        const int elem = ob.sqd[i];
        const int n = ob.sqdNum[i];
        if (n <= 5 || !IsGroundElemId(elem) || gGroundElems[elem].armor == 0) continue;
        // At 10 elements a slot and 4 slots in use the pool must hold 40. With no slot in use the
        // need is 0, so a pool that is not negative passes.
        if (int64_t(GetElementPoolCount(elem, ob.nat)) < int64_t(n) * CountSideElementSlots(elem))
            return false;
    }
    return true;
}
