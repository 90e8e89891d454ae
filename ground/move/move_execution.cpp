/*
 * Carries the selected stack toward its target hex by hex and settles what each step sets off.
 * ExecuteSelectedStackMove repeats MoveUnitOneStep for each flagged unit until a step is refused;
 * a step goes by rail, sea or land, renews the zones of control around both hexes and may draw an
 * interdiction strike. Running into the enemy records attackers and defenders in the game state,
 * and the attack follows after the whole stack has moved. Placement and undo change the same unit
 * records, so they too must bring the hex index and the zones back into line.
 */
#include "ground/move/move_execution.h"

#include <algorithm>

#include "engine/text/text_conv.h"
#include <cstring>

#include "ai/values/enemy_distance.h"
#include "air/detection.h"
#include "air/missions/strike_missions.h"
#include "engine/gui/input.h"
#include "engine/core/random.h"
#include "engine/media/sound_table.h"
#include "forces/leaders/leader_checks.h"
#include "forces/units/move_wear.h"
#include "ground/battle/combat_value.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/attacks/displacement.h"
#include "ground/attacks/land_attack.h"
#include "ground/move/entry_cost.h"
#include "ground/move/entry_limits.h"
#include "ground/move/move_hooks.h"
#include "ground/move/path_search.h"
#include "ground/move/strategic_path.h"
#include "ground/path_grid.h"
#include "ground/zoc/zone_control.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "state/stacks/hex_chains.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "state/records/random_streams.h"
#include "turn/supply/supply_network.h"
#include "turn/weather/weather.h"

// Names the stepping unit while a land step captures and displaces, then goes back to 0. Rail and
// sea steps leave the id standing.
int32_t gLastMovedUnit = 0;
// Held at 1 by CheckMoveInterdiction around its call of InterdictMovingUnit.
uint8_t gInterdictionActive = 0;
int32_t gCombatMessageLevel = 0;
int32_t gInterdictionStrikes = 0;

