// The front line's construction: when it stores nothing, how it stores the
// traced path (border runs, marks 4 and 7, both counters), the fixed
// stretches on a full-size map, the focal point, the terrain fits, the
// Leningrad hold and the table's bound; and on the border41 sample both
// sides get a line, the same in the searches' plain form.
#include "ai/front/front_line_build.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ai/front/front_line_fixed.h"
#include "ai/front/front_line_services.h"
#include "ai/front/front_traces.h"
#include "ai/orders/front_line.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_turn_counters.h"
#include "engine/core/heap.h"
#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/commands/game_session.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

namespace {

using front_fixed::kTraceBudget;

int CountMarks(int mark) {
    int n = 0;
    for (int i = 0; i < kWorkGridCells; ++i)
        n += gAiHexMarks[i] == mark;
    return n;
}

// Both fixtures keep clear of the north-west corner, where enemy control
// next to an own hex counts as stray and is cleared, and of the regions the
// Axis keeps out of while defending. Leningrad's two locations are
// Axis-held, so no Finnish or far-northern stretch runs.
class FrontWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;

    void Common() {
        w.Clear();
        ClearFrontLine();
        ResetAiTurnCounters();
        w.Date(1942, 8, 1);
        w.Turn(5, 100);
        w.SideToMove(kSideAxis);
        w.AddCityAt(front_fixed::kLocNorthA, "North A", 2, 2, kSideAxis, kNationGermany);
        w.AddCityAt(front_fixed::kLocNorthB, "North B", 3, 2, kSideAxis, kNationGermany);
        gGameState.aiPassCount = 0;
        gAiPosture = 0;
    }
    void TearDown() override {
        ClearFrontLine();
        SetPlainFrontTraces(false);
        gAiPosture = 0;
        w.Clear();
    }
};

// A play area of 22 x 10 hexes (columns 60 .. 81, rows 45 .. 54), all
// Soviet but for the Axis hexes a case gives.
class SmallFront : public FrontWorld {
  protected:
    void SetUp() override {
        Common();
        w.PlayArea(60, 45, 81, 54);
        w.ControlRect(60, 45, 81, 54, kSideSoviet);
        w.SupplyHex(kSideAxis, 62, 50);
        w.SupplyHex(kSideSoviet, 80, 50);
    }
};

// Columns 60 .. 81 over every row: the Axis holds columns 60 .. 69 of rows
// 0 .. 138, the Soviet side the rest and the whole bottom row; each side's
// supply hex sits on a rail line through its ground.
class TallFront : public FrontWorld {
  protected:
    void SetUp() override {
        Common();
        w.PlayArea(60, 0, 81, 139);
        w.ControlRect(60, 0, 81, 139, kSideSoviet);
        w.ControlRect(60, 0, 69, 138, kSideAxis);
        w.RailLine(63, 0, 63, 138);
        w.RailLine(77, 0, 77, 139);
        w.SupplyHex(kSideAxis, 63, 70);
        w.SupplyHex(kSideSoviet, 77, 70);
    }
};

TEST_F(SmallFront, OwnLandBelowOnePercentStoresNoPoints) {
    // 200 land hexes are counted (columns 61 .. 80): 1 own of 199 is below
    // 1 %, 2 of 198 is not.
    struct Case_s {
        int ownHexes;
        bool points;
    };
    for (const Case_s c : {Case_s{1, false}, Case_s{2, true}}) {
        SetUp();
        for (int i = 0; i < c.ownHexes; ++i)
            w.Control(65, 49 + i, kSideAxis);
        gFrontPointsUsed = gFrontPointCount = 77; // a line left from before
        BuildFrontLine(kSideAxis);
        EXPECT_EQ(gAiTurnCounters.frontLineBuilds, 1) << c.ownHexes;
        if (c.points) {
            EXPECT_GT(gFrontPointsUsed, 1) << c.ownHexes;
            EXPECT_EQ(gAiTurnCounters.frontPoints[kSideAxis], gFrontPointsUsed - 1);
        } else {
            EXPECT_EQ(gFrontPointsUsed, 1);
            EXPECT_EQ(gFrontPointCount, 1);
            EXPECT_EQ(gFrontPoints[1].x, 0);
            EXPECT_EQ(CountMarks(4), 0);
            EXPECT_EQ(gAiTurnCounters.frontPoints[kSideAxis], 0);
        }
    }
}

