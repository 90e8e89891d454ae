#include "shell/art/art_loading.h"

#include <cstdio>

#include "engine/files/data_path.h"
#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "engine/gui/input_box.h"
#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "ground/move/counter_image.h"
#include "state/settings/preferences.h"

int32_t gUiMapTilesLoaded = 0;
uint8_t gUiGuiArtLoaded = 0;
int32_t gUiLandWeatherArt[kLandWeatherEntries] = {};
int32_t gUiIceWeatherArt[2][kIceWeatherEntries] = {};
int32_t gUiWeatherInfoArt[4] = {};
int32_t gUiCounterArt[kCounterArtSizeCount][kCounterEntries] = {};
int32_t gUiRoutedArt[kCounterArtSizeCount] = {};
int32_t gUiTargetMarkerArt[12 * kCounterArtSizeCount] = {};
int32_t gUiPopupIconSlots[3] = {};
int32_t gUiHexsideArrowArt[6][6][5] = {};
int32_t (*gCreateHexsideArrowTextureHook)(int colourIndex, int direction) = nullptr;

namespace {

constexpr int kTileListLineLimit = 3071;
// Tiles by set (with and without the grid) and id - 1200.
bool gZoomTileTried[2][320] = {};
bool gZoomTileMissingLogged = false;
std::vector<std::string> gArtMissing;

void NoteMissingArt(const std::string& name) {
    for (const std::string& n : gArtMissing)
        if (n == name) return;
    gArtMissing.push_back(name);
}

std::u16string WideFromUtf8(const std::string& s) {
    bool ok = false;
    return EngUtf8ToUtf16(s, &ok);
}

// The slot of the picture last loaded under a row's name, by row.
int LoadRowPicture(const ArtFile_s& row) {
    const std::u16string name = WideFromUtf8(row.name);
    return EngLoadImage(name.c_str(), row.id, row.key, row.format, false);
}

void CutRow(const ArtFile_s& row, int slot) {
    for (const ArtCut_s& c : row.cuts)
        EngDefineSubImages(slot, c.cellW, c.cellH, c.count, c.x, c.y, c.rowWidth, c.firstId, c.xGap, c.yGap,
                           0);
}

// Rows of a group in table order.
template <class F> void ForGroup(ArtGroup_e group, F f) {
    for (const ArtFile_s& row : ArtFileTable())
        if (row.group == group) f(row);
}

// The land weather table's terrain class offset of an overlay row (Generic,
// Light Woods, Heavy Woods, Swamp) and its ground condition (Mud 1, Snow 2,
// Blizzard 3); rows 12 and 13 are the two ice tables.
void StoreOverlaySlots(const ArtFile_s& row, int slot) {
    const int index = row.param / 10;
    const int zoom = row.param % 10; // 2 or 5: the art size of the table
    for (int k = 0; k < 10; ++k) {
        const int cell = SubImageSlot(slot, row.id + 5 + k);
        if (index >= 12) {
            gUiIceWeatherArt[index - 12][20 * zoom + k] = cell;
            continue;
        }
        const int condition = index / 4 + 1;
        const int classOffset = (index % 4) * 10;
        const int entry = 120 * zoom + 40 * condition + classOffset + 1 + k;
        if (entry < kLandWeatherEntries) gUiLandWeatherArt[entry] = cell;
    }
}

} // namespace

int SubImageSlot(int parent, int id) {
    if (parent <= 0 || gImage == nullptr) return 0;
    // The cells of a cut follow their parent in the table; the search runs
    // over the slots in use.
    const int count = gEngDx9.imageTable.count;
    for (int s = parent + 1; s < count; ++s) {
        if (gImage[s].texture != nullptr && gImage[s].parent == parent && gImage[s].id == id) return s;
    }
    return 0;
}

int LoadArtRow(const ArtFile_s& row) {
    if (row.sheetCell > 0) {
        const std::u16string name = WideFromUtf8(row.name);
        const int tiles = EngLoadImageSheet(name.c_str(), row.id, row.sheetCell, row.sheetCell, row.key);
        if (tiles <= 0) NoteMissingArt(ArtDiskName(row.name));
        return tiles;
    }
    const int slot = LoadRowPicture(row);
    if (slot > 0)
        CutRow(row, slot);
    else
        NoteMissingArt(ArtDiskName(row.name));
    return slot;
}

namespace {

// True when no other row of the table loads a picture under `id`.
bool IdOfOneRow(int id) {
    int rows = 0;
    for (const ArtFile_s& row : ArtFileTable())
        rows += row.id == id;
    return rows == 1;
}

// A whole picture that no loader reads at start-up (no cuts, its slot not
// kept) is named under its id and read when first drawn: the victory
// pictures and the like are seldom seen. Other rows load at once.
void LoadOrDeferArtRow(const ArtFile_s& row) {
    if (row.sheetCell > 0 || !row.cuts.empty() || row.id <= 0 || !IdOfOneRow(row.id)) {
        LoadArtRow(row);
        return;
    }
    const std::u16string name = WideFromUtf8(row.name);
    if (!EngDeferImage(name.c_str(), row.id, row.key, row.format)) NoteMissingArt(ArtDiskName(row.name));
}

} // namespace

