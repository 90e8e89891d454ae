#pragma once
// Where a playing video goes: its pictures to the screen, its sound to the
// audio output. The device and the audio backend fill these in; tests may
// give their own.
#include <cstddef>
#include <cstdint>

#include "engine/media/device.h"

class VideoScreen_c {
  public:
    virtual ~VideoScreen_c() = default;
    // A video starts: the screen is cleared to black.
    virtual void BeginVideo() = 0;
    // Draws a width x height ARGB picture's source part at the destination
    // on a black screen (nothing drawn meanwhile shows around it) and shows
    // the screen at once.
    virtual bool ShowVideoFrame(const uint32_t* argb, int width, int height, const EngRect_s& source,
                                const EngRect_s& destination) = 0;
    // The last video ended: what the screen kept for it is released.
    virtual void EndVideo() = 0;
};

class VideoSound_c {
  public:
    virtual ~VideoSound_c() = default;
    // The output's sample rate and channel count (signed 16-bit samples).
    virtual bool SoundFormat(int& rate, int& channels) = 0;
    // Plays interleaved samples that stay valid until StopSamples; a
    // handle, or -1 when nothing plays.
    virtual int PlaySamples(const int16_t* samples, size_t count, int32_t volume) = 0;
    virtual void PauseSamples(int handle, bool paused) = 0;
    virtual void SetSamplesVolume(int handle, int32_t volume) = 0;
    virtual void StopSamples(int handle) = 0;
};
