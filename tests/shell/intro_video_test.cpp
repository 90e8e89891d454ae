// The intro videos at start-up, played from a data folder with the sample
// videos: each plays in turn, a mouse press leaves it playing, a key skips
// it, and a screenshot taken while the first one plays shows its picture.
// Runs headless and, under the CTest entry xvfb.IntroVideo, in a real
// window; the screenshot is written to shots/intro_video.png below the
// working folder.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/media/media_players.h"
#include "engine/media/window_device.h"
#include "platform/sys/files.h"
#include "platform/video/video_backend.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_data.h"
#include "tools/sample/sample_videos.h"

namespace {

struct IntroRecord_s {
    std::vector<std::u16string> order; // each video once, as it began
    std::vector<int> passes;           // passes of the wait loop each lasted
    int pass = 0;
    bool stillAfterClick = false;
    bool shotTaken = false;
    bool shotShowsVideo = false;
    bool realDisplay = false;
    int closeAtPass = 0; // the program is told to quit at this pass of the first video (0: never)
    std::string shotPath;
};
IntroRecord_s gRecord;

bool Near(uint32_t argb, uint32_t rgb, int tolerance = 16) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((argb >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

void Push(SDL_Event& e) {
    EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PressKey() {
    SDL_Event key{};
    key.type = SDL_TEXTINPUT;
    std::strcpy(key.text.text, " ");
    Push(key);
}

// Passes at which the first video gets a click, is photographed and gets a
// key; the others get a key at once. The hook runs before the pass handles
// its messages, so a key pushed at pass n ends the video in pass n.
constexpr int kClickPass = 3, kShotPass = 6, kFirstKeyPass = 8, kOtherKeyPass = 3;

void OnPass(const char16_t* video) {
    IntroRecord_s& r = gRecord;
    if (r.order.empty() || r.order.back() != video) {
        if (!r.order.empty()) r.passes.push_back(r.pass);
        r.order.push_back(video);
        r.pass = 0;
    }
    ++r.pass;
    const bool first = r.order.size() == 1;
    if (first && r.closeAtPass != 0) {
        if (r.pass == r.closeAtPass && gEngDx9.device != nullptr) gEngDx9.device->PostQuit();
        return;
    }
    if (first && r.pass == kClickPass) {
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 512;
        click.button.y = 384;
        Push(click);
    }
    if (first && r.pass == kShotPass) {
        r.stillAfterClick = EngPollMedia();
        EngDevice_c* device = gEngDx9.device;
        r.realDisplay = device != nullptr && device->HasRealDisplay();
        r.shotTaken = device != nullptr && SysMakeDirs("shots") && device->SaveBackBufferPng(r.shotPath);
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        // The middle of the picture, below the moving square and above the bar.
        if (device != nullptr && device->ReadBackBuffer(px, w, h) && w == 1024 && h == 768)
            r.shotShowsVideo = Near(px[size_t(384) * 1024 + 512], kSampleVideos[0].rgb) &&
                               px[size_t(10) * 1024 + 10] == 0xFF000000u; // black beside it
    }
    if ((first && r.pass == kFirstKeyPass) || (!first && r.pass == kOtherKeyPass)) PressKey();
}

class IntroVideoTest : public ::testing::Test {
  protected:
    TempDir_c dir;
    StartupOptions_s options;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
        ASSERT_TRUE(WriteSampleVideos(dir.Path(), error)) << error;
        options.dataDir = dir.Path();
        gRecord = IntroRecord_s{};
        gRecord.shotPath = "shots/intro_video.png";
        gIntroVideoPassHook = OnPass;
    }
    void TearDown() override {
        gIntroVideoPassHook = nullptr;
        gEngNoVideo = false;
        gDataBase[0] = 0;
    }
};

TEST_F(IntroVideoTest, EachIntroPlaysInTurnAKeySkipsItAClickDoesNot) {
    ASSERT_TRUE(StartUp(options));
    if (!gRecord.order.empty()) gRecord.passes.push_back(gRecord.pass);
    const auto* backend = dynamic_cast<const VideoBackend_c*>(EngGetMediaBackend());
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->LastError().empty()) << backend->LastError();
    const int64_t shown = backend->FramesShown();
    ShutDown();

    ASSERT_EQ(gRecord.order.size(), 3u);
    EXPECT_EQ(gRecord.order[0], u"velderintro.wmv");
    EXPECT_EQ(gRecord.order[1], u"tolmintro.wmv");
    EXPECT_EQ(gRecord.order[2], u"Orvane.wmv");
    EXPECT_TRUE(gRecord.stillAfterClick) << "a mouse press stopped the video";
    EXPECT_TRUE(gRecord.shotTaken);
    EXPECT_TRUE(gRecord.shotShowsVideo) << "the screenshot does not show the first video's picture";
    EXPECT_GT(shown, 3);
    // Under Xvfb (no driver forced) the videos went to a real window.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") != nullptr) {
        EXPECT_TRUE(gRecord.realDisplay);
    }
    // Each three-second video ended in the pass of its key, not by itself.
    ASSERT_EQ(gRecord.passes.size(), 3u);
    EXPECT_EQ(gRecord.passes[0], kFirstKeyPass);
    EXPECT_EQ(gRecord.passes[1], kOtherKeyPass);
    EXPECT_EQ(gRecord.passes[2], kOtherKeyPass);
}

// A quit during an intro ends the intros, and the video that was playing
// stops with its wait: it does not go on drawing over what follows.
TEST_F(IntroVideoTest, AQuitStopsThePlayingIntro) {
    gRecord.closeAtPass = 3;
    ASSERT_TRUE(StartUp(options));
    const bool stillPlaying = EngPollMedia();
    const int current = gEffectsPlayer.current;
    ShutDown();
    EXPECT_EQ(gRecord.order.size(), 1u);
    EXPECT_FALSE(stillPlaying) << "the intro plays on after its wait ended";
    EXPECT_EQ(current, -1);
}

TEST_F(IntroVideoTest, NoVideoSwitchSkipsThemAll) {
    const char* argv[] = {"orvane", "--no-video", "-debugmusic"};
    StartupOptions_s parsed;
    std::string error;
    ASSERT_EQ(ParseStartupArgs(3, argv, parsed, error), StartupArgs_e::Start) << error;
    EXPECT_TRUE(parsed.noVideo);
    ASSERT_EQ(parsed.switches.size(), 1u);
    options.noVideo = parsed.noVideo;
    ASSERT_TRUE(StartUp(options));
    ShutDown();
    EXPECT_TRUE(gRecord.order.empty());
}

} // namespace
