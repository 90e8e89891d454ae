#pragma once
// A raid in a small air war: the air world's bases, a Soviet rifle unit with
// flak over the target hex, and helpers that open flights the way the
// mission set-up does and check that planes and pilots still name each other.
#include <cstring>
#include <vector>

#include "air/combat/strike_state.h"
#include "air/groups/plane_records.h"
#include "air/mission_tallies.h"
#include "ground/battle/battle_books.h"
#include "state/queries/hex_access.h"
#include "state/records/table_access.h"
#include "tests/air/air_world.h"

// The tables an air battle or a strike changes, copied whole: a run can be
// repeated from the same start and its results compared byte for byte.
struct AirTables_s {
    Unit_s units[kMaxUnits];
    Plane_s planes[kMaxPlanes];
    Pilot_s pilots[kMaxPilots];
    AirGroup_s groups[kMaxAirGroups];
    MissionFlight_s flights[kMaxMissionFlights];
    int32_t flak[3 * kFlakElementTypes];

    void Take() {
        memcpy(units, gUnits, sizeof units);
        memcpy(planes, gPlanes, sizeof planes);
        memcpy(pilots, gPilots, sizeof pilots);
        memcpy(groups, gAirGroups, sizeof groups);
        memcpy(flights, gMissionFlights, sizeof flights);
        memcpy(flak, gFlakElements, sizeof flak);
    }
    void Put() const {
        memcpy(gUnits, units, sizeof units);
        memcpy(gPlanes, planes, sizeof planes);
        memcpy(gPilots, pilots, sizeof pilots);
        memcpy(gAirGroups, groups, sizeof groups);
        memcpy(gMissionFlights, flights, sizeof flights);
        memcpy(gFlakElements, flak, sizeof flak);
    }
    bool operator==(const AirTables_s& o) const { return memcmp(this, &o, sizeof o) == 0; }
};

class StrikeWorld : public AirWorld {
  protected:
    int flakGun = 0, rifle = 0, flakElem = 0, rifleElem = 0, flakRegiment = 0, infantry = 0;
    int target = 0; // Soviet infantry with flak at (30, 28)

    void SetUp() override {
        AirWorld::SetUp();
        w.ControlRect(10, 10, 39, 39, 1);
        w.ControlRect(25, 20, 39, 39, 2);
        flakGun = w.AddDevice({.name = "85mm AA Gun",
                               .kind = 23,
                               .acc = 60,
                               .rof = 4,
                               .antiAir = 40,
                               .blast = 8,
                               .ceiling = 30000});
        rifle = w.AddDevice({.name = "Rifle", .kind = 1, .antiSoft = 3});
        flakElem =
            w.AddElemType({.name = "AA Gun", .type = 34, .nat = 12, .men = 8, .weapons = {{flakGun, 1}}});
        rifleElem =
            w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 12, .men = 10, .weapons = {{rifle, 8}}});
        infantry = w.AddObType(
            {.suffix = "Rifle Division", .type = 4, .obClass = 1, .toe = {{rifleElem, 100}, {flakElem, 12}}});
        flakRegiment =
            w.AddObType({.suffix = "AA Regiment", .type = 12, .obClass = 3, .toe = {{flakElem, 24}}});
        target = w.AddUnit({.name = "24th", .nat = 12, .x = 30, .y = 28, .obType = infantry});
        gAirMissionKind = kAirMissionKindGeneral;
        gChosenFactorySlot = kNoFactorySlot;
        // A raid starts outside any combat, whatever ran before it in the process.
        gCombatPhase = kCombatPhaseNone;
        ClearStrikeState();
        ClearMissionTallies();
        memset(gMissionFlights, 0, sizeof(MissionFlight_s) * kMaxMissionFlights);
    }

    // A flight of the group's first `planes` ready planes toward the target.
    int OpenFlight(int group, int kind, int targetRef, int planes, int altitude) {
        const int f = FindFreeMissionFlight();
        MissionFlight_s& m = gMissionFlights[f];
        const AirGroup_s& g = gAirGroups[group];
        m.group = int16_t(group);
        m.acType = g.airType;
        m.kind = int16_t(kind);
        m.target = int16_t(targetRef);
        m.targetX = GetUnitHexX(targetRef);
        m.targetY = GetUnitHexY(targetRef);
        m.altitude = uint16_t(altitude);
        m.side = g.player;
        m.cruiseSpeed = gAircraft[g.airType].cruSpeed;
        m.bestPilot = 60;
        int n = 0;
        for (int p = 1; p < kMaxPlanes && n < planes; ++p) {
            if (gPlanes[p].group != group || gPlanes[p].acType <= 0 || gPlanes[p].state != kPlaneStateReady)
                continue;
            gPlanes[p].flight = int16_t(f);
            gPlanes[p].attacker = -1; // as a sortie starts it: no enemy plane has hit it
            SetPlaneState(p, kPlaneStateFlying);
            ++n;
        }
        m.planes = int16_t(n);
        UpdatePlaneHighWater();
        return f;
    }

    // Every plane's pilot names the plane back, and every pilot's plane
    // names the pilot back.
    static void ExpectPlanePilotLinks() {
        for (int p = 1; p < kMaxPlanes; ++p) {
            const Plane_s& pl = gPlanes[p];
            if (pl.acType <= 0 || pl.pilot < 0) continue;
            ASSERT_TRUE(IsPilotId(pl.pilot)) << "plane " << p;
            EXPECT_EQ(gPilots[pl.pilot].plane, p) << "plane " << p;
        }
        for (int i = 1; i < gPilotCount; ++i) {
            const Pilot_s& pi = gPilots[i];
            if (pi.plane <= 0) continue;
            EXPECT_EQ(gPlanes[pi.plane].pilot, i) << "pilot " << i;
            EXPECT_GT(gPlanes[pi.plane].acType, 0) << "pilot " << i;
        }
    }
};
