/*
 * Carries out the buttons of the unit panel. A handler finds its unit either in gUiSelectedUnit or
 * by taking a base number off the button's id, and stops if that slot is not in use. It then
 * checks the cost or asks the player, writes to the shared unit records, and marks the map for
 * repainting. Values from prompts are stored only after the cancel flag has been tested. Handlers
 * that leave the map for another screen note in gUiReturnScreen where to come back to.
 */
#include "panels/unit/unit_commands.h"

#include <algorithm>

#include "air/bases/air_bases.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "forces/command/admin_points.h"
#include "forces/command/hq_buildup.h"
#include "forces/command/hq_changes.h"
#include "forces/command/unit_orders.h"
#include "forces/organisation/unit_merges.h"
#include "forces/units/element_types.h"
#include "forces/units/truck_loss.h"
#include "ground/attacks/displacement.h"
#include "ground/attacks/retreat.h"
#include "ground/move/move_execution.h"
#include "panels/panel_common.h"
#include "panels/unit/unit_detail_panel.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "shell/shell_hooks.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/unit_hex_index.h"
#include "turn/supply/location_upkeep.h"
#include "turn/unit_events/disband_unit.h"
#include "state/settings/editor_flags.h"

uint8_t gUiSupportBuildNew = 0;
int32_t gUiSupportBuildCount = 0;
// Set to the map by the commands here that leave it, and read by the supply detail screen's exit
// to decide what to open.
int32_t gUiReturnScreen = 0;

namespace {

constexpr int kMaxSupportLevel = 9;
constexpr int kUnfrozenMoveMotorized = 50, kUnfrozenMoveFoot = 16;
constexpr int kElementsPerAdminPoint = 50;
constexpr int kReachMp = 100;
constexpr int kAirSupplyRangeMax = 10;

void RefreshAll() {
    EngRefreshWindow(kScreenCommandBar, true);
    EngRefreshWindow(kScreenMap, true);
    gUiMapDirty = 1;
    gUiMapDirty = 1;
}

// Leaves the command bar alone, unlike RefreshAll.
void RefreshMap() {
    EngRefreshWindow(kScreenMap, true);
    gUiMapDirty = 1;
}

// The selected unit, when it is one.
Unit_s* Selected() {
    return IsUnitSlotInUse(gUiSelectedUnit) ? &gUnits[gUiSelectedUnit] : nullptr;
}

// The units three levels down from the HQ (and the HQ itself).
template <class Fn> void ForFormation(int hq, Fn fn) {
    // Climbs the chain of superior HQs and compares at most three of them with the top one, so a
    // unit four links below is not reached. The fixed count also ends the climb if the links form
    // a ring.
    auto under = [](int id, int top) {
        int h = gUnits[id].hhq;
        for (int level = 0; level < 3; ++level) {
            if (h == top) return true;
            if (!IsUnitSlotInUse(h)) return false;
            h = gUnits[h].hhq;
        }
        return false;
    };
    // The HQ is handled here and skipped in the loop, so fn runs once for it whatever its own
    // chain looks like.
    fn(hq);
    for (int id = 1; id < kMaxUnits; ++id)
        if (id != hq && gUnits[id].type > 0 && under(id, hq)) fn(id);
}

} // namespace

// One point for each full 50 elements, but at least one: 49 elements cost 1 and 120 cost 2.
int GetMotorizeAdminCost(int unit) {
    return std::max(1, CountUnitElements(unit) / kElementsPerAdminPoint);
}

void ClearBasedGroupsTravel(int unit) {
    // Numbers below 1 are no unit and must not be matched against the base field of the groups.
    if (unit < 1) return;
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (gAirGroups[g].base == unit) gAirGroups[g].traveled = 0;
}

// Zero gives -1, which tells the caller to leave the setting as it is. Other answers are pulled
// into range: 30 becomes 50 and 130 becomes 100.
int MaxToeFromAnswer(int answer) {
    if (answer == 0) return -1;
    return std::clamp(answer, 50, 100);
}

// Packs the parts below an opaque alpha byte, so 255, 128, 0 gives 0xFFFF8000. All zeros give
// plain 0 and not opaque black. The sum is made unsigned because it does not fit a signed 32-bit
// value.
int32_t UnitColourFromAnswers(int red, int green, int blue) {
    red = std::clamp(red, 0, 255);
    green = std::clamp(green, 0, 255);
    blue = std::clamp(blue, 0, 255);
    if (red == 0 && green == 0 && blue == 0) return 0;
    return int32_t(0xFF000000u + uint32_t(red) * 65536u + uint32_t(green) * 256u + uint32_t(blue));
}

