/*
 * Settles what happens around a hex or location that changes hands or is damaged. One half walks
 * the six neighbouring hexes and, by what stands in each, displaces, destroys or reveals the enemy
 * there. The other half works on a location: it cuts stores and factories and destroys units
 * attached to it, which are found by scanning the unit table for an hhq of location plus
 * kMaxUnits. Everything is written straight into the global tables, and the random draws come in a
 * fixed order.
 */
#include "ground/combat/displacement.h"

#include <algorithm>
#include <cstdint>

#include "air/detection.h"
#include "engine/random.h"
#include "ground/move/move_execution.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/queries/crossings.h"

// Moves a factory slot away from a location at risk (the city stores' rule).
void EvacuateFactory(int location, int slot);

namespace {

constexpr int kFirstKeptFactoryType = 1480;
constexpr int kRevealedDetection = 4;
constexpr int kAttachedUnitArrivalDelay = 5;

// Types below the limit are lost whatever their code, which takes in the empty slot's type 0; from
// 1480 on only the listed codes are.
bool IsLostOnCapture(int typeId, int code) {
    return typeId < kFirstKeptFactoryType || code == kElemCodeVehicleRepair ||
           code == kElemCodeHeavyIndustry || code == kElemCodeSyntheticFuel ||
           code == kElemCodeArtilleryFactory || code == kElemCodeVehicle;
}

bool IsEngineerOrConstructionFormation(int unit) {
    const int t = GetUnitObType(unit);
    return t == kObTypeEngineer || t == kObTypeConstruction;
}

// Checks the live record, because the id list was filled before the loop began to displace and
// destroy units.
bool StandsAt(int id, int x, int y) {
    return gUnits[id].x == x && gUnits[id].y == y;
}

} // namespace

int FindPartisanInHex(int x, int y, bool readyOnly) {
    UnitList_s list;
    const int n = ListUnitsInHex(x, y, 0, &list);
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        if (GetUnitObClass(id) != kObClassPartisan) continue;
        if (readyOnly && !IsUnitReady(id)) continue;
        return id;
    }
    return 0;
}

void DisplaceUnitsFromHex(int x, int y, int side) {
    const int enemy = GetOtherSide(side);
    const int zone = GetWeatherZone(x, y);
    // A hex without a valid weather zone counts as free of ice, so its rivers still shield the
    // neighbour.
    const int ice = zone >= 0 && zone < kWeatherZones ? gGameState.iceLevel[zone] : 0;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        if (ice <= 4 && GetRiverCrossing(d, x, y, nx, ny) >= 3) continue;
        UnitList_s units;
        const int n = ListSideUnitsInHex(nx, ny, enemy, &units);
        // One partisan, ready or not, settles the whole hex: only partisans leave it, and the
        // final continue keeps other units there from the rules below.
        if (side == kSideAxis && FindPartisanInHex(nx, ny, false)) {
            for (int i = 0; i < n; ++i) {
                const int id = units.ids[i];
                if (GetUnitObClass(id) != kObClassPartisan || !StandsAt(id, nx, ny)) continue;
                if (gUnits[id].hidden == 0) gMoveUndoAllowed = 0;
                DisplaceUnit(id);
            }
            continue;
        }
        if (ListCombatUnitsInHex(nx, ny, enemy) == 0) {
            for (int i = 0; i < n; ++i) {
                const int id = units.ids[i];
                if (!StandsAt(id, nx, ny)) continue;
                Unit_s& u = gUnits[id];
                // The order of the cases matters: an empty engineer unit is destroyed, not
                // displaced, while an empty headquarters is displaced. A unit that fits no case
                // stays.
                if (IsUnitEmpty(id) && u.hq < 1) {
                    if (u.hidden == 0) gMoveUndoAllowed = 0;
                    DestroyUnit(id, true, false);
                } else if (IsEngineerOrConstructionFormation(id) || u.hq >= 1) {
                    if (u.hidden == 0) gMoveUndoAllowed = 0;
                    DisplaceUnit(id);
                } else if (u.routed != 0 || IsUnitWeak(id)) {
                    if (u.routed == 0) {
                        u.routed = 1;
                        u.curStrat = 0;
                    }
                    gMoveUndoAllowed = 0;
                    DisplaceUnit(id);
                }
            }
        } else {
            // A combat unit holds the hex, so nobody leaves, but the whole stack is revealed. The
            // undo test must read hidden before it is cleared.
            for (int i = 0; i < n; ++i) {
                const int id = units.ids[i];
                Unit_s& u = gUnits[id];
                if (u.hidden == 0) gMoveUndoAllowed = 0;
                u.hidden = 0;
                ChangeDetectionLevel(id, 1);
                // The shortfall is read after the first step: a detect of 2 here asks for 2 more,
                // and 4 or above is left alone.
                if (u.detect < kRevealedDetection) ChangeDetectionLevel(id, kRevealedDetection - u.detect);
            }
        }
    }
}

