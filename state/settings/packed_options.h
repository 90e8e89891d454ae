#pragma once
// The game options a challenge of the game service carries (its MiscData):
// 20 numbers of the default options, packed by whoever issues it, the game
// or the tool, and read back to show another player's challenge.
#include <cstdint>
#include <string>

// The packed options travel as this many numbers.
inline constexpr int kPackedOptionWords = 20;

// The 20 numbers of gDefaultOptions joined by blanks: per side (Axis, then
// Soviet) Fog of War, Movement FoW, Lock HQ Support, Morale, Fort,
// Logistics, Transport, Admin; then difficulty, Non-Random Weather, Reduced
// Blizzard Effect and the Soviet Combat Bonus.
std::string PackGameOptions();
// Reads at most 20 numbers into gDefaultOptions, each kept within what the
// options page allows its word; a missing number leaves its word, except
// the last two, which are 0 unless given.
void UnpackGameOptions(const std::string& text);
// True when the text is 20 whole numbers, each after the first behind one blank.
bool IsPackedGameOptionsText(const std::string& text);
// A percentage word of the options page within what it allows: 25 to 400,
// the fort level 1 to 400.
int32_t KeepOptionPercent(int word, int64_t value);
