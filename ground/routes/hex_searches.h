#pragma once
// Small searches around a hex for the computer opponent and the placement
// rules: a free friendly hex for a displaced or newly placed unit, and where
// reinforcements arrive.
#include <cstdint>

// A hex answered as x in the low and y in the high 32 bits.
constexpr uint64_t PackHex(int x, int y) {
    return uint64_t(uint32_t(x)) | (uint64_t(uint32_t(y)) << 32);
}
constexpr int PackedHexX(uint64_t hex) {
    return int(int32_t(uint32_t(hex)));
}
constexpr int PackedHexY(uint64_t hex) {
    return int(int32_t(uint32_t(hex >> 32)));
}

struct FreeHexRequest_s {
    int x, y;     // where to look
    int side;     // whose hex
    int maxUnits; // free below this many units of any side; 0: fewer than 2, none of them combat units
};

// A hex of the side in the play area, not Water and with no enemy-controlled
// neighbour (IsEnemyControlAdjacent), that is free: the given hex itself when
// it is free enough, else the neighbour with the fewest units, looking once
// more around the last neighbour that qualified but was not taken. When none
// is found, the given hex itself.
uint64_t FindNearestFreeFriendlyHex(const FreeHexRequest_s& request);

// The location of the side (and of the nation unless 0), linked to the
// main supply net, whose hex and land neighbours hold no unit and whose
// nearest enemy combat unit is more than 5 hexes away, nearest to (x, y) by
// distance plus the difference in rows (the first on ties); 0 when none.
int FindArrivalLocation(int x, int y, int side, int nation);

// Moves an arrival hex that the side's supply net reaches to a neighbour
// with no unit, else one unit, else two: land in the play area, reached by
// the supply net, owned by the side and more than 3 hexes from the nearest
// enemy combat unit (the first in direction order). True when moved.
bool AdjustArrivalHex(int* x, int* y, int side);
