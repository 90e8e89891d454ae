/*
 * Flies one air mission from the choice of planes to the booked result, and lets the automatic
 * runs order such missions for a whole side. Planes go up first, either from the groups in
 * airSelection or from a search; when none do, the mission cleans up and ends. Otherwise
 * interceptors respond, a battle record is opened, flights are counted, and escort battles, bomber
 * interceptions and the strike follow in that order. Landing, loss reports and the tally come
 * before the mission tables are reset. The steps hand data on through gGameState, gCurrentBattle
 * and the flight table, so they cannot be reordered freely.
 */
#include "air/missions/strike_missions.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ai/front/ai_progress.h"
#include "ai/values/enemy_distance.h"
#include "air/bases/air_bases.h"
#include "air/combat/strike_state.h"
#include "air/combat/strikes.h"
#include "air/groups/group_rosters.h"
#include "air/mission_tallies.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/mission_bases.h"
#include "air/missions/group_passes.h"
#include "air/missions/mission_flights.h"
#include "air/missions/mission_hooks.h"
#include "air/missions/mission_report.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/sorties.h"
#include "engine/core/random.h"
#include "engine/media/sound_table.h"
#include "engine/text/text_conv.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/combat_value.h"
#include "ground/battle/combat_window.h"
#include "ground/battle/entry_effects.h"
#include "ground/attacks/air_attack.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/game/loss_counters.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"

AirWarTally_s gAirWarTally;

namespace {

constexpr int kStrikeSoundKey = 21, kStrikeSoundType = 3;
constexpr int kSoundBombs = 20, kSoundCityBombs = 21, kSoundRecon = 34;
// Planes at which a side stops adding ground support; FlySupport moves this limit up or down with
// two rolls on each pass.
constexpr int kSupportStop = 100;
constexpr int kTrainUnit = 8190; // the reserved unit a train strike hits

int MessageLevel() {
    return gPrefs.words[kPrefMessageLevel];
}

// True during the computer's move and also when the side to play is a computer side; it is used to
// keep messages and map jumps from appearing for nobody.
bool StrikeComputerMoving() {
    const GameState_s& gs = gGameState;
    return gs.aiMoving != 0 || IsSideComputerControlled(gs.playerSide);
}

// The last turn itself already counts as over: with lastTurn 50, missions fly in turn 49 but not
// in turn 50.
bool CampaignOver() {
    return gGameState.turn >= gGameState.lastTurn;
}

void PlayMissionSound(int sub) {
    EngPlaySound(kStrikeSoundKey, kStrikeSoundType, sub, 1, 0);
}

// The focus runs with a display delay of 1 whatever the setting is, and the old value is put back
// so the setting survives.
void FocusOn(int x, int y) {
    const int32_t delay = gAiDisplayDelay;
    gAiDisplayDelay = 1;
    FocusMapOnActionHex(x, y);
    gAiDisplayDelay = delay;
}

// Only the flight table is wiped, not the flight numbers the planes hold, so this belongs before a
// mission puts planes up.
void ClearAllFlights() {
    memset(gMissionFlights, 0, sizeof(MissionFlight_s) * kMaxMissionFlights);
}

// A fresh battle record for the mission over (x, y), the attacker the side
// given.
void OpenMissionBattle(int x, int y, int attackerSide) {
    GameState_s& gs = gGameState;
    gCurrentBattle = FindFreeBattleRecord();
    ClearBattleRecord(gCurrentBattle);
    Battle_s& b = gBattles[gCurrentBattle];
    StampBattleDate();
    b.x = x;
    b.y = y;
    b.attackerSide = int16_t(attackerSide);
    // Minus 1 stands until the mission ends and writes one of the kBattle results.
    b.result = -1;
    gs.attackerSide = int16_t(attackerSide);
    gs.defenderSide = int16_t(GetOtherSide(attackerSide));
}

// Adds to running totals, so it must run once per mission: after the battle's losses are counted
// and before ResetMissionTables. A second call would count the same planes twice.
void BookAirWarTally() {
    for (int side = 1; side <= 2; ++side) {
        for (int g = 0; g < kFlownGroups; ++g)
            gAirWarTally.flown[side] += gPlanesFlown[g][side];
        gAirWarTally.lost[side] += gGameState.aircraftLost[kLossSetBattle][side][0];
    }
}

// The result is written while gCurrentBattle still names this mission's record; only at the end
// does the index move on to a free one. Clearing gMoveUndoAllowed keeps the player from undoing
// moves made before the mission.
void CloseMission(int result) {
    LandMissionPlanes();
    if (gCurrentBattle >= 1 && gCurrentBattle < kMaxBattles)
        gBattles[gCurrentBattle].result = int16_t(result);
    ReportBattleLosses(1);
    BookAirWarTally();
    CloseCombatWindow();
    ResetMissionTables();
    gCurrentBattle = FindFreeBattleRecord();
    gMoveUndoAllowed = 0;
}

// From the air battles to the strike every flight's planes are read again
// and again, and no plane joins a flight in between: they are listed once.
void FightOverTarget(int target) {
    // With gPlainFlightScans set no index is built and the battles scan the planes directly; the
    // drop at the end is called either way.
    if (!gPlainFlightScans) IndexFlightPlanes();
    ResolveEscortBattles(target);
    ResolveBomberInterceptions(target);
    StrikeTargetHex(target);
    DropFlightPlaneIndex();
}

// The flying side's unit nearest to a unit target.
int NearestRequester(int target) {
    // The nearest enemy of the target is a unit of the flying side. A location or any number that
    // is not a positive unit id gives 0, which is passed on as no requester.
    return IsUnitId(target) && target > 0 ? FindNearestEnemyUnit(target) : 0;
}

// Looks at the first entry only: a list with a count but a zero in front is treated as empty, and
// the mission then searches for planes itself.
bool SelectionListsGroups() {
    const UnitList_s& s = gGameState.airSelection;
    return s.count > 0 && s.ids[0] > 0;
}

// A reason already set, such as a fuel shortage or severe weather, wins and suppresses this
// message. With the flag true, code 3 is stored, so repeated attempts show the text once until the
// reason is cleared. With the flag false nothing is stored, and the message also appears while the
// computer moves.
void BombersUnavailable(bool onlyWhenPlayerMoves) {
    if (onlyWhenPlayerMoves && StrikeComputerMoving()) return;
    if (gMissionCancelReason != 0) return;
    ShowTimedMessage(u"Bomber aircraft unavailable or out of range");
    if (onlyWhenPlayerMoves) gMissionCancelReason = 3;
}

} // namespace

