// The first land battle after a game is loaded, as a player meets it: the
// full-size data set ("orvane-tool bigscenario") loaded as a new game,
// saved and loaded, the busiest attack the side to move can make (the enemy
// hex with the most of its units next to it, a deliberate attack with every
// unit the map lists for it), the game put back as the load left it before
// each attack (the tables, the work grids and what a load resets). Cold:
// the battle right after the load, with nothing kept in the process from a
// build before it (the air mission map, the force totals' element sums).
// Warm: the same battle after the same battle was fought once on the loaded
// game, as the second battle of a session meets it. Beside both the plain
// forms of the battle's faster paths; a check compares the games the cold,
// warm and plain battles leave, block by block.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/values/force_estimate.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/kept_mission_map.h"
#include "engine/text/utf.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_odds.h"
#include "ground/battle/battle_support.h"
#include "ground/battle/combat_value.h"
#include "ground/attacks/displacement.h"
#include "ground/attacks/land_attack.h"
#include "ground/zoc/zone_control.h"
#include "state/game/save_load.h"
#include "state/messages/game_logs.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/block_table.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "bench/table_snapshot.h"
#include "state/hooks/start_hooks.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"
#include "turn/supply/supply_network.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", what, why.c_str());
    std::exit(1);
}

struct Session_s {
    std::filesystem::path folder;
    std::u16string save;
    TableSnapshot_c loaded; // the game as the load left it
    int x = 0, y = 0, side = 0, attackers = 0;
    ~Session_s() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

void ListAttack(const Session_s& s) {
    GameState_s& gs = gGameState;
    gs.mapMode = kMapModeNormal;
    gs.attackType = 2;
    gs.attackerSide = int16_t(s.side);
    gs.defenderSide = 0;
    ToolListAttackers(s.x, s.y, true);
}

void Load(const Session_s& s);

// The data set written and loaded as a new game, saved; the attacked hex
// chosen on it.
Session_s& Session() {
    static Session_s s;
    if (!s.save.empty()) return s;
    s.folder = std::filesystem::temp_directory_path() / ("orvane-first-battle-" + std::to_string(::getpid()));
    const std::string dir = s.folder.string();
    std::string error;
    if (!WriteBigScenarioDataSet(dir, kDefaultSampleSeed, error)) Fail("bigscenario", error);
    const uint32_t seed = 7;
    if (!ToolPrepareGameSession(dir, &seed, error)) Fail("session", error);
    gPbemFiles = false;
    // ORVANE_FIRST_BATTLE_SAVE names a saved game of the same data set to
    // start from instead (a played game, as "orvane-tool play" leaves it).
    if (const char* save = std::getenv("ORVANE_FIRST_BATTLE_SAVE"); save != nullptr && save[0] != 0) {
        if (!LoadGame(EngUtf8ToUtf16(save).c_str(), false, false)) Fail("load", save);
    } else {
        gActiveScreenId = kScreenScenarioList;
        if (!LoadGame(GameFilePath(GameFileKind_e::Scenario, kBigScenarioFile).c_str(), true, false))
            Fail("newgame", "the scenario does not load");
    }
    s.save = EngUtf8ToUtf16(dir + "/first-battle.sav");
    if (!SaveGame(s.save.c_str())) Fail("newgame", "the game is not saved");
    Load(s);
    for (int block = 0; block < kBlockCount; ++block)
        if (block != 1) s.loaded.AddBytes(gBlockTable[block].data, gBlockTable[block].size);
    // The work grids and the battle record in hand, which the file does not hold.
    // The count of recorded opening moves too: a first-turn attack appends one.
    s.loaded.Add(gUnitCount).Add(gSupplyGrid).Add(gRailGrid).Add(gCurrentBattle).Add(gScriptRecCount);
    s.loaded.Take();
    gPrefs.words[kPrefMessageLevel] = 0;
    gPrefs.words[kPrefEffectsVolume] = 0;
    s.side = gGameState.playerSide;
    const int other = GetOtherSide(s.side);
    std::vector<bool> tried(kWorkGridCells, false);
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type <= 0 || u.x <= 0 || u.player != other) continue;
        const int cell = WorkGridIndex(u.x, u.y);
        if (cell < 0 || tried[size_t(cell)]) continue;
        tried[size_t(cell)] = true;
        Session_s probe;
        probe.x = u.x;
        probe.y = u.y;
        probe.side = s.side;
        ListAttack(probe);
        int n = 0;
        for (int i = 0; i < gGameState.attackers.count; ++i)
            n += gGameState.attackers.flags[i] != 0;
        if (n > s.attackers) {
            s.attackers = n;
            s.x = u.x;
            s.y = u.y;
        }
    }
    if (s.attackers == 0) Fail("battle", "no hex of the other side can be attacked");
    return s;
}

