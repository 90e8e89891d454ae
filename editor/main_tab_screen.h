#pragma once
// The editor's Main tab '&': what is open; with a scenario open its
// settings and global commands (editor/main/); with the generic data (or a
// scenario that keeps its own copy) the choice of generic tables to save or
// update. Every build resets the other tabs' current records and the map's
// zoom and mode, and sets the editor's 2000 location slots.
void BuildEditorMainScreen(int window);
void PaintEditorMainScreen(int window);
