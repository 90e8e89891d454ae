/*
 * Rebuilds one side's front line as a numbered table of points and picks a focal point from it.
 * BuildFrontLine runs in a fixed order: supply map, line ends, strength map, hex marks, emptied
 * table, then the traces that append points. The traces share the buffer gPath, so each path must
 * be stored before the next is traced. Points enter the table through StorePoint, which also keeps
 * the marks and the hex index in step. ChooseFocalFrontPoint reads the finished table and needs a
 * build before it.
 */
#include "ai/front/front_line_build.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ai/front/front_line_fixed.h"
#include "ai/front/front_line_services.h"
#include "ai/front/front_line_standins.h"
#include "ai/front/front_traces.h"
#include "ai/orders/front_line.h"
#include "ai/orders/position_queries.h"
#include "ai/orders/soviet_forces.h"
#include "ai/orders/strength_map.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_turn_counters.h"
#include "ai/values/ai_unit_scan.h"
#include "ai/values/force_values.h"
#include "ai/values/map_regions.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace front_build_detail {

using namespace front_fixed;

// Room for a traced stretch and the origin appended to it.
HexXY_s gPath[kTraceBudget + 1];

// Off the grid the owner is 0, which matches neither side.
int OwnerAt(int x, int y) {
    return IsHexOnWorkGrid(x, y) ? HexControlAt(x, y).owner : 0;
}

bool IsWaterOrOff(int x, int y) {
    return !IsHexOnWorkGrid(x, y) || IsWaterHex(x, y);
}

// A fixed location id beyond the location count, or one without a hex, is
// no location: held by no one, linked to nothing.
const City_s* FixedLocation(int loc) {
    if (loc < 1 || loc >= LocationCount()) return nullptr;
    const City_s& c = CityAt(loc);
    return c.x > 0 ? &c : nullptr;
}

// Answers 0 for a missing location, so a test against either side fails.
int LocationOwner(int loc) {
    const City_s* c = FixedLocation(loc);
    return c ? c->player : 0;
}

bool IsHeldAndLinked(int loc, int side) {
    const City_s* c = FixedLocation(loc);
    return c && c->player == side && c->linkedToMain > 0;
}

bool FinlandOut() {
    return IsNationOutOfWar(kNationFinland);
}

// The north is settled for the line: Leningrad's locations are Soviet or
// Finland is out.
bool NorthTurned() {
    return LocationOwner(kLocNorthA) == kSideSoviet || LocationOwner(kLocNorthB) == kSideSoviet ||
           FinlandOut();
}

// One of the two locations out of Axis hands is enough to keep this front active. A missing
// location reads as owner 0 and therefore keeps it active too.
bool FinnishFrontActive() {
    return !(LocationOwner(kLocNorthA) == kSideAxis && LocationOwner(kLocNorthB) == kSideAxis) &&
           !FinlandOut();
}

// Stores a point of the built line: both counters advance; the hex is
// marked and indexed when the side holds it, when it is Water or lies among
// more than two line hexes (mark 4), or, in the first pass, when the enemy
// holds it (mark 7).
void StorePoint(int side, int x, int y) {
    const int j = AppendFrontPoint(x, y);
    if (j == 0) return; // the table is full: the point is dropped
    // AppendFrontPoint moves gFrontPointsUsed; this counter has to follow by hand, or the two
    // would disagree on the last point.
    ++gFrontPointCount;
    const int cell = WorkGridIndex(x, y);
    if (cell < 0) return;
    const int owner = OwnerAt(x, y);
    int16_t mark = 0;
    // This test comes first, so an enemy-held Water hex, or one among more than two marked hexes,
    // gets 4 and not 7 even in the first pass.
    if (owner == side || CountMarkedNeighbours(x, y) > 2 || IsWaterHex(x, y)) // CountLineHexNeighbours
        mark = 4;
    else if (owner == GetOtherSide(side) && gGameState.aiPassCount < 1)
        mark = 7;
    // The point keeps its number in the table, but its hex stays out of gFrontLineIndex, gets no
    // ratio from the strength map here and keeps the mark it had from MarkLineHexes.
    if (mark == 0) return;
    gAiHexMarks[cell] = mark;
    // When two stored points share a hex, the index holds the later one.
    gFrontLineIndex[cell] = int16_t(j);
    gFrontPoints[j].ratio = GetStrengthMapRatio(x, y); // GetHexForceRatio
}

