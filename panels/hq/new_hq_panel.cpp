/*
 * Lists the HQs that can take over the selected unit and carries out the change when one is
 * clicked. One set of rules decides on each HQ, split into a cheap distance part and a longer part
 * that ends in a route search. The list first walks up the command chain and then goes outward by
 * distance until it is full. Each row's button id carries the HQ id; the click handler pays the
 * admin cost, rewrites the unit's hhq link and closes the panel.
 */
#include "panels/hq/new_hq_panel.h"

#include <array>
#include <cstring>
#include <string>

#include "engine/media/fonts.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/command/admin_points.h"
#include "forces/command/hq_changes.h"
#include "forces/command/hq_command.h"
#include "panels/panel_common.h"
#include "shell/map/command_bar_screen.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/names/name_abbreviator.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/popups.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kIdNewHqExit = 2, kIdNewHqRowBase = 100;
// Distance 10 is still near and 11 is the first far one. The largest distance also sets the number
// of buckets in ListNewHqRows.
constexpr int kMaxRows = 20, kMaxDistance = 199, kFarDistance = 11, kReachLimit = 100;
constexpr int kNameWidth = 20;

// References from kUnitRefLocation upward do not name units, so they are refused before they can
// be used as an index into gUnits.
bool IsHqOfUnit(int ref) {
    return ref > 0 && ref < kUnitRefLocation && IsUnitId(ref);
}

// Rules 10 to 12: the distance rules, cheap, asked first.
bool PassesDistanceRules(const Unit_s& h, int distance) {
    if (distance < kFarDistance) return true;
    if (h.hq == kHqCorps) return false;
    // At 11 hexes or more a Soviet HQ must be a high command or army group, while for other sides
    // it is enough not to be a corps HQ.
    return h.player != kSideSoviet || h.hq == kHqHighCommand || h.hq == kHqArmyGroup;
}

// Every rule but the distance: the cheap ones first, the route last.
bool CanJoinAnyDistance(int unit, int hq) {
    if (!IsUnitId(unit) || !IsUnitId(hq) || unit == 0 || hq == 0) return false;
    const Unit_s& u = gUnits[unit];
    const Unit_s& h = gUnits[hq];
    if (!IsCommandHqLevel(h.hq) || h.x <= 0 || h.player != u.player) return false;
    // A unit cannot be its own superior, and the present HQ is no change, so neither becomes a
    // row.
    if (hq == unit || hq == u.hhq) return false;
    const bool hqIsAir = IsAirHq(hq), unitIsAir = IsAirHq(unit);
    // An air base can go only to an air HQ of its own nation.
    if (u.hq == kHqAirBase && !(hqIsAir && h.nat == u.nat)) return false;
    // This rule hangs on the HQ's name, so renaming such an HQ changes which units it may take.
    if (UnitNameContains(hq, "RHG") && !IsSmallOrSecurityUnit(unit)) return false;
    // An air HQ stays within its nation and goes under another air HQ or an army group.
    if (unitIsAir && (h.nat != u.nat || (!hqIsAir && h.hq != kHqArmyGroup))) return false;
    const bool support = IsSupportUnit(unit);
    if (support && h.nat != u.nat) return false;
    // The new HQ needs a strictly lower level number than an HQ that joins it, which rules out
    // equals and subordinates. Units with level 0 skip the test.
    if (u.hq > 0 && h.hq >= u.hq) return false;
    if (hqIsAir && u.hq != kHqAirBase && !unitIsAir && ObTypeAt(u.type).type != kObTypeAntiAircraft)
        return false;
    if (!IsUnitOnMap(hq)) return false;
    const int side = u.player;
    // The side is checked first because it indexes adminPoints. A cost equal to the points left is
    // still affordable.
    if (side < 0 || side >= 3 || GetHqChangeAdminCost(unit, hq) > gGameState.adminPoints[side]) return false;
    // A support unit attached to another unit may rely on that holder's supply or position below,
    // in place of its own.
    const bool heldByUnit = support && IsHqOfUnit(u.hhq);
    // A supplied HQ settles the matter here and the costly route search is not run. Only an
    // unsupplied HQ needs a route within the limit to the unit or to its holder.
    if (IsUnitSupplied(h)) return IsUnitSupplied(u) || (heldByUnit && IsUnitSupplied(gUnits[u.hhq]));
    if (u.x > 0 && CanUnitReachUnit(kReachLimit, hq, unit)) return true;
    return heldByUnit && CanUnitReachUnit(kReachLimit, hq, u.hhq);
}

