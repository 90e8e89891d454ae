// STAND-IN until the computer opponent's front line is built (see the
// header).
#include "ai/values/placement_hex.h"

#include <algorithm>

#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"

namespace {

constexpr int kRings = 10;

// Follows the hex's unit chain through next; guard ends the walk even if the links form a loop.
// fort is only ever raised to true here, so the caller has to clear it first.
int SideUnitsIn(int x, int y, int side, bool* fort) {
    int n = 0;
    for (int id = GetFirstUnitInHex(x, y), guard = 0; id > 0 && id < kMaxUnits && guard < kMaxUnits;
         id = gUnits[id].next, ++guard) {
        if (gUnits[id].player != side) continue;
        ++n;
        if (IsFortUnit(id)) *fort = true;
    }
    return n;
}

} // namespace

uint64_t FindPlacementHexNear(int x, int y, int side, int maxUnits) {
    for (int r = 1; r <= kRings; ++r)
        for (int hx = x - r; hx <= x + r; ++hx)
            for (int hy = y - 2 * r; hy <= y + 2 * r; ++hy) {
                // The box reaches 2 * r rows either way, more than the ring needs; the distance
                // test keeps only hexes exactly r away.
                if (HexDistance(x, y, hx, hy) != r || !IsHexInPlayArea(hx, hy)) continue;
                if (HexControlAt(hx, hy).owner != side || IsWaterHex(hx, hy)) continue;
                bool fort = false;
                if (SideUnitsIn(hx, hy, side, &fort) >= maxUnits) continue;
                if (!fort && IsEnemyControlAdjacent(hx, hy, side)) continue;
                // x fills the low 32 bits and y the high ones, so (5, 7) becomes 5 + 7 * 2^32.
                return uint64_t(uint32_t(hx)) | (uint64_t(uint32_t(hy)) << 32);
            }
    return 0;
}
