/*
 * Turns an air group's order into a flight over a hex, for strikes and for interceptors, and
 * handles the wear of group transfers. A mission first rejects what cannot fly, then cuts the
 * ready planes by leadership, wear and damage rolls, charges the base ammo and fuel, and fills a
 * record in gMissionFlights. Individual planes are then given pilots, weapons and endurance and
 * tied to that flight. If no plane gets away, the charges are returned and the record is cleared.
 * Many steps draw random numbers behind conditions, so reordering them changes later results.
 */
#include "air/missions/sorties.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "air/combat/strike_state.h"
#include "air/groups/group_rosters.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_mission_modes.h"
#include "engine/core/random.h"
#include "forces/leaders/leader_checks.h"
#include "state/records/random_streams.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/weather/weather.h"

// Why a mission did not fly: 2 when ground weather stopped an air transport, 1 when the base
// lacked ammo or fuel.
int32_t gMissionCancelReason = 0;
// The flight that later flights of the same distance attach to through leadFlight; it is replaced
// once it is no longer live.
int32_t gEscortedFlight = 0;

namespace {

constexpr int kMaxLocationTarget = 1999;
constexpr int kMaxAircraftTypeFlown = 1024;
// Percent chances indexed by BaseGroundCondition, which clamps to 0..3, so both tables need
// exactly four entries.
constexpr int kWeatherGroundChance[4] = {0, 40, 40, 80}; // clear, mud, snow, blizzard
// Added to the transfer distance in the accident rolls, on the same index; mud is the riskiest at
// 8, above the blizzard's 6.
constexpr int kTransferRisk[4] = {0, 8, 4, 6};
constexpr int kMissionEscort = 7;
constexpr int kMissionTransport = 1;
constexpr int kMissionSweep = 6;
constexpr int kMissionRecon = 9;
constexpr int kMissionIntercept = 14;
constexpr int kReconModeMaxPlanes = 4;

int BaseGroundCondition(int base) {
    return std::clamp(GetHexGroundCondition(GetUnitHexX(base), GetUnitHexY(base)), 0, 3);
}

bool IsSortieFighterClass(int cls) {
    return cls == kAircraftFighter || cls == kAircraftFighterBomber || cls == kAircraftNightFighter ||
           cls == kAircraftJetFighter || cls == kAircraftFloatFighter;
}

bool IsStrikeKind(int kind) {
    return !((kind >= 6 && kind <= 11) || kind == kFlightKindReturning);
}

// Rounds to the nearest whole for positive values: 80 % of 33 is (2640 + 50) / 100 = 26. The
// 64-bit input keeps the product from overflowing.
int Percent(int64_t v, int pct) {
    return int(std::clamp<int64_t>((v * pct + 50) / 100, INT32_MIN, INT32_MAX));
}

// Altitude over the strike flights of the sides chosen: 80 % of the ceiling
// when one flies that high, else a little above their average.
int AltitudeOverStrikes(int flight, int maxAlt, bool ownSide, int spread) {
    const MissionFlight_s& self = gMissionFlights[flight];
    const int high = Percent(maxAlt, 80);
    int64_t sum = 0;
    int n = 0;
    for (int i = 1; i < kMaxMissionFlights; ++i) {
        const MissionFlight_s& f = gMissionFlights[i];
        if (i == flight || f.acType <= 0 || !IsStrikeKind(f.kind)) continue;
        // Escorts pass true and look at their own side's strikes; patrols pass false and look at
        // the enemy's.
        if ((f.side == self.side) != ownSide) continue;
        if (f.altitude >= high) return int(std::min<int64_t>(high + sum, INT32_MAX));
        sum += f.altitude;
        ++n;
    }
    if (n == 0) return 10000;
    return int(1000 + EngRandom(spread) + sum / n);
}

void ShowFlightLines(int homeX, int homeY, int launchX, int launchY, int tx, int ty, int side) {
    const GameState_s& gs = gGameState;
    const int mover = gs.playerSide;
    const int other = GetOtherSide(mover);
    const bool moving = side == mover;
    const uint32_t colour = moving ? kFlightLineOwn : kFlightLineEnemy;
    auto fog = [&](int s) { return s >= 0 && s < 4 && gs.options.words[s][kOptFogOfWar] != 0; };
    // Two cases hide the route: the computer is moving and the other side plays with fog of war,
    // or the flight is not the mover's and the mover has fog on. Then only the last three hexes
    // are drawn, which keeps the home base and launch point off the map.
    const bool hidden = (gs.aiMoving && fog(other)) || (!moving && fog(mover));
    if (hidden) {
        DrawFlightLineTail(launchX, launchY, tx, ty, 3, colour);
        return;
    }
    UiAddMapLine(homeX, homeY, launchX, launchY, kFlightLineHome);
    UiAddMapLine(launchX, launchY, tx, ty, colour);
}

// The mission statistics of the current battle: all sorties of the side,
// then fighter-class and other sorties.
void CountSortie(int side, int cls) {
    if (side < 0 || side > 3 || gCurrentBattle < 1 || gCurrentBattle >= kMaxBattles) return;
    int32_t* counts = gBattles[gCurrentBattle].airMissionCounts[side];
    // Each sortie counts twice, in column 0 for the total and in column 1 or 2 for its class, so 1
    // and 2 add up to 0 unless a counter has reached its ceiling.
    for (int column : {0, IsSortieFighterClass(cls) ? 1 : 2})
        if (counts[column] < INT32_MAX) ++counts[column];
}

// The plane's weapons for a group sortie of the flight kind.
void LoadGroupSortie(Plane_s& p, AirGroup_s& g, MissionFlight_s& f) {
    const Aircraft_s& type = AircraftAt(p.acType);
    const bool fighterClass = IsSortieFighterClass(type.type);
    for (int i = 0; i < kAirWeaponSlots; ++i) {
        // A fighter-class plane on a bombing flight takes the bombs of its aircraft type, whatever
        // the group carries in that slot. Every other case uses the group's own loadout.
        if (f.kind == kFlightKindBomb && fighterClass && DeviceAt(type.wpn[i]).type == kDeviceKindGpBomb &&
            type.wpn[i] > 0) {
            p.wpn[i] = uint8_t(std::clamp<int>(type.wpn[i], 0, 255));
            p.ammo[i] = uint8_t(std::clamp<int>(type.wpnNum[i], 0, 255));
        } else {
            // An empty group slot is filled from the aircraft type and stays filled, so this
            // writes to the group and not just to the plane.
            if (g.wpn[i] <= 0 && type.wpn[i] > 0) {
                g.wpn[i] = type.wpn[i];
                g.wpnNum[i] = type.wpnNum[i];
                g.wpnFace[i] = type.wpnFace[i];
            }
            p.wpn[i] = uint8_t(std::clamp<int>(g.wpn[i], 0, 255));
            p.ammo[i] = uint8_t(std::clamp<int>(g.wpnNum[i], 0, 255));
        }
        p.face[i] = uint8_t(std::clamp<int>(g.wpnFace[i], 0, 255));
        if (p.wpn[i] > 0 && DeviceAt(p.wpn[i]).type == kDeviceKindAirRadar) f.radar = int16_t(p.wpn[i]);
        // Fighters leave general-purpose bombs behind on every flight that is not a bombing one;
        // fighter-bombers do so only as escorts, so on a sweep they keep them.
        const bool dropsBombs = type.type == kAircraftFighter ||
                                (type.type == kAircraftFighterBomber && f.kind == kFlightKindEscort);
        if (f.kind != kFlightKindBomb && dropsBombs && p.wpn[i] > 0 &&
            DeviceAt(p.wpn[i]).type == kDeviceKindGpBomb) {
            p.wpn[i] = 0;
            p.ammo[i] = 0;
        }
    }
}

// The interceptor's weapons: bombs stay at home on a patrol, guns are filled.
void LoadInterceptor(Plane_s& p, AirGroup_s& g, MissionFlight_s& f) {
    for (int i = 0; i < kAirWeaponSlots; ++i) {
        if (g.wpn[i] > 0 && DeviceAt(g.wpn[i]).type == kDeviceKindGpBomb &&
            f.kind == kFlightKindCombatAirPatrol) {
            p.wpn[i] = 0;
            p.ammo[i] = 0;
        } else if (p.wpn[i] == g.wpn[i]) {
            // Ammo is topped up only where the plane still carries the group's weapon; a slot with
            // a different weapon keeps its count.
            p.ammo[i] = uint8_t(std::clamp<int>(g.wpnNum[i], 0, 255));
        }
        if (p.wpn[i] > 0 && DeviceAt(p.wpn[i]).type == kDeviceKindAirRadar) {
            f.radar = int16_t(p.wpn[i]);
            break;
        }
    }
}

void LogOddPilot(int pilot, const AirGroup_s& g, int plane) {
    // This only reports the mismatch; the plane flies all the same.
    if (!IsPilotId(pilot) || gPilots[pilot].status == kPilotStatusActive) return;
    LogDebug(u"Pilot with status %d flown a mission (group %s, plane %d-%d )", int(gPilots[pilot].status),
             std::u16string(g.name, g.name + strnlen(g.name, sizeof g.name)), plane,
             int(gPilots[pilot].plane));
}

// Puts up to e ready planes of the group into the flight; answers how many.
int LaunchPlanes(int group, int flight, int e, bool interceptor, int fatigue, int lightenDistance,
                 int launchX, int launchY) {
    AirGroup_s& g = gAirGroups[group];
    MissionFlight_s& f = gMissionFlights[flight];
    const int end = std::clamp<int>(gPlaneHighWater, 0, kMaxPlanes);
    DropFlightPlaneIndex(); // the planes below join a flight
    int flown = 0;
    int16_t last = 0;
    // Without a roster for the group, all plane records up to the high-water mark are scanned
    // instead. Either way each plane is checked again for group, type and readiness before it is
    // used.
    const std::vector<int32_t>* listed = GroupRosterPlanes(group);
    const int n = listed ? int(listed->size()) : end;
    for (int k = 0; k < n && flown < e; ++k) {
        const int id = listed ? (*listed)[size_t(k)] : k;
        if (id < 1 || id >= end) continue;
        Plane_s& p = gPlanes[id];
        if (p.group != group || p.acType <= 0 || p.state != kPlaneStateReady) continue;
        // Planes on an intercept flight get the group's worst pilot, while patrols and all other
        // sorties get the best. This comes before the fatigue and sortie count, which go to
        // whoever now sits in the plane.
        if (interceptor && f.kind == kFlightKindIntercept)
            AssignWorstPilotToPlane(group, id);
        else
            AssignBestPilotToPlane(group, id);
        AddPilotFatigue(p.pilot, fatigue);
        if (IsPilotId(p.pilot)) {
            Pilot_s& pl = gPilots[p.pilot];
            pl.sorties = int16_t(std::min(pl.sorties + 1, int(INT16_MAX)));
            LogOddPilot(p.pilot, g, id);
        }
        if (interceptor)
            LoadInterceptor(p, g, f);
        else
            LoadGroupSortie(p, g, f);
        // Endurance is reset to the full value of the type first, so the reduction for this trip
        // does not pile up on that of an earlier one.
        p.endurance = AircraftAt(p.acType).endurance;
        ReducePlaneEndurance(id, launchX, launchY, f.targetX, f.targetY);
        ComputePlaneBombLoad(id);
        CountSortie(g.player, AircraftAt(p.acType).type);
        SetPlaneState(id, kPlaneStateFlying);
        p.flight = int16_t(flight);
        p.attacker = -1;
        LightenBombLoad(id, lightenDistance);
        if (last == 0) f.firstPlane = int16_t(id);
        last = int16_t(id);
        ++flown;
    }
    f.planes = int16_t(flown);
    return flown;
}

void FreeFlight(int flight) {
    gMissionFlights[flight] = MissionFlight_s{};
}

// The flight record of a sortie: who flies where, at what height.
MissionFlight_s& OpenFlightRecord(int flight, int group, int target, int tx, int ty, int kind, int distance) {
    const AirGroup_s& g = gAirGroups[group];
    const Aircraft_s& a = AircraftAt(g.airType);
    MissionFlight_s& f = gMissionFlights[flight];
    f = MissionFlight_s{};
    f.group = int16_t(group);
    f.target = int16_t(std::clamp(target, 0, int(INT16_MAX)));
    f.targetX = tx;
    f.targetY = ty;
    f.acType = g.airType;
    f.kind = int16_t(kind);
    f.distance = int16_t(distance);
    f.side = g.player;
    f.cruiseSpeed = a.cruSpeed;
    f.symbol = a.sym;
    int altitude = GetFlightAltitude(flight, group);
    if (altitude > a.maxAlt) altitude = Percent(a.maxAlt, 90);
    f.altitude = uint16_t(std::clamp(altitude, 0, 65535));
    return f;
}

} // namespace

