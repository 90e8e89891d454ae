/*
 * Plays sounds, music and videos through an exchangeable backend; a player holds a growable array
 * of entries, and a busy entry owns one backend graph. Starting an entry builds and runs its graph
 * and registers a number made of player id and entry. Such numbers, once posted, wait in a locked
 * queue, leave it as messages and come back through EngOnMediaEvent, where a looping entry is
 * replayed and a finished one closed. EngPollMedia separately watches each player's current video.
 * The players form a linked list that the calls for all of them walk.
 */
#include "engine/media/media_players.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>

#include "engine/files/data_path.h"
#include "engine/media/window_device.h"

namespace {

EngMediaBackend_c* gBackend = nullptr;
int32_t gNextPlayerId = 0; // constant-initialised: safe before the players are built

std::mutex gNoticeLock;
// Built on first use, so a notice posted while other globals are still being built finds a queue.
std::deque<int64_t>& Notices() {
    static std::deque<int64_t> notices;
    return notices;
}

size_t MediaWideLength(const char16_t* s) {
    return s != nullptr ? std::char_traits<char16_t>::length(s) : 0;
}

} // namespace

// Built in this order: the effects player takes id 0, the music player 1.
EngMediaPlayer_c* gMediaPlayers = nullptr;
EngMediaPlayer_c gEffectsPlayer;
EngMediaPlayer_c gMusicPlayer;
EngMediaNotices_c gEngMediaNotices;

// Open graphs are not closed or carried over, and their numbers mean something only to the backend
// that made them, so close the entries before changing it.
void EngSetMediaBackend(EngMediaBackend_c* backend) {
    gBackend = backend;
}

EngMediaBackend_c* EngGetMediaBackend() {
    return gBackend;
}

// ---- the player ----

void EngMediaPlayer_c::Construct() {
    capacity = 0;
    maxEntries = 8;
    entries = nullptr;
    defaultVolume = 0;
    firstEntry = 0;
    current = -1;
    lastFound = -1;
    playerId = gNextPlayerId++;
    previous = nullptr;
    next = gMediaPlayers;
    if (gMediaPlayers != nullptr) gMediaPlayers->previous = this;
    gMediaPlayers = this;
}

// The entries are closed while the array still exists. Clearing the links at the end makes a
// second call harmless to the other players.
void EngMediaPlayer_c::Destroy() {
    CloseAll();
    delete[] entries;
    entries = nullptr;
    capacity = 0;
    if (previous != nullptr) previous->next = next;
    if (next != nullptr) next->previous = previous;
    if (gMediaPlayers == this) gMediaPlayers = next;
    previous = next = nullptr;
}

// Leaves five entries to spare: a request for 1 gives 6. The added part is zeroed, and a graph of
// 0 marks an entry as free. The array moves, so references to entries do not outlive the call.
bool EngMediaPlayer_c::Reserve(int n) {
    if (n <= capacity) return true;
    if (n > 65535 - 5) return false; // the entry travels in 16 bits of the message
    const int grown = n + 5;
    EngMediaEntry_s* list = new (std::nothrow) EngMediaEntry_s[size_t(grown)];
    if (list == nullptr) return false;
    std::memset(static_cast<void*>(list), 0, sizeof(EngMediaEntry_s) * size_t(grown));
    if (entries != nullptr)
        std::memcpy(static_cast<void*>(list), entries, sizeof(EngMediaEntry_s) * size_t(capacity));
    delete[] entries;
    entries = list;
    capacity = grown;
    return true;
}

// Pulls the volume towards -4000 as the factor falls: a factor of 1 leaves it alone, 0 gives -4000
// whatever it was, and 0.5 turns -1000 into -2500.
int EngMediaPlayer_c::ScaledVolume(int entry, int volume) const {
    if (entry < 0 || entry >= capacity) return volume;
    const double factor = entries[entry].factor;
    double v = double(volume) + (1.0 - factor) * (double(-volume) - 4000.0);
    // A factor outside 0..1 would leave the volume range.
    v = std::clamp(v, -10000.0, 0.0);
    return int(v);
}

// Levels run from -10000 to 0, so a positive volume is free to stand for the default one.
void EngMediaPlayer_c::ApplyVolume(int entry, int volume) {
    const int v = volume <= 0 ? ScaledVolume(entry, volume) : ScaledVolume(entry, defaultVolume);
    SetVolume(entry, v);
}

