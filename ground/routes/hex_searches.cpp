/*
 * Picks a hex for a unit by testing a short list of candidates directly, with no path search. Two
 * of the searches walk the neighbours of a hex in direction order, and the third scans the
 * location table by index. Cheap ownership and occupancy tests come before enemy distances, which
 * are read from one grid fetched at most once per call. The answer is a packed hex, a location
 * index, or the caller's coordinates moved in place.
 */
#include "ground/routes/hex_searches.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ai/values/enemy_distance.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"

namespace {

constexpr int kNoBest = 999;
constexpr int kFreeHexPasses = 2;
constexpr int kLastArrivalLocation = 1999;
constexpr int kArrivalEnemyDistance = 5; // a location needs the enemy farther than this
constexpr int kAdjustEnemyDistance = 3;  // and an adjusted arrival hex farther than this
constexpr int kAdjustPasses = 3;         // neighbours holding 0, then 1, then 2 units

bool SearchOwnedBy(int x, int y, int side) {
    return HexControlAt(x, y).owner == side;
}

int UnitsIn(int x, int y) {
    return ListUnitsInHex(x, y, UnitListFilter::kAll);
}

// Land of the side in the play area with no enemy-controlled neighbour,
// asked in this order (the control test may clear stray control).
bool IsFriendlyHex(int x, int y, int side) {
    return IsHexInPlayArea(x, y) && SearchOwnedBy(x, y, side) && !IsEnemyControlAdjacent(x, y, side) &&
           !IsWaterHex(x, y);
}

// With a nonzero limit the count alone decides, so 2 units pass a limit of 3 but 3 do not. With
// limit 0, one non-combat unit still leaves the hex free.
bool IsFreeHex(int x, int y, int units, int maxUnits) {
    if (maxUnits != 0) return units < maxUnits;
    if (units >= 2) return false;
    UnitList_s list;
    const int n = ListUnitsInHex(x, y, UnitListFilter::kAll, &list);
    for (int i = 0; i < n; ++i)
        if (IsCombatUnit(list.ids[i])) return false;
    return true;
}

} // namespace

uint64_t FindNearestFreeFriendlyHex(const FreeHexRequest_s& q) {
    int best = kNoBest;
    bool found = false;
    int rx = q.x, ry = q.y;
    if (IsHexInPlayArea(q.x, q.y) && SearchOwnedBy(q.x, q.y, q.side) &&
        !IsEnemyControlAdjacent(q.x, q.y, q.side)) {
        const int units = UnitsIn(q.x, q.y);
        // A limit of 0 never passes here, so the given hex then comes back only as the fallback at
        // the end.
        if (units < q.maxUnits) {
            found = true;
            best = units;
        }
    }
    int cx = q.x, cy = q.y;
    for (int pass = 0; pass < kFreeHexPasses; ++pass) {
        bool haveNext = false;
        int nextX = 0, nextY = 0;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(cx, cy, d, &nx, &ny)) continue;
            if (!IsFriendlyHex(nx, ny, q.side)) continue;
            const int units = UnitsIn(nx, ny);
            // The count must beat the best so far, which carries over between passes. If the given
            // hex holds 1 unit, only an empty neighbour replaces it.
            if (units < best && IsFreeHex(nx, ny, units, q.maxUnits)) {
                found = true;
                best = units;
                rx = nx;
                ry = ny;
            } else {
                // Later neighbours overwrite earlier ones, so the next pass centres on the last
                // one passed over in direction order.
                haveNext = true;
                nextX = nx;
                nextY = ny;
            }
        }
        if (found && best <= q.maxUnits) return PackHex(rx, ry);
        if (!haveNext) break;
        cx = nextX;
        cy = nextY;
    }
    return PackHex(q.x, q.y);
}

int FindArrivalLocation(int x, int y, int side, int nation) {
    const int last = std::min(LocationCount() - 1, kLastArrivalLocation);
    int bestScore = INT_MAX, best = 0;
    // No unit moves during the search: the distances come from one grid,
    // fetched when the first location needs one.
    const int16_t* distances = nullptr;
    bool fetched = false;
    // Starts at 1 because a result of 0 means that no location was found.
    for (int loc = 1; loc <= last; ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.player != side || c.linkedToMain == 0 || c.x <= 0 || !IsHexInPlayArea(c.x, c.y)) continue;
        if (nation != 0 && c.nat != nation) continue;
        if (UnitsIn(c.x, c.y) > 0) continue;
        bool crowded = false;
        for (int d = 0; d < 6 && !crowded; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(c.x, c.y, d, &nx, &ny) || IsWaterHex(nx, ny)) continue;
            crowded = UnitsIn(nx, ny) > 0;
        }
        if (crowded) continue;
        if (!fetched) {
            distances = CurrentEnemyDistanceGrid(side);
            fetched = true;
        }
        if (EnemyDistanceFromGrid(distances, c.x, c.y, side) <= kArrivalEnemyDistance) continue;
        // The row difference counts on top of the distance: 5 hexes and 1 row (6) beats 4 hexes
        // and 3 rows (7).
        const int score = HexDistance(x, y, c.x, c.y) + std::abs(y - c.y);
        if (score < bestScore) {
            bestScore = score;
            best = loc;
        }
    }
    return best;
}

bool AdjustArrivalHex(int* x, int* y, int side) {
    if (!x || !y || !IsHexInPlayArea(*x, *y) || SupplyGridAt(*x, *y) <= 0) return false;
    // As in FindArrivalLocation.
    const int16_t* distances = nullptr;
    bool fetched = false;
    const auto enemyFarEnough = [&](int hx, int hy) {
        if (!fetched) {
            distances = CurrentEnemyDistanceGrid(side);
            fetched = true;
        }
        return EnemyDistanceFromGrid(distances, hx, hy, side) > kAdjustEnemyDistance;
    };
    // The unit count is the outer loop, so an empty neighbour in the last direction beats one
    // holding a unit in the first.
    for (int units = 0; units < kAdjustPasses; ++units) {
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(*x, *y, d, &nx, &ny)) continue;
            // The distance test stands last, so the grid is fetched only once a neighbour has
            // passed all the others.
            if (UnitsIn(nx, ny) != units || IsWaterHex(nx, ny) || !IsHexInPlayArea(nx, ny) ||
                SupplyGridAt(nx, ny) <= 0 || !SearchOwnedBy(nx, ny, side) || !enemyFarEnough(nx, ny))
                continue;
            *x = nx;
            *y = ny;
            return true;
        }
    }
    // The coordinates are written only on success, so here the caller's hex is unchanged.
    return false;
}
