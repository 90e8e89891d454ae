/*
 * Searches the map for hexes and units that computer orders need, and moves or creates garrisons
 * at fixed Soviet places. Most searches take the first hex that passes a test, so the scan order
 * decides between equal candidates. They read the shared control, supply and mark grids, which
 * must be up to date beforehand; marks set by MarkDefenceNeighbours are what the marked-hex
 * searches look for. Packed hexes use 0 for none, but FindStrengthGapHex falls back to its
 * starting hex.
 */
#include "ai/orders/area_searches.h"

#include <algorithm>
#include <cstdlib>

#include "ai/orders/ai_orders.h"
#include "ai/values/map_regions.h"
#include "ai/orders/soviet_forces.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_unit_scan.h"
#include "ai/values/enemy_distance.h"
#include "ai/values/ring_scan.h"
#include "ai/values/ring_searches.h"
#include "ground/move/entry_cost.h"
#include "ground/move/move_execution.h"
#include "state/queries/adjacency.h"
#include "state/queries/crossings.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "turn/forts/fort_values.h"

namespace area_searches {
namespace {

constexpr int kFullHex = 3; // units that fill a hex for these searches
// Nearest rows first, the lower y before the higher. A prefix of the table gives a narrower band:
// 9 entries reach 4 rows either way, all 15 reach 7.
constexpr int kBandOffsets[15] = {0, -1, 1, -2, 2, -3, 3, -4, 4, -5, 5, -6, 6, -7, 7};

// Testing the map first lets scans such as ScanBand run past the edge without reading control data
// there.
bool AreaHeldBy(int x, int y, int side) {
    return IsHexOnRulesMap(x, y) && HexControlAt(x, y).owner == side;
}

bool StartOwnedBy(int x, int y, int side) {
    return IsHexOnRulesMap(x, y) && HexControlAt(x, y).startOwner == side;
}

// Counts the units of both sides, unlike ListSideUnitsInHex.
int UnitsIn(int x, int y) {
    return ListUnitsInHex(x, y, UnitListFilter::kAll);
}

// A Soviet-held hex marked `mark` with room left.
bool IsMarkedSovietHex(int x, int y, int mark) {
    return AreaHeldBy(x, y, kSideSoviet) && AiHexMarkAt(x, y) == mark && UnitsIn(x, y) < kFullHex;
}

// The first hex of the rows base + offset (the first `offsets` of the band
// order) over columns first .. last that passes the test.
template <class Test> uint64_t ScanBand(int first, int last, int base, int offsets, Test test) {
    // Rows are the outer loop, so a match in a nearer row wins over any column of a further one.
    for (int i = 0; i < offsets; ++i) {
        const int y = base + kBandOffsets[i];
        for (int x = first; x <= last; ++x)
            if (test(x, y)) return PackHex(x, y);
    }
    return 0;
}

// A test that returns false for every neighbour turns this into a plain visit of all of them;
// MarkDefenceNeighbours and CountRouteMarkNeighbours use it that way.
template <class Test> uint64_t FirstNeighbour(int x, int y, Test test) {
    for (int dir = 0; dir < kHexDirections; ++dir) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, dir, &nx, &ny) && test(nx, ny, dir)) return PackHex(nx, ny);
    }
    return 0;
}

// A hex the side on move supplies from and may fall back to.
bool IsSupplyHexOfMover(int x, int y) {
    const int side = AiMover();
    return StartOwnedBy(x, y, side) && SupplyGridAt(x, y) > 0 && CountAdjacentEnemyStacks(x, y, side) < 3;
}

void SetMark(int x, int y, int value) {
    // A negative index means the hex has no cell in the work grid, and the mark is dropped.
    const int i = WorkGridIndex(x, y);
    if (i >= 0) gAiHexMarks[i] = int16_t(value);
}

bool IsAreaHqUnit(const Unit_s& u) {
    return u.hq > 0;
}

// A unit left where it is by MakeRoomInHex in the given pass.
bool StaysInPass(int unit, int pass, bool enemyNear) {
    // Pass 0 gives up HQs and weak units only. Pass 1 gives up any unit if no enemy is adjacent,
    // and otherwise nothing new. Pass 2 thus matters only with an enemy adjacent: it keeps units
    // with cur of 3 or more that have 9 size points, or any size while gAiPosture is 4 or less.
    const Unit_s& u = gUnits[unit];
    if (IsAreaHqUnit(u) || IsUnitWeak(unit)) return false;
    if (!(pass == 0 || enemyNear)) return false;
    if (pass <= 1) return true;
    return (GetUnitSizePoints(unit) >= 9 || gAiPosture <= 4) && u.cur >= 3;
}

