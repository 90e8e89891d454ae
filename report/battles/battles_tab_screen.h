#pragma once
// The Battles tab of the commander's report (screen '['): every battle and
// air mission the side may see, sortable by each column, in a ground and an
// air view of the strengths, filtered by one result; a battle's hex leads
// to the map with the battle in the combat screen's review.

void BuildReportBattlesScreen(int window);

void OnBattleColumnHeader(int id);     // 10000 + column
void ShowBattleOnMap(int id);          // 20000 + row
void ToggleBattleResultFilter(int id); // 30000 + row
void SetBattleView(int id);            // 100 ground, 101 air
void ClearBattleFilters(int id);       // 10
