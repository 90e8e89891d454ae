/*
 * Prices a step between hexes in movement points for a unit, a stack or a path being traced back.
 * The public step functions all lead to StepCost, which adds up terrain, weather, enemy ground and
 * the hexside, returns early where a step is closed, and finally caps the sum at the unit's
 * allowance. A stack takes the highest price among its flagged units. Attacks across a hexside
 * have prices of their own, and the remaining functions answer questions about a unit or hex that
 * these rules build on.
 */
#include "ground/move/entry_cost.h"

#include "ground/attacks/battle_predicates.h"
#include "ground/move/search_facts.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kEntryClosed = kMoveCostClosed;
constexpr int kHexsideClosed = 900; // a hexside at or above this is never capped
constexpr int kIceSwampFirm = 5;    // swamp moves like heavy woods from here
constexpr int kIceMinorFrozen = 5;
constexpr int kIceAllFrozen = 8;
constexpr int kStackSlots = 3; // a stack holds at most three units

// The variants of one step's price.
enum class StepKind { Unit, Stack, Trace };

// d must not be negative. Callers of ReadHexside return first when the two hexes are not
// neighbours.
bool Mask(uint8_t mask, int d) {
    return (mask >> d) & 1;
}

// A hexside mask counts when hex 1 has the bit toward hex 2 or hex 2 the bit
// back.
struct Hexside_s {
    bool minor, major, impassable;
};

Hexside_s ReadHexside(int x1, int y1, int d, int x2, int y2) {
    const Hex_s& a = HexAt(x1, y1);
    const Hex_s& b = HexAt(x2, y2);
    const int o = OppositeDirection(d);
    return {Mask(a.minorRiver, d) || Mask(b.minorRiver, o), Mask(a.majorRiver, d) || Mask(b.majorRiver, o),
            Mask(a.impassable, d) || Mask(b.impassable, o)};
}

// Only mud looks at the movement class; snow and blizzard ask whether the unit is winter capable,
// so a motorized unit pays no more than a foot unit in them.
int WeatherSurcharge(int condition, bool motorized, int unit) {
    switch (condition) {
    case kWeatherMud:
        return motorized ? 4 : 2;
    case kWeatherSnow:
        return IsWinterCapableUnit(unit) ? 0 : 1;
    case kWeatherBlizzard:
        return IsWinterCapableUnit(unit) ? 1 : 2;
    default:
        return 0;
    }
}

// Units that may not enter a hex the enemy still owns since the start of the turn, nor go from one
// hex beside the enemy to another unless a unit of the side to move already holds the second.
bool CannotEnterEnemyZone(const Unit_s& u, int unit) {
    return u.hq > 0 || u.routed || u.loaded || IsUnitWeak(unit);
}

// HQ step: a visible unit of the other side in the hex closes it.
bool HasVisibleEnemyFor(const Unit_s& u, int x, int y) {
    return FactVisibleEnemy(x, y, u.player);
}

// Declared ahead because StepCost calls it and the body stands further down, in the reopened
// namespace.
int RiverCrossingCost(int unit, int x1, int y1, int x2, int y2);

