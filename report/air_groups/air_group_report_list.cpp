/*
 * Builds the sorted snapshot of air groups and pilots that the report shows, and decides which of
 * its rows pass the filters. A build clears the group rows, copies the qualifying records with
 * their derived shares and pilot counts, and then sorts each table by its active column. Filtering
 * removes nothing from the tables: the listing tests are asked row by row and read the shared
 * filter state. The filter setters change that state without a rebuild, except the full reset,
 * which refreshes the tab when it is open.
 */
#include "report/air_groups/air_group_report_list.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/groups/plane_records.h"
#include "engine/text/format.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/windows.h"
#include "report/frame/report_sort_keys.h"
#include "report/frame/report_state.h"
#include "report/units/unit_name_order.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

// Index equals slot only until a sort, so take the group's id from the row's slot field.
AirGroupReportRow_s gAirGroupReportRows[kAirGroupReportRows];
PilotReportRow_s gPilotReportRows[kPilotReportRows];
uint8_t gAirGroupSortState[kAirGroupSortColumns] = {};
uint8_t gPilotSortState[kPilotSortColumns] = {};
AirGroupReportFilters_s gAirGroupFilters;

namespace {

// The index is the class code: 0 to 12 are aircraft classes, and 13 and 14 line up with kClassAll
// and kClassNone.
const char16_t* const kClassCodes[] = {u"F",  u"FB", u"NF", u"TacB", u"LB", u"Rec", u"JF",  u"EW",
                                       u"TR", u"PA", u"FP", u"FF",   u"TB", u"All", u"None"};
// Codes 1 and 5 share the text "Grp", so a text cannot be turned back into its code.
const char16_t* const kSizeNames[] = {u"None", u"Grp",   u"Stfl", u"Schw", u"Unsd1", u"Grp",  u"Sqn", u"Flt",
                                      u"Sec",  u"Unsd2", u"AA",   u"AC",   u"AD",    u"Rgmt", u"Bn"};
const char16_t* const kPilotStatus[] = {u"None", u"OK", u"Wounded", u"Captured", u"KIA"};

// The bound comes from the array itself, so a text added to a table widens the accepted range with
// it.
template <size_t N> const char16_t* Lookup(const char16_t* const (&table)[N], int i) {
    return i >= 0 && i < int(N) ? table[i] : nullptr;
}

// A group in the reserve has base 0, so a caller must check the base or the delay before relying
// on this unit.
const Unit_s& BaseOf(const AirGroup_s& g) {
    return UnitAt(g.base);
}

// The air command's name for the "Air Comnand" key: empty before arrival.
std::string CommandKey(const AirGroup_s& g) {
    if (g.delay > 0) return {};
    const Unit_s& hq = UnitAt(BaseOf(g).hhq);
    return ReportFieldBytes(hq.name, sizeof hq.name) + " " + ReportFieldBytes(ObTypeAt(hq.type).suffix, 40);
}

int Natural(const std::string& a, const std::string& b) {
    return CompareUnitNamesNaturally(a.c_str(), b.c_str());
}

// Needs the rows zeroed beforehand, because a slot that does not qualify gets nothing but its slot
// number here.
void FillGroupRows() {
    static int32_t pilots[kAirGroupReportRows];
    // The array is static and keeps the last build's counts, so it must be cleared each time.
    std::fill(std::begin(pilots), std::end(pilots), 0);
    // The range test guards the index; a pilot whose group lies outside the table is counted
    // nowhere.
    for (const Pilot_s& p : gPilots)
        if (p.group >= 0 && p.group < kAirGroupReportRows) ++pilots[p.group];
    for (int id = 0; id < kAirGroupReportRows; ++id) {
        AirGroupReportRow_s& r = gAirGroupReportRows[id];
        r.slot = id;
        const AirGroup_s& g = gAirGroups[id];
        // The row's empty name later makes IsAirGroupRowListed refuse it.
        if (g.delay > 3 || g.airType <= 0 || g.nat <= 0) continue;
        r.group = g;
        r.maxPlanes = int16_t(GetAirGroupMaxPlanes(id));
        r.pilots = pilots[id];
        // Tested before the delay, so a group with this mark shows 100 even while its delay is
        // above 0.
        if (g.traveled == kTravelledFromReserve)
            r.travelPct = 100;
        else if (g.delay <= 0)
            r.travelPct = GetAirGroupTravelPercent(id);
        else
            r.travelPct = -1;
        const int total = g.ready + g.reserve + g.damaged;
        // Whole-number division drops the fraction. With 20 ready, 5 in reserve, 5 damaged and a
        // maximum of 40, the total share is 75 and the ready share 50. A group over its maximum
        // goes past 100: 44 of 40 gives 110.
        r.totalPct = r.maxPlanes > 0 ? total * 100 / r.maxPlanes : 0;
        r.readyPct = r.maxPlanes > 0 ? g.ready * 100 / r.maxPlanes : 0;
    }
}

// A negative start switches the test off, and an end of 101 or more means no upper limit. A share
// of 110 passes 50..101 but fails 50..100.
bool InRange(int32_t value, int32_t from, int32_t to) {
    if (from < 0) return true;
    if (value < from) return false;
    return to >= kPercentOpenEnd || value <= to;
}

bool Frozen(const Unit_s& base) {
    return base.frozen != 0 || base.move < 1;
}

} // namespace

