/*
 * Answers questions about hexes and places for the side on move, mixing fixed coordinate boxes,
 * the calendar, who holds certain locations, the supply grid and gAiPosture. Because the side is
 * read from gGameState.playerSide at the moment of asking, the same hex can get another answer
 * once the turn passes over. IsAiForbiddenHex gathers most of the smaller region tests into one
 * verdict. Most functions just look; WalkUnitTowardHex, its caller PullBackSouthEastUnits, and
 * EvacuateNorthernPocket with move set change unit positions.
 */
#include "ai/values/map_regions.h"

#include <algorithm>
#include <initializer_list>

#include "ai/values/ai_tables.h"
#include "ai/values/ring_searches.h"
#include "ground/attacks/displacement.h"
#include "ground/move/move_execution.h"
#include "ground/move/path_search.h"
#include "ground/routes/hex_searches.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kGroundMud = 1;
constexpr int kGroundBlizzard = 3;
constexpr int kLocationScanEnd = 2000;

int RegionSide() {
    return gGameState.playerSide;
}

bool LocationHeldBy(int location, int side) {
    // An id that is no city is held by neither side, so a false answer does not mean the other
    // side holds it.
    return IsCityId(location) && CityAt(location).player == side;
}
bool AllHeldBy(std::initializer_list<int> locations, int side) {
    return std::all_of(locations.begin(), locations.end(), [side](int l) { return LocationHeldBy(l, side); });
}
bool AnyHeldBy(std::initializer_list<int> locations, int side) {
    return std::any_of(locations.begin(), locations.end(), [side](int l) { return LocationHeldBy(l, side); });
}
bool HexHeldBy(int x, int y, int side) {
    return IsHexOnRulesMap(x, y) && HexControlAt(x, y).owner == side;
}
bool From(int year, int month, int day) {
    return !IsDateBefore(year, month, day);
}
bool Supplied(int x, int y) {
    return SupplyGridAt(x, y) > 0;
}

// The Soviet side's early-war boxes west of the Stalin line.
bool InSovietEarlyBoxes(int x, int y) {
    // The boxes overlap and are joined by "or", so widening one can be hidden by another. Hex (70,
    // 50) is caught by the x < 76 box alone.
    return (x < 64 && y > 66) || (x < 70 && y < 28) || (x < 73 && y > 27 && y < 49) ||
           (x < 76 && y > 45 && y < 53) || (x < 70 && y > 74) || (x < 80 && y > 52 && y < 74) ||
           (x < 68 && y > 73 && y < 93) || (x < 72 && y > 92 && y < 104) || (x < 79 && y > 103 && y < 115) ||
           (x < 101 && y < 5) || (x < 88 && y < 13) || (x < 99 && y < 10) || (x < 78 && y < 15);
}

// The map's top and bottom rows while the side beyond holds the row inside.
bool IsEdgeRowHeldBy(int x, int y, int other) {
    const GameState_s& gs = gGameState;
    // With playMinY 0 the row asked is 4, and rows 0 to 3 are barred in each column where the
    // other side holds it. With playMaxY 100 the row asked is 95, and those past it are barred.
    const int top = gs.playMinY + 4, bottom = gs.playMaxY - 5;
    return (y < top && HexHeldBy(x, top, other)) || (y > bottom && HexHeldBy(x, bottom, other));
}

bool IsAxisForbiddenLate(int x, int y) {
    const GameState_s& gs = gGameState;
    // The limit moves one column west each month: x above 114 is barred in January, above 103 in
    // December.
    if (gs.year == 1943 && x > 115 - gs.month && y >= 114 && y <= 122) return true;
    if (gAiPosture < 1) {
        if (From(1943, 12, 1) && y > 107 && x > 85) return true;
        if (y > 107 && x > 108) return true;
        if (AnyHeldBy({323, 1805}, kSideSoviet) && y > 100) return true;
    }
    // Columns from 92 on are barred in June 1944 and from 86 on in December. From 1945 the fixed
    // limit takes over and bars 81 and beyond, whatever the month.
    if (From(1944, 6, 1) && LocationHeldBy(113, kSideSoviet) && y > 90 &&
        (x > 97 - gs.month || (gs.year > 1944 && x > 80)))
        return true;
    if (From(1943, 8, 1) && LocationHeldBy(420, kSideSoviet) && x > 44 && y >= 15 && y <= 45) return true;
    if (gs.nationStatus[kNationRumania] != 0 &&
        ((x > 47 && y > 101) || (x > 51 && y > 97) || IsHexInRumania(x, y)))
        return true;
    if (gAiPosture < 1 && IsEdgeRowHeldBy(x, y, kSideSoviet)) return true;
    return HasEnemyLocationFarWest(x, y) || IsCaucasusLimitHex(x, y);
}

} // namespace

