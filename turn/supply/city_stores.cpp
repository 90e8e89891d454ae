/*
 * Moves oil, resources, supplies and fuel between the locations of one side, and books what its
 * HQs and garrisoned units want as extra location requirements. RunSupplyCitiesStep sets the
 * order: measure the shortfall and the rail share, bring off-rail stock to the map, add the unit
 * requests, then run the transfer series. Each transfer run fills its targets in ten growing steps
 * from sources found by network traces, and traces again as stores change. The functions share the
 * location and unit tables and the rail figures in gGameState, so a call out of order works with
 * stale numbers. The unit requests are only lent to the locations and are taken off again at the
 * end.
 */
#include "turn/supply/city_stores.h"

#include <algorithm>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "engine/core/random.h"
#include "forces/units/element_types.h"
#include "forces/units/truck_pools.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/route_hex_list.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/supply/hq_resupply.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/supply_amounts.h"
#include "turn/supply/supply_log.h"
#include "turn/supply/supply_network.h"

namespace {

constexpr int32_t kStoreUnlimitedRail = 9'999'999;
constexpr int kStoreLocationScanEnd = 2000;

// The scans here stop at id 1999 even if the table is longer; the marked array in SupplyCities has
// the same size, so the two must change together.
int LocationEnd() {
    return std::min(LocationCount(), kStoreLocationScanEnd);
}

// Ids from kFirstScratchUnit up are left out of the unit scans in this file.
int UnitEnd() {
    return std::min<int>(gUnitCount, kFirstScratchUnit);
}

// Hands back a reference, so callers both read and write the store through it. A code that is not
// oil, resources or fuel falls to supplies; ReqOf must map the codes the same way, or a store
// would be weighed against another kind's requirement.
int32_t& StoreOf(City_s& c, int type) {
    switch (type) {
    case kStoreOil:
        return c.oilStore;
    case kStoreResources:
        return c.resourceStore;
    case kStoreFuel:
        return c.fuelStore;
    default:
        return c.supplyStore;
    }
}

int32_t& ReqOf(City_s& c, int type) {
    switch (type) {
    case kStoreOil:
        return c.oilReq;
    case kStoreResources:
        return c.resourceReq;
    case kStoreFuel:
        return c.fuelReq;
    default:
        return c.supplyReq;
    }
}

const char16_t* StoreName(int type) {
    switch (type) {
    case kStoreOil:
        return u"oil";
    case kStoreResources:
        return u"resources";
    case kStoreFuel:
        return u"fuel";
    default:
        return u"supplies";
    }
}

// Supplies and fuel travel over the supply network; oil, resources and the measuring run use the
// rail network. The result is the seed count, which ServeTarget reads to learn whether a source is
// left at all.
int Retrace(int side, int type, int flag) {
    if (type == kStoreSupplies || type == kStoreFuel) return TraceSupplyNetwork(side, type, flag);
    return TraceRailNetwork(side, type, flag);
}

bool HasSideRail(int x, int y, int side) {
    if (!IsHexInTable(x, y)) return false;
    const Hex_s& h = HexAt(x, y);
    return (side == kSideSoviet ? h.railSoviet : h.railAxis) != 0;
}

// A slot without an element gives 0, so callers can compare the code without checking the slot
// first.
int FactoryCode(const City_s& c, int slot) {
    const int e = c.factory[slot];
    return e > 0 ? GroundElemAt(e).type : 0;
}

// One target of a transfer pass for fill step q. Answers false when the pass
// over the locations for this q is to end.
bool ServeTarget(int side, int type, int flag, int q, int T, int64_t* measured) {
    GameState_s& gs = gGameState;
    City_s& t = gCities.city[T];
    // A target is served again while stock still moves; the cap only guards
    // against a table that never settles.
    for (int round = 0; round < 100000; ++round) {
        int64_t need = 0;
        int pT = 0;
        int64_t rT = 0;
        // Measuring moves nothing: it adds the deficits of all four kinds, and a kind in surplus
        // counts as 0 and does not offset another's lack.
        if (type == kCityNetMeasure) {
            for (int k : {kStoreSupplies, kStoreResources, kStoreFuel, kStoreOil})
                need += std::max<int64_t>(int64_t(ReqOf(t, k)) - StoreOf(t, k), 0);
            *measured += need;
            return true;
        }
        const int64_t req = ReqOf(t, type), store = StoreOf(t, type);
        // The step takes q percent of what is still lacking, not of the whole requirement. With
        // 1000 required, 200 in store and q 10 the need is 80; at a cityRailPct of 50 it drops to
        // 40.
        need = (req - store) * q / 100;
        pT = ClampedPercent(store, req, 100, 0);
        rT = req * q / 100;
        if (need < 1) return true;
        // Whole-number division lets small needs vanish: 3 tons at 25 percent give 0, and the
        // target waits for a later, larger q.
        need = int64_t(gs.cityRailPct) * need / 100;
        if (need < 1) return true;
        need = std::min<int64_t>(need, gs.railCapacity);

        gHexListCount = 0;
        int S = 0;
        // A target off the map has no hex to search from, so a fixed hex stands in: 1,60 for the
        // Axis and 183,60 for the other side.
        if (t.x < 1)
            S = side == kSideAxis ? FindRailNetworkSource(1, 1, 60) : FindRailNetworkSource(2, 183, 60);
        else if (type == kStoreSupplies || type == kStoreFuel)
            S = FindNetworkSource(side, t.x, t.y);
        else
            S = FindRailNetworkSource(side, t.x, t.y);
        // Without a source this target is done for this q. The answer is still true while rail
        // capacity remains, so the next location gets its turn.
        if (!IsLiveLocation(S)) return gs.railCapacity >= 1;
        City_s& src = gCities.city[S];
        int64_t surplus = int64_t(StoreOf(src, type)) - ReqOf(src, type);
        const int pS = ClampedPercent(StoreOf(src, type), ReqOf(src, type), 100, 0);
        // With flag 1 a source may go below its own requirement if it is over 20 points better
        // filled than the target. Source 900 of 1000 (90%), target 100 of 500 (20%), q 100: e1 is
        // 500 * 70 / 200 = 175, e2 is min(350, 900) = 350, so 175 tons may move although the plain
        // surplus is -100. Halving the gap in the formula keeps the source from ending up as the
        // poorer of the two.
        if (flag == 1 && surplus < need && need > 0 && pS > pT + 20) {
            const int64_t e1 = rT * (pS - pT) / 200;
            const int64_t e2 =
                std::min<int64_t>(int64_t(ReqOf(src, type)) * (pS - pT) / 200, StoreOf(src, type));
            const int64_t e = std::min(e1, e2);
            if (surplus < e) {
                if (gLogisticsLogOn)
                    LogLogistics(u"Emergency allocation of %d tons of %s to be moved from [%d] %s to [%d] %s "
                                 u"(%d%% source store, %d source have, %d source need, %d%% target store, %d "
                                 u"target need, %d new need, %d new extra)",
                                 ClampI32(e), StoreName(type), S, CityLogName(S), T, CityLogName(T), pS,
                                 int(StoreOf(src, type)), int(ReqOf(src, type)), pT, ClampI32(rT),
                                 ClampI32(need), ClampI32(e - surplus));
                surplus = e;
            }
        }
        // The source found has nothing to spare even under the emergency rule. The marks are
        // traced anew before the next target searches.
        if (surplus < 1) {
            Retrace(side, type, flag);
            return gs.railCapacity >= 1;
        }
        const int64_t m = std::min(surplus, need);
        // Both stores change by the same m, so the side's total stays equal. The two notes that
        // follow must come before the next trace, since the trace reuse depends on knowing which
        // stores changed.
        StoreOf(src, type) = ClampI32(int64_t(StoreOf(src, type)) - m);
        StoreOf(t, type) = ClampI32(int64_t(StoreOf(t, type)) + m);
        NoteLocationStoreChanged(S);
        NoteLocationStoreChanged(T);
        // Only the use is counted here; railCapacity itself stays as it is until
        // RunSupplyCitiesStep subtracts the total.
        gs.railUsed = ClampI32(int64_t(gs.railUsed) + m);
        if (gLogisticsLogOn)
            LogLogistics(u"%d tons of %s moved from [%d] %s to [%d] %s (%d source store, %d target store, %d "
                         u"rail used)",
                         ClampI32(m), StoreName(type), S, CityLogName(S), T, CityLogName(T),
                         int(StoreOf(src, type)), int(StoreOf(t, type)), int(gs.railUsed));
        // If the source covered the whole need, the target is done for this q. Otherwise the
        // source gave all it could, and after a new trace the next round works out the need from
        // the remaining deficit and looks for another source.
        if (need - m < 1) return gs.railCapacity >= 1;
        const int seeds = Retrace(side, type, flag);
        if (seeds < 1) return false;
        if (gs.railCapacity < 1) return false;
    }
    return gs.railCapacity >= 1;
}

} // namespace

