/*
 * Forwards fade requests through a replaceable function pointer, when set.
 */
#include "engine/media/media_hooks.h"

EngMusicFadeHook gMusicFadeHook = nullptr;

void EngStartMusicFade(int milliseconds) {
    if (milliseconds < 50 || !gMusicFadeHook) return;
    gMusicFadeHook(milliseconds);
}
