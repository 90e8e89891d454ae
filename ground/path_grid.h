#pragma once
// The path grid in which the movement searches, the supply floods and the
// nearest-location search run, one at a time: 184 x 140 cells indexed
// x * 140 + y (WorkGridIndex). A cell belongs to the current search only when
// its generation equals gPathGeneration; searches that clear the grid first
// test the movement points alone.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "state/queries/shared_grids.h"

struct PathCell_s {
    int32_t mp; // movement points (or budget) left
    uint16_t generation;
};

extern PathCell_s gPathGrid[kWorkGridCells];
extern int32_t gPathGeneration;

// The cell of a hex on the work grid (x 0..183, y 0..139).
inline PathCell_s& PathCellAt(int x, int y) {
    return gPathGrid[x * 140 + y];
}

// The open list of the searches in this grid: entries {x, y, MP left} kept
// sorted by MP left ascending, the last one taken first. A new entry goes
// directly after the last entry whose MP left is at most its own, so among
// equal values the newest is taken first. Lives on the stack of its search;
// the search decides what a full list means before it inserts.
struct PathOpenEntry_s {
    int16_t x, y;
    int32_t mp;
};

template <int Capacity> struct PathOpenList_s {
    PathOpenEntry_s e[Capacity];
    int size = 0;

    bool Full() const { return size >= Capacity; }
    // Not to be called on a full list.
    void Insert(int x, int y, int mp) {
        int lo = 0, hi = size;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (e[mid].mp <= mp)
                lo = mid + 1;
            else
                hi = mid;
        }
        std::memmove(&e[lo + 1], &e[lo], size_t(size - lo) * sizeof(PathOpenEntry_s));
        e[lo] = {int16_t(x), int16_t(y), mp};
        ++size;
    }
    PathOpenEntry_s Take() { return e[--size]; }
};
