#pragma once
// The reinforcements and withdrawals screen 'T': for every turn from the
// next one to the turn before the last, what the side to move will receive
// and lose: ground units due to arrive (with the hex where each will really
// appear), the Soviet mobilization places and the units due to withdraw;
// or, toggled, the air groups due to arrive and withdraw. Each turn that
// lists anything is headed by its date. It reads the game only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/screen_keys.h"

// 0: ground units, 1: air groups; kept while the program runs.
extern uint8_t gUiReinfShowAir;

// One line of the schedule: its line number (the text stands at line × the
// row height) and its text.
struct ScheduleLine_s {
    int line = 0;
    std::u16string text;
};
// The schedule of the side to move from the game's turn and date, in the
// order the screen lists it; the game itself is left as it is.
std::vector<ScheduleLine_s> BuildReinforcementSchedule(bool air);

void BuildReinforcementScreen(int window);
void PaintReinforcementScreen(int window);
void OnReinforcementToggle(int id = 0);
