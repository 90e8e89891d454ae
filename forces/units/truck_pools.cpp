/*
 * Works out how many vehicles a side loses, repairs, receives or shifts between its pool and its
 * units, and adds the Lend-Lease supplies. The amounts are computed here and passed to TruckLoss,
 * TruckGain and TruckUse, while AddPoolVehicles and AddDamagedVehicles, called with a change of 0,
 * serve as reads. The steps share gGameState: vehicleNeed measures a shortage, and vehicleStats,
 * vehicleFlowStats and destroyedElems are the books that the report and the balance compare. Unit
 * needs have to be current before AdjustTruckPools runs, because it shares vehicles out by each
 * unit's vNeed.
 */
#include "forces/units/truck_pools.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "engine/text/text_conv.h"
#include "forces/production/production_usage.h"
#include "forces/units/element_types.h"
#include "forces/units/move_wear.h"
#include "forces/units/truck_loss.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "turn/supply/hq_resupply.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/unit_needs.h"
#include "turn/unit_events/arrivals.h"

namespace {

// The nations whose pool and built entries are summed for the Axis, in the order the report prints
// them. A nation left out here is missing from SumBuilt and so from the balance as well.
constexpr int kAxisReportNations[] = {1, 2, 3, 4, 5, 6, 7, 18, 8, 11};
constexpr int kSovietReportNations[] = {kNationSoviet};

// The spans point at constants that live as long as the program, so they can be returned. Any side
// but the Soviet gets the Axis list, which is why the public callers test IsTruckPlayingSide
// first.
std::span<const int> ReportNations(int side) {
    if (side == kSideSoviet) return kSovietReportNations;
    return kAxisReportNations;
}

const char16_t* SideWord(int side) {
    return side == kSideSoviet ? u"Soviet" : u"Axis";
}

bool IsTruckPlayingSide(int side) {
    return side == kSideAxis || side == kSideSoviet;
}

// A code with no element type reads as 0 instead of indexing the table with an invalid type.
int32_t PoolEntry(int32_t (&pool)[kPoolNationCount][kMaxGroundElems], int nation, int code) {
    const int type = FindElementTypeByCode(code);
    return type > 0 ? ElemPoolAt(pool, nation, type) : 0;
}

int LostVehicles(int side) {
    const int vehicle = FindElementTypeByCode(kElemCodeVehicle);
    return vehicle > 0 ? int(gGameState.destroyedElems[kLossSetGame][side][vehicle]) : 0;
}

// Each cause owns two neighbouring slots and the campaign total is the second one: cause 3 reads
// slot 7.
int64_t CampaignCause(int side, int cause) {
    return gGameState.vehicleStats[side][2 * cause + 1];
}

// Unlike a cause, a flow constant is already a slot index and is not doubled; the campaign total
// sits in the slot after it.
int64_t CampaignFlow(int side, int flow) {
    return gGameState.vehicleFlowStats[side][flow + 1];
}

struct BuiltSums_s {
    int64_t built = 0, repaired = 0;
};

BuiltSums_s SumBuilt(int side) {
    BuiltSums_s s;
    for (int nation : ReportNations(side)) {
        s.built += PoolEntry(gElemBuilt, nation, kElemCodeVehicle);
        s.repaired += PoolEntry(gElemBuilt, nation, kElemCodeVehicleRepair);
    }
    return s;
}

// Whether the unit's vehicles are balanced against the pool this phase (an
// off-map support unit has taken its HQ's supply state first).
bool CountsForPoolBalance(int id, int side) {
    const Unit_s& u = gUnits[id];
    if (u.player != side || u.delay >= 1 || u.type <= 0) return false;
    // A static unit is left out of both passes of the rebalancing, so it neither adds to the
    // shares nor gives or takes vehicles.
    if (gGameState.unitStatus[id] == kUnitStatusStatic) return false;
    if (IsUnitOnMap(id)) return true;
    // The range test comes before the lookup because hhq holds a unit id only below
    // kUnitRefLocation.
    return IsSupportUnit(id) && u.hhq > 0 && u.hhq < kUnitRefLocation && IsUnitOnMap(u.hhq);
}

bool IsInSupplyForPool(const Unit_s& u) {
    return u.inSupply >= 1 && u.inSupply <= 101;
}

} // namespace

