#pragma once
#include <cstdint>

// The program's one clock: milliseconds from a 64-bit monotonic source.
// Tests switch to a virtual clock that only moves when told to, so that
// delays and deadlines are repeatable.
int64_t SysNowMs();
void SysSleepMs(int64_t ms);

// Test seam: while the virtual clock is on, SysNowMs answers its value and
// SysSleepMs advances it instead of sleeping.
void SysUseVirtualClock(bool on, int64_t startMs = 0);
void SysAdvanceVirtualClock(int64_t ms);
bool SysVirtualClockOn();