// One step's price for one unit. For a stack, *wholeStack is set when the
// answer decides the whole stack (an attack step into enemy combat units).
int StepCost(int unit, int fx, int fy, int tx, int ty, bool adjacentOnly, StepKind kind, bool* wholeStack) {
    const Unit_s& u = UnitAt(unit);
    // The scratch unit is let off the stacking limit and the final cap, and outside stack pricing
    // also off part of the enemy zone rules.
    const bool scratch = unit == kScratchUnit;
    const bool motorized = u.motorized > 0;
    const int moveClass = motorized ? kMoveClassMotorized : kMoveClassFoot;
    const int side = u.player;
    const int enemy = GetOtherSide(side);

    // The distance must be exactly 1, so the from-hex itself is refused too.
    if (adjacentOnly && HexDistance(fx, fy, tx, ty) != 1) return kEntryClosed;

    const Hex_s& hex = HexAt(tx, ty);
    const HexControl_s& ctl = HexControlAt(tx, ty);
    const int ice = FactIceLevel(tx, ty);
    int terrain = hex.terrain;
    // Only this local copy changes. The water test at the end still reads the terrain stored in
    // the hex.
    if (ice >= kIceSwampFirm && terrain == kTerrainSwamp) terrain = kTerrainHeavyWoods;

    int cost = GetTerrainMoveCost(terrain, moveClass, unit);
    // A rail link through mountains swaps the mountain price for the motorized price of rough
    // ground, for foot units as well. Weather is added on top either way.
    if (terrain == kTerrainMountains && HasRailLinkBetween(fx, fy, tx, ty))
        cost = GetTerrainMoveCost(kTerrainRough, kMoveClassMotorized, unit);
    cost += WeatherSurcharge(FactGroundCondition(tx, ty), motorized, unit);

    const bool standsIn = u.x == tx && u.y == ty;
    // Asked only where an attack step needs it.
    const auto besideTarget = [&] { return FactNeighbourDirection(u.x, u.y, tx, ty) >= 0; };
    int combatUnits = 0;
    if (kind == StepKind::Unit) {
        if (u.hq > 0 && HasVisibleEnemyFor(u, tx, ty)) return kEntryClosed;
        combatUnits = FactCombatUnits(tx, ty, UnitListFilter::kAll);
        // Combat units in a hex the side does not own can only be attacked, so the unit itself
        // must stand beside that hex or in it. Its real position counts here, not the from-hex,
        // which stops a search from running on through the enemy.
        if (combatUnits > 0 && ctl.owner != side && !standsIn && !besideTarget()) return kEntryClosed;
    } else {
        if (kind == StepKind::Stack && !scratch && u.hq > 0 && HasVisibleEnemyFor(u, tx, ty))
            return kEntryClosed;
        if (FactCombatUnits(tx, ty, UnitListFilter::kOtherSide) > 0) {
            // Set before any of the returns below, so that the stack loop stops at this unit
            // whether the answer is 1 or 999.
            if (wholeStack) *wholeStack = true;
            if (ctl.owner == side) return 1;
            if (!standsIn && !besideTarget()) return kEntryClosed;
            if (kind == StepKind::Trace) return 1;
            return CanUnitAttackHex(unit, tx, ty) ? 1 : kEntryClosed;
        }
    }

    const bool exempt = scratch && kind != StepKind::Stack;
    // What counts is who held the hex at the start of the turn; the present owner only selects the
    // rate. While turnProcessing is 1, an exempt scratch unit pays this only where the enemy still
    // owns the hex.
    if (!(exempt && gGameState.turnProcessing == 1 && ctl.owner != enemy) && ctl.startOwner == enemy) {
        cost += GetEnemyHexEntryCost(unit, tx, ty, ctl.owner == enemy);
        if (ctl.owner == enemy && CannotEnterEnemyZone(u, unit)) return kEntryClosed;
    }

    // Leaving a hex beside the enemy costs 1, and going on to another such hex costs 4 more plus
    // the enemy hex price, which may already have been charged above. With an enemy hex price of 2
    // that makes 2 + 1 + 4 + 2 = 9 on top of terrain and weather. A negative from-column skips the
    // test.
    if (fx >= 0 && FactEnemyAdjacent(fx, fy, side)) {
        cost += 1;
        if (FactEnemyAdjacent(tx, ty, side)) {
            if (CannotEnterEnemyZone(u, unit) && FactCombatUnits(tx, ty, UnitListFilter::kSideToMove) == 0 &&
                !exempt)
                return kEntryClosed;
            cost += 4 + GetEnemyHexEntryCost(unit, tx, ty, ctl.owner == enemy);
        }
    }

    // Kept apart from the sum because the cap at the end must recognise an impassable side by its
    // 999.
    const int hexside = RiverCrossingCost(unit, fx, fy, tx, ty);
    cost += hexside;

    if (kind == StepKind::Unit) {
        if (combatUnits > 0 && ctl.owner == enemy) {
            cost += motorized ? 4 : 2;
        } else if (combatUnits >= 3 && !scratch &&
                   ((tx == u.tx && ty == u.ty) || gGameState.strictStacking)) {
            // Three units close a hex to a single unit that wants to stop there, or to any passage
            // under strictStacking. Otherwise the path may lead through the full hex.
            return kEntryClosed;
        }
    } else if (kind == StepKind::Stack) {
        const HexUnitsFact_s there = FactHexUnits(tx, ty);
        const int m = there.count;
        if (m > 0 && there.firstOtherSide) {
            if (there.anyVisible) cost += motorized ? 4 : 2;
        } else if (m >= 3 && !scratch && (gGameState.strictStacking || (tx == u.tx && ty == u.ty))) {
            return kEntryClosed;
        }
    }

    // A unit with its whole allowance can always make one step into land
    // that nothing above closed. An allowance below 1 still pays 1 a step:
    // capping to it would let such a unit cross the map for nothing.
    if (cost > u.move && !scratch && hex.terrain != kTerrainWater &&
        (kind == StepKind::Trace || hexside < kHexsideClosed))
        cost = u.move < 1 ? 1 : u.move;
    // With an allowance of 16, a price of 23 has become 16, while an impassable side still gives
    // 999 or more. A trace is capped even across such a side.
    return cost;
}

} // namespace

