#pragma once
// The short battle fought when a combat unit on the move runs into a
// partisan unit: the fire rounds with one unit a side, after which the
// partisans always withdraw. The caller then moves them into hiding.

// The moving unit (side 1) fights the partisan unit (side 2). The battle
// leaves a completed record (result Retreated) and gCurrentBattle moves on
// to the next free record. The combat window is not opened: its messages
// show only when it is open already.
void ResolvePartisanCombat(int attacker, int partisan);

// The fire counters of all of the unit's slots back to 0.
void ClearUnitFiredCounts(int unit);
