/*
 * Lets the game rules and the load and save code call services and screen steps of higher layers
 * through two tables of callbacks. Each wrapper tests its own entry at every call, so entries can
 * be filled in any order, and an empty one is skipped or answered with a fixed value. That makes a
 * forgotten installation silent at run time; the checks at the end list the empty entries by name.
 * The globals defined here carry the file names and screen ids that loading and saving use to pick
 * a file and the next screen.
 */
#include "state/hooks/start_hooks.h"

#include "state/records/game_tables.h"

GameServices_s gGameServices;
StartScreenHooks_s gStartScreenHooks;

// Bare names without folder or extension: GameFilePath adds both, so "Test" becomes "Test.sav" in
// the save folder. They are read only when SaveGame or LoadGame gets no path.
std::string gSaveFileName;
std::string gLoadFileName;
// LoadGame looks at this only when the scenario list is not the active screen; true then picks the
// ".psv" file over the ".sav" one.
bool gPbemFiles = false;
// Decides more than display: LoadGame reads a scenario while this is the scenario list, and
// LoadAndStartGame skips the first play-by-e-mail hand-over while it is the editor.
char gActiveScreenId = kScreenMainMenu;
// After a load that shows its screens, any value other than kNoReturnScreen or kScreenMainMenu
// opens the editor instead of the map. SaveGame writes a scenario while this is kScreenEditor.
int gReturnScreenId = kNoReturnScreen;
bool gGameDataLoaded = false;

void GameSvcAssignPilotsToPlanes(int group) {
    if (gGameServices.assignPilotsToPlanes) gGameServices.assignPilotsToPlanes(group);
}

void GameSvcUpdateGroupPilotAverages(int group) {
    if (gGameServices.updateGroupPilotAverages) gGameServices.updateGroupPilotAverages(group);
}

// The fallback reads eligible[1] to eligible[kMaxAirGroups - 1], so the array must not be null and
// needs kMaxAirGroups entries. Index 0 is never looked at.
void GameSvcUpdateAllGroupPilotAverages(const bool* eligible) {
    if (gGameServices.updateAllGroupPilotAverages) {
        // The bulk service takes over the whole job; without the return below, each eligible group
        // would be updated a second time.
        gGameServices.updateAllGroupPilotAverages(eligible);
        return;
    }
    // Goes through the single-group wrapper, so flags set at 3 and 7 alone give two calls, and
    // none reach a service if that one is missing too.
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (eligible[g]) GameSvcUpdateGroupPilotAverages(g);
}

// The fallback of 12 ignores the group id, so even an unused or invalid id gets it.
int GameSvcGetAirGroupMaxPlanes(int group) {
    return gGameServices.getAirGroupMaxPlanes ? gGameServices.getAirGroupMaxPlanes(group) : 12;
}

// Without the service each group counts as fully ready, so a test for a minimum percentage does
// not hold it back.
int GameSvcGetAirGroupReadyPercent(int group) {
    return gGameServices.getAirGroupReadyPercent ? gGameServices.getAirGroupReadyPercent(group) : 100;
}

void GameSvcFlyGroupTransfer(int group, int mode, int flag) {
    if (gGameServices.flyGroupTransfer) gGameServices.flyGroupTransfer(group, mode, flag);
}

void GameSvcSetDefaultAirDoctrine(int side) {
    if (gGameServices.setDefaultAirDoctrine) gGameServices.setDefaultAirDoctrine(side);
}

void GameSvcFindMissionAirGroups() {
    if (gGameServices.findMissionAirGroups) gGameServices.findMissionAirGroups();
}

void GameSvcMarkSideAirGroups(int side) {
    if (gGameServices.markSideAirGroups) gGameServices.markSideAirGroups(side);
}

void GameSvcUpdateAiSlotObjectives(int side, int slot) {
    if (gGameServices.updateAiSlotObjectives) gGameServices.updateAiSlotObjectives(side, slot);
}

void GameSvcRenameAxisArmies() {
    if (gGameServices.renameAxisArmies) gGameServices.renameAxisArmies();
}

