// Videos on the SDL device (software renderer, headless): files of our own
// encoded by the sample generator are played through the media players, and
// the back buffer is read back to see where the frames landed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/gui/input.h"
#include "engine/media/media_players.h"
#include "engine/media/window_device.h"
#include "platform/sdl_device.h"
#include "platform/sdl_window.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "platform/video/video_backend.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_videos.h"

namespace {

constexpr uint32_t kTeal = 0x3080C0;

bool Near(uint32_t argb, uint32_t rgb, int tolerance = 14) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((argb >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

// Records what the video hands to the sound output.
class SoundRecorder_c : public VideoSound_c {
  public:
    size_t played = 0;
    int playing = 0, stops = 0, pauses = 0;
    bool SoundFormat(int& rate, int& channels) override {
        rate = 22050;
        channels = 2;
        return true;
    }
    int PlaySamples(const int16_t*, size_t count, int32_t) override {
        played = count;
        ++playing;
        return 7;
    }
    void PauseSamples(int handle, bool paused) override { pauses += handle == 7 && paused ? 1 : 0; }
    void SetSamplesVolume(int, int32_t) override {}
    void StopSamples(int handle) override { stops += handle == 7 ? 1 : 0; }
};

class VideoBackendTest : public ::testing::Test {
  protected:
    TempDir_c dir;
    std::unique_ptr<DataBaseScope_c> base;
    std::unique_ptr<SdlDevice_c> device;
    std::unique_ptr<VideoBackend_c> backend;
    SoundRecorder_c sound;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        device = std::make_unique<SdlDevice_c>();
        EngSetDevice(device.get());
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false)) << SDL_GetError();
        ASSERT_TRUE(SysMakeDirs(dir.File("dat/video")));
        base = std::make_unique<DataBaseScope_c>(dir.Path());
        SysUseVirtualClock(true, 1000);
        Install(VideoLimits_s{});
    }
    void TearDown() override {
        gEffectsPlayer.CloseAll();
        EngSetMediaBackend(nullptr);
        backend.reset();
        gEngMediaSkipHook = nullptr;
        gEngVideoSkipMode = 0;
        gEngNoVideo = false;
        SysUseVirtualClock(false);
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
        device.reset();
    }
    void Install(const VideoLimits_s& limits, bool withSoundOutput = true) {
        gEffectsPlayer.CloseAll();
        EngSetMediaBackend(nullptr);
        backend = std::make_unique<VideoBackend_c>(nullptr, device.get(), withSoundOutput ? &sound : nullptr,
                                                   limits);
        EngSetMediaBackend(backend.get());
    }
    // A solid clip in the video folder.
    void Make(const char* name, int w, int h, int fps, int frames, bool withSound = false,
              const char* soundEncoder = "wmav2") {
        SampleVideoLook_s look;
        look.width = w;
        look.height = h;
        look.fps = fps;
        look.frames = frames;
        look.rgb = kTeal;
        look.moving = false;
        look.sound = withSound;
        look.soundEncoder = soundEncoder;
        std::string error;
        ASSERT_TRUE(WriteSampleVideo(dir.File(std::string("dat/video/") + name), look, error)) << error;
    }
    void ReadBack() { ASSERT_TRUE(device->ReadBackBuffer(pixels, width, height)); }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] | 0xFF000000u; }
    void Fill(uint32_t argb) {
        device->FillRect(EngRect_s{0, 0, 1024, 768}, argb);
        device->Present();
    }
};

