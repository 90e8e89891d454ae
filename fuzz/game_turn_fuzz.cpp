// Playing a side turn of a damaged game: a small scenario of the fixture
// builder is started as a new game once, in memory, and turned into a game
// file's content; each
// input is a list of edits to that content's chunk headers and records, after
// which the content goes through the reader and the resume set-up with its
// repairs, then the game's own checks (the invariants that the tool's check
// command and every command that changes a game demand), and a game that
// passes them plays one side turn headless, as the tool's play command and
// the game's --turns run play it: the end of the side's turn, the change of
// side and the logistics phase of the side that moves next. The turn is
// bounded: at most kMaxSteps steps of the turn flow, and of the logistics
// phase (most of a side turn's work) only kWindowRows consecutive rows of
// its step table, from the row the input's first byte picks: each input
// stays short, and over many inputs every row runs, each after the rows
// before it.
//
// Input: byte 0 the first row of the logistics steps (modulo the table's
// rows), then edits of 10 bytes each:
//   byte 0      chunk (modulo the chunk count); bit 7 set edits the header
//   byte 1      bits 0-1: the value's width less one (1 to 4 bytes);
//               bits 2-3 for a header edit: the field (0 id, 1 size,
//               2 stride, 3 kind)
//   bytes 2-3   record (little-endian, modulo the chunk's record count; raw
//               blocks count in records of 64 bytes)
//   bytes 4-5   byte offset within the record (modulo the record size)
//   bytes 6-9   the value, little-endian
//
// Before each input every game table is put back as set up (see
// fuzz/support/game_table_reset.h), and the game file's content holds only
// the used part of each large table: an input costs what its game does, not
// a copy of the tables' full 96 MB.
//
// ORVANE_GAME_TURN_SEEDS=DIR makes the target write its seed corpus into DIR
// (edits found on the small game itself) and stop; fuzz/corpus/game_turn
// was written so. ORVANE_FUZZ_REPEAT_CHECK=1 plays each input a second time
// after the one before it and stops when the tables differ: whatever ran
// before, an input must end the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/random.h"
#include "platform/sys/digest.h"
#include "engine/media/sound_table.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "state/files/block_store.h"
#include "state/records/random_streams.h"
#include "state/game/new_game.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/store_hooks.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_queries.h"
#include "state/records/block_table.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "fuzz/support/game_table_reset.h"
#include "tools/fixture_builder.h"
#include "tools/commands/game_session.h"
#include "turn/checks/game_invariants.h"
#include "turn/flow/headless_play.h"
#include "turn/logistics/logistics_phase.h"