const std::vector<std::string>& MissingArtFiles() {
    return gArtMissing;
}

std::string MissingArtLine() {
    if (gArtMissing.empty()) return {};
    constexpr size_t kNamed = 3;
    std::string line = std::to_string(gArtMissing.size()) +
                       (gArtMissing.size() == 1 ? " art file did not load: " : " art files did not load: ");
    for (size_t i = 0; i < gArtMissing.size() && i < kNamed; ++i)
        line += (i == 0 ? "" : ", ") + gArtMissing[i];
    if (gArtMissing.size() > kNamed) line += ", ...";
    return line;
}

void LoadTerrainArt() {
    ForGroup(ArtGroup_e::Terrain, [](const ArtFile_s& row) {
        const int slot = LoadArtRow(row);
        if (row.look == ArtLook_e::WeatherOverlay) {
            StoreOverlaySlots(row, slot);
        } else if (row.look == ArtLook_e::WeatherInfo) {
            for (int k = 0; k < 4; ++k)
                gUiWeatherInfoArt[k] = SubImageSlot(slot, row.id + 1 + k);
        }
    });
}

void LoadCounterArt() {
    ForGroup(ArtGroup_e::Counter, [](const ArtFile_s& row) {
        const int slot = LoadArtRow(row);
        for (int s = 0; s < kCounterArtSizeCount; ++s) {
            const CounterArtSize_s& size = kCounterArtSizes[s];
            if (row.name == size.counterFile) {
                for (int r = 0; r < 7; ++r)
                    for (int k = 0; k < kCounterRowCells[r]; ++k)
                        gUiCounterArt[s][kCounterRowEntries[r] + k] =
                            SubImageSlot(slot, size.counterSheetId + 10 + 30 * r + k);
            }
            if (row.name == size.strokeFile)
                for (int k = 0; k < kCounterStrokeCells; ++k)
                    gUiCounterArt[s][kCounterStrokeEntry + k] = SubImageSlot(slot, row.id + 10 + k);
            if (size.routedFile != nullptr && row.name == size.routedFile) gUiRoutedArt[s] = slot;
        }
        for (const TargetMarkerSheet_s& t : kTargetMarkerSheets)
            if (!row.cuts.empty() && row.cuts[0].firstId == t.firstId)
                for (int k = 0; k < 12; ++k)
                    gUiTargetMarkerArt[12 * t.artSize + k] = SubImageSlot(slot, t.firstId + k);
    });
}

void LoadInfoPanelArt() {
    ForGroup(ArtGroup_e::InfoPanel, LoadOrDeferArtRow);
}

void LoadUnitStatusArt() {
    ForGroup(ArtGroup_e::UnitStatus, [](const ArtFile_s& row) { LoadArtRow(row); });
}

void LoadGuiArt() {
    if (gUiGuiArtLoaded == 1) return;
    LoadTerrainArt();
    ForGroup(ArtGroup_e::Gui, LoadOrDeferArtRow);
    LoadCounterArt();
    LoadInfoPanelArt();
    LoadUnitStatusArt();

    ForGroup(ArtGroup_e::InputBox, [](const ArtFile_s& row) {
        const int slot = LoadArtRow(row);
        if (slot <= 0) return;
        const EngRect_s prompt{16, 10, 388, 28};
        const EngRect_s text{16, 33, 388, 60};
        gInputBox.SetButtons(5020, 5025, 426, 32, 395, 32);
        gInputBox.Place(slot, true, &text, &prompt);
    });

    ForGroup(ArtGroup_e::GuiLate, [](const ArtFile_s& row) {
        // The option buttons are loaded only when a screen has not already.
        if (row.look == ArtLook_e::GameOptButtons && EngImageSlot(row.id) > 0) return;
        LoadOrDeferArtRow(row);
    });
    ForGroup(ArtGroup_e::Opponent, [](const ArtFile_s& row) {
        if (EngImageSlot(row.id) <= 0) LoadArtRow(row);
    });
    ForGroup(ArtGroup_e::PopupIcons, [](const ArtFile_s& row) {
        const int tiles = LoadArtRow(row);
        if (tiles <= 0) return;
        const int wanted[3] = {20, 24, 26};
        for (int i = 0; i < 3; ++i) {
            const int slot = EngImageSlot(row.id + wanted[i]);
            gUiPopupIconSlots[i] = slot;
        }
        // Each icon the sheet gave turns about its centre.
        for (int k = 0; k < tiles; ++k) {
            const int slot = EngImageSlot(row.id + k);
            if (slot <= 0) break;
            gImage[slot].originX = gImage[slot].width / 2;
            gImage[slot].originY = gImage[slot].height / 2;
        }
    });

    // The hexside arrow textures, by zoom, direction and colour index; the
    // grid is left at the largest zoom.
    const int zooms[6] = {2000, 4000, 6000, 8000, 10000, 12000};
    for (int z = 0; z < 6; ++z) {
        EngGridSetZoom(gMapGeometry, zooms[z]);
        for (int b = 0; b < 6; ++b)
            for (int a = 0; a < 5; ++a)
                gUiHexsideArrowArt[z][b][a] =
                    gCreateHexsideArrowTextureHook != nullptr ? gCreateHexsideArrowTextureHook(a, b) : 0;
    }
    gUiGuiArtLoaded = 1;
}

