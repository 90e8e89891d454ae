/*
 * Reads the table of sounds from text, picks a row for each requested key, type and sub, and plays
 * it through the music or effects player. Requests pass through EngPlaySound, which weighs
 * priority and repeat limits, chooses at random among the remaining rows and reuses idle instances
 * of a file. EngUpdateMusic stores a request when given a key; without one it moves the music on
 * by fading, starting the stored piece or choosing one for the window shown. The table's repeat
 * record and the fade and pending variables carry state between calls.
 */
#include "engine/media/sound_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/media/fonts.h"
#include "engine/gui/input.h"
#include "engine/media/media_hooks.h"
#include "engine/media/media_players.h"
#include "engine/gui/screen_keys.h"
#include "engine/files/text_reader.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"

EngSoundTable_s gSoundTable;
EngSoundSettings_s gSoundSettings;
EngMusicHooks_s gEngMusicHooks;
bool gMusicDebug = false;
ShowDebug_c gSongList;

namespace {

EngMt_s gMediaRandom;
// The generator seeds itself with a fixed number on first use unless EngSeedMediaRandom came
// first, so the same run of draws gives the same choices.
bool gMediaRandomSeeded = false;

int32_t gPendingMusic = 0; // a sound code, 0 none
int64_t gFadeTimer = 0;    // time of the next fade step, 0 off
int32_t gFadeStep = 0;
int64_t gBackgroundTimer = 0; // 0 off

// Matching rows beyond the first hundred open ones cannot be chosen.
constexpr int kMaxCandidates = 100;
constexpr int kMaxInstances = 3;
constexpr int64_t kRepeatGuardMs = 100;
constexpr int kMusicEntry = 1;
// A fade that reaches this volume closes the music; it lies below the -4000 that SettingVolume
// gives for setting 0.
constexpr int kFadeFloor = -5000;

uint32_t MediaRandomBelow(uint32_t n) {
    if (!gMediaRandomSeeded) EngSeedMediaRandom(4357u);
    return EngMtBelow(&gMediaRandom, n);
}

// Maps a setting to a player volume: 10 gives 0, 5 gives -2000 and 1 gives -3600. Settings above
// 10 count as 10, so the result is never positive for them.
int SettingVolume(int setting) {
    if (setting > 10) setting = 10;
    return setting * 400 - 4000;
}

bool SoundWindowShown(int key) {
    const EngWindow_s* w = EngWindowAtIndex(EngWindowIndex(key));
    return w != nullptr && w->key == key && w->priority > 0;
}

bool MusicLoaded() {
    return gMusicPlayer.HasGraph(kMusicEntry);
}

// Per command of the reader: whether a field could not be read.
struct LoadContext_s {
    EngSoundTable_s* table;
    // Set by OnReaderError and cleared for each row by EngSoundTableLine, which reads all the
    // fields it needs before testing it.
    bool fieldError;
};

void OnReaderError(EngTextReader_c& reader) {
    if (auto* ctx = static_cast<LoadContext_s*>(reader.Context())) ctx->fieldError = true;
}

void FadeHook(int milliseconds) {
    EngMusicFade(milliseconds);
}

} // namespace

void EngSeedMediaRandom(uint32_t seed) {
    EngMtInit(&gMediaRandom);
    EngMtSeed(&gMediaRandom, seed);
    gMediaRandomSeeded = true;
}

// Takes apart the code EngPlaySound builds as key * 1000000 + type * 100 + sub: 20000500 gives key
// 20, type 5, sub 0. The parts come back unchanged only while type stays below 10000 and sub below
// 100. Null outputs are skipped.
void EngSplitSoundKey(int32_t code, int* key, int* type, int* sub) {
    if (key != nullptr) *key = code / 1000000;
    if (type != nullptr) *type = (code % 1000000) / 100;
    if (sub != nullptr) *sub = code % 100;
}

// ---- the table ----

