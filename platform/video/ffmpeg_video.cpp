/*
 * Decodes a video through FFmpeg, the pictures one at a time and the sound as a whole. Both ways
 * of opening meet in OpenCommon, which picks the streams and sets up the picture decoder;
 * NextFrame then feeds it packets until a picture is to be kept and leaves that in frame_, from
 * where ConvertFrame scales it to the size found at opening. ReadAllAudio sets up its own decoder
 * but reads from the same demuxer, so pictures and sound need separate objects. Close frees the
 * library's objects, and runs before each opening and after a failed one.
 */
#include "platform/video/ffmpeg_video.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// What a video of ours may be made of. Everything else FFmpeg knows is left
// closed: a file is not a way into every demuxer and decoder of the library.
constexpr char kFormats[] = "asf,avi,matroska,webm,mov,mp4,m4a,3gp,3g2,mj2,ogg";
// These are names of decoders, not of formats, so one format may need several entries, as mp3float
// and mp3 do. The list serves both FFmpeg's own whitelist and Allowed.
constexpr char kDecoders[] =
    "wmv1,wmv2,wmv3,vc1,msmpeg4v1,msmpeg4v2,msmpeg4,mpeg4,h264,vp8,vp9,theora,mjpeg,"
    "wmav1,wmav2,wmapro,mp3float,mp3,aac,aac_fixed,vorbis,opus,pcm_s16le,pcm_u8,adpcm_ms";
// Bad packets in a row after which the file counts as damaged.
constexpr int kBadPacketsInARow = 16;
// A gap between two frames longer than this is taken as this: a damaged
// time stamp must not freeze the picture for hours.
constexpr int64_t kLongestGapUs = 10'000'000;

bool Allowed(const AVCodec* codec) {
    return codec != nullptr && av_match_list(codec->name, kDecoders, ',') > 0;
}

} // namespace

// The reason is copied to error_ as well, which Close leaves alone, so Error() still answers after
// the failed opening has been undone.
bool VideoFile_c::Fail(std::string text, std::string& error) {
    error = std::move(text);
    error_ = error;
    Close();
    return false;
}

bool VideoFile_c::Open(const std::string& utf8Path, const VideoLimits_s& limits, std::string& error) {
    Close();
    limits_ = limits;
    // "file:" in front: a name holding a colon is not taken for a protocol.
    const std::string url = "file:" + utf8Path;
    return OpenCommon(url.c_str(), error);
}

bool VideoFile_c::OpenMemory(const uint8_t* data, size_t size, const VideoLimits_s& limits,
                             std::string& error) {
    Close();
    limits_ = limits;
    if (data == nullptr || size == 0) return Fail("the video file is empty", error);
    // The bytes are copied, so the caller may free its own at once. FFmpeg reads them through
    // ReadMemory and SeekMemory, which share memoryPos_.
    memory_.assign(data, data + size);
    memoryPos_ = 0;
    constexpr int kBuffer = 32768;
    // The buffer has to come from av_malloc, since the library may free it and put another in its
    // place. Until the context exists it is still ours to free.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
    if (buffer == nullptr) return Fail("out of memory", error);
    io_ = avio_alloc_context(buffer, kBuffer, 0, this, ReadMemory, nullptr, SeekMemory);
    if (io_ == nullptr) {
        av_free(buffer);
        return Fail("out of memory", error);
    }
    return OpenCommon(nullptr, error);
}

int VideoFile_c::ReadMemory(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<VideoFile_c*>(opaque);
    const size_t left = self->memory_.size() - self->memoryPos_;
    // The end is told by AVERROR_EOF, not by a count of 0.
    if (left == 0) return AVERROR_EOF;
    const size_t n = std::min(left, size_t(size > 0 ? size : 0));
    std::memcpy(buf, self->memory_.data() + self->memoryPos_, n);
    self->memoryPos_ += n;
    return int(n);
}

int64_t VideoFile_c::SeekMemory(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<VideoFile_c*>(opaque);
    const int64_t size = int64_t(self->memory_.size());
    // With AVSEEK_SIZE the library asks for the size alone, and the position stays where it is.
    if (whence & AVSEEK_SIZE) return size;
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = int64_t(self->memoryPos_);
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return -1;
    }
    // The offset is bounded before the sum, so that base + offset cannot overflow. With 1000 bytes
    // and the position at 400, a step of 700 passes here but is refused below, as 1100 lies past
    // the end. Position 1000 itself is allowed, and the next read there reports the end.
    if (offset > size || offset < -size) return -1;
    const int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    self->memoryPos_ = size_t(to);
    return to;
}

