/*
 * Measures the rail work units can do and uses it to bring down Hex_s::railDamage. Two estimates
 * feed the rest: GetUnitRailRepairValue for a unit working on the map, GetHqRailRepairValue for
 * units held off it by an HQ. RepairRailHexes chooses hexes and AssignRailRepairUnits moves units
 * there from their HQs; MoveConstructionUnits subtracts the work of those standing on damage, and
 * ReturnSupportUnitsToHqs takes finished units off the map so that they can be drawn again. An HQ
 * order instead runs through GetRailRepairStepCost and leaves the mark 1, which
 * ResetRailRepairFlags turns into 0.
 */
#include "turn/rail/rail_repair.h"

#include <algorithm>
#include <cstdint>

#include "ai/values/enemy_distance.h"
#include "forces/command/hq_command.h"
#include "ground/attacks/displacement.h"
#include "ground/move/entry_limits.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "state/settings/game_options.h"
#include "turn/forts/fort_values.h"
#include "turn/supply/network_traces.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kMaxUnitsInHex = 3;
constexpr int kHeavyDamage = 19;     // above: a railhead must lie within one hex
constexpr int kVanishingDamage = 10; // at most: covered damage may vanish at once
constexpr int kRepairHqLevels = 4;   // HQ levels 1..4 lend construction units
constexpr int kCostEarlyZone = 1;
constexpr int kCostElsewhere = 3;
constexpr int kRailGridFar = 4999;      // beyond: too far off the net ...
constexpr int kRailGridFarEarly = 6999; // ... even in the early zone
constexpr int kRepairValueStep = 500;   // value per 1000 of rail-grid reach
constexpr int kFinnishLastRow = 14;

bool IsRailWorkCode(int code) {
    return code == kElemCodeMechEngineer || code == kElemCodeEngineer || code == kElemCodeAirborneEngineer ||
           code == kElemCodeEngineerTank || code == kElemCodeLaborSquad;
}
// The engineers among them (every rail work code but the labour squad).
bool IsRailEngineerCode(int code) {
    return IsRailWorkCode(code) && code != kElemCodeLaborSquad;
}

// A side other than these two gets mask 0, which the callers read as no rail.
uint8_t SideRailMask(int x, int y, int side) {
    const Hex_s& h = HexAt(x, y);
    return side == kSideAxis ? h.railAxis : side == kSideSoviet ? h.railSoviet : 0;
}

int ClampToInt(int64_t v) {
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Rail work in the hex's ground condition: Mud a third, Snow a half,
// Blizzard a quarter.
int ScaleByGroundCondition(int64_t v, int x, int y) {
    // The divisions drop the remainder, so small work can vanish: 3 points in a blizzard give 0,
    // and MoveConstructionUnits then skips the unit.
    switch (GetHexGroundCondition(x, y)) {
    case kWeatherBlizzard:
        return ClampToInt(v / 4);
    case kWeatherMud:
        return ClampToInt(v / 3);
    case kWeatherSnow:
        return ClampToInt(v / 2);
    default:
        return ClampToInt(v);
    }
}

bool IsRailTroop(int unitId) {
    return UnitNameContains(unitId, "R.A.D.") || UnitNameContains(unitId, "O.T.");
}

// A railhead of the side found within budget, at most one hex away.
bool IsRailheadNextTo(int side, int x, int y, int budget) {
    // r starts at -1 so that a search that finds nothing can be told from a railhead; the distance
    // test then accepts the hex itself or a neighbour.
    HexXY_s r{-1, -1};
    FindNearestRailhead(side, x, y, &r, budget);
    return r.x >= 0 && HexDistance(x, y, r.x, r.y) < 2;
}

// A hex the side's construction units may be drawn onto.
bool QualifiesForRepair(int x, int y, int side) {
    if (HexControlAt(x, y).owner != side || SideRailMask(x, y, side) == 0) return false;
    if (FindPartisanInHex(x, y, false) != 0) return false;
    // Damage 19 passes without a railhead search; 20 needs a railhead beside it within budget 4,
    // half of what MoveConstructionUnits allows.
    return HexAt(x, y).railDamage <= kHeavyDamage || IsRailheadNextTo(side, x, y, 4);
}

} // namespace