const char16_t* AircraftClassCode(int cls) {
    return Lookup(kClassCodes, cls);
}
const char16_t* AirGroupSizeName(int size) {
    return Lookup(kSizeNames, size);
}
const char16_t* PilotStatusName(int status) {
    return Lookup(kPilotStatus, status);
}

int CountGroupPilotsPlain(int group) {
    int n = 0;
    for (const Pilot_s& p : gPilots)
        if (p.group == group) ++n;
    return n;
}

// Gives ascending order; the caller reverses it for a descending sort. Column 10008 is case 8, the
// aircraft name.
int CompareAirGroupRows(int column, const AirGroupReportRow_s& ra, const AirGroupReportRow_s& rb) {
    const AirGroup_s& a = ra.group;
    const AirGroup_s& b = rb.group;
    const auto total = [](const AirGroup_s& g) { return g.ready + g.reserve + g.damaged; };
    // Orders by x, then by y. A group that has not arrived gets -1, -1 without a look at its base,
    // so such groups compare equal.
    const auto loc = [](const AirGroup_s& g) {
        if (g.delay > 0) return std::pair<int, int>{-1, -1};
        return std::pair<int, int>{BaseOf(g).x, BaseOf(g).y};
    };
    switch (column - kReportHeaderIdBase) {
    case 0:
        return CompareUnitNamesNaturally(ReportFieldBytes(a.name, sizeof a.name).c_str(),
                                         ReportFieldBytes(b.name, sizeof b.name).c_str());
    case 1:
        return CompareReportKeys(a.type, b.type);
    case 2:
        return CompareReportKeys(a.nat, b.nat);
    case 3:
        return CompareReportKeys(loc(a), loc(b));
    case 4:
        return Natural(ReportFieldBytes(BaseOf(a).name, 40), ReportFieldBytes(BaseOf(b).name, 40));
    case 5:
        return Natural(CommandKey(a), CommandKey(b));
    case 8: {
        // Plain byte order over at most 40 bytes, unlike the natural order used for group, base
        // and command names.
        const int c = strncmp(AircraftAt(a.airType).name, AircraftAt(b.airType).name, 40);
        return CompareReportKeys(c, 0);
    }
    case 9:
        return CompareReportKeys(a.exp, b.exp);
    case 10:
        return CompareReportKeys(a.morale, b.morale);
    case 11:
        return CompareReportKeys(a.fatigue, b.fatigue);
    case 12:
        return CompareReportKeys(ra.maxPlanes, rb.maxPlanes);
    case 13:
        return CompareReportKeys(a.ready, b.ready);
    case 14:
        return CompareReportKeys(a.reserve, b.reserve);
    case 15:
        return CompareReportKeys(a.damaged, b.damaged);
    case 16:
        return CompareReportKeys(total(a), total(b));
    case 17:
        return CompareReportKeys(a.kills, b.kills);
    case 18:
        return CompareReportKeys(ra.travelPct, rb.travelPct);
    case 20:
        return CompareReportKeys(a.nightFly, b.nightFly);
    case 21:
        return CompareReportKeys(a.upgradeAllow, b.upgradeAllow);
    case 22:
        return CompareReportKeys(a.noReplace, b.noReplace);
    default:
        return 0;
    }
}

