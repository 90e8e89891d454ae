#include "ai/values/north_edge_zone.h"

bool IsHexInNorthEdgeZone(int x, int y) {
    if (x >= 100) return false;
    const int bound = x < 80 ? 15 : 15 - (x - 80) * 15 / 20;
    return y < bound;
}
