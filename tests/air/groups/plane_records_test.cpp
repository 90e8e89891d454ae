// Plane records: group sizes, the pool, state counts, losses and the pilots'
// fates, filling arriving groups, reclaiming records, the phase repair and
// the recount's pilot picks through per-group lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "air/groups/pilot_lists.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/records/game_state.h"
#include "tests/air/air_world.h"

namespace {

class PlaneRecords : public AirWorld {
  protected:
    std::vector<int> PlanesOf(int group) {
        std::vector<int> out;
        for (int r = 0; r < kMaxPlanes; ++r)
            if (gPlanes[r].group == group && gPlanes[r].acType > 0) out.push_back(r);
        return out;
    }

    // Fills every free record with a plane of the group, its type and
    // state chosen by the record's number: a full table.
    template <class TypeOf, class StateOf> void FillFreeRecords(int group, TypeOf typeOf, StateOf stateOf) {
        for (int r = 1; r < kMaxPlanes; ++r) {
            Plane_s& p = gPlanes[r];
            if (p.acType > 0 && p.state != kPlaneStateNone) continue;
            p = Plane_s{};
            p.pilot = -1;
            p.group = int16_t(group);
            p.acType = int16_t(typeOf(r));
            p.state = stateOf(r);
        }
    }

    struct RecordRequest_s {
        int group, type;
    };
    // The planes, groups and pilots as they stand, put back before each
    // run of requests.
    struct Tables_s {
        std::vector<Plane_s> planes{gPlanes, gPlanes + kMaxPlanes};
        std::vector<AirGroup_s> groups{gAirGroups, gAirGroups + kMaxAirGroups};
        std::vector<Pilot_s> pilots{gPilots, gPilots + kMaxPilots};
    };
    // Adds a ready plane of each request's type to its group from the
    // tables as they were, with an open record search or walking the table
    // afresh; answers the records taken.
    static std::vector<int> TakeRecords(const Tables_s& from, const std::vector<RecordRequest_s>& requests,
                                        bool open) {
        std::copy(from.planes.begin(), from.planes.end(), gPlanes);
        std::copy(from.groups.begin(), from.groups.end(), gAirGroups);
        std::copy(from.pilots.begin(), from.pilots.end(), gPilots);
        gPlaneHint = 0;
        if (open) BeginPlaneRecordSearch();
        std::vector<int> taken;
        for (const RecordRequest_s& q : requests) {
            const int r = AddPlaneToGroup(q.type, kPlaneStateReady, q.group);
            if (r > 0) gPlanes[r].group = int16_t(q.group);
            taken.push_back(r);
        }
        if (open) EndPlaneRecordSearch();
        return taken;
    }
};

TEST_F(PlaneRecords, SovietRegimentMaximaFollowTheDate) {
    const int attack = w.AddAircraft({.name = "Il-2", .cls = 3, .nat = 12});
    const int f = w.AddAirGroup({.name = "1 IAP", .nat = 12, .aircraft = sovFighter, .sizeClass = 13});
    const int b = w.AddAirGroup({.name = "2 BAP", .nat = 12, .aircraft = sovBomber, .sizeClass = 13});
    const int a = w.AddAirGroup({.name = "3 ShAP", .nat = 12, .aircraft = attack, .sizeClass = 13});
    const int c0 = w.AddAirGroup({.name = "4 IAP", .nat = 12, .aircraft = sovFighter, .sizeClass = 0});
    struct Row {
        int y, m, d, fighter, bomberPlanes;
    };
    const Row rows[] = {{1941, 6, 30, 40, 40}, {1941, 7, 1, 20, 20},   {1942, 11, 30, 20, 20},
                        {1942, 12, 1, 32, 32}, {1943, 11, 30, 32, 32}, {1943, 12, 1, 40, 32}};
    for (const Row& r : rows) {
        w.Date(r.y, r.m, r.d);
        EXPECT_EQ(GetAirGroupMaxPlanes(f), r.fighter) << r.y << "-" << r.m << "-" << r.d;
        EXPECT_EQ(GetAirGroupMaxPlanes(a), r.fighter) << "tactical bombers count as attack";
        EXPECT_EQ(GetAirGroupMaxPlanes(b), r.bomberPlanes);
        EXPECT_EQ(GetAirGroupMaxPlanes(c0), r.fighter) << "class 0 of the Soviet nation is a regiment";
    }
}

TEST_F(PlaneRecords, ClassZeroTakesTheNationsSize) {
    const struct {
        int nat, planes;
    } rows[] = {{1, 40}, {5, 48}, {2, 24}, {3, 24}, {12, 20}, {7, 12}, {0, 12}};
    for (const auto& r : rows) {
        const int g =
            w.AddAirGroup({.name = "G", .nat = r.nat, .aircraft = fighter, .side = r.nat == 12 ? 2 : 1});
        EXPECT_EQ(GetAirGroupMaxPlanes(g), r.planes) << "nation " << r.nat;
    }
    const int unused = w.AddAirGroup({.name = "U", .nat = 1, .aircraft = fighter, .sizeClass = 4});
    EXPECT_EQ(GetAirGroupMaxPlanes(unused), 0);
    gAirGroups[unused].type = 200; // outside the table
    EXPECT_EQ(GetAirGroupMaxPlanes(unused), 0);
}

TEST_F(PlaneRecords, LossesCountTheTypeAndTheSideTotal) {
    AddAircraftLoss(fighter, 1);
    AddAircraftLoss(bomber, 1);
    for (int period = 0; period < kLossSets; ++period) {
        EXPECT_EQ(gGameState.aircraftLost[period][1][fighter], 1);
        EXPECT_EQ(gGameState.aircraftLost[period][1][0], 2);
    }
    AddAircraftLoss(fighter, 7); // no such side
    AddAircraftLoss(5000, 1);    // no such type
    EXPECT_EQ(gGameState.aircraftLost[2][1][0], 2);
}

TEST_F(PlaneRecords, LosingAPlaneTwiceChangesNothing) {
    const int g =
        w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 3});
    const int plane = PlanesOf(g)[0];
    const int pilot = gPlanes[plane].pilot;
    LosePlane(plane, kKillerFlak);
    EXPECT_EQ(gPlanes[plane].acType, 0);
    EXPECT_EQ(gPlanes[plane].flight, kPlaneFlightLost);
    EXPECT_EQ(gGameState.planesLost[1], 1);
    EXPECT_EQ(gGameState.airLossFlak[1], 1);
    EXPECT_EQ(gGameState.aircraftLost[kLossSetGame][1][fighter], 1);
    EXPECT_EQ(gAirGroups[g].ready, 2) << "the group's count follows the lost plane";
    EXPECT_LT(gPilots[pilot].plane, 1) << "the pilot no longer names the plane";

    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(&gGameState),
                                reinterpret_cast<uint8_t*>(&gGameState) + sizeof gGameState);
    const Pilot_s pilotBefore = gPilots[pilot];
    const AirGroup_s groupBefore = gAirGroups[g];
    LosePlane(plane, kKillerFlak);
    gPlanes[plane].acType = fighter; // a record reused by another plane whose flight marks it lost
    LosePlane(plane, 0);
    EXPECT_EQ(0, std::memcmp(before.data(), &gGameState, sizeof gGameState));
    EXPECT_EQ(0, std::memcmp(&pilotBefore, &gPilots[pilot], sizeof(Pilot_s)));
    EXPECT_EQ(0, std::memcmp(&groupBefore, &gAirGroups[g], sizeof(AirGroup_s)));
}