// Returns the planes sent up, not those that came back. Without picked groups, the available
// planes are counted before any are sent, so a hopeless search puts nothing up.
int RunAirfieldAttack(int base) {
    const GroupRosters_c rosters;
    GameState_s& gs = gGameState;
    if (CampaignOver() || !IsUnitId(base) || base <= 0) return 0;
    gAirMissionKind = kAirMissionKindAirfield;
    gCurrentBattle = FindFreeBattleRecord();
    ClearAllFlights();
    int planes = 0;
    if (!SelectionListsGroups()) {
        ClearBattleLossCounters();
        const int requester = NearestRequester(base);
        if (CountAvailableStrikePlanes(base, requester, kMissionAirfieldAttack) > 0)
            planes = ResolveAirMission(base, requester, kMissionAirfieldAttack, 0);
    } else {
        planes = FlySelectedGroups(base);
    }
    if (planes <= 0) {
        BombersUnavailable(true);
        // The failed attempt still lands planes and resets the tables, so nothing of it carries
        // over into the next mission.
        gs.defenders = UnitList_s{};
        LandMissionPlanes();
        ResetMissionTables();
        return 0;
    }
    ResolveDefenderInterception(base, planes, -1);
    // The loss counters start from zero after the interceptors have been sent, and what
    // BookAirWarTally later adds is counted from here.
    ClearBattleLossCounters();
    const Unit_s& u = gUnits[base];
    if (MessageLevel() > 0) {
        FocusOn(u.x, u.y);
        if (gs.aiMoving) MissionCentreMapOnHex(u.x, u.y);
        ShowCombatMessage(3, u"%.20s %.20s under attack", EngWiden(u.name),
                          EngWiden(ObTypeAt(u.type).suffix));
    }
    OpenMissionBattle(u.x, u.y, gs.playerSide);
    FindMissionAirHqs();
    ReportAirfieldAttackMission();
    OpenCombatWindow();
    // Taken before the first air battle, while the flights still have the planes they took off
    // with.
    StoreMissionFlightCounts();
    FightOverTarget(base);
    PlayMissionSound(kSoundBombs);
    CloseMission(kBattleAirfieldBombed);
    return planes;
}

