#pragma once
// The battle statistics panel: the lower part of the combat screen's review
// view while "Show Details" is on. Its pages are "General Info" (units,
// elements, averages, air missions and the loss table of both sides) and,
// in debug mode, "Ground Losses" and "Ground Score" with one sortable row
// per ground element type. It reads the element statistics that land
// combat booked for the battle and changes no game data.
#include <cstdint>
#include <string>
#include <vector>

#include "state/records/battle_records.h"

// Element ids of the panel.
inline constexpr int kStatsIdTab = 200;          // + page 0..2
inline constexpr int kStatsIdSortColumn = 30000; // + column
inline constexpr int kStatsIdFilter = 20000;     // + filter 0..2
inline constexpr int kStatsIdWeaponLines = 200003;
inline constexpr int kStatsIdShowDamaged = 200004;
inline constexpr int kStatsIdShowAll = 200005;

inline constexpr int kElementSortColumns = 13;
inline constexpr int kWeaponSortColumns = 15;

// Panel state: sort states by column (0 unsorted, 1 descending, 2
// ascending), the three class filters and the three display flags.
extern uint8_t gUiElementSortState[kElementSortColumns];
extern uint8_t gUiWeaponSortState[kWeaponSortColumns];
extern uint8_t gUiStatsClassFilter[3];
extern uint8_t gUiStatsShowDamaged, gUiStatsWeaponLines, gUiStatsShowAll;

// What the combat screen's Exit returns to its defaults: the element sort
// states and the class filters (the page is the screen's).
void ResetBattleStatsPanel();

// Adds the panel to the combat screen being built (gCurrentBattle).
void DrawBattleStatistics();

void SelectBattleStatsPage(int id);
void CycleElementSortColumn(int id);
void CycleWeaponSortColumn(int id);
void ToggleBattleStatsFilter(int id);
void ToggleShowDamaged(int id = 0);
void ToggleWeaponLines(int id = 0);
void ToggleShowAll(int id = 0);

// A row of the debug pages: the side (0 side 1, 1 side 2) and the entry.
struct StatsRow_s {
    int side = 0;
    int entry = 0;
};
// The 256 rows of the element and the weapon entries of a battle, side 1's
// first, each side's by element class (9, 8, 3, 7, 1, 4, 6, 2, 5, 0) in
// entry order, then sorted by the first sorted column of the states given.
std::vector<StatsRow_s> BuildBattleElementRows(const BattleElemStats_s& stats, const uint8_t* sortStates);
std::vector<StatsRow_s> BuildBattleWeaponRows(const BattleElemStats_s& stats, const uint8_t* sortStates);
// The sort keys of the columns.
double ElementSortKey(const ElemStat_s& e, int column);
double WeaponSortKey(const WeaponStat_s& w, int column);

// The loss table of "General Info": for a side (0 or 1), an event row (0
// destroyed, 1 destroyed after damage, 2 damaged, 3 disrupted) and a phase
// column (1 ground, 2 air, 3 retreat, 0 for their sum), the elements and
// the men they held, Vehicles left out.
struct LossCell_s {
    int64_t elements = 0;
    int64_t men = 0;
};
LossCell_s BattleLossCell(const BattleElemStats_s& stats, int side, int event, int column);

// The nation column: the element type's nation abbreviation, "%s **" for a
// foreign nation's element on a side.
std::u16string StatsNationText(int nation, int side);
