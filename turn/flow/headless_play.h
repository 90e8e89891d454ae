#pragma once
// Playing a number of full turns without anybody at the controls: the
// command-line tool's play command and the game's --turns run step the turn
// flow through this one driver, so that both play the same turns from the
// same game and seeds. Each side ends its turn as the game sets it: a
// computer side through its computer turn, a side in the orders state as
// soon as it gets there (the driver gives no orders).
#include <cstdint>

struct HeadlessPlay_s {
    int wantedSideTurns = 0; // 2 per full turn
    int playedSideTurns = 0;
    int passes = 0;
    // Only the computer-controlled sides are ended by the driver; a side
    // played by a person ends its turn itself (the game's window). The tool
    // ends every side.
    bool endHumanSides = true;
};

enum class HeadlessStep_e : uint8_t {
    Going,      // step again
    SideTurn,   // a side turn ended in this step (the side or turn changed); step again
    Finished,   // the turns are played, or the game ended: the game may be saved now
    Stuck,      // the turn flow did not move on (state in the game state)
    LeftToMenu, // the game was left for the main menu
};

// One step: ends the orders state of a side as the settings above say, then
// runs one pass of the turn flow. Finished is answered only at a safe point:
// the next side's turn has started and no computer side is moving.
HeadlessStep_e StepHeadlessPlay(HeadlessPlay_s& play);
