/*
 * Moves supplies, ammunition and fuel out of location stores and headquarters dumps into units;
 * stocks are counted in tons, what units carry in pounds. AllotCitySupplies feeds the units that
 * locations hold off the map straight from the city stores, while DeliverSuppliesToUnits feeds
 * those on the map from their HQ or through the shared pseudo HQ. The work is done one kind at a
 * time and books its results under the current supply phase. The second phase passes over a unit
 * that already received that kind in the first, so the first must have run before it.
 */
#include "turn/supply/unit_delivery.h"

#include <algorithm>
#include <vector>

#include "ground/move/sea_zones.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/supply/hq_resupply.h"
#include "turn/supply/supply_amounts.h"
#include "turn/supply/supply_log.h"
#include "turn/supply/supply_network.h"

namespace {

// Ends before the scratch units, so the pseudo HQ and its like are never served as receivers.
int DeliveryUnitEnd() {
    return std::min<int>(gUnitCount, kFirstScratchUnit);
}

bool InSupplyRange(int32_t g) {
    return g >= 1 && g <= kSupplyRangeLast;
}

// The units held off the map by locations, gathered once for the location
// step so that each location does not scan the whole unit table.
std::vector<int> LocationHeldUnits() {
    std::vector<int> held;
    const int end = DeliveryUnitEnd();
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.x < 1 && u.hhq >= kUnitRefLocation) held.push_back(id);
    }
    return held;
}

// Delivers one kind to one unit held by a location. There is no road to cover, so range and
// movement points are passed as 0 and the route percentages are booked as 100.
void SupplyHeldUnit(int id, int ref, int mode) {
    if (!IsUnitOnMap(id)) return;
    Unit_s& u = gUnits[id];
    UnitAux_s& aux = gUnitAux[id];
    const int p = SupplyPhaseIndex(), k = DeliveryKind(mode);
    const int loc = UnitRefLocation(ref);
    const int32_t g = SupplyGridAt(GetUnitHexX(id), GetUnitHexY(id));
    // Done before the phase test, so a unit already served in the first phase still has its state
    // refreshed. A grid value of 4500 gives state 5; outside supply range the old state stands.
    if (InSupplyRange(g)) u.inSupply = uint8_t(g / 1000 + 1);
    if (p == 1 && aux.received[0][k] > 0) return;
    // The location is booked as the source even if it turns out not to be live or has nothing to
    // give.
    aux.source[p][k] = loc;
    aux.railPct[p] = aux.pathRangePct[p] = aux.pathMpPct[p] = aux.poolPct[p] = 100;
    if (!IsLiveLocation(loc)) return;
    City_s& c = gCities.city[loc];
    if (mode == kDeliverSupplies) {
        const int64_t s = GetUnitSupplyWant(id, kWantSupplies, 100, 100, 1, 1);
        const int64_t a = GetUnitSupplyWant(id, kWantAmmo, 100, 100, 1, 1);
        // The want, scaled for vehicles, is capped by the store, and a negative store counts as
        // empty: 50 tons wanted with 30 in store moves 30.
        const int t =
            std::min(LbsToTons(ScaleDeliveryForVehicles(id, ref, 0, 0, s + a)), std::max(c.supplyStore, 0));
        if (t <= 0) return;
        c.supplyStore -= t;
        int64_t A = 0, B = 0;
        SplitTonsBetween(t, s, a, &A, &B);
        u.sup = ClampI32(int64_t(u.sup) + A);
        aux.supplyGot[p] = ClampI32(int64_t(aux.supplyGot[p]) + A);
        // The ammunition booked is what TakeAmmunition reports, which need not equal the share B
        // offered to it.
        const int64_t got = TakeAmmunition(id, B);
        aux.ammoGot[p] = ClampI32(int64_t(aux.ammoGot[p]) + got);
        aux.received[p][0] += t;
    } else {
        const int64_t f = GetUnitSupplyWant(id, kWantFuel, 100, 100, 1, 1);
        const int t =
            std::min(LbsToTons(ScaleDeliveryForVehicles(id, ref, 0, 0, f)), std::max(c.fuelStore, 0));
        if (t <= 0) return;
        c.fuelStore -= t;
        u.fuel = ClampI32(int64_t(u.fuel) + int64_t(t) * kPoundsPerTon);
        aux.fuelGot[p] = ClampI32(int64_t(aux.fuelGot[p]) + int64_t(t) * kPoundsPerTon);
        aux.received[p][1] += t;
    }
}

} // namespace