int GroundConditionCostFactor(int condition) {
    switch (condition) {
    case 1:
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 1;
    }
}

// Counts 50 ammo for each cannon: slots with 2 and 1 cannon give 150. Other weapons add nothing,
// so a type without cannon answers 0.
int GetGunAmmoPerPlane(int aircraftType) {
    const Aircraft_s& a = AircraftAt(aircraftType);
    int64_t n = 0;
    for (int i = 0; i < kEquipWeaponSlots; ++i)
        if (a.wpn[i] > 0 && DeviceAt(a.wpn[i]).type == kDeviceKindCannon) n += 50 * int64_t(a.wpnNum[i]);
    return int(std::min<int64_t>(n, INT32_MAX));
}

void ReducePlaneEndurance(int plane, int x1, int y1, int x2, int y2) {
    if (!IsPlaneId(plane)) return;
    Plane_s& p = gPlanes[plane];
    const Aircraft_s& a = AircraftAt(p.acType);
    const int64_t reach = int64_t(a.endurance) * a.cruSpeed;
    if (reach < 1) return;
    const int64_t d = HexDistance(x1, y1, x2, y2);
    // The share left after flying the distance. Endurance 100 at speed 200 gives a reach of 20000,
    // so 30 hexes cost 60000 / 20000 = 3 % and 97 remain. A trip beyond the reach makes the share
    // negative, and the clamp below turns that into 0.
    const int64_t pct = 100 - d * 2000 / reach;
    p.endurance = int32_t(std::clamp<int64_t>(int64_t(p.endurance) * pct / 100, 0, INT32_MAX));
}

