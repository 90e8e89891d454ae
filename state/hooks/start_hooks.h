#pragma once
// What saving, loading and starting a game need from the layers above the
// game state. The rules of the other subsystems (air war, computer opponent,
// forces, movement, logistics, editor) and the screen steps (opening and
// closing screens, the window title, cursors, map drawing) cannot be called
// from here, so they go through these hooks. Each owner installs its
// functions at start-up (InstallAirStartServices, InstallAiStartServices,
// InstallForcesStartServices, the movement, logistics and shell set-up).
// Callers use the front functions below; a service that is not installed
// answers its default there, as in tests of the game state alone.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/screen_keys.h"

struct GameServices_s {
    // Air war.
    void (*assignPilotsToPlanes)(int group) = nullptr; // -1 for every group
    void (*updateGroupPilotAverages)(int group) = nullptr;
    // The same for every group flagged in eligible (kMaxAirGroups flags).
    void (*updateAllGroupPilotAverages)(const bool* eligible) = nullptr;
    int (*getAirGroupMaxPlanes)(int group) = nullptr;    // null: 12
    int (*getAirGroupReadyPercent)(int group) = nullptr; // null: 100
    void (*flyGroupTransfer)(int group, int mode, int flag) = nullptr;
    void (*setDefaultAirDoctrine)(int side) = nullptr;
    void (*findMissionAirGroups)() = nullptr;
    // Computer opponent.
    void (*markSideAirGroups)(int side) = nullptr;
    void (*updateAiSlotObjectives)(int side, int slot) = nullptr;
    // Empties the computer opponent's HQ tallies, which nothing saves, once a
    // game has been read.
    void (*clearHqTallies)() = nullptr;
    // Starts the air war's unsaved record memory afresh once a game has been
    // read (the plane search hint, the surnames' use counts, the pilot count),
    // so the same file plays the same way whatever games the process ran
    // before.
    void (*clearAirRecordHints)() = nullptr;
    // Forces.
    void (*renameAxisArmies)() = nullptr;
    void (*setNewFrontName)(int flag) = nullptr;
    void (*applyUnitTruckAttrition)(int side, int mode) = nullptr;
    // Recounts the command points under every HQ: the count is kept only in
    // memory, so a loaded game must not read the previous game's.
    void (*refreshHqCommandPoints)() = nullptr;
    // Movement and land combat.
    int (*getElementClass)(int elemId) = nullptr;      // combat class of land combat; null: 0
    bool (*checkMoveInterdiction)(int unit) = nullptr; // null: no strike
    void (*applyFirstTurnSurprise)(int unit) = nullptr;
    int (*getUnitCombatValue)(int unit, bool defending, bool fog, bool standalone) = nullptr;
    // Turn sequence and logistics.
    int (*getSeaZone)(int x, int y) = nullptr; // null: -1, outside every sea zone
    void (*buildSupplyGrids)() = nullptr;
    void (*setUnitOffRailValues)(int flag) = nullptr;
    void (*fixUnitAssignments)() = nullptr;
    bool (*checkGameEnd)() = nullptr; // null: not ended
    void (*applyOpeningAxisRestrictions)() = nullptr;
    void (*transferNationEquipmentTypes)(int from, int to, int flag) = nullptr;
    void (*writeEventLogFile)() = nullptr;
    void (*writeDebugLogFile)() = nullptr;
    // Scenario editor.
    void (*recomputeAircraftLoadValue)(int aircraftType) = nullptr;
    void (*recomputeCityProduction)(int mode) = nullptr;
};
extern GameServices_s gGameServices;

