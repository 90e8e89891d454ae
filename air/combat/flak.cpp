/*
 * Works out ground fire along a flight's route and what it does to the planes. ComputeRouteFlak
 * walks the hexes to the target and adds up the fire of enemy units there and of support units
 * under their HQs. A unit whose fire counted is marked in gFlakFired and stays silent while the
 * mark stands; nothing here clears it. ResolveFlak sets the sum against the evasion of each plane
 * in a flight, and ResolveTransportFlak does the same for a single transport. Adding up fire is
 * not a pure query: it can also raise the detection of the firing units.
 */
#include "air/combat/flak.h"

#include <algorithm>

#include "air/bases/air_bases.h"
#include "air/combat/strike_state.h"
#include "air/detection.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/mission_tallies.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/leaders/leader_checks.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

namespace {

constexpr int kLowCeiling = 25001; // below it a gun reaches every altitude under its ceiling
constexpr int kSupportReach = 5;

bool IsAntiAircraftDevice(int device) {
    const int kind = DeviceAt(device).type;
    return kind == kDeviceKindAaWeapon || kind == kDeviceKindFlak;
}

// Both 0 and 255 count as out of supply.
bool IsUnitInSupply(const Unit_s& u) {
    return u.inSupply > 0 && u.inSupply < 255;
}

// A unit that needs no ammunition counts as full, and one that has run out still fires at a tenth.
// With a need of 200, a stock of 30 gives 15 and a stock of 5 gives 10, not 2.
int UnitAmmoPercent(const Unit_s& u) {
    if (u.aNeed <= 0) return 100;
    return int(std::clamp<int64_t>(int64_t(u.ammo) * 100 / u.aNeed, 10, 100));
}

void AddSaturated(int64_t& sum, int64_t v) {
    sum = std::min<int64_t>(sum + v, INT32_MAX);
}

// Flak of the anti-aircraft support units that the HQ of unit holds off the
// map, fired over the hex (weight 2 over the target, else 1).
int64_t SupportFlak(int unit, int altitude, int weight, int firingSide) {
    const int hq = gUnits[unit].hhq;
    if (!IsUnitId(hq) || gUnits[hq].hq <= 0 || UnitDistance(unit, hq) > kSupportReach) return 0;
    int64_t sum = 0;
    for (int w = 1; w < gUnitCount && w < kMaxUnits; ++w) {
        const Unit_s& s = gUnits[w];
        // Takes units of the same HQ that are off the map and have not fired. The leader check
        // comes last in this chain, so that units ruled out for other reasons do not roll.
        if (s.hhq != hq || s.x > 0 || s.type <= 0 || s.player != firingSide || gFlakFired[w]) continue;
        if (ObTypeAt(s.type).type != kObTypeAntiAircraft) continue;
        if (!IsFlakSupportInRange(unit, w) || !RollLeaderInitiativeCheck(w)) continue;
        const int v = ComputeUnitFlak(w, altitude, weight);
        if (v > 0) CollectUnitFlak(w);
        AddSaturated(sum, v);
    }
    return sum;
}

std::u16string AircraftName(int type) {
    return EngWiden(AircraftAt(type).name);
}

// Damage to a plane, held within its byte.
void AddPlaneDamage(Plane_s& p, int n) {
    p.damage = uint8_t(std::min(int(p.damage) + std::max(n, 0), 255));
}

} // namespace

// At the HQ or next to it support needs no supply. Farther out, up to 5, both the unit and the HQ
// must be in supply.
bool IsFlakSupportInRange(int unit, int supportUnit) {
    const int hq = UnitAt(supportUnit).hhq;
    if (!IsUnitId(hq)) return false;
    if (unit == hq) return true;
    const int d = UnitDistance(unit, hq);
    if (d <= 1) return true;
    return IsUnitInSupply(gUnits[unit]) && IsUnitInSupply(gUnits[hq]) && d <= kSupportReach;
}