// A transfer run depends on an earlier measuring run of the same side, which leaves usableRail and
// storeShortfall behind. With flag 0 sources give only their surplus; flag 1 adds the emergency
// rule of ServeTarget.
void SupplyCities(int side, int type, int flag) {
    GameState_s& gs = gGameState;
    LogLogistics(u">> Supply Cities (%d player, %d netType, %d flag)", side, type, flag);
    // The transfers change stores only: a trace again after a transfer that
    // left every location's seeding as it was gives the same marks.
    const TraceReuseScope_s reuse;
    std::vector<uint8_t> marked(kStoreLocationScanEnd, 0);
    Retrace(side, type, flag);
    // The share of each need that rail can carry: 400 usable tons against a shortfall of 1600 give
    // 25 percent, which ServeTarget applies to every target alike. No shortfall gives 100 and also
    // avoids a division by zero.
    if (type != kCityNetMeasure)
        gs.cityRailPct = gs.usableRail >= gs.storeShortfall || gs.storeShortfall <= 0
                             ? 100
                             : int32_t(int64_t(gs.usableRail) * 100 / gs.storeShortfall);
    const int end = LocationEnd();
    const bool byRequests = type == kStoreSupplies || type == kStoreFuel;
    int topLevel = 0;
    // Resources and oil get no request levels, so their only pass is the one over locations with
    // factories.
    if (byRequests)
        for (int id = 1; id < LocationCount(); ++id)
            topLevel = std::max<int>(topLevel, gCities.city[id].requests);
    // Pass 0 takes the factories (every location when measuring); then one
    // pass per request level from the highest down (the second measuring
    // pass takes every location again).
    std::vector<int> passes;
    passes.push_back(-1);
    if (type == kCityNetMeasure)
        passes.push_back(-2);
    else if (byRequests)
        for (int level = topLevel; level >= 0; --level)
            passes.push_back(level);
    int64_t measured = 0;
    std::vector<int> listed;
    for (int pass : passes) {
        // What picks a pass's locations (side, link, factories, request
        // level) stays while stores move: the pass's ten rounds go through
        // the locations one scan finds, unless the plain form scans each.
        const bool plain = PlainSupplySearches();
        listed.clear();
        for (int id = 1; id < end && !plain; ++id) {
            const City_s& c = gCities.city[id];
            if (c.player != side) continue;
            const bool pressed = type == kStoreResources && c.linkedToMain == 0;
            const bool takes = type == kCityNetMeasure ? true
                               : pass == -1            ? c.factoryValue > 0
                                                       : c.requests == pass;
            // Unlinked locations are listed for resources although they can receive nothing,
            // because the loop below must reach them to put their population under pressure.
            if (pressed || (c.linkedToMain != 0 && takes)) listed.push_back(id);
        }
        const int count = plain ? end - 1 : int(listed.size());
        const int firstQ = type == kCityNetMeasure ? 100 : 10;
        // Growing steps spread scarce stock over the targets before one of them is filled. A
        // target lacking 1000 with ample sources gets 100 at q 10, then 20 percent of the
        // remaining 900, which is 180, and the whole rest at q 100.
        for (int q = firstQ; q <= 100; q += 10) {
            for (int k = 0; k < count; ++k) {
                const int id = plain ? k + 1 : listed[size_t(k)];
                City_s& c = gCities.city[id];
                if (c.player != side) continue;
                // The mark holds for the whole call, so a location is pressed once and not again
                // in each of the ten steps.
                if (type == kStoreResources && c.linkedToMain == 0 && !marked[size_t(id)]) {
                    marked[size_t(id)] = 1;
                    if (flag == 0) PressureUnlinkedPopulation(id);
                    continue;
                }
                if (c.linkedToMain == 0) continue;
                bool takes = false;
                if (type == kCityNetMeasure)
                    takes = true;
                else if (pass == -1)
                    takes = c.factoryValue > 0;
                else
                    takes = c.requests == pass;
                if (!takes) continue;
                // A false answer ends only this step's walk over the locations; the next q starts
                // again from the first one after a fresh trace.
                if (!ServeTarget(side, type, flag, q, id, &measured)) break;
            }
            Retrace(side, type, flag);
        }
    }
    if (type == kCityNetMeasure) {
        // Both measuring passes add to the sum, so a linked location short of 300 tons in all
        // counts for 600 here.
        gs.storeShortfall = ClampI32(measured);
        if (side >= 0 && side <= 3) {
            // Each measuring run raises the cover by one point, which is why RunSupplyCitiesStep
            // sets it back to 100 before and after. A vehicle need of 2020 at cover 101 reserves
            // 2000 tons, and the reserve is held to half the rail capacity.
            gs.supplyCoverPct[side] += 1;
            const int cover = gs.supplyCoverPct[side] == 0 ? 1 : gs.supplyCoverPct[side];
            gs.railForVehicles = ClampI32(std::min<int64_t>(int64_t(gs.vehicleNeed[side]) * 100 / cover,
                                                            int64_t(gs.railCapacity) * 50 / 100));
        }
        gs.usableRail = ClampI32(int64_t(gs.railCapacity) - gs.railForVehicles);
        // The tally starts again with each measuring run, so measuring in the middle of the
        // transfers would lose the tonnage moved before it.
        gs.railUsed = 0;
    }
}

