/*
 * Answers the questions about hexes and units that the front line is built and manned by: fixed
 * boxes, hold values, local superiority and terrain fit. Most answers depend on
 * gGameState.playerSide, read through Mover, and the fits also on gAiPosture, so both must be set
 * before a call. BuildOtherSideSupplyMap fills the supply grids that IsInLeningradBox reads,
 * switching the side on move for the length of the build.
 */
#include "ai/front/front_line_services.h"

#include <cstdint>
#include <cstring>

#include "ai/front/front_line_fixed.h"
#include "ai/orders/position_queries.h"
#include "ai/values/ai_tables.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/supply/supply_network.h"

namespace front_services_detail {

using namespace front_fixed;

int Mover() {
    return gGameState.playerSide;
}

// Looks at who held the hex at the start, not at who holds it now.
bool StartedByMover(int x, int y) {
    return IsHexOnWorkGrid(x, y) && HexControlAt(x, y).startOwner == Mover();
}

int OwnerAt(int x, int y) {
    return IsHexOnWorkGrid(x, y) ? HexControlAt(x, y).owner : 0;
}

int FortLevelOf(int side) {
    if (side != kSideAxis && side != kSideSoviet) return 0;
    const int level = gGameState.options.words[side][kOptFortLevel];
    return level < 0 ? 0 : level > 100 ? 100 : level;
}

int64_t HalfOrQuarterDefence(int x, int y, int enemy, int divisor) {
    UnitList_s list{};
    const int n = ListCombatUnitsInHex(x, y, enemy, &list);
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        // Divides unit by unit, so each remainder is lost: two units of defence 3 halved give 1 +
        // 1 = 2, not 3.
        if (IsUnitId(id)) sum += gAiUnitValues[id].defence / divisor;
    }
    return sum;
}

// The column the terrain fit looks at: toward larger x when the Axis
// attacks or the Soviet side defends, else toward smaller x.
int ShiftedColumn(int x, int side) {
    const bool east = (side == kSideAxis && gAiPosture > 0) || (side == kSideSoviet && gAiPosture < 1);
    return east ? x + 1 : x - 1;
}

int TerrainFit(int terrain, int kind) {
    // An unknown terrain code uses row 0, which is -2 for each kind, whereas an unknown kind is
    // neutral.
    if (terrain < 0 || terrain > 10) terrain = 0;
    if (kind < 0 || kind > 4) return 0;
    return kTerrainFit[terrain][kind];
}

bool CarriesRailOf(int x, int y, int side) {
    if (!IsHexOnWorkGrid(x, y)) return false;
    const ::Hex_s& h = HexAt(x, y);
    return (side == kSideAxis ? h.railAxis : side == kSideSoviet ? h.railSoviet : 0) != 0;
}

// The block's sum; side holds the hexes that count (the side on move for a
// kind, the unit's side for a unit).
int BlockFit(int kind, int xs, int y, int side) {
    const int mover = Mover();
    // Settled once from the middle hex, then applied to the whole block: each hex the mover owns
    // adds 2 in place of its terrain fit. A block wholly its own sums to 18.
    const bool railBonus =
        kind == 1 && gAiPosture <= 0 && !IsMarshAreaHex(xs, y) && CarriesRailOf(xs, y, mover);
    int sum = 0;
    for (int cx = xs - 1; cx <= xs + 1; ++cx)
        for (int cy = y - 1; cy <= y + 1; ++cy) {
            const int owner = OwnerAt(cx, cy);
            if (railBonus && owner == mover)
                sum += kRailFitBonus;
            else if (owner == side || gAiPosture > 0)
                sum += TerrainFit(IsHexOnWorkGrid(cx, cy) ? GetHexTerrain(cx, cy) : 0, kind);
        }
    return sum;
}

} // namespace front_services_detail

bool IsInLeningradBox(int x, int y) {
    using namespace front_services_detail;
    return kLeningradBox.Holds(x, y) && SupplyGridAt(x, y) > 0 && StartedByMover(x, y);
}

