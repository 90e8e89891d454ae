#include "turn/supply/flood_queue.h"

using std::size_t;

FloodQueue_c::FloodQueue_c(int cells)
    : heap_(size_t(cells > 0 ? cells : 1)), pos_(size_t(cells > 0 ? cells : 1), -1) {}

void FloodQueue_c::Clear() {
    for (int i = 0; i < size_; ++i)
        pos_[size_t(heap_[size_t(i)].cell)] = -1;
    size_ = 0;
    seq_ = 0;
}

void FloodQueue_c::Reopen(const OpenEntry_s* entries, int n, uint32_t pushes) {
    Clear();
    for (int i = 0; i < n && size_t(size_) < heap_.size(); ++i) {
        const OpenEntry_s& e = entries[i];
        if (e.cell < 0 || size_t(e.cell) >= pos_.size() || pos_[size_t(e.cell)] >= 0) continue;
        heap_[size_t(size_)] = {Key(e.b, e.stamp), e.cell};
        pos_[size_t(e.cell)] = size_;
        ++size_;
    }
    // The parent of the last entry down to the root (none with one entry).
    for (int i = size_ > 1 ? (size_ - 2) / kWays : -1; i >= 0; --i)
        Down(i);
    seq_ = pushes;
}