// Sources are locations off the map or without the side's rail in their hex, which the rail traces
// serve poorly or not at all. The targets are chosen before anything moves and stay fixed, so all
// the sources of a kind send to the same place. The supply grids must be built first.
void MoveSupplyToMap(int side) {
    LogLogistics(u">> Move Supply To Map");
    const int end = LocationEnd();
    const int main = MainNation(side);
    // One target per kind: the location that lacks the most of it (the first
    // on ties). Measuring a deficit against the requirement of the location
    // chosen before would keep a large, nearly full location over one that
    // lacks more, and would make the choice hang on the id order.
    int target[4] = {0, 0, 0, 0};
    int64_t targetDeficit[4] = {0, 0, 0, 0};
    for (int id = 1; id < end; ++id) {
        City_s& c = gCities.city[id];
        // A target must be a linked town of the main nation on the map with pop above 4, and the
        // next test also wants a supply grid value from 1 to 999.
        if (c.player != side || c.nat != main || c.linkedToMain == 0 || c.x < 1 || c.pop <= 4) continue;
        const int32_t g = SupplyGridAt(c.x, c.y);
        if (g < 1 || g >= 1000) continue;
        for (int k = 0; k < 4; ++k) {
            const int64_t deficit = int64_t(ReqOf(c, k)) - StoreOf(c, k);
            if (deficit <= 0) continue;
            if (target[k] == 0 || deficit > targetDeficit[k]) {
                target[k] = id;
                targetDeficit[k] = deficit;
            }
        }
    }
    for (int id = 1; id < end; ++id) {
        City_s& c = gCities.city[id];
        if (c.player != side) continue;
        const bool nationOk =
            side == kSideAxis ? (c.nat == kNationGermany || c.nat == kNationItaly) : c.nat == kNationSoviet;
        if (!nationOk || (c.x >= 1 && HasSideRail(c.x, c.y, side))) continue;
        for (int k = 0; k < 4; ++k) {
            const int T = target[k];
            if (T == 0 || T == id) continue;
            const int64_t store = StoreOf(c, k), req = ReqOf(c, k);
            // Stock moves only when it exceeds one and a half times the requirement, and then
            // everything above the requirement goes. With 1000 required, 1500 tons stay put, while
            // 1600 send 600. A location that requires nothing sends its whole store.
            if (store * 2 <= req * 3) continue;
            const int64_t move = store - req;
            if (move <= 0) continue;
            City_s& t = gCities.city[T];
            StoreOf(c, k) = ClampI32(store - move);
            StoreOf(t, k) = ClampI32(int64_t(StoreOf(t, k)) + move);
            // One line per off-rail location and kind: hundreds in a phase at
            // full size, which would fill the event list and push out the
            // reports the player reads. The debug message log keeps them.
            LogDebug(u"%d tons of %s moved from %s to %s", ClampI32(move), StoreName(k), CityLogName(id),
                     CityLogName(T));
            if (gLogisticsLogOn)
                LogLogistics(
                    u"%d tons of %s moved from [%d] %s to [%d] %s (%d source store, %d target store)",
                    ClampI32(move), StoreName(k), id, CityLogName(id), T, CityLogName(T), int(StoreOf(c, k)),
                    int(StoreOf(t, k)));
        }
    }
}

