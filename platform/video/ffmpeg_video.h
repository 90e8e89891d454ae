#pragma once
// Reading and decoding a video file over FFmpeg's libraries, bounded so that
// a damaged or hostile file is refused with a message instead of taking the
// program down: only local files and a few containers and codecs are
// opened, the picture must fit the limits, frames beyond the frame-rate cap
// are dropped before conversion (and a video with many more is stopped), and
// the work of one step is capped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVIOContext;
struct SwsContext;

struct VideoLimits_s {
    int maxWidth = 3840; // a picture larger than any screen we draw on is refused
    int maxHeight = 2160;
    int maxFps = 60;              // frames closer together than this are dropped
    int maxPacketsPerStep = 4096; // packets read while looking for one frame
    // Pictures decoded and dropped by the cap for each one kept: a video
    // whose pictures come faster than that is stopped, so that at most
    // maxFps * (maxDroppedPerFrame + 1) pictures are decoded a second.
    int maxDroppedPerFrame = 16;
    size_t maxAudioBytes = 64u << 20; // decoded sound kept in memory (the rest is cut)
};

class VideoFile_c {
  public:
    VideoFile_c() = default;
    ~VideoFile_c() { Close(); }
    VideoFile_c(const VideoFile_c&) = delete;
    VideoFile_c& operator=(const VideoFile_c&) = delete;

    // Opens a file (UTF-8 path) or a copy of bytes in memory. False with a
    // one-line reason when it holds no playable picture within the limits.
    bool Open(const std::string& utf8Path, const VideoLimits_s& limits, std::string& error);
    bool OpenMemory(const uint8_t* data, size_t size, const VideoLimits_s& limits, std::string& error);
    void Close();
    bool IsOpen() const { return format_ != nullptr; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasAudio() const { return audioStream_ >= 0; }
    // The file has a sound track in a form that is not played.
    bool SoundRefused() const { return soundRefused_; }

    enum class Step { Frame, End, Error };
    // Decodes up to the next frame that the frame-rate cap keeps and gives
    // its time in microseconds from the start (never earlier than the frame
    // before). End at the end of the file; Error with error() on damage.
    Step NextFrame(int64_t& timeUs);
    // The frame NextFrame found, as Width() x Height() ARGB pixels.
    bool ConvertFrame(uint32_t* argb);
    // The time one frame stays on screen (from the stream's rate, capped).
    int64_t FrameDurationUs() const { return frameUs_; }

    // The whole sound track as interleaved signed 16-bit samples at that rate
    // and channel count; a track longer than the limit is cut. False with a
    // reason when the track cannot be decoded. Reads the file from where it
    // is: use a file opened for this alone.
    bool ReadAllAudio(int rate, int channels, std::vector<int16_t>& pcm, std::string& error);

    const std::string& Error() const { return error_; }

  private:
    bool OpenCommon(const char* url, std::string& error);
    bool Fail(std::string text, std::string& error);
    // Reads the next packet of the wanted stream; false at the end or on error.
    bool ReadPacket(int stream, bool& failed);

    VideoLimits_s limits_;
    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    // The scaler's own target: rows padded and aligned as the scaler wants,
    // since its vector code may store past the end of an exact-size row.
    uint8_t* scaled_ = nullptr;
    int scaledPitch_ = 0;
    int videoStream_ = -1;
    int audioStream_ = -1;
    bool soundRefused_ = false;
    int width_ = 0, height_ = 0;
    int64_t frameUs_ = 40000;
    int64_t lastKeptUs_ = -1;
    int64_t lastTimeUs_ = 0;
    bool flushed_ = false;
    std::string error_;

    // Bytes of an in-memory file.
    std::vector<uint8_t> memory_;
    size_t memoryPos_ = 0;
    static int ReadMemory(void* self, uint8_t* buf, int size);
    static int64_t SeekMemory(void* self, int64_t offset, int whence);
};
