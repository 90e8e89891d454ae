#pragma once
// The base morale of a unit by nation, year and kind, with the scenario's
// national adjustment and the side's Morale Level option; arrivals,
// conversions and the new-game set-up draw a spread below it.

// Morale 20..99. unitId 0 (or any id that names no unit) asks for a nation's
// base alone; with randomize the value is drawn on the unit's random stream
// from 80 % of the base up to the base, and Soviet ski, rocket and heavy tank
// units get their bonuses on top.
int GetUnitBaseMorale(int nation, int unitId, bool randomize);
