/*
 * Keeps one report row per unit id and fills it for units that count as HQs, with a copy of the
 * unit, its superior's name, the strength of its command and its command-point margin. A refill
 * puts rows in unit id order; a sort then moves them in place, so after it a row's unit is known
 * by unitId, not by index. Filters do not affect the refill: they are tested row by row when the
 * list is drawn or a level is set for the listed HQs.
 */
#include "report/hq_list/hq_report_list.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/screen_keys.h"
#include "engine/gui/windows.h"
#include "forces/command/hq_command.h"
#include "report/frame/report_sort_keys.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "report/units/unit_name_order.h"
#include "report/units/unit_report_list.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

HqReportRow_s gHqReportRows[kHqReportRows];
// Rows as of the last refill that counted command points, in unit id order. FillRow takes the
// margin from here when that count is not asked for.
HqReportRow_s gHqReportRowsSaved[kHqReportRows];
uint16_t gHqSortState[kHqSortColumns] = {};
HqReportFilters_s gHqFilters;

namespace {

// A limit of this value is stored as the margin itself, with nothing subtracted. Any other limit
// gives limit minus use: 24 with 30 in use is -6.
constexpr int kUnlimitedCp = 999;

const char16_t* const kKindNames[] = {u"ALL",   u"HiCom",  u"ArmyGrp", u"Army",
                                      u"Corps", u"AirCom", u"Constr",  u"AirCom"};

bool Qualifies(const Unit_s& u) {
    return u.hq > 0 && u.hq != kHqAirBase && u.type > 0 && u.delay <= 0;
}

int RowCount() {
    return std::clamp<int>(gUnitCount, 0, kHqReportRows);
}

// Air bases that have arrived, by superior HQ; built once per refill.
std::vector<std::vector<int32_t>> gBasesByHq;

void IndexAirBases() {
    gBasesByHq.assign(kMaxUnits, {});
    const int count = RowCount();
    for (int id = 1; id < count; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.hq == kHqAirBase && u.type > 0 && u.delay <= 0 && u.hhq > 0 && u.hhq < kMaxUnits)
            gBasesByHq[size_t(u.hhq)].push_back(id);
    }
}

// During a refill the index by superior serves the lookup. At other times it is empty and the
// units are scanned, so GetHqCommandTotals gets the present state without a refill.
void AddAirBases(int hq, bool mark, TreeTotals_s& t) {
    const auto add = [&](int base) {
        AddUnitStrength(base, t);
        if (mark) gUnitReportRows[base].inHqTree = 1;
    };
    if (!gBasesByHq.empty()) {
        for (int32_t base : gBasesByHq[size_t(hq)])
            add(base);
        return;
    }
    const int count = RowCount();
    for (int id = 1; id < count; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.hq == kHqAirBase && u.type > 0 && u.delay <= 0 && u.hhq == hq) add(id);
    }
}

void FillRow(int id, bool commandPoints) {
    HqReportRow_s& r = gHqReportRows[id];
    // Set before the test, so the row of a unit that is no HQ still names its unit. The rest of
    // that row stays zero from the memset, and hq 0 keeps it off the list.
    r.unitId = id;
    const Unit_s& u = gUnits[id];
    if (!Qualifies(u)) return;
    r.unit = u;
    r.hhq = u.hhq;
    // An air HQ gets its own kind whatever its hq level, so filters and counts keep it apart from
    // ground HQs.
    r.kind = IsAirHq(id) ? uint8_t(kHqKindAirCommand) : uint8_t(std::clamp<int>(u.hq, 0, 255));
    const Unit_s& sup = UnitAt(u.hhq);
    strncpy(r.hhqName, sup.name, sizeof r.hhqName);
    strncpy(r.hhqSuffix, ObTypeAt(sup.type).suffix, sizeof r.hhqSuffix);
    TreeTotals_s t = GetUnitStrengthTotals(id, false);
    AddAirBases(id, false, t);
    r.men = t.men;
    r.afv = t.afvs;
    r.guns = t.guns;
    r.planesA = t.planesA;
    r.planesB = t.planesB;
    r.planesC = t.planesC;
    r.combatUnits = CountHqCombatUnits(id);
    r.supportUnits = CountHqSupportUnits(id, false);
    if (!commandPoints) {
        r.cpMargin = gHqReportRowsSaved[id].cpMargin;
    } else if (IsCommandHqLevel(u.hq) && r.kind != kHqKindAirCommand) {
        const int limit = GetHqCpLimit(id, false);
        r.cpMargin = limit == kUnlimitedCp ? limit : limit - CountHqCommandPoints(id, 1);
    } else {
        r.cpMargin = kNoCpMargin;
    }
}