int ComputeUnitFlak(int unit, int altitude, int weight) {
    if (!IsUnitId(unit)) return 0;
    Unit_s& u = gUnits[unit];
    const int ammoPct = UnitAmmoPercent(u);
    int64_t sum = 0;
    for (const Squad_s& sq : u.sqd) {
        if (sq.num <= 0 || !IsGroundElemId(sq.u)) continue;
        const GroundElem_s& e = gGroundElems[sq.u];
        for (int k = 0; k < kEquipWeaponSlots; ++k) {
            if (e.wpn[k] <= 0 || !IsDeviceId(e.wpn[k])) continue;
            const Device_s& d = gDevices[e.wpn[k]];
            // A gun with a ceiling of 30000 fires from altitude 3000 up to 30000; one with 20000
            // has no lower limit.
            if (!(d.ceiling < kLowCeiling || d.ceiling / 10 <= altitude) || d.ceiling < altitude) continue;
            int64_t v = std::max(d.rof + e.wpnRof[k], 0);
            // Multiplied in 64 bits, as the product can outgrow an int. A rate of 10, blast 3,
            // experience 50, 4 elements with 1 weapon and antiAir 5 give 800; fatigue 20, morale
            // 50, full ammunition and accuracy 50 bring that to 32.
            v = v * (d.blast + 1) * sq.exp * sq.num * e.wpnNum[k] * d.antiAir / 50;
            v = v * (100 - sq.fat) / 100 * u.morale / 100 * ammoPct / 100 * std::max(d.acc + e.wpnAcc[k], 0) /
                500;
            v = std::clamp<int64_t>(v, 0, INT32_MAX / 2);
            // Turns the hundredths into whole points by chance, so weak fire is not lost to
            // rounding: 32 gives 1 if the draw is 68 or more, else 0.
            const int r = int((GetUnitRandom(unit, 100) + v) / 100);
            if (IsAntiAircraftDevice(e.wpn[k])) {
                AddSaturated(sum, r);
            } else {
                // Weapons not built for flak are rolled down twice, but add at least 1 even when r
                // is 0.
                const int inner = GetUnitRandom(unit, r);
                AddSaturated(sum, 1 + GetUnitRandom(unit, inner + 1));
            }
        }
    }
    const int64_t total = std::min<int64_t>(sum * weight, INT32_MAX);
    // Firing can give a unit on the map away. The higher its detection already is, the wider the
    // draw and the rarer a further rise.
    if (total > 0 && IsUnitOnMap(unit)) {
        const int spread = EngRandom1(2) * u.detect;
        if (GetUnitRandom(unit, spread) == 0) {
            AdjustDetectionLevel(unit, 1);
            u.hidden = 0;
        }
    }
    return int(total);
}

// Marks the unit as having fired and adds its anti-aircraft elements to its player's row of the
// tally. The limits on player and element keep the index within that row. A second call for the
// same unit does nothing, so elements are not counted twice.
void CollectUnitFlak(int unit) {
    if (!IsUnitId(unit) || gFlakFired[unit]) return;
    gFlakFired[unit] = 1;
    const Unit_s& u = gUnits[unit];
    if (u.player < 0 || u.player > 2) return;
    for (const Squad_s& sq : u.sqd) {
        if (sq.num <= 0 || !IsGroundElemId(sq.u) || sq.u >= kFlakElementTypes) continue;
        const GroundElem_s& e = gGroundElems[sq.u];
        bool aa = false;
        for (int k = 0; k < kEquipWeaponSlots && !aa; ++k)
            aa = e.wpn[k] > 0 && IsAntiAircraftDevice(e.wpn[k]);
        if (!aa) continue;
        int32_t& n = gFlakElements[u.player * kFlakElementTypes + sq.u];
        n = int32_t(std::min<int64_t>(int64_t(n) + sq.num, INT32_MAX));
    }
}

