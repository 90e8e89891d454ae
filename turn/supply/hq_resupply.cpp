/*
 * Counts what a side's units want in tons, then draws those tons from location stores into the
 * dumps of its command HQs. ComputeSupplyDemand must run first: it sets each HQ's demand, the
 * vehicle and fuel needs and the cover percent that SupplyAllHqUnits and ResupplyUnitFromSource
 * later use to cut each draw. A draw passes through cuts for hex, range, path and vehicle pool,
 * lands in the HQ's dump, and the HQ then takes its own share for itself and the units it holds.
 * An HQ beyond the network may instead draw from ports through the kPseudoHq slot. Demands, dumps
 * and location stores are in tons, while unit stocks and wants are in pounds.
 */
#include "turn/supply/hq_resupply.h"

#include <algorithm>

#include "forces/leaders/leader_checks.h"
#include "ground/move/sea_zones.h"
#include "ground/values/combat_modifiers.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/supply_amounts.h"
#include "turn/supply/supply_log.h"
#include "turn/supply/supply_network.h"
#include "turn/supply/supply_status.h"

// Vehicles used by hauls, per side 0..3. ComputeSupplyDemand zeroes the side's entry and
// AddHaulRequirement adds to it, without the doubling of a failed leader check.
int32_t gResupplyVehicles[4];

namespace {

// Exclusive end of the unit loops: slots from kFirstScratchUnit on stay out of every side-wide
// pass, even when gUnitCount reaches beyond them.
int ResupplyUnitEnd() {
    return std::min<int>(gUnitCount, kFirstScratchUnit);
}

const char16_t* KindText(int mode) {
    return mode == kDeliverSupplies ? u"supplies" : u"fuel";
}

// The trace that seeds every location of the side gives the same marks for
// every HQ of a phase: it is run again only when another trace has run since.
int gSeedAllSide = -1, gSeedAllMode = -1, gSeedAllGeneration = -1;

// Reuse needs the same side, the same mode and an unchanged gTraceGeneration; PlainSupplySearches
// switches it off so that each call traces anew.
void TraceAllLocations(int side, int mode) {
    if (!PlainSupplySearches() && side == gSeedAllSide && mode == gSeedAllMode &&
        gTraceGeneration == gSeedAllGeneration)
        return;
    TraceSupplyNetwork(side, mode, 2);
    gSeedAllSide = side;
    gSeedAllMode = mode;
    // Read after the trace has run, so the number kept belongs to this trace's own marks.
    gSeedAllGeneration = gTraceGeneration;
}

// Both side-wide passes call this first, so marks kept from an earlier pass are not taken over
// even if no other trace has run since.
void ForgetSeedAllTrace() {
    gSeedAllSide = gSeedAllMode = gSeedAllGeneration = -1;
}

// Zero stands for "nothing recorded yet", so callers must pass at least 1. Recording 80, 60 and 90
// in turn leaves 60.
void KeepLowest(int32_t& field, int c) {
    if (field == 0 || c < field) field = c;
}

// Adds 0 vehicles: the call is made for the pool figure it answers.
int VehiclePool(int side) {
    return AddPoolVehicles(side, 0);
}

} // namespace

// Multiplies the fuel of a haul both when demand is counted and when tons are moved, so the two
// agree on the weather. A hex whose zone is out of range counts as clear, factor 1.
int HaulWeatherFactor(int x, int y) {
    const int zone = GetWeatherZone(x, y);
    const int w = zone >= 0 && zone < kWeatherZones ? gGameState.weather[zone] : kWeatherClear;
    switch (w) {
    case kWeatherMud:
        return 3;
    case kWeatherSnow:
        return 2;
    case kWeatherBlizzard:
        return 4;
    default:
        return 1;
    }
}

// Tops up the side's vehicle fuel from linked locations, lowest id first, never taking a store
// below its own fuelReq. With a need of 1000 and 400 in stock, 600 are missing: a location storing
// 900 with a requirement of 500 gives 400, and the next ones supply the last 200.
void GatherCitySurplusSupplies(int side) {
    GameState_s& gs = gGameState;
    if (side < 0 || side > 3) return;
    int64_t need = int64_t(gs.vehicleFuelNeed[side]) - gs.vehicleFuel[side];
    for (int id = 1; id < LocationCount() && need >= 1; ++id) {
        City_s& c = gCities.city[id];
        if (c.player != side || c.linkedToMain == 0) continue;
        const int64_t surplus = int64_t(c.fuelStore) - c.fuelReq;
        if (surplus <= 0) continue;
        const int64_t give = std::min(surplus, need);
        gs.vehicleFuel[side] = ClampI32(int64_t(gs.vehicleFuel[side]) + give);
        gSupplyBalance.vehicleFuelTons += give;
        c.fuelStore = ClampI32(int64_t(c.fuelStore) - give);
        need -= give;
    }
}

