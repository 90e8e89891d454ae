/*
 * Finds where the two sides' ground meets, row by row or column by column, keeps the records of
 * the line points, and lays a belt of own hexes behind them. The records share gFrontPoints: main
 * points lie below gFrontPointCount, rear points from there up to gFrontPointsUsed, and
 * gFrontLineIndex leads from a hex back to its record. Index 0 reads as no line, so the holder and
 * rear loops start at 1. SmoothFrontLine clears the whole index before it rewrites the main
 * points, so BuildRearZone has to come after it.
 */
#include "ai/orders/front_line.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ai/values/force_values.h"
#include "ai/values/map_regions.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_unit_scan.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/routes/enemy_pressure.h"
#include "ground/routes/route_search.h"
#include "state/queries/adjacency.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kConnectedMax = 100000;
constexpr int kEnemySupplyMax = 100999;
constexpr int kFinnishRowEdge = 90; // the edge of row 0 once Finland is out
// Floor for the Axis edge in row 0, and the furthest east the Soviet scan may start in a row.
constexpr int kRowZeroLeast = 48;
constexpr int kNorthStartX = 49;
constexpr int kNorthStartLast = 97;
constexpr int kSmoothFromRow = 26;
// Spans of fewer than 6 records are not scored, so small kinks stay as traced.
constexpr int kSmoothMinSpan = 6;
constexpr int kStretchedWindow = 60;
constexpr int kFrontRouteBudget = 7999;
constexpr int kRearWalkSteps = 11;
constexpr int kRearFloodDeepest = 9;
constexpr int kRearTakeOverDepth = 3;
// A rear point may be held only by a Soviet unit near the southern bend.
constexpr int kBendX = 105, kBendY = 45, kBendReach = 8;

int Mover() {
    return gGameState.playerSide;
}

// Off the work grid a hex is held by no one.
int Side(int x, int y) {
    return IsHexOnWorkGrid(x, y) ? HexControlAt(x, y).owner : 0;
}

// Off the work grid a hex reads as Water.
bool IsWaterOrOff(int x, int y) {
    return !IsHexOnWorkGrid(x, y) || IsWaterHex(x, y);
}

// Zero, negative values and values above 100,000 count as not connected.
bool IsConnected(int x, int y) {
    const int32_t v = SupplyGridAt(x, y);
    return v >= 1 && v <= kConnectedMax;
}

bool IsForbidden(int x, int y) {
    return IsAiForbiddenHex(x, y, 0);
}

int LineIndexAt(int x, int y) {
    return FrontLineIndexAt(x, y);
}

// Rear records follow the main ones in the table: with 200 main points and 950 records used, 200
// to 949 are rear. The last test keeps out 0, the value of a hex without a record, when there are
// no main points.
bool IsRearIndex(int v) {
    return v >= gFrontPointCount && v < gFrontPointsUsed && v > 0;
}

template <class Test> bool LineAnyNeighbour(int x, int y, Test test) {
    for (int dir = 0; dir < kHexDirections; ++dir) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, dir, &nx, &ny) && test(dir, nx, ny)) return true;
    }
    return false;
}

// Adds up what weight returns, so a test can let one neighbour count for more than another, as
// CountLineNeighbours does.
template <class Test> int CountNeighbours(int x, int y, Test weight) {
    int n = 0;
    for (int dir = 0; dir < kHexDirections; ++dir) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, dir, &nx, &ny)) n += weight(nx, ny);
    }
    return n;
}

// A unit id naming a live unit of the side.
bool IsLiveSideUnit(int id, int side) {
    return IsLiveUnitOfSide(id, side);
}

// An index outside the table gets a shared scratch record, cleared on each such call, so writes to
// it are lost and no line point changes.
FrontPoint_s& PointRef(int index) {
    static FrontPoint_s scratch;
    if (index < 0 || index >= kMaxFrontPoints) {
        scratch = FrontPoint_s{};
        return scratch;
    }
    return gFrontPoints[index];
}

bool IsOnLinePoint(int point) {
    return point > 0 && point < gFrontPointsUsed && point < kMaxFrontPoints;
}

