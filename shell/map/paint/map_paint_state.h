#pragma once
// The map's display toggles and mover code as the paint reads them. The
// command bar, the hot keys and the click handler set them; the paint only
// reads them (and notes Tab in gUiTabHeld and the icon box's stale flag).
#include <cstdint>

// Mode of the hex shading and code of the mover: 0 none, 1 enemy hexes,
// 2 rail and supply, 3 supply state of the first unit, 4, 5 and 10 the
// computer opponent's views, 6 allowed movement of the selected stack, 7 a
// move just ordered on the map, 9 zones of control.
extern int32_t gUiMoverCode;
inline constexpr int kMoverEnemyHexes = 1, kMoverRailSupply = 2, kMoverSupplyState = 3, kMoverAiMarks = 4,
                     kMoverAllowedMove = 6, kMoverMoveOrdered = 7, kMoverZoc = 9, kMoverAiStrength = 10;

// The display toggles of the map.
extern uint8_t gUiHideUnits, gUiShowEnemyHexes, gUiShowForts, gUiShowRailInfo, gUiShowFactories,
    gUiShowWeatherZones, gUiShowUnitModes, gUiShowSupplyStates, gUiShowGarrison;
// The editor's table modes: SET VICTORY CITIES (the victory-location
// toggle doubles as it), SET AI OBJECTIVES, the computer opponent's slot
// edited (0 none) and the slot chosen with the digit keys.
extern uint8_t gUiEditorVictoryCities, gUiEditorAiObjectives;
extern int32_t gUiEditorAiSlot, gUiEditorSlotIndex;
// A hex pick by another screen is under way: the panel frames are not drawn.
extern uint8_t gUiMapPickActive;
// Tab was held at the last paint (1) or not (0).
extern int32_t gUiTabHeld;

// The element and aircraft icon box of one hex: the list (a count first),
// pinned by a click, to be rebuilt, and the side of its units.
inline constexpr int kHexIconWords = 4596;
// The word of the list that holds minus the hex's owner; aircraft pictures
// count from the word after it.
inline constexpr int kHexIconSideWord = 4096;
extern int32_t gUiHexIcons[kHexIconWords];
extern uint8_t gUiHexIconsPinned, gUiHexIconsStale;
extern int32_t gUiHexIconsSide;

// The side the map is drawn for: the side to move (the game state's player
// side as it stands).
int MapSideToMove();

// The slot of the jump map picture (below 1: not loaded).
extern int32_t gUiJumpMapImage;
// The hover text may show (the frames of most panels switch it off).
extern uint8_t gUiHoverEnabled;
// The hex the locate pop-up's "Go to Hex" went to, and whether it is marked
// on the map (the pop-up's other tabs clear the mark).
extern int32_t gUiLocateX, gUiLocateY;
extern uint8_t gUiLocateHexShown;
