/*
 * Carries out what a lost battle does to units: it moves, routs or destroys beaten defenders,
 * wears down failed attackers, and lands or evacuates attackers that came by sea. RetreatDefenders
 * judges the defenders one by one and sends those on the map through RetreatDefendingUnit, which
 * steps from hex to hex by the score of RateRetreatHex. Steps that wear a unit down go through
 * ApplyRetreatAttrition, which books losses under the retreat context. The battle hex is read from
 * gGameState.defenders and the fates go to the open battle record, so both must be set before the
 * call. Moves change the hex index and the zones of control, which is why both are renewed along
 * the way.
 */
#include "ground/attacks/retreat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "air/groups/plane_records.h"
#include "engine/core/random.h"
#include "forces/leaders/leader_checks.h"
#include "forces/units/element_types.h"
#include "forces/units/truck_loss.h"
#include "ground/attacks/forced_moves.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_result.h"
#include "ground/battle/battle_support.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/attacks/displacement.h"
#include "ground/move/entry_cost.h"
#include "ground/move/move_execution.h"
#include "ground/move/sea_zones.h"
#include "ground/values/combat_modifiers.h"
#include "ground/zoc/zone_control.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/queries/weather_zone.h"
#include "state/records/battle_records.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/stacks/hex_chains.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "turn/forts/fort_values.h"
#include "turn/weather/weather.h"

namespace {

// Given to the unit before each choice of a hex and taken back to 0 once it has moved.
constexpr int kRetreatMovePoints = 40;
// A closed hex costs 999 and the search bars everything from 900 up, so a terrain cost of that
// size bars a hex as well.
constexpr int kClosed = 999;
constexpr int kRetreatBlocked = 900;
// Supply values as used here: 0 is out of supply, 1 to 101 is in supply, 151 is set on a unit just
// landed from the sea, and 255 on a unit about to be destroyed for want of a hex.
constexpr int kSupplyBeachhead = 151;
constexpr int kSupplyNoRetreatHex = 255;
constexpr int kMaxSupplyInSupply = 101;
// More than 3 units in the new hex, the arriving one included, make it crowded and force a further
// step, a rout or destruction.
constexpr int kHexCrowded = 3;
// A port whose supply grid value is 500 or more is passed over as a refuge.
constexpr int kSupplyGridReached = 500;
// The preferred direction of each side's retreat: the Axis falls back west
// (direction 3), the Soviet side east (direction 0).
constexpr int gRetreatDirBonus[3][6] = {{0, 0, 0, 0, 0, 0}, {0, 2, 4, 6, 4, 2}, {6, 4, 2, 0, 2, 4}};

int RetreatRand(int unit, int n) {
    return GetUnitRandom(unit, n);
}

bool InSupply(int unit) {
    const int s = gUnits[unit].inSupply;
    return s >= 1 && s <= kMaxSupplyInSupply;
}

// False both for a unit attached to an HQ, which has no hex of its own, and for one taken off the
// map.
bool OnMap(int unit) {
    return gUnits[unit].x >= 1;
}

int ListCount(const UnitList_s& list) {
    return std::clamp<int>(list.count, 0, kUnitListMax);
}

// Counts the rebuilds skipped because the index already stood as a rebuild would leave it.
int64_t gRetreatRebuildsLeftOut = 0;

void RebuildAndRedraw() {
    RebuildUnitHexIndex();
    StartClampMapView(0, 0);
    StartRedrawAll();
}

// Loses a tenth of the stock when the unit keeps its head, else half.
// One more damaged element of the side, booked in the battle's statistics
// while a battle phase is open.
void BookDamaged(int side, int type) {
    // The game total stops at its highest value instead of wrapping. It is raised outside battles
    // too, whereas the battle's statistics need an open phase.
    if (side >= 1 && side <= 2 && type >= 0 && type < kMaxGroundElems) {
        int32_t& c = gGameState.damagedElems[side][type];
        if (c < INT32_MAX) ++c;
    }
    if (gCombatPhase > 0) CountBattleElementEvent(side, type, gCombatPhase, kElemEventDamaged);
}

// Adds at most 2 points. The second point depends on a draw for 95 above the fatigue so far, so a
// fresh slot tires faster than a worn one.
void RaiseSlotFatigue(int unit, Squad_s& s) {
    if (s.fat < 90) ++s.fat;
    if (s.fat < RetreatRand(unit, 95)) ++s.fat;
}

// Runs f with the retreat loss context, restoring the old one afterwards.
template <class F> void WithRetreatContext(F f) {
    // A return inside f leaves only f, so the old context is put back on that path as well;
    // ApplyRetreatAttrition relies on this.
    const int32_t old = gGameState.lossContext;
    gGameState.lossContext = kLossContextRetreat;
    f();
    gGameState.lossContext = old;
}

int OtherSide(int side) {
    return GetOtherSide(side);
}

Battle_s* RetreatOpenBattle() {
    // Record 0 is not a battle, so it gives null like a number past the table. Callers must test
    // for null.
    return gCurrentBattle >= 1 && gCurrentBattle < kMaxBattles ? &gBattles[gCurrentBattle] : nullptr;
}

// Counts over both passes of RetreatDefenders, from which the result of the whole battle is chosen
// at the end.
struct Tally_s {
    int retreated = 0, surrendered = 0, shattered = 0, routed = 0;
};

// The record has room for the fates of the first three defenders; later positions are ignored
// here, though the caller's tally still counts them.
void GiveFate(int position, int unit, int fate) {
    if (position < 0 || position > 2) return;
    AddUnitToBattleRecord(position, unit);
    if (Battle_s* b = RetreatOpenBattle()) b->defenderFate[position][1] = fate;
}

// The hex a retreat starts from is marked; repeated retreats of one unit in
// one call never go back to a hex already used.
uint8_t gRetreatVisited[kWorkGridColumns * kWorkGridRows];

bool Visited(int x, int y) {
    return IsHexOnWorkGrid(x, y) && gRetreatVisited[WorkGridIndex(x, y)] != 0;
}

void MarkVisited(int x, int y) {
    if (IsHexOnWorkGrid(x, y)) gRetreatVisited[WorkGridIndex(x, y)] = 1;
}

// The strength needed falls as morale rises: morale 70 needs a strength of 20, and above 90 no
// strength is too low.
bool IsSteady(int unit) {
    const Unit_s& u = gUnits[unit];
    return u.type != 0 && u.routed == 0 && GetUnitStrength(unit, false) >= 90 - u.morale;
}

// Out of supply for the retreat tests: 0, and every value above 101.
bool SupplyStateKeepsUnit(int unit) {
    const int s = gUnits[unit].inSupply;
    return (s >= 1 && s <= kMaxSupplyInSupply) || s == kSupplyBeachhead;
}

void Rout(int unit, int bx, int by, int enemy) {
    Unit_s& u = gUnits[unit];
    // Raised before the attrition on purpose: RetreatAttritionSquads gives the trucks of a routed
    // unit an extra chance of loss.
    if (u.routed < UINT8_MAX) ++u.routed;
    u.curStrat = 0;
    ApplyRetreatAttrition(unit);
    DisplaceUnit(unit);
    SetHexController(bx, by, enemy);
    // When the unit fell back, the placing left the index as a rebuild
    // leaves it, and taking the hex moves no unit unless a location changes
    // hands: a rebuild would then find the index as it is. Counted as the
    // rebuild it stands for, for the readers that keep what they learnt of
    // the chains until they change.
    if (IndexStandsAsRebuilt()) {
        CountStandingIndexAsRebuilt();
        ++gRetreatRebuildsLeftOut;
        StartClampMapView(0, 0);
        StartRedrawAll();
        return;
    }
    RebuildAndRedraw();
}

// The supply mark is written first, while the unit still stands, so that DestroyUnit finds it. The
// battle hex changes hands only after the unit is gone.
void Destroy(int unit, int bx, int by, int enemy) {
    gUnits[unit].inSupply = kSupplyNoRetreatHex;
    DestroyUnit(unit, true, false);
    SetHexController(bx, by, enemy);
    RebuildAndRedraw();
}

// Decides by element, not by unit: anti-aircraft, labour and support slots inside an infantry unit
// are spared while its other slots take losses.
bool SlotTakesFailedAttackLoss(int type) {
    if (IsArtilleryElement(type)) return false;
    switch (GroundElemAt(type).type) {
    case kElemCodeMediumFlak:
    case kElemCodeSpFlak:
    case kElemCodeSpAamg:
    case kElemCodeAamg:
    case kElemCodeLightFlak:
    case kElemCodeHeavyFlak:
    case kElemCodeLaborSquad:
    case kElemCodeAirSupport:
    case kElemCodeSupport:
        return false;
    default:
        return true;
    }
}

} // namespace

