/*
 * Allocates the larger block before touching the old one, so a failed allocation leaves text and
 * capacity unchanged.
 */
#include "engine/text/wide_buffer.h"

#include <algorithm>
#include <new>

void EngWideBuffer_s::Init() {
    Free();
}

void EngWideBuffer_s::Free() {
    delete[] text;
    text = nullptr;
    capacity = 0;
}

int EngWideBuffer_s::Grow(int n) {
    if (n <= capacity) return capacity;
    char16_t* grown = new (std::nothrow) char16_t[static_cast<size_t>(n)];
    if (grown == nullptr) return capacity;
    if (text != nullptr) std::copy(text, text + capacity, grown);
    // The new tail is zeroed, so Get does not hand out uninitialised characters.
    std::fill(grown + capacity, grown + n, u'\0');
    delete[] text;
    text = grown;
    capacity = n;
    return capacity;
}

char16_t* EngWideBuffer_s::Get(int n) {
    return Grow(n) >= n ? text : nullptr;
}
