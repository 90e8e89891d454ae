/*
 * Plays sounds and music through SDL_mixer, both for graphs driven by handle and for raw samples
 * the program supplies. Open starts the mixer and makes the object the media backend; a graph then
 * goes from CreateGraph through Render, which loads its file, to Run and at last Release. Sounds
 * of both sorts share the mixer's channels: channelOwner_ holds the owner of each, 0 for free, and
 * musicOwner_ does the same for the single music stream. When playback ends, a mixer callback
 * looks up the owner and Finished records the event. lock_ guards these tables and is released
 * before anything is played or halted, since a halt can call back on the same thread.
 */
#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "platform/sdl_memory.h"

namespace {
// The mixer's finish callbacks are plain functions without a user pointer, so they find the object
// here.
SdlAudio_c* gActiveAudio = nullptr;
}

// Turns hundredths of a decibel (0 full, -10000 silent) into the mixer's linear 0 to 128. Dividing
// by 2000 is the division by 100 for decibels and by 20 for amplitude: -2000 gives 10^-1 = 0.1,
// times 128 is 12.8, so 13. Values below about -4816 already round to 0.
int SdlMixerVolume(int32_t volume) {
    if (volume <= -10000) return 0;
    if (volume >= 0) return MIX_MAX_VOLUME;
    const double linear = std::pow(10.0, double(volume) / 2000.0);
    const long v = std::lround(linear * MIX_MAX_VOLUME);
    return v < 0 ? 0 : (v > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : int(v));
}

namespace {

// The sound libraries below SDL print their own complaints to stderr while
// they look for a device; with no sound card that is a screenful on every
// start. They are held back while the device is opened, and the caller says
// once what became of it.
class QuietStderr_c {
  public:
    QuietStderr_c() {
        // Text buffered so far must go out to the real stderr before descriptor 2 is redirected.
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY);
        // Redirects only when the old descriptor was saved, as it could not be put back otherwise.
        // Descriptor 2 belongs to the whole process, so other threads' messages vanish too while
        // this object lives.
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr_c() {
        // Flushed while descriptor 2 still leads to /dev/null, or the held-back text would appear
        // after the restore.
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStderr_c(const QuietStderr_c&) = delete;
    QuietStderr_c& operator=(const QuietStderr_c&) = delete;

  private:
    int saved_ = -1;
};

} // namespace

// On failure the reason is left in openError_ and the object stays closed, so Open can be tried
// again. When already open it returns true and ignores the channel count.
bool SdlAudio_c::Open(int channels) {
    if (open_) return true;
    SdlKeepLargeBlocks();
    openError_.clear();
    {
        // Lives to the end of this block, so the early returns restore stderr as well.
        QuietStderr_c quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            openError_ = SDL_GetError();
            return false;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            // The message is copied before the subsystem is shut down, which could replace it. The
            // quit balances the successful init above.
            openError_ = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3); // formats beyond WAV where the library has them
    const int got = Mix_AllocateChannels(channels > 0 ? channels : 16);
    {
        std::lock_guard<std::mutex> hold(lock_);
        // One slot per channel the mixer really granted, which may differ from the number asked
        // for; the index is the mixer's channel number.
        channelOwner_.assign(size_t(got > 0 ? got : 0), 0u);
        musicOwner_ = 0;
    }
    gActiveAudio = this;
    Mix_ChannelFinished(OnChannelFinished);
    Mix_HookMusicFinished(OnMusicFinished);
    open_ = true;
    // Comes last: CreateGraph answers 0 until open_ is set.
    EngSetMediaBackend(this);
    return true;
}

void SdlAudio_c::Close() {
    if (!open_) return;
    // The players close their graphs while this backend can still serve them. If another backend
    // has taken over since, it is left in place.
    if (EngGetMediaBackend() == this) {
        gEffectsPlayer.CloseAll();
        gMusicPlayer.CloseAll();
        EngSetMediaBackend(nullptr);
    }
    // Unhooked before the halts below, so that shutting down is not reported as sounds reaching
    // their end.
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    // Playback stops before any chunk is freed, as the mixer reads from the chunks while it plays.
    Mix_HaltChannel(-1);
    for (auto& [handle, s] : samples_)
        if (s.chunk != nullptr) Mix_FreeChunk(s.chunk); // the samples stay their owner's
    samples_.clear();
    Mix_HaltMusic();
    std::unordered_map<uint32_t, Item_s> items;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The items are moved out under the lock and their data freed after it is released.
        items.swap(items_);
        channelOwner_.clear();
        musicOwner_ = 0;
    }
    for (auto& [handle, item] : items) {
        if (item.chunk != nullptr) Mix_FreeChunk(item.chunk);
        if (item.music != nullptr) Mix_FreeMusic(item.music);
    }
    if (gActiveAudio == this) gActiveAudio = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

// ---- completion ----

void SdlAudio_c::OnChannelFinished(int channel) {
    // Runs on the mixer's audio thread when a sound ends, or inside a halt on the thread that
    // asked for it. The slot is read and cleared in one locked step, so an end is reported once;
    // an owner of 0 means the channel was detached and nobody is told.
    SdlAudio_c* self = gActiveAudio;
    if (self == nullptr) return;
    uint32_t owner = 0;
    {
        std::lock_guard<std::mutex> hold(self->lock_);
        if (channel < 0 || size_t(channel) >= self->channelOwner_.size()) return;
        owner = self->channelOwner_[size_t(channel)];
        self->channelOwner_[size_t(channel)] = 0;
    }
    if (owner != 0) self->Finished(owner);
}

void SdlAudio_c::OnMusicFinished() {
    SdlAudio_c* self = gActiveAudio;
    if (self == nullptr) return;
    uint32_t owner = 0;
    {
        std::lock_guard<std::mutex> hold(self->lock_);
        owner = self->musicOwner_;
        self->musicOwner_ = 0;
    }
    if (owner != 0) self->Finished(owner);
}

// Marks the item as ended, queues the completion event for NextEvent and posts a notice if one was
// set. It takes lock_ itself, so callers must have let go of it.
void SdlAudio_c::Finished(uint32_t owner) {
    int64_t notify = -1;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = items_.find(owner);
        // An owner without an item, for instance a graph released in the meantime, is dropped
        // quietly.
        if (found == items_.end()) return;
        Item_s& item = found->second;
        item.channel = -1;
        item.playing = false;
        item.paused = false;
        item.ended = true;
        item.events.push_back(kEngMediaComplete);
        notify = item.notify;
    }
    // Posted after the lock is released, so a receiver may call back into this class. A negative
    // value means no notice is wanted.
    if (notify >= 0) EngPostMediaNotice(notify);
}