// Whether path hex i of n lies on a border run of the play area that only
// its last (or first) hex may stand for.
bool IsBorderRunHex(const HexXY_s* path, int n, int i) {
    const GameState_s& gs = gGameState;
    const HexXY_s h = path[i];
    const bool hasPrev = i > 0, hasNext = i + 1 < n;
    const HexXY_s prev = hasPrev ? path[i - 1] : HexXY_s{-1, -1};
    const HexXY_s next = hasNext ? path[i + 1] : HexXY_s{-1, -1};
    // On the top row and left column a hex followed by another on the same edge is skipped, so the
    // last of a run stays; on the bottom row and right column the first stays. With path hexes 0,
    // 1 and 2 on the top row and 3 below it, only 2 and 3 are stored, which is where the line
    // leaves the border.
    if (h.y == gs.playMinY && hasNext && next.y == gs.playMinY) return true;
    if (h.y == gs.playMaxY - 1 && hasPrev && prev.y == gs.playMaxY - 1) return true;
    if (h.x == gs.playMinX && hasNext && next.x == gs.playMinX) return true;
    if (h.x == gs.playMaxX - 1 && hasPrev && prev.x == gs.playMaxX - 1) return true;
    return false;
}

// A fixed stretch: traced strictly from origin to target, the origin
// appended, land hexes inside the play area stored.
void AddStretch(int side, FixedHex_s origin, FixedHex_s target, bool borderSkips) {
    // A failed trace answers a negative count and the whole stretch is left out. The path does not
    // hold its own origin, which is why the next step appends it; gPath has one entry more than
    // the trace budget for this.
    int n = TraceFrontPathStrict(origin.x, origin.y, target.x, target.y, gPath, kTraceBudget, kTraceBudget);
    if (n < 0) return;
    gPath[n++] = {origin.x, origin.y};
    for (int i = 0; i < n; ++i) {
        const HexXY_s h = gPath[i];
        if (!IsHexInPlayArea(h.x, h.y) || IsWaterHex(h.x, h.y)) continue;
        if (borderSkips && IsBorderRunHex(gPath, n, i)) continue;
        StorePoint(side, h.x, h.y);
    }
}

struct Ends_s {
    FixedHex_s start, end;
};