namespace {

constexpr int kStackMax = 3;
constexpr int kHexUnitsFull = 3;

bool IsSeaMode(int mode) {
    return mode == kMapModeAmphibiousMove || mode == kMapModeNavalTransport;
}

// A side outside 0..7 gives no bit, so the zone tests that use the mask find nothing.
uint8_t SideBit(int side) {
    return side >= 0 && side < 8 ? uint8_t(1 << side) : 0;
}

// curStrat is an unsigned byte: without the floor at 0, taking 15 from 3 would wrap round to 244.
void SubtractStrat(Unit_s& u, int n) {
    u.curStrat = uint8_t(std::max(0, int(u.curStrat) - n));
}

void AddFortBuild(Unit_s& u, int n) {
    u.fortBuild = int16_t(std::clamp(int(u.fortBuild) + n, int(INT16_MIN), int(INT16_MAX)));
}

// Only a positive stock becomes -1; a 0 or an earlier -1 is left alone, so further steps change
// nothing more.
void ResetAirSupply(Unit_s& u) {
    if (u.hq == kHqAirBase && u.airSupplyTons > 0) u.airSupplyTons = -1;
}

// Unlinks the unit, moves it to (x, y) and links it into its new hex.
void StepUnitTo(int unit, int x, int y) {
    UnlinkUnitFromHex(unit);
    gUnits[unit].x = x;
    gUnits[unit].y = y;
    NoteUnitPositionChange();
    LinkUnitIntoHex(unit);
}

void PlayStepSound(int key) {
    EngPlaySound(key, 1, 8, 1, 0);
}

// The first match decides, so a headquarters on foot sounds like motorized infantry.
int LandStepSound(int unit) {
    const Unit_s& u = gUnits[unit];
    const int type = GetUnitObType(unit);
    if (type == kObTypeMotorizedInfantry || u.hq >= 1) return kSoundStepMotorizedInfantry;
    if (u.motorized > 0) return kSoundStepMotorized;
    if (type == kObTypeCavalry) return kSoundStepCavalry;
    if (type == kObTypeArtillery || type == kObTypeAntiTank || type == kObTypeAntiAircraft)
        return kSoundStepGuns;
    return kSoundStepFoot;
}

bool IsBrigadeOrRegiment(int unit) {
    return UnitFullNameContains(unit, "Brigade") || UnitFullNameContains(unit, "Regiment");
}

// The hex's units that count as standing there: another side's hidden
// partisans do not.
int ListUnitsAhead(int x, int y, int side, UnitList_s& out) {
    UnitList_s all;
    const int n = ListUnitsInHex(x, y, UnitListFilter::kAll, &all);
    out = UnitList_s{};
    for (int i = 0; i < n; ++i) {
        const int id = all.ids[i];
        const Unit_s& u = gUnits[id];
        if (u.player != side && u.hidden != 0 && GetUnitObClass(id) == kObClassPartisan) continue;
        out.x = x;
        out.y = y;
        out.ids[out.count] = id;
        out.flags[out.count] = 1;
        ++out.count;
    }
    return out.count;
}

// The hex of the next step toward (hx, hy): the neighbour in the first
// direction heading there (the hex itself when it is a neighbour).
HexXY_s NeighbourToward(int x, int y, int hx, int hy) {
    HexXY_s n{};
    GetHexNeighbour(x, y, GetDirectionToward(x, y, hx, hy), &n.x, &n.y);
    return n;
}

void AnimateStep() {
    if (gGameState.aiMoving != 0 || gPrefs.words[kPrefShowMoveAnimation] == 0) return;
    UiDisplay(UiDisplay_e::MarkMapRedraw);
    // A preference of 250 waits 25 hundredths of a second; a negative one does not wait.
    WaitHundredths(std::max(0, int(gPrefs.words[kPrefMoveAnimationSpeed])) / 10);
    PumpWhileProcessing();
}

// After a land or rail step.
void FinishStep(int unit) {
    // The interdiction check comes last, so it rolls for the unit in its new hex with the step
    // already charged.
    GetUnitMpPercent(unit);
    ApplyAirBaseLoad(unit, true, 1);
    CheckMoveInterdiction(unit);
}

// The mean is weighted by number: 10 at experience 60 and 30 at 80 give 3000 / 40 = 75. Empty
// slots are skipped, and a unit with nothing left gives 0 rather than a division by zero.
int AverageExperience(int unit) {
    const Unit_s& u = gUnits[unit];
    int64_t sum = 0, count = 0;
    for (const Squad_s& s : u.sqd) {
        if (s.u <= 0 || s.num <= 0) continue;
        sum += int64_t(s.exp) * s.num;
        count += s.num;
    }
    return count > 0 ? int(sum / count) : 0;
}

} // namespace