// Goes in id order, each unit lowering the store for the next, so low ids draw first when stock is
// short.
void SupplyLocationHeldUnits(int ref, int mode) {
    const int end = DeliveryUnitEnd();
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.hhq == ref && u.x < 1) SupplyHeldUnit(id, ref, mode);
    }
}

void AllotCitySupplies(int side) {
    // Location 0 is never visited. The list below is sized with at least 1, because a negative
    // count turned into size_t would ask for an enormous vector.
    const int end = std::min(LocationCount(), 2000);
    // The held units by location, in id order, gathered once so that each
    // location does not scan the whole unit table: a location's list is the
    // units SupplyLocationHeldUnits would visit for it.
    std::vector<std::vector<int>> byLocation(size_t(std::max(end, 1)));
    for (int id : LocationHeldUnits()) {
        const int loc = gUnits[id].hhq - kUnitRefLocation;
        if (loc >= 1 && loc < end) byLocation[size_t(loc)].push_back(id);
    }
    for (int loc = 1; loc < end; ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.player != side) continue;
        const int ref = loc + kUnitRefLocation;
        const std::vector<int>& held = byLocation[size_t(loc)];
        // Both kinds are handed to all held units before anything is returned, so one unit's
        // excess cannot feed another within the same pass.
        for (int mode : {kDeliverSupplies, kDeliverFuel})
            for (int id : held)
                SupplyHeldUnit(id, ref, mode);
        // A location not linked to the main network takes nothing back.
        if (c.linkedToMain == 0) continue;
        // ReturnSupportUnitsExcess(ref, mode, loc) over the same list.
        for (int mode : {kDeliverSupplies, kDeliverFuel})
            for (int id : held)
                if (gUnits[id].buildUp == 0 && IsUnitOnMap(id)) ReturnExcessSupplies(id, mode, loc);
    }
}

// Runs a delivery for a single unit through the pseudo HQ: the unit's own want is written into
// that record, which is then resupplied like an HQ. The record is shared and set up again for the
// next unit, so the caller must use its contents before calling again.
bool DeliverToUnit(int unit, int mode) {
    if (!IsUnitId(unit)) return false;
    SetUpPseudoHq(unit);
    const Unit_s& u = gUnits[unit];
    const UnitAux_s& aux = gUnitAux[unit];
    const bool phase1 = SupplyPhaseIndex() == 0;
    SupplyWants_s w = GetUnitAndSupportWant(unit, 100 + u.buildUp, 100, 1, 1, false);
    if (u.hq == kHqNone) {
        // Without an HQ the want is cut to the logistics level less 50, held to 50..100 percent:
        // level 120 gives 70, level 90 gives 50. In the second phase the cut applies to a kind
        // only if no HQ was booked for it in the first.
        const int c = std::clamp(LogisticsLevel(u.player) - 50, 50, 100);
        if (phase1 || aux.unitSource[0][0] == 0) {
            w.supplies = w.supplies * c / 100;
            w.ammo = w.ammo * c / 100;
        }
        if (phase1 || aux.unitSource[0][1] == 0) w.fuel = w.fuel * c / 100;
    }
    Unit_s& q = gUnits[kPseudoHq];
    if (mode == kDeliverSupplies)
        q.hqSupply = LbsToTons(w.supplies + w.ammo);
    else
        q.hqFuel = LbsToTons(w.fuel);
    return ResupplyUnitFromSource(kPseudoHq, mode, unit);
}

