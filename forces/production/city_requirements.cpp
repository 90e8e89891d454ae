/*
 * Turns each location's factory slots and people into supply, fuel, oil and resource requirements.
 * AddSlot adds the needs of one slot to a Needs_s, and RecomputeCityProduction totals, clamps and
 * writes them. When storing, the stores are first raised to the full totals, and only then are the
 * supply and fuel fields written again without the port and rail yard share, so that order must
 * stay. Results depend on the game date and on which nations have surrendered.
 */
#include "forces/production/city_requirements.h"

#include <algorithm>
#include <cstdint>

#include "forces/production/production_usage.h"
#include "forces/units/element_types.h"
#include "state/queries/calendar.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"

namespace {

constexpr int kRequirementLocations = 2000;

bool Surrendered(int nation) {
    return nation >= 0 && nation < int(sizeof gGameState.nationStatus) &&
           gGameState.nationStatus[nation] != 0;
}

// The size a factory counts with: one expansion step ahead while it is below
// its build limit and still grows.
int64_t CountedSize(int n, int buildLimit, int expRate) {
    // With size 10, limit 12 and rate 5 the factory counts as 15; the step is not cut at the
    // limit. At or above the limit, or with rate 0, it counts as it stands.
    return n < buildLimit && expRate != 0 ? int64_t(n) + expRate : n;
}

struct Needs_s {
    int64_t supply = 0, fuel = 0, oil = 0, resource = 0;
    int64_t manpower = 0, factories = 0;
    int64_t portRail = 0; // counted for the stores only
};

// A positive kind is a ground element and a negative one an aircraft. The production codes are
// settled inside the switch; weapons go on to the date test below it.
void AddSlot(const City_s& c, int kind, int n, bool captured, bool ownerOut, Needs_s& need) {
    const int nat = c.nat;
    if (kind > 0) {
        if (kind >= kMaxGroundElems) return;
        const GroundElem_s& e = gGroundElems[kind];
        const bool available = IsOnOrAfterMonth(e.month, e.year);
        switch (e.type) {
        case kElemCodeHeavyIndustry:
            // Rates are percentages: 10 factories at rate 100 need 10 * 100 * 500 / 100 = 5000
            // resources.
            if (!ownerOut) need.resource += int64_t(n) * GetHeavyIndustryRate(nat) * 500 / 100;
            return;
        case kElemCodeFuel:
            if (!ownerOut) need.oil += int64_t(n) * GetRefineryRate(nat, captured) * 300 / 100;
            return;
        case kElemCodeSyntheticFuel:
            if (!ownerOut) need.resource += int64_t(n) * GetSyntheticFuelRate(nat, captured) * 500 / 100;
            return;
        case kElemCodeVehicle:
            if (!ownerOut) need.supply += int64_t(n) * GetVehicleRate(nat) * 50 / 100;
            return;
        case kElemCodeArtilleryFactory:
            if (!ownerOut) need.supply += int64_t(n) * GetArmamentsRate(nat, captured) * 50 / 100;
            return;
        case kElemCodePort:
        case kElemCodeRailyard:
            if (c.x > 0) {
                const int64_t amount = int64_t(n) * (e.type == kElemCodePort ? 1000 : 100);
                need.supply += amount;
                need.fuel += amount;
                // Kept apart as well, so the caller can take this share out of the supply and fuel
                // fields again.
                need.portRail += amount;
            }
            return;
        case kElemCodeManpower:
            need.manpower += n;
            return;
        default:
            break;
        }
        // The other production kinds count nothing; a type of code 99 or
        // 100 is built like any weapon.
        if (IsFactoryElementType(kind)) return;
        if (e.type > 0 && available) {
            if (ownerOut) return;
            // A type with disallowBuild 2 draws no build supply but still counts as a factory with
            // its upkeep.
            if (e.disallowBuild != 2)
                need.supply += e.buildCost * CountedSize(n, e.buildLimit, e.expRate) / 10;
            ++need.factories;
        } else if (n > 0) {
            ++need.factories;
        }
        return;
    }
    const int type = -kind;
    if (type >= kMaxAircraft) return;
    const Aircraft_s& a = gAircraft[type];
    if (a.nat > 0 && IsOnOrAfterMonth(a.month, a.year)) {
        if (ownerOut) return;
        if (a.disallowBuild != 2) need.supply += a.buildCost * CountedSize(n, a.buildLimit, a.expRate) / 20;
        ++need.factories;
    } else if (n > 0) {
        // A type that is not available yet counts only when the slot has a size.
        ++need.factories;
    }
}

} // namespace

void RecomputeCityProduction(bool storing) {
    for (int id = 0; id < kRequirementLocations; ++id) {
        City_s& c = gCities.city[id];
        // Written only where set: the pages of unused records stay untouched.
        if (c.supplyReq != 0 || c.fuelReq != 0 || c.oilReq != 0 || c.resourceReq != 0)
            c.supplyReq = c.fuelReq = c.oilReq = c.resourceReq = 0;
        if (storing && (c.supplyPct != 0 || c.fuelPct != 0)) c.supplyPct = c.fuelPct = 0;
        if (c.nat < 1) continue;
        if (storing) c.supplyPct = c.fuelPct = 100;
        const bool captured = (c.player == kSideAxis && c.nat == kNationSoviet) ||
                              (c.player == kSideSoviet && c.nat != kNationSoviet);
        // A surrendered nation's factories still held by the Axis make nothing.
        const bool ownerOut = c.player == kSideAxis && Surrendered(c.nat);
        Needs_s need;
        for (int s = 0; s < 20; ++s)
            if (c.factory[s] != 0) AddSlot(c, c.factory[s], c.fNum[s], captured, ownerOut, need);
        // The larger of population and manpower counts, not their sum: population 20, manpower 25
        // and 3 factories need (25 + 3) * 100 = 2800.
        need.supply += (std::max<int64_t>(c.pop, need.manpower) + need.factories) * 100;
        c.supplyReq = ClampI32(need.supply);
        c.fuelReq = ClampI32(need.fuel);
        c.oilReq = ClampI32(need.oil);
        c.resourceReq = ClampI32(need.resource);
        if (storing) {
            c.supplyStore = std::max(c.supplyStore, c.supplyReq);
            c.fuelStore = std::max(c.fuelStore, c.fuelReq);
            c.oilStore = std::max(c.oilStore, c.oilReq);
            c.resourceStore = std::max(c.resourceStore, c.resourceReq);
        }
        // Following on from 2800, two ports bring the total to 4800; the store was raised to 4800,
        // and the field ends at 2800.
        c.supplyReq = ClampI32(need.supply - need.portRail);
        c.fuelReq = ClampI32(need.fuel - need.portRail);
    }
}

void RecomputeCityProductionService(int mode) {
    RecomputeCityProduction(mode != 0);
}
