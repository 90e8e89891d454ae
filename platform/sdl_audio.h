#pragma once
// The media backend on SDL_mixer: sound effects as chunks on mixer
// channels, music as the mixer's one music stream. Completion comes from
// the mixer's audio thread and is announced to the main thread as the media
// message 0x8001 (EngPostMediaNotice). Videos are not played here (the video
// backend in front of this one takes them); their sound comes back as plain
// samples on a channel of its own.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/media/media_players.h"
#include "platform/video/video_output.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

// Hundredths of a decibel (0 full, -10000 silent) to the mixer's 0..128.
int SdlMixerVolume(int32_t volume);

class SdlAudio_c : public EngMediaBackend_c, public VideoSound_c {
  public:
    SdlAudio_c() = default;
    ~SdlAudio_c() override { Close(); }
    SdlAudio_c(const SdlAudio_c&) = delete;
    SdlAudio_c& operator=(const SdlAudio_c&) = delete;

    // Opens the audio device and the mixer and installs this backend; false
    // (nothing installed) when there is no audio, with the reason in
    // OpenError(). The sound libraries' own complaints on the way are not
    // shown.
    bool Open(int channels = 64);
    const std::string& OpenError() const { return openError_; }
    // Closes every player's entries, uninstalls and closes the device.
    void Close();
    bool IsOpen() const { return open_; }

    uint32_t CreateGraph(EngMediaKind kind) override;
    int Render(uint32_t graph, const std::string& utf8Path) override;
    bool AddVideoRenderer(uint32_t graph) override;
    bool VideoSize(uint32_t graph, int& width, int& height) override;
    void SetVideoPosition(uint32_t graph, const EngRect_s& source, const EngRect_s& destination) override;
    bool HasControl(uint32_t graph) override;
    bool HasAudio(uint32_t graph) override;
    bool Run(uint32_t graph) override;
    void Pause(uint32_t graph) override;
    void Stop(uint32_t graph) override;
    bool Positions(uint32_t graph, int64_t& current, int64_t& stop) override;
    bool SetPosition(uint32_t graph, int64_t position) override;
    bool SetVolume(uint32_t graph, int32_t volume) override;
    bool GetVolume(uint32_t graph, int32_t& volume) override;
    bool SetNotify(uint32_t graph, int64_t param) override;
    void ClearNotify(uint32_t graph) override;
    bool NextEvent(uint32_t graph, int& code) override;
    void Release(uint32_t graph) override;

    bool SoundFormat(int& rate, int& channels) override;
    int PlaySamples(const int16_t* samples, size_t count, int32_t volume) override;
    void PauseSamples(int handle, bool paused) override;
    void SetSamplesVolume(int handle, int32_t volume) override;
    void StopSamples(int handle) override;

  private:
    struct Item_s {
        EngMediaKind kind = EngMediaKind::Sound;
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        int channel = -1;
        bool playing = false; // started and not halted
        bool paused = false;
        bool ended = false;
        int32_t volume = 0;
        int64_t notify = -1;
        std::deque<int> events;
    };

    // The mixer's callbacks (audio thread, or inside a halt).
    static void OnChannelFinished(int channel);
    static void OnMusicFinished();
    void Finished(uint32_t owner);
    // Stops the item's sound without reporting a completion.
    void Halt(uint32_t graph);
    void ApplyVolume(const Item_s& item, uint32_t graph);

    // lock_ guards everything below it; no mixer call is made while it is
    // held, since the mixer calls back with its own lock taken.
    std::string openError_;
    std::mutex lock_;
    std::unordered_map<uint32_t, Item_s> items_;
    std::vector<uint32_t> channelOwner_;
    uint32_t musicOwner_ = 0;
    uint32_t nextHandle_ = 1;
    // Plain samples (a video's sound): the channel's owner is kSamplesOwner
    // + handle, which no graph handle reaches, so their end reports nothing.
    static constexpr uint32_t kSamplesOwner = 0xF0000000u;
    struct Samples_s {
        Mix_Chunk* chunk = nullptr;
        int channel = -1;
    };
    std::unordered_map<int, Samples_s> samples_;
    int nextSamples_ = 1;
    bool open_ = false;
};
