// Pictures of the file screens as the game draws them on the generated art:
// the program runs its main loop on an input script that clicks an entry of
// the list and takes a screenshot, then closes the window. Runs headless and,
// under the CTest entry xvfb.FileScreens, in a real window; the screenshots
// are left in shots/ below the working folder for a person to look at.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_path.h"
#include "engine/window_device.h"
#include "engine/windows.h"
#include "platform/script_player.h"
#include "platform/sys/files.h"
#include "shell/files/file_screens.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tools/art/art_generator.h"
#include "tools/sample_data.h"

namespace {

TempDir_c* gViewDir = nullptr;

// The first entry's row and the list's selection colour.
constexpr int kFirstRowX = 60, kFirstRowY = 128;

class FileScreensView : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        gViewDir = new TempDir_c;
        std::string error;
        ASSERT_TRUE(WriteSampleDataSet(gViewDir->Path(), kDefaultSampleSeed, error)) << error;
        ASSERT_TRUE(WriteSampleArt(gViewDir->Path(), kDefaultSampleSeed, error)) << error;
    }
    static void TearDownTestSuite() {
        delete gViewDir;
        gViewDir = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(gViewDir, nullptr);
        for (const std::string& f : SysListFiles(gViewDir->File("dat/save")))
            SysRemoveFile(gViewDir->File("dat/save/" + f));
        gFileListState = {};
        gPbemFiles = false;
        options.dataDir = gViewDir->Path();
        options.noVideo = true;
        options.fast = true;
    }
    void TearDown() override { gDataBase[0] = 0; }

    // Clicks the first entry, takes the shot and leaves through the exit
    // question. The script starts once the screen is open: the set-up before
    // it pumps messages as well.
    void RunScript(const std::string& shot) {
        const std::string text = "wait 10\nclick " + std::to_string(kFirstRowX) + " " +
                                 std::to_string(kFirstRowY) + "\nwait 10\nmove 1000 10\nwait 5\nshot " +
                                 shot + "\nclose\nwait 5\nkey y\n";
        std::vector<ScriptCommand_s> commands;
        std::string error;
        ASSERT_TRUE(ParseInputScript(text, commands, error)) << error;
        ASSERT_TRUE(SysMakeDirs("shots"));
        script.SetCommands(commands);
        script.SetShots("shots", [](const std::string& path) {
            EngDevice_c* device = EngGetDevice();
            return device != nullptr && device->SaveBackBufferPng(path);
        });
        SdlSetScriptPlayer(&script);
        RunMainLoop();
        SdlSetScriptPlayer(nullptr);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(script.ShotsTaken(), 1) << script.Errors();
    }

    // The screenshot's pixels (0xAARRGGBB), or empty.
    static std::vector<uint32_t> ReadShot(const std::string& shot, int& w, int& h) {
        std::vector<uint32_t> px;
        SDL_Surface* read = IMG_Load(("shots/" + shot + ".png").c_str());
        if (read == nullptr) {
            ADD_FAILURE() << "cannot read the shot " << shot << ": " << IMG_GetError();
            return px;
        }
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(read);
        if (argb == nullptr) return px;
        w = argb->w;
        h = argb->h;
        px.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(&px[size_t(y) * size_t(w)],
                        static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch),
                        size_t(w) * 4);
        SDL_FreeSurface(argb);
        return px;
    }

    // Pixels of a box that differ clearly from its first pixel: text or art drawn there.
    static int Marked(const std::vector<uint32_t>& px, int w, int x0, int y0, int x1, int y1) {
        int n = 0;
        const uint32_t base = px[size_t(y0) * size_t(w) + size_t(x0)];
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (px[size_t(y) * size_t(w) + size_t(x)] != base) ++n;
        return n;
    }

    StartupOptions_s options;
    ScriptPlayer_c script;
};

// Gold behind the selected row (the list's selection fill).
bool Golden(uint32_t argb) {
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    return r > 200 && g > 170 && g < 215 && b < 120;
}

// Gold pixels in the row around y, in the name column.
int GoldenCount(const std::vector<uint32_t>& px, int w, int y) {
    int n = 0;
    for (int yy = y - 6; yy <= y + 6; ++yy)
        for (int x = 40; x < 160; ++x)
            if (Golden(px[size_t(yy) * size_t(w) + size_t(x)])) ++n;
    return n;
}

void StartBorderBattles() {
    ScenarioListScreen();
    OnFileEntry(kFileEntryFirstId);
    OnLoadButton(kFileLoadId);
}

TEST_F(FileScreensView, TheScenarioListWithItsInformationPanel) {
    ASSERT_TRUE(StartUp(options));
    ScenarioListScreen();
    RunScript("file_scenario_list");
    const int selected = gFileListState.selected;
    ShutDown();
    EXPECT_EQ(selected, 1) << "the click selected the first scenario";
    int w = 0, h = 0;
    const std::vector<uint32_t> px = ReadShot("file_scenario_list", w, h);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    EXPECT_GT(GoldenCount(px, w, kFirstRowY), 300) << "the selected row stands on gold";
    EXPECT_LT(GoldenCount(px, w, kFirstRowY + 22), 50) << "the second row does not";
    EXPECT_GT(Marked(px, w, 580, 125, 990, 400), 2000) << "the description fills the panel";
}

TEST_F(FileScreensView, TheSaveScreen) {
    ASSERT_TRUE(StartUp(options));
    StartBorderBattles();
    ASSERT_GT(gUnitCount, 0);
    for (const char* name : {"Border first turn", "Before the river", "Smolensk push"}) {
        gSaveFileName = name;
        ASSERT_TRUE(SaveGame(nullptr));
    }
    SaveGameScreen();
    RunScript("file_save_screen");
    const int selected = gFileListState.selected;
    ShutDown();
    EXPECT_EQ(selected, 1);
    int w = 0, h = 0;
    const std::vector<uint32_t> px = ReadShot("file_save_screen", w, h);
    ASSERT_EQ(w, 1024);
    EXPECT_GT(GoldenCount(px, w, kFirstRowY), 300) << "the selected row stands on gold";
    EXPECT_GT(Marked(px, w, 580, 125, 990, 220), 500) << "the saved game's information";
}

TEST_F(FileScreensView, TheLoadScreen) {
    ASSERT_TRUE(StartUp(options));
    StartBorderBattles();
    for (const char* name : {"Autumn", "Summer"}) {
        gSaveFileName = name;
        ASSERT_TRUE(SaveGame(nullptr));
    }
    LoadGameScreen(kScreenMap);
    RunScript("file_load_screen");
    const int selected = gFileListState.selected;
    ShutDown();
    EXPECT_EQ(selected, 1);
    int w = 0, h = 0;
    const std::vector<uint32_t> px = ReadShot("file_load_screen", w, h);
    ASSERT_EQ(w, 1024);
    EXPECT_GT(GoldenCount(px, w, kFirstRowY), 300) << "the selected row stands on gold";
    EXPECT_GT(Marked(px, w, 580, 125, 990, 220), 500);
}

} // namespace