std::vector<int> ChainRows(int unit, std::vector<uint8_t>& listed) {
    std::vector<int> rows;
    const int present = gUnits[unit].hhq;
    if (!IsHqOfUnit(present)) return rows;
    // The walk starts one level above the present HQ, since the present one would be refused
    // anyway.
    int h = gUnits[present].hhq;
    // The guard ends the walk if the links form a loop; the listed marks alone would not, as they
    // are set just for accepted HQs.
    for (int guard = 0; guard < kMaxUnits && int(rows.size()) < kMaxRows; ++guard) {
        if (!IsHqOfUnit(h) || listed[size_t(h)]) break;
        // The -1 drops the distance rules for the chain. An HQ that fails is passed over, and the
        // walk goes on to its superior.
        if (CanUnitJoinHq(unit, h, -1)) {
            rows.push_back(h);
            listed[size_t(h)] = 1;
        }
        if (gUnits[h].hhq == h) break;
        h = gUnits[h].hhq;
    }
    return rows;
}

} // namespace

bool CanUnitJoinHq(int unit, int hq, int distance) {
    if (!IsUnitId(hq)) return false;
    if (distance != -1) {
        // The match is exact, so a caller that tries the distances in turn accepts an HQ at one
        // distance only.
        if (UnitDistance(unit, hq) != distance) return false;
        if (!PassesDistanceRules(gUnits[hq], distance)) return false;
    }
    return CanJoinAnyDistance(unit, hq);
}

std::vector<int> ListNewHqRows(int unit) {
    if (!IsUnitId(unit) || unit == 0) return {};
    std::vector<uint8_t> listed(size_t(kMaxUnits), 0);
    std::vector<int> rows = ChainRows(unit, listed);
    // One distance per HQ, bucketed in id order.
    std::array<std::vector<int>, kMaxDistance + 1> byDistance;
    const int count = std::min<int>(gUnitCount, kMaxUnits);
    for (int h = 1; h < count; ++h) {
        // Two rules of CanJoinAnyDistance are repeated here to avoid measuring distances for units
        // that could not pass. HQs already taken from the chain are left out, so no row appears
        // twice.
        if (listed[size_t(h)] || !IsCommandHqLevel(gUnits[h].hq) || gUnits[h].x <= 0) continue;
        const int d = UnitDistance(unit, h);
        if (d >= 0 && d <= kMaxDistance) byDistance[size_t(d)].push_back(h);
    }
    for (int d = 0; d <= kMaxDistance && int(rows.size()) < kMaxRows; ++d)
        for (int h : byDistance[size_t(d)]) {
            if (int(rows.size()) >= kMaxRows) break;
            // The full rules run only as the buckets are reached, so once 20 rows are found the
            // farther HQs cost no route search.
            if (PassesDistanceRules(gUnits[h], d) && CanJoinAnyDistance(unit, h)) rows.push_back(h);
        }
    return rows;
}

std::vector<int> ListNewHqRowsPlain(int unit) {
    if (!IsUnitId(unit) || unit == 0) return {};
    std::vector<uint8_t> listed(size_t(kMaxUnits), 0);
    std::vector<int> rows = ChainRows(unit, listed);
    const int count = std::min<int>(gUnitCount, kMaxUnits);
    // Every distance is tried against every unit, measuring up to 200 times per unit. Rising ids
    // inside each distance give the order that the buckets give in ListNewHqRows.
    for (int d = 0; d <= kMaxDistance && int(rows.size()) < kMaxRows; ++d)
        for (int h = 1; h < count && int(rows.size()) < kMaxRows; ++h)
            if (!listed[size_t(h)] && CanUnitJoinHq(unit, h, d)) {
                rows.push_back(h);
                listed[size_t(h)] = 1;
            }
    return rows;
}

