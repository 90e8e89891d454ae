/*
 * Answers questions about the ground around a hex by walking its six directions and testing each
 * neighbour for control, river crossing and units, and builds the computer opponent's strength and
 * danger values on the same tests. IsEnemyFront is the shared rule for a neighbour the enemy could
 * act from; some queries leave out its river test. The queries read the shared map state, but the
 * enemy control tests can also clear stray control, so calling them may change later answers.
 */
#include "state/queries/adjacency.h"

#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/hooks/query_hooks.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"

namespace {

struct Neighbour_s {
    int x, y;
    bool exists;
};

// The caller must test exists before it relies on x and y.
Neighbour_s NeighbourOf(int x, int y, int d) {
    Neighbour_s n{};
    n.exists = GetHexNeighbour(x, y, d, &n.x, &n.y);
    return n;
}

bool OwnedBy(int x, int y, int side) {
    return HexControlAt(x, y).owner == side;
}

bool Crossable(int d, int x, int y, int nx, int ny) {
    return GetRiverCrossing(d, x, y, nx, ny) < 3;
}

// In play, controlled by o and crossable from (x, y) in direction d.
bool IsEnemyFront(int x, int y, int d, const Neighbour_s& n, int o) {
    // The order matters: exists guards the coordinates that the later tests use.
    return n.exists && IsHexInPlayArea(n.x, n.y) && OwnedBy(n.x, n.y, o) && Crossable(d, x, y, n.x, n.y);
}

bool HasCombatUnits(int x, int y, int side) {
    return ListCombatUnitsInHex(x, y, side) > 0;
}

// Only the first neighbour that passes the filters is judged. If direction 1 holds stray control
// and direction 4 real control, the first call clears direction 1 and returns false, and a second
// call returns true.
bool EnemyControlAdjacent(int x, int y, int s, bool onGrid) {
    const int o = GetOtherSide(s);
    for (int d = 0; d < 6; ++d) {
        const Neighbour_s n = NeighbourOf(x, y, d);
        if (!IsEnemyFront(x, y, d, n, o)) continue;
        // A neighbour skipped here is not cleared either, even when its control is stray.
        if (onGrid && SupplyGridAt(n.x, n.y) <= 0) continue;
        // Control left behind in the north-west corner (for the Soviets only
        // its part east of column 12) or on Water is stray: clear it.
        const bool inBox = n.x < 43 && n.y < 41 && (o == 2 || n.x > 12);
        // At (10, 20) control by side 2 is cleared, while control by side 1 stays unless the hex
        // is Water. At (13, 20) control by either side is cleared.
        if (inBox || IsWaterHex(n.x, n.y)) {
            HexControl_s& c = HexControlAt(n.x, n.y);
            c.owner = 0;
            c.startOwner = 0;
            return false;
        }
        return true;
    }
    return false;
}

// The sum is 64 bits wide so that RateHexStrength can multiply and add before Saturate cuts the
// result to an int.
int64_t SumUnitRatings(int x, int y, int side) {
    UnitList_s list;
    const int n = ListCombatUnitsInHex(x, y, side, &list);
    int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += QueryUnitValueRating(list.ids[i]);
    return sum;
}

int Saturate(int64_t v) {
    return v > 0x7fffffff ? 0x7fffffff : v < -0x7fffffff ? -0x7fffffff : int(v);
}

} // namespace

// Units of o in the hex itself count whoever controls it; only the neighbours must pass the front
// test.
bool IsEnemyAdjacent(int x, int y, int s) {
    const int o = GetOtherSide(s);
    if (HasCombatUnits(x, y, o)) return true;
    for (int d = 0; d < 6; ++d) {
        const Neighbour_s n = NeighbourOf(x, y, d);
        if (IsEnemyFront(x, y, d, n, o) && HasCombatUnits(n.x, n.y, o)) return true;
    }
    return false;
}

// Gives the same answer as IsEnemyAdjacent as long as the given test agrees with HasCombatUnits.
// That test may be asked about neighbours outside the play area, because IsEnemyFront runs after
// it.
bool IsEnemyAdjacentBy(int x, int y, int s, bool (*hasCombatUnits)(int x, int y, int side)) {
    const int o = GetOtherSide(s);
    if (hasCombatUnits(x, y, o)) return true;
    // The given test goes first: most neighbours hold no combat units of o.
    for (int d = 0; d < 6; ++d) {
        const Neighbour_s n = NeighbourOf(x, y, d);
        if (n.exists && hasCombatUnits(n.x, n.y, o) && IsEnemyFront(x, y, d, n, o)) return true;
    }
    return false;
}