// Adds one haul from the nearest railhead to the side's vehicle and fuel needs. A unit with no
// railhead within 25 hexes, or one costing more than 100 MP to reach, adds nothing. It only adds,
// so the totals must be zeroed before a new count.
void AddHaulRequirement(int side, int unit, int tons, int mode) {
    GameState_s& gs = gGameState;
    if (!IsUnitId(unit) || side < 0 || side > 3) return;
    const int ux = GetUnitHexX(unit), uy = GetUnitHexY(unit);
    HexXY_s rail{-1, -1};
    FindNearestRailhead(side, ux, uy, &rail, 25);
    if (rail.x < 0) return;
    const int d = HexDistance(ux, uy, rail.x, rail.y);
    int m = 0;
    if (d > 25) return;
    if (d > 0) {
        m = ScratchPathMp(unit, rail.x, rail.y, 100);
        if (m > 100) return;
    }
    const int64_t t = std::max(tons, 0);
    const UnitVehicles_s v = GetUnitVehicles(unit, true);
    // Trips below 5 MP are charged as 5. With 20 vehicles counted, 190 tons, 100 held and 50 MP
    // this is 20 + 50 * (190 + 10) / 1000 = 30. In clear weather at level 100 without build-up
    // that gives 30 fuel and 30 + 190 + 10 = 230 vehicles.
    const int64_t vehiclesUsed = v.count + int64_t(std::max(m, 5)) * (t + v.held / 10) / 1000;
    int64_t fuel = vehiclesUsed * HaulWeatherFactor(ux, uy);
    if (gUnits[unit].buildUp) fuel *= 2;
    const int level = LogisticsLevel(side);
    if (level != 100) fuel = fuel * 100 / LogisticsLevelDivisor(side);
    int64_t vehicles = fuel + t + v.held / 10;
    // A failed leader check doubles both needs, so the 30 fuel and 230 vehicles above become 60
    // and 460.
    if (!RollLeaderAdminCheck(unit)) {
        fuel *= 2;
        vehicles *= 2;
    }
    gs.vehicleFuelNeed[side] = ClampI32(int64_t(gs.vehicleFuelNeed[side]) + fuel);
    gs.vehicleNeed[side] = ClampI32(int64_t(gs.vehicleNeed[side]) + vehicles);
    gResupplyVehicles[side] = ClampI32(int64_t(gResupplyVehicles[side]) + vehiclesUsed);
    if (gLogisticsLogOn)
        LogLogistics(
            u"[%d] %s %s requires %d vehicles and %d fuel to move %d tons of %s over %d hexes (%d MP)", unit,
            UnitLogName(unit), UnitLogSuffix(unit), ClampI32(vehicles), ClampI32(fuel), tons, KindText(mode),
            d, m);
}

// Works in passes: reset the side's records, sum the wants of units on the map, take off what HQ
// dumps already hold, then compare with the surplus of linked locations. Answers the percent of
// the want that can be covered, which later cuts every HQ's draw, or 0 for a side other than 1 or
// 2.
int ComputeSupplyDemand(int side) {
    GameState_s& gs = gGameState;
    if (side < 1 || side > 2) return 0;
    // Units stand still while the demand is counted: the haul of supplies and
    // that of fuel search the same path from the railhead.
    const ScratchPathScope_s paths;
    ForgetSeedAllTrace();
    TraceSupplyNetwork(side, 5, 0);
    // AddHaulRequirement only adds, so old totals would be counted twice without this reset.
    gs.vehicleNeed[side] = gs.vehicleFuelNeed[side] = 0;
    gResupplyVehicles[side] = 0;
    const int end = ResupplyUnitEnd();
    for (int id = 1; id < end; ++id) {
        Unit_s& u = gUnits[id];
        if (u.player == side) {
            u.hqSupply = u.hqFuel = 0;
            if (!IsPartisanUnit(id)) {
                u.inSupply = 0;
                UnitAux_s& aux = gUnitAux[id];
                // These percents show the stocks a unit has before any delivery of this count, and
                // may pass 100, up to 9999, for a unit with more than it needs.
                aux.supplyGotPct = ClampedPercent(u.sup, u.sNeed, 9999, 0);
                aux.ammoGotPct = ClampedPercent(u.ammo, u.aNeed, 9999, 0);
                aux.fuelGotPct = ClampedPercent(u.fuel, u.fNeed, 9999, 0);
            }
            gUnitAux[id].hqBuildUpUsed = u.buildUp;
        }
        // Done for units of every side, not only the one being counted.
        if (u.sup < 0) u.sup = 0;
        if (u.ammo < 0) u.ammo = 0;
        if (u.fuel < 0) u.fuel = 0;
    }
    int64_t supplyWant = 0, fuelWant = 0;
    const int level = LogisticsLevel(side);
    for (int id = 1; id < end; ++id) {
        Unit_s& u = gUnits[id];
        if (u.player != side || u.x <= 0 || u.hhq >= kUnitRefLocation || IsPartisanUnit(id) ||
            !IsUnitOnMap(id))
            continue;
        const int h = SupplyingHqUnit(id);
        // Build-up raises the want: a buildUp of 30 asks for 130 / 100 of the normal amount.
        SupplyWants_s w = GetUnitAndSupportWant(id, 100 + u.buildUp, 100, 1, 1, false);
        int range = 0, mp = 0;
        // An HQ counts as near to itself. The test of h against 0 comes first, so IsUnitNearHq is
        // not asked about a missing HQ.
        const bool near = h != 0 && (h == id || IsUnitNearHq(id, h, &range, &mp));
        if (!near && u.hq == kHqNone) {
            // Units that are no HQ and have none in reach want less: level 100 gives 50 percent,
            // level 120 gives 70, and from level 150 on there is no cut.
            const int c = std::clamp(level - 50, 50, 100);
            w.supplies = w.supplies * c / 100;
            w.ammo = w.ammo * c / 100;
            w.fuel = w.fuel * c / 100;
        }
        const int ts = LbsToTons(w.supplies + w.ammo);
        // The extra ton is for the haul only, so a unit wanting 0 tons is still charged for moving
        // 1; the HQ's demand and the side total get the plain figure.
        AddHaulRequirement(side, id, ts + 1, kDeliverSupplies);
        if (near) gUnits[h].hqSupply = ClampI32(int64_t(gUnits[h].hqSupply) + ts);
        supplyWant += ts;
        const int tf = LbsToTons(w.fuel);
        AddHaulRequirement(side, id, tf + 1, kDeliverFuel);
        if (near) gUnits[h].hqFuel = ClampI32(int64_t(gUnits[h].hqFuel) + tf);
        fuelWant += tf;
    }
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != side || !IsCommandHqLevel(u.hq) || !IsUnitOnMap(id)) continue;
        // Only as much of a dump counts as its own HQ demands: with 500 tons in the dump and a
        // demand of 200, 200 come off. The other 300 must not hide the want of another HQ.
        supplyWant -= std::min<int64_t>(HqDump(id, kDeliverSupplies), std::max(0, u.hqSupply));
        fuelWant -= std::min<int64_t>(HqDump(id, kDeliverFuel), std::max(0, u.hqFuel));
    }
    int64_t availSupplies = 0, availFuel = 0;
    for (int id = 1; id < LocationCount(); ++id) {
        const City_s& c = gCities.city[id];
        if (c.player != side || c.linkedToMain == 0) continue;
        // A location short of its own requirement counts as 0 and does not eat into the surplus of
        // others.
        availSupplies += std::max<int64_t>(int64_t(c.supplyStore) - c.supplyReq, 0);
        availFuel += std::max<int64_t>(int64_t(c.fuelStore) - c.fuelReq, 0);
    }
    const int supplyPct = ClampedPercent(availSupplies, supplyWant, 999999, 0);
    const int fuelPct = ClampedPercent(availFuel, fuelWant, 999999, 0);
    // Unit ids start at 1, so slot 0 belongs to no unit and carries side totals.
    gUnitAux[0].sideTotals[0] = supplyPct;
    gUnitAux[0].sideTotals[1] = fuelPct;
    AddEventMessage(kEventCatSupplyUsage, u"Units want %d tons of SUPPLIES, %d tons are available (%d%%)",
                    ClampI32(supplyWant), ClampI32(availSupplies), supplyPct);
    AddEventMessage(kEventCatSupplyUsage, u"Units want %d tons of FUEL, %d tons are available (%d%%)",
                    ClampI32(fuelWant), ClampI32(availFuel), fuelPct);
    LogLogistics(
        u">> Supply need %d of %d, fuel need %d of %d, vehicle need %d, vehicle fuel need %d, usable rail %d",
        ClampI32(supplyWant), ClampI32(availSupplies), ClampI32(fuelWant), ClampI32(availFuel),
        int(gs.vehicleNeed[side]), int(gs.vehicleFuelNeed[side]), int(gs.usableRail));
    // Supplies and fuel share the usable rail, so they are judged together. A want of 10000 tons
    // with 9000 available and 8000 tons of usable rail gives 80 percent.
    const int64_t want = supplyWant + fuelWant;
    gs.supplyCoverPct[side] =
        ClampedPercent(std::min<int64_t>(availSupplies + availFuel, gs.usableRail), want, 100, 0);
    gs.supplyWantTotal = ClampI32(want);
    return gs.supplyCoverPct[side];
}