// Stops a graph without an event or notice. Ownership is cleared under the lock first, so the
// callback that the halt triggers finds owner 0. The loaded data and the ended flag stay, and a
// later Run starts from the beginning.
void SdlAudio_c::Halt(uint32_t graph) {
    int channel = -1;
    bool music = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = items_.find(graph);
        if (found == items_.end()) return;
        Item_s& item = found->second;
        // The channel number alone is not enough: the slot may already have been cleared by the
        // finish callback, so it must still name this graph.
        if (item.channel >= 0 && size_t(item.channel) < channelOwner_.size() &&
            channelOwner_[size_t(item.channel)] == graph) {
            channel = item.channel;
            channelOwner_[size_t(channel)] = 0; // detached: the halt reports nothing
        }
        if (musicOwner_ == graph) {
            music = true;
            musicOwner_ = 0;
        }
        item.channel = -1;
        item.playing = false;
        item.paused = false;
    }
    if (channel >= 0) Mix_HaltChannel(channel);
    if (music) Mix_HaltMusic();
}

// ---- graphs ----

uint32_t SdlAudio_c::CreateGraph(EngMediaKind kind) {
    if (!open_) return 0;
    std::lock_guard<std::mutex> hold(lock_);
    uint32_t handle = nextHandle_++;
    // 0 means failure to callers and "free" in the owner tables, so it is skipped when the counter
    // wraps.
    if (handle == 0) handle = nextHandle_++;
    Item_s item;
    item.kind = kind;
    items_.emplace(handle, std::move(item));
    return handle;
}

// Loads the file for a graph: 0 when loaded, 1 for a video, -1 on failure. A graph takes one file
// in its life; a second Render is refused, which keeps the first data from being lost.
int SdlAudio_c::Render(uint32_t graph, const std::string& utf8Path) {
    EngMediaKind kind;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = items_.find(graph);
        if (found == items_.end()) return -1;
        if (found->second.chunk != nullptr || found->second.music != nullptr) return -1;
        kind = found->second.kind;
    }
    // No video decoder: the file is never rendered completely.
    if (kind == EngMediaKind::Video) return 1;
    if (utf8Path.empty()) return -1;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    // Loading runs without the lock, so a slow file does not hold up the finish callbacks. That is
    // why the graph is looked up again afterwards: it may have been released meanwhile, and then
    // the new data is freed here.
    if (kind == EngMediaKind::Music)
        music = Mix_LoadMUS(utf8Path.c_str());
    else
        chunk = Mix_LoadWAV(utf8Path.c_str());
    if (chunk == nullptr && music == nullptr) return -1;
    std::lock_guard<std::mutex> hold(lock_);
    auto found = items_.find(graph);
    if (found == items_.end()) {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
        if (music != nullptr) Mix_FreeMusic(music);
        return -1;
    }
    found->second.chunk = chunk;
    found->second.music = music;
    return 0;
}

