/*
 * Checks that virtual time starts at the given value and then moves by exactly the slept and
 * advanced milliseconds.
 */
#include "platform/sys/clock.h"

#include <gtest/gtest.h>

TEST(SysClock, VirtualClockMovesOnlyWhenTold) {
    SysUseVirtualClock(true, 1000);
    EXPECT_EQ(SysNowMs(), 1000);
    SysSleepMs(66);
    EXPECT_EQ(SysNowMs(), 1066);
    SysAdvanceVirtualClock(34);
    EXPECT_EQ(SysNowMs(), 1100);
    SysUseVirtualClock(false);
    int64_t a = SysNowMs();
    EXPECT_GE(SysNowMs(), a);
}