// Serves each command HQ of the side on the map, relying on the demands and vehicle need left by
// ComputeSupplyDemand. Phase 0 reads the vehicle pool; later phases use the stored pool and may
// raise demands when vehicles are left over.
void SupplyAllHqUnits(int side) {
    GameState_s& gs = gGameState;
    if (side < 1 || side > 2) return;
    ForgetSeedAllTrace();
    LogLogistics(u">> SupplyAllHqUnits (%d player, %d supplyPhase)", side, int(gs.supplyPhase));
    const int end = ResupplyUnitEnd();
    if (SupplyPhaseIndex() == 0) {
        gs.poolVehicles = VehiclePool(side);
        gUnitAux[0].poolPct[0] = 0;
    } else {
        const int pool = gs.poolVehicles;
        // The unneeded part of the pool, at most 25 percent. A pool of 10000 with a need of 8000
        // gives 20 and raises the need to 9600; a need of 5000 would give 50, cut to 25.
        const int spare =
            ClampedPercent(std::max<int64_t>(int64_t(pool) - gs.vehicleNeed[side], 0), pool, 25, 0);
        gUnitAux[0].poolPct[1] = spare;
        if (spare > 0) {
            LogLogistics(u">> Increasing vehicle need of %d by %d%% to get more supplies",
                         int(gs.vehicleNeed[side]), spare);
            gs.vehicleNeed[side] = ClampI32(int64_t(gs.vehicleNeed[side]) * (100 + spare) / 100);
            for (int id = 1; id < end; ++id) {
                Unit_s& u = gUnits[id];
                // Extra is offered only to units in supply, without build-up and with their full
                // movement percent.
                if (u.player != side || u.inSupply < 1 || u.inSupply > 11 || u.buildUp != 0 ||
                    GetUnitMovePercent(id) != 100 || !IsUnitOnMap(id))
                    continue;
                if (u.hq == kHqNone) {
                    // A unit that is no HQ asks for more through its own needs, while a command HQ
                    // with at least half its vehicles raises the demand it carries for its
                    // dependents.
                    u.sNeed = ClampI32(int64_t(u.sNeed) * (100 + spare) / 100);
                    u.aNeed = ClampI32(int64_t(u.aNeed) * (100 + spare) / 100);
                    u.fNeed = ClampI32(int64_t(u.fNeed) * (100 + spare) / 100);
                } else if (IsCommandHqLevel(u.hq) && u.vNeed / 2 <= u.truck) {
                    u.hqSupply = ClampI32(int64_t(u.hqSupply) * (100 + spare) / 100);
                    u.hqFuel = ClampI32(int64_t(u.hqFuel) * (100 + spare) / 100);
                } else {
                    continue;
                }
                if (gLogisticsLogOn)
                    LogLogistics(u"[%d] %s %s will try to get more supplies", id, UnitLogName(id),
                                 UnitLogSuffix(id));
            }
        }
    }
    // Supplies go to all HQs before any fuel is drawn. Both use up the same railCapacity, so
    // swapping the loops would let the first HQs' fuel crowd out the supplies of later ones.
    for (int mode : {kDeliverSupplies, kDeliverFuel})
        for (int id = 1; id < end; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != side || !IsCommandHqLevel(u.hq) || !IsUnitOnMap(id)) continue;
            ResupplyUnitFromSource(id, mode, id);
        }
}