// Steps 2 to 4 of the build: where the line starts (north) and ends (south).
Ends_s ChooseLineEnds(int side) {
    const GameState_s& gs = gGameState;
    const int minX = gs.playMinX, maxX = gs.playMaxX, minY = gs.playMinY, maxY = gs.playMaxY;
    // The default ends are the Soviet edge columns in the top and bottom rows. playMaxY is
    // exclusive, so the last row is maxY - 1. They stand as they are when the play area starts
    // away from the map's north-west corner.
    FixedHex_s S{FindSovietEdgeInRow(minY), minY}; // FindSovietLineColumn
    FixedHex_s E{FindSovietEdgeInRow(maxY - 1), maxY - 1};
    if (minX <= kNearFullMapEdge && minY <= kNearFullMapEdge) {
        if (IsNationOutOfWar(kNationRumania)) {
            S = {side == kSideSoviet ? FindSovietEdgeInRow(minY) : FindAxisEdgeInRow(minY), minY};
            if (minY < 16 && NorthTurned()) S = kNorthernStart;
            E = kBlackSeaEnd;
            // Overrides the Black Sea end just set; which Balkan end is taken depends on who holds
            // the coast hex.
            if (IsNationOutOfWar(kNationYugoslavia))
                E = OwnerAt(kBalkanCoastHex.x, kBalkanCoastHex.y) == kSideAxis ? kBalkanEndAxisCoast
                                                                               : kBalkanEnd;
        } else if (side == kSideSoviet && minY > 0) {
            S.x = FindSovietEdgeInRow(minY);
            // An edge at or beyond the left border means the line enters from the side, so the
            // start moves to the first held row of that column.
            if (S.x <= minX) S = {minX, FindFirstHeldRowInColumn(minX)}; // FindSovietLineRow
            E.x = FindSovietEdgeInRow(maxY - 1);
            // An end in the last column likewise moves to that column's first held row. A negative
            // row means none was found, and the bottom row is used again.
            E.y = E.x == maxX - 1 ? FindFirstHeldRowInColumn(E.x) : maxY - 1;
            if (E.y < 0) E.y = maxY - 1;
        } else if (side == kSideAxis && minY > 0) {
            S.x = FindAxisEdgeInRow(minY); // FindAxisLineColumn
            if (S.x < minX)
                S = {minX, FindFirstAxisRowInColumn(minX)}; // FindAxisLineRow
            else
                S.y = minY;
            E = {FindAxisEdgeInRow(maxY - 1), maxY - 1};
            if (IsWaterOrOff(E.x, E.y) && IsWaterOrOff(S.x, E.y)) E.x = S.x;
        } else {
            // One of the two locations is enough if it is linked to the main network; without a
            // link the Axis must hold both.
            const bool farEast =
                IsHeldAndLinked(kLocSouthEastA, kSideAxis) || IsHeldAndLinked(kLocSouthEastB, kSideAxis) ||
                (LocationOwner(kLocSouthEastA) == kSideAxis && LocationOwner(kLocSouthEastB) == kSideAxis);
            E = farEast ? kFarEastEnd : kSouthEnd;
            if (side == kSideAxis) {
                S = NorthTurned() ? kNorthernStart
                                  : FixedHex_s{FindNorthernLineStart(), minY}; // FindTopRowLineColumn
            } else if (FinlandOut()) {
                S = kNorthernStart;
            } else if (ManSeventhIndependentArmyLine()) {
                // The hexes are held first: the step raises garrisons.
                const bool held = HoldLeningradHexes();
                // With the hexes held the northern start is taken whoever owns kLocNorthA; if the
                // hold failed, the location must be Soviet, else the line starts at the fallback
                // hex.
                S = held || LocationOwner(kLocNorthA) == kSideSoviet ? kNorthernStart
                                                                     : kLeningradFallbackStart;
            } else {
                S = {FindSovietEdgeInRow(minY), minY};
            }
        }
    }
    if (S.x < minX || S.x > maxX) S.x = FindSovietEdgeInRow(maxY - 1);
    if (E.x < minX || E.x > maxX) E.x = FindSovietEdgeInRow(maxY - 1);
    auto clampHex = [&](FixedHex_s& h) {
        // The inner max keeps the upper bound from falling below the lower one on an empty play
        // area, since std::clamp is undefined for reversed bounds.
        h.x = std::clamp(h.x, minX, std::max(minX, maxX - 1));
        h.y = std::clamp(h.y, minY, std::max(minY, maxY - 1));
    };
    clampHex(S);
    clampHex(E);
    return {S, E};
}

