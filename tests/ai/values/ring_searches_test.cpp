// The ring searches against a plain search of every hex in order of
// distance, then x, then y; and the neighbour tests.
#include "ai/values/ring_searches.h"

#include <gtest/gtest.h>

#include <functional>

#include "ai/values/ai_tables.h"
#include "ground/routes/hex_searches.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

struct RingWorld_s {
    FixtureWorld_c w;
    int div = 0, fort = 0, hqOb = 0;

    RingWorld_s() {
        w.Clear();
        w.PlayArea(30, 30, 110, 110);
        w.Turn(3, 30);
        const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10, .weapons = {}});
        div = w.AddObType({.suffix = "Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        fort = w.AddObType({.suffix = "Fortified Zone", .type = 20, .obClass = 1, .toe = {{squad, 10}}});
        hqOb = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
    }
    int Unit(int side, int x, int y, int obType = 0) {
        const int id = w.AddUnit(
            {.name = "U", .nat = side == 1 ? 1 : 12, .x = x, .y = y, .obType = obType ? obType : div});
        w.LinkUnitsIntoHexes();
        return id;
    }
    // A main-line point of the given sector HQ at (x, y).
    void LinePoint(int x, int y, int hq) {
        const int j = gFrontPointCount > 0 ? gFrontPointCount : 1;
        gFrontPoints[j] = FrontPoint_s{};
        gFrontPoints[j].x = x;
        gFrontPoints[j].y = y;
        gFrontPoints[j].frontHq = hq;
        gFrontLineIndex[WorkGridIndex(x, y)] = int16_t(j);
        gFrontPointCount = j + 1;
        gFrontPointsUsed = gFrontPointCount;
    }
};

using HexTest = std::function<bool(int, int)>;

// Every hex of the rings first .. last, nearest first, then by x, then y.
uint64_t PlainNearest(int x, int y, int first, int last, const HexTest& ok) {
    for (int r = first; r <= last; ++r)
        for (int hx = 0; hx < 184; ++hx)
            for (int hy = 0; hy < 140; ++hy)
                if (HexDistance(x, y, hx, hy) == r && ok(hx, hy)) return PackHex(hx, hy);
    return 0;
}

bool UnmannedLineNext(int x, int y) {
    for (int dir = 0; dir < 6; ++dir) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, dir, &nx, &ny)) continue;
        const int v = FrontLineIndexAt(nx, ny);
        if (v > 0 && v < gFrontPointCount && ListCombatUnitsInHex(nx, ny, gGameState.playerSide) == 0)
            return true;
    }
    return false;
}

bool HasFort(int x, int y) {
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].x == x && gUnits[id].y == y && GetUnitObType(id) == 20) return true;
    return false;
}

int SideUnits(int x, int y, int side, bool combatOnly) {
    int n = 0;
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.x == x && u.y == y && u.player == side && (!combatOnly || IsCombatUnit(id))) ++n;
    }
    return n;
}

bool OwnHex(int x, int y, int side) {
    return HexControlAt(x, y).owner == side && IsHexInPlayArea(x, y);
}

HexTest PlacementTest(int side, int maxUnits) {
    return [=](int x, int y) {
        if (!OwnHex(x, y, side) || IsWaterHex(x, y) || SideUnits(x, y, side, false) >= maxUnits) return false;
        return HasFort(x, y) || (!IsEnemyControlAdjacent(x, y, side) && !UnmannedLineNext(x, y));
    };
}

HexTest RailTest(int side, int maxUnits) {
    return [=](int x, int y) {
        if (!OwnHex(x, y, side) || SideUnits(x, y, side, false) >= maxUnits ||
            SideUnits(x, y, side, true) >= maxUnits)
            return false;
        const Hex_s& h = HexAt(x, y);
        return (side == 1 ? h.railAxis : h.railSoviet) != 0 && !IsEnemyControlAdjacent(x, y, side) &&
               !UnmannedLineNext(x, y);
    };
}

HexTest SectorTest(int side, int maxUnits, int hq) {
    return [=](int x, int y) {
        const int v = FrontLineIndexAt(x, y);
        if (!OwnHex(x, y, side) || v <= 0 || SideUnits(x, y, side, false) >= maxUnits) return false;
        if (!HasFort(x, y) && (IsEnemyControlAdjacent(x, y, side) || UnmannedLineNext(x, y))) return false;
        return gFrontPoints[v].frontHq == hq;
    };
}

