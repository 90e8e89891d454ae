/*
 * Takes one attack from the prepared attacker list to a closed battle record. ResolveLandAttack
 * prunes the list, prepares the defenders, charges the attackers, opens the record, brings in
 * support and reserves, and then runs air support, fire rounds and the result. The fighting field
 * of the units is the thread through all this: the listed units are marked first, the support step
 * may mark more, and the clean-up finds its units by the mark. The stages share the sides, lists
 * and phase in gGameState and its neighbours, so their order matters: costs come before the
 * record, late joiners before the statistics, losses before the marks go. EndAttack then empties
 * the lists and moves on to the next free record.
 */
#include "ground/attacks/land_attack.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ai/values/force_values.h"
#include "air/detection.h"
#include "air/missions/mission_flights.h"
#include "air/missions/mission_report.h"
#include "air/missions/strike_missions.h"
#include "air/missions/air_mission_map.h"
#include "air/start_services.h"
#include "engine/core/random.h"
#include "engine/media/sound_table.h"
#include "forces/leaders/leader_checks.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/move_wear.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_odds.h"
#include "ground/battle/battle_support.h"
#include "ground/battle/combat_value.h"
#include "ground/battle/battle_recording.h"
#include "ground/battle/combat_window.h"
#include "ground/battle/entry_effects.h"
#include "ground/battle/fire_rounds.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/attacks/displacement.h"
#include "ground/attacks/retreat.h"
#include "ground/move/entry_cost.h"
#include "ground/move/move_execution.h"
#include "state/queries/unit_basics.h"
#include "ground/zoc/zone_control.h"
#include "state/game/loss_counters.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/air_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "state/stacks/stack_placement.h"
#include "turn/supply/supply_network.h"
#include "turn/weather/weather.h"

// EndAttack does not reset these two, unlike the side fields of gGameState, so after an attack
// they still hold its sides.
int32_t gBattleAttackerSide = 0;
int32_t gBattleDefenderSide = 0;