bool SdlAudio_c::AddVideoRenderer(uint32_t graph) {
    std::lock_guard<std::mutex> hold(lock_);
    return items_.count(graph) != 0;
}

bool SdlAudio_c::VideoSize(uint32_t, int& width, int& height) {
    width = height = 0;
    return false;
}

void SdlAudio_c::SetVideoPosition(uint32_t, const EngRect_s&, const EngRect_s&) {}

bool SdlAudio_c::HasControl(uint32_t graph) {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = items_.find(graph);
    // True once Render has loaded something; a video graph never gets that far.
    return found != items_.end() && (found->second.chunk != nullptr || found->second.music != nullptr);
}

bool SdlAudio_c::HasAudio(uint32_t graph) {
    return HasControl(graph);
}

// Must be called without lock_ held. A chunk carries its own volume, but the mixer has one volume
// for all music, so a piece that does not own the stream leaves it alone and gets its volume at
// its next Run.
void SdlAudio_c::ApplyVolume(const Item_s& item, uint32_t graph) {
    const int v = SdlMixerVolume(item.volume);
    if (item.chunk != nullptr) Mix_VolumeChunk(item.chunk, v);
    if (item.music != nullptr) {
        bool owner;
        {
            std::lock_guard<std::mutex> hold(lock_);
            owner = musicOwner_ == graph;
        }
        if (owner) Mix_VolumeMusic(v);
    }
}

// Resumes a paused graph, leaves a running one as it is, or starts it from the beginning.
// Decisions are made under the lock and carried out after it. False means an unknown graph,
// nothing loaded, no free channel or a refusal by the mixer.
bool SdlAudio_c::Run(uint32_t graph) {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    int resumeChannel = -1;
    bool resumeMusic = false;
    uint32_t oldMusic = 0;
    int channel = -1;
    int32_t volume = 0;
    // The mixer is asked which channels are idle before the lock is taken.
    size_t channels = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        channels = channelOwner_.size();
    }
    std::vector<bool> idle(channels);
    // Paused channels count as playing here, so a paused sound keeps its channel.
    for (size_t c = 0; c < channels; ++c)
        idle[c] = Mix_Playing(int(c)) == 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = items_.find(graph);
        if (found == items_.end()) return false;
        Item_s& item = found->second;
        chunk = item.chunk;
        music = item.music;
        volume = item.volume;
        if (chunk == nullptr && music == nullptr) return false;
        if (item.playing && item.paused) {
            item.paused = false;
            if (item.channel >= 0) resumeChannel = item.channel;
            if (musicOwner_ == graph) resumeMusic = true;
        } else if (item.playing) {
            return true; // already running
        } else if (chunk != nullptr) {
            // A channel that is idle and ours to give: the mixer would
            // report its end to whoever owned it.
            for (size_t c = 0; c < channelOwner_.size() && c < idle.size(); ++c) {
                if (channelOwner_[c] == 0 && idle[c]) {
                    channel = int(c);
                    break;
                }
            }
            if (channel < 0) return false;
            // Reserved before playing starts: a very short sound may end before Mix_PlayChannel
            // returns, and the callback must find its owner. It also keeps another Run from
            // picking the same channel.
            channelOwner_[size_t(channel)] = graph;
            item.channel = channel;
            item.playing = true;
            item.ended = false;
        } else {
            oldMusic = musicOwner_;
            // Cleared before the music is halted below, so that the halt is not reported as the
            // old piece's end.
            musicOwner_ = 0;
        }
    }
    if (resumeChannel >= 0) {
        Mix_Resume(resumeChannel);
        return true;
    }
    if (resumeMusic) {
        Mix_ResumeMusic();
        return true;
    }
    if (chunk != nullptr) {
        Mix_VolumeChunk(chunk, SdlMixerVolume(volume));
        if (Mix_PlayChannel(channel, chunk, 0) < 0) {
            std::lock_guard<std::mutex> hold(lock_);
            // Undoes the reservation, but only if the slot is still this graph's.
            if (channelOwner_[size_t(channel)] == graph) channelOwner_[size_t(channel)] = 0;
            auto found = items_.find(graph);
            if (found != items_.end()) {
                found->second.channel = -1;
                found->second.playing = false;
            }
            return false;
        }
        return true;
    }
    // One music stream: a piece still playing gives way without a report.
    if (oldMusic != 0) {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = items_.find(oldMusic);
        if (found != items_.end()) found->second.playing = found->second.paused = false;
    }
    Mix_HaltMusic();
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Set after the halt and before the start: earlier, the old piece's halt would count as
        // the end of this one; later, a quick end would find no owner.
        musicOwner_ = graph;
        auto found = items_.find(graph);
        if (found != items_.end()) {
            found->second.playing = true;
            found->second.ended = false;
        }
    }
    Mix_VolumeMusic(SdlMixerVolume(volume));
    if (Mix_PlayMusic(music, 0) != 0) {
        std::lock_guard<std::mutex> hold(lock_);
        if (musicOwner_ == graph) musicOwner_ = 0;
        auto found = items_.find(graph);
        if (found != items_.end()) found->second.playing = false;
        return false;
    }
    return true;
}

