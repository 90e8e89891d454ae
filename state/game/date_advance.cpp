/*
 * Moves the game clock on by one turn and works out where the map should open. The centre is a
 * weighted mean over the front hexes of the play area, taken from the hex control and unit tables,
 * and CentreMapOnFront passes it to the map through a hook.
 */
#include "state/game/date_advance.h"

#include <algorithm>

#include "state/records/game_codes.h"
#include "engine/core/hex_grid.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "state/queries/hex_queries.h"
#include "state/hooks/start_hooks.h"
#include "state/records/table_access.h"
#include "state/queries/unit_lists.h"

void AdvanceTurnDate() {
    GameState_s& gs = gGameState;
    // Turn and date move together, so at the last turn both stand still.
    if (gs.turn >= gs.lastTurn) return;
    ++gs.turn;
    const GameDate_s next = NextTurnDate({gs.year, gs.month, gs.day});
    gs.year = int16_t(next.year);
    gs.month = int16_t(next.month);
    gs.day = int16_t(next.day);
}

bool FindFrontCentre(int* outX, int* outY) {
    const GameState_s& gs = gGameState;
    int64_t sumX = 0, sumY = 0, weights = 0;
    // Both upper bounds are exclusive: column playMaxX and row playMaxY are not scanned.
    for (int x = gs.playMinX; x < gs.playMaxX; ++x) {
        for (int y = gs.playMinY; y < gs.playMaxY; ++y) {
            if (HexControlAt(x, y).startOwner != 1) continue;
            if (!IsEnemyControlAdjacent(x, y, 1)) continue;
            UnitList_s list{};
            const int n = ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kAll, &list);
            // An empty front hex still counts once. Columns 10 at weight 1 and 14 at weight 3 give
            // (10 + 42) / 4 = 13.
            int w = 1;
            if (n >= 1 && UnitAt(list.ids[0]).nat == 1) {
                w = 2;
                if (n >= 2 && UnitAt(list.ids[1]).nat == kNationGermany) w = 3;
            }
            sumX += int64_t(x) * w;
            sumY += int64_t(y) * w;
            weights += w;
        }
    }
    // With no front hex the outputs stay untouched and the division by zero is avoided.
    if (weights == 0) return false;
    *outX = int(sumX / weights);
    *outY = int(sumY / weights);
    return true;
}

void CentreMapOnFront() {
    int x = 0, y = 0;
    if (!FindFrontCentre(&x, &y)) return;
    const int zoom = gMapGeometry.zoom;
    // Zoom 4000 gives 20 pixels and 5000 gives 25; from 5001 on the size is fixed at 50.
    gMapCellPixels = zoom >= 5001 ? 50 : zoom / 200;
    StartCenterMapOnHex(x, y);
}
