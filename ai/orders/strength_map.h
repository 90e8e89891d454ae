#pragma once
// The strength map: where each side's units can strike this turn. Every
// unit spreads its attack value over the hexes it can reach with its
// movement points (the enemy's with half its allowance), priced as the
// computer opponent prices a step.

// Rewrites gStrengthMap: the enemy of side with every unit, side with every
// unit (slot 0) or only the units under the HQ of its AI slot. Units are
// taken by movement allowance 2 .. 50, then by id; others add nothing.
void BuildStrengthMap(int side, int ignored, int slot);
// The same by a pass over every unit for every allowance: the reference the
// bucketed form above must match.
void BuildStrengthMapPlain(int side, int ignored, int slot);
// One unit's reach flood: amount is added to the unit's side at every hex
// first reached with at least the unit's reserve left (never its own hex).
// Overwrites the flood work grid (the path grid).
void SpreadUnitStrength(int unit, int amount, int ignored);
// The computer opponent's price for the unit to step into (x, y) from its
// own hex; 999 closes the step.
int GetAiStepCost(int unit, int x, int y);
// A neighbour of (x, y) held by the other side, not across an impassable
// hexside, holds enemy combat units whose strength x 4 exceeds value.
bool IsHexUnderEnemyThreat(int x, int y, int side, int value);