void GameSvcSetNewFrontName(int flag) {
    if (gGameServices.setNewFrontName) gGameServices.setNewFrontName(flag);
}

void GameSvcApplyUnitTruckAttrition(int side, int mode) {
    if (gGameServices.applyUnitTruckAttrition) gGameServices.applyUnitTruckAttrition(side, mode);
}

void GameSvcRefreshHqCommandPoints() {
    if (gGameServices.refreshHqCommandPoints) gGameServices.refreshHqCommandPoints();
}

// The fallback is 0 for any id, so the result alone does not show that the service is absent.
int GameSvcGetElementClass(int elemId) {
    return gGameServices.getElementClass ? gGameServices.getElementClass(elemId) : 0;
}

// Without the service no move is reported as interdicted.
bool GameSvcCheckMoveInterdiction(int unit) {
    return gGameServices.checkMoveInterdiction ? gGameServices.checkMoveInterdiction(unit) : false;
}

void GameSvcApplyFirstTurnSurprise(int unit) {
    if (gGameServices.applyFirstTurnSurprise) gGameServices.applyFirstTurnSurprise(unit);
}

// The fallback is 0 whatever the flags say, so a caller that divides by a combat value must allow
// for zero.
int GameSvcGetUnitCombatValue(int unit, bool defending, bool fog, bool standalone) {
    return gGameServices.getUnitCombatValue
               ? gGameServices.getUnitCombatValue(unit, defending, fog, standalone)
               : 0;
}

// The fallback is -1, not 0, and must be tested for before the result is used as an array index.
int GameSvcGetSeaZone(int x, int y) {
    return gGameServices.getSeaZone ? gGameServices.getSeaZone(x, y) : -1;
}

// Nothing is returned, so a caller cannot tell from the call whether the grids were rebuilt.
void GameSvcBuildSupplyGrids() {
    if (gGameServices.buildSupplyGrids) gGameServices.buildSupplyGrids();
}

void GameSvcSetUnitOffRailValues(int flag) {
    if (gGameServices.setUnitOffRailValues) gGameServices.setUnitOffRailValues(flag);
}

void GameSvcFixUnitAssignments() {
    if (gGameServices.fixUnitAssignments) gGameServices.fixUnitAssignments();
}

// LoadGame calls this and the air record reset below only after the new tables have been read; a
// refused file returns earlier and leaves both untouched.
void GameSvcClearHqTallies() {
    if (gGameServices.clearHqTallies) gGameServices.clearHqTallies();
}

void GameSvcClearAirRecordHints() {
    if (gGameServices.clearAirRecordHints) gGameServices.clearAirRecordHints();
}

// Without the service the answer stays false, so this check never ends a game.
bool GameSvcCheckGameEnd() {
    return gGameServices.checkGameEnd ? gGameServices.checkGameEnd() : false;
}

void GameSvcApplyOpeningAxisRestrictions() {
    if (gGameServices.applyOpeningAxisRestrictions) gGameServices.applyOpeningAxisRestrictions();
}

void GameSvcTransferNationEquipmentTypes(int from, int to, int flag) {
    if (gGameServices.transferNationEquipmentTypes)
        gGameServices.transferNationEquipmentTypes(from, to, flag);
}

void GameSvcWriteEventLogFile() {
    if (gGameServices.writeEventLogFile) gGameServices.writeEventLogFile();
}

// On a load this follows the event log, and only in debug mode.
void GameSvcWriteDebugLogFile() {
    if (gGameServices.writeDebugLogFile) gGameServices.writeDebugLogFile();
}

void GameSvcRecomputeAircraftLoadValue(int aircraftType) {
    if (gGameServices.recomputeAircraftLoadValue) gGameServices.recomputeAircraftLoadValue(aircraftType);
}

void GameSvcRecomputeCityProduction(int mode) {
    if (gGameServices.recomputeCityProduction) gGameServices.recomputeCityProduction(mode);
}

// With no screen hooks installed, LoadAndStartGame still runs to its end and answers true; it just
// opens nothing.
void StartOpenScreen(char id) {
    if (gStartScreenHooks.openScreen) gStartScreenHooks.openScreen(id);
}

