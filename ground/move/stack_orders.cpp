/*
 * Carries out the player's orders by rewriting the global selection and handing over to the move
 * and battle code. The selection is copied before a stack walks or fights, because those steps
 * work on the global lists, and the copy is put back afterwards without the units that were lost.
 * A stack has to be selected before either order is given. Orders that end in a battle or a
 * refusal also drop the target and the planned path, so the next order does not start from old
 * ones.
 */
#include "ground/move/stack_orders.h"

#include <algorithm>
#include <iterator>

#include "ground/attacks/land_attack.h"
#include "ground/move/move_execution.h"
#include "ground/move/path_search.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/move_undo.h"

namespace {

void ClearMovePath() {
    gGameState.movePathLen = 0;
}

// A selection restored after a battle keeps only the units still in play:
// attackers the battle destroyed leave it.
void DropLostUnits(UnitList_s& list) {
    // The count is limited to the array size before it is used as a loop bound.
    const int count = std::clamp<int>(list.count, 0, int(std::size(list.ids)));
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const int id = list.ids[i];
        // A type of 0 marks a unit slot no longer in play; the id range is checked first because
        // it indexes gUnits.
        if (id < 1 || id >= kMaxUnits || gUnits[id].type == 0) continue;
        list.ids[kept] = id;
        // Ids and flags move down together, so each survivor keeps its own flag.
        list.flags[kept++] = list.flags[i];
    }
    for (int i = kept; i < count; ++i)
        list.ids[i] = list.flags[i] = 0;
    list.count = kept;
}

} // namespace

int SelectStackInHex(int x, int y) {
    UnitList_s& sel = gGameState.selection;
    sel = UnitList_s{};
    const int n = ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &sel);
    for (int i = 0; i < n && i < kUnitListMax; ++i) {
        if (!IsUnitId(sel.ids[i])) continue;
        Unit_s& u = gUnits[sel.ids[i]];
        // With the second hex equal to the first, no earlier destination remains on the unit.
        u.tx = u.x;
        u.ty = u.y;
    }
    return n;
}

bool OrderSelectedStackMove(int x, int y, int32_t* selX, int32_t* selY) {
    GameState_s& gs = gGameState;
    UnitList_s& sel = gs.selection;
    // Taken before the attack type, the target or any unit changes, so that undo returns to the
    // state before the order.
    SnapshotForMoveUndo();
    const int fromX = sel.x, fromY = sel.y;
    gs.attackType = kAttackHasty;
    sel.targetX = x;
    sel.targetY = y;
    // The copy already holds the new target, which is why the failure branch clears it after
    // restoring.
    const UnitList_s backup = sel;
    const bool arrived = ExecuteSelectedStackMove();
    if (arrived) {
        // The stack may have joined units already in the hex, so the selection is listed anew from
        // the destination.
        sel = UnitList_s{};
        ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &sel);
        *selX = x;
        *selY = y;
    } else {
        sel = backup;
        DropLostUnits(sel);
        sel.targetX = 0;
        sel.targetY = 0;
        *selX = fromX;
        *selY = fromY;
        ClearMovePath();
    }
    // Runs last because it plans from the selection, which must first be settled by one of the
    // branches.
    PlanSelectedStackMove(x, y);
    return arrived;
}

bool OrderDeliberateAttack(int x, int y, void (*beforeBattle)()) {
    GameState_s& gs = gGameState;
    UnitList_s there;
    if (ListUnitsInHex(x, y, UnitListFilter::kAll, &there) < 1) return false;
    const int first = there.ids[0];
    // SetUnitSideFromNation answers 1 for a unit of the side not to move.
    if (!IsUnitId(first) || SetUnitSideFromNation(first) != 1) return false;
    gs.defenders = there;
    gs.defenderSide = int16_t(GetStackListSide(there));
    gs.attackers = gs.selection;
    // Copied before the selection is emptied below; attackers holds the same units, but the battle
    // works on that list.
    const UnitList_s backup = gs.selection;
    gs.attackerSide = gs.playerSide;
    gs.selection = UnitList_s{};
    if (beforeBattle != nullptr) beforeBattle();
    gs.attackType = kAttackDeliberate;
    // If either side code is not positive, both are set again from the side to move and its
    // opponent.
    if (gs.attackerSide < 1 || gs.defenderSide < 1) {
        gs.attackerSide = gs.playerSide;
        gs.defenderSide = int16_t(GetOtherSide(gs.playerSide));
    }
    ResolveLandAttack(gs.attackerSide, gs.defenderSide, gs.defenders.x, gs.defenders.y);
    gs.selection = backup;
    DropLostUnits(gs.selection);
    gs.selection.targetX = 0;
    gs.selection.targetY = 0;
    ClearMovePath();
    return true;
}
