#include "shell/art/splash.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/media/draw.h"
#include "engine/files/engine_files.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screens.h"
#include "engine/media/sound_table.h"
#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"
#include "shell/art/art_loading.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"

LoadingProgress_s gLoadingProgress = {};
int32_t gUiSplashSlot = 0;

namespace {

constexpr int kDatFolder = 0;
constexpr char kGraphicsLoadingScreen = 'U';
constexpr int kBarLeft = 306, kBarTop = 603, kBarRight = 709, kBarBottom = 631;
// Steps 9's thirteen further steps: the bar's remaining stretch of the old
// loader's work, kept so that the timings of the two stay comparable.
constexpr int kRelayoutExtraSteps = 13;

bool TimesPath(char16_t (&path)[kEngPathChars]) {
    return EngDataPath(path, kDatFolder, false, u"%s", kLoadingTimesFile);
}

// The record being drawn by the frame callback.
LoadingProgress_s* gDrawing = nullptr;

// The bar's rectangle on the screen, scaled as the splash picture is; false
// without the picture.
bool ScaledBar(const LoadingProgress_s& r, float& sx, float& sy, EngRect_s& bar) {
    if (gUiSplashSlot <= 0 || gImage == nullptr) return false;
    const EngImage_s& picture = gImage[gUiSplashSlot];
    if (picture.width <= 0 || picture.height <= 0) return false;
    sx = float(gScreenWidth) / float(picture.width);
    sy = float(gScreenHeight) / float(picture.height);
    bar =
        EngRect_s{int(float(r.x0) * sx), int(float(r.y0) * sy), int(float(r.x1) * sx), int(float(r.y1) * sy)};
    return true;
}

void DrawSplashFrame() {
    const LoadingProgress_s& r = *gDrawing;
    float sx = 0, sy = 0;
    EngRect_s bar{};
    if (!ScaledBar(r, sx, sy, bar)) return;
    EngDrawImageSlotScaled(gUiSplashSlot, 0, 0, nullptr, 0xFFFFFFFFu, sx, sy);
    if (LoadingBarWidth(r, bar.left, bar.right) < 0) return;
    bar.right = bar.left + r.barWidth;
    if (r.barWidth > 0) EngFillRect(&bar, kLoadingBarColour, nullptr);
}

// The frame last shown: its bar (-1 none) and when it was shown. A step
// whose picture is the one on the screen, or that comes before the display
// could show another, is not drawn again: drawing the whole splash for
// each of a hundred steps was most of the start on a slow renderer.
constexpr int64_t kSplashFrameMs = 15;
int gShownBar = -2;
int64_t gShownAt = 0;

void Step() {
    DrawLoadingProgress(gLoadingProgress);
}

} // namespace

void ResetLoadingProgress(LoadingProgress_s& r) {
    r.step = 0;
    r.barWidth = 0;
    r.recorded = 0;
    r.count = 0;
}

bool ReadLoadingProgress(LoadingProgress_s& r) {
    char16_t path[kEngPathChars];
    if (!TimesPath(path)) return false;
    LoadingProgress_s read{};
    if (EngFileSize(path) != int64_t(sizeof read)) return false;
    if (EngReadFile(path, &read, sizeof read, false, sizeof read) == nullptr) return false;
    // A count outside the table would index past the stored times; such a
    // record paces nothing.
    if (read.storedCount < 0 || read.storedCount > kLoadingSteps) {
        read.storedCount = 0;
        read.totalTime = 0;
    }
    if (read.count < 0 || read.count > kLoadingSteps) read.count = 0;
    r = read;
    r.barWidth = 0;
    return true;
}

int LoadingBarWidth(const LoadingProgress_s& r, int x0, int x1) {
    if (r.step < 0 || r.step >= r.storedCount || r.step >= kLoadingSteps || r.totalTime == 0) return -1;
    // Times are unsigned milliseconds: the time since the first step is
    // their unsigned difference, right across a wrap of the clock (as the
    // total is). A step past the total (a damaged file) reads as the end.
    const uint32_t since = r.storedTimes[r.step] - r.firstTime;
    double fraction = double(since) / double(r.totalTime);
    if (fraction > 1) fraction = 1;
    int w = int(fraction * double(x1 - x0));
    if (w < r.barWidth) w = r.barWidth;
    return w;
}

