/*
 * Answers the computer's questions about hexes, units and locations by scanning the shared unit,
 * location and hex state and returning a score, a yes or no, an id or a packed hex. Searches for a
 * unit or location walk ids upward from 1, keep the best candidate so far and return 0 when
 * nothing qualifies. Several queries take no side and judge for the side to move, so they depend
 * on whose turn is running. Sums run in 64 bits and are clamped on return. IsHqGroupReady is the
 * one that also changes state: it can move units to another HQ and clear AI flags.
 */
#include "ai/orders/position_queries.h"

#include <algorithm>
#include <cstdlib>

#include "ai/orders/command_chain.h"
#include "ai/orders/front_line.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_unit_scan.h"
#include "ai/values/enemy_distance.h"
#include "ai/values/ring_scan.h"
#include "ground/battle/battle_support.h"
#include "ground/move/entry_cost.h"
#include "ground/move/path_search.h"
#include "ground/routes/enemy_pressure.h"
#include "ground/routes/hex_searches.h"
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
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kPositionLocationSlots = 2000; // the rules' location loops stop at 1999
constexpr int kPositionFar = 999;

// An exclusive bound: the loops start at 1 and test with <, so location 0 is skipped and 1999 is
// the last id looked at even when the table is longer.
int PositionLocationEnd() {
    return std::min(LocationCount(), kPositionLocationSlots);
}

// Off the map the owner is 0, which matches neither side 1 nor side 2, so callers can test
// neighbours without a bounds check of their own.
int OwnerAt(int x, int y) {
    return IsHexOnRulesMap(x, y) ? HexControlAt(x, y).owner : 0;
}

// Ids from 8192 up stand for locations in this code and have no unit values, so they count 0, as
// do invalid ids.
int PositionAttackValue(int unit) {
    return IsUnitId(unit) && unit < 8192 ? gAiUnitValues[unit].attack : 0;
}

// Combat units of the side standing in the hex, whatever their state.
int CountSideCombatUnits(int x, int y, int side) {
    UnitList_s list{};
    const int n = ListSideUnitsInHex(x, y, side, &list);
    int c = 0;
    for (int i = 0; i < n; ++i)
        if (IsCombatUnit(list.ids[i])) ++c;
    return c;
}

// Combat units of either side in the hex.
int CountAnyCombatUnits(int x, int y) {
    return CountSideCombatUnits(x, y, kSideAxis) + CountSideCombatUnits(x, y, kSideSoviet);
}

// The filter decides whose units count. Adding in 64 bits and clamping at the end keeps a large
// stack from wrapping round.
int AttackSum(int x, int y, UnitListFilter filter) {
    UnitList_s list{};
    const int n = ListUnitsInHex(x, y, filter, &list);
    int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += PositionAttackValue(list.ids[i]);
    return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Ray weights of RateEnemyMobileThreat by side (1, 2) and direction.
constexpr int kRayWeight[2][6] = {{1, 2, 3, 4, 3, 2}, {4, 3, 2, 1, 2, 3}};
// Directions 0 and 3 count 3 and the other four count 1, so a hex linked in all six directions
// rates 10.
constexpr int kRailLinkWeight[6] = {3, 1, 1, 3, 1, 1};

// Holds the choice rules once for both public versions, which differ only in how they find the
// enemy distance. That distance is asked for after the cheaper tests have passed. Example: an Axis
// location at x 100, y 50 in summer 1941 with no enemy strength gives 200 - 100 = 100, doubled to
// 200; with ample rail capacity and the enemy 4 hexes away it ends at 195.
template <class DistanceFn>
int ChooseDefenceLocationWith(int side, int hx, int hy, DistanceFn enemyDistance) {
    const int other = GetOtherSide(side);
    const bool lateYear = gGameState.year > 1941;
    const bool beforeWinter = IsDateBefore(1941, 12, 1);
    int best = 0;
    int64_t bestValue = 0;
    for (int loc = 1; loc < PositionLocationEnd(); ++loc) {
        const City_s& c = CityAt(loc);
        const int x = c.x, y = c.y;
        if (c.player != side || !IsHexInPlayArea(x, y) || y <= 13) continue;
        // Locations at x 80 or less come into play only from 1942 on.
        if (x <= 80 && !lateYear) continue;
        if (SupplyGridAt(x, y) <= 0) continue;
        if (CountAnyCombatUnits(x, y) > 0) continue;
        const int d = enemyDistance(x, y);
        if (d > 10) continue;
        // The position term pulls the Axis towards low x and the other side towards high x; enemy
        // strength at the hex raises the value for both.
        int64_t m = GetHexSideStrength(x, y, other) + (side == kSideAxis ? 200 - x : x);
        if (y < 30)
            m /= 2;
        else if (y < 65 && beforeWinter)
            m *= 2;
        // When rail capacity is below 1000 and a reference hex is given, distance from it costs a
        // point per ten hexes: at distance 45 the deduction is 4 + 1 + d. An hx of 0 or less
        // switches this off.
        if (gGameState.railCapacity < 1000 && hx > 0)
            m -= HexDistance(x, y, hx, hy) / 10 + 1 + d;
        else
            m -= 1 + d;
        // A value of 0 or less is never chosen, and on a tie the lower location id stays.
        if (m > 0 && m > bestValue) {
            bestValue = m;
            best = loc;
        }
    }
    return best;
}

} // namespace