// Adds up what the units supplied by this HQ want, rounded to tons per unit and kind. A unit's
// buildUp raises its percentage above the base of 110. The mode picks ammo with supplies, or fuel.
int SumHqDependentsTons(int hq, int mode) {
    int64_t sum = 0;
    const int end = UnitEnd();
    const std::vector<int32_t>* listed = UnitsSuppliedByHq(hq);
    const int n = listed ? int(listed->size()) : end;
    for (int k = listed ? 0 : 1; k < n; ++k) {
        const int id = listed ? (*listed)[size_t(k)] : k;
        // Ending the loop here is right for the gathered list only while its ids are in ascending
        // order.
        if (id >= end) break;
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || !IsUnitOnMap(id) || IsPartisanUnit(id) || SupplyingHqUnit(id) != hq) continue;
        const int c = 110 + std::max<int>(u.buildUp, 0);
        if (mode == kDeliverSupplies)
            sum += LbsToTons(GetUnitSupplyWant(id, kWantAmmo, c, 100, 1, 1) +
                             GetUnitSupplyWant(id, kWantSupplies, c, 100, 1, 1));
        else
            sum += LbsToTons(GetUnitSupplyWant(id, kWantFuel, c, 100, 1, 1));
    }
    // The extra ton means that even an HQ without dependents asks for something.
    return ClampI32(sum + 1);
}

