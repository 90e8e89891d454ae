// The video reader on arbitrary bytes: opening, decoding a few frames with
// their conversion, and reading the sound track, all within small limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/ffmpeg_video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VideoLimits_s limits;
    limits.maxWidth = 640;
    limits.maxHeight = 480;
    limits.maxPacketsPerStep = 256;
    limits.maxAudioBytes = 1u << 20;
    std::string error;
    VideoFile_c video;
    if (!video.OpenMemory(data, size, limits, error)) return 0;
    std::vector<uint32_t> pixels(size_t(video.Width()) * size_t(video.Height()));
    for (int i = 0; i < 16; ++i) {
        int64_t t = 0;
        if (video.NextFrame(t) != VideoFile_c::Step::Frame) break;
        video.ConvertFrame(pixels.data());
    }
    if (video.HasAudio()) {
        VideoFile_c track;
        std::vector<int16_t> samples;
        if (track.OpenMemory(data, size, limits, error)) track.ReadAllAudio(22050, 2, samples, error);
    }
    return 0;
}