// --- Change of HQ ---------------------------------------------------------

void OnChangeHq(int) {
    const int unit = gUiSelectedUnit;
    Unit_s* u = Selected();
    if (u == nullptr) return;
    // The editor skips all of these conditions. In play they are tested in order and the first
    // that fails is the one reported.
    if (!gEditorMode) {
        // A unit under a high command or a military district is excused from the admin point test
        // only; the other conditions still hold for it.
        const int hq = u->hhq;
        const bool hqExempt = IsUnitSlotInUse(hq) && (gUnits[hq].hq == kHqHighCommand ||
                                                      UnitFullNameContains(hq, "Military District"));
        if (HasHqBuildupMark(unit)) {
            ShowMessageAndWait(u"units involved in HQ buildup this or last turn ~ may not change HQs");
            return;
        }
        if (MovingSideAdminPoints() < 1 && !hqExempt) {
            ShowMessageAndWait(u"must have admin points ~ to change unit's HQ");
            return;
        }
        // A unit on the map needs movement left, forts excepted. Units off the map are judged by
        // the next test.
        if (u->x > 0 && u->move < 1 && u->type != kObTypeFort) {
            ShowMessageAndWait(u"immobile or frozen units ~ may not change HQs");
            return;
        }
        // A negative move is the mark that OnReturnUnitToHigherHq leaves on a unit it has
        // reassigned.
        if (u->x <= 0 && u->move < 0) {
            ShowMessageAndWait(u"Independent support units ~ may only be reassigned once per turn");
            return;
        }
        if (u->hq == kHqAirBase && u->nat == kNationGermany && u->guards != 5) {
            ShowMessageAndWait(u"German Army Aviation units ~ may not change HQs");
            return;
        }
    }
    // The open flag is set only when a builder for the panel exists; otherwise the player gets a
    // message and the map stays as it was.
    if (MapPanelNotBuilt(gMapPanelBuilders.newHq, u"New HQ")) return;
    gUiNewHqOpen = 1;
    gUiHoverEnabled = 0;
    RefreshMap();
}

void OnReturnUnitToHigherHq(int id) {
    // Here a is the unit, h its present HQ and t the HQ above that. All three must be in use, or
    // nothing happens.
    const int a = id - kIdReturnUnitBase;
    if (!IsUnitSlotInUse(a)) return;
    const int h = gUnits[a].hhq;
    if (!IsUnitSlotInUse(h)) return;
    int t = gUnits[h].hhq;
    if (!IsUnitSlotInUse(t)) return;
    // If the higher HQ is of another nation, the unit goes to its own nation's high command when
    // one is found. This has to precede the cost and reach tests, which depend on the final
    // target.
    if (gUnits[t].nat != gUnits[a].nat)
        if (const int hc = FindHighCommandHq(gUnits[a].nat)) t = hc;
    const int c = GetHqChangeAdminCost(a, t);
    // Distance is measured from the old HQ to the new one, not from the unit itself.
    const bool reach = UnitDistance(h, t) < 2 || CanUnitReachUnit(kReachMp, h, t);
    auto reassign = [&] {
        // The points are charged first, and a refusal leaves the unit where it was. The move value
        // of -1 then marks it as reassigned.
        if (!ChangeAdminPoints(PanelSideToMove(), -c, true)) return;
        gUnits[a].hhq = int16_t(t);
        gUnits[a].move = -1;
    };
    if (MovingSideAdminPoints() < c) {
        ShowTimedMessage(u"Not allowed - requires %d admin points", c);
    } else if (reach) {
        // HQs near enough to each other need no supply link. Otherwise the old HQ's grid value
        // must lie between 1 and 100999, which is up to 100 whole MP at 1000 to the point, and the
        // new HQ must be on the grid too.
        reassign();
    } else if (const int32_t s = SupplyGridAt(gUnits[h].x, gUnits[h].y);
               s >= 1 && s <= 100999 && IsUnitOnSupplyGrid(t)) {
        if (IsUnitSupplied(gUnits[h]) && IsUnitSupplied(gUnits[t])) reassign();
    } else {
        ShowTimedMessage(u"Not allowed - unit isolated");
    }
    RefreshAll();
}