int EngSoundTable_s::Add(int key, int type, int sub, int volume, const char16_t* file, int priority,
                         int limit) {
    if (file == nullptr) return -1;
    const size_t length = std::char_traits<char16_t>::length(file);
    // The name must be shorter than the field, which leaves room for its terminator.
    if (length >= size_t(kEngSoundFileChars)) return -1;
    if (count >= capacity) {
        // Doubling keeps a long table's reading linear: growing by a fixed
        // step copies every row again at each step.
        if (capacity >= INT32_MAX / 2) return -1;
        // An empty table starts with 100 rows, then goes to 200, 400 and so on.
        const int grown = std::max({count + 1, 100, capacity * 2});
        EngSoundRow_s* list = new (std::nothrow) EngSoundRow_s[size_t(grown)];
        // The old rows are still in place here, so running out of memory leaves the table as it
        // was.
        if (list == nullptr) return -1;
        if (rows != nullptr)
            std::memcpy(static_cast<void*>(list), rows, sizeof(EngSoundRow_s) * size_t(count));
        delete[] rows;
        rows = list;
        capacity = grown;
    }
    EngSoundRow_s& r = rows[count];
    // The name is copied below without its terminator; these zeros supply it.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.key = key;
    r.type = type;
    r.sub = sub;
    // A factor beyond 1 would push the scaled volume above full.
    r.volume = std::clamp(volume, 0, 100);
    std::memcpy(r.file, file, length * sizeof(char16_t));
    r.priority = priority;
    r.limit = limit;
    return count++;
}

void EngSoundTable_s::Clear() {
    delete[] rows;
    rows = nullptr;
    count = capacity = 0;
    // The repeat record and instances go with the rows here, whereas TakeRows leaves them alone.
    lastCode = repeatCount = 0;
    instances.clear();
}

void EngSoundTable_s::TakeRows(EngSoundTable_s& other) {
    delete[] rows;
    rows = other.rows;
    count = other.count;
    capacity = other.capacity;
    // The rows must have one owner, so the source is left empty.
    other.rows = nullptr;
    other.count = other.capacity = 0;
}

void EngSoundTableLine(EngTextReader_c& reader) {
    auto* ctx = static_cast<LoadContext_s*>(reader.Context());
    if (ctx == nullptr || reader.FieldCount() < 1) return;
    const std::u16string name = reader.FieldText(0, true);
    // Drops an error left by an earlier row, so that it cannot reject this one.
    ctx->fieldError = false;
    struct Pending_s {
        std::u16string file;
        int volume;
    };
    if (name == u"Music") {
        // The fields are the name, key, type, sub, file, volume, priority and limit.
        if (reader.FieldCount() < 8) return;
        const int key = reader.FieldInt(1), type = reader.FieldInt(2), sub = reader.FieldInt(3);
        const std::u16string file = reader.FieldText(4);
        const int volume = reader.FieldInt(5), priority = reader.FieldInt(6), limit = reader.FieldInt(7);
        if (ctx->fieldError || file.empty()) return;
        ctx->table->Add(key, type, sub, volume, file.c_str(), priority, limit);
    } else if (name == u"SoundFx") {
        if (reader.FieldCount() <= 5) return;
        const int key = reader.FieldInt(1), type = reader.FieldInt(2), sub = reader.FieldInt(3);
        std::vector<Pending_s> pairs;
        // File and volume pairs start at field 4, and i stands on the volume. With 8 fields the
        // pairs are 4 with 5 and 6 with 7; a ninth field without a partner is ignored.
        for (int i = 5; i < reader.FieldCount(); i += 2)
            pairs.push_back({reader.FieldText(i - 1), reader.FieldInt(i)});
        // The pairs are gathered before any is added, so one unreadable field or empty name drops
        // the whole row rather than half of it.
        if (ctx->fieldError) return;
        for (const Pending_s& p : pairs)
            if (p.file.empty()) return;
        // Effects get priority 0 and limit 0, so they rank equally and may repeat without end.
        for (const Pending_s& p : pairs)
            ctx->table->Add(key, type, sub, p.volume, p.file.c_str(), 0, 0);
    }
    // Video and SfxGroupVolume rows are accepted and have no effect; other
    // names are ignored.
}

// Reads rows into a fresh table and takes them over only when the read found
// lines, so that a bad file leaves the table in force as it was.
template <class Read> static int ReadSoundTableInto(EngSoundTable_s& table, Read read) {
    EngSoundTable_s fresh;
    LoadContext_s ctx{&fresh, false};
    EngTextReader_c reader;
    reader.SetLineCallback(EngSoundTableLine);
    reader.SetErrorCallback(OnReaderError);
    reader.SetContext(&ctx);
    const int lines = read(reader);
    // The test is on the reader's answer, not on the rows accepted: a positive answer with no
    // usable row still replaces the old table with an empty one.
    if (lines > 0) table.TakeRows(fresh);
    return lines;
}

