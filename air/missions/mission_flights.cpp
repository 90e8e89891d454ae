/*
 * Launches air groups on a mission, fights the battles between their flights and brings the planes
 * home. The launch functions choose groups by range, type or the player's selection and hand them
 * to FlyAirGroupMission; the resolve functions then pair off opposing entries of gMissionFlights
 * near the target. The tallies of headquarters and flight counts read the same table, so they must
 * run before LandMissionPlanes, which wipes it. ResetMissionTables clears the shared state for a
 * new mission. Loops over the flight table start at 1, because flight 0 stands for no flight.
 */
#include "air/missions/mission_flights.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/combat/air_combat.h"
#include "air/combat/strike_state.h"
#include "air/groups/group_rosters.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/mission_tallies.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/air_mission_modes.h"
#include "air/missions/air_mission_reach.h"
#include "air/missions/mission_bases.h"
#include "air/missions/mission_hooks.h"
#include "air/missions/mission_report.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/sorties.h"
#include "ai/values/force_values.h"
#include "engine/text/format.h"
#include "engine/text/text_conv.h"
#include "ground/move/entry_limits.h"
#include "ground/battle/battle_support.h"
#include "ground/attacks/shots.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/stacks/stack_placement.h"

// Each hook is tested before it is called, so one left unset simply does nothing.
AirMissionMapHooks_s gAirMissionMapHooks;

void MissionClearMapLines() {
    if (gAirMissionMapHooks.clearLines) gAirMissionMapHooks.clearLines();
}
void MissionClearMapMarkers() {
    if (gAirMissionMapHooks.clearMarkers) gAirMissionMapHooks.clearMarkers();
}
void MissionCentreMapOnHex(int x, int y) {
    if (gAirMissionMapHooks.centreOnHex) gAirMissionMapHooks.centreOnHex(x, y);
}
void MissionRedrawMap() {
    if (gAirMissionMapHooks.redraw) gAirMissionMapHooks.redraw();
}

namespace {

// A percent-to-fly setting of this value or more keeps reconnaissance on the ground.
constexpr int kRefuseToFly = 101;
constexpr int kBattleReach = 4;
// Compared with the running total after each whole group, so the final number of escorts can be
// higher.
constexpr int kEscortsEnough = 4;

bool IsFighterClassType(int acType) {
    return FlownGroupOfClass(AircraftAt(acType).type) == kFlownFighters;
}

// A group that may go up for the side from an air base on the map.
const AirGroup_s* BasedGroup(int g) {
    const AirGroup_s& a = gAirGroups[g];
    if (a.player == 0 || a.airType <= 0 || !IsUnitId(a.base)) return nullptr;
    return &a;
}

bool CanBaseEnter(int base, int x, int y) {
    return CanUnitEnterHex(base, x, y);
}

// The sum is made as an int and then clamped, so taking 1 from 0 leaves 0 instead of wrapping to
// 255.
void Saturate8(uint8_t& v, int d) {
    v = uint8_t(std::clamp(int(v) + d, 0, 255));
}

} // namespace

// Measures from the hex the flight is aimed at, not from its base; a flight exactly at reach
// counts as near.
bool FlightNear(int flight, int x, int y, int reach) {
    const MissionFlight_s& f = gMissionFlights[flight];
    return HexDistance(f.targetX, f.targetY, x, y) <= reach;
}

// A target of zero or less means the hex stored in the air selection, so SetMissionHexes must have
// filled that in.
void MissionTargetHex(int target, int* x, int* y) {
    *x = *y = 0;
    if (target > 0) {
        GetTargetHex(target, x, y);
        return;
    }
    *x = gGameState.airSelection.targetX;
    *y = gGameState.airSelection.targetY;
}

// Writes both selections, so code reading either one sees the same launch and target hexes.
void SetMissionHexes(int launchX, int launchY, int targetX, int targetY) {
    GameState_s& gs = gGameState;
    for (UnitList_s* l : {&gs.airSelection, &gs.selection}) {
        l->x = launchX;
        l->y = launchY;
        l->targetX = targetX;
        l->targetY = targetY;
    }
}

