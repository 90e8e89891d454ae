#pragma once
// Media calls that the engine core makes before the media player exists.
// The platform installs the player's function; until then they do nothing.

using EngMusicFadeHook = void (*)(int milliseconds);
extern EngMusicFadeHook gMusicFadeHook;

// Fades the music out over that time; ignored below 50 milliseconds.
void EngStartMusicFade(int milliseconds);