void LightenBombLoad(int plane, int distance) {
    if (!IsPlaneId(plane)) return;
    Plane_s& p = gPlanes[plane];
    const Aircraft_s& a = AircraftAt(p.acType);
    if (distance <= a.range / 4) return;
    for (int i = 0; i < kAirWeaponSlots; ++i) {
        if (p.wpn[i] == 0 || DeviceAt(p.wpn[i]).type != kDeviceKindGpBomb) continue;
        // Tactical bombers swap to a fixed lighter load chosen by aircraft number, whatever bomb
        // they had. Other types halve the count, 5 becoming 2, or with a single bomb step down to
        // the device number just below, if it is one of those listed.
        if (a.type == kAircraftTacticalBomber) {
            const bool light = p.acType < 50;
            p.wpn[i] = light ? 157 : 160;
            p.ammo[i] = light ? 2 : 1;
        } else if (p.ammo[i] < 2) {
            const int d = p.wpn[i];
            if (d == 157 || d == 159 || d == 160 || d == 161 || d == 162 || d == 165)
                p.wpn[i] = uint8_t(d - 1);
        } else {
            p.ammo[i] /= 2;
        }
    }
}

void DrawFlightLineTail(int x1, int y1, int x2, int y2, int n, uint32_t colour) {
    const int d = HexDistance(x1, y1, x2, y2);
    // A short line is drawn whole; this also keeps a zero distance away from the division below.
    // Otherwise, with d = 10 and n = 3, the line starts seven tenths of the way along.
    if (d <= n) {
        UiAddMapLine(x1, y1, x2, y2, colour);
        return;
    }
    const int k = d - n;
    UiAddMapLine(x1 + (x2 - x1) * k / d, y1 + (y2 - y1) * k / d, x2, y2, colour);
}

