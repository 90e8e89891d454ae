#pragma once
// The map screen (screen ' '): its engine window lies under the command
// bar's 135-pixel band and fills the rest of the screen. Each build loads the
// map's images where missing, then, while a hex is selected, lists the
// selection in the side-panel column and builds at most one side panel,
// chosen from the panel flags (shell/map/panel_flags.h) in a fixed order.
// Without a panel the command bar shows; with one it hides, and the panel's
// column reaches the top of the screen.
//
// The panels themselves are built by the panels' own code, which installs
// its builders in gMapPanelBuilders; a panel whose builder is not installed
// is still chosen (it hides the command bar) but adds nothing.
#include <cstdint>

// The x of the map's key buttons: off every screen, so that they answer only
// their keys.
inline constexpr int kHiddenKeyButtonX = 99999;

// The panels in the order in which their flags are tested.
enum class MapPanel_e : uint8_t {
    None,
    LeaderPick,
    Toe,
    SupportUnits,
    ReserveAir,
    NewHq,
    AirGroupList,
    AirUnit,
    Element,
    Leader,
    BuildUnit,
    City,
    UnitToe,
    UnitDetail,
};

// The builders of the side panels and of the hex unit list, each called
// with the map window's index while the element origin is the top-left of
// the screen (moved right by gUiLayoutOffsetX). Null: not built yet.
struct MapPanelBuilders_s {
    void (*hexUnitList)(int window) = nullptr;
    void (*leaderPick)(int window) = nullptr;
    void (*toe)(int window, int obType) = nullptr;
    void (*supportUnits)(int window) = nullptr;
    void (*reserveAir)(int window) = nullptr;
    void (*newHq)(int window) = nullptr;
    void (*airGroupList)(int window) = nullptr;
    void (*airUnit)(int window) = nullptr;
    void (*element)(int window) = nullptr;
    void (*leader)(int window) = nullptr;
    void (*buildUnit)(int window) = nullptr;
    void (*city)(int window) = nullptr;
    void (*unitToe)(int window) = nullptr;
    void (*unitDetail)(int window) = nullptr;
};
extern MapPanelBuilders_s gMapPanelBuilders;
// Opens the order of battle display (the panels install it); null: nothing.
extern void (*gOpenObDisplayHook)();
// The build-new-unit command (the panels install it); null: not built yet.
extern void (*gStartBuildNewUnitHook)();

// The side-panel column: from 220 pixels left of the screen's right edge to
// 10 pixels left of it, from y 145 to 10 pixels above the bottom.
inline constexpr int kPanelColumnTop = 145;
inline constexpr int kPanelColumnMargin = 10;

// The map's own pictures.
inline constexpr int kJumpMapImageId = 1101;
inline constexpr int kRedLineVImageId = 1911, kRedLineHImageId = 1912;
extern int32_t gUiRedLineVImage, gUiRedLineHImage;
// Forgets the slots of the map's own pictures (the jump map and its red
// lines): a new image table holds none of them, and the map loads them
// again when it opens.
void ForgetMapImages();

// The panel that the flags choose now (None: no panel).
MapPanel_e ChooseMapPanel();

// Builds the panel that the flags choose now: a panel that closes itself
// while it is being built hands the column over to the next one.
void BuildChosenMapPanel(int window);

// The build callback of the map screen.
void BuildMapScreen(int window);

// Closes one level of side panel (Esc, clicks, the end of turn, panels).
void CloseMapPanel();
// The callback of every side panel's close button.
void OnMapPanelClose(int id);

// The mouse wheel over the map screen: over an open panel it scrolls a
// scrollable panel's list by 2 rows; else it zooms in (forward) or out.
// The wheel's delta is used up either way.
void HandleMapWheel();

// The view keys of the map: '+' and '=' zoom in, '-' out (while the map
// shows); the arrows scroll the view by 100 world units and the centre hex
// by 2 (not while the turn is processed or the computer side moves). Added
// by each build as invisible buttons of the map window; every other map key
// is the hot-key window's (shell/map/map_hot_keys.h).
void AddMapViewKeys(int window);
// The arrow keys' step: view centre by 2 hexes, origin by 100 in each
// direction given (-1, 0, 1), clamped; map and command bar rebuilt.
void ScrollMapByKey(int dx, int dy);

// Installs the map screen's steps into the main loop (edge scrolling).
void InstallMapScreenSteps();