void StartCloseScreen(char id) {
    if (gStartScreenHooks.closeScreen) gStartScreenHooks.closeScreen(id);
}

void StartSetWindowTitle(const char16_t* title) {
    if (gStartScreenHooks.setWindowTitle) gStartScreenHooks.setWindowTitle(title);
}

// Calls come in pairs: LoadAndStartGame switches the cursor on before the load and off before
// testing the result, so a failed load does not leave it waiting.
void StartSetWaitCursor(bool wait) {
    if (gStartScreenHooks.setWaitCursor) gStartScreenHooks.setWaitCursor(wait);
}

void StartInstallMapCallbacks() {
    if (gStartScreenHooks.installMapCallbacks) gStartScreenHooks.installMapCallbacks();
}

void StartDrawPathMarker(int x, int y) {
    if (gStartScreenHooks.drawPathMarker) gStartScreenHooks.drawPathMarker(x, y);
}

void StartCenterMapOnHex(int x, int y) {
    if (gStartScreenHooks.centerMapOnHex) gStartScreenHooks.centerMapOnHex(x, y);
}

void StartResetPlannedMove() {
    if (gStartScreenHooks.resetPlannedMove) gStartScreenHooks.resetPlannedMove();
}

void StartClampMapView(int scroll, int flag) {
    if (gStartScreenHooks.clampMapView) gStartScreenHooks.clampMapView(scroll, flag);
}

void StartRedrawAll() {
    if (gStartScreenHooks.redrawAll) gStartScreenHooks.redrawAll();
}

void StartLoadGuiArt() {
    if (gStartScreenHooks.loadGuiArt) gStartScreenHooks.loadGuiArt();
}

void StartResetScreenState() {
    if (gStartScreenHooks.resetScreenState) gStartScreenHooks.resetScreenState();
}

void StartDiscardPendingInput() {
    if (gStartScreenHooks.discardPendingInput) gStartScreenHooks.discardPendingInput();
}

// LoadAndStartGame calls this last, when the side to move is played by the computer and the other
// is not. With computerSide[1] set, computerSide[2] clear and playerSide 1 the turn ends at once;
// with both set it does not.
void StartEndTurnNow() {
    if (gStartScreenHooks.endTurnNow) gStartScreenHooks.endTurnNow();
}

// Returns normally when no hook is installed, so code after a call must cope with carrying on.
void StartFatalError(const char16_t* text) {
    if (gStartScreenHooks.fatalError) gStartScreenHooks.fatalError(text);
}

