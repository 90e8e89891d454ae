#pragma once
// The id characters of the game's screens and windows. A screen is found,
// opened and closed by its key; this is the one place that names them.

inline constexpr char kScreenMap = ' ';
inline constexpr char kScreenScenarioList = 'P';
inline constexpr char kScreenSave = 'I';
inline constexpr char kScreenLoad = 'J';
inline constexpr char kScreenEditor = '&';
// The editor's tabs by tab index: Main, Units, Air Groups, Locations,
// Leaders, TOE(OB), Ground Elem, Aircraft, Device, CSV.
inline constexpr int kEditorTabCount = 10;
inline constexpr char kEditorTabKeys[kEditorTabCount] = {'&', '\'', '9', '8', ':', ',', '4', '1', '/', '`'};
inline constexpr char kScreenMainMenu = '%';
inline constexpr char kScreenCommandBar = '!';
inline constexpr char kScreenLossDisplay = 'e';
// The game service's pages: login, games, the two challenge steps.
inline constexpr char kScreenServerLogin = 'n';
inline constexpr char kScreenServerGames = 'o';
inline constexpr char kScreenChallengeStep1 = 'p';
inline constexpr char kScreenChallengeStep2 = 'q';
// The report's Equipment tab, the equipment compare screen and the air
// group's change aircraft screen; the pop-up menu (plane filter, unit menu,
// pilot roster).
inline constexpr char kScreenEquipmentTab = '^';
inline constexpr char kScreenCompare = 'k';
inline constexpr char kScreenChangeAircraft = 'm';
// The report's Units tab and the unit supply detail over the map or it.
inline constexpr char kScreenUnitsTab = 'Z';
inline constexpr char kScreenSupplyDetail = 'h';
// The report's other tabs: Battles, Leaders, Air Groups, HQs, Locations.
inline constexpr char kScreenBattlesTab = '[';
inline constexpr char kScreenLeadersTab = '\\';
inline constexpr char kScreenAirGroupsTab = ']';
inline constexpr char kScreenHqListTab = 'c';
inline constexpr char kScreenLocationsTab = '_';
// The combat screen, over the map when a battle is shown or reviewed.
inline constexpr char kScreenCombat = 'W';
// The pop-up menu and the locate pop-up over the map.
inline constexpr char kScreenPopupMenu = 'f';
inline constexpr char kScreenLocate = 'g';
// The production screen (the side's war economy) and the city production
// screen of one equipment type, which it opens.
inline constexpr char kScreenProduction = 'E';
inline constexpr char kScreenCityProduction = 'F';
// The main menu's own screens: game options, preferences, credits.
inline constexpr char kScreenGameOptions = 'M';
inline constexpr char kScreenPreferences = 'L';
inline constexpr char kScreenCredits = 'O';
// The information screens: order of battle, weather zones, reinforcements,
// losses, air doctrine, the log viewer.
inline constexpr char kScreenOb = 'H';
inline constexpr char kScreenWeatherZones = 'X';
inline constexpr char kScreenReinforcements = 'T';
inline constexpr char kScreenLosses = 'D';
inline constexpr char kScreenAirDoctrine = 'G';
inline constexpr char kScreenLogViewer = 'a';
// The end of the game: the final result and the victory points.
inline constexpr char kScreenFinalResult = 'i';
inline constexpr char kScreenVictoryPoints = 'S';
// The editor's CSV tab, and the editor functions panel opened from the
// report's Units tab in editor mode.
inline constexpr char kScreenEditorCsv = '`';
inline constexpr char kScreenEditorFunctions = 'l';
// No screen to return to.
inline constexpr int kNoReturnScreen = -1;
