#pragma once
// What saving, loading and starting a game need from the layers above the
// game state. The rules of the other subsystems (air war, computer opponent,
// forces, movement, logistics, editor) and the screen steps (opening and
// closing screens, the window title, cursors, map drawing) cannot be called
// from here, so they go through these hooks. Each owner installs its
// functions at start-up (InstallAirStartServices, InstallAiStartServices,
// InstallForcesStartServices, the movement, logistics and shell set-up).
// A hook that is null is skipped (or answers as stated), as in tests of the
// game state alone.
#include <cstdint>
#include <string>

#include "engine/screen_keys.h"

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
    // Forces.
    void (*renameAxisArmies)() = nullptr;
    void (*setNewFrontName)(int flag) = nullptr;
    void (*applyUnitTruckAttrition)(int side, int mode) = nullptr;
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

// File and screen state of the file screens.
extern std::string gSaveFileName; // 8-bit name used by SaveGame
extern std::string gLoadFileName; // 8-bit name chosen in a load list
extern bool gPbemFiles;           // the file screens work on play-by-e-mail files
extern char gActiveScreenId;      // the game screen built last
extern int gReturnScreenId;       // screen to reopen when a file screen closes; -1 none
extern bool gGameDataLoaded;      // set by PostLoadInit; the file screens clear it

// Front functions (skip a null hook).
void StartOpenScreen(char id);
void StartCloseScreen(char id);
