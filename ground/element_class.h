#pragma once
// The combat class of ground element types in land combat, by element type
// code (GroundElem_s::type, 0..119; 0 for any other code):
// 1 infantry, 2 towed guns, 3 half-tracks and light self-propelled weapons,
// 4 mechanized squads, 5 support, 6 infantry support weapons, 7 armoured
// cars, 8 self-propelled artillery, 9 tanks, assault guns and tank destroyers.
int GetElementCombatClass(int typeCode);
// False for the armoured classes 3, 7, 8 and 9.
bool IsSoftElementClass(int combatClass);
// The group of interchangeable element type codes that replacements and
// upgrades use (1..17; 0 for any other code).
int GetElementTypeGroup(int typeCode);