// Scans a square of 2r + 1 hexes a side in map coordinates, not a circle of hexes, so corners may
// lie farther than r. The result is a percentage: 300 own attack against 200 gives 150. A negative
// r gives 0, and r = 0 looks at the single hex.
int GetLocalForceRatio(int x, int y, int r) {
    if (r < 0) return 0;
    int64_t own = 0, enemy = 0;
    for (int hx = x - r; hx <= x + r; ++hx)
        for (int hy = y - r; hy <= y + r; ++hy) {
            own += AttackSum(hx, hy, UnitListFilter::kSideToMove);
            enemy += AttackSum(hx, hy, UnitListFilter::kOtherSide);
        }
    // Prevents division by zero. With no enemy attack value the ratio becomes own * 100, so 50
    // unopposed gives 5000.
    if (enemy <= 0) enemy = 1;
    return int(std::clamp<int64_t>(own * 100 / enemy, INT32_MIN, INT32_MAX));
}

// The 1 added to the enemy strength keeps the divisor above zero where the enemy has none: 50
// against 99 gives 5000 / 100 = 50, and 50 against 0 gives 5000.
int GetStrengthMapRatio(int x, int y) {
    const int side = AiMover();
    // Cells reach INT32_MAX: the product is taken in 64 bits.
    const int64_t ratio = int64_t(100) * GetHexSideStrength(x, y, side) /
                          (int64_t(GetHexSideStrength(x, y, GetOtherSide(side))) + 1);
    return int(std::min<int64_t>(ratio, INT32_MAX));
}

// Sends a ray of up to count hexes in each of the six directions and stops it at the first hex the
// enemy owns. That hex adds a direction weight plus points for the ready motorized combat units in
// it; whatever lies behind it is not seen.
int RateEnemyMobileThreat(int x, int y, int count, int side) {
    const int shape = GetFrontOrientation(x, y, count);
    const int other = GetOtherSide(side);
    const int* weight = kRayWeight[side == kSideSoviet ? 1 : 0];
    int score = 0, hits = 0;
    for (int dir = 0; dir < kHexDirections; ++dir) {
        int cx = x, cy = y;
        for (int step = 0; step < count; ++step) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(cx, cy, dir, &nx, &ny)) break; // the map edge ends the ray
            cx = nx;
            cy = ny;
            if (OwnerAt(cx, cy) != other) continue;
            ++hits;
            // Orientation 0 uses the side's direction weights as they are, orientation 2 doubles
            // them, and any other result makes the direction irrelevant with a flat 2.
            score += shape == 0 ? weight[dir] : shape == 2 ? 2 * weight[dir] : 2;
            UnitList_s list{};
            const int n = ListSideUnitsInHex(cx, cy, other, &list);
            for (int i = 0; i < n; ++i) {
                const int u = list.ids[i];
                if (!IsCombatUnit(u) || UnitAt(u).motorized != 1 || !IsUnitReady(u)) continue;
                score += GetUnitSizePoints(u) > 8 ? 3 : 1;
            }
            break;
        }
    }
    // Enemy ground met on fewer than four rays halves the score, rounding down: 11 points from
    // three rays give 5, from four rays 11.
    return hits >= 4 ? score : score / 2;
}