// Adds up squad by squad. Ten engineers at fatigue 20 and experience 50 give 180 * 10 / 100 = 18,
// then 50 * 18 * 5 / 100 = 45; ten labour squads stop at 18.
int GetUnitRailRepairValue(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    const Unit_s& u = gUnits[unitId];
    int64_t sum = 0;
    for (const Squad_s& s : u.sqd) {
        if (s.u <= 0) continue;
        const int64_t e = std::max(0, int(s.num) - s.dis);
        const GroundElem_s& g = GroundElemAt(s.u);
        if (IsRailWorkCode(g.type)) {
            int64_t v = (200 - int64_t(s.fat)) * e / 100;
            if (IsRailEngineerCode(g.type)) v = int64_t(s.exp) * v * 5 / 100;
            sum += v;
        } else if (u.inSupply != 0) {
            // Other troops count by their men. Ten elements of 10 men at fatigue 20 and experience
            // 50 give 90, then 45, then 45 / 20 = 2, and next to an enemy 2 / 5 = 0.
            int64_t w = (200 - int64_t(s.fat)) * g.men * e / 200;
            w = w * s.exp / 100;
            w /= 20;
            if (IsEnemyAdjacent(u.x, u.y, u.player)) w /= 5;
            sum += w;
        }
    }
    // The factor is applied once, even when both conditions hold.
    if (GetUnitObType(unitId) == kObTypeFort || IsRailTroop(unitId)) sum *= 4;
    return ClampToInt(sum);
}

// A separate scale from the unit value: fatigue counts from 100 rather than 200, and experience
// and supply play no part. Ten engineers at fatigue 20 give 8, times 3 is 24, times 9 in a rail
// troop is 216, times 3 under a construction HQ is 648.
int GetHqRailRepairValue(int hqId) {
    if (!IsUnitId(hqId)) return 0;
    int64_t sum = 0;
    const int count = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < count; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.hhq != hqId || u.x >= 1) continue;
        const bool railTroop = IsRailTroop(id) || UnitNameContains(id, "RR Construction");
        for (const Squad_s& s : u.sqd) {
            if (s.u <= 0) continue;
            const int code = GroundElemAt(s.u).type;
            if (!IsRailWorkCode(code)) continue;
            int64_t d = (100 - int64_t(s.fat)) * (int64_t(s.num) - s.dis) / 100;
            if (IsRailEngineerCode(code)) d *= 3;
            if (railTroop) d *= 9;
            sum += d;
        }
    }
    if (gUnits[hqId].hq == kHqConstruction) sum *= 3;
    return ClampToInt(sum);
}

bool IsEarlyRailRepairZone(int x, int y) {
    // Two overlapping rectangles: with y 46, x 60 lies inside by the second one and x 65 lies
    // outside both.
    return IsDateBefore(1941, 12, 1) && ((x < 70 && y < 44) || (x < 61 && y < 51));
}

int FindRepairedRailNeighbour(int x, int y, int value) {
    if (value < 1) return kNoRepairValue;
    const int side = gGameState.playerSide;
    // Reach stops growing at value 4: 4000 on the grid, 6000 for a neighbour in the early zone.
    // The zone is judged by the neighbour's position, not by that of the hex being repaired.
    const int reach = std::min(value, 4) * 1000;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        // Damage 1 counts as usable, so a hex repaired this turn can carry the next repair further
        // along the line.
        if (SideRailMask(nx, ny, side) == 0 || HexAt(nx, ny).railDamage >= 2) continue;
        const int limit = IsEarlyRailRepairZone(nx, ny) ? reach + 2000 : reach;
        if (RailGridAt(nx, ny) < limit) return d;
    }
    return -1;
}

// Refusals come back as the large cost kNoRailRepair, which OrderHqRailRepair rejects with its
// ordinary comparison against the points left.
int GetRailRepairStepCost(int hqId) {
    if (!IsUnitId(hqId)) return kNoRailRepair;
    const Unit_s& h = gUnits[hqId];
    const int x = h.x, y = h.y;
    if (!IsHexOnRulesMap(x, y)) return kNoRailRepair; // off the map: no hex of its own
    const int side = gGameState.playerSide;
    if (SideRailMask(x, y, side) == 0 || HexAt(x, y).railDamage < 2) return kNoRailRepair;
    const bool early = IsEarlyRailRepairZone(x, y);
    const int g = RailGridAt(x, y);
    // A grid value of 6000 passes in the early zone and fails elsewhere.
    if ((g > kRailGridFar && !early) || g > kRailGridFarEarly) return kNoRailRepair;
    // Whole steps count: a value of 1499 gives 2, hence a reach of 2000.
    const int v = GetHqRailRepairValue(hqId) / kRepairValueStep;
    const int dir = FindRepairedRailNeighbour(x, y, v);
    // v has to be tested as well, because for v below 1 the neighbour search returns 999, which
    // would pass as a direction.
    if (v < 1 || dir < 0) return kNoRailRepair;
    return early ? kCostEarlyZone : kCostElsewhere;
}