bool IsInCrimeaBox(int x, int y) {
    using namespace front_services_detail;
    // The two boxes overlap, and either one is enough. There is no supply test here, unlike in
    // IsInLeningradBox.
    return (kCrimeaBoxes[0].Holds(x, y) || kCrimeaBoxes[1].Holds(x, y)) && StartedByMover(x, y);
}

int GetHexHoldValue(int x, int y) {
    using namespace front_services_detail;
    if (!IsHexOnWorkGrid(x, y)) return 0;
    const int loc = GetLocationAtHex(x, y);
    const int size = loc > 0 ? CityAt(loc).pop : 0;
    int value = 0;
    switch (GetHexTerrain(x, y)) {
    case kTerrainRough:
    case kTerrainMountains:
    case kTerrainHeavyUrban:
        value = 4;
        break;
    case kTerrainSwamp:
    case kTerrainHeavyWoods:
    case kTerrainUrban:
        value = 3;
        break;
    case kTerrainLightWoods:
    case kTerrainCity:
        break;
    default:
        // Open ground is worth 1 only without a city of size 3 or more; the city's size is added
        // separately below.
        value = size >= 3 ? 0 : 1;
        break;
    }
    const HexControl_s& c = HexControlAt(x, y);
    // Rounds up twice, so any positive product adds at least 1: 40 points at level 60 give 4800,
    // then 48, then 1. On Mountains without a city the hex is worth 4 + 1 = 5.
    const int64_t fort = CeilDiv64(CeilDiv64(int64_t(c.fortPoints) * 2 * FortLevelOf(c.owner), 100), 100);
    return value + (size > 0 ? size : 0) + int(fort);
}

bool IsLocallyStronger(int x, int y, int factor) {
    using namespace front_services_detail;
    const int side = Mover();
    const int enemy = GetOtherSide(side);
    // Enemy defence counts half in the hex itself and a quarter in each neighbouring hex the enemy
    // owns. The final comparison is strict: at factor 2 against a weighted 100, the side needs
    // more than 200.
    int64_t strength = HalfOrQuarterDefence(x, y, enemy, 2);
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny) || OwnerAt(nx, ny) != enemy) continue;
        strength += HalfOrQuarterDefence(nx, ny, enemy, 4);
    }
    return int64_t(factor) * strength < GetHexSideStrength(x, y, side);
}

int RateKindTerrainFit(int kind, int x, int y) {
    using namespace front_services_detail;
    const int side = Mover();
    const int xs = ShiftedColumn(x, side);
    if (xs < 1) return 0;
    // Averages over the nine hexes and truncates towards zero, so sums from -8 to 8 all rate 0.
    return BlockFit(kind, xs, y, side) / 9;
}

int GetUnitTerrainKind(int unit) {
    using namespace front_services_detail;
    switch (GetUnitObType(unit)) {
    case kObTypeNone:
    case kObTypeFort:
        return 0;
    case kObTypeArmor:
    case kObTypeMechanized:
    case kObTypeMotorizedInfantry:
    case kObTypeSpArtillery:
    case kObTypeAviation:
        return 1;
    case kObTypeCavalry:
        return 3;
    case kObTypeMountainInfantry:
        return 4;
    default:
        // Units with "Ski" in their name use the mountain infantry column; all remaining types use
        // kind 2.
        return UnitFullNameContains(unit, "Ski") ? 4 : 2;
    }
}

int RateUnitTerrainFit(int unit, int x, int y) {
    using namespace front_services_detail;
    if (!IsUnitId(unit)) return 0;
    const int side = gUnits[unit].player;
    // Returns the plain block sum, a scale nine times that of RateKindTerrainFit, and uses the
    // unit's own side rather than the mover.
    return BlockFit(GetUnitTerrainKind(unit), ShiftedColumn(x, side), y, side);
}

void BuildOtherSideSupplyMap() {
    using namespace front_services_detail;
    GameState_s& gs = gGameState;
    const int16_t mover = gs.playerSide;
    // The switch must be undone right after the build, because Mover and the tests based on it
    // read this field.
    gs.playerSide = int16_t(GetOtherSide(mover));
    BuildSupplyGrids();
    gs.playerSide = mover;
    // The rail grid is left zeroed, so nothing may expect rail values in it after this call.
    std::memset(gRailGrid, 0, sizeof gRailGrid);
}
