/*
 * Pins the edge results of the integer helpers with tables of inputs and expected values, then
 * checks two pieces of global state, the route hex list and the report reset hook. The last two
 * tests set their starting state first, since those globals outlive a single test.
 */
#include "state/records/int_math.h"

#include <gtest/gtest.h>

#include <climits>

#include "forces/ceil_div.h"
#include "state/hooks/report_hooks.h"
#include "state/queries/route_hex_list.h"

namespace {

TEST(IntMath, CeilDivRoundsUpOnAPositiveRemainder) {
    struct Case_s {
        int a, b, expected;
    };
    // The quotient truncates toward zero and gains one when the remainder is above zero: 7 / -2 is
    // -3 remainder 1, so -2, while -7 / 2 leaves -1 and stays -3. A zero divisor gives 0, and
    // INT_MIN / -1, which does not fit, gives INT_MAX.
    const Case_s cases[] = {
        {7, 2, 4},       {6, 2, 3},   {1, 100, 1}, {0, 5, 0},   {5, 0, 0},
        {0, 0, 0},       {-7, 2, -3}, {7, -2, -2}, {-7, -2, 3}, {INT_MIN, -1, INT_MAX},
        {6570, 100, 66}, // the remainder decides, not the sign
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(c.expected, CeilDiv(c.a, c.b)) << c.a << "/" << c.b;
    EXPECT_EQ(int64_t(30000000001), CeilDiv64(int64_t(90000000001), 3));
    EXPECT_EQ(0, CeilDiv64(0, 7));
    EXPECT_EQ(INT64_MAX, CeilDiv64(INT64_MIN, -1));
    static_assert(CeilDiv(4 * 60, 5) == 48);
}

TEST(IntMath, ClampedPercent) {
    struct Case_s {
        int64_t part, whole;
        int max, min, expected;
    };
    // With a whole of 0 the part picks the bound: 5 gives the maximum 999, while 0 and -3 give the
    // minimum 7.
    const Case_s cases[] = {
        {8, 10, 100, 0, 80},         {30, 10, 100, 0, 100},
        {-5, 10, 100, 0, 0},         {5, 0, 999, 0, 999},
        {0, 0, 999, 7, 7},           {-3, 0, 999, 7, 7},
        {1, 100, 100, 20, 20},       {10, 1, 999, 0, 999},
        {INT64_MAX, 1, 999, 0, 999}, {3000000000, 6000000000, 100, 0, 50},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(c.expected, ClampedPercent(c.part, c.whole, c.max, c.min)) << c.part;
}

TEST(IntMath, SaturatingConversionsHoldToTheTargetRange) {
    struct Case_s {
        int64_t v;
        int32_t i32;
        int16_t i16;
        uint8_t u8;
    };
    const Case_s cases[] = {
        {0, 0, 0, 0},
        {255, 255, 255, 255},
        {256, 256, 256, 255},
        {-1, -1, -1, 0},
        {32767, 32767, 32767, 255},
        {32768, 32768, 32767, 255},
        {-32769, -32769, -32768, 0},
        {int64_t(INT32_MAX) + 1, INT32_MAX, 32767, 255},
        {int64_t(INT32_MIN) - 1, INT32_MIN, -32768, 0},
        {INT64_MAX, INT32_MAX, 32767, 255},
        {INT64_MIN, INT32_MIN, -32768, 0},
    };
    for (const Case_s& c : cases) {
        EXPECT_EQ(c.i32, ClampI32(c.v)) << c.v;
        EXPECT_EQ(c.i16, ClampI16(c.v)) << c.v;
        EXPECT_EQ(c.u8, ClampU8(c.v)) << c.v;
    }
}

TEST(RouteHexList, HoldsAThousandHexes) {
    ClearHexList();
    for (int i = 0; i < 1005; ++i)
        AddHexToList(i, i + 1);
    // The five adds past the end are dropped, so the last entry keeps (999, 1000).
    EXPECT_EQ(kRouteHexListSize, gHexListCount);
    EXPECT_EQ(999, gHexList[999].x);
    EXPECT_EQ(1000, gHexList[999].y);
    ClearHexList();
    EXPECT_EQ(0, gHexListCount);
    // A negative count must not become an index: the next add lands in entry 0.
    gHexListCount = -4; // damaged from outside
    AddHexToList(3, 4);
    EXPECT_EQ(1, gHexListCount);
    EXPECT_EQ(3, gHexList[0].x);
}

int gResets = 0;
TEST(ReportHooks, ResetGoesToTheInstalledReport) {
    gResets = 0;
    gResetReportFiltersHook = nullptr;
    ResetReportFilters(); // nothing installed: nothing happens
    gResetReportFiltersHook = [] { ++gResets; };
    ResetReportFilters();
    ResetReportFilters();
    EXPECT_EQ(2, gResets);
    gResetReportFiltersHook = nullptr;
}

} // namespace
