#pragma once
// The rows of the HQ list: one per unit slot, with the strength of the HQ's
// command tree, its attached units and its command-point margin. The margin
// walks the whole command and is computed once per visit of the report; the
// rebuilds in between take it from the copy kept after that build.
#include <cstdint>

#include "state/records/game_tables.h"
#include "state/records/unit_records.h"

struct HqReportRow_s {
    Unit_s unit;
    char hhqName[40];
    char hhqSuffix[40];
    int32_t unitId;
    int32_t hhq;
    int32_t men, afv, guns;
    int32_t planesA, planesB, planesC;
    uint8_t kind; // 7 for an air command HQ, else the HQ level
    int32_t combatUnits;
    int32_t supportUnits;
    int32_t cpMargin; // -999: no margin for this HQ
};

inline constexpr int kHqReportRows = kMaxUnits;
inline constexpr int kHqSortColumns = 16;
inline constexpr int kHqKindFlags = 9; // 0 "ALL", 1..7 a kind, 8 "None"
inline constexpr int kHqKindAll = 0, kHqKindAirCommand = 7, kHqKindNone = 8;
inline constexpr int kNoCpMargin = -999;

extern HqReportRow_s gHqReportRows[kHqReportRows];
extern HqReportRow_s gHqReportRowsSaved[kHqReportRows];
extern uint16_t gHqSortState[kHqSortColumns];

struct HqReportFilters_s {
    uint8_t nation = 0; // 1..6, Axis player only
    int32_t hhqFilter = 0;
    uint8_t kindFlags[kHqKindFlags] = {1, 1, 1, 1, 1, 0, 1, 1, 0};
};
extern HqReportFilters_s gHqFilters;

// The strength of an HQ's command: its tree as the Units tab counts it, and
// the air bases attached to it, which hold its planes (an air base is an HQ
// of its own and no tree enters it). mark sets inHqTree in the Units tab's
// rows of all of them.
struct TreeTotals_s;
TreeTotals_s GetHqCommandTotals(int hq, bool mark);

// Refills the rows when the rows flag is set (command points only when their
// flag is set too, which it then clears), then sorts by the set sort state.
void BuildHqReportList();
bool IsHqRowListed(int row);
// Filters, the Units tab's HQ filter and the sort states to their defaults.
void ResetHqReportFilters();

// The filter clicks: nation cycle, a kind button (0..8), the HHQ cell.
void CycleHqNationFilter();
void ToggleHqKindFilter(int kind);
void ToggleHqHhqFilter(int unitId);

// A header click (column 0..15): the sort cycle, then the list is rebuilt.
void CycleHqSortState(int column);
int CompareHqRows(int column, const HqReportRow_s& a, const HqReportRow_s& b);

// The support level commands; answers outside -1..9 change nothing.
void SetHqSupportLevel(int unit, int32_t level);
void SetListedHqsSupportLevelTo(int32_t level);

const char16_t* HqKindName(int kind);
