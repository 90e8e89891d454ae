/*
 * Holds the table of the game's screens and registers them with the engine's gui.
 * RegisterGameScreens loads the shared scroll bar art, walks kScreens through RegisterRow and then
 * sets up the map grid, shapes, random streams and name table. Other folders may replace a row's
 * build and paint through InstallScreenCallbacks, which must happen before registration to reach
 * the gui. The remaining functions open, place, close and query screens by key, and paint the
 * tiled background and the framed page. Keys index arrays of 128 entries, so they must stay in the
 * 7-bit range.
 */
#include "shell/screen_registry.h"

#include <algorithm>

#include "engine/media/draw.h"
#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/gui/input_box.h"
#include "engine/gui/screen_keys.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "shell/art/splash.h"
#include "shell/files/file_screens.h"
#include "shell/later_steps.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_click.h"
#include "shell/map/paint/map_paint.h"
#include "shell/map/map_screen.h"
#include "shell/menus/credits_screen.h"
#include "shell/menus/game_options_screen.h"
#include "shell/menus/hot_key_list_screen.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/menus/preferences_screen.h"
#include "shell/names/name_abbreviator.h"
#include "shell/startup.h"
#include "shell/yes_no_box.h"
#include "state/records/random_streams.h"
#include "state/hooks/start_hooks.h"

uint8_t gUiMapScreenActive = 0;
uint8_t gUiInfoScreenUp = 0;
int32_t gUiViewCentreX = 0, gUiViewCentreY = 0;
int32_t gMapHexSize = 50;
EngShapeTexture_c gMapDimShape, gCommandBarDimShape;
EngShapeTexture_c gSmallDimShape;
EngShapeCache_c gMapHexShapes(kEngShapeHex);