// Moves the unit one hex toward (tx, ty) and returns true only if it has moved. Arrival, refusal
// and contact with the enemy all give false, which ends the caller's loop; contact that leads to
// an attack is told apart by gs.defenderSide.
bool MoveUnitOneStep(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return false;
    GameState_s& gs = gGameState;
    Unit_s& u = gUnits[unit];
    if (u.cur > u.move) u.cur = u.move;
    if (gs.turn >= gs.lastTurn || u.move < 1) return false;
    if (!gEditorMode && !CanUnitEnterHex(unit, u.tx, u.ty)) return false;
    if (u.x == u.tx && u.y == u.ty) return false;

    const int mode = gs.mapMode;
    HexXY_s next{};
    // A stored path is followed if there is one. Otherwise a path is searched afresh for every
    // step, and its last entry is the hex to make for next.
    if (gs.movePathLen > 0) {
        next = GetPathStepBeforeUnit(unit);
        if (next.x == 0 && next.y == 0) return false;
    } else {
        HexXY_s path[kMovePathMax]{};
        const int n = mode == kMapModeNormal
                          ? FindStackMovePath(u.x, u.y, u.tx, u.ty, path, kMovePathMax)
                          : FindStrategicMovePath(u.x, u.y, u.tx, u.ty, path, kMovePathMax);
        if (n <= 0) return false;
        next = path[n - 1];
    }
    // next may lie more than one hex away; taking the neighbour in its direction keeps the move to
    // a single hex.
    const HexXY_s N = NeighbourToward(u.x, u.y, next.x, next.y);
    if (!IsHexOnRulesMap(N.x, N.y) || (N.x == u.x && N.y == u.y)) return false;

    const int side = u.player;
    const int enemy = GetOtherSide(side);
    const int cost = GetAdjacentHexEntryCost(unit, N.x, N.y, true);
    const int present = ListUnitsInHex(N.x, N.y, UnitListFilter::kAll);
    // Counts the units of both sides, and bars a full hex only as the final target. On the way, a
    // full hex may be passed through.
    const bool intoFullTarget = N.x == u.tx && N.y == u.ty && present >= kHexUnitsFull;

    // Zone of control stop.
    if (!IsSeaMode(mode) && !IsWaterHex(N.x, N.y) && (HexControlAt(N.x, N.y).zoc & SideBit(enemy)) &&
        (u.hq >= 1 || u.routed != 0 || u.motorized == 2) &&
        ListCombatUnitsInHex(N.x, N.y, gs.playerSide) == 0 && IsEnemyAdjacent(N.x, N.y, side))
        return false;

    // Enemy units ahead.
    UnitList_s ahead;
    if (ListUnitsAhead(N.x, N.y, side, ahead) > 0 && gUnits[ahead.ids[0]].player != side) {
        // Two outcomes of contact. A wholly hidden stack, or any enemy met while the computer
        // moves, is revealed and merely stops the unit, dropping the stored path. Otherwise, and
        // whatever is hidden in an amphibious move, the meeting is recorded as an attack if the
        // unit is able to make one.
        if (mode != kMapModeAmphibiousMove && (!StackHasUnhiddenUnit(ahead) || gs.aiMoving != 0)) {
            u.hidden = 0;
            RevealStackUnits(ahead);
            gs.movePathLen = 0;
            gMoveUndoAllowed = 0;
        } else if (CanUnitAttackHex(unit, N.x, N.y)) {
            RevealStackUnits(ahead);
            gs.defenders = ahead;
            gs.defenders.x = N.x;
            gs.defenders.y = N.y;
            gs.defenderSide = gUnits[ahead.ids[0]].player;
            // The copy takes the flags as they are now: units of the stack that finished their
            // move without contact have already lost theirs.
            gs.attackers = gs.selection;
            gs.attackerSide = int16_t(side);
            u.hidden = 0;
            gMoveUndoAllowed = 0;
        }
        // The blocked hex becomes the unit's target, whether or not an attack was recorded.
        u.tx = N.x;
        u.ty = N.y;
        ResetAirSupply(u);
        return false;
    }

    const int fromX = u.x, fromY = u.y;
    bool stepped = false;
    if (mode == kMapModeRailMove && !intoFullTarget) {
        const Hex_s& h = HexAt(N.x, N.y);
        const uint8_t rail = side == kSideAxis ? h.railAxis : side == kSideSoviet ? h.railSoviet : 0;
        // LoadUnitForRailMove stands last in the condition because it charges the unit. An enemy
        // zone at either end, or a missing track of the unit's own side, must rule the step out
        // first.
        if (!(HexControlAt(fromX, fromY).zoc & SideBit(enemy)) &&
            !(HexControlAt(N.x, N.y).zoc & SideBit(enemy)) && rail != 0 && LoadUnitForRailMove(unit)) {
            // LoadUnitForRailMove has loaded and charged a unit not yet on rail.
            StepUnitTo(unit, N.x, N.y);
            PlayStepSound(kSoundStepRail);
            if (IsEnemyAdjacent(N.x, N.y, side)) u.hidden = 0;
            UpdateHexZoc(fromX, fromY);
            UpdateHexZoc(N.x, N.y);
            RefreshZocAround(fromX, fromY);
            RefreshZocAround(N.x, N.y);
            if (u.hq < 1) gLastMovedUnit = unit;
            ResetAirSupply(u);
            SubtractStrat(u, 1);
            AddFortBuild(u, 1);
            FinishStep(unit);
            stepped = true;
        }
    }
    // One end of the step must be water. The ship call has to agree to the next hex and then to
    // the final target before the unit leaves its place.
    if (!stepped && IsSeaMode(mode) && !intoFullTarget &&
        (IsWaterHex(N.x, N.y) || IsWaterHex(fromX, fromY)) && TryShipUnitBySea(unit, N.x, N.y) &&
        TryShipUnitBySea(unit, u.tx, u.ty)) {
        // TryShipUnitBySea has loaded and charged a unit not yet at sea.
        ResetAirSupply(u);
        StepUnitTo(unit, N.x, N.y);
        PlayStepSound(kSoundStepSea);
        if (IsEnemyAdjacent(N.x, N.y, side)) u.hidden = 0;
        UpdateHexZoc(fromX, fromY);
        UpdateHexZoc(N.x, N.y);
        const bool amphibious = mode == kMapModeAmphibiousMove;
        // Only the step that comes ashore captures; the water hexes crossed on the way do not
        // change hands here.
        if (amphibious && !IsWaterHex(N.x, N.y)) {
            CaptureHex(N.x, N.y, side, u.subTo > 0 || IsBrigadeOrRegiment(unit));
            u.inSupply = kInSupplySpecial;
        }
        RefreshZocAround(fromX, fromY);
        RefreshZocAround(N.x, N.y);
        if (u.hq < 1) gLastMovedUnit = unit;
        if (amphibious) {
            SubtractStrat(u, 4);
            AddFortBuild(u, -1);
        } else {
            SubtractStrat(u, 1);
            AddFortBuild(u, 1);
        }
        GetUnitMpPercent(unit);
        ApplyAirBaseLoad(unit, true, 1);
        // Raised for the interdiction check alone. The two lines must stay paired, or the level
        // would creep up with each sea step.
        ++gCombatMessageLevel;
        CheckMoveInterdiction(unit);
        --gCombatMessageLevel;
        stepped = true;
    }
    // A rail or sea step that did not come about arrives here as well, so the unit tries the same
    // hex by land at the normal entry cost.
    if (!stepped) {
        // Land step: every refusal is tested before anything is charged.
        if (cost > u.cur || intoFullTarget) return false;
        if (!SpendUnitMove(unit, cost, true)) return false;
        ResetAirSupply(u);
        StepUnitTo(unit, N.x, N.y);
        u.cur = int16_t(u.cur - cost);
        AddFortBuild(u, 2 * cost);
        PlayStepSound(LandStepSound(unit));
        if (IsEnemyUnitAdjacent(N.x, N.y, side)) {
            u.hidden = 0;
            ChangeDetectionLevel(unit, EngRandom1(3));
        }
        // Headquarters pass through without capturing the hex, displacing units or taking over a
        // location.
        if (u.hq < 1) {
            gLastMovedUnit = unit;
            UpdateHexZoc(fromX, fromY);
            UpdateHexZoc(N.x, N.y);
            const bool force = u.routed != 0 || IsUnitWeak(unit) || u.subTo > 0 || IsBrigadeOrRegiment(unit);
            CaptureHex(N.x, N.y, side, force);
            DisplaceUnitsFromHex(N.x, N.y, side);
            gLastMovedUnit = 0;
            const int loc = GetLocationAtHex(N.x, N.y);
            if (IsLiveLocation(loc) && gCities.city[loc].player != side)
                gCities.city[loc].player = int16_t(side);
        }
        // The capture and the displacements around have changed who stands
        // where; the zones around both hexes are made true again.
        RefreshZocAround(fromX, fromY);
        RefreshZocAround(N.x, N.y);
        // The first land step of a loaded unit unloads it and takes 15 off curStrat, down to 0 at
        // the lowest.
        if (u.loaded != 0) {
            SubtractStrat(u, 15);
            GetUnitMpPercent(unit);
            u.loaded = 0;
        }
        FinishStep(unit);
    }
    // The values shown were those of the hex it left.
    gUnitCvShown[unit][0] = 0;
    gUnitCvShown[unit][1] = 0;
    if (gs.unitStatus[unit] == kUnitStatusReserve) gs.unitStatus[unit] = kUnitStatusReady;
    return true;
}