// Answers the entry or a negative code; once the graph exists, each failure closes the entry so
// that it is free again. For x and y a negative value centres, 0 keeps the left or top edge and a
// positive value is the position; rect overrides both. A video 640 wide on a screen of 1024 with x
// at -1 runs from 192 to 832.
int EngMediaPlayer_c::PlayVideo(const char16_t* file, int x, int y, const EngRect_s* rect) {
    int e = -1;
    for (int i = firstEntry < 0 ? 0 : firstEntry; i < capacity; ++i)
        if (entries[i].graph == 0) {
            e = i;
            break;
        }
    if (e < 0) {
        const int old = capacity;
        if (!Reserve(old + 1)) return -1;
        e = old;
    }
    char16_t path[kEngPathChars];
    if (gEngNoVideo || file == nullptr || !EngDataPath(path, 2, true, u"%s", file)) return -1;

    EngMediaEntry_s& entry = entries[e];
    std::memset(static_cast<void*>(&entry), 0, sizeof entry);
    entry.factor = 1.0f;
    entry.graph = gBackend != nullptr ? gBackend->CreateGraph(EngMediaKind::Video) : 0;
    if (entry.graph == 0) return -2;
    if (!gBackend->AddVideoRenderer(entry.graph)) {
        Close(e);
        return -3;
    }
    entry.windowless = 1;
    // Here any answer but 0 fails, while StartFree lets positive ones pass.
    if (gBackend->Render(entry.graph, EngPathToUtf8(path)) != 0) {
        Close(e);
        return -1;
    }
    int w = 0, h = 0;
    gBackend->VideoSize(entry.graph, w, h);
    const EngRect_s source{0, 0, w, h};
    EngRect_s dest{0, 0, w, h};
    if (x < 0) {
        dest.left = (gScreenWidth - w) / 2;
        dest.right = dest.left + w;
    } else if (x > 0) {
        dest.left = x;
        dest.right = x + w;
    }
    if (y < 0) {
        dest.top = (gScreenHeight - h) / 2;
        dest.bottom = dest.top + h;
    } else if (y > 0) {
        dest.top = y;
        dest.bottom = y + h;
    }
    if (rect != nullptr) dest = *rect;
    gBackend->SetVideoPosition(entry.graph, source, dest);
    if (!gBackend->HasControl(entry.graph)) {
        Close(e);
        return -4;
    }
    entry.control = 1;
    entry.audio = gBackend->HasAudio(entry.graph) ? 1 : 0;
    if (!gBackend->Run(entry.graph)) {
        Close(e);
        return -1;
    }
    // Entry 3 of player 1 registers 65539, which EngOnMediaEvent takes apart again.
    entry.events = gBackend->SetNotify(entry.graph, int64_t(e) + int64_t(playerId) * 65536) ? 1 : 0;
    current = e;
    return e;
}

// Rewinds the existing graph instead of building a new one. The factor is stored first because
// ApplyVolume scales by it.
bool EngMediaPlayer_c::Replay(int e, int volume, float factor) {
    EngMediaEntry_s& entry = entries[e];
    entry.factor = factor;
    if (gBackend == nullptr) return false;
    if (entry.control) gBackend->Pause(entry.graph);
    int64_t cur = 0, stop = 0;
    if (gBackend->Positions(entry.graph, cur, stop)) gBackend->SetPosition(entry.graph, 0);
    ApplyVolume(e, volume);
    return gBackend->Run(entry.graph);
}

// Does not clean up after itself: on a failure the graph stays in the entry, and Play closes it
// for any code below -1.
int EngMediaPlayer_c::StartFree(int e, const char16_t* path, int volume, int soundCode, bool looping,
                                int loops, float factor) {
    EngMediaEntry_s& entry = entries[e];
    std::memset(static_cast<void*>(&entry), 0, sizeof entry);
    entry.factor = factor;
    entry.graph = gBackend != nullptr ? gBackend->CreateGraph(audioKind) : 0;
    if (entry.graph == 0) return -2;
    entry.looping = looping ? 1 : 0;
    entry.loops = loops;
    entry.soundId = soundCode;
    // The result is judged only after the flags are stored, because Close needs them to know
    // whether there is something to stop.
    const bool rendered = gBackend->Render(entry.graph, EngPathToUtf8(path)) >= 0;
    entry.control = gBackend->HasControl(entry.graph) ? 1 : 0;
    entry.audio = gBackend->HasAudio(entry.graph) ? 1 : 0;
    if (!rendered || !entry.control || !entry.audio) return -4;
    if (!gBackend->Run(entry.graph)) return -3;
    entry.events = gBackend->SetNotify(entry.graph, int64_t(e) + int64_t(playerId) * 65536) ? 1 : 0;
    ApplyVolume(e, volume);
    return e;
}

