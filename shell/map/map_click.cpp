#include "shell/map/map_click.h"

#include <algorithm>
#include <climits>

#include "engine/gui/input.h"
#include "engine/gui/input_box.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/move/move_execution.h"
#include "ground/move/path_search.h"
#include "ground/move/stack_orders.h"
#include "forces/production/factory_changes.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/hover_text.h"
#include "shell/map/map_air_click.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/map/tooltip_window.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "shell/status_box.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/settings/preferences.h"

int32_t gUiPointerHexX = 0, gUiPointerHexY = 0;
uint8_t gUiShiftLock = 0;
uint8_t gUiMoveAnimating = 0;
uint8_t gUiCombatStatsShown = 0;
UnitList_s gUiSelectionBackup{};
int32_t gUiAirTransportUnit = 0;
void (*gHexBattleSummaryHook)(int x, int y, bool clickPending) = nullptr;
int32_t gUiHexBattleIndex = 0;
int32_t gEditorPlaceArrivalUnit = 0;
void (*gEditorArrivalClickHook)(int x, int y) = nullptr;

namespace {

// Clicks above this y are the command bar's.
constexpr int kCommandBarClickBottom = 125;
constexpr int kFactoryPromptRight = 500;
constexpr int kMaxFactoryMoveDistance = 999;
constexpr int kEditorTableSlots = 10; // victory locations per side, objectives per slot
constexpr int kEditorAiSlots = 30;
// The jump map's corner where no hover text is built, and the last row
// of the command bar's band for the hover.
constexpr int kJumpMapHoverRight = 198, kJumpMapHoverTop = 159;
constexpr int kHoverBelowY = 134;
constexpr int kTooltipPriority = 1990;
constexpr int kFullRowsUpTo = 3; // up to 3 units the column shows full blocks
constexpr int kFullRowTop = 140, kFullRowHeight = 200;
constexpr int kCompactRowTop = 145, kCompactRowHeight = 35;

// Set while the hover text is built; a click then waits for it.
bool gBuildingHover = false;
bool gClickHeld = false;
// Set while the handler runs: a click that arrives from inside it (a
// message pumped by a move or a battle) is not taken.
bool gInHandler = false;

bool IsGroundMoveMode(int mode) {
    return mode == kMapModeNormal || mode == kMapModeRailMove || mode == kMapModeAmphibiousMove ||
           mode == kMapModeNavalTransport;
}

void RebuildMapWindow() {
    EngRefreshWindow(kScreenMap, true);
}

// A hex is selected and the selection (in a strike mode the air selection)
// holds something: the panel column lists it.
bool ColumnListsSelection() {
    const GameState_s& gs = gGameState;
    const UnitList_s& list = IsStrikeMode(gs.mapMode) ? gs.airSelection : gs.selection;
    return gUiSelHexX > 0 && list.count > 0;
}

// A selecting click centres the map on its hex when the pointer lies beyond
// the panel column's edge (widened by half a hex) and the hex has units, or
// when the view is held at a map edge.
void CentreForSelection(int px, int hx, int hy) {
    const int edge = gScreenWidth - kSidePanelWidth - gMapGeometry.zoom / 400;
    if ((px > edge && ListUnitsInHex(hx, hy, UnitListFilter::kAll) > 0) || gUiCenterOnClick)
        CenterMapOnHex(hx, hy);
}

// Step 17: the side to move's units of the hex become the selected stack.
void SelectStack(int px, int hx, int hy) {
    GameState_s& gs = gGameState;
    SelectStackInHex(hx, hy);
    // The stack shows in the panel column: the icon box of the hex, pinned
    // by the pointer's rest there, closes (hovering with a stack selected
    // builds none), and the hover text is no longer held back by it.
    if (gs.selection.count > 0) {
        gUiHexIconsPinned = 0;
        gUiHexIcons[0] = 0;
        gUiHexIconsX = gUiHexIconsY = 0;
        gUiHexIconsStale = 1;
    }
    gUiAirMissionState = 0;
    gs.airSelection.x = 0;
    gs.airSelection.y = 0;
    CentreForSelection(px, hx, hy);
    gUiSelHexX = hx;
    gUiSelHexY = hy;
    ClampMapView(0, 0);
    ForgetPointerPlace();
    gUiStackAdded = 0;
    RebuildMapAndBarWindows();
}

// The location of the hex becomes the chosen objective of the computer
// opponent's slot, or (asking for its points) the chosen victory location
// of the side to move.
void EditorSetHexLocation(int hx, int hy) {
    GameState_s& gs = gGameState;
    const int location = GetLocationAtHex(hx, hy);
    const int side = gs.playerSide;
    const int slot = gUiEditorSlotIndex;
    if (location <= 0 || side < kSideAxis || side > kSideSoviet || slot < 0 || slot >= kEditorTableSlots)
        return;
    if (gUiEditorAiObjectives && gUiEditorAiSlot > 0) {
        if (gUiEditorAiSlot < kEditorAiSlots)
            gs.aiObjectives[side - 1][gUiEditorAiSlot][slot] = int16_t(location);
        return;
    }
    if (!gUiEditorVictoryCities || EngActiveInputBox() != nullptr) return;
    EngRefreshWindow(kScreenCommandBar, true);
    const int perTurn = PromptNumber(u"Input Victory Points per Turn");
    if (gInputCancelled) return;
    const int atEnd = PromptNumber(u"Input Victory Points at End");
    if (gInputCancelled || perTurn < 0 || atEnd < 0) return;
    const int k = (side - 1) * kEditorTableSlots + slot;
    gs.vpLocations[k] = int16_t(location);
    gs.vpPerTurn[k] = int16_t(std::min(perTurn, int(INT16_MAX)));
    gs.vpAtEnd[k] = int16_t(std::min(atEnd, int(INT16_MAX)));
}

// Step 15: the hex with every unit in it.
void EditorSelectHex(int px, int hx, int hy) {
    GameState_s& gs = gGameState;
    gs.selection = UnitList_s{};
    if (!gUiHideUnits) ListUnitsInHex(hx, hy, UnitListFilter::kAll, &gs.selection);
    // The stack starts its moves here.
    for (int i = 0; i < gs.selection.count && i < kUnitListMax; ++i) {
        if (!IsUnitId(gs.selection.ids[i])) continue;
        Unit_s& u = gUnits[gs.selection.ids[i]];
        u.tx = u.x;
        u.ty = u.y;
    }
    CentreForSelection(px, hx, hy);
    ClampMapView(0, 0);
    EditorSetHexLocation(hx, hy);
    gUiSelHexX = hx;
    gUiSelHexY = hy;
    gUiStackAdded = 0;
    ForgetPointerPlace();
    RebuildMapAndBarWindows();
    gUiMapDirty = 1;
}

// The map shows the emptied selection while a deliberate attack is fought.
void ShowAttackStarting() {
    RebuildMapAndBarWindows();
    gUiMapDirty = 1;
}

// Step 18c: the orders of the selected stack. True when the call is done.
bool OrderSelectedStack(bool left, bool right, bool leftDouble, bool shift, bool valid, int hx, int hy) {
    GameState_s& gs = gGameState;
    UnitList_s& sel = gs.selection;
    if (IsMapPanelOpen()) return false;
    if (shift && right) gUiTipText2.clear();

    // Deliberate attack.
    if (sel.count > 0 && shift && right && valid && CanSelectedStackAttackHex(hx, hy)) {
        gUiSelectionBackup = sel;
        if (OrderDeliberateAttack(hx, hy, ShowAttackStarting)) {
            gUiSelHexX = sel.x;
            gUiSelHexY = sel.y;
            RebuildMapWindow();
            return true;
        }
    }

    // Adding stacks (move mode): a double click, or any call with Shift held.
    if (gs.mapMode == kMapModeNormal && (leftDouble || shift) && valid) {
        UnitList_s there;
        const int n = ListUnitsInHex(hx, hy, UnitListFilter::kAll, &there);
        const int first = n > 0 ? there.ids[0] : 0;
        const int selSide = sel.count > 0 ? GetStackListSide(sel) : 0;
        // SetUnitSideFromNation answers 0 for a unit of the side to move.
        if (IsUnitId(first) && SetUnitSideFromNation(first) == 0 &&
            (sel.count == 0 || selSide == gs.playerSide)) {
            ClampMapView(0, 0);
            if (sel.count > 0 && (sel.x != hx || sel.y != hy)) gUiStackAdded = 1;
            AddStackToAttackList(there, sel);
            gs.movePathLen = 0;
            RebuildMapWindow();
            gInput.leftDouble = 0;
            ForgetPointerPlace();
            gUiMapDirty = 1;
            return true;
        }
    }

    // Move (the ground modes).
    if (IsGroundMoveMode(gs.mapMode) && !gUiStackAdded && !shift && !gUiCityOpen) {
        bool ready = false;
        for (int i = 0; i < 3 && i < sel.count; ++i)
            ready |= sel.ids[i] > 0 && sel.flags[i] != 0;
        if (ready && valid) {
            PlanSelectedStackMove(hx, hy);
            const int lead = sel.ids[0];
            const bool elsewhere = IsUnitId(lead) && (gUnits[lead].x != hx || gUnits[lead].y != hy);
            if (right && elsewhere) {
                gUiMoverCode = kMoverMoveOrdered;
                gUiSelectionBackup = sel;
                gUiMoveAnimating = 1;
                int32_t selX = 0, selY = 0;
                OrderSelectedStackMove(hx, hy, &selX, &selY);
                gUiMoveAnimating = 0;
                gUiSelHexX = selX;
                gUiSelHexY = selY;
                ForgetPointerPlace();
                RebuildMapAndBarWindows();
                gUiMapDirty = 1;
                return true;
            }
            // A pointer move only draws the plan. A left click goes on to
            // select the hex, a right click on the stack's own hex to
            // deselect and centre (step 19).
            if (!left && !right) return true;
        }
    }
    gs.movePathLen = 0;
    return false;
}

// Step 12: the marked factories move to an own city linked to the main
// grid, as the source is, with a free slot and a supply distance of 1 to
// 999. Any other hex (the source itself among them: the move would only
// damage its factories and spend rail) reopens the source's panel.
void TakeFactoryMoveTarget(int hx, int hy) {
    GameState_s& gs = gGameState;
    const int source = gs.factoryMoveCity;
    gUiSelectedCity = source;
    const int target = hx > 0 && hy >= 0 ? GetLocationAtHex(hx, hy) : 0;
    if (target > 0 && target != source && IsCityId(target)) {
        const City_s& to = CityAt(target);
        const int32_t distance = SupplyGridAt(to.x, to.y);
        if (to.player == gs.playerSide && to.linkedToMain && CityAt(source).linkedToMain &&
            FindFreeFactorySlot(target) >= 0 && distance >= 1 && distance <= kMaxFactoryMoveDistance) {
            RelocateFactories(target);
            CloseMapPanel();
            ClearFactoryMoves();
            RebuildMapAndBarWindows();
            gUiMapDirty = 1;
            return;
        }
    }
    // The panel builds for a selected hex only.
    if (gUiSelHexX <= 0) {
        gUiSelHexX = CityAt(source).x;
        gUiSelHexY = CityAt(source).y;
    }
    gUiCityOpen = 1;
    gUiElementOpen = gUiAirUnitOpen = 0;
    RebuildMapAndBarWindows();
    gUiMapDirty = 1;
}

// Step 20: the element and aircraft icon box follows the pointer's hex.
void FollowIconBox(int hx, int hy) {
    gUiTabHeld = gInput.keyDown == '\t' ? 1 : 0;
    if (gUiHexIconsPinned || !gUiHexIconsStale) {
        if (hx != gUiHexIconsX || hy != gUiHexIconsY || gUiHexIcons[0] == 0) {
            gUiHexIconsPinned = 0;
            gUiHexIcons[0] = 0;
            gUiHexIconsStale = 1;
            RebuildMapWindow();
            gUiMapDirty = 1;
            return;
        }
        if (gUiHexIconsPinned) return;
    }
    if (hx == gUiHexIconsX && hy == gUiHexIconsY && gUiHexIcons[0] != 0 &&
        (gPrefs.words[kPrefElementIcons] > 0 || gUiTabHeld)) {
        gUiHexIconsPinned = 1;
        RebuildMapWindow();
        gUiMapDirty = 1;
    }
}

void HandleMapClickBody(bool isClick) {
    GameState_s& gs = gGameState;
    EngInput_s& in = gInput;

    // 1. Gates.
    if (in.leftPressed || in.rightPressed || in.wheelDelta != 0) ClearMapLines();
    const int px = in.pointerX, py = in.pointerY;
    const int W = gScreenWidth;
    if (!ScreenWindowShown(kScreenMap) || gUiAirMissionState == 1) return;
    if (ScreenWindowShown(kScreenCombat) && !gUiCombatReview) return;
    if (gUiMoveAnimating || gUiCombatStatsShown) return;
    const int layoutLeft = (W - kLayoutAreaWidth) / 2;
    if (gs.mapMode == kMapModeBattleSites && gUiCombatReview && py < kCombatReviewBottom &&
        px >= layoutLeft && px < layoutLeft + kLayoutAreaWidth)
        return;
    if (gs.aiMoving) return;

    // 2. Buttons.
    bool right = false, left = false, leftDouble = false;
    if (isClick && in.wheelDelta == 0) {
        right = in.rightPressed != 0;
        left = in.leftPressed != 0;
        leftDouble = in.leftDouble != 0;
        // The map window takes its clicks itself, past the engine's buttons
        // that sound them: the click sound (the engine's click hook) here.
        EngRunClickHook();
    }

    // 3, 4. The wheel scrolls an open panel's list or zooms the map. Over
    // the map that is all; over a panel the call goes on without buttons
    // (the hex under the pointer and the icon box still follow it).
    if (in.wheelDelta != 0) {
        const bool overPanel = IsMapPanelOpen();
        HandleMapWheel();
        if (!overPanel) return;
    }

    // 5. The Shift state on the command bar.
    const bool shift = MapShiftHeld();
    if (uint8_t(shift) != gUiShiftShown) {
        gUiShiftShown = uint8_t(shift);
        EngRefreshWindow(kScreenCommandBar, true);
        gUiMapDirty = 1;
    }
    // 6.
    if (gUiAirMissionState == 1) return;

    // 7. The jump map centres the map on the hex under the pointer.
    int hx = 0, hy = 0;
    bool fromJumpMap = false;
    if (gPrefs.words[kPrefShowJumpMap] > 0 && JumpMapArea(px, py)) {
        fromJumpMap = JumpMapHexAt(px, py, &hx, &hy);
        if (fromJumpMap && left && hx > 0 && hy >= 0 && !IsMapPanelOpen()) {
            gUiSelHexX = 0;
            gUiSelHexY = 0;
            CenterMapOnHex(hx, hy);
            ForgetPointerPlace();
            in.leftPressed = 0;
            return;
        }
    }

    // 8. The command bar, and the factory move's prompt area.
    if (py < kCommandBarClickBottom) return;
    if (gUiCityOpen && px < kFactoryPromptRight && gs.mapMode == kMapModeRailMove) return;

    // 9. The hex under the pointer.
    if (!fromJumpMap) {
        ScreenToHex(px, py - kMapBandHeight, &hx, &hy);
        gUiPointerHexX = hx;
        gUiPointerHexY = hy;
    }
    const bool valid = hx > 0 && hy >= 0;

    // 10.
    const bool selecting = left && gs.mapMode == kMapModeScriptTarget;
    if (!selecting) {
        if (left || right || leftDouble) gUiMapDirty = 1;
        if ((hx >= gs.playMaxX || hy >= gs.playMaxY) && !(ColumnListsSelection() && InSidePanelColumn(px)))
            return;
    }

    // 11. Air reconnaissance.
    if (!selecting && HandleReconClick(right, shift, px, hx, hy)) return;

    // 12. The city that receives the marked factories.
    if (!selecting && right && gs.mapMode == kMapModeRailMove && HasMarkedFactoryMoves()) {
        TakeFactoryMoveTarget(hx, hy);
        return;
    }

    // 13. The panel column: a right click picks a row of the stack list.
    if (!selecting && ColumnListsSelection() && InSidePanelColumn(px)) {
        if (right) {
            const UnitList_s& sel = gs.selection;
            // The rows as the list draws them: stacks added from other hexes
            // show compact rows however few units they hold.
            const bool full = sel.count <= kFullRowsUpTo && !gUiStackAdded;
            const int top = full ? kFullRowTop : kCompactRowTop;
            const int row =
                full ? (py - kFullRowTop) / kFullRowHeight : (py - kCompactRowTop) / kCompactRowHeight;
            if (py >= top && row >= 0 && row < sel.count && sel.ids[row] > 0) {
                ClearMapPanelFlags();
                gUiSelectedUnit = sel.ids[row];
                RebuildMapWindow();
            }
        }
        return;
    }

    // 14. A right click while a panel is open closes one level of it.
    if (!selecting && right && IsMapPanelOpen()) {
        CloseMapPanel();
        if (gUiSelectedUnit < kUnitRefLocation) {
            gUiAirMissionState = 0;
            gUiSelectedCity = 0;
            gUiCityOpen = 0;
        }
        if (gs.mapMode == kMapModeAirTransport) gs.airSelection = UnitList_s{};
        ClearMapLines();
        ClearMapMarkers();
        RebuildMapWindow();
        gUiMapDirty = 1;
        return;
    }

    // 15. In the editor a left click selects the hex with the units of both
    // sides (and may set a victory location or an objective there); any
    // other click goes on to the orders of the selected stack, which the
    // editor places freely.
    if (gEditorMode && !selecting && left && valid && gEditorPlaceArrivalUnit > 0 &&
        gReturnScreenId == kEditorTabKeys[kTabUnits] && gEditorArrivalClickHook != nullptr) {
        gEditorArrivalClickHook(hx, hy);
        return;
    }
    if (gEditorMode && !selecting && left && valid && !IsMapPanelOpen()) {
        EditorSelectHex(px, hx, hy);
        return;
    }

    // 16. Which branch the click takes.
    bool toSelection = selecting;
    if (!toSelection) {
        if (IsGroundMoveMode(gs.mapMode)) {
            if (gs.selection.count == 0) {
                toSelection = true;
            } else if (OrderSelectedStack(left, right, leftDouble, shift, valid, hx, hy)) {
                return;
            } else {
                toSelection = true;
            }
        } else if (gs.mapMode == kMapModeBattleSites) {
            // 18b: the hex's battle summary; a left click opens its battles.
            if (valid && gHexBattleSummaryHook != nullptr) gHexBattleSummaryHook(hx, hy, left);
            return;
        } else {
            // 18a, b: the air modes; the script objective pick says it
            // is not built.
            const AirModeClick_e air = HandleAirModeClick(left, right, shift, px, hx, hy);
            if (air == AirModeClick_e::Taken) return;
            toSelection = air == AirModeClick_e::ToStackSelection;
            if ((left || right) && gs.mapMode == kMapModeScriptEditing) {
                SetStatusText(kNotYetModeText, px, py);
                return;
            }
        }
    }

    // 17. Stack selection.
    if (toSelection && left && !IsMapPanelOpen() && !IsStrikeMode(gs.mapMode) && valid) {
        SelectStack(px, hx, hy);
        return;
    }

    // 19. Remaining clicks.
    if (right && !shift && valid && !(IsStrikeMode(gs.mapMode) && gs.airSelection.count > 0)) {
        gUiHoverEnabled = 1;
        gUiCityOpen = 0;
        gUiSelectedUnit = 0;
        gUiSelHexX = hx;
        gUiSelHexY = hy;
        gs.selection = UnitList_s{};
        gs.airSelection = UnitList_s{};
        CloseMapPanel();
        ForgetPointerPlace();
        gUiNewHqOpen = 0;
        gUiStackAdded = 0;
        EngRefreshWindow(kScreenCommandBar, true);
        CenterMapWindowOnHex(kScreenMap, hx, hy);
    } else if (left) {
        gUiStackAdded = 0;
        gUiEditorAiSlot = 0;
    }

    // 20. The icon box.
    FollowIconBox(hx, hy);
}

} // namespace