// The needs are refreshed in either mode; the mode decides only whether wear is booked and
// reported. A unit's needs are recomputed before its wear is taken, and the two counters run on
// over all units so that the messages give the side's totals.
void ApplyUnitTruckAttrition(int side, int mode) {
    const bool apply = mode == 1;
    int lost = 0, damaged = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.player != side || u.type < 1) continue;
        if (ObTypeAt(u.type).type != 0) {
            RecomputeUnitNeeds(id, false);
            if (apply) UnitTruckAttrition(id, lost, damaged);
        } else {
            // Only stocks, needs and support are cleared here; the unit's truck count is left as
            // it is.
            u.sup = u.sNeed = u.ammo = u.aNeed = u.fuel = u.fNeed = u.vNeed = 0;
            u.support = 0;
        }
    }
    if (!apply) return;
    AddEventMessage(kEventCatVehicles, u"%d vehicles were lost this turn due to unit movement", lost);
    AddEventMessage(kEventCatVehicles, u"%d vehicles were damaged this turn due to unit movement", damaged);
    // Read after the loop, so that the campaign figure can include what this call has booked.
    AddEventMessage(kEventCatVehicles, u"%d vehicles were lost during the campaign due to unit movement",
                    int(CampaignCause(side, kTruckLossMoving)));
}

// The shortage test uses poolVehicles, which has no side index, so on entry it must hold the
// figure of the side passed in. The loss itself is taken from the live pool.
int LoseVehiclesOfShortPool(int side) {
    GameState_s& gs = gGameState;
    // Below a quarter exactly: a need of 4003 wants 1000.75, so a pool of 1000 is short.
    if (!IsTruckPlayingSide(side) || int64_t(gs.poolVehicles) * 4 >= int64_t(gs.vehicleNeed[side])) return 0;
    // Rebalancing first lets units hand back their surplus or draw on the pool, so the tenth below
    // is measured on what is really left there.
    AdjustTruckPools(side);
    // A tenth of the side's Vehicle pool itself, as the rebalancing left it.
    const int lost = TruckLoss(side, 0, 0, kTruckLossSupplying, kTruckLossSupplying,
                               AddPoolVehicles(side, 0) / 10, 0, "SupplyPhase");
    // Brings the stored figure back in line with the pool, which both the rebalancing and the loss
    // may have changed.
    gs.poolVehicles = AddPoolVehicles(side, 0);
    return lost;
}

void TruckAttrition(int side) {
    if (!IsTruckPlayingSide(side)) return;
    const GameState_s& gs = gGameState;
    int64_t b = std::max(0, gResupplyVehicles[side]);
    const int64_t pool = AddPoolVehicles(side, 0), need = gs.vehicleNeed[side];
    // The share is a whole percentage, rounded down before it is applied. With 1000 vehicles used,
    // a pool of 3000 and a need of 4000, it is 75 and b becomes 750, of which 600 are damaged and
    // 150 lost.
    if (pool < need && need > 0) b = b * (pool * 100 / need) / 100;
    if (b < 1) return;
    const int damaged = ClampI32(b * 8 / 10);
    // Taking the remainder instead of a separate fifth keeps the two parts equal to b: 7 vehicles
    // give 5 damaged and 2 lost.
    const int lost = ClampI32(b - damaged);
    AddEventMessage(kEventCatVehicles, u"%d vehicles were lost this turn due to resupply operations", lost);
    AddEventMessage(kEventCatVehicles, u"%d vehicles were damaged this turn due to resupply operations",
                    damaged);
    TruckLoss(side, 0, 0, kTruckLossSupplying, kTruckLossSupplying, lost, damaged, "TruckAttrition");
    AddEventMessage(kEventCatVehicles,
                    u"%d vehicles were lost during the campaign due to resupply operations",
                    int(CampaignCause(side, kTruckLossSupplying)));
}

