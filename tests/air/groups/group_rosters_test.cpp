// The per-group lists of pilots and planes that stand in for table scans
// while missions fly: from the same tables and seed, the picks, counts and
// recounts read through the lists leave the tables, the answers and the
// groups' random streams exactly as the plain scans do, also for records
// given to a group while the lists are open, before or after they are first
// read (and made).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "air/combat/strikes.h"
#include "air/groups/group_refill.h"
#include "air/groups/group_rosters.h"
#include "air/groups/pilot_lists.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/missions/mission_bases.h"
#include "state/records/random_streams.h"
#include "tests/air/air_world.h"

namespace {

class GroupRosters : public AirWorld {
  protected:
    std::vector<int> ReadyPlanesOf(int group) {
        std::vector<int> out;
        for (int r = 1; r < kMaxPlanes; ++r)
            if (gPlanes[r].group == group && gPlanes[r].acType > 0 && gPlanes[r].state == kPlaneStateReady)
                out.push_back(r);
        return out;
    }
};

struct RosterOutcome_s {
    std::vector<uint8_t> tables;
    std::vector<int> answers, nextDraws;
};

TEST_F(GroupRosters, ListsAnswerAsTheTableScansDo) {
    const int jg =
        w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 6});
    const int kg =
        w.AddAirGroup({.name = "KG 53", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = 5});
    const int iap =
        w.AddAirGroup({.name = "6 IAP", .nat = 12, .aircraft = sovFighter, .base = sovietBase, .planes = 5});
    // Filled while the lists are open: its planes and pilots are new to them.
    const int late =
        w.AddAirGroup({.name = "JG 54", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 0});
    for (int g : {jg, kg})
        CreatePilot(gAirGroups[g].player, g, 35);
    gPlanes[ReadyPlanesOf(kg)[1]].state = kPlaneStateDamaged;
    // A fighter left without a group, that a refill takes back from the pool.
    const int spare = ReadyPlanesOf(jg).back();
    UnlinkPlanePilot(spare, kPlaneNoPilot, 0);
    gPlanes[spare].group = 0;
    UpdatePlaneHighWater();

    const std::vector<Plane_s> planes0(gPlanes, gPlanes + kMaxPlanes);
    const std::vector<Pilot_s> pilots0(gPilots, gPilots + kMaxPilots);
    const std::vector<AirGroup_s> groups0(gAirGroups, gAirGroups + kMaxAirGroups);
    const int pilotCount0 = gPilotCount, highWater0 = gPlaneHighWater, hint0 = gPlaneHint;
    const std::vector<int> groups{jg, kg, iap, late};

    // The lists are made when first read: read at once, or only after the
    // late group has been filled.
    auto run = [&](bool plain, bool readAtOnce) {
        std::copy(planes0.begin(), planes0.end(), gPlanes);
        std::copy(pilots0.begin(), pilots0.end(), gPilots);
        std::copy(groups0.begin(), groups0.end(), gAirGroups);
        gPilotCount = pilotCount0;
        gPlaneHighWater = highWater0;
        gPlaneHint = hint0;
        SeedAllRandom(17);
        ResetPilotNameUse();
        SetPlainPilotScans(plain);
        RosterOutcome_s o;
        {
            const GroupRosters_c rosters;
            if (readAtOnce) {
                EXPECT_EQ(GroupRosterPlanes(jg) != nullptr, !plain);
            }
            AirGroup_s& l = gAirGroups[late];
            l.ready = 4;
            l.damaged = 1;
            FillNewAirGroup(late);
            UpdatePlaneHighWater();
            CreatePilot(l.player, late, 60);
            // Pilotless ready planes in three groups, picked best or worst.
            for (int g : {jg, late, iap}) {
                const std::vector<int> ready = ReadyPlanesOf(g);
                UnlinkPlanePilot(ready[0], kPlaneNoPilot, 0);
                UnlinkPlanePilot(ready[2], kPlaneNoPilot, 0);
            }
            AssignBestPilotToPlane(jg, ReadyPlanesOf(jg)[0]);
            AssignWorstPilotToPlane(late, ReadyPlanesOf(late)[0]);
            AssignPilotsToPlanes(late);
            AssignPilotsToPlanes(iap);
            UpdateGroupPilotAverages(late);
            const int refilled = AddReadyPlaneFromPool(fighter, jg);
            o.answers = {refilled, CountBasePlanesByGroundState(germanBase, 1),
                         CountBasePlanesByGroundState(germanBase, 2), RecountBasePlanes(germanBase),
                         CountBasePlanesByGroundState(sovietBase, 2)};
        }
        SetPlainPilotScans(false);
        for (const auto& [data, size] : {std::pair<const void*, size_t>{gPlanes, sizeof gPlanes},
                                         {gPilots, sizeof gPilots},
                                         {gAirGroups, sizeof gAirGroups},
                                         {&gPilotCount, sizeof gPilotCount}}) {
            const uint8_t* b = static_cast<const uint8_t*>(data);
            o.tables.insert(o.tables.end(), b, b + size);
        }
        for (int g : groups)
            o.nextDraws.push_back(GetAirGroupRandom(g, 1 << 20));
        return o;
    };
    const RosterOutcome_s plain = run(true, false);
    const RosterOutcome_s early = run(false, true);
    EXPECT_TRUE(early.tables == plain.tables);
    EXPECT_EQ(early.answers, plain.answers);
    EXPECT_EQ(early.nextDraws, plain.nextDraws);
    const RosterOutcome_s listed = run(false, false);
    EXPECT_TRUE(listed.tables == plain.tables);
    EXPECT_EQ(listed.answers, plain.answers);
    EXPECT_EQ(listed.nextDraws, plain.nextDraws);
    // The steps did their work: the late group's planes all have pilots and
    // the base's ground holds damaged and serviceable planes.
    for (int r : ReadyPlanesOf(late))
        EXPECT_GT(gPlanes[r].pilot, 0) << "plane " << r;
    EXPECT_EQ(ReadyPlanesOf(late).size(), 4u);
    // The refill took the spare fighter back into the group.
    EXPECT_EQ(listed.answers[0], spare);
    EXPECT_GE(listed.answers[1], 2);
    EXPECT_GE(listed.answers[2], 10);
    EXPECT_EQ(listed.answers[3], listed.answers[1] + listed.answers[2]);
}

