/*
 * Builds the rows of the Locations tab, one per location, and decides which of them are shown. A
 * build copies each location record, totals its factories by type, counts the units attached to it
 * and supplied from it, and sorts the rows last. The filters and sort states are shared globals;
 * filters are applied when rows are queried and do not alter the array. After a sort a row index
 * is no longer a location number, so the row's id must be used for that.
 */
#include "report/locations/location_report_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>

#include "engine/text/format.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/windows.h"
#include "report/frame/report_sort_keys.h"
#include "report/frame/report_state.h"
#include "state/settings/editor_flags.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

LocationReportRow_s gLocationReportRows[kLocationReportRows];
int16_t gLocationView = kLocationViewStorage;
// A nation of 0 means no filter. The other three have three states, read by FilterPasses: 0 shows
// both, 1 only rows without the property, 2 only rows with it.
uint8_t gLocationNation = 0, gLocationOnMap = 0, gLocationCaptured = 0, gLocationDamaged = 0;
uint8_t gLocationSortState[kLocationSortColumns] = {};

namespace {

// Bounds the walk over factory, fNum and damage, which are parallel arrays sharing one slot index.
constexpr int kFactorySlots = 20;
// Factory kinds above this are no ground element a factory can build.
constexpr int kLastFactoryElement = 1479;

using LocationCountField = int32_t LocationReportRow_s::*;
// Names the pair of row fields a factory adds to, as member pointers, so that one piece of code
// can update any type. A null size means that the factory belongs to no bucket.
struct Bucket_s {
    LocationCountField size, damage;
};

// The bucket of a factory-type element code 101..110.
Bucket_s CodeBucket(int code) {
    using R = LocationReportRow_s;
    switch (code) {
    case kElemCodeManpower:
        return {&R::manSize, &R::manDamage};
    case kElemCodeHeavyIndustry:
        return {&R::hiSize, &R::hiDamage};
    case kElemCodeOil:
        return {&R::oilSize, &R::oilDamage};
    case kElemCodeFuel:
        return {&R::fuelSize, &R::fuelDamage};
    case kElemCodeSyntheticFuel:
        return {&R::synFuelSize, &R::synFuelDamage};
    case kElemCodeResource:
        return {&R::resSize, &R::resDamage};
    case kElemCodeArtilleryFactory:
        return {&R::armSize, &R::armDamage};
    case kElemCodeVehicle:
        return {&R::vehSize, &R::vehDamage};
    case kElemCodeRailyard:
        return {&R::railyardSize, &R::railyardDamage};
    case kElemCodePort:
        return {&R::portSize, &R::portDamage};
    default:
        return {nullptr, nullptr};
    }
}

// Sizes of the same type add up, while damage keeps the worst single value: slots of size 3 with
// damage 10 and size 2 with damage 40 give size 5 and damage 40. The totals are added to what the
// row holds, so it must be zeroed beforehand.
void CountFactories(LocationReportRow_s& r) {
    using R = LocationReportRow_s;
    const City_s& c = r.city;
    for (int j = 0; j < kFactorySlots; ++j) {
        const int kind = c.factory[j], size = c.fNum[j], damage = c.damage[j];
        Bucket_s b{nullptr, nullptr};
        int add = size;
        // The sign of the kind selects the table: negative is an aircraft factory, positive a
        // ground element, and 0 matches neither branch and is skipped.
        if (kind < 0) {
            b = {&R::airSize, &R::airDamage};
            // An aircraft or AFV factory of size 0 still counts as 1, so it shows up in the
            // totals; the other types add their plain size.
            add = std::max(size, 1);
        } else if (kind > 0) {
            const int code = GroundElemAt(kind).type;
            b = CodeBucket(code);
            // Elements whose type has no bucket of its own count as AFV production, but only up to
            // the last element a factory can build.
            if (b.size == nullptr && kind <= kLastFactoryElement) {
                b = {&R::afvSize, &R::afvDamage};
                add = std::max(size, 1);
            }
        }
        // Leaving here also keeps damage in an unrecognised slot from setting the damaged flag.
        if (b.size == nullptr) continue;
        r.*b.size += add;
        if (damage > 0 && damage > r.*b.damage) {
            r.*b.damage = damage;
            r.damagedFlag = 1;
        }
    }
}

// Captured is judged from the player's side: for the Axis a Soviet location, for the Soviets one
// of any other nation. Who holds it is not tested here but in IsLocationRowShown.
bool IsCaptured(const City_s& c) {
    const int side = gGameState.playerSide;
    return (side == kSideAxis && c.nat == kNationSoviet) || (side == kSideSoviet && c.nat != kNationSoviet);
}

// The sort key of a column read from a row's own field (columns 5 to 25).
LocationCountField ColumnField(int column) {
    using R = LocationReportRow_s;
    switch (column) {
    case 4:
        return &R::manSize;
    case 5:
        return &R::attachedUnits;
    case 14:
        return &R::hiSize;
    case 15:
        return &R::synFuelSize;
    case 16:
        return &R::resSize;
    case 17:
        return &R::fuelSize;
    case 18:
        return &R::oilSize;
    case 19:
        return &R::vehSize;
    case 20:
        return &R::armSize;
    case 21:
        return &R::afvSize;
    case 22:
        return &R::airSize;
    case 23:
        return &R::railyardSize;
    case 24:
        return &R::portSize;
    case 25:
        return &R::suppliedUnits;
    // Null tells CompareLocationRows to try StoreField next; no column appears in both.
    default:
        return nullptr;
    }
}

// The sort key of a Storage column read from the location record.
using CityField = int32_t City_s::*;
CityField StoreField(int column) {
    switch (column) {
    case 6:
        return &City_s::supplyStore;
    case 7:
        return &City_s::supplyReq;
    case 8:
        return &City_s::fuelStore;
    case 9:
        return &City_s::fuelReq;
    case 10:
        return &City_s::resourceStore;
    case 11:
        return &City_s::resourceReq;
    case 12:
        return &City_s::oilStore;
    case 13:
        return &City_s::oilReq;
    default:
        return nullptr;
    }
}

bool FilterPasses(uint8_t filter, bool flag) {
    return filter == 0 || (filter == 1 && !flag) || (filter == 2 && flag);
}

} // namespace