int GetFlightAltitude(int flight, int group) {
    if (flight < 1 || flight >= kMaxMissionFlights) return 0;
    const MissionFlight_s& f = gMissionFlights[flight];
    const AirGroup_s& g = AirGroupAt(group);
    const Aircraft_s& a = AircraftAt(g.airType);
    switch (f.kind) {
    case kFlightKindEscort:
        return AltitudeOverStrikes(flight, a.maxAlt, true, 1000);
    case kFlightKindBomb:
        if (f.target >= kUnitRefLocation) return 15000;
        if (a.type == kAircraftLevelBomber || a.type == kAircraftTacticalBomber) return 12000;
        if (a.type == kAircraftFighterBomber) return 8000;
        return 0;
    case kFlightKindRecon:
        return Percent(a.maxAlt, 80);
    case kFlightKindCombatAirPatrol: {
        // The leader check goes to the unit in hhq when that is a valid unit, else to the base
        // itself. Success places the patrol above the enemy strikes, failure leaves it at 10000.
        const int command = UnitAt(g.base).hhq;
        if (RollLeaderAirCheck(IsUnitId(command) ? command : g.base))
            return AltitudeOverStrikes(flight, a.maxAlt, false, 3000);
        return 10000;
    }
    case kFlightKindSweep:
        EngRandom(100);
        return g.altTarget;
    default:
        return g.altTarget;
    }
}

