#include "turn/supply/flood_queue.h"

using std::size_t;

FloodQueue_c::FloodQueue_c(int cells) : heap_(size_t(cells > 0 ? cells : 1)), pos_(size_t(cells > 0 ? cells : 1), -1) {}

void FloodQueue_c::Clear() {
    for (int i = 0; i < size_; ++i)
        pos_[size_t(heap_[size_t(i)].cell)] = -1;
    size_ = 0;
    seq_ = 0;
}

void FloodQueue_c::Place(int i, const Entry_s& e) {
    heap_[size_t(i)] = e;
    pos_[size_t(e.cell)] = i;
}

void FloodQueue_c::Up(int i) {
    const Entry_s e = heap_[size_t(i)];
    while (i > 0) {
        const int parent = (i - 1) / 2;
        if (!Before(e, heap_[size_t(parent)])) break;
        Place(i, heap_[size_t(parent)]);
        i = parent;
    }
    Place(i, e);
}

void FloodQueue_c::Down(int i) {
    const Entry_s e = heap_[size_t(i)];
    for (;;) {
        int child = 2 * i + 1;
        if (child >= size_) break;
        if (child + 1 < size_ && Before(heap_[size_t(child + 1)], heap_[size_t(child)])) ++child;
        if (!Before(heap_[size_t(child)], e)) break;
        Place(i, heap_[size_t(child)]);
        i = child;
    }
    Place(i, e);
}

bool FloodQueue_c::Push(int cell, int32_t b) {
    if (cell < 0 || size_t(cell) >= pos_.size()) return false;
    const int at = pos_[size_t(cell)];
    if (at >= 0) {
        // With a new insertion stamp a budget at least as high moves up.
        const bool raised = b >= heap_[size_t(at)].b;
        heap_[size_t(at)].b = b;
        heap_[size_t(at)].seq = ++seq_;
        if (raised)
            Up(at);
        else
            Down(at);
        return true;
    }
    if (size_t(size_) >= heap_.size()) return false;
    heap_[size_t(size_)] = {b, ++seq_, cell};
    pos_[size_t(cell)] = size_;
    ++size_;
    Up(size_ - 1);
    return true;
}

void FloodQueue_c::Pop(int* cell, int32_t* b) {
    const Entry_s top = heap_[0];
    pos_[size_t(top.cell)] = -1;
    --size_;
    if (size_ > 0) {
        heap_[0] = heap_[size_t(size_)];
        pos_[size_t(heap_[0].cell)] = 0;
        Down(0);
    }
    *cell = top.cell;
    *b = top.b;
}