// The first two tests reject, the later ones accept. A hex beside a forbidden one qualifies
// without enemy contact. In the start window and the two boxes contact with enemy control is
// enough, while elsewhere the supply grid decides. The grid must already be the one built for the
// other side, so BuildOtherSideSupplyMap has to run first.
bool IsLineHex(int side, int x, int y) {
    if (IsAiForbiddenHex(x, y, 0)) return false;
    const int32_t supply = SupplyGridAt(x, y);
    if (supply < kLineSupplyMin || supply > kLineSupplyMax) return false;
    if (IsNextToForbiddenHex(x, y)) return true; // HasForbiddenNeighbourInArea
    const bool startWindow = x >= kStartOwnerColMin && x <= kStartOwnerColMax && y >= kStartOwnerRowMin &&
                             y <= kStartOwnerRowMax && HexControlAt(x, y).startOwner == side;
    if (startWindow && IsEnemyControlAdjacent(x, y, side)) return true;
    if (IsInLeningradBox(x, y) && IsEnemyControlAdjacent(x, y, side)) return true;
    if (IsInCrimeaBox(x, y) && IsEnemyControlAdjacent(x, y, side)) return true;
    return IsNextToEnemySupplyHex(x, y, side); // IsFrontierHex
}

struct LandCount_s {
    int64_t own = 0, enemy = 0;
};

// Step 6: marks 1 and 2 over the play area; a line hex on the top row moves
// the start there (the last in column order).
LandCount_s MarkLineHexes(int side, FixedHex_s& start) {
    const GameState_s& gs = gGameState;
    const int other = GetOtherSide(side);
    LandCount_s count;
    // Rows run over the full play area, but the outermost column on each side is left out, so no
    // mark is set there.
    for (int y = gs.playMinY; y <= gs.playMaxY - 1; ++y)
        for (int x = gs.playMinX + 1; x <= gs.playMaxX - 2; ++x) {
            const int cell = WorkGridIndex(x, y);
            if (cell < 0) continue;
            const int owner = HexControlAt(x, y).owner;
            const bool land = !IsWaterHex(x, y);
            // Counted before the north-west box is handled, so land inside the box still enters
            // the totals that decide whether a line is built.
            if (land && owner == side) ++count.own;
            if (land && owner == other) ++count.enemy;
            // For the Axis the box is marked whatever the hex holds, Water and enemy land
            // included.
            if (side == kSideAxis && y < kAxisNorthWestRowEnd && x < kAxisNorthWestColEnd) {
                gAiHexMarks[cell] = 1;
                continue;
            }
            if (!land || owner != side) continue;
            if (IsLineHex(side, x, y)) {
                gAiHexMarks[cell] = 2;
                if (y == gs.playMinY) start = {x, y};
            } else if (!IsAiForbiddenHex(x, y, 0) && IsEnemyControlAdjacent(x, y, side)) {
                gAiHexMarks[cell] = 1;
            }
        }
    return count;
}

// Numbering starts at 1: row 0 stays empty, which lets 0 stand for no point in gFrontLineIndex and
// in the answer of AppendFrontPoint.
void ClearLineTable() {
    std::memset(gFrontPoints, 0, sizeof gFrontPoints);
    gFrontPointsUsed = 1;
    gFrontPointCount = 1;
}

// The main trace from the south end to the north start, stored north to
// south; answers false when no route was found.
bool TraceAndStoreLine(int side, FixedHex_s S, FixedHex_s E) {
    const bool laterPass = gGameState.aiPassCount != 0;
    // The first pass uses the ordinary trace and later passes the strict one. If that fails, both
    // retry with kRelaxedBudget, the value that makes the strict trace drop its forbidden test.
    int n = laterPass ? TraceFrontPathStrict(E.x, E.y, S.x, S.y, gPath, kTraceBudget, kTraceBudget)
                      : TraceFrontPath(E.x, E.y, S.x, S.y, gPath, kTraceBudget, kTraceBudget);
    if (n < 0) n = TraceFrontPathStrict(E.x, E.y, S.x, S.y, gPath, kRelaxedBudget, kTraceBudget);
    if (n < 0 && laterPass && gDebugMode) ShowMessageAndWait(u"unable to form line");
    if (n < 1) return false;
    // The path runs from the north start back towards the south end, so appending the end hex
    // completes it in table order.
    gPath[n++] = {E.x, E.y};
    for (int i = 0; i < n; ++i) {
        const HexXY_s h = gPath[i];
        // Unlike AddStretch, Water hexes are stored here, so the main line stays a chain across
        // rivers and lakes; StorePoint gives them mark 4.
        if (!IsHexInPlayArea(h.x, h.y) || IsBorderRunHex(gPath, n, i)) continue;
        StorePoint(side, h.x, h.y);
    }
    return true;
}

