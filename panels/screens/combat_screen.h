#pragma once
// The combat screen 'W': one battle record shown in the top 281 pixels of
// the layout area, in place of the map's command bar. The live view shows
// the battle being resolved (the forces of both sides, the values, the
// odds, the latest combat message, the result) and its end-of-battle build
// records the battle (RecordBattleDetails). The review view (gUiCombatReview)
// shows a stored battle with navigation among the battles of its hex and
// the statistics panel below it ("Show Details").
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/screen_keys.h"
#include "state/records/battle_records.h"

inline constexpr int kCombatScreenHeight = 281;
inline constexpr int kCombatScreenDetailsHeight = 746;

// Element ids of the screen.
inline constexpr int kCombatIdExit = 1;
inline constexpr int kCombatIdPause = 2; // the review view's Show/Hide Details
inline constexpr int kCombatIdLeftUp = 61;
inline constexpr int kCombatIdRightUp = 62;
inline constexpr int kCombatIdLeftDown = 1000;  // + entries of the left list
inline constexpr int kCombatIdRightDown = 2000; // + entries of the right list
inline constexpr int kCombatIdPrevious = 10000; // + battle id
inline constexpr int kCombatIdNext = 11000;     // + battle id

// The statistics panel's page (0 General Info, 1 Ground Losses, 2 Ground Score).
extern uint8_t gUiBattleStatsPage;

// Rebuilds the combat screen and draws everything again.
void RefreshCombatScreen();
void BuildCombatScreen(int window);
void PaintCombatScreen(int window);
// The review view's part of the build (the screen already placed).
void DrawCombatDetails();

// Exit: ends any hold, clears the screen's state, returns to the map and its
// command bar.
void CloseCombatScreen(int id = 0);
// Pause: the hold of the screen moves far ahead, until Exit.
void PauseCombatScreen(int id = 0);
void ScrollCombatLeftUp(int id);
void ScrollCombatLeftDown(int id);
void ScrollCombatRightUp(int id);
void ScrollCombatRightDown(int id);
void ToggleCombatDetails(int id = 0);
void ShowPreviousBattle(int id);
void ShowNextBattle(int id);

// The odds line of a battle's values ("" when both are 0): the values as
// the result step compares them, the Axis side's first.
std::u16string CombatOddsText(int attackerValue, int defenderValue, int attackerSide, int result);

// One line of a side's force list as the screen draws it: its font slot,
// its x offset from the list's x and up to three texts at their offsets.
struct ForceLine_s {
    int font = 2;
    int indent = 0;
    std::u16string text[3];
    int offset[3] = {0, 0, 0};
};
// The lines of side's list of a battle record (participants regrouped by
// their HQ groups, then the other entries), scrolled by scroll, as the
// live (review false) or the review view draws them; entries answers the
// number of entries of the list and foot the line kept free at its foot (1
// when the list holds both kinds of entries that share it).
std::vector<ForceLine_s> CombatForceLines(const Battle_s& record, int side, int scroll, bool review,
                                          int* entries, int* foot = nullptr);
