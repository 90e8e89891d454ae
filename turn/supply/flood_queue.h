#pragma once
// The open list of the budget floods (the supply and rail floods and the
// nearest-location search): the entry with the most budget left is taken
// first, among equal budgets the one inserted last. It keeps one entry per
// grid cell: raising the budget of a cell that is still open moves its entry
// to where a new insertion would stand. A flood that re-inserted the cell
// instead would later take the old entry and find nothing to improve with
// it, so both give the same expansion order; this one simply never holds
// more entries than the grid has cells.
//
// Budgets run from 0 to kMaxBudget. Each budget has a stack of entries,
// the newest on top, and a three-level bit map marks the budgets whose
// stack may hold an entry: a take reads the highest marked budget's top.
// A cell pushed again leaves its old entry behind, which no longer names
// the cell's place and is dropped when met.
#include <cstddef>
#include <cstdint>
#include <vector>

class FloodQueue_c {
  public:
    static constexpr int32_t kMaxBudget = (1 << 20) - 1;

    explicit FloodQueue_c(int cells);

    void Clear();
    bool Empty() const { return size_ == 0; }
    int Size() const { return size_; }
    // Inserts the cell with budget b, or moves its open entry to b.
    // Answers false for a cell outside the grid or a budget outside
    // 0..kMaxBudget.
    bool Push(int cell, int32_t b) {
        if (cell < 0 || std::size_t(cell) >= pos_.size() || b < 0 || b > kMaxBudget) return false;
        // The stacks reach as high as the budgets pushed (a short search
        // never pays for a flood's).
        if (std::size_t(b) >= head_.size()) head_.resize(std::size_t(b) + 1, -1);
        int32_t& at = pos_[std::size_t(cell)];
        if (at < 0) ++size_;
        at = int32_t(nodes_.size());
        nodes_.push_back({cell, head_[std::size_t(b)], b});
        if (head_[std::size_t(b)] < 0) Mark(b);
        head_[std::size_t(b)] = at;
        if (b > top_) top_ = b;
        return true;
    }
    // Takes the entry with the most budget (the newest among equals); a
    // cell of -1 from an empty list.
    void Pop(int* cell, int32_t* b) {
        if (size_ == 0) { // nothing open: nothing to take
            *cell = -1;
            *b = 0;
            return;
        }
        for (;;) {
            int32_t& h = head_[std::size_t(top_)];
            if (h < 0) {
                top_ = Highest(top_);
                continue;
            }
            const Node_s n = nodes_[std::size_t(h)];
            const int32_t at = h;
            h = n.next;
            if (h < 0) Unmark(top_);
            if (pos_[std::size_t(n.cell)] != at) continue; // left behind by a later push
            pos_[std::size_t(n.cell)] = -1;
            --size_;
            *cell = n.cell;
            *b = n.b;
            return;
        }
    }

  private:
    struct Node_s {
        int32_t cell;
        int32_t next; // the entry below in the same budget's stack, -1 none
        int32_t b;
    };
    void Mark(int32_t b) {
        bits0_[std::size_t(b >> 6)] |= uint64_t(1) << (b & 63);
        bits1_[std::size_t(b >> 12)] |= uint64_t(1) << ((b >> 6) & 63);
        bits2_[std::size_t(b >> 18)] |= uint64_t(1) << ((b >> 12) & 63);
    }
    void Unmark(int32_t b) {
        uint64_t& w0 = bits0_[std::size_t(b >> 6)];
        w0 &= ~(uint64_t(1) << (b & 63));
        if (w0) return;
        uint64_t& w1 = bits1_[std::size_t(b >> 12)];
        w1 &= ~(uint64_t(1) << ((b >> 6) & 63));
        if (w1) return;
        bits2_[std::size_t(b >> 18)] &= ~(uint64_t(1) << ((b >> 12) & 63));
    }
    // The highest marked budget at or below b; 0 when none (its stack is
    // then empty, which only a take from an empty list would meet).
    int32_t Highest(int32_t b) const;

    std::vector<int32_t> head_; // per budget: its newest entry, -1 none
    std::vector<uint64_t> bits0_, bits1_, bits2_;
    std::vector<Node_s> nodes_;
    std::vector<int32_t> pos_; // the node of an open cell's entry, -1 none
    int size_ = 0;
    int32_t top_ = 0; // no marked budget lies above
};