int ActiveColumn() {
    for (int i = 0; i < kHqSortColumns; ++i)
        if (gHqSortState[i] == kSortAscending || gHqSortState[i] == kSortDescending) return i;
    return -1;
}

void RefreshIfShown() {
    if (EngWindowPriorityByKey(kScreenHqListTab) > 0) EngRefreshWindow(kScreenHqListTab, true);
}

} // namespace

// Adds to the unit totals the air bases whose direct superior is this HQ, and with mark set flags
// their unit rows too. An hq outside the unit range skips this step, which indexes by hq.
TreeTotals_s GetHqCommandTotals(int hq, bool mark) {
    TreeTotals_s t = GetUnitStrengthTotals(hq, mark);
    if (hq > 0 && hq < kMaxUnits) AddAirBases(hq, mark, t);
    return t;
}

const char16_t* HqKindName(int kind) {
    return kind >= 0 && kind < int(std::size(kKindNames)) ? kKindNames[kind] : u"?";
}

int CompareHqRows(int column, const HqReportRow_s& ra, const HqReportRow_s& rb) {
    const Unit_s& a = ra.unit;
    const Unit_s& b = rb.unit;
    switch (column - kReportHeaderIdBase) {
    case 0:
        return CompareUnitNamesNaturally(ReportJoinedName(a.name, ObTypeAt(a.type).suffix).c_str(),
                                         ReportJoinedName(b.name, ObTypeAt(b.type).suffix).c_str());
    case 1:
        return CompareReportKeys(a.nat, b.nat);
    case 2:
        return CompareReportKeys(std::pair{a.x, a.y}, std::pair{b.x, b.y});
    case 3:
        return CompareReportKeys(ra.kind, rb.kind);
    case 4:
        return CompareUnitNamesNaturally(ReportJoinedName(ra.hhqName, ra.hhqSuffix).c_str(),
                                         ReportJoinedName(rb.hhqName, rb.hhqSuffix).c_str());
    case 5: {
        const auto key = [](const Unit_s& u) {
            const Leader_s& l = LeaderAt(u.leader);
            return u.leader > 0
                       ? ReportFieldBytes(l.name, sizeof l.name) + ReportFieldBytes(l.fname, sizeof l.fname)
                       : std::string();
        };
        return CompareReportKeys(key(a).compare(key(b)), 0);
    }
    case 6:
        return CompareReportKeys(ra.men, rb.men);
    case 7:
        return CompareReportKeys(ra.guns, rb.guns);
    case 8:
        return CompareReportKeys(ra.afv, rb.afv);
    case 9:
        return CompareReportKeys(int64_t(ra.planesA) + ra.planesB + ra.planesC,
                                 int64_t(rb.planesA) + rb.planesB + rb.planesC);
    case 10: {
        // Construction HQs show a dash for this column; -2 puts them just below -1, the lowest
        // level that can be entered.
        const auto key = [](const Unit_s& u) { return u.hq == kHqConstruction ? -2 : int(u.combatSupport); };
        return CompareReportKeys(key(a), key(b));
    }
    case 11:
        return CompareReportKeys(ra.combatUnits, rb.combatUnits);
    case 12:
        return CompareReportKeys(ra.supportUnits, rb.supportUnits);
    case 13:
        return CompareReportKeys(ra.cpMargin, rb.cpMargin);
    case 14:
        return CompareReportKeys(a.buildUp, b.buildUp);
    case 15:
        return CompareReportKeys(a.frozen, b.frozen);
    default:
        return 0;
    }
}

void BuildHqReportList() {
    const int count = RowCount();
    if (gReportListDirty[kDirtyHqs] != 0) {
        const bool commandPoints = gReportListDirty[kDirtyHqCommandPoints] != 0;
        memset(static_cast<void*>(gHqReportRows), 0, sizeof gHqReportRows);
        IndexUnitChildren();
        IndexAirBases();
        for (int id = 0; id < count; ++id)
            FillRow(id, commandPoints);
        gBasesByHq.clear();
        if (commandPoints) {
            // The copy must be taken before the sort below, because FillRow reads it by unit id.
            memcpy(static_cast<void*>(gHqReportRowsSaved), gHqReportRows, sizeof gHqReportRows);
            gReportListDirty[kDirtyHqCommandPoints] = 0;
        }
    }
    const int column = ActiveColumn();
    if (column < 0) return;
    const bool down = gHqSortState[column] == kSortDescending;
    // Descending order tests c > 0 rather than negating the ascending test: equal rows must
    // compare false both ways, or std::sort has undefined behaviour. Equal rows end up in no fixed
    // order.
    std::sort(gHqReportRows, gHqReportRows + count, [&](const HqReportRow_s& a, const HqReportRow_s& b) {
        const int c = CompareHqRows(kReportHeaderIdBase + column, a, b);
        return down ? c > 0 : c < 0;
    });
}