TEST_F(TallFront, TheLineRunsFromTheNorthToTheSouthEndWithBothCounters) {
    BuildFrontLine(kSideAxis);
    ASSERT_GT(gFrontPointCount, 5);
    EXPECT_EQ(gFrontPointCount, gFrontPointsUsed);
    const int last = gFrontPointCount - 1;
    // The south end, the Soviet edge of the bottom row on the Soviet
    // supply map the build leaves, comes last.
    EXPECT_EQ(gFrontPoints[last].x, FindSovietEdgeInRow(139));
    EXPECT_EQ(gFrontPoints[last].y, 139);
    EXPECT_EQ(HexControlAt(gFrontPoints[last].x, 139).owner, kSideSoviet);
    for (int p = 1; p <= last; ++p) {
        const FrontPoint_s& pt = gFrontPoints[p];
        const int index = FrontLineIndexAt(pt.x, pt.y);
        if (HexControlAt(pt.x, pt.y).owner == kSideAxis) {
            EXPECT_EQ(AiHexMarkAt(pt.x, pt.y), 4) << p;
            EXPECT_EQ(index, p);
        }
    }
    // Own hexes next to enemy control that are not points keep mark 1; the
    // rear is unmarked.
    EXPECT_GT(CountMarks(1), 0);
    EXPECT_EQ(AiHexMarkAt(62, 70), 0);
}

TEST_F(TallFront, TopRowRunStoresOnlyItsLastHex) {
    // The Soviet side on move: its ends are the east corners of the play
    // area (its hexes are off the Axis supply map the scans read), and the
    // trace reaches the north end along the top row from the Axis edge:
    // northern water there costs 1 a hex, own land inland 100.
    w.SideToMove(kSideSoviet);
    for (int x = 71; x <= 80; ++x)
        w.Terrain(x, 0, kTerrainWater);
    BuildFrontLine(kSideSoviet);
    std::vector<HexXY_s> path(kTraceBudget);
    const int n = TraceFrontPath(FindSovietEdgeInRow(139), 139, FindSovietEdgeInRow(0), 0, path.data(),
                                 kTraceBudget, kTraceBudget);
    int onTopRow = 0;
    for (int i = 0; i < n; ++i)
        onTopRow += path[size_t(i)].y == 0;
    std::string trail;
    for (int i = 0; i < n && i < 20; ++i)
        trail += " " + std::to_string(path[size_t(i)].x) + "," + std::to_string(path[size_t(i)].y);
    ASSERT_GE(onTopRow, 3) << "the trace runs along the top row:" << trail;
    std::vector<int> top;
    for (int p = 1; p < gFrontPointCount; ++p)
        if (gFrontPoints[p].y == 0) top.push_back(p);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_NE(gFrontPoints[top[0] + 1].y, 0) << "the stored hex is the last of the run";
}

TEST_F(TallFront, EnemyHeldPointsAreMarkedSevenOnlyInTheFirstPass) {
    struct Case_s {
        int pass;
        bool marked;
    };
    for (const Case_s c : {Case_s{0, true}, Case_s{1, false}, Case_s{2, false}}) {
        SetUp();
        gGameState.aiPassCount = c.pass;
        BuildFrontLine(kSideAxis);
        const int last = gFrontPointCount - 1;
        ASSERT_GT(last, 0) << c.pass;
        // The south end is Soviet-held and a point in every pass.
        const int ex = FindSovietEdgeInRow(139);
        ASSERT_EQ(gFrontPoints[last].x, ex);
        ASSERT_EQ(gFrontPoints[last].y, 139);
        ASSERT_EQ(HexControlAt(ex, 139).owner, kSideSoviet);
        EXPECT_EQ(AiHexMarkAt(ex, 139) == 7, c.marked) << c.pass;
        EXPECT_EQ(FrontLineIndexAt(ex, 139) == last, c.marked) << c.pass;
        EXPECT_EQ(CountMarks(7) > 0, c.marked) << c.pass;
    }
}

