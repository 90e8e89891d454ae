#pragma once
// Layouts over a whole element list: trees (nodes stacked under each other,
// children indented and shown while their parent is expanded) and the table
// sort, which moves the rows of a table of cells by one column. Both are
// members of EngElementList_c; this header names the limits and sort modes.
#include "engine/gui/element_list.h"

// The tree walk's stack: deeper or wider trees are placed no further.
inline constexpr int kEngTreeStack = 10000;
inline constexpr int kEngTreeIndent = 20;
inline constexpr int kEngTreeGap = 5;

enum : int32_t { kEngSortNone = 0, kEngSortNumeric = 1, kEngSortText = 2, kEngSortValue = 3 };

// The sort key of a text in the text mode: its first four characters packed
// into 64 bits (missing characters 0).
int64_t EngPackSortText(const char16_t* text);