TEST_F(VideoBackendTest, FramesLandCentredAtAPlaceOrInTheGivenRectangle) {
    Make("clip.wmv", 64, 48, 10, 10);
    struct Case_s {
        int x, y;
        bool rect;
        EngRect_s given;
        EngRect_s expected;
    };
    const Case_s cases[] = {
        {-1, -1, false, {}, {480, 360, 544, 408}},                // centred both ways
        {0, 50, false, {}, {0, 50, 64, 98}},                      // left edge, top at 50
        {100, -1, false, {}, {100, 360, 164, 408}},               // at x, centred vertically
        {-1, 0, false, {}, {480, 0, 544, 48}},                    // centred horizontally, at the top
        {5, 5, true, {200, 100, 328, 196}, {200, 100, 328, 196}}, // the rectangle wins, scaled to it
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        Fill(0xFFFF00FF);
        const int e = gEffectsPlayer.PlayVideo(u"clip.wmv", c.x, c.y, c.rect ? &c.given : nullptr);
        ASSERT_GE(e, 0) << backend->LastError();
        ASSERT_TRUE(EngPollMedia());
        ReadBack();
        const EngRect_s& r = c.expected;
        EXPECT_TRUE(Near(At(r.left + 2, r.top + 2), kTeal)) << std::hex << At(r.left + 2, r.top + 2);
        EXPECT_TRUE(Near(At(r.right - 3, r.bottom - 3), kTeal)) << std::hex << At(r.right - 3, r.bottom - 3);
        // Around the picture the screen is black, the old picture gone.
        if (r.left >= 2) {
            EXPECT_EQ(At(r.left - 2, r.top + 2), 0xFF000000u);
        }
        if (r.top >= 2) {
            EXPECT_EQ(At(r.left + 2, r.top - 2), 0xFF000000u);
        }
        EXPECT_EQ(At(r.right + 1, r.bottom + 1), 0xFF000000u);
        EngStopAllMedia();
        EXPECT_FALSE(EngPollMedia());
    }
}

// The screens are not shown while a video plays, whatever draws into the
// back buffer meanwhile (a repaint of the window, a button lit under the
// pointer): each picture of the video is shown on black.
TEST_F(VideoBackendTest, DrawingDuringTheVideoDoesNotShowAroundItsPictures) {
    Make("clip.wmv", 64, 48, 10, 10);
    ASSERT_GE(gEffectsPlayer.PlayVideo(u"clip.wmv", -1, -1, nullptr), 0) << backend->LastError();
    ASSERT_TRUE(EngPollMedia());
    const int64_t shown = backend->FramesShown();
    device->FillRect(EngRect_s{0, 0, 1024, 768}, 0xFFFF00FF); // a screen drawn, not presented
    SysAdvanceVirtualClock(100);
    ASSERT_TRUE(EngPollMedia());
    ASSERT_EQ(backend->FramesShown(), shown + 1);
    ReadBack();
    EXPECT_TRUE(Near(At(512, 384), kTeal)) << std::hex << At(512, 384);
    for (const auto& [x, y] : {std::pair{10, 10}, {470, 384}, {512, 420}, {1000, 700}})
        EXPECT_EQ(At(x, y), 0xFF000000u) << x << "," << y;
}

TEST_F(VideoBackendTest, PollingShowsEveryFrameInTimeAndEndsWithTheLast) {
    Make("clip.wmv", 64, 48, 10, 10); // one second
    const int e = gEffectsPlayer.PlayVideo(u"clip.wmv", -1, -1, nullptr);
    ASSERT_GE(e, 0) << backend->LastError();
    int polls = 0;
    while (EngPollMedia()) {
        ASSERT_LT(++polls, 100) << "the video never ended";
        // No frame comes early: by time t at most t / 100 ms + 1 frames.
        EXPECT_LE(backend->FramesShown(), polls / 2 + 1);
        SysAdvanceVirtualClock(50);
    }
    EXPECT_EQ(backend->FramesShown(), 10);
    // Ended after its last frame's 100 ms, not before.
    EXPECT_GE(polls, 20);
    EXPECT_LE(polls, 22);
    EXPECT_EQ(gEffectsPlayer.current, -1);
    EXPECT_FALSE(gEffectsPlayer.HasGraph(e));
}

TEST_F(VideoBackendTest, FramesBeyondTheRateCapAreDropped) {
    Make("fast.wmv", 64, 48, 120, 60); // half a second at 120 frames a second
    VideoLimits_s limits;
    limits.maxFps = 30;
    Install(limits);
    ASSERT_GE(gEffectsPlayer.PlayVideo(u"fast.wmv", -1, -1, nullptr), 0) << backend->LastError();
    for (int i = 0; i < 400 && EngPollMedia(); ++i)
        SysAdvanceVirtualClock(2);
    EXPECT_FALSE(EngPollMedia());
    EXPECT_GE(backend->FramesShown(), 14);
    EXPECT_LE(backend->FramesShown(), 16);
}

