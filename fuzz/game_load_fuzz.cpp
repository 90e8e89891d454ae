// Loading a whole game, field by field: a small valid game is built once
// with the fixture builder and turned into a game file's content; each input
// is a list of edits to that content's chunk headers and records, after
// which the content goes through the reader, the post-load repairs and the
// set-up of a new or resumed game. Byte-level fuzzing of the compressed file
// never gets this far, since any change to a valid file breaks its check sum.
//
// Input: edits of 8 bytes each:
//   byte 0      chunk (modulo the chunk count); bit 7 set edits the header
//   byte 1      record (the small game lives in the first records), or the
//               header field (0 id, 1 size, 2 stride, 3 kind)
//   bytes 2-3   byte offset within the record (modulo the stride)
//   bytes 4-7   the value: one to four bytes by the low bits of byte 1
// The last edit's byte 0 bit 6 chooses a resumed game over a new one.
//
// Before each input every game table is put back as set up (see
// fuzz/support/game_table_reset.h) and the rules' memory outside the tables
// is reset as for a new game (a combat value kept from the input before
// changed what a load's repairs wrote), and the content holds only the used
// part of each large table. ORVANE_FUZZ_REPEAT_CHECK=1 loads each input a
// second time after the one before it and stops when the tables differ.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/data_path.h"
#include "engine/core/heap.h"
#include "engine/core/random.h"
#include "engine/media/sound_table.h"
#include "platform/sys/files.h"
#include "state/files/block_store.h"
#include "state/records/random_streams.h"
#include "state/game/new_game.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/store_hooks.h"
#include "state/records/game_tables.h"
#include "fuzz/support/game_table_reset.h"
#include "platform/sys/digest.h"
#include "tools/fixture_builder.h"
#include "tools/commands/game_session.h"
#include "turn/services/rule_services.h"

namespace {

std::vector<uint8_t> gBase;
// gBase as set up: every input must find it so, its edits undone.
std::vector<uint8_t> gPristine;
std::vector<BlockChunk_s> gChunks;

constexpr uint32_t kSeed = 3;
// The saved random streams as SeedAllRandom(kSeed) leaves them: each input
// starts from copies of these, cheaper than seeding afresh.
TevUnitRandoms_c gSeededStreams[kAirGroupRandomStream + 1];

void TakeSeededStreams() {
    SeedAllRandom(kSeed);
    for (int key = kUnitRandomStream; key <= kAirGroupRandomStream; ++key)
        if (const TevUnitRandoms_c* stream = FindRandomStream(key)) gSeededStreams[key] = *stream;
}

// Every generator as SeedAllRandom(kSeed) sets it: a load that leaves out
// the file's streams draws from these, not from the input before.
void ReseedAll() {
    EngSeedRandom(kSeed);
    EngSeedMediaRandom(kSeed);
    SetFixedRandomSeed(true, kSeed);
    CreateRandomStreams();
    for (int key = kUnitRandomStream; key <= kAirGroupRandomStream; ++key)
        if (TevUnitRandoms_c* stream = FindRandomStream(key)) *stream = gSeededStreams[key];
}

void BuildSmallGame() {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(10, 10, 40, 40);
    w.ControlRect(10, 10, 24, 40, 1);
    w.ControlRect(25, 10, 40, 40, 2);
    w.AddCity("Brest", 20, 20, 1, 1, 2, 50);
    const int rifle = w.AddDevice({.name = "Rifle", .kind = 1, .range = 1, .antiSoft = 3});
    const int squad =
        w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {{rifle, 8}}});
    const int redSquad =
        w.AddElemType({.name = "Strelki", .type = 1, .nat = 2, .men = 10, .weapons = {{rifle, 8}}});
    const int div = w.AddObType(
        {.suffix = "Infantry Division", .type = 4, .obClass = 1, .nat = 1, .toe = {{squad, 100}}});
    const int redDiv = w.AddObType(
        {.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 2, .toe = {{redSquad, 100}}});
    const int hqType =
        w.AddObType({.suffix = "Corps HQ", .type = 15, .obClass = 2, .nat = 1, .toe = {{squad, 5}}});
    const int plane = w.AddAircraft({.name = "Fighter", .cls = 1, .nat = 1, .weapons = {{rifle, 2}}});
    const int leader = w.AddLeader({.name = "Hoth", .nat = 1, .rank = 3});
    const int hq = w.AddUnit(
        {.name = "IV Corps", .nat = 1, .x = 15, .y = 20, .obType = hqType, .hq = 4, .leader = leader});
    w.AddUnit({.name = "12th", .nat = 1, .x = 22, .y = 20, .obType = div, .hhq = hq});
    w.AddUnit({.name = "7th", .nat = 1, .x = 22, .y = 21, .obType = div, .hhq = hq, .delay = 2});
    w.AddUnit({.name = "33rd", .nat = 2, .x = 26, .y = 20, .obType = redDiv});
    w.AddAirGroup({.name = "JG 51", .nat = 1, .aircraft = plane, .base = hq, .planes = 4});
    gGameState.year = 1941;
    gGameState.month = 6;
    gGameState.day = 22;
    gGameState.playerSide = 1;
    gGameState.lastTurn = 210;
}

