/*
 * Holds the admin-point balance of the two playing sides: one function tests a price and tells the
 * player when it is not met, the other books credits and debits. The test reserves nothing, so the
 * debit checks the balance again and its answer still counts.
 */
#include "forces/command/admin_points.h"

#include <algorithm>
#include <cstdint>

#include "engine/gui/screen_keys.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_codes.h"
#include "state/messages/popups.h"
#include "state/records/game_tables.h"
#include "state/stacks/move_undo.h"

namespace {

bool IsPlayingSide(int side) {
    return side == kSideAxis || side == kSideSoviet;
}

} // namespace

bool ChangeAdminPoints(int side, int delta, bool refresh) {
    if (!IsPlayingSide(side)) return false;
    int64_t total = int64_t(gGameState.adminPoints[side]) + delta;
    if (total < 0) return false;
    // A delta of 0 is held as well: a stored 520 becomes 500, while a debit of 5 would leave 515.
    if (delta >= 0) total = std::min<int64_t>(total, kAdminPointsMax);
    // A credit ends at 500 at most and a debit below the stored total, so the
    // sum, taken in 64 bits, fits again.
    gGameState.adminPoints[side] = int32_t(total);
    if (refresh) {
        UiDisplay(UiDisplay_e::RebuildScreen, kScreenMap);
        UiDisplay(UiDisplay_e::RebuildScreen, kScreenCommandBar);
        StartOpenScreen(kScreenCommandBar);
    }
    gMoveUndo.available = 0;
    return true;
}

bool HasAdminPoints(int side, int amount) {
    if (IsPlayingSide(side) && gGameState.adminPoints[side] >= amount) return true;
    ShowTimedMessage(u"Not enough admin points (%d)", amount);
    return false;
}