// A unit already in one of the point's three slots goes to slot 0 without the other tests. A
// newcomer has to be infantry, the lone combat unit of the side to move in its hex and, at a rear
// point, Soviet and within 8 hexes of the bend. Slot 0 is overwritten whatever it held.
bool AssignHolder(int unit, bool mainOnly) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    const int p = LineIndexAt(u.x, u.y);
    if (p < 1 || !IsOnLinePoint(p)) return false;
    const bool rear = p >= gFrontPointCount;
    if (rear && mainOnly) return false;
    FrontPoint_s& pt = gFrontPoints[p];
    const bool holding =
        std::find(std::begin(pt.unitSlot), std::end(pt.unitSlot), unit) != std::end(pt.unitSlot);
    if (!holding) {
        if (ListCombatUnitsInHexFiltered(u.x, u.y, UnitListFilter::kSideToMove) > 1 ||
            !IsInfantryTypeUnit(unit))
            return false;
        if (rear && (u.player != kSideSoviet || HexDistance(u.x, u.y, kBendX, kBendY) > kBendReach))
            return false;
    }
    pt.unitSlot[0] = unit;
    return true;
}

// Walks from column x along row y by step while inside the play-area
// columns: true at a main-line hex, true when two Water hexes in a row begin
// within the first three steps.
bool ReachesLineOrSeaBehind(int x, int y, int step) {
    int n = 0;
    for (int cx = x + step; cx > gGameState.playMinX && cx < gGameState.playMaxX; cx += step) {
        ++n;
        if (IsMainLineHex(cx, y)) return true;
        if (n <= 3 && IsWaterOrOff(cx, y) && IsWaterOrOff(cx + step, y)) return true;
    }
    return false;
}

// Bound on how many records a smoothing window may span, picked by the ground under its first
// point. The loop in SmoothFrontLine stays below it, so 36 allows spans of 6 to 35.
int SmoothingWindow(int x, int y) {
    if (IsFrontStretched()) return kStretchedWindow;
    switch (GetHexGroundCondition(x, y)) {
    case kWeatherMud:
        return 18;
    case kWeatherSnow:
        return 27;
    case kWeatherBlizzard:
        return 18;
    default:
        return 36;
    }
}

bool PointsAdjacent(int a, int b) {
    const FrontPoint_s& p = FrontPointAt(a);
    const FrontPoint_s& q = FrontPointAt(b);
    return AreHexesAdjacent(p.x, p.y, q.x, q.y);
}

// Rear-zone directions in the order tried, their extra depths, and the
// straight-back direction.
struct RearDirections_s {
    int dirs[6];
    int straightBack;
};
constexpr RearDirections_s kSovietRear = {{0, 1, 5, 2, 4, 3}, 0};
constexpr RearDirections_s kAxisRear = {{3, 2, 4, 1, 5, 0}, 3};
// Matched by position to dirs. From the fourth count of a walk on, later directions write greater
// depths, so their claims give way to those of earlier directions.
constexpr int kRearExtraDepth[6] = {0, 4, 5, 6, 7, 8};

bool IsOwnRearCandidate(int x, int y, int side) {
    return IsHexInPlayArea(x, y) && Side(x, y) == side;
}

// Indexed hexes, hexes of another owner and crossings of 3 or more stop the flood, so the belt
// does not leap an impassable hexside. The inner call passes further as false, which limits the
// flood to two rings: started at depth 4 it writes 4 on the first ring and 5 on the second.
int FloodRing(int hq, int x, int y, int depth, bool further) {
    const int side = Mover();
    for (int dir = 0; dir < kHexDirections; ++dir) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, dir, &nx, &ny)) continue;
        if (!IsOwnRearCandidate(nx, ny, side) || LineIndexAt(nx, ny) > 0) continue;
        if (GetRiverCrossing(dir, x, y, nx, ny) >= 3) continue;
        if (AppendRearPoint(nx, ny, hq, depth) == 0) continue;
        if (further && depth <= kRearFloodDeepest) FloodRing(hq, nx, ny, depth + 1, false);
    }
    return gFrontPointsUsed;
}

} // namespace

