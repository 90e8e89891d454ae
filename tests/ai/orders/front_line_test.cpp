// The front line's edge scans, holders, position tests, smoothing and rear
// zone on a small world: the Axis holds the columns west of 50, the Soviets
// the rest, and every hex is in supply.
#include "ai/orders/front_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "ai/values/ai_tables.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

constexpr int kSplitX = 50; // first Soviet column

class FrontLineTest : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int inf = 0, armor = 0, hqOb = 0;

    void SetUp() override {
        w.Clear();
        ClearFrontLine();
        w.PlayArea(20, 5, 120, 80);
        w.Date(1943, 6, 1);
        w.Turn(5, 100);
        w.ControlRect(20, 5, kSplitX - 1, 80, kSideAxis);
        w.ControlRect(kSplitX, 5, 120, 80, kSideSoviet);
        for (int x = 0; x < 184; ++x)
            for (int y = 0; y < 140; ++y)
                gSupplyGrid[WorkGridIndex(x, y)] = IsHexInPlayArea(x, y) ? 1 : 0;
        const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10, .weapons = {}});
        inf = w.AddObType(
            {.suffix = "Infantry Division", .type = kObTypeInfantry, .obClass = 1, .toe = {{squad, 10}}});
        armor = w.AddObType(
            {.suffix = "Panzer Division", .type = kObTypeArmor, .obClass = 1, .toe = {{squad, 10}}});
        hqOb = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        gAiPosture = 0;
    }
    void TearDown() override {
        ClearFrontLine();
        std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
        gAiPosture = 0;
        w.Clear();
    }

    int Unit(int side, int x, int y, int ob, int hq = 0) {
        const int id =
            w.AddUnit({.name = "U", .nat = side == 1 ? 1 : 12, .x = x, .y = y, .obType = ob, .hq = hq});
        w.LinkUnitsIntoHexes();
        return id;
    }
    // Main-line points in order; the line starts at record 1.
    void Line(const std::vector<std::pair<int, int>>& hexes, int hq = 0) {
        int j = 1;
        for (auto [x, y] : hexes) {
            gFrontPoints[j] = FrontPoint_s{};
            gFrontPoints[j].x = x;
            gFrontPoints[j].y = y;
            gFrontPoints[j].frontHq = hq;
            gFrontLineIndex[WorkGridIndex(x, y)] = int16_t(j);
            ++j;
        }
        gFrontPointCount = j;
        gFrontPointsUsed = j;
    }
    void Column(int x, int y0, int y1, int hq = 0) {
        std::vector<std::pair<int, int>> hexes;
        for (int y = y0; y <= y1; ++y)
            hexes.push_back({x, y});
        Line(hexes, hq);
    }
};

// ---- Edge scans ----------------------------------------------------------------------

TEST_F(FrontLineTest, AxisEdgeStopsAtTheFirstQuietHeldHexUnlessThePostureAttacks) {
    Unit(kSideSoviet, kSplitX, 30, inf); // (49, 30) is next to the enemy
    struct Case_s {
        int posture, row, want;
    } cases[] = {
        {0, 30, kSplitX - 2}, // the held hex next to the enemy is passed over
        {1, 30, kSplitX - 1}, // an attacking posture stops at once
        {0, 34, kSplitX - 1}, // no enemy next to this row's edge
        {0, 0, 48},           // nothing held in row 0: at least 48
    };
    for (const Case_s& c : cases) {
        gAiPosture = c.posture;
        EXPECT_EQ(FindAxisEdgeInRow(c.row), c.want) << c.posture << " " << c.row;
    }
    gGameState.nationStatus[kNationFinland] = 1;
    EXPECT_EQ(FindAxisEdgeInRow(0), 90);
    EXPECT_EQ(FindSovietEdgeInRow(0), 90);
    EXPECT_EQ(FindAxisEdgeInRow(30), kSplitX - 2) << "the Finnish edge is for row 0 only";
}

TEST_F(FrontLineTest, AxisEdgeScanEndsAtThreeWaterHexes) {
    for (int x = 60; x <= 62; ++x)
        w.Terrain(x, 33, kTerrainWater);
    EXPECT_EQ(FindAxisEdgeInRow(33), 62);
    w.Terrain(61, 33, kTerrainClear); // two Water hexes in a row are not the sea
    EXPECT_EQ(FindAxisEdgeInRow(33), kSplitX - 1);
}