namespace {

constexpr uint32_t kSeed = 3;
constexpr size_t kEdit = 10;
constexpr size_t kMaxEdits = 48;
constexpr uint32_t kRawRecord = 64;
// Steps of the turn flow for the one side turn (a sound one takes a handful).
constexpr int kMaxSteps = 64;
// Rows of the logistics step table that one input runs.
constexpr int kWindowRows = 6;
// Free records after the used part of each large table that inputs may edit.
constexpr int kSpareRecords = 16;
const bool gRepeatCheck = FuzzRepeatCheckWanted();

std::vector<uint8_t> gBase;
// gBase as set up: every input must find it so, its edits undone.
std::vector<uint8_t> gPristine;
std::vector<BlockChunk_s> gChunks;

// The saved random streams as SeedAllRandom(kSeed) leaves them: each input
// starts from copies of these instead of seeding afresh, which fills every
// row of the three streams anew (most of an input's time on a small game).
TevUnitRandoms_c gSeededStreams[kAirGroupRandomStream + 1];

void TakeSeededStreams() {
    SeedAllRandom(kSeed);
    for (int key = kUnitRandomStream; key <= kAirGroupRandomStream; ++key)
        if (const TevUnitRandoms_c* stream = FindRandomStream(key)) gSeededStreams[key] = *stream;
}

// Every generator as SeedAllRandom(kSeed) sets it: the engine's and the
// media generator seeded, the saved streams copied back.
void ReseedAll() {
    EngSeedRandom(kSeed);
    EngSeedMediaRandom(kSeed);
    SetFixedRandomSeed(true, kSeed);
    CreateRandomStreams();
    for (int key = kUnitRandomStream; key <= kAirGroupRandomStream; ++key)
        if (TevUnitRandoms_c* stream = FindRandomStream(key)) *stream = gSeededStreams[key];
}

uint32_t RecordSize(const BlockChunk_s& chunk) {
    return chunk.header.stride ? chunk.header.stride : kRawRecord;
}

// A small front as a scenario: two corps of a few divisions each in contact
// across a 21 x 21 play area, each side with its supply source and rail, the
// Axis with an air group at its HQ, played by the computer on the Soviet
// side. Every phase of the turn has something to work on, and an input
// costs milliseconds where the full sample scenario cost a second or more.
void BuildSmallScenario(FixtureWorld_c& w) {
    w.Clear();
    w.ScenarioName("Fuzz Front");
    w.PlayArea(60, 60, 81, 81);
    w.ControlRect(60, 60, 70, 81, 1);
    w.ControlRect(71, 60, 81, 81, 2);
    w.Date(1941, 7, 10);
    w.Turn(3, 12);
    w.SideToMove(1);
    w.ComputerSide(2, true);
    const int rifle = w.AddDevice({.name = "Rifle", .kind = 1, .range = 1, .antiSoft = 3});
    const int squad = w.AddElemType(
        {.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {{rifle, 8}}, .supplyUse = 4});
    const int strelki = w.AddElemType(
        {.name = "Strelki", .type = 1, .nat = 12, .men = 10, .weapons = {{rifle, 8}}, .supplyUse = 4});
    const int truck =
        w.AddElemType({.name = "Lorry", .type = 16, .nat = 1, .men = 2, .speed = 40, .fuelUse = 2});
    const int foot =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 12}}});
    const int motor = w.AddObType({.suffix = "Motorized Division",
                                   .type = 3,
                                   .obClass = 1,
                                   .toe = {{squad, 10}, {truck, 5}},
                                   .motorization = 2});
    const int rifles =
        w.AddObType({.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12, .toe = {{strelki, 12}}});
    const int corps =
        w.AddObType({.suffix = "Corps", .type = 9, .obClass = 2, .toe = {{squad, 2}}, .motorization = 2});
    const int redCorps =
        w.AddObType({.suffix = "Rifle Corps", .type = 9, .obClass = 2, .nat = 12, .toe = {{strelki, 2}}});
    const int fighter = w.AddAircraft({.name = "Fighter", .cls = 1, .nat = 1, .weapons = {{rifle, 2}}});
    const int hoth = w.AddLeader({.name = "Hoth", .nat = 1, .rank = 12});
    const int kuznetsov = w.AddLeader({.name = "Kuznetsov", .nat = 12, .rank = 27});
    const int hq =
        w.AddUnit({.name = "IV", .nat = 1, .x = 64, .y = 70, .obType = corps, .hq = 4, .leader = hoth});
    const int redHq = w.AddUnit(
        {.name = "21st", .nat = 12, .x = 76, .y = 70, .obType = redCorps, .hq = 4, .leader = kuznetsov});
    w.AddUnit({.name = "12th", .nat = 1, .x = 70, .y = 69, .obType = foot, .hhq = hq});
    w.AddUnit({.name = "31st", .nat = 1, .x = 70, .y = 71, .obType = foot, .hhq = hq});
    w.AddUnit({.name = "3rd", .nat = 1, .x = 69, .y = 70, .obType = motor, .hhq = hq});
    w.AddUnit({.name = "7th", .nat = 1, .x = 66, .y = 70, .obType = foot, .hhq = hq, .delay = 1});
    w.AddUnit({.name = "5th", .nat = 12, .x = 71, .y = 69, .obType = rifles, .hhq = redHq});
    w.AddUnit({.name = "8th", .nat = 12, .x = 71, .y = 71, .obType = rifles, .hhq = redHq});
    w.AddUnit({.name = "9th", .nat = 12, .x = 73, .y = 70, .obType = rifles, .hhq = redHq});
    w.AddAirGroup({.name = "JG 51", .nat = 1, .aircraft = fighter, .base = hq, .planes = 4});
    const int depot = w.SourceCity(1, 0, "Depot", 61, 70, 1);
    w.CityLinked(depot, true);
    w.SourceCity(2, 0, "Stantsiya", 80, 70, 12);
    w.AddCity("Borisov", 74, 72, 2, 12, 2, 40);
    w.RailLine(61, 70, 69, 70);
    w.RailLine(72, 70, 80, 70);
    w.ElemPool(1, squad, 50);
    w.ElemPool(12, strelki, 50);
    w.LinkUnitsIntoHexes();
}