// ---- Line tracing ------------------------------------------------------------------

int FindAxisEdgeInRow(int y) {
    // With Finland out of the war row 0 is not scanned, and both edge functions give the same
    // column.
    if (y == 0 && IsNationOutOfWar(kNationFinland)) return kFinnishRowEdge;
    // Runs from east to west. With a posture of 0 or less, a connected Axis hex that is forbidden
    // or touches the enemy is passed over, which pulls the edge back west. If nothing stops the
    // loop, x ends one column west of playMinX.
    int x = gGameState.playMaxX - 2;
    for (; x >= gGameState.playMinX; --x) {
        if (Side(x, y) == kSideAxis && IsConnected(x, y) &&
            (gAiPosture > 0 || (!IsEnemyAdjacent(x, y, kSideAxis) && !IsForbidden(x, y))))
            break;
        // Three water or off-grid hexes in a row end the scan at the first of them; this return
        // does not go through the row 0 floor below.
        if (IsWaterOrOff(x, y) && IsWaterOrOff(x - 1, y) && IsWaterOrOff(x - 2, y)) return x;
    }
    return y == 0 ? std::max(x, kRowZeroLeast) : x;
}

int FindSovietEdgeInRow(int y) {
    if (y == 0 && IsNationOutOfWar(kNationFinland)) return kFinnishRowEdge;
    // Starts at column 48 even when the play area begins further east, and at playMinX when that
    // is smaller.
    int x = std::min<int>(gGameState.playMinX, kRowZeroLeast);
    for (; x <= gGameState.playMaxX - 2; ++x) {
        if (Side(x, y) == kSideSoviet && IsConnected(x, y) &&
            (gAiPosture >= 1 || !IsForbidden(x, y) || Mover() != kSideSoviet))
            break;
        // While the Axis side moves with a posture below 1, the scan halts one column short of a
        // forbidden hex, whoever holds the ground.
        if (gAiPosture < 1 && IsForbidden(x + 1, y) && Mover() == kSideAxis) return x;
    }
    return std::min<int>(x, gGameState.playMaxX);
}

namespace {

// The first row of column x, from the top of the play area, that stops the
// scan; rows the skip test passes are stepped over.
template <class Skip> int ScanColumn(int x, Skip skip) {
    // With a posture of 0 or less, a hex that is forbidden or next to the enemy of the Axis does
    // not stop the scan, even when skip lets it through. A scan without a stop ends at row
    // playMaxY - 1.
    int y = gGameState.playMinY;
    for (; y < gGameState.playMaxY - 1; ++y) {
        if (skip(x, y)) continue;
        if (gAiPosture > 0 || (!IsEnemyAdjacent(x, y, kSideAxis) && !IsForbidden(x, y))) break;
    }
    return y;
}

} // namespace

int FindFirstHeldRowInColumn(int x) {
    // Stops at the first row that is neither Soviet nor unconnected Axis, then answers the row
    // above it: a stop in row 40 gives 39, a stop in the top row gives one row above the play
    // area.
    return ScanColumn(x,
                      [](int cx, int cy) {
                          const int s = Side(cx, cy);
                          return s == kSideSoviet || (s == kSideAxis && !IsConnected(cx, cy));
                      }) -
           1;
}

int FindFirstAxisRowInColumn(int x) {
    // Unconnected Axis pockets are stepped over like Soviet hexes, and the answer is the stopping
    // row itself.
    return ScanColumn(x, [](int cx, int cy) { return !(Side(cx, cy) == kSideAxis && IsConnected(cx, cy)); });
}

int FindNorthernLineStart() {
    // If (70, 0) is the first Soviet hex and no fixed box applies, x stops at 69. Column 97 bounds
    // the search for a Soviet hex but not the second condition, which moves on through the boxes
    // while the supply value is positive.
    int x = kNorthStartX;
    while (x < kWholeMapPlayMaxX && ((Side(x + 1, 0) != kSideSoviet && x < kNorthStartLast) ||
                                     (IsHexInFixedAiBoxes(x, 0, 0) && SupplyGridAt(x, 0) > 0)))
        ++x;
    return x;
}