// A negative flag switches the whole test off, and water is never forbidden. The Finland rule
// binds both sides; after it the Soviet side passes through its own boxes and ends at the edge
// rows, while the other side ends in IsAxisForbiddenLate.
bool IsAiForbiddenHex(int x, int y, int flag) {
    if (flag < 0 || IsWaterHex(x, y)) return false;
    // Only asks whether Finland is out: a region test never runs the Finnish
    // surrender itself (its roll would be drawn once per hex asked).
    if (y < 15 && IsNationOutOfWar(kNationFinland)) return true;
    const int side = RegionSide();
    const bool soviet = side == kSideSoviet;
    if (soviet && IsDateBefore(1941, 11, 1) && InSovietEarlyBoxes(x, y)) return true;
    const bool blizzard = GetHexGroundCondition(x, y) == kGroundBlizzard;
    // Blizzard ground lifts this bar and the next one, so the answer can change with the weather
    // as well as with the two locations.
    if (soviet && x < 116 && y >= 100 && y <= 111 && AllHeldBy({110, 113}, kSideAxis) && !blizzard &&
        IsDateBefore(1943, 4, 1))
        return true;
    if (soviet && x < 109 && y >= 100 && y <= 120 && AllHeldBy({948, 435}, kSideAxis) && !blizzard &&
        IsDateBefore(1943, 4, 1))
        return true;
    if (!soviet) {
        if (x > 82 && y < 12 && AllHeldBy({101, 590, 591}, kSideSoviet) && From(1943, 1, 15)) return true;
        if (x > 108 && y >= 108 && y <= 111 && From(1943, 7, 15)) return true;
        if (x > 85 && y > 107 && From(1944, 1, 1)) return true;
        if (x < 75) {
            if (y >= 15 && y <= 26 && AnyHeldBy({267, 1213, 1226}, kSideSoviet) && From(1944, 1, 1))
                return true;
            if (y >= 15 && y <= 32 && gGameState.playMaxY > 60 && AnyHeldBy({265, 1223, 521}, kSideSoviet) &&
                From(1944, 4, 1))
                return true;
        }
        return IsAxisForbiddenLate(x, y);
    }
    return gAiPosture < 1 && IsEdgeRowHeldBy(x, y, kSideAxis);
}

bool IsAiDateRestrictedHex(int x, int y) {
    const GameState_s& gs = gGameState;
    // This rule stands before the game-length test, so it also holds in games whose last turn is
    // below 50; the later rules don't.
    if (From(1944, 6, 1) && y < 30 && gs.turn <= 24) return true;
    if (gs.lastTurn < 50) return false;
    const bool openGround = GetHexGroundCondition(x, y) <= kGroundMud;
    if (gs.year == 1942 && openGround && y < 63) return true;
    if (gs.year == 1943 && openGround && y < 59) return true;
    if (gs.playerSide == kSideAxis) {
        if (gs.year == 1942 && x > 116 && y < 73) return true;
        if (gs.year == 1943 && y > 110) return true;
    }
    return false;
}

bool IsFrontStretched() {
    if (gAiPosture >= 1) return false;
    // The start values make a missing side answer false: with no supplied Soviet location 999 is
    // never below the half, and with no Axis one the half is 0. With eastAxis 100, a Soviet
    // location at column 49 counts as stretched and one at 50 does not.
    int westSoviet = 999, eastAxis = 0;
    const int end = std::min<int>(gCities.count, kLocationScanEnd);
    for (int l = 1; l < end; ++l) {
        const City_s& c = gCities.city[l];
        if (c.x <= 0 || !Supplied(c.x, c.y)) continue;
        if (c.player == kSideSoviet) westSoviet = std::min<int>(westSoviet, c.x);
        if (c.player == kSideAxis) eastAxis = std::max<int>(eastAxis, c.x);
    }
    return westSoviet < eastAxis / 2;
}

