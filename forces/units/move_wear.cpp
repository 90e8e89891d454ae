/*
 * Charges ground units for moving, in vehicles, fuel, fatigue and breakdowns, and works out what
 * movement their transport then allows. A move runs through SpendUnitMove, which ends rail or sea
 * transport, lets a supplying HQ re-plan its vehicles, burns fuel and wears the elements, then
 * repeats the fuel and wear for units attached off the map. Fuel shortages reach up the HQ chain
 * into the dump slots, and stocks an HQ can't haul may go to the nearest linked town. Vehicle
 * attrition is a separate step that reads the points already spent, and the last functions refresh
 * the motorized flag and the allowances. The functions work directly on the global unit, city and
 * game state tables, so the order of calls matters.
 */
#include "forces/units/move_wear.h"

#include <algorithm>
#include <cstdint>

#include "forces/leaders/leader_checks.h"
#include "forces/units/truck_loss.h"
#include "ground/battle/battle_books.h"
#include "ground/move/entry_cost.h"
#include "ground/move/move_execution.h"
#include "ground/values/combat_modifiers.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/stacks/stack_placement.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/supply_amounts.h"
#include "turn/supply/unit_needs.h"

namespace {

// Both the least strategic movement needed to unload and the amount unloading costs.
constexpr int kUnloadStrat = 15;
constexpr int kFatigueCeiling = 99;
constexpr int kHqChainMax = 5;
constexpr int kSupplySlot = 1, kFuelSlot = 2;

bool IsSupplyingHq(const Unit_s& u) {
    return u.hq >= 1 && u.hq <= 4;
}

// The tolerance of a move: the more points left after it and the better the
// administration, the fewer breakdowns; first-winter cold cuts it for
// Axis units not equipped for it.
int WearTolerance(int unit, int mp, int remaining) {
    const Unit_s& u = gUnits[unit];
    // remaining is the count before this move is deducted. Level 3 with 20 points and a move of 4
    // gives 19; a passed admin check makes it 38, and first-winter cold then cuts that to 9.
    int t = LogisticsLevel(u.player) + remaining - mp;
    if (RollLeaderAdminCheck(unit)) t *= 2;
    if (u.player == kSideAxis && u.nat != kNationFinland && !IsWinterCapableUnit(unit) &&
        !UnitNameContains(unit, "Ski") && IsUnitInFirstWinterHex(unit))
        t /= 4;
    return t;
}

void ChargeFuel(int unit, int mp, bool inSupply) {
    Unit_s& u = gUnits[unit];
    const int f = ComputeUnitNeeds(unit, mp).fuel;
    if (f <= 0) return;
    // The draw asks for the whole cost of the move, not just the shortfall, and a unit out of
    // supply gets none.
    if (inSupply && u.fuel < f) {
        const int32_t before = u.fuel;
        DrawStocksFromHqDumps(unit, 0, f);
        // The fuel came out of an HQ's dump, so taking back this unit's move alone would not
        // restore it.
        if (u.fuel != before) gMoveUndoAllowed = 0;
    }
    // Burns no more than the unit holds: a shortage empties the tank but does not stop the move.
    u.fuel -= std::min(f, u.fuel);
}

// Moves one ready element to the damaged count. The caller must make sure num is above 0;
// WearElements does so by breaking each element at most once.
void BreakDown(int unit, Squad_s& s) {
    --s.num;
    s.dam = ClampI16(int(s.dam) + 1);
    CountDamagedElement(s.u, gUnits[unit].player);
}

// Fatigue and breakdowns of every slot with ready elements. aged: the
// reliability of a type new in service counts higher.
void WearElements(int unit, int mp, int t, bool onFoot, bool aged) {
    Unit_s& u = gUnits[unit];
    // Drawn once for the whole unit, so its slots share the same fatigue step.
    const int k = GetUnitRandom(unit, 2);
    const int step = mp + k;
    const int ceiling = kFatigueCeiling - step;
    for (Squad_s& s : u.sqd) {
        if (s.num <= 0) continue;
        // The ceiling leaves room for a full step. With a step of 7 it is 92: fatigue 91 rises to
        // 98, while 92 stays as it is.
        if (s.fat < ceiling) s.fat = ClampU8(int(s.fat) + step);
        // Marching on foot tires twice, but the ceiling is tested again: with a step of 7, 80 goes
        // to 87 and then 94, while 86 stops at 93.
        if (onFoot && s.fat < ceiling) s.fat = ClampU8(int(s.fat) + step);
        if (!IsGroundElemId(s.u)) continue;
        const GroundElem_s& e = gGroundElems[s.u];
        // A copy, because BreakDown lowers s.num while the loop still has to visit each element
        // that was ready at the start.
        const int n = s.num;
        if (e.relib < 1) {
            for (int i = 0; i < n; ++i) {
                // The element breaks down when the tolerance draw falls below the fatigue draw.
                // Storing the first draw fixes the order of the two; inside one comparison C++
                // would leave it open.
                const int roll = GetUnitRandom(unit, t * 100);
                if (roll < GetUnitRandom(unit, s.fat)) BreakDown(unit, s);
            }
            continue;
        }
        const int r = aged ? GetAgedElementValue(s.u) : e.relib;
        for (int i = 0; i < n; ++i) {
            const int roll = GetUnitRandom(unit, t * 8);
            // A tenth of the fatigue adds to the reliability value, so a higher value means more
            // breakdowns: 20 with fatigue 60 gives a bound of 26.
            if (roll < GetUnitRandom(unit, r + s.fat / 10)) {
                BreakDown(unit, s);
                // Skips the second test, which could otherwise count the same element as damaged
                // twice.
                continue;
            }
            // Equipment of another nation faces a second test with half the tolerance range and
            // the full fatigue: the same 20 and 60 now give a bound of 80.
            if (e.nat == u.nat) continue;
            const int foreign = GetUnitRandom(unit, t * 4);
            if (foreign < GetUnitRandom(unit, r + s.fat)) BreakDown(unit, s);
        }
    }
}

void UnloadStocks(int hqId, int supplies, int fuel) {
    if (supplies <= 0 && fuel <= 0) return;
    const int c = FindNearestLinkedCity(hqId);
    // Without a linked town the stocks are credited nowhere, though the caller still takes them
    // from the HQ.
    if (c <= 0) return;
    City_s& city = CityAt(c);
    city.supplyStore = ClampI32(int64_t(city.supplyStore) + supplies);
    city.fuelStore = ClampI32(int64_t(city.fuelStore) + fuel);
}

void EmptyStocks(Unit_s& hq) {
    for (int slot : {kSupplySlot, kFuelSlot}) {
        hq.sqd[slot].num = 0;
        hq.sqd[slot].dam = 0;
    }
}

} // namespace