// Brings one kind of goods to one HQ: work out the want, find a source, draw through the cuts,
// then share out part of the dump. True means a source was in reach and something was wanted, or
// that ports gave; the tons drawn may still be 0.
bool ResupplyUnitFromSource(int U, int mode, int logUnit) {
    GameState_s& gs = gGameState;
    if (!IsUnitId(U)) return false;
    Unit_s& u = gUnits[U];
    UnitAux_s& aux = gUnitAux[U];
    const int s = u.player;
    const int p = SupplyPhaseIndex(), k = DeliveryKind(mode);
    const bool supplies = mode == kDeliverSupplies;
    const int ux = GetUnitHexX(U), uy = GetUnitHexY(U);
    bool result = false;

    // Must come before the grid reads below, which rely on marks for this side and mode.
    TraceAllLocations(s, mode);

    // Want in tons.
    int32_t& demand = supplies ? u.hqSupply : u.hqFuel;
    if (demand < 0) demand = 0;
    if (HqDump(U, mode) < 0) SetHqDump(U, mode, 0);
    // The want is then adjusted step by step. A demand of 500 with 100 in the dump gives 400,
    // level 120 makes it 480, a cover of 80 percent leaves 384, and a rail capacity of 300 leaves
    // 300. The wanted figure is recorded before these steps.
    int64_t want = std::max<int64_t>(int64_t(demand) - HqDump(U, mode), 0);
    (supplies ? aux.supplyWanted[p] : aux.fuelWanted[p]) = ClampI32(want);
    const int level = LogisticsLevel(s);
    if (level > 100) want = want * level / 100;
    // First-winter cut for Axis units other than Finnish ones. Build-up halves the loss: 50
    // percent becomes 75 before 1942, and 75 becomes 88 from then on.
    if (s == kSideAxis && u.nat != kNationFinland && IsUnitInFirstWinterHex(U)) {
        int c = 0;
        if (IsDateBefore(1942, 1, 1))
            c = u.buildUp ? 75 : 50;
        else
            c = u.buildUp ? 88 : 75;
        aux.winterPct = c;
        want = want * c / 100;
    }
    if (s >= 0 && s <= 3 && gs.supplyCoverPct[s] < 100) want = want * gs.supplyCoverPct[s] / 100;
    // The capacity is shared by all HQs and shrinks with each draw; once used up, the want is 0
    // and nothing more is taken.
    want = std::min<int64_t>(want, std::max(gs.railCapacity, 0));

    // Source.
    HexXY_s rail{-1, -1};
    FindNearestRailhead(s, ux, uy, &rail, 25);
    const int32_t gridHere = SupplyGridAt(ux, uy);
    // A railhead across water is looked for only if the supply trace reached this hex.
    if (rail.x < 0 && gridHere > 0) FindNearestRailheadAcrossWater(s, ux, uy, &rail);
    int L = 0, range = 0, m = 0;
    bool allowed = false;
    int drawX = 0, drawY = 0;
    int64_t taken = 0;
    if (rail.x >= 0) {
        // The giver is the location noted on the unit; the railhead found serves as the hex
        // checked before the draw.
        L = u.supplyDumpCity;
        const int32_t r = RailGridAt(ux, uy);
        // Grid values are in thousandths, so 34500 in the supply grid means 34 MP. A 0 means not
        // reached and becomes 26 hexes or 101 MP, one past the limits tested below.
        range = r == 0 ? 26 : r / 1000;
        m = gridHere == 0 ? 101 : gridHere / 1000;
        allowed = range <= 25 && m <= 100;
        drawX = rail.x;
        drawY = rail.y;
    } else if (p == 1 && U < kFirstScratchUnit && gridHere < 1 && GetAdjacentSeaZone(ux, uy) >= 0 &&
               DrawBeachheadSupply(U, mode)) {
        // Ports gave to the kPseudoHq dump, in phase 1 only and for a unit beside a sea zone. The
        // demand is set anew to the want of the HQ and its support units, replacing the sum over
        // dependents.
        const SupplyWants_s w = GetUnitAndSupportWant(U, 100 + u.buildUp, 100, 1, 1, false);
        const UnitAux_s& qa = gUnitAux[kPseudoHq];
        int g = HqDump(kPseudoHq, mode);
        if (supplies) {
            u.hqSupply = LbsToTons(w.supplies + w.ammo);
            aux.supplyWanted[1] = std::max(u.hqSupply - HqDump(U, mode), 0);
        } else {
            u.hqFuel = LbsToTons(w.fuel);
            aux.fuelWanted[1] = std::max(u.hqFuel - HqDump(U, mode), 0);
        }
        // Only what fits under kDumpMax moves over; the rest stays in the pseudo HQ's dump.
        g = std::min(g, kDumpMax - HqDump(U, mode));
        SetHqDump(kPseudoHq, mode, int64_t(HqDump(kPseudoHq, mode)) - g);
        SetHqDump(U, mode, int64_t(HqDump(U, mode)) + g);
        int32_t& got = supplies ? aux.supplyGot[1] : aux.fuelGot[1];
        got = ClampI32(int64_t(got) + int64_t(g) * kPoundsPerTon);
        aux.received[1][k] += g;
        // DrawBeachheadSupply writes its records to the pseudo HQ, so they are copied before
        // another draw reuses that slot.
        aux.source[1][k] = qa.source[1][k];
        aux.railPct[1] = qa.railPct[1];
        aux.pathRange[1] = qa.pathRange[1];
        aux.pathRangePct[1] = qa.pathRangePct[1];
        aux.pathMp[1] = qa.pathMp[1];
        aux.pathMpPct[1] = qa.pathMpPct[1];
        aux.poolPct[1] = qa.poolPct[1];
        aux.winterPct = qa.winterPct;
        u.inSupply = kInSupplySpecial;
        taken = g;
        result = true;
        // The tons are already in the dump and no location was chosen, so the draw from a store is
        // skipped.
        goto report;
    } else {
        // Last resort without a railhead: a location in the HQ's own hex or next to it.
        L = FindSupplyCityForHq(U, mode);
        if (L > 0) {
            const City_s& c = gCities.city[L];
            const int d = HexDistance(ux, uy, c.x, c.y);
            range = d;
            if (d == 0) {
                allowed = true;
                m = 0;
            } else if (d <= 25) {
                m = ScratchPathMp(U, c.x, c.y, 100);
                allowed = m <= 100;
            }
            drawX = c.x;
            drawY = c.y;
        }
    }

    // Draw.
    if (IsLiveLocation(L) && IsHexOnWorkGrid(drawX, drawY) && allowed && want > 0) {
        City_s& c = gCities.city[L];
        int32_t& store = supplies ? c.supplyStore : c.fuelStore;
        const int64_t have = std::max(store, 0);
        const int pct = supplies ? c.supplyPct : c.fuelPct;
        // A location that can fill only part of its requirement gives the same part here, rounded
        // up: 30 percent of 5 tons is 2.
        if (pct < 100) want = CeilDiv64(int64_t(pct) * want, 100);
        if (have > 0) {
            int t = int(std::min(want, have));
            // Each cut works on the tons left by the one before and rounds up. At level 100
            // without build-up, 100 tons at 80 percent hex efficiency become 80; a range of 15
            // against a limit of 10 gives 66 percent, so 53; 20 MP is within the limit; half the
            // vehicles leave 27. The vehicle step comes last since it charges fuel for the tons
            // that reach it.
            t = ScaleByHexEfficiency(U, ux, uy, t);
            t = ScaleByPathRange(U, range, t);
            t = ScaleByPathMp(U, m, t);
            t = ScaleDeliveryForVehiclePool(U, range, m, t, logUnit, mode);
            gUnitAux[0].hqDrawn = ClampI32(int64_t(gUnitAux[0].hqDrawn) + t);
            aux.hqDrawn = ClampI32(int64_t(aux.hqDrawn) + t);
            gs.railCapacity = ClampI32(int64_t(gs.railCapacity) - t);
            // Limited to the room in the dump before the store is touched, so store and dump
            // change by the same tons.
            t = std::min(t, kDumpMax - HqDump(U, mode));
            if (t > 0) {
                store = ClampI32(int64_t(store) - t);
                SetHqDump(U, mode, int64_t(HqDump(U, mode)) + t);
                int32_t& got = supplies ? aux.supplyGot[p] : aux.fuelGot[p];
                // supplyGot and fuelGot count pounds, while received counts tons.
                got = ClampI32(int64_t(got) + int64_t(t) * kPoundsPerTon);
                aux.received[p][k] += t;
                taken = t;
            }
        }
        result = true;
    }
    // Follows from the trace alone, whether or not tons arrived: a mark of 4200 gives 5.
    if (gridHere >= 1 && gridHere <= kSupplyRangeLast) u.inSupply = uint8_t(gridHere / 1000 + 1);
    // The source is recorded only when goods came, so a fruitless try leaves the earlier record.
    if (taken > 0) {
        aux.source[p][k] = L;
        aux.pathRange[p] = range;
        aux.pathMp[p] = m;
    }

report:
    // Scratch units stop here: they have no fill percent to work out and no share to hand on.
    if (U >= kFirstScratchUnit) {
        aux.hqStore[p][k] = 100;
        return result;
    }
    if (gLogisticsLogOn) {
        const City_s& c = CityAt(L);
        LogLogistics(u"[%d] %s %s resupplies with %s (%d rg, %d len, %d need, %d got, %d city, %d store, %d "
                     u"req, %d%% pct)",
                     U, UnitLogName(U), UnitLogSuffix(U), KindText(mode), range, m, ClampI32(want),
                     ClampI32(taken), L, int(supplies ? c.supplyStore : c.fuelStore),
                     int(supplies ? c.supplyReq : c.fuelReq), int(supplies ? c.supplyPct : c.fuelPct));
    }

    // Fill percent of the HQ's dependents.
    int q = 0;
    // In phase 0, or after a draw from ports, the dump is measured against the HQ's demand.
    // Otherwise the needs of dependents that can be reached are summed afresh, so deliveries made
    // since the demand was counted are taken into account.
    if (p == 0 || u.inSupply == kInSupplySpecial) {
        q = ClampedPercent(HqDump(U, mode), supplies ? u.hqSupply : u.hqFuel, 100, 0);
    } else {
        int64_t ds = 0, da = 0, df = 0;
        SumHqDependentsNeeds(U, &ds, &da, &df, 1, true);
        q = ClampedPercent(HqDump(U, mode), supplies ? LbsToTons(ds + da) : LbsToTons(df), 100, 0);
    }
    aux.hqStore[p][k] = q;

    // The HQ's own share.
    const SupplyWants_s full = GetUnitAndSupportWant(U, 100 + u.buildUp, 100, 1, 1, false);
    if (supplies) {
        // The HQ takes the fill percent of its own want and no more: at 60 percent, wants of 40000
        // and 20000 lbs become 24000 and 12000. The rest of the dump is left for its dependents.
        const int64_t s2 = full.supplies * q / 100, a2 = full.ammo * q / 100;
        const int t = std::min(LbsToTons(ScaleDeliveryForVehicles(U, U, 0, 0, s2 + a2)), HqDump(U, mode));
        int64_t gotS = 0, gotA = 0;
        if (t > 0) {
            // Demand and dump fall together, so the gap between them stays as it was: 500 and 300
            // become 450 and 250 after taking 50, and a later phase still sees 200 missing.
            u.hqSupply = ClampI32(int64_t(u.hqSupply) - t);
            SetHqDump(U, mode, HqDump(U, mode) - t);
            // Holds a sum of tons here, in spite of its name.
            aux.hqSupplyPct[p] += t;
            int64_t A = 0, B = 0;
            SplitTonsBetween(t, s2, a2, &A, &B);
            u.sup = ClampI32(int64_t(u.sup) + A);
            gotS = A;
            // The amount answered, not B, feeds the log and the percent passed to held units.
            gotA = TakeAmmunition(U, B);
            if (gLogisticsLogOn)
                LogLogistics(u"[%d] %s %s resupplied itself with %d lbs of supplies and %d lbs of ammo using "
                             u"%d tons of supplies",
                             U, UnitLogName(U), UnitLogSuffix(U), ClampI32(A), ClampI32(gotA), t);
        }
        // Held units are served at the percent the HQ itself got of its full want. The call is
        // made even when the HQ took nothing, with 0 percent.
        PassHqSuppliesToHeldUnits(U, kDeliverSupplies, ClampedPercent(gotS, full.supplies, 100, 0),
                                  ClampedPercent(gotA, full.ammo, 100, 0));
    } else {
        const int64_t f2 = full.fuel * q / 100;
        const int t = std::min(LbsToTons(ScaleDeliveryForVehicles(U, U, 0, 0, f2)), HqDump(U, mode));
        int64_t gotF = 0;
        if (t > 0) {
            u.hqFuel = ClampI32(int64_t(u.hqFuel) - t);
            SetHqDump(U, mode, HqDump(U, mode) - t);
            gotF = int64_t(t) * kPoundsPerTon;
            u.fuel = ClampI32(int64_t(u.fuel) + gotF);
            aux.hqFuelPct[p] += t;
            if (gLogisticsLogOn)
                LogLogistics(u"[%d] %s %s resupplied itself with %d lbs of fuel using %d tons of fuel", U,
                             UnitLogName(U), UnitLogSuffix(U), ClampI32(gotF), t);
        }
        PassHqSuppliesToHeldUnits(U, kDeliverFuel, ClampedPercent(gotF, full.fuel, 100, 0), 0);
    }

    // Excess can go back only to a live source that is linked to the main network, and only while
    // the HQ's hex is in supply.
    if (IsLiveLocation(L) && u.inSupply >= 1 && u.inSupply <= kInSupplyLast &&
        gCities.city[L].linkedToMain != 0) {
        ReturnExcessSupplies(U, mode, L);
        ReturnSupportUnitsExcess(U, mode, L);
    }
    return result;
}