TEST_F(TallFront, PlainSearchesBuildTheSameLine) {
    w.ControlRect(60, 0, 74, 0, kSideAxis);
    w.Terrain(69, 50, kTerrainHeavyWoods);
    w.Terrain(70, 60, kTerrainWater);
    for (int side : {kSideAxis, kSideSoviet}) {
        w.SideToMove(side);
        BuildFrontLine(side); // stray control a build clears stays cleared
        BuildFrontLine(side);
        const std::vector<FrontPoint_s> fast(gFrontPoints, gFrontPoints + gFrontPointsUsed);
        SetPlainFrontTraces(true);
        BuildFrontLine(side);
        SetPlainFrontTraces(false);
        ASSERT_EQ(int(fast.size()), gFrontPointsUsed) << side;
        EXPECT_EQ(std::memcmp(fast.data(), gFrontPoints, fast.size() * sizeof(FrontPoint_s)), 0) << side;
    }
}

// ---- The fixed stretches on a full-size map -----------------------------------------------

class FullMapStretches : public ::testing::Test {
  protected:
    FixtureWorld_c w;

    // The side on move holds columns 30 .. 125 of every row, the other side
    // the rest; in the Crimea the other side holds row 111 above the own
    // rows 112 and 113, which the southern stretch follows.
    void World(int side) {
        w.Clear();
        ClearFrontLine();
        w.PlayArea(1, 0, 183, 139);
        w.Date(1942, 8, 1);
        w.Turn(30, 200);
        w.SideToMove(side);
        const int other = side == kSideAxis ? kSideSoviet : kSideAxis;
        w.ControlRect(1, 0, 183, 139, other);
        w.ControlRect(30, 0, 125, 139, side);
        w.ControlRect(93, 111, 100, 111, other);
        w.SupplyHex(kSideAxis, 10, 60);
        w.SupplyHex(kSideSoviet, 150, 60);
        gGameState.aiPassCount = 0;
    }
    void TearDown() override {
        ClearFrontLine();
        gAiPosture = 0;
        w.Clear();
    }
    static void Fresh() {
        ClearFrontLine();
        gFrontPointsUsed = gFrontPointCount = 1;
    }
};