int ComputeRouteFlak(int x1, int y1, int x2, int y2, int altitude, int side) {
    const int firing = GetOtherSide(side);
    const int targetLoc = gGameState.mapMode == kMapModeBombCity ? GetLocationAtHex(x2, y2) : 0;
    const int d = HexDistance(x1, y1, x2, y2);
    int64_t sum = 0;
    // Starts at 1, so the hex of departure does not fire, and a distance of 0 skips the loop and
    // its division. Going from y 10 to 13 in 4 steps visits 10, 11, 12 and 13; the last step lands
    // exactly on the target.
    for (int k = 1; k <= d; ++k) {
        const int hx = x1 + (x2 - x1) * k / d;
        const int hy = y1 + (y2 - y1) * k / d;
        if (!IsHexInTable(hx, hy) || HexControlAt(hx, hy).owner != firing) continue;
        const bool overTarget = hx == x2 && hy == y2;
        int guard = 0;
        // The guard ends the walk even if the chain of units loops back on itself.
        for (int id = HexAt(hx, hy).firstUnit; IsUnitId(id) && guard < kMaxUnits;
             id = gUnits[id].next, ++guard) {
            const Unit_s& u = gUnits[id];
            if (u.player != firing || gFlakFired[id] || !IsUnitOnMap(id)) continue;
            int w = 1;
            if (overTarget) {
                const bool atLocation = targetLoc > 0 && u.hhq == targetLoc + kUnitRefLocation;
                // Over the target, an air base or a unit tied to the bombed location fires at
                // weight 4 and others at 2; on the way the weight is 1.
                w = u.hq == kHqAirBase || atLocation ? 4 : 2;
            }
            const int v = ComputeUnitFlak(id, altitude, w);
            if (v > 0) CollectUnitFlak(id);
            AddSaturated(sum, v);
            AddSaturated(sum, SupportFlak(id, altitude, overTarget ? 2 : 1, firing));
        }
    }
    if (gGameState.nightMission) sum /= 10;
    return int(sum);
}

void ResolveFlak(int flight, int target) {
    if (flight < 1 || flight >= kMaxMissionFlights) return;
    MissionFlight_s& f = gMissionFlights[flight];
    if (f.acType <= 0) return;
    // The first flight starts the count, and later ones raise it more often the larger they are.
    // The count feeds the evasion roll below.
    if (gFlakPasses == 0 || GetTargetRandom(target, 10) < f.planes) ++gFlakPasses;
    int bombFlights = 0;
    for (int i = 1; i < kMaxMissionFlights; ++i) {
        const MissionFlight_s& o = gMissionFlights[i];
        if (o.acType > 0 && o.kind == kFlightKindBomb && o.target == target) ++bombFlights;
    }
    // Flak is split among the bombing flights on this target. At least 1 is counted, so a target
    // without any does not divide by zero.
    bombFlights = std::max(bombFlights, 1);
    const AirGroup_s& g = AirGroupAt(f.group);
    const int base = g.base;
    int sx = GetUnitHexX(base), sy = GetUnitHexY(base);
    const UnitList_s& sel = gGameState.selection;
    if (gGameState.mapMode != kMapModeNormal && sel.x > 0 && sel.y > 0 && IsHexInTable(sel.x, sel.y) &&
        HexControlAt(sel.x, sel.y).owner == UnitAt(base).player) {
        sx = sel.x;
        sy = sel.y;
    }
    const int64_t q = ComputeRouteFlak(sx, sy, f.targetX, f.targetY, f.altitude, f.side);
    // With q at 500 this draws from 40, and share is 250 for 4 bombing flights. The draw sets how
    // severe hits are, the share how often they happen.
    const int a = EngRandom(int(std::min<int64_t>(2 * q / 25, INT32_MAX)));
    const int64_t share = 2 * q / bombFlights;

    const Aircraft_s& type = AircraftAt(f.acType);
    // Evasion grows with speed and height: cruise 200 at altitude 12000 gives 50 * 121 = 6050.
    const int64_t height = f.altitude / 100 + 1;
    int64_t e = int64_t(f.cruiseSpeed / 4) * height;
    if (f.kind != kFlightKindBomb && IsFighterGroup(f.group)) {
        e = int64_t(type.maxSpeed / 4) * height;
        if (EngRandom(type.maxSpeed) > 100) e *= 2;
    }
    const int passRoll = EngRandom(gFlakPasses + 1);
    if (passRoll > EngRandom(11)) e *= 2;
    if (f.kind == kFlightKindRecon || f.kind == kFlightKindEscort || f.kind == kFlightKindSweep ||
        f.kind == kFlightKindCombatAirPatrol)
        e *= 4;
    // Held to half the int range because the first turn rule can add as much again.
    e = std::min<int64_t>(e, INT32_MAX / 2);
    if (IsFirstTurnRule()) e += EngRandom1(int(e));

    static int16_t planes[kMaxFlightPlanes];
    const int count = ListFlightPlanes(flight, planes);
    const std::u16string name = AircraftName(f.acType);
    for (int i = 0; i < count; ++i) {
        Plane_s& p = gPlanes[planes[i]];
        if (p.acType <= 0 || p.flight != flight) continue;
        int64_t evade = e;
        // A weaker pilot more often has his evasion halved. The plane is hit when its dodge roll
        // falls below the roll on the share.
        if (PilotScore(p.pilot) < EngRandom(100)) evade /= 2;
        const int dodge = EngRandom(int(evade + 1));
        if (dodge >= EngRandom(int(std::min<int64_t>(share + 1, INT32_MAX)))) continue;
        // No enemy plane hit it before (-1 since take-off): flak gets the credit.
        if (p.attacker < 1) p.attacker = kKillerFlak;
        LowerGroupMorale(p.group, 1);
        AddPlaneDamage(p, EngRandom(11));
        f.stress = int16_t(std::min(f.stress + 12, int(INT16_MAX)));
        const int r = EngRandom(100);
        // With a at 40, draws below 42 add a heavy hit and those from 42 to 49 a lighter one;
        // above that the first small hit stands alone.
        if (r < a + 2)
            AddPlaneDamage(p, EngRandom(81));
        else if (r < a + 10)
            AddPlaneDamage(p, EngRandom(21));
        if (p.damage < AircraftAt(p.acType).durab) {
            if (gDebugMode)
                ShowCombatMessage(4, u"%.20s damaged by flak - aa %d, evade %d", name, int(share),
                                  int(evade));
            else
                ShowCombatMessage(4, u"%.20s damaged by flak", name);
        } else {
            if (gDebugMode)
                ShowCombatMessage(4, u"%.20s destroyed by flak - aa %d, evade %d", name, int(share),
                                  int(evade));
            else
                ShowCombatMessage(4, u"%.20s destroyed by flak", name);
            // The group is saved before LosePlane, as the record may not hold it afterwards. Both
            // morale losses then apply, 4 in total, and the flight's stress rises by 37.
            const int group = p.group;
            LosePlane(planes[i], kKillerFlak);
            LowerGroupMorale(group, 3);
            f.stress = int16_t(std::min(f.stress + 25, int(INT16_MAX)));
        }
    }
}

