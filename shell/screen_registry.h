#pragma once
// Every screen of the program is an engine screen named by one character.
// RegisterGameScreens registers them all once at start-up from the one table
// in screen_registry.cpp (key, build, paint and other callbacks, priority,
// place), sets the close query, the scroll-bar skin and the tool-tip
// screen, and creates the map grid and the saved random streams. The small
// helpers here place, close and back screens.
//
// The screen built last and the screen an information screen returns to are
// the game state's gActiveScreenId and gReturnScreenId (state/hooks/
// start_hooks.h): the file screens read the same two.
#include <cstdint>
#include <span>

#include "engine/gui/screens.h"
#include "engine/media/shapes.h"

// Where a screen lies when it is registered.
enum class ScreenPlace_e : uint8_t {
    Full,       // (0, 0), the screen's size, following it when it changes
    MapArea,    // (0, 135), the screen's size
    CommandBar, // (0, 0), the screen's width x 135
    YesNoBox,   // centred, 202 x 107
    UnitScreen, // (90, 120), 610 x 630
};

struct ScreenRow_s {
    char key;
    const char* role;
    EngScreenFn build; // null: no build (the tool-tip screen)
    EngScreenFn paint; // before-draw
    EngScreenFn afterDraw;
    EngScreenPointFn mouseMove;
    EngScreenPointFn click;
    int32_t priority;
    ScreenPlace_e place;
};

// The table in the order of registration (the map, its command bar and the
// tool-tip screen stand first for reading; the tool-tip screen is
// registered last).
std::span<const ScreenRow_s> GameScreenTable();
// The row of a key, or null.
const ScreenRow_s* FindScreenRow(int key);

// Set while the map screen or its command bar was built last; editor and
// menu screens clear it.
extern uint8_t gUiMapScreenActive;
// An information screen covers the map.
extern uint8_t gUiInfoScreenUp;
// The hex the map view was last centred on, and the hex size at zoom 1.
extern int32_t gUiViewCentreX, gUiViewCentreY;
extern int32_t gMapHexSize;
// The dimming overlays of the map (W x (H - 135)) and of the command bar
// (W x 135), rebuilt when the screen size changes, in this colour; drawn
// with it as their tint.
extern EngShapeTexture_c gMapDimShape, gCommandBarDimShape;
inline constexpr uint32_t kDimShapeColour = 0x80000000;
// The small 20 x 20 dimming square, built with the two overlays.
extern EngShapeTexture_c gSmallDimShape;
// The map's hexagon shapes, one per hex width on the screen: 10, 20, 40, 50
// and 60 pixels at the five zooms. The small ones take a ring of 2 pixels,
// the large ones 3 (the engine's 6 would fill a small hex).
extern EngShapeCache_c gMapHexShapes;

// The build of a screen whose content comes later: it records the screen as
// the one built last and adds nothing.
void BuildEmptyScreen(int window);

void RegisterGameScreens();
// The build and paint of a screen that another folder (the panels) owns, in
// place of its row's; to be called before RegisterGameScreens.
void InstallScreenCallbacks(char key, EngScreenFn build, EngScreenFn paint);
// Forgets every installed callback: each screen builds from the table again.
void ClearInstalledScreenCallbacks();
// The window of the key shows: it has a priority above 0.
bool ScreenWindowShown(int key);
// The screen of the key has content: its row's build or one installed over
// it is not the empty build.
bool IsScreenBuilt(int key);
// Places the screen of a window index and applies it with its default
// priority to the window; false when the index holds no screen.
bool PlaceScreen(int window, int x, int y, int w, int h);
// While the map screen was built last: closes the map's side panel and
// every shown screen with a key from 'D' to 'q'.
void CloseInfoScreens();
// Opens and closes the background screen 'e', which tiles the backdrop.
void RepaintBackground();
void PaintBackgroundScreen(int window);
// The pop-up frame around the centred layout area inset by 11 pixels.
void PaintFramedPage(int window);
// Loads the scroll-bar art once and cuts its pieces.
void LoadScrollBarArt();
// Opens a screen on the centred 1024-wide layout area and remembers that it
// was opened so, which the re-laying after a resize keeps.
void OpenScreenCentred(int key);
// Opens a screen where it stood last (its registered place the first time).
void OpenScreenAtOldPlace(int key);
// The screen was last opened centred.
bool ScreenOpenedCentred(int key);
// Rebuilds the two dimming overlays for the current screen size.
void BuildDimmingShapes();
