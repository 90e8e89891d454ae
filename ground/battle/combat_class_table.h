#pragma once
// The combat class of ground element types in land combat, by element type
// code (GroundElem_s::type, 0..119; 0 for any other code):
// 1 infantry, 2 towed guns, 3 half-tracks and light self-propelled weapons,
// 4 mechanized squads, 5 support, 6 infantry support weapons, 7 armoured
// cars, 8 self-propelled artillery, 9 tanks, assault guns and tank destroyers.
int GetElementCombatClass(int typeCode);
// The order in which element lists (a unit's elements, a TOE) show the
// combat classes: armoured cars, infantry, mechanized squads, infantry
// support weapons, towed guns, half-tracks, SP artillery, tanks, support,
// others.
inline constexpr int kElementClassListOrder[] = {7, 1, 4, 6, 2, 3, 8, 9, 5, 0};
// False for the armoured classes 3, 7, 8 and 9.
bool IsSoftElementClass(int combatClass);
// The group of interchangeable element type codes that replacements and
// upgrades use (1..17; 0 for any other code).
int GetElementTypeGroup(int typeCode);