// gFrontPointsUsed starts at 1, so one less is the number of points: a value of 41 means 40
// points.
void CountBuild(int side) {
    if (side >= 0 && side < 3) gAiTurnCounters.frontPoints[side] = std::max(0, gFrontPointsUsed - 1);
}

} // namespace front_build_detail

void AddFinnishFrontSegment(int side) {
    using namespace front_build_detail;
    if (!FinnishFrontActive()) return;
    AddStretch(side, kFinnishOrigin, kFinnishTarget, false);
}

void AddFarNorthFrontSegment(int side) {
    using namespace front_build_detail;
    const GameState_s& gs = gGameState;
    if (!FinnishFrontActive() || gs.playMinY > kFarNorthMaxMinY) return;
    FixedHex_s origin = kFarNorthAxisOrigin;
    // Without the Axis in kLocFarNorth the stretch starts from the side's own edge in the top row.
    // It can then run along that row, which is why the border skips are switched on below.
    if (LocationOwner(kLocFarNorth) != kSideAxis)
        origin = {side == kSideAxis ? FindAxisEdgeInRow(gs.playMinY) : FindSovietEdgeInRow(gs.playMinY),
                  gs.playMinY};
    AddStretch(side, origin, kFarNorthTarget, true);
}

void AddSouthEasternFrontSegment(int side) {
    using namespace front_build_detail;
    if (gGameState.playMaxY < kSouthEasternMinMaxY) return;
    // The Axis gets this stretch only on an offensive posture, the Soviet side on either.
    if (side == kSideAxis && gAiPosture < 1) return;
    AddStretch(side, kSouthEasternOrigin, kSouthEasternTarget, false);
}

void AddSouthernFrontSegment(int side) {
    using namespace front_build_detail;
    if (gGameState.playMaxY <= kSouthernAboveMaxY) return;
    const FixedDate_s& from = kSouthernAxisDefensiveFrom;
    // The date matters only to an Axis on the defensive, which loses the stretch once
    // kSouthernAxisDefensiveFrom is no longer ahead.
    if (side == kSideAxis && gAiPosture < 1 && !IsDateBefore(from.year, from.month, from.day)) return;
    AddStretch(side, kSouthernOrigin, kSouthernTarget, false);
}

void BuildFrontLine(int side) {
    using namespace front_build_detail;
    ++gAiTurnCounters.frontLineBuilds;
    // Must come before the ends are chosen and the hexes marked, because IsLineHex reads these
    // grids.
    BuildOtherSideSupplyMap();
    // Choosing the ends can raise Soviet garrisons, so it comes before the force totals and the
    // strength map are made.
    Ends_s ends = ChooseLineEnds(side);
    ComputeForceTotals();
    BuildStrengthMap(side, 0, 0);
    // Marks left from an earlier build would be counted as neighbours in StorePoint and change
    // which points get mark 4.
    std::memset(gAiHexMarks, 0, sizeof gAiHexMarks);
    std::memset(gFrontLineIndex, 0, sizeof gFrontLineIndex);
    const LandCount_s land = MarkLineHexes(side, ends.start);
    ClearLineTable();
    // A side with less than a hundredth of the enemy's land gets no line: 5 own hexes against 501
    // give 500 < 501. The table stays empty, but the marks just set remain.
    if (land.own * 100 < land.enemy) {
        CountBuild(side);
        return;
    }
    // Stored first, so its points have the lowest numbers and survive even when the main trace
    // fails. The other three stretches are added only after a main line was stored.
    AddFinnishFrontSegment(side);
    if (TraceAndStoreLine(side, ends.start, ends.end)) {
        AddSouthEasternFrontSegment(side);
        AddSouthernFrontSegment(side);
        AddFarNorthFrontSegment(side);
    }
    CountBuild(side);
}

