/*
 * Turns a unit name into a sortable number and compares names by it. UnitNameNumberKey scans the
 * text once, tracking whether it is inside an arabic or a roman number, and
 * CompareUnitNamesNaturally falls back to byte order when two keys are equal.
 */
#include "report/units/unit_name_order.h"

#include <cstring>

namespace {

int RomanDigitValue(char c) {
    switch (c) {
    case 'I':
        return 1;
    case 'V':
        return 5;
    case 'X':
        return 10;
    case 'L':
        return 50;
    case 'C':
        return 100;
    case 'D':
        return 500;
    case 'M':
        return 1000;
    default:
        return 0;
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

enum Run_e { kRunNone = 0, kRunArabic = 1, kRunRoman = 2 };

// Numbers of hostile names saturate instead of wrapping.
constexpr int64_t kNumberCap = int64_t(1) << 40;

} // namespace

int64_t UnitNameNumberKey(const char* name) {
    if (name == nullptr || name[0] == 0 || (name[0] == ' ' && name[1] == 0)) return 0;
    int64_t num = 0, saved = 0;
    int run = kRunNone;
    const size_t len = strlen(name);
    for (size_t i = 0; i < len; ++i) {
        const char c = name[i];
        // The character after the last one counts as a blank.
        const char next = i + 1 < len ? name[i + 1] : ' ';
        if (c == '/') {
            // In "II/12" the 2 is set aside here and the scan starts afresh for the 12.
            saved = num;
            num = 0;
            run = kRunNone;
            continue;
        }
        if (run == kRunNone) {
            // Once a number is kept, later words are ignored; only a slash starts a new search.
            if (num != 0) continue;
            const bool wordStart = i == 0 || name[i - 1] == ' ' || name[i - 1] == '/';
            if (!wordStart) continue;
            if (c >= '1' && c <= '9') {
                run = kRunArabic;
                num = c - '0';
            } else if (RomanDigitValue(c) > 0) {
                run = kRunRoman;
                const int v = RomanDigitValue(c);
                // A smaller numeral before a larger one is subtracted: "IX" gives -1 + 10 = 9.
                num = RomanDigitValue(next) > v ? -v : v;
            }
            continue;
        }
        if (run == kRunArabic && IsDigit(c)) {
            num = num * 10 + (c - '0');
            if (num > kNumberCap) num = kNumberCap;
            continue;
        }
        if (run == kRunRoman && RomanDigitValue(c) > 0) {
            const int v = RomanDigitValue(c);
            num += RomanDigitValue(next) > v ? -v : v;
            continue;
        }
        // Any other character ends the run.
        const bool keeps =
            c == ' ' || c == '.' || (run == kRunArabic && (c == 's' || c == 'n' || c == 'r' || c == 't'));
        if (!keeps) num = 0;
        run = kRunNone;
    }
    if (num == 50 && strstr(name, kHonourTitleNotANumber) != nullptr) num = 0;
    // "II/12" gives 12 * 100 + 2 = 1202, between plain 12 at 1200 and 13 at 1300.
    return num * 100 + saved % 100;
}

int CompareUnitNamesNaturally(const char* a, const char* b) {
    const int64_t ka = UnitNameNumberKey(a), kb = UnitNameNumberKey(b);
    if (ka != kb) return ka < kb ? -1 : 1;
    // Neither name may be null here, although the key function accepts null.
    const int c = strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
