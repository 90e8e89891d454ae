#pragma once
// The row-by-row attack sweeps, the pincers on the line's salients and the
// Soviet fixed positions of 1941.

// Sweeps the scope (0 the play area, -1 around the focal point, a slot
// around its HQ) for enemy units worth attacking and attacks them.
int RunAttackSweep(int side, int enemy, int scope);
// A sweep around every active HQ slot of the side on move.
void RunSlotAttackSweeps();
void RunBestPincer();
void RunSegmentPincers(int yMin, int yMax);
void HoldSovietFixedPositions1941();
