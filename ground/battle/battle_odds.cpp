/*
 * Adds up what each side brings to a land battle and turns two such sums into odds. SumSide is the
 * shared loop: it walks the fighting units and takes each unit's value from the function passed
 * in, which is where the battle sum and the combat sum differ. It reads gGameState.attackType to
 * halve a hasty attacker, and CheckHastyAttackOdds may change that type, so sums taken afterwards
 * are no longer halved. ComputeCombatOdds works on plain numbers and reads only the date and one
 * option besides its arguments.
 */
#include "ground/battle/battle_odds.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "air/detection.h"
#include "forces/command/hq_command.h"
#include "forces/leaders/leader_checks.h"
#include "ground/battle/battle_roll.h"
#include "ground/battle/battle_support.h"
#include "ground/battle/combat_value.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/calendar.h"
#include "state/records/battle_records.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/forts/fort_values.h"

int32_t gOddsAttacker = 0;
int32_t gOddsDefender = 0;

namespace {

constexpr double kOddsCap = 999;
constexpr int kSovietBonusAttack = 0;
constexpr int kSovietBonusDefense = 1;
constexpr int kDetectRaisedBelow = 9; // defenders below this level are seen better
constexpr int kDetectUnseenBelow = 7; // and below this one they count as unseen

bool gPlainBattleSums = false;

// Every division cuts to a whole number unit by unit, so remainders are lost and not carried to
// the next unit. A value of 255 at 90 percent gives 229, then 114 in a hasty attack, and adds 11
// to the sum.
template <class F> int SumSide(int side, bool attacking, F value) {
    int64_t sum = 0;
    const bool hastyAttacker = attacking && gGameState.attackType == kAttackHasty;
    const auto add = [&](int id) {
        const Unit_s& u = gUnits[id];
        if (u.fighting == 0 || u.player != side) return;
        int64_t v = int64_t(value(id)) * GetBattleCommandPercent(id) / 100;
        if (hastyAttacker) v /= 2;
        sum += v / 10;
    };
    // The fighting units in id order: the values draw in that order.
    if (const BattleRoll_c* roll = OpenBattleRoll()) {
        for (const int id : roll->Ids())
            add(id);
    } else {
        for (int id = 1; id < kMaxUnits; ++id)
            add(id);
    }
    return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Null when gCurrentBattle is outside 1 to kMaxBattles - 1; callers then go on without writing a
// record.
Battle_s* OpenBattle() {
    return gCurrentBattle >= 1 && gCurrentBattle < kMaxBattles ? &gBattles[gCurrentBattle] : nullptr;
}

} // namespace

int SumSideBattleValue(int side, bool attacking) {
    // Each element's leader checks climb the same HQs; the values only draw,
    // and change no HQ's command excess, chain, leader or position: the
    // climbs are kept for the sum.
    const HqCpExcessMemo_c excessMemo;
    // Stays empty in the plain form. Both memos live until the return, so they cover the whole sum
    // and nothing after it.
    std::optional<LeaderRollMemo_c> rollMemo;
    if (!gPlainBattleSums) rollMemo.emplace();
    return SumSide(side, attacking, [&](int id) { return GetUnitBattleValue(id, attacking); });
}

void SetPlainBattleSums(bool plain) {
    gPlainBattleSums = plain;
}

int SumSideCombatValue(int side, bool attacking) {
    return SumSide(side, attacking, [&](int id) { return GetUnitCombatValue(id, !attacking, false, false); });
}

void ShowBattleOdds(const char16_t*) {
    const GameState_s& gs = gGameState;
    Battle_s* b = OpenBattle();
    const int a = SumSideCombatValue(gs.attackerSide, true);
    if (b && gs.attackerSide >= 1 && gs.attackerSide <= 2) b->sidePercent[gs.attackerSide] = 100;
    const int d = SumSideCombatValue(gs.defenderSide, false);
    if (b && gs.defenderSide >= 1 && gs.defenderSide <= 2) b->sidePercent[gs.defenderSide] = 100;
    gOddsAttacker = a;
    gOddsDefender = d;
    ShowCombatMessage(2, u"%d : %d", a, d);
}

void CheckHastyAttackOdds(int attackerSide, int defenderSide) {
    GameState_s& gs = gGameState;
    int unseen = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.fighting == 0 || u.player != defenderSide) continue;
        // The reference u sees the changed level in the next test: a unit at 6 that is lifted to 7
        // does not count as unseen. The loop runs for every attack type, since the early return
        // comes after it.
        if (u.detect < kDetectRaisedBelow) ChangeDetectionLevel(id, 1);
        if (u.detect < kDetectUnseenBelow) ++unseen;
    }
    if (gs.mapMode == kMapModeAmphibiousMove || gs.attackType != kAttackHasty || unseen == 0) return;
    const int a = SumSideBattleValue(attackerSide, true);
    const int d = SumSideBattleValue(defenderSide, false);
    ShowCombatMessage(2, u"%d : %d", a, d);
    // With d at 100, an attack of 201 stays hasty and one of 200 goes on to the leader checks. The
    // product is 64-bit so that a large d cannot overflow.
    if (a > 2 * int64_t(d)) return;
    // Every attacker must dare the blind attack; the first who does not keeps
    // it a hasty attack.
    const UnitList_s& list = gs.attackers;
    const int n = std::clamp<int>(list.count, 0, kUnitListMax);
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        // Entries that are unflagged or not fighting have no say and cannot stop the change.
        if (!IsUnitId(id) || gUnits[id].fighting == 0 || !list.flags[i]) continue;
        if (!RollLeaderInitiativeCheck(id)) return;
    }
    if (Battle_s* b = OpenBattle()) {
        b->attValue = a;
        b->defValue = d;
        b->result = kBattleScouted;
    }
    gs.attackType = kAttackRecon;
}

