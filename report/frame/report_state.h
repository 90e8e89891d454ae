#pragma once
// What every tab of the commander's report shares: the tab last opened
// through the tab bar, the rebuild flags of the row lists, and the sort
// state of the Units tab.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

// 0 Units, 1 Battles, 2 Leaders, 3 Air Groups, 4 HQs, 5 Equipment, 6 Locations.
extern int32_t gReportLastTab;

// Rebuild flags: the units list reads flag 0, the HQ list 1 (its rows) and 2
// (its command-point margins); the
// others are set but read by no list.
inline constexpr int kReportListFlags = 8;
inline constexpr int kDirtyUnits = 0;
inline constexpr int kDirtyHqs = 1;
inline constexpr int kDirtyHqCommandPoints = 2;
extern uint8_t gReportListDirty[kReportListFlags];
void MarkAllReportListsDirty();

// One byte per sortable column of the Units tab: 0 not sorted by it, 1
// ascending, 2 descending; at most one is non-zero.
inline constexpr int kUnitSortColumns = 79;
extern uint8_t gUnitSortState[kUnitSortColumns];
inline constexpr uint8_t kSortNone = 0, kSortAscending = 1, kSortDescending = 2;

// Ids every tab gives the same controls: the column headers (this base
// plus the column, which the lists' comparisons take), "< Clear All Filters >"
// and the nation filter.
inline constexpr int kReportHeaderIdBase = 10000;
inline constexpr int kReportClearFiltersId = 10, kReportNationFilterId = 22;

// The report window that the MAX TOE command redraws.
extern int32_t gReportRedrawKey;

// A click on a column header: none, ascending, descending, none again;
// another column starts ascending. A column of 2 going back to 0 marks the
// list for rebuilding, so that slot order comes back. Column outside the
// state: nothing.
void CycleSortState(uint8_t* state, int count, int column, uint8_t* dirtyFlag);
// The first column whose state is 1 or 2, or -1.
int ActiveSortColumn(const uint8_t* state, int count);

// The nation codes the report's tabs show ("ALL", "GE" .. "SU"); nullptr
// for a code without one (the tabs show its number).
const char16_t* ReportNationCode(int nation);

// Sorts rows too large to swap cheaply: their indexes are ordered by less,
// then each row is moved once.
template <class Row, class Less> void SortLargeRows(Row* rows, int count, Less less) {
    std::vector<int> order(size_t(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return less(rows[a], rows[b]); });
    std::vector<Row> sorted;
    sorted.reserve(order.size());
    for (int k : order)
        sorted.push_back(rows[k]);
    std::copy(sorted.begin(), sorted.end(), rows);
}
