/*
 * Flies the ready planes of the selected groups to a hex, one plane to a flight, to bring supply
 * or carry a unit. Each plane takes off, meets interceptors and has its fate rolled before the
 * next one starts, so damage from the interception feeds into the roll. A crashed plane brings
 * nothing, while a crash-landed one or one needing maintenance still delivers. Supply for an air
 * base is summed and handed out once at the end; elsewhere each load is delivered at once.
 */
#include "air/missions/transport_flights.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "air/combat/air_combat.h"
#include "air/combat/strike_state.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_supply.h"
#include "air/missions/sorties.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

namespace {

// Tested before each takeoff, so the last plane may carry the total past it: at 21999 one more
// still flies.
constexpr int kPartisanDeliveryCap = 22000;

// Returns the first supply base in the hex's chain of units, or 0, which means a drop in the open.
// The guard ends the walk even if the chain were to loop.
int AirBaseForDelivery(int x, int y) {
    if (!IsHexInTable(x, y)) return 0;
    int guard = 0;
    for (int id = HexAt(x, y).firstUnit; IsUnitId(id) && guard < kMaxUnits; id = gUnits[id].next, ++guard)
        if (gUnits[id].hq == kHqAirBase && IsAirSupplyBase(id)) return id;
    return 0;
}

// The limit decides who is affected, not where the fatigue ends: with a limit of 60, a pilot at 59
// who rolls 20 goes to 79, while one at 60 stays. The cap of 255 keeps the sum within a byte.
void RaiseFatigueBelow(int pilot, int below, int spread) {
    if (!IsPilotId(pilot)) return;
    Pilot_s& p = gPilots[pilot];
    if (p.fatigue < below) p.fatigue = uint8_t(std::min(p.fatigue + EngRandom(spread), 255));
}

// A crash-landed plane or one in maintenance leaves the flight damaged.
void GroundDamagedTransport(int plane, bool crashLanding) {
    Plane_s& p = gPlanes[plane];
    // Read before the pilot is unlinked from the plane, because his fatigue is raised afterwards.
    const int pilot = p.pilot;
    const std::u16string name = EngWiden(AircraftAt(p.acType).name);
    p.flight = 0;
    SetPlaneState(plane, kPlaneStateDamaged);
    p.damage = 0;
    LowerGroupMorale(p.group, 1);
    UnlinkPlanePilot(plane, kPlaneNoPilot, -1);
    if (crashLanding) {
        ShowCombatMessage(4, u"%.20s crash-landing", name);
        RaiseFatigueBelow(pilot, 60, 30);
    } else {
        ShowCombatMessage(4, u"%.20s requires maintenance", name);
        RaiseFatigueBelow(pilot, 70, 25);
    }
}

} // namespace

// Tests the outcomes from worst to mildest and returns the first that applies. Each roll is made
// in its own step, so the order of the random numbers is fixed.
TransportOutcome_e RollTransportOutcome(int plane, int distance) {
    const Plane_s& p = PlaneAt(plane);
    const Aircraft_s& a = AircraftAt(p.acType);
    // Aircraft type 0 means the interception already destroyed the plane; damage up to the type's
    // durability counts as a crash too.
    if (p.acType <= 0 || p.damage >= a.durab) return TransportOutcome_e::Crash;
    if (p.damage > 1 + EngRandom(5)) return TransportOutcome_e::CrashLanding;
    const Pilot_s& pilot = PilotAt(p.pilot);
    const int failure = GetAircraftFailureRate(p.acType);
    const int r1 = EngRandom(100);
    // The pilot must first fail on experience, then on fatigue plus failure rate, before distance
    // or poor visibility can cause a crash. At experience 70 the first happens about 3 times in
    // 10; a sum of 30 passes the second in 15 of 100, and a distance of 200 then crashes about one
    // in ten.
    if (r1 > pilot.exp) {
        const int r2 = EngRandom(200);
        if (r2 < pilot.fatigue + failure) {
            const int r3 = EngRandom(distance);
            if (r3 > EngRandom(1000)) return TransportOutcome_e::Crash;
            const int r4 = EngRandom(40);
            if (r4 > EngRandom(gGameState.airVisibility)) return TransportOutcome_e::Crash;
        }
    }
    const int r5 = EngRandom(100);
    if (r5 > pilot.exp) {
        const int r6 = EngRandom(150);
        if (r6 < failure + pilot.fatigue) {
            const int r7 = EngRandom(distance);
            // Distance weighs far more here than for a crash, being set against 100 instead of
            // 1000: at 200 about three in four fail this last test.
            if (r7 > EngRandom(100)) return TransportOutcome_e::CrashLanding;
        }
    }
    const int r8 = EngRandom(distance);
    // Skill does not help here. At distance 200 and failure rate 10, about four planes in five
    // need maintenance.
    if (r8 + failure > EngRandom(100)) return TransportOutcome_e::Maintenance;
    return TransportOutcome_e::Delivered;
}