void DestroyUnitsInCity(int location) {
    if (!IsLiveLocation(location)) return;
    const int ref = location + kMaxUnits;
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.hhq != ref || u.x > 0) continue;
        u.hhq = 0;
        DestroyUnit(id, true, false);
    }
}

void DamageCityFactories(int location, int percent) {
    if (!IsLiveLocation(location)) return;
    City_s& c = gCities.city[location];
    const bool capture = percent == kCaptureDamage;
    if (capture) {
        c.supplyStore = EngRandom(c.supplyStore / 2);
        c.fuelStore = EngRandom(c.fuelStore / 2);
        c.oilStore = EngRandom(c.oilStore / 2);
        c.resourceStore = EngRandom(c.resourceStore / 2);
        // The requests copy what is left, so they must follow the draws.
        c.supplyReq = c.supplyStore;
        c.fuelReq = c.fuelStore;
        c.oilReq = c.oilStore;
        c.resourceReq = c.resourceStore;
        c.supplyPct = 0;
        c.fuelPct = 0;
    }
    for (int slot = 0; slot < 20; ++slot) {
        // An empty slot is no exception: capture clears it again without a
        // draw, other damage draws for it like any other slot.
        const int type = c.factory[slot];
        const int code = type > 0 ? GroundElemAt(type).type : 0;
        if (capture && IsLostOnCapture(type, code)) {
            c.factory[slot] = 0;
            c.fNum[slot] = 0;
            continue;
        }
        // Ports skip the random damage. At 100 a captured port's range in GetPortSlotRange is 0,
        // so it gives no sea control.
        if (code == kElemCodePort) {
            if (capture) c.damage[slot] = 100;
            continue;
        }
        // Only capture can reach 100: damage 90 with a draw of 20 ends at 100 on capture, at 99
        // otherwise.
        if (capture)
            c.damage[slot] = uint8_t(std::min(100, c.damage[slot] + 25 + EngRandom1(75)));
        else
            c.damage[slot] = uint8_t(std::min(99, c.damage[slot] + EngRandom1(percent)));
        if (code != kElemCodeManpower) continue;
        // The second draw is made only when the first passes; splitting the test would shift all
        // later draws.
        if (EngRandom1(6) < c.fNum[slot] && EngRandom(100) < percent) {
            --c.fNum[slot];
            const int side = c.player;
            if (side >= 0 && side < 3 && gGameState.manpowerLostToDamage[side] < INT16_MAX)
                ++gGameState.manpowerLostToDamage[side];
        }
        if (EngRandom1(4) < c.fNum[slot]) {
            // Drawn in its own statement because C++ does not fix which side of a comparison is
            // evaluated first.
            const int a = EngRandom(4);
            if (a < EngRandom(percent)) EvacuateFactory(location, slot);
        }
    }
    // Units of another side attached to the location are lost with it; they
    // come back as arrivals a few turns on.
    const int ref = location + kMaxUnits;
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        Unit_s& u = gUnits[id];
        // Compares with the owner at the time of the call, so changing c.player before or after it
        // decides whose units are lost.
        if (u.type == 0 || u.hhq != ref || u.player == c.player) continue;
        DestroyUnit(id, true, false);
        u.x = 0;
        u.y = 0;
        // Set after DestroyUnit, which writes a delay of its own.
        u.delay = kAttachedUnitArrivalDelay;
    }
}
