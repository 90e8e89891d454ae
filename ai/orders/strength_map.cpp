#include "ai/orders/strength_map.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ai/orders/command_chain.h"
#include "ai/values/map_regions.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_turn_counters.h"
#include "ground/battle/hex_strength.h"
#include "ground/move/entry_cost.h"
#include "ground/move/path_search.h"
#include "ground/path_grid.h"
#include "state/queries/adjacency.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kStrengthGroundMud = 1;
constexpr int kStrengthGroundSnow = 2;
constexpr int kStrengthGroundBlizzard = 3;
constexpr int kClosed = 999;
// The flood's queue holds this many entries; the flood ends when one more
// would not fit.
constexpr int kQueueRoom = 995;
constexpr int kMinAllowance = 2;
constexpr int kMaxAllowance = 50;

struct QueueEntry_s {
    int32_t x, y, remaining;
};

void AddSaturating(int32_t& cell, int64_t amount) {
    const int64_t sum = int64_t(cell) + amount;
    cell = int32_t(sum > INT32_MAX ? INT32_MAX : sum);
}

// Whether the hex holds enemy combat units whose strength, times factor,
// exceeds value.
bool EnemyStackExceeds(int x, int y, int enemy, int factor, int value) {
    if (ListCombatUnitsInHex(x, y, enemy) <= 0) return false;
    return int64_t(SumHexCombatStrength(x, y, enemy, true)) * factor > value;
}

} // namespace

bool IsHexUnderEnemyThreat(int x, int y, int side, int value) {
    const int enemy = GetOtherSide(side);
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny) || !IsHexInPlayArea(nx, ny)) continue;
        if (HexControlAt(nx, ny).owner != enemy || GetRiverCrossing(d, x, y, nx, ny) >= 3) continue;
        if (EnemyStackExceeds(nx, ny, enemy, 4, value)) return true;
    }
    return false;
}

namespace {

// What a unit's step prices read of the unit and its own hex, the same for
// every step of one flood.
struct StepUnit_s {
    int unit, ownX, ownY, side, enemy, moveClass, value;
    bool isHq, checkThreat, ownHexThreatened;
};

StepUnit_s StepUnitOf(int unit) {
    const Unit_s& u = UnitAt(unit);
    StepUnit_s s{};
    s.unit = unit;
    s.ownX = GetUnitHexX(unit);
    s.ownY = GetUnitHexY(unit);
    s.side = u.player;
    s.enemy = GetOtherSide(u.player);
    s.moveClass = GetUnitMoveClass(unit);
    s.value = gAiUnitValues[unit].attack;
    s.isHq = u.hq >= 1;
    s.checkThreat = !IsFirstTurnRule();
    s.ownHexThreatened = s.checkThreat && IsHexUnderEnemyThreat(s.ownX, s.ownY, s.side, s.value);
    return s;
}

int StepCost(const StepUnit_s& s, int x, int y) {
    const int unit = s.unit;
    const int ground = GetHexGroundCondition(x, y);
    int terrain = GetHexTerrain(x, y);
    if (terrain == kTerrainSwamp && (ground == kStrengthGroundSnow || ground == kStrengthGroundBlizzard))
        terrain = kTerrainHeavyWoods;
    int cost = GetTerrainMoveCost(terrain, s.moveClass, unit);
    if (terrain == kTerrainMountains && HasRailLinkBetween(s.ownX, s.ownY, x, y))
        cost = GetTerrainMoveCost(kTerrainRough, kMoveClassMotorized, unit);
    if (ground == kStrengthGroundMud)
        cost += s.moveClass == kMoveClassMotorized ? 4 : 2;
    else if (ground == kStrengthGroundSnow)
        cost += 1;
    else if (ground == kStrengthGroundBlizzard)
        cost += 2;

    const HexControl_s& target = HexControlAt(x, y);
    const bool enemyOwned = target.owner == s.enemy;
    if (target.startOwner == s.enemy) {
        if (s.isHq && enemyOwned) return kClosed;
        cost += GetEnemyHexEntryCost(unit, x, y, enemyOwned);
    }
    if (s.checkThreat) {
        bool exposed = false;
        if (s.ownHexThreatened) {
            cost += 2;
            exposed = IsHexUnderEnemyThreat(x, y, s.side, s.value);
        } else {
            exposed = EnemyStackExceeds(x, y, s.enemy, 1, s.value);
        }
        if (exposed) {
            if (s.isHq) return kClosed;
            cost += GetEnemyHexEntryCost(unit, x, y, enemyOwned) + 4;
        }
    }
    return cost + GetRiverCrossingMoveCost(unit, s.ownX, s.ownY, x, y);
}

} // namespace

int GetAiStepCost(int unit, int x, int y) {
    if (!IsUnitId(unit)) return kClosed;
    return StepCost(StepUnitOf(unit), x, y);
}

