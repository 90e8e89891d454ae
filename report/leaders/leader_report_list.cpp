/*
 * Keeps one row per leader slot for the Leaders tab and decides which rows the tab lists and in
 * what order. A build copies the leader records into the rows, derives side, kind and dismissal
 * cost, and then sorts the whole array, so a row index stands for a leader only until the next
 * build; the slot field is the lasting link. Filtering never removes rows: the click functions
 * change shared filter state, which the listing test reads row by row. The remaining functions
 * turn codes into cell texts and filter buttons.
 */
#include "report/leaders/leader_report_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/text/format.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/windows.h"
#include "forces/leaders/leader_costs.h"
#include "report/frame/report_cells.h"
#include "report/frame/report_sort_keys.h"
#include "report/frame/report_state.h"
#include "report/units/unit_name_order.h"
#include "shell/map/panel_flags.h"
#include "shell/names/name_abbreviator.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

// The array order is the sorted order, so code that needs the leader's table index must read the
// row's slot and not its position here.
LeaderReportRow_s gLeaderReportRows[kLeaderReportRows];
uint8_t gLeaderSortState[kLeaderSortColumns] = {};
LeaderReportFilters_s gLeaderFilters;

namespace {

constexpr int kLastAxisNation = 11, kSovietNation = 12, kLastFilterNation = 6;

// Compares as unsigned bytes, so characters above 127 come after the ASCII letters instead of
// counting as negative values. When one text is the start of the other, the lengths decide: "Ab"
// against "Abe" compares 2 with 3.
int CompareBytes(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return CompareReportKeys(uint8_t(a[i]), uint8_t(b[i]));
    return CompareReportKeys(a.size(), b.size());
}

// The air test comes before the HQ level because an air command also has a level of 1 or more and
// would otherwise be filed under that level. No unit, an invalid unit id and a unit that is no HQ
// all give the not-assigned kind.
uint8_t KindOf(const Leader_s& l) {
    if (l.unit <= 0 || !IsUnitId(l.unit) || gUnits[l.unit].hq < 1) return kLeaderKindNotAssigned;
    if (IsAirHq(l.unit)) return kLeaderKindAirCommand;
    return uint8_t(std::clamp<int>(gUnits[l.unit].hq, 0, 255));
}

// Side 0 stands for nations outside 1..12; IsLeaderRowListed drops such rows whichever side is
// playing.
uint8_t SideOf(int nation) {
    if (nation >= 1 && nation <= kLastAxisNation) return kSideAxis;
    return nation == kSovietNation ? kSideSoviet : 0;
}

// Name and type suffix joined by a space, the same parts LeaderUnitText shows, but without its
// abbreviation. Leaders without a unit get an empty key.
std::string UnitKey(const Leader_s& l) {
    if (l.unit <= 0) return {};
    const Unit_s& u = UnitAt(l.unit);
    const ObType_s& t = ObTypeAt(u.type);
    return ReportFieldBytes(u.name, sizeof u.name) + " " + ReportFieldBytes(t.suffix, sizeof t.suffix);
}

// A code outside the array counts as not set, so unexpected values from a leader record or a
// button id never index past the flags.
bool Flag(const uint8_t* flags, int count, int code) {
    return code >= 0 && code < count && flags[code] != 0;
}

} // namespace

void BuildLeaderReportList() {
    memset(static_cast<void*>(gLeaderReportRows), 0, sizeof gLeaderReportRows);
    for (int slot = 0; slot < kLeaderReportRows; ++slot) {
        LeaderReportRow_s& r = gLeaderReportRows[slot];
        // The cost is asked for with the unit selected at this moment, so the stored figure is
        // only as current as the last build.
        r.changeCost = GetLeaderChangeCost(slot, gUiSelectedUnit);
        r.leader = gLeaders[slot];
        r.slot = slot;
        r.side = SideOf(r.leader.nat);
        r.kind = KindOf(r.leader);
    }
    // A negative column means that no sort is set, and the rows then stay in slot order.
    const int column = ActiveSortColumn(gLeaderSortState, kLeaderSortColumns);
    if (column < 0) return;
    const bool down = gLeaderSortState[column] == kSortDescending;
    SortLargeRows(gLeaderReportRows, kLeaderReportRows,
                  [&](const LeaderReportRow_s& x, const LeaderReportRow_s& y) {
                      const int c = CompareLeaderRows(kReportHeaderIdBase + column, x, y);
                      // Descending order tests c > 0 instead of negating the ascending answer.
                      // Equal rows thus give false both ways, as a sort predicate must.
                      return down ? c > 0 : c < 0;
                  });
}