void ForgetPointerPlace() {
    gInput.pointerX = -1;
    gInput.pointerY = -1;
}

void RebuildMapAndBarWindows() {
    EngRefreshWindow(kScreenMap, true);
    EngRefreshWindow(kScreenCommandBar, true);
}

bool InSidePanelColumn(int px) {
    return px >= gScreenWidth - kSidePanelWidth;
}

bool MapShiftHeld() {
    return EngShiftDown() || gUiShiftLock != 0;
}

void HandleMapClick(bool isClick) {
    if (isClick && gBuildingHover) {
        gClickHeld = true;
        return;
    }
    if (gInHandler) return;
    gInHandler = true;
    HandleMapClickBody(isClick);
    gInHandler = false;
}

void BeginHoverText() {
    gBuildingHover = true;
}

void EndHoverText() {
    gBuildingHover = false;
    if (gClickHeld) {
        gClickHeld = false;
        HandleMapClick(true);
    }
}

int OnMapClick(int, int, int) {
    HandleMapClick(true);
    return 0;
}

namespace {

// Whether the pointer's place takes a hover text: not over the jump map or
// the command bar, not while the new HQ or leader pick panel or the air
// group list owns the input, over the panel column only while it shows a
// location, not over the factory move's prompt, not while an air transfer
// has its groups, and not while the side panels switch it off.
bool HoverWanted(int px, int py) {
    const GameState_s& gs = gGameState;
    const int H = gScreenHeight;
    if (!(px > kJumpMapHoverRight || py <= H - kJumpMapHoverTop || gPrefs.words[kPrefShowJumpMap] <= 0))
        return false;
    if (py <= kHoverBelowY) return false;
    if (gUiNewHqOpen || gUiLeaderPickOpen || gUiAirMissionState == 1) return false;
    const bool railPrompt = px < kFactoryPromptRight && gs.mapMode == kMapModeRailMove;
    if (gUiSelHexX > 0 && ListUnitsInHex(gUiSelHexX, gUiSelHexY, UnitListFilter::kAll) > 0 &&
        InSidePanelColumn(px)) {
        if (!gUiCityOpen || railPrompt) return false;
    } else if (gUiCityOpen && railPrompt) {
        return false;
    }
    if (gs.mapMode == kMapModeAirTransfer && gs.airSelection.count > 0) return false;
    return gUiHoverEnabled != 0;
}

} // namespace