void SpreadUnitStrength(int unit, int amount, int) {
    if (!IsUnitId(unit)) return;
    const Unit_s& u = UnitAt(unit);
    const int reserve = AttackMoveReserveFor(u.motorized).keep;
    const int budget = u.player == gGameState.playerSide ? u.cur - reserve : (u.move - reserve) / 2;
    const int x0 = GetUnitHexX(unit), y0 = GetUnitHexY(unit);
    const int column = u.player == kSideAxis ? 0 : u.player == kSideSoviet ? 1 : -1;
    const int enemy = GetOtherSide(u.player);
    // The visited marks are the path grid's generation: a cell of this
    // flood has been recorded once its generation is the current one. The
    // start cell holds the whole budget, which no step can beat, so it is
    // never reached.
    const uint16_t generation = uint16_t(AdvancePathGeneration());
    if (budget < 1 || !IsHexOnWorkGrid(x0, y0)) return;
    // The threat to the unit's own hex is asked once, where the first step
    // would ask it (the strength of a hex may draw for fog of war once).
    const StepUnit_s step = StepUnitOf(unit);
    PathCellAt(x0, y0) = {budget, generation};

    QueueEntry_s queue[kQueueRoom];
    int size = 0;
    queue[size++] = {x0, y0, budget};
    while (size > 0) {
        const QueueEntry_s at = queue[--size];
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(at.x, at.y, d, &nx, &ny)) continue;
            const int t = at.remaining - StepCost(step, nx, ny) - RateHexStrength(nx, ny, enemy, amount);
            PathCell_s& cell = PathCellAt(nx, ny);
            const bool recorded = cell.generation == generation;
            if (t < 0 || (recorded && t <= cell.mp)) continue;
            if (!recorded && column >= 0 && t >= reserve && amount > 0)
                AddSaturating(gStrengthMap[WorkGridIndex(nx, ny)].side[column], amount);
            cell = {t, generation};
            // A queue that would pass its room ends the flood.
            if (size >= kQueueRoom) return;
            // After the last entry whose remaining is not above t.
            int lo = 0, hi = size;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (queue[mid].remaining <= t)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            std::memmove(&queue[lo + 1], &queue[lo], size_t(size - lo) * sizeof(QueueEntry_s));
            queue[lo] = {nx, ny, t};
            ++size;
        }
    }
}

namespace {

// Whether the unit spreads in the map of side (own units only under the
// slot's HQ, unless slotHq is -1 for the whole side) and the allowance it
// spreads at; 0 for a unit that adds nothing.
int SpreadAllowance(int id, int side, int enemy, int slotHq) {
    const Unit_s& u = gUnits[id];
    if (u.hq >= 1 || u.x <= 0 || gAiUnitValues[id].attack <= 9) return 0;
    if (u.player == enemy) return u.move;
    if (u.player == side && (slotHq < 0 || GetUnitGroundHq(id) == slotHq)) return u.cur;
    return 0;
}

void SpreadForMap(int id, int side) {
    int64_t amount = gAiUnitValues[id].attack;
    if (gUnits[id].player == side && gAiPosture > 1 &&
        !IsAiDateRestrictedHex(GetUnitHexX(id), GetUnitHexY(id)))
        amount *= 4;
    SpreadUnitStrength(id, ClampI32(amount), 99);
}

} // namespace

void BuildStrengthMapPlain(int side, int, int slot) {
    std::memset(gStrengthMap, 0, sizeof gStrengthMap);
    const int enemy = GetOtherSide(side);
    const int slotHq = slot >= 1 ? AiSlotHq(side, slot) : -1;
    const int count = std::min<int>(gUnitCount, kMaxUnits);
    for (int m = kMinAllowance; m <= kMaxAllowance; ++m)
        for (int id = 1; id < count; ++id)
            if (SpreadAllowance(id, side, enemy, slotHq) == m) SpreadForMap(id, side);
}

void BuildStrengthMap(int side, int, int slot) {
    ++gAiTurnCounters.strengthMapBuilds;
    std::memset(gStrengthMap, 0, sizeof gStrengthMap);
    const int enemy = GetOtherSide(side);
    const int slotHq = slot >= 1 ? AiSlotHq(side, slot) : -1;
    // The units of each allowance in id order: the same order as a pass over
    // every unit for every allowance.
    static int byAllowance[kMaxAllowance + 1][kMaxUnits];
    int counts[kMaxAllowance + 1] = {};
    const int count = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < count; ++id) {
        const int m = SpreadAllowance(id, side, enemy, slotHq);
        if (m >= kMinAllowance && m <= kMaxAllowance) byAllowance[m][counts[m]++] = id;
    }
    for (int m = kMinAllowance; m <= kMaxAllowance; ++m)
        for (int i = 0; i < counts[m]; ++i)
            SpreadForMap(byAllowance[m][i], side);
}
