/*
 * Answers small questions about the ground around a hex and finds hexes where a unit may be set
 * down. The neighbour tests go through AnyNeighbour and the finders through ScanRings, each
 * handing over a lambda with its own conditions. The finders share IsOwnPlayHex and IsQuietHex, so
 * a change to either shifts all three. FindSectorLineHexNear also reads the front-line grid, which
 * has to be filled beforehand.
 */
#include "ai/values/ring_searches.h"

#include <algorithm>

#include "ai/values/ai_tables.h"
#include "ai/values/ring_scan.h"
#include "ground/move/entry_cost.h"
#include "ground/routes/hex_searches.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

int RailMaskOf(int x, int y, int side) {
    const Hex_s& h = HexAt(x, y);
    // Any side but the two gets 0, which makes FindRailHexNear refuse every hex for it.
    return side == kSideAxis ? h.railAxis : side == kSideSoviet ? h.railSoviet : 0;
}

// The tests every ring search starts with: the side's hex in the play area.
bool IsOwnPlayHex(int x, int y, int side) {
    return HexControlAt(x, y).owner == side && IsHexInPlayArea(x, y);
}

// A hex a unit may be sent to without standing next to the enemy or leaving
// an empty stretch of the line beside it.
bool IsQuietHex(int x, int y, int side) {
    // The line test counts the combat units of the side on move, whatever side is passed in here.
    return !IsEnemyControlAdjacent(x, y, side) && !IsNextToUnmannedLineHex(x, y);
}

} // namespace

bool IsNextToSupplyLinkedHex(int x, int y, int side) {
    return AnyNeighbour(x, y, [side](int nx, int ny) {
        return IsHexInPlayArea(nx, ny) && !IsWaterHex(nx, ny) && HexControlAt(nx, ny).startOwner == side &&
               SupplyGridAt(nx, ny) > 0;
    });
}

bool IsNextToLineHex(int x, int y) {
    return AnyNeighbour(x, y, [](int nx, int ny) { return IsMainLineHex(nx, ny); });
}

bool IsNextToUnmannedLineHex(int x, int y) {
    const int mover = gGameState.playerSide;
    return AnyNeighbour(x, y, [mover](int nx, int ny) {
        return IsMainLineHex(nx, ny) && ListCombatUnitsInHex(nx, ny, mover) == 0;
    });
}

uint64_t FindPlacementHexNear(int x, int y, int side, int maxUnits) {
    return ScanRings(x, y, 1, 10, [side, maxUnits](int hx, int hy) {
        // Water the side's ports command counts as its own, but no ground
        // unit is set down there.
        if (!IsOwnPlayHex(hx, hy, side) || IsWaterHex(hx, hy)) return false;
        // With maxUnits 3 a hex holding 0 to 2 units of the side passes; with maxUnits 0 no hex
        // can.
        if (ListSideUnitsInHex(hx, hy, side) >= maxUnits) return false;
        return HexHasFortUnit(hx, hy) || IsQuietHex(hx, hy, side);
    });
}

uint64_t FindRailHexNear(int x, int y, int side, int maxUnits) {
    // The scan starts at ring 3, so a rail hex one or two hexes away is not offered.
    return ScanRings(x, y, 3, 6, [side, maxUnits](int hx, int hy) {
        if (!IsOwnPlayHex(hx, hy, side)) return false;
        if (ListSideUnitsInHex(hx, hy, side) >= maxUnits || ListCombatUnitsInHex(hx, hy, side) >= maxUnits)
            return false;
        return RailMaskOf(hx, hy, side) != 0 && IsQuietHex(hx, hy, side);
    });
}

uint64_t FindSectorLineHexNear(int x, int y, int side, int maxUnits, int hq) {
    return ScanRings(x, y, 1, 5, [side, maxUnits, hq](int hx, int hy) {
        if (!IsOwnPlayHex(hx, hy, side)) return false;
        const int index = FrontLineIndexAt(hx, hy);
        // An index of 0 or less means no line point, so it is turned away before FrontPointAt uses
        // it.
        if (index <= 0 || ListSideUnitsInHex(hx, hy, side) >= maxUnits) return false;
        if (!HexHasFortUnit(hx, hy) && !IsQuietHex(hx, hy, side)) return false;
        return FrontPointAt(index).frontHq == hq;
    });
}

bool IsEnemyReserveNear(int x, int y) {
    const int enemy = GetOtherSide(gGameState.playerSide);
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != enemy || gGameState.unitStatus[id] != kUnitStatusReserve) continue;
        if (!IsCombatUnit(id)) continue;
        const int d = UnitHexDistance(id, x, y);
        // The halving rounds down: cur 13 gives 6 and reaches distance 6, while cur 11 gives 5 and
        // does not.
        if (d < 7 && u.cur / 2 >= d) return true;
    }
    return false;
}

bool IsEngineerUnit(int unit) {
    return GetUnitObType(unit) == kObTypeEngineer;
}
