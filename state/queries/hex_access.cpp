/*
 * Bounds hex coordinates before they become table indexes, and finds where a unit or location
 * stands. The neighbour step works on the fixed work grid and feeds the direction search. The
 * position getters share one resolver, so they agree on units held off the map. Out-of-table
 * accessors return shared scratch records, so a reference from one is good only until the next
 * such call.
 */
#include "state/queries/hex_access.h"

#include <cstring>

#include "engine/core/hex_grid.h"
#include "state/records/table_access.h"

namespace {

// The record a unit-or-location reference stands at, one level only.
void ResolveUnitHex(int id, int* x, int* y) {
    if (id >= kUnitRefLocation) {
        const City_s& city = CityAt(UnitRefLocation(id));
        *x = city.x;
        *y = city.y;
        return;
    }
    const Unit_s& unit = UnitAt(id);
    const int ux = unit.x, uy = unit.y, hhq = unit.hhq;
    // Only x marks a unit as off the map, since row 0 is a real row. With x 0 and hhq 8200 the
    // answer is the hex of location 8.
    if (ux >= 1 || hhq <= 0) {
        *x = ux;
        *y = uy;
        return;
    }
    if (hhq >= kUnitRefLocation) {
        const City_s& city = CityAt(UnitRefLocation(hhq));
        *x = city.x;
        *y = city.y;
        return;
    }
    // The holder's own hhq is not followed, so units that name each other as holder cannot cause
    // an endless climb.
    const Unit_s& holder = UnitAt(hhq);
    *x = holder.x;
    *y = holder.y;
}

constexpr int kWorkColumns = 184;
constexpr int kWorkRows = 140;

const MapGeometry_s& RulesGrid() {
    static const MapGeometry_s grid = [] {
        MapGeometry_s g{};
        g.kind = kEngGridHexRows;
        g.width = kWorkColumns;
        g.height = kWorkRows;
        g.directionCount = 6;
        return g;
    }();
    return grid;
}

template <class T> T& Dummy() {
    static T dummy;
    // Cleared on every call, so a value written through an earlier reference never shows up in a
    // later read.
    std::memset(static_cast<void*>(&dummy), 0, sizeof dummy);
    return dummy;
}

} // namespace

bool IsHexInTable(int x, int y) {
    return x >= 0 && x < kMapDim && y >= 0 && y < kMapDim;
}

bool IsHexOnRulesMap(int x, int y) {
    return x >= kRulesMapMinX && x <= kRulesMapMaxX && y >= kRulesMapMinY && y <= kRulesMapMaxY;
}

bool IsHexOnWorkGrid(int x, int y) {
    return x >= 0 && x < kWorkColumns && y >= 0 && y < kWorkRows;
}

int WorkGridIndex(int x, int y) {
    // Callers must test for -1 before using this as a subscript. Cell (2, 5) gives 2 * 140 + 5 =
    // 285.
    return IsHexOnWorkGrid(x, y) ? x * kWorkRows + y : -1;
}

Hex_s& HexAt(int x, int y) {
    if (IsHexInTable(x, y)) return gHexes[x * kMapDim + y];
    return Dummy<Hex_s>();
}

HexControl_s& HexControlAt(int x, int y) {
    if (IsHexInTable(x, y)) return gHexControl[x * kMapDim + y];
    return Dummy<HexControl_s>();
}

bool GetHexNeighbour(int x, int y, int dir, int* outX, int* outY) {
    // The rules grid's steps (rows shifted on odd rows) taken directly: every
    // rule asks this in its inner loops. The answers are EngGridNeighbour's on
    // RulesGrid(), wrapping at the integer limits included.
    static constexpr int8_t kStep[2][6][2] = {{{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}},
                                              {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {0, -1}, {1, -1}}};
    if (dir < 0 || dir >= 6) {
        if (outX) *outX = x;
        if (outY) *outY = y;
        return false;
    }
    // The row's parity picks the step table: direction 1 leads from (10, 4) to (10, 5), but from
    // (10, 5) to (11, 6).
    const int8_t* step = kStep[y & 1][dir];
    const int64_t nx = int64_t(x) + step[0], ny = int64_t(y) + step[1];
    if (outX) *outX = int32_t(uint32_t(x) + uint32_t(int32_t(step[0])));
    if (outY) *outY = int32_t(uint32_t(y) + uint32_t(int32_t(step[1])));
    // The test uses the 64-bit sums, so a wrapped coordinate cannot pass as a cell. Only the
    // destination is tested: (-1, 4) in direction 0 reaches (0, 4) and answers true.
    return nx >= 0 && nx < kWorkColumns && ny >= 0 && ny < kWorkRows;
}

int GetNeighbourDirection(int x1, int y1, int x2, int y2) {
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        // A target off the work grid gives -1 even when it is adjacent.
        if (GetHexNeighbour(x1, y1, d, &nx, &ny) && nx == x2 && ny == y2) return d;
    }
    return -1;
}

int GetDirectionToward(int x1, int y1, int x2, int y2) {
    return EngGridDirections(RulesGrid(), nullptr, x1, y1, x2, y2);
}

int LocationCount() {
    int count = gCities.count;
    if (count < 0) return 0;
    // Holding the count to the table keeps location loops inside gCities.city.
    return count > kMaxCities ? kMaxCities : count;
}

bool IsLiveLocation(int loc) {
    return loc >= 1 && loc < LocationCount();
}

void GetUnitHex(int id, int* x, int* y) {
    ResolveUnitHex(id, x, y);
}

int GetUnitHexX(int id) {
    int x = 0, y = 0;
    ResolveUnitHex(id, &x, &y);
    return x;
}

int GetUnitHexY(int id) {
    int x = 0, y = 0;
    ResolveUnitHex(id, &x, &y);
    return y;
}