// Where a pilot comes down decides what may happen to him: over his own
// ground and not on a mission he is never captured; in a flight over enemy
// ground he is never rescued.
TEST_F(PlaneRecords, PilotFatesFollowWhereThePlaneCameDown) {
    HexControlAt(20, 20).startOwner = 2; // enemy ground for the Axis
    HexControlAt(0, 0).startOwner = 1;
    HexControlAt(25, 25).startOwner = 1;
    const int flightEnemy = 1, flightOwn = 2;
    gMissionFlights[flightEnemy] = MissionFlight_s{};
    gMissionFlights[flightEnemy].acType = int16_t(fighter);
    gMissionFlights[flightEnemy].targetX = 20;
    gMissionFlights[flightEnemy].targetY = 20;
    gMissionFlights[flightOwn] = gMissionFlights[flightEnemy];
    gMissionFlights[flightOwn].targetX = 25;
    gMissionFlights[flightOwn].targetY = 25;
    struct Case {
        int flight;
        bool canRescue, canCapture;
    };
    const Case cases[] = {{0, true, false}, {flightEnemy, false, true}, {flightOwn, true, false}};
    for (const Case& c : cases) {
        std::memset(gGameState.pilotsKilled, 0, 3 * sizeof gGameState.pilotsKilled);
        std::memset(gGameState.pilotsKilledCount, 0, 3 * sizeof gGameState.pilotsKilledCount);
        const int g =
            w.AddAirGroup({.name = "KG 55", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 40});
        int rescued = 0, captured = 0, killed = 0;
        for (int plane : PlanesOf(g)) {
            const int pilot = gPlanes[plane].pilot;
            gPilots[pilot].kills = int16_t(plane % 2); // half are worth remembering
            gPlanes[plane].flight = int16_t(c.flight);
            const int kept = gPilots[pilot].kills;
            const int capturedBefore = gGameState.pilotsCaptured[1];
            LosePlane(plane, 0);
            const Pilot_s& p = gPilots[pilot];
            EXPECT_EQ(p.plane, -1);
            if (p.status == kPilotStatusActive || p.status == kPilotStatusWounded) {
                ++rescued;
                EXPECT_EQ(p.group, g);
            } else if (gGameState.pilotsCaptured[1] > capturedBefore) {
                ++captured;
                EXPECT_EQ(kept > 0, p.status == kPilotStatusCaptured);
                EXPECT_EQ(p.fatigue, 0);
                // A kept record names the group he was taken from; a freed
                // one is free, of no group.
                EXPECT_EQ(p.group, kept > 0 ? g : 0);
            } else {
                ++killed;
                EXPECT_EQ(kept > 0, p.status == kPilotStatusKilled);
                EXPECT_EQ(p.group, 0);
            }
        }
        EXPECT_EQ(rescued, gGameState.pilotsRescued[1]) << c.flight;
        EXPECT_EQ(captured, gGameState.pilotsCaptured[1]) << c.flight;
        EXPECT_EQ(killed, gGameState.pilotsKilled[1]) << c.flight;
        EXPECT_EQ(rescued, gGameState.pilotsRescuedCount[1]);
        EXPECT_EQ(c.canRescue, rescued > 0) << c.flight;
        EXPECT_EQ(c.canCapture, captured > 0) << c.flight;
        EXPECT_GT(killed, 0) << c.flight;
        EXPECT_EQ(gGameState.airLossOther[1], 40 * (&c - cases + 1));
    }
    EXPECT_EQ(gMissionFlights[flightEnemy].stress, 5 * 40);
}

