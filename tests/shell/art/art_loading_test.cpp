// The splash and the art loading on the generated art, headless: every id
// that the art table defines is loaded and cut to its cell size, the counter
// and weather tables are filled, the loading times are kept between starts,
// and screenshots of the splash, the main menu picture and a terrain tile
// set are written for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/media/device.h"
#include "engine/media/draw.h"
#include "engine/media/image_table.h"
#include "engine/media/window_device.h"
#include "ground/move/counter_image.h"
#include "platform/art_canvas.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "shell/art/art_loading.h"
#include "shell/art/splash.h"
#include "shell/startup.h"
#include "state/settings/preferences.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_data.h"

namespace {

// One generated data folder for the suite: drawing the art takes a while.
TempDir_c* gArtDir = nullptr;

class ArtLoadingTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        gArtDir = new TempDir_c;
        std::string error;
        ASSERT_TRUE(WriteCachedSampleSuite(gArtDir->Path(), kDefaultSampleSeed, error)) << error;
    }
    static void TearDownTestSuite() {
        delete gArtDir;
        gArtDir = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(gArtDir, nullptr);
        options.dataDir = gArtDir->Path();
        options.noVideo = true;
        SysRemoveFile(TimesFile());
        ResetArtLoading();
    }
    void TearDown() override { gDataBase[0] = 0; }

    static std::string TimesFile() { return gArtDir->File("dat/splashTime.dat"); }

    StartupOptions_s options;
};

// The cells of an id: loaded, and of the cut's size.
void ExpectCut(const ArtFile_s& row, const ArtCut_s& cut) {
    for (const ArtCellRect_s& cell : ArtCutCells(cut, row.width)) {
        const int slot = EngImageSlot(cell.id);
        ASSERT_GT(slot, 0) << row.name << " cell " << cell.id;
        EXPECT_EQ(gImage[slot].width, cell.w) << row.name << " cell " << cell.id;
        EXPECT_EQ(gImage[slot].height, cell.h) << row.name << " cell " << cell.id;
    }
}