// Bit dir of the side's rail mask means a link in that direction. A mask of 9 has bits 0 and 3 set
// and rates 3 + 3 = 6. Any rail damage in the hex, or a side other than the two, rates 0.
int RateRailLinks(int x, int y, int side) {
    if (!IsHexOnRulesMap(x, y)) return 0;
    const Hex_s& h = HexAt(x, y);
    if (h.railDamage != 0) return 0;
    const int mask = side == kSideAxis ? h.railAxis : side == kSideSoviet ? h.railSoviet : 0;
    int sum = 0;
    for (int dir = 0; dir < kHexDirections; ++dir)
        if (mask & (1 << dir)) sum += kRailLinkWeight[dir];
    return sum;
}

// Each neighbour owned by the side gives 3 points even when empty, plus one per combat unit
// counted there. Three owned neighbours holding 2, 0 and 1 units give 5 + 3 + 4 = 12. The units
// counted are those of the side to move.
int CountUnitsAroundHex(int x, int y, int side) {
    int sum = 0;
    AnyNeighbour(x, y, [&](int nx, int ny) {
        if (OwnerAt(nx, ny) == side)
            sum += ListCombatUnitsInHexFiltered(nx, ny, UnitListFilter::kSideToMove) + 3;
        // Returning false keeps the visit going, so that the sum covers all neighbours instead of
        // ending at the first.
        return false;
    });
    return sum;
}

// Rates how well a hex keeps an HQ's units together: 2 points for each attached unit in the hex
// that is not itself an HQ, and 1 for each attached unit next to it. A hex already holding three
// or more units of the side to move rates 0 whatever surrounds it.
int CountHqUnitsAtHex(int x, int y, int hq) {
    UnitList_s list{};
    const int n = ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &list);
    if (n > 2) return 0;
    int score = 0;
    for (int i = 0; i < n; ++i) {
        const Unit_s& u = UnitAt(list.ids[i]);
        if (u.hhq == hq && u.hq == 0) score += 2;
    }
    const int hqSide = UnitAt(hq).player;
    AnyNeighbour(x, y, [&](int nx, int ny) {
        if (OwnerAt(nx, ny) != hqSide) return false;
        UnitList_s around{};
        const int m = ListUnitsInHex(nx, ny, UnitListFilter::kSideToMove, &around);
        for (int i = 0; i < m; ++i)
            if (UnitAt(around.ids[i]).hhq == hq) ++score;
        return false;
    });
    return score;
}

// Grows a square round unit A and stops at the first size that touches ground of unit B's side.
// Among the hexes of that border it takes the one nearest to unit B, not to A. A's own hex is not
// examined, since d starts at 1. When nothing is found the result is the packed hex (-1, -1), not
// 0.
uint64_t FindNearestHexOfUnitSide(int unitA, int unitB) {
    const int ax = GetUnitHexX(unitA), ay = GetUnitHexY(unitA);
    const int bx = GetUnitHexX(unitB), by = GetUnitHexY(unitB);
    const int side = UnitAt(unitB).player;
    // Bounded by the map's size: past it the squares hold no further hex.
    constexpr int kReach = 300;
    for (int d = 1; d <= kReach; ++d) {
        int best = kPositionFar + 1;
        uint64_t found = 0;
        bool any = false;
        for (int x = ax - d; x <= ax + d; ++x)
            for (int y = ay - d; y <= ay + d; ++y) {
                // Inner squares held none, so only the border can answer.
                if (std::abs(x - ax) != d && std::abs(y - ay) != d) continue;
                if (!IsHexOnRulesMap(x, y) || OwnerAt(x, y) != side) continue;
                const int dist = HexDistance(x, y, bx, by);
                if (!any || dist < best) {
                    best = dist;
                    found = PackHex(x, y);
                    any = true;
                }
            }
        if (any) return found;
    }
    return PackHex(-1, -1);
}

