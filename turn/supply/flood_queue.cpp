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
