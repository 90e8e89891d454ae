/*
 * Finds the air base a mission should use and counts the planes ready to fly. The base searches
 * share one scan over the unit table and differ only in the test each passes in; a result of 0
 * means no base passed. Their answers can depend on Side() and the map mode, so both must be right
 * before a call. Ready planes are read either from the counters in the group records or from the
 * plane records, and RecountBasePlanes rewrites those counters from the plane records.
 */
#include "air/missions/mission_bases.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "air/bases/air_bases.h"
#include "air/groups/group_rosters.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/mission_map_build.h"
#include "ground/move/entry_limits.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

using namespace mission_map;

namespace {

// Modes whose own-unit targets take bases of the target's nation only: the
// air transport and supply of a unit, and ground support.
constexpr bool kSameNationMode[16] = {true, false, false, false, false, false, false, true};

// In the other-side search this distance puts a base last without ruling it out. In the enemy
// search it is an exclusive limit, so a base 999 hexes off is not found.
constexpr int kFarBase = 999;

// The pick test decides whether a base counts and fills in its distance. The comparison is strict,
// so the lowest id wins a tie: bases 4 and 9, both 6 hexes off, give 4.
template <class Pick> int NearestAirBase(int x, int y, int start, Pick pick) {
    int best = 0, bestDistance = start;
    const int last = UnitTableEnd();
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (!IsAirBase(u)) continue;
        int d = 0;
        if (!pick(id, u, &d)) continue;
        if (d < bestDistance) {
            best = id;
            bestDistance = d;
        }
    }
    (void)x;
    (void)y;
    return best;
}

} // namespace

int FindNearestOwnBaseWithPlanes(int x, int y, int limit) {
    return NearestAirBase(x, y, INT_MAX, [&](int id, const Unit_s& u, int* d) {
        if (u.player != Side() || gBaseReadyPlanes[id] <= 0 || !CanUnitEnterHex(id, x, y)) return false;
        *d = HexDistance(u.x, u.y, x, y);
        return *d <= limit;
    });
}

int FindNearestEnemyAirBase(int unit) {
    const Unit_s& from = UnitAt(unit);
    return NearestAirBase(from.x, from.y, kFarBase, [&](int id, const Unit_s& u, int* d) {
        if (u.player == Side()) return false;
        if (gGameState.mapMode != kMapModeReconnaissance && !IsAirHq(u.hhq)) return false;
        *d = UnitDistance(unit, id);
        return true;
    });
}

int FindNearestOtherSideBase(int unit) {
    const Unit_s& from = UnitAt(unit);
    return NearestAirBase(from.x, from.y, INT_MAX, [&](int id, const Unit_s& u, int* d) {
        if (u.player == from.player || gBaseReadyPlanes[id] <= 0) return false;
        *d = gGameState.mapMode == kMapModeAirTransport && !BaseHasTransportGroup(id)
                 ? kFarBase
                 : UnitDistance(unit, id);
        return true;
    });
}

int FindNearestOwnBaseForTarget(int target) {
    const Unit_s& t = UnitAt(target);
    const int mode = gGameState.mapMode;
    // The range check on mode must stay ahead of the lookup, as the table has 16 entries.
    const bool sameNation = t.player == Side() && mode >= 0 && mode < 16 && kSameNationMode[mode];
    return NearestAirBase(t.x, t.y, INT_MAX, [&](int id, const Unit_s& u, int* d) {
        if (u.player != Side() || gBaseReadyPlanes[id] <= 0 || !CanUnitEnterHex(id, t.x, t.y)) return false;
        if (sameNation && u.nat != t.nat) return false;
        *d = UnitDistance(id, target);
        return true;
    });
}

int CountReadyPlanesInUnitHex(int unit) {
    const Unit_s& u = UnitAt(unit);
    UnitList_s list{};
    const int n = ListAirGroupsAtHex(u.x, u.y, u.player, &list);
    int64_t ready = 0;
    // The loop stops at the list's capacity even if the returned count is higher.
    for (int i = 0; i < n && i < kUnitListMax; ++i)
        ready += AirGroupAt(list.ids[i]).ready;
    return int(std::min<int64_t>(ready, INT32_MAX));
}

namespace {

bool GroupArrivedAt(int group, int base) {
    if (!IsAirGroupId(group) || group <= 0) return false;
    const AirGroup_s& g = gAirGroups[group];
    return g.base == base && g.delay <= 0;
}

} // namespace

int CountReadyPlanesAtBase(int base) {
    if (base <= 0) return 0;
    int n = 0;
    const int last = std::clamp<int>(gPlaneHighWater, 0, kMaxPlanes);
    for (int p = 0; p < last; ++p) {
        const Plane_s& pl = gPlanes[p];
        if (pl.acType > 0 && pl.state == kPlaneStateReady && GroupArrivedAt(pl.group, base)) ++n;
    }
    return n;
}

// Counters are zeroed first, and only for groups that have arrived, so a group still delayed keeps
// its old counts.
int RecountBasePlanes(int base) {
    if (base <= 0) return 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        if (!GroupArrivedAt(g, base)) continue;
        AirGroup_s& a = gAirGroups[g];
        a.ready = a.reserve = a.damaged = 0;
    }
    int n = 0;
    const int last = std::clamp<int>(gPlaneHighWater, 0, kMaxPlanes);
    // This is the same test as in the zeroing loop, so no counter is added to that was not cleared
    // first.
    ForPlanesOfGroupsWhere(
        last, [base](int g) { return GroupArrivedAt(g, base); },
        [&](int p) {
            const Plane_s& pl = gPlanes[p];
            if (pl.acType <= 0) return;
            AirGroup_s& a = gAirGroups[pl.group];
            uint8_t* count = pl.state == kPlaneStateReady     ? &a.ready
                             : pl.state == kPlaneStateDamaged ? &a.damaged
                             : pl.state == kPlaneStateReserve ? &a.reserve
                                                              : nullptr;
            if (count == nullptr) return;
            // A counter stops at 255 instead of wrapping to 0, while n goes on: 300 ready planes
            // in one group leave 255 in its record and add 300 to the result.
            if (*count < UINT8_MAX) ++*count;
            ++n;
        });
    return n;
}
