#pragma once
// Text utilities for display and entry: bounded copying, cleaning into a
// destination of known capacity, and the number readers of the prompts.
// Word wrapping and the plain cleaner live with the fonts (engine/media/fonts.h);
// the growable buffer is engine/text/wide_buffer.h.
#include <cstdint>
#include <span>

#include "engine/media/fonts.h"
#include "engine/text/wide_buffer.h"

// Copies at most maximum characters of source, never more than size - 1,
// and always terminates. Answers the characters copied; 0 (nothing written)
// for a missing destination or source or a size below 1.
int EngWcsCopyN(char16_t* destination, const char16_t* source, int size, int maximum);
inline int EngWcsCopyN(std::span<char16_t> destination, const char16_t* source, int maximum) {
    const int size = destination.size() > size_t(INT32_MAX) ? INT32_MAX : int(destination.size());
    return EngWcsCopyN(destination.data(), source, size, maximum);
}

// EngCleanText into a destination of the given capacity (characters with
// the terminator): count is cut so that the copy always fits. Answers the
// copied length; 0 with nothing written for a capacity below 1.
int EngCleanTextInto(const char16_t* source, int count, std::span<char16_t> destination, int flags);

// The pattern occurs in the text. Both are 8-bit names, each byte widened to
// the character of the same code; with ignoreCase every character is first
// lowered by the C library's wide mapping (the program keeps the default
// locale, so only A-Z change). False when either is null or empty. The
// locate pop-up and the editor's searches match with it.
bool ContainsTextNoCase(const char* text, const char* pattern, bool ignoreCase = true);

// The decimal value at the start of a text: leading blanks, an optional
// sign, then digits up to the first other character. Values beyond the
// 32-bit range saturate at its limits. 0 when there are no digits.
int32_t EngParseDecimal(const char16_t* text);
// The floating-point value at the start of a text (blanks, sign, digits, a
// decimal point, an exponent); 0.0 when there is none. Out-of-range values
// saturate at the largest finite value of the sign.
double EngParseReal(const char16_t* text);
