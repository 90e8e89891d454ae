#pragma once
#include <atomic>
#include <cstdio>

// Diagnostic hook: code passes texts here (network errors, progress
// checkpoints) so that a build can route them somewhere. Without a sink they
// go nowhere and cost a test of one pointer; a debug build or a test installs
// one. The sink may be called from any thread (the server client's worker
// traces too), so it must lock what it keeps. Header-only, so that the
// transport of the server client can trace without linking the engine.
using EngTraceSink = void (*)(const char* text);
inline std::atomic<EngTraceSink> gEngTraceSink{nullptr};

inline void SetEngTraceSink(EngTraceSink sink) {
    gEngTraceSink.store(sink);
}

template <class... A> inline void EngTrace(const char* format, const A&... args) {
    EngTraceSink sink = gEngTraceSink.load(std::memory_order_relaxed);
    if (!sink || !format) return;
    if constexpr (sizeof...(A) == 0) {
        sink(format);
    } else {
        char text[1536];
        std::snprintf(text, sizeof text, format, args...);
        sink(text);
    }
}
