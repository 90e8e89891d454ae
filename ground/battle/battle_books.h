#pragma once
// The battle records (Battle_s) and their element statistics
// (BattleElemStats_s): finding a free record, the forces at the start and the
// losses at the end of a battle, the record of a unit that surrenders outside
// combat, and the booking of every damaged and destroyed element.
#include <cstdint>

struct ElemStat_s;

// Which column of the statistics the events of the moment go to: 0 none,
// 1 land fire, 2 air action inside the battle, 3 result.
extern int32_t gCombatPhase;
inline constexpr int kCombatPhaseNone = 0;
inline constexpr int kCombatPhaseLand = 1;
inline constexpr int kCombatPhaseAir = 2;
inline constexpr int kCombatPhaseResult = 3;
inline constexpr int kCombatPhaseColumns = 7;

// Kinds of element event, as callers name them.
inline constexpr int kElemEventDestroyed = 0;
inline constexpr int kElemEventDamaged = 1;
inline constexpr int kElemEventDamagedDestroyed = 2;
inline constexpr int kElemEventDisrupted = 3;

// Causes of men lost.
inline constexpr int kMenLostDisabled = 0;
inline constexpr int kMenLostCaptured = 1;
inline constexpr int kMenLostKilled = 2;

// The first battle record 1..999 whose x is 0 or less. With every record in
// use, record 1 is taken again and a message (category 16) says so.
int FindFreeBattleRecord();
// The game's turn and date into record gCurrentBattle.
void StampBattleDate();
// Zeroes battle record n and its statistics block (n outside 1..999: nothing).
void ClearBattleRecord(int n);

// Men, guns and armoured vehicles of each side's battle list at the start.
void ShowBattleForces();
// The losses of both sides (from the battle's loss counters) into the record.
void ShowBattleLosses();
// The record of a unit that surrenders outside combat; returns the next free
// record, which is also left in gCurrentBattle.
int CreateSurrenderBattle(int unit);
// The statistics block of the current battle from its fighting units.
void InitBattleStatistics();

void CountBattleElementEvent(int side, int elemType, int column, int kind);
// The count CountBattleElementEvent keeps for an entry, kind and column (0
// outside the entry).
int BattleElementEventCount(const ElemStat_s& e, int kind, int column);
void CountBattleWeaponEvent(int side, int device, int firingElemType, int fireKind, int kind, int range);
void CountBattleWeaponShot(int side, int firingElemType, int fireKind);
void CountDamagedElement(int elemType, int side);
void UncountDamagedElement(int elemType, int side);
// Books one destroyed element of the unit's slot (0-based) and its men.
void CountDestroyedElement(int unit, int slot, int elemType, int side, int cause, bool inCombat);
