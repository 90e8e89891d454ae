#pragma once
// A unit's combat value as the battle set-up, the odds and the screens see it.
#include <cstdint>

// Last combat value + 1 by unit and role (0 attacking, 1 defending); 0 empty.
extern int32_t gUnitCvCache[8192][2];

// STAND-IN until the unit combat values are built (combat_value_standin.cpp):
// ten per ready, undisrupted element; no terrain, supply, fog or cache.
int GetUnitCombatValue(int unit, bool defending, bool withFog, bool standalone);
