/*
 * Adds up what a unit must hold to stay in action. ComputeUnitNeeds walks the element slots, then
 * the air groups of an air base, then the transport for the stores on hand, and returns the sums
 * without changing the unit; RecomputeUnitNeeds writes them into the unit record. Sums run in 64
 * bits and are clamped to the field width only when handed out. The cart part of the vehicle need
 * depends on the stores held at that moment, so it goes stale when they change.
 */
#include "turn/supply/unit_needs.h"

#include <algorithm>

#include "air/bases/air_bases.h"
#include "air/start_services.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/element_classes.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"

namespace {

constexpr int kNeedClassHorse = 2;
constexpr int kNeedClassMotorized = 3;
// Base move points also tell how the lower need classes move: at 50 those with a fuel use burn
// fuel, at 22 the lowest ones are hauled by horses.
constexpr int kBaseMotorized = 50;
constexpr int kBaseHorse = 22;
constexpr int kCodeAirSupport = 71;

int SuppliesPerMan(int side) {
    return side == kSideAxis ? 21 : side == kSideSoviet ? 18 : 0;
}

int AirGroupPlanes(const AirGroup_s& g, int maxPlanes) {
    // Damaged and reserve planes count like ready ones, up to the group's maximum: 30 + 8 + 5 with
    // a maximum of 40 gives 40.
    return std::min(int(g.ready) + int(g.reserve) + int(g.damaged), maxPlanes);
}

} // namespace

int GetElementSupportFactor(int c) {
    // clang-format off
    static constexpr int8_t kFactor[78] = {
        0,  6,  1,  8,  4,  9, 10, 15, 15, 20,   // 0-9
        1,  9, 10, 10, 10, 10, 14, 10, 10, 15,   // 10-19
        6, 14, 14, 10,  9, 11,  0,  0,  5,  9,   // 20-29
        3, 18, 30,  9, 18, 11, 11, 11,  5, 10,   // 30-39
        6, 15,  5, 10,  2, 12, 15, 10,  5,  7,   // 40-49
        6,  6,  4,  5,  5,  0, 12,  4, 12, 12,   // 50-59
       10, 10, 12, 10, 10, 10, 10, 10, 10, 10,   // 60-69
        9,  0, 10,  9,  2, 90,  6, 12,           // 70-77
    };
    // clang-format on
    return c >= 0 && c < 78 ? kFactor[c] : 0;
}

bool IsStaticNonHqUnit(int unitId) {
    if (!IsUnitId(unitId)) return false;
    const Unit_s& u = gUnits[unitId];
    if (!IsUnitId(u.hhq) || IsPartisanUnit(unitId) || !IsUnitOnMap(unitId)) return false;
    const int judged = u.x < 1 ? u.hhq : unitId;
    return gUnits[judged].hq <= 0 && gGameState.unitStatus[judged] == kUnitStatusStatic;
}

int GetAirGroupFuelNeed(int groupId) {
    if (!IsAirGroupId(groupId)) return 0;
    const AirGroup_s& g = gAirGroups[groupId];
    const Aircraft_s& a = AircraftAt(g.airType);
    const int planes = AirGroupPlanes(g, GameSvcGetAirGroupMaxPlanes(groupId));
    int64_t need = int64_t(a.sortieFuel) * planes * 10;
    if (a.type == kAircraftTransport) need += int64_t(a.maxLoad) * planes * 8;
    return ClampI32(need);
}

int GetAirGroupSupplyNeed(int groupId, bool crewOnly) {
    if (!IsAirGroupId(groupId)) return 0;
    const AirGroup_s& g = gAirGroups[groupId];
    const Aircraft_s& a = AircraftAt(g.airType);
    const int max = GameSvcGetAirGroupMaxPlanes(groupId);
    const int planes = AirGroupPlanes(g, max);
    // The crews are counted for the group's maximum, not for the planes present, so losses do not
    // lower this part; the load terms below follow the planes present.
    int64_t need = int64_t(a.crew) * 25 * max;
    if (!crewOnly) {
        if (a.type == kAircraftTransport) need += int64_t(a.maxLoad) * planes * 8;
        if (a.type == kAircraftLevelBomber || a.type == kAircraftPatrol)
            need += int64_t(a.maxLoad / 2) * planes * 4;
    }
    return ClampI32(need);
}