int ComparePilotRows(int column, const PilotReportRow_s& ra, const PilotReportRow_s& rb) {
    const Pilot_s& a = ra.pilot;
    const Pilot_s& b = rb.pilot;
    // Pilot columns count from the same id base as group columns, so the same id means a different
    // key here.
    switch (column - kReportHeaderIdBase) {
    case 0:
        return CompareReportKeys(strncmp(a.name, b.name, sizeof a.name), 0);
    case 1:
        return CompareReportKeys(a.nat, b.nat);
    case 2:
        return CompareReportKeys(a.group, b.group);
    case 3:
        return CompareReportKeys(a.status, b.status);
    case 4:
        return CompareReportKeys(a.exp, b.exp);
    case 5:
        return CompareReportKeys(a.fatigue, b.fatigue);
    case 6:
        return CompareReportKeys(a.sorties, b.sorties);
    case 7:
        return CompareReportKeys(a.killTally, b.killTally);
    case 8:
        // The column shows every kill; it sorts by what it shows.
        return CompareReportKeys(a.kills, b.kills);
    case 9:
        return CompareReportKeys(a.plane, b.plane);
    default:
        return 0;
    }
}

void BuildAirGroupReportList() {
    memset(static_cast<void*>(gAirGroupReportRows), 0, sizeof gAirGroupReportRows);
    FillGroupRows();
    const int groupColumn = ActiveSortColumn(gAirGroupSortState, kAirGroupSortColumns);
    if (groupColumn >= 0) {
        const bool down = gAirGroupSortState[groupColumn] == kSortDescending;
        const int column = kReportHeaderIdBase + groupColumn;
        // Sorts the whole table, including empty and unlisted rows. Equal rows must answer false
        // in both directions, which std::sort requires, so descending uses c > 0 and not the
        // negation of ascending. The sort is not stable: rows with equal keys may come in any
        // order.
        std::sort(std::begin(gAirGroupReportRows), std::end(gAirGroupReportRows),
                  [&](const AirGroupReportRow_s& a, const AirGroupReportRow_s& b) {
                      const int c = CompareAirGroupRows(column, a, b);
                      return down ? c > 0 : c < 0;
                  });
    }
    // Both fields of each pilot row are overwritten, so this table needs no clearing first.
    for (int i = 0; i < kPilotReportRows; ++i) {
        gPilotReportRows[i].pilot = gPilots[i];
        gPilotReportRows[i].slot = i;
    }
    const int pilotColumn = ActiveSortColumn(gPilotSortState, kPilotSortColumns);
    if (pilotColumn >= 0) {
        const bool down = gPilotSortState[pilotColumn] == kSortDescending;
        const int column = kReportHeaderIdBase + pilotColumn;
        std::sort(std::begin(gPilotReportRows), std::end(gPilotReportRows),
                  [&](const PilotReportRow_s& a, const PilotReportRow_s& b) {
                      const int c = ComparePilotRows(column, a, b);
                      return down ? c > 0 : c < 0;
                  });
    }
}

bool IsAirGroupRowListed(int row) {
    if (row < 0 || row >= kAirGroupReportRows) return false;
    const AirGroupReportRow_s& r = gAirGroupReportRows[row];
    const AirGroup_s& g = r.group;
    const AirGroupReportFilters_s& f = gAirGroupFilters;
    // 1-3: the side's named groups at an air base on the map, or in the reserve.
    if (g.player != gGameState.playerSide || g.name[0] == 0) return false;
    const Unit_s& base = BaseOf(g);
    const bool atBase = g.base > 0 && base.hq == kHqAirBase && IsUnitOnMap(g.base);
    // Away from an air base on the map, delay 1 is the one value that passes; it marks the
    // reserve. With the next test, no listed group has a delay above 1.
    if (!atBase && g.delay != 1) return false;
    if (g.delay >= 2) return false;
    // 4-7: nation, size, base, command, aircraft and class.
    if (f.nation != 0 && f.nation != g.nat) return false;
    if (f.size != 0 && f.size != g.type) return false;
    // The reserve choice is no real base id, so it is matched by the delay instead.
    if (f.base != 0 && f.base != g.base && !(f.base == kReserveFilter && g.delay == 1)) return false;
    if (f.command != 0 && f.command != base.hhq && !(f.command == kReserveFilter && g.delay > 0))
        return false;
    if (f.aircraft != 0 && f.aircraft != g.airType) return false;
    const int cls = AircraftAt(g.airType).type;
    // Codes from 13 up are refused before the lookup, so the All and None flags are not read as
    // aircraft classes.
    if (cls >= kAircraftClasses || f.classFlags[cls] == 0) return false;
    // 8: Guards, for the Soviet side's groups.
    if (g.player != kSideAxis) {
        if (f.guards == 1 && g.guards != 1) return false;
        if (f.guards == 2 && g.guards != 0) return false;
    }
    // 9: the share ranges.
    if (!InRange(r.readyPct, f.readyFrom, f.readyTo)) return false;
    if (!InRange(r.totalPct, f.totalFrom, f.totalTo)) return false;
    // 10: the frozen state of the base.
    if (f.frozen == 1 && (Frozen(base) || g.delay > 0)) return false;
    if (f.frozen == 2 && (!Frozen(base) || g.delay > 0)) return false;
    return true;
}