void RepairTrucksInPool(int side) {
    if (side == kSideAxis) {
        for (int nation = 1; nation <= kNationPoland; ++nation) {
            // Nations with a status other than 0 get no repairs, and their damaged vehicles stay
            // where they are.
            if (gGameState.nationStatus[nation] != 0) continue;
            const int damaged = AddDamagedVehicles(side, 0, nation);
            // The product is formed in 64 bits so that a large stock cannot overflow. Rounding
            // down means that 6 damaged vehicles yield no repair and 7 yield one.
            const int r = int(int64_t(damaged) * 15 / 100);
            TruckGain(kSideAxis, nation, 0, r, "RepairTrucksInPool: 1", false);
            if (r > 0)
                AddEventMessage(kEventCatVehicles, u"%d out of %d vehicles were repaired this turn in %s", r,
                                damaged, EngWiden(NationName(nation)));
        }
    } else if (side == kSideSoviet) {
        const int damaged = AddDamagedVehicles(side, 0, kNationSoviet);
        // At this rate 4 damaged vehicles yield nothing and 5 yield one.
        const int r = int(int64_t(damaged) * 20 / 100);
        TruckGain(kSideSoviet, 0, 0, r, "RepairTrucksInPool: 2", false);
        if (r > 0)
            AddEventMessage(kEventCatVehicles, u"%d out of %d vehicles were repaired this turn in %s", r,
                            damaged, u"Soviet Union");
    }
}

// Two passes over the unit table. The first sums what the side has (pool plus the trucks of units
// in supply) and what it needs, giving a fill percentage; the second moves each unit towards its
// target. Both passes must select the same units, or the percentage would not match the units it
// is applied to.
void AdjustTruckPools(int side) {
    if (!IsTruckPlayingSide(side)) return;
    const GameState_s& gs = gGameState;
    // Both sums start from the side's own figures, a from the pool and b from vehicleNeed, before
    // the units' shares are added.
    int64_t a = AddPoolVehicles(side, 0), b = gs.vehicleNeed[side];
    const int end = UnitTableEnd();
    for (int id = 1; id < end; ++id) {
        Unit_s& u = gUnits[id];
        // Every off-map support unit, of either side, stands in its HQ's
        // supply state before the side's units are counted.
        if (u.x < 1 && IsSupportUnit(id) && u.hhq > 0 && u.hhq < kUnitRefLocation && IsUnitId(u.hhq))
            u.inSupply = gUnits[u.hhq].inSupply;
        if (!CountsForPoolBalance(id, side) || !IsInSupplyForPool(u)) continue;
        a += std::max(0, u.truck);
        b += std::max(0, u.vNeed);
    }
    // No need at all (b 0) leaves every unit its full share.
    const int64_t c = b <= 0 || b < a ? 100 : a * 100 / b;
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (!CountsForPoolBalance(id, side) || !IsInSupplyForPool(u)) continue;
        // The percentage is drawn a third of the way towards 100, so a target never falls below 33
        // percent of the need. With c at 40 the factor is (80 + 100) / 3 = 60; a unit needing 50
        // vehicles is then due 30, and with 20 in hand e is 10. A negative e is a surplus to give
        // back.
        const int64_t e = ((2 * c + 100) / 3) * int64_t(u.vNeed) / 100 - u.truck;
        // Surplus is always returned, but a request is met only when the pool holds more than e,
        // never in part. The pool is read afresh for each unit because earlier ones have changed
        // it, so low ids draw first and vehicles returned by them can serve later units.
        if (e < 0 || e < AddPoolVehicles(side, 0)) {
            const int moved = TruckUse(side, u.nat, id, ClampI32(e), true, "AdjustTruckPools");
            (void)moved;
            // The running figure takes the signed amount, so vehicles given back lower it.
            gUnitAux[id].vehiclesGot = ClampI32(int64_t(gUnitAux[id].vehiclesGot) + e);
        }
    }
}