TEST_F(ArtLoadingTest, EveryIdOfTheLoadersIsLoadedAndCutToItsCells) {
    ASSERT_TRUE(StartUp(options));
    EXPECT_EQ(gUiGuiArtLoaded, 1);
    EXPECT_GT(gUiMapTilesLoaded, 0);
    int checked = 0;
    for (const ArtFile_s& row : ArtFileTable()) {
        // The screens load their own art; the zoom tiles come in one of
        // the two sets; shared ids are checked through their cells.
        if (row.group == ArtGroup_e::Screens) continue;
        if (row.group == ArtGroup_e::ZoomTiles && (row.param >= 10) == (gPrefs.words[kPrefShowHexGrid] != 0))
            continue;
        if (row.sheetCell > 0) {
            const int tiles = (row.width / row.sheetCell) * (row.height / row.sheetCell);
            for (int k = 0; k < tiles; ++k)
                EXPECT_GT(EngImageSlot(row.id + k), 0) << row.name << " tile " << k;
            ++checked;
            continue;
        }
        if (row.id != 0) {
            const int slot = EngImageSlot(row.id);
            ASSERT_GT(slot, 0) << row.name;
            if (row.cuts.empty() && row.group != ArtGroup_e::ZoomTiles) {
                // Ids loaded twice (the chips) keep the picture's size either way.
                EXPECT_EQ(gImage[slot].width, row.width) << row.name;
                EXPECT_EQ(gImage[slot].height, row.height) << row.name;
            }
        }
        for (const ArtCut_s& cut : row.cuts)
            ExpectCut(row, cut);
        ++checked;
    }
    EXPECT_GT(checked, 150);

    // The tables the drawing reads: every counter entry of every art size,
    // the routed markers but size 5's, the target markers of the map sizes,
    // the weather overlays of both art sizes.
    for (int s = 0; s < kCounterArtSizeCount; ++s) {
        for (int r = 0; r < 7; ++r)
            for (int k = 0; k < kCounterRowCells[r]; ++k)
                EXPECT_GT(gUiCounterArt[s][kCounterRowEntries[r] + k], 0)
                    << "size " << s << " row " << r << " cell " << k;
        for (int k = 0; k < kCounterStrokeCells; ++k)
            EXPECT_GT(gUiCounterArt[s][kCounterStrokeEntry + k], 0) << "size " << s << " stroke " << k;
        EXPECT_EQ(gUiRoutedArt[s] > 0, s != 5) << "size " << s;
    }
    for (const TargetMarkerSheet_s& t : kTargetMarkerSheets)
        for (int k = 0; k < 12; ++k)
            EXPECT_GT(gUiTargetMarkerArt[12 * t.artSize + k], 0);
    // The zoom 2 and zoom 5 overlays share ids but not slots.
    for (int size : {2, 5})
        for (int condition = 1; condition <= 3; ++condition)
            for (int offset = 0; offset < 40; offset += 10)
                for (int k = 1; k <= 10; ++k)
                    EXPECT_GT(gUiLandWeatherArt[120 * size + 40 * condition + offset + k], 0);
    EXPECT_NE(gUiLandWeatherArt[120 * 2 + 41], gUiLandWeatherArt[120 * 5 + 41]);
    EXPECT_NE(gImage[gUiLandWeatherArt[120 * 2 + 41]].parent, gImage[gUiLandWeatherArt[120 * 5 + 41]].parent);
    for (int table = 0; table < 2; ++table)
        for (int size : {2, 5})
            for (int k = 0; k < 10; ++k)
                EXPECT_GT(gUiIceWeatherArt[table][20 * size + k], 0);
    for (int slot : gUiPopupIconSlots)
        EXPECT_GT(slot, 0);
    EXPECT_GT(gSovietPartisanCounterImage, 0);
    EXPECT_EQ(gToeFillStrength, 90);
    EXPECT_EQ(gToeFillSpread, 0);
    ShutDown();
}

TEST_F(ArtLoadingTest, TheFirstStartShowsNoBarAndTheSecondIsPacedByTheFirst) {
    ASSERT_TRUE(StartUp(options));
    ShutDown();
    ASSERT_EQ(SysFileSize(TimesFile()), int64_t(sizeof(LoadingProgress_s)));
    LoadingProgress_s first{};
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(SysReadWholeFile(TimesFile(), bytes));
        std::memcpy(&first, bytes.data(), sizeof first);
    }
    // 2 + 1 + 79 tiles + 1 + 1 + 1 + 13 + 2 markers + 1: every step timed.
    EXPECT_EQ(first.count, 101);
    EXPECT_EQ(first.storedCount, first.count);
    EXPECT_EQ(first.firstTime, first.times[0]);
    EXPECT_EQ(first.x0, 306);
    EXPECT_EQ(first.y1, 631);

    // The second start draws the bar, never shrinking, and keeps the stored
    // timings since its step count is the same: it loads the whole art
    // again, as the first did.
    ASSERT_TRUE(StartUp(options));
    const LoadingProgress_s& second = gLoadingProgress;
    EXPECT_GT(second.barWidth, 0);
    EXPECT_EQ(second.count, first.count);
    ShutDown();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(SysReadWholeFile(TimesFile(), bytes));
    LoadingProgress_s kept{};
    std::memcpy(&kept, bytes.data(), sizeof kept);
    EXPECT_EQ(0, std::memcmp(kept.storedTimes, first.storedTimes, sizeof kept.storedTimes));
    EXPECT_EQ(kept.firstTime, first.firstTime);
}

