#include "ground/routes/enemy_pressure.h"

#include "ground/move/entry_cost.h"
#include "state/queries/calendar.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kPressureInHex = 36;
constexpr int kPressureNext = 6;
constexpr int kPressureTwoAway = 1;
constexpr int kFixedBoxesMaxPlayMinX = 5; // a play area starting farther east has no fixed boxes
constexpr int kSouthEastKeyLocation = 93; // its owner opens the south-eastern box to the Axis

bool HoldsUnits(int x, int y) {
    return ListSuppliedCombatUnitsInHex(x, y, UnitListFilter::kOtherSide) > 0;
}

// (nx, ny) is the neighbour of (x, y) in direction d.
bool Reachable(int d, int x, int y, int nx, int ny) {
    return IsHexInPlayArea(nx, ny) && GetRiverCrossing(d, x, y, nx, ny) < 3;
}

bool StartHeldBy(int x, int y, int side) {
    return HexControlAt(x, y).startOwner == side;
}

bool OwnedBy(int x, int y, int side) {
    return HexControlAt(x, y).owner == side;
}

// Reachable from (x, y) in direction d, held by E at the start of the turn
// and holding units. The cheap tests go first; the unit list (whose filter
// rewrites units' sides) is still asked exactly where it was before, as an
// empty chain lists nobody.
bool IsEnemyStackAt(int d, int x, int y, int nx, int ny, int enemy) {
    return StartHeldBy(nx, ny, enemy) && IsUnitId(HexAt(nx, ny).firstUnit) && Reachable(d, x, y, nx, ny) &&
           HoldsUnits(nx, ny);
}

// Hexes reachable from (x, y) that E held at the start of the turn and that
// hold units; at most `enough` are counted.
int CountEnemyStacksAround(int x, int y, int enemy, int enough) {
    int n = 0;
    for (int d = 0; d < 6 && n < enough; ++d) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, d, &nx, &ny) && IsEnemyStackAt(d, x, y, nx, ny, enemy)) ++n;
    }
    return n;
}

} // namespace

bool IsNextToFortHexOfSide(int x, int y, int side) {
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        if (IsHexInPlayArea(nx, ny) && OwnedBy(nx, ny, side) && HexHasFortUnit(nx, ny)) return true;
    }
    return false;
}

int RateEnemyPressure(int x, int y, int side) {
    const int enemy = GetOtherSide(side);
    int score = HoldsUnits(x, y) ? kPressureInHex : 0;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        if (IsEnemyStackAt(d, x, y, nx, ny, enemy))
            score += kPressureNext;
        else
            score += kPressureTwoAway * CountEnemyStacksAround(nx, ny, enemy, 6);
    }
    return score;
}

bool IsUnderEnemyPressure(int x, int y, int side) {
    // Every term of the rating is a count: it is above 0 when one is.
    return HoldsUnits(x, y) || IsEnemyStackNear(x, y, side);
}

bool IsEnemyStackNear(int x, int y, int side) {
    const int enemy = GetOtherSide(side);
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        if (IsEnemyStackAt(d, x, y, nx, ny, enemy)) return true;
        if (CountEnemyStacksAround(nx, ny, enemy, 1) > 0) return true;
    }
    return false;
}

bool HasNoAdjacentStackOfSide(int x, int y, int side) {
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        if (IsHexInPlayArea(nx, ny) && OwnedBy(nx, ny, side) &&
            ListUnitsInHex(nx, ny, UnitListFilter::kAll) > 0)
            return false;
    }
    return true;
}

bool IsHexInFixedAiBoxes(int x, int y, int flag) {
    if (flag < 0 || IsWaterHex(x, y) || gGameState.playMinX > kFixedBoxesMaxPlayMinX) return false;
    if ((x < 56 && y < 48) || (x < 93 && y > 108)) return true;
    const int side = gGameState.playerSide;
    if (side == kSideSoviet && IsDateBefore(1941, 11, 1)) {
        if ((x < 64 && y > 66) || (x < 70 && y < 33) || (x < 65 && y < 50) || (x < 79 && y > 95) ||
            (x < 100 && y < 12) || (x < 88 && y < 13) || (x < 99 && y < 10))
            return true;
    }
    if (side != kSideAxis) return false;
    if (x < 70 && y < 33 && (flag > 0 || !IsDateBefore(1943, 11, 1))) return true;
    // The last test, for the Axis inside the north-western box or outside it.
    return !IsDateBefore(1943, 8, 1) && CityAt(kSouthEastKeyLocation).player == kSideSoviet && x > 101 &&
           y > 95;
}