// gChosenFactorySlot holds for one mission only, so every way out of this function sets it back to
// kNoFactorySlot. A new early return must do the same, or the next raid would inherit the choice.
void RunStrategicBombing(int location) {
    const GroupRosters_c rosters;
    GameState_s& gs = gGameState;
    if (CampaignOver() || !IsCityId(location) || location <= 0) {
        gChosenFactorySlot = kNoFactorySlot;
        return;
    }
    // Moves the city number out of the range of unit ids so that the shared mission code can tell
    // them apart; with the offset of 8192 that sortie targets use, city 12 becomes 8204.
    const int target = location + kUnitRefLocation;
    gAirMissionKind = kAirMissionKindFactory;
    gCurrentBattle = FindFreeBattleRecord();
    const int planes = SelectionListsGroups() ? FlySelectedGroups(target)
                                              : ResolveAirMission(target, 0, kMissionLocationStrike, 0);
    if (planes <= 0) {
        BombersUnavailable(false);
        gs.defenders = UnitList_s{};
        LandMissionPlanes();
        ResetMissionTables();
        gChosenFactorySlot = kNoFactorySlot;
        return;
    }
    ResolveDefenderInterception(target, planes, -1);
    ClearBattleLossCounters();
    const City_s& c = CityAt(location);
    FocusOn(c.x, c.y);
    OpenMissionBattle(c.x, c.y, gs.playerSide);
    // The record keeps the plain city number, without the offset used for the target.
    gBattles[gCurrentBattle].airMissionValue = location;
    FindMissionAirHqs();
    ReportStrategicBombingMission(location);
    OpenCombatWindow();
    StoreMissionFlightCounts();
    FightOverTarget(target);
    PlayMissionSound(kSoundCityBombs);
    CloseMission(kBattleCityBombed);
    MissionClearMapLines();
    MissionClearMapMarkers();
    gChosenFactorySlot = kNoFactorySlot;
}

// Closes the mission itself instead of calling CloseMission, because two steps fall in between:
// disruption is turned into fatigue before the losses are reported, and the base damage is set
// before the tables are reset.
int RunGroundAttack(int unit) {
    const GroupRosters_c rosters;
    GameState_s& gs = gGameState;
    if (CampaignOver() || !IsUnitId(unit) || unit <= 0) return 0;
    gAirMissionKind = kAirMissionKindGeneral;
    gCurrentBattle = FindFreeBattleRecord();
    const int planes = SelectionListsGroups()
                           ? FlySelectedGroups(unit)
                           : ResolveAirMission(unit, NearestRequester(unit), kMissionGroundAttack, 0);
    if (planes <= 0) {
        BombersUnavailable(false);
        gs.defenders = UnitList_s{};
        LandMissionPlanes();
        ResetMissionTables();
        return 0;
    }
    ResolveDefenderInterception(unit, planes, -1);
    ClearBattleLossCounters();
    UiDisplay(UiDisplay_e::RedrawAll);
    const Unit_s& u = gUnits[unit];
    OpenMissionBattle(u.x, u.y, gs.playerSide);
    // Marks the air phase from here to the end of the closing steps. The return for no planes lies
    // above this line, so it has no phase to restore.
    gCombatPhase = kCombatPhaseAir;
    FindMissionAirHqs();
    ReportGroundAttackMission();
    OpenCombatWindow();
    StoreMissionFlightCounts();
    PlayMissionSound(kSoundBombs);
    FightOverTarget(unit);
    LandMissionPlanes();
    gBattles[gCurrentBattle].result = kBattleGroundBombed;
    ConvertDisruptionToFatigue(unit);
    ReportBattleLosses(1);
    BookAirWarTally();
    CloseCombatWindow();
    SetBaseDamagePercent(unit);
    ResetMissionTables();
    gCurrentBattle = FindFreeBattleRecord();
    gMoveUndoAllowed = 0;
    gCombatPhase = kCombatPhaseNone;
    MissionClearMapLines();
    MissionClearMapMarkers();
    return planes;
}