TEST_F(PlaneRecords, AShotDownPlaneCreditsTheVictor) {
    const int g =
        w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 1});
    const int s =
        w.AddAirGroup({.name = "9 IAP", .nat = 12, .aircraft = sovFighter, .base = sovietBase, .planes = 1});
    const int victor = PlanesOf(g)[0];
    LosePlane(PlanesOf(s)[0], victor);
    const Pilot_s& ace = gPilots[gPlanes[victor].pilot];
    EXPECT_EQ(ace.kills, 1);
    EXPECT_EQ(ace.killTally, 1);
    EXPECT_GT(ace.expAcc, 0);
    EXPECT_EQ(gAirGroups[g].kills, 1);
    EXPECT_EQ(gAirGroups[g].aKills, 1);
    EXPECT_EQ(gUnits[germanBase].won, 1);
    EXPECT_EQ(gGameState.airLossAirCombat[2], 1);
}

TEST_F(PlaneRecords, PoolReturnKeepsTheTypeAndDetachFreesTheRecord) {
    const int g =
        w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 3});
    const std::vector<int> planes = PlanesOf(g);
    const int pilot = gPlanes[planes[0]].pilot;
    DetachPlaneToPool(g, planes[0]);
    EXPECT_EQ(gPlanes[planes[0]].acType, 0);
    EXPECT_EQ(gPilots[pilot].plane, 0);
    EXPECT_EQ(gAirGroups[g].ready, 2);
    EXPECT_EQ(gAircraftPool[1][fighter], 1);
    DetachPlaneToPool(g + 1, planes[1]); // not that group's plane
    EXPECT_EQ(gPlanes[planes[1]].acType, fighter);

    ReturnAirGroupPlanesToPool(g);
    EXPECT_EQ(gAircraftPool[1][fighter], 3);
    EXPECT_EQ(gAirGroups[g].ready + gAirGroups[g].total, 0);
    EXPECT_EQ(FindUnassignedPlane(fighter), planes[1]);
    EXPECT_EQ(gPlanes[planes[1]].pilot, -1);
    EXPECT_EQ(FindUnassignedPlane(bomber), -1);
    EXPECT_EQ(FindUnassignedPlane(0), -1) << "free records are no unassigned planes";
}

// A lost plane's record keeps its group but holds no aircraft: returning
// the group's planes to the pool, or detaching that record, gives nothing
// back for it.
TEST_F(PlaneRecords, ALostPlaneNeverReturnsToThePool) {
    const int g =
        w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 3});
    const std::vector<int> planes = PlanesOf(g);
    LosePlane(planes[0], kKillerFlak);
    ASSERT_EQ(gPlanes[planes[0]].group, g);
    const AirGroup_s before = gAirGroups[g];
    DetachPlaneToPool(g, planes[0]);
    EXPECT_EQ(0, std::memcmp(&before, &gAirGroups[g], sizeof(AirGroup_s)));
    EXPECT_EQ(gAircraftPool[1][fighter], 0);
    EXPECT_EQ(gAircraftPool[1][0], 0);
    ReturnAirGroupPlanesToPool(g);
    EXPECT_EQ(gAircraftPool[1][fighter], 2) << "the two planes the group still had";
}

TEST_F(PlaneRecords, StateChangesMoveTheGroupsCounts) {
    const int g =
        w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 4});
    const std::vector<int> p = PlanesOf(g);
    SetPlaneState(p[0], kPlaneStateDamaged);
    SetPlaneState(p[1], kPlaneStateReserve);
    SetPlaneState(p[1], kPlaneStateReserve); // already so
    EXPECT_EQ(gAirGroups[g].ready, 2);
    EXPECT_EQ(gAirGroups[g].damaged, 1);
    EXPECT_EQ(gAirGroups[g].reserve, 1);

    // Toward the wanted counts: 1 ready, 2 damaged, 1 reserve.
    AirGroup_s& a = gAirGroups[g];
    a.nowReady = 1;
    a.nowDamaged = 2;
    a.nowReserve = 1;
    EXPECT_EQ(GetPlaneStateForTargets(p[2]), kPlaneStateDamaged);
    EXPECT_EQ(GetPlaneStateForTargets(p[0]), kPlaneStateDamaged) << "damaged kept while wanted";
    EXPECT_EQ(GetPlaneStateForTargets(p[1]), kPlaneStateReserve);
    a.nowReserve = 0;
    EXPECT_EQ(GetPlaneStateForTargets(p[1]), kPlaneStateReady)
        << "a reserve over its target fills the ready first";
    a.nowReady = 2;
    EXPECT_EQ(GetPlaneStateForTargets(p[1]), kPlaneStateDamaged) << "then the damaged";
    gPlanes[p[3]].state = kPlaneStateFlying;
    EXPECT_EQ(GetPlaneStateForTargets(p[3]), kPlaneStateFlying);
}

