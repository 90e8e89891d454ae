// The odds and the hasty-attack check of a land battle, with a STAND-IN
// until the result step is built: the result step decides nothing (the
// battle is held). The full rules replace this file.
#include "ground/battle/battle_odds.h"

#include <cstdint>

#include "air/detection.h"
#include "forces/leaders/leader_checks.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_support.h"
#include "ground/battle/combat_value.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

int32_t gOddsAttacker = 0;
int32_t gOddsDefender = 0;

namespace {

constexpr int kAttackHasty = 1;
constexpr int kAttackRecon = 6;
constexpr int kMapModeAmphibious = 9;

template <class F> int SumSide(int side, bool attacking, F value) {
    int64_t sum = 0;
    const bool hastyAttacker = attacking && gGameState.attackType == kAttackHasty;
    const int last = gUnitCount < kMaxUnits ? gUnitCount : kMaxUnits;
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.fighting == 0 || u.player != side) continue;
        int64_t v = int64_t(value(id)) * GetBattleCommandPercent(id) / 100;
        if (hastyAttacker) v /= 2;
        sum += v / 10;
    }
    return int(sum > INT32_MAX ? INT32_MAX : sum);
}

Battle_s* OpenBattle() {
    return gCurrentBattle >= 1 && gCurrentBattle < kMaxBattles ? &gBattles[gCurrentBattle] : nullptr;
}

// Fighting units of the list (every entry of the defender list, the flagged
// ones of the attacker list).
template <class F> void ForListed(const UnitList_s& list, bool flaggedOnly, F f) {
    const int n = list.count < 0 ? 0 : list.count > kUnitListMax ? kUnitListMax : list.count;
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        if (!IsUnitId(id) || gUnits[id].fighting == 0 || (flaggedOnly && !list.flags[i])) continue;
        if (!f(id)) return;
    }
}

} // namespace

int SumSideBattleValue(int side, bool attacking) {
    return SumSide(side, attacking, [&](int id) { return GetUnitBattleValue(id, attacking); });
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
    ForListed(gs.defenders, false, [](int id) {
        if (gUnits[id].detect < 9) ChangeDetectionLevel(id, 1);
        return true;
    });
    ForListed(gs.defenders, false, [&](int id) {
        if (gUnits[id].detect < 7) ++unseen;
        return true;
    });
    if (gs.mapMode == kMapModeAmphibious || gs.attackType != kAttackHasty || unseen == 0) return;
    const int a = SumSideBattleValue(attackerSide, true);
    const int d = SumSideBattleValue(defenderSide, false);
    ShowCombatMessage(2, u"%d : %d", a, d);
    if (a > 2 * d) return;
    bool allPass = true;
    ForListed(gs.attackers, true, [&](int id) {
        allPass = RollLeaderInitiativeCheck(id);
        return allPass;
    });
    if (!allPass) return;
    if (Battle_s* b = OpenBattle()) {
        b->attValue = a;
        b->defValue = d;
        b->result = kBattleScouted;
    }
    gs.attackType = kAttackRecon;
}

bool DecideBattleResult(int, int, int, int) {
    // STAND-IN: no decision on odds, no retreat and no losses; an open battle
    // is left for the set-up to close as held.
    return false;
}