TEST_F(ArtLoadingTest, ATimingFileOfAnyOtherSizeIsIgnored) {
    LoadingProgress_s good{};
    good.storedCount = 10;
    good.totalTime = 1000;
    good.barWidth = 77;
    ASSERT_TRUE(StartUp(options));
    for (int64_t size : {int64_t(sizeof good) - 1, int64_t(sizeof good) + 1}) {
        std::vector<uint8_t> bytes(size_t(size), 0);
        std::memcpy(bytes.data(), &good, std::min<size_t>(bytes.size(), sizeof good));
        ASSERT_TRUE(SysWriteFileAtomic(TimesFile(), bytes.data(), bytes.size()));
        LoadingProgress_s r{};
        EXPECT_FALSE(ReadLoadingProgress(r)) << size;
        EXPECT_EQ(r.storedCount, 0);
    }
    ASSERT_TRUE(SysWriteFileAtomic(TimesFile(), &good, sizeof good));
    LoadingProgress_s r{};
    ASSERT_TRUE(ReadLoadingProgress(r));
    EXPECT_EQ(r.storedCount, 10);
    EXPECT_EQ(r.barWidth, 0); // the bar starts afresh
    // A count beyond the table paces nothing.
    good.storedCount = 5000;
    ASSERT_TRUE(SysWriteFileAtomic(TimesFile(), &good, sizeof good));
    ASSERT_TRUE(ReadLoadingProgress(r));
    EXPECT_EQ(r.storedCount, 0);
    r.step = 3;
    EXPECT_EQ(LoadingBarWidth(r, 0, 400), -1);
    ShutDown();
}

TEST_F(ArtLoadingTest, ATileListLineThatLoadsNothingTakesNoIds) {
    ASSERT_TRUE(StartUp(options));
    const std::string text = "missing.bmp\n\n\t//gui//TileSet01.bmp  \r\n" + std::string(3100, 'x') + "\n";
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(LoadTileList(bytes), 1);
    // Start-up loaded the list's one picture as well: two records per tile id.
    int records = 0;
    for (int s = 1; s < gEngDx9.imageTable.count; ++s)
        if (gImage[s].texture != nullptr && gImage[s].id == kTileListFirstId) ++records;
    EXPECT_EQ(records, 2);
    for (int s = 1; s < gEngDx9.imageTable.count; ++s)
        EXPECT_FALSE(gImage[s].texture != nullptr && gImage[s].id == kTileListFirstId + kTileListStep);

    // A picture of 121 tiles keeps its first 100: the next picture's ids stay its own.
    {
        ArtCanvas_c big(880, 880, 0xFF336699);
        std::string error;
        ASSERT_TRUE(big.SaveBmp(gArtDir->File("dat/art/gui/BigTiles.bmp"), error)) << error;
    }
    const int base = kTileListFirstId + 10 * kTileListStep;
    auto count = [](int lo, int hi) {
        int n = 0;
        for (int s = 1; s < gEngDx9.imageTable.count; ++s)
            if (gImage[s].texture != nullptr && gImage[s].id >= lo && gImage[s].id < hi) ++n;
        return n;
    };
    const int before = count(kTileListFirstId, base + 1000);
    const std::string two = "gui/BigTiles.bmp\ngui/TileSet01.bmp\n";
    EXPECT_EQ(LoadTileList(std::vector<uint8_t>(two.begin(), two.end())), 2);
    // Loaded from 100000 again: 100 tiles of the big picture, then the
    // small one's two at 100100 and 100101, nothing beyond.
    EXPECT_EQ(count(kTileListFirstId, base + 1000) - before, 102);
    EXPECT_EQ(count(kTileListFirstId + kTileListStep + 2, kTileListFirstId + 2 * kTileListStep + 100), 0);
    ShutDown();
}

