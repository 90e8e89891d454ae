#pragma once
// The engine's wide-text formatter: a small printf of its own through which
// every formatted text passes. It localises before it formats: the format and
// every string argument are replaced by their text in the player's language
// (translation table when in force, else the numbered language texts).
//
// Conversions: %d %i %u (32-bit decimal), %s %S (wide string), %c %C,
// %e %E %f %g %G (real), %x %X (hex with "0x"), %% and %@ (writes nothing).
// Flags '-' '+' '0' ' ', a width and a precision; nothing else. Arguments are
// type-checked: a missing argument or one of the wrong kind writes nothing.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "engine/text/language_texts.h"

// Fixed text buffers hold this many characters; the formatter writes at most
// its limit - 1 and always terminates.
inline constexpr int kEngTextLimit = 1536;
// Room of a specifier array; at most kEngMaxFormatSpecs - 1 are recorded.
inline constexpr int kEngMaxFormatSpecs = 50;

enum class EngSpecKind : uint8_t { Decimal, String, Character, Real, HexLower, HexUpper, Percent, AtSign };

// One conversion found in a format.
struct EngFormatSpec_s {
    EngSpecKind kind = EngSpecKind::Decimal;
    char16_t conversion = 0; // the conversion character as written
    char16_t flag = 0;       // 0, '-', '+', '0' or ' ' (the last one written)
    int ordinal = 0;         // number of the specifier within the format, from 0
    int width = 0;
    int precision = 0;
    int start = 0; // index of the '%'
    int end = 0;   // index of the conversion character (of the first '%' for "%%")
};

// A formatter argument: the kind is taken from the C++ type.
struct EngFmtArg_s {
    enum Kind : uint8_t { None, Int, Real, Str, Char } kind = None;
    int64_t i = 0;
    double d = 0.0;
    const char16_t* s = nullptr;

    constexpr EngFmtArg_s() = default;
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, char16_t>) constexpr EngFmtArg_s(T v)
        : kind(Int), i(static_cast<int64_t>(v)) {}
    template <class T>
    requires std::is_enum_v<T>
    constexpr EngFmtArg_s(T v) : kind(Int), i(static_cast<int64_t>(v)) {}
    template <class T>
    requires std::is_floating_point_v<T>
    constexpr EngFmtArg_s(T v) : kind(Real), d(static_cast<double>(v)) {}
    constexpr EngFmtArg_s(char16_t c) : kind(Char), i(c) {}
    constexpr EngFmtArg_s(const char16_t* p) : kind(Str), s(p) {}
    constexpr EngFmtArg_s(std::nullptr_t) : kind(Str), s(nullptr) {}
    EngFmtArg_s(const std::u16string& str) : kind(Str), s(str.c_str()) {}
};

// Formats into out, which holds limit characters; writes at most limit - 1
// and terminates. Null out or limit < 1: nothing. Null format: empty text.
void EngFormatV(int limit, char16_t* out, const char16_t* format, std::span<const EngFmtArg_s> args);

// EngFormatV with the limit taken from the destination (at most 1536).
void EngFormatVA(std::span<char16_t> out, const char16_t* format, std::span<const EngFmtArg_s> args);

template <class... A> void EngFormatN(int limit, char16_t* out, const char16_t* format, const A&... args) {
    if (out == nullptr || format == nullptr) return;
    const std::array<EngFmtArg_s, sizeof...(A)> list{EngFmtArg_s(args)...};
    EngFormatV(limit, out, format, std::span<const EngFmtArg_s>(list.data(), list.size()));
}

template <size_t N, class... A>
void EngSprintf(char16_t (&out)[N], const char16_t* format, const A&... args) {
    EngFormatN(static_cast<int>(std::min<size_t>(N, kEngTextLimit)), out, format, args...);
}

template <class... A> void EngSprintf(std::span<char16_t> out, const char16_t* format, const A&... args) {
    if (out.empty()) return;
    EngFormatN(static_cast<int>(std::min<size_t>(out.size(), kEngTextLimit)), out.data(), format, args...);
}

template <class... A> std::u16string EngFormat(const char16_t* format, const A&... args) {
    char16_t buffer[kEngTextLimit];
    buffer[0] = 0;
    EngFormatN(kEngTextLimit, buffer, format, args...);
    return std::u16string(buffer);
}

// Fills records (room for kEngMaxFormatSpecs) and returns the number of
// specifiers: 0 for an empty format or one with an unsupported conversion,
// -1 when the format has no terminator within its first 1536 characters.
int EngParseFormatSpecs(const char16_t* format, EngFormatSpec_s* records);

// True when two formats have the same number of specifiers of the same kinds
// in the same order (widths, precisions and flags may differ).
bool EngFormatSpecsAgree(const char16_t* a, const char16_t* b);

// Appends the English ordinal suffix of number ("st", "nd", "rd", "th") to
// both texts; the caller guarantees room for two more characters.
void EngOrdinalSuffix(int number, char* narrow, char16_t* wide);
