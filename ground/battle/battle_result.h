#pragma once
// The bookkeeping of a decided land battle: battles won and lost by the
// units, their HQ chains and their leaders, with the morale they gain or
// lose and the leaders' victory and defeat credits; and the booking of
// damaged elements as lost. (The result step itself is DecideBattleResult,
// battle_odds.h.)
#include <cstdint>

// Per-battle marks so that a unit or leader is counted once per battle, even
// in several roles or HQ chains. The first set lives from one result step to
// the next (the result step clears it at its start); the second set is
// cleared by every RecordBattleLost call that asks for it and guards only
// that one call.
extern uint8_t gUnitBattleMark[8192];
extern uint8_t gLeaderBattleMark[2000];
extern uint8_t gUnitLossMark[8192];
extern uint8_t gLeaderLossMark[2000];

// Clears the first set of marks.
void ClearBattleMarks();

// A battle won by the unit: its won counter (and a Soviet rifle, cavalry or
// mountain corps' three division counters), a morale gain of 0 to 3 up to
// 99, and won for its leader and every HQ up its chain (at most ten) and
// their leaders, each once per battle. An HQ whose superior is of a lower
// echelon becomes its own superior. Nothing in a reconnaissance.
void RecordBattleWon(int unit);
// The same for a battle lost, with a morale loss. secondMarks counts against
// the second set of marks (cleared first) instead of the first.
void RecordBattleLost(int unit, bool secondMarks);

// A leader's victory credit: it fills up to his political rating one by one,
// then grows by one only on a roll of his stream below the chance of the
// unit's side for the date. The defeat credit has no fill and its own
// chances. Units of neither side give nothing.
void RollLeaderVictoryCredit(int leader, int unit);
void RollLeaderDefeatCredit(int leader, int unit);

// Books count damaged elements of the type and side as destroyed: the side's
// damaged counter falls by one for each while above 0, and during a combat
// phase the battle's statistics count each as damaged then destroyed.
void UncountDamagedElements(int elemType, int side, int count);
