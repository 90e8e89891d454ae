#pragma once
// Stack lists: which units of a hex take part in something. Every builder
// clears a local list, walks the hex's unit chain in order, appends each unit
// that passes its tests with flag 1 (the list's hex is set with the first
// entry), stops at 40 entries (39 for the air lists, whose ids are air-group
// ids) and copies the list to `out` when one is given. It answers the count.
// Builders other than ListAirBaseUnitsInHex, ListAirGroupsAtHex and
// ListUnitsAtHexByScan answer 0 for a hex off the map (x 1..183, y 0..139)
// and leave `out` untouched.
//
// The filtered builders decide the side through SetUnitSideFromNation, which
// rewrites the unit's side from its nationality first; a unit of a neutral
// nation (side 0) is in neither side's list. A filter a builder does not know
// lists nothing.
#include "state/records/game_tables.h"

constexpr int kAirListMax = 39;

// Which units of a hex a filtered list takes. The values are the codes the
// lists have always been asked with.
enum class UnitListFilter : int {
    kAll = 0,        // every unit
    kSideToMove = 1, // the side to move
    kOtherSide = 2,  // the other side
    kAxis = 3,       // side 1: only the table scan knows it
    kSoviet = 4,     // side 2: only the table scan knows it
};

int ListUnitsInHex(int x, int y, UnitListFilter filter, UnitList_s* out = nullptr);
// The slow form that scans the unit table (for while the chains are being
// rebuilt); also knows kAxis and kSoviet.
int ListUnitsAtHexByScan(int x, int y, UnitListFilter filter, UnitList_s* out = nullptr);
int ListSideUnitsInHex(int x, int y, int side, UnitList_s* out = nullptr);
// Combat units of the side that are not empty, routed or weak.
int ListCombatUnitsInHex(int x, int y, int side, UnitList_s* out = nullptr);
// The sides (bit 1 << side, sides 0 .. 7) with a unit in the hex that
// ListCombatUnitsInHex counts for its side: one walk of the chain for every
// side at once.
int CombatSidesInHex(int x, int y);
// As above but not motorized (1), and routed units count.
int ListFootCombatUnitsInHex(int x, int y, int side, UnitList_s* out = nullptr);
int ListCombatUnitsInHexFiltered(int x, int y, UnitListFilter filter, UnitList_s* out = nullptr);
int ListSuppliedCombatUnitsInHex(int x, int y, UnitListFilter filter, UnitList_s* out = nullptr);
// What the map shows to the side to move (trusts the chain).
int ListVisibleUnitsInHex(int x, int y, UnitListFilter filter, UnitList_s* out = nullptr);
int ListDetectedUnitsInHex(int x, int y, UnitListFilter filter, UnitList_s* out = nullptr);
int ListAirBaseUnitsInHex(int x, int y, int side, UnitList_s* out = nullptr);
int ListAirGroupsAtHex(int x, int y, int side, UnitList_s* out = nullptr);
int ListSelectableAirGroupsAtHex(int x, int y, int side, UnitList_s* out = nullptr);

// ---- Helpers over a list ----------------------------------------------------------

// Flagged entries whose unit's stored hex is (x, y).
int CountStackUnitsAtHex(const UnitList_s& list, int x, int y);
int GetFirstFlaggedUnit(const UnitList_s& list);
// True when some entry (flagged or not) names a unit that is not hidden.
bool StackHasUnhiddenUnit(const UnitList_s& list);
// Every entry becomes unhidden and one detection level more visible.
void RevealStackUnits(const UnitList_s& list);
// Appends the stack's units not yet in the attack list (at most 40 in all),
// then clears the flag of every entry that cannot attack now. Answers the
// attack list's count.
int AddStackToAttackList(const UnitList_s& stack, UnitList_s& attack);
