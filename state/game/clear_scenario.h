#pragma once
// Closing a scenario: the game tables go back to their empty state.
#include "state/records/game_codes.h"

// Blocks zeroed by ClearScenarioData. The event list (block 22) is emptied as
// well; the recorded opening moves (27) and the transit pools (28, 29) stay.
constexpr int kScenarioClearedBlocks[] = {
    kBlockSaveVersion,  kBlockHexes,       kBlockCities,        kBlockMapGeometry,    kBlockDevices,
    kBlockAircraft,     kBlockGroundElems, kBlockUnits,         kBlockObTypes,        kBlockAirGroups,
    kBlockPlanes,       kBlockPilots,      kBlockLeaders,       kBlockMissionFlights, kBlockElemPool,
    kBlockAircraftPool, kBlockElemBuilt,   kBlockAircraftBuilt, kBlockGameState,      kBlockHexControl,
    kBlockBattles,      kBlockAiScripts,   kBlockWithdrawals,   kBlockDestroyedUnits, kBlockUnitAux,
    kBlockBattleStats};

// Closes what the editor holds open (gEditorScenarioOpen, gEditorGenericOpen),
// zeroes the scenario blocks (save version 0, the whole game state), empties
// the event list, resets the unit and pilot counts and calls the hook with
// which the editor and the map reset their own flags. Used when a game is left
// for the main menu and after a wrong side password.
void ClearScenarioData();

// Set by the shell (editor and map flags); null for none, as in tests.
using ScenarioClearedHook = void (*)();
void SetScenarioClearedHook(ScenarioClearedHook hook);