TEST_F(FullMapStretches, EachStretchRunsFromItsOriginToItsTargetWhenItsTestPasses) {
    using Fn = void (*)(int);
    struct Case_s {
        const char* name;
        Fn stretch;
        int side, posture;
        std::function<void(FixtureWorld_c&)> setup;
        front_fixed::FixedHex_s origin, target;
        bool runs;
    };
    const front_fixed::FixedHex_s none{0, 0};
    const std::vector<Case_s> cases = {
        {"Finnish", AddFinnishFrontSegment, kSideSoviet, 0, {}, {80, 16}, {44, 41}, true},
        {"Finnish, both northern locations Axis-held", AddFinnishFrontSegment, kSideSoviet, 0,
         [](FixtureWorld_c& w) {
             w.AddCityAt(front_fixed::kLocNorthA, "A", 2, 2, kSideAxis, kNationGermany);
             w.AddCityAt(front_fixed::kLocNorthB, "B", 3, 2, kSideAxis, kNationGermany);
         },
         none, none, false},
        {"Finnish, Finland out", AddFinnishFrontSegment, kSideSoviet, 0,
         [](FixtureWorld_c&) { gGameState.nationStatus[kNationFinland] = 1; }, none, none, false},
        {"far north from (99, 9)",
         AddFarNorthFrontSegment,
         kSideSoviet,
         0,
         [](FixtureWorld_c& w) {
             w.AddCityAt(front_fixed::kLocFarNorth, "F", 4, 2, kSideAxis, kNationGermany);
         },
         {99, 9},
         {74, 11},
         true},
        {"far north, play area from row 15", AddFarNorthFrontSegment, kSideSoviet, 0,
         [](FixtureWorld_c& w) { w.PlayArea(1, 15, 183, 139); }, none, none, false},
        {"south-east", AddSouthEasternFrontSegment, kSideSoviet, 0, {}, {113, 115}, {111, 118}, true},
        {"south-east, Axis defending", AddSouthEasternFrontSegment, kSideAxis, 0, {}, none, none, false},
        {"south-east, Axis attacking",
         AddSouthEasternFrontSegment,
         kSideAxis,
         2,
         {},
         {113, 115},
         {111, 118},
         true},
        {"south-east, play area to row 117", AddSouthEasternFrontSegment, kSideSoviet, 0,
         [](FixtureWorld_c& w) { w.PlayArea(1, 0, 183, 117); }, none, none, false},
        {"southern", AddSouthernFrontSegment, kSideSoviet, 0, {}, {99, 113}, {94, 112}, true},
        {"southern, Axis defending before 1943-12-01",
         AddSouthernFrontSegment,
         kSideAxis,
         0,
         {},
         {99, 113},
         {94, 112},
         true},
        {"southern, Axis defending from 1943-12-01", AddSouthernFrontSegment, kSideAxis, 0,
         [](FixtureWorld_c& w) { w.Date(1943, 12, 1); }, none, none, false},
        {"southern, play area to row 111", AddSouthernFrontSegment, kSideSoviet, 0,
         [](FixtureWorld_c& w) { w.PlayArea(1, 0, 183, 110); }, none, none, false},
    };
    for (const Case_s& c : cases) {
        World(c.side);
        gAiPosture = c.posture;
        if (c.setup) c.setup(w);
        Fresh();
        c.stretch(c.side);
        const int stored = gFrontPointsUsed - 1;
        EXPECT_EQ(gFrontPointCount, gFrontPointsUsed) << c.name;
        if (!c.runs) {
            EXPECT_EQ(stored, 0) << c.name;
            continue;
        }
        // At least a hex per step; the far-northern stretch runs along the
        // top row (2 a hex there against 20 inland), of which only the last
        // hex is stored.
        const bool topRun = c.stretch == AddFarNorthFrontSegment;
        ASSERT_GE(stored, topRun ? 2 : HexDistance(c.origin.x, c.origin.y, c.target.x, c.target.y)) << c.name;
        // Stored from the target end to the origin, every point a land hex of
        // the play area next to the one before.
        EXPECT_LE(HexDistance(gFrontPoints[1].x, gFrontPoints[1].y, c.target.x, c.target.y), 1) << c.name;
        EXPECT_EQ(gFrontPoints[stored].x, c.origin.x) << c.name;
        EXPECT_EQ(gFrontPoints[stored].y, c.origin.y) << c.name;
        for (int p = 1; p <= stored; ++p) {
            EXPECT_TRUE(IsHexInPlayArea(gFrontPoints[p].x, gFrontPoints[p].y)) << c.name << " " << p;
            EXPECT_EQ(FrontLineIndexAt(gFrontPoints[p].x, gFrontPoints[p].y), p) << c.name << " " << p;
        }
    }
}

// ---- The focal point ---------------------------------------------------------------------

