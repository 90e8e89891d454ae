#pragma once
// The game's art loading: every GUI picture, sheet and cut that the drawing
// code names by image id, loaded once from the art folder by the one table
// of shell/art/art_layout.h, and the slot tables that the map, the counters
// and the panels read (where two sheets share an id, their slots are taken
// right after each load, so the id alone does not tell them apart).
#include <cstdint>
#include <string>
#include <vector>

#include "shell/art/art_layout.h"

// 1 once the zoom tile sets are named (the last tile's file is there);
// below 1 they are not yet.
extern int32_t gUiMapTilesLoaded;
// LoadGuiArt has run (it runs once).
extern uint8_t gUiGuiArtLoaded;

// Seasonal overlays of the hexes: the land table (entry 120 x size + 40 x
// ground condition + terrain class offset + 1 .. 10, size 2 or 5) and the
// two ice tables (entry 20 x size + 0 .. 9). Slots; 0 no art.
// (Entries run to 120 x 5 + 40 x 3 + 30 + 10.)
inline constexpr int kLandWeatherEntries = 761;
inline constexpr int kIceWeatherEntries = 120;
extern int32_t gUiLandWeatherArt[kLandWeatherEntries];
extern int32_t gUiIceWeatherArt[2][kIceWeatherEntries];
// The four weather pictures of the command bar (ids 46351-46354).
extern int32_t gUiWeatherInfoArt[4];
// Counter art by art size (0..6) and entry (0..239), the routed marker by
// art size, the target markers by 12 x art size + kind. Slots.
extern int32_t gUiCounterArt[kCounterArtSizeCount][kCounterEntries];
extern int32_t gUiRoutedArt[kCounterArtSizeCount];
extern int32_t gUiTargetMarkerArt[12 * kCounterArtSizeCount];
// The pop-up icons 20, 24 and 26 of the map.
extern int32_t gUiPopupIconSlots[3];
// The hexside arrow textures by zoom step (2000, 4000, ... 12000), direction
// and colour index.
extern int32_t gUiHexsideArrowArt[6][6][5];
// Makes one hexside arrow texture for the grid's current zoom; answers its
// slot (0 or less: none). Set by the map drawing; none until then.
extern int32_t (*gCreateHexsideArrowTextureHook)(int colourIndex, int direction);

// Loads a table row: the picture under its id with its key and format, then
// its cuts (or its square tiles for a sheet row). Answers the picture's slot
// (for a sheet row the number of tiles), 0 when it did not load.
int LoadArtRow(const ArtFile_s& row);
// The slot of the sub-image with the id cut from the picture in `parent`,
// 0 when there is none.
int SubImageSlot(int parent, int id);

// The whole GUI art, once; also the build of the graphics loading screen.
void LoadGuiArt();
void LoadTerrainArt();
void LoadCounterArt();
void LoadInfoPanelArt();
void LoadUnitStatusArt();
// Names the zoom tile sets (with or without the hex grid by the preference)
// under their ids; each tile is read from its file when first looked up by
// id (EngImageSlot). `step` is called after each tile.
void LoadZoomTiles(void (*step)());
// The tile list "tvinit.txt": each listed picture as 80 x 80 tiles from
// id 100000, 100 ids apart for the pictures that load. Answers the number of
// pictures loaded. A line longer than the limit, or one that names no file
// that loads, takes no ids.
int LoadTileList(const std::vector<uint8_t>& text);
// The unit marker sheets; `step` after each. Sets the Soviet partisan counter.
void LoadUnitMarkers(void (*step)());

// Forgets what was loaded (tests; the images themselves belong to the table).
void ResetArtLoading();
// The art files of the table that did not load, by their names as the
// table holds them, in the order they were tried.
const std::vector<std::string>& MissingArtFiles();
// One line that names what art is missing ("3 art files did not load:
// gui/savemenu.bmp, ..."); empty when everything tried loaded.
std::string MissingArtLine();