void Load(const Session_s& s) {
    if (!LoadGame(s.save.c_str(), false, false)) Fail("load", "the saved game does not load");
    gPrefs.words[kPrefMessageLevel] = 0;
    gPrefs.words[kPrefEffectsVolume] = 0;
}

// The game put back as the load left it, with what a load resets beside
// the tables.
void PutLoaded(const Session_s& s) {
    s.loaded.Put();
    GameSvcClearAirRecordHints();
    GameSvcClearHqTallies();
    RebuildUnitHexIndex();
    gPrefs.words[kPrefMessageLevel] = 0;
    gPrefs.words[kPrefEffectsVolume] = 0;
}

// What the process keeps between builds is forgotten, as in a program that
// has just started and loaded the game.
void ForgetKept() {
    SetKeptMissionMap(false);
    SetKeptMissionMap(true);
    ForgetKeptForceTotals();
    // Neither saved nor cleared by a load: a new program starts without them.
    ClearCombatValueCache();
    gCurrentBattle = 0;
}

void SetPlainBattle(bool plain) {
    SetPlainZocRefresh(plain);
    SetPlainSupplyFloods(plain);
    SetPlainFallbackSearch(plain);
    SetPlainMissionMap(plain);
    SetPlainUnitHexIndex(plain);
    SetPlainSupportScans(plain);
    SetPlainBattleSums(plain);
    SetPlainForceTotals(plain);
}

uint64_t Fingerprint() {
    uint64_t h = 1469598103934665603ull;
    for (int block = 0; block < kBlockCount; ++block) {
        if (block == 1 || block == 4) continue;
        const auto* p = static_cast<const uint8_t*>(gBlockTable[block].data);
        for (uint32_t i = 0; i < gBlockTable[block].size; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

// Loads the game and readies the attack; warm: the same attack fought once
// on the loaded game first, then the game loaded again.
void Prepare(const Session_s& s, bool warm, bool plain) {
    ForgetKept();
    SetPlainBattle(plain);
    if (warm) {
        PutLoaded(s);
        ListAttack(s);
        SeedAllRandom(7);
        ResolveLandAttack(s.side, 0, s.x, s.y);
    }
    PutLoaded(s);
    ListAttack(s);
    SeedAllRandom(7);
}

// The game each form leaves, worked out once per form.
uint64_t Result(bool warm, bool plain) {
    static uint64_t results[2][2] = {};
    static bool done[2][2] = {};
    if (!done[warm][plain]) {
        Session_s& s = Session();
        Prepare(s, warm, plain);
        ResolveLandAttack(s.side, 0, s.x, s.y);
        SetPlainBattle(false);
        results[warm][plain] = Fingerprint();
        done[warm][plain] = true;
    }
    return results[warm][plain];
}

void FirstBattle(benchmark::State& state, bool warm, bool plain) {
    Session_s& s = Session();
    const uint64_t cold = Result(false, false);
    {
        // Twice the same: nothing the process keeps decides the battle.
        Prepare(s, false, false);
        ResolveLandAttack(s.side, 0, s.x, s.y);
        if (Fingerprint() != cold) std::fprintf(stderr, "the cold battle differs from itself\n");
    }
    const bool same = Result(warm, plain) == cold && Result(false, true) == cold;
    int64_t lost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(s, warm, plain);
        const int slot = FindFreeBattleRecord();
        state.ResumeTiming();
        ResolveLandAttack(s.side, 0, s.x, s.y);
        state.PauseTiming();
        lost += gBattles[slot].menLost[1] + gBattles[slot].menLost[2];
        SetPlainBattle(false);
        state.ResumeTiming();
    }
    state.counters["attackers"] = s.attackers;
    state.counters["x"] = s.x;
    state.counters["y"] = s.y;
    state.counters["men_lost"] = benchmark::Counter(double(lost) / double(state.iterations()));
    state.counters["same game as plain"] = same ? 1 : 0;
    if (!same) {
        std::fprintf(stderr, "cold %llx, cold plain %llx, this form %llx\n", (unsigned long long)cold,
                     (unsigned long long)Result(false, true), (unsigned long long)Result(warm, plain));
        state.SkipWithError("the cold, warm and plain battles leave different games");
    }
}

void BM_FirstBattleAfterLoad(benchmark::State& state) {
    FirstBattle(state, false, false);
}
void BM_FirstBattleAfterLoadPlain(benchmark::State& state) {
    FirstBattle(state, false, true);
}
void BM_SecondBattleAfterLoad(benchmark::State& state) {
    FirstBattle(state, true, false);
}
void BM_SecondBattleAfterLoadPlain(benchmark::State& state) {
    FirstBattle(state, true, true);
}
BENCHMARK(BM_FirstBattleAfterLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBattleAfterLoadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondBattleAfterLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondBattleAfterLoadPlain)->Unit(benchmark::kMillisecond);

} // namespace