TEST(ChooseFocalFrontPoint, PicksTheWeakestOrStrongestPointByPostureAndTurn) {
    struct Case_s {
        const char* name;
        int posture, turn, lastTurn, count;
        std::function<void()> setup;
        int pick; // 0: none
    };
    const std::vector<Case_s> cases = {
        {"defensive: the weakest", 0, 6, 100, 21, {}, 8},
        {"offensive on turn 5: the strongest", 2, 5, 100, 21, {}, 12},
        {"offensive on turn 6: none", 2, 6, 100, 21, {}, 0},
        {"ten points: none", 0, 6, 100, 10, {}, 0},
        {"an empty stretch counts a tenth", 0, 6, 100, 21,
         [] {
             for (int p = 9; p <= 11; ++p)
                 gFrontPoints[p].unitSlot[0] = 0;
             gFrontPoints[10].ratio = 300;
         },
         10},
        {"rows above 30 sit out a short scenario", 0, 6, 40, 21, [] { gFrontPoints[8].y = 20; }, 5},
        {"... not a long one", 0, 6, 50, 21, [] { gFrontPoints[8].y = 20; }, 8},
        {"the first of equal values", 0, 6, 100, 21, [] { gFrontPoints[14].ratio = 50; }, 8},
        {"points 1 .. 4 and the last five sit out", 0, 6, 100, 21,
         [] {
             gFrontPoints[4].ratio = 1;
             gFrontPoints[16].ratio = 1;
         },
         8},
    };
    FixtureWorld_c w;
    for (const Case_s& c : cases) {
        w.Clear();
        ClearFrontLine();
        w.PlayArea(1, 0, 183, 139);
        const int hqOb = w.AddObType({.suffix = "Front", .type = kObTypeArmyGroupHq, .obClass = 2});
        const int hq =
            w.AddUnit({.name = "Front", .nat = kNationSoviet, .x = 100, .y = 60, .obType = hqOb, .hq = 2});
        gUnits[hq].front = 7;
        w.Turn(c.turn, c.lastTurn);
        gAiPosture = c.posture;
        for (int p = 1; p < 21; ++p) {
            gFrontPoints[p].x = 100;
            gFrontPoints[p].y = 30 + p;
            gFrontPoints[p].ratio = 100 + p;
            gFrontPoints[p].unitSlot[0] = 500 + p;
            gFrontPoints[p].frontHq = hq;
        }
        gFrontPoints[8].ratio = 50;
        gFrontPoints[12].ratio = 400;
        gFrontPointCount = gFrontPointsUsed = c.count;
        if (c.setup) c.setup();
        const uint64_t hex = ChooseFocalFrontPoint(kSideSoviet);
        if (c.pick == 0) {
            EXPECT_EQ(hex, 0u) << c.name;
            EXPECT_EQ(gGameState.focalX[kSideSoviet], 0) << c.name;
            continue;
        }
        const FrontPoint_s& pt = gFrontPoints[c.pick];
        EXPECT_EQ(hex, uint64_t(pt.x) | uint64_t(pt.y) << 32) << c.name;
        EXPECT_EQ(gGameState.focalX[kSideSoviet], pt.x) << c.name;
        EXPECT_EQ(gGameState.focalY[kSideSoviet], pt.y) << c.name;
        EXPECT_EQ(gGameState.focalUnit[kSideSoviet], hq) << c.name;
        EXPECT_EQ(gGameState.aiSlotFrontX[kSideSoviet][7], pt.x) << c.name;
        EXPECT_EQ(gGameState.aiSlotFrontY[kSideSoviet][7], pt.y) << c.name;
    }
    gAiPosture = 0;
    ClearFrontLine();
    w.Clear();
}

// ---- Terrain fits --------------------------------------------------------------------------