// Just the column matters. For x = 100, a supplied enemy location in columns 1 to 49 is enough.
bool HasEnemyLocationFarWest(int x, int) {
    if (gAiPosture >= 1) return false;
    const int other = GetOtherSide(RegionSide());
    const int end = std::min<int>(gCities.count, kMaxCities);
    for (int l = 1; l < end; ++l) {
        const City_s& c = gCities.city[l];
        if (c.player == other && c.x > 0 && c.x < x / 2 && Supplied(c.x, c.y)) return true;
    }
    return false;
}

bool IsCaucasusLimitHex(int x, int y) {
    if (gAiPosture > 2 || x < 113 || y < 104) return false;
    if (LocationHeldBy(40, kSideSoviet) && From(1943, 8, 1)) return true;
    const int side = RegionSide();
    int r = 0;
    // Searches from the southernmost row upward for a supplied hex of the side on move with its
    // units in it. The inner break leaves the row; r no longer being 0 then ends the outer loop.
    for (int d = std::min<int>(gGameState.playMaxY, kMapPlayMaxY); d >= 104 && r == 0; --d)
        for (int c = 113; c <= 171; ++c)
            if (HexHeldBy(c, d, side) && Supplied(c, d) && ListSideUnitsInHex(c, d, side) > 0) {
                r = d;
                break;
            }
    // If the southernmost such row is 118, rows 114 and beyond are barred. If none was found r
    // stays 0, and the whole box is barred.
    return y > r - 5;
}

// Returns how many path steps the unit advanced, 0 if it stayed put. Each step costs one point of
// cur, whatever the terrain.
int WalkUnitTowardHex(int unit, int x, int y) {
    if (!IsUnitId(unit)) return 0;
    Unit_s& u = UnitAt(unit);
    const int side = RegionSide();
    const int obType = GetUnitObType(unit);
    if (u.player != side || u.cur <= 0 || IsPartisanUnit(unit)) return 0;
    if ((obType == kObTypeEngineer || obType == kObTypeConstruction) && u.hq != kHqConstruction) return 0;
    const int ux = GetUnitHexX(unit), uy = GetUnitHexY(unit);
    if (!IsHexInPlayArea(x, y) || (ux == x && uy == y)) return 0;
    // The path runs from the unit's hex (entry 0) toward the target, which
    // the search leaves out.
    static HexXY_s path[801];
    const int n = FindUnitPath(unit, 800, x, y, ux, uy, path, 800);
    if (n <= 0) return 0;
    path[n] = {x, y};
    const int last = std::min<int>(n, u.cur);
    int made = 0;
    for (int i = 1; i <= last; ++i) {
        const HexXY_s h = path[i];
        // A hex not held by the side ends the walk, but a hex with three or more of its units is
        // merely passed over. With cur 5, hex 2 full, hex 3 free and hex 4 enemy-held, the unit
        // ends in hex 3 and pays 3.
        if (!HexHeldBy(h.x, h.y, side)) break;
        if (ListSideUnitsInHex(h.x, h.y, side) < 3) {
            PlaceUnitInHex(unit, h.x, h.y, false);
            made = i;
        }
    }
    u.cur = int16_t(u.cur - made);
    return made;
}

void PullBackSouthEastUnits() {
    if (gAiPosture > 0) return;
    const int count = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < count; ++id) {
        const Unit_s& u = gUnits[id];
        // WalkUnitTowardHex refuses units of the side not on move, so this has an effect just in
        // the Axis turn. The target lies outside the box tested here, so a unit that arrives isn't
        // picked again.
        if (u.player == kSideAxis && u.x > 112 && u.y > 103 && Supplied(u.x, u.y))
            WalkUnitTowardHex(id, 110, 102);
    }
}

