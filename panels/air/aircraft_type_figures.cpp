/*
 * Works out, for one nation and date, how many planes of an aircraft type are in the pool and in
 * air groups and how much factory size builds it, then turns those figures into the rows of a
 * group's change list. Only the pool depends on the nation; groups and factories are counted
 * whoever owns them. The fast list takes its figures from a table made once, the plain list scans
 * the tables anew for each type, and both feed the same row builder, so they differ only in how
 * the figures are obtained.
 */
#include "panels/air/aircraft_type_figures.h"

#include <algorithm>
#include <cstdint>

#include "air/groups/group_refill.h"
#include "air/groups/plane_records.h"
#include "air/groups/plane_type_rules.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/records/table_access.h"

namespace {

constexpr int kFactorySlotCount = int(sizeof(City_s::factory) / sizeof(City_s::factory[0]));

// With delay 0 a group passes the ChangeScreen test only at an air base on the map; with delay 1
// it passes without one; from 2 on neither mode counts it.
bool GroupCounts(int id, GroupCount_e groups) {
    const AirGroup_s& g = gAirGroups[id];
    if (g.airType <= 0 || g.delay >= 2) return false;
    if (groups == GroupCount_e::Panel) return true;
    return g.delay > 0 || IsGroupAtMapAirBase(id);
}

int GroupPlanes(const AirGroup_s& g) {
    return int(g.ready) + int(g.reserve) + int(g.damaged);
}

} // namespace

bool IsAircraftTypeStarted(int aircraftType) {
    if (!IsAircraftId(aircraftType) || aircraftType <= 0) return false;
    const Aircraft_s& a = gAircraft[aircraftType];
    return !IsDateBefore(a.year, a.month, 1);
}

std::vector<AircraftTypeFigures_s> CountAircraftTypeFigures(int nation, GroupCount_e groups) {
    std::vector<AircraftTypeFigures_s> out(kMaxAircraft);
    // Remembers the date test per type, so the group and factory loops need not repeat it for
    // every record.
    std::vector<char> started(kMaxAircraft, 0);
    for (int t = 1; t < kMaxAircraft; ++t) {
        started[size_t(t)] = IsAircraftTypeStarted(t) ? 1 : 0;
        if (started[size_t(t)]) out[size_t(t)].pool = AircraftPoolAt(gAircraftPool, nation, t);
    }
    for (int id = 1; id < kMaxAirGroups; ++id) {
        const int t = gAirGroups[id].airType;
        // The range test on t must come before started[t], which it keeps inside the vector.
        if (t <= 0 || t >= kMaxAircraft || !started[size_t(t)] || !GroupCounts(id, groups)) continue;
        out[size_t(t)].inGroups += GroupPlanes(gAirGroups[id]);
    }
    const int last = std::min(LocationCount(), int(kMaxCities));
    for (int loc = 1; loc < last; ++loc) {
        const City_s& c = gCities.city[loc];
        for (int s = 0; s < kFactorySlotCount; ++s) {
            // A factory slot holds an aircraft type as its negative id: -37 gives type 37, while
            // zero and positive values come out at or below 0 and are skipped.
            const int t = -c.factory[s];
            if (t <= 0 || t >= kMaxAircraft || !started[size_t(t)]) continue;
            out[size_t(t)].factories += c.fNum[s];
        }
    }
    return out;
}

AircraftTypeFigures_s CountAircraftTypeFiguresPlain(int nation, int aircraftType, GroupCount_e groups) {
    AircraftTypeFigures_s f;
    if (!IsAircraftTypeStarted(aircraftType)) return f;
    f.pool = AircraftPoolAt(gAircraftPool, nation, aircraftType);
    for (int id = 1; id < kMaxAirGroups; ++id)
        if (gAirGroups[id].airType == aircraftType && GroupCounts(id, groups))
            f.inGroups += GroupPlanes(gAirGroups[id]);
    const int last = std::min(LocationCount(), int(kMaxCities));
    for (int loc = 1; loc < last; ++loc)
        for (int s = 0; s < kFactorySlotCount; ++s)
            if (gCities.city[loc].factory[s] == -aircraftType) f.factories += gCities.city[loc].fNum[s];
    return f;
}

bool IsAircraftChangeCandidate(int group, int aircraftType, const AircraftTypeFigures_s& figures) {
    if (figures.inGroups <= 0 && figures.factories <= 0 && figures.pool <= 0) return false;
    return CanGroupUsePlaneType(group, aircraftType);
}

bool IsAircraftChangeAffordable(int group, const AircraftTypeFigures_s& figures) {
    // More than half: 21 of 40 may change, 20 may not.
    return 2 * int64_t(figures.pool) > int64_t(GetAirGroupMaxPlanes(group));
}

namespace {

template <class Figures> std::vector<AircraftChangeRow_s> ChangeRows(int group, Figures figuresOf) {
    std::vector<AircraftChangeRow_s> rows;
    if (!IsAirGroupId(group) || group <= 0 || gAirGroups[group].airType <= 0) return rows;
    const int own = gAirGroups[group].airType;
    for (int t = 1; t < kMaxAircraft; ++t) {
        // The plain form counts only the types it lists; the own type is
        // always listed.
        if (t != own && !CanGroupUsePlaneType(group, t)) continue;
        const AircraftTypeFigures_s f = figuresOf(t);
        // The own type skips both tests, so its row appears even when all its figures are 0.
        if (t != own && !IsAircraftChangeCandidate(group, t, f)) continue;
        rows.push_back({t, f, t == own, IsAircraftChangeAffordable(group, f)});
    }
    return rows;
}

} // namespace

std::vector<AircraftChangeRow_s> ListAircraftChangeRows(int group, GroupCount_e groups) {
    const int nation = AirGroupAt(group).nat;
    const std::vector<AircraftTypeFigures_s> all = CountAircraftTypeFigures(nation, groups);
    // The lambda refers to the local table, which outlives the call because the rows copy their
    // figures.
    return ChangeRows(group, [&](int t) { return all[size_t(t)]; });
}

std::vector<AircraftChangeRow_s> ListAircraftChangeRowsPlain(int group, GroupCount_e groups) {
    const int nation = AirGroupAt(group).nat;
    return ChangeRows(group, [&](int t) { return CountAircraftTypeFiguresPlain(nation, t, groups); });
}
