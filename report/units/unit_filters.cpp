/*
 * Decides which rows of the unit report are shown and changes the settings behind that choice.
 * UnitRowPassesFilters puts one row of gUnitReportRows through a chain of tests against
 * gUnitFilters, and the first failed test hides it; ListedUnitIds runs the same test over the
 * table, so a list and its mass commands agree. The button handlers change one setting and redraw
 * the tab if it is up. Two tests depend on marks that the list builder leaves in the rows, the
 * command tree flag and the element key, so those rows must be built after the filter is set.
 */
#include "report/units/unit_filters.h"

#include <algorithm>
#include <cstring>

#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "report/frame/report_state.h"
#include "report/units/unit_report_rows.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

UnitFilters_s gUnitFilters;
uint8_t gUnitReportView = 0;
uint8_t gUnitReportAbsolute = 0;

namespace {

constexpr int kTypeGridBase = 200000;

void RedrawUnitsTabIfShown() {
    if (EngWindowPriorityByKey(kScreenUnitsTab) > 0) EngRefreshWindow(kScreenUnitsTab, true);
}

// 0, 1 or 2 against a pair of conditions: 0 passes all, 1 the first, 2 the second.
bool ThreeWay(uint8_t filter, bool first, bool second) {
    // The two conditions need not be opposites: a row that meets neither disappears under both 1
    // and 2 and shows only under 0.
    return filter == 0 || (filter == 1 && first) || (filter == 2 && second);
}

bool PassesDelay(const UnitReportRow_s& r) {
    const int id = r.unitId;
    // Outside the editor the delayed setting is ignored and units not on the map stay hidden.
    if (!gEditorMode) return IsUnitOnMap(id);
    switch (gUnitFilters.delayed) {
    case 0:
        return IsUnitOnMap(id);
    case 1:
        // A delay of 249 falls in this group and 250 in the next; setting 3 reaches the default
        // and passes everything.
        return !IsUnitOnMap(id) && r.arrivalDelay < 250;
    case 2:
        return !IsUnitOnMap(id) && r.arrivalDelay >= 250;
    default:
        return true;
    }
}

bool PassesHqName(const UnitReportRow_s& r) {
    if (gUnitFilters.hqName[0] == 0) return true;
    // One byte longer than the longest join and zeroed, so the text stays terminated even when the
    // suffix is cut at 78 characters. The parts are joined without a space, exactly as
    // SetHqNameFilter stores them, or the comparison would fail.
    char joined[kHqNameFilterMax + 1] = {};
    const size_t n = strnlen(r.hhqName, sizeof r.hhqName);
    memcpy(joined, r.hhqName, n);
    const size_t m = strnlen(r.hhqSuffix, sizeof r.hhqSuffix);
    memcpy(joined + n, r.hhqSuffix, std::min(m, size_t(kHqNameFilterMax) - n));
    return strcmp(joined, gUnitFilters.hqName) == 0;
}

} // namespace

bool UnitRowPassesFilters(int row) {
    if (row < 0 || row >= kUnitReportRows) return false;
    const UnitReportRow_s& r = gUnitReportRows[row];
    const Unit_s& u = r.unit;
    const UnitFilters_s& f = gUnitFilters;
    // Rows the builder skipped are all zero and drop out here, before their type is used for a
    // table lookup.
    if (u.name[0] == 0 || u.player != gGameState.playerSide || u.type <= 0) return false;
    if (f.nation != 0 && u.nat != f.nation) return false;
    if (!PassesDelay(r)) return false;
    if (!ThreeWay(f.onMap, u.x > 0, u.x == 0)) return false;
    if (!PassesHqName(r)) return false;
    const int code = ObTypeAt(u.type).type;
    // The range test must come first because the code indexes the flag array.
    if (code < 0 || code >= kTypeFilterFlags || f.types[code] == 0) return false;
    if (f.eliteGuards != 0 && u.guards != f.eliteGuards) return false;
    if (!ThreeWay(f.routed, u.routed == 1 && u.x >= 1, u.routed == 0)) return false;
    // A unit at x 0 counts as not isolated whatever its supply flag says.
    if (!ThreeWay(f.isolated, u.inSupply == 0 && u.x >= 1, u.inSupply != 0 || u.x == 0)) return false;
    const bool hq = u.hq > 0;
    // HQs meet neither condition here or in the ready test, so both choices hide them.
    if (!ThreeWay(f.depleted, r.weak && !hq, !r.weak && !hq)) return false;
    if (!ThreeWay(f.ready, !r.ready && !hq, r.ready && !hq)) return false;
    if (!ThreeWay(f.loaded, u.loaded != 0 && u.x >= 1, u.loaded == 0 || u.x == 0)) return false;
    if (!ThreeWay(f.withdraw, u.withdraw != 0 || u.withdrawTurn >= 1, u.withdraw == 0)) return false;
    if (f.obType != 0 && u.type != f.obType) return false;
    // The flag is set by GetUnitStrengthTotals when it walks the chosen HQ's tree with marking on.
    if (f.hqUnit != 0 && r.inHqTree == 0) return false;
    // The key is written by ComputeRowElementCounts; for Hiwis the unit's own counts are accepted
    // as well, even if no slot matched.
    if (f.element != 0 && r.elementKey != f.element &&
        !(f.element == kElementKeyHiwis && u.hiwi_Lab + u.hiwi_Sup > 0))
        return false;
    // The second condition is the exact negation of the first: 5 hexes at 20 MP is in range, 6
    // hexes or 21 MP is not.
    if (!ThreeWay(f.hqRange, r.rangeToHq <= 5 && r.mpToHq <= 20, r.rangeToHq > 5 || r.mpToHq > 20))
        return false;
    if (f.size != 0) {
        const int echelon = u.hq == kHqHighCommand ? 0 : GetUnitEchelon(r.unitId);
        // Setting 4 shows echelon 3; the high command is treated as echelon 0 and so appears under
        // setting 1.
        if (f.size != echelon + 1) return false;
    }
    // Here and for static, 1 picks the units without the property and 2 those with it, the reverse
    // of routed or isolated.
    if (!ThreeWay(f.frozen, u.frozen == 0, u.frozen != 0)) return false;
    const int status = gGameState.unitStatus[r.unitId & (kMaxUnits - 1)];
    if (!ThreeWay(f.isStatic, status != kUnitStatusStatic, status == kUnitStatusStatic)) return false;
    return true;
}