// A busy looping entry is rewound without looking at path, which may then be null; it goes on with
// the sound it already holds. An answer of -1 means nothing was started.
int EngMediaPlayer_c::Play(int e, const char16_t* path, int volume, int soundCode, bool looping, int loops,
                           float factor) {
    if (e < 0) return -1;
    if (e >= capacity && e < maxEntries) Reserve(e + 1);
    if (e >= capacity || e >= maxEntries) return -1;
    if (MediaWideLength(path) >= size_t(kEngMediaPathLimit)) return -1;
    if (entries[e].graph != 0) {
        // Only a looping entry is rewound and played again.
        if (!entries[e].looping) return -1;
        Replay(e, volume, factor);
        return e;
    }
    if (path == nullptr) return -1;
    const int r = StartFree(e, path, volume, soundCode, looping, loops, factor);
    if (r < -1) Close(e);
    return r;
}

int EngMediaPlayer_c::PlayAudio(int e, const char16_t* file, int volume, int soundCode, bool looping,
                                int loops, float factor) {
    char16_t path[kEngPathChars];
    if (file == nullptr || !EngDataPath(path, 3, true, u"%s", file)) return -1;
    return Play(e, path, volume, soundCode, looping, loops, factor);
}

int EngMediaPlayer_c::PlaySound(const char16_t* file, int volume, int soundCode, bool looping, int loops,
                                float factor) {
    char16_t path[kEngPathChars];
    if (file == nullptr || !EngDataPath(path, 3, true, u"%s", file)) return -1;
    return PlayInFreeEntry(path, volume, soundCode, looping, loops, factor);
}

// A negative soundCode lets the search stop at an entry already holding that sound as well: -12
// takes the first entry that is free or has code 12. If that one is busy, Play rewinds it when it
// loops and otherwise answers -1. Past the last entry, Play makes room up to maxEntries.
int EngMediaPlayer_c::PlayInFreeEntry(const char16_t* path, int volume, int soundCode, bool looping,
                                      int loops, float factor) {
    const int code = soundCode < 0 ? -soundCode : soundCode;
    for (int i = firstEntry < 0 ? 0 : firstEntry; i < capacity; ++i) {
        if (entries[i].graph == 0 || (soundCode < 0 && entries[i].soundId == code))
            return Play(i, path, volume, code, looping, loops, factor);
    }
    if (capacity < maxEntries) return Play(capacity, path, volume, code, looping, loops, factor);
    return -1;
}

// Stopping and clearing the notification need the graph, so its release comes last. Zeroing the
// entry makes it free for the next start.
void EngMediaPlayer_c::Close(int e) {
    if (e < 0 || e >= capacity) return;
    if (e == current) current = -1;
    EngMediaEntry_s& entry = entries[e];
    if (entry.graph != 0 && gBackend != nullptr) {
        if (entry.control) gBackend->Stop(entry.graph);
        if (entry.events) gBackend->ClearNotify(entry.graph);
        gBackend->Release(entry.graph);
    }
    std::memset(static_cast<void*>(&entry), 0, sizeof entry);
}

void EngMediaPlayer_c::CloseAll() {
    for (int e = 0; e < capacity; ++e)
        Close(e);
}

// Takes the level as it is; scaling by the factor and the default volume belong to ApplyVolume.
void EngMediaPlayer_c::SetVolume(int e, int volume) {
    if (e < 0 || e >= capacity || gBackend == nullptr) return;
    if (entries[e].graph != 0 && entries[e].audio) gBackend->SetVolume(entries[e].graph, volume);
}

void EngMediaPlayer_c::SetVolumeAll(int volume) {
    for (int e = 0; e < capacity; ++e)
        SetVolume(e, volume);
}

// 0 also means that no volume could be read, so it cannot be told from the top of the range.
int EngMediaPlayer_c::GetVolume(int e) {
    if (e < 0 || e >= capacity || gBackend == nullptr) return 0;
    int32_t v = 0;
    if (entries[e].graph == 0 || !entries[e].audio || !gBackend->GetVolume(entries[e].graph, v)) return 0;
    return v;
}

// Answers 0 for nothing open, 1 for playing and 2 for standing at its end. With an entry out of
// range it searches by code and leaves the find in lastFound: (-1, 100, 120) takes the first open
// entry with a code from 100 to 120.
int EngMediaPlayer_c::IsPlaying(int entry, int soundCode, int upperCode) {
    int e = entry;
    if (entry < 0 || entry >= capacity) {
        if (soundCode == 0) return 0;
        lastFound = -1;
        for (int i = 0; i < capacity; ++i) {
            const EngMediaEntry_s& x = entries[i];
            if (x.graph == 0) continue;
            if (x.soundId == soundCode ||
                (upperCode != 0 && x.soundId >= soundCode && x.soundId <= upperCode)) {
                lastFound = i;
                break;
            }
        }
        if (lastFound < 0) return 0;
        e = lastFound;
    }
    if (entries[e].graph == 0 || gBackend == nullptr) return 0;
    int64_t cur = 0, stop = 0;
    // Without positions the end cannot be seen, so an open entry counts as playing.
    if (!gBackend->Positions(entries[e].graph, cur, stop)) return 1;
    return cur >= stop ? 2 : 1;
}

