#pragma once
// The combat strength of a side's stack in a hex as the side to move sees
// it: what the counters show and what the computer opponent weighs when it
// measures a threat.

// Sum of the shown combat values / 100 of the side's visible combat units
// in the hex (no HQ, support, routed or weak unit); at least 1 when one
// counted.
int SumHexCombatStrength(int x, int y, int side, bool defending);