bool IsNearConstructionHq(int x, int y, int side) {
    // The bound is exclusive: 3 admits distances 0 to 2, and 2 admits 0 and 1.
    const int within = IsEarlyRailRepairZone(x, y) ? 3 : 2;
    const int count = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < count; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.hq != kHqConstruction || u.player != side || u.x <= 0 || id == gLastMovedUnit) continue;
        if (HexDistance(u.x, u.y, x, y) < within) return true;
    }
    return false;
}

bool CanUnitRepairRailAt(int unitId, int x, int y) {
    if (!IsUnitId(unitId) || !CanUnitEnterHex(unitId, x, y)) return false;
    const Unit_s& u = gUnits[unitId];
    if (u.player == kSideSoviet) return true;
    if (u.player != kSideAxis) return false;
    return u.nat == kNationFinland ? y <= kFinnishLastRow : y > kFinnishLastRow;
}

// Draws one unit per pass and checks the hex again before the next, since each arrival fills the
// stack. Units already placed stay when a later pass returns early, but such a return skips the
// final draw; that is reached only when the work covers the damage.
void AssignRailRepairUnits(int x, int y, int side) {
    GameState_s& gs = gGameState;
    const int count = std::min<int>(gUnitCount, kMaxUnits);
    const bool computer = IsSideComputerControlled(side);
    int64_t total = 0;
    int best = 999; // kept for the whole call: each unit drawn must lie nearer
    int damage = 0;
    for (;;) {
        if (ListSideUnitsInHex(x, y, side) >= kMaxUnitsInHex || !IsHexInPlayArea(x, y) ||
            IsEnemyAdjacent(x, y, side) || IsNearConstructionHq(x, y, side))
            return;
        damage = HexAt(x, y).railDamage;
        int chosen = 0, chosenHq = 0;
        for (int level = 1; level <= kRepairHqLevels; ++level) {
            for (int id = 1; id < count; ++id) {
                const Unit_s& u = gUnits[id];
                const int hq = u.hhq;
                // hhq may name something other than a unit, so its range is checked before it is
                // used as an index.
                if (hq <= 0 || hq >= kMaxUnits) continue;
                const Unit_s& H = gUnits[hq];
                if (H.hq != level || H.move <= 0 || H.delay >= 1) continue;
                if (u.x >= 1 || u.hq >= 1 || u.delay >= 1 || u.player != side) continue;
                if (GetUnitObType(id) != kObTypeConstruction || !CanUnitRepairRailAt(id, x, y)) continue;
                // The level multiplies the distance, so a level 1 HQ 8 hexes away (8) beats a
                // level 3 HQ 3 hexes away (9). The command range is compared with this weighted
                // figure, and a computer side ignores the range.
                const int dist = UnitHexDistance(hq, x, y) * level;
                int key = dist;
                // On heavy damage larger units are favoured: at distance 6, size 20 gives key 60 /
                // 20 = 3 and size 5 gives 12. Size 0 is raised to 1 to avoid dividing by zero.
                if (damage > kHeavyDamage) {
                    int size = GetUnitSizePoints(id);
                    if (size == 0) size = 1;
                    key = dist * 10 / size;
                }
                if (key < best && (dist <= GetHqCommandRange(hq) || computer)) {
                    best = dist; // the distance itself, not the key
                    chosen = id;
                    chosenHq = hq;
                }
            }
        }
        if (chosen == 0) return;
        Unit_s& u = gUnits[chosen];
        u.x = x;
        u.y = y;
        NoteUnitPositionChange();
        // Supply and position are set before the unit's work is valued below, because
        // GetUnitRailRepairValue reads both.
        u.inSupply = 1;
        u.loaded = 0;
        u.move = 0;
        u.cur = 0;
        gs.unitStatus[chosen] = kUnitStatusRailWork;
        RebuildUnitHexIndex();
        const Unit_s& H = gUnits[chosenHq];
        // Attachment moves one step up, to the lending HQ's own superior, when that HQ is at
        // kHqArmy or a higher number and has combatSupport set.
        if (H.hq >= kHqArmy && H.combatSupport > 0) u.hhq = H.hhq;
        total += ScaleByGroundCondition(GetUnitRailRepairValue(chosen), x, y);
        if (total >= damage) break;
    }
    // The draw is made whatever the damage, so the random stream advances alike for light and
    // heavy hexes. Damage 8 sets the bound to 24, which more work beats more often; damage that
    // stays is left to MoveConstructionUnits.
    const int draw = GetUnitRandom(0, 3 * damage);
    if (total > draw && damage <= kVanishingDamage) HexAt(x, y).railDamage = 0;
}