bool IsHqRowListed(int row) {
    if (row < 0 || row >= kHqReportRows) return false;
    const HqReportRow_s& r = gHqReportRows[row];
    const Unit_s& u = r.unit;
    const HqReportFilters_s& f = gHqFilters;
    if (u.hq <= 0 || u.hq == kHqAirBase || u.name[0] == 0) return false;
    if (u.player != gGameState.playerSide || u.delay >= 1) return false;
    if (f.nation != 0 && f.nation != u.nat) return false;
    // Passes an HQ on the map, or one at x 0 whose superior has a delay below 1; a negative x is
    // left out.
    if (u.x <= 0 && !(u.x == 0 && UnitAt(u.hhq).delay < 1)) return false;
    if (f.hhqFilter != 0 && f.hhqFilter != r.hhq) return false;
    // ALL lets any kind through. Otherwise the bound guards the flag lookup, since FillRow allows
    // kinds up to 255.
    return f.kindFlags[kHqKindAll] != 0 || (r.kind < kHqKindFlags && f.kindFlags[r.kind] != 0);
}

void ResetHqReportFilters() {
    gHqFilters = HqReportFilters_s{};
    gUnitFilters.hqUnit = 0;
    memset(gHqSortState, 0, sizeof gHqSortState);
    RefreshIfShown();
}

// Steps from 0 to 6 and back to 0, where 0 means no nation filter.
void CycleHqNationFilter() {
    gHqFilters.nation = uint8_t((gHqFilters.nation + 1) % 7);
}

// A click on Corps while ALL is on clears flag 4 and ALL too, since ALL would still let Corps
// through; switching Corps back on does not restore ALL. After a click on a single kind, None is
// on exactly when no kind is left.
void ToggleHqKindFilter(int kind) {
    uint8_t* k = gHqFilters.kindFlags;
    if (kind == kHqKindNone) {
        std::fill(k, k + kHqKindAirCommand + 1, uint8_t(0));
        k[kHqKindNone] = 1;
    } else if (kind == kHqKindAll) {
        if (k[kHqKindAll] == 0)
            for (int i = 0; i <= kHqKindAirCommand; ++i)
                if (i != 5) k[i] = 1;
        k[kHqKindNone] = 0;
    } else if (kind >= 1 && kind <= kHqKindAirCommand) {
        if (k[kind] != 0) {
            k[kind] = 0;
            k[kHqKindAll] = 0;
        } else {
            k[kind] = 1;
        }
        k[kHqKindNone] = std::none_of(k + 1, k + kHqKindAirCommand + 1, [](uint8_t v) { return v != 0; });
    }
}

// One click sets the filter and the next clears it, whichever row is clicked. For unit 120 under
// HQ 15 the filter becomes 15, which keeps the HQs directly under 15.
void ToggleHqHhqFilter(int unitId) {
    gHqFilters.hhqFilter = gHqFilters.hhqFilter != 0 ? 0 : UnitAt(unitId).hhq;
}

// A click moves the column one state on and zeroes the others, so at most one column sorts. After
// descending the sort ends and a refill is requested, because sorting moved the rows in place and
// the refill restores unit id order.
void CycleHqSortState(int column) {
    if (column < 0 || column >= kHqSortColumns) return;
    if (gHqSortState[column] == kSortDescending) {
        gHqSortState[column] = kSortNone;
        gReportListDirty[kDirtyHqs] = 1;
    } else {
        const uint16_t next = uint16_t(gHqSortState[column] + 1);
        memset(gHqSortState, 0, sizeof gHqSortState);
        gHqSortState[column] = next;
    }
    BuildHqReportList();
}

// The level goes to the live unit while the rows hold copies, hence the dirty flags; they are set
// even when the level or unit is refused.
void SetHqSupportLevel(int unit, int32_t level) {
    if (level >= -1 && level <= 9 && IsUnitId(unit)) UnitAt(unit).combatSupport = int16_t(level);
    gReportListDirty[kDirtyUnits] = 1;
    gReportListDirty[kDirtyHqs] = 1;
}

void SetListedHqsSupportLevelTo(int32_t level) {
    if (level >= -1 && level <= 9) {
        const int count = RowCount();
        for (int row = 0; row < count; ++row) {
            if (!IsHqRowListed(row)) continue;
            Unit_s& u = UnitAt(gHqReportRows[row].unitId);
            // Writes through unitId, as sorted rows are not in id order. Listed HQs that fail this
            // test keep their level.
            if (IsCommandHqLevel(u.hq)) u.combatSupport = int16_t(level);
        }
    }
    gReportListDirty[kDirtyUnits] = 1;
    gReportListDirty[kDirtyHqs] = 1;
}