namespace {

// Added to the attack type in a script record: type 1 is stored as action 51, type 2 as 52.
constexpr int kAttackActionBase = 50;
// A hexside cost of 99 or more is left out of the movement cost of the attack.
constexpr int kNoCrossing = 99;
// The damage is attackers times defenders times 5, cut at this cap: 3 against 2 gives 30, while 5
// against 4 would give 100 and gives 90.
constexpr int kFactoryDamageCap = 90;
constexpr int kOpponentsInHexFactor = 5;

void ClearAllFighting() {
    for (Unit_s& u : gUnits)
        u.fighting = 0;
}

// The range test comes first because side is a row index into the options; side 0 or 3 simply
// answers false.
bool IsAttackComputerSide(int side) {
    return side >= 1 && side <= 2 && gGameState.options.words[side][kOptComputerControlled] != 0;
}

// The Axis first winter on a unit of the battle (defender or attacker).
void FirstWinterTest(int unit, int x, int y) {
    const Unit_s& u = gUnits[unit];
    if (IsFirstWinterHex(x, y) && u.player == kSideAxis && u.nat != kNationFinland &&
        !IsWinterCapableUnit(unit) && !UnitNameContains(unit, "Ski"))
        ApplyFirstWinterToUnit(unit);
}

// The first winter for a unit that joins late: the same months and hex, by
// formation type instead of winter equipment.
void LateFirstWinterTest(int unit, int x, int y) {
    const GameState_s& gs = gGameState;
    const bool months =
        (gs.year == 1941 && gs.month == 12) || (gs.year == 1942 && (gs.month == 1 || gs.month == 2));
    const Unit_s& u = gUnits[unit];
    // East of column 72 any row counts; in columns 55 to 72 only rows below 95 do. So (60, 90) is
    // inside the winter area and (60, 95) is not.
    if (months && GetHexGroundCondition(x, y) == kWeatherBlizzard && (x > 72 || (y < 95 && x > 54)) &&
        u.player == kSideAxis && u.nat != kNationFinland && !UnitNameContains(unit, "Ski") &&
        GetUnitObType(unit) != kObTypeMountainInfantry)
        ApplyFirstWinterToUnit(unit);
}

// Cuts text that is too long and always ends it with a zero: ten characters into a room of 8 keep
// seven. The room must be at least 1, since room - 1 would wrap at 0.
void CopyText(char* to, size_t room, const std::string& s) {
    const size_t n = std::min(s.size(), room - 1);
    memcpy(to, s.data(), n);
    to[n] = 0;
}

// Record texts may fill their field to the last byte without a closing zero, so the read is
// bounded by the field size.
std::string Field(const char* text, size_t room) {
    return std::string(text, strnlen(text, room));
}

// The HQ and commander names of each side's leading HQ.
void NameBattleHqs(Battle_s& b) {
    // Sides count from 1 but the record's name arrays from 0, hence side - 1. A side without a
    // leading HQ keeps the empty names of the cleared record, and an HQ without a valid leader
    // gets no commander name.
    for (int side = 1; side <= 2; ++side) {
        const int hq = gBattleLeadHq[side];
        if (!IsUnitId(hq)) continue;
        const Unit_s& h = gUnits[hq];
        const ObType_s& t = ObTypeAt(h.type);
        CopyText(b.hqName[side - 1], sizeof b.hqName[0],
                 Field(h.name, sizeof h.name) + " " + Field(t.suffix, sizeof t.suffix));
        if (h.leader > 0 && IsLeaderId(h.leader)) {
            const Leader_s& l = LeaderAt(h.leader);
            const int title = GetLeaderRankTitle(h.leader, 0, -1);
            const std::string rank = title >= 0 && title < kRankTitleCount
                                         ? Field(gRankTitles[title], kRankTitleWidth)
                                         : std::string();
            CopyText(b.commanderName[side - 1], sizeof b.commanderName[0],
                     rank + " " + Field(l.fname, sizeof l.fname) + " " + Field(l.name, sizeof l.name));
        }
    }
}

void PlayBattleSounds(bool adjacent) {
    if (gPrefs.words[kPrefEffectsVolume] <= 0) return;
    // One draw picks both sounds so that they match: a draw of 2 plays 29 and then 32 for an
    // adjacent attack, or 29 and then 31 from range.
    const int r = EngRandom1(3);
    const int first = 27 + r;
    const int second = adjacent ? 30 + r : 31;
    const int wait = adjacent ? 7 : 8;
    EngPlaySound(21, 3, first, 1, 0);
    WaitHundredths(wait);
    EngPlaySound(21, 3, second, 1, 0);
    if (r != 3) WaitHundredths(wait);
}

// Shared by the refused and the fought attack. Moving gCurrentBattle to a free record keeps later
// bookings out of the battle just closed, and the zeroed HQ tables keep the next battle from
// naming old HQs.
void EndAttack() {
    GameState_s& gs = gGameState;
    gCurrentBattle = FindFreeBattleRecord();
    gs.attackerSide = 0;
    gs.defenderSide = 0;
    gs.attackers = UnitList_s{};
    gs.defenders = UnitList_s{};
    gs.airSelection = UnitList_s{};
    for (int s = 0; s < 4; ++s)
        gBattleLeadHq[s] = gBattleAirHq[s] = 0;
    gCombatPhase = kCombatPhaseNone;
    ComputeForceTotals();
    if (IsAttackComputerSide(gs.playerSide)) FindMissionAirGroups();
    WaitHundredths(1);
}

} // namespace

// Flags are only taken away here, never set. An unflagged unit that could attack the hex still
// makes the answer true, without a distance test, while an HQ loses its flag. An empty list gives
// false.
bool HasEligibleAttacker(int x, int y) {
    UnitList_s& list = gGameState.attackers;
    const int n = std::clamp<int>(list.count, 0, kUnitListMax);
    if (n == 0) return false;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        if (id < 1) {
            any = true;
            continue;
        }
        if (!IsUnitId(id)) {
            list.flags[i] = 0;
            continue;
        }
        const Unit_s& u = gUnits[id];
        if (u.hq > 0 || !CanUnitAttackHex(id, x, y)) {
            list.flags[i] = 0;
            continue;
        }
        if (!list.flags[i]) {
            any = true;
            continue;
        }
        // Distance 1 suits every type, distance 2 needs a ranged type, and from 3 on the flag is
        // cleared.
        const int d = HexDistance(u.x, u.y, x, y);
        if ((d > 1 && !IsRangedType(GetUnitObType(id))) || d > 2 || !CanUnitAttackHex(id, x, y)) {
            list.flags[i] = 0;
            continue;
        }
        any = true;
    }
    return any;
}