void LoadZoomTiles(void (*step)()) {
    const bool grid = gPrefs.words[kPrefShowHexGrid] != 0;
    for (int setIndex = 0; setIndex < 3; ++setIndex) {
        const ZoomTileSet_s& set = kZoomTileSets[setIndex];
        for (int n = set.count; n >= 1; --n) {
            // A tile that is missing is tried once per run: the map build asks
            // again while the last tile is not loaded, and would read the
            // folder on every build.
            bool& tried = gZoomTileTried[grid ? 0 : 1][set.idBase - 1200 + n];
            if (tried) {
                if (step != nullptr) step();
                continue;
            }
            char number[16];
            std::snprintf(number, sizeof number, "%2.2d.tga", n);
            const std::u16string file =
                WideFromUtf8(std::string(grid ? set.gridFolder : set.plainFolder) + number);
            // A tile is read when the map first draws it: a player sees a
            // few of the 79 tiles of one zoom, and reading them all cost most
            // of the start-up and hundreds of megabytes.
            const bool named = grid
                                   ? EngDeferImage(file.c_str(), set.idBase + n, kArtMagenta, kEngFmtA1R5G5B5)
                                   : EngDeferImage(file.c_str(), set.idBase + n, 0, 0);
            gUiMapTilesLoaded = named ? 1 : 0;
            if (!named) {
                tried = true;
                if (!gZoomTileMissingLogged) {
                    gZoomTileMissingLogged = true;
                    // Named as on disk: the table's folder names carry doubled slashes.
                    const std::string disk =
                        ArtDiskName(std::string(grid ? set.gridFolder : set.plainFolder) + number);
                    std::fprintf(stderr,
                                 "orvane: the map tile %s is missing; the map shows no terrain there\n",
                                 disk.c_str());
                }
            }
            if (step != nullptr) step();
        }
    }
}

int LoadTileList(const std::vector<uint8_t>& text) {
    int id = kTileListFirstId;
    int loaded = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i;
        while (end < text.size() && text[end] != '\n')
            ++end;
        std::string line;
        bool tooLong = end - i > size_t(kTileListLineLimit);
        for (size_t k = i; k < end && !tooLong; ++k) {
            const char c = char(text[k]);
            if (c == '\r') continue;
            line += c == '\t' ? ' ' : c;
        }
        i = end + 1;
        // Blanks at either end belong to no file name.
        const size_t first = line.find_first_not_of(' ');
        if (tooLong || first == std::string::npos) continue;
        line = line.substr(first, line.find_last_not_of(' ') - first + 1);
        // Names are 8-bit text; each byte widens to its own character.
        std::u16string wide;
        for (unsigned char c : line)
            wide += char16_t(c);
        const int tiles =
            EngLoadImageSheet(wide.c_str(), id, kTileListCell, kTileListCell, kArtTileListKey | 0xFF000000u);
        if (tiles <= 0) continue;
        if (tiles > kTileListStep) {
            // A picture owns the 100 ids from its first; tiles past them would
            // take the ids of the next picture, so they are let go.
            for (int s = 1; s < gEngDx9.imageTable.count; ++s)
                if (gImage[s].texture != nullptr && gImage[s].id >= id + kTileListStep &&
                    gImage[s].id < id + tiles)
                    EngFreeImage(s);
            std::fprintf(stderr, "orvane: the tile list picture %s has %d tiles; the first %d are kept\n",
                         line.c_str(), tiles, kTileListStep);
        }
        id += kTileListStep;
        ++loaded;
    }
    return loaded;
}

void LoadUnitMarkers(void (*step)()) {
    ForGroup(ArtGroup_e::Markers, [step](const ArtFile_s& row) {
        LoadArtRow(row);
        if (step != nullptr) step();
    });
    gSovietPartisanCounterImage = EngImageSlot(kSovietPartisanMarkerId);
}

void ResetArtLoading() {
    gUiMapTilesLoaded = 0;
    for (auto& set : gZoomTileTried)
        for (bool& t : set)
            t = false;
    gZoomTileMissingLogged = false;
    gArtMissing.clear();
    gUiGuiArtLoaded = 0;
    for (auto& e : gUiLandWeatherArt)
        e = 0;
    for (auto& t : gUiIceWeatherArt)
        for (auto& e : t)
            e = 0;
    for (auto& e : gUiWeatherInfoArt)
        e = 0;
    for (auto& t : gUiCounterArt)
        for (auto& e : t)
            e = 0;
    for (auto& e : gUiRoutedArt)
        e = 0;
    for (auto& e : gUiTargetMarkerArt)
        e = 0;
    for (auto& e : gUiPopupIconSlots)
        e = 0;
    for (auto& a : gUiHexsideArrowArt)
        for (auto& b : a)
            for (auto& e : b)
                e = 0;
}