// Unlike IsNextToForbiddenHex, this accepts a centre hex that is itself forbidden, and neighbours
// outside the play area.
bool HasForbiddenNeighbour(int x, int y) {
    return LineAnyNeighbour(x, y, [](int, int nx, int ny) { return IsForbidden(nx, ny); });
}

bool IsNextToForbiddenHex(int x, int y) {
    if (IsForbidden(x, y)) return false;
    return LineAnyNeighbour(
        x, y, [](int, int nx, int ny) { return IsHexInPlayArea(nx, ny) && IsForbidden(nx, ny); });
}

int CountMarkedNeighbours(int x, int y) {
    return CountNeighbours(x, y, [](int nx, int ny) { return AiHexMarkAt(nx, ny) == 2 ? 1 : 0; });
}

bool IsNextToEnemySupplyHex(int x, int y, int side) {
    const int other = GetOtherSide(side);
    return LineAnyNeighbour(x, y, [&](int dir, int nx, int ny) {
        if (!IsHexInPlayArea(nx, ny) || IsWaterHex(nx, ny) || Side(nx, ny) != other) return false;
        const int32_t v = SupplyGridAt(nx, ny);
        return v >= 1 && v <= kEnemySupplyMax && GetRiverCrossing(dir, x, y, nx, ny) < 3;
    });
}

bool IsHexInFrontOfRiver(int x, int y) {
    const int32_t own = SupplyGridAt(x, y);
    const int enemy = GetOtherSide(Mover());
    // A hex whose own supply value is 0 or less fails here, since no positive value lies below it.
    const bool riverBehind = LineAnyNeighbour(x, y, [&](int dir, int nx, int ny) {
        const int c = GetRiverCrossing(dir, x, y, nx, ny);
        const int32_t v = SupplyGridAt(nx, ny);
        return (c == 1 || c == 2) && v > 0 && v < own;
    });
    if (!riverBehind) return false;
    return LineAnyNeighbour(x, y, [&](int dir, int nx, int ny) {
        return GetRiverCrossing(dir, x, y, nx, ny) == 0 && Side(nx, ny) == enemy;
    });
}

// ---- Line points and holders -------------------------------------------------------

int FirstFreeHolderSlot(int point) {
    const FrontPoint_s& p = FrontPointAt(point);
    for (int i = 0; i < 3; ++i)
        if (p.unitSlot[i] < 1) return i;
    return -1;
}

bool AssignUnitToLinePoint(int unit) {
    return AssignHolder(unit, false);
}

bool AssignUnitToMainLinePoint(int unit) {
    return AssignHolder(unit, true);
}

bool IsLinePointUnmanned(int point) {
    if (point < 1 || point >= gFrontPointCount - 1) return false;
    const int side = Mover();
    // The last main point was ruled out above, so point + 1 is still a main point. The id of a
    // dead unit left in a slot counts as empty.
    for (int p = point - 1; p <= point + 1; ++p)
        if (IsLiveSideUnit(FrontPointAt(p).unitSlot[0], side)) return false;
    return true;
}

bool IsUnitAtOwnSubHqPoint(int unit) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    for (int p = 1; p < gFrontPointCount && p < kMaxFrontPoints; ++p) {
        const FrontPoint_s& pt = gFrontPoints[p];
        if (pt.lineHq == unit && pt.x == u.x && pt.y == u.y) return true;
    }
    return false;
}

bool IsPointSubHq(int unit) {
    if (!IsUnitId(unit)) return false;
    // Searches the rear records as well, while IsUnitAtOwnSubHqPoint stops at the main line and
    // also compares positions.
    for (int p = 1; p < gFrontPointsUsed && p < kMaxFrontPoints; ++p)
        if (gFrontPoints[p].lineHq == unit) return true;
    return false;
}

bool IsNextToAnyLineHex(int x, int y) {
    return LineAnyNeighbour(x, y, [](int, int nx, int ny) { return LineIndexAt(nx, ny) > 0; });
}

int CountLineNeighbours(int x, int y) {
    return CountNeighbours(x, y, [](int nx, int ny) {
        const int v = LineIndexAt(nx, ny);
        return IsMainLineIndex(v) ? 1 : IsRearIndex(v) ? 2 : 0;
    });
}

