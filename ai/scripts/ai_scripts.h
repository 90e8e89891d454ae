#pragma once
// The computer's script entries of the turn and the replay of the recorded
// opening on turn 1 (GameState_s::useRecordedScript is the script state).

void RunAxisAiScripts();
void RunSovietAiScripts();