TEST_F(PlaneRecords, RecountGivesReadyPlanesPilotsAndCountsByState) {
    const int g =
        w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 6});
    const std::vector<int> p = PlanesOf(g);
    gPlanes[p[0]].state = kPlaneStateDamaged;
    gPlanes[p[1]].state = kPlaneStateHit;
    gPlanes[p[2]].state = kPlaneStateReserve;
    gPlanes[p[3]].state = 0;
    const int released = gPlanes[p[4]].pilot;
    UnlinkPlanePilot(p[4], kPlaneNoPilot, 0);
    gPilots[released].status = kPilotStatusWounded; // may not fly again
    const int before = gPilotCount;
    AssignPilotsToPlanes(-1);
    const AirGroup_s& a = gAirGroups[g];
    EXPECT_EQ(a.damaged, 2);
    EXPECT_EQ(a.reserve, 1);
    EXPECT_EQ(a.ready, 2);
    EXPECT_EQ(gPlanes[p[3]].group, 0) << "a plane without a state leaves its group";
    const int fresh = gPlanes[p[4]].pilot;
    ASSERT_GE(fresh, before) << "a new pilot, not the wounded one";
    EXPECT_EQ(gPilots[fresh].plane, p[4]);
    EXPECT_EQ(gPilots[fresh].group, g);
    EXPECT_EQ(gPilots[fresh].name[1], '.');
    EXPECT_GE(std::strlen(gPilots[fresh].name), 4u);
    EXPECT_EQ(gGameState.pilotsCreated[1], 1);
}

// The recount picks pilots from per-group lists; they must see every pilot
// the plain scan of the table would, also one above a pilot count that the
// pass itself raises past him.
TEST_F(PlaneRecords, RecountFindsAPilotAboveAStaleCount) {
    const int g =
        w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 2});
    const int other = w.AddAirGroup({.name = "JG 5", .nat = 1, .aircraft = fighter, .planes = 0});
    for (Pilot_s& p : gPilots)
        p = Pilot_s{};
    const std::vector<int> planes = PlanesOf(g);
    for (int r : planes)
        gPlanes[r].pilot = kPlaneNoPilot;
    for (int id = 1; id <= 9; ++id) {
        gPilots[id].status = kPilotStatusActive;
        gPilots[id].group = int16_t(other);
    }
    const int waiting = 10; // of the group, free, but above the count
    gPilots[waiting].status = kPilotStatusActive;
    gPilots[waiting].group = int16_t(g);
    gPilots[waiting].exp = 50;
    gPilotCount = 5;
    gGameState.pilotsCreated[1] = 0;
    AssignPilotsToPlanes(g);
    // The first plane's new pilot takes record 11, which lifts the count past
    // the waiting pilot: the second plane gets him.
    EXPECT_EQ(gPlanes[planes[0]].pilot, 11);
    EXPECT_EQ(gPlanes[planes[1]].pilot, waiting);
    EXPECT_EQ(gPilots[waiting].plane, planes[1]);
    EXPECT_EQ(gGameState.pilotsCreated[1], 1);
}

// Morale: the rise and fall, their bounds, and the draws each takes from the
// group's stream (a rise of 0 still rolls when morale is above experience).
TEST_F(PlaneRecords, MoraleRisesAndFallsWithinItsBounds) {
    const int g = w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .planes = 0});
    constexpr int kWide = 1 << 20;
    std::vector<int> reference;
    SeedAllRandom(5);
    for (int k = 0; k < 4; ++k)
        reference.push_back(GetAirGroupRandom(g, kWide));
    // The number of the group's draws a call took.
    const auto drawsTaken = [&] {
        const int next = GetAirGroupRandom(g, kWide);
        for (size_t k = 0; k < reference.size(); ++k)
            if (reference[k] == next) return int(k);
        return -1;
    };
    struct Case {
        bool raise;
        int morale, exp, n, low, high, draws;
    };
    const Case cases[] = {
        {true, 40, 35, 6, 46, 46, 0},  // n covers the gap: the whole n
        {true, 97, 95, 5, 99, 99, 0},  // capped at 99
        {true, 95, 50, 0, 95, 95, 1},  // nothing to gain, one roll all the same
        {true, 100, 50, 0, 99, 99, 1}, // capped even so
        {true, 60, 20, 3, 60, 63, 1},  // a roll below the gap decides
        {true, 30, 40, 0, 30, 30, 0},  // experience above morale: no roll
        {false, 50, 0, 20, 30, 49, 1}, // a roll below 15 is under 20: a random part of it
        {false, 12, 0, 3, 10, 11, 1},  // never below 10
        {false, 5, 0, 1, 10, 10, 1},   // raised to 10
    };
    for (const Case& c : cases) {
        SeedAllRandom(5);
        gAirGroups[g].morale = uint8_t(c.morale);
        gAirGroups[g].exp = uint8_t(c.exp);
        if (c.raise)
            RaiseGroupMorale(g, c.n);
        else
            LowerGroupMorale(g, c.n);
        const int m = gAirGroups[g].morale;
        EXPECT_GE(m, c.low) << c.morale << " by " << c.n;
        EXPECT_LE(m, c.high) << c.morale << " by " << c.n;
        EXPECT_EQ(drawsTaken(), c.draws) << c.morale << " by " << c.n;
    }
}

