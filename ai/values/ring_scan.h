#pragma once
// The square and neighbour walks the computer opponent's searches share.
// Ring r around (x, y) is the square x - r .. x + r, y - r .. y + r, columns
// ascending and rows ascending within a column, taking the hexes at exactly
// distance r; the first that passes is the answer.
#include <cstdint>

#include "ground/routes/hex_searches.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/map_records.h"

template <class Test> bool AnyNeighbour(int x, int y, Test test) {
    for (int dir = 0; dir < kHexDirections; ++dir) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, dir, &nx, &ny) && test(nx, ny)) return true;
    }
    return false;
}

// The first hex of rings first .. last around (x, y) that passes the test
// (PackHex), 0 when none.
template <class Test> uint64_t ScanRings(int x, int y, int first, int last, Test test) {
    for (int r = first; r <= last; ++r)
        for (int hx = x - r; hx <= x + r; ++hx)
            for (int hy = y - r; hy <= y + r; ++hy)
                if (HexDistance(x, y, hx, hy) == r && test(hx, hy)) return PackHex(hx, hy);
    return 0;
}
