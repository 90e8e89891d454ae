/*
 * Scans the southern hexes column by column, stopping at the first Axis-owned one; the play area's
 * x bound is exclusive.
 */
#include "turn/steps/opening_hold.h"

#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

bool HasAxisHexInRows89To94() {
    const int maxX = gGameState.playMaxX;
    for (int x = 51; x < maxX && x <= kRulesMapMaxX; ++x)
        for (int y = 89; y <= 94; ++y)
            if (HexControlAt(x, y).owner == kSideAxis) return true;
    return false;
}
