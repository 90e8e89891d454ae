/*
 * Reads and sleeps go to the steady clock or to a shared counter, as one process-wide flag decides
 * at each call.
 */
#include "platform/sys/clock.h"

#include <chrono>
#include <thread>

namespace {
bool gVirtualOn = false;
int64_t gVirtualNow = 0;
} // namespace

int64_t SysNowMs() {
    if (gVirtualOn) return gVirtualNow;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SysSleepMs(int64_t ms) {
    // Also keeps a negative delay from moving virtual time backwards.
    if (ms <= 0) return;
    if (gVirtualOn) {
        gVirtualNow += ms;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SysUseVirtualClock(bool on, int64_t startMs) {
    gVirtualOn = on;
    // Each call restarts the counter, even with on already set, so earlier advances are lost.
    gVirtualNow = startMs;
}

void SysAdvanceVirtualClock(int64_t ms) {
    gVirtualNow += ms;
}

bool SysVirtualClockOn() {
    return gVirtualOn;
}
