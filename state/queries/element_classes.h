#pragma once
// Fixed classes of ground element type codes (GroundElem_s::type, 0..119;
// any other code gives 0): the combat class 0-3 of replacements and fire
// ranges, the need class of unit needs, the replacement category and group.

// 1 anti-tank and flak guns, 2 artillery and mortars, 3 armoured vehicles.
int GetElementTypeClass(int typeCode);
// GetElementTypeClass of a ground element type's code.
int GetGroundElementClass(int elemId);
// The slot holds an element of combat class 0 without a first weapon.
bool IsNonFightingSlot(int unitId, int slot);
// 1 men, 2 guns, 3 vehicles, 0 none.
int GetElementTypeNeedClass(int typeCode);
// Replacement category 1, 2, 3, 4 or 9; 0 none.
int GetElementTypeCategory(int typeCode);
// 2 for the mechanized squad codes 7, 19 and 41, else 0.
int GetElementReplaceGroup(int typeCode);
