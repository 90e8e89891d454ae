/*
 * Walks a single unit along a newly searched path by lending it the selection, map mode and route
 * length that the player was using, then puts those three back.
 */
#include "ai/drivers/ai_move_standin.h"

#include "ground/move/move_execution.h"
#include "ground/move/path_search.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kMaxRouteSteps = 200;

} // namespace

void AiMoveUnitToHex(int unit, int x, int y) {
    if (!IsUnitId(unit) || gUnits[unit].type < 1) return;
    Unit_s& u = gUnits[unit];
    HexXY_s path[kMaxRouteSteps]{};
    const int steps = FindUnitPath(unit, u.cur, u.x, u.y, x, y, path, kMaxRouteSteps);
    // A failed search leaves before the selection or the unit's target has been touched.
    if (steps <= 0) return;
    // A step walks the selected stack's route: the unit moves alone, and
    // the player's selection and planned path are given back afterwards.
    GameState_s& gs = gGameState;
    const UnitList_s selection = gs.selection;
    const int16_t mapMode = gs.mapMode;
    const int32_t pathLen = gs.movePathLen;
    gs.selection = UnitList_s{};
    gs.selection.count = 1;
    gs.selection.ids[0] = unit;
    gs.selection.flags[0] = 1;
    gs.selection.x = u.x;
    gs.selection.y = u.y;
    gs.mapMode = kMapModeNormal;
    gs.movePathLen = 0;
    u.tx = x;
    u.ty = y;
    // The walk ends early when a step is refused or the unit is gone, so arrival is not assured.
    for (int i = 0; i < steps && u.cur > 0; ++i)
        if (!MoveUnitOneStep(unit)) break;
    gs.selection = selection;
    gs.mapMode = mapMode;
    gs.movePathLen = pathLen;
}