// --- Merge, relocate, disband, motorize -------------------------------------

void OnMergeUnit(int) {
    if (Selected() == nullptr) return;
    if (AskYesNo(u"Merge Unit ?") != 1) return;
    MergeSelectedUnitInHex(gUiSelectedUnit);
    // The merge may have used up the selected slot, so the selection is dropped and the hex listed
    // afresh.
    gUiSelectedUnit = 0;
    ListUnitsInHex(gUiSelHexX, gUiSelHexY, UnitListFilter::kAll, &gGameState.selection);
    RefreshAll();
}

void OnRelocateUnit(int id) {
    const int unit = id - kIdRelocateBase;
    if (!IsUnitSlotInUse(unit)) return;
    if (AskYesNo(u"Relocate Unit ?") != 1) return;
    const HexXY_s to = FindFallbackCity(unit);
    // Without a city to fall back to, the unit stays put and pays nothing.
    if (to.x <= 0) return;
    PlaceUnitInHex(unit, to.x, to.y, false);
    // Relocation costs two rounds of retreat attrition and then a check on the leader, all at the
    // new hex.
    ApplyRetreatAttrition(unit, 0);
    ApplyRetreatAttrition(unit, 0);
    CheckLeaderKilledInRetreat(unit);
    gUnits[unit].curStrat = 0;
    gUnits[unit].cur = 0;
    // The unit has changed hex, so the index is rebuilt before the units of the new hex are
    // listed.
    RebuildUnitHexIndex();
    gGameState.selection = UnitList_s{};
    gUiSelHexX = to.x;
    gUiSelHexY = to.y;
    ListUnitsInHex(to.x, to.y, UnitListFilter::kSideToMove, &gGameState.selection);
    CenterMapOnHex(to.x, to.y);
    RefreshAll();
}

void OnDisbandUnit(int id) {
    const int unit = id - kIdDisbandBase;
    if (!IsUnitSlotInUse(unit)) return;
    if (AskYesNo(u"Disband Unit ?") != 1) return;
    // The HQ to select next is read before the unit is disbanded, while its record is still whole.
    if (gUiReturnToHq) {
        gUiSelectedUnit = gUnits[unit].hhq;
        gUiReturnToHq = 0;
    } else {
        gUiSelectedUnit = 0;
    }
    DisbandUnit(unit);
    ChangeAdminPoints(PanelSideToMove(), -1, false);
    ListUnitsInHex(gUiSelHexX, gUiSelHexY, UnitListFilter::kAll, &gGameState.selection);
    RefreshAll();
}

void OnMotorizeUnit(int) {
    Unit_s* u = Selected();
    if (u == nullptr) return;
    const int side = PanelSideToMove();
    // One vehicle is needed for each element, so a unit of 120 elements takes 120 vehicles and 2
    // admin points.
    const int e = CountUnitElements(gUiSelectedUnit);
    const int a = GetMotorizeAdminCost(gUiSelectedUnit);
    if (MovingSideAdminPoints() < a) {
        ShowTimedMessage(u"%d Admin points are required to motorize this unit", a);
        return;
    }
    // Adding 0 vehicles changes nothing and serves to read the size of the pool.
    if (AddPoolVehicles(side, 0) < e) {
        ShowTimedMessage(u"There are not enough vehicles in the pool to carry this unit");
        return;
    }
    if (AskYesNo(u"Motorize Unit? ~ ~ Cost - %d AP, %d vehicles ", a, e) != 1) return;
    // The value 2 is distinct from 1, the one OnFreezeUnit tests for the higher movement
    // allowance. Nothing is changed before the player has agreed.
    u->motorized = 2;
    // Doubled in 64 bits and then clamped, so a large value stops at the limit of the 16-bit field
    // and does not wrap to a negative one.
    u->move = ClampI16(int64_t(u->move) * 2);
    u->cur = ClampI16(int64_t(u->cur) * 2);
    ChangeAdminPoints(side, -a, false);
    TruckLoss(side, u->nat, 0, kTruckLossSupplying, kTruckLossMoving, 0, e, "TempMotorizeCurUnit");
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    RefreshAll();
}

// --- Settings -------------------------------------------------------------