void RunAirRecon(int x, int y) {
    const GroupRosters_c rosters;
    GameState_s& gs = gGameState;
    if (CampaignOver()) return;
    gAirMissionKind = kAirMissionKindGeneral;
    gCurrentBattle = FindFreeBattleRecord();
    ClearAllFlights();
    // The picked groups fly when the player chose any; else the search.
    const int planes = SelectionListsGroups() ? FlySelectedGroups(0) : FlyReconMission(x, y);
    if (planes <= 0) {
        if (!StrikeComputerMoving() && gMissionCancelReason == 0) {
            ShowTimedMessage(u"Recon aircraft unavailable or out of range");
            gMissionCancelReason = 3;
        }
        gs.defenders = UnitList_s{};
        LandMissionPlanes();
        ResetMissionTables();
        return;
    }
    // Recon has no target unit and passes 0 to the calls below. A sortie with such a target takes
    // its hex from the selection, so the hex must be stored before the interceptors are sent.
    gs.airSelection.targetX = x;
    gs.airSelection.targetY = y;
    ResolveDefenderInterception(0, planes, EngRandom1(planes));
    ClearBattleLossCounters();
    if (!StrikeComputerMoving() || MessageLevel() > 1) FocusOn(x, y);
    OpenMissionBattle(x, y, gs.playerSide);
    FindMissionAirHqs();
    ReportAirReconMission();
    // At message level 0 or 1 no window opens, though CloseMission still calls the closing
    // function.
    if (MessageLevel() > 1) OpenCombatWindow();
    StoreMissionFlightCounts();
    FightOverTarget(0);
    PlayMissionSound(kSoundRecon);
    CloseMission(kBattleObserved);
}

// Here the roles are turned round: the side that is not moving flies, and the moving unit is the
// only defender. False means that no strike took place and the unit may simply go on.
bool InterdictMovingUnit(int unit) {
    const GroupRosters_c rosters;
    GameState_s& gs = gGameState;
    if (!IsUnitId(unit) || unit <= 0 || gUnits[unit].type == 0) return false;
    Unit_s& u = gUnits[unit];
    if ((IsFirstTurnRule() && u.player == kSideAxis) || u.hidden != 0) return false;
    ClearBattleLossCounters();
    memset(gFlakElements, 0, sizeof gFlakElements);
    gCurrentBattle = FindFreeBattleRecord();
    gAirMissionKind = unit == kTrainUnit ? kAirMissionKindTrain : kAirMissionKindGeneral;
    const int before = u.cur;
    const int enemyBase = FindNearestEnemyAirBase(unit);
    // The selection takes the hex of the opposing air base nearest to the moving unit. This has to
    // happen before the planes are counted and sent.
    gs.airSelection.x = GetUnitHexX(enemyBase);
    gs.airSelection.y = GetUnitHexY(enemyBase);
    const int requester = 0;
    // Nothing has taken off yet, so this exit needs no landing or reset, unlike the one after
    // ResolveAirMission.
    if (CountAvailableStrikePlanes(unit, requester, kMissionInterdiction) <= 0) return false;
    const int planes = ResolveAirMission(unit, requester, kMissionInterdiction, 0);
    if (planes <= 0) {
        LandMissionPlanes();
        ResetMissionTables();
        return false;
    }
    // From here on there is no early return. The flag, the unit's fighting mark and the combat
    // phase are undone only at the end, so an added exit would have to clear all three.
    gInterdictionActive = 1;
    gMoveUndoAllowed = 0;
    ResolveDefenderInterception(unit, planes, -1);
    SetupSingleDefenderStrike(unit);
    // Lists the moving unit alone, even if others share its hex, and replaces the list that was
    // there before; it is emptied again at the end.
    gs.defenders = UnitList_s{};
    gs.defenders.count = 1;
    gs.defenders.ids[0] = unit;
    gs.defenders.flags[0] = 1;
    gs.defenders.x = u.x;
    gs.defenders.y = u.y;
    u.fighting = 1;
    OpenMissionBattle(u.x, u.y, GetOtherSide(gs.playerSide));
    MissionCentreMapOnHex(u.x, u.y);
    MissionRedrawMap();
    FindMissionAirHqs();
    ReportInterdictionMission(unit);
    OpenCombatWindow();
    StoreMissionFlightCounts();
    // The same steps as FightOverTarget, except that the combat phase switches to air between the
    // interceptions and the strike.
    if (!gPlainFlightScans) IndexFlightPlanes();
    ResolveEscortBattles(unit);
    ResolveBomberInterceptions(unit);
    gCombatPhase = kCombatPhaseAir;
    StrikeTargetHex(unit);
    DropFlightPlaneIndex();
    ReportBattleLosses(1);
    BookAirWarTally();
    gBattles[gCurrentBattle].result = kBattleInterdicted;
    // Closing the window lands the planes and resets the mission tables.
    CloseCombatWindow();
    const int lost = before - u.cur;
    // The roll's range is the drop in cur since the start, so only a large drop can exceed 9 and
    // cost a morale point: a drop of 5 cannot, a drop of 20 does so about half the time. Morale of
    // 20 or less is left alone.
    const int r = GetUnitRandom(unit, lost);
    ConvertDisruptionToFatigue(unit);
    if (r > 9 && u.morale > 20) --u.morale;
    gCombatPhase = kCombatPhaseNone;
    gs.attackerSide = gs.defenderSide = 0;
    ResetMissionTables();
    gCurrentBattle = FindFreeBattleRecord();
    gs.defenders = UnitList_s{};
    MissionCentreMapOnHex(u.x, u.y);
    MissionRedrawMap();
    u.fighting = 0;
    gInterdictionActive = 0;
    return true;
}