int EngReadSoundTable(EngSoundTable_s& table, const uint8_t* bytes, size_t size) {
    return ReadSoundTableInto(table, [&](EngTextReader_c& reader) {
        return bytes != nullptr ? reader.ReadBytes(u"tevgamedata.txt", bytes, size) : 0;
    });
}

int EngLoadSoundTable() {
    return ReadSoundTableInto(
        gSoundTable, [](EngTextReader_c& reader) { return reader.ReadFile(u"tevgamedata.txt", false); });
}

// ---- playing ----

int EngPlaySound(int key, int type, int sub, int volume, int loops) {
    const bool music = key == kEngMusicKey;
    const int setting = music ? gSoundSettings.music : gSoundSettings.effects;
    if (setting <= 0) return -1;
    EngMediaPlayer_c& player = music ? gMusicPlayer : gEffectsPlayer;
    if (!music) gEffectsPlayer.maxEntries = 1000;

    // Computed in 64 bits so that a large key is refused instead of overflowing. The lower bound
    // leaves out INT32_MIN, which could not be negated below.
    const int64_t wide = int64_t(key) * 1000000 + int64_t(type) * 100 + sub;
    if (wide > INT32_MAX || wide < -int64_t(INT32_MAX)) return -1;
    int32_t code = int32_t(wide);

    EngSoundTable_s& t = gSoundTable;
    int matched = 0;
    int ruling = 0;
    auto matches = [&](const EngSoundRow_s& r) {
        return r.key == key && (type == 0 || r.type == type) && (sub == 0 || r.sub == sub);
    };
    // A row closes once the last recorded code is this one and has been counted up to the row's
    // limit; a different code in between opens it again.
    auto open = [&](const EngSoundRow_s& r) {
        return code != t.lastCode || r.limit == 0 || t.repeatCount < r.limit;
    };
    for (int i = 0; i < t.count; ++i) {
        const EngSoundRow_s& r = t.rows[i];
        if (!matches(r)) continue;
        ++matched;
        // Closed rows do not count towards the ruling priority. With one row of priority 5 and
        // limit 1 and another of priority 0, the first request plays the former and an immediate
        // repeat falls back to the latter. Because ruling starts at 0, a row with negative
        // priority is not chosen.
        if (open(r) && r.priority > ruling) ruling = r.priority;
    }
    int candidates[kMaxCandidates];
    int n = 0;
    for (int i = 0; i < t.count && n < kMaxCandidates; ++i) {
        const EngSoundRow_s& r = t.rows[i];
        if (matches(r) && open(r) && r.priority >= ruling) candidates[n++] = i;
    }
    if (n == 0) return -1;
    const EngSoundRow_s& row = t.rows[candidates[MediaRandomBelow(uint32_t(n))]];
    const std::u16string file(row.file);

    // A request of type 1 or 5 with a single matching row is marked by a negative code. The test
    // below then refuses it while the player reports the positive code as playing.
    if (matched == 1 && (type == 1 || type == 5)) code = -code;
    const int playVolume = volume <= 0 ? volume : SettingVolume(setting);
    const float factor = float(row.volume) / 100.0f;

    if (code < 0 && player.IsPlaying(-1, -code, 0) == 1) return -1;

    int answer = -1;
    const int64_t now = SysNowMs();
    if (music) {
        // Music always uses the same entry.
        answer = player.PlayAudio(kMusicEntry, file.c_str(), playVolume, code, false, loops, factor);
        if (gMusicDebug) {
            // Key 1 keeps just the current piece, key 2 the last ten.
            gSongList.Add(1, u"Cur Song:" + file, now, 1);
            gSongList.Add(2, u"Song List:" + file, now, 10);
        }
    } else {
        auto found = t.instances.find(file);
        if (found == t.instances.end()) {
            answer = player.PlaySound(file.c_str(), playVolume, code, true, loops, factor);
            EngSoundInstances_s record;
            record.lastStart = now;
            if (answer >= 0) record.entries.push_back(answer);
            // Recorded even when the start failed, so the repeat guard also holds back quick
            // retries of that file.
            t.instances.emplace(file, std::move(record));
        } else if (now - found->second.lastStart >= kRepeatGuardMs) {
            EngSoundInstances_s& record = found->second;
            bool replayed = false;
            // One request plays one sound: the first idle instance is rewound.
            for (int32_t& e : record.entries) {
                if (player.IsPlaying(e, 0, 0) == 1) continue;
                const int r = player.PlayAudio(e, file.c_str(), playVolume, code, true, loops, factor);
                if (r >= 0) {
                    // The player may answer with another entry, so the record follows it.
                    e = r;
                    answer = r;
                    replayed = true;
                    break;
                }
            }
            if (replayed) {
                // When three instances are recorded and none could be replayed, the request is
                // dropped with -1 and lastStart stays.
                record.lastStart = now;
            } else if (int(record.entries.size()) < kMaxInstances) {
                answer = player.PlaySound(file.c_str(), playVolume, code, true, loops, factor);
                // An entry listed twice would use up two of the three places.
                if (answer >= 0 &&
                    std::find(record.entries.begin(), record.entries.end(), answer) == record.entries.end())
                    record.entries.push_back(answer);
                record.lastStart = now;
            }
        }
    }

    // Requests dropped by the guard or a failed start are counted too; the earlier returns with -1
    // are not.
    if (code == t.lastCode) {
        if (t.repeatCount < INT32_MAX) ++t.repeatCount;
    } else {
        t.lastCode = code;
        t.repeatCount = 1;
    }
    return answer;
}