void RecordScriptAttack(int x, int y) {
    const GameState_s& gs = gGameState;
    if (gs.turn > 1 || gScriptRecCount > kScriptRecCountMax || gScriptRecCount < 0) return;
    ScriptRec_s& r = gScriptRecs[gScriptRecCount];
    r = ScriptRec_s{};
    r.action = int16_t(gs.attackType + kAttackActionBase);
    r.x = int16_t(x);
    r.y = int16_t(y);
    int k = 0;
    // Flagged units are packed to the front of the record, at most kScriptRecUnits of them;
    // further ones are left out and unused places stay 0.
    const int n = std::clamp<int>(gs.attackers.count, 0, kUnitListMax);
    for (int i = 0; i < n && k < kScriptRecUnits; ++i)
        if (gs.attackers.flags[i]) r.units[k++] = int16_t(gs.attackers.ids[i]);
    ++gScriptRecCount;
}

namespace {
int64_t gLandBattlesFought = 0;
} // namespace

int64_t LandBattlesFought() {
    return gLandBattlesFought;
}

void ResolveLandAttack(int attackerSide, int defenderSide, int x, int y) {
    GameState_s& gs = gGameState;
    // A refused attack still goes through EndAttack, so the caller's list and sides are emptied on
    // this path too.
    if (!HasEligibleAttacker(x, y) || gs.turn >= gs.lastTurn) {
        EndAttack();
        return;
    }
    ++gLandBattlesFought;
    const int location = GetLocationAtHex(x, y);
    gs.lossContext = kLossContextCombat;
    ClearBattleLossCounters();
    gs.airSelection = UnitList_s{};
    ResetMissionTables();
    // Marks the units already given their entry effects below. A unit that is fighting later
    // without this mark joined late, and gets its effects in the loop after the support step.
    std::vector<bool> started(kMaxUnits, false);

    int attSide = attackerSide, defSide = defenderSide;
    // Runs also when just the field in gGameState is unset, and then the derived side replaces the
    // one passed in. The late-joiner loop compares units with that field, so it must be filled.
    if (defSide < 1 || gs.defenderSide < 1) {
        const int base = attSide >= 1 ? attSide : gs.attackerSide;
        if (base >= 1) {
            defSide = GetOtherSide(base);
            gs.defenderSide = int16_t(defSide);
        }
    }
    gOddsAttacker = gOddsDefender = 0;
    // The amphibious mode is kept because it lifts the distance and movement tests on the
    // attackers below.
    if (gs.mapMode != kMapModeAmphibiousMove) gs.mapMode = kMapModeNormal;
    if (!gs.aiMoving) StartResetPlannedMove();
    gBattleAttackerSide = attSide;
    gBattleDefenderSide = defSide;

    // The defenders: the combat units in the hex not of the side to move.
    gs.defenders = UnitList_s{};
    ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kOtherSide, &gs.defenders);
    // A mark left from before would bring a stranger into the battle, as the later loops go
    // through the whole unit table by this field.
    ClearAllFighting();
    int realDefenders = 0;
    const int nd = std::clamp<int>(gs.defenders.count, 0, kUnitListMax);
    for (int i = 0; i < nd; ++i) {
        const int id = gs.defenders.ids[i];
        if (id < 1 || !IsUnitId(id) || gUnits[id].x != x || gUnits[id].y != y || gUnits[id].type == 0) {
            if (IsUnitId(id)) gUnits[id].fighting = 0;
            gs.defenders.flags[i] = 0;
            continue;
        }
        Unit_s& u = gUnits[id];
        // HQs, routed and weak units do not count as real defenders, though they still get the
        // disruption steps below. With no real defender the attackers pay nothing, factories take
        // no damage and there is no air support.
        if (u.hq < 1 && !u.routed && !IsUnitWeak(id)) {
            ++realDefenders;
            u.fighting = 1;
            u.hidden = 0;
            started[id] = true;
        }
        ConvertDisruptionToFatigue(id);
        ApplyPendingDisruption(id);
        DisruptUnitInTransit(id);
        if (IsFirstTurnRule())
            ApplyFirstTurnSurprise(id);
        else
            FirstWinterTest(id, x, y);
    }

    // The attackers: each pays its cost or is dropped.
    int nonHqAttackers = 0, crossingSum = 0, crossings = 0;
    const int na = std::clamp<int>(gs.attackers.count, 0, kUnitListMax);
    for (int i = 0; i < na; ++i) {
        const int id = gs.attackers.ids[i];
        const bool valid = id >= 1 && IsUnitId(id);
        int c = 0, h = 0;
        if (valid) {
            c = GetAttackMpCost(id, gs.attackType);
            h = GetAttackHexsideCost(id, x, y);
            if (h < kNoCrossing) c += h;
            // An attack cost of 6 and a hexside cost of 3 make 9. On the first turn that is halved
            // to 4, with at least 1 to pay; against an undefended hex it is 0.
            if (realDefenders == 0)
                c = 0;
            else if (IsFirstTurnRule())
                c = std::max(1, c / 2);
        }
        bool drop = !valid || !gs.attackers.flags[i] || gUnits[id].x < 1 || gUnits[id].type == 0;
        if (!drop) {
            const Unit_s& u = gUnits[id];
            const int d = HexDistance(u.x, u.y, x, y);
            // An attacker stays when it is adjacent and can pay, or when it is a ranged type
            // within 2 hexes, whatever movement it has left. An adjacent infantry unit with 3
            // points facing a cost of 5 is dropped.
            if ((d > 1 || u.cur < c) && (d > 2 || !IsRangedType(GetUnitObType(id))) &&
                gs.mapMode != kMapModeAmphibiousMove)
                drop = true;
            else if (!CanUnitAttackHex(id, x, y))
                drop = true;
        }
        if (drop) {
            if (gs.attackers.flags[i]) {
                if (valid) gUnits[id].fighting = 0;
                gs.attackers.flags[i] = 0;
            }
            continue;
        }
        Unit_s& u = gUnits[id];
        if (u.hq < 1) ++nonHqAttackers;
        if (h > 0) {
            crossingSum += h;
            ++crossings;
        }
        u.fighting = 1;
        started[id] = true;
        SpendUnitMove(id, c, false);
        u.cur = int16_t(u.cur - c);
        ConvertDisruptionToFatigue(id);
        ChangeDetectionLevel(id, 4);
        FirstWinterTest(id, x, y);
        const bool water = IsWaterHex(u.x, u.y);
        // A unit attacking from water is disrupted once in any case, and a second time when its
        // leader fails the naval check.
        if (h > 0 || water) {
            DisruptRiverCrossingAttacker(id, h);
            if (water && !RollLeaderNavalCheck(id)) DisruptRiverCrossingAttacker(id, h);
        }
    }
    // When no attacker is left the attack stops here, before a record is taken, so no empty battle
    // enters the books.
    if (nonHqAttackers == 0) {
        gs.attackerSide = 0;
        gs.defenderSide = 0;
        gs.attackers = UnitList_s{};
        gs.defenders = UnitList_s{};
        ClearAllFighting();
        return;
    }

    PumpWhileProcessing(0);
    if (location > 0)
        DamageCityFactories(
            location, std::min(nonHqAttackers * realDefenders * kOpponentsInHexFactor, kFactoryDamageCap));
    gs.defenders.x = x;
    gs.defenders.y = y;
    // Called after the drops, so the script record names only units that really take part.
    RecordScriptAttack(x, y);
    StartCenterMapOnHex(x, y);
    gLastMovedUnit = 0;
    gCombatMessageLevel = gPrefs.words[kPrefMessageLevel];

    // The battle record.
    gCurrentBattle = FindFreeBattleRecord();
    // A record taken again from a full table keeps nothing of its old battle.
    ClearBattleRecord(gCurrentBattle);
    StampBattleDate();
    gCombatPhase = kCombatPhaseLand;
    Battle_s& b = gBattles[gCurrentBattle];
    b.attackerSide = gs.attackerSide;
    b.x = x;
    b.y = y;
    // Fifty points make one fort level: 120 points are level 2, and if 70 are left after the
    // battle, level 1, one level is booked as lost.
    b.fortLevelBefore = HexControlAt(x, y).fortPoints / 50;
    b.result = kBattleOpen;

    FindStrongestBattleHqs();
    FindBattleAirSupportHqs(0);
    NameBattleHqs(b);
    // Late joiners have no hexside cost worked out, so attackers among them get the whole-number
    // average of those who crossed: costs 3 and 6 give 4.
    const int averageCrossing = crossings > 0 ? crossingSum / crossings : 0;

    PrepareSupportAndCommitReserves();

    // Units that joined late.
    for (int id = 1; id < UnitTableEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.fighting == 0 || started[id]) continue;
        if (u.player == gs.attackerSide) {
            if (averageCrossing > 0) DisruptRiverCrossingAttacker(id, averageCrossing);
        } else if (u.player != gs.defenderSide) {
            continue;
        }
        LateFirstWinterTest(id, x, y);
        if (IsFirstTurnRule()) ApplyFirstTurnSurprise(id);
    }

    // Must follow the support step and the late effects, so that the figures start from everyone
    // who takes part.
    InitBattleStatistics();
    ShowBattleOdds(u"Resolve Land Attack");
    b.attackType = gs.attackType;
    OpenCombatWindow();
    ShowBattleForces();

    if (realDefenders > 0 && IsAttackerAdjacent()) {
        // For a computer side EndAttack makes this search, so it is made here just for the other
        // case.
        if (!IsAttackComputerSide(gs.playerSide)) FindMissionAirGroups();
        gCombatPhase = kCombatPhaseAir;
        RunGroundSupport();
        gCombatPhase = kCombatPhaseLand;
        CheckHastyAttackOdds(attSide, defSide);
    }
    // Taken after the air support and the hasty attack check but before the first fire round, so
    // these are the values the ground fight starts with.
    b.attValueStart = gOddsAttacker;
    b.defValueStart = gOddsDefender;
    PlayBattleSounds(IsAttackerAdjacent());

    RunFireRounds(attSide, defSide);
    if (IsAttackerAdjacent()) {
        // The result's unit fates name the defenders by their place in the
        // recorded list: the participants are recorded first (shown or not,
        // so the record does not depend on the message level).
        BuildCombatRecord();
        gCombatPhase = kCombatPhaseResult;
        DecideBattleResult(attSide, defSide, x, y);
        gCombatPhase = kCombatPhaseLand;
    }
    b.fortLevelsLost = b.fortLevelBefore - HexControlAt(x, y).fortPoints / 50;
    // An attack from range skips the result step and can arrive here still undecided; it is then
    // booked as held.
    if (b.result < 0) b.result = kBattleHeld;

    if (gCombatScreenOpen) UiDisplay(UiDisplay_e::RebuildScreen, kCombatScreenId);
    // After a retreat the index stands as rebuilt unless the hex's capture
    // or the landing from the sea moved a unit since: the refresh then
    // counts it as rebuilt.
    RefreshZocForSide(gs.playerSide);
    // The supply values flood both sides' grids afresh (the side to move's
    // first, with the same naval control), so a grid built for the side to
    // move just before them would be thrown away unread.
    SetUnitOffRailValues(gs.playerSide, 0);
    gCombatPhase = kCombatPhaseAir;
    LandMissionPlanes();
    gCombatPhase = kCombatPhaseLand;
    ShowBattleLosses();
    ReportBattleLosses(0);
    // The combat screen's build records the battle's participants; it runs
    // once more at the end of every battle, shown or not.
    BuildCombatRecord();
    CloseCombatWindow();
    ResetMissionTables();

    // Needs the marks, so it runs before ClearAllFighting. The cached combat values are zeroed
    // because the battle has changed the units they were worked out from.
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.fighting == 0) continue;
        gUnitCvCache[id][0] = gUnitCvCache[id][1] = 0;
        u.fighting = 0;
        u.reserve = 0;
        ConvertDisruptionToFatigue(id);
        GetUnitMpPercent(id);
        ChangeDetectionLevel(id, 4);
    }
    ClearAllFighting();
    EndAttack();
}
