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