// Takes a header id, not a bare column: 10003 selects case 3, the unit name. Ids without a key,
// such as column 16, compare equal.
int CompareLeaderRows(int id, const LeaderReportRow_s& ra, const LeaderReportRow_s& rb) {
    const Leader_s& a = ra.leader;
    const Leader_s& b = rb.leader;
    switch (id - kReportHeaderIdBase) {
    case 0:
        // Surname and first name are joined without a separator, so the first name decides between
        // equal surnames.
        return CompareBytes(
            ReportFieldBytes(a.name, sizeof a.name) + ReportFieldBytes(a.fname, sizeof a.fname),
            ReportFieldBytes(b.name, sizeof b.name) + ReportFieldBytes(b.fname, sizeof b.fname));
    case 1:
        return CompareReportKeys(a.nat, b.nat);
    case 2:
        return CompareReportKeys(a.rank, b.rank);
    case 3:
        return CompareUnitNamesNaturally(UnitKey(a).c_str(), UnitKey(b).c_str());
    case 4:
        return CompareReportKeys(a.won, b.won);
    case 5:
        return CompareReportKeys(a.lost, b.lost);
    case 6:
        return CompareReportKeys(a.pol, b.pol);
    case 7:
        return CompareReportKeys(a.morale, b.morale);
    case 8:
        return CompareReportKeys(a.initiative, b.initiative);
    case 9:
        return CompareReportKeys(a.admin, b.admin);
    case 10:
        return CompareReportKeys(a.armor, b.armor);
    case 11:
        return CompareReportKeys(a.land, b.land);
    case 12:
        return CompareReportKeys(a.air, b.air);
    case 13:
        return CompareReportKeys(a.naval, b.naval);
    case 14:
        return CompareReportKeys(a.delay, b.delay);
    case 15:
        return CompareReportKeys(a.special, b.special);
    case 17:
        return CompareReportKeys(a.maxCmd, b.maxCmd);
    case 18:
        return CompareReportKeys(ra.changeCost, rb.changeCost);
    default:
        return 0;
    }
}

bool IsLeaderRowListed(int row) {
    if (row < 0 || row >= kLeaderReportRows) return false;
    const LeaderReportRow_s& r = gLeaderReportRows[row];
    const Leader_s& l = r.leader;
    const LeaderReportFilters_s& f = gLeaderFilters;
    // The second test matters when playerSide itself is 0, since rows of unknown nations would
    // then match it.
    if (r.side != gGameState.playerSide || r.side == 0) return false;
    if (l.fname[0] == 0 || l.name[0] == 0) return false;
    if (f.nation != 0 && f.nation != l.nat) return false;
    if (f.rank != 0 && f.rank != l.rank) return false;
    // Outside the editor, unavailable leaders are hidden, and so are those whose HQ still has an
    // arrival delay. A leader with unit 0 passes, as he merely has no command.
    if (!gEditorMode) {
        if (l.delay == kLeaderUnavailable) return false;
        if (l.unit < 0 || (l.unit > 0 && UnitAt(l.unit).delay >= 1)) return false;
    }
    // With the "ALL" flag set the single kinds are not consulted, so even an HQ level without a
    // flag of its own is listed. The restriction and command filters below have no such override:
    // every code needs its own flag.
    if (f.kindFlags[kLeaderKindAll] == 0 && !Flag(f.kindFlags, kLeaderKindFlags, r.kind)) return false;
    if (!Flag(f.restrictionFlags, kLeaderRestrictionFlags, l.special)) return false;
    if (!Flag(f.maxCommandFlags, kLeaderMaxCommandFlags, l.maxCmd)) return false;
    // Fate reads the same delay field as the availability test: 0 is active and any other value
    // counts as gone.
    if (f.fate == kLeaderFateActive && l.delay != 0) return false;
    if (f.fate == kLeaderFateGone && l.delay == 0) return false;
    return true;
}