// Collects tons from ports on the sea zone beside the unit into the dump of kPseudoHq. That slot
// is shared by all such draws, so the caller must take the tons and records at once. False means
// no port gave, and the caller then looks for a nearby location.
bool DrawBeachheadSupply(int unit, int mode) {
    if (!IsUnitId(unit)) return false;
    const int p = SupplyPhaseIndex(), k = DeliveryKind(mode);
    SetUpPseudoHq(unit);
    Unit_s& q = gUnits[kPseudoHq];
    UnitAux_s& qa = gUnitAux[kPseudoHq];
    const Unit_s& u = gUnits[unit];
    SupplyWants_s w = GetUnitAndSupportWant(unit, 100 + u.buildUp, 100, 1, 1, false);
    // Ports meet 80 percent of the want at best, and a failed leader check cuts that by a fifth
    // again: 1000 lbs become 800, then 640.
    w.supplies = w.supplies * 8 / 10;
    w.ammo = w.ammo * 8 / 10;
    w.fuel = w.fuel * 8 / 10;
    if (!RollLeaderAdminCheck(unit)) {
        w.supplies = w.supplies * 8 / 10;
        w.ammo = w.ammo * 8 / 10;
        w.fuel = w.fuel * 8 / 10;
    }
    int64_t want = mode == kDeliverSupplies ? LbsToTons(w.supplies + w.ammo) : LbsToTons(w.fuel);
    if (IsCommandHqLevel(u.hq)) want = std::max<int64_t>(want - HqDump(unit, mode), 0);
    (mode == kDeliverSupplies ? q.hqSupply : q.hqFuel) = ClampI32(want);

    const int ux = GetUnitHexX(unit), uy = GetUnitHexY(unit);
    const int zone = GetAdjacentSeaZone(ux, uy);
    int giver = 0;
    bool met = false;
    // Up to four rounds over the ports. One is asked when its roll is below r, so more rolls let
    // it give in each later round, and several ports may share the want until it is met.
    for (int r = 1; r <= 4 && !met; ++r) {
        for (int id = 1; id < LocationCount() && !met; ++id) {
            City_s& c = gCities.city[id];
            // Takes a portValue of 100 or more; 99 divides down to 0 and is passed over.
            if (c.player != u.player || c.linkedToMain == 0 || c.portValue / 100 < 1) continue;
            if (GetSeaZone(c.x, c.y) != zone) continue;
            if (GetUnitRandom(unit, 4) >= r) continue;
            int32_t& store = mode == kDeliverSupplies ? c.supplyStore : c.fuelStore;
            const int64_t give = std::min<int64_t>(std::max(store, 0), want);
            if (give <= 0) continue;
            store = ClampI32(int64_t(store) - give);
            SetHqDump(kPseudoHq, mode, int64_t(HqDump(kPseudoHq, mode)) + give);
            want -= give;
            giver = id;
            met = want <= 0;
        }
    }
    if (giver == 0) return false;
    qa.hqStore[p][k] = 100;
    // Names the last port that gave, even if several did; the added 10000 sets it apart from a
    // plain location id.
    qa.source[p][k] = giver + 10000;
    // No range, path or vehicle cut applies to a draw from ports, so all count as 100 percent over
    // no distance.
    qa.railPct[p] = qa.pathRangePct[p] = qa.pathMpPct[p] = qa.poolPct[p] = 100;
    qa.pathRange[p] = qa.pathMp[p] = 0;
    qa.winterPct = 0;
    q.inSupply = kInSupplySpecial;
    if (gLogisticsLogOn)
        LogLogistics(u"[%d] %s %s uses beachhead supply to get %d tons of %s", unit, UnitLogName(unit),
                     UnitLogSuffix(unit), HqDump(kPseudoHq, mode), KindText(mode));
    return true;
}

