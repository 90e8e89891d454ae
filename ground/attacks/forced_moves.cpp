#include "ground/attacks/forced_moves.h"

#include "state/records/game_tables.h"

namespace {

// Wraps after four thousand million moves of one unit: a check compares
// counts before and after a turn for a change, which a wrap keeps.
uint32_t gForcedMoves[kMaxUnits];

} // namespace

void NoteForcedMove(int unit) {
    if (unit > 0 && unit < kMaxUnits) ++gForcedMoves[unit];
}

uint32_t ForcedMoveCount(int unit) {
    return unit > 0 && unit < kMaxUnits ? gForcedMoves[unit] : 0;
}
