#pragma once
// The victory videos at the end of a game: each side's player sees the one
// for the outcome once per game. The flag that says so lives in the game
// state and is saved with it; the final result screen passes it in.
#include <cstdint>

inline constexpr char16_t kAxisVictoryVideo[] = u"axis_victory.wmv";
inline constexpr char16_t kSovietVictoryVideo[] = u"Russian_Victory.wmv";

// Plays the file from the video folder full-window on the effects player and
// waits for its end, dispatching input, clicks and keys on every pass (a key
// skips it). Nothing happens while a video still plays or when `seen` is
// already set; otherwise `seen` is set afterwards, also when the file could
// not be played. True when it waited for the video (or its absence).
bool PlayVictoryVideo(const char16_t* file, uint8_t& seen);
bool PlayAxisVictoryVideo(uint8_t& seen);
bool PlaySovietVictoryVideo(uint8_t& seen);

// The video for the level of a game that ended, for the player of the side
// to move: levels 1 to 3 play the Axis video, every other level (a draw
// included) the Soviet one. The game state's flag of that side is used, so
// that each side's player sees it once per game, across saving and loading.
// A side to move outside 0..2 (a damaged game) plays nothing.
bool PlayVictoryVideoForLevel(int level);