int64_t RetreatRebuildsLeftOut() {
    return gRetreatRebuildsLeftOut;
}

// The record holds no unit ids, so the unit is looked up by its name and type suffix joined
// together. The participants must therefore be recorded before any fate is given. The place is
// stored counted from 1, and if nothing matches the field is left alone. Of two equal names the
// first is taken.
void AddUnitToBattleRecord(int position, int unit) {
    Battle_s* b = RetreatOpenBattle();
    if (!b || position < 0 || position > 2 || !IsUnitId(unit)) return;
    const Unit_s& u = gUnits[unit];
    const bool axis = u.player == kSideAxis;
    const BattleUnit_s* list = axis ? b->axisUnits : b->sovietUnits;
    const char(*names)[40] = axis ? b->axisUnitNames : b->sovietUnitNames;
    std::string want(FieldText(u.name));
    want += FieldText(ObTypeAt(u.type).suffix);
    for (int k = 0; k < 40; ++k) {
        const int t = list[k].obType;
        if (t < 0 || t > kMaxUnits) continue;
        std::string have(FieldText(names[k]));
        have += FieldText(ObTypeAt(t).suffix);
        if (have == want) {
            b->defenderFate[position][0] = k + 1;
            return;
        }
    }
}

int GetRetreatMoveCost(int unit, int x, int y) {
    if (!IsUnitId(unit)) return kClosed;
    const Unit_s& u = gUnits[unit];
    // Only a single step is priced; any hex that is not a neighbour of the unit's present one is
    // closed.
    if (!AreHexesAdjacent(u.x, u.y, x, y)) return kClosed;
    int terrain = GetHexTerrain(x, y);
    // Under ice above level 4 a swamp is priced as heavy woods.
    if (GetHexIceLevel(x, y) > 4 && terrain == kTerrainSwamp) terrain = kTerrainHeavyWoods;
    const int moveClass = GetUnitMoveClass(unit);
    int cost = GetTerrainMoveCost(terrain, moveClass, unit);
    const bool motorized = moveClass == kMoveClassMotorized;
    switch (GetHexGroundCondition(x, y)) {
    case 1:
        cost += motorized ? 3 : 2;
        break; // Mud
    case 2:
        cost += 1;
        break; // Snow
    case 3:
        cost += 2;
        break; // Blizzard
    default:
        break;
    }
    // Units of the side to move close the hex on every turn, the first included.
    if (ListUnitsInHex(x, y, UnitListFilter::kSideToMove) > 0) return kClosed;
    // On the first turn neither the owner nor zones of control count, so the callers must test the
    // owner themselves.
    if (!IsFirstTurnRule()) {
        const int enemy = OtherSide(u.player);
        const HexControl_s& h = HexControlAt(x, y);
        if (h.owner == enemy) return kClosed;
        // Entering an enemy zone costs 1, and 3 more when the unit also starts in one. Terrain 2,
        // snow 1 and a move from zone to zone make 2 + 1 + 1 + 3 = 7, before any river.
        if (h.zoc & (1 << enemy)) {
            cost += 1;
            if (HexControlAt(u.x, u.y).zoc & (1 << enemy)) cost += 3;
        }
    }
    return cost + GetRiverCrossingMoveCost(unit, u.x, u.y, x, y);
}