void ResetMissionTables() {
    // Only these fields are cleared and the rest keep their old values. With acType at 0, the
    // headquarters and flight count tallies skip the row.
    for (int i = 1; i < kMaxMissionFlights; ++i) {
        MissionFlight_s& f = gMissionFlights[i];
        f.group = 0;
        f.leadFlight = 0;
        f.acType = 0;
        f.targetX = 0;
        f.targetY = 0;
        f.side = 0;
    }
    MissionClearMapLines();
    ClearMissionTallies();
    ClearStrikeState();
    memset(gPlanesFlown, 0, sizeof gPlanesFlown);
    gStrikeGroup = 0;
    ClearStrikePilot();
}

// Sends up one reconnaissance group, then escorts of the same nation if the side has them turned
// on. Returns the reconnaissance planes flown, without the escorts, or 0 if nothing went up.
int FlyReconMission(int x, int y) {
    GameState_s& gs = gGameState;
    const int side = gs.playerSide;
    // A side run by the computer may fly to a hex whose recon value is 0, but the doctrine limit
    // still holds for it.
    if ((AirMissionCellAt(x, y).recon <= 0 && !IsSideComputerControlled(side)) ||
        AirDoctrine(side, kDoctrinePercentToFly) >= kRefuseToFly)
        return 0;
    int lx = gs.airSelection.x, ly = gs.airSelection.y;
    int launch = lx > 0 ? FindAirBaseInHex(lx, ly, 0) : 0;
    // With no launch hex selected, the mission starts from the nearest own base that has ready
    // planes and can reach the target hex.
    if (lx <= 0) {
        launch = FindNearestOwnBaseWithPlanes(x, y, 9999);
        lx = GetUnitHexX(launch);
        ly = GetUnitHexY(launch);
    }
    SetMissionHexes(lx, ly, x, y);
    const int g = HexDistance(lx, ly, x, y);
    int nation = 0, flown = 0;
    // The limit i grows by one each pass and a group waits until it covers its reach, so
    // shorter-ranged groups are tried first. An aircraft with range 600 has r = 20 and is first
    // considered at i = 20.
    for (int i = 5; i < 500 && flown == 0; ++i) {
        for (int id = 1; id < kMaxAirGroups; ++id) {
            const AirGroup_s* a = BasedGroup(id);
            if (!a || !IsUnitOnMap(a->base) || gUnits[a->base].hq != kHqAirBase) continue;
            if ((nation != 0 && a->nat != nation) || a->delay >= 1 || a->player != side) continue;
            const int r = AircraftAt(a->airType).range / 30;
            const int s = UnitHexDistance(a->base, lx, ly);
            // s is the way from base to launch hex and g from there to the target. Together they
            // may be at most one and a half times r, g alone at most r, and s at most r / 3 + 10.
            // With r = 20 and g = 18, s may be 12 (2 * 30 = 60, 3 * 20 = 60) but not 13.
            if (r > i || 2 * (s + g) > 3 * r || r < g || r / 3 + 10 < s) continue;
            if (!CanGroupFlyMission(id) || a->nightFly != 0 || a->ready <= 0) continue;
            if (AircraftAt(a->airType).type != kAircraftRecon || !CanBaseEnter(a->base, x, y)) continue;
            // A launch that returns 0 does not end the search; the next group is tried.
            flown = FlyAirGroupMission(id, 0);
            if (flown > 0) {
                // Kept for the escort search below, which takes groups of this nation only.
                nation = a->nat;
                break;
            }
        }
    }
    if (flown == 0) return 0;
    bool stoppedAtEnough = false;
    // The side is checked first because it indexes the option array.
    if (side >= 1 && side <= 2 && gs.reconEscortOn[side] != 0) {
        const int baseToTarget = HexDistance(lx, ly, x, y);
        int escorts = 0;
        // The limit widens again as for reconnaissance. A group that still has ready planes can be
        // sent again on a later pass.
        for (int i = 5; i < 200 && !stoppedAtEnough; ++i) {
            for (int id = 1; id < kMaxAirGroups; ++id) {
                AirGroup_s& a = gAirGroups[id];
                if (!BasedGroup(id) || a.nat != nation || a.delay >= 1 || a.ready <= 0) continue;
                const int cls = AircraftAt(a.airType).type;
                // Fighters qualify whatever their mission, fighter-bombers unless they are set to
                // ground attack, and other types only if already set to escort.
                if (!(a.mission == kGroupMissionEscort || cls == kAircraftFighter ||
                      (cls == kAircraftFighterBomber && a.mission != kGroundAttackMission)))
                    continue;
                if (a.player != side) continue;
                const int r = AircraftAt(a.airType).range / 30;
                // Stricter than for the reconnaissance group: r must cover the whole way by the
                // launch hex to the target. With r = 20 and a target 15 hexes off, the base may be
                // at most 5 from the launch hex.
                if (r < baseToTarget + UnitHexDistance(a.base, lx, ly) || r > i) continue;
                if (!IsUnitOnMap(a.base) || !CanGroupFlyMission(id) || a.nightFly != 0) continue;
                if (!CanBaseEnter(a.base, x, y)) continue;
                // The mission is changed before the launch and stays changed even if nothing
                // flies. LandMissionPlanes later sets escort groups back to the default.
                a.mission = kGroupMissionEscort;
                escorts += FlyAirGroupMission(id, 0);
                if (escorts >= kEscortsEnough) {
                    stoppedAtEnough = true;
                    break;
                }
            }
        }
    }
    if (!stoppedAtEnough) ClearStrikeState();
    return flown;
}