void LendLease() {
    const GameState_s& gs = gGameState;
    if (gs.playerSide != kSideSoviet || IsDateBefore(1941, 8, 1) || gs.turn < 2 || gs.lendLeaseOff != 0)
        return;
    static const int vehicles[5] = {300, 800, 4500, 6000, 1500};
    static const int supplies[5] = {1000, 3000, 5000, 7000, 6000};
    // One row per year from 1941 to 1945, with later years held at the last row: 1943 gives row 2,
    // that is 4500 vehicles and 5000 tons before scaling by production usage.
    const int row = std::clamp(int(gs.year) - 1941, 0, 4);
    const int v = ScaleByProductionUsage(vehicles[row], kNationSoviet);
    if (v > 0) {
        AddEventMessage(kEventCatLendLease, u"%d vehicles were added to the pool from Lend-Lease", v);
        TruckGain(kSideSoviet, kNationSoviet, v, 0, "LendLease", false);
    }
    const int s = ScaleByProductionUsage(supplies[row], kNationSoviet);
    if (s < 1) return;
    const int north = FindLocationByName("Lend-Lease North");
    const int south = FindLocationByName("Lend-Lease South");
    const int pacific = FindLocationByName("Lend-Lease Pacific");
    // The sum is made in double and clamped afterwards, so a nearly full store cannot wrap round.
    // A fraction of a ton is dropped.
    auto add = [](int location, double tons) {
        int32_t& store = gCities.city[location].supplyStore;
        store = ClampI32(int64_t(double(store) + tons));
    };
    // The split is used only when all three locations exist; if one is missing, the whole delivery
    // goes to the single point below.
    if (north > 0 && south > 0 && pacific > 0) {
        AddEventMessage(kEventCatLendLease, u"%d tons of SUPPLIES were added to the Lend-Lease locations", s);
        add(north, 0.2 * s);
        add(south, 0.3 * s);
        // Pacific takes what the other two leave, half of the delivery: 1000 tons are split into
        // 200, 300 and 500.
        add(pacific, s - 0.2 * s - 0.3 * s);
        return;
    }
    // The old single delivery point, only where it is a Soviet location.
    constexpr int kLendLeaseLocation = 415;
    // The bounds test must come first, since the scenario's table may be too short to hold this
    // location.
    if (kLendLeaseLocation < LocationCount() && gCities.city[kLendLeaseLocation].player == kSideSoviet) {
        AddEventMessage(kEventCatLendLease, u"%d tons of SUPPLIES were added from Lend-Lease", s);
        add(kLendLeaseLocation, s);
    } else {
        LogLogistics(u">> %d tons of Lend-Lease SUPPLIES have no Soviet location to go to", s);
    }
}

void MobilizeSovietTrucks() {
    int base = 0;
    // The dates are tested in rising order and the first match wins, so 1 July 1941 gives 40000.
    // From 28 August no branch applies and base stays 0.
    if (IsDateBefore(1941, 6, 26))
        base = 50000;
    else if (IsDateBefore(1941, 7, 3))
        base = 40000;
    else if (IsDateBefore(1941, 7, 10))
        base = 30000;
    else if (IsDateBefore(1941, 8, 28))
        base = 20000;
    // Usage is a percentage: a base of 40000 at 50 gives 20000. With a base of 0 the added 99
    // still divides down to 0, so the function ends at the next line.
    const int v = int((int64_t(base) * gGameState.productionUsage[kProductionUsageSoviet] + 99) / 100);
    if (v <= 0) return;
    TruckGain(kSideSoviet, kNationSoviet, v, 0, "MobilizeSovietTrucks", false);
    AddEventMessage(kEventCatMobilization, u"%d vehicles were added to the pool from mobilization", v);
}

