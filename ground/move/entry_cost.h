#pragma once
// What it costs a ground unit, in movement points, to enter a hex, and the
// hexside costs of moving and attacking across rivers and impassable sides.
// Path searches, move execution, the supply flood and the computer opponent
// all price movement here, so every variant of the step cost (a unit's move,
// a stack's move, the trace back along a found path) shares one computation.
// A cost of kMoveCostClosed (999) or more closes the step. Nothing here
// allocates or changes a table (apart from GetUnitBaseMovement's repair of a
// negative motorized value).
#include "state/queries/crossings.h"
#include "state/records/game_tables.h"

// Movement class of a unit: 1 motorized (Unit_s::motorized above 0), 2 foot.
constexpr int kMoveClassMotorized = 1;
constexpr int kMoveClassFoot = 2;
int GetUnitMoveClass(int unit);

// The entry cost of (x, y) from the hex (fromX, fromY). With adjacentOnly a
// target that does not neighbour the from-hex costs 999; otherwise any pair
// is priced as one step.
int GetHexEntryCost(int unit, int x, int y, bool adjacentOnly, int fromX, int fromY);
// From the unit's own hex.
int GetAdjacentHexEntryCost(int unit, int x, int y, bool adjacentOnly);
// Extra MP, at least 1, for entering a hex the enemy held at the start of
// the turn.
int GetEnemyHexEntryCost(int unit, int x, int y, bool stillEnemyHeld);
// The hexside cost of the step (x1, y1) -> (x2, y2): 0, a river cost, or 999
// for an impassable side. A unit id of 0 or less prices a notional motorized
// unit of the side to move.
int GetRiverCrossingMoveCost(int unit, int x1, int y1, int x2, int y2);
// The attacker's extra MP for attacking the neighbouring hex (x, y) across
// the hexside; 0 when (x, y) does not neighbour the unit.
int GetAttackHexsideCost(int unit, int x, int y);

// The variants of path tracing and of a stack (see path_search.h).
// Cost of entering (toX, toY) from (x, y) as a found path is traced back.
int GetPathStepCost(int unit, int x, int y, bool adjacentOnly, int toX, int toY);
// The entry cost of the flagged units of the first three slots of a stack
// list: the highest, 999 as soon as one is refused. A hex held by the other
// side's combat units gives 1 or 999 for the whole stack (an attack step).
// fromX below -1 (kListHex) takes the list's own hex.
constexpr int kListHex = -1000;
int GetStackHexEntryCost(const UnitList_s& stack, int x, int y, bool adjacentOnly, int fromX = kListHex,
                         int fromY = kListHex);
// The trace-back cost of the flagged units of the first three slots.
int GetStackPathStepCost(const UnitList_s& stack, int x, int y, bool adjacentOnly, int toX, int toY);

// Base movement allowance by movement class, side, date and name.
int GetUnitBaseMovement(int unit);
// "Ski" in the name or Mountain Infantry.
bool IsWinterCapableUnit(int unit);
bool HexHasFortUnit(int x, int y);
bool HexHasHungarianUnit(int x, int y);
bool HexHasRumanianUnit(int x, int y);
bool IsMountainHex(int x, int y);
bool IsUrbanHex(int x, int y);
