/*
 * Breaks down a lone selected unit and joins several. One unfit unit among the selected ones
 * refuses the whole order before anything has changed, and the side being played picks the routine
 * that does the work.
 */
#include "shell/map/build_up_order.h"

#include <algorithm>

#include "forces/organisation/corps_formation.h"
#include "forces/organisation/unit_merges.h"
#include "shell/map/command_bar_screen.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

void BuildUpOrBreakDown() {
    GameState_s& gs = gGameState;
    const UnitList_s& sel = gs.selection;
    // The clamp keeps a damaged count from reading past the list.
    const int count = std::clamp(sel.count, 0, kUnitListMax);
    int selected = 0, only = 0;
    for (int i = 0; i < count; ++i) {
        const int id = sel.ids[i];
        if (sel.flags[i] == 0 || !IsUnitId(id) || gUnits[id].type <= 0) continue;
        const Unit_s& u = gUnits[id];
        // Units in no state to reorganise refuse the whole order.
        if (u.routed != 0 || u.frozen != 0 || gs.unitStatus[id] == kUnitStatusStatic ||
            UnitNameContains(id, "Rum."))
            return;
        ++selected;
        only = id;
    }
    if (selected == 0) return;
    if (selected == 1) {
        const Unit_s& u = gUnits[only];
        // Only a Soviet unit that is no headquarters and has no withdrawal turn goes to
        // BreakDownUnit.
        if (gs.playerSide == kSideSoviet && u.withdrawTurn < 1 && u.hq < 1)
            BreakDownUnit(only);
        else
            BreakDownDivision(only);
    } else if (gs.playerSide == kSideSoviet) {
        CombineSelectedUnits();
    } else {
        MergeUnits(false);
    }
    RefreshMapAndBar();
}
