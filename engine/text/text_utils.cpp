/*
 * Copies, searches and reads numbers out of text, with copies cut to the destination and numbers
 * saturating instead of overflowing. The functions share no state. EngCleanTextInto only fits the
 * count to the destination and leaves the cleaning to EngCleanText, while both number readers skip
 * leading spaces and tabs through IsBlank.
 */
#include "engine/text/text_utils.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <string>

int EngWcsCopyN(char16_t* destination, const char16_t* source, int size, int maximum) {
    if (destination == nullptr || source == nullptr || size < 1) return 0;
    int limit = size - 1;
    // The smaller bound wins, and a negative maximum copies nothing: size 8 with maximum 20 copies
    // at most 7 characters.
    if (maximum < limit) limit = maximum < 0 ? 0 : maximum;
    int n = 0;
    while (n < limit && source[n] != 0) {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = 0;
    return n;
}

bool ContainsTextNoCase(const char* text, const char* pattern, bool ignoreCase) {
    if (text == nullptr || pattern == nullptr || text[0] == 0 || pattern[0] == 0) return false;
    auto wide = [ignoreCase](char c) {
        // Goes through unsigned char because a negative char would become a huge wint_t instead of
        // a code from 0 to 255.
        const wint_t w = static_cast<unsigned char>(c);
        return ignoreCase ? std::towlower(w) : w;
    };
    for (const char* t = text; *t != 0; ++t) {
        const char* a = t;
        const char* b = pattern;
        while (*a != 0 && *b != 0 && wide(*a) == wide(*b)) {
            ++a;
            ++b;
        }
        // The whole pattern was used up, so it matched at t; if the text ran out first, b is not
        // at its end.
        if (*b == 0) return true;
    }
    return false;
}

int EngCleanTextInto(const char16_t* source, int count, std::span<char16_t> destination, int flags) {
    if (destination.empty()) return 0;
    const size_t room = destination.size() - 1;
    if (count < 0) count = 0;
    if (size_t(count) > room) count = int(room > size_t(INT32_MAX) ? INT32_MAX : room);
    if (source == nullptr) {
        destination[0] = 0;
        return 0;
    }
    return EngCleanText(source, count, destination.data(), flags);
}

static bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

int32_t EngParseDecimal(const char16_t* text) {
    if (text == nullptr) return 0;
    const char16_t* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == u'-' || *p == u'+') {
        negative = *p == u'-';
        ++p;
    }
    // Accumulate as a negative magnitude so that INT32_MIN fits exactly.
    int64_t value = 0;
    while (*p >= u'0' && *p <= u'9') {
        value = value * 10 - (*p - u'0');
        if (value < int64_t(INT32_MIN)) value = int64_t(INT32_MIN) - 1; // saturated; keeps reading digits
        ++p;
    }
    // "-2147483648" gives INT32_MIN exactly, while the same digits without the sign end at
    // INT32_MAX below.
    if (negative) return value < int64_t(INT32_MIN) ? INT32_MIN : int32_t(value);
    const int64_t positive = -value;
    return positive > int64_t(INT32_MAX) ? INT32_MAX : int32_t(positive);
}

double EngParseReal(const char16_t* text) {
    if (text == nullptr) return 0.0;
    // Only the characters a number can hold are narrowed; the rest ends it.
    std::string narrow;
    const char16_t* p = text;
    while (IsBlank(*p))
        ++p;
    // The cap bounds the copy for endless digit runs; characters past the first 400 are ignored.
    for (; *p != 0 && narrow.size() < 400; ++p) {
        const char16_t c = *p;
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')
            narrow.push_back(char(c));
        else
            break;
    }
    if (narrow.empty()) return 0.0;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(narrow.c_str(), &end);
    // Characters such as "+-" pass the filter above yet form no number; strtod then consumes
    // nothing.
    if (end == narrow.c_str()) return 0.0;
    if (std::isinf(v)) return v < 0 ? -DBL_MAX : DBL_MAX;
    return v;
}