namespace {

// One side's support over the battle: random targets of the list, each
// supported from the other list, until enough planes are up.
bool FlySupport(const UnitList_s& targets, const UnitList_s& requesters, bool fightingOnly) {
    GameState_s& gs = gGameState;
    // The counts are limited to the array size, so the rolls below cannot pick an entry past the
    // end.
    const int n = std::clamp<int>(targets.count, 0, kUnitListMax);
    const int m = std::clamp<int>(requesters.count, 0, kUnitListMax);
    if (n < 1) return false;
    bool flew = false;
    int64_t committed = 0;
    // Targets are drawn with repetition. The loop runs as often as the list is long, but a unit
    // may come up twice and another not at all.
    for (int k = 0; k < n; ++k) {
        const int t = targets.ids[GetUnitRandom(targets.ids[0], n)];
        const int r = m > 0 ? requesters.ids[GetUnitRandom(t, m)] : 0;
        if (IsUnitId(t) && t > 0 && IsUnitOnMap(t) && (!fightingOnly || gUnits[t].fighting != 0)) {
            // Stored before the mission is resolved, so the selection's target hex matches the
            // unit drawn in this pass.
            gs.airSelection.targetX = gUnits[t].x;
            gs.airSelection.targetY = gUnits[t].y;
            const int planes = ResolveAirMission(t, r, kMissionGroundAttack + kGroundSupportForm, 0);
            if (planes > 0) {
                ResolveDefenderInterception(t, planes, -1);
                committed += planes;
                flew = true;
            }
        }
        // Both rolls are made on every pass, even when nothing flew. With 108 planes committed, e1
        // 15 and e2 4 give a limit of 89 and the loop stops; e1 4 and e2 15 give 111 and it goes
        // on.
        const int e1 = EngRandom(20);
        const int e2 = EngRandom(20);
        if (committed > kSupportStop + e2 - e1) break;
    }
    return flew;
}

} // namespace