UnitNeeds_s ComputeUnitNeeds(int id, int mode) {
    UnitNeeds_s out;
    if (!IsUnitId(id)) return out;
    const Unit_s& u = gUnits[id];
    if (u.type < 1 || ObTypeAt(u.type).type == 0) return out;
    if (!IsUnitOnMap(id) && !gEditorMode) return out;

    const int64_t size = std::clamp<int>(u.maxTOE, 50, 100);
    const int base = GetUnitBaseMovePoints(id);
    const bool isStatic = IsStaticNonHqUnit(id);
    const int perMan = SuppliesPerMan(u.player);
    int64_t sup = 0, ammo = 0, fuel = 0, veh = 0, sptNeed = 0, spt = 0, carts = 0, horses = 0;
    for (int i = 1; i <= kUnitSquadSlots; ++i) {
        const Squad_s& s = u.sqd[i - 1];
        if (s.u <= 0 || !IsGroundElemId(s.u)) continue;
        // Damaged elements still need supplies, so they count in full; a negative count is taken
        // as 0 and cannot eat into the other one.
        const int64_t t = int64_t(std::max<int>(s.num, 0)) + std::max<int>(s.dam, 0);
        if (t <= 0) continue;
        const GroundElem_s& e = gGroundElems[s.u];
        const int c = e.type;
        if (!(c < kElemCodeVehicleRepair || c == kElemCodeSupport)) continue;
        // Support elements give support with their ready number only, while the others ask for it
        // in tenths, cut off per slot: factor 15 with 5 elements gives 75 / 10 = 7.
        if (c == kCodeAirSupport || c == kElemCodeSupport)
            spt += std::max<int>(s.num, 0);
        else
            sptNeed += GetElementSupportFactor(c) * t / 10;
        const int k = GetElementTypeNeedClass(c);
        if (k < kNeedClassMotorized && base == kBaseMotorized && e.fuelUse > 0 && !isStatic) veh += t;
        int64_t h = 0;
        if (u.nat == kNationGermany) {
            if (u.hiwi_Sup > 0 && u.hiwi_SupId == i) h += u.hiwi_Sup;
            if (u.hiwi_Lab > 0 && u.hiwi_LabId == i) h += u.hiwi_Lab;
            // Both hiwi kinds may sit in the same slot, so their sum is held to the elements
            // there; the deduction below can then never exceed that slot's men.
            h = std::min(h, t);
        }
        const bool motorized =
            k == kNeedClassMotorized || (k < kNeedClassMotorized && base == kBaseMotorized && e.fuelUse > 0);
        if (mode <= 0) {
            sup += int64_t(e.men) * perMan * t;
            if (h > 0) sup -= int64_t(e.men) * h * 3;
            // A static unit is reckoned at half its move points, 25 instead of 50, which halves
            // its fuel and its horse fodder.
            const int64_t m = isStatic ? base / 2 : base;
            if (motorized) {
                if (mode == 0) fuel += int64_t(e.fuelUse) * t * m;
            } else if (k == kNeedClassHorse || (k < kNeedClassHorse && base == kBaseHorse)) {
                horses += int64_t(e.loadCost) * t * m;
                sup += int64_t(e.loadCost) * t * m;
            }
            if (mode == 0) ammo += int64_t(e.supplyUse) * t * 5;
        } else if (motorized) {
            fuel += int64_t(e.fuelUse) * t * mode;
        }
    }
    if (u.hq == kHqAirBase && mode <= 0) {
        int64_t S = 0, A = 0, F = 0;
        // The groups are added up in mode 0 only. In mode -1 the sums stay 0 and the base is
        // charged its size floor alone.
        for (int g = 1; g < kMaxAirGroups && mode == 0; ++g) {
            const AirGroup_s& grp = gAirGroups[g];
            if (grp.base != id || grp.delay >= 1) continue;
            S += GetAirGroupSupplyNeed(g, false);
            A += int64_t(AirGroupPlanes(grp, GameSvcGetAirGroupMaxPlanes(g))) *
                 AircraftAt(grp.airType).sortieAmmo * 10;
            F += GetAirGroupFuelNeed(g);
        }
        // The floor keeps a base with few or no groups stocked: at size 50 it asks for at least
        // 50000 supplies, 100000 ammunition and 500000 fuel.
        sup += std::max(size * 1000, S);
        ammo += std::max(size * 2000, A);
        fuel += std::max(size * 10000, F);
        sptNeed += GetAirBaseSupportNeed(id);
    }
    if (mode == 0 && !isStatic) {
        // One load is 2000 pounds of stores held, rounded up. Stores of 15500 make 8 loads, hence
        // 8 carts for a motorized unit, 1 for another air base, 3 for another Axis unit and 2 for
        // the rest.
        const int64_t loads = CeilDiv64(int64_t(u.fuel) + u.ammo + u.sup, 2000);
        if (base >= kBaseMotorized)
            carts = loads;
        else if (u.hq == kHqAirBase)
            carts = CeilDiv64(loads, 10);
        else if (u.player == kSideAxis)
            carts = CeilDiv64(loads, 3);
        else
            carts = CeilDiv64(loads, 6);
        veh += carts;
    }
    // Between turns, what the unit has already consumed is taken off, so a refresh does not ask
    // for it twice; the need stops at 0.
    if (mode == 0 && !gGameState.turnProcessing && !gEditorMode)
        sup = std::max<int64_t>(0, sup - gUnitAux[id].consumed);
    if (mode < 0) {
        out.supplies = ClampI32(sup / 2);
        return out;
    }
    if (mode > 0) {
        out.fuel = ClampI32(fuel);
        return out;
    }
    // The values are matched by position, so this order must stay that of the fields in
    // UnitNeeds_s.
    out = {ClampI32(sup),     ClampI32(ammo), ClampI32(fuel),  ClampI32(veh),
           ClampI32(sptNeed), ClampI32(spt),  ClampI32(carts), ClampI32(horses)};
    return out;
}

