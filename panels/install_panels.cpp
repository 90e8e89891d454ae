/*
 * Connects the panels and screens to the rest of the program at start and disconnects them again.
 * Map panels are entered in the gMapPanelBuilders table, full screens as a build and paint pair
 * under a screen key, and single actions as function pointers in hook variables. InstallPanels
 * fills these places, partly through each panel's own install function, and RemovePanels empties
 * them.
 */
#include "panels/install_panels.h"

#include "engine/gui/screen_keys.h"

#include "panels/air/air_unit_panel.h"
#include "panels/air/air_group_list_panel.h"
#include "panels/air/reserve_air_panel.h"
#include "panels/equipment/toe_panel.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/hq/leader_panel.h"
#include "panels/hq/build_unit_panel.h"
#include "panels/hq/new_hq_panel.h"
#include "panels/hq/support_units_panel.h"
#include "panels/city/city_panel.h"
#include "panels/production/production_screen.h"
#include "panels/production/city_production_screen.h"
#include "panels/screens/battle_sites.h"
#include "panels/unit/supply_detail_screen.h"
#include "panels/unit/unit_detail_panel.h"
#include "panels/screens/air_doctrine_screen.h"
#include "panels/screens/combat_screen.h"
#include "panels/screens/locate_screen.h"
#include "panels/screens/log_viewer_screen.h"
#include "panels/screens/loss_screen.h"
#include "panels/screens/ob_display_screen.h"
#include "panels/screens/popup_menu_screen.h"
#include "panels/screens/reinforcement_screen.h"
#include "panels/screens/weather_zones_screen.h"
#include "panels/victory/final_result_screen.h"
#include "panels/victory/victory_points_screen.h"
#include "report/air_groups/air_groups_tab_screen.h"
#include "report/leaders/leader_report_list.h"
#include "report/frame/report_frame.h"
#include "shell/map/map_air_click.h"
#include "shell/map/map_click.h"
#include "shell/map/map_screen.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "state/hooks/production_ui_hooks.h"
#include "state/hooks/report_hooks.h"

// A new panel has to be added here, or its builder or callbacks are never registered.
void InstallPanels() {
    InstallHexUnitList();
    InstallUnitDetailPanel();
    InstallLeaderPanels();
    InstallNewHqPanel();
    InstallBuildUnitPanel();
    InstallSupportUnitsPanel();
    InstallCityPanel();
    InstallCityProductionScreen();
    InstallAirGroupListPanel();
    InstallReserveAirPanel();
    InstallEquipmentPanels();
    // The hooks let a caller reach a panel function through a pointer instead of naming it.
    gStartBuildNewUnitHook = StartBuildNewUnit;
    InstallSupplyDetailScreen();
    // This screen is registered under the bare character 'H', while its neighbours use named keys.
    InstallScreenCallbacks('H', BuildObDisplayScreen, PaintObDisplayScreen);
    gOpenObDisplayHook = OpenObDisplay;
    InstallScreenCallbacks(kScreenFinalResult, BuildFinalResultScreen, PaintFinalResultScreen);
    gOpenFinalResultHook = OpenFinalResultScreen;
    InstallScreenCallbacks(kScreenCombat, BuildCombatScreen, PaintCombatScreen);
    // The lambda gives the hook a plain call without arguments.
    gCloseCombatScreenHook = [] { CloseCombatScreen(); };
    gHexBattleSummaryHook = GetHexBattleSummary;
    InstallScreenCallbacks(kScreenVictoryPoints, BuildVictoryPointsScreen, PaintVictoryPointsScreen);
    InstallScreenCallbacks(kScreenLosses, BuildLossScreen, PaintLossScreen);
    InstallScreenCallbacks(kScreenReinforcements, BuildReinforcementScreen, PaintReinforcementScreen);
    // The log viewer has its own build step but shares the framed page painter.
    InstallScreenCallbacks(kScreenLogViewer, BuildLogViewerScreen, PaintFramedPage);
    InstallScreenCallbacks(kScreenAirDoctrine, BuildAirDoctrineScreen, PaintAirDoctrineScreen);
    InstallScreenCallbacks(kScreenWeatherZones, BuildWeatherZonesScreen, PaintWeatherZonesScreen);
    InstallAirUnitPanel();
    InstallCommandersReport();
    InstallProductionScreen();
    InstallScreenCallbacks(kScreenPopupMenu, BuildPopupMenuScreen, PaintPopupMenuScreen);
    InstallScreenCallbacks(kScreenLocate, BuildLocateScreen, PaintLocateScreen);
    gCloseLocateScreenHook = CloseLocateScreen;
    // Selecting an air group only stores its id; no rebuild is asked for here.
    gSelectMapAirGroupHook = [](int group) { gUiSelectedAirGroup = group; };
}

void RemovePanels() {
    // Assigning a fresh table drops all map panel builders at once, so a builder added to it later
    // needs no line here.
    gMapPanelBuilders = MapPanelBuilders_s{};
    // The hooks are cleared one by one, including some that InstallPanels does not assign in its
    // own body, such as this one. A new hook therefore needs its own line here, or it keeps
    // pointing at a panel function after removal.
    gCancelAirMissionHook = nullptr;
    gStartBuildNewUnitHook = nullptr;
    gOpenObDisplayHook = nullptr;
    gOpenFinalResultHook = nullptr;
    gCloseCombatScreenHook = nullptr;
    gHexBattleSummaryHook = nullptr;
    gResetReportFiltersHook = nullptr;
    gOpenCommandersReportHook = nullptr;
    gProductionUiHooks = ProductionUiHooks_s{};
    gCloseLocateScreenHook = nullptr;
    gSelectMapAirGroupHook = nullptr;
    // This covers the build and paint pairs, which are held apart from the table and the hooks.
    ClearInstalledScreenCallbacks();
}