TEST(TerrainFit, KindAndUnitFitsOverTheShiftedBlock) {
    FixtureWorld_c w;
    struct Case_s {
        const char* name;
        int posture;
        std::function<void(FixtureWorld_c&)> setup;
        std::function<int()> fit;
        int expected;
    };
    // The Axis holds columns 1 .. 49; on a defensive posture the block lies
    // one column west of the hex asked (centre (29, 40) for (30, 40)).
    auto block = [](FixtureWorld_c& w, int terrain) {
        for (int x = 28; x <= 30; ++x)
            for (int y = 39; y <= 41; ++y)
                w.Terrain(x, y, terrain);
    };
    int armorOb = 0, mountainOb = 0, infOb = 0, fortOb = 0;
    auto unit = [&](FixtureWorld_c& w, const char* name, int ob) {
        return w.AddUnit({.name = name, .nat = kNationGermany, .x = 30, .y = 40, .obType = ob});
    };
    const std::vector<Case_s> cases = {
        {"kind 1 on own Clear", 0, {}, [] { return RateKindTerrainFit(1, 30, 40); }, 2},
        {"kind 2 on own Clear", 0, {}, [] { return RateKindTerrainFit(2, 30, 40); }, 1},
        {"kind 1 in own Heavy Woods", 0, [&](FixtureWorld_c& w) { block(w, kTerrainHeavyWoods); },
         [] { return RateKindTerrainFit(1, 30, 40); }, -3},
        {"kind 1 in Rough on the own rail: 2 a hex", 0,
         [&](FixtureWorld_c& w) {
             block(w, kTerrainRough);
             w.Rail(29, 40, 0);
         },
         [] { return RateKindTerrainFit(1, 30, 40); }, 2},
        {"kind 1 in Rough off the rail", 0, [&](FixtureWorld_c& w) { block(w, kTerrainRough); },
         [] { return RateKindTerrainFit(1, 30, 40); }, 0},
        {"enemy ground counts nothing when defending",
         0,
         {},
         [] { return RateKindTerrainFit(2, 61, 40); },
         0},
        {"... everything when attacking (block east)",
         1,
         {},
         [] { return RateKindTerrainFit(2, 59, 40); },
         1},
        {"the shifted column below 1", 0, {}, [] { return RateKindTerrainFit(2, 1, 40); }, 0},
        {"an armoured unit on own Clear",
         0,
         {},
         [&] { return RateUnitTerrainFit(unit(w, "Pz", armorOb), 30, 40); },
         18},
        {"mountain troops in Rough", 0, [&](FixtureWorld_c& w) { block(w, kTerrainRough); },
         [&] { return RateUnitTerrainFit(unit(w, "Geb", mountainOb), 30, 40); }, 18},
        {"a ski unit in Mountains", 0, [&](FixtureWorld_c& w) { block(w, kTerrainMountains); },
         [&] { return RateUnitTerrainFit(unit(w, "1st Ski", infOb), 30, 40); }, 27},
        {"infantry in Mountains", 0, [&](FixtureWorld_c& w) { block(w, kTerrainMountains); },
         [&] { return RateUnitTerrainFit(unit(w, "1st", infOb), 30, 40); }, 9},
        {"a fort on Clear", 0, {}, [&] { return RateUnitTerrainFit(unit(w, "Fort", fortOb), 30, 40); }, 9},
    };
    for (const Case_s& c : cases) {
        w.Clear();
        w.PlayArea(1, 0, 183, 139);
        w.SideToMove(kSideAxis);
        w.ControlRect(1, 0, 49, 139, kSideAxis);
        w.ControlRect(50, 0, 183, 139, kSideSoviet);
        const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10});
        armorOb = w.AddObType({.suffix = "Panzer Division", .type = kObTypeArmor, .toe = {{squad, 10}}});
        mountainOb = w.AddObType(
            {.suffix = "Gebirgs Division", .type = kObTypeMountainInfantry, .toe = {{squad, 10}}});
        infOb = w.AddObType({.suffix = "Infantry Division", .type = kObTypeInfantry, .toe = {{squad, 10}}});
        fortOb = w.AddObType({.suffix = "Fort", .type = kObTypeFort, .toe = {{squad, 10}}});
        gAiPosture = c.posture;
        if (c.setup) c.setup(w);
        EXPECT_EQ(c.fit(), c.expected) << c.name;
    }
    gAiPosture = 0;
    w.Clear();
}

// ---- Leningrad ---------------------------------------------------------------------------

