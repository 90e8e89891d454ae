/*
 * Runs the installed report reset, if there is one.
 */
#include "state/hooks/report_hooks.h"

ResetReportFiltersHook gResetReportFiltersHook = nullptr;

void ResetReportFilters() {
    if (gResetReportFiltersHook) gResetReportFiltersHook();
}