int OnMapMouseMove(int, int, int) {
    HandleMapClick(false);
    // The pointer in screen pixels (the handler may have reset the one it
    // reads so that the next move recomputes the hex).
    const int px = gInput.rawX, py = gInput.rawY;
    if (HoverWanted(px, py)) {
        gUiTipX = px;
        gUiTipY = py;
        UnitList_s stack;
        ListUnitsInHex(gUiPointerHexX, gUiPointerHexY, UnitListFilter::kAll, &stack);
        // The build pumps nothing; a click arriving through the handler
        // meanwhile is held and handled once it is done.
        BeginHoverText();
        if (IsHexInPlayArea(gUiPointerHexX, gUiPointerHexY))
            BuildHoverText(gUiPointerHexX, gUiPointerHexY, stack);
        else
            gUiTipText2.clear();
        // The battle sites: the summary of a battle at the hex instead.
        if (gGameState.mapMode == kMapModeBattleSites && !gUiCombatStatsShown &&
            gHexBattleSummaryHook != nullptr && gUiPointerHexX > 0)
            gHexBattleSummaryHook(gUiPointerHexX, gUiPointerHexY, false);
        EndHoverText();
        gUiMapDirty = 1;
    } else {
        gUiTipText2.clear();
    }
    EngShowWindow(kTooltipWindow, kTooltipPriority);
    return 0;
}