// The session's folder, removed when the run ends: every run of the test
// command would otherwise leave one behind.
std::string gFolder;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

bool Setup() {
    gShowMessageHook = [](const char16_t*) {};
    char folder[] = "/tmp/orvane-fuzz-XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    gFolder = folder;
    std::atexit(RemoveFolder);
    // The session wants a data folder: an empty dat/ is enough, since the
    // game is built in memory.
    if (::mkdir((std::string(folder) + "/dat").c_str(), 0700) != 0) std::abort();
    std::string error;
    if (!ToolPrepareGameSession(folder, &kSeed, error)) {
        std::fprintf(stderr, "game_load_fuzz: %s\n", error.c_str());
        std::abort();
    }
    BuildSmallGame();
    // As the tool saves: the file does not depend on a window's view.
    gSaveLiveMapView = false;
    // The edits reach the first 16 records of each table.
    // A load writes a few pages of the unused records: guarded, a reset
    // clears those instead of the tables' 90 MB of zero runs.
    if (!TakeGameTables(kGameFileList, 16, true)) std::abort();
    if (!BuildBlockPayload(kGameFileList, GameTablesRegistry(), gBase)) std::abort();
    gPristine = gBase;
    if (!ScanBlockPayload(gBase, gChunks, &error) || gChunks.empty()) std::abort();
    TakeSeededStreams();
    return true;
}

struct Undo_s {
    size_t at;
    uint8_t old;
};

constexpr size_t kEdit = 8;
const bool gRepeatCheck = FuzzRepeatCheckWanted();

// Loads one input from the tables as set up; answers a digest of how it
// went and, for the repeat check, of every table after it.
uint64_t LoadInput(const uint8_t* data, size_t size) {
    RestoreGameTables();
    ResetRuleState();
    // Every input draws from the same generators, so that it repeats.
    ReseedAll();

    // Edit the content in place and put every byte back afterwards: copying
    // the whole content for each input would cost more than the load.
    std::vector<Undo_s> undo;
    auto put = [&](size_t at, uint8_t v) {
        if (at >= gBase.size()) return;
        undo.push_back({at, gBase[at]});
        gBase[at] = v;
    };
    bool resume = false;
    for (size_t e = 0; e + kEdit <= size; e += kEdit) {
        const uint8_t* d = data + e;
        const BlockChunk_s& chunk = gChunks[(d[0] & 0x3F) % gChunks.size()];
        const int width = 1 + (d[1] & 3);
        resume = (d[0] & 0x40) != 0;
        if (d[0] & 0x80) {
            const size_t header = chunk.dataOffset - sizeof(BlockChunkHeader_s);
            const size_t field = 4 + 4 * size_t((d[1] >> 2) % 4); // id, size, stride, kind
            for (int b = 0; b < width; ++b)
                put(header + field + size_t(b), d[4 + b]);
            continue;
        }
        const uint32_t stride = chunk.header.stride ? chunk.header.stride : 64;
        const size_t record = size_t(d[1] >> 2) % 16;
        const size_t offset = (size_t(d[2]) | size_t(d[3]) << 8) % stride;
        const size_t at = size_t(record) * stride + offset;
        if (at + size_t(width) > chunk.header.size) continue;
        for (int b = 0; b < width; ++b)
            put(chunk.dataOffset + at + size_t(b), d[4 + b]);
    }

    std::string error;
    gSaveVersion = 8;
    uint64_t outcome = 0;
    if (ApplyBlockPayload(gBase, kGameFileList, GameTablesRegistry(), &error)) {
        outcome = 1;
        gActiveScreenId = resume ? kScreenLoad : kScreenScenarioList;
        PostLoadInit(false);
        if (gUnitCount < 0 || gUnitCount > kMaxUnits) std::abort();
        if (gGameState.playMaxX > 184 || gGameState.playMaxY > 140) std::abort();
    }
    for (size_t i = undo.size(); i-- > 0;)
        gBase[undo[i].at] = undo[i].old;
    // Only the edits write to the content: each byte they touched must be
    // back as set up, or it would leak into every later input.
    for (const Undo_s& u : undo)
        if (gBase[u.at] != gPristine[u.at]) std::abort();
    return gRepeatCheck ? DigestMix(DigestMix(outcome, uint64_t(gUnitCount)), DigestGameTables()) : outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    if (size < kEdit || size > 64 * kEdit) return 0;
    const uint64_t first = LoadInput(data, size);
    if (gRepeatCheck) CheckRepeat(data, size, first, LoadInput, "game_load_fuzz");
    return 0;
}
