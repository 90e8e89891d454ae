// Traces over the rail and sea network, source searches, location links,
// the nearest stocked location and railheads.
#include "turn/supply/network_traces.h"

#include <gtest/gtest.h>

#include <vector>

#include "state/queries/route_hex_list.h"
#include "tests/turn/supply/supply_world.h"

namespace {

class TraceWorld : public SupplyWorld {
  public:
    // A long Axis rail line on row 75 from x 20 to x 61 (play area widened).
    void LongLine() {
        w.PlayArea(15, 60, 80, 80);
        w.ControlRect(15, 60, 70, 80, 1);
        w.RailLine(20, 75, 61, 75);
    }
};

TEST_F(TraceWorld, SourceSearchWalksBackAlongTheRailAndListsThePath) {
    LongLine();
    const int stocked = City("Depot", {20, 75}, 1);
    w.CityStores(stocked, {.supply = 500, .supplyReq = 100});
    const int far = City("Far", {61, 75}, 1);
    w.CityStores(far, {.supply = 0, .supplyReq = 100});
    // Only the stocked location seeds a plain supply trace.
    EXPECT_EQ(TraceRailNetwork(1, kStoreSupplies, 0), 1);
    EXPECT_TRUE(IsTraceMarked(40, 75));
    EXPECT_FALSE(IsTraceMarked(40, 74));
    ClearHexList();
    // 40 rail hexes lie between the two.
    EXPECT_EQ(FindRailNetworkSource(1, 61, 75), stocked);
    EXPECT_EQ(gHexListCount, 40);
    EXPECT_EQ(gHexList[0].x, 60);
    EXPECT_EQ(gHexList[39].x, 21);
    // Mode 1 also seeds a store above half the requirement.
    w.CityStores(far, {.supply = 51});
    EXPECT_EQ(TraceRailNetwork(1, kStoreSupplies, 1), 2);
    EXPECT_EQ(TraceRailNetwork(1, kStoreSupplies, 0), 1);
    // Mode 2 of the rail-and-sea trace seeds every location of the side.
    EXPECT_EQ(TraceSupplyNetwork(1, kStoreSupplies, 2), 3); // the source location too
}

TEST_F(TraceWorld, DamagedRailBreaksTheTraceUnlessAnotherRouteGoesAround) {
    LongLine();
    const int stocked = City("Depot", {20, 75}, 1);
    w.CityStores(stocked, {.supply = 500});
    w.RailDamage(40, 75, 1);
    TraceRailNetwork(1, kStoreSupplies, 0);
    EXPECT_TRUE(IsTraceMarked(39, 75));
    EXPECT_FALSE(IsTraceMarked(40, 75));
    EXPECT_FALSE(IsTraceMarked(41, 75));
    EXPECT_EQ(FindRailNetworkSource(1, 50, 75), 0);
    // A loop north around the damaged hex.
    w.RailLine(38, 75, 38, 72);
    w.RailLine(38, 72, 43, 72);
    w.RailLine(43, 72, 43, 75);
    TraceRailNetwork(1, kStoreSupplies, 0);
    EXPECT_FALSE(IsTraceMarked(40, 75));
    EXPECT_TRUE(IsTraceMarked(41, 75));
    EXPECT_EQ(FindRailNetworkSource(1, 50, 75), stocked);
}

TEST_F(TraceWorld, FixedSourcesSeedKindFourAndKindFiveSeedsNothing) {
    // The first fixed hex of side 1 is (6, 87): give it rail eastward.
    w.PlayArea(2, 80, 30, 95);
    w.ControlRect(2, 80, 30, 95, 1);
    w.RailLine(6, 87, 12, 87);
    EXPECT_EQ(TraceRailNetwork(1, kStoreSources, 0), 4 + 0);
    EXPECT_TRUE(IsTraceMarked(12, 87));
    EXPECT_EQ(gTraceMarks[6 * 140 + 87].source, 1);
    ClearHexList();
    EXPECT_EQ(FindRailNetworkSource(1, 12, 87), 1);
    // The rail trace also seeds the extra supply hex, the rail-and-sea one not.
    w.SupplyHex(1, 20, 90);
    EXPECT_EQ(TraceRailNetwork(1, kStoreSources, 0), 5);
    EXPECT_EQ(gTraceMarks[20 * 140 + 90].source, 5);
    EXPECT_EQ(TraceSupplyNetwork(1, kStoreSources, 0), 4);
    EXPECT_FALSE(IsTraceMarked(20, 90));
    EXPECT_EQ(TraceSupplyNetwork(1, 5, 0), 0);
    EXPECT_FALSE(IsTraceMarked(6, 87));
    EXPECT_FALSE(IsTraceMarked(12, 87));
}

// The rail-and-sea trace accepts seeds anywhere below 300 by 300, but only
// hexes of the 184 by 140 work grid carry marks: a seed beyond the grid
// counts and marks nothing. Marked as it stands, (10, 150) would land on the
// cell of (11, 10) and (190, 5) past the end of the marks.
TEST_F(TraceWorld, SupplyTraceSeedsBeyondTheGridCountButMarkNothing) {
    gCities.city[source].player = 0; // the far seed alone
    for (const Hex far : {Hex{10, 150}, Hex{190, 5}, Hex{183, 140}}) {
        const int seed = City("Far Seed", {64, 64}, 1);
        w.CityStores(seed, {.supply = 500});
        gCities.city[seed].x = int16_t(far.x);
        gCities.city[seed].y = int16_t(far.y);
        const int32_t searchGeneration = gSearchGeneration;
        std::vector<TraceMark_s> searchMarks(gSearchMarks, gSearchMarks + kWorkGridCells);
        // Mode 2 seeds every location of the side with its nation set.
        EXPECT_EQ(TraceSupplyNetwork(1, kStoreSupplies, 2), 1) << far.x << "," << far.y;
        const int32_t gen = gTraceGeneration;
        int marked = 0;
        for (int i = 0; i < kWorkGridCells; ++i)
            if (gTraceMarks[i].generation == gen) ++marked;
        EXPECT_EQ(marked, 0) << far.x << "," << far.y;
        EXPECT_FALSE(IsTraceMarked(11, 10));
        // Nothing beyond the marks was written either.
        EXPECT_EQ(gSearchGeneration, searchGeneration);
        for (int i = 0; i < kWorkGridCells; ++i)
            ASSERT_EQ(gSearchMarks[i].generation, searchMarks[size_t(i)].generation) << i;
        gCities.city[seed].player = 0;
    }
    // The rail-only trace keeps its own bound (x below 184, y below 140): a
    // seed there is not even counted.
    const int beyond = City("Beyond", {64, 66}, 1);
    w.CityStores(beyond, {.supply = 500});
    gCities.city[beyond].x = 10;
    gCities.city[beyond].y = 150;
    EXPECT_EQ(TraceRailNetwork(1, kStoreSupplies, 0), 0);
}

TEST_F(TraceWorld, GenerationsWrapAndClearTheMarks) {
    const int stocked = City("Depot", {64, 70}, 1);
    w.CityStores(stocked, {.supply = 500});
    gTraceGeneration = 19998;
    TraceRailNetwork(1, kStoreSupplies, 0);
    EXPECT_EQ(gTraceGeneration, 19999);
    EXPECT_TRUE(IsTraceMarked(68, 70));
    TraceRailNetwork(1, kStoreSupplies, 0);
    EXPECT_EQ(gTraceGeneration, 1);
    EXPECT_TRUE(IsTraceMarked(68, 70));
    EXPECT_EQ(gTraceMarks[30 * 140 + 30].generation, 0); // cleared, not left at 19999
}

TEST_F(TraceWorld, LocationsAreLinkedByTraceGridOrOffTheMap) {
    BuildSupplyGrids();
    const int onGrid = City("On Grid", {66, 70}, 1);
    const int offMap = w.AddCityAt(120, "Off Map", 1, 1, 1, 1);
    gCities.city[offMap].x = 0;
    gCities.city[offMap].y = 5;
    // An Axis location in Soviet ground: the Axis grid never gets there.
    const int cut = City("Cut", {75, 75}, 1);
    w.CityLinked(cut, true);
    const int soviet = City("Soviet", {75, 76}, 2);
    w.CityLinked(soviet, true);
    CheckCityLinkToSupplyGrid(1);
    EXPECT_EQ(gCities.city[onGrid].linkedToMain, 1);
    EXPECT_EQ(gCities.city[offMap].linkedToMain, 1);
    EXPECT_EQ(gCities.city[cut].linkedToMain, 0);
    EXPECT_EQ(gCities.city[soviet].linkedToMain, 1); // the other side's: untouched
    // The fixed source hexes' trace links a location on their rail even
    // where the grid does not reach.
    w.PlayArea(2, 80, 30, 95);
    w.ControlRect(2, 80, 30, 95, 1);
    w.RailLine(6, 87, 12, 87);
    const int railTown = City("Rail Town", {12, 87}, 1);
    w.Control(12, 87, 2); // the grid of side 1 cannot enter it
    gCities.city[railTown].player = 1;
    CheckCityLinkToSupplyGrid(1);
    EXPECT_EQ(gCities.city[railTown].linkedToMain, 1);
}

TEST_F(TraceWorld, ACutPortIsLinkedBySeaWithinEightyNineWaterHexes) {
    // Water along row 62 from x 10 to x 110; a linked port at the west end,
    // an unlinked one at the east end.
    w.PlayArea(5, 55, 120, 80);
    for (int x = 10; x <= 110; ++x)
        w.Terrain(x, 62, kTerrainWater);
    w.ControlRect(5, 55, 120, 61, 1);
    const int home = Port("Home", {10, 61}, 1, 200);
    w.CityLinked(home, true);
    auto distantPort = [&](int x) {
        const int p = Port("Away", {x, 61}, 1, 200);
        w.CityLinked(p, false);
        return p;
    };
    // The search from a port starts with 90 and walks the water westward
    // until a Water hex lies next to the home port: from x 105 the chain is
    // longer than 89 hexes, from x 60 it is not.
    const int nearPort = distantPort(105);
    EXPECT_EQ(LinkPortBySea(1, 105, 61), 0);
    const int reachable = distantPort(60);
    EXPECT_EQ(LinkPortBySea(1, 60, 61), home);
    LinkPortCitiesBySea(1);
    EXPECT_EQ(gCities.city[reachable].linkedToMain, 1);
    EXPECT_EQ(gCities.city[nearPort].linkedToMain, 0);
    EXPECT_EQ(FindLinkedPortNextTo(1, 11, 62), home);
    EXPECT_EQ(FindLinkedPortNextTo(2, 11, 62), 0);
}

TEST_F(TraceWorld, NearestStockedLocationThresholds) {
    const int start = City("Start", {64, 70}, 1);
    w.CityLinked(start, true);
    w.CityStores(start, {.supply = 95, .supplyReq = 100});
    const int neighbour = City("Next", {66, 70}, 1);
    w.CityLinked(neighbour, true);
    w.CityStores(neighbour, {.supply = 95, .supplyReq = 100});
    // Above 90 % in the start hex.
    EXPECT_EQ(FindNearestStockedCity(64, 70, kStoreSupplies, true), start);
    // Reached as a neighbour it needs more than 90 % + 10.
    w.CityStores(start, {.supply = 0});
    EXPECT_EQ(FindNearestStockedCity(64, 70, kStoreSupplies, true), 0);
    w.CityStores(neighbour, {.supply = 101});
    EXPECT_EQ(FindNearestStockedCity(64, 70, kStoreSupplies, true), neighbour);
    // Unlinked: only when linked ones are not required.
    w.CityLinked(neighbour, false);
    EXPECT_EQ(FindNearestStockedCity(64, 70, kStoreSupplies, true), 0);
    EXPECT_EQ(FindNearestStockedCity(64, 70, kStoreSupplies, false), neighbour);
    // Kind 4: a linked location in the start hex at once, else the first
    // linked one reached.
    w.CityLinked(neighbour, true);
    EXPECT_EQ(FindNearestStockedCity(64, 70, kStoreSources, true), start);
    w.CityLinked(start, false);
    EXPECT_EQ(FindNearestStockedCity(64, 70, kStoreSources, true), neighbour);
    // Oil: more than 10 above the requirement.
    w.CityStores(neighbour, {.oil = 20, .oilReq = 10});
    EXPECT_EQ(FindNearestStockedCity(64, 70, kStoreOil, true), 0);
    w.CityStores(neighbour, {.oil = 21});
    EXPECT_EQ(FindNearestStockedCity(64, 70, kStoreOil, true), neighbour);
}

TEST_F(TraceWorld, RailheadsOnTheNetOutsideEnemyZones) {
    const int depot = City("Depot", {62, 72}, 1);
    w.CityLinked(depot, true);
    w.RailLine(62, 70, 62, 72);
    BuildSupplyGrids();
    HexXY_s out{};
    // From a hex north of the line: the nearest rail hex on the net.
    FindNearestRailhead(1, 66, 66, &out, 20);
    ASSERT_GT(out.x, 0);
    EXPECT_EQ(out.y, 70);
    EXPECT_GE(gSupplyGrid[out.x * 140 + out.y], 1);
    EXPECT_LE(gSupplyGrid[out.x * 140 + out.y], 999);
    const HexXY_s first = out;
    // In the enemy's zone of control it is passed over unless the side has
    // combat units there.
    HexControlAt(first.x, first.y).zoc |= 1 << 2;
    FindNearestRailhead(1, 66, 66, &out, 20);
    EXPECT_FALSE(out.x == first.x && out.y == first.y);
    Unit({first.x, first.y}, foot);
    FindNearestRailhead(1, 66, 66, &out, 20);
    EXPECT_EQ(out.x, first.x);
    EXPECT_EQ(out.y, first.y);
    // Too small a budget finds nothing.
    FindNearestRailhead(1, 66, 60, &out, 3);
    EXPECT_EQ(out.x, -1);
    EXPECT_EQ(out.y, -1);
    // The rail hex the computer opponent marches to: the nearest with room.
    FindNearestRailHex(1, 64, 68, &out);
    EXPECT_EQ(out.y, 70);
}

TEST(HexQueue, RingKeepsOneSlotFreeAndDropsWhenFull) {
    HexQueue_s q = HexQueueAlloc(4);
    for (int i = 0; i < 5; ++i)
        HexQueuePush(q, i, i, i * 10);
    int x = 0, y = 0, v = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(HexQueuePop(q, &x, &y, &v));
        EXPECT_EQ(x, i);
        EXPECT_EQ(v, i * 10);
    }
    EXPECT_FALSE(HexQueuePop(q, &x, &y, &v));
    EXPECT_EQ(x, 0);
    EXPECT_TRUE(q.overflowed);
    HexQueueFree(q);
    HexQueue_s none = HexQueueAlloc(0);
    HexQueuePush(none, 1, 1, 1);
    EXPECT_TRUE(HexQueueEmpty(none));
}

