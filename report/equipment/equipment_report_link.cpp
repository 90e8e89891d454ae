/*
 * Turns an equipment id into an open report tab: it takes the base off the id, narrows the air
 * group or unit filters to that type, rebuilds the list and opens the tab.
 */
#include "report/equipment/equipment_report_link.h"

#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/frame/report_frame.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "report/units/unit_report_list.h"
#include "report/units/unit_report_rows.h"
#include "shell/screen_registry.h"
#include "state/records/game_tables.h"

namespace {
constexpr int kUnitsReportTab = 0, kAirGroupsReportTab = 3;
} // namespace

void OpenReportForEquipment(int id) {
    // The aircraft base has to be the higher of the two, or element ids would be taken for
    // aircraft here.
    if (id > kReportGroupsOfAircraftBase) {
        const int type = id - kReportGroupsOfAircraftBase;
        ResetAirGroupFilters();
        gAirGroupFilters.aircraft = type < kMaxAircraft ? type : 0;
        EngGuiCloseScreen(&gGuiData, kScreenProduction);
        MarkAllReportListsDirty();
        BuildAirGroupReportList();
        OpenReportTab(kAirGroupsReportTab);
        return;
    }
    if (id < kReportUnitsOfElementBase) return;
    const int type = id - kReportUnitsOfElementBase;
    ClearUnitSortState();
    ResetUnitReportFilters();
    // Set after the reset, which would otherwise wipe it. A type outside the table becomes 0,
    // while kElementKeyHiwis passes by its own test.
    gUnitFilters.element = (type > 0 && type < kMaxGroundElems) || type == kElementKeyHiwis ? type : 0;
    gUnitFilters.hqUnit = 0;
    EngGuiCloseScreen(&gGuiData, kScreenProduction);
    MarkAllReportListsDirty();
    BuildUnitReportList();
    OpenReportTab(kUnitsReportTab);
}