// Picks the nearest location by straight hex distance, the lowest id on ties. With minSurplus 0
// the stock is not looked at; above 0 the location must hold that much beyond its own requirement,
// and a mode other than supplies or fuel finds nothing and returns 0.
int FindSupplyCityForUnit(int unit, int mode, int minSurplus, bool enabled) {
    if (!enabled || !IsUnitId(unit)) return 0;
    const int side = gUnits[unit].player;
    const int ux = GetUnitHexX(unit), uy = GetUnitHexY(unit);
    int best = 0, bestDistance = 0;
    const int end = LocationEnd();
    for (int id = 1; id < end; ++id) {
        City_s& c = gCities.city[id];
        if (!CanCityServeUnit(id, side, unit)) continue;
        if (minSurplus > 0) {
            if (mode != kDeliverSupplies && mode != kDeliverFuel) continue;
            const int64_t surplus = mode == kDeliverSupplies ? int64_t(c.supplyStore) - c.supplyReq
                                                             : int64_t(c.fuelStore) - c.fuelReq;
            if (surplus < minSurplus) continue;
        }
        const int d = HexDistance(ux, uy, c.x, c.y);
        if (d == 0) return id;
        if (best == 0 || d < bestDistance) {
            best = id;
            bestDistance = d;
        }
    }
    return best;
}

