#pragma once
// A growable wide text buffer that keeps its text when it grows. The
// formatter's work buffers and the input box use it; it only ever grows, so
// that steady use allocates nothing.
#include <cstddef>

struct EngWideBuffer_s {
    char16_t* text = nullptr;
    int capacity = 0; // in characters

    EngWideBuffer_s() = default;
    EngWideBuffer_s(const EngWideBuffer_s&) = delete;
    EngWideBuffer_s& operator=(const EngWideBuffer_s&) = delete;
    ~EngWideBuffer_s() { Free(); }

    // Empty, holding nothing.
    void Init();
    void Free();
    // Grows to hold at least n characters, keeping every character already
    // held; a failed allocation keeps the old buffer. Returns the capacity.
    int Grow(int n);
    // Grows, then hands out the text (null when it could not hold n).
    char16_t* Get(int n);
};
