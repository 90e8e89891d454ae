// The victory videos on the SDL device (headless) with our sample videos:
// once per player, not over another video, skipped by a key, and waited
// for to their end otherwise.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/gui/input.h"
#include "engine/media/media_players.h"
#include "engine/media/window_device.h"
#include "panels/victory/victory_video.h"
#include "platform/sdl_device.h"
#include "platform/sdl_window.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "platform/video/video_backend.h"
#include "state/records/game_tables.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_videos.h"

namespace {

class VictoryVideoTest : public ::testing::Test {
  protected:
    TempDir_c dir;
    std::unique_ptr<DataBaseScope_c> base;
    std::unique_ptr<SdlDevice_c> device;
    std::unique_ptr<VideoBackend_c> backend;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        device = std::make_unique<SdlDevice_c>();
        EngSetDevice(device.get());
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false)) << SDL_GetError();
        SdlInstallEngineInput();
        std::string error;
        ASSERT_TRUE(SysMakeDirs(dir.File("dat/video")));
        SampleVideoLook_s look; // two seconds, small and silent
        look.width = 160;
        look.height = 112;
        look.fps = 10;
        look.frames = 20;
        look.sound = false;
        look.rgb = 0x505050;
        ASSERT_TRUE(WriteSampleVideo(dir.File("dat/video/axis_victory.wmv"), look, error)) << error;
        look.rgb = 0x8C1E1E;
        ASSERT_TRUE(WriteSampleVideo(dir.File("dat/video/Russian_Victory.wmv"), look, error)) << error;
        base = std::make_unique<DataBaseScope_c>(dir.Path());
        backend = std::make_unique<VideoBackend_c>(nullptr, device.get(), nullptr);
        EngSetMediaBackend(backend.get());
        gEngMediaSkipHook = EngSkipMediaByMode;
        gEngVideoSkipMode = 2;
        // The wait sleeps on the virtual clock: two seconds pass at once.
        SysUseVirtualClock(true, 1000);
    }
    void TearDown() override {
        SysUseVirtualClock(false);
        gEffectsPlayer.CloseAll();
        EngSetMediaBackend(nullptr);
        backend.reset();
        gEngMediaSkipHook = nullptr;
        gEngVideoSkipMode = 0;
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
        device.reset();
    }
};

TEST_F(VictoryVideoTest, PlaysToTheEndOnceForEachPlayer) {
    uint8_t axisSeen = 0, sovietSeen = 0;
    const int64_t start = SysNowMs();
    EXPECT_TRUE(PlayAxisVictoryVideo(axisSeen));
    EXPECT_GE(SysNowMs() - start, 2000); // waited through the whole video
    EXPECT_EQ(axisSeen, 1);
    EXPECT_EQ(backend->FramesShown(), 20);
    EXPECT_FALSE(EngPollMedia());

    // The same player again: nothing plays.
    EXPECT_FALSE(PlayAxisVictoryVideo(axisSeen));
    EXPECT_EQ(backend->FramesShown(), 20);

    // The other side's player still sees the video (a draw plays the Soviet one).
    EXPECT_TRUE(PlaySovietVictoryVideo(sovietSeen));
    EXPECT_EQ(sovietSeen, 1);
    EXPECT_EQ(backend->FramesShown(), 40);
    EXPECT_TRUE(backend->LastError().empty()) << backend->LastError();
}

TEST_F(VictoryVideoTest, NotStartedWhileAnotherVideoPlays) {
    ASSERT_GE(gEffectsPlayer.PlayVideo(u"axis_victory.wmv", -1, -1, nullptr), 0);
    ASSERT_TRUE(EngPollMedia());
    uint8_t seen = 0;
    EXPECT_FALSE(PlaySovietVictoryVideo(seen));
    EXPECT_EQ(seen, 0); // tried again on the next build of the screen
    EngStopAllMedia();
    EXPECT_TRUE(PlaySovietVictoryVideo(seen));
    EXPECT_EQ(seen, 1);
}

TEST_F(VictoryVideoTest, AKeySkipsIt) {
    SDL_Event key{};
    key.type = SDL_TEXTINPUT;
    std::strcpy(key.text.text, "q");
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    uint8_t seen = 0;
    const int64_t start = SysNowMs();
    EXPECT_TRUE(PlayAxisVictoryVideo(seen));
    EXPECT_LT(SysNowMs() - start, 500);
    EXPECT_LT(backend->FramesShown(), 5);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(EngPollMedia());
}

TEST_F(VictoryVideoTest, AMissingVideoCountsAsSeen) {
    SysRemoveFile(dir.File("dat/video/axis_victory.wmv"));
    uint8_t seen = 0;
    EXPECT_TRUE(PlayAxisVictoryVideo(seen));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(backend->FramesShown(), 0);
}

// The level picks the video (the Soviet one is made shorter here to tell
// them apart) and the game state's flag of the side to move keeps it to
// once per player; a damaged side to move plays nothing.
TEST_F(VictoryVideoTest, TheLevelPicksTheVideoOncePerSideOfTheGame) {
    SampleVideoLook_s look;
    look.width = 160;
    look.height = 112;
    look.fps = 10;
    look.frames = 7;
    look.sound = false;
    std::string error;
    ASSERT_TRUE(WriteSampleVideo(dir.File("dat/video/Russian_Victory.wmv"), look, error)) << error;
    const int16_t savedSide = gGameState.playerSide;
    struct Case {
        int level;
        int frames; // 20 the Axis video, 7 the Soviet one
    };
    for (const Case c : {Case{1, 20}, Case{3, 20}, Case{4, 7}, Case{5, 7}, Case{7, 7}}) {
        SCOPED_TRACE(c.level);
        std::memset(gGameState.victoryVideoSeen, 0, sizeof gGameState.victoryVideoSeen);
        gGameState.playerSide = 1;
        const int64_t before = backend->FramesShown();
        EXPECT_TRUE(PlayVictoryVideoForLevel(c.level));
        EXPECT_EQ(backend->FramesShown() - before, c.frames);
        EXPECT_EQ(gGameState.victoryVideoSeen[1], 1);
        EXPECT_EQ(gGameState.victoryVideoSeen[2], 0);
        // Again for the same player: nothing; for the other side's: once more.
        EXPECT_FALSE(PlayVictoryVideoForLevel(c.level));
        EXPECT_EQ(backend->FramesShown() - before, c.frames);
        gGameState.playerSide = 2;
        EXPECT_TRUE(PlayVictoryVideoForLevel(c.level));
        EXPECT_EQ(backend->FramesShown() - before, 2 * c.frames);
        EXPECT_EQ(gGameState.victoryVideoSeen[2], 1);
    }
    for (const int16_t bad : {int16_t(-1), int16_t(3), int16_t(30000)}) {
        gGameState.playerSide = bad;
        const int64_t before = backend->FramesShown();
        EXPECT_FALSE(PlayVictoryVideoForLevel(2));
        EXPECT_EQ(backend->FramesShown(), before);
    }
    std::memset(gGameState.victoryVideoSeen, 0, sizeof gGameState.victoryVideoSeen);
    gGameState.playerSide = savedSide;
}

} // namespace