VehicleBalance_s GetVehicleBalance(int side) {
    VehicleBalance_s b;
    if (!IsTruckPlayingSide(side)) return b;
    const BuiltSums_s built = SumBuilt(side);
    // Repairs only move vehicles from damaged to pool, and both are in this total, so they need no
    // entry in the change below.
    b.total = int64_t(AddDamagedVehicles(side, 0, -1)) + AddPoolVehicles(side, 0) + SumSideUnitVehicles(side);
    const int other = side == kSideSoviet ? kSideAxis : kSideSoviet;
    // Captures are booked as a loss cause of the side that lost the vehicles, so this side's gain
    // is read from the opponent's books.
    b.change = CampaignFlow(side, kVehicleFlowArrived) + CampaignCause(other, kTruckLossCaptured) +
               built.built - LostVehicles(side) - CampaignFlow(side, kVehicleFlowSpent) -
               CampaignFlow(side, kVehicleFlowWithdrawn);
    return b;
}

// Prints one line per nation, then the side's totals, then cross-checks that log a line only when
// two ways of counting disagree. It changes none of the counts.
void PrintVehicleReport(int side) {
    if (!gLogisticsLogOn || !IsTruckPlayingSide(side)) return;
    const GameState_s& gs = gGameState;
    LogLogistics(u">> %s vehicle report", SideWord(side));
    int64_t unitsByNation = 0, repairByNation = 0;
    for (int nation : ReportNations(side)) {
        const int units = SumNationUnitVehicles(side, nation);
        const int repair = PoolEntry(gElemPool, nation, kElemCodeVehicleRepair);
        unitsByNation += units;
        repairByNation += repair;
        LogLogistics(u"%s: %d in units, %d pool, %d repair pool, %d built, %d repaired",
                     EngWiden(NationName(nation)), units, PoolEntry(gElemPool, nation, kElemCodeVehicle),
                     repair, PoolEntry(gElemBuilt, nation, kElemCodeVehicle),
                     PoolEntry(gElemBuilt, nation, kElemCodeVehicleRepair));
    }
    const int units = SumSideUnitVehicles(side), pool = AddPoolVehicles(side, 0);
    const int damaged = AddDamagedVehicles(side, 0, -1);
    const BuiltSums_s built = SumBuilt(side);
    const int other = side == kSideSoviet ? kSideAxis : kSideSoviet;
    // Sums the losses by cause, to be held against the count of destroyed vehicle elements further
    // down.
    int64_t causes = 0;
    for (int cause = 0; cause < kTruckLossCauses; ++cause)
        causes += CampaignCause(side, cause);
    LogLogistics(
        u"TOTAL: %d in units, %d pool, %d repair pool, %d built, %d repaired, %d captured, %d arrived, %d "
        u"withdrawn, %d spent, %d lost (%d lost in combat, %d captured by enemy, %d lost supplying, %d "
        u"lost moving, %d other lost), %d damaged",
        units, pool, damaged, ClampI32(built.built), ClampI32(built.repaired),
        int(CampaignCause(other, kTruckLossCaptured)), int(CampaignFlow(side, kVehicleFlowArrived)),
        int(CampaignFlow(side, kVehicleFlowWithdrawn)), int(CampaignFlow(side, kVehicleFlowSpent)),
        LostVehicles(side), int(CampaignCause(side, 0)), int(CampaignCause(side, 1)),
        int(CampaignCause(side, 2)), int(CampaignCause(side, 3)), int(CampaignCause(side, 4)),
        int(gs.vehiclesDamaged[side][1]));
    // The side's sum is compared with the sum over the listed nations, so vehicles held by units
    // of an unlisted nation would show up here.
    if (units != unitsByNation)
        LogLogistics(u"!! In units mismatch %d vs %d", units, ClampI32(unitsByNation));
    if (damaged != repairByNation)
        LogLogistics(u"!! In repair mismatch %d vs %d", damaged, ClampI32(repairByNation));
    if (LostVehicles(side) != causes)
        LogLogistics(u"!! Lost mismatch %d vs %d", LostVehicles(side), ClampI32(causes));
    const VehicleBalance_s balance = GetVehicleBalance(side);
    // Ready means in units or in the pool; damaged vehicles count in the total only.
    LogLogistics(u">> %s SUMMARY: %d total (%d ready), %d change", SideWord(side), ClampI32(balance.total),
                 ClampI32(int64_t(units) + pool), ClampI32(balance.change));
}
