#pragma once
// The rows of the Battles tab: one per battle record, free records included,
// each with a copy of the record and the location nearest to its hex; the
// sort state of its 32 columns, its result filter and its two views.
#include <cstdint>
#include <string>

#include "state/records/battle_records.h"
#include "state/records/game_tables.h"

struct BattleReportRow_s {
    Battle_s battle;
    int32_t slot;
    int32_t nearLocation;
};

inline constexpr int kBattleReportRows = kMaxBattles;
inline constexpr int kBattleSortColumns = 32;
// The ground view's strength columns, then the air view's.
inline constexpr int kBattleFirstGroundColumn = 5, kBattleLastGroundColumn = 19;
inline constexpr int kBattleFirstAirColumn = 20, kBattleLastAirColumn = 31;
inline constexpr uint8_t kBattleViewGround = 0, kBattleViewAir = 1;

extern BattleReportRow_s gBattleReportRows[kBattleReportRows];
extern uint8_t gBattleSortState[kBattleSortColumns];
extern int32_t gBattleResultFilter; // 0 none, else the listed result + 1
extern uint8_t gBattleView;

// The location (slots 0..1999) nearest to a hex by squared distance over the
// raw coordinates; ties go to the larger population, then the lower id.
int FindNearestLocation(int x, int y);

// Refills every row from gBattles in slot order, then sorts by the set sort
// state (slot order with none).
void BuildBattleReportList();
// The row passes: a used record, the result filter, and a hidden record only
// for its attacker or a side playing without fog of war.
bool IsBattleRowListed(int row);
// The listed rows, in list order.
int CountListedBattleRows();

// The side whose values stand under "ATTACKER" (a surrender record's side
// is stored plus 10), and the other.
int BattleAttackerSide(const Battle_s& b);
int BattleDefenderSide(const Battle_s& b);
// The value of a strength column (5..31) of a row; 0 for another column.
int32_t BattleColumnValue(const Battle_s& b, int column);
// -1, 0 or 1 by the key of a column (0..31).
int CompareBattleRows(int column, const BattleReportRow_s& a, const BattleReportRow_s& b);

// The texts of the cells: the result ("-" outside 0..13), the attacker
// ("Ax", "Sov", "-" for a surrender record, "" otherwise) and the type.
std::u16string BattleResultName(int result);
std::u16string BattleAttackerText(int attackerSide);
std::u16string BattleTypeText(int type);
// The label of a view's button: starred while a column of that view sorts.
std::u16string BattleViewButtonLabel(int view);

// The commands that change the list's state (the screen refreshes after).
void CycleBattleSortState(int column);
void ToggleBattleResultFilterOfRow(int row);
void SetBattleViewTo(int view);
// Result filter 0, ground view, no sort; the screen refreshed when shown.
void ResetBattleReportFilters();