bool IsPilotRowListed(int row) {
    if (row < 0 || row >= kPilotReportRows) return false;
    const Pilot_s& p = gPilotReportRows[row].pilot;
    if (p.side != gGameState.playerSide) return false;
    // Zero means every group, so the pilots of group 0 cannot be picked out alone.
    return gAirGroupFilters.pilotGroup == 0 || p.group == gAirGroupFilters.pilotGroup;
}

void ResetAirGroupSortState() {
    memset(gAirGroupSortState, 0, sizeof gAirGroupSortState);
    memset(gPilotSortState, 0, sizeof gPilotSortState);
}

void ResetAirGroupFilters() {
    // The defaults switch on all classes and the All flag, and set both ranges to -1, which is
    // off.
    gAirGroupFilters = AirGroupReportFilters_s{};
    ResetAirGroupSortState();
    if (EngWindowPriorityByKey(kScreenAirGroupsTab) > 0) EngRefreshWindow(kScreenAirGroupsTab, true);
}

void ToggleAirGroupClassFilter(int cls) {
    uint8_t* flags = gAirGroupFilters.classFlags;
    if (cls == kClassAll) {
        // All cannot be pressed off; it goes out when a class is switched off or None is chosen.
        if (flags[kClassAll] != 0) return;
        std::fill(flags, flags + kClassAll + 1, uint8_t(1));
        flags[kClassNone] = 0;
    } else if (cls == kClassNone) {
        // Pressing None again clears just its own flag. The classes stay off, so the tab still
        // lists no group until one is switched on.
        if (flags[kClassNone] != 0) {
            flags[kClassNone] = 0;
            return;
        }
        std::fill(flags, flags + kClassAll + 1, uint8_t(0));
        flags[kClassNone] = 1;
    } else if (cls >= 0 && cls < kAircraftClasses) {
        if (flags[cls] != 0) {
            flags[cls] = 0;
            // All must not stay lit with a class missing. Switching the class back on does not
            // light it again.
            flags[kClassAll] = 0;
        } else {
            flags[cls] = 1;
            flags[kClassNone] = 0;
        }
    }
}

void SetAirGroupPercentRange(bool ready, int32_t from, int32_t to) {
    AirGroupReportFilters_s& f = gAirGroupFilters;
    int32_t& lo = ready ? f.readyFrom : f.totalFrom;
    int32_t& hi = ready ? f.readyTo : f.totalTo;
    // Turning one range off returns early and leaves the other range as it was.
    if (from < 0) {
        lo = hi = -1;
        return;
    }
    // The start is capped at 100 but the end is compared with the uncapped answer. Answers 50 and
    // 30 give 50..50; answers 120 and 100 give a start of 100 and an end of 120, which InRange
    // takes as open.
    lo = std::min(from, 100);
    if (to < from)
        hi = from;
    else if (to > 100)
        hi = kPercentOpenEnd;
    else
        hi = to;
    int32_t& otherLo = ready ? f.totalFrom : f.readyFrom;
    int32_t& otherHi = ready ? f.totalTo : f.readyTo;
    otherLo = otherHi = -1;
}

std::u16string AirGroupRangeText(int32_t from, int32_t to) {
    if (from < 0) return u"ALL";
    // An end of 100 is a real limit and prints as "50..100"; from 101 up the plus sign shows that
    // the range is open.
    if (to <= 100) return EngFormat(u"%d..%d", from, to);
    return EngFormat(u"%d..100+", from);
}