bool IsEnemyControlAdjacent(int x, int y, int s) {
    return EnemyControlAdjacent(x, y, s, false);
}

bool IsEnemyControlAdjacentOnGrid(int x, int y, int s) {
    return EnemyControlAdjacent(x, y, s, true);
}

// Units of o in a neighbour that o does not control are not counted, nor are units in the hex
// itself.
bool IsEnemyUnitAdjacent(int x, int y, int s) {
    const int o = GetOtherSide(s);
    for (int d = 0; d < 6; ++d) {
        const Neighbour_s n = NeighbourOf(x, y, d);
        if (n.exists && IsHexInPlayArea(n.x, n.y) && OwnedBy(n.x, n.y, o) &&
            ListSideUnitsInHex(n.x, n.y, o) > 0)
            return true;
    }
    return false;
}

bool HasAdjacentSideStack(int x, int y, int side) {
    for (int d = 0; d < 6; ++d) {
        const Neighbour_s n = NeighbourOf(x, y, d);
        if (n.exists && IsHexInPlayArea(n.x, n.y) && OwnedBy(n.x, n.y, side) &&
            HasCombatUnits(n.x, n.y, side))
            return true;
    }
    return false;
}

// A hex whose owner has changed while startOwner has not counts as adjacent for both sides.
bool IsAdjacentToSideHex(int x, int y, int side) {
    for (int d = 0; d < 6; ++d) {
        const Neighbour_s n = NeighbourOf(x, y, d);
        if (!n.exists || !IsHexInPlayArea(n.x, n.y)) continue;
        const HexControl_s& c = HexControlAt(n.x, n.y);
        if (c.owner == side || c.startOwner == side) return true;
    }
    return false;
}

int CountAdjacentEnemyHexes(int x, int y, int s) {
    const int o = GetOtherSide(s);
    int count = 0;
    for (int d = 0; d < 6; ++d)
        if (IsEnemyFront(x, y, d, NeighbourOf(x, y, d), o)) ++count;
    return count;
}

// The six directions form three opposite pairs and a full pair returns 9, so the result is 0 to 3
// or 9.
int CountAdjacentEnemyStacks(int x, int y, int s) {
    const int o = GetOtherSide(s);
    int count = 0;
    for (int i = 0; i < 6; ++i) {
        const Neighbour_s n = NeighbourOf(x, y, i);
        if (!IsEnemyFront(x, y, i, n, o) || !HasCombatUnits(n.x, n.y, o)) continue;
        ++count;
        const int j = OppositeDirection(i);
        const Neighbour_s m = NeighbourOf(x, y, j);
        if (IsEnemyFront(x, y, j, m, o) && HasCombatUnits(m.x, m.y, o)) return 9;
    }
    return count;
}

// Two non-combat units alone in a neighbour add 2; a neighbour with one combat unit and three
// others adds nothing.
int CountAdjacentEnemyUnits(int x, int y, int s) {
    const int o = GetOtherSide(s);
    int total = 0;
    for (int d = 0; d < 6; ++d) {
        const Neighbour_s n = NeighbourOf(x, y, d);
        if (!IsEnemyFront(x, y, d, n, o)) continue;
        const int units = ListSideUnitsInHex(n.x, n.y, o);
        if (units > 0 && !HasCombatUnits(n.x, n.y, o)) total += units;
    }
    return total;
}

bool HasEmptyEnemyHexAdjacent(int x, int y, int s) {
    const int o = GetOtherSide(s);
    bool found = false;
    for (int d = 0; d < 6; ++d) {
        const Neighbour_s n = NeighbourOf(x, y, d);
        if (!IsEnemyFront(x, y, d, n, o)) continue;
        // One combat stack overrides everything found so far, so the loop cannot return true
        // before all six directions are seen.
        if (HasCombatUnits(n.x, n.y, o)) return false;
        if (ListSideUnitsInHex(n.x, n.y, o) > 0) found = true;
    }
    return found;
}