void EngPlayClickSound() {
    const int setting = gSoundSettings.click;
    if (setting <= 0) return;
    // SettingVolume gives 0 or less, which EngPlaySound passes on unchanged, so the click keeps
    // its own loudness. The setting of the group it plays in must still be above 0.
    EngPlaySound(20, 5, 0, SettingVolume(setting), 0);
}

// ---- music ----

int EngMusicFade(int milliseconds) {
    // Shorter times are refused, as the division below would be by 0.
    if (milliseconds < 50) return 0;
    // From volume 0, a request for 2000 gives 5000 / 40 = 125 per step. A step is at least 1, so
    // the volume keeps moving towards the floor.
    int step = (gMusicPlayer.GetVolume(kMusicEntry) - kFadeFloor) / (milliseconds / 50);
    if (step < 1) step = 1;
    gFadeStep = step;
    const int64_t now = SysNowMs();
    // Zero means no fade, so a clock at 0 is stored as 1.
    gFadeTimer = now > 0 ? now : 1; // due at once
    // Starting a fade drops the stored request; a piece meant to follow it must be requested
    // afterwards.
    gPendingMusic = 0;
    return step;
}

// With a positive key it only stores the request, replacing an earlier one, and the following
// calls without a key act on it.
void EngUpdateMusic(int key, int type, int sub) {
    if (key > 0) {
        gPendingMusic = EngSoundCode(key, type, sub);
        return;
    }
    const int64_t now = SysNowMs();
    bool loaded = MusicLoaded();
    // While the game is not in front and music plays, the first call sets a time 15 seconds ahead,
    // and calls after that time start a fade.
    if (!gInput.inFront && loaded && gMusicPlayer.IsPlaying(kMusicEntry, 0, 0) == 1) {
        if (gBackgroundTimer == 0)
            gBackgroundTimer = now + 15000;
        else if (now >= gBackgroundTimer)
            EngMusicFade(2000);
    }
    if (!loaded) {
        gBackgroundTimer = 0;
        // A fade outlives no music: it would cut the next piece at once.
        gFadeTimer = 0;
    }
    // With music off, a stored request stays stored and a running fade stands still.
    if (gSoundSettings.music <= 0) return;

    // Each due step lowers the volume and ends the call, so the next piece starts on a later call,
    // once the old one is closed.
    if (gFadeTimer != 0 && now >= gFadeTimer && loaded) {
        const int volume = gMusicPlayer.GetVolume(kMusicEntry) - gFadeStep;
        if (volume <= kFadeFloor) {
            gFadeTimer = 0;
            gMusicPlayer.CloseAll();
        } else {
            gMusicPlayer.SetVolume(kMusicEntry, volume);
            gFadeTimer = now + 20;
        }
        return;
    }
    loaded = MusicLoaded();
    // A stored request takes precedence over the pieces tied to a window. The menu's piece is
    // itself stored as a request and starts on the next call.
    if (SoundWindowShown(kScreenMainMenu) && !loaded && gPendingMusic == 0) {
        gMusicPlayer.CloseAll();
        gPendingMusic = EngSoundCode(kEngMusicKey, 4, 8);
        return;
    }
    if (SoundWindowShown('S') && !loaded && gPendingMusic == 0) {
        gMusicPlayer.CloseAll();
        EngPlaySound(kEngMusicKey, 18, 5, 1, 0);
        return;
    }
    if (gPendingMusic == 0) {
        // Without the turnState hook no map music is chosen here.
        const bool ordering = gEngMusicHooks.turnState != nullptr && gEngMusicHooks.turnState() == 0;
        if (SoundWindowShown(kScreenMap) && ordering && !loaded && !EngPollMedia()) {
            const int side = gEngMusicHooks.sideToMove != nullptr ? gEngMusicHooks.sideToMove() : 1;
            gMusicPlayer.CloseAll();
            EngPlaySound(kEngMusicKey, 4, side, 1, 0);
        }
        return;
    }
    // A request waits until no music is loaded.
    if (gPendingMusic > 0 && !loaded) {
        int k = 0, t = 0, s = 0;
        EngSplitSoundKey(gPendingMusic, &k, &t, &s);
        // Cleared before playing, so a piece that cannot be started is not tried again on every
        // call.
        gPendingMusic = 0;
        EngPlaySound(k, t, s, 1, 0);
    }
}