// Reduces the planes ready to those that really go. Most steps halve the count and apply only
// above 3, so a halving leaves at least 2. Each roll is drawn only if the count is still large
// enough, which makes the order of the steps part of the result.
int CutSortiePlanes(int group, int e, int64_t cost, int launchDistance) {
    const AirGroup_s& g = AirGroupAt(group);
    const int base = g.base;
    const Unit_s& b = UnitAt(base);
    const Aircraft_s& a = AircraftAt(g.airType);
    const int64_t range = a.range;
    const int64_t worn = int64_t(g.traveled) + cost;
    const int chance = kWeatherGroundChance[BaseGroundCondition(base)];
    auto farAndWorn = [&] { return e * range * 6 < worn && range / 4 < launchDistance; };
    if (e > 3 && !RollLeaderAirCheck(base)) e /= 2;
    if (e > 3 && e * range * 10 < worn) e /= 2;
    if (e > 3 && farAndWorn()) e /= 2;
    if (e > 3 && EngRandom(100) < b.fat && g.traveled > 0) e /= 2;
    // Bad ground can halve twice: in a blizzard each roll has an 80 % chance, so 16 planes may
    // drop to 8 and then to 4. Clear ground has chance 0 and never cuts.
    if (e > 3 && EngRandom(100) < chance) {
        e /= 2;
        if (e >= 4 && EngRandom(100) < chance) e /= 2;
    }
    if (e > 3 && GetUnitRandom(base, b.move) > b.cur) e /= 2;
    // Poor visibility alone does not cut the count; the group's experience roll must fail as well.
    if (e > 3 && EngRandom(100) > gGameState.airVisibility && EngRandom(100) > g.exp) e /= 2;
    const int mode = gGameState.mapMode;
    if (gGameState.playerSide == 2 && gGameState.year == 1941 &&
        (mode == kMapModeGroundAttack || mode == kMapModeNormal))
        e = 1 + EngRandom(e / 2 + 1);
    if (e > 3 && farAndWorn()) e /= 2;
    // More than 12 planes go up together only if leader, experience and morale all pass in turn.
    // The first failure skips the remaining rolls and cuts the count to 8 plus a small random
    // number.
    if (e > 12) {
        bool steady = RollLeaderAirCheck(base);
        if (steady) steady = EngRandom(100) <= g.exp;
        if (steady) steady = EngRandom(100) <= g.morale;
        if (!steady) e = 8 + EngRandom1(4);
    }
    if (e > 4 && EngRandom(100) > g.exp && EngRandom(100) > g.morale) e = 2 + EngRandom1(2);
    return std::max(e, 0);
}

namespace {

// What a sortie paid before launching, given back when no plane of the
// group could take off after all: nothing flew, so nothing is paid and no
// flight record is left behind.
struct SortiePaid_s {
    int32_t ammo, fuel, traveled;

    int Refund(Unit_s& base, AirGroup_s& g, int flight) const {
        base.ammo = ammo;
        base.fuel = fuel;
        g.traveled = traveled;
        FreeFlight(flight);
        return 0;
    }
};

} // namespace