// Flies the marked fighter groups of the air selection once each, with no target number. Entries
// whose flag is 0 are passed over.
int FlySelectedEscorts() {
    const UnitList_s& s = gGameState.airSelection;
    int flown = 0;
    const int n = std::clamp<int>(s.count, 0, kUnitListMax);
    for (int i = 0; i < n; ++i) {
        const int g = s.ids[i];
        if (s.flags[i] == 0 || !IsAirGroupId(g) || g <= 0) continue;
        if (!IsFighterClassType(gAirGroups[g].airType) || !CanGroupFlyMission(g)) continue;
        flown += FlyAirGroupMission(g, 0);
    }
    return flown;
}

// Sends the marked groups up in repeated rounds until the number of planes wanted has flown or a
// round launches none.
int FlySelectedGroups(int target) {
    const GameState_s& gs = gGameState;
    int kind = 0;
    switch (gs.mapMode) {
    case kMapModeAirfieldAttack:
        kind = 1;
        break;
    case kMapModeReconnaissance:
        kind = 6;
        break;
    case kMapModeGroundAttack:
        kind = 4;
        break;
    case kMapModeBombCity:
        kind = 3;
        break;
    default:
        break;
    }
    const int wanted = GetMissionPlanesWanted(target, kind, gAirMissionKind, gs.playerSide);
    const UnitList_s& s = gs.airSelection;
    const int n = std::clamp<int>(s.count, 0, kUnitListMax);
    int flown = 0;
    // The total is compared only after a full round, so it can overshoot: with 12 wanted and 5
    // flown per round, three rounds send 15. Without the test for an empty round, the loop would
    // never end once the groups had nothing left to send.
    while (true) {
        int pass = 0;
        for (int i = 0; i < n; ++i) {
            const int g = s.ids[i];
            if (s.flags[i] == 0 || !IsAirGroupId(g) || g <= 0 || !CanGroupFlyMission(g)) continue;
            pass += FlyAirGroupMission(g, target);
        }
        flown += pass;
        if (flown >= wanted || pass == 0) break;
    }
    return flown;
}