// A freed queue is handed to the next search of its size: it comes back
// empty, not overflowed, with its whole capacity, and two searches held at
// once never share one.
TEST(HexQueue, AFreedQueueComesBackEmptyAndIsNeverShared) {
    HexQueue_s first = HexQueueAlloc(4);
    for (int i = 0; i < 5; ++i)
        HexQueuePush(first, i, i, i);
    ASSERT_TRUE(first.overflowed);
    const HexXY_s* cells = first.cells;
    HexQueueFree(first);
    EXPECT_EQ(first.cells, nullptr);

    HexQueue_s again = HexQueueAlloc(4);
    HexQueue_s other = HexQueueAlloc(4);
    EXPECT_EQ(again.cells, cells);
    EXPECT_NE(other.cells, again.cells);
    EXPECT_TRUE(HexQueueEmpty(again));
    EXPECT_FALSE(again.overflowed);
    EXPECT_EQ(again.capacity, 4);
    for (int i = 0; i < 3; ++i)
        HexQueuePush(again, 7, i, 1);
    EXPECT_FALSE(again.overflowed);
    int x = 0, y = 0, v = 0;
    ASSERT_TRUE(HexQueuePop(again, &x, &y, &v));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 0);
    // A queue of another size is not taken from the stock.
    HexQueue_s larger = HexQueueAlloc(8);
    EXPECT_EQ(larger.capacity, 8);
    EXPECT_NE(larger.cells, cells);
    HexQueueFree(again);
    HexQueueFree(other);
    HexQueueFree(larger);
}

} // namespace