// A scattered world: control in patches, units, forts, rails, water and a
// line of two sectors; every search from many centres meets the plain one.
TEST(RingSearches, MatchThePlainSearchInRingOrder) {
    RingWorld_s t;
    uint32_t seed = 977;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int x = 30; x < 110; ++x)
        for (int y = 30; y < 110; ++y) {
            const int roll = next(100);
            t.w.Control(x, y, roll < 55 ? 1 : roll < 95 ? 2 : 0);
            // Water holds no control here: the enemy-control test clears
            // what it finds there, and both searches must see one world.
            if (next(100) < 4) {
                t.w.Terrain(x, y, kTerrainWater);
                t.w.Control(x, y, 0);
            }
            if (next(100) < 30) t.w.Rail(x, y, next(6));
        }
    t.w.RailMasksByOwner();
    for (int i = 0; i < 260; ++i) {
        const int x = 32 + next(76), y = 32 + next(76);
        const int side = HexControlAt(x, y).owner == 2 ? 2 : 1;
        t.Unit(side, x, y, next(10) == 0 ? t.fort : next(12) == 0 ? t.hqOb : t.div);
    }
    for (int i = 0; i < 120; ++i) {
        const int x = 40 + next(60), y = 40 + next(60);
        if (HexControlAt(x, y).owner == 1 && FrontLineIndexAt(x, y) == 0) t.LinePoint(x, y, 100 + next(2));
    }
    ASSERT_GT(gFrontPointCount, 50);
    int found = 0;
    for (int i = 0; i < 40; ++i) {
        const int x = 35 + next(70), y = 35 + next(70);
        for (int side = 1; side <= 2; ++side)
            for (int maxUnits : {1, 2}) {
                SCOPED_TRACE(testing::Message()
                             << "(" << x << ", " << y << ") side " << side << " max " << maxUnits);
                const uint64_t place = FindPlacementHexNear(x, y, side, maxUnits);
                EXPECT_EQ(place, PlainNearest(x, y, 1, 10, PlacementTest(side, maxUnits)));
                EXPECT_EQ(FindRailHexNear(x, y, side, maxUnits),
                          PlainNearest(x, y, 3, 6, RailTest(side, maxUnits)));
                for (int hq : {100, 101})
                    EXPECT_EQ(FindSectorLineHexNear(x, y, side, maxUnits, hq),
                              PlainNearest(x, y, 1, 5, SectorTest(side, maxUnits, hq)));
                found += place != 0;
            }
    }
    EXPECT_GT(found, 40); // the searches found hexes, not only none
}

// With only the hex straight below the centre open, each search finds it
// at every ring it scans, and none beyond its rings.
TEST(RingSearches, FindTheHexStraightBelowTheCentre) {
    struct Case_s {
        const char* name;
        int first, last;
        std::function<uint64_t(int, int)> search;
    };
    const Case_s cases[] = {
        {"placement", 1, 10, [](int x, int y) { return FindPlacementHexNear(x, y, 1, 1); }},
        {"rail", 3, 6, [](int x, int y) { return FindRailHexNear(x, y, 1, 1); }},
        {"sector line", 1, 5, [](int x, int y) { return FindSectorLineHexNear(x, y, 1, 1, 7); }},
    };
    for (const Case_s& c : cases)
        for (int r = 0; r <= 12; ++r)
            for (int cx : {60, 61})
                for (int cy : {50, 51}) {
                    SCOPED_TRACE(testing::Message()
                                 << c.name << " ring " << r << " from (" << cx << ", " << cy << ")");
                    RingWorld_s t;
                    t.w.ControlRect(30, 30, 109, 109, 0);
                    t.w.Control(cx, cy + r, 1);
                    t.w.Rail(cx, cy + r, 0);
                    t.w.RailMasksByOwner();
                    t.LinePoint(cx, cy + r, 7);
                    const bool inRange = r >= c.first && r <= c.last;
                    EXPECT_EQ(c.search(cx, cy), inRange ? PackHex(cx, cy + r) : 0);
                }
}