// Higher is better, and RetreatDefendingUnit takes nothing at or below 0. The sum of terrain,
// rail, fort and direction only orders hexes of the same danger; the factors at the end decide
// between degrees of danger.
int RateRetreatHex(int unit, int x, int y, int dir) {
    if (!IsUnitId(unit)) return 0;
    const int side = gUnits[unit].player;
    const int enemy = OtherSide(side);
    const int sideRow = side == kSideAxis || side == kSideSoviet ? side : 0;
    const Hex_s& hex = HexAt(x, y);
    const int enemyStacks = CountAdjacentEnemyStacks(x, y, side);
    const uint8_t rail = side == kSideAxis ? hex.railAxis : side == kSideSoviet ? hex.railSoviet : 0;
    // The rail and fort bonuses count only with fewer than four enemy stacks around the hex. A
    // fort of 100 points adds 4.
    int score = rail != 0 && enemyStacks < 4 ? 110 : 100;
    const int fort = HexControlAt(x, y).fortPoints;
    if (fort > 49 && enemyStacks < 4) score += fort / 25;
    // No rail, a direction bonus of 6, a cost of 7 and one combat unit in the hex give 100 + 6 - 7
    // - 5 = 94.
    score += gRetreatDirBonus[sideRow][std::clamp(dir, 0, 5)] - GetRetreatMoveCost(unit, x, y);
    const int combat = ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kAll);
    score -= 5 * combat;
    // The limits of 9 and 4 keep the divisions from rounding a usable hex down to 0: 10 becomes 1
    // and 5 becomes 1, while smaller scores are not divided. A bad hex thus stays a last resort.
    if (score > 9 && (ListUnitsInHex(x, y, UnitListFilter::kAll) > 2 || enemyStacks > 3)) score /= 10;
    if (score > 4) {
        if (HexControlAt(x, y).zoc & (1 << enemy)) score /= 5;
        if (score > 4 && HasAdjacentSideStack(x, y, enemy)) score /= 5;
    }
    // A hex with no enemy-held neighbour turns 94 into 94000, one with enemy ground but no enemy
    // unit beside it into 4700. A quiet hex so beats a dangerous one almost whatever the terrain.
    // With three or more combat units in it a hex gets no such factor.
    if (combat < 3) {
        if (!IsEnemyControlAdjacent(x, y, side))
            score *= 1000;
        else if (!IsEnemyAdjacent(x, y, side))
            score *= 50;
    }
    return score;
}

