#pragma once
// The bounds the editor's record edits check typed values against, shared by
// the tables of every tab.

// The last month a date may name: September 1945.
inline constexpr int kEditLastYear = 1945, kEditLastMonthOfLastYear = 9;
// The maximum import of an element or aircraft type that any nation may
// import ("ANY").
inline constexpr int kEditAnyImport = -9999;
// The highest command point limit of a unit or formation type.
inline constexpr int kEditMaxCpLimit = 999;
// The unit fields the editor's functions and the unit edits both bound.
inline constexpr int kEditMaxSmp = 100, kEditMaxDetect = 10, kEditMaxHiwis = 250;

// lo <= v <= hi.
inline bool EditValueInRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}
