// The video reader on files whose form changes on the way: a sound track
// whose channel count changes midway (MP3 frames may each say mono or
// stereo) is read whole at the output's form, not with the form its first
// frames had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/video/ffmpeg_video.h"
#include "tests/support/temp_dir.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

// Builds small Matroska clips with FFmpeg's own encoders, then reads their sound back through the
// project's reader and checks its length and loudness. Each part gets an encoder of its own, and
// the packets of all of them go into one track, placed one after another by a running sample
// offset. The writer must be destroyed before the clip is opened, since its destructor closes the
// file. One reader then answers whether there is a usable sound track, and a second one delivers
// the samples as 16-bit stereo at this rate.
constexpr int kRate = 22050;

// A Matroska clip of a few grey pictures and a tone in parts, each part
// encoded on its own with the given channel count into the one sound track
// (which declares the first part's count).
class ClipWriter_c {
  public:
    // Also cleans up after a write that failed halfway: the free functions accept null pointers.
    // The output file is closed first because freeing the format context does not close it; the
    // two streams belong to that context and go with it.
    ~ClipWriter_c() {
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&video_);
        for (AVCodecContext*& c : sound_)
            avcodec_free_context(&c);
        if (out_ != nullptr) {
            if (out_->pb != nullptr) avio_closep(&out_->pb);
            avformat_free_context(out_);
        }
    }

    // Each part lasts half a second.
    bool Write(const std::string& path, const std::vector<int>& parts, std::string& error) {
        av_log_set_level(AV_LOG_FATAL); // the writer's notes on the encoder's lead-in are of no use here
        if (avformat_alloc_output_context2(&out_, nullptr, "matroska", path.c_str()) < 0)
            return Fail("no writer", error);
        const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        const AVCodec* acodec = avcodec_find_encoder_by_name("libmp3lame");
        if (vcodec == nullptr || acodec == nullptr) return Fail("no encoder", error);
        videoStream_ = avformat_new_stream(out_, nullptr);
        video_ = avcodec_alloc_context3(vcodec);
        video_->width = video_->height = 32;
        video_->pix_fmt = AV_PIX_FMT_YUV420P;
        video_->time_base = AVRational{1, 10};
        video_->framerate = AVRational{10, 1};
        // Matroska keeps the codec's setup data in the track header, not in the packets. The flag
        // must be set before the encoder is opened, so that the data is there to be copied into
        // the stream's parameters.
        video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(video_, vcodec, nullptr) < 0 ||
            avcodec_parameters_from_context(videoStream_->codecpar, video_) < 0)
            return Fail("video encoder", error);
        videoStream_->time_base = video_->time_base;
        for (int channels : parts) {
            AVCodecContext* c = avcodec_alloc_context3(acodec);
            c->sample_fmt = AV_SAMPLE_FMT_FLTP;
            c->sample_rate = kRate;
            av_channel_layout_default(&c->ch_layout, channels);
            c->bit_rate = 64000;
            c->time_base = AVRational{1, kRate};
            // Stored before it is opened, so the destructor frees it even if opening fails.
            sound_.push_back(c);
            if (avcodec_open2(c, acodec, nullptr) < 0) return Fail("sound encoder", error);
        }
        soundStream_ = avformat_new_stream(out_, nullptr);
        // Needs at least one part, as the first encoder describes the whole track.
        if (avcodec_parameters_from_context(soundStream_->codecpar, sound_[0]) < 0)
            return Fail("stream", error);
        soundStream_->time_base = AVRational{1, kRate};
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (avio_open(&out_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
            avformat_write_header(out_, nullptr) < 0)
            return Fail("header", error);

        // The pictures first (five at ten a second), then the sound parts.
        frame_->format = AV_PIX_FMT_YUV420P;
        frame_->width = frame_->height = 32;
        if (av_frame_get_buffer(frame_, 0) < 0) return Fail("frame", error);
        for (int i = 0; i < 5; ++i) {
            // The encoder may still hold a reference to the last picture's buffer; this gives the
            // frame a fresh one in that case.
            if (av_frame_make_writable(frame_) < 0) return Fail("frame", error);
            // In 4:2:0 the two colour planes are half as wide and high as the brightness plane, so
            // 16 by 16 here. Rows are stepped by linesize, which may be wider than the picture.
            for (int p = 0; p < 3; ++p)
                for (int y = 0; y < (p == 0 ? 32 : 16); ++y)
                    for (int x = 0; x < (p == 0 ? 32 : 16); ++x)
                        frame_->data[p][y * frame_->linesize[p] + x] = 128;
            frame_->pts = i;
            if (!Encode(video_, videoStream_, frame_, 0)) return Fail("picture", error);
        }
        // A null frame drains the encoder, so pictures it held back are written too.
        if (!Encode(video_, videoStream_, nullptr, 0)) return Fail("picture end", error);
        av_frame_free(&frame_);

        int64_t at = 0;
        for (AVCodecContext* c : sound_) {
            const int64_t start = at;
            frame_ = av_frame_alloc();
            frame_->format = AV_SAMPLE_FMT_FLTP;
            frame_->sample_rate = kRate;
            frame_->nb_samples = c->frame_size;
            av_channel_layout_copy(&frame_->ch_layout, &c->ch_layout);
            if (av_frame_get_buffer(frame_, 0) < 0) return Fail("sound frame", error);
            // Whole encoder frames only, so a part runs slightly over: with 576 samples a frame,
            // 20 frames make 11520 samples where 11025 are asked for.
            for (int64_t done = 0; done < kRate / 2; done += c->frame_size) {
                if (av_frame_make_writable(frame_) < 0) return Fail("sound frame", error);
                for (int ch = 0; ch < c->ch_layout.nb_channels; ++ch) {
                    auto* data = reinterpret_cast<float*>(frame_->data[ch]);
                    for (int i = 0; i < c->frame_size; ++i)
                        data[i] = float(0.2 * std::sin(2 * 3.14159265 * 440.0 * double(done + i) / kRate));
                }
                // Times start from zero in each part because each encoder is new; Encode adds the
                // part's start afterwards.
                frame_->pts = done;
                if (!Encode(c, soundStream_, frame_, start)) return Fail("sound", error);
            }
            if (!Encode(c, soundStream_, nullptr, start)) return Fail("sound end", error);
            // The two extra frames leave room for the rounding up and the encoder's tail, so the
            // next part's times do not run back into this one. With 576-sample frames the second
            // part starts at 11025 + 1152 = 12177.
            at += kRate / 2 + 2 * c->frame_size;
            av_frame_free(&frame_);
        }
        if (av_write_trailer(out_) < 0) return Fail("trailer", error);
        return true;
    }

  private:
    bool Fail(const char* what, std::string& error) {
        error = what;
        return false;
    }
    // Sends one frame, or null to drain, and writes out each packet that is ready. EAGAIN means
    // the encoder wants more input and EOF that it is empty; both are success.
    bool Encode(AVCodecContext* c, AVStream* s, AVFrame* f, int64_t offset) {
        if (avcodec_send_frame(c, f) < 0) return false;
        for (;;) {
            const int r = avcodec_receive_packet(c, packet_);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // The offset counts in the encoder's time base, so it is added before the rescaling.
            if (packet_->pts != AV_NOPTS_VALUE) packet_->pts += offset;
            if (packet_->dts != AV_NOPTS_VALUE) packet_->dts += offset;
            // Writing the header may replace the stream's time base with the container's own,
            // milliseconds for Matroska, so the times are converted to whatever it holds now:
            // 12177 samples become 552 ms.
            av_packet_rescale_ts(packet_, c->time_base, s->time_base);
            packet_->stream_index = s->index;
            if (av_write_frame(out_, packet_) < 0) return false;
        }
    }

    AVFormatContext* out_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* soundStream_ = nullptr;
    AVCodecContext* video_ = nullptr;
    std::vector<AVCodecContext*> sound_;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
};