constexpr int kSouthernLocations[5] = {14, 47, 48, 160, 972};
constexpr int kMaxUnitSize = 15;

// The size must match exactly because RegarrisonSouthernLocations asks once per size, going down
// from 15.
bool IsSouthernRegarrisonUnit(int id, int size) {
    const Unit_s& u = gUnits[id];
    if (u.type < 1 || u.player != kSideSoviet || IsAreaHqUnit(u) || !IsUnitOnMap(id) || u.inSupply == 0)
        return false;
    if (GetUnitSizePoints(id) != size || IsSupportUnit(id)) return false;
    if (u.y <= 100 || u.x >= 116 || SupplyGridAt(u.x, u.y) <= 0) return false;
    // Units on the front line or in a hex of 200 or more fort points are left there, unless the
    // hex is forbidden to the AI.
    const bool offLine = FrontLineIndexAt(u.x, u.y) < 1 && HexControlAt(u.x, u.y).fortPoints < 200;
    return offLine || IsAiForbiddenHex(u.x, u.y, 0);
}

struct GarrisonHex_s {
    int x, y;
};
constexpr GarrisonHex_s kNorthGarrisons[] = {{81, 16}, {82, 16}, {81, 15}, {80, 17}, {81, 17}};
// (105, 85) is asked twice: the second finds the first's garrison there.
constexpr GarrisonHex_s kFixedGarrisons[] = {
    {115, 31}, {117, 35}, {132, 37}, {151, 40}, {106, 45},  {105, 45},  {106, 44}, {106, 46},
    {105, 43}, {107, 46}, {108, 57}, {155, 61}, {104, 72},  {103, 64},  {124, 64}, {116, 71},
    {143, 71}, {105, 85}, {143, 88}, {105, 85}, {112, 102}, {120, 118}, {171, 138}};
constexpr int kNorthGarrisonLocation = 208;
constexpr int kLongScenarioTurns = 50;

} // namespace
} // namespace area_searches

using namespace area_searches;

int FixedLocationOwner(int location) {
    if (!IsLiveLocation(location) || !IsCityId(location)) return 0;
    const City_s& c = gCities.city[location];
    return c.x > 0 ? c.player : 0;
}

uint64_t FixedLocationHex(int location) {
    if (!IsLiveLocation(location) || !IsCityId(location)) return 0;
    const City_s& c = gCities.city[location];
    return c.x > 0 ? PackHex(c.x, c.y) : 0;
}

uint64_t FindSovietFortHexInNorthBox() {
    for (int y : {13, 14})
        for (int x = 80; x <= 83; ++x)
            if (StartOwnedBy(x, y, kSideSoviet) && HexHasFortUnit(x, y) && UnitsIn(x, y) < kFullHex)
                return PackHex(x, y);
    return 0;
}

uint64_t FindFreeSovietHexInRow15() {
    for (int x = 80; x <= 83; ++x)
        if (AreaHeldBy(x, 15, kSideSoviet) && !IsEnemyControlAdjacent(x, 15, kSideSoviet) &&
            UnitsIn(x, 15) <= 2)
            return PackHex(x, 15);
    return 0;
}

uint64_t FindMarkedSovietHexInBand(int first, int last, int base) {
    return ScanBand(first, last, base, 15, [](int x, int y) { return IsMarkedSovietHex(x, y, 2); });
}

// The mark is the outer loop: a hex marked 2 anywhere in the box is preferred to one marked 3,
// wherever that lies.
uint64_t FindMarkedSupplySovietHex() {
    for (int mark = 2; mark <= 4; ++mark)
        for (int y = 14; y <= 25; ++y)
            for (int x = 84; x <= 97; ++x)
                if (IsMarkedSovietHex(x, y, mark) && SupplyGridAt(x, y) > 0) return PackHex(x, y);
    return 0;
}

uint64_t FindMarkedSovietHexNear(int x, int y) {
    return ScanBand(x - 5, x + 5, y, 9, [](int hx, int hy) { return IsMarkedSovietHex(hx, hy, 2); });
}

// Neighbours already marked 1 are skipped, so a later call with another value cannot overwrite
// them. A neighbour next to enemy control gets 1 in place of the value asked for.
void MarkDefenceNeighbours(int x, int y, int side, int value) {
    FirstNeighbour(x, y, [side, value](int nx, int ny, int) {
        if (!AreaHeldBy(nx, ny, side) || AiHexMarkAt(nx, ny) == 1 || SupplyGridAt(nx, ny) <= 0) return false;
        if (IsWaterHex(nx, ny) || !IsHexInPlayArea(nx, ny)) return false;
        SetMark(nx, ny, IsEnemyControlAdjacent(nx, ny, side) ? 1 : value);
        return false;
    });
}

