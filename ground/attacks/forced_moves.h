#pragma once
// A tally, by unit, of the times a unit was forced off its hex by the other
// side: a retreat or rout after a lost battle, a displacement, a
// destruction. The side on move never moves the other side's units by its
// own orders, so a check of a computer turn reads this to tell a fought
// move from a fault. Kept in memory only; nothing reads it for a rule.
#include <cstdint>

void NoteForcedMove(int unit);
// 0 for an id outside the unit table.
uint32_t ForcedMoveCount(int unit);