void CycleLeaderSortState(int column) {
    CycleSortState(gLeaderSortState, kLeaderSortColumns, column, nullptr);
    BuildLeaderReportList();
}

void CycleLeaderNation() {
    // Steps 0, 1, ... 6 and back to 0, which means no nation filter: (6 + 1) % 7 = 0.
    gLeaderFilters.nation = uint8_t((gLeaderFilters.nation + 1) % (kLastFilterNation + 1));
}

// While a rank filter is on, a click on any row clears it, whatever that row's rank. Otherwise the
// clicked row's rank becomes the filter.
void ToggleLeaderRankOfRow(int row) {
    if (gLeaderFilters.rank != 0)
        gLeaderFilters.rank = 0;
    else if (row >= 0 && row < kLeaderReportRows)
        gLeaderFilters.rank = gLeaderReportRows[row].leader.rank;
}

// Keeps "ALL" and "None" in step with the single kinds. From the defaults, clicking kind 3 clears
// flags 3 and 0 while "None" stays off because other kinds remain set. Clicking 3 again sets only
// flag 3; "ALL" does not come back by itself.
void ToggleLeaderKind(int kind) {
    uint8_t* k = gLeaderFilters.kindFlags;
    if (kind == kLeaderKindNone) {
        std::fill(k, k + kLeaderKindNone, uint8_t(0));
        k[kLeaderKindNone] = 1;
    } else if (kind == kLeaderKindAll) {
        // Clicking "ALL" while it is set does not switch it off. Kind 5 is left as it was, since
        // it has no button with which the player could change it.
        if (k[kLeaderKindAll] == 0)
            for (int i = 0; i < kLeaderKindNone; ++i)
                if (i != kLeaderKindAirBase) k[i] = 1;
        k[kLeaderKindNone] = 0;
    } else if (kind >= 1 && kind <= kLeaderKindNotAssigned) {
        if (k[kind] != 0) {
            k[kind] = 0;
            k[kLeaderKindAll] = 0;
        } else {
            k[kind] = 1;
        }
        // Recomputed after each single click, so switching off the last kind lights "None", and
        // switching one on puts it out.
        k[kLeaderKindNone] =
            std::none_of(k + 1, k + kLeaderKindNotAssigned + 1, [](uint8_t v) { return v != 0; });
    }
}

void ToggleLeaderRestriction(int code) {
    if (code >= 0 && code < kLeaderRestrictionFlags)
        gLeaderFilters.restrictionFlags[code] = gLeaderFilters.restrictionFlags[code] != 0 ? 0 : 1;
}

void ToggleLeaderMaxCommand(int code) {
    if (code >= 0 && code < kLeaderMaxCommandFlags)
        gLeaderFilters.maxCommandFlags[code] = gLeaderFilters.maxCommandFlags[code] != 0 ? 0 : 1;
}

void CycleLeaderFate() {
    gLeaderFilters.fate = uint8_t((gLeaderFilters.fate + 1) % 3);
}

// The rows are not rebuilt here; a shown tab is refreshed, and a hidden one picks up the defaults
// at its next build.
void ResetLeaderReportFilters() {
    gLeaderFilters = LeaderReportFilters_s{};
    memset(gLeaderSortState, 0, sizeof gLeaderSortState);
    if (EngWindowPriorityByKey(kScreenLeadersTab) > 0) EngRefreshWindow(kScreenLeadersTab, true);
}

std::vector<LeaderFilterButton_s> LeaderFilterButtons(int playerSide) {
    const bool soviet = playerSide == kSideSoviet;
    // The SS buttons are inserted before index 12, the first highest-command button (id 200).
    // Adding or removing entries ahead of it means adjusting that index.
    std::vector<LeaderFilterButton_s> buttons = {
        {20000, 220, 40, u"ALL"},         {20009, 220, 30, u"None"},
        {20001, 255, 40, u"HiCom"},       {20002, 255, 30, soviet ? u"Front" : u"ArmyGrp"},
        {20003, 310, 40, u"Army"},        {20004, 310, 30, u"Corps"},
        {20006, 360, 40, u"Constr"},      {20007, 360, 30, u"AirCom"},
        {20008, 410, 40, u"NotAssigned"}, {102, 510, 40, u"Air and Ground"},
        {100, 510, 30, u"Ground Only"},   {103, 590, 40, u"Air Only"},
        {200, 670, 40, u"Corps/Army"},    {201, 670, 30, soviet ? u"Front" : u"Army Group"},
        {202, 745, 40, u"High Command"},
    };
    // The SS codes mean nothing to the Soviet player.
    if (!soviet)
        buttons.insert(
            buttons.begin() + 12,
            {{101, 590, 30, u"SS Only"}, {104, 510, 20, u"SS and Ground"}, {105, 590, 20, u"Ground and SS"}});
    return buttons;
}

