#pragma once
// Soviet corps and division formation: units sharing a hex combine into a
// rifle, cavalry, mountain, tank or mechanized corps, a Guards airborne
// division or a rifle division. The unit the order starts from changes in
// place to the new formation type and absorbs the others. A corps records
// its three divisions so that a break-down restores them, and a corps
// re-formed from its own divisions is free and takes back its number.

// The player's combine order for the selected stack: a part of a broken-down
// division (not static) merges its parts instead; otherwise every unit on
// the map, not frozen, not a part and not due to withdraw, starts a
// combination in stack order.
void CombineSelectedUnits();
// One combination started from the unit; nothing when no rule applies.
void CombineUnitsIntoCorps(int unit);
// Changes the unit's formation type to the newest type like its own whose
// name holds text (Guards types for a Guards unit; "Mountain Corps" always
// plain), re-sorting its elements into the new table; elements that fit no
// slot go back to the nation's pool. keepExperience false lowers the
// experience of elements placed by upgrade (90%) or by code (80%). False,
// with nothing changed, when no type is found.
bool ConvertUnitToObType(int unit, const char* text, bool keepExperience);
