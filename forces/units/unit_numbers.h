#pragma once
// Unit numbers and formation types of the order of battle: free numbers
// that keep full names apart, name clashes and the newest formation type by
// name.

// Another unit in use of the unit's nation (not parked) whose full name
// equals fullName, or, for a Soviet rifle, cavalry or mountain corps or
// division, one that holds the unit's number in its corps or division
// places (a rifle corps and its divisions of the same Guards state); 0 when
// none.
int FindUnitNameClash(int unit, const char* fullName);

// The unit's name becomes the ordinal of the first number from startNumber
// on whose full name clashes with no other unit. A Guards unit of a type
// without "Guards" in its text is tried with " Guards " and " Gds " and its
// name ends in " Guards".
void AssignUnitNumber(int unit, int startNumber);
void AssignUnitNumberFromOne(int unit);
// The same, answering the number taken. plainScan tests each number with
// FindUnitNameClash (a full scan of the units per number); otherwise the
// rivals are gathered in one scan first, with the same result.
int AssignFirstFreeUnitNumber(int unit, int startNumber, bool plainScan);
// The name becomes "n [G]tag" for the first n whose full name is free.
void AssignUnitNumberWithTag(int unit, const char* tag);
// The group's name becomes "n [G]baseName" for the first free n (free: no
// group with this first word of its size kind and nation; a Guards group, or
// 3 times in 100, only no group of exactly this name). A renamed group is
// announced in the event list.
void RenumberAirGroup(int group, const char* baseName);

// The first unit of the hex, in list order, whose full name contains text.
int FindUnitInHexByName(int x, int y, const char* text);

// The unit's name does not begin with a digit 1 to 9 (for a part of a
// broken-down division, subTo set, its third character is tested).
bool IsUnitNameUnnumbered(int unit);

// Formation types by name, available at the game date (started and not
// ended; FindObTypeLike tests the start only); types with "Rum." are never
// Soviet. ByExactName compares the suffix; the others look for the text in
// the full name (name and suffix). ByBestName takes the fewest extra
// characters (Guards types only when allowed); the others the newest. 0
// when none fits.
int FindObTypeByExactName(int nation, const char* text);
int FindObTypeByBestName(int nation, const char* text, bool allowGuards);
int FindObTypeByName(int nation, const char* text);
// Of the given type's nation and class, with "Guards" in its full name
// exactly when guards is set.
int FindObTypeLike(int formationType, const char* text, bool guards);
