/*
 * Turns one id into a filtered report tab: the id's range picks aircraft or ground element, the
 * old filters are reset before the single new one is set, and the row list is built before the
 * tab's screen opens.
 */
#include "report/equipment_report_link.h"

#include "engine/screen_keys.h"
#include "engine/screens.h"
#include "report/air_group_report_list.h"
#include "report/report_frame.h"
#include "report/report_state.h"
#include "report/unit_filters.h"
#include "report/unit_report_list.h"
#include "shell/screen_registry.h"
#include "state/records/game_tables.h"

namespace {
constexpr int kTabUnits = 0, kTabAirGroups = 3;
// The element filter's value for the units with Hiwis.
constexpr int kHiwiFilter = 4097;
} // namespace

void OpenReportForEquipment(int id) {
    EngGuiCloseScreen(&gGuiData, kScreenProduction);
    if (id > kReportGroupsOfAircraftBase) {
        const int type = id - kReportGroupsOfAircraftBase;
        ResetAirGroupFilters();
        gAirGroupFilters.aircraft = type < kMaxAircraft ? type : 0;
        gReportLastTab = kTabAirGroups;
        BuildAirGroupReportList();
    } else {
        const int type = id - kReportUnitsOfElementBase;
        ClearUnitSortState();
        ResetUnitReportFilters();
        // 4097 is let through by its own test, whatever the table's size; another type outside 1
        // to kMaxGroundElems - 1 becomes 0.
        gUnitFilters.element = (type > 0 && type < kMaxGroundElems) || type == kHiwiFilter ? type : 0;
        gReportLastTab = kTabUnits;
        BuildUnitReportList();
    }
    OpenScreenCentred(ReportTabKey(gReportLastTab));
}