bool SpendUnitMove(int unit, int mp, bool withAttached) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return false;
    Unit_s& u = gUnits[unit];
    // This refusal comes before any change, so the unit is still loaded and nothing has been
    // charged.
    if (u.loaded != 0 && u.curStrat < kUnloadStrat) return false;
    const int t = WearTolerance(unit, mp, u.cur);
    if (u.loaded != 0) {
        u.curStrat = uint8_t(std::max(0, u.curStrat - kUnloadStrat));
        GetUnitMpPercent(unit);
        u.loaded = 0;
        // By now the unit is unloaded and its strategic movement is spent, so false here does not
        // mean that nothing changed.
        if (u.cur < mp) return false;
    }
    // Comes before the wear, so that stock slots emptied here are passed over by WearElements.
    if (IsSupplyingHq(u)) AdjustHqTrucks(unit, mp);
    ChargeFuel(unit, mp, u.inSupply != 0);
    WearElements(unit, mp, t, u.motorized < 1, true);
    if (withAttached) {
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& c = gUnits[id];
            // Takes units attached directly to this one that are off the map and not delayed.
            // Units attached to those in turn are not reached.
            if (id == unit || c.type == 0 || c.hhq != unit || c.delay > 0 || c.x >= 1) continue;
            ApplyUnitMoveWear(id, mp);
        }
    }
    return true;
}

void ApplyUnitMoveWear(int unit, int mp) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    // A unit without an HQ (one at a location) stands for itself.
    const int hqId = SuperiorHqUnit(unit);
    // Remaining points, supply state and the on-foot test come from the HQ, while the fuel burnt
    // and the elements worn are the unit's own.
    const Unit_s& hq = gUnits[hqId > 0 ? hqId : unit];
    const int t = WearTolerance(unit, mp, hq.cur);
    ChargeFuel(unit, mp, hq.inSupply != 0);
    WearElements(unit, mp, t, hq.motorized < 1, false);
}

