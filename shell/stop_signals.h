#pragma once
// SIGTERM and SIGINT end the windowed game as its quit message does: the
// main loop ends (a modal box or the computer's turn unwinds) and shut-down
// writes the settings. Only the window's own close asks "Exit the game ?":
// a signal has nobody to answer it. A --turns run puts its own handlers in
// place of these (shell/headless_run.h).
void InstallStopSignals();
void RemoveStopSignals();
// The signal that ended the program, 0 for none.
int StopSignalReceived();