TEST_F(PlaneRecords, ArrivingGroupGetsPlanesAndRankedPilots) {
    const int g = w.AddAirGroup({.name = "JG 52", .nat = 1, .aircraft = fighter, .planes = 0, .delay = 0});
    AirGroup_s& a = gAirGroups[g];
    a.ready = 9;
    a.damaged = 1;
    a.reserve = 2;
    FillNewAirGroup(g);
    const std::vector<int> p = PlanesOf(g);
    ASSERT_EQ(p.size(), 12u);
    int ready = 0, damaged = 0, reserve = 0;
    std::vector<int> ranks;
    for (int r : p) {
        const Plane_s& pl = gPlanes[r];
        if (pl.state == kPlaneStateReady) {
            ++ready;
            ASSERT_GE(pl.pilot, 0);
            EXPECT_EQ(gPilots[pl.pilot].plane, r);
            EXPECT_NE(gPilots[pl.pilot].name[0], 0);
            ranks.push_back(gPilots[pl.pilot].rank);
        } else {
            EXPECT_EQ(pl.pilot, -1);
            damaged += pl.state == kPlaneStateDamaged;
            reserve += pl.state == kPlaneStateReserve;
        }
        EXPECT_EQ(pl.endurance, gAircraft[fighter].endurance);
    }
    EXPECT_EQ(ready, 9);
    EXPECT_EQ(damaged, 1);
    EXPECT_EQ(reserve, 2);
    EXPECT_EQ(ranks, (std::vector<int>{6, 5, 4, 4, 3, 3, 2, 2, 1}));

    const int never =
        w.AddAirGroup({.name = "Never", .nat = 1, .aircraft = fighter, .planes = 0, .delay = 1300});
    gAirGroups[never].ready = 5;
    FillNewAirGroup(never);
    EXPECT_TRUE(PlanesOf(never).empty());
}

TEST_F(PlaneRecords, SovietArrivalsRankFromFifteen) {
    const int g = w.AddAirGroup({.name = "5 IAP", .nat = 12, .aircraft = sovFighter, .planes = 0, .side = 1});
    gAirGroups[g].ready = 1;
    FillNewAirGroup(g);
    EXPECT_EQ(gAirGroups[g].player, 2);
    const std::vector<int> p = PlanesOf(g);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(gPilots[gPlanes[p[0]].pilot].rank, 20);
}

// Every record in use: an obsolete reserve plane of another group of the side
// is taken, never the requester's own, and the group it empties is disbanded.
TEST_F(PlaneRecords, ReclaimingAnObsoleteReservePlaneDisbandsTheEmptiedGroup) {
    const int old = w.AddAircraft({.name = "He 51", .cls = 0, .nat = 1, .year = 1933});
    const int young = w.AddAircraft({.name = "Fw 190", .cls = 0, .nat = 1, .year = 1941});
    const int big =
        w.AddAirGroup({.name = "Big", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 0});
    const int requester =
        w.AddAirGroup({.name = "Req", .nat = 1, .aircraft = old, .base = germanBase, .planes = 1});
    const int oldGroup =
        w.AddAirGroup({.name = "JG 71", .nat = 1, .aircraft = old, .base = germanBase, .planes = 1});
    const int youngGroup =
        w.AddAirGroup({.name = "JG 1", .nat = 1, .aircraft = young, .base = germanBase, .planes = 1});
    const int mine = PlanesOf(requester)[0], target = PlanesOf(oldGroup)[0], fresh = PlanesOf(youngGroup)[0];
    for (int r : {mine, target, fresh})
        gPlanes[r].state = kPlaneStateReserve;
    gAirGroups[requester].ready = gAirGroups[oldGroup].ready = gAirGroups[youngGroup].ready = 0;
    gAirGroups[requester].reserve = gAirGroups[oldGroup].reserve = gAirGroups[youngGroup].reserve = 1;
    for (int r = 0; r < kMaxPlanes; ++r) {
        if (gPlanes[r].acType > 0) continue;
        gPlanes[r].acType = int16_t(fighter);
        gPlanes[r].group = int16_t(big);
        gPlanes[r].state = kPlaneStateReady;
        gPlanes[r].pilot = -1;
    }
    const int oldPilot = gPlanes[target].pilot;
    ClearEventMessages(true);
    EXPECT_EQ(AllocatePlaneRecord(requester), target);
    EXPECT_EQ(gPlanes[mine].acType, old) << "the requester's own plane stays";
    EXPECT_EQ(gPlanes[fresh].acType, young);
    EXPECT_EQ(gAirGroups[oldGroup].airType, 0) << "the emptied group is disbanded";
    EXPECT_EQ(gPilots[oldPilot].group, 0);
    EXPECT_EQ(gPilots[oldPilot].plane, 0);
    EXPECT_EQ(gAircraftPool[1][old], 1);
    bool said = false;
    for (const EventMsg_s& m : gEventMsgs)
        if (m.category == 37 && std::u16string(m.text).find(u"JG 71 using He 51 (1/33) was disbanded") == 0)
            said = true;
    EXPECT_TRUE(said);
    // A type a factory of the nation still builds is spared: the young
    // reserve plane goes before the in-service fighters of the big group.
    gPlanes[target].acType = int16_t(fighter);
    gPlanes[target].group = int16_t(big);
    gPlanes[target].state = kPlaneStateReady;
    const int city = w.AddCity("Berlin", 12, 12, 1, 1);
    ASSERT_GE(w.AddFactory(city, -fighter, 1), 0);
    EXPECT_EQ(CountAircraftFactories(fighter, 1), 1);
    EXPECT_EQ(AllocatePlaneRecord(requester), fresh);
    EXPECT_EQ(gAirGroups[youngGroup].airType, 0);
}

