/*
 * Judges from the six hexes around a unit whether it has a way out, which is a neighbour held by
 * its own side or, for the full test, a port with water beside it.
 */
#include "ground/attacks/cut_off.h"

#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/table_access.h"

namespace {

// Whether some neighbour of the unit's hex is held by its side, and whether
// some neighbour is Water.
struct Neighbours_s {
    bool friendly = false;
    bool water = false;
};

Neighbours_s LookAround(int unit) {
    Neighbours_s n;
    const int side = gUnits[unit].player;
    const int x = GetUnitHexX(unit);
    const int y = GetUnitHexY(unit);
    for (int dir = 0; dir < 6; ++dir) {
        int nx = 0, ny = 0;
        // Directions that lead off the map count as neither friendly nor water.
        if (!GetHexNeighbour(x, y, dir, &nx, &ny)) continue;
        if (HexControlAt(nx, ny).owner == side) n.friendly = true;
        if (IsWaterHex(nx, ny)) n.water = true;
    }
    return n;
}

} // namespace

bool HasNoFriendlyNeighbour(int unit) {
    if (!IsUnitId(unit)) return false;
    return !LookAround(unit).friendly;
}

bool IsUnitCutOff(int unit) {
    if (!IsUnitId(unit)) return false;
    const Neighbours_s n = LookAround(unit);
    if (n.friendly) return false;
    const int loc = GetLocationAtHex(GetUnitHexX(unit), GetUnitHexY(unit));
    // The port must be in the unit's own hex; water alone does not help.
    if (loc > 0 && CityAt(loc).portValue > 0 && n.water) return false;
    return true;
}