// Both sides may fly: the mover against the defenders, the other side against those attackers that
// are actually fighting. All flights go up before the first air battle, and one battle pass then
// covers both lists.
void RunGroundSupport() {
    const GroupRosters_c rosters;
    GameState_s& gs = gGameState;
    if (CampaignOver()) return;
    gAirMissionKind = kAirMissionKindGeneral;
    const int mover = gs.playerSide;
    bool flew = false;
    if (mover >= 1 && mover <= 2 && gs.groundSupportOn[mover] != 0)
        flew |= FlySupport(gs.defenders, gs.attackers, false);
    const int other = GetOtherSide(mover);
    if (other >= 1 && other <= 2 && gs.groundSupportOn[other] != 0) {
        // FindMissionAirGroups takes no side and works from playerSide, so the field is switched
        // for that one call and restored before the flights go up.
        gs.playerSide = int16_t(other);
        FindMissionAirGroups();
        gs.playerSide = int16_t(mover);
        flew |= FlySupport(gs.attackers, gs.defenders, true);
    }
    FindMissionAirHqs();
    if (flew) {
        ReportGroundSupportMission();
        PlayMissionSound(kSoundBombs);
        WaitHundredths(7);
    }
    StoreMissionFlightCounts();
    // One index serves all targets below, since no plane joins a flight once the battles have
    // begun.
    if (!gPlainFlightScans) IndexFlightPlanes();
    for (const UnitList_s* list : {&gs.defenders, &gs.attackers}) {
        const int n = std::clamp<int>(list->count, 0, kUnitListMax);
        for (int i = 0; i < n; ++i) {
            const int t = list->ids[i];
            if (!IsUnitId(t) || t <= 0) continue;
            ResolveEscortBattles(t);
            ResolveBomberInterceptions(t);
            StrikeTargetHex(t);
        }
    }
    DropFlightPlaneIndex();
    gMoveUndoAllowed = 0;
}

namespace {

// The distance from a unit to the nearest unit of the flying side, as
// NearestEnemyUnitDistance gives it, read from a grid that one flood fills.
// A mission may move or destroy units: after one flew the grid is filled
// again if the hexes of the flying side's units are no longer those it was
// filled from (an airfield attack leaves them as they were).
class FlyerDistance_c {
  public:
    explicit FlyerDistance_c(int side) : side_(side) {}
    int Of(int unit) {
        // The grid answers only for units opposed to the given side. Other units, and hexes
        // outside the work grid, get the direct search, which gives the same distance more slowly.
        if (gPlainMissionSearches || GetOtherSide(gUnits[unit].player) != side_)
            return NearestEnemyUnitDistance(unit);
        const int i = WorkGridIndex(GetUnitHexX(unit), GetUnitHexY(unit));
        if (i < 0) return NearestEnemyUnitDistance(unit);
        if (filled_ && stale_) {
            ListEnemyUnitHexes(GetOtherSide(side_), &now_);
            // The lists are compared entry by entry, order included. The same hexes in another
            // order cause a refill, which costs time but does not change a distance.
            filled_ = now_ == sources_;
        }
        stale_ = false;
        if (!filled_) {
            grid_.resize(kWorkGridCells);
            FillEnemyUnitDistanceGrid(GetOtherSide(side_), grid_.data());
            ListEnemyUnitHexes(GetOtherSide(side_), &sources_);
            filled_ = true;
        }
        return grid_[i];
    }
    // Only sets a mark. The comparison waits for the next call of Of, so several missions in a row
    // cost one check.
    void Flown() { stale_ = true; }

  private:
    int side_;
    bool filled_ = false, stale_ = false;
    std::vector<int16_t> grid_;
    std::vector<int32_t> sources_, now_;
};

// The mission map is built for the mode the run flies: built in another
// mode (the computer's turn runs in the normal mode, where a group flies only
// to support a land battle) it lists none of the run's groups and nothing
// flies.
void PrepareAutoRun(int side, int mode, int kind) {
    GameState_s& gs = gGameState;
    // The mode is left set when the run ends; RunAutoMissionsForMode saves the old one and puts it
    // back.
    gs.mapMode = int16_t(mode);
    gAirMissionKind = kind;
    gs.attackerSide = int16_t(side);
    gs.defenderSide = int16_t(GetOtherSide(side));
    FindMissionAirGroups();
    SumPlanesAtAirBases();
}

} // namespace