// One or two units may already stand in the hex as long as none of them is a combat unit. The mark
// must be exactly 1; higher marks do not qualify.
uint64_t FindFreeLineHexNear(int x, int y, int side) {
    return ScanRings(x, y, 1, 4, [&](int hx, int hy) {
        return IsHexOnRulesMap(hx, hy) && OwnerAt(hx, hy) == side && IsHexInPlayArea(hx, hy) &&
               AiHexMarkAt(hx, hy) == 1 && ListSideUnitsInHex(hx, hy, side) < 3 &&
               CountSideCombatUnits(hx, hy, side) == 0;
    });
}

namespace {

// Values 1 to 101 count as not exposed; 0 and anything from 102 up count as exposed.
bool IsExposedSupplyState(const Unit_s& u) {
    return u.inSupply == 0 || u.inSupply > 101;
}

} // namespace

// The band is inclusive at both ends and measured in y. Units with x of 0 or less are passed over,
// and the lower id wins when two share the same x.
int FindEasternmostEnemyInBand(int lo, int hi) {
    const int other = GetOtherSide(AiMover());
    int best = 0, bestX = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        if (!IsLiveAiUnit(id)) continue;
        const Unit_s& u = gUnits[id];
        if (u.player != other || u.y < lo || u.y > hi || u.x <= 0 || !IsExposedSupplyState(u)) continue;
        if (best == 0 || u.x > bestX) {
            best = id;
            bestX = u.x;
        }
    }
    return best;
}

// Mirrors the easternmost search but leaves out partisans and has a second way in: an enemy whose
// supply state is not exposed still counts when it stands in the early hold zone.
int FindWesternmostEnemyInBand(int lo, int hi) {
    const int other = GetOtherSide(AiMover());
    int best = 0, bestX = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        if (!IsLiveAiUnit(id)) continue;
        const Unit_s& u = gUnits[id];
        if (u.player != other || u.y < lo || u.y > hi || u.x <= 0 || IsPartisanUnit(id)) continue;
        if (!IsExposedSupplyState(u) && !IsInSovietEarlyHoldZone(id)) continue;
        if (best == 0 || u.x < bestX) {
            best = id;
            bestX = u.x;
        }
    }
    return best;
}

// The order of the tests matters. An enemy at or beyond range ends the question with no; then a
// mark above 5, or a close enemy during the first passes, holds the unit before its stack is
// looked at. Only after that can a stronger companion release it.
bool ShouldUnitHoldHex(int unit, int range) {
    if (!IsLiveAiUnit(unit)) return false;
    const Unit_s& u = gUnits[unit];
    // The integer division shortens the range sharply: 10 becomes 2, and a range below 4 becomes
    // 0, so such a unit never holds.
    if (u.nat == kNationFinland) range /= 4;
    const int nearest = NearestEnemyCombatUnitDistance(unit);
    if (nearest >= range) return false;
    const int x = GetUnitHexX(unit), y = GetUnitHexY(unit);
    const int mark = AiHexMarkAt(x, y);
    if (mark > 5) return true;
    if (y > 10 && nearest < 10 && gGameState.aiPassCount < 2) return true;
    const int enemyStrength = GetHexSideStrength(x, y, GetOtherSide(u.player));
    UnitList_s list{};
    const int c = ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kSideToMove, &list);
    if (c < 2) {
        if (mark > 3 && enemyStrength > 0) return true;
    } else {
        // A companion with a higher attack value that also exceeds the enemy strength can hold the
        // hex alone. With unit 40, companion 60 and enemy 50 the unit is free to go; with enemy 60
        // it is not released here.
        for (int i = 0; i < c; ++i) {
            const int other = list.ids[i];
            if (other == unit) continue;
            const int value = PositionAttackValue(other);
            if (value > PositionAttackValue(unit) && enemyStrength < value) return false;
        }
    }
    return mark > 3 && enemyStrength > 0;
}