// Picks the fullest store within one hex, the lower id among equals, and answers 0 when all are
// empty. Ids from 2000 on are not searched.
int FindSupplyCityForHq(int hq, int mode) {
    if (!IsUnitId(hq) || (mode != kDeliverSupplies && mode != kDeliverFuel)) return 0;
    const int side = gUnits[hq].player;
    const int hx = GetUnitHexX(hq), hy = GetUnitHexY(hq);
    int best = 0;
    int32_t bestStore = 0;
    const int end = std::min(LocationCount(), 2000);
    for (int id = 1; id < end; ++id) {
        const City_s& c = gCities.city[id];
        if (c.player != side || HexDistance(hx, hy, c.x, c.y) >= 2) continue;
        const int32_t store = mode == kDeliverSupplies ? c.supplyStore : c.fuelStore;
        if (store > 0 && store > bestStore) {
            best = id;
            bestStore = store;
        }
    }
    return best;
}

// Cuts tons only when playerSide is the Axis; otherwise they pass unchanged and no percent is
// recorded.
int ScaleByHexEfficiency(int hq, int x, int y, int tons) {
    if (gGameState.playerSide != kSideAxis) return tons;
    int e = std::clamp(GetHexLogisticsEfficiency(x, y), 1, 100);
    // Build-up halves the loss: 40 percent becomes 20 + 50 = 70, and 100 stays 100.
    if (UnitAt(hq).buildUp) e = CeilDiv(e, 2) + 50;
    KeepLowest(gUnitAux[IsUnitId(hq) ? hq : 0].railPct[SupplyPhaseIndex()], e);
    return int(CeilDiv64(int64_t(e) * tons, 100));
}