void DrawNewHqPanel(int) {
    // The close button comes before the unit check, so the panel can be closed even with no valid
    // unit selected.
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kIdNewHqExit,
                      AbortNewHqPick, 500, 145, 0, 0, false);
    EngSetToolTip(kIdNewHqExit, u"Abort new HQ Selection.");
    const int unit = gUiSelectedUnit;
    if (!IsUnitId(unit) || unit == 0) return;
    EngSelectFont(2, true);
    const int lh = EngTextHeight(nullptr) + 1;
    EngAddFixedText(110, 170, u"Pick New HQ for");
    EngSelectFont(1, true);
    EngAddFixedText(110, 170 + lh, u"%s %s", EngWidenField(gUnits[unit].name, sizeof gUnits[0].name),
                    EngWidenField(ObTypeAt(gUnits[unit].type).suffix, sizeof ObTypeAt(0).suffix));
    EngSelectFont(2, true);
    EngAddFixedText(110, 215, u"RG");
    EngAddFixedText(150, 215, u"HQ UNIT");
    EngAddFixedText(315, 215, u"UNITS");
    EngAddFixedText(375, 215, u"ADMIN COST (MAX)");
    int n = 0;
    for (int h : ListNewHqRows(unit)) {
        ++n;
        // n has already been raised, so the first row stands two steps below the headings: with a
        // step of 14, at 243.
        const int y = 215 + (n + 1) * lh;
        EngAddFixedText(110, y, u"%d", UnitDistance(unit, h));
        const std::string name(gUnits[h].name, strnlen(gUnits[h].name, sizeof gUnits[0].name));
        const std::string suffix(ObTypeAt(gUnits[h].type).suffix,
                                 strnlen(ObTypeAt(gUnits[h].type).suffix, sizeof ObTypeAt(0).suffix));
        EngAddFixedTextButton(
            kIdNewHqRowBase + h, OnNewHqChosen, 150, y, u" %s",
            AbbreviateUnitName(gNameAbbreviator, kNameWidth, {name.c_str(), " ", suffix.c_str()}));
        EngSetListTextColour(kPanelLinkColour);
        EngSetToolTip(kIdNewHqRowBase + h, u"Select this HQ.");
        // The load is counted by kind: an air HQ shows its air bases, any other HQ its command
        // points.
        if (IsAirHq(h))
            EngAddFixedText(315, y, u"avu: %d", CountAirBasesUnderAirHq(h));
        else
            EngAddFixedText(315, y, u"cup: %d", CountHqCommandPoints(h, 1));
        EngAddFixedText(410, y, u"%d", GetHqChangeAdminCost(unit, h));
    }
}

void OnNewHqChosen(int id) {
    const int hq = id - kIdNewHqRowBase;
    const int unit = gUiSelectedUnit;
    if (!IsUnitId(unit) || unit == 0 || !IsUnitId(hq) || hq == 0) return;
    Unit_s& u = gUnits[unit];
    // The old HQ is kept because u.hhq is overwritten before the off-map case below needs it.
    const int present = u.hhq;
    gUiObjectiveHq = present;
    if (hq != present) {
        const int cost = GetHqChangeAdminCost(unit, hq);
        // A row is listed only when affordable; a refused debit changes nothing.
        if (!ChangeAdminPoints(gGameState.playerSide, -cost, true)) return;
        ShowTimedMessage(u"%d Admin points were used", cost);
        gUiUndoAvailable = 0;
    }
    u.hhq = int16_t(hq);
    gHqCommandPoints[hq] = CountHqCommandPoints(hq, 1) + 1;
    // For a unit that is not on the map the selection goes back to its former HQ, and the
    // objective HQ set above is cleared again.
    if (u.x < 1) {
        u.move = -1;
        gUiSelectedUnit = present;
        gUiObjectiveHq = 0;
        gUiReturnToHq = 0;
    }
    gUiNewHqOpen = 0;
    PumpAndRebuildMapWithoutHover();
    StartOpenScreen(kScreenCommandBar);
}

// The unit's link and the admin points stay untouched; only the panel's flag changes.
void AbortNewHqPick(int) {
    gUiNewHqOpen = 0;
    PumpAndRebuildMapWithoutHover();
}

void InstallNewHqPanel() {
    gMapPanelBuilders.newHq = DrawNewHqPanel;
}