int ChooseDefenceLocation(int side, int hx, int hy) {
    // One flood answers every location's nearest-enemy distance.
    const int16_t* grid = CurrentEnemyDistanceGrid(side);
    return ChooseDefenceLocationWith(side, hx, hy,
                                     [&](int x, int y) { return EnemyDistanceFromGrid(grid, x, y, side); });
}

// Runs a separate nearest-enemy query for each location that reaches the distance test, where the
// version above reads a shared grid.
int ChooseDefenceLocationPlain(int side, int hx, int hy) {
    return ChooseDefenceLocationWith(side, hx, hy,
                                     [&](int x, int y) { return NearestEnemyDistanceToHex(x, y, side); });
}

// Looks round the front hex stored for the slot in a window that widens until some size holds a
// friendly location. A candidate in a smaller window therefore wins over a better supplied one
// farther out. Only slots 3 to 29 and sides 0 to 3 are accepted; others give 0.
int FindBestSuppliedLocationNearSlot(int side, int slot) {
    if (slot < 3 || slot >= 30 || side < 0 || side > 3) return 0;
    const int fx = gGameState.aiSlotFrontX[side][slot], fy = gGameState.aiSlotFrontY[side][slot];
    for (int f = 2; f <= 14; f += 2) {
        int best = 0, bestScore = 0;
        // The window reaches farther towards low x. For f = 2 it spans fx - 6 to fx - 2 and fy - 4
        // to fy + 4; for f = 14 it spans fx - 18 to fx + 10 and fy - 7 to fy + 7. Scanning x
        // downward lets the higher x win a tie.
        for (int x = fx + f - 4; x >= fx - 6 - (f - 2); --x)
            for (int y = fy - f / 4 - 4; y <= fy + f / 4 + 4; ++y) {
                if (!IsHexOnRulesMap(x, y) || !IsHexInPlayArea(x, y)) continue;
                const int loc = GetLocationAtHex(x, y);
                if (loc <= 0 || CityAt(loc).player != side) continue;
                const int32_t value = SupplyGridAt(x, y);
                // A lower grid value is better here, so the score is its distance below 100000.
                // Values from 100000 up are ruled out, which also keeps every score positive.
                if (value >= 100000) continue;
                const int score = 100000 - value;
                if (best == 0 || score > bestScore) {
                    best = loc;
                    bestScore = score;
                }
            }
        if (best != 0) return best;
    }
    return 0;
}

int FindNearestLinkedLocation(int unit) {
    if (!IsLiveAiUnit(unit)) return 0;
    const int side = gUnits[unit].player;
    const int ux = GetUnitHexX(unit), uy = GetUnitHexY(unit);
    int best = 0, bestDistance = kPositionFar;
    for (int loc = 1; loc < PositionLocationEnd(); ++loc) {
        const City_s& c = CityAt(loc);
        if (c.player != side || c.x <= 0 || !c.linkedToMain) continue;
        const int d = HexDistance(ux, uy, c.x, c.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = loc;
        }
    }
    return best;
}

// Matches on part of the full name and returns the first hit in list order, so further brigades in
// the stack go unnoticed; CountRifleBrigadesInHex counts them.
int FindRifleBrigadeInHex(int x, int y) {
    UnitList_s list{};
    const int n = ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &list);
    for (int i = 0; i < n; ++i)
        if (UnitFullNameContains(list.ids[i], "Rifle Brigade")) return list.ids[i];
    return 0;
}

