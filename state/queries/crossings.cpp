/*
 * Answers movement and barrier questions about a hex or a pair of neighbours from the terrain
 * codes and the hexside bit masks. A side is looked up from both hexes, with direction d in one
 * and its opposite in the other, and a bit in either is enough. The rail test and the river score
 * also depend on whose turn it is, which they read from the game state.
 */
#include "state/queries/crossings.h"

#include "state/records/game_codes.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/table_access.h"
#include "state/queries/weather_zone.h"

namespace {

constexpr int kFrozenIceLevel = 4; // rivers stop counting above this

// [terrain][0 motorized, 1 foot]
constexpr int kTerrainCost[11][2] = {
    {1, 1}, {1, 1}, {999, 999}, {4, 2}, {40, 10}, {6, 2}, {2, 1}, {4, 2}, {1, 1}, {1, 1}, {1, 1},
};

bool Bit(uint8_t mask, int d) {
    return (mask >> d) & 1;
}

uint8_t RiverMask(const Hex_s& h) {
    return uint8_t(h.minorRiver | h.majorRiver);
}

} // namespace

int GetTerrainMoveCost(int terrain, int moveClass, int unit) {
    if (moveClass != 1 && moveClass != 2) return 0;
    if (terrain < 0 || terrain > kTerrainHeavyUrban) return kMoveCostClosed;
    if (terrain == kTerrainMountains || (terrain == kTerrainRough && moveClass == 1)) {
        // The lookup is skipped for unit 0 or below, which stands for no unit. The foot search is
        // recognised by the scratch unit's own motorized field, so that field must be set before a
        // search asks for costs.
        const bool mountainUnit = unit > 0 && GetUnitObType(unit) == kObTypeMountainInfantry;
        const bool footSearch = unit == kScratchUnit && gUnits[kScratchUnit].motorized < 1;
        if (mountainUnit || footSearch) return 3;
    }
    return kTerrainCost[terrain][moveClass - 1];
}

int GetRiverCrossing(int d, int x1, int y1, int x2, int y2) {
    if (d < 0 || d > 5) return 0;
    const Hex_s& h1 = HexAt(x1, y1);
    const Hex_s& h2 = HexAt(x2, y2);
    if (h1.terrain == kTerrainWater || h2.terrain == kTerrainWater) return 0;
    // Ice is read at hex 1 only. Like the water test it comes before the side bits, so it
    // overrides every crossing class.
    if (GetHexIceLevel(x1, y1) > kFrozenIceLevel) return 0;
    const int o = OppositeDirection(d);
    // The first match wins: a side marked both minor and major counts as minor. The caller must
    // pass the d that really leads from hex 1 to hex 2, as it is not checked here.
    if (Bit(h1.minorRiver, d) || Bit(h2.minorRiver, o)) return 1;
    if (Bit(h1.majorRiver, d) || Bit(h2.majorRiver, o)) return 2;
    if (Bit(h1.impassable, d) || Bit(h2.impassable, o)) return 3;
    return 0;
}

bool HasRailLinkBetween(int x1, int y1, int x2, int y2) {
    const int d = GetNeighbourDirection(x1, y1, x2, y2);
    if (d < 0) return false;
    const int side = gGameState.playerSide;
    if (side != kSideAxis && side != kSideSoviet) return false;
    const Hex_s& h1 = HexAt(x1, y1);
    const Hex_s& h2 = HexAt(x2, y2);
    const uint8_t r1 = side == kSideAxis ? h1.railAxis : h1.railSoviet;
    const uint8_t r2 = side == kSideAxis ? h2.railAxis : h2.railSoviet;
    return Bit(r1, d) || Bit(r2, OppositeDirection(d));
}

bool AreHexesAdjacent(int x1, int y1, int x2, int y2) {
    return GetNeighbourDirection(x1, y1, x2, y2) >= 0;
}

bool HasRiverInDirectionPattern(int x, int y, int c) {
    // The remainder of a negative number is negative in C++, so 6 is added before the second
    // remainder: -1 becomes 5.
    c = ((c % 6) + 6) % 6;
    const int back = OppositeDirection(c);
    auto inFan = [](int d, int centre) {
        return d == centre || d == (centre + 1) % 6 || d == (centre + 5) % 6;
    };
    const uint8_t here = RiverMask(HexAt(x, y));
    for (int i = 0; i < 6; ++i) {
        int nx = 0, ny = 0;
        // A side without a neighbour on the map is skipped even if this hex has a river bit there.
        if (!GetHexNeighbour(x, y, i, &nx, &ny)) continue;
        const int j = OppositeDirection(i);
        if (Bit(here, i) && inFan(i, c)) return true;
        if (Bit(RiverMask(HexAt(nx, ny)), j) && inFan(j, back)) return true;
    }
    return false;
}

int CountRiverCrossingsAround(int x, int y) {
    static constexpr int kAxisDirs[3] = {0, 1, 5};
    static constexpr int kSovietDirs[3] = {3, 2, 4};
    // The first direction of each list is the middle of the fan and scores higher below. A side to
    // move other than the Axis uses the Soviet list.
    const int* dirs = gGameState.playerSide == kSideAxis ? kAxisDirs : kSovietDirs;
    const Hex_s& h = HexAt(x, y);
    int total = 0;
    for (int k = 0; k < 3; ++k) {
        const int d = dirs[k];
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        const Hex_s& n = HexAt(nx, ny);
        if (h.terrain == kTerrainWater || n.terrain == kTerrainWater ||
            GetHexIceLevel(x, y) > kFrozenIceLevel)
            continue;
        const int o = OppositeDirection(d);
        // The middle side gives 2 for a minor and 3 for a major river, the flanks 1 and 2. A major
        // river ahead and a minor one on a flank make 3 + 1 = 4; the highest total is 3 + 2 + 2 =
        // 7.
        if (Bit(h.minorRiver, d) || Bit(n.minorRiver, o))
            total += k == 0 ? 2 : 1;
        else if (Bit(h.majorRiver, d) || Bit(n.majorRiver, o))
            total += k == 0 ? 3 : 2;
    }
    return total;
}
