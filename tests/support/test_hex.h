#pragma once
// A hex of the small test fronts and its neighbour in a direction (0 east,
// 1 south-east, 2 south-west, 3 west, 4 north-west, 5 north-east). One home
// for both the ground and the supply fronts, so that a test that uses both
// sees one definition.
#include "state/queries/hex_access.h"

namespace {

struct Hex {
    int x, y;
    bool operator==(const Hex&) const = default;
};

inline Hex Step(Hex h, int dir) {
    Hex n{};
    GetHexNeighbour(h.x, h.y, dir, &n.x, &n.y);
    return n;
}

} // namespace