// Moves the unit until it settles, routs or is destroyed. The return value is 0 on every path, so
// callers read the outcome from the unit itself: its position, type and routed count. The ratio
// has no effect on the retreat.
int RetreatDefendingUnit(int unit, bool mayDestroy, int ratio) {
    if (!IsUnitId(unit)) return 0;
    NoteForcedMove(unit);
    std::memset(gRetreatVisited, 0, sizeof gRetreatVisited);
    const int bx = gGameState.defenders.x, by = gGameState.defenders.y;
    // A further round starts only when the unit has to leave a crowded hex. Since used hexes are
    // barred, the number of hexes on the grid bounds the rounds.
    for (int again = 0; again < kWorkGridColumns * kWorkGridRows; ++again) {
        Unit_s& u = gUnits[unit];
        const int side = u.player;
        const int enemy = OtherSide(side);
        // A fort cannot move, so losing the hex destroys it at once.
        if (GetUnitObType(unit) == kObTypeFort) {
            DestroyUnit(unit, true, false);
            SetHexController(bx, by, enemy);
            return 0;
        }
        if (u.x == 0 && u.y == 0) return 0;
        u.cur = kRetreatMovePoints;
        int best = 0, bestDir = -1, nx = 0, ny = 0;
        for (int d = 0; d < 6; ++d) {
            int hx = 0, hy = 0;
            if (!GetHexNeighbour(u.x, u.y, d, &hx, &hy) || !IsHexOnWorkGrid(hx, hy)) continue;
            if (!IsHexInPlayArea(hx, hy) || Visited(hx, hy)) continue;
            if (ListUnitsInHex(hx, hy, UnitListFilter::kSideToMove) > 0) continue;
            if (GetRetreatMoveCost(unit, hx, hy) >= kRetreatBlocked) continue;
            // Needed beside the cost test, which does not look at the owner on the first turn.
            if (HexControlAt(hx, hy).owner != side) continue;
            const int score = RateRetreatHex(unit, hx, hy, d);
            // Only a higher score replaces the best one, so on a tie the lowest direction wins.
            if (score > best) {
                best = score;
                bestDir = d;
                nx = hx;
                ny = hy;
            }
        }
        // With nowhere to go, a unit in supply routs and one out of supply is destroyed. When the
        // caller forbids destruction, the unit stays where it is.
        if (bestDir < 0) {
            if (InSupply(unit))
                Rout(unit, bx, by, enemy);
            else if (mayDestroy)
                Destroy(unit, bx, by, enemy);
            else
                RebuildAndRedraw();
            return 0;
        }
        if (HexControlAt(nx, ny).owner != side || Visited(nx, ny)) {
            if (InSupply(unit)) {
                Rout(unit, bx, by, enemy);
            } else {
                u.inSupply = 0;
                DestroyUnit(unit, true, false);
                SetHexController(bx, by, enemy);
                RebuildAndRedraw();
            }
            return 0;
        }
        // Kept because placing the unit overwrites its position, and the old hex is still needed
        // for the zones and the river test.
        const int ox = u.x, oy = u.y;
        UnitList_s one{};
        one.count = 1;
        one.x = ox;
        one.y = oy;
        one.ids[0] = unit;
        one.flags[0] = 1;
        PlaceStackAtHex(one, nx, ny, 0, false);
        // Marked even if the placing failed, so that the next round tries another hex and not this
        // one again.
        MarkVisited(nx, ny);
        if (u.x != nx || u.y != ny) {
            // The hex was too full to take the unit: it is treated as the
            // crowded hex it is, from where the unit still stands.
            if (u.type != 0 && GetUnitStrength(unit, false) > 10 && RetreatRand(unit, 15) + 50 < u.morale)
                continue;
            if (InSupply(unit))
                Rout(unit, bx, by, enemy);
            else
                Destroy(unit, bx, by, enemy);
            return 0;
        }
        // Both hexes are brought up to date, the one gained and the one left, before the later
        // tests look at the enemy around the unit.
        UpdateHexZoc(nx, ny);
        UpdateHexZoc(ox, oy);
        SetHexController(bx, by, enemy);
        ApplyRetreatAttrition(unit);
        // A unit that had to fall back is no longer in reserve.
        if (gGameState.unitStatus[unit] == kUnitStatusReserve) gGameState.unitStatus[unit] = kUnitStatusReady;
        u.cur = 0;
        // Makes room in the hex and may push out the very unit that has just arrived, so its
        // position is checked again afterwards.
        DisplaceUnitsFromHex(nx, ny, side);
        if (u.x != nx || u.y != ny) { // taken off the hex meanwhile
            RebuildAndRedraw();
            return 0;
        }
        const bool enemyNear = IsEnemyAdjacent(nx, ny, side);
        // Applies to units out of supply that end beside the enemy: a draw of 10 makes 50, which
        // destroys a unit with morale 45 and spares one with 50.
        if (enemyNear && RetreatRand(unit, 15) + 40 > u.morale && !InSupply(unit)) {
            Destroy(unit, bx, by, enemy);
            return 0;
        }
        if (enemyNear) {
            // Comes on top of the attrition already taken for the step: with three enemy stacks
            // around, the unit suffers four times in all.
            const int stacks = CountAdjacentEnemyStacks(nx, ny, side);
            for (int i = 0; i < stacks; ++i)
                ApplyRetreatAttrition(unit);
        }
        // A crossing costs one more attrition and a larger one, above 1, a second. Ice of level 5
        // or more at either end removes both.
        if (GetRiverCrossing(bestDir, ox, oy, nx, ny) > 0 && GetHexIceLevel(ox, oy) < 5 &&
            GetHexIceLevel(nx, ny) < 5) {
            ApplyRetreatAttrition(unit);
            if (GetRiverCrossing(bestDir, ox, oy, nx, ny) > 1) ApplyRetreatAttrition(unit);
        }
        // A strong unit with good morale goes on to another hex and pays the full price of that
        // step again; others rout or are destroyed by their supply.
        if (ListUnitsInHex(nx, ny, UnitListFilter::kAll) > kHexCrowded) {
            if (u.type != 0 && GetUnitStrength(unit, false) > 10 && RetreatRand(unit, 15) + 50 < u.morale)
                continue;
            if (InSupply(unit))
                Rout(unit, bx, by, enemy);
            else
                Destroy(unit, bx, by, enemy);
            return 0;
        }
        // A weakened unit tests morale once more. In supply it can rout and out of supply it can
        // be destroyed, while one with supply value 151 passes both tests.
        if (!IsSteady(unit)) {
            if (InSupply(unit) && RetreatRand(unit, 15) + 40 > u.morale) {
                Rout(unit, bx, by, enemy);
                return 0;
            }
            if (RetreatRand(unit, 15) + 40 > u.morale && !SupplyStateKeepsUnit(unit)) {
                Destroy(unit, bx, by, enemy);
                return 0;
            }
        }
        RebuildAndRedraw();
        return 0;
    }
    (void)ratio;
    return 0;
}

