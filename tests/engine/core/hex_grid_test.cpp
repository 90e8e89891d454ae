/*
 * Checks the grid geometry of square and hexagonal maps: neighbours, distances, directions,
 * conversions between pixels and cells, the visible-cell walk with its overlay queue, and the
 * 312-byte saved form of a grid. The fixture begins the engine heap and builds one large grid of
 * hexes in rows; a test that needs another shape fills the second grid or a local one. Expected
 * values are mostly worked out by hand in tables, while neighbour steps, distances and pixel
 * conversions are also checked against each other over whole grids. Zoom 4000 is the one-to-one
 * scale, so other zooms multiply lengths by zoom / 4000. The saved-block tests turn a grid into
 * bytes and back, then check which saved values a live grid accepts.
 */
#include "engine/core/hex_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "engine/core/heap.h"

namespace {

// Both grids take their storage from the engine heap, so the heap must be begun before the first
// EngGridCreate. A test may leave the second grid unused: it is zero-initialised and still goes
// through EngGridFree at the end.
class HexGridTest : public ::testing::Test {
  protected:
    // EngInitHeap also answers true when a heap is already running and then keeps that heap, so
    // storage a test fails to give back would still be taken in the next test.
    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(25'000'000));
        ASSERT_TRUE(EngGridCreate(grid, nullptr, 184, 140, 80, 80, kEngGridHexRows));
    }
    // The heap itself is not ended here, only the grids are freed. The image hooks are set for the
    // whole engine rather than per grid, so they are cleared to keep one test's hooks from acting
    // in the next.
    void TearDown() override {
        EngGridFree(grid, true, false);
        EngGridFree(other, true, false);
        EngGridSetImageHooks(nullptr);
    }
    MapGeometry_s grid{};
    MapGeometry_s other{};
};

// One expected step. The target nx, ny is given even when it lies outside the grid, because the
// call still writes the computed position and reports the miss only through its return value.
struct NeighbourCase {
    int kind, direction, x, y, nx, ny;
    bool inside;
};

// The target column depends on the parity of the row, since odd rows stand half a cell to the
// right. Direction 1 from (3, 4) leads to (3, 5), but from (3, 5) it leads to (4, 6). For hexes in
// columns the parity of the column shifts the row in the same way.
TEST_F(HexGridTest, NeighboursOfEveryKindOnEvenAndOddRowsAndAtTheEdges) {
    ASSERT_TRUE(EngGridCreate(other, nullptr, 10, 8, 40, 40, kEngGridHexColumns));
    MapGeometry_s square{};
    ASSERT_TRUE(EngGridCreate(square, nullptr, 10, 8, 40, 40, kEngGridSquare));
    const NeighbourCase cases[] = {
        // Hexes in rows, even row 4 and odd row 5.
        {2, 0, 0, 0, 1, 0, true},
        {2, 1, 0, 0, 0, 1, true},
        {2, 1, 0, 1, 1, 2, true},
        {2, 4, 0, 0, -1, -1, false},
        {2, 0, 3, 4, 4, 4, true},
        {2, 1, 3, 4, 3, 5, true},
        {2, 2, 3, 4, 2, 5, true},
        {2, 3, 3, 4, 2, 4, true},
        {2, 4, 3, 4, 2, 3, true},
        {2, 5, 3, 4, 3, 3, true},
        {2, 0, 3, 5, 4, 5, true},
        {2, 1, 3, 5, 4, 6, true},
        {2, 2, 3, 5, 3, 6, true},
        {2, 3, 3, 5, 2, 5, true},
        {2, 4, 3, 5, 3, 4, true},
        {2, 5, 3, 5, 4, 4, true},
        // The grid's far edges.
        {2, 0, 183, 139, 184, 139, false},
        {2, 5, 183, 1, 184, 0, false},
        {2, 1, 183, 0, 183, 1, true},
        {2, 1, 0, 139, 1, 140, false}, // odd last row
        {2, 2, 0, 2, -1, 3, false},
        // Directions out of range give the cell itself.
        {2, 6, 5, 5, 5, 5, true},
        {2, -1, 5, 5, 5, 5, true},
        {2, 6, -1, 0, -1, 0, false},
        // Hexes in columns, even column 2 and odd column 3.
        {3, 0, 2, 2, 2, 1, true},
        {3, 1, 2, 2, 3, 1, true},
        {3, 2, 2, 2, 3, 2, true},
        {3, 3, 2, 2, 2, 3, true},
        {3, 4, 2, 2, 1, 2, true},
        {3, 5, 2, 2, 1, 1, true},
        {3, 1, 3, 2, 4, 2, true},
        {3, 2, 3, 2, 4, 3, true},
        {3, 4, 3, 2, 2, 3, true},
        {3, 5, 3, 2, 2, 2, true},
        {3, 6, 3, 2, 3, 2, true},
        // Squares: north, then clockwise; eight directions.
        {1, 0, 2, 2, 2, 1, true},
        {1, 3, 2, 2, 3, 3, true},
        {1, 6, 2, 2, 1, 2, true},
        {1, 7, 0, 0, -1, -1, false},
        {1, 8, 2, 2, 2, 2, true},
    };
    for (const auto& c : cases) {
        const MapGeometry_s& g = c.kind == 2 ? grid : c.kind == 3 ? other : square;
        // No case expects -99, so an output the call failed to write shows up as a mismatch.
        int32_t nx = -99, ny = -99;
        bool inside = EngGridNeighbour(g, c.direction, c.x, c.y, &nx, &ny);
        EXPECT_EQ(nx, c.nx) << "kind " << c.kind << " dir " << c.direction << " from " << c.x << "," << c.y;
        EXPECT_EQ(ny, c.ny) << "kind " << c.kind << " dir " << c.direction << " from " << c.x << "," << c.y;
        EXPECT_EQ(inside, c.inside) << "kind " << c.kind << " dir " << c.direction << " from " << c.x << ","
                                    << c.y;
    }
    // Either out may be absent.
    EXPECT_TRUE(EngGridNeighbour(grid, 0, 0, 0, nullptr, nullptr));
    // A kind without cells stays where it is.
    MapGeometry_s odd = grid;
    // With kind 7 even direction 2, valid for the real kinds, must give back the starting cell.
    odd.kind = 7;
    int32_t nx = 0, ny = 0;
    EngGridNeighbour(odd, 2, 5, 5, &nx, &ny);
    EXPECT_EQ(nx, 5);
    EXPECT_EQ(ny, 5);
    // The fixture knows nothing of this local grid, so its storage has to be returned here.
    EngGridFree(square, true, false);
}