// Answers the planes flown, 0 when the mission is refused. The selection holds the launch hex,
// which may differ from the group's base. Refusals before OpenFlightRecord can simply return;
// later ones must free the flight record.
int FlyAirGroupMission(int group, int target) {
    if (!IsAirGroupId(group)) return 0;
    const int flight = FindFreeMissionFlight();
    if (flight < 1) return 0;
    AirGroup_s& g = gAirGroups[group];
    const GameState_s& gs = gGameState;
    // At night, and when bombing cities or attacking ground units, a group that has already
    // travelled may not fly again.
    if (g.traveled > 0 &&
        (gs.nightMission || gs.mapMode == kMapModeBombCity || gs.mapMode == kMapModeGroundAttack))
        return 0;
    int tx = 0, ty = 0;
    if (target > 0) {
        if (target >= kUnitRefLocation && target - kUnitRefLocation > kMaxLocationTarget) return 0;
        GetTargetHex(target, &tx, &ty);
    } else {
        tx = gs.selection.targetX;
        ty = gs.selection.targetY;
    }
    if (tx <= 0 || g.airType <= 0 || g.airType >= kMaxAircraftTypeFlown || g.base <= 0) return 0;
    const Aircraft_s& a = AircraftAt(g.airType);
    const int lx = gs.selection.x, ly = gs.selection.y;
    const int launchDistance = HexDistance(lx, ly, tx, ty);
    // The radius is a thirtieth of the range, so range 600 reaches 20 hexes from the launch hex.
    if (launchDistance > a.range / 30) return 0;
    const int base = g.base;
    const int condition = BaseGroundCondition(base);
    if (gs.mapMode == kMapModeAirTransport && g.mission != kMissionEscort && g.mission != kMissionTransport) {
        bool braves = false;
        // Nationalities 2 and 12 have an even chance to ignore snow or blizzard; otherwise the
        // usual weather roll decides.
        if ((g.nat == 2 || g.nat == 12) && condition >= 2) braves = EngRandom(2) == 0;
        if (!braves && EngRandom(100) < kWeatherGroundChance[condition]) {
            // Even the cancelled attempt leaves traveled above zero, so checks for a group that
            // has already moved will see it.
            g.traveled = int32_t(std::min<int64_t>(int64_t(g.traveled) + 1, INT32_MAX));
            gMissionCancelReason = 2;
            return 0;
        }
    }
    const int cls = a.type;
    const bool recon = gs.mapMode == kMapModeReconnaissance;
    int kind = kFlightKindBomb;
    // The order of these tests matters. A fighter without a sweep order escorts even if its
    // mission is reconnaissance, and in reconnaissance mode every type other than a recon plane
    // becomes an escort, sweep order or not.
    if (((g.mission == kMissionEscort || cls == kAircraftFighter ||
          (cls == kAircraftFighterBomber && g.mission != kGroundAttackMission)) &&
         g.mission != kMissionSweep) ||
        (recon && cls != kAircraftRecon))
        kind = kFlightKindEscort;
    else if ((recon && cls == kAircraftRecon) || g.mission == kMissionRecon)
        kind = kFlightKindRecon;
    else if (g.mission == kMissionSweep)
        kind = kFlightKindSweep;
    if (!IsUnitOnMap(base) || lx <= 0 || ly <= 0) return 0;

    MissionFlight_s& f = OpenFlightRecord(flight, group, target, tx, ty, kind, launchDistance);

    const int hx = GetUnitHexX(base), hy = GetUnitHexY(base);
    // Wear per plane over both legs, base to launch hex and launch hex to target. In a blizzard,
    // with legs of 2 and 10 hexes, it is 4 * 12 * 40 = 1920, doubled at night. Counting at least
    // one hex keeps it above zero.
    int64_t cost = int64_t(GroundConditionCostFactor(condition)) *
                   std::max(1, HexDistance(hx, hy, lx, ly) + launchDistance) * 40;
    if (gs.nightMission) cost *= 2;
    int e = CutSortiePlanes(group, g.ready, cost, launchDistance);
    if (recon && (kind == kFlightKindEscort || kind == kFlightKindRecon))
        e = std::min(e, kReconModeMaxPlanes);
    if (e < 1) {
        FreeFlight(flight);
        return 0;
    }
    Unit_s& b = gUnits[base];
    // The extra 1 makes a sortie cost something even for a type whose listed cost is 0. A failed
    // administration check adds a tenth: 10 planes at 4 + 1 need 50, or 55 after a failure.
    int64_t ammo = int64_t(a.sortieAmmo + 1) * e, fuel = int64_t(a.sortieFuel + 1) * e;
    if (!RollLeaderAdminCheck(base)) {
        ammo = ammo * 11 / 10;
        fuel = fuel * 11 / 10;
    }
    if (b.ammo < ammo || b.fuel < fuel) {
        // Taking the larger value keeps a weather reason of 2 set earlier.
        gMissionCancelReason = std::max(gMissionCancelReason, 1);
        FreeFlight(flight);
        return 0;
    }
    // Must be taken before the deductions below, since the refund writes these values back as they
    // stand here.
    const SortiePaid_s paid{b.ammo, b.fuel, g.traveled};
    b.ammo = int32_t(b.ammo - ammo);
    b.fuel = int32_t(b.fuel - fuel);
    int64_t wear = int64_t(e) * cost + 1;
    // This multiplies on top of the ground factor already in the cost. Nationalities 2 and 12 pay
    // 2 times in snow and 3 times in a blizzard, the others 3 and 4 times.
    if (g.nat == 2 || g.nat == 12) {
        if (condition >= 2) wear *= condition;
    } else if (condition == 3) {
        wear *= 4;
    } else if (condition == 2) {
        wear *= 3;
    }
    g.traveled = int32_t(std::min<int64_t>(int64_t(g.traveled) + wear, INT32_MAX));
    const int flown = LaunchPlanes(group, flight, e, false, launchDistance, launchDistance, lx, ly);
    // The refund applies only when nothing flew. If fewer planes than e took off, the base and
    // group still pay for all e.
    if (flown < 1) return paid.Refund(b, g, flight);
    // The first flight to launch becomes the lead. Later ones link to it only if they cover the
    // same distance, and otherwise stay without a lead.
    if (IsMissionFlightLive(gEscortedFlight)) {
        if (gMissionFlights[gEscortedFlight].distance == f.distance) f.leadFlight = int16_t(gEscortedFlight);
    } else if (flown > 0) {
        gEscortedFlight = flight;
    }
    AssignPilotsToPlanes(group);
    f.bestPilot = FlightBestPilotSkill(flight);
    ShowFlightLines(hx, hy, lx, ly, tx, ty, g.player);
    return flown;
}

