#pragma once
// The side sums and odds of a land battle, the hasty-attack check, the
// engineers' fort reduction and the result step.
#include <cstdint>

// The two sums of the last odds shown.
extern int32_t gOddsAttacker;
extern int32_t gOddsDefender;

// Sums over the side's fighting units of value x command percent / 100
// (halved for the attacker of a hasty attack), each / 10. The battle sum
// rolls every unit's battle value; the combat sum uses the combat value and
// draws nothing.
int SumSideBattleValue(int side, bool attacking);
int SumSideCombatValue(int side, bool attacking);
// The battle sum keeps each unit's leader climbs (the ranges and targets of
// the commanders reached) while it runs, with the same draws; in the plain
// form every check climbs the chain afresh.
void SetPlainBattleSums(bool plain);
// Keeps both combat-value sums in gOddsAttacker / gOddsDefender and shows
// them; the title is not shown.
void ShowBattleOdds(const char16_t* title);
// A weak hasty attack whose attackers all pass their initiative becomes a
// reconnaissance (attack type 6, result 5).
void CheckHastyAttackOdds(int attackerSide, int defenderSide);

// The odds of a battle. Called with (A, D, true) when side 1 attacks and
// with (D, A, false) otherwise, so that the attacker's value T lies on top
// and the defender's B below. Negative values count as 0. Even values give
// 1 : 1; else the larger over the smaller (999 over nothing, at most 999) as
// ratio (T above) or inverse (B above), the other 1. Before March 1942 the
// Soviet combat bonus applies unless noAdjust is set: ATTACK+1 adds 1 to a
// Soviet attacker's ratio of 1 to 998, DEFENSE+1 takes 1 from an Axis
// attacker's ratio of 2 or more and fails one below 2 at once. True when the
// ratio is at least 2.
bool ComputeCombatOdds(int valueA, int valueB, bool attackerIsAxis, bool noAdjust, double* ratio,
                       double* inverse);

// Fort points that the side's engineers in the battle strip:
// (sum of their engineer values + a roll of 0..99 on unit 1's stream) / 100
// x 3.
int GetFortReductionValue(int side);

// The result step; true when the attacker won. Lowers the hex's fort, books
// battles won and lost, and on a win retreats the defenders and hands the
// hex to the attacker.
bool DecideBattleResult(int attackerSide, int defenderSide, int x, int y);