// Only a factory of the requester's nation, in a location of that nation,
// building a type of that nation spares the type: every other factory leaves
// the old plane to be reclaimed. One old reserve plane in a full table, the
// rest young fighters that no factory builds.
TEST_F(PlaneRecords, OnlyTheNationsOwnFactoriesSpareATypeFromReclaim) {
    const struct {
        const char* what;
        int typeNation, cityNation; // cityNation 0: no factory
        bool factoryBuildsOld;
        bool spared;
    } cases[] = {
        {"no factory", 1, 0, true, false},
        {"a factory of the nation", 1, 1, true, true},
        {"a factory in another nation's location", 1, 2, true, false},
        {"the type of another nation", 2, 1, true, false},
        {"the nation's factory builds another type", 1, 1, false, false},
    };
    for (const auto& c : cases) {
        SetUp();
        const int old = w.AddAircraft({.name = "He 51", .cls = 0, .nat = c.typeNation, .year = 1933});
        const int other = w.AddAircraft({.name = "Ar 68", .cls = 0, .nat = 1, .year = 1936});
        const int big =
            w.AddAirGroup({.name = "Big", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 0});
        const int requester =
            w.AddAirGroup({.name = "Req", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 0});
        const int oldGroup =
            w.AddAirGroup({.name = "JG 71", .nat = 1, .aircraft = old, .base = germanBase, .planes = 1});
        const int target = PlanesOf(oldGroup)[0];
        gPlanes[target].state = kPlaneStateReserve;
        gAirGroups[oldGroup].ready = 0;
        gAirGroups[oldGroup].reserve = 1;
        FillFreeRecords(
            big, [&](int) { return fighter; }, [](int) { return uint8_t(kPlaneStateReady); });
        if (c.cityNation != 0) {
            const int city = w.AddCity("Works", 12, 12, 1, c.cityNation);
            ASSERT_GE(w.AddFactory(city, -(c.factoryBuildsOld ? old : other), 1), 0) << c.what;
        }
        const int r = AllocatePlaneRecord(requester);
        EXPECT_GT(r, 0) << c.what;
        EXPECT_EQ(r == target, !c.spared) << c.what;
        EXPECT_EQ(gPlanes[target].acType == old, c.spared) << c.what;
    }
}

// With the table full, an open record search must hand out the records the
// three walks would, request after request: a group away at its base finds
// no plane to spare to itself but its planes are spare to the next group; a
// disbanded group's plane in the air becomes spare; the reclaims of one
// group go on through the oldest planes.
TEST_F(PlaneRecords, AnOpenRecordSearchTakesTheRecordsTheWalksTake) {
    const int old = w.AddAircraft({.name = "He 51", .cls = 0, .nat = 1, .year = 1933});
    const int mid = w.AddAircraft({.name = "Ar 68", .cls = 0, .nat = 1, .year = 1937});
    const int big =
        w.AddAirGroup({.name = "Big", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 0});
    const int away =
        w.AddAirGroup({.name = "Away", .nat = 1, .aircraft = mid, .base = germanBase, .planes = 3});
    const int a =
        w.AddAirGroup({.name = "A", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 1});
    const int b =
        w.AddAirGroup({.name = "B", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 1});
    const int lone =
        w.AddAirGroup({.name = "Lone", .nat = 1, .aircraft = old, .base = germanBase, .planes = 2});
    gAirGroups[away].delay = 3;
    const std::vector<int> lonePlanes = PlanesOf(lone);
    ASSERT_EQ(lonePlanes.size(), 2u);
    gPlanes[lonePlanes[0]].state = kPlaneStateReserve;
    gPlanes[lonePlanes[1]].state = kPlaneStateFlying;
    // Some of the big group's planes are old too, a few in reserve.
    FillFreeRecords(
        big, [&](int r) { return r % 97 == 0   ? old
                                 : r % 13 == 0 ? mid
                                               : fighter; },
        [](int r) { return r % 5 == 0 ? kPlaneStateReserve : kPlaneStateReady; });
    AssignPilotsToPlanes(-1);
    const Tables_s start;
    std::vector<RecordRequest_s> requests;
    for (int g : {away, away, a, a, b, away, a, b, b, a, a, a, b, b, b, a, a, b, a, b})
        requests.push_back({g, fighter});
    auto run = [&](bool open) { return TakeRecords(start, requests, open); };
    const std::vector<int> walked = run(false);
    const std::vector<Plane_s> walkedPlanes(gPlanes, gPlanes + kMaxPlanes);
    const std::vector<int> searched = run(true);
    EXPECT_EQ(searched, walked);
    EXPECT_EQ(std::memcmp(walkedPlanes.data(), gPlanes, sizeof gPlanes), 0);
    // The sequence went through each kind of take.
    const std::vector<int> awayPlanes = [&] {
        std::vector<int> out;
        for (int r = 1; r < kMaxPlanes; ++r)
            if (start.planes[size_t(r)].group == away) out.push_back(r);
        return out;
    }();
    EXPECT_NE(std::find(walked.begin(), walked.end(), awayPlanes[0]), walked.end()) << "a spare plane";
    EXPECT_EQ(gAirGroups[lone].airType, 0) << "the lone group was disbanded";
    EXPECT_NE(std::find(walked.begin(), walked.end(), lonePlanes[1]), walked.end())
        << "its plane in the air was spare";
    EXPECT_EQ(std::count(walked.begin(), walked.end(), -1), 0);
}