TEST_F(FrontLineTest, SovietEdgeByPostureSideToMoveAndForbiddenHexes) {
    // With Finland out of the war rows above 15 are closed to the computer.
    gGameState.nationStatus[kNationFinland] = 1;
    struct Case_s {
        int posture, mover, row, want;
    } cases[] = {
        {0, kSideSoviet, 30, kSplitX}, // open Soviet edge
        {0, kSideSoviet, 10, 120},     // the forbidden Soviet hexes are passed over to the end
        {1, kSideSoviet, 10, kSplitX}, // an attacking posture stops at the first
        {0, kSideAxis, 10, 20},        // the Axis on move stops before a forbidden hex at once
        {1, kSideAxis, 10, kSplitX},
    };
    for (const Case_s& c : cases) {
        gAiPosture = c.posture;
        w.SideToMove(c.mover);
        EXPECT_EQ(FindSovietEdgeInRow(c.row), c.want) << c.posture << " " << c.mover << " " << c.row;
    }
}

TEST_F(FrontLineTest, ColumnScansSkipTheEnemyAndAnswerTheRowAboveOrTheRowItself) {
    w.ControlRect(40, 5, 40, 24, kSideSoviet); // the top of column 40 is Soviet
    EXPECT_EQ(FindFirstHeldRowInColumn(40), 24);
    EXPECT_EQ(FindFirstAxisRowInColumn(40), 25);
    Unit(kSideSoviet, 40, 24, inf); // now (40, 25) is next to the enemy
    EXPECT_EQ(FindFirstHeldRowInColumn(40), 25);
    EXPECT_EQ(FindFirstAxisRowInColumn(40), 26);
    gAiPosture = 2;
    EXPECT_EQ(FindFirstAxisRowInColumn(40), 25);
    gSupplyGrid[WorkGridIndex(40, 25)] = 0; // an unconnected Axis hex is skipped
    EXPECT_EQ(FindFirstAxisRowInColumn(40), 26);
    EXPECT_EQ(FindFirstHeldRowInColumn(40), 25);
}

TEST_F(FrontLineTest, NeighbourTestsOfSupplyAndRivers) {
    // (49, 30) faces the Soviet supply net across no barrier.
    EXPECT_TRUE(IsNextToEnemySupplyHex(kSplitX - 1, 30, kSideAxis));
    EXPECT_FALSE(IsNextToEnemySupplyHex(kSplitX - 3, 30, kSideAxis));
    gSupplyGrid[WorkGridIndex(kSplitX, 30)] = 101000; // out of supply range
    EXPECT_FALSE(IsNextToEnemySupplyHex(kSplitX - 1, 30, kSideAxis));
    gSupplyGrid[WorkGridIndex(kSplitX, 30)] = 100999;
    EXPECT_TRUE(IsNextToEnemySupplyHex(kSplitX - 1, 30, kSideAxis));
    w.Impassable(kSplitX - 1, 30, 0);
    EXPECT_FALSE(IsNextToEnemySupplyHex(kSplitX - 1, 30, kSideAxis)) << "across an impassable hexside";
    // A river behind the hex, on the side nearer the supply source, and the
    // enemy in front across dry ground.
    gSupplyGrid[WorkGridIndex(kSplitX - 1, 40)] = 5;
    gSupplyGrid[WorkGridIndex(kSplitX - 2, 40)] = 4;
    EXPECT_FALSE(IsHexInFrontOfRiver(kSplitX - 1, 40));
    w.River(kSplitX - 1, 40, 3, false);
    EXPECT_TRUE(IsHexInFrontOfRiver(kSplitX - 1, 40));
    gSupplyGrid[WorkGridIndex(kSplitX - 2, 40)] = 6; // the river hex lies farther from supply
    EXPECT_FALSE(IsHexInFrontOfRiver(kSplitX - 1, 40));
}

// ---- Holders --------------------------------------------------------------------------

TEST_F(FrontLineTest, OnlyLoneInfantryTakesAMainPoint) {
    Column(kSplitX - 1, 30, 40);
    const int lone = Unit(kSideAxis, kSplitX - 1, 32, inf);
    EXPECT_TRUE(AssignUnitToLinePoint(lone));
    EXPECT_EQ(gFrontPoints[3].unitSlot[0], lone);
    EXPECT_EQ(FirstFreeHolderSlot(3), 1);

    const int tank = Unit(kSideAxis, kSplitX - 1, 34, armor);
    EXPECT_FALSE(AssignUnitToLinePoint(tank)) << "not infantry";
    EXPECT_EQ(gFrontPoints[5].unitSlot[0], 0);

    const int second = Unit(kSideAxis, kSplitX - 1, 32, inf);
    EXPECT_FALSE(AssignUnitToLinePoint(second)) << "two combat units in the hex";
    EXPECT_EQ(gFrontPoints[3].unitSlot[0], lone);
    EXPECT_TRUE(AssignUnitToLinePoint(lone)) << "a holder keeps its point in a crowded hex";

    const int off = Unit(kSideAxis, kSplitX - 5, 32, inf);
    EXPECT_FALSE(AssignUnitToLinePoint(off)) << "no line point in its hex";
    EXPECT_FALSE(AssignUnitToLinePoint(0));
    EXPECT_FALSE(AssignUnitToLinePoint(9000));
}