void OnSupportLevelUp(int) {
    Unit_s* u = Selected();
    if (u == nullptr) return;
    // A negative level means locked. Raising it first unlocks to 0, and from there it climbs by
    // one up to 9.
    if (u->combatSupport < 0)
        u->combatSupport = 0;
    else if (u->combatSupport < kMaxSupportLevel)
        ++u->combatSupport;
    RefreshMap();
}

void OnSupportLevelDown(int) {
    Unit_s* u = Selected();
    if (u == nullptr) return;
    // Stops at 0, so lowering cannot slip into the locked state, and a locked unit stays locked.
    if (u->combatSupport > 0) --u->combatSupport;
    RefreshMap();
}

void OnSupportLevelLock(int) {
    Unit_s* u = Selected();
    if (u == nullptr) return;
    // Locking overwrites the old level, so unlocking starts at 1 whatever it was before.
    u->combatSupport = u->combatSupport >= 0 ? -1 : 1;
    RefreshMap();
}

void OnCycleAviationRange(int) {
    Unit_s* u = Selected();
    if (u == nullptr) return;
    // Runs through 0, 1, 2, 3 and back to 0; a value above 3 also returns to 0.
    u->afRange = uint8_t(u->afRange >= 3 ? 0 : u->afRange + 1);
    RefreshMap();
}

void OnAutoMoveAirUnits(int) {
    if (PanelSideToMove() == 0) return;
    DistributeAirGroupsToBases(PanelSideToMove());
    RefreshMap();
}

void OnToggleRefit(int) {
    if (Selected() == nullptr) return;
    uint8_t& status = gGameState.unitStatus[gUiSelectedUnit];
    // Any status other than refit becomes refit, and leaving refit gives ready. The earlier status
    // is not remembered.
    status = status == kUnitStatusRefit ? kUnitStatusReady : kUnitStatusRefit;
    EngRefreshWindow('V', true);
    RefreshMap();
}

void OnToggleAttachedView(int) {
    gUiShowAttachedSupport = gUiShowAttachedSupport ? 0 : 1;
    // The other list may be shorter, so the scroll position starts at the top again.
    gUiAttachedListTop = 0;
    RefreshMap();
}

void OnAssignSupportUnit(int) {
    if (MapPanelNotBuilt(gMapPanelBuilders.supportUnits, u"Support units")) return;
    gUiSupportUnitsOpen = 1;
    gUiSupportBuildNew = 0;
    gUiSupportBuildCount = 1;
    // The element and air unit panels are closed as the support unit panel opens.
    gUiElementOpen = gUiAirUnitOpen = 0;
    RefreshMap();
}

void OnAssignReserveAirUnit(int) {
    if (MapPanelNotBuilt(gMapPanelBuilders.reserveAir, u"Reserve air units")) return;
    gUiReserveAirOpen = 1;
    // The panel lists the report's rows in their sort order: the report's
    // filters and sorts are dropped and the rows filled afresh.
    ResetAirGroupFilters();
    BuildAirGroupReportList();
    gUiPanelScroll = 0;
    RefreshMap();
}

// --- Prompts --------------------------------------------------------------

void OnSetMaxToe(int id) {
    const int unit = id - kIdMaxToeBase;
    if (!IsUnitSlotInUse(unit)) return;
    const int answer = PromptNumber(u"Set MAX TOE percent: 50-100%");
    if (gInputCancelled) return;
    const int value = MaxToeFromAnswer(answer);
    if (value < 0) return;
    gUnits[unit].maxTOE = uint8_t(value);
    RefreshMap();
}

void OnSetUnitColor(int id) {
    const int unit = id - kIdSetColourBase;
    if (!IsUnitSlotInUse(unit)) return;
    const int red = PromptNumber(u"Enter Red Component (0-255):");
    if (gInputCancelled) return;
    const int green = PromptNumber(u"Enter Green Component (0-255):");
    if (gInputCancelled) return;
    const int blue = PromptNumber(u"Enter Blue Component (0-255):");
    if (gInputCancelled) return;
    // Stored only once all three parts are in, so cancelling at the last prompt keeps the old
    // colour whole.
    gUnits[unit].unitColor = UnitColourFromAnswers(red, green, blue);
    gUiMapDirty = 1;
    RefreshMap();
}

void OnSetAirSupplyRange(int id) {
    const int unit = id - kIdAirSupplyRangeBase;
    if (!IsUnitSlotInUse(unit)) return;
    const int answer = PromptNumber(u"Set air supply range (1..10)");
    // An answer out of range is dropped here, not pulled into range as with the TOE limit.
    if (gInputCancelled || answer < 1 || answer > kAirSupplyRangeMax) return;
    gUnits[unit].airSupplyRg = uint8_t(answer);
    RefreshMap();
}

