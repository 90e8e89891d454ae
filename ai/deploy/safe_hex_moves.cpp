/*
 * Searches square boxes of growing size around a place and returns the first hex that SafeHexFits
 * accepts for the unit. With the enemy closer than 9 hexes, the centre is first shifted sideways,
 * away from the other side.
 */
#include "ai/deploy/safe_hex_moves.h"

#include <initializer_list>

#include "ai/values/enemy_distance.h"
#include "ground/zoc/zone_control.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"

namespace {

constexpr int kMaxSafeSupply = 89999;
constexpr int kSplitRow = 14;

bool SafeHexFits(int side, int x, int y, int startY, int unit) {
    // Refusing rows of 0 and below keeps a packed answer from ever being 0, the value for no hex.
    if (y <= 0 || !IsHexInPlayArea(x, y)) return false;
    // Start and candidate must lie on the same side of the split: from row 14, row 10 is allowed
    // and row 15 is not.
    if ((startY > kSplitRow) != (y > kSplitRow)) return false;
    if (HexControlAt(x, y).owner != side) return false;
    const int32_t supply = SupplyGridAt(x, y);
    if (supply < 1 || supply > kMaxSafeSupply) return false;
    const int terrain = GetHexTerrain(x, y);
    if (terrain == kTerrainWater || terrain <= 0) return false;
    const Unit_s& u = UnitAt(unit);
    // An air base needs ground its groups can take off from.
    const bool airfield =
        terrain == kTerrainClear || terrain == kTerrainLightWoods || terrain == kTerrainCity;
    if (u.hq == kHqAirBase && !airfield) return false;
    if (IsEnemyControlAdjacent(x, y, side)) return false;
    if (ListUnitsInHex(x, y, UnitListFilter::kAll) >= 2) return false;
    if (u.hq >= 1 && u.hq <= 4 && NearestEnemyDistanceToHex(x, y, side) <= 4) return false;
    return true;
}

} // namespace

int64_t FindSafeHexNear(int side, int x, int y, int unit) {
    if (!IsHexInPlayArea(x, y)) return 0;
    int cx = x;
    if (NearestEnemyDistanceToHex(x, y, side) < 9) {
        // The Axis shifts to lower columns, the Soviet side to higher: an Axis air base at column
        // 40 searches around 35.
        const int shift = UnitAt(unit).hq == kHqAirBase ? 5 : 1;
        cx = side == kSideAxis ? x - shift : x + shift;
    }
    for (int r : {1, 2, 4, 8, 16})
        for (int hx = cx - r; hx <= cx + r; ++hx)
            for (int hy = y - r; hy <= y + r; ++hy)
                if (SafeHexFits(side, hx, hy, y, unit)) return int64_t(hx) | (int64_t(hy) << 32);
    return 0;
}