std::u16string LocationNationText(int nation) {
    static const char16_t* const kCodes[] = {u"",   u"GE", u"FI", u"IT", u"RU", u"HU", u"SL",
                                             u"BG", u"CZ", u"BE", u"NL", u"PL", u"SU", u"",
                                             u"",   u"",   u"",   u"",   u"YU"};
    // Codes 13 to 17 give an empty text because they are in the table; only numbers outside it are
    // printed as digits.
    if (nation >= 0 && nation < int(std::size(kCodes))) return kCodes[nation];
    return EngFormat(u"%d", nation);
}

// An asterisk marks a hex outside the play area.
std::u16string LocationHexText(int x, int y) {
    return EngFormat(IsHexInPlayArea(x, y) ? u"%d,%d" : u"%d,%d*", x, y);
}

// Scans all units for a single location, using the same two tests as the build. For many locations
// the single pass in BuildLocationReportList is much cheaper.
void CountLocationUnitsPlain(int location, int32_t* attached, int32_t* supplied) {
    *attached = *supplied = 0;
    for (int u = 0; u < kMaxUnits; ++u) {
        if (gUnits[u].hhq == location + kUnitRefLocation) ++*attached;
        if (gUnits[u].supplyDumpCity == location) ++*supplied;
    }
}

void BuildLocationReportList() {
    // The clearing is needed for correct totals, since the factory sums and unit counts below are
    // only ever added to.
    memset(static_cast<void*>(gLocationReportRows), 0, sizeof gLocationReportRows);
    for (int i = 0; i < kLocationReportRows; ++i) {
        LocationReportRow_s& r = gLocationReportRows[i];
        r.city = gCities.city[i];
        r.id = i;
        r.capturedFlag = IsCaptured(r.city) ? 1 : 0;
        CountFactories(r);
    }
    // One pass over the units gives every location's counts.
    for (int u = 0; u < kMaxUnits; ++u) {
        // A unit attached to a location stores its number plus kUnitRefLocation. Smaller
        // references turn negative here and fail the range test. This pass must run before the
        // sort, while row index and location number still agree.
        const int hhq = gUnits[u].hhq - kUnitRefLocation, dump = gUnits[u].supplyDumpCity;
        if (hhq >= 0 && hhq < kLocationReportRows) ++gLocationReportRows[hhq].attachedUnits;
        if (dump >= 0 && dump < kLocationReportRows) ++gLocationReportRows[dump].suppliedUnits;
    }
    const int column = ActiveSortColumn(gLocationSortState, kLocationSortColumns);
    if (column < 0) return;
    const int sign = gLocationSortState[column] == kSortDescending ? -1 : 1;
    // Indexes are sorted instead of the large rows, and each row is then copied once. The 16-bit
    // type limits the row count to 32767.
    std::vector<int16_t> order(kLocationReportRows);
    std::iota(order.begin(), order.end(), int16_t(0));
    std::stable_sort(order.begin(), order.end(), [&](int16_t x, int16_t y) {
        // The sign flips the comparison, not the order of the result, so rows with equal keys stay
        // in location order in both directions.
        return sign * CompareLocationRows(column, gLocationReportRows[x], gLocationReportRows[y]) < 0;
    });
    // A second array is needed because writing in place would overwrite rows that are still to be
    // read.
    std::vector<LocationReportRow_s> sorted(kLocationReportRows);
    for (int i = 0; i < kLocationReportRows; ++i)
        sorted[size_t(i)] = gLocationReportRows[order[size_t(i)]];
    std::copy(sorted.begin(), sorted.end(), gLocationReportRows);
}