bool VideoFile_c::OpenCommon(const char* url, std::string& error) {
    // The library's own complaints about a damaged file would flood stderr;
    // the refusal says it once, in our words.
    av_log_set_level(AV_LOG_FATAL);
    format_ = avformat_alloc_context();
    if (format_ == nullptr) return Fail("out of memory", error);
    // With a reader of our own set before the opening, FFmpeg takes the bytes from it and the
    // empty url is not opened. The flag also keeps the library from closing io_, which Close does.
    if (io_ != nullptr) {
        format_->pb = io_;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    AVDictionary* options = nullptr;
    // The lists go in with the opening so that they already hold while FFmpeg probes the file and
    // tries decoders to learn about the streams, before Allowed is asked.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    av_dict_set(&options, "codec_whitelist", kDecoders, 0);
    const int opened = avformat_open_input(&format_, url != nullptr ? url : "", nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        format_ = nullptr; // freed by the failed open
        return Fail("not a video file that can be read", error);
    }
    if (avformat_find_stream_info(format_, nullptr) < 0) return Fail("the video file is damaged", error);

    const AVCodec* codec = nullptr;
    videoStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (videoStream_ < 0) return Fail("the file holds no picture", error);
    if (!Allowed(codec)) return Fail("the picture is in a form that is not played", error);
    AVStream* stream = format_->streams[videoStream_];
    const AVCodecParameters* par = stream->codecpar;
    // The size is checked before the decoder is opened and fixes width_ and height_ for as long as
    // the file is open.
    if (par->width <= 0 || par->height <= 0) return Fail("the picture has no size", error);
    if (par->width > limits_.maxWidth || par->height > limits_.maxHeight)
        return Fail("the picture is larger than the screen allows", error);
    width_ = par->width;
    height_ = par->height;

    video_ = avcodec_alloc_context3(codec);
    if (video_ == nullptr || avcodec_parameters_to_context(video_, par) < 0)
        return Fail("the picture cannot be decoded", error);
    video_->thread_count = 1;
    // The header's size was checked above, but the stream may change it later; this makes the
    // decoder itself refuse a picture with too many pixels. The cast keeps the product out of int.
    video_->max_pixels = int64_t(limits_.maxWidth) * limits_.maxHeight;
    video_->pkt_timebase = stream->time_base;
    if (avcodec_open2(video_, codec, nullptr) < 0) return Fail("the picture cannot be decoded", error);

    // The average rate is preferred and the stream's base rate stands in for it. With neither,
    // frameUs_ keeps the 40000 that Close set.
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        // A rate of 30000/1001 gives 33367 microseconds. The clamp holds the result between the
        // cap's gap and one second: at maxFps 60, a stream of 120 frames a second gives 8333,
        // raised to 16666.
        const int64_t us = av_rescale(1'000'000, rate.den, rate.num);
        frameUs_ = std::clamp<int64_t>(us, 1'000'000 / std::max(1, limits_.maxFps), 1'000'000);
    }

    const AVCodec* audioCodec = nullptr;
    const int audio = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoStream_, &audioCodec, 0);
    if (audio >= 0 && Allowed(audioCodec))
        audioStream_ = audio;
    else
        soundRefused_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoStream_, nullptr, 0) >= 0;
    // The demuxer drops the packets of the other streams, so the picture's reader need not step
    // over them. ReadAllAudio sets this the other way round.
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if (int(i) != videoStream_) format_->streams[i]->discard = AVDISCARD_ALL;

    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (frame_ == nullptr || packet_ == nullptr) return Fail("out of memory", error);
    error.clear();
    error_.clear();
    return true;
}