namespace {

// Beyond the limit the tons shrink in proportion to the excess. A value of 40 against a limit of
// 25 gives 62 percent, or 81 with build-up. Rounding up keeps at least one ton of any positive
// amount, and within the limit 100 is recorded.
int ScaleByLimit(int hq, int value, int limit, int tons, int32_t& lowest) {
    int c = 100;
    if (value > limit) {
        c = std::clamp(value > 0 ? int(int64_t(limit) * 100 / value) : 100, 1, 100);
        if (UnitAt(hq).buildUp) c = CeilDiv(c, 2) + 50;
        tons = int(CeilDiv64(int64_t(c) * tons, 100));
    }
    KeepLowest(lowest, c);
    return tons;
}

} // namespace

int ScaleByPathRange(int hq, int range, int tons) {
    // The free range grows with the logistics level: 10 hexes at 100, 12 at 120.
    const int limit = LogisticsLevel(UnitAt(hq).player) * 10 / 100;
    return ScaleByLimit(hq, range, limit, tons,
                        gUnitAux[IsUnitId(hq) ? hq : 0].pathRangePct[SupplyPhaseIndex()]);
}

int ScaleByPathMp(int hq, int mp, int tons) {
    // 25 MP are free at level 100, 20 at level 80.
    const int limit = LogisticsLevel(UnitAt(hq).player) * 25 / 100;
    return ScaleByLimit(hq, mp, limit, tons, gUnitAux[IsUnitId(hq) ? hq : 0].pathMpPct[SupplyPhaseIndex()]);
}