// Finds for each side the air headquarters whose groups have the most planes in the flight table.
// A side with no such flights gets 0.
void FindMissionAirHqs() {
    std::vector<int64_t> planes;
    for (int side = 0; side < 4; ++side)
        gMissionAirHq[side] = 0;
    int64_t best[4] = {};
    // Planes over each HQ's flights, by side.
    std::vector<int> hqs;
    // One flat table indexed by side times kMaxUnits plus headquarters; the row for side 0 stays
    // unused.
    planes.assign(size_t(kMaxUnits) * 3, 0);
    for (int i = 1; i < kMaxMissionFlights; ++i) {
        const MissionFlight_s& f = gMissionFlights[i];
        if (f.acType <= 0 || f.planes <= 0 || !IsAirGroupId(f.group)) continue;
        const AirGroup_s& g = gAirGroups[f.group];
        if (g.player < 1 || g.player > 2 || !IsUnitId(g.base)) continue;
        const int hq = gUnits[g.base].hhq;
        if (hq <= 0 || hq >= kMaxUnits) continue;
        planes[size_t(g.player) * kMaxUnits + hq] += f.planes;
        hqs.push_back(hq);
    }
    // Sorting and dropping repeats means each headquarters is looked at once, in rising order.
    // With the strict comparison below, a tie goes to the lowest number: 40 and 75 with 12 planes
    // each give 40.
    std::sort(hqs.begin(), hqs.end());
    hqs.erase(std::unique(hqs.begin(), hqs.end()), hqs.end());
    for (int side = 1; side <= 2; ++side)
        for (int hq : hqs) {
            const int64_t n = planes[size_t(side) * kMaxUnits + hq];
            if (n > best[side]) {
                best[side] = n;
                gMissionAirHq[side] = hq;
            }
        }
}

// Adds to the battle's stored values instead of replacing them, so a second call for the same
// flights would count them twice.
void StoreMissionFlightCounts() {
    if (gCurrentBattle < 1 || gCurrentBattle >= kMaxBattles) return;
    int32_t* v = gBattles[gCurrentBattle].supportMissionValues;
    for (int i = 1; i < kMaxMissionFlights; ++i) {
        const MissionFlight_s& f = gMissionFlights[i];
        if (f.acType <= 0 || f.planes <= 0 || !IsAirGroupId(f.group)) continue;
        const int side = gAirGroups[f.group].player;
        if (side < 1 || side > 2) continue;
        // Each row has two neighbouring slots, one per side: a sweep by side 2 goes to 2 + 2 - 1 =
        // slot 3. Kinds not named here keep -1 and are not counted.
        int row = -1;
        if (f.kind == kFlightKindEscort)
            row = 0;
        else if (f.kind == kFlightKindSweep)
            row = 2;
        else if (f.kind == 10 || f.kind == kFlightKindCombatAirPatrol)
            row = 4;
        else if (f.kind == kFlightKindBomb || f.kind == kFlightKindRecon)
            row = 6;
        if (row < 0) continue;
        int32_t& slot = v[row + side - 1];
        // Added in 64 bits and then capped, so a full slot stays at its maximum instead of
        // overflowing.
        slot = int32_t(std::min<int64_t>(int64_t(slot) + f.planes, INT32_MAX));
    }
}

