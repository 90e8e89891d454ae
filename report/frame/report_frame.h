#pragma once
// The frame every tab of the commander's report shares: the seven tab
// screens with their tab bar and "Exit To Map." button, the frame painted
// behind a tab, entering and leaving the report, and the reset of every
// tab's filters at the end of a turn and after a load.
#include <cstdint>

struct ReportTab_s {
    const char16_t* label;
    char key;
    int32_t lastTabIndex; // the value of gReportLastTab
    int32_t slotX;
    void (*button)(int id);
};
inline constexpr int kReportTabs = 7;
// In the order of their tab-bar slots.
extern const ReportTab_s kReportTabTable[kReportTabs];

// The report's screen key of a gReportLastTab value ('Z' for one outside).
char ReportTabKey(int lastTabIndex);

// From the map (nothing while the end of the turn is processed): marks the
// lists for rebuilding, covers the map and opens the tab last chosen. The
// shell's OpenCommandersReport calls it through its hook.
void OpenReportFromMap();
void OnReportExitToMap(int id);
// The tab bar's buttons: the tab's own screen, the six others closed.
void OpenReportTab(int lastTabIndex);
void OnReportTabUnits(int id);
void OnReportTabHqs(int id);
void OnReportTabAirGroups(int id);
void OnReportTabLeaders(int id);
void OnReportTabBattles(int id);
void OnReportTabLocations(int id);
void OnReportTabEquipment(int id);

// The tab-bar art; n middle pieces, so a tab is 11(n + 2) pixels wide.
void DrawActiveTab(int x, int y, int n);
void DrawInactiveTab(int x, int y, int n);
void DrawTabRule(int x, int y, int n);
// The head of every tab: exit button, title, tab bar with its labels.
void DrawReportHead(int lastTabIndex);
// The paint of every tab: the pop-up frame and the framed box of the list.
void PaintReportFrame(int window);
// Its twin, the paint of the battles and leaders tabs.
void PaintReportSplitFrame(int window);

// The map's selection that the row commands start from: the OB-display
// type, the selected unit and leader, and the side-panel flags.
void ClearMapSelection();
// The unit becomes the map's selected unit, its hex the selected hex and the
// own units there the selection; the map is centred on it.
void SelectMapStackOf(int unit);

// Every tab's filters and sort state to their defaults, the report opening
// on Units again; installed into gResetReportFiltersHook.
void ResetAllReportFilters();

// Installs the tabs' build and paint callbacks and the report's hooks.
void InstallCommandersReport();
