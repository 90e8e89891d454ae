#pragma once
// Who commands and who joins a land battle once its lists are settled: the
// leading HQ and the supporting air HQ of each side, the command percentage
// of each unit, the support units drawn from HQs and combat units, and the
// reserves committed to the defence and the attack.
#include <cstdint>

// By side (1, 2); 0 none.
extern int32_t gBattleLeadHq[4];
extern int32_t gBattleAirHq[4];

// A unit of the attacking side fights in the attacker list, of the defending
// side in the defender list; 0 for a unit of neither.
bool IsAttackerAdjacent();
// The number of distinct superior HQ values (hhq) among the side's fighting
// units: 0 counts as one, and so does each location units are attached to.
int CountBattleHqs(int side);
// Appends the unit to its side's battle list while the list holds fewer than
// 39 - CountBattleHqs entries; false when it has no list or no room.
bool AddToBattleList(int unit);

// The share (50..100) of the unit's value that reaches the battle through
// its HQ chain to the leading HQ.
int GetBattleCommandPercent(int unit);
// 1 passed, 2 passed narrowly, 3 failed.
int RollCommandCheck(int unit);
int RollCommandCheckAtBattle(int unit);
// MP that committing the reserve costs; 999 when it cannot come.
int GetReserveCommitCost(int unit);

void FindStrongestBattleHqs();
// unit 0 from the land attack; -1 or a unit of a side from the air war.
void FindBattleAirSupportHqs(int unit);
void PrepareBattleSupport();
void CommitReserves(int side);
// PrepareBattleSupport, then CommitReserves of the defender's side and of the
// attacker's side, as the land attack runs them: the units attached to each
// unit are listed once for the three.
void PrepareSupportAndCommitReserves();
// The support and reserve steps take one pass over the unit table per step:
// a list of each unit's attached units, and a roll of the units in the
// battle (ground/battle/battle_roll.h) that the side sums, the HQ count and
// the attackers' adjacency test walk; the searches from the units to their
// HQs keep the hexes' facts and the steps' prices. In the plain form each of
// these scans the whole unit table, and each search asks its hexes afresh.
void SetPlainSupportScans(bool plain);
