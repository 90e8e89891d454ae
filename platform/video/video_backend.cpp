/*
 * Plays video files on a screen and a sound output, and passes graphs of other kinds on to an
 * inner backend. A video's handle carries kVideoBit, and each call tests it first to choose the
 * side. CreateGraph, Render and AddVideoRenderer must succeed before Run; after that Advance does
 * the work, called from Run, Pump and Positions. Pictures follow the system clock through startMs
 * and pausedMs, while the sound is decoded whole beforehand and started once by Run. The end comes
 * as an event and, if asked for, a posted notice.
 */
#include "platform/video/video_backend.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/sys/clock.h"
#include "platform/sys/files.h"

namespace {
// Frames converted and drawn in one pump at most: a main thread that fell
// behind catches up over a few pumps instead of stalling in one.
constexpr int kFramesPerPump = 8;
} // namespace

// The inner backend, the screen and the sound output may each be null: without a screen no video
// can run, without sound it plays silently.
VideoBackend_c::VideoBackend_c(EngMediaBackend_c* inner, VideoScreen_c* screen, VideoSound_c* sound,
                               const VideoLimits_s& limits)
    : inner_(inner), screen_(screen), sound_(sound), limits_(limits) {}

VideoBackend_c::~VideoBackend_c() {
    // The sounds are stopped while the sample buffers handed to them still exist.
    for (auto& [handle, v] : videos_)
        StopSound(v);
    if (!videos_.empty() && screen_ != nullptr) screen_->EndVideo();
}

VideoBackend_c::Video_s* VideoBackend_c::Find(uint32_t graph) {
    auto found = videos_.find(graph);
    return found != videos_.end() ? &found->second : nullptr;
}

// While running, the time is the clock less startMs: started at 5000 ms and read at 5250, it is
// 250000 microseconds. Paused or stopped, it stands at pausedMs. A clock that was set back gives
// 0, not a negative time.
int64_t VideoBackend_c::ElapsedUs(const Video_s& v) const {
    if (!v.running) return v.pausedMs * 1000;
    if (v.paused) return v.pausedMs * 1000;
    const int64_t ms = SysNowMs() - v.startMs;
    return (ms > 0 ? ms : 0) * 1000;
}

// This reports and nothing more; whether the video ends or stays unrendered is up to the caller.
void VideoBackend_c::Refuse(Video_s& v, const std::string& why) {
    lastError_ = v.name + ": " + why;
    std::fprintf(stderr, "orvane: video %s\n", lastError_.c_str());
}

void VideoBackend_c::StopSound(Video_s& v) {
    if (v.sound >= 0 && sound_ != nullptr) sound_->StopSamples(v.sound);
    v.sound = -1;
}

uint32_t VideoBackend_c::CreateGraph(EngMediaKind kind) {
    if (kind != EngMediaKind::Video) return inner_ != nullptr ? inner_->CreateGraph(kind) : 0;
    // The counter starts again at 1 before it reaches the bit, so the number cannot run into the
    // mark that tells videos apart.
    if (next_ >= kVideoBit) next_ = 1;
    const uint32_t handle = kVideoBit | next_++;
    videos_[handle] = Video_s{};
    return handle;
}

