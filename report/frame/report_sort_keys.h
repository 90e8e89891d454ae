#pragma once
// The small pieces the report's row lists build their sort keys from: a
// three-way comparison, the bytes of a fixed-width 8-bit field and a unit's
// name joined with its type's suffix.
#include <cstring>
#include <string>

// -1, 0 or 1 as a is below, equal to or above b.
template <class T> int CompareReportKeys(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The bytes of a field of at most room bytes, up to its first zero.
inline std::string ReportFieldBytes(const char* s, size_t room) {
    return std::string(s, strnlen(s, room));
}

// A unit's name and its type's suffix (at most 40 bytes each), one space
// between.
inline std::string ReportJoinedName(const char* name, const char* suffix) {
    return ReportFieldBytes(name, 40) + " " + ReportFieldBytes(suffix, 40);
}