// The small scenario as a new game, in the tables; false when it cannot be
// started (the target then stops: there would be nothing to fuzz).
bool StartSmallGame(const std::string& folder) {
    FixtureWorld_c w;
    BuildSmallScenario(w);
    const std::string scenario = folder + "/dat/scen/fuzzfront.scn";
    if (!w.SaveGenericData(folder + "/dat") || !w.SaveScenario(scenario)) return false;
    gActiveScreenId = kScreenScenarioList;
    gPbemFiles = false;
    return LoadGame(EngUtf8ToUtf16(scenario).c_str(), true, false);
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
    for (const char* sub : {"/dat", "/dat/scen", "/dat/save"})
        if (::mkdir((std::string(folder) + sub).c_str(), 0700) != 0) std::abort();
    std::string error;
    if (!ToolPrepareGameSession(folder, &kSeed, error)) {
        std::fprintf(stderr, "game_turn_fuzz: %s\n", error.c_str());
        std::abort();
    }
    // Nobody watches the step names.
    gPrefs.words[kPrefMessageDelay] = 0;
    if (!StartSmallGame(folder)) {
        std::fprintf(stderr, "game_turn_fuzz: the small scenario cannot be started\n");
        std::abort();
    }
    // As the tool saves: the file does not depend on a window's view.
    gSaveLiveMapView = false;
    if (!TakeGameTables(kGameFileList, kSpareRecords)) std::abort();
    if (!BuildBlockPayload(kGameFileList, GameTablesRegistry(), gBase)) std::abort();
    gPristine = gBase;
    if (!ScanBlockPayload(gBase, gChunks, &error) || gChunks.empty()) std::abort();
    TakeSeededStreams();
    return true;
}

// ---- The seed corpus ---------------------------------------------------------

// One edit of a seed: a record's bytes of a block's chunk, or with header
// set a field of the chunk's header (0 id, 1 size, 2 stride, 3 kind).
struct SeedEdit_s {
    int block;
    uint32_t record;
    uint32_t offset;
    int width;
    uint32_t value;
    bool header = false;
    int field = 0;
};

int ChunkOfBlock(int block) {
    for (size_t i = 0; i < gChunks.size(); ++i)
        if (gChunks[i].header.kind != kChunkKindRandom &&
            MappedBlockId(gChunks[i].header.id, gChunks[i].header.size, gSaveVersion) == block)
            return int(i);
    return -1;
}

void WriteSeed(const std::string& dir, const std::string& name, int firstRow,
               const std::vector<SeedEdit_s>& edits) {
    std::string bytes(1, char(uint8_t(firstRow)));
    for (const SeedEdit_s& e : edits) {
        const int chunk = ChunkOfBlock(e.block);
        if (chunk < 0) std::abort();
        uint8_t d[kEdit] = {uint8_t(chunk | (e.header ? 0x80 : 0)),
                            uint8_t((e.width - 1) | e.field << 2),
                            uint8_t(e.record),
                            uint8_t(e.record >> 8),
                            uint8_t(e.offset),
                            uint8_t(e.offset >> 8),
                            uint8_t(e.value),
                            uint8_t(e.value >> 8),
                            uint8_t(e.value >> 16),
                            uint8_t(e.value >> 24)};
        bytes.append(reinterpret_cast<const char*>(d), kEdit);
    }
    const std::string path = dir + "/" + name;
    if (!SysWriteFileAtomic(path, bytes.data(), bytes.size())) std::abort();
}

