#pragma once
#include <string>

// The wait box's picture, dat/art/gui/serverbg.bmp: a dark plate with room
// for the status text at (60, 45). False with the reason on failure.
bool WriteServerArt(const std::string& base, std::string& error);

inline constexpr int kServerArtWidth = 336;
inline constexpr int kServerArtHeight = 90;
