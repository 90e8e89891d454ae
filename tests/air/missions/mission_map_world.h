/*
 * Builds a small air scenario through FixtureWorld_c and checks the result of FindMissionAirGroups
 * against FindMissionAirGroupsPlain. SetUp lays out the ground, the command, the home base and the
 * aircraft types; a test then adds bases and groups, calls Build with a map mode and compares.
 * Both builds write the same global tables, so the comparison copies the first result aside before
 * it runs the plain build. After a comparison the globals hold the plain build's result.
 */
#pragma once
// A front at column 70 with one German air base behind it, and the plain
// build's map to compare the fast one with: the world of the air mission
// map's tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "air/bases/air_bases.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/air_supply.h"
#include "engine/core/heap.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_state.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"

namespace {

// The whole map, the base plane counts and the base list against the plain
// build; answers the hexes some role reaches.
int ExpectMapSameAsPlain() {
    std::vector<AirMissionCell_s> fast(std::begin(gAirMissionMap), std::end(gAirMissionMap));
    std::vector<int32_t> fastReady(std::begin(gBaseReadyPlanes), std::end(gBaseReadyPlanes));
    std::vector<int16_t> fastBases(std::begin(gAirBaseList), std::end(gAirBaseList));
    FindMissionAirGroupsPlain();
    int reached = 0;
    for (int c = 0; c < kWorkGridCells; ++c) {
        // Cells run column by column, 140 to a column: cell 7350 is x 52, y 70, the home base's
        // hex.
        const AirMissionCell_s &a = fast[size_t(c)], &b = gAirMissionMap[c];
        EXPECT_TRUE(a.fighters == b.fighters && a.bombers == b.bombers && a.recon == b.recon &&
                    a.transports == b.transports && a.targets == b.targets && a.bestBase == b.bestBase)
            << "cell " << c / 140 << "," << c % 140 << ": fast " << a.fighters << " " << a.bombers << " "
            << a.recon << " " << a.transports << " " << a.targets << " base " << a.bestBase << ", plain "
            << b.fighters << " " << b.bombers << " " << b.recon << " " << b.transports << " " << b.targets
            << " base " << b.bestBase;
        // Stops at the first differing cell instead of reporting the rest of the map. A failure
        // recorded earlier in the same test also ends the loop here, with a partial count and
        // without comparing the ready planes or the base list.
        if (::testing::Test::HasFailure()) return reached;
        // A cell adds one however many roles reach it. The test is for above zero because a count
        // can be negative, as the mark on a group's home hex.
        reached += b.fighters > 0 || b.bombers > 0 || b.recon > 0 || b.transports > 0;
    }
    for (int u = 0; u < kMaxUnits; ++u)
        EXPECT_EQ(fastReady[size_t(u)], gBaseReadyPlanes[u]) << "base " << u;
    for (int i = 0; i < kAirBaseListSize; ++i)
        EXPECT_EQ(fastBases[size_t(i)], gAirBaseList[i]) << "listed base " << i;
    return reached;
}

// A front at column 70: the Axis west of it, the Soviets east of it, one
// German air base well behind it.
class MissionMapWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int baseType = 0, airHq = 0, home = 0;
    int bomber = 0, fighter = 0, fighterBomber = 0, transport = 0;

    void SetUp() override {
        w.Clear();
        gPlaneHint = 0;
        w.PlayArea(40, 40, 120, 100);
        // The two rectangles meet between columns 69 and 70 and together cover the whole play
        // area, so each hex in it has a holder.
        w.ControlRect(40, 40, 69, 100, kSideAxis);
        w.ControlRect(70, 40, 120, 100, kSideSoviet);
        w.Date(1941, 8, 1);
        w.Turn(3);
        // A fixed seed makes the random draws the same on each run.
        SeedAllRandom(5);
        const int hqType = w.AddObType({.suffix = "Fliegerkorps", .type = 10, .obClass = 2, .nat = 1});
        baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
        airHq = w.AddUnit({.name = "II.", .nat = 1, .x = 45, .y = 70, .obType = hqType, .hq = 3});
        // AddBase reads baseType and, with no command given, airHq, so both must be set before
        // this call.
        home = AddBase(52, 70);
        bomber = w.AddAircraft({.name = "He 111H", .cls = 4, .nat = 1, .maxLoad = 2000, .range = 630});
        fighter = w.AddAircraft({.name = "Bf 109F", .cls = 0, .nat = 1, .range = 630});
        fighterBomber = w.AddAircraft({.name = "Bf 110", .cls = 1, .nat = 1, .range = 630});
        transport = w.AddAircraft({.name = "Ju 52", .cls = 8, .nat = 1, .maxLoad = 2400, .range = 630});
        GameState_s& gs = gGameState;
        gs.playerSide = kSideAxis;
        gs.nightMission = 0;
        gs.airDoctrine[1][1] = 0;
        gs.airSelection = UnitList_s{};
        gs.selection = UnitList_s{};
        gAirliftUnit = 0;
        gAirSupplyKind = 1;
        gInterdictionActive = 0;
    }
    // Build leaves its mode in the global game state, so it is put back to 0 here for the next
    // test.
    void TearDown() override {
        gAirliftUnit = 0;
        gGameState.mapMode = 0;
    }

    // A negative hq puts the base under airHq; zero or above is passed on as the commanding unit.
    int AddBase(int x, int y, int hq = -1) {
        const int b = w.AddUnit({.name = "Air Base",
                                 .nat = 1,
                                 .x = x,
                                 .y = y,
                                 .obType = baseType,
                                 .hhq = hq < 0 ? airHq : hq,
                                 .hq = kHqAirBase});
        Unit_s& u = gUnits[b];
        // Groups fly from bases with moves left, so a new base gets some, along with ample stocks.
        u.cur = 20;
        u.sup = u.fuel = u.ammo = 500000;
        return b;
    }
    int AddGroup(int aircraft, int base, int planes = 10) {
        return w.AddAirGroup({.name = "G", .nat = 1, .aircraft = aircraft, .base = base, .planes = planes});
    }
    static const AirMissionCell_s& At(int x, int y) { return gAirRangeCounts[x * 140 + y]; }
    // The unit chosen on the home base's hex, with the base.
    void SelectWithHomeBase(int unit) const {
        // The selection takes the base's coordinates and does not move the unit, so the caller
        // must have placed the unit on that hex.
        UnitList_s& sel = gGameState.selection;
        sel.count = 2;
        sel.x = gUnits[home].x;
        sel.y = gUnits[home].y;
        sel.ids[0] = unit;
        sel.ids[1] = home;
        sel.flags[0] = sel.flags[1] = 1;
    }
    void Build(int mode) {
        // The mode is set first because the build's result depends on it; it stays in force until
        // the next Build or TearDown.
        gGameState.mapMode = int16_t(mode);
        FindMissionAirGroups();
    }
    static void ExpectSameAsPlain() { ExpectMapSameAsPlain(); }
};

} // namespace
