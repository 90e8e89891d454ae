/*
 * Answers the city production screen's questions by scanning the location and type tables afresh
 * at each call, so nothing has to be kept in step between calls. Factory slots match when their
 * kind equals the one asked for. Upgrade paths into a type are found by asking the other types
 * where they lead, since the rules give just the forward step.
 */
#include "panels/production/city_factories.h"

#include <algorithm>

#include "engine/text/format.h"
#include "forces/units/equipment_rules.h"
#include "shell/map/command_bar_screen.h"
#include "state/settings/editor_flags.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

// The upgrade paths look at aircraft types below this id only; later table
// entries never lead into a shown type.
constexpr int kAircraftPathTypes = 500;

// One past the last location the screens look at.
int LocationEnd() {
    return std::min(LocationCount(), kFactoryLocationLast + 1);
}

// While the editor runs a location of the filter nation counts whoever owns
// it.
bool ListsLocation(int loc, int filter) {
    return CityMatchesNationFilter(loc, filter) || (gEditorMode && gCities.city[loc].nat == filter);
}

// A type that upgrades to itself is left out in both directions, and a target of 0 or less reads
// as none.
template <class Upgrade> UpgradePaths_s ListPaths(int id, int end, Upgrade upgradeOf) {
    UpgradePaths_s p;
    for (int t = 0; t < end; ++t)
        if (t != id && upgradeOf(t) == id) p.from.push_back(t);
    const int to = upgradeOf(id);
    p.to = to > 0 && to != id ? to : 0;
    return p;
}

const char16_t* Mark(bool available, int year, int month) {
    if (available) return u"";
    return IsDateBefore(year, month, 1) ? u"**" : u"#-";
}

} // namespace

void CountSideFactories(int kind, int* capacity, int* damaged) {
    int cap = 0, dam = 0;
    const int side = gGameState.playerSide;
    const int end = LocationEnd();
    for (int loc = 1; loc < end; ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.player != side) continue;
        for (int s = 0; s < int(std::size(c.factory)); ++s) {
            if (c.factory[s] != kind) continue;
            // A slot of size 0 adds 1 here but nothing to the damaged sum: sizes 0, 4 and 10, the
            // last heavily damaged, give capacity 15 and damaged 10.
            cap += c.fNum[s] == 0 ? 1 : c.fNum[s];
            if (c.damage[s] >= kFactoryHeavyDamage) dam += c.fNum[s];
        }
    }
    if (capacity != nullptr) *capacity = cap;
    if (damaged != nullptr) *damaged = dam;
}

std::vector<FactoryRow_s> ListCityFactoryRows(int kind, int filter) {
    std::vector<FactoryRow_s> rows;
    // Kind 0 marks a slot without a type, so a search for it would list those slots as factories.
    if (kind == 0) return rows;
    const int end = LocationEnd();
    for (int loc = 1; loc < end; ++loc) {
        const City_s& c = gCities.city[loc];
        if (!ListsLocation(loc, filter)) continue;
        for (int s = 0; s < int(std::size(c.factory)); ++s)
            if (c.factory[s] == kind) rows.push_back({loc, s, c.fNum[s], c.damage[s]});
    }
    // Size 5 at location 9 comes before size 3 at locations 2 and 7, in that order.
    std::stable_sort(rows.begin(), rows.end(), [](const FactoryRow_s& a, const FactoryRow_s& b) {
        if (a.size != b.size) return a.size > b.size;
        if (a.location != b.location) return a.location < b.location;
        return a.slot < b.slot;
    });
    return rows;
}

UpgradePaths_s ListElementUpgradePaths(int elemId) {
    return ListPaths(elemId, kMaxGroundElems, GetElementUpgrade);
}

UpgradePaths_s ListAircraftUpgradePaths(int aircraftId) {
    return ListPaths(aircraftId, std::min(kAircraftPathTypes, kMaxAircraft), GetAircraftUpgrade);
}

const char16_t* ElementAvailabilityMark(int elemId) {
    const GroundElem_s& e = GroundElemAt(elemId);
    return Mark(IsElementAvailable(elemId, true), e.year, e.month);
}

const char16_t* AircraftAvailabilityMark(int aircraftId) {
    const Aircraft_s& a = AircraftAt(aircraftId);
    return Mark(IsAircraftAvailable(aircraftId, true), a.year, a.month);
}

std::u16string BuildLimitText(int startLimit, int buildLimit) {
    if (startLimit != 0) return EngFormat(u"%d .. %d", startLimit, buildLimit);
    return EngFormat(u"%d", buildLimit);
}

ShownDate_s ShownLastDate(int year, int month) {
    // The year is tested first, so a month without a year is ignored. Year 1943 with month 0 gives
    // December 1943, with month 5 May 1943.
    if (year < 1) return {9, 1945};
    if (month == 0) return {year == 1945 ? 9 : 12, year};
    return {month, year};
}