void ResetRailRepairFlags(int side) {
    for (int x = kRulesMapMinX; x <= kRulesMapMaxX; ++x)
        for (int y = kRulesMapMinY; y <= kRulesMapMaxY; ++y) {
            Hex_s& h = HexAt(x, y);
            // The present owner counts, not the side that made the repair: a marked hex that
            // changes hands keeps its mark until the new owner's step.
            if (HexControlAt(x, y).owner == side && h.railDamage == kRailRepairedMark) h.railDamage = 0;
        }
}

// Clearing x and y is what sends a unit back; hhq is kept, so AssignRailRepairUnits can find it
// again under the same HQ.
void ReturnSupportUnitsToHqs(int side) {
    const int count = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < count; ++id) {
        Unit_s& u = gUnits[id];
        if (GetUnitObClass(id) != kObClassSupport || u.x <= 0 || u.player != side || u.delay >= 1) continue;
        if (IsEngineerOrConstructionUnit(id) && u.hq != kHqConstruction) {
            if (HexAt(u.x, u.y).railDamage >= 1 && FindPartisanInHex(u.x, u.y, false) == 0) continue;
        } else if (IsPartisanUnit(id) || u.hq >= 1) {
            // An HQ of a support formation (a construction HQ, an air base)
            // stays: off the map it could give no repair order nor base
            // planes, and no order of the player's brings an HQ back.
            continue;
        }
        u.x = 0;
        u.y = 0;
        NoteUnitPositionChange();
    }
    RebuildUnitHexIndex();
}

void RepairRailHexes(int side) {
    const GameState_s& gs = gGameState;
    // The play bounds are exclusive, hence the + 1 on the last map column and row. The cheap
    // damage comparison stands first in both sweeps, since the first one crosses the map 99 times.
    const int maxX = std::min<int>(gs.playMaxX, kRulesMapMaxX + 1);
    const int maxY = std::min<int>(gs.playMaxY, kRulesMapMaxY + 1);
    // Behind the front, lightest damage first.
    for (int d = 2; d <= 100; ++d)
        for (int x = 1; x < maxX; ++x)
            for (int y = 0; y < maxY; ++y)
                if (HexAt(x, y).railDamage == d && QualifiesForRepair(x, y, side) &&
                    NearestEnemyDistanceToHex(x, y, side) > 4)
                    AssignRailRepairUnits(x, y, side);
    if (side == kSideSoviet && IsDateBefore(1941, 12, 1)) return;
    // Takes hexes in map order whatever their damage, including those the first sweep visited; the
    // stack limit in AssignRailRepairUnits keeps them from being overfilled.
    for (int x = 1; x < maxX; ++x)
        for (int y = 0; y < maxY; ++y)
            if (HexAt(x, y).railDamage > 0 && QualifiesForRepair(x, y, side) && !IsEnemyAdjacent(x, y, side))
                AssignRailRepairUnits(x, y, side);
}

// Changes damage, not positions. Units sharing a hex work one after another in id order, and once
// the damage reaches 0 the rest are skipped.
void MoveConstructionUnits(int side) {
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != side || u.delay >= 1 || u.hq >= 1 || u.x <= 0 || u.y < 0) continue;
        if (!IsEngineerOrConstructionUnit(id)) continue;
        const int x = u.x, y = u.y;
        Hex_s& h = HexAt(x, y);
        if (SideRailMask(x, y, side) == 0 || h.railDamage == 0) continue;
        if (!IsRailheadNextTo(side, x, y, 8)) continue;
        const int v = ScaleByGroundCondition(GetUnitRailRepairValue(id), x, y);
        if (v <= 0) continue;
        // The comparison comes before the narrowing, so the damage cannot wrap below zero: damage
        // 40 less work 15 leaves 25, and work of 40 or more leaves 0.
        h.railDamage = v >= h.railDamage ? 0 : uint8_t(h.railDamage - v);
    }
}

// The rail checked is that of gGameState.playerSide, so the HQ should belong to the side to move.
// An accepted order sets the damage to 1 whatever its size, be it 5 or 80.
bool OrderHqRailRepair(int hqId) {
    if (!IsUnitId(hqId) || gUnits[hqId].hq != kHqConstruction) return false;
    Unit_s& h = gUnits[hqId];
    const int cost = GetRailRepairStepCost(hqId);
    if (cost > h.cur) return false;
    h.cur = int16_t(h.cur - cost);
    HexAt(h.x, h.y).railDamage = kRailRepairedMark;
    return true;
}