namespace {

// The base of a small id range: the sheet itself has this id, and the cells cut from it are
// addressed as base + 1 to + 3 and + 5 to + 7.
constexpr int kScrollBarImage = 48000;
constexpr int kBackgroundTileImage = 47000;
constexpr int kFramedPageArtImage = 2005;
constexpr uint32_t kInputBoxColour = 0xFF00F000;
constexpr int kYesNoWidth = 202, kYesNoHeight = 107;
constexpr int kMapColumns = 184, kMapRows = 140, kMapCell = 50, kMapOddRowsShifted = 2;
constexpr int kNormalZoom = 4000;
constexpr int kSmallDimSize = 20;
// The ring width of the map's hexagon shapes by hex width on the screen.
constexpr struct { int width, ring; } kHexRings[] = {{10, 2}, {20, 2}, {40, 2}, {50, 3}, {60, 3}};

// The screens opened on the centred layout area.
bool gOpenedCentred[128] = {};

using P = ScreenPlace_e;
// Doubles as the mark of a screen without content: IsScreenBuilt compares the build function with
// it.
constexpr EngScreenFn E = BuildEmptyScreen;

// The screens, in the order of registration but for the first three rows.
// Screens whose content comes later have the empty build and no paint.
constexpr ScreenRow_s kScreens[] = {
    // key  role                               build          paint                   after  move     click
    // prio place
    {' ', "map", BuildMapScreen, PaintMapScreen, DimMapScreen, OnMapMouseMove, OnMapClick, 200, P::MapArea},
    {'!', "map command bar", BuildMapCommandBar, PaintMapCommandBar, DimCommandBar, nullptr, nullptr, 200,
     P::CommandBar},
    {'"', "tool-tip screen", nullptr, nullptr, nullptr, nullptr, nullptr, 500, P::Full},
    {'%', "main menu", BuildMainMenuScreen, PaintMainMenuScreen, nullptr, nullptr, nullptr, 200, P::Full},
    {'&', "editor main screen", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'\'', "editor: units", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {',', "editor: formation types", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'/', "editor: devices", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'4', "editor: ground elements", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'1', "editor: aircraft", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'9', "editor: air groups", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'8', "editor: locations", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {':', "editor: leaders", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'(', "pick list: ground element", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {')', "pick list: formation", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'*', "pick list: HQ unit", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'+', "pick list: nationality", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'-', "pick list: formation type", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'.', "pick list: formation class", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'0', "pick list: device type", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'5', "pick list: element type", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'6', "pick list: weapon facing", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'7', "pick list: device", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'3', "pick list: aircraft type", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'2', "pick list: aircraft", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'?', "pick list: factory type", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'<', "pick list: rank", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'=', "pick list: unit", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {';', "pick list: leader", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'>', "pick list: air group size", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'@', "pick list: factory city", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'Y', "hot-key list", BuildHotKeyListScreen, PaintFramedPage, nullptr, nullptr, nullptr, 200, P::Full},
    {'D', "losses", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'E', "production", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'F', "city production", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'X', "weather zones", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'G', "air doctrine", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'H', "order of battle display", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'S', "victory points", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'i', "final result", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'T', "reinforcements and withdrawals", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'J', "load game", BuildFileScreen, PaintFileScreen, nullptr, nullptr, nullptr, 200, P::Full},
    {'I', "save game", BuildFileScreen, PaintFileScreen, nullptr, nullptr, nullptr, 200, P::Full},
    {'P', "scenario list", BuildFileScreen, PaintScenarioListScreen, nullptr, nullptr, nullptr, 200, P::Full},
    {'L', "preferences", BuildPreferencesScreen, PaintPreferencesScreen, nullptr, nullptr, nullptr, 200,
     P::Full},
    {'M', "game options", BuildGameOptionsScreen, PaintGameOptionsScreen, nullptr, nullptr, nullptr, 300,
     P::Full},
    {'n', "server login", E, nullptr, nullptr, nullptr, nullptr, 300, P::Full},
    {'o', "server games", E, nullptr, nullptr, nullptr, nullptr, 300, P::Full},
    {'p', "server challenge, first page", E, nullptr, nullptr, nullptr, nullptr, 300, P::Full},
    {'q', "server challenge, second page", E, nullptr, nullptr, nullptr, nullptr, 300, P::Full},
    {'N', "yes/no box", BuildYesNoBox, PaintYesNoBox, nullptr, nullptr, nullptr, 200, P::YesNoBox},
    {'W', "combat", E, nullptr, nullptr, nullptr, nullptr, 400, P::Full},
    {'V', "unit screen", E, nullptr, nullptr, nullptr, nullptr, 300, P::UnitScreen},
    {'U', "graphics loading", BuildGraphicsLoadingScreen, PaintGraphicsLoadingScreen, nullptr, nullptr,
     nullptr, 200, P::Full},
    {'Z', "report: units", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'[', "report: battles", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'\\', "report: leaders", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'`', "editor CSV export and import", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {']', "report: air groups", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'c', "report: HQs", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'_', "report: locations", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'d', "withdrawal list (editor)", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'a', "log viewer", E, PaintFramedPage, nullptr, nullptr, nullptr, 200, P::Full},
    {'b', "computer-opponent scripts", E, nullptr, nullptr, nullptr, nullptr, 200, P::Full},
    {'e', "background", E, PaintBackgroundScreen, nullptr, nullptr, nullptr, 50, P::Full},
    {'f', "pop-up menu", E, nullptr, nullptr, nullptr, nullptr, 250, P::Full},
    {'g', "locate", E, nullptr, nullptr, nullptr, nullptr, 250, P::Full},
    {'h', "unit supply detail", E, nullptr, nullptr, nullptr, nullptr, 250, P::Full},
    {'^', "report: equipment", E, nullptr, nullptr, nullptr, nullptr, 250, P::Full},
    {'j', "formation inventory", E, nullptr, nullptr, nullptr, nullptr, 250, P::Full},
    {'k', "equipment comparison", E, nullptr, nullptr, nullptr, nullptr, 250, P::Full},
    {'l', "report functions", E, nullptr, nullptr, nullptr, nullptr, 250, P::Full},
    {'m', "change aircraft", E, nullptr, nullptr, nullptr, nullptr, 250, P::Full},
    {'O', "credits", BuildCreditsScreen, PaintCreditsScreen, nullptr, nullptr, nullptr, 300, P::Full},
};

// Place and size of a row at registration (a width or height of 0 follows
// the screen's).
EngRect_s PlaceOf(ScreenPlace_e place) {
    // The result uses the rectangle as left, top, width and height, not as two corners. On a 1024
    // by 768 screen the yes/no box gets {411, 330, 202, 107}, the odd half pixel being cut off.
    const int w = gScreenWidth, h = gScreenHeight;
    switch (place) {
    case P::MapArea:
        return {0, kCommandBarHeight, 0, 0};
    case P::CommandBar:
        return {0, 0, 0, kCommandBarHeight};
    case P::YesNoBox:
        return {(w - kYesNoWidth) / 2, (h - kYesNoHeight) / 2, kYesNoWidth, kYesNoHeight};
    case P::UnitScreen:
        return {90, 120, 610, 630};
    case P::Full:
        break;
    }
    return {0, 0, 0, 0};
}

// The callbacks the screens of the other folders installed over their rows.
struct ScreenCallbacks_s {
    // An entry counts as installed when build is set; paint may be null and then means no
    // painting.
    EngScreenFn build = nullptr, paint = nullptr;
};
ScreenCallbacks_s gInstalled[128];

void RegisterRow(const ScreenRow_s& row) {
    const EngRect_s at = PlaceOf(row.place); // left, top, width, height
    // An installed build brings its own paint with it, and the two replace the row's pair as a
    // unit. Priority, place, after-draw and mouse callbacks still come from the row.
    const ScreenCallbacks_s* mine =
        row.key > 0 && gInstalled[int(row.key)].build != nullptr ? &gInstalled[int(row.key)] : nullptr;
    EngGuiInfo_s* e = gGuiData.AddScreen(row.key, mine != nullptr ? mine->build : row.build, row.priority,
                                         at.left, at.top, at.right, at.bottom);
    // Without an entry there is nothing to attach callbacks to; the registration goes on with the
    // next row.
    if (e == nullptr) return;
    gGuiData.SetBeforeDraw(row.key, mine != nullptr ? mine->paint : row.paint);
    gGuiData.SetAfterDraw(row.key, row.afterDraw);
    gGuiData.SetMouseMove(row.key, row.mouseMove);
    gGuiData.SetClick(row.key, row.click);
}

// The close query of the main window. A yes ends the main loop, which then
// shuts down; the window stays until shut-down releases the device.
bool CloseQuery() {
    AskExitGame();
    return false;
}

void CreateMapGrid() {
    // The map can't work without its grid, so a failed creation is reported as a fatal error
    // rather than returned.
    if (!EngGridCreate(gMapGeometry, nullptr, kMapColumns, kMapRows, kMapCell, kMapCell,
                       kMapOddRowsShifted)) {
        EngPresentIfFullscreen(0);
        EngFatalError(u"Error: Can't init new map", nullptr);
    }
}

int SlotOf(int imageId) {
    // Folds negative results into 0, so callers have one value to test for an image that isn't
    // loaded.
    const int slot = EngImageSlot(imageId);
    return slot > 0 ? slot : 0;
}

} // namespace

std::span<const ScreenRow_s> GameScreenTable() {
    return kScreens;
}

const ScreenRow_s* FindScreenRow(int key) {
    // Returns the first row with the key, so a key must appear once in the table; a second row
    // with it would not be found here.
    for (const ScreenRow_s& row : kScreens)
        if (row.key == key) return &row;
    return nullptr;
}

void BuildEmptyScreen(int window) {
    // A screen without content still becomes the active one, which keeps gActiveScreenId in step
    // with what was opened.
    if (const EngGuiInfo_s* e = gGuiData.EntryAt(window)) gActiveScreenId = char(e->key);
}

void LoadScrollBarArt() {
    // A second call does nothing once the sheet has a slot. If loading fails, no cells are defined
    // and the skin's slots stay 0.
    if (SlotOf(kScrollBarImage) > 0) return;
    const int parent = EngLoadImage(u"gui/scrollerbar.bmp", kScrollBarImage, 0xFFFF00FF, 0, false);
    if (parent <= 0) return;
    // Cells are 17 pixels square. The second row starts at y = 18, one pixel below the first, and
    // its ids start at base + 5.
    EngDefineSubImages(parent, 17, 17, 3, 0, 0, 0, kScrollBarImage + 1, 0, 0, 0);
    EngDefineSubImages(parent, 17, 17, 3, 0, 18, 0, kScrollBarImage + 5, 0, 0, 0);
}

void OpenScreenCentred(int key) {
    if (key < 0 || key >= 128) return;
    // The flag is set after a successful open, so a failed one leaves the record of how the screen
    // was last opened.
    if (EngGuiOpenScreenCentred(&gGuiData, key, nullptr, 0) != nullptr) gOpenedCentred[key] = true;
}

void OpenScreenAtOldPlace(int key) {
    if (key < 0 || key >= 128) return;
    // Clears the flag that OpenScreenCentred sets, so ScreenOpenedCentred tells which of the two
    // functions last opened the screen.
    if (EngGuiOpenScreen(&gGuiData, key, nullptr, 0, -1, -1, -1, -1) != nullptr) gOpenedCentred[key] = false;
}

bool ScreenOpenedCentred(int key) {
    return key >= 0 && key < 128 && gOpenedCentred[key];
}

// Depends on the screen size, so it has to run again when that changes; the small shape has a
// fixed size and is built apart from it.
void BuildDimmingShapes() {
    const int w = gScreenWidth, h = gScreenHeight;
    // The height is at least 1, even on a screen no taller than the command bar, so the shape is
    // never built with zero or negative rows.
    gMapDimShape.Build(w, std::max(1, h - kCommandBarHeight), kDimShapeColour, false);
    gCommandBarDimShape.Build(w, kCommandBarHeight, kDimShapeColour, false);
}

// RegisterRow reads the installed pair just once, at registration. A later call alters what
// IsScreenBuilt answers but not the callbacks the gui already holds.
void InstallScreenCallbacks(char key, EngScreenFn build, EngScreenFn paint) {
    if (key <= 0 || build == nullptr) return;
    gInstalled[int(key)] = {build, paint};
}

void ClearInstalledScreenCallbacks() {
    // Resets the entries of this file alone; screens that are registered keep the callbacks they
    // were given.
    for (auto& installed : gInstalled)
        installed = {};
}

bool ScreenWindowShown(int key) {
    // A window priority above 0 is the sign of a shown window that CloseInfoScreens uses as well.
    return EngWindowPriorityByKey(key) > 0;
}

bool IsScreenBuilt(int key) {
    const ScreenRow_s* row = FindScreenRow(key);
    if (row == nullptr) return false;
    // Follows the same preference as RegisterRow: an installed build goes before the row's. A row
    // that starts with the empty build therefore counts as built once another folder supplies its
    // own. The mask keeps the index inside the 128 entries.
    const EngScreenFn build =
        gInstalled[key & 0x7F].build != nullptr ? gInstalled[key & 0x7F].build : row->build;
    return build != BuildEmptyScreen;
}

// Expects the screen size to be known already, since the places and dimming shapes are computed
// from it, and the installed callbacks to be in place.
void RegisterGameScreens() {
    gEngDx9Hooks.close = CloseQuery;

    LoadScrollBarArt();
    EngBarSkin_s skin{};
    // The art must be loaded before this, because the skin stores image slots and not ids. A
    // missing cell gives slot 0.
    skin.track = SlotOf(kScrollBarImage + 3);
    skin.thumbStart = SlotOf(kScrollBarImage + 5);
    skin.thumbMiddle = SlotOf(kScrollBarImage + 6);
    skin.thumbEnd = SlotOf(kScrollBarImage + 7);
    skin.firstArrow = SlotOf(kScrollBarImage + 1);
    skin.secondArrow = SlotOf(kScrollBarImage + 2);
    gGuiData.SetDefaultSkin(skin);

    for (const ScreenRow_s& row : kScreens) {
        // The tool-tip row stands third in the table but is registered after the others, so the
        // loop passes over it.
        if (row.key == '"') continue; // last, below
        RegisterRow(row);
        // The input box is no row of the table. Its window is created right after the main menu,
        // ahead of the editor rows, and thus takes its place in the order at this point.
        if (row.key == kScreenMainMenu) {
            gInputBox.CreateWindow(kInputBoxWindowKey);
            gInputBox.textColour = kInputBoxColour;
            gInputBox.caretColour = kInputBoxColour;
        }
        if (row.key == 'N')
            if (EngGuiInfo_s* e = EngGuiFindScreen(&gGuiData, 'N')) e->backColour = 0;
    }

    // The result is used without a null test, so the '"' row must remain in kScreens.
    RegisterRow(*FindScreenRow('"'));
    gGuiData.SetToolTipScreen('"');
    if (EngGuiInfo_s* e = EngGuiFindScreen(&gGuiData, '"')) e->backColour = 0;
    // The tool-tip screen is opened here at start-up; the transparent flag follows because it is
    // set on the window by key.
    EngGuiOpenScreen(&gGuiData, '"', nullptr, 0, -1, -1, -1, -1);
    EngSetWindowFlags('"', kEngWinTransparent);

    CreateMapGrid();
    for (const auto& r : kHexRings)
        gMapHexShapes.SetBorderWidth(r.width, r.ring);
    gSmallDimShape.Build(kSmallDimSize, kSmallDimSize, kDimShapeColour, false);
    BuildDimmingShapes();
    // The cell sizes are written after the zoom call, so the map starts with 50-pixel cells
    // whatever that call computed. gMapHexSize has to agree with them.
    EngGridSetZoom(gMapGeometry, kNormalZoom);
    gMapHexSize = kMapCell;
    gMapGeometry.cellWidth = kMapCell;
    gMapGeometry.cellHeight = kMapCell;
    gUiViewCentreX = 65;
    gUiViewCentreY = 80;

    // The streams have to exist before they can be reset.
    CreateRandomStreams();
    ResetRandomStreams();

    // Needed before the first call of AbbreviateUnitName. Running it twice does no harm to the
    // table, as AddAbbreviation overwrites a word's earlier short form.
    gNameAbbreviator.FillAbbreviationTable();
}

// Takes a window number, not a key, and finds the key through the entry. The new numbers are only
// stored until EngGuiApplyLayout is called with that key, so the four fields are set first.
// Returns false when the window belongs to no screen.
bool PlaceScreen(int window, int x, int y, int w, int h) {
    EngGuiInfo_s* e = gGuiData.EntryAt(window);
    if (e == nullptr) return false;
    e->x = x;
    e->y = y;
    e->w = w;
    e->h = h;
    EngGuiApplyLayout(&gGuiData, e->key);
    return true;
}

void CloseInfoScreens() {
    if (gUiMapScreenActive == 0) return;
    if (EngWindowPriorityByKey(kScreenMap) > 0) {
        CloseMapPanel();
        CloseMapPanel();
    }
    // Walks the character codes from 'D' to 'q', which takes in the reports and options but not
    // the map, command bar, tool tip, main menu or the editor's pages with lower codes. Codes
    // without a screen, such as 'K' in the table, are skipped by the first test. A new screen with
    // a key in this range will be closed here too.
    for (int key = 'D'; key <= 'q'; ++key)
        if (EngGuiFindScreen(&gGuiData, key) != nullptr && EngWindowPriorityByKey(key) > 0)
            EngGuiCloseScreen(&gGuiData, key);
}

void RepaintBackground() {
    // Opens the 'e' row, whose paint is PaintBackgroundScreen, and closes it in the same call, so
    // the background screen does not stay open.
    EngGuiOpenScreen(&gGuiData, 'e', nullptr, 0, -1, -1, -1, -1);
    EngGuiCloseScreen(&gGuiData, 'e');
}

void PaintBackgroundScreen(int window) {
    // The tile is loaded at the first paint and found by its id afterwards.
    int slot = SlotOf(kBackgroundTileImage);
    if (slot == 0)
        slot = EngLoadImage(u"//gui//MainMenuTile.bmp", kBackgroundTileImage, 0xFFFFFFFF, 0, false);
    if (slot <= 0 || gImage == nullptr) return;
    const EngImage_s& tile = gImage[slot];
    // A tile without width or height would never advance the loops below, so they must not start.
    if (tile.width <= 0 || tile.height <= 0) return;
    EngRect_s clip;
    EngWindowClip(window, &clip);
    // Tiling starts at -10 and ends 10 pixels past the screen. At a width of 1024 with 256-pixel
    // tiles, columns start at -10, 246, 502, 758 and 1014, and the last is cut at 1034 or at the
    // window's clip, whichever is less.
    const int right = gScreenWidth + 10, bottom = gScreenHeight + 10;
    for (int y = -10; y < bottom; y += tile.height)
        for (int x = -10; x < right; x += tile.width) {
            // The last tiles of a row or column are cut to what remains.
            const EngRect_s cut{std::max(x, clip.left), std::max(y, clip.top),
                                std::min({x + tile.width, right, clip.right}),
                                std::min({y + tile.height, bottom, clip.bottom})};
            // Tiles wholly outside the clip leave an empty or reversed rectangle and are not
            // drawn.
            if (cut.right <= cut.left || cut.bottom <= cut.top) continue;
            EngDrawImageEx(slot, float(x), float(y), &cut, 0xFFFFFFFF, 0.0f, kNormalZoom, false, nullptr);
        }
}

void PaintFramedPage(int window) {
    (void)window;
    // Without the page art a frame is drawn first in its stead; the page's own frame follows in
    // both cases and has to come second to lie on top.
    if (SlotOf(kFramedPageArtImage) == 0) DrawPopupFrame(EngRect_s{}, true, 0);
    // Inset by 11 pixels on the four sides of the layout area: a layout 1024 wide at offset 0
    // gives a page from 11 to 1013. The offsets move the page along with a centred layout.
    const EngRect_s page{gUiLayoutOffsetX + 11, gUiLayoutOffsetY + 11, gUiLayoutOffsetX + gUiLayoutWidth - 11,
                         gUiLayoutOffsetY + gUiLayoutHeight - 11};
    DrawPopupFrame(page, false, 0);
}