// A reclaim for a group goes on from where the last one for it stopped only
// while no other group was given a plane: one given an old type in between
// is the oldest a whole walk finds, and the next reclaim takes it.
TEST_F(PlaneRecords, AnOpenRecordSearchReclaimsAfterAnotherGroupWasGivenAnOldPlane) {
    const int ancient = w.AddAircraft({.name = "He 51", .cls = 0, .nat = 1, .year = 1933});
    const int mid = w.AddAircraft({.name = "Ar 68", .cls = 0, .nat = 1, .year = 1937});
    // The requester's planes are spare to every other group (away at its
    // base, delay 3); every other group keeps its own.
    const int req =
        w.AddAirGroup({.name = "Req", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 2});
    const int other =
        w.AddAirGroup({.name = "Other", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 1});
    const int big =
        w.AddAirGroup({.name = "Big", .nat = 1, .aircraft = mid, .base = germanBase, .planes = 0});
    gAirGroups[req].delay = 3;
    // The big group holds the rest of the table and is not emptied by a reclaim.
    gAirGroups[big].base = gAirGroups[other].base;
    gAirGroups[big].ready = 200;
    ASSERT_GT(gAirGroups[big].base, 0);
    const std::vector<int> reqPlanes = PlanesOf(req);
    ASSERT_EQ(reqPlanes.size(), 2u);
    FillFreeRecords(
        big, [&](int) { return mid; }, [](int) { return kPlaneStateReady; });
    const Tables_s start;
    // The requester reclaims the big group's first plane; the other group
    // takes one of the requester's spare records for the oldest type; the
    // requester reclaims again.
    const std::vector<RecordRequest_s> requests = {{req, fighter}, {other, ancient}, {req, fighter}};
    auto run = [&](bool open) { return TakeRecords(start, requests, open); };
    const std::vector<int> walked = run(false);
    ASSERT_EQ(walked.size(), 3u);
    ASSERT_GT(walked[0], 0);
    EXPECT_EQ(start.planes[size_t(walked[0])].group, big) << "the first request reclaimed a plane";
    EXPECT_EQ(walked[1], reqPlanes[0]) << "the other group took the requester's spare record";
    EXPECT_EQ(walked[2], reqPlanes[0]) << "the oldest plane is the one the other group was given";
    const std::vector<Plane_s> walkedPlanes(gPlanes, gPlanes + kMaxPlanes);
    EXPECT_EQ(run(true), walked);
    EXPECT_EQ(std::memcmp(walkedPlanes.data(), gPlanes, sizeof gPlanes), 0);
}

TEST_F(PlaneRecords, PhaseRepairClearsStrayPlanesAndMismatchedPilots) {
    const int at =
        w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 2});
    const int late =
        w.AddAirGroup({.name = "JG 5", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 2});
    gAirGroups[late].delay = 5;
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 16, .y = 16, .obType = baseType, .hq = 3});
    const int atHq = w.AddAirGroup({.name = "JG 7", .nat = 1, .aircraft = fighter, .base = hq, .planes = 1});
    const int lateTotal = gAirGroups[late].ready;
    const int latePilot = gPlanes[PlanesOf(late)[0]].pilot;
    const int swapped = PlanesOf(at)[1];
    const int mismatched = gPlanes[swapped].pilot;
    gPlanes[swapped].acType = int16_t(bomber);
    ClearEventMessages(true);
    gDebugMode = true; // the repair's counts are debug messages
    CheckPlaneRecords();
    gDebugMode = false;
    EXPECT_TRUE(PlanesOf(late).empty());
    EXPECT_TRUE(PlanesOf(atHq).empty());
    EXPECT_EQ(PlanesOf(at).size(), 2u);
    EXPECT_EQ(gAirGroups[late].ready, lateTotal) << "an unarrived group keeps its counts to be filled";
    EXPECT_EQ(gPilots[latePilot].plane, -1);
    EXPECT_EQ(gPilots[mismatched].plane, 0);
    EXPECT_EQ(gPlanes[swapped].pilot, -1);
    std::vector<std::u16string> texts;
    for (const EventMsg_s& m : gEventMsgs)
        if (m.category == 16) texts.emplace_back(m.text);
    // The groups whose planes went, then the counts.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], u"2 Plane records of JG 5 (group 2, delay 5) cleared");
    EXPECT_EQ(texts[1], u"1 Plane records of JG 7 (group 3, delay 0) cleared");
    EXPECT_EQ(texts[2], u"3 Plane records cleared");
    EXPECT_EQ(texts[4], u"1 Pilot-plane type mismatch");
}

TEST_F(PlaneRecords, FreeSlotsForGroupsAndFlights) {
    gAirGroups[kFirstNewAirGroup].airType = int16_t(fighter);
    gAirGroups[kFirstNewAirGroup + 1].name[0] = 'x';
    EXPECT_EQ(FindFreeAirGroupSlot(), kFirstNewAirGroup + 1);
    EXPECT_EQ(gAirGroups[kFirstNewAirGroup + 1].name[0], 0) << "handed out cleared";
    for (int f = 0; f < kMaxMissionFlights; ++f)
        gMissionFlights[f].acType = int16_t(fighter);
    EXPECT_EQ(FindFreeMissionFlight(), -1);
    gMissionFlights[0].acType = 0;
    EXPECT_EQ(FindFreeMissionFlight(), -1) << "record 0 is never used";
    gMissionFlights[7].acType = -3;
    gMissionFlights[7].planes = 9;
    EXPECT_EQ(FindFreeMissionFlight(), 7);
    EXPECT_EQ(gMissionFlights[7].planes, 0);
}

} // namespace

