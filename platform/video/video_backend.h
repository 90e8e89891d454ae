#pragma once
// The media backend with videos: a video graph reads its file with
// VideoFile_c, and the pump (EngPollMedia, on the main thread) decodes and
// shows each frame when the clock reaches its time; its sound, when it has
// a track, is decoded whole at the start and played on the audio output.
// Graphs of sound and music go to the inner backend. A file that cannot be
// played is refused with a message on stderr and answered as not rendered
// (or rendered only in part, when its sound track cannot be played), so the
// players' callers skip it.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/media/media_players.h"
#include "platform/video/ffmpeg_video.h"
#include "platform/video/video_output.h"

class VideoBackend_c : public EngMediaBackend_c {
  public:
    // inner and sound may be null (no audio): videos then play silently.
    VideoBackend_c(EngMediaBackend_c* inner, VideoScreen_c* screen, VideoSound_c* sound,
                   const VideoLimits_s& limits = VideoLimits_s{});
    ~VideoBackend_c() override;
    VideoBackend_c(const VideoBackend_c&) = delete;
    VideoBackend_c& operator=(const VideoBackend_c&) = delete;

    // Why the last video was refused or stopped early (empty: none was).
    const std::string& LastError() const { return lastError_; }
    // Frames shown so far, over all videos (for tests and logs).
    int64_t FramesShown() const { return framesShown_; }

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
    void Pump() override;

  private:
    struct Video_s {
        std::unique_ptr<VideoFile_c> file;
        std::string name; // for messages
        bool rendered = false;
        bool renderer = false;
        int width = 0, height = 0;
        EngRect_s source{}, destination{};
        std::vector<uint32_t> pixels;
        bool pending = false; // a decoded frame waits for its time
        int64_t pendingUs = 0;
        int64_t lastFrameUs = 0;
        bool ended = false; // no more frames
        int64_t endUs = 0;  // when the last frame's time is over
        bool shown = false; // a frame has been drawn
        bool running = false, paused = false, begun = false;
        int64_t startMs = 0;  // the clock when the video's time 0 was
        int64_t pausedMs = 0; // elapsed time when paused
        std::vector<int16_t> samples;
        int sound = -1;
        int32_t volume = 0;
        int64_t notify = -1;
        bool completed = false;
        std::deque<int> events;
    };
    static constexpr uint32_t kVideoBit = 0x80000000u;
    static bool IsVideo(uint32_t graph) { return (graph & kVideoBit) != 0; }
    Video_s* Find(uint32_t graph);
    int64_t ElapsedUs(const Video_s& v) const;
    void Refuse(Video_s& v, const std::string& why);
    void Advance(Video_s& v);
    void StopSound(Video_s& v);

    EngMediaBackend_c* inner_;
    VideoScreen_c* screen_;
    VideoSound_c* sound_;
    VideoLimits_s limits_;
    std::unordered_map<uint32_t, Video_s> videos_;
    uint32_t next_ = 1;
    std::string lastError_;
    int64_t framesShown_ = 0;
};