// Gives 0 when the video is ready, -1 when there is nothing to play and 1 when the picture is fine
// but its sound is not. Only 0 leaves the graph able to run, and a graph that already has its file
// takes no second one.
int VideoBackend_c::Render(uint32_t graph, const std::string& utf8Path) {
    if (!IsVideo(graph)) return inner_ != nullptr ? inner_->Render(graph, utf8Path) : -1;
    Video_s* v = Find(graph);
    if (v == nullptr || v->file) return -1;
    const size_t slash = utf8Path.find_last_of('/');
    v->name = slash == std::string::npos ? utf8Path : utf8Path.substr(slash + 1);
    if (SysFileSize(utf8Path) < 0) {
        Refuse(*v, "the file is missing");
        return -1;
    }
    auto file = std::make_unique<VideoFile_c>();
    std::string error;
    if (!file->Open(utf8Path, limits_, error)) {
        Refuse(*v, error);
        return -1;
    }
    // The first frame is decoded now: a file that has none is refused here,
    // not after the screen went black.
    int64_t t = 0;
    const VideoFile_c::Step first = file->NextFrame(t);
    if (first != VideoFile_c::Step::Frame) {
        Refuse(*v, first == VideoFile_c::Step::End ? "the video holds no picture" : file->Error());
        return -1;
    }
    v->width = file->Width();
    v->height = file->Height();
    v->pixels.assign(size_t(v->width) * size_t(v->height), 0xFF000000u);
    // The frame decoded above is still held by the file; marking it as pending makes Advance show
    // it first instead of decoding past it.
    v->pending = true;
    v->pendingUs = v->lastFrameUs = t;
    v->source = v->destination = EngRect_s{0, 0, v->width, v->height};
    // A sound track that cannot be played leaves the file played only in
    // part, and such a video is not shown. Without a sound output (no audio
    // device) the video plays silently: that is the machine, not the file.
    if (file->SoundRefused()) {
        Refuse(*v, "the sound is in a form that is not played");
        return 1;
    }
    if (file->HasAudio() && sound_ != nullptr) {
        int rate = 0, channels = 0;
        if (sound_->SoundFormat(rate, channels)) {
            // The sound gets a reader of its own: ReadAllAudio would use up the packets of the
            // file the pictures come from and shut off its picture stream.
            VideoFile_c track;
            if (!track.Open(utf8Path, limits_, error) ||
                !track.ReadAllAudio(rate, channels, v->samples, error)) {
                Refuse(*v, "the sound cannot be played: " + error);
                v->samples.clear();
                return 1;
            }
        }
    }
    // The file is handed over and rendered set as the last step, so each refusal above leaves a
    // graph that Run turns down.
    v->file = std::move(file);
    v->rendered = true;
    return 0;
}

bool VideoBackend_c::AddVideoRenderer(uint32_t graph) {
    if (!IsVideo(graph)) return inner_ != nullptr && inner_->AddVideoRenderer(graph);
    Video_s* v = Find(graph);
    if (v == nullptr || screen_ == nullptr) return false;
    // The flag is set only when there is a screen, which is why Run may use screen_ without a
    // check of its own.
    v->renderer = true;
    return true;
}

bool VideoBackend_c::VideoSize(uint32_t graph, int& width, int& height) {
    if (!IsVideo(graph)) return inner_ != nullptr && inner_->VideoSize(graph, width, height);
    Video_s* v = Find(graph);
    width = v != nullptr ? v->width : 0;
    height = v != nullptr ? v->height : 0;
    return v != nullptr && v->rendered;
}

void VideoBackend_c::SetVideoPosition(uint32_t graph, const EngRect_s& source, const EngRect_s& destination) {
    if (!IsVideo(graph)) {
        if (inner_ != nullptr) inner_->SetVideoPosition(graph, source, destination);
        return;
    }
    if (Video_s* v = Find(graph)) {
        // The source is cut to the picture; an empty one shows nothing.
        v->source.left = std::max(0, std::min(source.left, v->width));
        v->source.top = std::max(0, std::min(source.top, v->height));
        v->source.right = std::max(v->source.left, std::min(source.right, v->width));
        v->source.bottom = std::max(v->source.top, std::min(source.bottom, v->height));
        v->destination = destination;
    }
}

bool VideoBackend_c::HasControl(uint32_t graph) {
    if (!IsVideo(graph)) return inner_ != nullptr && inner_->HasControl(graph);
    Video_s* v = Find(graph);
    return v != nullptr && v->rendered;
}

bool VideoBackend_c::HasAudio(uint32_t graph) {
    if (!IsVideo(graph)) return inner_ != nullptr && inner_->HasAudio(graph);
    Video_s* v = Find(graph);
    return v != nullptr && v->rendered && !v->samples.empty();
}