TEST(VideoFileSound, ASoundTrackWhoseChannelsChangeMidwayIsReadWhole) {
    TempDir_c dir;
    const struct {
        const char* name;
        std::vector<int> parts;
    } cases[] = {
        {"stereo then mono", {2, 1}},
        {"mono then stereo", {1, 2}},
        {"stereo, mono, stereo", {2, 1, 2}},
        {"mono throughout", {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("clip.mkv");
        std::string error;
        {
            ClipWriter_c writer;
            ASSERT_TRUE(writer.Write(path, c.parts, error)) << error;
        }
        VideoLimits_s limits;
        VideoFile_c picture;
        ASSERT_TRUE(picture.Open(path, limits, error)) << error;
        ASSERT_TRUE(picture.HasAudio());
        EXPECT_FALSE(picture.SoundRefused());

        VideoFile_c track;
        ASSERT_TRUE(track.Open(path, limits, error)) << error;
        std::vector<int16_t> pcm;
        ASSERT_TRUE(track.ReadAllAudio(kRate, 2, pcm, error)) << error;
        // Every part's half second, as stereo at the output's rate (give or
        // take the encoder's padding of each part).
        const size_t want = c.parts.size() * size_t(kRate / 2) * 2;
        // For two parts, want is 2 * 11025 * 2 = 44100 values, so 41895 to 52920 pass.
        EXPECT_GE(pcm.size(), want * 95 / 100);
        EXPECT_LE(pcm.size(), want * 120 / 100);
        // The tone is heard in both channels of every part: no channel was
        // read from the wrong place or left silent.
        const size_t frames = pcm.size() / 2;
        for (size_t p = 0; p < c.parts.size(); ++p) {
            SCOPED_TRACE(p);
            int peakLeft = 0, peakRight = 0;
            // Skips 2000 frames at both ends of each part, since padding shifts the real borders
            // away from an even split.
            const size_t from = frames * p / c.parts.size() + 2000,
                         to = frames * (p + 1) / c.parts.size() - 2000;
            for (size_t i = from; i < to && i < frames; ++i) {
                peakLeft = std::max(peakLeft, std::abs(int(pcm[2 * i])));
                peakRight = std::max(peakRight, std::abs(int(pcm[2 * i + 1])));
            }
            // A sine of amplitude 0.2 peaks near 6550 in 16 bits; the bounds leave room for mixing
            // and coding loss but catch silence and gross overdrive.
            EXPECT_GT(peakLeft, 2000);
            EXPECT_GT(peakRight, 2000);
            EXPECT_LT(peakLeft, 12000);
            EXPECT_LT(peakRight, 12000);
        }
    }
}

} // namespace
