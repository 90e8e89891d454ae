#pragma once
// The map's command bar (screen '!'): the 135-pixel band above the map with
// the date, the turn, the side's admin points, the selected location, the
// vehicle pool or rail capacity, three tabs of image buttons, the row of map
// action modes with the end of turn and the shift toggle, and, while the
// turn is processed, the logistics phase's progress lines. Its buttons open
// the information screens, flip the map's display toggles, choose the map
// action mode, save, quit and end the turn.
//
// Buttons whose screens or rules belong to subsystems not built yet (the
// air war, unit organisation, the computer opponent's missions, the
// information screens without content) are there with their tool tips and
// keys and say so in the status box when used (CommandNotBuiltYet).
#include <cstdint>

// The tab shown: 0 "MAP INFORMATION", 1 "INFO SCREENS", 2 "ADMINISTRATION".
extern int32_t gUiBarTab;
extern uint8_t gUiUndoAvailable;
extern uint8_t gUiAutoMissionsRunning;
// Nation filter of the production screen (19: all areas of the side); 1 at
// start, 0 after each logistics phase (the screen reads any code that is
// none of the side's nations as all areas).
extern int32_t gUiProdNation;
inline constexpr int kProdAllAreas = 19;

inline constexpr int kCommandBarTabs = 3;
inline constexpr int kCommandBarModeButtons = 12; // eleven modes and End turn

// The bar's button ids.
enum : int32_t {
    kBarQuit = 1,
    kBarZoomIn = 2,
    kBarZoomOut = 3,
    kBarToggleUnits = 4,
    kBarEndTurn = 6,
    kBarAirTransportMode = 9,
    kBarMoveMode = 11,
    kBarBombAirfieldMode = 12,
    kBarBombCityMode = 13,
    kBarBombUnitMode = 14,
    kBarRailMode = 15,
    kBarReconMode = 16,
    kBarTransferMode = 17,
    kBarSave = 19,
    kBarNavalMode = 25,
    kBarAmphibiousMode = 26,
    kBarBattleSitesMode = 27,
    kBarPreferences = 28,
    kBarGameOptions = 29,
    kBarHotKeyList = 39,
    kBarTabMap = 40,
    kBarTabInfo = 41,
    kBarTabAdmin = 42,
    kBarOrderOfBattle = 61,
    kBarLosses = 62,
    kBarProduction = 63,
    kBarVictory = 64,
    kBarWeatherZones = 65,
    kBarAirDoctrine = 66,
    kBarReinforcements = 67,
    kBarEnemyHexes = 81,
    kBarForts = 82,
    kBarRailInfo = 83,
    kBarUnitModes = 84,
    kBarSupplyStates = 85,
    kBarFactories = 86,
    kBarBuildUp = 87,
    kBarFortified = 88,
    kBarAutoAssign = 89,
    kBarWeatherScreen = 90,
    kBarCommandersReport = 91,
    kBarEventLog = 92,
    kBarBuildNewUnit = 95,
    kBarVictoryCities = 188,
    kBarAirDoctrineMode = 212,
    kBarUndoOrAuto = 213,
    kBarNightMission = 215,
    kBarDayMission = 216,
    kBarShiftToggle = 219,
    kBarSoftFactor = 501,
    kBarLocationBase = 100000,
};

// One button of the bar: where it is, its image base (side 0), tool tip,
// key and what it does.
struct CommandBarButton_s {
    int32_t id;
    int32_t imageBase;
    const char16_t* tip;
    void (*action)(int id);
};
// The buttons of a tab (0..2) and of the mode row, in their order on the bar.
const CommandBarButton_s* CommandBarTabButtons(int tab, int* count);
const CommandBarButton_s* CommandBarModeButtons(int* count);
// The map mode a mode button sets (-1 for End turn and other ids).
int CommandBarModeOf(int id);
// The name of a map mode shown on the bar ("MOVE" ... "NAVAL MOVE"; "" past 10).
const char16_t* MapModeName(int mode);
// The picture of an ice level: 0 for 0 or less, 1 for 1-2, 2 for 3-4, 3 above.
int IceLevelIconIndex(int level);
// The slot (0-9) of the side's victory city table that holds the location;
// -1 when none does, for location 0 or a side other than 1 and 2.
int FindVictoryCitySlot(int location, int side);
// The counter type symbol of a highlighted unit category (codes 1 to 10;
// 20 for any other code).
int CategorySymbolIndex(int code);
// The soft factor setting's name (0 "None" .. 5 "Units Attached"; "" else).
const char16_t* SoftFactorName(int setting);

// The screen's callbacks.
void BuildMapCommandBar(int window);
void PaintMapCommandBar(int window);
void DimCommandBar(int window);

// Rebuilds the bar and the map and redraws.
void RefreshMapAndBar();
// Says in the status box that the command's screen or rules are not built
// yet ("Order of Battle screen: not available yet").
void CommandNotBuiltYet(const char16_t* what);

// The actions shared with the map's hot keys.
// A turn is being processed: the bar's buttons and the map's keys wait.
bool TurnBeingProcessed();
// Flips a 0/1 display flag, then refreshes the map and the bar.
void FlipAndRefresh(uint8_t& flag);
// 'g': the selection to the nearest fitting HQs, then a refresh.
void AutoAssignSelectedUnits();
void AskEndTurn();
// The air missions of the bombing modes fly by night (a visibility of 1 to
// 29 drawn on unit stream 0) or by day (100); the mission's groups are
// listed again and the bar rebuilt.
void SetNightMissions();
void SetDayMissions();
void EndTurnNow();
void SetMapModeFromBar(int mode);
void ToggleEnemyHexes();
void ToggleRailInfo();
void ToggleUnitsShown();
void ToggleShiftLock();
void CycleSoftFactor();
// Information screens open centred unless `atOldPlace` (the preferences and
// the game options).
void OpenInfoScreenFromBar(int key, const char16_t* what, bool atOldPlace = false);
void OpenLossScreen();
// The location's name on the bar (id: location + 100000) opens its city
// panel on the map.
void OpenCityFromBar(int id);
void OpenCommandersReport();
void AskExitScenario();
void SaveFromBar();
// The view centre on the side's highest HQ inside the play area (levels 1 to
// 4 in that order); nothing when none stands there.
void CenterOnTopHq(int side);

// Registers the bar's callbacks on screen '!' and its turn-flow actions
// (the progress lines, the tab, centring on the top HQ, the end of turn
// without asking); the other turn-flow actions go on to the hook before.
void InstallCommandBar();