void RunAutoAirfieldAttacks(int side) {
    GameState_s& gs = gGameState;
    if (CampaignOver()) return;
    PrepareAutoRun(side, kMapModeAirfieldAttack, kAirMissionKindAirfield);
    const int other = GetOtherSide(side);
    FlyerDistance_c distance(side);
    // R is the reach in hexes, and it also steers the pick below. A pass with fewer than 50 planes
    // adds 10, and each pass adds a roll below R: from 10, a weak pass gives 20, and a roll of 7
    // then makes it 27.
    for (int R = 10; R < 50;) {
        int committed = 0;
        for (int u = 1; u < kMaxUnits; ++u) {
            const Unit_s& t = gUnits[u];
            if (t.type == 0 || t.player == side) continue;
            // The first roll's range shrinks as R grows: 310 at R 10, 130 at R 30. A base with 62
            // aircraft is thus picked about one time in five, then nearly every second time. The
            // second roll is made only if the first fails, and gives bases with more than 20
            // aircraft another chance in six.
            const bool picked =
                GetUnitRandom(u, R + 3000 / R) < t.aircraft || (GetUnitRandom(u, 6) == 1 && t.aircraft > 20);
            if (!picked || !IsUnitOnMap(u) || t.hq != kHqAirBase || distance.Of(u) >= R) continue;
            UnitList_s groups{};
            ListAirGroupsAtHex(t.x, t.y, other, &groups);
            gs.defenders = groups;
            gs.defenders.x = t.x;
            gs.defenders.y = t.y;
            // An empty selection makes RunAirfieldAttack search for planes instead of flying
            // groups left over from an earlier pick.
            gs.airSelection = UnitList_s{};
            SetMissionHexes(0, 0, t.x, t.y);
            // The strike goes to the base of the first group found in the hex; if there is none,
            // or its base number is not positive, it goes to the unit itself.
            const int base =
                groups.count > 0 && IsAirGroupId(groups.ids[0]) ? gAirGroups[groups.ids[0]].base : u;
            committed += RunAirfieldAttack(base > 0 ? base : u);
            distance.Flown();
            if (committed > 0) {
                // The strike may have changed the planes there, so the base's ready count is taken
                // again before later decisions use it.
                SumReadyPlanesAtBase(u);
                PumpWhileProcessing();
            }
        }
        if (committed < 50) R += 10;
        R += GetUnitRandom(1, R);
    }
    gs.defenders = UnitList_s{};
}

void RunAutoGroundAttacks(int side) {
    GameState_s& gs = gGameState;
    if (CampaignOver()) return;
    PrepareAutoRun(side, kMapModeGroundAttack, kAirMissionKindGeneral);
    const int other = GetOtherSide(side);
    FlyerDistance_c distance(side);
    // Two or three passes: 10 and 20 when few planes fly, 10, 15 and 20 when each pass commits 50
    // or more.
    for (int R = 10; R < 25;) {
        int committed = 0;
        for (int u = 1; u < kMaxUnits; ++u) {
            const Unit_s& t = gUnits[u];
            if (t.type == 0 || t.player == side || !IsUnitOnMap(u) || t.detect <= 4) continue;
            // Better detected units are picked more often: detect 5 passes in about 5 of 11 cases,
            // and 11 or more passes every time.
            if (GetUnitRandom(u, 11) >= t.detect) continue;
            // The roll's range falls from 100 at R 10 to 50 at R 20, so a cached value of 25
            // passes a quarter of the time, then half. The roll comes before the unit test and is
            // made for non-combat units too; swapping them would change the random sequence.
            if (GetUnitRandom(u, 1000 / R) >= gUnitCvCache[u][0] || !IsCombatUnit(u)) continue;
            if (distance.Of(u) >= R) continue;
            UnitList_s list{};
            const int n = ListCombatUnitsInHex(t.x, t.y, other, &list);
            if (n < 1) continue;
            gs.defenders = list;
            gs.defenders.x = t.x;
            gs.defenders.y = t.y;
            gs.airSelection = UnitList_s{};
            SetMissionHexes(0, 0, t.x, t.y);
            // The target is a random combat unit of the hex, not necessarily the one that led
            // here. The listed number is limited to the array size before the roll.
            committed += RunGroundAttack(list.ids[GetUnitRandom(u, std::min(n, kUnitListMax))]);
            distance.Flown();
            if (committed > 0 && MessageLevel() > 0) {
                MissionCentreMapOnHex(t.x, t.y);
                MissionRedrawMap();
                PumpWhileProcessing();
            }
        }
        R += committed < 50 ? 10 : 5;
    }
    gs.defenders = UnitList_s{};
}