// The recount's picks walk per-group lists of pilots instead of the whole
// table: the same pilots score in the same order, so the records and every
// group's stream come out as with the plain scan. The spare pilots of the
// groups are interleaved by id; one group has none fit to fly and makes new
// pilots; wounded and killed pilots are passed over.
TEST_F(PlaneRecords, GroupPilotListsPickAsThePlainScanDoes) {
    std::vector<int> groups;
    for (int i = 0; i < 4; ++i)
        groups.push_back(w.AddAirGroup({.name = "JG",
                                        .nat = 1,
                                        .aircraft = fighter,
                                        .base = germanBase,
                                        .planes = 6,
                                        .pilotExp = 30 + 10 * i}));
    groups.push_back(
        w.AddAirGroup({.name = "6 IAP", .nat = 12, .aircraft = sovFighter, .base = sovietBase, .planes = 5}));
    const int late = w.AddAirGroup({.name = "JG 9", .nat = 1, .aircraft = fighter, .planes = 3, .delay = 2});
    for (int round = 0; round < 3; ++round)
        for (int g : {groups[0], groups[1], groups[3], groups[4]})
            CreatePilot(gAirGroups[g].player, g, 20 + 15 * round);
    gPilots[PlanesOf(groups[1])[5]].status = kPilotStatusKilled; // its record is free for reuse
    UnlinkPlanePilot(PlanesOf(groups[1])[5], kPlaneNoPilot, 0);
    gPilots[gPilotCount - 2].status = kPilotStatusWounded;
    // Pilotless ready planes: two in each group, three where no spare waits.
    for (size_t k = 0; k < groups.size(); ++k) {
        const std::vector<int> planes = PlanesOf(groups[k]);
        for (int i = 0; i < (k == 2 ? 3 : 2); ++i) {
            const int pilot = gPlanes[planes[size_t(1 + 2 * i)]].pilot;
            UnlinkPlanePilot(planes[size_t(1 + 2 * i)], kPlaneNoPilot, 0);
            if (k == 2) gPilots[pilot].status = kPilotStatusWounded;
        }
    }
    UnlinkPlanePilot(PlanesOf(late)[0], kPlaneNoPilot, 0);
    gPlanes[PlanesOf(groups[3])[0]].state = kPlaneStateDamaged;

    struct Outcome_s {
        std::vector<Plane_s> planes;
        std::vector<Pilot_s> pilots;
        std::vector<AirGroup_s> groups;
        std::vector<int> nextDraws;
        int pilotCount = 0;
    };
    const std::vector<Plane_s> planes0(gPlanes, gPlanes + kMaxPlanes);
    const std::vector<Pilot_s> pilots0(gPilots, gPilots + kMaxPilots);
    const std::vector<AirGroup_s> groups0(gAirGroups, gAirGroups + kMaxAirGroups);
    const GameState_s state0 = gGameState;
    const int pilotCount0 = gPilotCount;
    auto run = [&](bool plain, int group) {
        std::copy(planes0.begin(), planes0.end(), gPlanes);
        std::copy(pilots0.begin(), pilots0.end(), gPilots);
        std::copy(groups0.begin(), groups0.end(), gAirGroups);
        gGameState = state0;
        gPilotCount = pilotCount0;
        SeedAllRandom(29);
        ResetPilotNameUse();
        SetPlainPilotScans(plain);
        CheckPlaneRecords();
        AssignPilotsToPlanes(group);
        SetPlainPilotScans(false);
        Outcome_s o{{gPlanes, gPlanes + kMaxPlanes},
                    {gPilots, gPilots + kMaxPilots},
                    {gAirGroups, gAirGroups + kMaxAirGroups},
                    {},
                    gPilotCount};
        for (int g : groups)
            o.nextDraws.push_back(GetAirGroupRandom(g, 1 << 20));
        return o;
    };
    auto bytes = [](const auto& v) {
        const auto* p = reinterpret_cast<const uint8_t*>(v.data());
        return std::vector<uint8_t>(p, p + v.size() * sizeof v[0]);
    };
    for (int group : {-1, groups[1], groups[2]}) {
        SCOPED_TRACE(group);
        const Outcome_s listed = run(false, group), plain = run(true, group);
        EXPECT_TRUE(bytes(listed.planes) == bytes(plain.planes));
        EXPECT_TRUE(bytes(listed.pilots) == bytes(plain.pilots));
        EXPECT_TRUE(bytes(listed.groups) == bytes(plain.groups));
        EXPECT_EQ(listed.nextDraws, plain.nextDraws);
        EXPECT_EQ(listed.pilotCount, plain.pilotCount);
        // The picks happened: spares were chosen and a group without spares
        // made its pilots.
        int fromSpares = 0, made = 0;
        for (size_t k = 0; k < groups.size(); ++k) {
            if (group >= 0 && groups[k] != group) continue;
            const std::vector<int> planes = PlanesOf(groups[k]);
            for (int i = 0; i < (k == 2 ? 3 : 2); ++i) {
                const int pilot = listed.planes[size_t(planes[size_t(1 + 2 * i)])].pilot;
                ASSERT_GT(pilot, 0);
                EXPECT_EQ(listed.pilots[size_t(pilot)].status, kPilotStatusActive);
                EXPECT_EQ(listed.pilots[size_t(pilot)].group, groups[k]);
                (pilot >= pilotCount0 ? made : fromSpares) += 1;
            }
        }
        EXPECT_EQ(made, group < 0 || group == groups[2] ? 3 : 0);
        EXPECT_EQ(fromSpares, group < 0 ? 8 : group == groups[1] ? 2 : 0);
    }
}
