#pragma once
// The sound table and the music. The game asks for sounds by a code of key,
// type and sub (key * 1,000,000 + type * 100 + sub; music is key 100), never
// by file name; the table read from "tevgamedata.txt" says which files may
// answer a code, how loud each is and how the choice among them is made.
// Effects play in reusable entries of gEffectsPlayer, music in entry 1 of
// gMusicPlayer; EngUpdateMusic keeps the music going from the main loop.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/media/shapes.h"

class EngTextReader_c;

inline constexpr int kEngMusicKey = 100;
inline constexpr int kEngSoundFileChars = 256; // a row's file name, with the terminator

struct EngSoundRow_s {
    int32_t key, type, sub;
    int32_t volume; // percent, 100 full (0 to 100)
    char16_t file[kEngSoundFileChars];
    int32_t priority;
    int32_t limit; // 0 none
};

struct EngSoundInstances_s {
    int64_t lastStart = 0;        // milliseconds
    std::vector<int32_t> entries; // entries of gEffectsPlayer holding the file, at most 3
};

struct EngSoundTable_s {
    int32_t count = 0, capacity = 0;
    EngSoundRow_s* rows = nullptr;
    int32_t lastCode = 0, repeatCount = 0;
    std::map<std::u16string, EngSoundInstances_s> instances;

    EngSoundTable_s() = default;
    ~EngSoundTable_s() { Clear(); }
    EngSoundTable_s(const EngSoundTable_s&) = delete;
    EngSoundTable_s& operator=(const EngSoundTable_s&) = delete;

    // Appends a row; -1 when the table cannot grow or the file name has 256
    // characters or more. A volume outside 0..100 is clamped into it.
    int Add(int key, int type, int sub, int volume, const char16_t* file, int priority, int limit);
    void Clear();
    // Takes the other table's rows (the other ends empty).
    void TakeRows(EngSoundTable_s& other);
};
extern EngSoundTable_s gSoundTable;

// The user's volume settings 0 to 10 (the preference record's "Music
// Volume", "Sound Effects Volume" and "Mouse Click Volume"); 0 is off. The
// shell copies them in.
struct EngSoundSettings_s {
    int32_t music = 10;
    int32_t effects = 10;
    int32_t click = 10;
};
extern EngSoundSettings_s gSoundSettings;

// What the music step asks of the game (set by the shell; null: no game).
struct EngMusicHooks_s {
    int (*turnState)() = nullptr;  // the turn-flow state, 0 while a side gives orders
    int (*sideToMove)() = nullptr; // 1 or 2
};
extern EngMusicHooks_s gEngMusicHooks;
// The music-debugging switch ("-debugmusic"): shows the song list.
extern bool gMusicDebug;

// Sound and music choices draw from a generator of their own, so that no
// rule's outcome depends on the sound settings. Test seam: reseed it.
void EngSeedMediaRandom(uint32_t seed);

inline int32_t EngSoundCode(int key, int type, int sub) {
    return int32_t(int64_t(key) * 1000000 + int64_t(type) * 100 + sub);
}
void EngSplitSoundKey(int32_t code, int* key, int* type, int* sub);

// Reads "tevgamedata.txt" from the data folder. A missing or unreadable file
// leaves the table as it was (empty at start-up). Answers the lines read.
int EngLoadSoundTable();
// The same on bytes in memory into a table (its rows are replaced only when
// something was read).
int EngReadSoundTable(EngSoundTable_s& table, const uint8_t* bytes, size_t size);
// The line routine of the reader (the reader's context is the table).
void EngSoundTableLine(EngTextReader_c& reader);

// Plays a sound: the entry played, or -1. A volume of 0 or less is used as
// it is; a positive one means the user's setting.
int EngPlaySound(int key, int type, int sub, int volume, int loops);
void EngPlayClickSound();
// Fades the music out over that time; answers the step (0 below 50 ms).
int EngMusicFade(int milliseconds);
// The main loop's music step; a positive key only stores a request.
void EngUpdateMusic(int key, int type, int sub);
// Installs EngMusicFade behind EngStartMusicFade and the players' hooks.
void EngInstallSoundHooks();
// Forgets the music state (pending request and timers) and the repeat
// bookkeeping; for a restart and tests.
void EngResetMusicState();

struct EngPlayingSound_s {
    int32_t key;
    std::u16string name;
    int64_t started;
};

// The song list shown in music-debugging mode.
class ShowDebug_c : public EngDrawCallback_c {
  public:
    std::vector<EngPlayingSound_s> songs;
    void Add(int key, const std::u16string& name, int64_t started, int limit);
    int CountKey(int key) const;
    void RemoveKeyBefore(int key, int64_t time);
    void Draw() override;
};
extern ShowDebug_c gSongList;
