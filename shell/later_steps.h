#pragma once
// The steps that start-up, the main loop and the start of a game call but
// whose screens are built with the map, the editor and the art loading.
// Each is here under its own name and does nothing yet, so that the order of
// the calls around it stands as it will stay; the screen that owns a step
// replaces the body here (or installs its own function into the hook that
// calls it) when it is built. Nothing here pretends to do the work.
//
// Still empty:
//   DrawEditorWindow,
//   OnEditorWindowClick    draw and click of engine window 11, the editor's
//   InstallMapCellCallbacks the map grid's cell callbacks (game start)
//   DrawPathMarker         a hex of the planned move (game start hook)
//   ResetPlannedMoveDisplay the planned-move display back to none (hook of
//                          the land attack)
//   ResetScreenState       the per-game screen state (game start hook)
//   LoadGuiArt             the interface art, when the art loading has not
//                          installed its own (game start hook)

#include <string>

// Engine window callbacks of the fixed windows.
void DrawEditorWindow(int index, int level);
int OnEditorWindowClick(int index, int x, int y, int arg);

// The names of the steps above that are still empty, for the start-up
// report ("" when none is left).
std::string LaterStepsStillEmpty();

// Installs the game-start steps above into the game state's screen hooks;
// a hook that another part of the shell has filled already is kept.
void InstallLaterScreenSteps();
