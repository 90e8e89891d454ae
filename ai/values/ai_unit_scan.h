#pragma once
// The small tests the computer opponent's unit scans share.
#include <algorithm>

#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

// The side to move.
inline int AiMover() {
    return gGameState.playerSide;
}
// One past the last unit id a scan looks at.
inline int AiUnitEnd() {
    return std::min<int>(gUnitCount, kMaxUnits);
}
// A unit id in use (never 0).
inline bool IsLiveAiUnit(int id) {
    return id > 0 && IsUnitId(id) && gUnits[id].type > 0;
}
// The one test of every unit id the computer opponent keeps (the line's
// sector HQs and holders, the slots' HQs, the focal unit): a record in use,
// of the side, neither marked to be erased nor out of play. A kept id that
// fails it counts as none.
bool IsLiveUnitOfSide(int id, int side);