void VideoFile_c::Close() {
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_freep(&scaled_);
    scaledPitch_ = 0;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&video_);
    // The demuxer goes before io_, which it may still use while closing.
    if (format_ != nullptr) avformat_close_input(&format_);
    if (io_ != nullptr) {
        // The buffer is freed through the context, as the library may have replaced the one given
        // at opening; avio_context_free does not free it.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    memory_.clear();
    memoryPos_ = 0;
    videoStream_ = audioStream_ = -1;
    soundRefused_ = false;
    width_ = height_ = 0;
    frameUs_ = 40000;
    lastKeptUs_ = -1;
    lastTimeUs_ = 0;
    flushed_ = false;
}

// On true, packet_ holds a packet that the caller must unref. On false, failed tells a read error
// or too many foreign packets in a row from the plain end of the file.
bool VideoFile_c::ReadPacket(int stream, bool& failed) {
    failed = false;
    for (int skipped = 0; skipped < limits_.maxPacketsPerStep; ++skipped) {
        const int r = av_read_frame(format_, packet_);
        if (r < 0) {
            failed = r != AVERROR_EOF;
            return false;
        }
        if (packet_->stream_index == stream) return true;
        av_packet_unref(packet_);
    }
    failed = true;
    return false;
}

VideoFile_c::Step VideoFile_c::NextFrame(int64_t& timeUs) {
    if (video_ == nullptr) return Step::Error;
    const AVStream* stream = format_->streams[videoStream_];
    // Some streams do not start at 0; their start is taken off each stamp, so that the first
    // picture falls near time 0.
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // Times are whole ticks of the stream's time base (milliseconds in some
    // containers): frames at the cap's own rate may lie a tick short of the
    // gap, and are kept.
    const int64_t capUs = 1'000'000 / std::max(1, limits_.maxFps);
    // With maxFps 60 the cap is 16666 microseconds, and a tick of one millisecond lowers the gap
    // to 15666. Frames stamped 17 and 33 ms, 16000 apart, are then both kept. The clamp to half
    // the cap keeps a coarse time base from switching the cap off.
    const int64_t tickUs =
        std::clamp<int64_t>(av_rescale_q(1, stream->time_base, AVRational{1, 1'000'000}), 0, capUs / 2);
    const int64_t gapUs = capUs - tickUs;
    int work = 0, bad = 0, dropped = 0;
    for (;;) {
        // Each turn of the loop counts, whether it takes a picture, reads a packet or meets a bad
        // one, so a call ends even when the file never yields a picture to keep.
        if (++work > limits_.maxPacketsPerStep) {
            error_ = "the video holds too much data without a picture";
            return Step::Error;
        }
        const int got = avcodec_receive_frame(video_, frame_);
        if (got == 0) {
            if (frame_->width <= 0 || frame_->height <= 0 || frame_->width > limits_.maxWidth ||
                frame_->height > limits_.maxHeight) {
                error_ = "a picture of the video has a bad size";
                return Step::Error;
            }
            // A picture without a usable stamp is placed one frame's duration after the one before
            // it, dropped ones included; the first is placed at 0.
            int64_t us = lastKeptUs_ < 0 ? 0 : lastTimeUs_ + frameUs_;
            const int64_t ts = frame_->best_effort_timestamp;
            if (ts != AV_NOPTS_VALUE && ts >= start)
                us = av_rescale_q(ts - start, stream->time_base, AVRational{1, 1'000'000});
            // Time runs forward only, and never leaps.
            us = std::clamp(us, lastTimeUs_, lastTimeUs_ + kLongestGapUs);
            lastTimeUs_ = us;
            // The gap is measured from the last kept picture, not from the last decoded one;
            // otherwise a steady fast stream would have each of its pictures dropped. The first
            // picture has nothing before it and is kept.
            if (lastKeptUs_ >= 0 && us < lastKeptUs_ + gapUs) {
                av_frame_unref(frame_); // beyond the frame-rate cap
                if (++dropped > limits_.maxDroppedPerFrame) {
                    error_ = "the pictures come faster than they can be shown";
                    return Step::Error;
                }
                continue;
            }
            lastKeptUs_ = us;
            timeUs = us;
            // The picture stays in frame_ for ConvertFrame until the next call, whose receive
            // clears it.
            return Step::Frame;
        }
        if (got == AVERROR_EOF) return Step::End;
        if (got != AVERROR(EAGAIN)) {
            error_ = "a picture of the video cannot be decoded";
            return Step::Error;
        }
        // After the flush the decoder gets no more input, so a request for more also means the
        // end.
        if (flushed_) return Step::End;
        bool failed = false;
        if (!ReadPacket(videoStream_, failed)) {
            // A read error is the end of what can be shown, as the end is.
            avcodec_send_packet(video_, nullptr);
            flushed_ = true;
            continue;
        }
        const int sent = avcodec_send_packet(video_, packet_);
        av_packet_unref(packet_);
        // A single bad packet is passed over, and a packet the decoder takes sets the count back
        // to 0.
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            if (++bad >= kBadPacketsInARow) {
                error_ = "the video is damaged";
                return Step::Error;
            }
        } else {
            bad = 0;
        }
    }
}