// With move false this merely reports whether the conditions hold. With move true it also returns
// true when no unit was near enough or no hex was found.
bool EvacuateNorthernPocket(bool move) {
    if (!LocationHeldBy(1206, kSideAxis) || gGameState.year < 1943 || gAiPosture > 0 ||
        !AnyHeldBy({172, 1213, 1244}, kSideSoviet))
        return false;
    if (!move) return true;
    const int count = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < count; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != kSideAxis || u.x <= 0 || HexDistance(u.x, u.y, 52, 26) > 5) continue;
        // Asked afresh for each unit, after the earlier ones have been placed. A result of 0
        // leaves the unit where it is; cur is neither checked nor charged.
        const uint64_t hex = FindPlacementHexNear(15, 52, kSideAxis, 3);
        if (hex != 0) PlaceUnitInHex(id, PackedHexX(hex), PackedHexY(hex), false);
    }
    return true;
}

bool IsHexInSouthEastBox(int x, int y) {
    // The row cap applies to all four boxes. Hex (116, 104) is inside, while (114, 104) is not, as
    // column 114 needs a row above 105.
    return y <= 120 &&
           ((x > 115 && y > 103) || (x > 113 && y > 105) || (x > 108 && y > 115) || (x > 133 && y > 96));
}

bool IsSouthernBoxHex(int x, int y) {
    // Tests startOwner, where HexHeldBy tests owner, so the two can disagree about a hex. The
    // first box adds just row 111 to the second.
    return IsHexOnRulesMap(x, y) && HexControlAt(x, y).startOwner == RegionSide() &&
           ((x >= 93 && x <= 100 && y >= 111 && y <= 122) || (x >= 90 && x <= 108 && y >= 112 && y <= 122));
}

bool IsNorthernBoxHex(int x, int y) {
    // The coordinate limits come first, so HexControlAt is reached with hexes of this small box
    // alone.
    return x >= 79 && x <= 84 && y >= 11 && y <= 19 && HexControlAt(x, y).startOwner == RegionSide();
}

bool IsNorthBoxSupplyHex(int x, int y) {
    return x >= 84 && x <= 99 && y >= 13 && y <= 25 && Supplied(x, y) &&
           HexControlAt(x, y).startOwner == RegionSide();
}

bool IsLineOrHoldHex(int x, int y) {
    const int mark = AiHexMarkAt(x, y);
    if (mark == 4) return true;
    // Marks 5 and 9 count for the Soviet side until 15 July 1941; mark 4 counts for both sides at
    // all dates.
    return (mark == 5 || mark == 9) && RegionSide() == kSideSoviet && IsDateBefore(1941, 7, 16);
}

bool IsPartisanNear(int x, int y) {
    if (FindPartisanInHex(x, y, false) > 0) return true;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny) || !IsHexInPlayArea(nx, ny)) continue;
        // The centre hex counts whoever owns it, but a neighbour must be Axis-held.
        if (HexHeldBy(nx, ny, kSideAxis) && FindPartisanInHex(nx, ny, false) > 0) return true;
    }
    return false;
}

bool IsFixedGarrisonLocation(int location) {
    for (int l : {14, 47, 48, 102, 126, 142, 143, 160, 998, 1000})
        if (location == l) return true;
    return false;
}

bool IsEnemyAtMarkedHex(int x, int y, int side) {
    const int other = GetOtherSide(side);
    if (ListCombatUnitsInHex(x, y, other) > 0) return true;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny) || !IsHexInPlayArea(nx, ny)) continue;
        // An enemy next door counts if its hex is its own, carries mark 1 and lies behind a
        // crossing below 3. The centre hex needs none of this.
        if (!HexHeldBy(nx, ny, other) || AiHexMarkAt(nx, ny) != 1 || GetRiverCrossing(d, x, y, nx, ny) >= 3)
            continue;
        if (ListCombatUnitsInHex(nx, ny, other) > 0) return true;
    }
    return false;
}

// All six neighbours must be hostile for a unit to count as encircled. Directions without a
// neighbour are skipped, so a unit at the map edge that has fewer than six is never encircled. A
// neighbour the enemy doesn't own is still hostile with more than three enemy stacks around it.
bool IsUnitNotEncircled(int unit) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = UnitAt(unit);
    if (u.hq >= 1) return true;
    const int x = GetUnitHexX(unit), y = GetUnitHexY(unit);
    const int other = GetOtherSide(u.player);
    int hostile = 0;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        if (HexControlAt(nx, ny).owner == other ||
            (IsEnemyAdjacent(nx, ny, u.player) && CountAdjacentEnemyStacks(nx, ny, u.player) > 3))
            ++hostile;
    }
    return hostile < 6;
}
