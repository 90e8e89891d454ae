/*
 * Moves the level that says how well the enemy sees a unit or a location, keeping it within 0..10.
 * Ids split at kUnitRefLocation: a location is simply clamped, while a unit first passes a gate on
 * its present level, then a ladder of caps set by terrain and nearby enemies. Both paths also keep
 * a peak, maxDetect, which may wear down by chance while the level is 0. The hook lets code that
 * knows only the game state reach the same entry point.
 */
#include "air/detection.h"

#include "state/records/random_streams.h"
#include "state/hooks/query_hooks.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

namespace {

constexpr int kMaxDetection = 10;

// Takes a 64-bit sum, so an extreme delta cannot overflow before it is clamped.
int ClampLevel(int64_t v) {
    return v < 0 ? 0 : v > kMaxDetection ? kMaxDetection : int(v);
}

int ChangeLocationDetection(int loc, int delta) {
    if (!IsLiveLocation(loc)) return 0;
    City_s& city = gCities.city[loc];
    const int level = ClampLevel(int64_t(city.detect) + delta);
    city.detect = uint8_t(level);
    if (level == 0 && GetUnitRandom(loc, 20) < city.maxDetect) --city.maxDetect;
    if (city.maxDetect < level) city.maxDetect = uint8_t(level);
    return level;
}

// A combat unit of another side on the map within the radius of (x, y).
bool IsEnemyCombatUnitWithin(int x, int y, int side, int radius) {
    for (int hx = x - radius; hx <= x + radius; ++hx)
        for (int hy = y - radius; hy <= y + radius; ++hy) {
            if (!IsHexInTable(hx, hy) || HexDistance(x, y, hx, hy) > radius) continue;
            // The guard ends the walk even if the unit chain loops back on itself.
            int guard = 0;
            for (int id = HexAt(hx, hy).firstUnit; IsUnitId(id) && guard < kMaxUnits;
                 id = gUnits[id].next, ++guard) {
                const Unit_s& e = gUnits[id];
                if (e.player != side && e.player > 0 && IsCombatUnit(id)) return true;
            }
        }
    return false;
}

// Outside reconnaissance mode the first test always holds. Within it, a unit in cover moves only
// below level 3 and one in the clear only below 5. An air base at 6 or more is frozen in the three
// air modes.
bool ChangeAllowed(int o, bool clear, bool airBase, int mode) {
    const bool opens = ((o < 3 || clear) && o < 5) || airBase || mode != kMapModeReconnaissance;
    const bool staysOpen =
        o < 6 || !airBase ||
        (mode != kMapModeReconnaissance && mode != kMapModeGroundAttack && mode != kMapModeAirfieldAttack);
    return opens && staysOpen;
}

int ChangeUnitDetection(int unit, int delta) {
    if (!IsUnitOnMap(unit)) return UnitAt(unit).detect;
    Unit_s& u = gUnits[unit];
    const int o = u.detect;
    const int x = GetUnitHexX(unit), y = GetUnitHexY(unit);
    const bool clear = GetHexTerrain(x, y) == kTerrainClear;
    const bool airBase = u.hq == kHqAirBase;
    const int mode = gGameState.mapMode;
    if (!ChangeAllowed(o, clear, airBase, mode)) return o;
    const int side = u.player;
    int n = ClampLevel(int64_t(o) + delta);
    if (n == 0 && GetUnitRandom(unit, 11) < u.maxDetect) --u.maxDetect;
    // Each cap is tested only when the ones before it did not hold, and the
    // neighbourhood searches run only when the cheaper tests leave it open.
    const bool notRecon = mode != kMapModeReconnaissance;
    // The first cap that applies wins. In cover at n = 4 with the nearest enemy combat unit 3
    // hexes off and no enemy-held hex adjacent, the first cap passes and the second cuts n to 2.
    if (!(n <= 1 || airBase || clear || IsEnemyCombatUnitWithin(x, y, side, 3))) {
        n = 1;
    } else if (!(n < 3 || airBase || clear || IsNextToEnemyHeldHex(x, y, side) ||
                 (notRecon && IsEnemyCombatUnitWithin(x, y, side, 2)))) {
        n = 2;
    } else if (!(n < 5 || airBase || IsEnemyUnitAdjacent(x, y, side) ||
                 (notRecon && IsEnemyCombatUnitWithin(x, y, side, 2)))) {
        n = 4;
    } else if (airBase && n >= 6 &&
               (mode == kMapModeReconnaissance || mode == kMapModeGroundAttack ||
                mode == kMapModeAirfieldAttack)) {
        n = 5;
    }
    if (n > kMaxDetection) n = kMaxDetection;
    // Has to follow the caps, which can land below the old level.
    if (mode == kMapModeReconnaissance && n < o) n = o;
    u.detect = uint8_t(n);
    // A unit's peak climbs one point a call, where a location's jumps to the level.
    if (u.maxDetect < n) ++u.maxDetect;
    if (n > 0) {
        u.hidden = 0;
    } else if (!u.hidden && (u.maxDetect == 0 || !IsEnemyUnitAdjacent(x, y, side))) {
        u.hidden = 1;
    }
    return n;
}

} // namespace

bool IsNextToEnemyHeldHex(int x, int y, int side) {
    const int other = GetOtherSide(side);
    for (int dir = 0; dir < 6; ++dir) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, dir, &nx, &ny) && HexControlAt(nx, ny).owner == other) return true;
    }
    return false;
}

int AdjustDetectionLevel(int id, int delta) {
    if (id >= kUnitRefLocation) return ChangeLocationDetection(id - kUnitRefLocation, delta);
    return ChangeUnitDetection(id, delta);
}

void InstallAirQueryHooks() {
    gChangeDetectionLevelHook = &AdjustDetectionLevel;
}