// A missing map tile is named once, as the file it looked for: the folder
// names of the tile table carry doubled slashes, which the message leaves out.
TEST_F(ArtLoadingTest, AMissingMapTileIsNamedAsOnDisk) {
    ASSERT_TRUE(StartUp(options));
    gPrefs.words[kPrefShowHexGrid] = 0;
    const std::string tile = gArtDir->File("dat/art/zoom2_nogrid/63.tga"), away = tile + ".away";
    ASSERT_EQ(std::rename(tile.c_str(), away.c_str()), 0);
    ResetArtLoading();
    ::testing::internal::CaptureStderr();
    LoadZoomTiles(nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::rename(away.c_str(), tile.c_str()), 0);
    EXPECT_NE(said.find("the map tile zoom2_nogrid/63.tga is missing"), std::string::npos) << said;
    EXPECT_EQ(said.find("//"), std::string::npos) << said;
    ShutDown();
}

// Step times are unsigned milliseconds: a stored start during which the
// clock wrapped still paces the bar by the time since its first step.
TEST(LoadingBar, TheFractionOfAStepCountsAcrossAClockWrap) {
    LoadingProgress_s r{};
    r.storedCount = 3;
    r.firstTime = 0xFFFFFF00u;
    r.storedTimes[0] = 0xFFFFFF00u;
    r.storedTimes[1] = 0x00000000u; // 256 ms after the first
    r.storedTimes[2] = 0x00000100u; // 512 ms after the first
    r.totalTime = 0x200u;
    r.step = 1;
    EXPECT_EQ(LoadingBarWidth(r, 0, 400), 200);
    r.step = 2;
    EXPECT_EQ(LoadingBarWidth(r, 0, 400), 400);
}

// Cuts of the option buttons: only the 17 x 17 rows are spaced; the
// 18 x 18 cells lie side by side.
TEST(ArtTable, TheOptionButtonCellsLieWhereTheLoaderCutsThem) {
    const ArtFile_s* row = FindArtFile("gui/gameopt-buttons.bmp");
    ASSERT_NE(row, nullptr);
    struct Expect_s {
        int firstId, secondX;
    };
    for (const Expect_s& e :
         {Expect_s{9010, 18}, Expect_s{9015, 18}, Expect_s{9020, 18}, Expect_s{9050, 18}}) {
        bool found = false;
        for (const ArtCut_s& cut : row->cuts) {
            if (cut.firstId != e.firstId) continue;
            found = true;
            const std::vector<ArtCellRect_s> cells = ArtCutCells(cut, row->width);
            ASSERT_GE(cells.size(), 2u);
            EXPECT_EQ(cells[1].x, e.secondX) << e.firstId;
        }
        EXPECT_TRUE(found) << e.firstId;
    }
}

// The hex unit list's pictures load in the order of their table.
TEST(ArtTable, TheUnitStatusArtLoadsInItsOrder) {
    std::vector<std::string> names;
    for (const ArtFile_s& row : ArtFileTable())
        if (row.group == ArtGroup_e::UnitStatus) names.push_back(row.name);
    const std::vector<std::string> expected = {
        "gui/UnitStatus-WH.tga", "gui/UnitStatus-SOV.tga", "gui/unitBox1Blank.bmp", "gui/UnitBox1SBlank.bmp",
        "gui/UnitBoxBlank.bmp",  "gui/UnitBoxSBlank.bmp",  "gui/HQUnitNumbers.tga", "gui/SuppFuelAmmo.tga",
        "gui/ACUnitNumbers.tga", "gui/HQUnitPoints.tga"};
    EXPECT_EQ(names, expected);
}

// The pop-up frame's nine pieces of either set carry the ids 3000 to 3008
// under which the frame loads them.
TEST(ArtTable, ThePopupFramePiecesCarryTheFramesIds) {
    const char* pieces[9] = {"bg.bmp", "tl.tga", "t.tga",  "tr.tga", "r.tga",
                             "br.tga", "b.tga",  "bl.tga", "l.tga"};
    for (const char* stem : {"//gui//popup_", "//gui//popup1_"})
        for (int i = 0; i < 9; ++i) {
            const ArtFile_s* row = FindArtFile(std::string(stem) + pieces[i]);
            ASSERT_NE(row, nullptr) << stem << pieces[i];
            EXPECT_EQ(row->id, 3000 + i) << stem << pieces[i];
        }
}

