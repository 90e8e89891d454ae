#pragma once
// Pull-backs and redeployments: rear units, routed units, threatened hexes,
// idle units, and the test of a breakout route.

void PullBackAxisRearUnits();
void PullBackSovietRearUnits();
void FallBackRoutedUnits(int side);
void CoverThreatenedHexes();
void RedeployIdleUnits(int side);
// Whether a unit cut off at (x1, y1) may break out toward (x2, y2).
bool IsBreakoutRouteSafe(int x1, int y1, int x2, int y2);