int CountRifleBrigadesInHex(int x, int y) {
    UnitList_s list{};
    const int n = ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &list);
    int c = 0;
    for (int i = 0; i < n; ++i)
        if (UnitFullNameContains(list.ids[i], "Rifle Brigade")) ++c;
    return c;
}

// Any nonzero supply value qualifies, including those above 101 that the band searches treat as
// exposed.
int FindNearestUnitWithSupplyFlag(int x, int y, int side) {
    int best = 0, bestDistance = kPositionFar;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        if (!IsLiveAiUnit(id)) continue;
        const Unit_s& u = gUnits[id];
        if (u.player != side || u.inSupply == 0) continue;
        const int d = HexDistance(x, y, GetUnitHexX(id), GetUnitHexY(id));
        if (d < bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    return best;
}

// The group is ready when no counted unit is more than 4 hexes from the HQ. Asking can change
// things: foot units may be reattached on the way, and with clear set the AI flags of the group
// may be reset.
bool IsHqGroupReady(int hq, bool clear) {
    if (!IsLiveAiUnit(hq)) return false;
    const Unit_s& h = gUnits[hq];
    // The kind of HQ is read from parts of its name; "Shock" makes it mobile only before 1943.
    const bool mobileHq = UnitFullNameContains(hq, "Panzer") || UnitFullNameContains(hq, "Motorized") ||
                          UnitFullNameContains(hq, "Tank") ||
                          (IsDateBefore(1943, 1, 1) && UnitFullNameContains(hq, "Shock"));
    const int hqX = GetUnitHexX(hq), hqY = GetUnitHexY(hq);
    int farthest = 0, slowest = h.cur;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        if (!IsLiveAiUnit(id) || id == hq || gUnits[id].hhq != hq) continue;
        const Unit_s& u = gUnits[id];
        if (mobileHq && u.motorized <= 0 && u.type != kObTypeCavalry) {
            // Foot units cannot keep up with a mobile HQ: hand them to a
            // better one while the turn's passes still run.
            if (gGameState.aiPassCount > 1) {
                const int level = u.player == kSideSoviet ? 3 : 4;
                TryAttachUnitToHq(id, FindBestHqForUnit(id, level, u.player, 0));
            }
            // Skipped whether or not the transfer took place, so a foot unit left behind neither
            // breaks the distance limit nor lowers the slowest value.
            continue;
        }
        farthest = std::max(farthest, HexDistance(hqX, hqY, GetUnitHexX(id), GetUnitHexY(id)));
        slowest = std::min<int>(slowest, u.cur);
    }
    if (farthest > 4) return false;
    // Flags are reset only if the HQ and every counted unit have at least 20 in cur. At 19 the
    // group still reports ready but its flags stay.
    if (slowest <= 19 || !clear) return true;
    gUnitAiFlags[hq] = 0;
    // Goes by the attachments as they are now, so units handed over above keep their flags while
    // foot units still with this HQ are reset too.
    for (int id = 1; id < AiUnitEnd(); ++id)
        if (IsLiveAiUnit(id) && gUnits[id].hhq == hq) gUnitAiFlags[id] = 0;
    return true;
}

