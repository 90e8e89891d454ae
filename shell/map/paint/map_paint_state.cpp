/*
 * Defines the shared switches and values that the map paint reads, all zero at start, so no
 * display toggle is on until other code sets it.
 */
#include "shell/map/paint/map_paint_state.h"

#include "state/records/game_tables.h"

int32_t gUiMoverCode = 0;
uint8_t gUiHideUnits = 0, gUiShowEnemyHexes = 0, gUiShowForts = 0, gUiShowRailInfo = 0, gUiShowFactories = 0,
        gUiShowWeatherZones = 0, gUiShowUnitModes = 0, gUiShowSupplyStates = 0, gUiShowGarrison = 0;
uint8_t gUiEditorVictoryCities = 0, gUiEditorAiObjectives = 0;
int32_t gUiEditorAiSlot = 0, gUiEditorSlotIndex = 0;
uint8_t gUiMapPickActive = 0;
int32_t gUiTabHeld = 0;
int32_t gUiHexIcons[kHexIconWords] = {};
uint8_t gUiHexIconsPinned = 0, gUiHexIconsStale = 0;
int32_t gUiHexIconsSide = 0;
int32_t gUiJumpMapImage = 0;
uint8_t gUiHoverEnabled = 0;
int32_t gUiLocateX = 0, gUiLocateY = 0;
uint8_t gUiLocateHexShown = 0;

// Read afresh on each call, so a change of player side shows at once.
int MapSideToMove() {
    return gGameState.playerSide;
}
