#pragma once
// Facts of a hex that no step of a path search can change: its neighbours,
// weather, zones of control and the units standing in it. A search opens a
// scope for its run; while one is open each fact is gathered on first use
// and then reused, so a hex entered from six sides lists its units once.
// Outside a scope every call asks the tables afresh. Nothing may move a
// unit or change a hex while a scope is open.
#include "state/queries/unit_lists.h"

// Opens the facts for one search; scopes nest, the outermost one counts.
struct SearchFactsScope_s {
    SearchFactsScope_s();
    ~SearchFactsScope_s();
    SearchFactsScope_s(const SearchFactsScope_s&) = delete;
    SearchFactsScope_s& operator=(const SearchFactsScope_s&) = delete;
};

// GetHexNeighbour.
bool FactHexNeighbour(int x, int y, int dir, int* outX, int* outY);
// GetNeighbourDirection.
int FactNeighbourDirection(int x1, int y1, int x2, int y2);
// GetHexIceLevel and GetHexGroundCondition.
int FactIceLevel(int x, int y);
int FactGroundCondition(int x, int y);
// IsEnemyAdjacent.
bool FactEnemyAdjacent(int x, int y, int side);
// ListCombatUnitsInHexFiltered's count for the filters 0, 1 and 2.
int FactCombatUnits(int x, int y, UnitListFilter filter);
// A unit of the other side than player's, visible and detected, in the hex
// (from the hex's list of the side not to move).
bool FactVisibleEnemy(int x, int y, int player);

// The hex's whole unit list (ListUnitsInHex, every unit) as a stack step
// reads it.
struct HexUnitsFact_s {
    int count = 0;
    bool firstOtherSide = false; // the first listed is not of the side to move
    bool anyVisible = false;     // one listed is visible and detected
};
HexUnitsFact_s FactHexUnits(int x, int y);