// With the pilot table full, a plane made ready finds no pilot in its group
// and no free record for a new one, and takes the best pilot without a group.
// While the lists are open those searches go on where they stopped: a record
// freed behind the free search (a plane lost) and pilots left without a
// group (a group released) are found as the plain scans find them, with the
// same picks and draws.
TEST_F(GroupRosters, AFullPilotTableIsSearchedAsThePlainScansSearchIt) {
    const int jg =
        w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 8});
    const int kg =
        w.AddAirGroup({.name = "KG 53", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = 6});
    const int stg =
        w.AddAirGroup({.name = "StG 2", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = 4});
    // Every other record holds a pilot of a fourth group, flying nothing;
    // a few scattered ones have no group.
    const int other =
        w.AddAirGroup({.name = "JG 51", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 0});
    for (int id = 1; id < kMaxPilots; ++id) {
        Pilot_s& p = gPilots[id];
        if (p.status != kPilotStatusFree) continue;
        p = Pilot_s{};
        p.status = kPilotStatusActive;
        p.nat = 1;
        p.group = int16_t(other);
        p.plane = 5; // no plane of his own is free
        p.exp = uint8_t(20 + id % 60);
    }
    for (int id : {20000, 7000, 31000, 15000}) {
        gPilots[id].group = 0;
        gPilots[id].plane = 0;
    }
    gPilotCount = kMaxPilots;
    const std::vector<int> jgPlanes = ReadyPlanesOf(jg), kgPlanes = ReadyPlanesOf(kg);
    const std::vector<int> stgPlanes = ReadyPlanesOf(stg);
    ASSERT_EQ(jgPlanes.size(), 8u);

    const std::vector<Plane_s> planes0(gPlanes, gPlanes + kMaxPlanes);
    const std::vector<Pilot_s> pilots0(gPilots, gPilots + kMaxPilots);
    const std::vector<AirGroup_s> groups0(gAirGroups, gAirGroups + kMaxAirGroups);
    auto run = [&](bool plain) {
        std::copy(planes0.begin(), planes0.end(), gPlanes);
        std::copy(pilots0.begin(), pilots0.end(), gPilots);
        std::copy(groups0.begin(), groups0.end(), gAirGroups);
        gPilotCount = kMaxPilots;
        SeedAllRandom(23);
        ResetPilotNameUse();
        SetPlainPilotScans(plain);
        RosterOutcome_s o;
        BeginGroupPilotLists(-1);
        // The fighters lose their pilots and take the groupless ones.
        for (int k = 0; k < 3; ++k) {
            gPilots[gPlanes[jgPlanes[size_t(k)]].pilot].status = kPilotStatusWounded;
            UnlinkPlanePilot(jgPlanes[size_t(k)], kPlaneNoPilot, 0);
            AssignBestPilotToPlane(jg, jgPlanes[size_t(k)]);
            o.answers.push_back(gPlanes[jgPlanes[size_t(k)]].pilot);
        }
        // Bombers lost until a pilot is not rescued: his record is free
        // again, far behind the free search, and a new pilot is made in it.
        int freed = -1;
        for (int r : kgPlanes) {
            const int pilot = gPlanes[r].pilot;
            LosePlane(r, 0);
            const uint8_t st = gPilots[pilot].status;
            if (st == kPilotStatusFree || st > kPilotStatusWounded) {
                freed = pilot;
                break;
            }
        }
        o.answers.push_back(freed);
        gPilots[gPlanes[jgPlanes[3]].pilot].status = kPilotStatusWounded;
        UnlinkPlanePilot(jgPlanes[3], kPlaneNoPilot, 0);
        AssignBestPilotToPlane(jg, jgPlanes[3]);
        o.answers.push_back(gPlanes[jgPlanes[3]].pilot);
        // The last of the groupless pilots.
        gPilots[gPlanes[jgPlanes[4]].pilot].status = kPilotStatusWounded;
        UnlinkPlanePilot(jgPlanes[4], kPlaneNoPilot, 0);
        AssignBestPilotToPlane(jg, jgPlanes[4]);
        o.answers.push_back(gPlanes[jgPlanes[4]].pilot);
        // The dive bombers' pilots are released: groupless now, they are
        // the picks of the last fighters.
        ReleaseGroupPilots(stg);
        for (int k = 5; k < 8; ++k) {
            gPilots[gPlanes[jgPlanes[size_t(k)]].pilot].status = kPilotStatusWounded;
            UnlinkPlanePilot(jgPlanes[size_t(k)], kPlaneNoPilot, 0);
            AssignBestPilotToPlane(jg, jgPlanes[size_t(k)]);
            o.answers.push_back(gPlanes[jgPlanes[size_t(k)]].pilot);
        }
        EndGroupPilotLists();
        SetPlainPilotScans(false);
        for (const auto& [data, size] : {std::pair<const void*, size_t>{gPlanes, sizeof gPlanes},
                                         {gPilots, sizeof gPilots},
                                         {&gPilotCount, sizeof gPilotCount}}) {
            const uint8_t* b = static_cast<const uint8_t*>(data);
            o.tables.insert(o.tables.end(), b, b + size);
        }
        for (int g : {jg, kg, stg, other})
            o.nextDraws.push_back(GetAirGroupRandom(g, 1 << 20));
        return o;
    };
    const RosterOutcome_s plain = run(true);
    const RosterOutcome_s fast = run(false);
    EXPECT_EQ(fast.answers, plain.answers);
    EXPECT_TRUE(fast.tables == plain.tables);
    EXPECT_EQ(fast.nextDraws, plain.nextDraws);
    // The searches met each case: groupless pilots picked first, the freed
    // record given to a new pilot of the fighters, then the released ones.
    ASSERT_EQ(plain.answers.size(), 9u);
    for (int k : {0, 1, 2, 5})
        EXPECT_TRUE(plain.answers[size_t(k)] == 20000 || plain.answers[size_t(k)] == 7000 ||
                    plain.answers[size_t(k)] == 31000 || plain.answers[size_t(k)] == 15000)
            << plain.answers[size_t(k)];
    const int freed = plain.answers[3];
    ASSERT_GT(freed, 0) << "every bomber pilot was rescued";
    EXPECT_LT(freed, 7000);
    EXPECT_EQ(plain.answers[4], freed);
    EXPECT_EQ(gPilots[freed].group, jg);
    for (int k = 6; k < 9; ++k)
        EXPECT_EQ(pilots0[size_t(plain.answers[size_t(k)])].group, stg) << plain.answers[size_t(k)];
}

} // namespace