int GetUnitLinePointHq(int unit) {
    if (!IsUnitId(unit)) return 0;
    const int v = LineIndexAt(gUnits[unit].x, gUnits[unit].y);
    return FrontPointAt(v > 0 ? v : 0).frontHq;
}

int GetFrontOrientation(int x, int y, int r) {
    // Cuts the reach so that the rows y - d and y + d stay within 0 to 140: r of 10 in row 4 gives
    // 4. With d of 0 the four corners are one hex and the answer is 0.
    const int d = std::max(0, std::min({r, y, 140 - y}));
    const int eastLow = Side(x + d, y + d), westLow = Side(x - d, y + d);
    const int eastHigh = Side(x + d, y - d), westHigh = Side(x - d, y - d);
    if (eastLow == eastHigh && westLow == westHigh) return 0;
    if (eastHigh == westHigh && eastLow == westLow) return 1;
    return 2;
}

bool IsHexBeyondFrontLine(int x, int y) {
    if (IsMainLineHex(x, y)) return false;
    if (IsForbidden(x, y)) return true;
    // Looks toward the mover's own rear: a main-line hex found there means that the hex lies on
    // the enemy's side of the line.
    return ReachesLineOrSeaBehind(x, y, Mover() == kSideAxis ? -1 : 1);
}

bool IsUnitAheadOfLine(int unit) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    const int x = u.x, y = u.y;
    // g steps toward the unit's own rear.
    const int g = u.player == kSideAxis ? -1 : 1;
    const bool hq = u.hq > 0;
    // On the line itself an HQ counts as too far forward, a combat unit does not.
    if (IsMainLineHex(x, y)) return hq;
    if ((IsMainLineHex(x + g, y) && hq) || IsForbidden(x, y) ||
        (IsWaterOrOff(x + g, y) && IsEnemyControlAdjacent(x, y, u.player)))
        return true;
    // Strong ground one step in front of a main or rear hex may be held.
    if (LineIndexAt(x + g, y) > 0 && GetHexDefenseValue(x, y) > 3) return false;
    // A main-line hex further toward the enemy means the unit stands behind the line. This has to
    // come before the walk to the rear, which could also meet the line where it bends back.
    for (int cx = x - g; cx > gGameState.playMinX && cx < gGameState.playMaxX; cx -= g)
        if (IsMainLineHex(cx, y)) return false;
    return ReachesLineOrSeaBehind(x, y, g);
}

// ---- Line shape ------------------------------------------------------------------------