void RecomputeUnitNeeds(int id, bool setSupport) {
    if (!IsUnitId(id)) return;
    Unit_s& u = gUnits[id];
    if (u.x < 1 && IsSupportUnit(id) && IsUnitId(u.hhq)) u.inSupply = gUnits[u.hhq].inSupply;
    // The fields are cleared before the type test, so a record without a valid type ends with zero
    // needs and not with old ones.
    u.supHorse = u.supCar = 0;
    u.sptNeed = 0;
    u.vNeed = u.fNeed = u.aNeed = u.sNeed = 0;
    if (setSupport) u.support = 0;
    if (u.type < 1 || ObTypeAt(u.type).type == 0) return;
    const UnitNeeds_s n = ComputeUnitNeeds(id, 0);
    u.sNeed = n.supplies;
    u.sptNeed = ClampI16(n.supportNeed);
    u.aNeed = n.ammunition;
    u.fNeed = n.fuel;
    u.vNeed = n.vehicles;
    u.supCar = ClampI16(n.carts);
    u.supHorse = ClampI16(n.horses);
    if (setSupport) u.support = ClampI16(n.support);
    if (u.nat != kNationGermany) u.hiwi_Sup = u.hiwi_SupId = u.hiwi_Lab = u.hiwi_LabId = 0;
    // Before the first turn, units that are not static start with exactly the vehicles they need.
    if (gGameState.turn < 1 && gGameState.unitStatus[id] != kUnitStatusStatic) u.truck = u.vNeed;
}
