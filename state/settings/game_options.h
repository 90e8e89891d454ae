#pragma once
// The game options: the default copy edited from the main menu
// (gDefaultOptions, kept in "tevgame.dat") and the running game's copy at the
// start of the game state (GameState_s::options). Four blocks of 50 words:
// block 0 global, 1 Axis, 2 Soviet, 3 a block that the difficulty level fills
// like a computer-controlled side.
//
// The difficulty functions belong with the main menu; they live here with the
// options until the shell's menu exists.
#include <cstdint>

#include "state/records/game_state.h"
#include "state/settings/preferences.h"

constexpr int kOptionBlockThird = 3;

// Word indices within a side block.
constexpr int kOptLogisticsLevel = 0;     // percent, 100 normal
constexpr int kOptComputerControlled = 1; // check box
constexpr int kOptSideWord2 = 2;
constexpr int kOptLockHqSupport = 3;
constexpr int kOptMoraleLevel = 4;
constexpr int kOptFortLevel = 5;
constexpr int kOptTransportLevel = 6;
constexpr int kOptFogOfWar = 11;
constexpr int kOptAdminLevel = 15;
constexpr int kOptMovementFow = 19;
// Word indices within the global block.
constexpr int kOptNonRandomWeather = 7;
constexpr int kOptDifficulty = 12; // -1 CUSTOM, 0 EASY .. 4 IMPOSSIBLE
constexpr int kOptReducedBlizzard = 20;
constexpr int kOptSovietBonus = 21; // 0 ATTACK+1, 1 DEFENSE+1, 2 NONE

constexpr int kDifficultyCustom = -1;
constexpr int kDifficultyLevels = 5;
constexpr int kLevelWordMin = 25;
constexpr int kLevelWordMax = 400;
constexpr int kFortLevelMin = 1;

// The five per-side percentages that the difficulty level sets.
inline constexpr int kDifficultyWords[5] = {kOptLogisticsLevel, kOptMoraleLevel, kOptFortLevel,
                                            kOptTransportLevel, kOptAdminLevel};
// Percentages by level for a computer-controlled and a human side.
inline constexpr int kDifficultyComputerPct[kDifficultyLevels] = {80, 100, 110, 125, 150};
inline constexpr int kDifficultyHumanPct[kDifficultyLevels] = {120, 100, 90, 80, 70};

// Element ids of the game options screen.
constexpr int kOptionLabelElementBase = 10000000; // + row: both sides at once
constexpr int OptionValueElementId(int row, int side) {
    return 1000 * (row + 1) + side;
}

constexpr int kOptionDefRoom = 50;
constexpr int kOptionDefRows = 14;
extern const OptionDef_s gOptionDefs[kOptionDefRoom];

extern GameOptions_s gDefaultOptions;

extern const char16_t* const gDifficultyNames[6]; // by level + 1, "CUSTOM" first
extern const char16_t* const gSovietBonusNames[3];

// Name of a difficulty level; a level outside -1..4 reads as "CUSTOM".
const char16_t* DifficultyLevelName(int level);

// An option word used as a percentage divisor or factor: 0 or less reads as
// 100 (normal), so a zeroed or damaged record cannot divide by zero.
constexpr int OptionPercent(int32_t word) {
    return word <= 0 ? 100 : word;
}

// The defaults of gDefaultOptions (words not named keep their values; the
// Movement Fog of War word is reset with Fog of War).
// Both sides' "Computer Controlled" options are set.
bool AreBothSidesComputer();
// The side's Computer Controlled option (word 1 of its option block) is set.
bool IsSideComputerControlled(int side);

void SetDefaultGameOptions();
// Clamps the level words of the side blocks to their widget ranges.
void ClampGameOptions(GameOptions_s& options);

// New game: the defaults become the game's options, HQ support follows each
// block's Lock HQ Support word, and the computer sides and the play-by-e-mail
// flag of the game state are set (playByEmail: the file screens' choice).
void ApplyDefaultGameOptions(bool playByEmail);

// Writes the five percentages of both sides of gDefaultOptions from the
// General Difficulty Level; nothing for CUSTOM.
void ApplyDifficultyLevel();

// key 0 applies the current level (nothing for CUSTOM); 'n' one level down,
// 'p' one up, any other key one up with wrap. The defaults are then copied
// into the game state's options, block 3 getting the computer percentages.
void CycleDifficultyLevel(int key);

// Asks for a percentage of a row: "Input value for %s:" (both sides, the
// label) or "Input value %s for %s:" (one side: the label and the side's
// name). 0 when cancelled (gInputCancelled).
int32_t PromptOptionValue(const OptionDef_s& def, int side, bool bothSides);

// The click handler of the game options screen. fromMainMenu: the screen was
// opened from the main menu, so the default options change; otherwise the
// running game's. Returns false when nothing changed.
bool EditGameOptionValue(int elementId, bool fromMainMenu);

// Which sides the computer plays, as the command lines name them: "both",
// "axis", "soviet" or "none".
enum class ComputerSides_e : uint8_t { None, Axis, Soviet, Both };
// False for any other name (out unchanged).
bool ParseComputerSides(const char* name, ComputerSides_e* out);
// Sets each side's Computer Controlled option in the default options and in
// the running game's copy, with the game state's computer sides kept equal.
// The percentages of the difficulty level are left as they are.
void SetComputerSides(ComputerSides_e sides);