void SmoothFrontLine() {
    if (gAiPosture > 1) return;
    if (gGameState.turn < 2 && gGameState.year < 1943) return;
    const int count = std::min<int>(gFrontPointCount, kMaxFrontPoints);
    // Starting points run up to the first break between neighbouring records; a window may still
    // reach past it.
    int end = count;
    for (int i = 2; i < count; ++i)
        if (!PointsAdjacent(i, i - 1)) {
            end = i;
            break;
        }
    struct Window_s {
        int start = -1, span = 0, score = 0;
    } best;
    static std::vector<HexXY_s> path(kFrontRouteBudget + 1);
    for (int b = 0; b < end; ++b) {
        while (b < count && gFrontPoints[b].y < kSmoothFromRow)
            ++b;
        while (b > 0 && b < count && !PointsAdjacent(b, b - 1))
            ++b;
        if (b >= count) break;
        const FrontPoint_s& first = gFrontPoints[b];
        const int n = SmoothingWindow(first.x, first.y);
        int s = 0, sc = 0;
        for (int c = kSmoothMinSpan; c < n && b + c < count; ++c) {
            const FrontPoint_s& last = gFrontPoints[b + c];
            if (first.x <= 0 || last.x <= 0) continue;
            // The score is line length against straight distance in percent: 12 records on at
            // distance 4 gives 300, at distance 12 it gives 100. The strict comparison keeps the
            // shorter span on a tie.
            const int dist = HexDistance(first.x, first.y, last.x, last.y);
            const int score = dist == 0 ? 0 : 100 * c / dist;
            if (score > s) {
                s = score;
                sc = c;
            }
        }
        // A kept window is smoothed once the next start scores lower, that is at a local peak of
        // winding. Equal or rising scores just replace it.
        if (best.start >= 0 && best.score > s) {
            int S = best.start, D = best.span;
            // n belongs to the current start, so the kept span can exceed it. About half the
            // excess is cut from the front each time while S + D stays put: D of 35 with n of 18
            // goes to 27, 23, 21, 20, 19. The excess is at least 2 here, so k is at least 1 and
            // the loop ends.
            while (D > n + 1) {
                const int k = (D - n) / 2;
                S += k;
                D -= k;
            }
            const FrontPoint_s& to = gFrontPoints[S];
            const FrontPoint_s& from = FrontPointAt(S + D);
            const int L = FindPathByFrontValue(from.x, from.y, to.x, to.y, path.data(), kFrontRouteBudget);
            // A route longer than D does not fit in the records from S to S + D - 1, so the old
            // points then stay.
            if (L >= 1 && L <= D) {
                for (int i = 0; i < L; ++i) {
                    gFrontPoints[S + i].x = path[size_t(i)].x;
                    gFrontPoints[S + i].y = path[size_t(i)].y;
                }
                // A shorter route leaves records over. Their zero position marks them as unused,
                // and both the scoring and the index rewrite skip them.
                for (int i = S + L; i < S + D; ++i)
                    gFrontPoints[i].x = gFrontPoints[i].y = 0;
                b += 2;
            }
            best = {};
        } else {
            best = {b, sc, s};
        }
    }
    // The whole grid is cleared, rear entries included. Where two records share a hex, the later
    // one wins.
    std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
    std::fill(std::begin(gAiHexMarks), std::end(gAiHexMarks), int16_t(0));
    for (int j = 0; j < count; ++j) {
        const FrontPoint_s& p = gFrontPoints[j];
        const int cell = p.x > 0 ? WorkGridIndex(p.x, p.y) : -1;
        if (cell < 0) continue;
        gFrontLineIndex[cell] = int16_t(j);
        gAiHexMarks[cell] = 4;
    }
}

int AppendRearPoint(int x, int y, int hq, int depth) {
    const int cell = WorkGridIndex(x, y);
    // Checked before the append, so a hex without a cell uses up no record.
    if (cell < 0) return 0;
    const int j = AppendFrontPoint(x, y);
    if (j == 0) return 0;
    gFrontPoints[j].frontHq = hq;
    gFrontPoints[j].seq = depth;
    gFrontLineIndex[cell] = int16_t(j);
    return j;
}

int ExpandRearLayer(int hq, int x, int y, int depth) {
    return FloodRing(hq, x, y, depth, false);
}

int ExpandRearPoint(int hq, int x, int y, int depth) {
    return FloodRing(hq, x, y, depth, true);
}

bool IsRearPointDeepest(int point) {
    // True when no neighbour of the same frontHq is shallower, so the point has no link of its own
    // HQ leading toward the line. Depths 0 and 1 are ruled out first.
    const FrontPoint_s& p = FrontPointAt(point);
    if (p.seq < 2) return false;
    return !LineAnyNeighbour(p.x, p.y, [&](int, int nx, int ny) {
        if (!IsHexInPlayArea(nx, ny)) return false;
        const int v = LineIndexAt(nx, ny);
        if (v < 1) return false;
        const FrontPoint_s& q = FrontPointAt(v);
        return q.frontHq == p.frontHq && q.seq < p.seq;
    });
}

