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
    bool Push(int cell, int32_t b) {
        if (cell < 0 || std::size_t(cell) >= pos_.size()) return false;
        const int at = pos_[std::size_t(cell)];
        if (at >= 0) {
            // With a new insertion stamp a budget at least as high moves up.
            const bool raised = b >= BudgetOf(heap_[std::size_t(at)].key);
            heap_[std::size_t(at)].key = Key(b, ++seq_);
            if (raised)
                Up(at);
            else
                Down(at);
            return true;
        }
        if (std::size_t(size_) >= heap_.size()) return false;
        heap_[std::size_t(size_)] = {Key(b, ++seq_), cell};
        pos_[std::size_t(cell)] = size_;
        ++size_;
        Up(size_ - 1);
        return true;
    }
    // An open entry as a run of pushes leaves it: its cell, its budget and
    // the stamp of the push that set it (the n-th push of the run has stamp n).
    struct OpenEntry_s {
        int32_t cell;
        int32_t b;
        uint32_t stamp;
    };
    // Puts the list back as the run left it after `pushes` pushes, its
    // open entries given in any order; the next push gets the next stamp,
    // so the entries are taken in the order the run would take them.
    void Reopen(const OpenEntry_s* entries, int n, uint32_t pushes);
    // Takes the entry with the most budget (the newest among equals).
    void Pop(int* cell, int32_t* b) {
        const Entry_s top = heap_[0];
        pos_[std::size_t(top.cell)] = -1;
        --size_;
        if (size_ > 0) {
            heap_[0] = heap_[std::size_t(size_)];
            pos_[std::size_t(heap_[0].cell)] = 0;
            Down(0);
        }
        *cell = top.cell;
        *b = BudgetOf(top.key);
    }

  private:
    // The order in one key: the budget (its sign bit flipped, so that the
    // unsigned order is the signed one) above the insertion stamp; the
    // larger key comes first.
    struct Entry_s {
        uint64_t key;
        int32_t cell;
    };
    static uint64_t Key(int32_t b, uint32_t seq) { return uint64_t(uint32_t(b) ^ 0x80000000u) << 32 | seq; }
    static int32_t BudgetOf(uint64_t key) { return int32_t(uint32_t(key >> 32) ^ 0x80000000u); }
    void Place(int i, const Entry_s& e) {
        heap_[std::size_t(i)] = e;
        pos_[std::size_t(e.cell)] = i;
    }
    // A four-way heap: half the levels of a binary one for a take, which is
    // most of a flood's work on the list. The keys are all different, so
    // the order taken is the keys' order whatever the heap's shape.
    static constexpr int kWays = 4;
    void Up(int i) {
        const Entry_s e = heap_[std::size_t(i)];
        while (i > 0) {
            const int parent = (i - 1) / kWays;
            if (e.key <= heap_[std::size_t(parent)].key) break;
            Place(i, heap_[std::size_t(parent)]);
            i = parent;
        }
        Place(i, e);
    }
    void Down(int i) {
        const Entry_s e = heap_[std::size_t(i)];
        for (;;) {
            const int first = kWays * i + 1;
            if (first >= size_) break;
            const int last = first + kWays < size_ ? first + kWays : size_;
            int child = first;
            for (int k = first + 1; k < last; ++k)
                if (heap_[std::size_t(k)].key > heap_[std::size_t(child)].key) child = k;
            if (heap_[std::size_t(child)].key <= e.key) break;
            Place(i, heap_[std::size_t(child)]);
            i = child;
        }
        Place(i, e);
    }

    std::vector<Entry_s> heap_;
    std::vector<int32_t> pos_; // index in heap_ of an open cell, -1 otherwise
    int size_ = 0;
    uint32_t seq_ = 0;
};
