#pragma once
// Unit numbers and formation types of the order of battle: free numbers
// that keep full names apart, name clashes, the newest formation type by
// name and the element slots put in their type's order.

// The id of another unit in use whose full name equals fullName; rifle,
// cavalry and mountain corps and divisions are compared across those kinds
// as well ("5th Rifle Division" clashes with "5th Cavalry Division"). 0 when
// none.
int FindUnitNameClash(int unit, const char* fullName);

// The unit's name becomes the first number from firstNumber on (an ordinal,
// with " Guards" for a guards unit) whose full name clashes with no other
// unit.
void AssignUnitNumber(int unit, int firstNumber);

// The unit's name does not begin with a digit 1 to 9.
bool IsUnitNameUnnumbered(int unit);

// The newest formation type of the nation available by the game date whose
// name (prefix and suffix) contains the text; the first on equal dates. 0
// when none.
int FindObTypeByName(int nation, const char* text);

// Puts the unit's 32 element slots in the order of its formation type's
// table of organisation (a slot the type no longer lists keeps its
// elements in a free slot after them) and cuts a Hiwi assignment to the
// elements of the slot it now names.
void ReorderUnitElements(int unit, int, int);