int GetUnitMoveClass(int unit) {
    return UnitAt(unit).motorized > 0 ? kMoveClassMotorized : kMoveClassFoot;
}

int GetHexEntryCost(int unit, int x, int y, bool adjacentOnly, int fromX, int fromY) {
    return StepCost(unit, fromX, fromY, x, y, adjacentOnly, StepKind::Unit, nullptr);
}

int GetAdjacentHexEntryCost(int unit, int x, int y, bool adjacentOnly) {
    const Unit_s& u = UnitAt(unit);
    return GetHexEntryCost(unit, x, y, adjacentOnly, u.x, u.y);
}

int GetPathStepCost(int unit, int x, int y, bool adjacentOnly, int toX, int toY) {
    return StepCost(unit, x, y, toX, toY, adjacentOnly, StepKind::Trace, nullptr);
}

int GetStackHexEntryCost(const UnitList_s& stack, int x, int y, bool adjacentOnly, int fromX, int fromY) {
    if (fromX == kListHex) {
        fromX = stack.x;
        fromY = stack.y;
    }
    // A stack with no flagged unit in its first three slots gives 0, so 0 does not show that the
    // step is open.
    int highest = 0;
    const int slots = stack.count < kStackSlots ? stack.count : kStackSlots;
    for (int i = 0; i < slots; ++i) {
        const int id = stack.ids[i];
        if (id <= 0 || !stack.flags[i]) continue;
        bool whole = false;
        const int c = StepCost(id, fromX, fromY, x, y, adjacentOnly, StepKind::Stack, &whole);
        // An attack step is answered by the first flagged unit that reports it, even if an earlier
        // unit gave a higher price.
        if (whole) return c;
        if (c >= kEntryClosed) return kEntryClosed;
        if (c > highest) highest = c;
    }
    return highest;
}

int GetStackPathStepCost(const UnitList_s& stack, int x, int y, bool adjacentOnly, int toX, int toY) {
    int highest = 0;
    const int slots = stack.count < kStackSlots ? stack.count : kStackSlots;
    for (int i = 0; i < slots; ++i) {
        const int id = stack.ids[i];
        if (id <= 0 || !stack.flags[i]) continue;
        // There is no early stop here: a closed step shows up as the highest price.
        const int c = StepCost(id, x, y, toX, toY, adjacentOnly, StepKind::Trace, nullptr);
        if (c > highest) highest = c;
    }
    return highest;
}

// Morale 70 gives (115 - 70) / 15 = 3. A small unit adds 2 while the enemy still holds the hex,
// making 5, and a Soviet unit in a first winter hex pays half of that rounded up, 3. German units
// before 25 June 1941 start from 1 whatever their morale, and morale too high to give a positive
// price still costs 1.
int GetEnemyHexEntryCost(int unit, int x, int y, bool stillEnemyHeld) {
    const Unit_s& u = UnitAt(unit);
    const bool small = u.subTo > 0 || (GetUnitSizePoints(unit) < 9 && u.hq <= 0);
    int v = 0;
    if (u.nat == kNationGermany && IsDateBefore(1941, 6, 25)) {
        v = 1;
    } else {
        v = (115 - u.morale) / 15;
        if (v > 1 && GetUnitObType(unit) == kObTypeCavalry) v -= 1;
    }
    if (small) v += stillEnemyHeld || IsDateBefore(1941, 7, 1) ? 2 : 1;
    if (v > 1 && u.player == kSideSoviet && IsFirstWinterHex(x, y)) v = CeilDiv(v, 2);
    return v < 1 ? 1 : v;
}

int GetRiverCrossingMoveCost(int unit, int x1, int y1, int x2, int y2) {
    return RiverCrossingCost(unit, x1, y1, x2, y2);
}