void ClearUnitSortState() {
    memset(gUnitSortState, 0, sizeof gUnitSortState);
}

void ResetUnitReportFilters() {
    // A fresh struct brings back the initialisers, with the type flags on; zeroing the memory
    // instead would switch off every type and empty the list.
    gUnitFilters = UnitFilters_s{};
    gUnitReportView = 0;
    gUnitReportAbsolute = 0;
    for (UnitReportRow_s& r : gUnitReportRows)
        r.inHqTree = 0;
    ClearUnitSortState();
    gReportListDirty[kDirtyUnits] = 1;
    RedrawUnitsTabIfShown();
}

// Only stores the text, without a redraw or a dirty mark. Two empty strings turn the filter off.
void SetHqNameFilter(const char* name, const char* suffix) {
    char* out = gUnitFilters.hqName;
    const size_t n = strnlen(name, 40);
    memcpy(out, name, n);
    // With a 40-character name at most 38 of the suffix fit, which puts the terminator at index
    // 78, the last byte.
    const size_t m = std::min(strnlen(suffix, 40), size_t(kHqNameFilterMax) - n);
    memcpy(out + n, suffix, m);
    out[n + m] = 0;
}

void StepUnitFilter(UnitFilter_e which) {
    UnitFilters_s& f = gUnitFilters;
    // Anything at or above the last setting wraps to 0, so size runs 0 to 8 and then starts again.
    auto step = [](uint8_t& v, int last) { v = v >= last ? 0 : uint8_t(v + 1); };
    switch (which) {
    case UnitFilter_e::Nation:
        step(f.nation, 6);
        break;
    case UnitFilter_e::OnMap:
        step(f.onMap, 2);
        break;
    case UnitFilter_e::Routed:
        step(f.routed, 2);
        break;
    case UnitFilter_e::Isolated:
        step(f.isolated, 2);
        break;
    case UnitFilter_e::Depleted:
        step(f.depleted, 2);
        break;
    case UnitFilter_e::Ready:
        step(f.ready, 2);
        break;
    case UnitFilter_e::Loaded:
        step(f.loaded, 2);
        break;
    case UnitFilter_e::Withdraw:
        step(f.withdraw, 2);
        break;
    case UnitFilter_e::HqRange:
        step(f.hqRange, 2);
        break;
    case UnitFilter_e::Size:
        step(f.size, 8);
        break;
    case UnitFilter_e::Frozen:
        step(f.frozen, 2);
        // The "Frzn" column shows only while frozen units are chosen.
        if (f.frozen != 2) gUnitSortState[27] = 0;
        break;
    case UnitFilter_e::Static:
        step(f.isStatic, 2);
        break;
    case UnitFilter_e::Delayed:
        step(f.delayed, 3);
        break;
    }
    RedrawUnitsTabIfShown();
}

void OnUnitTypeFilter(int id) {
    const int k = id - kTypeGridBase;
    if (k < 0 || k >= kTypeFilterFlags) return;
    uint8_t* t = gUnitFilters.types;
    if (k == 0) {
        // Pressing "All" while it is on changes nothing.
        if (t[0] == 0) {
            for (int i = 0; i < kTypeFlagNone; ++i)
                t[i] = 1;
            t[kTypeFlagNone] = 0;
        }
    } else if (k == kTypeFlagNone) {
        if (t[kTypeFlagNone] == 0) {
            for (int i = 0; i < kTypeFlagNone; ++i)
                t[i] = 0;
            t[kTypeFlagNone] = 1;
        } else {
            // Releasing "None" does not bring the types back; they stay off until chosen.
            t[kTypeFlagNone] = 0;
        }
    } else if (t[k] != 0) {
        t[k] = 0;
        // "All" no longer holds once one type is off. Switching that type on again does not
        // restore it.
        t[0] = 0;
    } else {
        t[k] = 1;
        t[kTypeFlagNone] = 0;
    }
    RedrawUnitsTabIfShown();
}

void OnUnitClearHqFilter(int) {
    // The tree marks may stay in the rows, since they are read only while an HQ is set.
    gUnitFilters.hqUnit = 0;
    RedrawUnitsTabIfShown();
}

void OnUnitClearElementFilter(int) {
    gUnitFilters.element = 0;
    RedrawUnitsTabIfShown();
}

void ToggleUnitReportObFilter(int unit) {
    // An active filter is cleared whichever unit is passed; the unit matters only when the filter
    // was off.
    gUnitFilters.obType = gUnitFilters.obType <= 0 ? UnitAt(unit).type : 0;
    RedrawUnitsTabIfShown();
}

std::vector<int> ListedUnitIds() {
    std::vector<int> ids;
    const int count = std::clamp<int>(gUnitCount, 0, kUnitReportRows);
    for (int row = 0; row < count; ++row)
        if (UnitRowPassesFilters(row)) ids.push_back(gUnitReportRows[row].unitId);
    return ids;
}