int SumEnemyCombatValueInHex(int x, int y) {
    UnitList_s list{};
    const int n = ListCombatUnitsInHex(x, y, GetOtherSide(AiMover()), &list);
    int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += UnitAt(list.ids[i]).combatValue[1];
    return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Enemy combat units set to static are left out; the unit's own hex is not looked at.
int CountActiveEnemiesNextToUnit(int unit) {
    if (!IsLiveAiUnit(unit)) return 0;
    const int other = GetOtherSide(gUnits[unit].player);
    int count = 0;
    AnyNeighbour(GetUnitHexX(unit), GetUnitHexY(unit), [&](int nx, int ny) {
        if (OwnerAt(nx, ny) != other) return false;
        UnitList_s list{};
        const int n = ListSideUnitsInHex(nx, ny, other, &list);
        for (int i = 0; i < n; ++i) {
            const int u = list.ids[i];
            if (IsCombatUnit(u) && gGameState.unitStatus[u] != kUnitStatusStatic) ++count;
        }
        return false;
    });
    return count;
}

int CountEmptyMainLineHexes(int x, int y) {
    // The centre hex counts on being an empty main line hex alone. Neighbours must also belong to
    // the side to move and hold fewer than three units, so the result is at most 7.
    int count = IsMainLineHex(x, y) && CountAnyCombatUnits(x, y) == 0 ? 1 : 0;
    const int side = AiMover();
    AnyNeighbour(x, y, [&](int nx, int ny) {
        if (OwnerAt(nx, ny) == side && IsMainLineHex(nx, ny) && CountAnyCombatUnits(nx, ny) == 0 &&
            ListUnitsInHex(nx, ny, UnitListFilter::kAll) < 3)
            ++count;
        return false;
    });
    return count;
}

// Picks the qualifying town nearest to the reference hex. The starting distance of 120 is also a
// limit: a location 120 or more hexes away is not returned.
int FindGarrisonLocation(int side, int hx, int hy, bool needsNoAdjacentStack) {
    const int other = GetOtherSide(side);
    int best = 0, bestDistance = 120;
    for (int loc = 1; loc < PositionLocationEnd(); ++loc) {
        const City_s& c = CityAt(loc);
        const int x = c.x, y = c.y;
        if (c.player != side || !c.linkedToMain || x <= 80 || y <= 15 || !IsHexInPlayArea(x, y)) continue;
        if (needsNoAdjacentStack && !HasNoAdjacentStackOfSide(x, y, side)) continue;
        if (GetHexSideStrength(x, y, other) >= 1) continue;
        const int terrain = GetHexTerrain(x, y);
        if (terrain != kTerrainUrban && terrain != kTerrainHeavyUrban) continue;
        if (NearestEnemyDistanceToHex(x, y, side) <= 5) continue;
        // A location with three or more units stays eligible if a free friendly hex can be found
        // for it. The location is still what is returned; the free hex serves only as the test.
        if (ListSideUnitsInHex(x, y, side) > 2) {
            const uint64_t free = FindNearestFreeFriendlyHex({x, y, side, 3});
            if (PackedHexX(free) <= 0 || PackedHexY(free) < 0) continue;
        }
        const int d = HexDistance(x, y, hx, hy);
        if (d < bestDistance) {
            bestDistance = d;
            best = loc;
        }
    }
    return best;
}

// Inside the fixed rectangle the terrain does not matter. Elsewhere the hex must be swamp with at
// least three swamp neighbours in play that the side to move owns.
bool IsMarshAreaHex(int x, int y) {
    if (x >= 58 && x <= 80 && y >= 64 && y <= 75) return true;
    if (GetHexTerrain(x, y) != kTerrainSwamp) return false;
    const int side = AiMover();
    int swamp = 0;
    AnyNeighbour(x, y, [&](int nx, int ny) {
        if (IsHexInPlayArea(nx, ny) && OwnerAt(nx, ny) == side && GetHexTerrain(nx, ny) == kTerrainSwamp)
            ++swamp;
        return false;
    });
    return swamp >= 3;
}

// True marks a hex in the strip: y up to 12 at any x, or y up to 15 where x is at most 84. So (84,
// 15) is in and (85, 15) is out. A rifle brigade is exempt while fewer than two stand there and no
// fort unit does.
bool IsNorthStripTargetForUnit(int unit, int x, int y) {
    if (AiMover() != kSideSoviet || !IsDateBefore(1944, 1, 1)) return false;
    if (UnitFullNameContains(unit, "Rifle Brigade") && CountRifleBrigadesInHex(x, y) < 2 &&
        !HexHasFortUnit(x, y))
        return false;
    return y <= 12 || (x <= 84 && y <= 15);
}

// Walks the unit's path from step k towards the target and returns the first hex with no enemy
// control next to it. If every step has some, the target end of the path is returned, so a nonzero
// answer does not promise a clear hex. No path gives 0.
uint64_t FirstPathStepClearOfEnemy(int tx, int ty, int fx, int fy, int unit, int k) {
    constexpr int kMaxSteps = 3999;
    // One buffer serves all calls and is overwritten by each, so calls must not overlap.
    static HexXY_s path[kMaxSteps];
    const int n = FindUnitPath(unit, kMaxSteps, fx, fy, tx, ty, path, kMaxSteps);
    if (n <= 0) return 0;
    // The path is written destination first: step i from the start is
    // entry n - i.
    const int side = UnitAt(unit).player;
    // The clamp keeps the index inside the path for any k. With n = 5 and k = 2 the walk reads
    // path[3] first and ends at path[0].
    for (int step = std::clamp(k, 1, n); step <= n; ++step) {
        const HexXY_s& h = path[n - step];
        if (!IsEnemyControlAdjacent(h.x, h.y, side)) return PackHex(h.x, h.y);
    }
    return PackHex(path[0].x, path[0].y);
}

// Takes units and locations in one id range: 8192 and up means location id - 8192, so 8200 is
// location 8. The two kinds have different cut-off dates.
bool IsInSovietEarlyHoldZone(int id) {
    if (id >= 8192) {
        const int loc = id - 8192;
        if (!IsCityId(loc) || loc >= LocationCount()) return false;
        const City_s& c = CityAt(loc);
        if (IsDateBefore(1941, 11, 1) && c.x < 56 && c.y < 45 && c.player == kSideSoviet) return true;
        // The zone's edge moves one column per turn: on turn 10 it takes in x up to 70. For
        // locations this test has no end date, but needs the nearest enemy combat unit more than 5
        // hexes away.
        return gGameState.turn + 60 >= c.x && c.player != kSideAxis && NearestEnemyCombatUnitDistance(id) > 5;
    }
    if (!IsLiveAiUnit(id)) return false;
    const Unit_s& u = gUnits[id];
    if (!IsDateBefore(1941, 9, 1)) return false;
    if (u.x < 56 && u.y < 45 && u.player == kSideSoviet) return true;
    return u.y > 29 && gGameState.turn + 60 >= u.x && u.player != kSideAxis;
}

// Sums the attack values of the side's reserve units that would join a battle at the hex. The
// result can differ between calls with the same input, because units outside the fixed distances
// depend on a roll.
int GetReserveReactionValue(int x, int y, int side) {
    const bool hasty = gGameState.attackType == kAttackHasty;
    const bool urban = IsUrbanHex(x, y);
    const int condition = GetHexGroundCondition(x, y);
    // A larger factor shortens the reach of a reserve: conditions 1 and 3 give 8, condition 2
    // gives 6, anything else 4.
    const int factor = condition == 1 || condition == 3 ? 8 : condition == 2 ? 6 : 4;
    int64_t sum = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        if (!IsLiveAiUnit(id) || gUnits[id].player != side) continue;
        if (gGameState.unitStatus[id] != kUnitStatusReserve) continue;
        const int d = UnitHexDistance(id, x, y);
        // The command check is rolled only when the distance rules leave the
        // unit out, as the battle's own reserve test rolls it.
        bool joins = hasty ? d <= 1 : d <= 2;
        if (!joins && urban && d <= 3) joins = true;
        if (!joins) {
            // Raising the check to at least 1 avoids division by zero. With 40 in cur, factor 4
            // and a check of 2 the limit is 40 / 8 = 5, and since the test is strict the unit
            // joins from 4 hexes away but not from 5.
            const int check = std::max(1, RollCommandCheckAtBattle(id));
            joins = d < gUnits[id].cur / (factor * check);
        }
        if (joins) sum += gAiUnitValues[id].attack;
    }
    return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}
