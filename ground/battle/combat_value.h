#pragma once
// A unit's fighting power in land combat, in two forms. The battle value is
// rolled anew for every unit of a battle (its element weights tested by dice
// against experience, morale and the leaders) and the result step sums it per
// side. The combat value is the same reckoning with the dice replaced by
// their expectation, or left out, and optionally blurred by fog of war: it is
// what the odds, the battle set-up, the computer opponent and the screens
// see, and it is cached per unit and role.
#include <cstdint>

#include "ground/values/combat_modifiers.h"

// Last combat value + 1 by unit and role (0 attacking, 1 defending); 0 empty.
// The logistics phase clears it all, the end of a battle the entries of the
// units that fought.
extern int32_t gUnitCvCache[8192][2];
// Combat value / 80 by unit and role, for display.
extern int32_t gUnitCvShown[8192][2];

// The rolled value of a unit in the battle at the defender list's hex; 0 for
// a routed, weak-to-nothing or typeless unit. Draws on the unit's stream and
// its leaders' streams.
int GetUnitBattleValue(int unit, bool attacking);

// The unit's combat value as attacker or defender. standalone values a unit
// outside a battle at its own hex, together with the units it holds off the
// map; withFog blurs the value of a unit the side to move may not see
// clearly (drawn once, then kept in the cache until it is cleared). Updates
// gUnitCvCache, gUnitCvShown and the unit's combatValue and reconValue for
// the role. An Air Base answers its planes ready to fly (plus reserve and
// damaged ones when defending). Draws only for fog.
int GetUnitCombatValue(int unit, bool defending, bool withFog, bool standalone);

// While one is open the standalone combat value finds the units a unit holds
// off the map in a list made once (by ascending id, as the scan of the unit
// table finds them) instead of scanning the table for every unit: for work
// in which no unit changes its superior or leaves or enters the map, such as
// a paint of the map's value bars. Only the outermost one makes the list.
class HeldUnitsIndex_c {
  public:
    HeldUnitsIndex_c();
    ~HeldUnitsIndex_c();
    HeldUnitsIndex_c(const HeldUnitsIndex_c&) = delete;
    HeldUnitsIndex_c& operator=(const HeldUnitsIndex_c&) = delete;

  private:
    bool outer_;
};

// Clears every cached combat value.
void ClearCombatValueCache();
// Installs GetUnitCombatValue as the game state's combat value service.
void InstallCombatValueServices();