int FlyTransportFlights(int x, int y, int interceptTarget, int carriedUnit, int* outCrashed,
                        int* outCrashLanded) {
    GameState_s& gs = gGameState;
    const int destBase = carriedUnit == 0 ? AirBaseForDelivery(x, y) : 0;
    const UnitList_s& groups = gs.airSelection;
    const int lx = gs.selection.x, ly = gs.selection.y;
    const int firstSelected = gs.selection.count > 0 ? gs.selection.ids[0] : 0;
    const bool partisans = firstSelected > 0 && IsPartisanUnit(firstSelected);
    const bool anyTime = gs.playerSide >= 0 && gs.playerSide < 3 && gs.computerSide[gs.playerSide] != 0;
    int64_t delivered = 0;
    int crashed = 0, crashLanded = 0;
    for (int k = 0; k < groups.count && k < 40; ++k) {
        const int group = groups.ids[k];
        if (!groups.flags[k] || !IsAirGroupId(group) || group <= 0) continue;
        AirGroup_s& g = gAirGroups[group];
        const Aircraft_s& a = AircraftAt(g.airType);
        const int load = a.type == kAircraftTransport ? a.maxLoad : a.maxLoad / 2;
        // The way leads from the group's base to the selected hex and on to the target. The
        // minimum of 1 gives the distance rolls a valid range when all three coincide.
        const int distance = std::max(1, HexDistance(x, y, lx, ly) +
                                             HexDistance(lx, ly, GetUnitHexX(g.base), GetUnitHexY(g.base)));
        const int w = GroundConditionCostFactor(
            std::clamp(GetHexGroundCondition(GetUnitHexX(g.base), GetUnitHexY(g.base)), 0, 3));
        // Charged to the group for each plane: over 20 hexes in mud a transport adds 2 * 20 * 30 =
        // 1200, another type twice that.
        const int64_t cost = int64_t(w) * distance * (a.type == kAircraftTransport ? 30 : 60);
        const int end = std::clamp<int>(gPlaneHighWater, 0, kMaxPlanes);
        for (int id = 1; id < end; ++id) {
            Plane_s& p = gPlanes[id];
            if (p.group != group || p.acType <= 0 || p.state != kPlaneStateReady) continue;
            if (!anyTime && (gs.nightMission != 0) != (g.nightFly > 0)) continue;
            if (a.type != kAircraftTransport && a.type != kAircraftLevelBomber) continue;
            // Reduces to distance * 20 < range: a range of 600 allows 29 hexes but not 30.
            if (int64_t(distance) * 30 * 2 >= int64_t(a.range) * 3 || load <= 0) continue;
            if (partisans && delivered >= kPartisanDeliveryCap) break;
            const int flight = FindFreeMissionFlight();
            if (flight < 1) break;
            g.traveled = int32_t(std::min<int64_t>(int64_t(g.traveled) + cost, INT32_MAX));
            AssignBestPilotToPlane(group, id);
            if (IsPilotId(p.pilot)) {
                Pilot_s& pl = gPilots[p.pilot];
                pl.sorties = int16_t(std::min(pl.sorties + 1, int(INT16_MAX)));
                if (pl.status != kPilotStatusActive)
                    LogDebug(u"Pilot with status %d flown a mission (group %s, plane %d-%d )", int(pl.status),
                             EngWiden(std::string(g.name, strnlen(g.name, sizeof g.name))), id,
                             int(pl.plane));
            }
            AddPilotFatigue(p.pilot, distance);
            Unit_s& base = UnitAt(g.base);
            // The base pays for each plane, with its stock stopping at zero.
            base.fuel = std::max(0, base.fuel - a.sortieFuel);
            MissionFlight_s& f = gMissionFlights[flight];
            f = MissionFlight_s{};
            f.targetX = x;
            f.targetY = y;
            f.group = int16_t(group);
            f.acType = g.airType;
            f.side = g.player;
            f.planes = 1;
            f.firstPlane = int16_t(id);
            f.cruiseSpeed = a.cruSpeed;
            f.distance = int16_t(distance);
            DropFlightPlaneIndex(); // the plane joins a flight
            SetPlaneState(id, kPlaneStateFlying);
            p.flight = int16_t(flight);
            // No enemy plane has hit it on this flight yet: without this a
            // fighter of an earlier mission was credited with its loss.
            p.attacker = -1;
            ResolveInterception(id, interceptTarget);
            const std::u16string name = EngWiden(a.name);
            switch (RollTransportOutcome(id, distance)) {
            case TransportOutcome_e::Crash:
                // The plane left the ready count when it took off; losing it
                // takes it off the flying count, and nothing more.
                if (p.acType > 0) LosePlane(id, 0);
                LowerGroupMorale(group, 2);
                ShowCombatMessage(4, u"%.20s crashes", name);
                ++crashed;
                // Goes on to the next plane and so skips the delivery below; the breaks of the
                // other cases lead into it.
                continue;
            case TransportOutcome_e::CrashLanding:
                GroundDamagedTransport(id, true);
                ++crashLanded;
                break;
            case TransportOutcome_e::Maintenance:
                GroundDamagedTransport(id, false);
                break;
            case TransportOutcome_e::Delivered:
                RaiseFatigueBelow(p.pilot, 60, 21);
                break;
            }
            if (carriedUnit > 0) {
                // With a carried unit the total counts planes, otherwise supply, and the return
                // value follows suit.
                ++delivered;
            } else if (destBase > 0) {
                delivered += TakeAirDropLoad(g.base, load);
            } else {
                DeliverAirSupply(x, y, load, 0, true);
                delivered += load;
            }
        }
    }
    if (destBase > 0 && delivered > 0)
        DistributeAirSupplyFromBase(int(std::min<int64_t>(delivered, INT32_MAX)), destBase);
    if (outCrashed) *outCrashed = crashed;
    if (outCrashLanded) *outCrashLanded = crashLanded;
    return int(std::min<int64_t>(delivered, INT32_MAX));
}