TEST(HoldLeningradHexes, FreezesTheHoldersAndLeavesFortsAlone) {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(1, 0, 183, 139);
    w.Date(1941, 9, 1);
    w.SideToMove(kSideSoviet);
    w.ControlRect(75, 5, 90, 20, kSideSoviet);
    const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10});
    const int rifle =
        w.AddObType({.suffix = "Rifle Division", .type = kObTypeInfantry, .toe = {{squad, 10}}});
    const int fort = w.AddObType({.suffix = "Fortified Region", .type = kObTypeFort, .toe = {{squad, 10}}});
    std::vector<int> held;
    for (const front_fixed::FixedHex_s& h : front_fixed::kLeningradHoldHexes)
        held.push_back(w.AddUnit({.name = "1st", .nat = kNationSoviet, .x = h.x, .y = h.y, .obType = rifle}));
    const int lone = w.AddUnit({.name = "Fort", .nat = kNationSoviet, .x = 81, .y = 13, .obType = fort});
    w.LinkUnitsIntoHexes();
    gUnits[held[2]].x = gUnits[held[2]].y = 0; // (81, 13) holds only the fort
    w.LinkUnitsIntoHexes();
    EXPECT_TRUE(HoldLeningradHexes());
    EXPECT_EQ(gUnits[held[0]].frozen, 1);
    EXPECT_EQ(gUnits[held[1]].frozen, 1);
    EXPECT_EQ(gUnits[held[3]].frozen, 1);
    EXPECT_EQ(gUnits[lone].frozen, 0);
    gUnits[held[0]].frozen = 0;
    w.PlayArea(1, 11, 183, 139); // the play area starts below row 10
    EXPECT_FALSE(HoldLeningradHexes());
    EXPECT_EQ(gUnits[held[0]].frozen, 0);
    w.PlayArea(1, 0, 183, 139);
    gGameState.nationStatus[kNationFinland] = 1;
    EXPECT_FALSE(HoldLeningradHexes());
    w.Clear();
}

// ---- The sample ---------------------------------------------------------------------------

class FrontLineOnSample : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(EngInitHeap(25000000));
        dir_ = new TempDir_c;
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir_->Path(), kDefaultSampleSeed, error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static TempDir_c* dir_;
};
TempDir_c* FrontLineOnSample::dir_ = nullptr;

TEST_F(FrontLineOnSample, BothSidesGetALineOnBothScenariosTheSameInThePlainForm) {
    for (const char* scenario : {"border41", "winter41"}) {
        std::string error;
        ASSERT_TRUE(ToolPrepareGameSession(dir_->Path(), nullptr, error)) << error;
        const std::string file = dir_->File(std::string("dat/scen/") + scenario + ".scn");
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(file).c_str(), true, false)) << scenario;
        for (int run = 0; run < 4; ++run) {
            const int side = run % 2 ? kSideSoviet : kSideAxis;
            gGameState.playerSide = int16_t(side);
            gGameState.aiPassCount = run / 2;
            ResetAiTurnCounters();
            BuildFrontLine(side); // stray control a build clears stays cleared
            BuildFrontLine(side);
            EXPECT_GT(gAiTurnCounters.frontPoints[side], 0)
                << scenario << " side " << side << " pass " << run / 2;
            EXPECT_EQ(gAiTurnCounters.frontPoints[side], gFrontPointsUsed - 1) << scenario;
            EXPECT_EQ(gAiTurnCounters.frontLineBuilds, 2) << scenario;
            const std::vector<FrontPoint_s> fast(gFrontPoints, gFrontPoints + gFrontPointsUsed);
            SetPlainFrontTraces(true);
            BuildFrontLine(side);
            SetPlainFrontTraces(false);
            ASSERT_EQ(int(fast.size()), gFrontPointsUsed) << scenario << " side " << side;
            EXPECT_EQ(std::memcmp(fast.data(), gFrontPoints, fast.size() * sizeof(FrontPoint_s)), 0)
                << scenario << " side " << side;
        }
    }
    ClearFrontLine();
}

// ---- The full-size scenario ---------------------------------------------------------------