// Directions are numbered around the hex, so the opposite of d is (d + 3) % 6. Direction 1 from
// (3, 4) gives (3, 5), and direction 4 from there gives (3, 4) again. A parity mistake in either
// table breaks this for some cell.
TEST_F(HexGridTest, EveryStepHasItsOppositeAndTheDistanceOne) {
    ASSERT_TRUE(EngGridCreate(other, nullptr, 12, 9, 40, 40, kEngGridHexColumns));
    for (MapGeometry_s* g : {&grid, &other}) {
        for (int y = 0; y < g->height; ++y)
            for (int x = 0; x < g->width; ++x)
                for (int d = 0; d < 6; ++d) {
                    int32_t nx, ny, bx, by;
                    // A step off the grid has no cell to come back from; such steps are covered by
                    // the table of edge cases.
                    if (!EngGridNeighbour(*g, d, x, y, &nx, &ny)) continue;
                    ASSERT_TRUE(EngGridNeighbour(*g, (d + 3) % 6, nx, ny, &bx, &by));
                    ASSERT_EQ(bx, x) << "kind " << g->kind << " " << x << "," << y << " dir " << d;
                    ASSERT_EQ(by, y) << "kind " << g->kind << " " << x << "," << y << " dir " << d;
                    ASSERT_EQ(EngGridDistance(*g, x, y, nx, ny), 1);
                    // Only hexes in rows have directions between cells, so the column grid stops
                    // at the distance check.
                    if (g->kind == kEngGridHexRows) {
                        uint16_t flags[6];
                        ASSERT_EQ(EngGridDirections(*g, flags, x, y, nx, ny), d);
                        ASSERT_EQ(flags[d], 1);
                    }
                }
    }
}

