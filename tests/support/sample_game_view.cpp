#include "tests/support/sample_game_view.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <span>

#include "engine/files/data_path.h"
#include "engine/core/hex_grid.h"
#include "engine/text/utf.h"
#include "engine/gui/input.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "panels/install_panels.h"
#include "platform/sys/files.h"
#include "shell/files/file_screens.h"
#include "shell/main_loop.h"
#include "shell/map/map_click.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/shell_hooks.h"
#include "state/files/block_store.h"
#include "state/records/random_streams.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tests/support/sample_cache.h"
#include "tests/support/surface_pixels.h"
#include "tools/sample/sample_data.h"
#include "tools/sample/sample_videos.h"
#include "turn/services/rule_services.h"

namespace {

TempDir_c* gSuiteDir = nullptr;

} // namespace

void SampleGameView_c::WriteSampleSuite(bool videos) {
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    delete gSuiteDir;
    gSuiteDir = new TempDir_c;
    std::string error;
    ASSERT_TRUE(WriteCachedSampleSuite(gSuiteDir->Path(), kDefaultSampleSeed, error)) << error;
    if (videos) {
        ASSERT_TRUE(WriteSampleVideos(gSuiteDir->Path(), error)) << error;
    }
}

void SampleGameView_c::TearDownTestSuite() {
    delete gSuiteDir;
    gSuiteDir = nullptr;
}

const TempDir_c& SampleGameView_c::Data() {
    return *gSuiteDir;
}

void SampleGameView_c::SetUp() {
    ASSERT_NE(gSuiteDir, nullptr) << "the suite's sample data";
    // A game started by an earlier case leaves the rules' memory behind.
    ResetRuleState();
    options.dataDir = gSuiteDir->Path();
    options.noVideo = true;
    options.fast = true;
}

void SampleGameView_c::TearDown() {
    SdlSetScriptPlayer(nullptr);
    unsetenv("ORVANE_QUIT_AFTER_FRAMES");
    gUiSelHexX = gUiSelHexY = 0;
    ClearMapPanelFlags();
    SetFixedRandomSeed(false);
    if (started) ShutDown();
    started = false;
    gDataBase[0] = 0;
    // The panels installed for this start are not the next case's.
    RemovePanels();
}

void SampleGameView_c::StartSampleGame(const std::function<void()>& settings) {
    if (installPanels) InstallPanels();
    ASSERT_TRUE(StartUp(options));
    started = true;
    // A scroll step of its own: the main loop would otherwise measure one by
    // redrawing the whole screen for two seconds of the clock, which on a
    // loaded machine takes minutes and tests nothing.
    gPrefs.words[kPrefScrollStep] = 100;
    if (hoverDelayMs >= 0) {
        gPrefs.words[kPrefHexPopupDelay] = hoverDelayMs;
        gPrefs.words[kPrefMouseoverDelay] = hoverDelayMs;
    }
    // The pointer over the map from the first pass on: one where no pointer
    // was seen yet counts as the screen's corner and scrolls the map away.
    PointAtMapMiddle();
    SetFixedRandomSeed(true, kSeed);
    if (settings) settings();
    ScenarioListScreen();
    OnFileEntry(kFileEntryFirstId);
    OnLoadButton(kFileLoadId);
    ASSERT_GT(gUnitCount, 1) << "the first scenario was loaded";
}

void SampleGameView_c::ShutDownSampleGame() {
    SdlSetScriptPlayer(nullptr);
    if (started) ShutDown();
    started = false;
}

bool SampleGameView_c::SaveShot(const std::string& path) {
    EngDevice_c* device = EngGetDevice();
    return device != nullptr && device->SaveBackBufferPng(path);
}

void SampleGameView_c::RunStage(const std::string& text, const char* frames,
                                std::function<bool(const std::string&)> shot) {
    std::vector<ScriptCommand_s> commands;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, commands, error)) << error;
    ASSERT_TRUE(SysMakeDirs("shots"));
    script = ScriptPlayer_c{};
    script.SetCommands(commands);
    script.SetShots("shots", std::move(shot));
    SdlSetScriptPlayer(&script);
    if (frames != nullptr) {
        setenv("ORVANE_QUIT_AFTER_FRAMES", frames, 1);
        gAppRunning = 1;
    }
    RunMainLoop();
    if (frames != nullptr) gAppRunning = 1;
    SdlSetScriptPlayer(nullptr);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Errors().empty()) << script.Errors();
}

