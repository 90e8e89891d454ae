// The SDL_mixer backend on SDL's disk audio driver: a sound and a piece of
// music generated here play through the engine's players, their completion
// arrives as the media message, and the output written to disk is not
// silent.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/media/media_players.h"
#include "engine/gui/message_queue.h"
#include "engine/gui/input.h"
#include "engine/media/sound_table.h"
#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "platform/sdl_audio.h"
#include "platform/sys/files.h"
#include "tests/support/fake_media.h"
#include "tests/support/temp_dir.h"

namespace {

// A mono 16-bit WAV of a sine tone.
std::string SineWav(int rate, double seconds, double hz, int amplitude) {
    const int frames = int(rate * seconds);
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(char(v & 0xFF));
        out.push_back(char(v >> 8));
    };
    out += "RIFF";
    u32(uint32_t(36 + frames * 2));
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate * 2));
    u16(2);
    u16(16);
    out += "data";
    u32(uint32_t(frames * 2));
    for (int i = 0; i < frames; ++i)
        u16(uint16_t(int16_t(amplitude * std::sin(2.0 * M_PI * hz * i / rate))));
    return out;
}

// Loud samples in the raw 16-bit output.
int LoudSamples(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!SysReadWholeFile(path, bytes)) return 0;
    int loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int16_t s = int16_t(uint16_t(bytes[i]) | (uint16_t(bytes[i + 1]) << 8));
        loud += (s > 1000 || s < -1000) ? 1 : 0;
    }
    return loud;
}

class SdlAudioTest : public ::testing::Test {
  protected:
    TempDir_c dir;
    WideDataBaseScope_c base{EngUtf8ToUtf16(dir.Path())};
    SdlAudio_c audio;
    std::string output;

    void SetUp() override {
        output = dir.File("out.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        dir.Write("dat/sound/beep.wav", SineWav(44100, 0.15, 440.0, 12000));
        dir.Write("dat/sound/tune.wav", SineWav(22050, 0.2, 330.0, 12000));
        gSoundTable.Clear();
        EngResetMusicState();
        gSoundSettings = EngSoundSettings_s{};
        EngClearMediaNotices();
        ASSERT_TRUE(audio.Open()) << SDL_GetError();
        ASSERT_EQ(EngGetMediaBackend(), &audio);
        EngInstallMediaHooks();
    }
    void TearDown() override {
        audio.Close();
        EXPECT_EQ(EngGetMediaBackend(), nullptr);
        EngSetMessageSource(nullptr);
        gEngDx9Hooks = EngDx9Hooks_s{};
        EngClearMediaNotices();
        gSoundTable.Clear();
        EngResetMusicState();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Handles messages until the condition holds (at most 5 s of real time).
    template <class F> bool Until(F done) {
        for (int i = 0; i < 500; ++i) {
            EngHandleMessages();
            if (done()) return true;
            SDL_Delay(10);
        }
        return false;
    }
};

TEST_F(SdlAudioTest, PlayedSoundsReachTheOutputAndReportTheirEnd) {
    ASSERT_GE(gSoundTable.Add(30, 2, 1, 100, u"beep.wav", 0, 0), 0);
    ASSERT_GE(gSoundTable.Add(100, 4, 1, 100, u"tune.wav", 0, 0), 0);

    const int effect = EngPlaySound(30, 2, 1, 1, 0);
    ASSERT_GE(effect, 0);
    EXPECT_EQ(gEffectsPlayer.IsPlaying(effect, 0, 0), 1);
    // An effect stays allocated at its end, ready to be rewound.
    ASSERT_TRUE(Until([&] { return gEffectsPlayer.IsPlaying(effect, 0, 0) == 2; }));
    EXPECT_TRUE(gEffectsPlayer.HasGraph(effect));

    // Music closes itself once its completion message is handled.
    ASSERT_EQ(EngPlaySound(100, 4, 1, 1, 0), 1);
    EXPECT_TRUE(gMusicPlayer.HasGraph(1));
    ASSERT_TRUE(Until([&] { return !gMusicPlayer.HasGraph(1); }));

    // The effect replays in its entry.
    SDL_Delay(120);
    EXPECT_EQ(EngPlaySound(30, 2, 1, 1, 0), effect);
    EXPECT_EQ(gEffectsPlayer.IsPlaying(effect, 0, 0), 1);
    ASSERT_TRUE(Until([&] { return gEffectsPlayer.IsPlaying(effect, 0, 0) == 2; }));

    audio.Close(); // flushes the disk output
    EXPECT_GT(LoudSamples(output), 5000) << "the tones reached the output";
}

TEST_F(SdlAudioTest, UnplayableFilesAndVideos) {
    EXPECT_EQ(gEffectsPlayer.PlaySound(u"missing.wav", 0, 5, true, 0, 1.0f), -4);
    dir.Write("dat/sound/junk.wav", "not a wave file at all");
    EXPECT_EQ(gEffectsPlayer.PlaySound(u"junk.wav", 0, 5, true, 0, 1.0f), -4);
    EXPECT_EQ(gEffectsPlayer.PlayVideo(u"intro.avi", -1, -1, nullptr), -1) << "no video here";
    EXPECT_EQ(gEffectsPlayer.current, -1);
    EXPECT_FALSE(EngPollMedia());
    for (int e = 0; e < gEffectsPlayer.capacity; ++e)
        EXPECT_FALSE(gEffectsPlayer.HasGraph(e));
}

TEST_F(SdlAudioTest, StoppingReportsNothing) {
    const int e = gEffectsPlayer.PlaySound(u"beep.wav", 0, 5, false, 0, 1.0f);
    ASSERT_GE(e, 0);
    gEffectsPlayer.Close(e);
    SDL_Delay(200);
    EngHandleMessages();
    // A new item in the same entry is not closed by a stale completion.
    const int again = gEffectsPlayer.PlaySound(u"beep.wav", 0, 5, false, 0, 1.0f);
    EXPECT_EQ(again, e);
    EngHandleMessages();
    EXPECT_TRUE(gEffectsPlayer.HasGraph(e));
    EXPECT_TRUE(Until([&] { return !gEffectsPlayer.HasGraph(e); })) << "its own end closes it";
}

TEST(SdlMixerVolume, HundredthsOfADecibelToTheMixerScale) {
    EXPECT_EQ(SdlMixerVolume(0), 128);
    EXPECT_EQ(SdlMixerVolume(500), 128);
    EXPECT_EQ(SdlMixerVolume(-10000), 0);
    EXPECT_EQ(SdlMixerVolume(-20000), 0);
    EXPECT_EQ(SdlMixerVolume(-2000), 13); // a tenth of the amplitude
    EXPECT_EQ(SdlMixerVolume(-600), 64);  // about half
    EXPECT_LT(SdlMixerVolume(-3600), SdlMixerVolume(-3200));
}

} // namespace