// Front functions: the one way to call a service. Each answers its default
// (stated at the member above; nothing happens for a void one) while the
// service is not installed.
void GameSvcAssignPilotsToPlanes(int group);
void GameSvcUpdateGroupPilotAverages(int group);
// eligible[g] for air groups 0..4095; without the service, each eligible
// group goes through GameSvcUpdateGroupPilotAverages.
void GameSvcUpdateAllGroupPilotAverages(const bool* eligible);
int GameSvcGetAirGroupMaxPlanes(int group);
int GameSvcGetAirGroupReadyPercent(int group);
void GameSvcFlyGroupTransfer(int group, int mode, int flag);
void GameSvcSetDefaultAirDoctrine(int side);
void GameSvcFindMissionAirGroups();
void GameSvcMarkSideAirGroups(int side);
void GameSvcUpdateAiSlotObjectives(int side, int slot);
void GameSvcRenameAxisArmies();
void GameSvcSetNewFrontName(int flag);
void GameSvcApplyUnitTruckAttrition(int side, int mode);
void GameSvcRefreshHqCommandPoints();
int GameSvcGetElementClass(int elemId);
bool GameSvcCheckMoveInterdiction(int unit);
void GameSvcApplyFirstTurnSurprise(int unit);
int GameSvcGetUnitCombatValue(int unit, bool defending, bool fog, bool standalone);
int GameSvcGetSeaZone(int x, int y);
void GameSvcBuildSupplyGrids();
void GameSvcSetUnitOffRailValues(int flag);
void GameSvcFixUnitAssignments();
void GameSvcClearHqTallies();
void GameSvcClearAirRecordHints();
bool GameSvcCheckGameEnd();
void GameSvcApplyOpeningAxisRestrictions();
void GameSvcTransferNationEquipmentTypes(int from, int to, int flag);
void GameSvcWriteEventLogFile();
void GameSvcWriteDebugLogFile();
void GameSvcRecomputeAircraftLoadValue(int aircraftType);
void GameSvcRecomputeCityProduction(int mode);

// Screen steps of loading and starting a game and of the map set-up.
struct StartScreenHooks_s {
    void (*openScreen)(char id) = nullptr;
    void (*closeScreen)(char id) = nullptr;
    void (*setWindowTitle)(const char16_t* title) = nullptr;
    void (*setWaitCursor)(bool wait) = nullptr;
    // After the map grid is (re)created: cell callbacks and cell size value.
    void (*installMapCallbacks)() = nullptr;
    // Draws the path marker on a hex of the planned move (view offset applied).
    void (*drawPathMarker)(int x, int y) = nullptr;
    void (*centerMapOnHex)(int x, int y) = nullptr;
    // The map's planned-move display back to 0 (no planned path drawn): a
    // land attack ends whatever move the player had planned.
    void (*resetPlannedMove)() = nullptr;
    void (*clampMapView)(int scroll, int flag) = nullptr;
    void (*redrawAll)() = nullptr;
    void (*loadGuiArt)() = nullptr;
    // Per-game screen state: the locate screen, the loss display, the map's
    // pending selection, hover and drag, the report filters.
    void (*resetScreenState)() = nullptr;
    void (*discardPendingInput)() = nullptr;
    void (*endTurnNow)() = nullptr;
    // A fatal error of the set-up; null: the set-up goes on without the grid.
    void (*fatalError)(const char16_t* text) = nullptr;
};
extern StartScreenHooks_s gStartScreenHooks;

// Front functions over the screen steps; nothing happens while one is not
// installed.
void StartOpenScreen(char id);
void StartCloseScreen(char id);
void StartSetWindowTitle(const char16_t* title);
void StartSetWaitCursor(bool wait);
void StartInstallMapCallbacks();
void StartDrawPathMarker(int x, int y);
void StartCenterMapOnHex(int x, int y);
void StartResetPlannedMove();
void StartClampMapView(int scroll, int flag);
void StartRedrawAll();
void StartLoadGuiArt();
void StartResetScreenState();
void StartDiscardPendingInput();
void StartEndTurnNow();
void StartFatalError(const char16_t* text);

// File and screen state of the file screens.
extern std::string gSaveFileName; // 8-bit name used by SaveGame
extern std::string gLoadFileName; // 8-bit name chosen in a load list
extern bool gPbemFiles;           // the file screens work on play-by-e-mail files
extern char gActiveScreenId;      // the game screen built last
extern int gReturnScreenId;       // screen to reopen when a file screen closes; -1 none
extern bool gGameDataLoaded;      // set by PostLoadInit; the file screens clear it

// The services and screen steps a program must install (the names of the
// members above) that are still missing; empty when all are there. A
// program checks them once at start-up.
std::vector<std::string> MissingGameServices();
std::vector<std::string> MissingStartScreenHooks();
// Both lists in one line for the start-up report ("missing services: a, b;
// missing screen steps: c"); empty when nothing is missing.
std::string CheckHooksInstalled();