void RunAutoRecon(int side) {
    GameState_s& gs = gGameState;
    if (CampaignOver()) return;
    PrepareAutoRun(side, kMapModeReconnaissance, kAirMissionKindGeneral);
    ShowTimedMessage(u"flying auto-recon missions");
    const int other = GetOtherSide(side);
    FlyerDistance_c distance(side);
    // Two sweeps: first targets within 2 hexes of the flying side, then those within 21.
    for (int R : {3, 22}) {
        for (int u = 1; u < kMaxUnits; ++u) {
            const Unit_s& t = gUnits[u];
            if (t.type == 0 || t.player == side || !IsUnitOnMap(u) || t.x <= 0 || IsPartisanUnit(u)) continue;
            // A hidden unit qualifies at once. Otherwise it must stand in clear terrain and be
            // poorly detected: detect 0 passes each time, 3 only on the highest roll, and 4 or
            // more not at all.
            if (!(t.hidden != 0 ||
                  (t.detect < 1 + GetUnitRandom(u, 4) && GetHexTerrain(t.x, t.y) == kTerrainClear)))
                continue;
            // The reach's roll comes before the chance's, always both.
            const int reachRoll = GetUnitRandom(u, 10 * R);
            const int chanceRoll = GetUnitRandom(u, 40);
            // In the near sweep the reach roll stays below 30 and about six units in ten are
            // picked; in the far one it runs up to 219 and fewer than one in ten are. Aviation
            // units skip the chance but not the distance test.
            const bool picked = reachRoll < chanceRoll || ObTypeAt(t.type).type == kObTypeAviation;
            if (!picked || distance.Of(u) >= R) continue;
            gs.airSelection = UnitList_s{};
            gs.defenders = UnitList_s{};
            // The flight is aimed 0 to 2 hexes off in each direction, so it may miss the unit or
            // leave the play area, which is checked before flying.
            const int x = t.x + GetUnitRandom(u, 3), y = t.y + GetUnitRandom(u, 3);
            UnitList_s list{};
            ListUnitsInHex(x, y, UnitListFilter::kAll, &list);
            gs.defenders = list;
            // The copied list is packed in place to the other side's units. Entries past the new
            // count are leftovers and must not be read.
            gs.defenders.count = 0;
            for (int i = 0; i < list.count && i < kUnitListMax; ++i)
                if (IsUnitId(list.ids[i]) && gUnits[list.ids[i]].player == other) {
                    gs.defenders.ids[gs.defenders.count] = list.ids[i];
                    gs.defenders.flags[gs.defenders.count++] = 1;
                }
            gs.defenders.x = x;
            gs.defenders.y = y;
            SetMissionHexes(0, 0, x, y);
            if (!IsHexInPlayArea(x, y)) continue;
            if (HexControlAt(x, y).startOwner != side && GetHexTerrain(x, y) != kTerrainWater) {
                gs.mapMode = kMapModeReconnaissance;
                RunAirRecon(x, y);
                distance.Flown();
            }
        }
    }
    gs.airSelection = UnitList_s{};
    gs.defenders = UnitList_s{};
}

// Ground attacks also need nightMission; any other mode flies nothing.
void RunAutoMissionsForMode(int side, int mode) {
    const GroupRosters_c rosters;
    GameState_s& gs = gGameState;
    gAutoAirMission = 1;
    const int mapMode = gs.mapMode;
    if (mode == kMapModeAirfieldAttack)
        RunAutoAirfieldAttacks(side);
    else if (mode == kMapModeGroundAttack && gs.nightMission != 0)
        RunAutoGroundAttacks(side);
    else if (mode == kMapModeReconnaissance)
        RunAutoRecon(side);
    gAutoAirMission = 0;
    gs.mapMode = int16_t(mapMode);
    // The run listed the groups for its own mode, so they are listed again for the restored one,
    // even if nothing flew.
    FindMissionAirGroups();
}
