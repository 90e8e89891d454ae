#pragma once
// Small questions about ground element types (gGroundElems, ids 1..4095;
// id 0 means none) that every rule moving elements between units, pools and
// factories asks: which type carries a code, how two types are related, how
// many elements of a type the replacements may hand out, and how far a hex
// lies from the supply net. Apart from the date they read nothing but the
// tables, and they change nothing.
#include "forces/ceil_div.h"
#include "forces/units/element_combat_class.h"

// The lowest id whose element type code equals code (compared as 16 bits);
// 0 when none.
int FindElementTypeByCode(int code);
// Codes 96..98 and 101..110: the production and pseudo kinds.
bool IsFactoryElementType(int elemId);
// -1, 0 or 1 as a is below, equal to or above b.
int CompareInts(int a, int b);

// a is reached from b by following upgrade links (a direct or later upgrade
// of b). The walk never visits a type twice, so a loop in the data ends it
// with false.
bool IsInUpgradeChain(int a, int b);
bool IsSameElementType(int a, int b);
// The same code once DD and cavalry tanks count as light tanks, infantry and
// close-support cavalry tanks as close-support tanks and heavy cavalry tanks
// as medium tanks.
bool IsSameElementTypeGroup(int a, int b);
bool IsSameElementCategory(int a, int b);
bool IsSameElementClass(int a, int b);
// 1 a upgrades b, 2 the same type, 3 b upgrades a, 4 same code, 5 same code
// group, 6 same category, 7 same combat class, 8 none of these.
int GetElementTypeRelation(int a, int b);

// Whether a unit may swap elements of the type freely (infantry,
// mechanized squads, support and production kinds, and four types by id) or
// only within limits (towed guns and infantry support weapons). Soviet
// infantry and mechanized squads are restricted from 1944 on.
bool IsFreeSwapClass(int elemId);
bool IsRestrictedSwapClass(int elemId);

// Percent of a wanted number of elements that the replacements may supply in
// the year, 0..100, or 101 for a kind that is never scaled (armoured and
// motorised classes).
int GetElementReplacementPercent(int elemId, int year);
// How many of count wanted elements may be added this turn (the replacement
// percent rounded up, then the type's per-turn limit). nation is unused.
int ScaleReplacementCount(int elemId, int count, int nation);
// num + dam over the unit's slots that hold an element type.
int CountUnitElements(int unitId);
// Supply distance of a hex for a side, 0..9999 (scaled by the Axis
// logistics efficiency of the hex and the side's Logistics Level); 10000
// when the supply grid did not reach it, 9999 when the Logistics Level is 0
// or less.
int GetSupplyPathCost(int x, int y, int side);
// The replacement family of a type code, 1..27; 0 for none.
int GetElementFamily(int code);
