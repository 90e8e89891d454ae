#pragma once
// Integer helpers shared by every rules folder. They live at the base so that
// the game-state queries can use them too; forces/ceil_div.h and the supply
// rules include this header rather than keeping copies.
#include <cstdint>

// v held to the 32-bit range.
constexpr int32_t ClampI32(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v);
}
// field += n, the sum held to the 32-bit range (the rules' counts saturate).
constexpr void AddClampedI32(int32_t& field, int64_t n) {
    field = ClampI32(int64_t(field) + n);
}
// v held to the 16-bit range.
constexpr int16_t ClampI16(int64_t v) {
    return v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : int16_t(v);
}
// v held to 0..255.
constexpr uint8_t ClampU8(int64_t v) {
    return v < 0 ? 0 : v > UINT8_MAX ? UINT8_MAX : uint8_t(v);
}

// a / b rounded up when the remainder is above 0; 0 when either operand is 0.
// Division otherwise truncates toward zero like the rest of the rules.
constexpr int CeilDiv(int a, int b) {
    if (a == 0 || b == 0) return 0;
    if (b == -1) return a == INT32_MIN ? INT32_MAX : -a; // the one quotient that overflows
    const int q = a / b;
    return a % b > 0 ? q + 1 : q;
}
constexpr int64_t CeilDiv64(int64_t a, int64_t b) {
    if (a == 0 || b == 0) return 0;
    if (b == -1) return a == INT64_MIN ? INT64_MAX : -a;
    const int64_t q = a / b;
    return a % b > 0 ? q + 1 : q;
}

// part x 100 / whole in 64 bits, part taken as 0 when negative, held to
// [min, max]. When whole is 0 or less: max for a part above 0, min otherwise.
constexpr int ClampedPercent(int64_t part, int64_t whole, int max, int min) {
    if (part < 0) part = 0;
    if (whole <= 0) return part > 0 ? max : min;
    // part <= INT64_MAX / 100 keeps the product in range; larger parts are
    // above any whole they could be measured against here.
    const int64_t p = part > INT64_MAX / 100 ? INT64_MAX / whole : part * 100 / whole;
    if (p > max) return max;
    if (p < min) return min;
    return int(p);
}
