#pragma once
// The victory points screen 'S': how the game stands against its victory
// conditions. Under the scenario points rules: each side's objectives with
// their points, each side's losses as points for the other, the totals, the
// ratio between them and, at the end, the level. Under the campaign rules:
// the campaign points, the thresholds and dates of its victory conditions
// and, once over, its level. In an editor session the objective names
// delete an objective.
#include <cstdint>
#include <string>
#include <vector>

// One objective row as the scenario layout lists it.
struct VpObjectiveRow_s {
    int slot = 0; // 0..9 within the side
    int location = 0;
    int perTurn = 0, atEnd = 0, points = 0;
};
// The shown objectives of a side: a location and ET + EG above 0, or any
// location in an editor session. PTS is the points earned, plus the points
// at the end when the side holds it at the last turn.
std::vector<VpObjectiveRow_s> VictoryObjectiveRows(int side, bool editor);

// The scenario totals: own objectives plus the points of the other side's
// losses, each raised to 1.
struct VpTotals_s {
    int64_t axis = 1, soviet = 1;
};
VpTotals_s VictoryPointTotals();

// The ratio line of two totals and its x.
struct VpRatioLine_s {
    std::u16string text;
    int x = 0;
};
VpRatioLine_s VictoryRatioLine(int64_t axis, int64_t soviet);

// The date ranges of the Soviet major and minor victories of a campaign.
struct CampaignRanges_s {
    const char16_t* major;
    const char16_t* minor;
};
CampaignRanges_s CampaignVictoryRanges(int lastTurn);

// Removes objective k (0..9) of a side: the later slots of the location,
// points-per-turn and points-at-end tables move down by one and their last
// slot is cleared. The earned points stay in their slots. False (nothing
// changed) for a bad side or slot.
bool RemoveVictoryObjective(int side, int k);

void BuildVictoryPointsScreen(int window);
void PaintVictoryPointsScreen(int window);
void OnVictoryPointsExit(int id = 0);
// 100 + k: Axis slot k; 200 + k: Soviet slot k.
void OnDeleteVictoryCity(int id);