// Judges each listed defender and leaves its fate and the battle's result in the open record.
// Attached units, HQs, reserves standing elsewhere and line units each take their own branch, and
// every unit leaves the loop by one of them.
void RetreatDefenders(const UnitList_s& defenders, int ratio) {
    GameState_s& gs = gGameState;
    const int defenderSide = OtherSide(gs.playerSide);
    int q = ratio;
    const int moraleLevel = gs.options.words[std::clamp(defenderSide, 0, 3)][kOptMoraleLevel];
    // A higher morale level lowers the number that morale is drawn against: a ratio of 100 becomes
    // 50 at level 200 and 200 at level 50. Level 100 changes nothing, and a level of 0 or less is
    // ignored, which also avoids dividing by it.
    if (moraleLevel != 100 && moraleLevel > 0) q = ratio * 200 / (2 * moraleLevel);
    // The retreat costs and scores read the zones of control, so these must be fresh before the
    // first unit moves.
    RefreshZocForBothSides(kSideAxis, kSideSoviet);
    const int bx = gs.defenders.x, by = gs.defenders.y;
    Tally_s t;
    UnitList_s second{};
    const UnitList_s* list = &defenders;
    // The second pass takes whoever still stands in the battle hex after the first; there is no
    // third.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < ListCount(*list); ++i) {
            const int id = list->ids[i];
            if (!IsUnitId(id)) continue;
            Unit_s& u = gUnits[id];
            LoseUnitStock(id, u.sup);
            LoseUnitStock(id, u.ammo);
            LoseUnitStock(id, u.fuel);
            // Counted afresh for each unit because routs earlier in the loop take units out of the
            // sum. Above 5 points the morale test below uses a draw for 15, else for 30, so a
            // larger force holds together more easily.
            int size = 0;
            for (int k = 0; k < ListCount(*list); ++k) {
                const int other = list->ids[k];
                if (IsUnitId(other) && gUnits[other].routed == 0) size += GetUnitSizePoints(other);
            }
            const int crowding = size > 5 ? 15 : 30;
            if (u.type == 0) continue;
            // A reserve that stood in another hex has no ground to give up: it takes attrition and
            // may rout, but does not go through the retreat.
            if (OnMap(id) && gs.unitStatus[id] == kUnitStatusReserve && u.hq == 0 &&
                (u.x != bx || u.y != by)) {
                u.cur = 0;
                ApplyRetreatAttrition(id);
                RecordBattleLost(id, false);
                if (u.morale < EngRandom1(15) + 40 && GetUnitRandomGap(id, ratio * 10, u.morale) > 0) {
                    if (u.routed < UINT8_MAX) ++u.routed;
                    u.curStrat = 0;
                    ApplyRetreatAttrition(id);
                    DisplaceUnit(id);
                }
                continue;
            }
            // Engineers, construction units and HQs are displaced without a morale test. They
            // enter the tally but get no fate in the record.
            if (OnMap(id) && (IsEngineerOrConstructionUnit(id) || u.hq > 0)) {
                DisplaceUnit(id);
                ++t.shattered;
                continue;
            }
            // Attached units have no hex to retreat from. One that is fit and passes either morale
            // test takes attrition and stays with its HQ; otherwise it is destroyed.
            if (!OnMap(id)) {
                if (!IsUnitCombatIneffective(id) &&
                    (u.morale >= EngRandom1(15) + 40 || u.morale >= RetreatRand(id, q))) {
                    ApplyRetreatAttrition(id);
                    continue;
                }
                // Asked before DestroyUnit, which may change what the answer depends on.
                const bool support = IsSupportUnit(id);
                DestroyUnit(id, true, true);
                ++t.shattered;
                if (!support) GiveFate(i, id, kBattleShattered);
                continue;
            }
            const int obType = GetUnitObType(id);
            // Settled before the retreat, so that losses on the way do not count against the unit.
            // Two chances are given, and the second draw is made only if the first fails. Forts,
            // aviation and air HQs never qualify.
            const bool orderly = obType != kObTypeFort && obType != kObTypeAviation && !IsAirHq(id) &&
                                 (u.morale >= RetreatRand(id, q) || u.morale >= EngRandom1(crowding) + 40);
            // Both kinds of unit retreat; the orderly test only decides how the survivor is judged
            // afterwards.
            RetreatDefendingUnit(id, true, q);
            if (orderly) {
                // Even an orderly unit counts as surrendered if the retreat took it off the map.
                if (!OnMap(id) || u.delay > 0 || (u.nat == kNationGermany && u.frozen >= 5)) {
                    GiveFate(i, id, kBattleSurrender);
                    ++t.surrendered;
                    RecordBattleLost(id, false);
                    continue;
                }
                if (u.routed) {
                    GiveFate(i, id, kBattleRouted);
                    ++t.routed;
                } else {
                    GiveFate(i, id, kBattleRetreated);
                    ++t.retreated;
                }
                if (u.hq > 0 || !OnMap(id) || u.fat > 89 || u.routed) {
                    // The fraction is cut off: 75 falls to 73. Attached units of this one lose a
                    // hundredth instead, from 75 to 74.
                    u.morale = int16_t(u.morale * 0.98);
                    const int last = std::min<int>(gUnitCount, kMaxUnits);
                    for (int k = 1; k < last; ++k) {
                        Unit_s& a = gUnits[k];
                        if (a.type != 0 && a.hhq == id && a.x < 1) a.morale = int16_t(a.morale * 0.99);
                    }
                }
                continue;
            }
            // Read after the retreat, since the unit may have been destroyed or displaced during
            // it.
            const bool onMap = OnMap(id) && u.type != 0;
            // A unit in supply is broken up when it is unfit or has routed and then fails a draw
            // against morale. Any other unit in supply goes to the next branch and routs.
            if (onMap && InSupply(id) && u.hq == 0 &&
                (GetUnitObType(id) == kObTypeFort || (u.routed && RetreatRand(id, 100) + 1 > u.morale) ||
                 IsUnitCombatIneffective(id))) {
                GiveFate(i, id, kBattleShattered);
                RecordBattleLost(id, false);
                DestroyUnit(id, true, true);
                ++t.shattered;
                RebuildAndRedraw();
            } else if (onMap && InSupply(id)) {
                if (u.routed < UINT8_MAX) ++u.routed;
                u.curStrat = 0;
                DisplaceUnit(id);
                // Displacement can fail to find a place; the unit is then booked as shattered, not
                // routed.
                if (!OnMap(id)) {
                    GiveFate(i, id, kBattleShattered);
                    ++t.shattered;
                } else {
                    GiveFate(i, id, kBattleRouted);
                    ++t.routed;
                }
            } else if (onMap && RetreatRand(id, 60) + 1 > u.morale && u.hq == 0 &&
                       IsEnemyAdjacent(u.x, u.y, u.player)) {
                GiveFate(i, id, kBattleSurrender);
                ++t.surrendered;
                RecordBattleLost(id, false);
                DestroyUnit(id, true, false);
                RebuildAndRedraw();
            } else {
                // A unit that is in supply here must be off the map, because those on the map were
                // taken by the branches above.
                if (InSupply(id)) {
                    GiveFate(i, id, kBattleShattered);
                    ++t.routed;
                } else {
                    GiveFate(i, id, kBattleSurrender);
                    ++t.surrendered;
                }
                RecordBattleLost(id, false);
                DestroyUnit(id, true, true);
                RebuildAndRedraw();
            }
        }
        if (IndexStandsAsRebuilt()) {
            // Nothing has moved since the index was last left as a rebuild
            // leaves it: counted as the rebuild it stands for.
            CountStandingIndexAsRebuilt();
            ++gRetreatRebuildsLeftOut;
        } else {
            RebuildUnitHexIndex();
        }
        if (pass == 0 && ListUnitsInHex(bx, by, UnitListFilter::kOtherSide, &second) > 0)
            list = &second;
        else
            break;
    }
    if (Battle_s* b = RetreatOpenBattle()) {
        // One kind of fate names the whole battle, in this order: a single unit that retreated
        // outweighs three that surrendered. With all counts at 0 the result is left as it was.
        if (t.retreated > 0)
            b->result = kBattleRetreated;
        else if (t.surrendered > 0)
            b->result = kBattleSurrender;
        else if (t.shattered > 0)
            b->result = kBattleShattered;
        else if (t.routed > 0)
            b->result = kBattleRouted;
    }
}