void AdjustHqTrucks(int hqId, int mp) {
    if (!IsUnitId(hqId)) return;
    Unit_s& hq = gUnits[hqId];
    // The test of move also protects the divisions by it further down.
    if (!IsSupplyingHq(hq) || hq.move < 1) return;
    const int side = hq.player;
    if (side != kSideAxis && side != kSideSoviet) return;
    const GameState_s& gs = gGameState;
    const int pool = AddPoolVehicles(side, 0);
    Squad_s &s0 = hq.sqd[0], &s1 = hq.sqd[kSupplySlot], &s2 = hq.sqd[kFuelSlot];
    // When the side's pool is below a third of its need, the HQ gives up all its stocks and plans
    // no vehicles.
    if (pool < gs.vehicleNeed[side] / 3) {
        UnloadStocks(hqId, s1.num, s2.num);
        EmptyStocks(hq);
        return;
    }
    // One vehicle hauls ten of stock, on top of one for each element of slot 0: 300 supplies, 200
    // fuel and 40 in slot 0 call for 50 + 40 = 90.
    if (hq.truck < (s1.num + s2.num) / 10 + s0.num) {
        // Short of vehicles: the share of the stocks this move cannot haul
        // is left behind in the nearest town.
        const int q = mp * 100 / hq.move;
        const int g = s1.num * q / 100, h = s2.num * q / 100;
        if (g + h > 0) {
            s1.num = ClampI16(int(s1.num) - g);
            s2.num = ClampI16(int(s2.num) - h);
            UnloadStocks(hqId, g, h);
        }
    }
    const int r = std::max(0, hq.cur - mp);
    // The haulage part grows as points are used up. With 500 in stock, 40 in slot 0 and 20 of 50
    // points left after the move, it is 60 percent of 50, so the need is 40 + 30 = 70.
    const int need = s0.num + (100 - r * 100 / hq.move) * ((s1.num + s2.num) / 10) / 100;
    hq.vNeed = need;
    if (hq.truck < need) {
        if (pool >= need - hq.truck)
            TruckUse(side, hq.nat, hqId, need - hq.truck, true, "AdjustHqTrucks");
        else
            EmptyStocks(hq);
    }
}

void DrawStocksFromHqDumps(int unit, int supplyLbs, int fuelLbs) {
    if (!IsUnitId(unit)) return;
    int s = supplyLbs > 0 ? CeilDiv(supplyLbs, kPoundsPerTon) : 0;
    int f = fuelLbs > 0 ? CeilDiv(fuelLbs, kPoundsPerTon) : 0;
    // A reference, so each draw below lowers the game's own count of free vehicles at once.
    int32_t& free = gGameState.poolVehicles;
    Unit_s& u = gUnits[unit];
    int hqId = SuperiorHqUnit(unit);
    for (int asked = 0; asked < kHqChainMax && hqId > 0 && (s > 0 || f > 0); ++asked) {
        Unit_s& hq = gUnits[hqId];
        for (Squad_s& slot : hq.sqd) {
            if (slot.u <= 0) continue;
            const int code = GroundElemAt(slot.u).type;
            // A slot must cover the whole request. For 5 tons, a slot of 3 is passed over and a
            // slot of 8 drops to 3, at a cost of 5 free vehicles. Setting f to 0 keeps later slots
            // from paying again.
            if (f > 0 && code == kElemCodeFuelDump && slot.num >= f && free >= f) {
                slot.num = int16_t(slot.num - f);
                // The unit receives whole tons, so it may gain more pounds than were asked for.
                u.fuel = ClampI32(int64_t(u.fuel) + int64_t(f) * kPoundsPerTon);
                free -= f;
                f = 0;
            } else if (s > 0 && code == kElemCodeSupplyDump && slot.num >= s && free >= s) {
                slot.num = int16_t(slot.num - s);
                u.sup = ClampI32(int64_t(u.sup) + int64_t(s) * kPoundsPerTon);
                free -= s;
                s = 0;
            }
        }
        // The chain ends at an HQ of level 1, even if the limit on HQs asked is not yet reached.
        if (hq.hq <= 1) break;
        hqId = SuperiorHqUnit(hqId);
    }
}

int FindNearestLinkedCity(int unit) {
    if (!IsUnitId(unit)) return 0;
    const Unit_s& u = gUnits[unit];
    int best = 0, bestDistance = 0;
    for (int id = 1; id < kMaxCities; ++id) {
        const City_s& c = gCities.city[id];
        if (c.player != u.player || c.x < 1 || c.linkedToMain == 0) continue;
        const int d = HexDistance(u.x, u.y, c.x, c.y);
        // The strict comparison keeps the lower id when two towns are equally near.
        if (best == 0 || d < bestDistance) best = id, bestDistance = d;
    }
    return best;
}