bool IsMissionFlightLive(int flight) {
    // The aircraft type is set when the record is opened but the plane count only after launch, so
    // a flight still being loaded is not live yet.
    return flight > 0 && flight < kMaxMissionFlights && gMissionFlights[flight].acType > 0 &&
           gMissionFlights[flight].planes > 0;
}

// Interceptors start from their own base rather than the selection's launch hex. The group's
// mission decides between an intercept and a combat air patrol. The answer is the planes flown, 0
// if none.
int FlyInterceptorGroup(int group, int target, int maxPlanes) {
    if (!IsAirGroupId(group)) return 0;
    const int flight = FindFreeMissionFlight();
    if (flight < 1) return 0;
    AirGroup_s& g = gAirGroups[group];
    const int base = g.base;
    if (base <= 0) return 0;
    const GameState_s& gs = gGameState;
    const int kind = g.mission == kMissionIntercept ? kFlightKindIntercept : kFlightKindCombatAirPatrol;
    int tx = 0, ty = 0;
    if (target == 0 || target == -1) {
        tx = gs.selection.targetX;
        ty = gs.selection.targetY;
    } else {
        GetTargetHex(target, &tx, &ty);
    }
    const Aircraft_s& a = AircraftAt(g.airType);
    const int distance = UnitHexDistance(base, tx, ty);
    // Interceptors reach a fortieth of their range, less than a strike: range 600 gives 15 hexes
    // here against 20 there.
    if (tx <= 0 || distance > a.range / 40) return 0;
    int c = g.ready;
    if (IsFirstTurnRule()) {
        c /= 4;
    } else if (gs.mapMode == kMapModeAirfieldAttack || gs.mapMode == kMapModeBombCity) {
        const int command = UnitAt(base).hhq;
        // Doubling can ask for more planes than are ready; LaunchPlanes still flies only the ready
        // ones.
        if (RollLeaderAirCheck(IsUnitId(command) ? command : base)) c *= 2;
    }
    if (c > 3 && !RollLeaderAirCheck(base)) c /= 2;
    const int dam = UnitAt(base).dam;
    // Base damage is rolled twice, the second time at half the odds: damage 40 gives chances of 40
    // % and 20 %. These halvings have no lower limit, so a single plane can drop to 0 and the
    // group stays down.
    if (EngRandom(100) < dam) c /= 2;
    if (EngRandom(200) < dam) c /= 2;
    if (g.player == 2 && gs.year == 1941 && gs.month == 6 && gs.day == 22) {
        const int r = EngRandom(c);
        c = 1 + EngRandom(r + 1);
    }
    if (c > 12) {
        bool shaken = !RollLeaderAirCheck(base);
        if (!shaken) shaken = EngRandom(100) < g.exp;
        if (!shaken) shaken = EngRandom(100) < g.morale;
        if (shaken) c = 8 + EngRandom1(4);
    }
    if (c > 4) {
        const int r1 = EngRandom(100);
        if (r1 < g.exp && EngRandom(100) < g.morale) c = 2 + EngRandom1(2);
    }
    // A limit of 0 or less means no limit.
    if (maxPlanes > 0) c = std::min(c, maxPlanes);

    Unit_s& b = gUnits[base];
    const int64_t perAmmo = GetGunAmmoPerPlane(g.airType), perFuel = a.sortieFuel + 1;
    // The 10 / 11 holds back enough for the surcharge after a failed administration check. With
    // 500 fuel and 10 per plane, 5000 / 110 allows 45 planes; they cost 450, or 495 with the
    // surcharge, which still fits.
    const int64_t byAmmo = perAmmo > 0 ? b.ammo * 10 / (perAmmo * 11) : 0;
    const int64_t byFuel = b.fuel * 10 / (perFuel * 11);
    if (byAmmo > 0 && byAmmo < byFuel && byAmmo < c)
        c = int(byAmmo);
    else if (byFuel > 0 && byFuel < byAmmo && byFuel < c)
        c = int(byFuel);
    if (c < 1) return 0;
    int64_t ammo = perAmmo * c, fuel = perFuel * c;
    if (!RollLeaderAdminCheck(base)) {
        ammo = ammo * 11 / 10;
        fuel = fuel * 11 / 10;
    }
    if (b.ammo < ammo || b.fuel < fuel) return 0;
    const SortiePaid_s paid{b.ammo, b.fuel, g.traveled};
    b.ammo = int32_t(b.ammo - ammo);
    b.fuel = int32_t(b.fuel - fuel);
    const int w = GroundConditionCostFactor(BaseGroundCondition(base));
    g.traveled = int32_t(std::min<int64_t>(int64_t(g.traveled) + int64_t(w) * distance * 40 * c, INT32_MAX));

    // Opened only after the last refusal, so the returns above have no record to clean up.
    MissionFlight_s& f = OpenFlightRecord(flight, group, target, tx, ty, kind, distance);
    const int hx = GetUnitHexX(base), hy = GetUnitHexY(base);
    // Pilots tire by the distance plus one, so even a fight over the home hex costs something,
    // while the bomb load is judged on half the distance.
    const int flown = LaunchPlanes(group, flight, c, true, distance + 1, distance / 2, hx, hy);
    if (flown < 1) return paid.Refund(b, g, flight);
    AssignPilotsToPlanes(group);
    f.bestPilot = FlightBestPilotSkill(flight);
    const int mover = gs.playerSide;
    if (g.player != mover) {
        if (gs.options.words[std::clamp(mover, 0, 3)][kOptFogOfWar] != 0)
            DrawFlightLineTail(hx, hy, tx, ty, 3, kFlightLineEnemy);
        else
            UiAddMapLine(hx, hy, tx, ty, kFlightLineEnemy);
    } else {
        UiAddMapLine(hx, hy, tx, ty, kFlightLineOwn);
    }
    return flown;
}