// Wears down the trucks and elements of this one unit; attached units are the caller's business.
// It books under whatever loss context is set, so it should be reached through
// ApplyRetreatAttrition.
void RetreatAttritionSquads(int unit) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    const int side = u.player;
    const int enemy = OtherSide(side);
    const int x = u.x, y = u.y;
    // Vehicles.
    const int vehicle = FindElementTypeByCode(kElemCodeVehicle);
    int lost = 0, captured = 0;
    const int trucks = std::max(0, u.truck);
    for (int i = 0; i < trucks; ++i) {
        bool loss = false;
        // The tests are a chain: a truck that escapes one is tried by the next, but is lost once
        // at most. An HQ out of supply faces a 20 in 100 test and then one of 5, an HQ in supply
        // just the latter.
        if (u.hq > 0 && ((!InSupply(unit) && RetreatRand(unit, 100) < 20) || RetreatRand(unit, 100) < 5))
            loss = true;
        else if (u.routed && RetreatRand(unit, 100) < 5)
            loss = true;
        else if (GetUnitRandomGap(unit, 5, u.morale + 25) > 0)
            loss = true;
        if (!loss) continue;
        if (CheckWeaponCapture(x, y, vehicle, enemy))
            ++captured;
        else
            ++lost;
    }
    // The losses are summed first and booked in two calls, so the number of trucks stays the same
    // while they are being rolled for.
    TruckLoss(side, u.nat, unit, kTruckLossCombat, 0, lost, 0, "RetreatAttritionSquads: 1");
    TruckLoss(side, u.nat, unit, kTruckLossCaptured, 1, captured, 0, "RetreatAttritionSquads: 2");
    // Elements.
    const bool soviet = side == kSideSoviet;
    for (int slot = 0; slot < kUnitSquadSlots; ++slot) {
        Squad_s& s = u.sqd[slot];
        const int type = s.u;
        if (type == 0 || s.num + s.dam <= 0) continue;
        const int code = GroundElemAt(type).type;
        // The counts at the start fix the number of rolls, so elements damaged in the first loop
        // do not add rolls to the loop for damaged ones.
        const int startNum = s.num, startDam = s.dam;
        for (int e = 0; e < startNum; ++e) {
            // Dumps are left behind whole: every undamaged one goes, without a roll and without
            // being booked as destroyed.
            if (code == kElemCodeSupplyDump || code == kElemCodeFuelDump) {
                if (s.num > 0) --s.num;
                continue;
            }
            // Destruction needs three failures in a row, and the last is rare: with a fatigue of
            // 20 it passes about once in a hundred. Failing just morale and experience damages the
            // element instead, which keeps the slot's total unchanged.
            if (RetreatRand(unit, 55) > u.morale && RetreatRand(unit, 100) > s.exp &&
                RetreatRand(unit, 2000) < s.fat) {
                --s.num;
                CountDestroyedElement(unit, slot, type, side, 1, true);
                CheckWeaponCapture(x, y, type, enemy);
            } else if (RetreatRand(unit, 55) > u.morale && GetUnitRandomGap(unit, s.exp, 10) < 0) {
                --s.num;
                if (s.dam < INT16_MAX) ++s.dam;
                BookDamaged(side, type);
            }
        }
        // A unit with this loading state goes through a second round of damage, which asks for
        // experience but not for morale.
        if (u.loaded == 2) {
            for (int e = 0; e < startNum && s.num > 0; ++e) {
                if (GetUnitRandomGap(unit, s.exp, 10) < 0) {
                    --s.num;
                    if (s.dam < INT16_MAX) ++s.dam;
                    BookDamaged(side, type);
                }
            }
        }
        for (int e = 0; e < startDam && s.dam > 0; ++e) {
            // Stays 0 when the element survives. The first test that hits sets the cause and
            // whether the loss counts as one in combat; both go to CountDestroyedElement.
            int cause = 0;
            bool inCombat = true;
            // Soviet units have an extra way to lose damaged elements before September 1941. The
            // support draws hit more often the less of its support need a unit has met.
            if ((GetUnitRandomGap(unit, s.exp, 50) < 0 && IsDateBefore(1941, 9, 1) && soviet) ||
                (RetreatRand(unit, 55) > u.morale && RetreatRand(unit, u.sptNeed) > u.support &&
                 GetUnitRandomGap(unit, 5, s.exp) > 0)) {
                cause = 1;
            } else if (GetUnitRandomGap(unit, u.morale, 100) < 0 &&
                       (RetreatRand(unit, u.sptNeed) > u.support || GetUnitRandomGap(unit, 50, s.exp) > 0)) {
                cause = 2;
            } else if (GetUnitRandomGap(unit, u.morale, 150) < 0 &&
                       (RetreatRand(unit, u.sptNeed) > u.support || GetUnitRandomGap(unit, 75, s.exp) > 0)) {
                cause = 2;
                inCombat = false;
            }
            if (cause == 0) continue;
            --s.dam;
            // The element leaves the side's damaged total before it enters the destroyed one, so
            // it is not counted in both.
            UncountDamagedElement(type, side);
            CountDestroyedElement(unit, slot, type, side, cause, inCombat);
            if (EngRandom(100) < 20) CheckWeaponCapture(x, y, type, enemy);
        }
        RaiseSlotFatigue(unit, s);
    }
}

