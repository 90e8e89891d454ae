#pragma once
// The event wait: once per pass of a loop it finds the button under a press,
// highlights the button under the pointer, matches typed hot keys and plays
// the press. Also what ends a modal loop when the program is closing.
#include <cstdint>

// The exception that leaves long processing and modal loops when the program
// is being closed: a C string with this text, as the shell throws it too.
inline constexpr const char* kEngExitException = "Exit Exception";

int EngWaitEvent(bool reportButtons, bool pumpFirst, int sleepMs);

// True once the window was closed (the quit message arrived) or the shell's
// closing check answers true.
bool EngProgramClosing();
void EngSetClosingHook(bool (*fn)());
// Throws kEngExitException when the program is closing.
void EngThrowIfClosing();
// Set by the quit message; cleared only by EngResetInput.
extern bool gEngQuitReceived;

// A message wait: runs the loop of move dispatch, event wait and click
// dispatch until a press, a key or an event result arrives, or, with
// timeoutMs above 0, until that time has passed. Answers the event result
// (-1 for a plain press, a key or the time-out). Throws the exit exception
// when the program closes meanwhile.
int EngWaitForInput(int timeoutMs);