namespace {

int RiverCrossingCost(int unit, int x1, int y1, int x2, int y2) {
    int side = gGameState.playerSide;
    bool motorized = true;
    if (unit > 0) {
        const Unit_s& u = UnitAt(unit);
        side = u.player;
        motorized = u.motorized > 0;
    }
    const int enemy = GetOtherSide(side);
    const int d = FactNeighbourDirection(x1, y1, x2, y2);
    // Hexes that are not neighbours, or a from-column of 0 or less, have no hexside to price.
    if (d < 0 || x1 <= 0) return 0;
    const Hexside_s hs = ReadHexside(x1, y1, d, x2, y2);
    const int ice = FactIceLevel(x2, y2);
    // Tested before the rivers, so an impassable side stays closed to movement even where a river
    // runs along it, until ice reaches 8.
    if (ice < kIceAllFrozen && hs.impassable) return kEntryClosed;
    const bool inEnemyZone = ((HexControlAt(x2, y2).zoc >> enemy) & 1) && !IsFirstTurnRule();
    // On a side with both rivers the minor one sets the price below ice 5. From 5 to 7 the test
    // falls through and the major river is charged.
    if (ice < kIceMinorFrozen && hs.minor) {
        int c = inEnemyZone ? (motorized ? 6 : 2) : (motorized ? 2 : 1);
        if (ice >= 1 && ice <= 2) c += 1;
        if (ice >= 3 && ice <= 4) c += 2;
        return c;
    }
    if (ice >= kIceAllFrozen) return 0;
    // A motorized unit entering an enemy zone at ice 3 pays 18 + 6 = 24 if an enemy stands beside
    // the target hex, and 18 + 3 = 21 if not.
    if (hs.major) {
        int c = inEnemyZone ? (motorized ? 18 : 5) : (motorized ? 4 : 2);
        if (ice >= 1) {
            if (FactEnemyAdjacent(x2, y2, side))
                c += 2 * ice < 8 ? 2 * ice : 8;
            else
                c += ice < 4 ? ice : 4;
        }
        return c;
    }
    return 0;
}

} // namespace

// The order differs from movement: rivers are tested before the impassable mark, so a side with
// both is priced as a river. A foot unit attacking over a major river at ice 3 into a hex its side
// does not own pays 3 + 6 = 9.
int GetAttackHexsideCost(int unit, int x, int y) {
    const Unit_s& u = UnitAt(unit);
    const int d = GetNeighbourDirection(u.x, u.y, x, y);
    if (d < 0) return 0;
    const bool motorized = u.motorized > 0;
    const Hexside_s hs = ReadHexside(u.x, u.y, d, x, y);
    const int ice = GetHexIceLevel(x, y);
    if (hs.minor) {
        if (ice >= kIceMinorFrozen) return 0;
        int c = motorized ? 3 : 1;
        if (ice >= 1 && ice <= 2) c += 1;
        if (ice >= 3) c += 2;
        return c;
    }
    if (hs.major) {
        if (ice >= kIceAllFrozen) return 0;
        const bool own = HexControlAt(x, y).owner == u.player;
        const int extra = own ? (ice < 4 ? ice : 4) : (2 * ice < 8 ? 2 * ice : 8);
        return (motorized ? 12 : 3) + extra;
    }
    if (hs.impassable) return ice >= kIceAllFrozen ? 0 : kEntryClosed;
    return 0;
}

// The order of the name tests matters for Soviet motorized units. In 1942 a name with "Division"
// gives 25 before "Brigade" is looked for; brigades then get 30, or 35 from 1944, and other names
// 50.
int GetUnitBaseMovement(int unit) {
    if (!IsUnitId(unit)) return 0;
    Unit_s& u = gUnits[unit];
    if (GetUnitObType(unit) == kObTypeFort) return 0;
    if (u.motorized <= 0) {
        if (u.motorized < 0) u.motorized = 0;
        return UnitNameContains(unit, "Cavalry") ? 22 : 16;
    }
    if (u.player != kSideSoviet) return 50;
    const int year = gGameState.year;
    if (year < 1942) return 25;
    if (year == 1942 && UnitNameContains(unit, "Division")) return 25;
    if (UnitNameContains(unit, "Brigade")) return year < 1944 ? 30 : 35;
    return 50;
}

bool IsWinterCapableUnit(int unit) {
    return GetUnitObType(unit) == kObTypeMountainInfantry || UnitNameContains(unit, "Ski");
}

namespace {

// Stops at the first unit that satisfies pred; an empty hex gives false.
template <typename Pred> bool AnyUnitInHex(int x, int y, Pred pred) {
    UnitList_s list;
    const int n = ListUnitsInHex(x, y, UnitListFilter::kAll, &list);
    for (int i = 0; i < n; ++i)
        if (pred(list.ids[i])) return true;
    return false;
}

} // namespace

bool HexHasFortUnit(int x, int y) {
    return AnyUnitInHex(x, y, [](int id) { return GetUnitObType(id) == kObTypeFort; });
}

bool HexHasHungarianUnit(int x, int y) {
    return AnyUnitInHex(x, y, [](int id) { return UnitAt(id).nat == kNationHungary; });
}

bool HexHasRumanianUnit(int x, int y) {
    return AnyUnitInHex(x, y, [](int id) { return UnitAt(id).nat == kNationRumania; });
}

bool IsMountainHex(int x, int y) {
    return GetHexTerrain(x, y) == kTerrainMountains;
}

bool IsUrbanHex(int x, int y) {
    return GetHexTerrain(x, y) == kTerrainUrban || GetHexTerrain(x, y) == kTerrainHeavyUrban;
}