// A unit of the side to move next to an enemy hex, and one of the other
// side: the edits below touch units that the turn's phases work on.
void FrontUnits(int& own, int& enemy) {
    own = enemy = 0;
    for (int id = 1; id < gUnitCount && (own == 0 || enemy == 0); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x <= 0 || u.hq > 0) continue;
        if (u.player == gGameState.playerSide && own == 0 && IsEnemyControlAdjacent(u.x, u.y, u.player))
            own = id;
        if (u.player != gGameState.playerSide && enemy == 0) enemy = id;
    }
}

void WriteSeeds(const std::string& dir) {
    const GameState_s& gs = gGameState;
    int own = 0, enemy = 0;
    FrontUnits(own, enemy);
    if (own == 0 || enemy == 0) std::abort();
    const auto state = [](const auto& field) {
        return uint32_t(reinterpret_cast<const uint8_t*>(&field) -
                        reinterpret_cast<const uint8_t*>(&gGameState));
    };
    const auto unit = [](int id, const auto& field) {
        return uint32_t(reinterpret_cast<const uint8_t*>(&field) -
                        reinterpret_cast<const uint8_t*>(&gUnits[id]));
    };
    const int other = GetOtherSide(gs.playerSide);
    const BlockChunk_s& units = gChunks[size_t(ChunkOfBlock(kBlockUnits))];
    // An input of no edits is ignored: the plain game is a turn number
    // written back as it was.
    const std::vector<std::pair<const char*, std::vector<SeedEdit_s>>> seeds = {
        {"as_started", {{kBlockGameState, 0, state(gs.turn), 2, uint32_t(gs.turn)}}},
        {"other_side_to_move", {{kBlockGameState, 0, state(gs.playerSide), 2, uint32_t(other)}}},
        {"side_to_move_out_of_range", {{kBlockGameState, 0, state(gs.playerSide), 2, 0xFE00}}},
        {"computer_side_to_move",
         {{kBlockGameState, 0, state(gs.options.words[gs.playerSide][kOptComputerControlled]), 4, 1}}},
        {"last_turn", {{kBlockGameState, 0, state(gs.turn), 2, uint32_t(gs.lastTurn)}}},
        {"mud_everywhere",
         {{kBlockGameState, 0, state(gs.weather[0]), 1, kWeatherMud},
          {kBlockGameState, 0, state(gs.weather[1]), 1, kWeatherMud},
          {kBlockGameState, 0, state(gs.weather[2]), 1, kWeatherMud},
          {kBlockGameState, 0, state(gs.weather[3]), 1, kWeatherMud}}},
        {"play_by_email", {{kBlockGameState, 0, state(gs.isPbem), 1, 1}}},
        {"worn_front_unit",
         {{kBlockUnits, uint32_t(own), unit(own, gUnits[own].cur), 2, 0},
          {kBlockUnits, uint32_t(own), unit(own, gUnits[own].fuel), 4, 0},
          {kBlockUnits, uint32_t(own), unit(own, gUnits[own].sqd[0].dis), 2,
           uint32_t(gUnits[own].sqd[0].num)}}},
        {"enemy_unit_gone", {{kBlockUnits, uint32_t(enemy), unit(enemy, gUnits[enemy].type), 2, 0}}},
        {"unit_moved_off_its_chain", {{kBlockUnits, uint32_t(own), unit(own, gUnits[own].x), 4, 5}}},
        {"older_save_version", {{kBlockSaveVersion, 0, 0, 4, 5}}},
        {"unit_records_grown", {{kBlockUnits, 0, 0, 4, units.header.stride + 4, true, 2}}},
    };
    // The damaged games start at rows spread over the table; the game as
    // started runs each window of rows, so that the corpus reaches every step.
    const int rows = int(LogisticsSteps().size());
    int seed = 0;
    for (const auto& [name, edits] : seeds)
        WriteSeed(dir, name, (++seed * 37) % rows, edits);
    for (int first = 0; first < rows; first += kWindowRows)
        WriteSeed(dir, "as_started_from_row_" + std::to_string(first), first, seeds.front().second);
}