uint64_t ChooseFocalFrontPoint(int side) {
    using namespace front_build_detail;
    GameState_s& gs = gGameState;
    const int count = std::min<int>(gFrontPointCount, kMaxFrontPoints);
    if (count <= kFocalLeastCount || (side != kSideAxis && side != kSideSoviet)) return 0;
    const bool strongest = gAiPosture > 0 && gs.turn % 4 == 1;
    if (gAiPosture > 0 && !strongest) return 0;
    const bool allRows = gs.lastTurn >= kFocalLongScenario;
    // The search must beat these values: on the offensive a ratio of -100 or less is never picked,
    // on the defensive one of 999999 or more.
    int64_t best = strongest ? kFocalStrongestStart : kFocalWeakestStart;
    int pick = 0;
    // With count 20 the points are 1 to 19 and p runs from 5 to 14, leaving out both ends of the
    // line. The margin also keeps p - 1 and p + 1 inside the table.
    for (int p = kFocalSkipFront; p <= count - kFocalSkipBack; ++p) {
        const FrontPoint_s& pt = gFrontPoints[p];
        if (pt.x <= 0 || (!allRows && pt.y < kFocalLeastRow)) continue;
        int64_t value = pt.ratio;
        // An unmanned stretch of three points counts a tenth: a ratio of 80 becomes 8, which makes
        // it likelier as the weakest point and less likely as the strongest.
        if (gFrontPoints[p - 1].unitSlot[0] < 1 && pt.unitSlot[0] < 1 && gFrontPoints[p + 1].unitSlot[0] < 1)
            value /= 10;
        // The comparison is strict, so among equal values the lowest point number wins.
        if (strongest ? value > best : value < best) {
            best = value;
            pick = p;
        }
    }
    if (pick == 0) return 0;
    const FrontPoint_s& pt = gFrontPoints[pick];
    gs.focalX[side] = uint8_t(pt.x);
    gs.focalY[side] = uint8_t(pt.y);
    const int hq = pt.frontHq;
    // The focal hex is already stored at this point. Without a live headquarters of the side,
    // focalUnit and the slot's front hex keep their former values.
    if (IsLiveUnitOfSide(hq, side)) {
        gs.focalUnit[side] = int16_t(hq);
        const int slot = gUnits[hq].front;
        if (slot >= 1 && slot < 30) {
            gs.aiSlotFrontX[side][slot] = pt.x;
            gs.aiSlotFrontY[side][slot] = pt.y;
        }
    }
    return uint64_t(uint32_t(pt.x)) | (uint64_t(uint32_t(pt.y)) << 32);
}

bool HoldLeningradHexes() {
    using namespace front_build_detail;
    if (gGameState.playMinY > kLeningradHoldMaxMinY || FinlandOut()) return false;
    for (const FixedHex_s& h : kLeningradHoldHexes) {
        UnitList_s all{};
        const int n = ListSideUnitsInHex(h.x, h.y, kSideSoviet, &all);
        // Starting from n > 0 keeps an empty hex from passing as one held by forts alone.
        bool onlyForts = n > 0;
        for (int i = 0; i < n; ++i)
            onlyForts = onlyForts && IsFortUnit(all.ids[i]);
        if (onlyForts) continue;
        UnitList_s combat{};
        if (ListCombatUnitsInHex(h.x, h.y, kSideSoviet, &combat) > 0) {
            // Only the first combat unit listed is frozen; others in the hex stay free to move.
            if (IsUnitId(combat.ids[0])) gUnits[combat.ids[0]].frozen = 1;
            continue;
        }
        // Stops at the first failure. Units frozen and garrisons raised on the earlier hexes stay
        // as they are.
        if (CreateSovietGarrisonAt(h.x, h.y) == 0) return false; // CreateSovietUnitAtHex
    }
    return true;
}