// One call wears down the unit and the units attached to it, and for an air base its planes too.
// It can be called several times in one retreat, and each call rolls everything anew.
void ApplyRetreatAttrition(int unit, int) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    WithRetreatContext([&] {
        RetreatAttritionSquads(unit);
        if (GetUnitStackWeight(unit, true, true) > 0) {
            // The superior first: it rules out nearly every unit of the
            // table from its own part of the record.
            const int last = std::min<int>(gUnitCount, kMaxUnits);
            for (int k = 1; k < last; ++k) {
                const Unit_s& a = gUnits[k];
                if (a.hhq != unit || k == unit) continue;
                // Takes in attached units, which have no hex of their own but are on the map
                // through their superior.
                if (a.type != 0 && a.x < 1 && IsUnitOnMap(k)) RetreatAttritionSquads(k);
            }
        }
        if (gUnits[unit].hq != kHqAirBase) return;
        for (int g = 1; g < kMaxAirGroups; ++g) {
            AirGroup_s& group = gAirGroups[g];
            if (group.player == 0 || group.base != unit) continue;
            // A quarter of the reserve is saved: with a reserve of 8, the first two planes in
            // state 2 are kept. All other planes in states 1 and 2 are lost.
            int spare = group.reserve / 4;
            group.damaged = 0;
            for (int p = 1; p < kMaxPlanes; ++p) {
                Plane_s& plane = gPlanes[p];
                if (plane.group != g || (plane.state != 1 && plane.state != 2)) continue;
                if (plane.state == 2 && spare > 0) {
                    --spare;
                    continue;
                }
                // Booked before the record is cleared, as the loss needs the aircraft type.
                AddAircraftLoss(plane.acType, group.player);
                if (group.player >= 0 && group.player < 4) ++gGameState.planesLost[group.player];
                if (plane.state == 2 && group.reserve > 0) --group.reserve;
                plane.flight = -1;
                plane.state = 0;
                plane.pilot = -1;
                plane.acType = 0;
            }
        }
    });
}

// The answer can rest on a random draw, so two calls for the same unit may differ and each uses up
// random numbers.
bool IsUnitCombatIneffective(int unit) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    const bool hq = u.hq > 0;
    // In supply a quarter of morale weighs the sound elements: with morale 60 the factor is 15.
    // HQs and units out of supply get 1.
    const int k = hq || !InSupply(unit) ? 1 : u.morale / 4;
    if (!hq && k == 1 && RetreatRand(unit, 50) + 1 > u.morale) return true;
    // A slot still fit to fight, counting the elements that are not damaged
    // k times over the damaged ones.
    auto hasFitSlot = [](int id, int factor) {
        const Unit_s& v = gUnits[id];
        for (int slot = 0; slot < kUnitSquadSlots; ++slot) {
            const Squad_s& s = v.sqd[slot];
            if (s.u == 0 || GroundElemAt(s.u).type == kElemCodeSupport) continue;
            // With 2 sound and 20 damaged elements a factor of 15 gives 30 against 20, so the slot
            // is fit. With a factor of 1 it is 2 against 20, and IsElementSlotBroken decides.
            if (factor * s.num > s.dam || !IsElementSlotBroken(id, slot)) return true;
        }
        return false;
    };
    // Line units and air bases are judged by their own slots, command HQs by their attached units.
    // HQs of other kinds are never found unfit.
    if (!hq || u.hq == kHqAirBase) return !hasFitSlot(unit, k);
    if (!IsCommandHqLevel(u.hq)) return false;
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        const Unit_s& a = gUnits[id];
        if (a.type == 0 || a.hhq != unit || a.x >= 1 || a.delay > 0) continue;
        if (hasFitSlot(id, 1)) return false;
    }
    // Reached also by a command HQ with no attached unit that counts.
    return true;
}

