#pragma once
// The fixed bands of the map that assign a hex to a Soviet army or front by
// its command number (Unit_s::front); new Soviet units are attached by them.

// An HQ on the map with command number |n|: a front (HQ level 2) for n above
// 0, an army (level 3) for n below 0. Military districts count only before
// 25 June 1941.
bool ExistsHqWithCommandNumber(int n);
// The army command number for a hex, 0 for none.
int FindArmyNumberForHex(int x, int y);
// The front command number for a hex, 0 for none.
int FindFrontNumberForHex(int x, int y);
