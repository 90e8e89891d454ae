#include "turn/supply/flood_queue.h"

#include <bit>

using std::size_t;

FloodQueue_c::FloodQueue_c(int cells)
    : bits0_((size_t(kMaxBudget) + 1) / 64, 0), bits1_((size_t(kMaxBudget) + 1) / 4096, 0),
      bits2_((size_t(kMaxBudget) + 1) / 262144, 0), pos_(size_t(cells > 0 ? cells : 1), -1) {
    nodes_.reserve(pos_.size());
}

void FloodQueue_c::Clear() {
    // Entries left open (a search that stopped early) and those left behind.
    for (const Node_s& n : nodes_) {
        head_[size_t(n.b)] = -1;
        pos_[size_t(n.cell)] = -1;
        bits0_[size_t(n.b >> 6)] = 0;
        bits1_[size_t(n.b >> 12)] = 0;
        bits2_[size_t(n.b >> 18)] = 0;
    }
    nodes_.clear();
    size_ = 0;
    top_ = 0;
}

int32_t FloodQueue_c::Highest(int32_t b) const {
    // Within b's word of each level first, then the words below it.
    for (int32_t i0 = b >> 6, lo = b & 63;;) {
        const uint64_t w0 = bits0_[size_t(i0)] & (lo == 63 ? ~uint64_t(0) : (uint64_t(2) << lo) - 1);
        if (w0) return i0 * 64 + 63 - std::countl_zero(w0);
        // The next word of level 0 below i0 that holds a mark.
        int32_t i1 = (i0 - 1) >> 6;
        if (i0 == 0) return 0;
        const int32_t bit1 = (i0 - 1) & 63;
        uint64_t w1 = bits1_[size_t(i1)] & (bit1 == 63 ? ~uint64_t(0) : (uint64_t(2) << bit1) - 1);
        if (!w1) {
            if (i1 == 0) return 0;
            int32_t i2 = (i1 - 1) >> 6;
            const int32_t bit2 = (i1 - 1) & 63;
            uint64_t w2 = bits2_[size_t(i2)] & (bit2 == 63 ? ~uint64_t(0) : (uint64_t(2) << bit2) - 1);
            while (!w2) {
                if (i2 == 0) return 0;
                w2 = bits2_[size_t(--i2)];
            }
            i1 = i2 * 64 + 63 - std::countl_zero(w2);
            w1 = bits1_[size_t(i1)];
        }
        i0 = i1 * 64 + 63 - std::countl_zero(w1);
        lo = 63;
    }
}