// Fights the fighter battles around the target before bombers come into it. Both loops run over
// the whole table, so two opposing flights can meet twice, once from each end.
void ResolveEscortBattles(int target) {
    int x = 0, y = 0;
    MissionTargetHex(target, &x, &y);
    const bool recon = gGameState.mapMode == kMapModeReconnaissance;
    const int mover = gGameState.playerSide;
    auto escortKind = [](int k) {
        return k == kFlightKindEscort || k == kFlightKindSweep || k == kFlightKindCombatAirPatrol;
    };
    for (int i = 1; i < kMaxMissionFlights; ++i) {
        const MissionFlight_s& fi = gMissionFlights[i];
        if (!IsMissionFlightLive(i) || !escortKind(fi.kind) || !FlightNear(i, x, y, kBattleReach)) continue;
        // On reconnaissance only the other side's flights take the outer place, so each pair meets
        // once.
        if (recon && fi.side == mover) continue;
        for (int j = 1; j < kMaxMissionFlights; ++j) {
            const MissionFlight_s& fj = gMissionFlights[j];
            // The outer flight may have been destroyed by the previous opponent, so it is tested
            // again on every turn.
            if (!IsMissionFlightLive(i)) break;
            if (!IsMissionFlightLive(j) || fj.side == fi.side || !escortKind(fj.kind)) continue;
            if (!FlightNear(j, x, y, kBattleReach) || !IsFighterClassType(fj.acType)) continue;
            // A sweep is passed first in its battle; against other kinds the opponent is. The
            // second battle, with the places swapped, needs both flights to have survived the
            // first.
            if (fi.kind == kFlightKindSweep) {
                ResolveAirBattle(i, j);
                if (IsMissionFlightLive(i) && IsMissionFlightLive(j)) ResolveAirBattle(j, i);
            } else {
                ResolveAirBattle(j, i);
                if (!recon && IsMissionFlightLive(i) && IsMissionFlightLive(j)) ResolveAirBattle(i, j);
            }
        }
    }
}

// Sets enemy patrols and escorts against each bombing or reconnaissance flight near the target,
// until that flight is gone or no opponents remain. Sweeps take no part, and the bombers get no
// battle of their own in return.
void ResolveBomberInterceptions(int target) {
    int x = 0, y = 0;
    MissionTargetHex(target, &x, &y);
    for (int i = 1; i < kMaxMissionFlights; ++i) {
        const MissionFlight_s& fi = gMissionFlights[i];
        if (!IsMissionFlightLive(i) || (fi.kind != kFlightKindBomb && fi.kind != kFlightKindRecon)) continue;
        if (!FlightNear(i, x, y, kBattleReach)) continue;
        for (int j = 1; j < kMaxMissionFlights && IsMissionFlightLive(i); ++j) {
            const MissionFlight_s& fj = gMissionFlights[j];
            if (!IsMissionFlightLive(j) || fj.side == fi.side) continue;
            if (fj.kind != kFlightKindCombatAirPatrol && fj.kind != kFlightKindEscort) continue;
            if (!FlightNear(j, x, y, kBattleReach) || !IsFighterClassType(fj.acType)) continue;
            ResolveAirBattle(j, i);
        }
    }
}

// Fires one weapon of a plane at one squad slot of a ground unit. The range roll and hit chance
// are worked out once and hold for every shot.
void AirAttackElementWithWeapon(int unit, int slot, int plane, int weapon) {
    if (!IsUnitId(unit) || !IsPlaneId(plane) || weapon < 0 || weapon >= kAirWeaponSlots || slot < 0 ||
        slot >= kUnitSquadSlots)
        return;
    const Plane_s& p = gPlanes[plane];
    const int d = p.wpn[weapon];
    const int n = p.ammo[weapon];
    if (d <= 0 || !IsDeviceId(d)) return;
    const Device_s& dev = DeviceAt(d);
    const int reach = dev.rg + dev.acc;
    const int rangeRoll = GetUnitRandom(unit, reach);
    const int elem = gUnits[unit].sqd[slot].u;
    const int chance = GetHitChance(dev.acc, rangeRoll, reach, PilotScore(p.pilot),
                                    GroundElemAt(elem).size + 2, GetUnitHexFortValue(unit) + 1, d, elem);
    bool slowed = false;
    // A hit fires again with a third of the shots left; the first miss ends
    // this weapon's attack.
    for (int64_t s = int64_t(n) * dev.rof; s > 0; s /= 3) {
        // With 6 rounds and a rate of fire of 2, s runs 12, 4, 1 and then 0, so there are at most
        // three hits. The plane's ammo is not lowered here.
        const int roll = GetUnitRandom(unit, 100);
        if (roll >= chance) break;
        // The shooter is given as the negative aircraft type while the hit is resolved, then set
        // back to 0 so later code does not see it.
        gShooterId = -p.acType;
        const int w = ResolveArmourHit(unit, slot, 0, d, rangeRoll);
        gShooterId = 0;
        Unit_s& u = gUnits[unit];
        if (gInterdictionActive && w > 0 && !slowed) {
            // Marked before the roll, so a failed roll also uses up this attack's one chance to
            // slow the unit.
            slowed = true;
            // A larger result makes slowing likelier by shrinking the roll: w = 20 rolls on 25, w
            // = 5 on 100. Success cuts cur by 2 percent, so 50 becomes 49.
            if (GetUnitRandom(unit, 500 / w) < u.cur) {
                u.cur = int16_t(u.cur * 98 / 100);
                GetUnitMpPercent(unit);
            }
        }
    }
}