// Returns true when the stack's move ended without an attack. False covers a refused target but
// also a move that led into an attack, so it does not mean that nothing has moved.
bool ExecuteSelectedStackMove() {
    GameState_s& gs = gGameState;
    UnitList_s& sel = gs.selection;
    const int tx = sel.targetX, ty = sel.targetY;
    const int mode = gs.mapMode;
    if (IsSeaMode(mode) && !IsValidSeaMoveTarget(tx, ty, false)) return false;
    if (!gEditorMode && !CanSelectedStackEnterHex(tx, ty, true)) return false;
    const int side = gs.playerSide;
    if (mode == kMapModeNormal && side >= 0 && side < kOptionBlocks &&
        gs.options.words[side][kOptFogOfWar] != 0 && gs.options.words[side][kOptMovementFow] != 0) {
        // With both fog options on, the target must have been traced and must lie beside a hex of
        // the moving side. Failing either, the path grid, the selection and the stored path are
        // wiped and nothing moves.
        const bool traced = MoveTargetTraced(tx, ty);
        if (!IsAdjacentToSideHex(tx, ty, side) || !traced) {
            std::memset(gPathGrid, 0, sizeof gPathGrid);
            sel = UnitList_s{};
            std::memset(gs.movePath, 0, sizeof gs.movePath);
            gs.movePathLen = 0;
            return false;
        }
    }

    // Cleared first, so that a value of 1 or more after a unit's steps signals contact in this
    // move and not in an earlier one.
    gs.defenderSide = 0;
    bool anyMoved = false;
    const int slots = std::min(std::clamp<int>(sel.count, 0, kUnitListMax), kStackMax);
    for (int i = 0; i < slots; ++i) {
        const int id = sel.ids[i];
        if (id <= 0 || !IsUnitId(id) || sel.flags[i] == 0 || gUnits[id].type == 0) continue;
        Unit_s& u = gUnits[id];
        u.tx = tx;
        u.ty = ty;
        const int startX = u.x, startY = u.y;
        // The place to fall back to if the unit ends in an overfull hex. It begins as the starting
        // hex, with the movement points held there.
        int goodX = u.x, goodY = u.y, goodCur = u.cur;
        if (gEditorMode) {
            // A placement: not an order of the opening script.
            PlaceUnitIfRoom(id, tx, ty);
        } else {
            while (MoveUnitOneStep(id)) {
                ShowMoveStep(id);
                AnimateStep();
                if (mode == kMapModeAmphibiousMove && u.x == tx && u.y == ty) {
                    u.cur = 0;
                    u.loaded = 0;
                }
                // The count includes the moving unit: passing through a hex with three friends
                // makes 4, so that hex is not remembered.
                if (ListSideUnitsInHex(u.x, u.y, side) < 4) {
                    goodX = u.x;
                    goodY = u.y;
                    goodCur = u.cur;
                }
            }
            if (u.x != startX || u.y != startY) {
                RecordScriptMove(id, i);
                anyMoved = true;
            }
            if (gs.defenderSide < 1) sel.flags[i] = 0;
        }
        // A unit whose movement ran out in an overfull hex goes back to the last hex that had
        // room, with the movement points it had there.
        if (ListSideUnitsInHex(u.x, u.y, side) > kHexUnitsFull) {
            const int overX = u.x, overY = u.y;
            UnlinkUnitFromHex(id);
            u.x = goodX;
            u.y = goodY;
            NoteUnitPositionChange();
            u.cur = int16_t(goodCur);
            // The unit was unlinked above and is not linked again by hand; the rebuild puts it
            // into the chain of the restored hex.
            RebuildUnitHexIndex();
            RefreshZocAround(overX, overY);
            RefreshZocAround(goodX, goodY);
        }
    }
    // The whole stack shares one script record, with a slot for each unit, so the count goes up
    // once after the loop.
    if (anyMoved && gScriptRecCount < kScriptRecCountMax) ++gScriptRecCount;
    sel = UnitList_s{};
    RefreshZocForSide(side);
    StartClampMapView(0, 0);
    StartRedrawAll();

    // Shift held as the move ends keeps the stack from attacking what it ran
    // into: the keyboard's own state, which only the map's messages change.
    if (gs.defenderSide >= 1 && !EngShiftDown()) {
        gs.attackType = kAttackHasty;
        if (gs.attackerSide < 1 || gs.defenderSide < 1) {
            gs.attackerSide = int16_t(side);
            gs.defenderSide = int16_t(GetOtherSide(side));
        }
        // The selection has been emptied by now; the stack that attacks is the one copied into
        // gs.attackers at contact.
        ResolveLandAttack(gs.attackerSide, gs.defenderSide, gs.defenders.x, gs.defenders.y);
        SetUnitOffRailValues(side, 0);
        return false;
    }
    // Also reached with Shift held after contact, where it discards the recorded defenders.
    gs.defenders = UnitList_s{};
    SetUnitOffRailValues(side, 0);
    return true;
}