// Decoding is capped too: pictures that come so much faster than the cap
// that more than maxDroppedPerFrame of them would be decoded and dropped for
// each one shown stop the video there, with a message, instead of keeping
// the decoder busy with pictures nobody sees.
TEST_F(VideoBackendTest, PicturesFarBeyondTheRateCapStopTheVideo) {
    Make("flood.wmv", 64, 48, 120, 120); // one second at 120 frames a second
    const struct {
        int cap, dropped;
        bool plays;
    } cases[] = {
        {30, 8, true},  // 3 dropped for each one shown
        {12, 9, true},  // 9 dropped for each one shown: just within
        {10, 8, false}, // 11 would be dropped for each one shown
        {2, 16, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << ", " << c.dropped << " dropped at most");
        VideoLimits_s limits;
        limits.maxFps = c.cap;
        limits.maxDroppedPerFrame = c.dropped;
        Install(limits);
        ASSERT_GE(gEffectsPlayer.PlayVideo(u"flood.wmv", -1, -1, nullptr), 0) << backend->LastError();
        int polls = 0;
        for (; polls < 400 && EngPollMedia(); ++polls)
            SysAdvanceVirtualClock(5);
        EXPECT_FALSE(EngPollMedia());
        if (c.plays) {
            EXPECT_TRUE(backend->LastError().empty()) << backend->LastError();
            EXPECT_GE(polls, 195) << "it ended before its second was over";
            EXPECT_GE(backend->FramesShown(), c.cap - 1);
        } else {
            EXPECT_NE(backend->LastError().find("faster"), std::string::npos) << backend->LastError();
            // Ended when the one picture shown had had its time.
            EXPECT_LE(polls, 1000 / c.cap / 5 + 2);
            EXPECT_EQ(backend->FramesShown(), 1);
        }
    }
}

// The container keeps times in whole milliseconds, so frames at the cap's
// own rate lie 16 and 17 ms apart: none of them is beyond the cap.
TEST_F(VideoBackendTest, FramesAtTheRateCapAreAllShown) {
    const struct { int fps, cap; } cases[] = {{60, 60}, {30, 30}, {50, 60}, {25, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " frames a second, cap " << c.cap);
        Make("rate.wmv", 64, 48, c.fps, c.fps); // one second
        VideoLimits_s limits;
        limits.maxFps = c.cap;
        Install(limits);
        ASSERT_GE(gEffectsPlayer.PlayVideo(u"rate.wmv", -1, -1, nullptr), 0) << backend->LastError();
        for (int i = 0; i < 2000 && EngPollMedia(); ++i)
            SysAdvanceVirtualClock(1);
        EXPECT_FALSE(EngPollMedia());
        EXPECT_EQ(backend->FramesShown(), c.fps);
    }
}

TEST_F(VideoBackendTest, APictureLargerThanTheLimitIsRefused) {
    Make("big.wmv", 64, 48, 10, 5);
    VideoLimits_s limits;
    limits.maxWidth = 48;
    Install(limits);
    EXPECT_EQ(gEffectsPlayer.PlayVideo(u"big.wmv", -1, -1, nullptr), -1);
    EXPECT_NE(backend->LastError().find("larger"), std::string::npos) << backend->LastError();
    EXPECT_FALSE(EngPollMedia());
}

TEST_F(VideoBackendTest, BrokenFilesAreRefusedLeavingTheScreenAlone) {
    Make("good.wmv", 64, 48, 10, 10);
    std::ifstream in(dir.File("dat/video/good.wmv"), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 1000u);
    std::string noise(4000, '\0');
    uint32_t s = 12345;
    for (char& c : noise) {
        s = s * 1103515245u + 12345u;
        c = char(s >> 24);
    }
    // The header kept, the pictures' data overwritten.
    std::string scrambled = good;
    for (size_t i = 600; i < scrambled.size(); ++i)
        scrambled[i] = noise[i % noise.size()];
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"empty.wmv", ""},
        {"noise.wmv", noise},
        {"text.wmv", "this is not a video\r\n"},
        {"cut.wmv", good.substr(0, 120)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        dir.Write(std::string("dat/video/") + f.name, f.bytes);
        Fill(0xFF204060);
        const int e = gEffectsPlayer.PlayVideo(
            reinterpret_cast<const char16_t*>(std::u16string(f.name, f.name + std::strlen(f.name)).c_str()),
            -1, -1, nullptr);
        EXPECT_EQ(e, -1);
        EXPECT_FALSE(backend->LastError().empty());
        EXPECT_FALSE(EngPollMedia());
        for (int i = 0; i < gEffectsPlayer.capacity; ++i)
            EXPECT_FALSE(gEffectsPlayer.HasGraph(i));
        ReadBack();
        EXPECT_EQ(At(512, 384), 0xFF204060u);
    }
    EXPECT_EQ(backend->FramesShown(), 0);

    // Pictures of garbage behind a sound header: whatever the decoder makes
    // of them, the video ends by its time and the player is free again.
    dir.Write("dat/video/scrambled.wmv", scrambled);
    const int e = gEffectsPlayer.PlayVideo(u"scrambled.wmv", -1, -1, nullptr);
    if (e >= 0) {
        int polls = 0;
        while (EngPollMedia() && polls < 100) {
            ++polls;
            SysAdvanceVirtualClock(50);
        }
        EXPECT_LT(polls, 100);
    }
    EXPECT_FALSE(EngPollMedia());
    EXPECT_EQ(gEffectsPlayer.current, -1);
}

