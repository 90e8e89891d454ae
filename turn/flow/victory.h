#pragma once
// Victory points and the end of the game. The campaign rules (the
// campaignVictory flag of the game state) add sudden death and an early end
// by points; without them a game ends only at its last turn.

// Locations that decide the score outright or count extra.
inline constexpr int kAxisDecisiveLocations[2] = {46, 469};   // both held by side 1
inline constexpr int kSovietHoldLocations[3] = {49, 132, 355}; // all held by side 2
inline constexpr int kBonusLocations[6] = {1, 2, 29, 61, 100, 139};
inline constexpr int kCampaignMarkLocation = 1047; // pop 3 marks the full campaign

// Victory levels of GetCampaignVictoryLevel (0 while the game goes on).
enum VictoryLevel_e : int {
    kVictoryNone = 0,
    kAxisDecisiveVictory = 1,
    kAxisMajorVictory,
    kAxisMinorVictory,
    kDrawResult,
    kSovietMinorVictory,
    kSovietMajorVictory,
    kSovietDecisiveVictory,
};
// The victory screen's text of a level; empty for 0 or a value outside 1..7.
const char16_t* VictoryLevelText(int level);

// The current points of side 1.
int CountVictoryPoints();
// The points of every placed scoring location whoever holds it.
int CountMaxVictoryPoints();
// 0 none, 1 Axis wins, 2 Soviet side wins (first week of April 1942-44 of
// the full campaign only).
int CheckSuddenDeath(int points);
// True when the game has ended.
bool CheckGameEnd();
int GetCampaignVictoryLevel();
// Adds each victory location's points per turn to its score when its side
// holds it (entries 0-9 side 1, 10-19 side 2).
void AddVictoryControlPoints();