// Counts directions, not distinct stacks, so the result is 0 to 6. A single adjacent stack can
// score 3: once directly and once through each of the two hexes that touch both it and (x, y).
int CountNearbyEnemyStacks(int x, int y, int s) {
    const int o = GetOtherSide(s);
    int count = 0;
    for (int i = 0; i < 6; ++i) {
        const Neighbour_s n = NeighbourOf(x, y, i);
        if (!n.exists) continue;
        if (IsEnemyFront(x, y, i, n, o) && HasCombatUnits(n.x, n.y, o)) {
            ++count;
            continue;
        }
        // A neighbour held by the asking side's own combat units screens whatever lies behind it.
        if (OwnedBy(n.x, n.y, s) && HasCombatUnits(n.x, n.y, s)) continue;
        // The crossing is tested only from the neighbour outward; a river between (x, y) and the
        // neighbour does not stop the search.
        for (int j = 0; j < 6; ++j) {
            const Neighbour_s m = NeighbourOf(n.x, n.y, j);
            if (IsEnemyFront(n.x, n.y, j, m, o) && HasCombatUnits(m.x, m.y, o)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// Control alone is enough here, and friendly units in the nearer hex do not screen the hexes
// behind it.
bool IsEnemyHexWithinTwo(int x, int y, int s) {
    const int o = GetOtherSide(s);
    for (int i = 0; i < 6; ++i) {
        const Neighbour_s n = NeighbourOf(x, y, i);
        if (!n.exists) continue;
        if (IsEnemyFront(x, y, i, n, o)) return true;
        for (int j = 0; j < 6; ++j)
            if (IsEnemyFront(n.x, n.y, j, NeighbourOf(n.x, n.y, j), o)) return true;
    }
    return false;
}

// ---- The computer opponent's values ------------------------------------------------

int GetHexSideStrength(int x, int y, int side) {
    const int i = WorkGridIndex(x, y);
    // Both tests protect the array accesses below, as side is used as an index after subtracting
    // 1.
    if (i < 0 || (side != 1 && side != 2)) return 0;
    return gStrengthMap[i].side[side - 1];
}

int GetHexStrengthBalance(int x, int y) {
    const int mover = gGameState.playerSide;
    return GetHexSideStrength(x, y, GetOtherSide(mover)) - GetHexSideStrength(x, y, mover);
}

// For the side to move this is the plain sum of ratings, and threshold is ignored. For the other
// side the hex counts in full and its neighbours by half: with threshold 0, a hex value of 10 and
// neighbours totalling 6 give (20 + 6) / 2 = 13.
int RateHexStrength(int x, int y, int side, int threshold) {
    const int64_t r = SumUnitRatings(x, y, side);
    if (side == gGameState.playerSide) return Saturate(r);
    const int64_t v = r * QueryHexDefenseValue(x, y);
    // A weak but occupied hex gets a fixed start value. With v = 10 and threshold 100, 80 is below
    // 100, so six neighbours give (6 + 6) / 2 = 6; at threshold 80 the result is (20 + 6) / 2 =
    // 13.
    int64_t a = (v > 0 && 8 * v < threshold) ? 6 : 2 * v;
    for (int d = 0; d < 6; ++d) {
        const Neighbour_s n = NeighbourOf(x, y, d);
        if (!n.exists) continue;
        // With a positive threshold a neighbour adds a flat 1 and its units are not looked up.
        if (threshold > 0)
            a += 1;
        else
            a += SumUnitRatings(n.x, n.y, side) * QueryHexDefenseValue(n.x, n.y);
    }
    return Saturate(a / 2);
}

int CountHostileHexesOnLine(int x1, int y1, int x2, int y2) {
    const int side = gGameState.playerSide;
    const int other = GetOtherSide(side);
    int score = 0;
    // The control test can clear stray owners next to the end hex, so it affects what the loop
    // below reads.
    if (IsEnemyAdjacent(x2, y2, side) || HexControlAt(x2, y2).owner == other)
        score = 3;
    else if (IsEnemyControlAdjacent(x2, y2, side))
        score = 2;
    const int d = HexDistance(x1, y1, x2, y2);
    // The start hex is not scored. Over four steps, an end score of 3 with one enemy hex, two
    // hexes off the supply grid and one on it gives 3 + 2 + 1 + 1 + 0 = 7.
    for (int i = 1; i <= d; ++i) {
        const HexXY_s p = HexLinePoint(x1, y1, x2, y2, i);
        if (HexControlAt(p.x, p.y).owner == other)
            score += 2;
        else if (SupplyGridAt(p.x, p.y) < 1)
            score += 1;
    }
    return score;
}