namespace {
int64_t gUnitPlacements = 0;
} // namespace

int64_t UnitPlacements() {
    return gUnitPlacements;
}

// With asMove the unit stays where it is: it is given the target and, unless a strike hits it
// first, a map action to go there. Without asMove it is put into the hex at once, at no movement
// cost.
void PlaceUnitInHex(int unit, int x, int y, bool asMove) {
    if (!IsUnitId(unit)) return;
    if (!gEditorMode && !CanUnitEnterHex(unit, x, y)) return;
    // Counted before the room test, so a call that finds the hex full counts as well.
    ++gUnitPlacements;
    if (unit >= gUnitCount) gUnitCount = unit + 1;
    Unit_s& u = gUnits[unit];
    if (asMove) {
        if (unit <= 0) return;
        u.tx = x;
        u.ty = y;
        if (CheckMoveInterdiction(unit) != 0) return;
        AddMapAction(kMapActionMoveToTarget, 0, unit, 100);
        return;
    }
    // Where the index stands as rebuilt, the unit is moved in it: the same
    // chains as a rebuild, without the whole pass.
    const bool standing = IndexStandsAsRebuilt();
    // Units of both sides fill a hex: three of any kind leave no room.
    if (ListUnitsInHex(x, y, UnitListFilter::kAll) < kHexUnitsFull) {
        const int oldX = u.x, oldY = u.y;
        u.x = x;
        u.y = y;
        NoteUnitPositionChange();
        if (standing)
            MoveUnitInStandingIndex(unit, oldX, oldY);
        else
            RebuildUnitHexIndex();
        // The unit may come from off the map, where there are no zones to renew.
        if (IsHexOnRulesMap(oldX, oldY)) RefreshZocAround(oldX, oldY);
        RefreshZocAround(x, y);
    } else if (standing) {
        // With no room the unit keeps its coordinates and only its entry in the index is renewed.
        MoveUnitInStandingIndex(unit, u.x, u.y);
    } else {
        RebuildUnitHexIndex();
    }
    gMapDisplayWord = 0;
    StartClampMapView(0, 0);
}