bool VideoBackend_c::Run(uint32_t graph) {
    if (!IsVideo(graph)) return inner_ != nullptr && inner_->Run(graph);
    Video_s* v = Find(graph);
    if (v == nullptr || !v->rendered || !v->renderer) return false;
    if (v->running && !v->paused) return true;
    // Going on after a pause moves the start so that the pause does not count: paused at 3000 ms
    // and resumed at clock 10000, the start becomes 7000. A video that is not running counts from
    // 0.
    const int64_t elapsedMs = v->running ? v->pausedMs : 0;
    v->startMs = SysNowMs() - elapsedMs;
    if (v->running) {
        // A sound number of 0 or more comes from PlaySamples alone, so sound_ is not null here.
        if (v->sound >= 0) sound_->PauseSamples(v->sound, false);
    } else {
        // The screen is taken once for each video. The mark outlives Stop and is what Release
        // looks at to decide about giving the screen back.
        if (!v->begun) {
            screen_->BeginVideo();
            v->begun = true;
        }
        if (!v->samples.empty() && sound_ != nullptr)
            v->sound = sound_->PlaySamples(v->samples.data(), v->samples.size(), v->volume);
    }
    v->running = true;
    v->paused = false;
    // A frame that is already due appears at once, without waiting for the next Pump.
    Advance(*v);
    return true;
}

void VideoBackend_c::Pause(uint32_t graph) {
    if (!IsVideo(graph)) {
        if (inner_ != nullptr) inner_->Pause(graph);
        return;
    }
    Video_s* v = Find(graph);
    if (v == nullptr || !v->running || v->paused) return;
    // The time is read before paused is set, since ElapsedUs would afterwards return the old
    // pausedMs. Stop keeps the same order with running.
    v->pausedMs = ElapsedUs(*v) / 1000;
    v->paused = true;
    if (v->sound >= 0) sound_->PauseSamples(v->sound, true);
}

void VideoBackend_c::Stop(uint32_t graph) {
    if (!IsVideo(graph)) {
        if (inner_ != nullptr) inner_->Stop(graph);
        return;
    }
    Video_s* v = Find(graph);
    if (v == nullptr) return;
    v->pausedMs = ElapsedUs(*v) / 1000;
    v->running = v->paused = false;
    StopSound(*v);
}

bool VideoBackend_c::Positions(uint32_t graph, int64_t& current, int64_t& stop) {
    if (!IsVideo(graph)) return inner_ != nullptr && inner_->Positions(graph, current, stop);
    Video_s* v = Find(graph);
    if (v == nullptr) return false;
    // Advancing first lets a caller that only asks for positions see the end as well. Until the
    // end is known, stop is the largest value, so current stays below it.
    Advance(*v);
    current = ElapsedUs(*v);
    stop = v->ended ? v->endUs : std::numeric_limits<int64_t>::max();
    return true;
}

bool VideoBackend_c::SetPosition(uint32_t graph, int64_t position) {
    if (!IsVideo(graph)) return inner_ != nullptr && inner_->SetPosition(graph, position);
    return false; // a video plays once, from its start
}

bool VideoBackend_c::SetVolume(uint32_t graph, int32_t volume) {
    if (!IsVideo(graph)) return inner_ != nullptr && inner_->SetVolume(graph, volume);
    Video_s* v = Find(graph);
    if (v == nullptr) return false;
    // The value is kept even when no sound plays yet, and Run hands it to PlaySamples.
    v->volume = volume < -10000 ? -10000 : (volume > 0 ? 0 : volume);
    if (v->sound >= 0) sound_->SetSamplesVolume(v->sound, v->volume);
    return true;
}

bool VideoBackend_c::GetVolume(uint32_t graph, int32_t& volume) {
    if (!IsVideo(graph)) return inner_ != nullptr && inner_->GetVolume(graph, volume);
    Video_s* v = Find(graph);
    if (v == nullptr) return false;
    volume = v->volume;
    return true;
}

