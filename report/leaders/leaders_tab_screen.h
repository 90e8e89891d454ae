#pragma once
// The Leaders tab of the commander's report (screen '\'): the side's leaders
// with their ratings, command, dismissal cost and fate, filtered by nation,
// rank, kind of HQ, restriction, highest command and fate; a name leads to
// the map with the leader panel open.

void BuildReportLeadersScreen(int window);

void OnLeaderColumnHeader(int id);          // 10000 + column
void CycleLeaderNationFilter(int id);       // 22
void CycleLeaderFateFilter(int id);         // 23
void ToggleLeaderRankFilter(int id);        // 40000 + row
void ToggleLeaderKindFilter(int id);        // 20000 + kind
void ToggleLeaderRestrictionFilter(int id); // 100 + code
void ToggleLeaderMaxCommandFilter(int id);  // 200 + code
void ShowLeaderOnMap(int id);               // 30000 + row
void ClearLeaderFilters(int id);            // 10
