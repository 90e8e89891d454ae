#pragma once
// The side sums and odds of a land battle, the hasty-attack check and the
// result step.
#include <cstdint>

// The two sums of the last odds shown.
extern int32_t gOddsAttacker;
extern int32_t gOddsDefender;

// Sums over the side's fighting units of value x command percent / 100
// (halved for the attacker of a hasty attack), each / 10.
int SumSideBattleValue(int side, bool attacking);
int SumSideCombatValue(int side, bool attacking);
// Keeps both combat-value sums in gOddsAttacker / gOddsDefender and shows
// them; the title is not shown.
void ShowBattleOdds(const char16_t* title);
// A weak hasty attack whose attackers all pass their initiative becomes a
// reconnaissance (attack type 6, result 5).
void CheckHastyAttackOdds(int attackerSide, int defenderSide);
// The result step; true when the attacker won.
bool DecideBattleResult(int attackerSide, int defenderSide, int x, int y);