// The id ranges are tested from the highest base down, because 20003 also satisfies the two lower
// tests. For example, 20003 reads kind flag 3, 201 command flag 1 and 104 restriction flag 4.
bool IsLeaderFilterButtonSet(int id) {
    const LeaderReportFilters_s& f = gLeaderFilters;
    if (id >= 20000) return Flag(f.kindFlags, kLeaderKindFlags, id - 20000);
    if (id >= 200) return Flag(f.maxCommandFlags, kLeaderMaxCommandFlags, id - 200);
    if (id >= 100) return Flag(f.restrictionFlags, kLeaderRestrictionFlags, id - 100);
    return false;
}

std::u16string LeaderNationText(int nation) {
    static const char16_t* const kCodes[] = {u"ALL", u"GE", u"FI", u"IT", u"RO", u"HU", u"SL",
                                             u"BG",  u"CZ", u"BE", u"NL", u"PL", u"SU"};
    // A nation beyond the table is passed on as a null text together with its number.
    return ReportCodeText(nation >= 0 && nation < int(std::size(kCodes)) ? kCodes[nation] : nullptr, nation);
}

const char16_t* LeaderKindName(int kind) {
    static const char16_t* const kNames[kLeaderKindFlags] = {u"ALL",         u"HiCom",  u"ArmyGrp", u"Army",
                                                             u"Corps",       u"AirCom", u"Constr",  u"AirCom",
                                                             u"NotAssigned", u"None"};
    return kind >= 0 && kind < kLeaderKindFlags ? kNames[kind] : u"";
}

const char16_t* LeaderRestrictionCode(int special) {
    static const char16_t* const kCodes[kLeaderRestrictionFlags] = {u"GO", u"SS",  u"-",
                                                                    u"AO", u"SSG", u"GSS"};
    return special >= 0 && special < kLeaderRestrictionFlags ? kCodes[special] : u"";
}

const char16_t* LeaderMaxCommandCode(int maxCmd, int playerSide) {
    static const char16_t* const kAxis[kLeaderMaxCommandFlags] = {u"C/A", u"AG", u"HC"};
    static const char16_t* const kSoviet[kLeaderMaxCommandFlags] = {u"C/A", u"FR", u"HC"};
    if (maxCmd < 0 || maxCmd >= kLeaderMaxCommandFlags) return u"";
    return playerSide == kSideSoviet ? kSoviet[maxCmd] : kAxis[maxCmd];
}

const char16_t* LeaderFateText(uint8_t delay) {
    return delay == kLeaderKilled ? u"KIA" : delay == kLeaderDismissed ? u"EXC" : u"-";
}

// The id is checked before gUnits is indexed, so a stale or negative unit gives "-".
std::u16string LeaderUnitText(int unit) {
    if (unit <= 0 || !IsUnitId(unit)) return u"-";
    const Unit_s& u = gUnits[unit];
    const std::string name = ReportFieldBytes(u.name, sizeof u.name);
    const ObType_s& t = ObTypeAt(u.type);
    const std::string suffix = ReportFieldBytes(t.suffix, sizeof t.suffix);
    const std::u16string& shown =
        AbbreviateUnitName(gNameAbbreviator, 17, {name.c_str(), " ", suffix.c_str()});
    // The precision of 17 caps the name again at the width asked of the abbreviator, which keeps
    // the delay number within the column.
    return u.delay >= 1 ? EngFormat(u"%.17s %d", shown, int(u.delay)) : EngFormat(u"%.17s", shown);
}