bool IsNeighbour(int ax, int ay, int bx, int by) {
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (FixtureNeighbour(ax, ay, d, &nx, &ny) && nx == bx && ny == by) return true;
    }
    return false;
}

// A land hex where the two sides meet: a land neighbour held by the other
// holder.
bool IsOnContact(int x, int y) {
    const int owner = HexControlAt(x, y).owner;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (FixtureNeighbour(x, y, d, &nx, &ny) && !IsWaterHex(nx, ny) && HexControlAt(nx, ny).owner != 0 &&
            HexControlAt(nx, ny).owner != owner)
            return true;
    }
    return false;
}

// On the contact or next to a hex on it (the strict trace may keep one hex
// back where the contact hexes are no line hexes).
bool IsNearContact(int x, int y) {
    if (IsOnContact(x, y)) return true;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (FixtureNeighbour(x, y, d, &nx, &ny) && !IsWaterHex(nx, ny) && IsOnContact(nx, ny)) return true;
    }
    return false;
}

// June 1941 on the whole map with Finland out: both sides start the line at
// the water hex by Leningrad and end it in the south. The line has to reach
// that start from the contact (a Soviet land hex there shuts the Axis line
// out in every later pass), then run south along the contact hex by hex.
TEST(FrontLineOnFullFront, BothSidesRunFromLeningradSouthAlongTheContact) {
    ASSERT_TRUE(EngInitHeap(25000000));
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteCachedEntry(
        dir.Path(), kBigScenarioFile,
        [](const std::string& d, std::string& e) {
            return WriteBigScenarioDataSet(d, kDefaultSampleSeed, e);
        },
        error))
        << error;
    ASSERT_TRUE(ToolPrepareGameSession(dir.Path(), nullptr, error)) << error;
    const std::string file = dir.File(std::string("dat/scen/") + kBigScenarioFile + ".scn");
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(file).c_str(), true, false));
    for (int run = 0; run < 4; ++run) {
        const int side = run % 2 ? kSideSoviet : kSideAxis;
        SCOPED_TRACE("side " + std::to_string(side) + " pass " + std::to_string(run / 2));
        gGameState.playerSide = int16_t(side);
        gGameState.aiPassCount = run / 2;
        ResetAiTurnCounters();
        BuildFrontLine(side);
        ASSERT_GT(gFrontPointsUsed, 100);
        EXPECT_EQ(gAiTurnCounters.frontPoints[side], gFrontPointsUsed - 1);
        const FrontPoint_s& first = gFrontPoints[1];
        EXPECT_EQ(first.x, front_fixed::kNorthernStart.x);
        EXPECT_EQ(first.y, front_fixed::kNorthernStart.y);
        // The main line is the run up to the southern end; fixed stretches
        // may follow it.
        int end = 0;
        for (int p = 1; p < gFrontPointsUsed && end == 0; ++p)
            if (gFrontPoints[p].x == front_fixed::kSouthEnd.x &&
                gFrontPoints[p].y == front_fixed::kSouthEnd.y)
                end = p;
        ASSERT_GT(end, 100);
        int land = 0, onContact = 0;
        for (int p = 2; p <= end; ++p) {
            const FrontPoint_s& a = gFrontPoints[p - 1];
            const FrontPoint_s& b = gFrontPoints[p];
            SCOPED_TRACE(std::to_string(b.x) + "," + std::to_string(b.y));
            EXPECT_TRUE(IsNeighbour(a.x, a.y, b.x, b.y));
            EXPECT_GE(b.y, a.y); // north to south, never back
            if (IsWaterHex(b.x, b.y)) {
                EXPECT_LT(b.y, 19); // only the gulf by Leningrad
                continue;
            }
            ++land;
            onContact += IsOnContact(b.x, b.y);
            EXPECT_TRUE(IsNearContact(b.x, b.y));
        }
        EXPECT_GT(land, 100);
        EXPECT_GE(onContact * 10, land * 9) << onContact << " of " << land;
    }
    gGameState.aiPassCount = 0;
    ClearFrontLine();
}

} // namespace
