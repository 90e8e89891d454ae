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
// Kept as that order needs it: the distinct values of MP left in ascending
// order, each with the stack of its entries (newest on top), linked through
// a store of the list's capacity. Taking the last entry of the sorted list
// is popping the top of the highest value's stack. An insertion moves only
// the values above a new one, not the entries: moving the entries of a
// sorted array up for each new one was most of a long search's time.
struct PathOpenEntry_s {
    int16_t x, y;
    int32_t mp;
};

template <int Capacity> struct PathOpenList_s {
    int size = 0;

    bool Full() const { return size >= Capacity; }
    // Not to be called on a full list.
    void Insert(int x, int y, int mp) {
        int slot = freeSlot_;
        if (slot >= 0)
            freeSlot_ = below_[slot];
        else
            slot = slotsUsed_++;
        entry_[slot] = {int16_t(x), int16_t(y), mp};
        int lo = 0, hi = valueCount_;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (value_[mid].mp < mp)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == valueCount_ || value_[lo].mp != mp) {
            std::memmove(&value_[lo + 1], &value_[lo], size_t(valueCount_ - lo) * sizeof(Value_s));
            value_[lo] = {mp, -1};
            ++valueCount_;
        }
        below_[slot] = value_[lo].top;
        value_[lo].top = slot;
        ++size;
    }
    PathOpenEntry_s Take() {
        Value_s& v = value_[valueCount_ - 1];
        const int slot = v.top;
        v.top = below_[slot];
        if (v.top < 0) --valueCount_;
        below_[slot] = freeSlot_;
        freeSlot_ = slot;
        --size;
        return entry_[slot];
    }

  private:
    struct Value_s {
        int32_t mp;
        int32_t top; // the newest entry of this value
    };
    PathOpenEntry_s entry_[Capacity];
    int32_t below_[Capacity]; // the next older entry of the same value, or the next free slot
    Value_s value_[Capacity];
    int valueCount_ = 0;
    int slotsUsed_ = 0;
    int freeSlot_ = -1;
};
