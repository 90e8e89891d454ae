#include "turn/forts/fort_limits.h"

#include "ground/move/entry_cost.h"
#include "ground/move/sea_zones.h"
#include "ground/routes/enemy_pressure.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_queries.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"
#include "turn/forts/fort_distances.h"

namespace {

constexpr int kMapTableLast = 299;
constexpr int kMajorPort = 400;
constexpr int kPort = 100;
constexpr int kFrontDistance = 3;      // within it a hex may take level 2
constexpr int kLimitRearDistance = 20; // beyond it no fort is built
constexpr int kSwampMaxLevel = 2;

bool IsCityTerrain(int terrain) {
    return terrain == kTerrainCity || terrain == kTerrainUrban || terrain == kTerrainHeavyUrban;
}

int HexFortLevel(int x, int y, int side) {
    const int loc = GetLocationAtHex(x, y);
    const int port = loc > 0 ? CityAt(loc).portValue : 0;
    const bool city = IsCityTerrain(GetHexTerrain(x, y));
    if (HexHasFortUnit(x, y)) return port >= kMajorPort ? 5 : (port >= kPort || city) ? 4 : 3;
    if (port >= kPort || city || IsEnemyControlAdjacent(x, y, side)) return 3;
    // Every hex but the shore of zone 0 (Lake Ladoga) takes level 2 here: a
    // hex with no sea beside it (no zone) counts as well. Only that shore
    // goes on to the enemy's distance.
    if (GetAdjacentSeaZone(x, y) != kSeaZoneLadoga || IsNextToFortHexOfSide(x, y, side)) return 2;
    const int d = FortEnemyDistance(x, y, side);
    if (d <= kFrontDistance) return 2;
    return d > kLimitRearDistance ? 0 : 1;
}

} // namespace

int GetHexFortLimit(int x, int y, int side) {
    if (x < 0 || y < 0 || x > kMapTableLast || y > kMapTableLast) return 0;
    if (IsWaterHex(x, y)) return 0;
    int level = HexFortLevel(x, y, side);
    if (level > kSwampMaxLevel && GetHexTerrain(x, y) == kTerrainSwamp) level = kSwampMaxLevel;
    return FortLimitOfLevel(level);
}