int CompareLocationRows(int column, const LocationReportRow_s& a, const LocationReportRow_s& b) {
    switch (column) {
    case 0:
        // The comparison stops at the field size, so a name filling the whole field is not read
        // past its end.
        return CompareReportKeys(strncmp(a.city.name, b.city.name, sizeof a.city.name), 0);
    case 1:
        // Sorts by x and uses y only between equal x: 10,50 comes before 11,2.
        return a.city.x != b.city.x ? CompareReportKeys(a.city.x, b.city.x)
                                    : CompareReportKeys(a.city.y, b.city.y);
    case 2:
        return CompareReportKeys(a.city.nat, b.city.nat);
    case 3:
        return CompareReportKeys(a.city.pop, b.city.pop);
    default:
        break;
    }
    if (const LocationCountField f = ColumnField(column)) return CompareReportKeys(a.*f, b.*f);
    if (const CityField f = StoreField(column)) return CompareReportKeys(a.city.*f, b.city.*f);
    return 0;
}

bool IsLocationRowShown(int row) {
    if (row < 0 || row >= kLocationReportRows) return false;
    const LocationReportRow_s& r = gLocationReportRows[row];
    const City_s& c = r.city;
    if (c.player != gGameState.playerSide) return false;
    // Locations without a nation appear only in the editor.
    if (c.nat <= 0 && gEditorMode == 0) return false;
    if (c.name[0] == 0) return false;
    if (gLocationNation != 0 && gLocationNation != c.nat) return false;
    // The flag passed is "outside the play area", so state 1 keeps locations on the map and state
    // 2 those off it.
    if (gLocationOnMap != 0 && !FilterPasses(gLocationOnMap, !IsHexInPlayArea(c.x, c.y))) return false;
    return FilterPasses(gLocationCaptured, r.capturedFlag != 0) &&
           FilterPasses(gLocationDamaged, r.damagedFlag != 0);
}

// Returns row indexes in the current sort order; they go stale with the next build.
std::vector<int> ShownLocationRows() {
    std::vector<int> rows;
    for (int i = 0; i < kLocationReportRows; ++i)
        if (IsLocationRowShown(i)) rows.push_back(i);
    return rows;
}

// Clearing the sort state does not reorder the rows already built; that takes the next build.
void ResetLocationReportFilters() {
    gLocationView = kLocationViewStorage;
    gLocationNation = gLocationOnMap = gLocationCaptured = gLocationDamaged = 0;
    memset(gLocationSortState, 0, sizeof gLocationSortState);
    if (EngWindowPriorityByKey(kScreenLocationsTab) > 0) EngRefreshWindow(kScreenLocationsTab, true);
}