int CountRouteMarkNeighbours(int x, int y) {
    int n = 0;
    FirstNeighbour(x, y, [&n](int nx, int ny, int) {
        if (AiHexMarkAt(nx, ny) == kAiRouteMark) ++n;
        return false;
    });
    return n;
}

uint64_t FindOwnNeighbour(int x, int y, int side) {
    return FirstNeighbour(x, y, [=](int nx, int ny, int dir) {
        return IsHexInPlayArea(nx, ny) && AreaHeldBy(nx, ny, side) && GetRiverCrossing(dir, x, y, nx, ny) < 3;
    });
}

bool IsNextToUnsuppliedEnemyHex(int x, int y, int side) {
    const int enemy = GetOtherSide(side);
    return AnyNeighbour(x, y, [enemy](int nx, int ny) {
        return IsHexInPlayArea(nx, ny) && AreaHeldBy(nx, ny, enemy) && SupplyGridAt(nx, ny) < 1;
    });
}

uint64_t FindSupplyHexNear(int x, int y) {
    return ScanRings(x, y, 1, 10,
                     [](int hx, int hy) { return IsHexInPlayArea(hx, hy) && IsSupplyHexOfMover(hx, hy); });
}

// Grows a square around (x, y) and measures to the first match in column order, so the answer is
// that hex's distance and not the half-width r. Without a match up to half-width 10 it is
// kNoEnemyDistance.
int DistanceToSupplyHex(int x, int y) {
    for (int r = 1; r <= 10; ++r)
        for (int hx = x - r; hx <= x + r; ++hx)
            for (int hy = y - r; hy <= y + r; ++hy)
                if (IsSupplyHexOfMover(hx, hy)) return HexDistance(x, y, hx, hy);
    return kNoEnemyDistance;
}

uint64_t FindEngineerHexNear(int x, int y, int side, int maxUnits) {
    return ScanRings(x, y, 1, 5, [side, maxUnits](int hx, int hy) {
        if (!AreaHeldBy(hx, hy, side) || !IsHexInPlayArea(hx, hy) || SupplyGridAt(hx, hy) > 999) return false;
        if (IsPartisanNear(hx, hy)) return false;
        UnitList_s list;
        const int n = ListUnitsInHex(hx, hy, UnitListFilter::kAll, &list);
        if (n > maxUnits) return false;
        // Stays false for an empty hex, so only a stack with at least one engineer or construction
        // unit is accepted.
        bool builder = false;
        for (int i = 0; i < n; ++i) {
            if (gUnits[list.ids[i]].player != side) return false;
            builder = builder || IsEngineerOrConstructionUnit(list.ids[i]);
        }
        return builder;
    });
}

uint64_t FindStrengthGapHex(int x, int y, int pointA, int pointB) {
    const int own = AiMover();
    const int enemy = GetOtherSide(own);
    const FrontPoint_s& a = FrontPointAt(pointA);
    const FrontPoint_s& b = FrontPointAt(pointB);
    const uint64_t found = ScanRings(x, y, 1, 8, [&](int hx, int hy) {
        if (!StartOwnedBy(hx, hy, enemy) || SupplyGridAt(hx, hy) <= 0 || !IsHexInPlayArea(hx, hy))
            return false;
        const int so = GetHexSideStrength(hx, hy, own);
        const int se = GetHexSideStrength(hx, hy, enemy);
        if (so <= se) return false;
        // Asked from the enemy's point of view, so this is the distance to the mover's own side.
        const int d = NearestEnemyDistanceToHex(hx, hy, enemy);
        if (d < 4 || d > 6) return false;
        // Enemy strength halfway to each front point must be under half of the mover's strength
        // here: with so = 100, 49 passes and 50 fails.
        if (int64_t(2) * GetHexSideStrength((hx + a.x) / 2, (hy + a.y) / 2, enemy) >= so) return false;
        if (int64_t(2) * GetHexSideStrength((hx + b.x) / 2, (hy + b.y) / 2, enemy) >= so) return false;
        if (IsEnemyControlAdjacent(hx, hy, enemy)) return false;
        // Next to enemy units the margin is stricter: so = 100 needs se below 25.
        if (IsEnemyAdjacent(hx, hy, own) && int64_t(4) * se >= so) return false;
        // Keeps the hex roughly midway, with its distances to the two points differing by 2 at
        // most.
        return std::abs(HexDistance(hx, hy, a.x, a.y) - HexDistance(hx, hy, b.x, b.y)) < 3;
    });
    // The starting hex stands for no match, so a caller sees failure only by comparing the result
    // with (x, y).
    return found != 0 ? found : PackHex(x, y);
}