void EngMediaPlayer_c::HandleEvents(int e) {
    if (e < 0 || e >= capacity || !entries[e].events || gBackend == nullptr) return;
    bool closeIt = false;
    int code = 0;
    // Bounded: a backend that never runs dry must not hang the main thread.
    for (int guard = 0; guard < 10000 && entries[e].graph != 0 && gBackend->NextEvent(entries[e].graph, code);
         ++guard) {
        EngMediaEntry_s& entry = entries[e];
        if (code == kEngMediaComplete && entry.looping) {
            if (entry.loops >= 1) {
                // Replaying with volume 1 sets the default level, so the level in force is read
                // before and put back after.
                const int volume = GetVolume(e);
                Replay(e, 1, 1.0f);
                SetVolume(e, volume);
                // With loops at 2 the sound is replayed twice, going to 1 and then 0; the third
                // completion leaves it at its end.
                if (entry.loops < kEngEndlessLoops) --entry.loops;
            }
            // Otherwise it stays at its end, ready to be replayed.
        } else if (code == kEngMediaComplete || code == kEngMediaUserAbort || code == kEngMediaErrorAbort) {
            closeIt = true;
        }
    }
    // Closing waits for the loop to finish, since it releases the graph the loop reads events
    // from.
    if (closeIt) Close(e);
}

// ---- all players ----

bool gEngNoVideo = false;
int gEngVideoSkipMode = 0;

// Mode 3 allows any skip, 2 only those by key, 1 only the others, and 0 none. The answer is true
// only when a video was really playing.
bool EngSkipMediaByMode(bool byKey) {
    const bool allowed =
        gEngVideoSkipMode == 3 || (gEngVideoSkipMode == 2 && byKey) || (gEngVideoSkipMode == 1 && !byKey);
    if (!allowed || !EngPollMedia()) return false;
    EngStopAllMedia();
    return true;
}

// Closes a current entry that has reached its end, even if no completion event came for it.
bool EngPollMedia() {
    if (gBackend != nullptr) gBackend->Pump();
    bool playing = false;
    for (EngMediaPlayer_c* p = gMediaPlayers; p != nullptr; p = p->next) {
        const int e = p->current;
        if (e < 0 || e >= p->capacity) continue;
        const EngMediaEntry_s& entry = p->entries[e];
        if (!entry.windowless || entry.graph == 0 || p->IsPlaying(e, 0, 0) != 1)
            p->Close(e);
        else
            playing = true;
    }
    return playing;
}

// Touches only each player's current entry, which PlayVideo sets; sounds started through Play go
// on.
void EngStopAllMedia() {
    for (EngMediaPlayer_c* p = gMediaPlayers; p != nullptr; p = p->next)
        if (p->current >= 0) p->Close(p->current);
}

// 65539 splits into player 1 and entry 3. Unknown players are ignored here, and HandleEvents turns
// away entries out of range.
void EngOnMediaEvent(int64_t param) {
    if (param < 0) return;
    const int id = int(param / 65536), e = int(param % 65536);
    for (EngMediaPlayer_c* p = gMediaPlayers; p != nullptr; p = p->next)
        if (p->playerId == id) {
            p->HandleEvents(e);
            return;
        }
}

// ---- announcements ----

void EngPostMediaNotice(int64_t param) {
    std::lock_guard<std::mutex> lock(gNoticeLock);
    Notices().push_back(param);
}

void EngClearMediaNotices() {
    std::lock_guard<std::mutex> lock(gNoticeLock);
    Notices().clear();
}

// Hands out one notice a call, ahead of other messages. The lock ends with the inner block, so
// posting is not held up while the inner source or the device is asked.
bool EngMediaNotices_c::Poll(EngMessage_s& out) {
    {
        std::lock_guard<std::mutex> lock(gNoticeLock);
        if (!Notices().empty()) {
            out = EngMessage_s{};
            out.message = kEngMsgMedia;
            out.lParam = Notices().front();
            Notices().pop_front();
            return true;
        }
    }
    if (inner != nullptr) return inner->Poll(out);
    EngDevice_c* device = EngGetDevice();
    return device != nullptr && device->PollMessage(out);
}

// The test keeps a second call from making the notice source its own inner source, which would
// send Poll into endless recursion.
void EngInstallMediaHooks() {
    gEngDx9Hooks.mediaEvent = EngOnMediaEvent;
    gEngDx9Hooks.pollMedia = EngPollMedia;
    EngMessageSource_c* source = EngGetMessageSource();
    if (source != &gEngMediaNotices) {
        gEngMediaNotices.inner = source;
        EngSetMessageSource(&gEngMediaNotices);
    }
}
