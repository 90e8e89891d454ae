/*
 * Maps coordinates to a sea zone by trying fixed boxes in turn; the first match decides, so the
 * order of the tests is part of the result. The neighbour lookup applies the same boxes to the
 * water hexes around a hex.
 */
#include "ground/move/sea_zones.h"

#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"

int GetSeaZone(int x, int y) {
    if (x == 6) {
        if (y == 51) return kSeaZoneNone;
    } else {
        if ((x >= 95 && x <= 97 && y == 111) || (x == 98 && y == 112) || (x >= 53 && x <= 77 && y < 9) ||
            (x > 64 && y >= 21 && y <= 51) || (x >= 78 && x <= 79 && y >= 109 && y <= 110) ||
            (x == 70 && y == 115) || (x == 101 && y == 107))
            return kSeaZoneNone;
        // Must precede the Baltic test: (80, 6) lies in both boxes and has to answer Ladoga.
        if ((x >= 82 && x <= 90 && y >= 4 && y <= 16) || (x >= 79 && x <= 89 && y >= 4 && y <= 8) ||
            (x == 82 && y == 3))
            return kSeaZoneLadoga;
    }
    if (y < 52 && x < 82) return kSeaZoneBaltic;
    if (x == 15) return y == 52 ? kSeaZoneBaltic : kSeaZoneNone;
    if (x == 108 && y == 116) return kSeaZoneBlackSea;
    // Tested before the wider Black Sea box, which also covers (110, 110).
    if (x >= 99 && x <= 121 && y >= 102 && y <= 116) return kSeaZoneAzov;
    if (x == 112 && y == 117) return kSeaZoneAzov;
    if (x >= 63 && x <= 135 && y > 107) return kSeaZoneBlackSea;
    if (x == 108) return kSeaZoneNone;
    if (x == 84) return y == 107 ? kSeaZoneBlackSea : kSeaZoneNone;
    if (x > 158 && y > 103) return kSeaZoneCaspian;
    return kSeaZoneNone;
}

int GetAdjacentSeaZone(int x, int y) {
    int zone = kSeaZoneNone;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny) || !IsWaterHex(nx, ny)) continue;
        const int z = GetSeaZone(nx, ny);
        // No break here, so a later direction overrides an earlier one.
        if (z != kSeaZoneNone) zone = z;
    }
    return zone;
}
