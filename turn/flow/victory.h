#pragma once
#include <cstdint>

// Victory points and the end of the game. The campaign rules (the
// campaignVictory flag of the game state) add sudden death and an early end
// by points; without them a game ends only at its last turn.

// Locations that decide the score outright or count extra.
inline constexpr int kAxisDecisiveLocations[2] = {46, 469};    // both held by side 1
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

// Losses of a side over the whole game, as the victory points and loss
// screens count them: men (all causes, the Axis with its allies' and its
// Hiwis' men), aircraft, towed and self-propelled guns, armoured vehicles
// (guns and vehicles only of types with a destroyed element, each adding
// its destroyed count and half its damaged count).
struct SideLosses_s {
    int64_t men = 0, aircraft = 0, guns = 0, armour = 0;
};
SideLosses_s CountSideLosses(int side);

// The points a side scores for its objectives: the points earned so far,
// and at the last turn the points at the end of each one it holds.
int64_t CountObjectivePoints(int side);
// The points the other side scores for the losses of this one, weighted by
// this side's loss percentage.
int64_t CountLossPoints(int side);
// The points a side has under the scenario rules: its objective points and
// the points of the other side's losses.
int64_t CountScenarioPoints(int side);
// The campaign rules decide the game: the campaign flag is set or the
// scenario runs past 50 turns; otherwise the scenario points rules do.
bool UsesCampaignVictoryRules();