void PlaceUnitIfRoom(int unit, int x, int y) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    if (!gEditorMode && (u.move < 1 || u.frozen != 0)) return;
    // Returning here, before the placement, leaves a unit that finds no room with its loaded state
    // unchanged.
    if (ListUnitsInHex(x, y, UnitListFilter::kAll) > 2) return;
    PlaceUnitInHex(unit, x, y, false);
    u.loaded = 0;
}

bool UndoLastMove() {
    if (!gMoveUndoAllowed) {
        ShowTimedMessage(kMayNotUndoText);
        return false;
    }
    MoveUndoSnapshot_s& s = gMoveUndo;
    // Where the selected units stand now, to put their zones right after.
    HexXY_s now[kUnitListMax]{};
    const int count = std::clamp<int>(s.selectedCount, 0, kUnitListMax);
    for (int i = 0; i < count; ++i)
        if (IsUnitId(s.selectedIds[i])) now[i] = {gUnits[s.selectedIds[i]].x, gUnits[s.selectedIds[i]].y};
    // The move being undone is the newest script record, so that record is blanked and its slot
    // becomes free for the next move.
    if (gScriptRecCount > 0) {
        --gScriptRecCount;
        gScriptRecs[gScriptRecCount] = ScriptRec_s{};
    }
    RestoreMoveUndoSnapshot();
    for (int i = 0; i < count; ++i) {
        const int id = s.selectedIds[i];
        if (!IsUnitId(id)) continue;
        // Both the hex the unit is taken from and the one it returns to need their zones renewed.
        if (IsHexOnRulesMap(now[i].x, now[i].y)) RefreshZocAround(now[i].x, now[i].y);
        if (IsHexOnRulesMap(gUnits[id].x, gUnits[id].y)) RefreshZocAround(gUnits[id].x, gUnits[id].y);
    }
    // The snapshot serves once. With it emptied and undo switched off, a second call only shows
    // the message.
    std::memset(s.selectedIds, 0, sizeof s.selectedIds);
    std::memset(s.selectedUnits, 0, sizeof s.selectedUnits);
    std::memset(s.attachedMark, 0, sizeof s.attachedMark);
    std::memset(s.airGroupMark, 0, sizeof s.airGroupMark);
    s.selectedCount = 0;
    gMoveUndoAllowed = 0;
    StartRedrawAll();
    return true;
}