bool ComputeCombatOdds(int valueA, int valueB, bool attackerIsAxis, bool noAdjust, double* ratioOut,
                       double* inverseOut) {
    const double a = std::max(valueA, 0);
    const double b = std::max(valueB, 0);
    const double top = attackerIsAxis ? a : b;
    const double bottom = attackerIsAxis ? b : a;
    double ratio = 1, inverse = 1;
    if (top > bottom) {
        ratio = bottom <= 0 ? kOddsCap : std::min(top / bottom, kOddsCap);
    } else if (top < bottom) {
        inverse = top <= 0 ? kOddsCap : std::min(bottom / top, kOddsCap);
    }
    bool result = true;
    if (!noAdjust && IsDateBefore(1942, 3, 1)) {
        const int bonus = gGameState.options.words[kOptionBlockGlobal][kOptSovietBonus];
        // An even Soviet attack goes from 1 to 2 and so reaches the winning ratio. The limit of
        // 998 keeps the sum within the cap of 999.
        if (bonus == kSovietBonusAttack && !attackerIsAxis && top >= bottom && ratio >= 1 && ratio <= 998) {
            ratio += 1;
        } else if (bonus == kSovietBonusDefense && attackerIsAxis && top >= bottom) {
            // A ratio of 2.5 drops to 1.5 and fails the final test, so an Axis attacker needs 3 to
            // win here. Below 2 the ratio is handed back unchanged.
            if (ratio < 2)
                result = false;
            else
                ratio -= 1;
        }
    }
    if (ratioOut) *ratioOut = ratio;
    if (inverseOut) *inverseOut = inverse;
    return result && ratio >= 2;
}

int GetFortReductionValue(int side) {
    int64_t sum = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.fighting == 0 || u.player != side) continue;
        sum += GetEngineerValue(id);
    }
    // The roll turns the remainder into a chance: engineers worth 130 give 3 points on a roll of 0
    // to 69 and 6 points on 70 to 99. The division comes before the factor, so results move in
    // steps of 3.
    sum += GetUnitRandom(1, 100);
    return int(std::clamp<int64_t>(sum / 100 * 3, INT32_MIN, INT32_MAX));
}