// Each unit goes through the same steps: choose a source, draw from it, record the route, set the
// supply state, pass a share to held units, return excess. Units are taken in id order, so earlier
// ones drain an HQ's dump first.
void DeliverSuppliesToUnits(int side, int mode) {
    const int p = SupplyPhaseIndex(), k = DeliveryKind(mode);
    const bool supplies = mode == kDeliverSupplies;
    const int end = DeliveryUnitEnd();
    for (int id = 1; id < end; ++id) {
        Unit_s& u = gUnits[id];
        if (u.player != side || u.x <= 0 || IsCommandHqLevel(u.hq) || IsPartisanUnit(id) || !IsUnitOnMap(id))
            continue;
        UnitAux_s& aux = gUnitAux[id];
        // Skips the later steps too, so such a unit's state and excess are left alone.
        if (p == 1 && aux.received[0][k] > 0) continue;
        const int ux = GetUnitHexX(id), uy = GetUnitHexY(id);
        const int h = SupplyingHqUnit(id);
        int range = 0, pathMp = 0;
        const bool near = IsUnitNearHq(id, h, &range, &pathMp);

        // The first phase accepts only an HQ in reach, whatever its supply state. The second tries
        // an HQ in ordinary supply at a reduced percentage, then a beachhead draw for a coastal
        // hex the grid did not reach, then a delivery through the pseudo HQ. The order matters
        // because the last two tests perform the draw as they are evaluated. A unit already at 151
        // does not try the last one.
        int source = 0, pct = 100;
        if (p == 0) {
            if (near) source = h;
        } else if (near && gUnits[h].inSupply >= 1 && gUnits[h].inSupply <= kInSupplyLast) {
            source = h;
            pct = std::clamp(LogisticsLevel(u.player) - 50, 50, 100);
        } else if (SupplyGridAt(ux, uy) < 1 && GetAdjacentSeaZone(ux, uy) >= 0 &&
                   DrawBeachheadSupply(id, mode)) {
            source = kPseudoHq;
            u.inSupply = kInSupplySpecial;
        } else if (u.inSupply != kInSupplySpecial && DeliverToUnit(id, mode)) {
            source = kPseudoHq;
        }

        // Taken before the unit's stocks change, since the shares for held units are later
        // measured against it.
        const SupplyWants_s full = GetUnitAndSupportWant(id, 100 + u.buildUp, 100, 1, 1, false);
        int64_t gotS = 0, gotA = 0, gotF = 0;
        bool skipState = false;
        if (source != 0) {
            const bool pseudo = source >= kFirstScratchUnit;
            Unit_s& src = gUnits[source];
            UnitAux_s& sa = gUnitAux[source];
            // The distances found above belong to the real HQ, so the pseudo HQ's own route
            // figures replace them.
            if (pseudo) {
                range = sa.pathRange[p];
                pathMp = sa.pathMp[p];
            }
            SupplyWants_s w = full;
            if (pct < 100) {
                w.supplies = w.supplies * pct / 100;
                w.ammo = w.ammo * pct / 100;
                w.fuel = w.fuel * pct / 100;
            }
            // The source's fill percentage cuts the want again, after pct: 80 percent and then 50
            // percent leave 40 percent of the full want.
            const int q = std::clamp<int>(sa.hqStore[p][k], 0, 100);
            const int stock = std::max(HqDump(source, mode), 0);
            int take = 0;
            if (supplies) {
                const int64_t s = w.supplies * q / 100, a = w.ammo * q / 100;
                const int t = LbsToTons(ScaleDeliveryForVehicles(id, source, range, pathMp, s + a));
                // The pseudo HQ was filled for this unit alone, so its whole stock is handed over.
                // A real HQ gives the smaller of want and stock: 12 tons wanted with 9 in the dump
                // gives 9.
                take = t < stock && !pseudo ? t : stock;
                if (take > 0) {
                    src.hqSupply = ClampI32(int64_t(src.hqSupply) - take);
                    SetHqDump(source, mode, int64_t(stock) - take);
                    // Despite its name this field adds up tons handed out in the phase, not a
                    // percentage.
                    sa.hqSupplyPct[p] += take;
                    int64_t A = 0, B = 0;
                    SplitTonsBetween(take, s, a, &A, &B);
                    u.sup = ClampI32(int64_t(u.sup) + A);
                    aux.supplyGot[p] = ClampI32(int64_t(aux.supplyGot[p]) + A);
                    gotS = A;
                    gotA = TakeAmmunition(id, B);
                    aux.ammoGot[p] = ClampI32(int64_t(aux.ammoGot[p]) + gotA);
                    aux.received[p][0] += take;
                    // A and B are in pounds, hence the conversion; the fuel test further down
                    // compares tons directly.
                    if (A > int64_t(10000) * kPoundsPerTon)
                        AddEventMessage(kEventCatDebugLog, u"[%d] %s %s received over 10k ton of supplies",
                                        id, UnitLogName(id), UnitLogSuffix(id));
                    if (B > int64_t(10000) * kPoundsPerTon)
                        AddEventMessage(kEventCatDebugLog, u"[%d] %s %s received over 10k ton of ammo", id,
                                        UnitLogName(id), UnitLogSuffix(id));
                }
            } else {
                const int64_t f = w.fuel * q / 100;
                const int t = LbsToTons(ScaleDeliveryForVehicles(id, source, range, pathMp, f));
                take = t < stock && !pseudo ? t : stock;
                if (take > 0) {
                    src.hqFuel = ClampI32(int64_t(src.hqFuel) - take);
                    SetHqDump(source, mode, int64_t(stock) - take);
                    sa.hqFuelPct[p] += take;
                    gotF = int64_t(take) * kPoundsPerTon;
                    u.fuel = ClampI32(int64_t(u.fuel) + gotF);
                    aux.fuelGot[p] = ClampI32(int64_t(aux.fuelGot[p]) + gotF);
                    aux.received[p][1] += take;
                    if (take > 10000)
                        AddEventMessage(kEventCatDebugLog, u"[%d] %s %s received over 10k ton of fuel", id,
                                        UnitLogName(id), UnitLogSuffix(id));
                }
            }
            // A real HQ is booked even when it gave nothing. For the pseudo HQ the route is copied
            // only if something arrived, and it must be copied now, before the next unit reuses
            // the record.
            if (!pseudo) {
                aux.unitSource[p][k] = h;
                aux.rangeToHq[p] = range;
                aux.mpToHq[p] = pathMp;
            } else if (take > 0) {
                aux.source[p][k] = sa.source[p][k];
                aux.railPct[p] = sa.railPct[p];
                aux.pathRange[p] = sa.pathRange[p];
                aux.pathRangePct[p] = sa.pathRangePct[p];
                aux.pathMp[p] = sa.pathMp[p];
                aux.pathMpPct[p] = sa.pathMpPct[p];
                aux.poolPct[p] = sa.poolPct[p];
                aux.winterPct = sa.winterPct;
            }
            // Supply of the special kind spreads from the source to the unit. The grid step is
            // then skipped, as it could replace 151 with an ordinary state.
            if (src.inSupply == kInSupplySpecial) {
                u.inSupply = kInSupplySpecial;
                skipState = true;
            }
        }
        // The unit's own hex decides first: 27500 gives 28. Off the grid's range the state follows
        // the source, unchanged from the pseudo HQ, or with the path's movement points added for
        // an HQ and capped at 101, so 98 plus 7 gives 101. With neither, the old state stands.
        if (!skipState) {
            const int32_t g = SupplyGridAt(ux, uy);
            if (InSupplyRange(g)) {
                u.inSupply = uint8_t(g / 1000 + 1);
            } else if (source != 0) {
                const int s = gUnits[source].inSupply;
                if (s >= 1 && s <= kInSupplyLast)
                    u.inSupply =
                        uint8_t(source >= kFirstScratchUnit ? s : std::min(s + pathMp, kInSupplyLast));
            }
        }
        // Held units get the percentage of the full want that arrived, so cuts made by pct or the
        // source's fill reach them as well.
        if (GetUnitStackWeight(id, true, true) > 0) {
            if (supplies)
                PassSuppliesToHeldUnits(id, kDeliverSupplies, ClampedPercent(gotS, full.supplies, 100, 0),
                                        ClampedPercent(gotA, full.ammo, 100, 0));
            else
                PassSuppliesToHeldUnits(id, kDeliverFuel, ClampedPercent(gotF, full.fuel, 100, 0), 0);
        }
        // Excess goes back even if nothing was delivered in this pass, but only when both unit and
        // HQ have a supply state other than 0 and 151.
        if (h != 0 && u.inSupply >= 1 && u.inSupply <= kInSupplyLast && gUnits[h].inSupply != 0 &&
            gUnits[h].inSupply != kInSupplySpecial) {
            const int L = gUnits[h].supplyDumpCity;
            // The distance test is strict, so the limit is 10 hexes, or 14 for construction units;
            // air bases return excess from any distance.
            const int reach = u.hq == kHqConstruction ? 15 : 11;
            if (IsLiveLocation(L) && gCities.city[L].linkedToMain != 0 &&
                (u.hq == kHqAirBase || UnitDistance(id, h) < reach)) {
                ReturnExcessSupplies(id, mode, L);
                if (GetUnitStackWeight(id, true, true) > 0) ReturnSupportUnitsExcess(id, mode, L);
            }
        }
    }
}
