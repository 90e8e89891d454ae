#pragma once
// The one table of the game's art files: for every picture the loaders read,
// its file name (as the loaders write it), image id, size in pixels, colour
// key and the cuts that make its sub-images, with what the picture shows.
// The art loading walks it in order to load and cut; the art generator of
// the tool draws every file at exactly this size with cells where the cuts
// take them. Keeping both on one table is what makes a cell of the generator
// land under the id that a drawing routine asks for.
//
// Where the loaders leave open which counter sheet serves which art size
// and which sheet row fills which entry of the counter table, the choice is
// written down here too (kCounterArtSizes, kCounterRowEntries).
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kArtMagenta = 0xFFFF00FFu;
// The unit marker sheets' background, the key of their load.
inline constexpr uint32_t kArtMarkerKey = 0xFFFFE1E1u;
// The tile list's key: its files carry no alpha, so the key is written
// without an alpha byte.
inline constexpr uint32_t kArtTileListKey = 0x00FF00FFu;

// When a file is loaded: the groups in the order the loaders take them.
enum class ArtGroup_e : uint8_t {
    Splash,     // the splash picture (start-up)
    ZoomTiles,  // the zoom tile sets (start-up and the map build)
    Terrain,    // seasonal overlays, weather info, dialog art
    Gui,        // the first rows of the GUI table
    Counter,    // counter, stroke, routed and zoom-set sheets
    InfoPanel,  // side-panel art
    UnitStatus, // hex unit list art
    InputBox,   // the text input box
    GuiLate,    // tabs, main menu, option buttons, radio buttons, menu buttons
    Opponent,   // human and computer opponent pictures (only when missing)
    PopupIcons, // the pop-up icon sheet
    Markers,    // the unit marker sheets (start-up)
    Screens,    // loaded by the screens and the engine themselves
    TileList,   // pictures named by the tile list
};

// What a picture shows; the generator draws by it.
enum class ArtLook_e : uint8_t {
    Splash,
    MainMenu,
    ResultPicture,
    StatusIcon,
    Chip,
    Circle,
    UnitBox,
    ExitButtons,
    InputBox,
    TabLine,
    TabCaps,
    GameOptButtons,
    RadioButtons,
    MenuButtons,
    WeatherOverlay,
    WeatherInfo,
    Dialog,
    CounterSheet,
    StrokeSheet,
    Routed,
    ZoomMarks,
    AttacksPossible,
    InfoPanel,
    TabbedBg,
    TabbedButtons,
    GuiButtons,
    SoftFactorButtons,
    Icon,
    Objectives,
    IceInfo,
    UnitStatus,
    UnitBoxBlank,
    NumberStrip,
    Opponent,
    PopupIcons,
    ScrollBar,
    BackgroundTile,
    PopupBackground,
    PopupPiece,
    JumpMap,
    RedLine,
    FileScreen,
    FileButtons,
    Markers,
    TileList,
    TerrainTile,
    MenuPage,     // the framed page behind the credits and the option screens
    RowBar,       // the dark bar behind an option row's label
    ArrowButtons, // the preferences' arrow buttons
    WeatherZones, // the weather zones screen's map of the four zones
};

// One cut (the engine's sub-image definition): count cells of cellW x
// cellH from (x, y), left to right xGap apart, wrapping to the next row
// (yGap below) at rowWidth (0: the picture's width), ids from firstId.
struct ArtCut_s {
    int count = 0, cellW = 0, cellH = 0, x = 0, y = 0, rowWidth = 0;
    int firstId = 0;
    int xGap = 0, yGap = 0;
};

struct ArtFile_s {
    std::string name; // as the loader names it (mixed case, doubled separators)
    int id = 0;
    int width = 0, height = 0;
    uint32_t key = kArtMagenta; // 0: no colour key
    ArtGroup_e group = ArtGroup_e::Screens;
    ArtLook_e look = ArtLook_e::Icon;
    int param = 0;     // side (1 Axis, 2 Soviet), nation, zoom step or cell size by look
    int format = 0;    // texture format (0: the default)
    int sheetCell = 0; // > 0: loaded as a sheet of square cells of this size from id
    std::vector<ArtCut_s> cuts;
    std::string caption;
};

// ---- counter art: which sheet serves which art size ----