void SdlAudio_c::Pause(uint32_t graph) {
    int channel = -1;
    bool music = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = items_.find(graph);
        if (found == items_.end() || !found->second.playing) return;
        // playing stays true beside paused; that pair is what tells Run to resume instead of
        // starting over.
        found->second.paused = true;
        channel = found->second.channel;
        music = musicOwner_ == graph;
    }
    if (channel >= 0) Mix_Pause(channel);
    if (music) Mix_PauseMusic();
}

void SdlAudio_c::Stop(uint32_t graph) {
    Halt(graph);
}

bool SdlAudio_c::Positions(uint32_t graph, int64_t& current, int64_t& stop) {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = items_.find(graph);
    if (found == items_.end()) return false;
    // Only "at the end or not" is known: the stop position is 1.
    stop = 1;
    // A finished graph reads 1 of 1, any other 0 of 1, so comparing the two tells whether the end
    // was reached.
    current = found->second.ended ? 1 : 0;
    return true;
}

bool SdlAudio_c::SetPosition(uint32_t graph, int64_t position) {
    // Rewinding is the one seek supported; other positions are refused and playback goes on
    // untouched.
    if (position != 0) return false;
    Halt(graph); // the next Run starts from the beginning
    std::lock_guard<std::mutex> hold(lock_);
    auto found = items_.find(graph);
    if (found == items_.end()) return false;
    found->second.ended = false;
    return true;
}

bool SdlAudio_c::SetVolume(uint32_t graph, int32_t volume) {
    Item_s copy;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = items_.find(graph);
        if (found == items_.end()) return false;
        // Held to -10000..0: 500 is stored as 0 and -12000 as -10000. It can be set before Render,
        // since Run applies the stored value.
        found->second.volume = volume < -10000 ? -10000 : (volume > 0 ? 0 : volume);
        copy.chunk = found->second.chunk;
        copy.music = found->second.music;
        copy.volume = found->second.volume;
    }
    // Works on a copy because ApplyVolume takes the lock itself.
    ApplyVolume(copy, graph);
    return true;
}

bool SdlAudio_c::GetVolume(uint32_t graph, int32_t& volume) {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = items_.find(graph);
    if (found == items_.end()) return false;
    volume = found->second.volume;
    return true;
}

bool SdlAudio_c::SetNotify(uint32_t graph, int64_t param) {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = items_.find(graph);
    if (found == items_.end()) return false;
    found->second.notify = param;
    return true;
}

void SdlAudio_c::ClearNotify(uint32_t graph) {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = items_.find(graph);
    if (found != items_.end()) found->second.notify = -1;
}

bool SdlAudio_c::NextEvent(uint32_t graph, int& code) {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = items_.find(graph);
    if (found == items_.end() || found->second.events.empty()) return false;
    // Hands out one event per call, oldest first; callers repeat until it returns false.
    code = found->second.events.front();
    found->second.events.pop_front();
    return true;
}

void SdlAudio_c::Release(uint32_t graph) {
    // Halted first, so the mixer no longer reads the data freed below.
    Halt(graph);
    Item_s item;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = items_.find(graph);
        if (found == items_.end()) return;
        item.chunk = found->second.chunk;
        item.music = found->second.music;
        // Once out of the map no other call can find the item, so its data is freed once.
        items_.erase(found);
    }
    if (item.chunk != nullptr) Mix_FreeChunk(item.chunk);
    if (item.music != nullptr) Mix_FreeMusic(item.music);
}