// Row 1 is shifted right, so (0, 0) touches (0, 1) but not (1, 1), which is 2 away. From (5, 3) to
// (0, 13) the path goes down 10 rows, and each diagonal step also moves half a column, so the 5
// columns come free and the distance is 10.
TEST_F(HexGridTest, DistancesOfTheExamples) {
    struct Case {
        int x1, y1, x2, y2, d;
    } cases[] = {{0, 0, 3, 0, 3}, {0, 0, 0, 2, 2}, {0, 0, 0, 1, 1}, {0, 0, 1, 1, 2},
                 {1, 1, 0, 0, 2}, {0, 0, 2, 1, 3}, {7, 7, 7, 7, 0}, {5, 3, 0, 13, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(EngGridDistance(grid, c.x1, c.y1, c.x2, c.y2), c.d)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(EngGridDistance(grid, c.x2, c.y2, c.x1, c.y1), c.d);
    }
    // Only the kind is changed, to show that squares answer distance 0 even for different cells.
    // This copy is never passed to EngGridFree, as the storage belongs to the fixture's grid.
    MapGeometry_s square = grid;
    square.kind = kEngGridSquare;
    EXPECT_EQ(EngGridDistance(square, 0, 0, 5, 5), 0);
}

// Distances agree with the number of neighbour steps found by a breadth-first
// search, for both hex kinds, from cells on even and odd rows and columns.
TEST_F(HexGridTest, DistanceEqualsStepsOfABreadthFirstSearch) {
    // Both grids are small because each start cell floods the whole grid. Odd sizes, 17 by 15, put
    // the last row and column on an even index.
    ASSERT_TRUE(EngGridCreate(other, nullptr, 17, 15, 40, 40, kEngGridHexColumns));
    MapGeometry_s small{};
    ASSERT_TRUE(EngGridCreate(small, nullptr, 17, 15, 40, 40, kEngGridHexRows));
    for (MapGeometry_s* g : {&small, &other}) {
        for (auto [sx, sy] :
             {std::pair{0, 0}, std::pair{8, 7}, std::pair{5, 4}, std::pair{16, 14}, std::pair{3, 11}}) {
            // A value of -1 marks a cell not reached yet. Should the flood miss a cell, the -1
            // stays and fails the comparison with the distance below.
            std::vector<int> steps(size_t(g->width * g->height), -1);
            std::deque<std::pair<int, int>> queue{{sx, sy}};
            steps[size_t(sx + sy * g->width)] = 0;
            while (!queue.empty()) {
                auto [x, y] = queue.front();
                queue.pop_front();
                for (int d = 0; d < 6; ++d) {
                    int32_t nx, ny;
                    if (!EngGridNeighbour(*g, d, x, y, &nx, &ny)) continue;
                    int& s = steps[size_t(nx + ny * g->width)];
                    // Cells are taken from the queue in order of rising step count, so the first
                    // visit already has the smallest count. Later visits must not overwrite it,
                    // and skipping them also ends the search.
                    if (s < 0) {
                        s = steps[size_t(x + y * g->width)] + 1;
                        queue.push_back({nx, ny});
                    }
                }
            }
            for (int y = 0; y < g->height; ++y)
                for (int x = 0; x < g->width; ++x)
                    ASSERT_EQ(EngGridDistance(*g, sx, sy, x, y), steps[size_t(x + y * g->width)])
                        << "kind " << g->kind << " from " << sx << "," << sy << " to " << x << "," << y;
        }
    }
    EngGridFree(small, true, false);
}

// Two flags are set when the target lies on the border between two directions, and the result is
// then the lower one. From (5, 5) to (4, 4) flags 3 and 4 are both set and the result is 3. The
// same cell twice counts as such a border and gives flags 0 and 1.
TEST_F(HexGridTest, DirectionsAndDeltas) {
    struct Case {
        int x1, y1, x2, y2, result;
        std::array<uint16_t, 6> flags;
    } cases[] = {
        {5, 5, 8, 5, 0, {1, 0, 0, 0, 0, 0}}, {5, 5, 5, 7, 1, {0, 1, 0, 0, 0, 0}},
        {4, 4, 5, 5, 0, {1, 1, 0, 0, 0, 0}}, {5, 5, 4, 4, 3, {0, 0, 0, 1, 1, 0}},
        {5, 5, 5, 5, 0, {1, 1, 0, 0, 0, 0}}, {5, 5, 3, 9, 2, {0, 0, 1, 0, 0, 0}},
        {5, 4, 9, 1, 0, {1, 0, 0, 0, 0, 1}}, // 2 x 9 = 3 x 6: both
        {5, 4, 5, 1, 5, {0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        // Filled with 9 so that an entry the call leaves unwritten cannot pass for a 0 or a 1.
        uint16_t flags[6] = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(EngGridDirections(grid, flags, c.x1, c.y1, c.x2, c.y2), c.result)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        for (int d = 0; d < 6; ++d)
            EXPECT_EQ(flags[d], c.flags[size_t(d)]) << "direction " << d;
        // The flags are optional: without an array the result must stay the same.
        EXPECT_EQ(EngGridDirections(grid, nullptr, c.x1, c.y1, c.x2, c.y2), c.result);
    }
    // Only hexes in rows have directions; flags are left alone otherwise.
    MapGeometry_s columns = grid;
    // The view of the cells does not matter here, only the kind that the direction code looks at.
    columns.kind = kEngGridHexColumns;
    uint16_t flags[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(EngGridDirections(columns, flags, 0, 0, 5, 0), 0);
    EXPECT_EQ(flags[0], 9);

    EngGridDelta_s delta{};
    // Deltas count in half cells, so that the row shift stays a whole number. Cell (4, 4) stands
    // at X 2*4 = 8 and (5, 5) at 2*5 + 1 = 11, which gives dx 3. One row counts 2, so dy is 2.
    EngGridDelta(grid, 4, 4, 5, 5, &delta);
    EXPECT_EQ(delta.absDx, 3);
    EXPECT_EQ(delta.absDy, 2);
    EXPECT_EQ(delta.dx, 3);
    EXPECT_EQ(delta.dy, 2);
    EngGridDelta(columns, 1, 0, 0, 2, &delta);
    EXPECT_EQ(delta.dx, -2);
    EXPECT_EQ(delta.dy, 3); // Y: 2*2 + 0 - (0 + 1)
    EXPECT_EQ(delta.absDx, 2);
    MapGeometry_s none = grid;
    none.kind = 0;
    EngGridDelta_s untouched{7, 7, 7, 7};
    // Kind 0 has no layout to measure in, so the output keeps the sevens it was given.
    EngGridDelta(none, 0, 0, 3, 3, &untouched);
    EXPECT_EQ(untouched.dx, 7);
    // Far-apart cells do not overflow.
    EXPECT_EQ(EngGridDistance(grid, INT32_MIN, 0, INT32_MAX, 0), INT32_MAX);
}

// Pixel y grows downwards, so direction 1 points down and direction 4 up. Pixel (30, 5) lies 10
// left of the centre and 35 above it, which makes it direction 4, up and to the left.
TEST_F(HexGridTest, DirectionOfAPixelFromItsCellCentre) {
    // Cell (0, 0) spans 0..79; its centre is (40, 40).
    EXPECT_EQ(EngGridDirectionAt(grid, 75, 40), 0);
    EXPECT_EQ(EngGridDirectionAt(grid, 5, 41), 3);
    EXPECT_EQ(EngGridDirectionAt(grid, 40, 70), 1);
    EXPECT_EQ(EngGridDirectionAt(grid, 30, 5), 4);
}

// The offsets are counted from the cell's own corner and stay within 0 to 79 for 80-pixel cells,
// also for pixels left of or above the grid.
struct PixelCase {
    int px, py, column, row, offX, offY;
    bool inside;
};

// The row must be found first, because its parity decides the shift of the column. For pixel (-1,
// -1) the row is -1, which is odd, so x becomes -1 - 40 = -41; rounding down gives column -1 and
// offset 39. Division that cuts towards zero would give column 0 and count the pixel as inside.
TEST_F(HexGridTest, PixelToCellUsesFloorDivisionAndTheRowShift) {
    const PixelCase cases[] = {
        {0, 0, 0, 0, 0, 0, true},
        {79, 79, 0, 0, 79, 79, true},
        {40, 80, 0, 1, 0, 0, true},    // odd row: shifted half a cell
        {39, 80, -1, 1, 79, 0, false}, // left of the shifted first cell
        {119, 80, 0, 1, 79, 0, true},
        {120, 80, 1, 1, 0, 0, true},
        {-1, -1, -1, -1, 39, 79, false},
        {-80, -160, -1, -2, 0, 0, false}, // exact negative multiples
        {-81, 0, -2, 0, 79, 0, false},
        {14719, 11199, 183, 139, 39, 79, true},
        {14760, 11199, 184, 139, 0, 79, false},
        {14719, 11200, 183, 140, 79, 0, false},
    };
    for (const auto& c : cases) {
        int32_t col = -99, row = -99, ox = -99, oy = -99;
        bool inside = EngGridPixelToCell(grid, c.px, c.py, &col, &row, &ox, &oy);
        EXPECT_EQ(col, c.column) << c.px << "," << c.py;
        EXPECT_EQ(row, c.row) << c.px << "," << c.py;
        EXPECT_EQ(ox, c.offX) << c.px << "," << c.py;
        EXPECT_EQ(oy, c.offY) << c.px << "," << c.py;
        EXPECT_EQ(inside, c.inside) << c.px << "," << c.py;
    }
    // The bias moves every pixel before it becomes a cell.
    grid.biasX = 10;
    int32_t col, row, ox, oy;
    // x 30 plus bias 10 is 40, and the shift of odd row 1 takes 40 away, which leaves column 0
    // with offset 0. Without the bias the pixel would fall into column -1.
    EXPECT_TRUE(EngGridPixelToCell(grid, 30, 80, &col, &row, &ox, &oy));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(ox, 0);
    grid.biasX = 0;
    // A grid without columns answers false and writes nothing.
    MapGeometry_s empty{};
    col = 5;
    EXPECT_FALSE(EngGridPixelToCell(empty, 10, 10, &col, &row, &ox, &oy));
    EXPECT_EQ(col, 5);
    // Hexes in columns shift odd columns down.
    ASSERT_TRUE(EngGridCreate(other, nullptr, 10, 10, 80, 60, kEngGridHexColumns));
    // With cells 60 high, odd column 1 starts 30 pixels lower. Height 29 is therefore still in row
    // -1, and height 30 is the first pixel of row 0.
    EXPECT_FALSE(EngGridPixelToCell(other, 85, 29, &col, &row, &ox, &oy));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, -1);
    EXPECT_TRUE(EngGridPixelToCell(other, 85, 30, &col, &row, &ox, &oy));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(oy, 0);
}

// At zoom 4000, cell (3, 5) starts at x 3*80 + 40 = 280 and y 5*80 = 400, and the offset (2, 3)
// inside the cell is added to that.
TEST_F(HexGridTest, CellToPixelAtZoomsAndViewOrigins) {
    int32_t x, y;
    EXPECT_TRUE(EngGridCellToPixel(grid, 0, 1, 0, 0, &x, &y));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 80);
    EXPECT_TRUE(EngGridCellToPixel(grid, 3, 5, 2, 3, &x, &y));
    EXPECT_EQ(x, 282);
    EXPECT_EQ(y, 403);
    // A cell outside the grid still gets its pixel computed; only the return value tells that it
    // is not a cell.
    EXPECT_FALSE(EngGridCellToPixel(grid, 184, 0, 0, 0, &x, &y));
    EXPECT_EQ(x, 184 * 80);

    // Cells shrink to 80 * 2000 / 4000 = 40 pixels and the row shift to 20, so x is 3*40 + 20 =
    // 140.
    EngGridSetZoom(grid, 2000);
    EXPECT_EQ(grid.zoomedCellWidth, 40);
    EXPECT_EQ(grid.zoomedCellHeight, 40);
    EngGridCellToPixel(grid, 3, 5, 0, 0, &x, &y);
    EXPECT_EQ(x, 140);
    EXPECT_EQ(y, 200);

    EngGridSetZoom(grid, 4000);
    // The origin is given in map pixels and subtracted: 280 - 100 = 180 and 400 - 50 = 350.
    EngGridSetOrigin(grid, 100, 50);
    EXPECT_EQ(grid.viewOffsetX, 100);
    EXPECT_EQ(grid.viewOffsetY, 50);
    EngGridCellToPixel(grid, 3, 5, 0, 0, &x, &y);
    EXPECT_EQ(x, 180);
    EXPECT_EQ(y, 350);

    // Changing the zoom must rescale the view offsets as well, although the origin is not set
    // again: 100 becomes 200 and 50 becomes 100. The cell then stands at 560 - 200 = 360 and 800 -
    // 100 = 700.
    EngGridSetZoom(grid, 8000);
    EXPECT_EQ(grid.zoomedCellWidth, 160);
    EXPECT_EQ(grid.viewOffsetX, 200);
    EXPECT_EQ(grid.viewOffsetY, 100);
    EngGridCellToPixel(grid, 3, 5, 0, 0, &x, &y);
    EXPECT_EQ(x, 360);
    EXPECT_EQ(y, 700);
    EXPECT_TRUE(EngGridMapToView(grid, 280, 400, &x, &y));
    EXPECT_EQ(x, 360);
    EXPECT_EQ(y, 700);

    // The unzoomed form gives absolute map pixels and leaves the zoom alone.
    EXPECT_TRUE(EngGridCellToPixelUnzoomed(grid, 3, 5, 0, 0, &x, &y));
    EXPECT_EQ(x, 280);
    EXPECT_EQ(y, 400);
    EXPECT_EQ(grid.zoom, 8000);
    EXPECT_EQ(grid.zoomedCellWidth, 160);
}

// A cell's corner in map pixels lies in that cell with offset 0, and its view
// pixel leads back to it, at every zoom step of the map.
TEST_F(HexGridTest, CellsAndPixelsConvertBothWays) {
    // The origin at (800, 400) puts the first cells at negative view pixels, for example (-400,
    // -200) for cell (0, 0) at zoom 2000. The way back to the cell must therefore round down there
    // too.
    for (int zoom : {2000, 4000, 8000, 10000, 12000}) {
        EngGridSetZoom(grid, zoom);
        EngGridSetOrigin(grid, 800, 400);
        for (int row = 0; row < grid.height; ++row)
            for (int column = 0; column < grid.width; ++column) {
                int32_t mx, my, c, r, ox, oy, vx, vy;
                ASSERT_TRUE(EngGridCellToPixelUnzoomed(grid, column, row, 0, 0, &mx, &my));
                ASSERT_TRUE(EngGridPixelToCell(grid, mx, my, &c, &r, &ox, &oy));
                ASSERT_EQ(c, column);
                ASSERT_EQ(r, row);
                ASSERT_EQ(ox, 0);
                ASSERT_EQ(oy, 0);
                ASSERT_TRUE(EngGridCellToPixel(grid, column, row, 0, 0, &vx, &vy));
                // The pixel is taken one step inside the corner, so the check covers a point
                // within the cell and not just its edge. The two offsets are not wanted here and
                // may be null.
                ASSERT_TRUE(EngGridViewToCell(grid, vx + 1, vy + 1, &c, &r, nullptr, nullptr, &mx, &my))
                    << "zoom " << zoom << " cell " << column << "," << row;
                ASSERT_EQ(c, column) << "zoom " << zoom;
                ASSERT_EQ(r, row) << "zoom " << zoom;
            }
    }
}

// At zoom 90 a cell of 20 pixels becomes 20 * 90 / 4000, which is 0 in whole numbers, so no
// conversion may divide by the zoomed cell size. Going through the zoom itself works: view pixel
// 45 is 45 * 4000 / 90 = 2000 on the map.
TEST_F(HexGridTest, ZoomsTooSmallForACellNeitherDivideByZeroNorDraw) {
    ASSERT_TRUE(EngGridCreate(other, nullptr, 10, 10, 20, 20, kEngGridHexRows));
    EngGridSetZoom(other, 90);
    EXPECT_EQ(other.zoomedCellWidth, 0);
    int32_t mx = 0, my = 0;
    EngGridPixelToMap(other, 45, 90, &mx, &my);
    EXPECT_EQ(mx, 2000);
    EXPECT_EQ(my, 4000);

    // Cells of 80 pixels still come out 1 pixel wide at this zoom, yet the walk must refuse and
    // paint nothing.
    EngGridSetZoom(grid, 90);
    int painted = 0;
    auto paint = [](void* ctx, const MapGeometry_s&, const EngGridVisibleCell_s&) {
        ++*static_cast<int*>(ctx);
    };
    EXPECT_FALSE(EngGridWalkVisible(grid, 0, 0, EngGridRect_s{0, 0, 1024, 768}, paint, &painted));
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(grid.zoom, 90);

    // The results agree with 0.144 times the length, rounded to the nearest whole: 11.52 gives 12,
    // 7.2 gives 7 and 2.88 gives 3.
    EXPECT_EQ(EngScale0144(80), 12);
    EXPECT_EQ(EngScale0144(50), 7);
    EXPECT_EQ(EngScale0144(20), 3);
}

// A refused creation must leave no storage behind. The 100000 by 100000 case has ten thousand
// million cells, more than a 32-bit count can hold.
TEST_F(HexGridTest, CreateRefusesUnusableSizesAndFreeForgetsEverything) {
    EXPECT_FALSE(EngGridCreate(other, nullptr, 0, 10, 80, 80, 2));
    EXPECT_FALSE(EngGridCreate(other, nullptr, 10, 10, 0, 80, 2));
    EXPECT_FALSE(EngGridCreate(other, nullptr, 10, -1, 80, 80, 2));
    EXPECT_FALSE(EngGridCreate(other, nullptr, 100000, 100000, 80, 80, 2));
    EXPECT_EQ(other.cells, nullptr);
    EXPECT_EQ(other.overlays, nullptr);

    EXPECT_EQ(grid.rowShift, 40);
    EXPECT_EQ(grid.columnShift, 40);
    EXPECT_EQ(grid.directionCount, 6);
    // Two overlay entries are reserved per cell, enough for a cell that queues both kinds in one
    // walk.
    EXPECT_EQ(grid.overlayCapacity, 184 * 140 * 2);
    EXPECT_EQ(grid.zoom, 4000);
    // Re-creation gives back the old storage.
    int32_t before = EngHeapFreeBytes();
    // The number of cells is unchanged, so the free bytes come out equal only if the old arrays
    // are released. The pixel size of a cell does not affect the storage.
    ASSERT_TRUE(EngGridCreate(grid, nullptr, 184, 140, 50, 50, kEngGridHexRows));
    EXPECT_EQ(EngHeapFreeBytes(), before);
    EngGridFree(grid, false, false);
    EXPECT_EQ(grid.width, 0);
    EXPECT_EQ(grid.cells, nullptr);
    EXPECT_GT(EngHeapFreeBytes(), before);
    // Freeing sets the width to 0, so no cell counts as inside any more and later calls do not
    // reach the released cells.
    EXPECT_FALSE(EngGridInBounds(grid, 0, 0));
}

// The first corner belongs to the rectangle and the second does not: with columns 10 to 15, column
// 14 is inside and 15 is outside. Cells beyond it count as outside for steps and writes too, even
// though they exist in the grid.
TEST_F(HexGridTest, ActiveSubRectangleNarrowsInside) {
    grid.activeX0 = 10;
    grid.activeY0 = 20;
    grid.activeX1 = 15;
    grid.activeY1 = 25;
    EXPECT_TRUE(EngGridInBounds(grid, 10, 20));
    EXPECT_TRUE(EngGridInBounds(grid, 14, 24));
    EXPECT_FALSE(EngGridInBounds(grid, 15, 24));
    EXPECT_FALSE(EngGridInBounds(grid, 0, 0));
    // Direction 3 leads to (9, 20), a real cell of the grid but just left of the active part.
    EXPECT_FALSE(EngGridNeighbour(grid, 3, 10, 20, nullptr, nullptr));
    EXPECT_FALSE(EngGridSetCell(grid, 0, 0, 1, 1));
}

namespace hooks {
int freed[8];
int freedCount;
// Only id 500 has a loaded image, in slot 7. Slot 0 stands for no image.
int32_t SlotOfId(int32_t id) {
    return id == 500 ? 7 : 0;
}
// This is deliberately not the inverse of SlotOfId: slot 7 gives 700, not 500. A cell set by id
// and one set by slot can thus be told apart by the id they store.
int32_t IdOfSlot(int32_t slot) {
    return slot * 100;
}
// The index wraps at 8 to stay within the array, while the count goes on rising and keeps the true
// number of calls.
void FreeSlot(int32_t slot) {
    freed[freedCount++ % 8] = slot;
}
bool Textured(int32_t slot) {
    return slot == 7;
}
} // namespace hooks

// The fourth argument of EngGridSetCell picks what is written: 0 an image by id, 4 an image by
// slot, and 1 to 3 one flag bit each. For the flags only the lowest bit of the value counts, so 3
// sets and 2 clears.
TEST_F(HexGridTest, CellsTakeImagesAndFlags) {
    // Static storage keeps the table alive until TearDown has cleared the hooks, which happens
    // after the test body has ended.
    static const EngGridImageHooks_s kHooks{hooks::SlotOfId, hooks::IdOfSlot, hooks::FreeSlot,
                                            hooks::Textured};
    EngGridSetImageHooks(&kHooks);
    hooks::freedCount = 0;

    EXPECT_TRUE(EngGridSetCell(grid, 3, 4, 0, 500));
    EXPECT_EQ(EngGridCellImageSlot(grid, 3, 4), 7);
    EXPECT_EQ(EngGridCellAt(grid, 3, 4)->imageId, 500);
    // An id without a loaded image leaves the cell as it was.
    EXPECT_TRUE(EngGridSetCell(grid, 3, 4, 0, 501));
    EXPECT_EQ(EngGridCellAt(grid, 3, 4)->imageId, 500);
    EXPECT_TRUE(EngGridSetCell(grid, 5, 5, 4, 3));
    EXPECT_EQ(EngGridCellAt(grid, 5, 5)->imageId, 300);

    EXPECT_TRUE(EngGridSetCell(grid, 3, 4, 2, 1));
    EXPECT_TRUE(EngGridSetCell(grid, 3, 4, 3, 3));
    EXPECT_TRUE(EngGridSetCell(grid, 3, 4, 1, 1));
    EXPECT_EQ(EngGridCellAt(grid, 3, 4)->flags, 7);
    EXPECT_TRUE(EngGridSetCell(grid, 3, 4, 1, 2)); // low bit clear: cleared
    EXPECT_EQ(EngGridCellAt(grid, 3, 4)->flags, 6);
    // Field 9 does not exist. The call still answers true because the cell is inside the grid, but
    // nothing in the cell changes.
    EXPECT_TRUE(EngGridSetCell(grid, 3, 4, 9, 1));
    EXPECT_EQ(EngGridCellAt(grid, 3, 4)->flags, 6);
    EXPECT_FALSE(EngGridSetCell(grid, 184, 0, 1, 1));
    EXPECT_FALSE(EngGridSetCell(grid, -1, 0, 1, 1));

    // A textured picture is never hit; a cell without one is.
    int32_t px, py;
    EngGridCellToPixelUnzoomed(grid, 3, 4, 5, 5, &px, &py);
    EXPECT_FALSE(EngGridPickCell(grid, px, py, 0));
    EngGridCellToPixelUnzoomed(grid, 5, 5, 5, 5, &px, &py);
    EXPECT_TRUE(EngGridPickCell(grid, px, py, 0));
    EXPECT_FALSE(EngGridPickCell(grid, -5, -5, 0));

    EngGridClearCells(grid, true);
    // Two cells hold an image, slot 7 at (3, 4) and slot 3 at (5, 5), so the free hook must run
    // exactly twice.
    EXPECT_EQ(hooks::freedCount, 2);
    EXPECT_EQ(EngGridCellImageSlot(grid, 3, 4), 0);
    EXPECT_EQ(EngGridCellAt(grid, 3, 4)->flags, 6); // flags stay
}

struct Call {
    int kind, column, row, x, y;
};
// The overlay callbacks get no context pointer, so their calls are collected in a global. It has
// to be cleared before each walk that is to be checked.
std::vector<Call> gCalls;
void Record30(MapGeometry_s&, const EngGridOverlay_s& o) {
    gCalls.push_back({30, o.column, o.row, o.pixelX, o.pixelY});
}
void Record40(MapGeometry_s&, const EngGridOverlay_s& o) {
    gCalls.push_back({40, o.column, o.row, o.pixelX, o.pixelY});
}

// Flag field 2 queues an overlay of kind 30 for its cell and field 3 one of kind 40, so (2, 0)
// queues both. The queue holds kind 40 before kind 30, each in walking order, and is worked off
// from its end. That puts kind 30 first and the last walked cell ahead within each kind.
TEST_F(HexGridTest, WalkPaintsVisibleCellsThenRunsOverlaysInQueueOrder) {
    ASSERT_TRUE(EngGridCreate(other, nullptr, 6, 5, 80, 80, kEngGridHexRows));
    EngGridSetCallbacks(other, 42, Record30, Record40);
    EngGridSetCell(other, 1, 1, 2, 1);
    EngGridSetCell(other, 4, 3, 2, 1);
    EngGridSetCell(other, 2, 0, 2, 1);
    EngGridSetCell(other, 2, 0, 3, 1);
    EngGridSetCell(other, 3, 2, 3, 1);
    other.dotColour = 0xFFFF0000;
    gCalls.clear();
    std::vector<EngGridVisibleCell_s> painted;
    auto paint = [](void* ctx, const MapGeometry_s&, const EngGridVisibleCell_s& v) {
        static_cast<std::vector<EngGridVisibleCell_s>*>(ctx)->push_back(v);
    };
    ASSERT_TRUE(EngGridWalkVisible(other, 10, 20, EngGridRect_s{0, 0, 1024, 768}, paint, &painted));
    // The range has a margin of one cell on each side. The corner pixel (1024, 768) lies in cell
    // (12, 9), so the walk runs to (13, 10). It may reach past the 6 by 5 grid, but only the 30
    // real cells are painted.
    EXPECT_EQ(other.firstColumn, -1);
    EXPECT_EQ(other.firstRow, -1);
    EXPECT_EQ(other.lastColumn, 13);
    EXPECT_EQ(other.lastRow, 10);
    ASSERT_EQ(painted.size(), 30u);
    // Cells are walked row by row, so index 7 is row 1, column 1: 1*6 + 1.
    EXPECT_EQ(painted[7].column, 1);
    EXPECT_EQ(painted[7].row, 1);
    EXPECT_EQ(painted[7].x, 80 + 40 + 10);
    EXPECT_EQ(painted[7].y, 80 + 20);
    EXPECT_TRUE(painted[7].drawDot);
    EXPECT_EQ(painted[7].dot.left, 130 + 40);
    EXPECT_EQ(painted[7].dot.bottom, 100 + 41);

    // Every kind 30 before every kind 40, and the last cell first in each.
    const std::vector<std::array<int, 3>> expected = {
        {30, 4, 3}, {30, 1, 1}, {30, 2, 0}, {40, 3, 2}, {40, 2, 0}};
    ASSERT_EQ(gCalls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(gCalls[i].kind, expected[i][0]) << i;
        EXPECT_EQ(gCalls[i].column, expected[i][1]) << i;
        EXPECT_EQ(gCalls[i].row, expected[i][2]) << i;
    }
    EXPECT_EQ(gCalls[1].x, 130);
    // The walk must leave the queue empty, otherwise old overlays would run again and fill it up
    // in the next walk.
    EXPECT_EQ(other.overlayCount, 0);

    // With callAllCells the second callback serves every walked cell; a view
    // over part of the grid walks only what it shows.
    other.callAllCells = 1;
    gCalls.clear();
    EngGridSetOrigin(other, 0, 0);
    // The painter may be absent; overlays are queued and run all the same.
    ASSERT_TRUE(EngGridWalkVisible(other, 0, 0, EngGridRect_s{0, 0, 80, 80}, nullptr, nullptr));
    EXPECT_EQ(other.lastColumn, 1); // pixel (80, 80) lies in the shifted cell (0, 1)
    EXPECT_EQ(other.lastRow, 2);
    int count40 = 0;
    for (const Call& c : gCalls)
        count40 += c.kind == 40;
    // Columns -1 to 1 and rows -1 to 2 are walked, of which 2 by 3 are real cells. Only kind 40 is
    // counted, because the flag on (1, 1) also causes a call of kind 30.
    EXPECT_EQ(count40, 6); // columns 0-1, rows 0-2
}

// Entries are sorted by falling kind as they are queued, and a new entry goes behind those of its
// own kind. Arrivals 30, 40, 30, 40 for columns 0 to 3 therefore end up as columns 1, 3, 0, 2. A
// full queue refuses the entry and does not grow.
TEST_F(HexGridTest, OverlayQueueKeepsDescendingKindsAndFollowsArrival) {
    ASSERT_TRUE(EngGridCreate(other, nullptr, 2, 1, 80, 80, kEngGridHexRows));
    ASSERT_EQ(other.overlayCapacity, 4);
    EXPECT_TRUE(EngGridQueueOverlay(other, EngGridOverlay_s{0, 0, 0, 0, 0, 0, 30}));
    EXPECT_TRUE(EngGridQueueOverlay(other, EngGridOverlay_s{1, 0, 1, 0, 0, 0, 40}));
    EXPECT_TRUE(EngGridQueueOverlay(other, EngGridOverlay_s{2, 0, 0, 0, 0, 0, 30}));
    EXPECT_TRUE(EngGridQueueOverlay(other, EngGridOverlay_s{3, 0, 1, 0, 0, 0, 40}));
    EXPECT_FALSE(EngGridQueueOverlay(other, EngGridOverlay_s{4, 0, 0, 0, 0, 0, 30})); // full
    const int order[4][2] = {{40, 1}, {40, 3}, {30, 0}, {30, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(other.overlays[i].kind, order[i][0]);
        EXPECT_EQ(other.overlays[i].column, order[i][1]);
    }
}

// Sides are numbered like the directions, so side 0 faces neighbour 0. In rows the tips reach 12
// pixels beyond the 80-pixel cell, to -12 and 79 + 12 = 91, because neighbouring rows interlock.
TEST_F(HexGridTest, HexsideLinesOfBothHexKinds) {
    EngGridLine_s sides[6];
    ASSERT_TRUE(EngGridHexsideLines(grid, 0, 0, 0, 0, sides));
    // w 80: m 12, tip columns 39 and 40.
    const int rows2[6][4] = {{79, 12, 79, 67}, {40, 91, 79, 67}, {0, 67, 39, 91},
                             {0, 12, 0, 67},   {0, 12, 39, -12}, {40, -12, 79, 12}};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(sides[s].x0, rows2[s][0]) << s;
        EXPECT_EQ(sides[s].y0, rows2[s][1]) << s;
        EXPECT_EQ(sides[s].x1, rows2[s][2]) << s;
        EXPECT_EQ(sides[s].y1, rows2[s][3]) << s;
    }
    ASSERT_TRUE(EngGridCreate(other, nullptr, 5, 5, 50, 51, kEngGridHexColumns));
    // The left and right tips stand 7 pixels outside the cell, at 50 - 7 = 43 and 99 + 7 = 106.
    // The top side runs from 50 + 7 = 57 to 99 - 7 = 92, and the bottom lies at 25 + 50 = 75.
    ASSERT_TRUE(EngGridHexsideLines(other, 1, 0, 0, 0, sides));
    // Odd column 1: x 50, y shifted 25; h 51 odd: m 7, tips at mid height 25.
    EXPECT_EQ(sides[0].x0, 57);
    EXPECT_EQ(sides[0].y0, 25);
    EXPECT_EQ(sides[0].x1, 92);
    EXPECT_EQ(sides[1].x1, 106);
    EXPECT_EQ(sides[1].y1, 50);
    EXPECT_EQ(sides[3].y0, 75);
    EXPECT_EQ(sides[4].x1, 43);
    MapGeometry_s square = grid;
    square.kind = kEngGridSquare;
    EXPECT_FALSE(EngGridHexsideLines(square, 0, 0, 0, 0, sides));
}

// ---- Save block 4 ----------------------------------------------------------

uint32_t WordAt(const uint8_t* b, size_t off) {
    // Builds the word from single bytes, lowest first, so the result does not depend on the byte
    // order of the machine or on alignment. Each byte is widened before the shift, so a high top
    // byte cannot run into a sign bit.
    return uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
           uint32_t(b[off + 3]) << 24;
}

TEST_F(HexGridTest, BlockImageHasTheFileOffsets) {
    EngGridSetZoom(grid, 8000);
    EngGridSetOrigin(grid, 120, 200);
    grid.dotColour = 0xFF112233;
    grid.outlineColour = 0x80FFFFFF;
    grid.cacheRect[2] = -5;
    MapGeometryImage_s image;
    // The buffer starts out non-zero, so a byte that the writer skips is seen as 0xAB and not
    // taken for a written 0.
    std::memset(image.bytes, 0xAB, sizeof image.bytes);
    MapGeometryToImage(grid, image);
    const uint8_t* b = image.bytes;
    EXPECT_EQ(WordAt(b, 0), 2u);
    EXPECT_EQ(WordAt(b, 4), 184u);
    EXPECT_EQ(WordAt(b, 8), 140u);
    EXPECT_EQ(WordAt(b, 12), 80u);
    EXPECT_EQ(WordAt(b, 16), 80u);
    EXPECT_EQ(WordAt(b, 20), 40u);
    EXPECT_EQ(WordAt(b, 24), 40u);
    EXPECT_EQ(WordAt(b, 36), 0u);
    EXPECT_EQ(WordAt(b, 40), 120u);
    EXPECT_EQ(WordAt(b, 44), 200u);
    EXPECT_EQ(WordAt(b, 48), 8000u);
    EXPECT_EQ(WordAt(b, 52), 160u);
    EXPECT_EQ(WordAt(b, 56), 160u);
    EXPECT_EQ(WordAt(b, 60), uint32_t(grid.viewOffsetX));
    EXPECT_EQ(WordAt(b, 64), uint32_t(grid.viewOffsetY));
    EXPECT_EQ(WordAt(b, 68), 0xFF112233u);
    EXPECT_EQ(WordAt(b, 72), 0x80FFFFFFu);
    EXPECT_EQ(WordAt(b, 80), uint32_t(184 * 140 * 2));
    EXPECT_EQ(WordAt(b, 84), 6u);
    // The live grid has cells and overlays in memory, yet the pointer words must be 0, since an
    // address means nothing in another run.
    for (size_t pointer : {108u, 112u, 120u, 124u})
        EXPECT_EQ(WordAt(b, pointer), 0u) << pointer;
    EXPECT_EQ(WordAt(b, 268), uint32_t(-5));
    for (size_t i = 296; i < 312; ++i)
        EXPECT_EQ(b[i], 0) << i;
}

// No heap is needed, as reading a block only fills in the structure and leaves its pointers null.
// The fixed seed makes each run test the same 20 blocks, so a failing round can be repeated.
TEST(MapGeometryBlock, RoundTripsByteForByte) {
    std::mt19937 random(1234);
    for (int round = 0; round < 20; ++round) {
        uint8_t in[312], out[312];
        for (uint8_t& byte : in)
            byte = uint8_t(random());
        // Pointer words mean nothing in a file; every other byte is carried.
        for (size_t pointer : {108u, 112u, 120u, 124u})
            std::memset(in + pointer, 0, 4);
        MapGeometry_s g = MapGeometryFromBlock(in);
        EXPECT_EQ(g.cells, nullptr);
        EXPECT_EQ(g.overlays, nullptr);
        MapGeometryToBlock(g, out);
        ASSERT_EQ(std::memcmp(in, out, 312), 0) << "round " << round;
    }
    // Stored pointer words are ignored on reading and written as 0.
    uint8_t in[312], out[312];
    std::memset(in, 0x5A, sizeof in);
    MapGeometry_s g = MapGeometryFromBlock(in);
    EXPECT_EQ(g.cells, nullptr);
    EXPECT_EQ(g.cellCallback, nullptr);
    EXPECT_EQ(g.cellCallback2, nullptr);
    EXPECT_EQ(g.zoom, 0x5A5A5A5A);
    MapGeometryToBlock(g, out);
    for (size_t i = 0; i < 312; ++i) {
        // The pointer words cover bytes 108 to 115 and 120 to 127. The word at 116 between them is
        // ordinary data and must be carried.
        bool pointer = (i >= 108 && i < 116) || (i >= 120 && i < 128);
        EXPECT_EQ(out[i], pointer ? 0 : 0x5A) << i;
    }
}

// A stored zoom that is not a step of the map falls back to 4000, the zoom the grid was created
// with. 6000 lies between two steps and is refused just like 0 or a negative value.
TEST_F(HexGridTest, SavedZoomIsTakenOnlyWhenItIsAZoomStepOfTheMap) {
    struct Case {
        int32_t stored, expected;
    } cases[] = {{8000, 8000}, {2000, 2000}, {12000, 12000}, {0, 4000},         {-4000, 4000},
                 {6000, 4000}, {3999, 4000}, {12001, 4000},  {INT32_MIN, 4000}, {90, 4000}};
    for (const auto& c : cases) {
        // The grid is built anew for each case, so that the zoom taken in one case cannot pass for
        // the fallback in the next.
        ASSERT_TRUE(EngGridCreate(grid, nullptr, 184, 140, 80, 80, kEngGridHexRows));
        EngGridSetOrigin(grid, 160, 80);
        MapGeometryImage_s image{};
        MapGeometry_s stored{};
        stored.zoom = c.stored;
        // Width and view position are stored with values that differ from the live grid, to prove
        // that they are not taken over. Only the zoom and the two colours are.
        stored.width = 9999;
        stored.viewX = 31;
        stored.dotColour = 0xFF00FF00;
        stored.outlineColour = 0xFF0000FF;
        stored.cacheZoom = 8000;
        MapGeometryToImage(stored, image);
        // Neither the live 4000 nor the stored 8000 may survive: the cache zoom has to end at 0.
        grid.cacheZoom = 4000;
        MapGeometryApplySaved(grid, image);
        EXPECT_EQ(grid.zoom, c.expected) << c.stored;
        // The zoomed sizes must follow the accepted zoom: at 12000 a cell is 80 * 12000 / 4000 =
        // 240 wide and the view offset is 480.
        EXPECT_EQ(grid.zoomedCellWidth, 80 * c.expected / 4000) << c.stored;
        EXPECT_EQ(grid.viewOffsetX, 160 * c.expected / 4000) << c.stored;
        EXPECT_EQ(grid.dotColour, 0xFF00FF00u);
        EXPECT_EQ(grid.outlineColour, 0xFF0000FFu);
        EXPECT_EQ(grid.cacheZoom, 0);
        EXPECT_EQ(grid.width, 184); // rebuilt, not taken
        EXPECT_EQ(grid.viewX, 160);
    }
    for (int32_t zoom : {2000, 4000, 8000, 10000, 12000})
        EXPECT_TRUE(IsMapZoomStep(zoom));
    // Being a multiple of 2000 is not enough, as 6000 and 14000 show.
    for (int32_t zoom : {0, -2000, 6000, 1, 14000, 4001})
        EXPECT_FALSE(IsMapZoomStep(zoom));
}

} // namespace