// Every icon of the pop-up icon sheet turns about its centre, however many
// the picture holds.
TEST_F(ArtLoadingTest, EveryPopupIconOfTheSheetIsCentred) {
    const std::string file = gArtDir->File("dat/art/gui/popupicons.tga");
    std::vector<uint8_t> original;
    ASSERT_TRUE(SysReadWholeFile(file, original));
    {
        ArtCanvas_c big(400, 60, 0xFF336699);
        std::string error;
        ASSERT_TRUE(big.SaveTga(file, false, error)) << error;
    }
    const bool started = StartUp(options);
    ASSERT_TRUE(SysWriteFileAtomic(file, original.data(), original.size()));
    ASSERT_TRUE(started);
    for (int k : {0, 29, 30, 59}) {
        const int slot = EngImageSlot(14000 + k);
        ASSERT_GT(slot, 0) << k;
        EXPECT_EQ(gImage[slot].originX, 10) << k;
        EXPECT_EQ(gImage[slot].originY, 10) << k;
    }
    ShutDown();
}

// Pictures for a person to look at, in shots/ of the test folder.
void Shot(const char* name) {
    SysMakeDirs("shots");
    EngDevice_c* device = EngGetDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->SaveBackBufferPng(std::string("shots/") + name));
}

void DrawFrame(void (*draw)()) {
    gEngDx9.PresentFrame(draw);
}

// Every step pumps, widens the bar and is timed; its frame is drawn at the
// first step, and later only when the bar has changed and a display refresh
// (15 ms) has passed since the frame last drawn, so a run of quick steps
// costs one frame and the screen shows what the steps would have shown.
TEST_F(ArtLoadingTest, SplashStepsDrawOnlyFramesThatShowSomethingNew) {
    ASSERT_TRUE(StartUp(options));
    SysUseVirtualClock(true, 50000);
    LoadingProgress_s r{};
    r.x0 = 306, r.y0 = 603, r.x1 = 709, r.y1 = 631;
    r.storedCount = 100;
    r.firstTime = 1000;
    r.totalTime = 4000;
    for (int i = 0; i < 100; ++i)
        r.storedTimes[i] = 1000 + uint32_t(i) * 40;
    const int x0 = int(306 * gScreenWidth / 1024.0), x1 = int(709 * gScreenWidth / 1024.0);
    const int barY = int(615 * gScreenHeight / 768.0);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    // The back buffer's colour at a column of the bar's row.
    const auto at = [&](int x) {
        EXPECT_TRUE(EngGetDevice()->ReadBackBuffer(px, w, h));
        return px[size_t(barY) * size_t(w) + size_t(x)] & 0xFFFFFFu;
    };
    const auto mark = [] {
        gEngDx9.PresentFrame([] {
            EngRect_s all{0, 0, gScreenWidth, gScreenHeight};
            EngFillRect(&all, 0xFF000000u, nullptr);
        });
    };
    const uint32_t bar = kLoadingBarColour & 0xFFFFFFu;

    struct Case_s {
        int step;
        int64_t advanceMs;
        bool drawn;
        const char* why;
    };
    const Case_s cases[] = {
        {0, 0, true, "the first step of a start is drawn"},
        {50, 0, false, "a wider bar within the same refresh waits"},
        {50, 20, true, "a wider bar after a refresh is drawn"},
        {51, 20, true, "and the next one"},
        {51, 20, false, "an unchanged bar is not drawn again"},
        {10, 20, false, "nor is a step whose bar cannot shrink"},
    };
    int count = 0;
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.why);
        mark();
        SysAdvanceVirtualClock(c.advanceMs);
        r.step = c.step;
        const int before = r.barWidth;
        DrawLoadingProgress(r);
        EXPECT_EQ(r.count, ++count) << "every step is timed";
        EXPECT_EQ(r.step, c.step + 1);
        EXPECT_GE(r.barWidth, before) << "the bar never shrinks, drawn or not";
        const int expected = c.step == 0 ? 0 : (x1 - x0) * (c.step == 10 ? 51 : c.step) / 100;
        EXPECT_NEAR(r.barWidth, std::max(expected, before), 1);
        if (c.drawn) {
            EXPECT_NE(at(x0 / 2), 0u) << "the splash picture is drawn";
            if (r.barWidth > 2) {
                EXPECT_EQ(at(x0 + 1), bar);
            }
        } else {
            EXPECT_EQ(at(x0 / 2), 0u) << "the frame on the screen stays";
        }
    }
    SysUseVirtualClock(false);
    ShutDown();
}