bool VideoBackend_c::SetNotify(uint32_t graph, int64_t param) {
    if (!IsVideo(graph)) return inner_ != nullptr && inner_->SetNotify(graph, param);
    Video_s* v = Find(graph);
    if (v == nullptr) return false;
    // A negative value counts as no notice, the same as after ClearNotify.
    v->notify = param;
    return true;
}

void VideoBackend_c::ClearNotify(uint32_t graph) {
    if (!IsVideo(graph)) {
        if (inner_ != nullptr) inner_->ClearNotify(graph);
        return;
    }
    if (Video_s* v = Find(graph)) v->notify = -1;
}

bool VideoBackend_c::NextEvent(uint32_t graph, int& code) {
    if (!IsVideo(graph)) return inner_ != nullptr && inner_->NextEvent(graph, code);
    Video_s* v = Find(graph);
    if (v == nullptr || v->events.empty()) return false;
    code = v->events.front();
    v->events.pop_front();
    return true;
}

void VideoBackend_c::Release(uint32_t graph) {
    if (!IsVideo(graph)) {
        if (inner_ != nullptr) inner_->Release(graph);
        return;
    }
    Video_s* v = Find(graph);
    if (v == nullptr) return;
    StopSound(*v);
    // Read before the erase, which destroys the record v points to.
    const bool drew = v->begun;
    videos_.erase(graph);
    if (drew && screen_ != nullptr) {
        bool another = false;
        // The screen is given back only when no remaining video has taken it.
        for (const auto& [handle, other] : videos_)
            another = another || other.begun;
        if (!another) screen_->EndVideo();
    }
}

void VideoBackend_c::Pump() {
    if (inner_ != nullptr) inner_->Pump();
    for (auto& [handle, v] : videos_)
        Advance(v);
}

// Shows the frames whose time has come, decoding one ahead, and marks the
// end once the last frame's time is over.
void VideoBackend_c::Advance(Video_s& v) {
    if (!v.running || v.paused || v.file == nullptr) return;
    // One reading of the clock serves the whole call, so the frames are all judged against the
    // same moment.
    const int64_t now = ElapsedUs(v);
    bool draw = false;
    for (int n = 0; n < kFramesPerPump && !v.ended; ++n) {
        if (!v.pending) {
            int64_t t = 0;
            const VideoFile_c::Step step = v.file->NextFrame(t);
            if (step != VideoFile_c::Step::Frame) {
                // Damage midway ends the video like its normal end: the reason is reported, and
                // the completion event still follows, so a caller waiting for it is not left
                // hanging.
                if (step == VideoFile_c::Step::Error) Refuse(v, "stopped: " + v.file->Error());
                v.ended = true;
                // The last frame keeps its full time on screen: shown at 4960000 with a duration
                // of 40000, it ends the video at 5000000.
                v.endUs = v.lastFrameUs + v.file->FrameDurationUs();
                break;
            }
            v.pending = true;
            v.pendingUs = v.lastFrameUs = t;
        }
        // A frame that is not yet due stays pending and is looked at again on the next call.
        if (v.pendingUs > now) break;
        // Late frames overwrite one another in the same buffer, so after catching up only the
        // newest is drawn, once, below.
        if (v.file->ConvertFrame(v.pixels.data())) draw = true;
        v.pending = false;
    }
    if (draw && screen_ != nullptr &&
        screen_->ShowVideoFrame(v.pixels.data(), v.width, v.height, v.source, v.destination)) {
        v.shown = true;
        ++framesShown_;
    }
    // The end may be found well before its time is over, so this is tested on each call; completed
    // keeps the event and the notice to one each.
    if (v.ended && now >= v.endUs && !v.completed) {
        v.completed = true;
        v.events.push_back(kEngMediaComplete);
        if (v.notify >= 0) EngPostMediaNotice(v.notify);
    }
}