int GetAgedElementValue(int elemType) {
    if (!IsGroundElemId(elemType)) return 0;
    const GroundElem_s& e = gGroundElems[elemType];
    const GameState_s& gs = gGameState;
    const int months = (gs.year * 12 + gs.month) - (e.year * 12 + e.month);
    // The addition shrinks month by month: 6 in the type's first month, 1 in the fifth month after
    // it, then none. As WearElements breaks more elements at a higher value, new types fail more
    // often.
    return months > 5 ? e.relib : e.relib + 6 - months;
}

void UnitTruckAttrition(int unit, int& lost, int& damaged) {
    if (!IsUnitId(unit) || gGameState.turn < 1) return;
    Unit_s& u = gUnits[unit];
    const bool onMap = u.x >= 1;
    // Done before the tests below, so an off-map unit loses its allowance even when it has no
    // vehicles to wear out.
    if (!onMap) u.move = 0;
    if (u.truck < 1 || u.type <= 0 || u.delay > 0) return;
    int share = 0;
    if (onMap) {
        const int used = u.move - u.cur;
        if (used < 1 || u.move < 1) return;
        // Dividing by 5 limits a fully spent allowance to 20 percent; 30 of 50 points spent gives
        // 60 / 5 = 12 percent.
        share = used * 100 / u.move / 5;
    } else {
        // Carried off the map: the wear of the HQ that carried it.
        const int hqId = SuperiorHqUnit(unit);
        const Unit_s& hq = gUnits[hqId];
        if (hqId <= 0 || hq.x < 1 || hq.move < 1 || hq.move - hq.cur < 1) return;
        share = (hq.move - hq.cur) * 100 / hq.move / 5;
    }
    const int n = int(int64_t(u.truck) * share / 100);
    if (n < 1) return;
    // About nine tenths are damaged and the rest lost: of 200 vehicles at 12 percent, 24 wear out,
    // 21 damaged and 3 lost. Rounding favours loss, so a single vehicle is lost outright.
    const int d = n * 9 / 10, l = n - d;
    lost = ClampI32(int64_t(lost) + l);
    damaged = ClampI32(int64_t(damaged) + d);
    TruckLoss(u.player, u.nat, unit, kTruckLossSupplying, kTruckLossMoving, l, d, "UnitTruckAttrition");
}

int GetUnitMaxMovePoints(int unit) {
    if (!IsUnitId(unit)) return 0;
    const Unit_s& u = gUnits[unit];
    int a = GetUnitBaseMovePoints(unit);
    // Only a unit that is no HQ and has the full base of 50 is cut back; other allowances are
    // returned as they are.
    if (u.hq < 1 && a == 50) {
        // 20 vehicles for a need of 60 give 16 + 12 = 28, the 11.3 being rounded up. Testing vNeed
        // above 0 keeps the division valid.
        if (u.truck < u.vNeed && u.vNeed > 0)
            a = 16 + int((34 * int64_t(std::max(0, u.truck)) + u.vNeed - 1) / u.vNeed);
        const int c = ComputeUnitNeeds(unit, 1).fuel;
        // c is the fuel for one point: 900 in the tank at 40 a point allows 22, which would lower
        // the 28 above.
        if (c > 0) a = std::min(a, std::max(0, u.fuel) / c);
    }
    return a;
}

void UpdateAttachedUnitsMovementClass(int hq) {
    if (!IsUnitId(hq)) return;
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& c = gUnits[id];
        // A unit not yet arrived is left to the first pass after its arrival.
        if (id == hq || c.type <= 0 || c.hhq != hq || c.x >= 1 || !IsUnitOnMap(id)) continue;
        c.motorized = int16_t(IsMotorizedUnit(id) ? 1 : 0);
        c.move = int16_t(GetUnitMaxMovePoints(id));
        // Points left are cut to the new allowance but not raised, so a better class gives no
        // extra movement to units that have already spent theirs.
        c.cur = std::min(c.cur, c.move);
        RecomputeUnitNeeds(id, false);
    }
}

void RefreshAllMovementClasses() {
    // Sets the flag alone; allowances and needs stay as they were.
    for (int u = 1; u < kMaxUnits; ++u)
        if (gUnits[u].type > 0) gUnits[u].motorized = IsMotorizedUnit(u) ? 1 : 0;
}

void UpdateUnitMovementClasses() {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type <= 0 || !IsUnitOnMap(id)) continue;
        const int m = IsMotorizedUnit(id) ? 1 : 0;
        // An unchanged class ends the work here, so attached units are refreshed only when the
        // class of the unit they belong to changes.
        if (m == u.motorized) continue;
        u.motorized = int16_t(m);
        UpdateAttachedUnitsMovementClass(id);
        RecomputeUnitNeeds(id, false);
    }
}
