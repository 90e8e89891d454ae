#pragma once
// The unit TOE panel beside the map: the table of organisation of the
// selected unit's formation type against what the unit holds, element type
// by element type; or, while gUiUnitToeSlot names a formation type, the
// current TOE against that later one of the upgrade chain.

// The type one step earlier in the unit's upgrade chain than the compared
// type: the walk starts at the upgrade of the unit's formation type and
// follows upgrade; 0 (the TOE/actual view) when the chain ends first or
// runs longer than the formation table.
int PreviousToeInChain(int unit, int compared);

void DrawUnitToePanel(int window);
// Links: 10000 + unit toggles between the TOE/actual view and the first
// upgrade; 20000 + type compares with that type; 30000 + compared type
// steps one back along the chain. Each rebuilds the map.
void ToggleToeCompare(int id);
void ShowNextToe(int id);
void ShowPreviousToe(int id);
