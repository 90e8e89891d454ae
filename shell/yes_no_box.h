#pragma once
// The yes/no box: screen 'N', run modally by its own loop while the
// processing pump keeps the other windows alive, and the close query of the
// program. The rules reach it through the front functions ShowYesNoBox and
// AskYesNo (state/hooks/ui_hooks.h); the shell installs ShowYesNoBoxText.
#include <cstdint>

#include "engine/media/device.h"
#include "engine/text/format.h"

extern char16_t gUiYesNoText[kEngTextLimit]; // the open box's question
extern int32_t gUiYesNoAnswer;               // 1 yes, 0 no; 0 when a box opens
extern uint8_t gUiYesNoDialogArt;            // 1: the dialog art is the background
extern int32_t gUiYesNoBackground;           // its image slot, 0 the framed look

inline constexpr int kYesNoDialogArtImage = 46100;
inline constexpr int kYesNoShowPriority = 300;
// A box left unanswered this long closes with "no".
inline constexpr int64_t kYesNoTimeoutMs = 3'000'000;

// Shows the box with the question as it stands; answers 1 yes, 0 no. With
// hideCurrent the screen built last closes while the box is open (with the
// command bar when it is the map). A box asked for while one is open answers
// no at once: there is one question and one answer.
int ShowYesNoBoxText(bool hideCurrent, const char16_t* question);
// True while a box is open.
bool YesNoBoxOpen();

void BuildYesNoBox(int window);
void PaintYesNoBox(int window);
// The click of both buttons: id 2 yes, id 1 no.
void AnswerYesNo(int id);
// The box's rectangle on the screen for the current question and background.
EngRect_s GetYesNoBoxRect();

// The close query: asks "Exit the game ?" over the map (closing the combat
// screen first); true when the program is to end. A close asked for while
// a question is open is asked once that question is answered.
bool AskExitGame();
// The main menu's exit: ends the main loop without asking.
void QuitProgram();
