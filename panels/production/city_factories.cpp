#include "panels/production/city_factories.h"

#include <algorithm>

#include "engine/format.h"
#include "forces/units/equipment_rules.h"
#include "shell/map/command_bar_screen.h"
#include "state/game/editor_state.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kFactorySlots = 20;
constexpr int kHeavyDamage = 50;

// One past the last location the screens look at.
int LocationEnd() {
    return std::min(LocationCount(), kFactoryLocationLast + 1);
}

bool IsSideProdNation(int side, int nation) {
    if (side == kSideSoviet) return nation == kNationSoviet;
    switch (nation) {
    case kNationGermany:
    case kNationFinland:
    case kNationItaly:
    case kNationRumania:
    case kNationHungary:
    case kNationSlovakia:
    case kNationCzech:
    case kNationPoland:
    case kNationBulgaria:
    case kNationYugoslavia:
        return true;
    default:
        return false;
    }
}

// A location taken from the other side: Soviet ground for the Axis, any
// other for the Soviets.
bool IsCapturedFor(int side, const City_s& c) {
    return side == kSideAxis ? c.nat == kNationSoviet : c.nat != kNationSoviet;
}

bool ListsLocation(const City_s& c, int side, int filter) {
    const bool own = c.player == side || (gEditorMode && c.nat == filter);
    if (!own) return false;
    return c.nat == filter || filter == kProdAllAreas ||
           (filter == kProdCapturedAreas && IsCapturedFor(side, c));
}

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

int NormaliseProdNation(int side, int filter) {
    if (filter == kProdAllAreas || filter == kProdCapturedAreas || IsSideProdNation(side, filter))
        return filter;
    return kProdAllAreas;
}

void CountSideFactories(int kind, int* capacity, int* damaged) {
    int cap = 0, dam = 0;
    const int side = gGameState.playerSide;
    const int end = LocationEnd();
    for (int loc = 1; loc < end; ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.player != side) continue;
        for (int s = 0; s < kFactorySlots; ++s) {
            if (c.factory[s] != kind) continue;
            cap += c.fNum[s] == 0 ? 1 : c.fNum[s];
            if (c.damage[s] >= kHeavyDamage) dam += c.fNum[s];
        }
    }
    if (capacity != nullptr) *capacity = cap;
    if (damaged != nullptr) *damaged = dam;
}

std::vector<FactoryRow_s> ListCityFactoryRows(int kind, int filter) {
    std::vector<FactoryRow_s> rows;
    if (kind == 0) return rows;
    const int side = gGameState.playerSide;
    const int end = LocationEnd();
    for (int loc = 1; loc < end; ++loc) {
        const City_s& c = gCities.city[loc];
        if (!ListsLocation(c, side, filter)) continue;
        for (int s = 0; s < kFactorySlots; ++s)
            if (c.factory[s] == kind) rows.push_back({loc, s, c.fNum[s], c.damage[s]});
    }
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
    return ListPaths(aircraftId, kMaxAircraft, GetAircraftUpgrade);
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
    if (year < 1) return {9, 1945};
    if (month == 0) return {year == 1945 ? 9 : 12, year};
    return {month, year};
}
