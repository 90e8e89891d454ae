#pragma once
// The computer opponent's value table and the hex values that other rules
// borrow from it.
#include <cstdint>

struct AiUnitValue_s {
    int32_t attack;
    int32_t defence;
};

// By unit id; record 0 holds the side totals (attack: Axis, defence: Soviet).
// The drivers' gAiValues is this table.
// Rewritten as a whole by the force totals of the computer opponent.
extern AiUnitValue_s gAiUnitValues[8192];

// Rewrites the value table: every non-HQ unit on the map gets its attack and
// defence estimate (ComputeUnitCombatValue, ai/values/force_estimate.h; 0
// for the rest), units held off the map by a non-HQ unit add theirs to it,
// and record 0 gets each side's total for the side sums / 10.
void ComputeForceTotals();
// Record 0 of the table alone: each side's total for the side sums / 10.
// Side sums never roll a unit's experience, so this draws no random number;
// the rest of the table is left as it stands.
void ComputeSideForceTotals();

// The unit's attack value / 100 + 1, from the value table as it stands.
int GetUnitValueRating(int unit);

// The cover of a hex: CeilDiv(fort bonus + terrain bonus, 100), where the
// fort bonus is CeilDiv(fort points x 2 x the Fort Level (held to 100) of the
// side that settled the hex, 100) and the terrain bonus 100 .. 500 by the
// terrain and the population of a location there. 0 for a negative x and
// for an x beyond the play area (or the map).
int GetHexDefenseValue(int x, int y);
// The fort value of the unit's hex for its own side:
// CeilDiv(CeilDiv(fort points x Fort Level (held to 100) x 2, 100), 100).
// Hits on a unit are divided by it + 1. 0 for an id outside the unit table.
int GetUnitHexFortValue(int unit);

// Installs GetUnitValueRating and GetHexDefenseValue into the game state's
// query hooks.
void InstallAiQueryHooks();