// Art size s = 0..6: on the map 6 minus the zoom index; the panels use 6.
// Size 3 (a zoom that is never used) shares size 2's sheets; size 5 has no
// routed marker (a 9-pixel counter leaves no room for one).
struct CounterArtSize_s {
    int counterSheetId; // 15000, 15300, ...
    const char* counterFile;
    const char* strokeFile;
    const char* routedFile; // null: none
};
inline const CounterArtSize_s kCounterArtSizes[7] = {
    {15000, "//units//Counter44x44.tga", "//units//Strokes44x44.tga", "//units//Routed44x44.tga"},
    {15300, "//units//Counter36x36.tga", "//units//Strokes36x36.tga", "//units//Routed36x36.tga"},
    {15600, "//units//Counter28x28.tga", "//units//Strokes28x28.tga", "//units//Routed28x28.tga"},
    {15600, "//units//Counter28x28.tga", "//units//Strokes28x28.tga", "//units//Routed28x28.tga"},
    {15900, "//units//Counter18x18.tga", "//units//Strokes18x18.tga", "//units//Routed18x18.tga"},
    {16200, "//units//Counter9x9.tga", "//units//Strokes10x10.tga", nullptr},
    {17100, "//units//Counter76x76.tga", "//units//Strokes76x76.tga", "//units//Routed76x76.tga"},
};
// The seven rows of a counter sheet fill these entries of the 240-entry
// table of an art size: frames 0-10, type symbols 30-51 (51 the unknown
// unit), size symbols 60-67 and 90-97, movement markers 120-122, info bars
// 150-154, value bars 180-191. The seven stroke cells are the highlight
// markers 210-216.
inline constexpr int kCounterRowCells[7] = {11, 22, 8, 8, 3, 5, 12};
inline constexpr int kCounterRowEntries[7] = {0, 30, 60, 90, 120, 150, 180};
inline constexpr int kCounterStrokeEntry = 210;
inline constexpr int kCounterStrokeCells = 7;
inline constexpr int kCounterEntries = 240;
inline constexpr int kCounterArtSizeCount = 7;
// The target markers: the attack sheets z01..z05 serve art sizes 0, 1, 2,
// 4 and 5 (12 markers each, entry 12 x size + kind).
struct TargetMarkerSheet_s {
    int artSize;
    int firstId;
};
inline constexpr TargetMarkerSheet_s kTargetMarkerSheets[5] = {
    {0, 21010}, {1, 21030}, {2, 21050}, {4, 21070}, {5, 21090}};
// The Soviet partisan counter: the cell after the 22 symbols of the Soviet
// marker sheet.
inline constexpr int kSovietPartisanMarkerId = 10322;
inline constexpr int kAxisMarkerFirstId = 10025;
inline constexpr int kSovietMarkerFirstId = 10300;
inline constexpr int kMarkerCells = 25; // 5 x 5 cells of 100 x 100

// The tile list's pictures and the first id of the first.
inline constexpr int kTileListFirstId = 100000;
inline constexpr int kTileListStep = 100;
inline constexpr int kTileListCell = 80;

// Zoom tile sets: folder, count, first id - 1, tile columns.
struct ZoomTileSet_s {
    const char* gridFolder;
    const char* plainFolder;
    int count;
    int idBase;
    int columns;
    int cell; // art pixels per hex
};
inline constexpr ZoomTileSet_s kZoomTileSets[3] = {
    {"//Zoom2//", "//Zoom2_nogrid//", 63, 1200, 9, 50},
    {"//Zoom4//", "//Zoom4_nogrid//", 12, 1400, 4, 20},
    {"//Zoom5//", "//Zoom5_nogrid//", 4, 1500, 2, 10},
};
inline constexpr int kZoomTileSide = 1024;

// The splash picture and the bar drawn over it.
inline constexpr int kSplashImageId = 100;
inline constexpr const char* kSplashFile = "//Gui//ORVN-SplashscreenOMTalv.bmp";
inline constexpr int kSplashWidth = 1024, kSplashHeight = 768;

// The whole table, in loading order within each group.
inline const std::vector<ArtFile_s>& ArtFileTable();
// The row of a file name (exact), or null.
inline const ArtFile_s* FindArtFile(const std::string& name);
// The rectangles a cut takes, computed as the engine's sub-image definition
// walks them (a cell cut at the row limit is narrower).
struct ArtCellRect_s {
    int id, x, y, w, h;
};
inline std::vector<ArtCellRect_s> ArtCutCells(const ArtCut_s& cut, int pictureWidth);
// The file name as it lies under the art folder: separators single, leading
// ones dropped, and the folders of one name in different cases written as
// one (the loaders' names are looked up without regard to case).
inline std::string ArtDiskName(const std::string& name);

#include "shell/art/art_layout_table.h"