// Names the empty entries in the fixed order of the tests; an empty list means that all those
// tested are installed. The tests are written by hand, so a new service needs its own line here or
// its absence goes unreported.
std::vector<std::string> MissingGameServices() {
    std::vector<std::string> missing;
    const GameServices_s& s = gGameServices;
    if (!s.assignPilotsToPlanes) missing.emplace_back("assignPilotsToPlanes");
    if (!s.updateGroupPilotAverages) missing.emplace_back("updateGroupPilotAverages");
    if (!s.updateAllGroupPilotAverages) missing.emplace_back("updateAllGroupPilotAverages");
    if (!s.getAirGroupMaxPlanes) missing.emplace_back("getAirGroupMaxPlanes");
    if (!s.getAirGroupReadyPercent) missing.emplace_back("getAirGroupReadyPercent");
    if (!s.flyGroupTransfer) missing.emplace_back("flyGroupTransfer");
    if (!s.setDefaultAirDoctrine) missing.emplace_back("setDefaultAirDoctrine");
    if (!s.findMissionAirGroups) missing.emplace_back("findMissionAirGroups");
    if (!s.markSideAirGroups) missing.emplace_back("markSideAirGroups");
    if (!s.updateAiSlotObjectives) missing.emplace_back("updateAiSlotObjectives");
    if (!s.clearHqTallies) missing.emplace_back("clearHqTallies");
    if (!s.clearAirRecordHints) missing.emplace_back("clearAirRecordHints");
    if (!s.renameAxisArmies) missing.emplace_back("renameAxisArmies");
    if (!s.setNewFrontName) missing.emplace_back("setNewFrontName");
    if (!s.applyUnitTruckAttrition) missing.emplace_back("applyUnitTruckAttrition");
    if (!s.refreshHqCommandPoints) missing.emplace_back("refreshHqCommandPoints");
    if (!s.getElementClass) missing.emplace_back("getElementClass");
    if (!s.checkMoveInterdiction) missing.emplace_back("checkMoveInterdiction");
    if (!s.applyFirstTurnSurprise) missing.emplace_back("applyFirstTurnSurprise");
    if (!s.getUnitCombatValue) missing.emplace_back("getUnitCombatValue");
    if (!s.getSeaZone) missing.emplace_back("getSeaZone");
    if (!s.buildSupplyGrids) missing.emplace_back("buildSupplyGrids");
    if (!s.setUnitOffRailValues) missing.emplace_back("setUnitOffRailValues");
    if (!s.fixUnitAssignments) missing.emplace_back("fixUnitAssignments");
    if (!s.checkGameEnd) missing.emplace_back("checkGameEnd");
    if (!s.applyOpeningAxisRestrictions) missing.emplace_back("applyOpeningAxisRestrictions");
    if (!s.transferNationEquipmentTypes) missing.emplace_back("transferNationEquipmentTypes");
    if (!s.writeEventLogFile) missing.emplace_back("writeEventLogFile");
    if (!s.writeDebugLogFile) missing.emplace_back("writeDebugLogFile");
    if (!s.recomputeAircraftLoadValue) missing.emplace_back("recomputeAircraftLoadValue");
    if (!s.recomputeCityProduction) missing.emplace_back("recomputeCityProduction");
    return missing;
}

// Works like MissingGameServices for the screen table, and likewise needs a line for each new
// hook.
std::vector<std::string> MissingStartScreenHooks() {
    std::vector<std::string> missing;
    const StartScreenHooks_s& s = gStartScreenHooks;
    if (!s.openScreen) missing.emplace_back("openScreen");
    if (!s.closeScreen) missing.emplace_back("closeScreen");
    if (!s.setWindowTitle) missing.emplace_back("setWindowTitle");
    if (!s.setWaitCursor) missing.emplace_back("setWaitCursor");
    if (!s.installMapCallbacks) missing.emplace_back("installMapCallbacks");
    if (!s.drawPathMarker) missing.emplace_back("drawPathMarker");
    if (!s.centerMapOnHex) missing.emplace_back("centerMapOnHex");
    if (!s.resetPlannedMove) missing.emplace_back("resetPlannedMove");
    if (!s.clampMapView) missing.emplace_back("clampMapView");
    if (!s.redrawAll) missing.emplace_back("redrawAll");
    if (!s.loadGuiArt) missing.emplace_back("loadGuiArt");
    if (!s.resetScreenState) missing.emplace_back("resetScreenState");
    if (!s.discardPendingInput) missing.emplace_back("discardPendingInput");
    if (!s.endTurnNow) missing.emplace_back("endTurnNow");
    if (!s.fatalError) missing.emplace_back("fatalError");
    return missing;
}

// Answers an empty string when nothing is missing. With getSeaZone, checkGameEnd and endTurnNow
// empty it gives "missing services: getSeaZone, checkGameEnd; missing screen steps: endTurnNow".
std::string CheckHooksInstalled() {
    std::string report;
    // Captures the report by reference so that both calls append to the same text.
    const auto add = [&report](const char* what, const std::vector<std::string>& names) {
        // A complete table adds no heading, which keeps the report empty when both are complete.
        if (names.empty()) return;
        // The separator depends on earlier text, so a report of screen steps alone does not begin
        // with "; ".
        if (!report.empty()) report += "; ";
        report += what;
        for (size_t i = 0; i < names.size(); ++i)
            report += (i == 0 ? ": " : ", ") + names[i];
    };
    add("missing services", MissingGameServices());
    add("missing screen steps", MissingStartScreenHooks());
    return report;
}