// Resets the pass count before any test, so even a call that does nothing else changes it. Planes
// of the side other than playerSide meet no flak here.
void ResolveTransportFlak(int plane, int target) {
    gFlakPasses = 1;
    if (!IsPlaneId(plane)) return;
    Plane_s& p = gPlanes[plane];
    if (p.acType <= 0) return;
    const AirGroup_s& g = AirGroupAt(p.group);
    if (g.player != gGameState.playerSide) return;
    const int h = 1000 + EngRandom(1000);
    int tx = 0, ty = 0;
    GetTargetHex(target, &tx, &ty);
    const int q = ComputeRouteFlak(GetUnitHexX(g.base), GetUnitHexY(g.base), tx, ty, h, g.player) / 100;
    const Aircraft_s& type = AircraftAt(p.acType);
    const int fire = EngRandom(q + 1);
    // The transport flies low, so its height factor is 2: a cruise speed of 180 gives a bound of
    // 18 * 2 + 1 = 37 against the draw on the flak.
    if (fire <= EngRandom((type.cruSpeed / 10) * (h / 1000 + 1) + 1)) return;
    if (p.attacker < 1) p.attacker = kKillerFlak;
    LowerGroupMorale(p.group, 1);
    AddPlaneDamage(p, EngRandom(9));
    const int r = EngRandom(100);
    if (r < EngRandom(q + 5))
        AddPlaneDamage(p, EngRandom(81));
    else if (r < EngRandom(q + 10))
        AddPlaneDamage(p, EngRandom(21));
    // Drawn even if no message follows, so the number of draws does not depend on the damage.
    // Total damage below 4 is not reported.
    const std::u16string colons(size_t(1 + EngRandom(10)), u':');
    const std::u16string name = AircraftName(p.acType);
    if (p.damage >= type.durab) {
        const int group = p.group;
        LosePlane(plane, kKillerFlak);
        LowerGroupMorale(group, 3);
        ShowCombatMessage(4, u"%s %.20s destroyed by flak", colons, name);
    } else if (p.damage >= 4) {
        ShowCombatMessage(4, u"%s %.20s damaged by flak", colons, name);
    }
}