TEST_F(FrontLineTest, RearPointsTakeOnlySovietInfantryNearTheBend) {
    Column(kSplitX - 1, 30, 40);
    const int nearBend = AppendRearPoint(104, 46, 0, 1);
    const int farRear = AppendRearPoint(110, 70, 0, 1);
    const int axisRear = AppendRearPoint(30, 30, 0, 1);
    ASSERT_GT(nearBend, 0);
    const int a = Unit(kSideSoviet, 104, 46, inf);
    const int b = Unit(kSideSoviet, 110, 70, inf);
    const int c = Unit(kSideAxis, 30, 30, inf);
    EXPECT_FALSE(AssignUnitToMainLinePoint(a));
    EXPECT_TRUE(AssignUnitToLinePoint(a));
    EXPECT_EQ(gFrontPoints[nearBend].unitSlot[0], a);
    EXPECT_FALSE(AssignUnitToLinePoint(b));
    EXPECT_FALSE(AssignUnitToLinePoint(c));
    EXPECT_EQ(gFrontPoints[farRear].unitSlot[0], 0);
    EXPECT_EQ(gFrontPoints[axisRear].unitSlot[0], 0);
}

TEST_F(FrontLineTest, UnmannedPointsLookAtTheirNeighboursFirstHolders) {
    Column(kSplitX - 1, 30, 36); // points 1 .. 7
    const int axis = Unit(kSideAxis, kSplitX - 1, 30, inf);
    const int soviet = Unit(kSideSoviet, kSplitX, 30, inf);
    const int dead = Unit(kSideAxis, kSplitX - 2, 30, inf);
    gUnits[dead].type = 0;
    struct Case_s {
        int point, holderAt, holder;
        bool want;
    } cases[] = {
        {3, 0, 0, true},    {3, 2, axis, false},  {3, 4, axis, false},         {3, 3, axis, false},
        {3, 5, axis, true}, {3, 3, soviet, true}, {3, 3, dead, true},          {3, 3, 8192 + 3, true},
        {0, 0, 0, false},   {6, 0, 0, true},      {7, 0, 0, false} /* last */, {3, 3, -1, true},
    };
    for (const Case_s& c : cases) {
        for (int p = 0; p < gFrontPointCount; ++p)
            gFrontPoints[p].unitSlot[0] = 0;
        if (c.holderAt > 0) gFrontPoints[c.holderAt].unitSlot[0] = c.holder;
        EXPECT_EQ(IsLinePointUnmanned(c.point), c.want) << c.point << " " << c.holderAt << " " << c.holder;
    }
}

TEST_F(FrontLineTest, SubHqPointsAndLineNeighbours) {
    Column(kSplitX - 1, 30, 34);
    const int hq = Unit(kSideAxis, kSplitX - 1, 32, hqOb, 4);
    gFrontPoints[1].lineHq = hq;
    EXPECT_TRUE(IsPointSubHq(hq));
    EXPECT_FALSE(IsUnitAtOwnSubHqPoint(hq)) << "its point is elsewhere";
    gFrontPoints[3].lineHq = hq;
    EXPECT_TRUE(IsUnitAtOwnSubHqPoint(hq));
    const int rear = AppendRearPoint(kSplitX - 2, 32, 55, 1);
    gFrontPoints[rear].lineHq = 77;
    EXPECT_TRUE(IsPointSubHq(77));
    gFrontPoints[3].frontHq = 66;
    EXPECT_EQ(GetUnitLinePointHq(hq), 66);
    // (48, 31): main neighbours (49, 31) and (49, 30 or 32), and the rear
    // point (48, 32) weighs 2.
    int main = 0, rearN = 0;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        GetHexNeighbour(kSplitX - 2, 31, d, &nx, &ny);
        const int v = FrontLineIndexAt(nx, ny);
        main += IsMainLineIndex(v);
        rearN += v >= gFrontPointCount;
    }
    EXPECT_EQ(CountLineNeighbours(kSplitX - 2, 31), main + 2 * rearN);
    EXPECT_EQ(rearN, 1);
    EXPECT_TRUE(IsNextToAnyLineHex(kSplitX - 2, 31));
    EXPECT_FALSE(IsNextToAnyLineHex(kSplitX - 6, 31));
}

