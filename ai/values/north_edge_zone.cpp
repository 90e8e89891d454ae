/*
 * Defines the strip as the exact opposite of IsSouthOfNorthStrip, so both share one boundary.
 */
#include "ai/values/north_edge_zone.h"

#include "ground/attacks/battle_predicates.h"

bool IsHexInNorthEdgeZone(int x, int y) {
    return !IsSouthOfNorthStrip(x, y);
}