// A hex with a Fort unit is taken as soon as the scan meets it, even next to
// enemy control or beside an unmanned stretch of the line; without the fort
// the scan goes on past it. Water and full hexes are passed over.
TEST(RingSearches, FortHexTakenAtOnceAndOtherHexesTested) {
    RingWorld_s t;
    t.w.ControlRect(30, 30, 109, 109, 1);
    // Ring 1 of (60, 50) in scan order starts at column 59.
    uint64_t ring1[6];
    int n = 0;
    for (int x = 59; x <= 61; ++x)
        for (int y = 49; y <= 51; ++y)
            if (HexDistance(60, 50, x, y) == 1) ring1[n++] = PackHex(x, y);
    ASSERT_EQ(n, 6);
    const int ax = PackedHexX(ring1[0]), ay = PackedHexY(ring1[0]);
    EXPECT_EQ(FindPlacementHexNear(60, 50, 1, 1), ring1[0]);
    // Enemy control beside the first hex (and not beside the second).
    t.w.Control(ax - 1, ay, 2);
    ASSERT_TRUE(IsEnemyControlAdjacent(ax, ay, 1));
    const uint64_t second = FindPlacementHexNear(60, 50, 1, 1);
    EXPECT_NE(second, ring1[0]);
    EXPECT_EQ(second, PlainNearest(60, 50, 1, 10, PlacementTest(1, 1)));
    // A Fort unit there: taken at once with room for it (maxUnits 2).
    t.Unit(1, ax, ay, t.fort);
    EXPECT_EQ(FindPlacementHexNear(60, 50, 1, 2), ring1[0]);
    EXPECT_EQ(FindPlacementHexNear(60, 50, 1, 1), second); // full
    // Held as a line hex of the sector, the fort hex is taken there too.
    t.LinePoint(ax, ay, 5);
    EXPECT_EQ(FindSectorLineHexNear(60, 50, 1, 2, 5), ring1[0]);
    EXPECT_EQ(FindSectorLineHexNear(60, 50, 1, 2, 6), 0u);

    // An unmanned main-line hex beside a hex keeps units away from it.
    RingWorld_s u;
    u.w.ControlRect(30, 30, 109, 109, 1);
    u.LinePoint(PackedHexX(ring1[0]) - 1, PackedHexY(ring1[0]), 5);
    EXPECT_TRUE(IsNextToUnmannedLineHex(PackedHexX(ring1[0]), PackedHexY(ring1[0])));
    EXPECT_TRUE(IsNextToLineHex(PackedHexX(ring1[0]), PackedHexY(ring1[0])));
    EXPECT_NE(FindPlacementHexNear(60, 50, 1, 1), ring1[0]);
    u.Unit(1, PackedHexX(ring1[0]) - 1, PackedHexY(ring1[0])); // manned now
    EXPECT_FALSE(IsNextToUnmannedLineHex(PackedHexX(ring1[0]), PackedHexY(ring1[0])));
    EXPECT_EQ(FindPlacementHexNear(60, 50, 1, 1), ring1[0]);
    // Water the side's ports command reads as its own; no unit goes there.
    u.w.Terrain(PackedHexX(ring1[0]), PackedHexY(ring1[0]), kTerrainWater);
    EXPECT_EQ(FindPlacementHexNear(60, 50, 1, 1), ring1[1]);
}

TEST(RingSearches, SupplyLinkedNeighbour) {
    RingWorld_s t;
    t.w.ControlRect(30, 30, 109, 109, 2);
    t.w.Control(61, 50, 1);
    EXPECT_FALSE(IsNextToSupplyLinkedHex(60, 50, 1)); // not reached by the supply grid
    gSupplyGrid[WorkGridIndex(61, 50)] = 5;
    EXPECT_TRUE(IsNextToSupplyLinkedHex(60, 50, 1));
    EXPECT_FALSE(IsNextToSupplyLinkedHex(60, 50, 2)); // the Soviet hexes around are not reached
    HexControlAt(61, 50).owner = 2; // taken since the turn began: still the side's at its start
    EXPECT_TRUE(IsNextToSupplyLinkedHex(60, 50, 1));
    t.w.Terrain(61, 50, kTerrainWater);
    EXPECT_FALSE(IsNextToSupplyLinkedHex(60, 50, 1));
    gSupplyGrid[WorkGridIndex(61, 50)] = 0;
}

// An enemy reserve near a hex: a combat unit of the side not to move in
// reserve, nearer than 7 hexes, with half its movement points left reaching
// the distance.
TEST(RingSearches, EnemyReserveNearAndEngineers) {
    struct Case_s {
        const char* what;
        int side, dx, cur, status, obType; // obType 0: a division, -1 the HQ type
        bool near;
    };
    const Case_s cases[] = {
        {"in reach", 2, 4, 8, kUnitStatusReserve, 0, true},
        {"half its points fall short", 2, 4, 7, kUnitStatusReserve, 0, false},
        {"next to the hex", 2, 1, 2, kUnitStatusReserve, 0, true},
        {"on the hex with no points", 2, 0, 0, kUnitStatusReserve, 0, true},
        {"six hexes away", 2, 6, 12, kUnitStatusReserve, 0, true},
        {"seven hexes away", 2, 7, 40, kUnitStatusReserve, 0, false},
        {"not in reserve", 2, 2, 20, 0, 0, false},
        {"static", 2, 2, 20, 7, 0, false},
        {"own side", 1, 2, 20, kUnitStatusReserve, 0, false},
        {"an HQ", 2, 2, 20, kUnitStatusReserve, -1, false},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.what);
        RingWorld_s u;
        u.w.SideToMove(1);
        const int ob = c.obType < 0 ? u.hqOb : u.div;
        const int id = u.Unit(c.side, 60 + c.dx, 50, ob);
        if (c.obType < 0) gUnits[id].hq = 4;
        gUnits[id].cur = int16_t(c.cur);
        gGameState.unitStatus[id] = uint8_t(c.status);
        ASSERT_EQ(UnitHexDistance(id, 60, 50), c.dx);
        EXPECT_EQ(IsEnemyReserveNear(60, 50), c.near);
        gGameState.unitStatus[id] = 0;
    }
    RingWorld_s t;
    const int eng = t.w.AddObType({.suffix = "Engineer Battalion", .type = 15, .obClass = 1, .toe = {}});
    const int sapper = t.Unit(1, 60, 50, eng);
    const int line = t.Unit(1, 60, 51);
    EXPECT_TRUE(IsEngineerUnit(sapper));
    EXPECT_FALSE(IsEngineerUnit(line));
}

} // namespace