// ---- Position tests ----------------------------------------------------------------------

TEST_F(FrontLineTest, FrontOrientationByCornerOwners) {
    // Rows below 40 of columns 60..120 become Axis: a row split there.
    w.ControlRect(60, 5, 120, 39, kSideAxis);
    struct Case_s {
        int x, y, r, want;
    } cases[] = {
        {kSplitX, 30, 3, 0}, // column split: the corners agree column by column
        {90, 40, 3, 1},      // row split
        {61, 40, 3, 2},      // the corner of the Axis block: neither
        {90, 1, 5, 0},       // r is cut to the row: all four corners are the hex's row
        {182, 30, 5, 0},     // off-grid corners are held by no one on both rows
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(GetFrontOrientation(c.x, c.y, c.r), c.want) << c.x << "," << c.y;
}

TEST_F(FrontLineTest, BeyondTheLineAndAheadOfTheLine) {
    Column(kSplitX - 1, 20, 60);
    w.SideToMove(kSideAxis);
    EXPECT_FALSE(IsHexBeyondFrontLine(kSplitX - 1, 30)) << "on the line";
    EXPECT_TRUE(IsHexBeyondFrontLine(kSplitX + 3, 30)) << "the walk west meets the line";
    EXPECT_FALSE(IsHexBeyondFrontLine(kSplitX - 4, 30)) << "behind the line";
    EXPECT_FALSE(IsHexBeyondFrontLine(kSplitX + 3, 70)) << "no line in that row";
    w.Terrain(kSplitX + 2, 70, kTerrainWater);
    w.Terrain(kSplitX + 1, 70, kTerrainWater);
    EXPECT_TRUE(IsHexBeyondFrontLine(kSplitX + 3, 70)) << "the sea behind";

    const int onLine = Unit(kSideAxis, kSplitX - 1, 30, inf);
    const int hqOnLine = Unit(kSideAxis, kSplitX - 1, 31, hqOb, 4);
    const int hqBehind = Unit(kSideAxis, kSplitX - 2, 32, hqOb, 4);
    const int divBehind = Unit(kSideAxis, kSplitX - 2, 33, inf);
    const int deep = Unit(kSideAxis, kSplitX - 8, 34, inf);
    const int ahead = Unit(kSideAxis, kSplitX + 4, 35, inf);
    const int aheadNoLine = Unit(kSideAxis, kSplitX + 4, 72, inf);
    struct Case_s {
        int unit;
        bool want;
    } cases[] = {
        {onLine, false}, {hqOnLine, true}, {hqBehind, false},    {divBehind, false},
        {deep, false},   {ahead, true},    {aheadNoLine, false},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(IsUnitAheadOfLine(c.unit), c.want) << c.unit;
    // An HQ one column behind the line (x - 1 for the Axis) is ahead of where
    // an HQ belongs.
    const int hqAtRear = Unit(kSideAxis, kSplitX - 2, 40, hqOb, 4);
    gFrontLineIndex[WorkGridIndex(kSplitX - 2, 40)] = 0;
    gFrontLineIndex[WorkGridIndex(kSplitX - 3, 40)] = 5; // a main-line index behind it
    EXPECT_TRUE(IsUnitAheadOfLine(hqAtRear));
}

// ---- Smoothing -------------------------------------------------------------------------------

class FrontLineSmoothTest : public FrontLineTest {
  protected:
    // A line down column 46 from row 20 to 40, back up column 45 to row 28
    // and down column 44 to row 55: two hairpins for the smoothing to cut.
    void Serpentine() {
        std::vector<std::pair<int, int>> hexes;
        for (int y = 20; y <= 40; ++y)
            hexes.push_back({46, y});
        for (int y = 40; y >= 28; --y)
            hexes.push_back({45, y});
        for (int y = 28; y <= 55; ++y)
            hexes.push_back({44, y});
        Line(hexes);
        for (int y = 20; y <= 60; y += 2)
            Unit(kSideSoviet, kSplitX, y, inf);
        w.SideToMove(kSideAxis);
    }
};

TEST_F(FrontLineSmoothTest, PostureOrEarlyTurnsLeaveTheLineAsItIs) {
    Serpentine();
    std::vector<FrontPoint_s> before(gFrontPoints, gFrontPoints + gFrontPointCount);
    gAiPosture = 2;
    SmoothFrontLine();
    gAiPosture = 0;
    w.Date(1942, 6, 1);
    w.Turn(1);
    SmoothFrontLine();
    EXPECT_EQ(std::memcmp(before.data(), gFrontPoints, before.size() * sizeof(FrontPoint_s)), 0);
    EXPECT_EQ(FrontLineIndexAt(45, 30), 21 + 11) << "the index was not rewritten";
}

TEST_F(FrontLineSmoothTest, HairpinsAreCutAndTheIndexFollowsThePoints) {
    Serpentine();
    const int count = gFrontPointCount;
    std::vector<FrontPoint_s> before(gFrontPoints, gFrontPoints + count);
    SmoothFrontLine();
    ASSERT_EQ(gFrontPointCount, count);
    int removed = 0;
    for (int j = 1; j < count; ++j) {
        const FrontPoint_s& p = gFrontPoints[j];
        if (before[size_t(j)].y < 26 && j < 7) {
            EXPECT_EQ(p.x * 1000 + p.y, before[size_t(j)].x * 1000 + before[size_t(j)].y) << "row " << j;
        }
        if (p.x == 0) {
            EXPECT_EQ(p.y, 0);
            ++removed;
            continue;
        }
        EXPECT_EQ(FrontLineIndexAt(p.x, p.y), j);
        EXPECT_EQ(AiHexMarkAt(p.x, p.y), 4);
    }
    EXPECT_GT(removed, 0) << "a hairpin was cut";
    // No removed point's old hex keeps a stale index.
    int indexed = 0;
    for (int x = 0; x < 184; ++x)
        for (int y = 0; y < 140; ++y)
            if (FrontLineIndexAt(x, y) > 0) ++indexed;
    std::set<int> live;
    for (int j = 1; j < count; ++j)
        if (gFrontPoints[j].x > 0) live.insert(gFrontPoints[j].x * 1000 + gFrontPoints[j].y);
    EXPECT_EQ(indexed, int(live.size()));
}

// ---- Rear zone -----------------------------------------------------------------------------------

TEST_F(FrontLineTest, RearZoneDepthsHqsAndIndex) {
    w.SideToMove(kSideAxis);
    Column(kSplitX - 1, 30, 40);
    for (int j = 1; j <= 5; ++j)
        gFrontPoints[j].frontHq = 101;
    for (int j = 6; j < gFrontPointCount; ++j)
        gFrontPoints[j].frontHq = 202;
    const int mainEnd = gFrontPointCount;
    BuildRearZone(kSideAxis);
    ASSERT_GT(gFrontPointsUsed, mainEnd);
    std::set<int> hexes;
    for (int j = mainEnd; j < gFrontPointsUsed; ++j) {
        const FrontPoint_s& p = gFrontPoints[j];
        EXPECT_EQ(FrontLineIndexAt(p.x, p.y), j) << "index = record";
        EXPECT_EQ(HexControlAt(p.x, p.y).owner, kSideAxis);
        EXPECT_LT(p.x, kSplitX) << "on the Axis side";
        EXPECT_FALSE(IsMainLineHex(p.x, p.y));
        EXPECT_TRUE(p.frontHq == 101 || p.frontHq == 202);
        EXPECT_TRUE(hexes.insert(p.x * 1000 + p.y).second) << "one record per hex";
    }
    const FrontPoint_s& behindA = FrontPointAt(FrontLineIndexAt(kSplitX - 2, 32));
    const FrontPoint_s& behindB = FrontPointAt(FrontLineIndexAt(kSplitX - 2, 39));
    EXPECT_EQ(behindA.seq, 1);
    EXPECT_EQ(behindA.frontHq, 101);
    EXPECT_EQ(behindB.seq, 1);
    EXPECT_EQ(behindB.frontHq, 202);
    // Straight back from the middle of a vertical line the depth grows
    // (past the slope it grows by 4 a step).
    int last = 0;
    for (int step = 1; step <= 3; ++step) {
        const int v = FrontLineIndexAt(kSplitX - 1 - step, 35);
        ASSERT_GT(v, 0) << step;
        EXPECT_GT(gFrontPoints[v].seq, last) << step;
        last = gFrontPoints[v].seq;
    }
    EXPECT_EQ(FrontLineIndexAt(kSplitX + 1, 35), 0) << "nothing on the enemy's side";
}

TEST_F(FrontLineTest, SovietRearZoneLiesEast) {
    w.SideToMove(kSideSoviet);
    Column(kSplitX, 30, 40, 303);
    const int mainEnd = gFrontPointCount;
    BuildRearZone(kSideSoviet);
    ASSERT_GT(gFrontPointsUsed, mainEnd);
    for (int j = mainEnd; j < gFrontPointsUsed; ++j)
        EXPECT_GE(gFrontPoints[j].x, kSplitX);
    EXPECT_EQ(FrontPointAt(FrontLineIndexAt(kSplitX + 1, 35)).seq, 1);
}

TEST_F(FrontLineTest, RearRecordsStopAtTheTableCapacity) {
    gFrontPointCount = 2;
    gFrontPointsUsed = kMaxFrontPoints - 1;
    EXPECT_EQ(AppendRearPoint(30, 30, 1, 1), kMaxFrontPoints - 1);
    EXPECT_EQ(AppendRearPoint(30, 31, 1, 1), 0);
    EXPECT_EQ(gFrontPointsUsed, kMaxFrontPoints);
    EXPECT_EQ(FrontLineIndexAt(30, 31), 0);
    EXPECT_EQ(ExpandRearPoint(1, 35, 35, 1), kMaxFrontPoints) << "a full table floods nothing";
    gFrontPointsUsed = 10;
    EXPECT_EQ(AppendRearPoint(500, 30, 1, 1), 0) << "off the grid";
}

TEST_F(FrontLineTest, DeepestRearPointsTakeTheHqTowardTheEnemy) {
    w.SideToMove(kSideAxis);
    Column(kSplitX - 1, 30, 32);
    // Row 31: (47) depth 2 of HQ 1 next to (48) depth 1 of HQ 2.
    const int near = AppendRearPoint(kSplitX - 2, 31, 2, 1);
    const int deep = AppendRearPoint(kSplitX - 3, 31, 1, 2);
    EXPECT_FALSE(IsRearPointDeepest(near)) << "depth below 2";
    EXPECT_TRUE(IsRearPointDeepest(deep));
    PropagateRearHq();
    EXPECT_EQ(gFrontPoints[deep].frontHq, 2);
    EXPECT_EQ(gFrontPoints[deep].seq, 2);
    // A neighbour of the same HQ nearer the line keeps a point from being deepest.
    const int shallow = AppendRearPoint(kSplitX - 4, 31, 2, 1);
    gFrontPoints[deep].seq = 3;
    EXPECT_FALSE(IsRearPointDeepest(deep));
    (void)shallow;
}

} // namespace

namespace {

// ---- The table's bound ---------------------------------------------------------------

TEST(FrontPointTable, AppendingStopsAtTwentyThousandAndKeepsTheCounters) {
    ClearFrontLine();
    gFrontPointCount = 5;
    gFrontPointsUsed = 10;
    // Record 10 carries gFrontPointCount: a point stored there keeps it.
    EXPECT_EQ(AppendFrontPoint(30, 40), 10);
    EXPECT_EQ(gFrontPointCount, 5);
    EXPECT_EQ(gFrontPoints[10].x, 30);
    gFrontPointsUsed = 10;
    EXPECT_EQ(AppendRearPoint(31, 40, 7, 2), 10);
    EXPECT_EQ(gFrontPointCount, 5);
    EXPECT_EQ(gFrontPoints[10].frontHq, 7);
    EXPECT_EQ(FrontLineIndexAt(31, 40), 10);

    gFrontPointsUsed = kMaxFrontPoints - 2;
    EXPECT_EQ(AppendFrontPoint(1, 1), kMaxFrontPoints - 2);
    EXPECT_EQ(AppendRearPoint(1, 2, 7, 1), kMaxFrontPoints - 1);
    EXPECT_EQ(gFrontPointsUsed, kMaxFrontPoints);
    EXPECT_EQ(AppendFrontPoint(1, 3), 0);
    EXPECT_EQ(AppendRearPoint(1, 4, 7, 1), 0);
    EXPECT_EQ(FrontLineIndexAt(1, 4), 0);
    EXPECT_EQ(gFrontPointsUsed, kMaxFrontPoints);
    gFrontPointsUsed = 0; // a cleared table stores nothing
    EXPECT_EQ(AppendFrontPoint(1, 5), 0);
    ClearFrontLine();
}

} // namespace