bool VideoFile_c::ConvertFrame(uint32_t* argb) {
    if (frame_ == nullptr || argb == nullptr || frame_->width <= 0 || frame_->height <= 0 ||
        frame_->format < 0)
        return false;
    // The context is kept while the frames' size and format stay the same and is made anew when
    // they change, so a stream that changes size midway still fills the same Width() x Height()
    // picture.
    scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, AVPixelFormat(frame_->format),
                                   width_, height_, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) return false;
    if (scaled_ == nullptr) {
        constexpr int kAlign = 64;
        // A width of 100 needs 400 bytes, rounded up to 448, the next multiple of 64.
        scaledPitch_ = (width_ * 4 + kAlign - 1) / kAlign * kAlign;
        // A spare row as well: the last row's stores may run past its end.
        scaled_ = static_cast<uint8_t*>(av_mallocz(size_t(scaledPitch_) * size_t(height_ + 1)));
        if (scaled_ == nullptr) return false;
    }
    uint8_t* planes[4] = {scaled_, nullptr, nullptr, nullptr};
    int pitches[4] = {scaledPitch_, 0, 0, 0};
    if (sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, pitches) <= 0)
        return false;
    // The caller's rows lie close together and the scaler's are padded, so they are copied one by
    // one without the padding. BGRA bytes read as ARGB values on a little-endian machine.
    for (int y = 0; y < height_; ++y)
        std::memcpy(argb + size_t(y) * size_t(width_), scaled_ + size_t(y) * size_t(scaledPitch_),
                    size_t(width_) * 4);
    return true;
}

