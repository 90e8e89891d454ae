/*
 * Supplies the production screens with their nation filters and with counts from pools, built
 * totals, units and factories. A filter is a nation code or one of two special values: all areas
 * sums over the side's nations, while captured selects locations and gives 0 for pools and built
 * totals. The side to move and the pool mode are read from globals at each call, so the same
 * arguments can give other numbers after either changes. The large tally walks air groups, units
 * and locations once each and returns everything together.
 */
#include "panels/production/production_counts.h"

#include <algorithm>
#include <iterator>

#include "engine/text/format.h"
#include "forces/production/production_usage.h"
#include "forces/units/equipment_rules.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/name_tables.h"
#include "state/records/game_state.h"
#include "state/records/table_access.h"

uint8_t gUiProdFilter = 0;
uint8_t gUiPoolMode = kPoolModeAll;
uint8_t gUiShowTypes = 0;
int32_t gUiSelectedAircraftType = 0;

namespace {

// The order here is the order ProductionScreenNations hands out. The sums over all areas do not
// use this list but IsSumNation, so a nation added here has to be considered there as well.
constexpr int kAxisNations[] = {kNationGermany,  kNationFinland,   kNationItaly, kNationRumania,
                                kNationHungary,  kNationSlovakia,  kNationCzech, kNationPoland,
                                kNationBulgaria, kNationYugoslavia};
constexpr int kSovietNations[] = {kNationSoviet};
// Locations the screens look at.

int Side() {
    return gGameState.playerSide;
}

// Adds in 64 bits and clamps at the end, so two entries of 2,000,000,000 give 2,147,483,647 and
// not a wrapped negative number. A null transit table leaves that pool out.
int SumPools(int side, int type, int32_t (&active)[kPoolNationCount][kMaxGroundElems],
             int32_t (*transit)[kPoolNationCount][kMaxGroundElems]) {
    int64_t sum = 0;
    for (int n = 0; n < kPoolNationCount; ++n) {
        if (!IsSumNation(side, n)) continue;
        sum += ElemPoolAt(active, n, type);
        if (transit != nullptr) sum += ElemPoolAt(*transit, n, type);
    }
    return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int ShownElemPool(int nation, int type) {
    const int active = ElemPoolAt(gElemPool, nation, type),
              transit = ElemPoolAt(gElemTransitPool, nation, type);
    switch (gUiPoolMode) {
    case kPoolModeActive:
        return active;
    case kPoolModeTransit:
        return transit;
    default:
        return int(std::clamp<int64_t>(int64_t(active) + transit, INT32_MIN, INT32_MAX));
    }
}

} // namespace

// Any side other than the Soviet one gets the Axis list, side 0 included. The spans point at
// constants that last for the whole program, so callers may keep them.
std::span<const int> ProductionScreenNations(int side) {
    if (side == kSideSoviet) return kSovietNations;
    return kAxisNations;
}

bool ProducesGermanTypes(int nation) {
    return nation == kNationCzech || nation == kNationPoland || nation == kNationBulgaria ||
           nation == kNationYugoslavia;
}

bool IsSumNation(int side, int nation) {
    if (side == kSideSoviet) return nation == kNationSoviet;
    // Relies on the nation codes from Germany to Poland being consecutive; a code placed between
    // them would join the sums.
    return (nation >= kNationGermany && nation <= kNationPoland) || nation == kNationYugoslavia;
}

bool IsSideProdNation(int side, int nation) {
    for (int n : ProductionScreenNations(side))
        if (n == nation) return true;
    return false;
}

// A nation the side does not offer falls back to all areas, as when Germany is still the filter
// and the Soviet side is to move.
int NormaliseProdNation(int side, int filter) {
    if (filter == kProdAllAreas || filter == kProdCaptured || IsSideProdNation(side, filter)) return filter;
    return kProdAllAreas;
}

int NormaliseProductionNation() {
    gUiProdNation = NormaliseProdNation(Side(), gUiProdNation);
    return gUiProdNation;
}

bool CityMatchesNationFilter(int city, int filter) {
    const City_s& c = CityAt(city);
    const int side = Side();
    if (c.player != side) return false;
    if (filter == kProdAllAreas) return true;
    // Captured is judged by the location's nation against its present owner: for the Axis the
    // Soviet locations it holds, for the Soviet side those of any other nation.
    if (filter == kProdCaptured) return side == kSideAxis ? c.nat == kNationSoviet : c.nat != kNationSoviet;
    return c.nat == filter;
}

int GetFilterElementPoolCount(int filter, int elemType) {
    // The comparison holds only while kProdCaptured lies above kProdAllAreas and the nation codes.
    // Captured must be turned away here because it is no row of the pool table.
    if (filter >= kProdCaptured) return 0;
    if (filter == kProdAllAreas) {
        switch (gUiPoolMode) {
        case kPoolModeActive:
            return SumPools(Side(), elemType, gElemPool, nullptr);
        case kPoolModeTransit:
            return SumPools(Side(), elemType, gElemTransitPool, nullptr);
        default:
            return SumPools(Side(), elemType, gElemPool, &gElemTransitPool);
        }
    }
    if (IsNationOutOfWar(filter)) return 0;
    return ShownElemPool(filter, elemType);
}

int GetAircraftPoolCount(int filter, int aircraftType) {
    // No aircraft transit pool is read here, so transit mode shows 0 and the other modes show the
    // same figure.
    if (filter >= kProdCaptured || gUiPoolMode == kPoolModeTransit) return 0;
    if (filter == kProdAllAreas) {
        int64_t sum = 0;
        for (int n = 0; n < kPoolNationCount; ++n)
            if (IsSumNation(Side(), n)) sum += AircraftPoolAt(gAircraftPool, n, aircraftType);
        return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }
    if (IsNationOutOfWar(filter)) return 0;
    return AircraftPoolAt(gAircraftPool, filter, aircraftType);
}

// Neither the pool mode nor a nation's leaving the war changes this figure, unlike the pool counts
// above.
int GetElementBuiltCount(int filter, int elemType) {
    if (filter >= kProdCaptured) return 0;
    if (filter == kProdAllAreas) return SumPools(Side(), elemType, gElemBuilt, nullptr);
    return ElemPoolAt(gElemBuilt, filter, elemType);
}

int GetAircraftBuiltCount(int filter, int aircraftType) {
    if (filter >= kProdCaptured) return 0;
    if (filter == kProdAllAreas) {
        int64_t sum = 0;
        for (int n = 0; n < kPoolNationCount; ++n)
            if (IsSumNation(Side(), n)) sum += AircraftPoolAt(gAircraftBuilt, n, aircraftType);
        return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }
    return AircraftPoolAt(gAircraftBuilt, filter, aircraftType);
}

std::u16string ProductionUsageText(int nation) {
    const bool czechOrPoland = nation == kNationCzech || nation == kNationPoland;
    int u = 0, a = 0;
    if (czechOrPoland || !IsNationOutOfWar(nation)) {
        // The usage query stores 100 in a byte never set; the screen only
        // reads, so the bytes are put back as they were.
        uint8_t(&bytes)[3] = gGameState.productionUsage;
        // The copy has to be taken before the first query and put back after the second, as either
        // may write to the bytes.
        const uint8_t kept[3] = {bytes[0], bytes[1], bytes[2]};
        u = GetProductionUsage(nation, false);
        a = GetProductionUsage(nation, true);
        std::copy(std::begin(kept), std::end(kept), std::begin(bytes));
    }
    if (nation == kNationBulgaria || nation == kNationYugoslavia)
        return EngFormat(u"%d%% / Manpower %d%%", u, 0);
    // The manpower share is a tenth of the usage, cut to a whole number: 85 gives 8.
    if (czechOrPoland) return EngFormat(u"%d%% / Manpower %d%%", u, u / 10);
    // A nation out of the war skipped the queries, so both figures are 0 and it shows a single 0%.
    if (u == a) return EngFormat(u"%d%%", u);
    return EngFormat(NationSide(nation) == kSideSoviet ? u"%d%% / air %d%%" : u"%d%% / Air %d%%", u, a);
}

bool CountsInProductionTallies(int unit, int side, int filter) {
    const Unit_s& u = UnitAt(unit);
    if (u.type <= 0 || u.player != side || u.delay > 0) return false;
    if (filter != kProdAllAreas && u.nat != filter) return false;
    if (u.x > 0) return true;
    // Off the map it counts with what it is attached to: a unit, or a
    // location, when that stands on the map.
    if (const int loc = UnitRefLocation(u.hhq); loc > 0) return CityAt(loc).x > 0;
    // Looks one step up only: a unit attached to an off-map unit does not count, even if that one
    // is itself attached to something on the map.
    return IsUnitId(u.hhq) && UnitAt(u.hhq).x > 0;
}

ProductionTallies_s CountProductionTallies(int filter, bool productionFilter) {
    ProductionTallies_s t;
    const int side = Side();
    ProductionSums_s& s = t.sums;

    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.airType <= 0 || a.airType >= kMaxAircraft || a.player != side) continue;
        if (filter != kProdAllAreas && a.nat != filter) continue;
        if (a.delay >= 2) continue;
        // With a delay of 1 a group counts wherever it is, with 2 or more not at all; otherwise
        // its base must be an air base unit on the map.
        const bool atAirBase = IsUnitId(a.base) && IsUnitOnMap(a.base) && UnitAt(a.base).hq == kHqAirBase;
        if (atAirBase || a.delay == 1) ++t.aircraftGroups[size_t(a.airType)];
    }

    const int lastUnit = std::min(gUnitCount, kMaxUnits);
    // Holds the last unit that counted each type, so a unit with type 30 in three slots adds 1,
    // not 3. Unit ids start at 1, so the initial 0 matches none and nothing needs clearing between
    // units.
    std::vector<int32_t> seenBy(kMaxGroundElems, 0);
    for (int id = 1; id < lastUnit; ++id) {
        if (!CountsInProductionTallies(id, side, filter)) continue;
        const Unit_s& u = gUnits[id];
        s.sup += u.sup;
        s.sNeed += u.sNeed;
        s.ammo += u.ammo;
        s.aNeed += u.aNeed;
        s.fuel += u.fuel;
        s.fNeed += u.fNeed;
        s.trucks += u.truck;
        s.vNeed += u.vNeed;
        // The position is tested again because units off the map can pass the check above through
        // what they are attached to; their dumps stay out.
        if (IsCommandHqLevel(u.hq) && u.x > 0) {
            s.supplyDumps += u.sqd[kHqSupplyDumpSlot].num;
            s.fuelDumps += u.sqd[kHqFuelDumpSlot].num;
        }
        if (u.hiwi_Sup != 0 || u.hiwi_Lab != 0) ++t.hiwiUnits;
        for (const Squad_s& q : u.sqd) {
            // Damaged elements are enough for the slot to count: num 0 with dam 3 passes, while 0
            // and 0 does not.
            if (q.u <= 0 || q.u >= kMaxGroundElems || int(q.num) + q.dam <= 0) continue;
            if (seenBy[size_t(q.u)] == id) continue;
            seenBy[size_t(q.u)] = id;
            ++t.elemUnits[size_t(q.u)];
        }
    }

    for (int c = 1; c <= kFactoryLocationLast; ++c) {
        if (!CityMatchesNationFilter(c, filter)) continue;
        const City_s& city = gCities.city[c];
        s.fuelStore += city.fuelStore;
        s.fuelReq += city.fuelReq;
        s.oilStore += city.oilStore;
        s.oilReq += city.oilReq;
        s.supplyStore += city.supplyStore;
        s.supplyReq += city.supplyReq;
        s.resourceStore += city.resourceStore;
        s.resourceReq += city.resourceReq;
        for (int slot = 0; slot < int(std::size(city.factory)); ++slot) {
            const int kind = city.factory[slot], size = city.fNum[slot];
            if (kind == 0) continue;
            const int counted = size == 0 ? 1 : size;
            const bool damaged = city.damage[slot] >= kFactoryHeavyDamage;
            if (kind > 0) {
                // A slot of an unnamed type is cleared after loading and
                // each logistics phase; until then it counts for nothing.
                if (!IsGroundElemId(kind) || gGroundElems[kind].name[0] == 0) continue;
                // Added before the availability test, so manpower is summed whether or not
                // productionFilter is set. It takes the raw size, so a slot of size 0 adds nothing
                // here but 1 to the capacity.
                if (gGroundElems[kind].type == kElemCodeManpower) s.manpower += size;
                if (productionFilter && !IsElementAvailable(kind, true)) continue;
                t.elemCapacity[size_t(kind)] += counted;
                if (damaged) t.elemDamaged[size_t(kind)] += size;
            } else {
                // Aircraft kinds are stored negative, so -42 becomes index 42 before the table
                // check.
                const int a = -kind;
                if (!IsAircraftId(a) || gAircraft[a].name[0] == 0) continue;
                if (productionFilter && !IsAircraftAvailable(a, true)) continue;
                t.aircraftCapacity[size_t(a)] += counted;
                if (damaged) t.aircraftDamaged[size_t(a)] += size;
            }
        }
    }
    return t;
}