void PropagateRearHq() {
    const int toEnemy = Mover() == kSideAxis ? 1 : -1;
    // Each pass can only hand an HQ one column further back; the bound only
    // guards against two HQs trading places for ever.
    for (int pass = 0; pass < kMaxFrontPoints; ++pass) {
        bool changed = false;
        for (int j = std::max<int>(gFrontPointCount, 1); j < gFrontPointsUsed && j < kMaxFrontPoints; ++j) {
            FrontPoint_s& p = gFrontPoints[j];
            if (p.frontHq == 0 || !IsRearPointDeepest(j)) continue;
            const int v = LineIndexAt(p.x + toEnemy, p.y);
            if (v < 1) continue;
            const FrontPoint_s& q = FrontPointAt(v);
            if (q.frontHq != 0 && q.frontHq != p.frontHq) {
                // The depth follows the new HQ: a point of depth 9 behind one of depth 2 becomes
                // 3.
                p.frontHq = q.frontHq;
                p.seq = q.seq + 1;
                changed = true;
            }
        }
        if (!changed) break;
    }
}

void BuildRearZone(int side) {
    const RearDirections_s& set = side == kSideAxis ? kAxisRear : kSovietRear;
    const int count = std::min<int>(gFrontPointCount, kMaxFrontPoints);
    // Rear records are appended from this counter on, so it has to start past the main points or
    // they would be overwritten.
    if (gFrontPointsUsed < count) gFrontPointsUsed = count;
    for (int i = 1; i < count; ++i) {
        const FrontPoint_s pt = gFrontPoints[i];
        if (pt.frontHq == 0 || pt.x <= 0 || IsWaterHex(pt.x, pt.y)) continue;
        const FrontPoint_s& a = FrontPointAt(i - 2);
        const FrontPoint_s& b = FrontPointAt(i + 2);
        // Columns against rows across the five points around i: 2 columns over 4 rows gives 0, 8
        // columns over 1 row gives 4. A line running along the rows thus gets longer walks.
        const int slope = std::abs(a.x - b.x) / (std::abs(a.y - b.y) + 1);
        for (int k = 0; k < 6; ++k) {
            int x = pt.x, y = pt.y;
            // The walk moves one hex a turn while e grows faster past slope: slope 0 gives e of 1,
            // 5, 9 and three hexes, slope 4 gives 1, 2, 3, 4, 5, 9 and six.
            for (int e = 1; e <= kRearWalkSteps; e += e > slope ? 4 : 1) {
                if (!GetHexNeighbour(x, y, set.dirs[k], &x, &y)) break;
                if (!IsOwnRearCandidate(x, y, side)) break;
                // The third direction at e of 5 writes 5 + 5 = 10.
                const int depth = e + (e < 4 ? 0 : kRearExtraDepth[k]);
                const int v = LineIndexAt(x, y);
                if (v < 1) {
                    if (AppendRearPoint(x, y, pt.frontHq, depth))
                        ExpandRearPoint(pt.frontHq, x, y, depth + 1);
                    continue;
                }
                if (IsMainLineIndex(v)) break;
                FrontPoint_s& r = PointRef(v);
                // A shallower claim stands; a record of equal or greater depth passes to this
                // point's HQ.
                if (r.seq > 0 && r.seq < depth) break;
                r.seq = depth;
                r.frontHq = pt.frontHq;
            }
        }
    }
    // The second round steps straight back one hex at a time and takes over records of depth 4 or
    // more. It follows the first round so that it can overrule those claims.
    for (int i = 1; i < count; ++i) {
        const FrontPoint_s pt = gFrontPoints[i];
        if (pt.frontHq == 0 || pt.x <= 0 || IsWaterHex(pt.x, pt.y)) continue;
        int x = pt.x, y = pt.y;
        for (int step = 1; step <= kRearWalkSteps; ++step) {
            if (!GetHexNeighbour(x, y, set.straightBack, &x, &y)) break;
            if (!IsOwnRearCandidate(x, y, side)) break;
            const int v = LineIndexAt(x, y);
            if (v < 1) {
                if (AppendRearPoint(x, y, pt.frontHq, step)) ExpandRearPoint(pt.frontHq, x, y, step + 1);
                continue;
            }
            if (!IsRearIndex(v)) break;
            FrontPoint_s& r = PointRef(v);
            if (r.seq != 0 && r.seq <= kRearTakeOverDepth) break;
            r.seq = step;
            r.frontHq = pt.frontHq;
        }
    }
    // Comes last because it compares finished depths. It and FloodRing read the side to move,
    // while the walks above use side, so the zone has one owner when the two agree.
    PropagateRearHq();
}