void DrawLoadingProgress(LoadingProgress_s& r) {
    PumpWhileProcessing();
    int bar = -1;
    float sx = 0, sy = 0;
    EngRect_s rect{};
    if (ScaledBar(r, sx, sy, rect)) {
        bar = LoadingBarWidth(r, rect.left, rect.right);
        if (bar >= 0) r.barWidth = bar;
    }
    const int64_t now = SysNowMs();
    if (r.step == 0 || (bar != gShownBar && now - gShownAt >= kSplashFrameMs)) {
        gDrawing = &r;
        gEngDx9.PresentFrame(DrawSplashFrame);
        gDrawing = nullptr;
        gShownBar = bar;
        gShownAt = now;
    }
    if (r.count >= 0 && r.count < kLoadingSteps) {
        r.times[r.count] = uint32_t(SysNowMs());
        r.count += 1;
        r.recorded = 1;
    }
    r.step += 1;
}

bool FinishLoadingProgress(LoadingProgress_s& r) {
    if (r.count > 0 && r.count <= kLoadingSteps && r.count != r.storedCount && r.recorded == 1) {
        std::memcpy(r.storedTimes, r.times, sizeof r.storedTimes);
        r.storedCount = r.count;
        r.firstTime = r.times[0];
        r.totalTime = r.times[r.count - 1] - r.times[0];
    }
    char16_t path[kEngPathChars];
    if (!TimesPath(path)) return false;
    return EngWriteFile(path, &r, sizeof r) == int64_t(sizeof r);
}

void BuildGraphicsLoadingScreen(int) {
    LoadGuiArt();
}

void PaintGraphicsLoadingScreen(int) {
    if (gUiSplashSlot > 0) EngAddImageElement(gUiSplashSlot, 0, 0, gScreenWidth, gScreenHeight);
    WaitHundredths(15);
}

void ShowSplashAndLoadArt() {
    // The game-start hook loads the art through the real loader from now on.
    gStartScreenHooks.loadGuiArt = LoadGuiArt;
    EngSetCursor(kEngCursorWait, true);
    LoadingProgress_s& r = gLoadingProgress;
    // Without a usable file this start is the first: nothing stored.
    if (!ReadLoadingProgress(r)) r = LoadingProgress_s{};
    r.step = 0;
    r.count = 0;
    r.x0 = kBarLeft;
    r.y0 = kBarTop;
    r.x1 = kBarRight;
    r.y1 = kBarBottom;

    const ArtFile_s* splash = FindArtFile(kSplashFile);
    if (splash != nullptr) gUiSplashSlot = LoadArtRow(*splash);
    Step();
    Step();
    EngGuiOpenScreen(&gGuiData, kGraphicsLoadingScreen, nullptr, 0, -1, -1, -1, -1);
    Step();

    if (gUiMapTilesLoaded < 1) {
        LoadZoomTiles(Step);
        gUiSelHexX = 0;
        gUiSelHexY = 0;
    }
    EngGuiCloseScreen(&gGuiData, kGraphicsLoadingScreen);

    // The tile list.
    std::vector<uint8_t> list;
    char16_t path[kEngPathChars];
    if (EngDataPath(path, kDatFolder, false, u"%s", u"tvinit.txt")) {
        void* data = EngReadFile(path, nullptr, 0, true, 0);
        if (data != nullptr) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            list.assign(bytes, bytes + gLastReadSize);
            std::free(data);
        }
    }
    Step();
    LoadTileList(list);
    Step();

    RelayoutScreens();
    Step();
    for (int i = 0; i < kRelayoutExtraSteps; ++i)
        Step();

    gToeFillStrength = 90;
    gToeFillSpread = 0;
    LoadUnitMarkers(Step);

    EngLoadSoundTable();
    EngSetClickHook(EngPlayClickSound);
    Step();

    if (!FinishLoadingProgress(r)) std::fprintf(stderr, "orvane: the loading times could not be written\n");
}
