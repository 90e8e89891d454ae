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
//
// The entries lie in e[first, first + size) of a store of the list's
// capacity, so that an insertion moves the shorter of the two runs beside
// its place by one entry: most new entries go near the front (their MP left
// is below most of the list's), and moving the whole list up for each was
// most of a long search's time. When the shorter run's side has no room the
// entries are first moved to the middle of the free room.
struct PathOpenEntry_s {
    int16_t x, y;
    int32_t mp;
};

template <int Capacity> struct PathOpenList_s {
    PathOpenEntry_s e[Capacity];
    int size = 0;
    int first = Capacity / 2;

    bool Full() const { return size >= Capacity; }
    // Not to be called on a full list.
    void Insert(int x, int y, int mp) {
        int lo = 0, hi = size;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (e[first + mid].mp <= mp)
                lo = mid + 1;
            else
                hi = mid;
        }
        const bool down = lo < size - lo; // the run before the place is the shorter
        if (down ? first == 0 : first + size == Capacity) {
            const int room = Capacity - size;
            const int to = down ? (room + 1) / 2 : room / 2;
            std::memmove(&e[to], &e[first], size_t(size) * sizeof(PathOpenEntry_s));
            first = to;
        }
        if (down) {
            std::memmove(&e[first - 1], &e[first], size_t(lo) * sizeof(PathOpenEntry_s));
            --first;
        } else {
            std::memmove(&e[first + lo + 1], &e[first + lo], size_t(size - lo) * sizeof(PathOpenEntry_s));
        }
        e[first + lo] = {int16_t(x), int16_t(y), mp};
        ++size;
    }
    PathOpenEntry_s Take() { return e[first + --size]; }
};