// Lands each plane still in the air: it may be lost on the way, otherwise it becomes ready or
// damaged and rejoins its group's counts. Bases and groups are brought up to date afterwards, and
// then the flight table is wiped.
void LandMissionPlanes() {
    const GroupRosters_c rosters;
    GameState_s& gs = gGameState;
    // Marks gather the bases and groups touched, so the follow-up work runs once for each after
    // the last plane is down.
    std::vector<uint8_t> baseMarked(kMaxUnits, 0), groupMarked(kMaxAirGroups, 0);
    const int high = std::min<int>(gPlaneHighWater, kMaxPlanes);
    for (int id = 1; id < high; ++id) {
        Plane_s& p = gPlanes[id];
        if (p.acType <= 0 || !(p.flight > 0 || p.state == kPlaneStateFlying)) continue;
        // A flight number outside the table becomes 0; the plane then counts as having flown no
        // distance and its own group is used.
        const int flight = p.flight > 0 && p.flight < kMaxMissionFlights ? p.flight : 0;
        MissionFlight_s& f = gMissionFlights[flight];
        const int d = flight > 0 && IsAirGroupId(f.group) && f.group > 0 ? f.group : p.group;
        if (!IsAirGroupId(d) || d <= 0) continue;
        AirGroup_s& g = gAirGroups[d];
        auto R = [d](int n) { return GetAirGroupRandom(d, n); };
        // "A roll below a is under a roll below b": a's roll is drawn first.
        auto rollsUnder = [&R](int a, int b) {
            // C++ does not fix which side of a comparison is evaluated first, so the draws are
            // separate statements. Swapping them would change the results from the same random
            // stream.
            const int first = R(a);
            const int second = R(b);
            return first < second;
        };
        // A mismatch is only logged; the rest of the landing uses the plane's own type.
        if (p.acType != g.airType)
            LogDebug(u"Plane type mismatch. Group %s(%d) %s(%d) <-> %s(%d) hex(%d,%d)", EngWiden(g.name), d,
                     EngWiden(AircraftAt(g.airType).name), int(g.airType),
                     EngWiden(AircraftAt(p.acType).name), int(p.acType), int(gs.defenders.x),
                     int(gs.defenders.y));
        AddPilotExperience(p.pilot, 1 + R(5));
        const Aircraft_s& type = AircraftAt(p.acType);
        const int distance = flight > 0 ? f.distance : 0;
        // v is the landing score, and a higher one makes loss less likely. With range 600 the
        // limit is 10 hexes: a flight of 8 scores 75, one of 12 scores 60.
        int v = distance <= 1 ? 90 : type.range / 60 < distance ? 60 : 75;
        const int bx = GetUnitHexX(g.base), by = GetUnitHexY(g.base);
        const int zone = std::clamp(GetWeatherZone(bx, by), 0, kWeatherZones - 1);
        const int c = gs.weather[zone];
        // These two nations lose 2 points per weather step; the others lose 0, 2, 6 and then 10
        // from step 3 on. At step 3 that is 6 against 10.
        if (g.nat == 2 || g.nat == 12)
            v -= 2 * c;
        else if (c > 2)
            v -= 10;
        else if (c == 2)
            v -= 6;
        else
            v -= 2 * c;
        if (gs.airVisibility < R(100)) v -= 10;
        if (type.type == kAircraftRecon) v /= 3;
        // Longer flights raise both the pilot's fatigue and the odds of loss: 8 hexes give 85.
        const int e = distance * 10 + 5;
        AddPilotFatigue(p.pilot, e);
        const int D = type.durab;
        const int m = p.damage;
        const int base = IsUnitId(g.base) ? g.base : 0;
        // Damage above a quarter of durability takes the harsher test, where the damage itself
        // adds to the risk. The plane's attacker is passed on only when damage is over half: with
        // durability 40, from 21 up.
        if (D / 4 < m) {
            if (rollsUnder(10 * v, e) && R(D) < m) {
                LosePlane(id, D / 2 < m ? p.attacker : 0);
                continue;
            }
        } else {
            const int s = PilotScore(p.pilot);
            bool lost = false;
            // All three rolls must go badly. The chain stops at the first good one, so the number
            // of random draws varies from plane to plane.
            if (rollsUnder(s, 10) && rollsUnder(s, 10) && rollsUnder(10 * v, e)) lost = true;
            if (!lost && e > 1 && s < R(12)) lost = true;
            if (lost) {
                LosePlane(id, 0);
                continue;
            }
            const int dam = base > 0 ? gUnits[base].dam : 0;
            // A surviving plane may still pick up wear, more readily with a poor pilot, a tired
            // one or a damaged base.
            if (rollsUnder(s + 100, dam + 100)) {
                const int u = R(m + (IsPilotId(p.pilot) ? gPilots[p.pilot].fatigue : 0));
                if (R(50) < u && (e > 1 || dam > 0) &&
                    (R(100) < dam + m || R(200) < GetAircraftFailureRate(p.acType))) {
                    // Capped because damage is stored in a byte. Damage 10 and a roll of 45 give
                    // 55, which loses a plane of durability 50 but not one of 60.
                    const int grown = std::min(255, m + R(100));
                    p.damage = uint8_t(grown);
                    if (grown >= D) {
                        LosePlane(id, D / 2 < m ? p.attacker : 0);
                        continue;
                    }
                }
            }
        }
        // Above 5 damage the plane is marked damaged without a failure roll; at 5 or less the roll
        // can still mark it so.
        const int state = p.damage <= 5 && !(R(400) < GetAircraftFailureRate(p.acType)) ? kPlaneStateReady
                                                                                        : kPlaneStateDamaged;
        // The counts belong to the plane's own group, which can differ from the flight's group
        // used for the rolls. Lost planes have already left the loop and do not get here.
        AirGroup_s& owner = IsAirGroupId(p.group) && p.group > 0 ? gAirGroups[p.group] : g;
        if (uint8_t* count = PlaneStateCount(owner, state)) Saturate8(*count, 1);
        Saturate8(owner.flying, -1);
        if (flight > 0 && f.planes > 0) --f.planes;
        p.state = uint8_t(state);
        p.flight = 0;
        // Cleared only after the state is chosen, since from here on the state alone records that
        // the plane needs repair.
        p.damage = 0;
        if (base > 0) baseMarked[base] = 1;
        groupMarked[&owner - gAirGroups] = 1;
    }
    for (int b = 1; b < kMaxUnits; ++b)
        if (baseMarked[b]) ApplyAirBaseLoad(b, false, 0);
    for (int id = 1; id < kMaxAirGroups; ++id) {
        AirGroup_s& g = gAirGroups[id];
        g.flying = 0;
        if (groupMarked[id]) {
            AssignPilotsToPlanes(id);
            UpdateGroupPilotAverages(id);
        }
        // Sweep and escort last for one mission, which also undoes the change FlyReconMission
        // makes to its escorts.
        if (g.mission == kGroupMissionSweep || g.mission == kGroupMissionEscort)
            g.mission = kGroupMissionDefault;
    }
    // Must follow the landing loop, which reads each flight's group and distance.
    memset(gMissionFlights, 0, sizeof(MissionFlight_s) * kMaxMissionFlights);
    gEscortedFlight = 0;
    gBattleAirHq[1] = gBattleAirHq[2] = 0;
}