TEST_F(VideoBackendTest, AKeyStopsTheVideoAClickDoesNot) {
    Make("clip.wmv", 64, 48, 10, 30);
    SdlInstallEngineInput();
    gEngMediaSkipHook = EngSkipMediaByMode;
    gEngVideoSkipMode = 2;
    ASSERT_GE(gEffectsPlayer.PlayVideo(u"clip.wmv", -1, -1, nullptr), 0) << backend->LastError();
    ASSERT_TRUE(EngPollMedia());

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 500;
    click.button.y = 380;
    ASSERT_EQ(SDL_PushEvent(&click), 1);
    EngHandleMessages();
    EXPECT_TRUE(EngPollMedia());

    SDL_Event key{};
    key.type = SDL_TEXTINPUT;
    std::strcpy(key.text.text, "x");
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    EngHandleMessages();
    EXPECT_FALSE(EngPollMedia());
    EXPECT_EQ(gEffectsPlayer.current, -1);
    EXPECT_EQ(gLastKey, 0); // the key went to the video, not to the screens
}

TEST_F(VideoBackendTest, TheSoundTrackPlaysWithThePictureAndStopsWithIt) {
    Make("talk.wmv", 64, 48, 10, 10, true);
    const int e = gEffectsPlayer.PlayVideo(u"talk.wmv", -1, -1, nullptr);
    ASSERT_GE(e, 0) << backend->LastError();
    EXPECT_EQ(gEffectsPlayer.entries[e].audio, 1);
    EXPECT_EQ(sound.playing, 1);
    // One second of stereo at 22050 a second, give or take an encoder block.
    EXPECT_GT(sound.played, size_t(2 * 22050 * 9 / 10));
    EXPECT_LT(sound.played, size_t(2 * 22050 * 12 / 10));
    EngStopAllMedia();
    EXPECT_EQ(sound.stops, 1);
}

// A sound track that cannot be played makes the file playable only in
// part: such a video is refused, as a damaged one is. Without a sound output
// the same file's pictures play silently.
TEST_F(VideoBackendTest, AVideoWhoseSoundCannotBePlayedIsRefused) {
    Make("odd.wmv", 64, 48, 10, 10, true, "pcm_f32le");
    Fill(0xFF204060);
    EXPECT_EQ(gEffectsPlayer.PlayVideo(u"odd.wmv", -1, -1, nullptr), -1);
    EXPECT_NE(backend->LastError().find("sound"), std::string::npos) << backend->LastError();
    EXPECT_FALSE(EngPollMedia());
    for (int i = 0; i < gEffectsPlayer.capacity; ++i)
        EXPECT_FALSE(gEffectsPlayer.HasGraph(i));
    EXPECT_EQ(sound.playing, 0);
    ReadBack();
    EXPECT_EQ(At(512, 384), 0xFF204060u);

    Make("talk.wmv", 64, 48, 10, 10, true);
    Install(VideoLimits_s{}, false);
    const int e = gEffectsPlayer.PlayVideo(u"talk.wmv", -1, -1, nullptr);
    ASSERT_GE(e, 0) << backend->LastError();
    EXPECT_EQ(gEffectsPlayer.entries[e].audio, 0);
    EXPECT_TRUE(EngPollMedia());
}

TEST_F(VideoBackendTest, VideosSwitchedOffAreNotOpened) {
    Make("clip.wmv", 64, 48, 10, 10);
    gEngNoVideo = true;
    EXPECT_EQ(gEffectsPlayer.PlayVideo(u"clip.wmv", -1, -1, nullptr), -1);
    EXPECT_TRUE(backend->LastError().empty());
    EXPECT_FALSE(EngPollMedia());
}

} // namespace