struct Undo_s {
    size_t at;
    uint8_t old;
};

// Plays one input from the tables as set up; answers a digest of how it
// went and of every table after it.
uint64_t PlayInput(const uint8_t* data, size_t size) {
    RestoreGameTables();
    SetLogisticsStepWindow(int(data[0] % LogisticsSteps().size()), kWindowRows);
    ++data;
    --size;
    // Edit the content in place and put every byte back afterwards: copying
    // the whole content for each input would cost more than the load.
    std::vector<Undo_s> undo;
    auto put = [&](size_t at, uint8_t v) {
        if (at >= gBase.size()) return;
        undo.push_back({at, gBase[at]});
        gBase[at] = v;
    };
    for (size_t e = 0; e + kEdit <= size; e += kEdit) {
        const uint8_t* d = data + e;
        const BlockChunk_s& chunk = gChunks[(d[0] & 0x7F) % gChunks.size()];
        const int width = 1 + (d[1] & 3);
        if (d[0] & 0x80) {
            const size_t header = chunk.dataOffset - sizeof(BlockChunkHeader_s);
            const size_t field = 4 + 4 * size_t((d[1] >> 2) % 4); // id, size, stride, kind
            for (int b = 0; b < width; ++b)
                put(header + field + size_t(b), d[6 + b]);
            continue;
        }
        const uint32_t stride = RecordSize(chunk);
        const uint32_t records = chunk.header.size / stride;
        if (records == 0) continue;
        const size_t record = (size_t(d[2]) | size_t(d[3]) << 8) % records;
        const size_t offset = (size_t(d[4]) | size_t(d[5]) << 8) % stride;
        const size_t at = record * stride + offset;
        if (at + size_t(width) > chunk.header.size) continue;
        for (int b = 0; b < width; ++b)
            put(chunk.dataOffset + at + size_t(b), d[6 + b]);
    }

    std::string error;
    gSaveVersion = 8;
    // Every input plays from the same generators, so that it repeats.
    ReseedAll();
    uint64_t outcome = 0;
    if (ApplyBlockPayload(gBase, kGameFileList, GameTablesRegistry(), &error)) {
        outcome = 1;
        gActiveScreenId = kScreenLoad;
        gPbemFiles = false;
        PostLoadInit(false);
        if (gUnitCount < 0 || gUnitCount > kMaxUnits) std::abort();
        // What the game's checks refuse is never played (as the tool refuses it).
        if (CheckGameInvariants(1).empty()) {
            HeadlessPlay_s play;
            play.wantedSideTurns = 1;
            int steps = 0;
            HeadlessStep_e step = HeadlessStep_e::Stuck;
            for (; steps < kMaxSteps; ++steps) {
                step = StepHeadlessPlay(play);
                if (step == HeadlessStep_e::Finished || step == HeadlessStep_e::LeftToMenu ||
                    step == HeadlessStep_e::Stuck)
                    break;
            }
            if (gUnitCount < 0 || gUnitCount > kMaxUnits) std::abort();
            outcome = DigestMix(DigestMix(2, uint64_t(steps)), uint64_t(step));
        }
    }
    SetLogisticsStepWindow(0, 0);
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
    if (const char* seeds = std::getenv("ORVANE_GAME_TURN_SEEDS")) {
        WriteSeeds(seeds);
        std::_Exit(0); // not exit: the fuzzer would take the end for a crash
    }
    if (size < 1 + kEdit || size > 1 + kMaxEdits * kEdit) return 0;
    const uint64_t first = PlayInput(data, size);
    if (gRepeatCheck) CheckRepeat(data, size, first, PlayInput, "game_turn_fuzz");
    return 0;
}