// Draws a number over the range s and strikes when it falls below a threshold set by the ground,
// so a larger s makes a strike rarer. An unloaded unit of the side to move starts at 100, halved
// to 50 on clear terrain; passing the first detection roll brings it back to 100, against a
// threshold of 12 for condition 0. Passing every roll off clear terrain raises 100 to 6400.
int CheckMoveInterdiction(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return 0;
    Unit_s& u = gUnits[unit];
    if (u.hidden != 0) return 0;
    const GameState_s& gs = gGameState;
    int s = 100;
    if (u.loaded == 1)
        s = 75;
    else if (u.loaded == 2)
        s = gs.mapMode == kMapModeAmphibiousMove && !RollLeaderNavalCheck(unit) ? 40 : 50;
    // Replaces the value chosen by the loaded state instead of scaling it.
    if (u.player != gs.playerSide) s = 20;
    if (GetHexTerrain(u.x, u.y) == kTerrainClear) s /= 2;
    if (GetUnitRandom(unit, 11) > u.detect) s *= 2;
    if (GetUnitRandom(unit, 4 * NearestEnemyCombatUnitDistance(unit)) > u.detect) s *= 4;
    if (GetUnitRandom(unit, 100) < u.morale) s *= 2;
    if (GetUnitRandom(unit, 100) < AverageExperience(unit)) s *= 2;
    if (GetUnitRandom(unit, 10) < GetUnitEchelon(unit)) s *= 2;
    static constexpr int kThreshold[4] = {12, 6, 6, 3};
    // Clamped because the condition indexes a table of four entries.
    const int ground = std::clamp(GetHexGroundCondition(u.x, u.y), 0, 3);
    if (GetUnitRandom(unit, s) >= kThreshold[ground]) return 0;
    gInterdictionActive = 1;
    const int before = u.cur;
    const int result = InterdictMovingUnit(unit) ? 1 : 0;
    if (u.cur < before) {
        const int type = u.type;
        LogDebug(u"[%d] %s %s was interdicted at %d,%d (MP reduced from %d to %d)", unit, EngWiden(u.name),
                 EngWiden(ObTypeAt(type).suffix), int(u.x), int(u.y), before, int(u.cur));
    }
    gInterdictionActive = 0;
    // A strike cannot be taken back.
    if (result != 0) {
        gMoveUndoAllowed = 0;
        ++gInterdictionStrikes;
    }
    return result;
}

// Every flagged unit must be able to pay for itself. Modes other than 1 also demand that the stack
// is at most one hex away, and a stack with no flagged unit passes.
bool CanStackAffordMove(const UnitList_s& stack, int x, int y, int mode) {
    if (mode != 1 && GetStackDistanceToHex(stack, x, y) > 1) return false;
    const int n = std::clamp<int>(stack.count, 0, kUnitListMax);
    for (int i = 0; i < n; ++i) {
        const int id = stack.ids[i];
        if (stack.flags[i] == 0 || !IsUnitId(id) || id <= 0) continue;
        const Unit_s& u = gUnits[id];
        if (u.cur < GetHexEntryCost(id, x, y, mode != 1, u.x, u.y)) return false;
        // A unit that has already spent movement points must still be ready.
        if (u.cur != u.move && !IsUnitReady(id)) return false;
    }
    return true;
}

// All or nothing: one flagged unit that is already in the hex, is refused entry or stands apart
// from the others makes the count 0. Remaining movement points are not looked at.
int CountStackMovableTo(const UnitList_s& stack, int x, int y) {
    const int n = std::clamp<int>(stack.count, 0, kUnitListMax);
    int count = 0, prevX = 0, prevY = 0;
    for (int i = 0; i < n; ++i) {
        const int id = stack.ids[i];
        if (stack.flags[i] == 0 || !IsUnitId(id) || id <= 0) continue;
        const Unit_s& u = gUnits[id];
        if (u.x == x && u.y == y) return 0;
        if (GetHexEntryCost(id, x, y, false, u.x, u.y) > 998) return 0;
        if (count > 0 && (u.x != prevX || u.y != prevY)) return 0;
        prevX = u.x;
        prevY = u.y;
        ++count;
    }
    return count;
}

void InstallMoveServices() {
    gGameServices.checkMoveInterdiction = [](int unit) { return CheckMoveInterdiction(unit) != 0; };
}
