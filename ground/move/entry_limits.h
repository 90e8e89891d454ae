#pragma once
// Where a unit may go at all, whatever the movement points: the political and
// scenario limits, and the stacking limit of three units of a side in a hex.

// The first limit that matches refuses the hex.
bool CanUnitEnterHex(int unit, int x, int y);
// Every flagged unit of the selected stack may enter the hex; with
// checkStacking also the flagged units plus the side to move's units already
// there are fewer than 4.
bool CanSelectedStackEnterHex(int x, int y, bool checkStacking);

// Air mission map modes (1, 2, 3, 5, 6, 7), under which the entry limits of
// the border zones do not hold. Script editing (12) and the end-of-turn mode
// (14) are not air mission modes.
bool IsAirMissionMapMode(int mode);

// Installs CanUnitEnterHex into the game state's query hook.
void InstallMovementQueryHooks();