int FindNearestAttachedUnit(int hq) {
    if (!IsUnitId(hq) || gUnits[hq].type < 1) return 0;
    const int side = gUnits[hq].player;
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    int best = 0, bestScore = 0;
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != side || IsAreaHqUnit(u) || u.hhq != hq || !IsUnitOnMap(id)) continue;
        if (ListSideUnitsInHex(u.x, u.y, side) >= kFullHex) continue;
        // Contact with the enemy makes a unit count as four times as far: one in contact at
        // distance 2 scores 8 and loses to a free one at 7. On equal scores the lower id stays.
        int score = UnitDistance(id, hq);
        if (IsEnemyAdjacent(u.x, u.y, side)) score *= 4;
        if (best == 0 || score < bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

// Frees one place per call: it returns after the first unit moved. It answers false when no other
// hex is free or no unit may leave.
bool MakeRoomInHex(int x, int y) {
    const uint64_t target = FindNearestFreeFriendlyHex({x, y, AiMover(), 2});
    const int tx = PackedHexX(target), ty = PackedHexY(target);
    if (target == 0 || (tx == x && ty == y)) return false;
    const bool enemyNear = IsEnemyAdjacent(x, y, AiMover());
    for (int pass = 0; pass < 3; ++pass) {
        UnitList_s list;
        const int n = ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &list);
        for (int i = 0; i < n; ++i) {
            const int unit = list.ids[i];
            if (StaysInPass(unit, pass, enemyNear)) continue;
            TryAiUnitMove(unit, tx, ty);
            // If the move order did not bring the unit all the way, it is placed on the target
            // directly, so the place is freed either way.
            if (gUnits[unit].x != tx || gUnits[unit].y != ty) {
                PlaceUnitInHex(unit, tx, ty, false);
                RebuildUnitHexIndex();
            }
            return true;
        }
    }
    return false;
}

void RegarrisonSouthernLocations() {
    for (int loc : kSouthernLocations) {
        const uint64_t hex = FixedLocationHex(loc);
        if (hex == 0) continue;
        const int lx = PackedHexX(hex), ly = PackedHexY(hex);
        UnitList_s list;
        // The list is taken before anything moves, so placing units elsewhere does not disturb the
        // loop. A unit without a placement hex stays and counts towards the three that fill the
        // location.
        const int n = ListSideUnitsInHex(lx, ly, kSideSoviet, &list);
        for (int i = 0; i < n; ++i) {
            const uint64_t to = FindPlacementHexNear(lx, ly, kSideSoviet, 3);
            if (to != 0) PlaceUnitInHex(list.ids[i], PackedHexX(to), PackedHexY(to), false);
        }
    }
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    // Larger units are placed first. The locations are tried in table order, so the first is
    // filled to three units before the next gets any.
    for (int size = kMaxUnitSize; size >= 1; --size)
        for (int id = 1; id < last; ++id) {
            if (!IsSouthernRegarrisonUnit(id, size)) continue;
            for (int loc : kSouthernLocations) {
                const uint64_t hex = FixedLocationHex(loc);
                if (hex == 0 || ListSideUnitsInHex(PackedHexX(hex), PackedHexY(hex), kSideSoviet) >= kFullHex)
                    continue;
                PlaceUnitInHex(id, PackedHexX(hex), PackedHexY(hex), false);
                // The placed unit has no movement points left to walk off again.
                gUnits[id].cur = 0;
                break;
            }
        }
}

void PlaceSovietFixedGarrisons() {
    // Scenarios with a last turn below 50 get none of these garrisons.
    if (gGameState.lastTurn < kLongScenarioTurns) return;
    // The northern group depends on location 208 being Soviet; the fixed list below is requested
    // whoever holds it.
    if (FixedLocationOwner(kNorthGarrisonLocation) == kSideSoviet)
        for (const GarrisonHex_s& h : kNorthGarrisons)
            CreateSovietGarrisonAt(h.x, h.y);
    for (const GarrisonHex_s& h : kFixedGarrisons)
        CreateSovietGarrisonAt(h.x, h.y);
}
