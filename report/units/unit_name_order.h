#pragma once
// The natural order of unit names that every report list sorts names by: the
// first number standing as a word of a name (arabic or roman, an ordinal
// suffix allowed), with a battalion's "II/12" read as 12 first and then 2,
// and plain byte order between names of equal numbers.
#include <cstdint>

// The honour title whose abbreviation begins with the roman numeral for 50
// and is not read as a number.
inline constexpr const char* kHonourTitleNotANumber = "LAH";

// num x 100 + (number before a '/' mod 100); 0 for a name without a number
// word. name is a zero-ended 8-bit text.
int64_t UnitNameNumberKey(const char* name);
// -1, 0 or 1: the smaller key first, then plain unsigned byte order.
int CompareUnitNamesNaturally(const char* a, const char* b);
