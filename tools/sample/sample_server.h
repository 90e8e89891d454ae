#pragma once
#include <string>

// The game service's pictures under dat/art/gui: the wait box
// (serverbg.bmp, a dark plate with room for the status text at (60, 45)),
// the login, games and new challenge pages (serverlogin.bmp,
// ServerGames.bmp, serverChallenge.bmp), the command buttons (cmdButton.bmp,
// five states one under the other) and the options page's reset row bar
// (resetbar-lg.tga). False with the reason on failure.
bool WriteServerArt(const std::string& base, std::string& error);

inline constexpr int kServerArtWidth = 336;
inline constexpr int kServerArtHeight = 90;
inline constexpr int kServerPageWidth = 1024, kServerPageHeight = 768;
inline constexpr int kResetBarWidth = 340, kResetBarHeight = 34;
inline constexpr int kServerButtonWidth = 124, kServerButtonHeight = 29, kServerButtonFrames = 5;
