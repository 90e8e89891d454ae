#pragma once
// The open list of the budget floods (the supply and rail floods and the
// nearest-location search): the entry with the most budget left is taken
// first, among equal budgets the one inserted last. It keeps one entry per
// grid cell: raising the budget of a cell that is still open moves its entry
// to where a new insertion would stand. A flood that re-inserted the cell
// instead would later take the old entry and find nothing to improve with
// it, so both give the same expansion order; this one simply never holds
// more entries than the grid has cells.
#include <cstddef>
#include <cstdint>
#include <vector>

class FloodQueue_c {
  public:
    explicit FloodQueue_c(int cells);

    void Clear();
    bool Empty() const { return size_ == 0; }
    int Size() const { return size_; }
    // Inserts the cell with budget b, or raises its open entry to b.
    // Answers false when the list is full (never while cells stay in range).
    bool Push(int cell, int32_t b);
    // Takes the entry with the most budget (the newest among equals).
    void Pop(int* cell, int32_t* b);

  private:
    struct Entry_s {
        int32_t b;
        uint32_t seq;
        int32_t cell;
    };
    static bool Before(const Entry_s& a, const Entry_s& c) { return a.b > c.b || (a.b == c.b && a.seq > c.seq); }
    void Up(int i);
    void Down(int i);
    void Place(int i, const Entry_s& e);

    std::vector<Entry_s> heap_;
    std::vector<int32_t> pos_; // index in heap_ of an open cell, -1 otherwise
    int size_ = 0;
    uint32_t seq_ = 0;
};