bool VideoFile_c::ReadAllAudio(int rate, int channels, std::vector<int16_t>& pcm, std::string& error) {
    pcm.clear();
    if (format_ == nullptr || audioStream_ < 0) {
        error = "the video has no sound";
        return false;
    }
    if (rate <= 0 || channels <= 0 || channels > 8) {
        error = "no sound output";
        return false;
    }
    AVStream* stream = format_->streams[audioStream_];
    // The sound's packets are let through and the picture's are dropped, so NextFrame gets no more
    // pictures from this object afterwards.
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        format_->streams[i]->discard = int(i) == audioStream_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!Allowed(codec)) {
        error = "the sound is in a form that is not played";
        return false;
    }
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    SwrContext* swr = nullptr;
    AVFrame* frame = av_frame_alloc();
    // Both layouts start out empty, so the clean-up below may release them however early the work
    // stops.
    AVChannelLayout outLayout{}, inLayout{};
    av_channel_layout_default(&outLayout, channels);
    bool ok = false;
    // The message is set in advance: each break below leaves it standing, and success clears it.
    // The loop runs once and is there so that a break leads to the shared clean-up.
    error = "the sound cannot be decoded";
    do {
        if (ctx == nullptr || frame == nullptr || avcodec_parameters_to_context(ctx, stream->codecpar) < 0)
            break;
        ctx->thread_count = 1;
        ctx->pkt_timebase = stream->time_base;
        if (avcodec_open2(ctx, codec, nullptr) < 0) break;
        if (ctx->sample_rate <= 0 || ctx->sample_rate > 384000 || ctx->ch_layout.nb_channels <= 0 ||
            ctx->ch_layout.nb_channels > 8)
            break;
        // The default of 64 MiB gives 33554432 samples, about 349 seconds of stereo at 48000 a
        // second.
        const size_t maxSamples = limits_.maxAudioBytes / sizeof(int16_t);
        bool full = false;
        std::vector<int16_t> chunk;
        // Converts samples of the form the converter was made for (none:
        // what it still holds) and keeps them, up to the limit.
        auto convert = [&](const uint8_t** in, int count) -> bool {
            // This is an upper bound for each channel and counts what the converter still holds,
            // so chunk has room for whatever comes out.
            const int room = swr_get_out_samples(swr, count);
            if (room < 0) return false;
            if (room == 0) return true;
            chunk.resize(size_t(room) * size_t(channels));
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(chunk.data())};
            const int n = swr_convert(swr, out, room, in, count);
            if (n < 0) return false;
            // The converter counts samples per channel, pcm counts single values. Just what fits
            // below the limit is taken, so the subtraction cannot go below zero on a later call.
            const size_t take = std::min(size_t(n) * size_t(channels), maxSamples - pcm.size());
            pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + ptrdiff_t(take));
            if (pcm.size() >= maxSamples) full = true;
            return true;
        };
        // The form of the samples the converter takes. A decoder may change
        // it from one frame to the next (an MP3 frame says mono or stereo
        // for itself): the converter is then made again for the new form,
        // after what it holds of the old one is kept.
        int inFormat = -1, inRate = 0;
        auto configure = [&](const AVChannelLayout& layout, int format, int sampleRate) -> bool {
            if (sampleRate <= 0 || sampleRate > 384000 || layout.nb_channels <= 0 || layout.nb_channels > 8 ||
                format < 0 || av_get_bytes_per_sample(AVSampleFormat(format)) <= 0)
                return false;
            // What the old converter still holds has to come out before it is freed, or a few
            // samples would be lost at each change of form.
            if (swr != nullptr && !convert(nullptr, 0)) return false;
            swr_free(&swr);
            av_channel_layout_uninit(&inLayout);
            // A layout that gives a bare count of channels gets the usual one for that count, so 2
            // becomes stereo.
            if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&inLayout, layout.nb_channels);
            else if (av_channel_layout_copy(&inLayout, &layout) < 0)
                return false;
            inFormat = format;
            inRate = sampleRate;
            const int made = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, rate, &inLayout,
                                                 AVSampleFormat(format), sampleRate, 0, nullptr);
            return made >= 0 && swr_init(swr) >= 0;
        };
        // When either side names no channel order the count alone decides; comparing further could
        // rebuild the converter for frames that had not changed.
        auto sameForm = [&](const AVFrame* f) {
            return f->format == inFormat && f->sample_rate == inRate &&
                   f->ch_layout.nb_channels == inLayout.nb_channels &&
                   (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
                    inLayout.order == AV_CHANNEL_ORDER_UNSPEC ||
                    av_channel_layout_compare(&f->ch_layout, &inLayout) == 0);
        };
        const bool configured = configure(ctx->ch_layout, ctx->sample_fmt, ctx->sample_rate);
        auto drain = [&]() -> bool {
            // Taking frames until the decoder asks for input leaves it ready for the next packet.
            // A full pcm ends this early, and that is no failure.
            while (!full) {
                const int got = avcodec_receive_frame(ctx, frame);
                if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
                if (got < 0) return false;
                const bool fits =
                    sameForm(frame) || configure(frame->ch_layout, frame->format, frame->sample_rate);
                const bool kept =
                    fits && convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                av_frame_unref(frame);
                if (!kept) return false;
            }
            return true;
        };
        if (!configured) break;
        bool failed = false;
        int bad = 0;
        bool damaged = false;
        while (!full && ReadPacket(audioStream_, failed)) {
            const int sent = avcodec_send_packet(ctx, packet_);
            av_packet_unref(packet_);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                if (++bad >= kBadPacketsInARow) {
                    damaged = true;
                    break;
                }
                continue;
            }
            bad = 0;
            if (!drain()) {
                damaged = true;
                break;
            }
        }
        if (damaged) break;
        // First the decoder gives up the frames it held back, then the converter its remaining
        // samples. With pcm full, that last step is left out.
        avcodec_send_packet(ctx, nullptr);
        if (!drain() || (!full && !convert(nullptr, 0))) break;
        ok = true;
        error.clear();
    } while (false);
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_uninit(&inLayout);
    swr_free(&swr);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    if (!ok) pcm.clear();
    return ok;
}
