#pragma once
// Media players: videos, music and sound effects, one playing item ("graph")
// per entry of a growable array. The engine keeps the players' logic; an
// audio backend that the platform installs (SDL_mixer there, a scripted fake
// in tests) builds and runs the graphs. A graph's events are announced to
// the main thread as the window message 0x8001 whose parameter is the player
// id * 65536 + the entry; EngOnMediaEvent then takes them one by one.
// Volumes are in hundredths of a decibel: 0 full, -10000 silent.
#include <cstdint>
#include <string>

#include "engine/media/device.h"
#include "engine/gui/message_queue.h"

enum class EngMediaKind : uint8_t { Sound, Music, Video };

// Graph events.
enum : int { kEngMediaComplete = 1, kEngMediaUserAbort = 2, kEngMediaErrorAbort = 3 };

// What the engine needs of a media system. Graphs are named by handles
// (0 none); every call with an unknown handle fails or does nothing.
class EngMediaBackend_c {
  public:
    virtual ~EngMediaBackend_c() = default;
    // A new empty graph for that kind of item; 0 when none can be made.
    virtual uint32_t CreateGraph(EngMediaKind kind) = 0;
    // Builds the graph for a file: 0 completely, 1 only partly (some of the
    // file could not be played), negative on failure.
    virtual int Render(uint32_t graph, const std::string& utf8Path) = 0;
    // Video output in the main window; false when there is none.
    virtual bool AddVideoRenderer(uint32_t graph) = 0;
    virtual bool VideoSize(uint32_t graph, int& width, int& height) = 0;
    virtual void SetVideoPosition(uint32_t graph, const EngRect_s& source, const EngRect_s& destination) = 0;
    // The control and volume parts of a rendered graph.
    virtual bool HasControl(uint32_t graph) = 0;
    virtual bool HasAudio(uint32_t graph) = 0;
    virtual bool Run(uint32_t graph) = 0;
    virtual void Pause(uint32_t graph) = 0;
    virtual void Stop(uint32_t graph) = 0;
    // Current and stop positions; false when the graph cannot seek.
    virtual bool Positions(uint32_t graph, int64_t& current, int64_t& stop) = 0;
    virtual bool SetPosition(uint32_t graph, int64_t position) = 0;
    virtual bool SetVolume(uint32_t graph, int32_t volume) = 0;
    virtual bool GetVolume(uint32_t graph, int32_t& volume) = 0;
    // From now on each event of the graph is announced with
    // EngPostMediaNotice(param); false when the graph has no events.
    virtual bool SetNotify(uint32_t graph, int64_t param) = 0;
    virtual void ClearNotify(uint32_t graph) = 0;
    // Takes the graph's oldest event; false when none is left.
    virtual bool NextEvent(uint32_t graph, int& code) = 0;
    virtual void Release(uint32_t graph) = 0;
    // Called on the main thread whenever the players are polled: a backend
    // that draws videos shows their due frames here.
    virtual void Pump() {}
};

// Installs the backend (null: none, every graph fails to build).
void EngSetMediaBackend(EngMediaBackend_c* backend);
EngMediaBackend_c* EngGetMediaBackend();

struct EngMediaEntry_s {
    uint32_t graph;     // 0 marks a free entry
    uint8_t control;    // the graph can be run and stopped
    uint8_t events;     // the graph announces its events
    uint8_t audio;      // the graph has a volume
    uint8_t windowless; // video output in the window
    uint8_t looping;    // may be rewound and played again
    int32_t loops;      // restarts left when it ends; 999,999 and more never count down
    int32_t soundId;    // the item's sound code, 0 for videos
    float factor;       // volume factor, 1.0 full
    uint8_t closing;    // marked while its events are taken
};

inline constexpr int32_t kEngEndlessLoops = 999999;
inline constexpr int kEngMediaPathLimit = 512;