// Adds unit needs on top of the locations' own requirements so that the transfer runs bring stock
// forward for them. ReportCityShortages takes the same amounts off again from hqSupply and hqFuel,
// so those fields must not change in between.
void RequestUnitSupplies(int side) {
    // Units stand still while the HQs ask: each HQ's dependents are gathered
    // once for both kinds, and the paths share what they learn of the hexes.
    const ScratchPathScope_s paths;
    for (int id = 1; id < LocationCount(); ++id)
        gCities.city[id].requests = 0;
    const int end = UnitEnd();
    for (int id = 1; id < end; ++id)
        if (gUnits[id].player == side) gUnits[id].hqSupply = gUnits[id].hqFuel = 0;
    for (int id = 1; id < end; ++id) {
        Unit_s& u = gUnits[id];
        if (u.player != side || !IsUnitOnMap(id)) continue;
        // A unit held by a location asks there directly, without an HQ. This raises the
        // requirements but not the request level, which counts only HQs.
        if (u.x < 1 && u.hhq >= kUnitRefLocation) {
            const int loc = UnitRefLocation(u.hhq);
            if (!CanCityServeUnit(loc, side, id)) continue;
            u.hqSupply = LbsToTons(GetUnitSupplyWant(id, kWantAmmo, 110, 100, 1, 1) +
                                   GetUnitSupplyWant(id, kWantSupplies, 110, 100, 1, 1));
            u.hqFuel = LbsToTons(GetUnitSupplyWant(id, kWantFuel, 110, 100, 1, 1));
            City_s& c = gCities.city[loc];
            c.supplyReq = ClampI32(int64_t(c.supplyReq) + u.hqSupply);
            c.fuelReq = ClampI32(int64_t(c.fuelReq) + u.hqFuel);
            continue;
        }
        if (!IsCommandHqLevel(u.hq)) continue;
        const int32_t g = SupplyGridAt(GetUnitHexX(id), GetUnitHexY(id));
        if (g < 1 || g > kSupplyRangeLast) continue;
        int D = u.supplyDumpCity;
        if (!CanCityServeUnit(D, side, id)) D = 0;
        // The start value lies above the 999 limit of the search, so a dump whose cost is not
        // filled in loses against one with a known path.
        int m1 = 1000;
        if (D != 0) GetPathMpToUnit(id, gCities.city[D].x, gCities.city[D].y, &m1, 999);
        const int C = FindSupplyCityForUnit(id, kDeliverSupplies, 0, true);
        if (C != 0) {
            int m2 = 1000;
            GetPathMpToUnit(id, gCities.city[C].x, gCities.city[C].y, &m2, 999);
            // An HQ tends to stay with its old dump. It changes at once if it has none; a nearer
            // or larger town wins only by a draw that gets likelier with the difference: path
            // costs of 30 and 22 set 8 against a draw of range 20.
            if (D == 0 || D == C || (m2 < m1 && GetUnitRandom(id, 20) < m1 - m2) ||
                (gCities.city[D].pop < gCities.city[C].pop &&
                 GetUnitRandom(id, 10) < gCities.city[C].pop - gCities.city[D].pop))
                D = C;
        }
        u.supplyDumpCity = D;
        if (!IsLiveLocation(D)) continue;
        u.hqSupply = SumHqDependentsTons(id, kDeliverSupplies);
        u.hqFuel = SumHqDependentsTons(id, kDeliverFuel);
        City_s& c = gCities.city[D];
        c.supplyReq = ClampI32(int64_t(c.supplyReq) + u.hqSupply);
        c.fuelReq = ClampI32(int64_t(c.fuelReq) + u.hqFuel);
        // This count becomes the pass level in SupplyCities, so towns chosen by more HQs are
        // served earlier.
        c.requests = int16_t(std::min<int>(c.requests + 1, INT16_MAX));
        if (gLogisticsLogOn)
            LogLogistics(u"[%d] %s %s wants %d tons of supply and %d tons of fuel from [%d] %s", id,
                         UnitLogName(id), UnitLogSuffix(id), int(u.hqSupply), int(u.hqFuel), D,
                         CityLogName(D));
    }
}

// Lowers requirements and leaves the stores alone: each port level takes off 1000 tons and each
// railyard level 100, for supplies and fuel alike, never below 0. With 3500 tons required, two
// port levels leave 1500. It runs between the two transfer series, so the second works with the
// smaller figures.
void UpdateCityStoresFromFactories(int side) {
    const int end = LocationEnd();
    for (int id = 1; id < end; ++id) {
        City_s& c = gCities.city[id];
        if (c.player != side || c.x <= 0) continue;
        for (int slot = 0; slot < 20; ++slot) {
            const int n = c.fNum[slot];
            if (n <= 0) continue;
            const int code = FactoryCode(c, slot);
            const int per = code == kElemCodePort ? 1000 : code == kElemCodeRailyard ? 100 : 0;
            if (per == 0) continue;
            c.supplyReq = std::max(0, c.supplyReq - n * per);
            c.fuelReq = std::max(0, c.fuelReq - n * per);
        }
    }
}