// Charges the fuel of a haul and cuts its tons when the side needs more vehicles than its pool
// holds. Also used by the draw above, which takes the answer as the tons to move.
int ScaleDeliveryForVehiclePool(int hq, int range, int mp, int tons, int logUnit, int mode) {
    GameState_s& gs = gGameState;
    const Unit_s& h = UnitAt(hq);
    const int side = std::clamp<int>(h.player, 0, 3);
    const int level = LogisticsLevel(side);
    // The added 1 makes even a trip of 0 MP cost fuel: 200 tons over 50 MP cost 11, or 33 in mud.
    int64_t fuel = int64_t(std::max(mp, 0)) * std::max(tons, 0) / 1000 + 1;
    fuel *= HaulWeatherFactor(GetUnitHexX(hq), GetUnitHexY(hq));
    if (h.buildUp) fuel *= 2;
    if (level != 100) fuel = fuel * 100 / LogisticsLevelDivisor(side);
    if (gs.poolVehicles < 1) gs.poolVehicles = VehiclePool(side);
    int c = 100;
    if (gs.poolVehicles < gs.vehicleNeed[side]) {
        c = level;
        // Trips under 10 MP suffer less from a shortage. At level 100 and 4 MP, c starts at 130; a
        // pool of 6000 against a need of 10000 makes it 78, or 89 with build-up, so 200 tons
        // become 156 or 178.
        if (mp < 10) c += (10 - mp) * 5;
        c = int(std::clamp<int64_t>(int64_t(gs.poolVehicles) * c / gs.vehicleNeed[side], 1, 100));
        if (h.buildUp) c = CeilDiv(c, 2) + 50;
        // Fewer tons moved burn less fuel, so both are cut by the same percent.
        fuel = c * fuel / 100;
        tons = int(CeilDiv64(int64_t(c) * tons, 100));
    }
    KeepLowest(gUnitAux[IsUnitId(hq) ? hq : 0].poolPct[SupplyPhaseIndex()], c);
    gs.vehicleFuelNeed[side] = ClampI32(int64_t(gs.vehicleFuelNeed[side]) + fuel);
    gs.vehicleFuel[side] = ClampI32(int64_t(gs.vehicleFuel[side]) - fuel);
    if (gLogisticsLogOn)
        LogLogistics(u"[%d] %s %s requires %d fuel to move %d tons of %s over %d hexes (%d MP)", logUnit,
                     UnitLogName(logUnit), UnitLogSuffix(logUnit), ClampI32(fuel), tons, KindText(mode),
                     range, mp);
    return tons;
}

// Sums in pounds what the units supplied by this HQ still want, itself included if it is its own
// supplier. Without a ready list it scans every unit; the filters below apply in both cases.
void SumHqDependentsNeeds(int hq, int64_t* s, int64_t* a, int64_t* f, int needNum, bool onlyDeliverable) {
    *s = *a = *f = 0;
    if (!IsUnitId(hq)) return;
    const int hx = GetUnitHexX(hq), hy = GetUnitHexY(hq);
    const int end = ResupplyUnitEnd();
    const std::vector<int32_t>* listed = UnitsSuppliedByHq(hq);
    const int n = listed ? int(listed->size()) : end;
    for (int k = listed ? 0 : 1; k < n; ++k) {
        const int id = listed ? (*listed)[size_t(k)] : k;
        // Stopping here, not skipping, relies on the list being in rising id order.
        if (id >= end) break;
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || !IsUnitOnMap(id) || IsPartisanUnit(id) || SupplyingHqUnit(id) != hq) continue;
        // The HQ and units it holds off the map need no path. Others must pass TraceSupplyPath
        // with limits of 5 hexes and 20 MP, though a unit one hex away counts at any cost.
        if (onlyDeliverable && id != hq && !(u.x < 1 && u.hhq == hq)) {
            int d = 0, m = 0;
            if (!TraceSupplyPath(id, hx, hy, &d, &m, 5, 20, 1, true)) continue;
        }
        *s += GetUnitSupplyWant(id, kWantSupplies, needNum, 1, 1, 1);
        *a += GetUnitSupplyWant(id, kWantAmmo, needNum, 1, 1, 1);
        *f += GetUnitSupplyWant(id, kWantFuel, needNum, 1, 1, 1);
    }
}

// Within maxDistance, a unit passes if it is close or its path is cheap enough. With limits 5, 20
// and 1, a path of 25 MP passes at 1 hex but fails at 3. With skipFar, a unit too far away gets
// maxMp + 1 without a path search, which saves time and cannot change the answer.
bool TraceSupplyPath(int unit, int x, int y, int* d, int* m, int maxDistance, int maxMp, int closeDistance,
                     bool skipFar) {
    *d = HexDistance(GetUnitHexX(unit), GetUnitHexY(unit), x, y);
    if (*d == 0)
        *m = 0;
    else if (*d > maxDistance && skipFar)
        *m = maxMp + 1;
    else
        *m = ScratchPathMp(unit, x, y, maxMp);
    return *d <= maxDistance && (*d <= closeDistance || *m <= maxMp);
}

// Tests path cost alone, with no limit on distance, and sets m whether or not the test passes.
bool GetPathMpToUnit(int unit, int x, int y, int* m, int maxMp) {
    *m = ScratchPathMp(unit, x, y, maxMp);
    return *m <= maxMp;
}
