#pragma once
// The computer opponent's value table and the hex values that other rules
// borrow from it.
#include <cstdint>

struct AiUnitValue_s {
    int32_t attack;
    int32_t defence;
};

// By unit id; record 0 holds the side totals (attack: Axis, defence: Soviet).
// Rewritten as a whole by the force totals of the computer opponent.
extern AiUnitValue_s gAiUnitValues[8192];

// Recomputes the value table after a battle.
// STAND-IN until the computer opponent's force totals are built
// (force_totals_standin.cpp): the table is left as it is.
void ComputeForceTotals();

// The unit's attack value / 100 + 1.
//
// The least form: it reads the value table as it stands. Until the computer
// opponent's force totals fill the table, every unit rates 1.
int GetUnitValueRating(int unit);

// The cover of a hex: CeilDiv(fort bonus + terrain bonus, 100), 0 off the map.
int GetHexDefenseValue(int x, int y);

// Installs GetUnitValueRating and GetHexDefenseValue into the game state's
// query hooks.
void InstallAiQueryHooks();