// Applies the strain of a move to each plane: pilot fatigue, then possible loss or damage. The
// group's base is not changed here, and its ground condition at the time of the call sets the
// risk. A nonzero readyOnly skips planes that are not ready.
void FlyGroupTransfer(int group, int distance, int readyOnly) {
    if (!IsAirGroupId(group) || group <= 0) return;
    const AirGroup_s& g = gAirGroups[group];
    const int risk = kTransferRisk[BaseGroundCondition(g.base)];
    const int failure = GetAircraftFailureRate(g.airType);
    const int end = std::clamp<int>(gPlaneHighWater, 0, kMaxPlanes);
    for (int id = 1; id < end; ++id) {
        Plane_s& p = gPlanes[id];
        if (p.group != group || p.acType <= 0) continue;
        if (readyOnly && p.state != kPlaneStateReady) continue;
        if (p.pilot < 0) AssignBestPilotToPlane(group, id);
        AddPilotFatigue(p.pilot, distance);
        const int s = PilotScore(p.pilot);
        const int r1 = EngRandom(risk + distance + 15);
        // An accident needs two failures, the pilot's score below the roll and then the type's
        // failure rate. On clear ground over 10 hexes the first roll is EngRandom(25), so a better
        // score makes loss less likely. Damage uses a slightly wider first roll and a second out
        // of 200 instead of 500, so it is more likely than loss.
        if (s < r1 && EngRandom(500) < failure) {
            LosePlane(id, 0);
            continue;
        }
        const int r2 = EngRandom(risk + distance + 20);
        if (s < r2 && EngRandom(200) < failure) SetPlaneState(id, kPlaneStateDamaged);
    }
    // Done after the loop, so that the averages reflect the new fatigue and the losses.
    UpdateGroupPilotAverages(group);
    AssignPilotsToPlanes(group);
}