class EngMediaPlayer_c {
  public:
    int32_t capacity = 0;
    int32_t maxEntries = 8;
    EngMediaEntry_s* entries = nullptr;
    int32_t defaultVolume = 0;
    EngMediaPlayer_c* previous = nullptr;
    EngMediaPlayer_c* next = nullptr;
    int32_t firstEntry = 0;
    int32_t playerId = 0;
    int32_t current = -1;   // the last video started
    int32_t lastFound = -1; // found by the last search by sound code
    EngMediaKind audioKind = EngMediaKind::Sound;

    EngMediaPlayer_c() { Construct(); }
    ~EngMediaPlayer_c() { Destroy(); }
    EngMediaPlayer_c(const EngMediaPlayer_c&) = delete;
    EngMediaPlayer_c& operator=(const EngMediaPlayer_c&) = delete;

    void Construct();
    void Destroy();
    // Room for n entries (n + 5 are taken); new entries are free.
    bool Reserve(int n);

    // -1 not rendered completely, -2 no graph, -3 no video output, -4 no control.
    int PlayVideo(const char16_t* file, int x, int y, const EngRect_s* rect);
    // -1 nothing done, -2 no graph, -3 would not run, -4 rendering failed.
    int Play(int entry, const char16_t* path, int volume, int soundCode, bool looping, int loops,
             float factor);
    int PlayAudio(int entry, const char16_t* file, int volume, int soundCode, bool looping, int loops,
                  float factor);
    int PlaySound(const char16_t* file, int volume, int soundCode, bool looping, int loops, float factor);
    int PlayInFreeEntry(const char16_t* path, int volume, int soundCode, bool looping, int loops,
                        float factor);
    void Close(int entry);
    void CloseAll();
    void SetVolume(int entry, int volume);
    void SetVolumeAll(int volume);
    int GetVolume(int entry);
    int ScaledVolume(int entry, int volume) const;
    // 0 none, 1 playing, 2 ended.
    int IsPlaying(int entry, int soundCode, int upperCode);
    // True when the entry exists and holds a graph.
    bool HasGraph(int entry) const { return entry >= 0 && entry < capacity && entries[entry].graph != 0; }
    // Takes and handles the entry's events (the 0x8001 message).
    void HandleEvents(int entry);

  private:
    bool Replay(int entry, int volume, float factor);
    int StartFree(int entry, const char16_t* path, int volume, int soundCode, bool looping, int loops,
                  float factor);
    void ApplyVolume(int entry, int volume);
};

// The players: effects and videos (id 0) and music (id 1).
extern EngMediaPlayer_c gEffectsPlayer;
extern EngMediaPlayer_c gMusicPlayer;
extern EngMediaPlayer_c* gMediaPlayers; // newest first

// True while a current video still plays (closing the ones that ended).
// Pumps the backend first, so that the videos' due frames are shown.
bool EngPollMedia();
// Closes every player's current video.
void EngStopAllMedia();
// The 0x8001 message: player id * 65536 + entry.
void EngOnMediaEvent(int64_t param);

// Videos switched off (tests and headless runs): PlayVideo answers -1 at
// once, as for a file that cannot be played, and callers skip the video.
extern bool gEngNoVideo;
// What stops the playing media: 0 nothing, 1 a mouse press, 2 a character
// key, 3 either. The start-up sets 2 before the intro videos.
extern int gEngVideoSkipMode;
// The skip rule for the input handling (gEngMediaSkipHook): when media play
// and the mode allows this kind of skip, stops them all and answers true.
bool EngSkipMediaByMode(bool byKey);

// Announces a graph event to the main thread; safe from any thread. The
// announcement arrives as a 0x8001 message through the engine's message
// queue (EngMediaNotices_c below).
void EngPostMediaNotice(int64_t param);
// Drops every announcement not yet delivered.
void EngClearMediaNotices();

// The message source that delivers the announcements ahead of the messages
// of the source it wraps (null: the device). The media setup installs it in
// front of whatever source is in force.
class EngMediaNotices_c : public EngMessageSource_c {
  public:
    EngMessageSource_c* inner = nullptr;
    bool Poll(EngMessage_s& out) override;
};
extern EngMediaNotices_c gEngMediaNotices;

// Connects the players to the window code (media messages, the video poll)
// and puts the announcements in front of the message source in force.
void EngInstallMediaHooks();