void ReportCityShortages(int side) {
    for (int id = 1; id < LocationCount(); ++id) {
        City_s& c = gCities.city[id];
        if (c.player != side) continue;
        // The percentages are taken before the unit requests come off, so they show how well the
        // full demand was met.
        c.supplyPct = uint8_t(ClampedPercent(c.supplyStore, c.supplyReq, 100, 0));
        c.fuelPct = uint8_t(ClampedPercent(c.fuelStore, c.fuelReq, 100, 0));
        if (gLogisticsLogOn && ((c.supplyReq > 0 && c.supplyPct < 100) || (c.fuelReq > 0 && c.fuelPct < 100)))
            LogLogistics(u"[%d] %s has shortages (%d%% supply - %d/%d, %d%% fuel - %d/%d)", id,
                         CityLogName(id), int(c.supplyPct), int(c.supplyStore), int(c.supplyReq),
                         int(c.fuelPct), int(c.fuelStore), int(c.fuelReq));
    }
    const int end = UnitEnd();
    for (int id = 1; id < end; ++id) {
        Unit_s& u = gUnits[id];
        if (u.player != side || (u.hqSupply <= 0 && u.hqFuel <= 0)) continue;
        const int loc = u.x < 1 ? u.hhq - kUnitRefLocation : u.supplyDumpCity;
        if (IsLiveLocation(loc)) {
            City_s& c = gCities.city[loc];
            // Ports and railyards may have cut the requirement since the request was added, so the
            // subtraction stops at 0: with 200 left and 800 requested, only 200 come off.
            c.supplyReq -= std::min(std::max(u.hqSupply, 0), std::max(c.supplyReq, 0));
            c.fuelReq -= std::min(std::max(u.hqFuel, 0), std::max(c.fuelReq, 0));
        }
        // Clearing the requests keeps a second call from subtracting them twice.
        u.hqSupply = u.hqFuel = 0;
    }
}

// Cut-off towns with an enemy within 4 hexes suffer damage to their manpower slots, which can cost
// men or start an evacuation.
void PressureUnlinkedPopulation(int location) {
    if (!IsLiveLocation(location)) return;
    City_s& c = gCities.city[location];
    const int side = c.player;
    if (NearestEnemyDistanceToHex(c.x, c.y, side) > 4) return;
    const int64_t sum = int64_t(RailGridAt(c.x, c.y)) + SupplyGridAt(c.x, c.y);
    int k = 25;
    if (sum != 0) {
        // The pressure grows with the two grid values: a sum of 12000 gives 7, anything under 6000
        // gives none, and 30000 or more gives the full 25. A sum of exactly 0 also counts as 25.
        k = int(std::min<int64_t>(sum / 1000 - 5, 25));
        if (k < 1) return;
    }
    for (int slot = 0; slot < 20; ++slot) {
        if (FactoryCode(c, slot) != kElemCodeManpower || c.fNum[slot] <= 0) continue;
        const int damage = c.damage[slot] + k;
        // Only the damage past 99 can cost men or move the factory, but the
        // draws are made for every slot the pressure reaches.
        const int x = std::max(0, damage - 99);
        // Stored damage stops at 99 and the excess becomes the chance: 90 plus 25 is 115, so 99 is
        // kept and x is 16. That 16 is set against a draw of range 100 for losing men, and of
        // range 20 for evacuating.
        c.damage[slot] = uint8_t(std::min(damage, 99));
        if (EngRandom1(6) < c.fNum[slot] && EngRandom(100) < x) {
            --c.fNum[slot];
            if (side >= 0 && side <= 2)
                gGameState.manpowerLostToDamage[side] =
                    int16_t(std::min<int>(gGameState.manpowerLostToDamage[side] + 1, INT16_MAX));
        }
        if (EngRandom1(4) < c.fNum[slot] && EngRandom(20) < x) EvacuateFactory(location, slot);
    }
}

