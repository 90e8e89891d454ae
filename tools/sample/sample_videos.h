#pragma once
// The sample videos: short clips of our own, drawn frame by frame and
// encoded with FFmpeg's own encoders (Windows Media Video 8 with Windows
// Media Audio 2 in an ASF container), under the data folder's video folder.
#include <cstdint>
#include <string>

struct SampleVideoLook_s {
    int width = 640, height = 480; // multiples of 16
    int fps = 15;
    int frames = 45;
    uint32_t rgb = 0x000000; // background colour 0xRRGGBB
    bool moving = true;      // a white square crosses the top third, a bar grows along the bottom
    bool sound = true;       // a quiet tone
    // The sound's encoder by FFmpeg's name; it must take float samples
    // ("wmav2", or "pcm_f32le" for a track that our players refuse).
    const char* soundEncoder = "wmav2";
};

// The videos of the sample data set, by file name.
struct SampleVideo_s {
    const char* file;
    uint32_t rgb;
};
inline constexpr SampleVideo_s kSampleVideos[] = {
    {"velderintro.wmv", 0x1E5A3C},  {"tolmintro.wmv", 0x6E2828},       {"Orvane.wmv", 0x283C78},
    {"axis_victory.wmv", 0x505050}, {"Russian_Victory.wmv", 0x8C1E1E},
};

// Writes one video file whole (a durable write: the old file stays on failure).
bool WriteSampleVideo(const std::string& path, const SampleVideoLook_s& look, std::string& error);
// Writes every sample video into DIR/dat/video.
bool WriteSampleVideos(const std::string& dataDir, std::string& error);
