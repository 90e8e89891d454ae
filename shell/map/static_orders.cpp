/*
 * Gives the static and reactivate orders to one unit or to the flagged units of the selection.
 * Each order is a small record of test, action and question, so both run through the same code,
 * and gUiSelectedUnit carries the unit when no button id does.
 */
#include "shell/map/static_orders.h"

#include <algorithm>

#include "forces/command/static_mode.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/panel_flags.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

struct StaticOrder_s {
    bool (*can)(int unit, bool free);
    void (*apply)(int unit);
    const char16_t* question;
};

constexpr StaticOrder_s kSetStatic{CanSetUnitStatic, SetUnitStatic, u"Set unit to static (%d AP)?"};
constexpr StaticOrder_s kReactivate{CanReactivateUnit, ReactivateUnit, u"Reactivate static unit (%d AP)?"};

void RunOrder(const StaticOrder_s& order, int id) {
    // Id 230007 means unit 7; 230000 itself and 0 fall through to gUiSelectedUnit.
    const bool fromButton = id > kStaticOrderId && id < kStaticOrderId + kMaxUnits;
    const int unit = fromButton ? id - kStaticOrderId : gUiSelectedUnit;
    // Cleared before the tests, so a refused order drops the selected unit too.
    if (!fromButton) gUiSelectedUnit = 0;
    if (!IsUnitId(unit) || !order.can(unit, false)) return;
    if (fromButton && AskYesNo(order.question, -GetStaticModeCost(unit)) != 1) return;
    order.apply(unit);
    RefreshMapAndBar();
}

void RunOnSelection(const StaticOrder_s& order) {
    const UnitList_s& list = gGameState.selection;
    const int count = std::clamp(list.count, 0, kUnitListMax);
    for (int i = 0; i < count; ++i) {
        const int unit = list.ids[i];
        if (list.flags[i] == 0 || !IsUnitId(unit) || !order.can(unit, false)) continue;
        // RunOrder clears this on each call, so it is set again for every unit.
        gUiSelectedUnit = unit;
        RunOrder(order, 0);
    }
    gUiSelectedUnit = 0;
}

} // namespace

void AskSetUnitStatic(int id) {
    RunOrder(kSetStatic, id);
}

void AskReactivateUnit(int id) {
    RunOrder(kReactivate, id);
}

void SetSelectedUnitsStatic() {
    RunOnSelection(kSetStatic);
}

void ReactivateSelectedUnits() {
    RunOnSelection(kReactivate);
}