void SampleGameView_c::PointAtMapMiddle() {
    gInput.pointerX = gInput.rawX = kPointerX;
    gInput.pointerY = gInput.rawY = kPointerY;
}

std::string ScriptStep(const char* op, int x, int y) {
    return std::string(op) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string ScriptStep(const char* op, ViewPoint_s p) {
    return ScriptStep(op, p.x, p.y);
}

std::string PointAndClick(int x, int y, int settle) {
    return ScriptStep("move", x, y) + "wait " + std::to_string(settle) + "\n" + ScriptStep("click", x, y);
}

ViewPoint_s HexOnScreen(int hx, int hy, bool* found) {
    int sx = 0, sy = 0;
    UnitHexToScreen(0, &sx, &sy, hx, hy);
    const int pitch = gMapGeometry.zoomedCellWidth;
    long long tx = 0, ty = 0, n = 0;
    for (int py = sy - pitch; py < sy + 2 * pitch; ++py)
        for (int px = sx - pitch; px < sx + 2 * pitch; ++px) {
            int x = 0, y = 0;
            ScreenToHex(px, py, &x, &y);
            if (x == hx && y == hy) tx += px, ty += py, ++n;
        }
    if (found != nullptr) *found = n > 0;
    if (n == 0) return {sx, sy + kMapBandHeight};
    return {int(tx / n), int(ty / n) + kMapBandHeight};
}

bool ScreenShown(char key) {
    return EngWindowPriorityByKey(key) > 0;
}

namespace {

// The last shot read, kept while its file stays the same one: the pixel
// checks ask for one pixel at a time, often hundreds from one shot.
struct ReadShotCache_s {
    std::string path;
    struct stat st {};
    std::vector<uint32_t> px;
    int w = 0, h = 0;
};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The pixels of a shot, from the cache while the file is the one read last
// (empty when it cannot be read).
const std::vector<uint32_t>& CachedShot(const std::string& shot, int& w, int& h) {
    static ReadShotCache_s cache;
    static const std::vector<uint32_t> kNone;
    const std::string path = "shots/" + shot + ".png";
    struct stat st {};
    const bool known = ::stat(path.c_str(), &st) == 0;
    if (known && path == cache.path && SameFile(st, cache.st)) {
        w = cache.w;
        h = cache.h;
        return cache.px;
    }
    cache.path.clear();
    SDL_Surface* read = IMG_Load(path.c_str());
    if (read == nullptr) {
        ADD_FAILURE() << "cannot read the shot " << shot << ": " << IMG_GetError();
        return kNone;
    }
    std::vector<uint32_t>& px = cache.px;
    if (!TakeSurfaceArgb(read, px, w, h)) return kNone;
    // A file that could not be looked at is read again next time.
    if (known) cache.path = path;
    cache.st = st;
    cache.w = w;
    cache.h = h;
    return px;
}

} // namespace

std::vector<uint32_t> ReadShot(const std::string& shot, int& w, int& h) {
    return CachedShot(shot, w, h);
}

std::vector<uint32_t> ReadShot(const std::string& shot) {
    int w = 0, h = 0;
    return ReadShot(shot, w, h);
}

uint32_t LayoutPixel(const std::string& shot, int x, int y) {
    int w = 0, h = 0;
    const std::vector<uint32_t>& px = CachedShot(shot, w, h);
    x += gUiLayoutOffsetX, y += gUiLayoutOffsetY;
    if (px.empty() || x < 0 || y < 0 || x >= w || y >= h) return 0;
    return px[size_t(y) * size_t(w) + size_t(x)];
}

int ShotsDiffer(const std::string& a, const std::string& b, int x0, int y0, int x1, int y1) {
    int w = 0, h = 0, wb = 0, hb = 0;
    const std::vector<uint32_t> pa = ReadShot(a, w, h), pb = ReadShot(b, wb, hb);
    if (pa.empty() || w != wb || h != hb) return -1;
    x0 = std::max(0, x0), y0 = std::max(0, y0);
    x1 = std::min(w, x1), y1 = std::min(h, y1);
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += pa[size_t(y) * size_t(w) + size_t(x)] != pb[size_t(y) * size_t(w) + size_t(x)];
    return n;
}

int DrawnPercent(const std::string& shot, int x0, int y0, int x1, int y1) {
    int w = 0, h = 0;
    const std::vector<uint32_t> p = ReadShot(shot, w, h);
    if (p.empty()) return -1;
    x0 = std::max(0, x0), y0 = std::max(0, y0);
    x1 = std::min(w, x1), y1 = std::min(h, y1);
    long long drawn = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            drawn += (p[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu) != 0;
    return all > 0 ? int(drawn * 100 / all) : -1;
}

namespace {

// A save's blocks by id as views into its payload, the trailer's chunks (the
// random streams) under -1000 - their id; false, with a failure added, when
// the save cannot be read.
using BlockViews_t = std::map<int, std::span<const uint8_t>>;

bool ReadSaveBlockViews(const std::u16string& path, BlockPayload_s& payload, BlockViews_t& blocks) {
    std::string error;
    if (!ReadBlockFilePayload(path.c_str(), payload, &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    std::vector<BlockChunk_s> chunks;
    if (!ScanBlockPayload(payload.Span(), chunks, &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    // Block 0 holds the save version, by which the stored ids are offset.
    uint32_t version = 0;
    for (const BlockChunk_s& c : chunks)
        if (c.header.kind == kChunkKindBlock && c.header.id == 0 && c.header.size >= 4)
            std::memcpy(&version, payload.Span().data() + c.dataOffset, 4);
    for (const BlockChunk_s& c : chunks) {
        const int key = c.header.kind == kChunkKindBlock
                            ? int(MappedBlockId(c.header.id, c.header.size, version))
                            : -1000 - c.header.id;
        blocks[key] = payload.Span().subspan(c.dataOffset, c.header.size);
    }
    return true;
}

} // namespace

std::map<int, std::vector<uint8_t>> ReadSaveBlocks(const std::u16string& path) {
    std::map<int, std::vector<uint8_t>> blocks;
    BlockPayload_s payload;
    BlockViews_t views;
    if (!ReadSaveBlockViews(path, payload, views)) return blocks;
    for (const auto& [key, data] : views)
        blocks[key].assign(data.begin(), data.end());
    return blocks;
}

// The bytes of the map view block that hold the drawing scale: the cell
// size, the odd-row shift and the zoomed cell pitch. The map screen sets them
// from the zoom when it is built; the tool, which builds no map screen, keeps
// the work grid's 80-pixel cells. A load takes none of them back (only the
// zoom, the view origin and the colours), so they are no part of an order.
namespace {

bool IsDrawingScaleByte(int key, size_t i) {
    namespace O = MapGeometryOffset;
    // Likewise the attack kind of the game state, which the tool tip sets as
    // it paints over a selected stack (the tool paints nothing); each order
    // sets its own kind before it is carried out.
    if (key == kBlockGameState)
        return i >= offsetof(GameState_s, attackType) && i < offsetof(GameState_s, attackType) + 2;
    if (key != kBlockMapGeometry) return false;
    for (const size_t word :
         {O::cellWidth, O::cellHeight, O::rowShift, O::zoomedCellWidth, O::zoomedCellHeight})
        if (i >= word && i < word + 4) return true;
    return false;
}

} // namespace

std::string DifferentBlocks(const std::string& a, const std::string& b) {
    // The blocks are compared where they lie in the two payloads: copies of
    // them would be a whole save's tables twice over.
    BlockPayload_s pa, pb;
    BlockViews_t x, y;
    ReadSaveBlockViews(EngUtf8ToUtf16(a), pa, x);
    ReadSaveBlockViews(EngUtf8ToUtf16(b), pb, y);
    std::string out;
    for (const auto& [key, data] : x) {
        const auto it = y.find(key);
        if (it == y.end() || it->second.size() != data.size()) {
            out += " " + std::to_string(key);
            continue;
        }
        if (std::memcmp(data.data(), it->second.data(), data.size()) == 0) continue;
        for (size_t i = 0; i < data.size(); ++i)
            if (data[i] != it->second[i] && !IsDrawingScaleByte(key, i)) {
                out += " " + std::to_string(key) + "@" + std::to_string(i) + "(" + std::to_string(data[i]) +
                       "/" + std::to_string(it->second[i]) + ")";
                break;
            }
    }
    if (x.size() != y.size()) out += " (block count)";
    return out;
}
