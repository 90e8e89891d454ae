#pragma once
// Rules behind a player's unit orders that the computer side and the other
// forces rules share: which High Command a nation's units fall back to,
// whether a unit may be disbanded now, and whether it stands on the supply
// grid.
#include <string>

// The name of the Rumanian army group that serves as the nation's second
// High Command (named after the head of state; scenario data may rename it).
extern std::string gRumanianArmyGroupName;

// The nation's High Command: its named HQ (the names tried in order: Germany
// "O.K.H."; Finland "Finnish High Command"; Italy "Ital. Southeast Army
// Group"; Rumania "Rumanian High Command", then gRumanianArmyGroupName;
// Hungary "Hungarian High Command", then "Carpathian Army Group"; Slovakia
// "Slovakian High Command", then the German "O.K.H."; Soviet Union
// "STAVKA"), else the nation's own High Command HQ (level 1) on the map,
// else one of another nation of its side, else 0. Of several on the map the
// scan keeps the last one it met before it held one of each kind.
int FindHighCommandHq(int nation);
// The same search with one unit left out (a unit leaving play is never
// chosen).
int FindHighCommandHqExcept(int nation, int excludedUnit);

// The supply grid value of the unit's hex is 1..100999 (reached by the
// flood within 100 MP).
bool IsUnitOnSupplyGrid(int unit);

// The unit may be disbanded now: no High Command, Defense Zone or Military
// District; the unit (a support unit: its HQ) in supply, not frozen (but a
// German unit in the far west and a DZ/MD may be), not static, able to
// move (but forts, DZ/MD and the far west), its side with admin points;
// a fort under a unit HQ (or a Soviet fort) always; else not while it
// stands closer to its supply than its movement allows, has an enemy within
// 3 hexes, or is attached to a location (Axis).
bool CanDisbandUnit(int unit);
