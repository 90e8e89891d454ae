#pragma once
// What the shell gives the rules: the command-line switches, the processing
// pump with its exit exception, the waits, and the installation of the
// shell's functions into the rules' hooks (state/hooks/ui_hooks.h and the
// screen steps of state/hooks/start_hooks.h): prompts, the yes/no box, the
// display actions of the pop-ups and the volumes.
#include "engine/gui/event_wait.h"
#include "state/hooks/ui_hooks.h"

#include <cstdint>
#include <string>
#include <vector>

// The exception that ends long processing when the program is being closed
// meanwhile: the engine's own, so that one catch in the main loop serves the
// engine's modal loops and the rules alike.
inline constexpr const char* kExitException = kEngExitException;

// The developer marker file in "dat" that, with "-debugMode", turns debug
// mode on.
inline constexpr char16_t kDebugMarkerFile[] = u"devmode.txt";

extern bool gDebugMusic;    // "-debugmusic": song names go to the debug text list
extern uint8_t gAppRunning; // the main loop runs while it is non-zero

// One pass of the window work (input dispatch, event wait, redraws), set by
// the main loop; null while there is no window.
using ShellWindowPump = void (*)();
extern ShellWindowPump gShellWindowPump;

// Opens the final result screen when a side's turn starts with the game
// over; set by the panels that own the screen (null: nothing opens).
extern void (*gOpenFinalResultHook)();
// Closes the combat screen 'W' by its own Exit (the hold ends, its review
// and statistics state is cleared, the map and its bar come back); set by
// the panels that own the screen (null: the keys close nothing).
extern void (*gCloseCombatScreenHook)();
// Closes the locate pop-up 'g' by its own close (the selected unit goes,
// the map and its bar come back); set by the panels that own the pop-up
// (null: the keys only close the screen).
extern void (*gCloseLocateScreenHook)();
// The Multiplayer button's work before the login screen opens (the server
// client, its account and the login mode); set by the server client.
extern void (*gOpenMultiplayerHook)();

// Opens the commander's report from the map; set by the report (null: the
// command reports that it is not available).
extern void (*gOpenCommandersReportHook)();
// Saves the editor's scenario from the map's save command; set by the
// editor (null: the command reports that it is not available).
extern bool (*gSaveEditorScenarioHook)();
// Opens an editor tab (an index of state/settings/editor_flags.h) on a record,
// its list scrolled to it, from the map's unit and air unit panels, which
// have closed the map first; set by the editor (null: the links report that
// they are not available).
extern void (*gOpenEditorRecordHook)(int tabIndex, int record);
// The editor's two formation commands on the map's unit panel ("Rebuild
// Formation", "Formation Supply Level"); set by the editor (null: the
// commands report that they are not available).
extern void (*gRebuildFormationHook)();
extern void (*gFormationSupplyLevelHook)();

// Reads the switches, each found as a case-sensitive substring anywhere in
// the command line: "-debugmusic", "-debugMode" (with the marker file),
// "-bDump", "-randomMode", "-lDump", "-tDump". The last four count only in
// debug mode. Sets gDebugMode, gDebugMusic, gCombatLogOn, gRandomMode,
// gLogisticsLogOn and gTruckLogOn.
void ParseCommandLine(const std::vector<std::string>& args);
void ParseCommandLine(int argc, const char* const* argv);
// The six switches, in the order above.
inline constexpr const char* kCommandLineSwitches[] = {"-debugmusic", "-debugMode", "-bDump",
                                                       "-randomMode", "-lDump",     "-tDump"};

// The shell's processing pump: one pass of the window work; throws
// kExitException when a computer-controlled side is moving and gAppRunning
// has been cleared.
void ShellPumpWhileProcessing(int flag);

// Busy-waits n hundredths of a second on the clock without handling any
// message (a window closed meanwhile is seen at the next pump); returns at
// once while the computer side moves and the Combat Resolution Message
// Level is below 1.
void ShellWaitHundredths(int hundredths);

// Puts the shell's pump, waits, prompts, yes/no box, display actions and
// screen steps into the rules' hooks.
void InstallShellHooks();
// Takes them out again at shut-down: the rules' hooks go back to their
// headless defaults, and nothing reaches a program no longer running (its
// fatal error, its closing test).
void RemoveShellHooks();
// The display actions that the pop-ups and the settings ask for.
void ShellDisplay(UiDisplay_e action, int arg);

// Start-up and shut-down of the settings files.
void ShellLoadSettings();
bool ShellWriteSettings();
