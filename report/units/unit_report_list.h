#pragma once
// Building and sorting the rows of the Units tab (report/units/unit_report_rows.h).
#include <cstdint>

#include "report/units/unit_report_rows.h"

// Builds the rows when the units flag of gReportListDirty is set or an HQ
// filter is set (the flag is left for the tab to clear), then sorts rows 0
// to gUnitCount - 1 by the active column, stably: equal keys keep their
// present order.
void BuildUnitReportList();

// The strength of a unit's command tree: the unit and the non-HQ units
// attached to it, directly or through other attached units that stack
// (sub-HQs are not entered). mark sets inHqTree in the rows of the tree.
struct TreeTotals_s {
    int32_t men = 0, guns = 0, afvs = 0, planesA = 0, planesB = 0, planesC = 0;
};
TreeTotals_s GetUnitStrengthTotals(int unit, bool mark);
// Adds one unit's own men, guns, armour and (for an air base) planes.
void AddUnitStrength(int unit, TreeTotals_s& totals);
// Builds the children-by-superior index GetUnitStrengthTotals walks; the
// list build does it once. Call again after the units change.
void IndexUnitChildren();

// Fills elementKey, elementsReady and elementsDamaged of every row for an
// element type id, or 4097 for Hiwis.
void ComputeRowElementCounts(int elementKey);

// Three-way comparison of two rows by a sort column, ascending (1 when a's
// key is greater); 0 for a column without a key.
int CompareUnitRows(int column, const UnitReportRow_s& a, const UnitReportRow_s& b);
// Sorts rows 0 .. count-1 by the active column of gUnitSortState.
void SortUnitReportRows(int count);

// The command range of a superior by its HQ level and side.
int SuperiorCommandRange(int hqLevel, int side);
// The rank of a row's order status that the "Rf/Rs" column sorts by.
int UnitStatusRank(const UnitReportRow_s& row);