void EngInstallSoundHooks() {
    gMusicFadeHook = FadeHook;
    EngInstallMediaHooks();
}

// Clears the playing state but keeps the table's rows, and does not stop the players.
void EngResetMusicState() {
    gPendingMusic = 0;
    gFadeTimer = 0;
    gFadeStep = 0;
    gBackgroundTimer = 0;
    gSoundTable.lastCode = gSoundTable.repeatCount = 0;
    gSoundTable.instances.clear();
    gSongList.songs.clear();
}

// ---- the song list ----

int ShowDebug_c::CountKey(int key) const {
    int n = 0;
    for (const EngPlayingSound_s& s : songs)
        n += s.key == key ? 1 : 0;
    return n;
}

void ShowDebug_c::RemoveKeyBefore(int key, int64_t time) {
    // The bound is inclusive, so the oldest record itself goes, along with others of the same
    // time.
    std::erase_if(songs, [&](const EngPlayingSound_s& s) { return s.key == key && s.started <= time; });
}

void ShowDebug_c::Add(int key, const std::u16string& name, int64_t started, int limit) {
    if (limit <= 0) limit = 1;
    while (CountKey(key) >= limit) {
        // One past the present, so that a record stamped with the current time can still be found
        // as the oldest.
        int64_t oldest = SysNowMs() + 1;
        for (const EngPlayingSound_s& s : songs)
            if (s.key == key && s.started < oldest) oldest = s.started;
        const size_t before = songs.size();
        RemoveKeyBefore(key, oldest);
        if (songs.size() == before) break; // records stamped in the future: nothing older to drop
    }
    songs.push_back({key, name, started});
    // Joins the frame's callbacks with the first song, and again after the list was destroyed,
    // since that resets registry.
    if (registry == nullptr) Register(&gEngDrawCallbacks);
}

void ShowDebug_c::Draw() {
    if (songs.empty() || gEngDx9.BeginScene() <= 0) return;
    // Over the whole back buffer, whatever viewport the last drawing left.
    EngSetViewport(0, 0, gEngDx9.backBufferWidth, gEngDx9.backBufferHeight, 0.0f, 1.0f);
    const int lineHeight = EngTextHeight(u"A", -1) + 1;
    for (size_t i = 0; i < songs.size(); ++i) {
        const EngPlayingSound_s& s = songs[i];
        // A skipped record still takes up its line, because the position comes from the index.
        if (s.key < 1 || s.key > 3) continue;
        EngDrawTextFont(0, int(i) * lineHeight, s.name.c_str(), 0xFFFF00FFu);
    }
    gEngDx9.EndScene();
}