// Artillery, mortar and rocket units are exempt as a whole; in the others
// SlotTakesFailedAttackLoss spares single slots.
void ApplyFailedAttackLosses(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    const int obType = GetUnitObType(unit);
    if (obType == kObTypeArtillery || obType == kObTypeMortar || obType == kObTypeRocket) return;
    WithRetreatContext([&] {
        Unit_s& u = gUnits[unit];
        const int side = u.player;
        const int enemy = OtherSide(side);
        for (int slot = 0; slot < kUnitSquadSlots; ++slot) {
            Squad_s& s = u.sqd[slot];
            const int type = s.u;
            if (type == 0 || s.num + s.dam <= 0 || !SlotTakesFailedAttackLoss(type)) continue;
            const int startNum = s.num, startDam = s.dam;
            for (int e = 0; e < startNum && s.num > 0; ++e) {
                // An element is destroyed when morale, experience and fatigue all go against it,
                // and damaged when it fails the lighter pair of tests below.
                if (GetUnitRandomGap(unit, 25, u.morale) > 0 && GetUnitRandomGap(unit, 20, s.exp) > 0 &&
                    GetUnitRandomGap(unit, 1000, s.fat) < 0) {
                    --s.num;
                    CountDestroyedElement(unit, slot, type, side, 1, true);
                    CheckWeaponCapture(u.x, u.y, type, enemy);
                } else if (GetUnitRandomGap(unit, 10, u.morale) > 0 &&
                           GetUnitRandomGap(unit, 10, s.exp) > 0) {
                    --s.num;
                    if (s.dam < INT16_MAX) ++s.dam;
                    CountDamagedElement(type, side);
                }
            }
            for (int e = 0; e < startDam && s.dam > 0; ++e) {
                // Half of the rolls for damaged vehicles are skipped, so they are lost about half
                // as often as other elements.
                if (IsVehicleElement(type) && RetreatRand(unit, 100) < 50) continue;
                if (RetreatRand(unit, 55) > u.morale && RetreatRand(unit, u.sptNeed) > u.support &&
                    GetUnitRandomGap(unit, 20, s.exp) > 0) {
                    --s.dam;
                    UncountDamagedElement(type, side);
                    CountDestroyedElement(unit, slot, type, side, 1, true);
                    if (EngRandom(100) < 20) CheckWeaponCapture(u.x, u.y, type, enemy);
                } else if (RetreatRand(unit, 100) > u.morale && RetreatRand(unit, u.sptNeed) > u.support &&
                           GetUnitRandomGap(unit, 50, s.exp) > 0) {
                    --s.dam;
                    UncountDamagedElement(type, side);
                    CountDestroyedElement(unit, slot, type, side, 2, false);
                }
            }
            RaiseSlotFatigue(unit, s);
        }
    });
}

// An attack from range costs nothing here. The units are found by their fighting mark, so this
// must run before the battle is cleaned up.
void ApplyFailedAttackLossesSide(int side) {
    if (!IsAttackerAdjacent()) return;
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type != 0 && u.fighting != 0 && u.player == side) ApplyFailedAttackLosses(id);
    }
}

// Gives 0 when no port will do, and callers must handle that. A port must be in the same sea zone
// and hold fewer than three units, so that there is room for one more. gSupplyGrid must be filled
// for the unit's side beforehand.
int FindNearestFriendlyPort(int unit) {
    if (!IsUnitId(unit)) return 0;
    const Unit_s& u = gUnits[unit];
    const int zone = GetSeaZone(u.x, u.y);
    int best = 0, bestDist = kClosed;
    const int count = LocationCount();
    for (int loc = 1; loc < count; ++loc) {
        if (!IsLiveLocation(loc)) continue;
        const City_s& c = gCities.city[loc];
        if (c.player != u.player || c.portValue <= 0 || GetSeaZone(c.x, c.y) != zone) continue;
        if (!IsHexOnWorkGrid(c.x, c.y) || gSupplyGrid[WorkGridIndex(c.x, c.y)] >= kSupplyGridReached)
            continue;
        if (ListUnitsInHex(c.x, c.y, UnitListFilter::kAll) >= 3) continue;
        // UnitDistance takes a location as its number plus kMaxUnits, so location 5 is passed as
        // kMaxUnits + 5. Ports at equal distance leave the lower number chosen.
        const int d = UnitDistance(unit, loc + kMaxUnits);
        if (d < bestDist) {
            bestDist = d;
            best = loc;
        }
    }
    return best;
}

// For a won attack from the sea: the fighting units still on water are put into the battle hex and
// take it. They are found by their fighting mark, so it must still be set.
void LandSeaborneAttackers(int x, int y) {
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.fighting == 0 || !OnMap(id) || !IsWaterHex(u.x, u.y)) continue;
        PlaceUnitInHex(id, x, y, false);
        const bool forced =
            u.subTo != 0 || UnitFullNameContains(id, "Brigade") || UnitFullNameContains(id, "Regiment");
        CaptureHex(x, y, u.player, forced);
        // Clears the hex to its limit after the capture, as several units may come ashore in the
        // same one.
        DisplaceUnitsFromHex(x, y, u.player);
        u.cur = 0;
        u.loaded = 0;
        // Set last, so the landing cannot overwrite it; in a later retreat SupplyStateKeepsUnit
        // honours this value.
        u.inSupply = kSupplyBeachhead;
    }
}

// The opposite case to the landing: units on water whose attack failed go back to a port, again
// found by their fighting mark.
void EvacuateSeaborneAttackers() {
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.fighting == 0 || !OnMap(id) || !IsWaterHex(u.x, u.y)) continue;
        const int port = FindNearestFriendlyPort(id);
        if (port == 0) {
            // No port to go back to: the unit is displaced as any other unit
            // (location 0 stands on no map hex).
            DisplaceUnit(id);
            continue;
        }
        const City_s& c = gCities.city[port];
        PlaceUnitInHex(id, c.x, c.y, false);
        // The way back costs one attrition, and a second when the leader fails the naval check.
        ApplyRetreatAttrition(id);
        if (!RollLeaderNavalCheck(id)) ApplyRetreatAttrition(id);
        u.cur = 0;
        u.loaded = 0;
    }
}