// ---- plain samples ----

bool SdlAudio_c::SoundFormat(int& rate, int& channels) {
    if (!open_) return false;
    int frequency = 0, count = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &count) == 0) return false;
    // Reports a format only when the device takes native 16-bit samples, the type PlaySamples
    // accepts.
    if (format != AUDIO_S16SYS || frequency <= 0 || count <= 0) return false;
    rate = frequency;
    channels = count;
    return true;
}

// Plays raw samples once and returns a positive handle, or -1. Nothing is converted, so they must
// already have the rate and channel count SoundFormat gives. count is in single values, not
// frames: one second of stereo at 44100 is 88200 values, or 176400 bytes. The buffer must stay
// alive until StopSamples or Close.
int SdlAudio_c::PlaySamples(const int16_t* samples, size_t count, int32_t volume) {
    if (!open_ || samples == nullptr || count == 0 || count * sizeof(int16_t) > 0xFFFFFFF0u) return -1;
    // The chunk points at the caller's samples; freeing it leaves them alone.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples)),
                                         Uint32(count * sizeof(int16_t)));
    if (chunk == nullptr) return -1;
    const int handle = nextSamples_++;
    if (nextSamples_ > 0x0FFFFFFF) nextSamples_ = 1;
    // PauseSamples and StopSamples rebuild this same number from the handle to check that the
    // channel is still theirs.
    const uint32_t owner = kSamplesOwner + uint32_t(handle);
    size_t channels = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        channels = channelOwner_.size();
    }
    std::vector<bool> idle(channels);
    for (size_t c = 0; c < channels; ++c)
        idle[c] = Mix_Playing(int(c)) == 0;
    int channel = -1;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (size_t c = 0; c < channelOwner_.size() && c < idle.size(); ++c)
            if (channelOwner_[c] == 0 && idle[c]) {
                channel = int(c);
                // Claimed under the same lock as the search, so a Run on another thread cannot
                // take it too.
                channelOwner_[c] = owner;
                break;
            }
    }
    if (channel < 0) {
        Mix_FreeChunk(chunk);
        return -1;
    }
    Mix_VolumeChunk(chunk, SdlMixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, 0) < 0) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (channelOwner_[size_t(channel)] == owner) channelOwner_[size_t(channel)] = 0;
        }
        Mix_FreeChunk(chunk);
        return -1;
    }
    // The entry outlives the sound: reaching the end frees the channel, while the chunk waits for
    // StopSamples or Close. samples_ is not covered by lock_; the finish callbacks do not touch
    // it.
    samples_[handle] = Samples_s{chunk, channel};
    return handle;
}

void SdlAudio_c::PauseSamples(int handle, bool paused) {
    auto found = samples_.find(handle);
    if (found == samples_.end()) return;
    bool ours = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        const int c = found->second.channel;
        ours = c >= 0 && size_t(c) < channelOwner_.size() &&
               channelOwner_[size_t(c)] == kSamplesOwner + uint32_t(handle);
    }
    // After its end the channel may be playing another sound, which must not be paused or resumed
    // through this handle.
    if (!ours) return;
    if (paused)
        Mix_Pause(found->second.channel);
    else
        Mix_Resume(found->second.channel);
}

void SdlAudio_c::SetSamplesVolume(int handle, int32_t volume) {
    auto found = samples_.find(handle);
    // The volume sits on the chunk, not the channel, so no ownership check is needed.
    if (found != samples_.end()) Mix_VolumeChunk(found->second.chunk, SdlMixerVolume(volume));
}

// Needed for sounds that ended by themselves too, as it frees the chunk and forgets the handle. An
// unknown handle is ignored, so a second call does nothing.
void SdlAudio_c::StopSamples(int handle) {
    auto found = samples_.find(handle);
    if (found == samples_.end()) return;
    const int c = found->second.channel;
    bool ours = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (c >= 0 && size_t(c) < channelOwner_.size() &&
            channelOwner_[size_t(c)] == kSamplesOwner + uint32_t(handle)) {
            channelOwner_[size_t(c)] = 0; // detached: the halt reports nothing
            ours = true;
        }
    }
    // A channel that ended by itself may already play something else.
    if (ours) Mix_HaltChannel(c);
    // Freed after the halt, when the mixer has finished with the chunk.
    Mix_FreeChunk(found->second.chunk);
    samples_.erase(found);
}
