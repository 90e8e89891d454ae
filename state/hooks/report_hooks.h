#pragma once
// The commander's report keeps filter and sort settings of its own; the end of
// a turn resets them. The turn sequence cannot call the report's screens, so
// the report installs its reset here at start-up; until then (and in tests)
// the reset does nothing.
using ResetReportFiltersHook = void (*)();
extern ResetReportFiltersHook gResetReportFiltersHook;

// Resets every report filter and sort state.
void ResetReportFilters();