// Moves manpower points from a slot to other towns of the same nation held by its own side. The
// early returns decide whether it may happen: not before July 1941, only German or Soviet towns,
// not while the nation's own side is the one to move, and for Soviet towns only before 1943.
void EvacuateFactory(int location, int slot) {
    if (!IsLiveLocation(location) || slot < 0 || slot >= 20) return;
    if (IsDateBefore(1941, 7, 1)) return;
    City_s& L = gCities.city[location];
    // A slot holding less than a quarter of the town's pop is left alone: at pop 20 it needs at
    // least 5 points.
    if (L.pop / 4 > L.fNum[slot] || (L.nat != kNationGermany && L.nat != kNationSoviet)) return;
    const int mover = gGameState.playerSide;
    if (L.nat == kNationGermany && mover == kSideAxis) return;
    if (L.nat == kNationSoviet) {
        if (mover == kSideSoviet) return;
        if (mover == kSideAxis && (IsNorthernListHex(L.x, L.y) || IsSouthernListHex(L.x, L.y))) return;
        if (!IsDateBefore(1943, 1, 1)) return;
    }
    const int receiving = L.nat == kNationGermany ? kSideAxis : kSideSoviet;
    if (EngRandom1(4) > L.fNum[slot]) return;
    int bestScore = 999, best = 0, grown = 0;
    const int end = LocationEnd();
    do {
        for (int id = 1; id < end; ++id) {
            const City_s& c = gCities.city[id];
            if (c.nat != L.nat || c.player != receiving) continue;
            const bool offMap = c.x < 1;
            // Receivers on the map must be more than 14 hexes from the enemy. This also rules out
            // an on-map town under pressure itself, since pressure needs an enemy within 4.
            if (!offMap && NearestEnemyDistanceToHex(c.x, c.y, c.player) <= 14) continue;
            // The draw of range 200 outweighs most distances, so evacuees scatter and do not all
            // go to the closest town. Places off the map count as 25 hexes away.
            const int score = (offMap ? 25 : HexDistance(c.x, c.y, L.x, L.y)) + EngRandom(200);
            if (score < bestScore) {
                bestScore = score;
                best = id;
            }
        }
        // The point leaves the slot even when no receiver was found.
        --L.fNum[slot];
        if (best != 0) {
            City_s& to = gCities.city[best];
            const int toSide = std::clamp<int>(to.player, 0, 2);
            gGameState.manpowerEvacuated[toSide] =
                int16_t(std::min<int>(gGameState.manpowerEvacuated[toSide] + 1, INT16_MAX));
            for (int s2 = 0; s2 < 20; ++s2) {
                if (FactoryCode(to, s2) != kElemCodeManpower) continue;
                // The count is held at 255 so that it cannot wrap round to 0.
                if (to.fNum[s2] < 255) ++to.fNum[s2];
                ++grown;
                ShowTimedMessage(u"%s population evacuates ~ to %s", CityLogName(location),
                                 CityLogName(best));
            }
        }
    } while (EngRandom1(4) < L.fNum[slot] && EngRandom1(6) > grown && L.fNum[slot] > L.pop / 2);
}

// Runs the whole city supply step for one side. The grids come first because the later calls read
// them, and the shortfall is measured again after MoveSupplyToMap because that changes the stores.
void RunSupplyCitiesStep(int side) {
    GameState_s& gs = gGameState;
    if (side >= 0 && side <= 3) gs.supplyCoverPct[side] = 100;
    gs.storeShortfall = 0;
    // The step starts with a capacity that hardly binds; what the transfers really used is taken
    // off at the end.
    gs.railCapacity = kStoreUnlimitedRail;
    BuildSupplyGrids();
    SupplyCities(side, kCityNetMeasure, 0);
    MoveSupplyToMap(side);
    SupplyCities(side, kCityNetMeasure, 0);
    ApplyUnitTruckAttrition(side, 0);
    RequestUnitSupplies(side);
    // Each pair is a store kind and a flag. Every kind runs with flag 0 before flag 1, so true
    // surpluses are used up before a source is asked to go below its own requirement.
    static const int kFirstSeries[8][2] = {{0, 0}, {0, 1}, {2, 0}, {2, 1}, {1, 0}, {1, 1}, {3, 0}, {3, 1}};
    for (const auto& tf : kFirstSeries)
        SupplyCities(side, tf[0], tf[1]);
    UpdateCityStoresFromFactories(side);
    static const int kSecondSeries[4][2] = {{0, 0}, {0, 1}, {3, 0}, {3, 1}};
    for (const auto& tf : kSecondSeries)
        SupplyCities(side, tf[0], tf[1]);
    ReportCityShortages(side);
    // What is left is split for later use, one fiftieth for vehicles: after 1,000,000 tons used,
    // 8,999,999 remain, of which 179,999 are kept for vehicles and 8,820,000 are usable.
    gs.railCapacity = ClampI32(int64_t(gs.railCapacity) - gs.railUsed);
    gs.railForVehicles = gs.railCapacity / 50;
    gs.usableRail = gs.railCapacity - gs.railForVehicles;
    if (side >= 0 && side <= 3) gs.supplyCoverPct[side] = 100;
}