// --- Build-up and other screens --------------------------------------------

void OnHqBuildup(int) {
    if (Selected() == nullptr) return;
    const int unit = gUiSelectedUnit;
    if (AskYesNo(u"Admin Cost: %d, HQ Buildup Supplies? ", GetHqBuildupCost(unit)) == 1) ApplyHqBuildup(unit);
    gUiMapDirty = 1;
    RefreshAll();
}

void OnShowSubordinates(int id) {
    const int hq = id - kIdSubordinatesBase;
    if (!IsUnitSlotInUse(hq)) return;
    // All filters are cleared first and then every type switched on, so that the HQ is what
    // narrows the list.
    ResetUnitReportFilters();
    gUnitFilters.hqUnit = hq;
    gUnitFilters.element = 0;
    for (int i = 0; i < kTypeFlagNone; ++i)
        gUnitFilters.types[i] = 1;
    gReportLastTab = 0;
    gUiInfoScreenUp = 1;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    OpenCommandersReport();
}

void OnShowSupplyDetails(int) {
    if (Selected() == nullptr) return;
    // Tells the detail screen's exit to return to the map, which is the path that keeps the unit
    // selected.
    gUiReturnScreen = kScreenMap;
    gUiInfoScreenUp = 1;
    gUiMouseoverDue = 0;
    gUiTipText1.clear();
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    gUiMapDirty = 1;
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    OpenScreenCentred('h');
}

// --- Editor ---------------------------------------------------------------

void OnFreezeUnit(int) {
    Unit_s* u = Selected();
    if (u == nullptr) return;
    const int answer = PromptNumber(u"Enter Turns Unit is Frozen");
    if (gInputCancelled) return;
    // The counter is one byte, so 300 is stored as 255 and a negative answer as 0.
    u->frozen = ClampU8(answer);
    // Zero releases the unit at once: it gets a fresh allowance of 50 or 16, and the air groups
    // based on it have their travel cleared.
    if (u->frozen == 0) {
        u->move = u->cur = int16_t(u->motorized == 1 ? kUnfrozenMoveMotorized : kUnfrozenMoveFoot);
        ClearBasedGroupsTravel(gUiSelectedUnit);
    }
    RefreshMap();
}

void OnFreezeFormation(int) {
    if (Selected() == nullptr) return;
    const int answer = PromptNumber(u"Enter Turns Formation is Frozen");
    if (gInputCancelled) return;
    const uint8_t frozen = ClampU8(answer);
    // The HQ itself is frozen along with the units up to three links below it.
    ForFormation(gUiSelectedUnit, [&](int id) { gUnits[id].frozen = frozen; });
    RefreshMap();
}

void OnSetFormationRole(int) {
    if (Selected() == nullptr) return;
    const int answer = PromptNumber(u"Enter Role: 0=none 1=Security 2=Defense 3=Attack");
    if (gInputCancelled) return;
    const uint8_t role = ClampU8(answer);
    ForFormation(gUiSelectedUnit, [&](int id) { gUnits[id].role = role; });
    RefreshMap();
}

// Leaves the map for an editor tab on the record the panel shows.
void OpenEditorRecordFromMap(int tabIndex, int record, const char16_t* what) {
    // Tested before any screen is closed, so without an editor the player stays on the map and
    // sees a message.
    if (gOpenEditorRecordHook == nullptr) return CommandNotBuiltYet(what);
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    gUiReturnScreen = kScreenMap;
    RepaintBackground();
    gOpenEditorRecordHook(tabIndex, record);
}

void OnEditUnit(int) {
    OpenEditorRecordFromMap(kTabUnits, gUiSelectedUnit, u"Unit editor");
}

void OnRebuildFormation(int) {
    // The hook stays null until something sets it; the command then reports that it is not
    // available and leaves the map as it is.
    if (gRebuildFormationHook == nullptr) return CommandNotBuiltYet(u"Rebuild Formation");
    gRebuildFormationHook();
    RefreshMap();
}

void OnFormationSupplyLevel(int) {
    if (gFormationSupplyLevelHook == nullptr) return CommandNotBuiltYet(u"Formation Supply Level");
    gFormationSupplyLevelHook();
    RefreshMap();
}
