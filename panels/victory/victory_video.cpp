/*
 * Plays an end-of-game video to its end, at most once per seen flag. The level function picks the
 * flag of the side to move, the Axis and Soviet wrappers pick the file, and both meet in one
 * blocking loop that also ends when the program quits.
 */
#include "panels/victory/victory_video.h"

#include "engine/gui/event_wait.h"
#include "engine/gui/input.h"
#include "engine/media/media_players.h"
#include "platform/sys/clock.h"
#include "state/records/game_tables.h"

bool PlayVictoryVideo(const char16_t* file, uint8_t& seen) {
    if (seen != 0 || EngPollMedia()) return false;
    gEffectsPlayer.PlayVideo(file, -1, -1, nullptr);
    while (EngPollMedia() && !gEngQuitReceived) {
        EngDispatchInput(0, true);
        EngDispatchClick(0, true);
        EngDispatchKey();
        SysSleepMs(10);
    }
    if (gEngQuitReceived) EngStopAllMedia(); // the program is closing: no video outlives the wait
    seen = 1;
    return true;
}

bool PlayAxisVictoryVideo(uint8_t& seen) {
    return PlayVictoryVideo(kAxisVictoryVideo, seen);
}

bool PlaySovietVictoryVideo(uint8_t& seen) {
    return PlayVictoryVideo(kSovietVictoryVideo, seen);
}

bool PlayVictoryVideoForLevel(int level) {
    const int side = gGameState.playerSide;
    if (side < 0 || side > 2) return false;
    // A reference, so the player function marks the flag in the game state itself.
    uint8_t& seen = gGameState.victoryVideoSeen[side];
    return level >= 1 && level <= 3 ? PlayAxisVictoryVideo(seen) : PlaySovietVictoryVideo(seen);
}