TEST_F(ArtLoadingTest, ScreenshotsOfTheSplashTheMainMenuAndATerrainTileSet) {
    ASSERT_TRUE(StartUp(options));
    // The splash halfway through a start paced by a stored one.
    LoadingProgress_s r{};
    r.x0 = 306, r.y0 = 603, r.x1 = 709, r.y1 = 631;
    r.storedCount = 100;
    r.firstTime = 1000;
    r.totalTime = 4000;
    for (int i = 0; i < 100; ++i)
        r.storedTimes[i] = 1000 + uint32_t(i) * 40;
    r.step = 50;
    DrawLoadingProgress(r);
    // Stored step 50 came 2 of the 4 seconds after the first: half the bar.
    EXPECT_EQ(r.barWidth, (int(709 * gScreenWidth / 1024.0) - int(306 * gScreenWidth / 1024.0)) / 2);
    // Never narrower than the bar already drawn.
    const int drawn = r.barWidth;
    r.step = 10;
    DrawLoadingProgress(r);
    EXPECT_EQ(r.barWidth, drawn);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(EngGetDevice()->ReadBackBuffer(px, w, h));
    EXPECT_EQ(px[size_t(615) * size_t(w) + 320] & 0xFFFFFF, kLoadingBarColour & 0xFFFFFF);
    Shot("art_splash.png");

    DrawFrame([] { EngDrawImageSlotScaled(EngImageSlot(12000), 0, 0, nullptr, 0xFFFFFFFF, 1, 1); });
    Shot("art_main_menu.png");

    // The zoom 4000 set, 4 x 3 tiles of 1024, shown at a quarter size.
    DrawFrame([] {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                EngDrawImageSlotScaled(EngImageSlot(1401 + 4 * row + col), float(col * 256), float(row * 256),
                                       nullptr, 0xFFFFFFFF, 0.25f, 0.25f);
    });
    Shot("art_terrain_zoom4.png");
    // One tile of the large set at its own size.
    DrawFrame(
        [] { EngDrawImageSlotScaled(EngImageSlot(1201 + 9 * 2 + 3), 0, 0, nullptr, 0xFFFFFFFF, 1, 1); });
    Shot("art_terrain_zoom10.png");
    // The counter sheet of the panels, the GUI buttons and the exit buttons.
    DrawFrame([] {
        EngRect_s all{0, 0, gScreenWidth, gScreenHeight};
        EngFillRect(&all, 0xFF708090, nullptr);
        EngDrawImageSlotScaled(EngImageSlot(17100), 0, 0, nullptr, 0xFFFFFFFF, 0.5f, 0.5f);
        EngDrawImageSlotScaled(EngImageSlot(12001), 0, 320, nullptr, 0xFFFFFFFF, 0.8f, 0.8f);
        EngDrawImageSlotScaled(EngImageSlot(5000), 0, 480, nullptr, 0xFFFFFFFF, 1, 1);
        EngDrawImageSlotScaled(EngImageSlot(25007), 300, 480, nullptr, 0xFFFFFFFF, 1, 1);
        EngDrawImageSlotScaled(EngImageSlot(10025), 540, 300, nullptr, 0xFFFFFFFF, 0.9f, 0.9f);
    });
    Shot("art_sheets.png");
    ShutDown();
}

} // namespace
