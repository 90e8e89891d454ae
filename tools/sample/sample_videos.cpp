/*
 * Draws short clips in memory, encodes them with a sine tone through FFmpeg and muxes both into an
 * ASF file. WriteSampleVideos hands each entry of kSampleVideos to WriteSampleVideo, which checks
 * the look, opens a durable file and lets WriteTo encode into its temporary. WriteTo keeps its
 * FFmpeg objects in a Writer_s, so that an early return releases them. Its order is fixed:
 * encoders opened, then header, pictures and sound, flush and trailer; the file is committed after
 * that.
 */
#include "tools/sample/sample_videos.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sys/files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Yuv_s {
    uint8_t y, u, v;
};

// BT.601 with the studio range, as the decoder's conversion expects.
Yuv_s ToYuv(uint32_t rgb) {
    // White comes out as y = 16 + 219 = 235 with u = v = 128, and black as 16, 128, 128: the
    // weights of u and of v each sum to zero, so greys carry no colour.
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    auto clamp = [](double x) { return uint8_t(x < 0 ? 0 : (x > 255 ? 255 : std::lround(x))); };
    return {clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
            clamp(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
            clamp(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

// The box is half open: x1 and y1 are the first column and row left out. Cutting it to the frame
// first keeps the writes inside the planes.
void FillBox(AVFrame* f, int x0, int y0, int x1, int y1, Yuv_s c) {
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(f->width, x1);
    y1 = std::min(f->height, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            f->data[0][y * f->linesize[0] + x] = c.y;
    // The colour planes have half the width and height, so odd edges round outwards: x0 = 13
    // starts at colour column 6, which also tints picture column 12.
    for (int y = y0 / 2; y < (y1 + 1) / 2; ++y)
        for (int x = x0 / 2; x < (x1 + 1) / 2; ++x) {
            f->data[1][y * f->linesize[1] + x] = c.u;
            f->data[2][y * f->linesize[2] + x] = c.v;
        }
}

// Repaints the whole picture, since the frame buffer is reused. At 640 by 480 with 45 frames the
// square has a side of 80 and moves from x = 0 to x = 560, with x = 280 at index 22; the bar grows
// from 14 pixels to the full 640.
void DrawFrame(AVFrame* f, const SampleVideoLook_s& look, int index) {
    FillBox(f, 0, 0, look.width, look.height, ToYuv(look.rgb));
    if (!look.moving) return;
    const Yuv_s white = ToYuv(0xFFFFFF);
    const int side = look.height / 6;
    const int span = look.width - side;
    // Dividing by frames - 1 puts the last picture's square flush with the right edge; a clip of
    // one frame would divide by zero, hence the test.
    const int x = look.frames > 1 ? span * index / (look.frames - 1) : 0;
    FillBox(f, x, look.height / 12, x + side, look.height / 12 + side, white);
    const int bar = look.width * (index + 1) / look.frames;
    FillBox(f, 0, look.height - look.height / 16, bar, look.height, white);
}

// Owns the FFmpeg objects of one clip. The two streams belong to out and go with it, so they are
// not freed here.
struct Writer_s {
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    bool opened = false;

    // Works at whatever stage WriteTo gave up, because FFmpeg's free functions accept pointers
    // that are still null. The file handle must be closed before the context that holds it is
    // freed.
    ~Writer_s() {
        av_packet_free(&packet);
        av_frame_free(&sound);
        av_frame_free(&frame);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        if (out != nullptr) {
            if (opened) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }

    // Sends a frame (null: the end) and writes what the encoder gives back.
    bool Encode(AVCodecContext* ctx, AVStream* stream, AVFrame* f) {
        // One frame in may give no packet or several, so the loop drains the encoder until it asks
        // for more input (EAGAIN) or, after the null frame, reports its end.
        if (avcodec_send_frame(ctx, f) < 0) return false;
        for (;;) {
            const int r = avcodec_receive_packet(ctx, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // The encoder stamps packets in its own time base, but avformat_write_header may have
            // chosen another for the stream. Without the conversion the clip would play at the
            // wrong speed.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out, packet) < 0) return false;
        }
    }
};

bool WriteTo(const std::string& path, const SampleVideoLook_s& look, std::string& error) {
    av_log_set_level(AV_LOG_ERROR); // the encoder's notes on clipped coefficients are of no use here
    Writer_s w;
    // The container is named outright, so the extension of the path, here that of a temporary, has
    // no say in it.
    if (avformat_alloc_output_context2(&w.out, nullptr, "asf", path.c_str()) < 0 || w.out == nullptr) {
        error = "no ASF writer";
        return false;
    }
    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    if (vcodec == nullptr) {
        error = "no Windows Media Video encoder";
        return false;
    }
    w.videoStream = avformat_new_stream(w.out, nullptr);
    w.video = avcodec_alloc_context3(vcodec);
    if (w.videoStream == nullptr || w.video == nullptr) {
        error = "out of memory";
        return false;
    }
    w.video->width = look.width;
    w.video->height = look.height;
    // One tick is one picture, which lets the picture's index serve as its time stamp.
    w.video->time_base = AVRational{1, look.fps};
    w.video->framerate = AVRational{look.fps, 1};
    w.video->pix_fmt = AV_PIX_FMT_YUV420P;
    w.video->bit_rate = 300000;
    w.video->gop_size = look.fps;
    // This has to be set before avcodec_open2, which is when the encoder decides where its header
    // data goes.
    if (w.out->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.video, vcodec, nullptr) < 0 ||
        avcodec_parameters_from_context(w.videoStream->codecpar, w.video) < 0) {
        error = "the video encoder would not start";
        return false;
    }
    w.videoStream->time_base = w.video->time_base;
    w.videoStream->avg_frame_rate = w.video->framerate;

    if (look.sound) {
        const AVCodec* acodec =
            avcodec_find_encoder_by_name(look.soundEncoder != nullptr ? look.soundEncoder : "");
        w.audioStream = acodec != nullptr ? avformat_new_stream(w.out, nullptr) : nullptr;
        w.audio = acodec != nullptr ? avcodec_alloc_context3(acodec) : nullptr;
        if (w.audioStream == nullptr || w.audio == nullptr) {
            error =
                std::string("no sound encoder ") + (look.soundEncoder != nullptr ? look.soundEncoder : "");
            return false;
        }
        // One channel of floats: planar and packed hold the same bytes.
        w.audio->sample_fmt = AV_SAMPLE_FMT_NONE;
        for (const AVSampleFormat* f = acodec->sample_fmts; f != nullptr && *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) {
                w.audio->sample_fmt = *f;
                break;
            }
        if (w.audio->sample_fmt == AV_SAMPLE_FMT_NONE) {
            error = std::string("the sound encoder ") + look.soundEncoder + " takes no float samples";
            return false;
        }
        w.audio->sample_rate = 22050;
        av_channel_layout_default(&w.audio->ch_layout, 1);
        w.audio->bit_rate = 32000;
        w.audio->time_base = AVRational{1, 22050};
        if (w.out->oformat->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(w.audio, acodec, nullptr) < 0 ||
            avcodec_parameters_from_context(w.audioStream->codecpar, w.audio) < 0) {
            error = "the sound encoder would not start";
            return false;
        }
        w.audioStream->time_base = w.audio->time_base;
    }

    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (w.frame == nullptr || w.packet == nullptr) {
        error = "out of memory";
        return false;
    }
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = look.width;
    w.frame->height = look.height;
    if (av_frame_get_buffer(w.frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    if (w.audio != nullptr) {
        w.sound = av_frame_alloc();
        if (w.sound == nullptr) {
            error = "out of memory";
            return false;
        }
        w.sound->format = w.audio->sample_fmt;
        w.sound->sample_rate = w.audio->sample_rate;
        // A frame_size of 0 means the encoder takes frames of any length, as PCM does; 1024 is
        // then as good as another.
        w.sound->nb_samples = w.audio->frame_size > 0 ? w.audio->frame_size : 1024;
        av_channel_layout_copy(&w.sound->ch_layout, &w.audio->ch_layout);
        if (av_frame_get_buffer(w.sound, 0) < 0) {
            error = "out of memory";
            return false;
        }
    }

    if (avio_open(&w.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot write " + path;
        return false;
    }
    w.opened = true;
    if (avformat_write_header(w.out, nullptr) < 0) {
        error = "cannot write the video header";
        return false;
    }

    // Pictures and sound in time order, so that the container interleaves them.
    const int64_t totalSamples =
        w.audio != nullptr ? int64_t(look.frames) * w.audio->sample_rate / look.fps : 0;
    int picture = 0;
    int64_t sample = 0;
    while (picture < look.frames || sample < totalSamples) {
        // The stream that is behind goes next, and a tie goes to the picture. With sound frames of
        // 1024 samples at 15 pictures a second: picture 0, sound at 0 and 0.046 s, then picture 1
        // at 0.067 s.
        const bool soundNext = sample < totalSamples &&
                               (picture >= look.frames ||
                                av_compare_ts(sample, w.audio->time_base, picture, w.video->time_base) < 0);
        if (soundNext) {
            // The encoder may still hold a reference to the last buffer; this gives the frame one
            // of its own before it is overwritten.
            if (av_frame_make_writable(w.sound) < 0) return false;
            auto* data = reinterpret_cast<float*>(w.sound->data[0]);
            for (int i = 0; i < w.sound->nb_samples; ++i) {
                const double t = double(sample + i) / w.audio->sample_rate;
                // The last sound frame is filled up with silence. A clip of 45 frames at 15 a
                // second has 66150 samples, so 65 frames of 1024 leave 410 zeros.
                data[i] = sample + i < totalSamples ? float(0.15 * std::sin(2 * kPi * 440.0 * t)) : 0.0f;
            }
            w.sound->pts = sample;
            sample += w.sound->nb_samples;
            if (!w.Encode(w.audio, w.audioStream, w.sound)) {
                error = "the sound could not be encoded";
                return false;
            }
        } else {
            if (av_frame_make_writable(w.frame) < 0) return false;
            DrawFrame(w.frame, look, picture);
            w.frame->pts = picture++;
            if (!w.Encode(w.video, w.videoStream, w.frame)) {
                error = "a picture could not be encoded";
                return false;
            }
        }
    }
    // The null frames make both encoders give up the packets they held back; these must be written
    // before the trailer.
    if (!w.Encode(w.video, w.videoStream, nullptr) ||
        (w.audio != nullptr && !w.Encode(w.audio, w.audioStream, nullptr))) {
        error = "the video could not be finished";
        return false;
    }
    if (av_write_trailer(w.out) < 0) {
        error = "cannot write the end of the video";
        return false;
    }
    // The flag is cleared first because the file is closed here and not in the destructor, so that
    // an error in the last buffered write is seen.
    w.opened = false;
    if (avio_closep(&w.out->pb) < 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace

bool WriteSampleVideo(const std::string& path, const SampleVideoLook_s& look, std::string& error) {
    // Multiples of 16 also keep the halved colour planes exact.
    if (look.width <= 0 || look.height <= 0 || look.width % 16 != 0 || look.height % 16 != 0 ||
        look.fps <= 0 || look.frames <= 0) {
        error = "bad video size or length";
        return false;
    }
    // The encoder writes the durable write's temporary by its name.
    SysDurableFile_c out;
    if (!out.Open(path)) {
        error = "cannot write " + path;
        return false;
    }
    if (!WriteTo(out.TempPath(), look, error)) return false; // the temporary goes with out
    // Reached after the trailer is written and the encoder's handle closed, so a half-made clip
    // does not replace an older one.
    if (!out.Commit()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WriteSampleVideos(const std::string& dataDir, std::string& error) {
    const std::string folder = dataDir + "/dat/video";
    if (!SysMakeDirs(folder)) {
        error = "cannot make " + folder;
        return false;
    }
    for (const SampleVideo_s& v : kSampleVideos) {
        // A fresh look for each clip keeps the defaults, 45 frames at 15 a second or three
        // seconds, and changes the background alone.
        SampleVideoLook_s look;
        look.rgb = v.rgb;
        if (!WriteSampleVideo(folder + "/" + v.file, look, error)) return false;
    }
    return true;
}
