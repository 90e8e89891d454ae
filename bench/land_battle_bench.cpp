// One large land battle on the full-size generated scenario: a deliberate
// attack by the side to move with a full ring of units (three to each
// neighbour of the attacked hex, artillery two hexes off when the scenario
// has any) on a stack of three, with HQ support units and reserves of both
// sides joining. Measured end to end (the whole attack, with its zone and
// supply refresh at the end) beside the same attack with the plain forms of
// its faster paths (a check compares the games both leave, block by block),
// and as the fire phase alone; beside them the plain part of the fire, the
// battle tally that every round rebuilds; and the parts of the attack's end
// (zone refresh, supply values, combat unit counts) each alone. The tables
// are put back between iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ai/values/force_values.h"
#include "ai/values/force_estimate.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/kept_mission_map.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_odds.h"
#include "ground/battle/battle_support.h"
#include "ground/battle/combat_value.h"
#include "ground/battle/fire_rounds.h"
#include "ground/attacks/displacement.h"
#include "ground/attacks/land_attack.h"
#include "ground/attacks/retreat.h"
#include "ground/zoc/zone_control.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/block_table.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/hooks/start_hooks.h"
#include "state/settings/preferences.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "turn/services/rule_services.h"
#include "turn/supply/supply_network.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

struct Saved_s {
    std::vector<Unit_s> units;
    std::vector<HexControl_s> control;
    std::vector<Hex_s> hexes;
    std::vector<Battle_s> battles;
    GameState_s state;
};

Saved_s* gBefore = nullptr;        // before the attack
Saved_s* gBeforeFire = nullptr;    // the same battle set up, before its fire
Saved_s* gBeforeSupport = nullptr; // the same battle, before its support and reserves
int gTx = 0, gTy = 0, gFighting = 0;

Saved_s* Snapshot() {
    return new Saved_s{std::vector<Unit_s>(gUnits, gUnits + kMaxUnits),
                       std::vector<HexControl_s>(gHexControl, gHexControl + kMapCells),
                       std::vector<Hex_s>(gHexes, gHexes + kMapCells),
                       std::vector<Battle_s>(gBattles, gBattles + kMaxBattles), gGameState};
}

void Restore(const Saved_s* s) {
    std::memcpy(gUnits, s->units.data(), sizeof(Unit_s) * kMaxUnits);
    std::memcpy(gHexControl, s->control.data(), sizeof(HexControl_s) * kMapCells);
    std::memcpy(gHexes, s->hexes.data(), sizeof(Hex_s) * kMapCells);
    std::memcpy(gBattles, s->battles.data(), sizeof(Battle_s) * kMaxBattles);
    gGameState = s->state;
}

bool IsFreeCombatUnit(int id, int side) {
    const Unit_s& u = gUnits[id];
    return u.type != 0 && u.x > 0 && u.player == side && u.hq < 1 && IsCombatUnit(id) && u.delay <= 0;
}

bool IsRanged(int id) {
    const int t = GetUnitObType(id);
    return t == kObTypeArtillery || t == kObTypeMortar || t == kObTypeRocket;
}

void Place(int id, int x, int y) {
    gUnits[id].x = x;
    gUnits[id].y = y;
    gUnits[id].cur = gUnits[id].move = std::max<int16_t>(gUnits[id].move, 40);
}

// Lays out the battle: a land hex of the other side with all six neighbours
// on land, away from the map edge; the stack and the ring are taken from the
// sides' units wherever they stand.
bool SetUp() {
    if (StartBigScenarioGame()) InstallGameRuleServices();
    if (gBefore) return true;
    GameState_s& gs = gGameState;
    gPrefs.words[kPrefMessageLevel] = 0;
    gPrefs.words[kPrefEffectsVolume] = 0;
    const int att = gs.playerSide, def = GetOtherSide(att);
    std::vector<int> ours, theirs, guns;
    for (int id = 1; id < kMaxUnits; ++id) {
        if (IsFreeCombatUnit(id, att)) (IsRanged(id) ? guns : ours).push_back(id);
        if (IsFreeCombatUnit(id, def) && !IsRanged(id)) theirs.push_back(id);
    }
    if (ours.size() < 24 || theirs.size() < 6) return false;
    // The attacked hex: where the first of the other side's units stands,
    // when its ring is land.
    for (int first : theirs) {
        const int x = gUnits[first].x, y = gUnits[first].y;
        bool ring = x > 3 && y > 3 && x < 180 && y < 136;
        for (int dir = 0; dir < 6 && ring; ++dir) {
            int nx = 0, ny = 0;
            GetHexNeighbour(x, y, dir, &nx, &ny);
            ring = !IsWaterHex(nx, ny) && IsHexOnRulesMap(nx, ny);
        }
        if (!ring) continue;
        gTx = x;
        gTy = y;
        break;
    }
    if (gTx == 0) return false;
    // Three defenders in the hex, three attackers on each neighbour, two guns
    // two hexes off; a few reserves of each side nearby.
    int placed = 0;
    for (int id : theirs) {
        if (placed == 3) break;
        Place(id, gTx, gTy);
        gUnits[id].hq = 0;
        ++placed;
    }
    gs.attackers = UnitList_s{};
    size_t next = 0;
    for (int dir = 0; dir < 6; ++dir) {
        int nx = 0, ny = 0;
        GetHexNeighbour(gTx, gTy, dir, &nx, &ny);
        HexControlAt(nx, ny).owner = uint8_t(att);
        for (int k = 0; k < 3; ++k) {
            const int id = ours[next++];
            Place(id, nx, ny);
            gs.attackers.ids[gs.attackers.count] = id;
            gs.attackers.flags[gs.attackers.count++] = 1;
        }
    }
    int gx = 0, gy = 0, hx = 0, hy = 0;
    GetHexNeighbour(gTx, gTy, 3, &hx, &hy);
    GetHexNeighbour(hx, hy, 3, &gx, &gy);
    // The scenario may have no artillery on the map.
    for (size_t k = 0; k < 2 && k < guns.size(); ++k) {
        Place(guns[k], gx, gy);
        gs.attackers.ids[gs.attackers.count] = guns[k];
        gs.attackers.flags[gs.attackers.count++] = 1;
    }
    // Reserves two hexes behind each line.
    int rx = 0, ry = 0;
    GetHexNeighbour(gTx, gTy, 0, &hx, &hy);
    GetHexNeighbour(hx, hy, 0, &rx, &ry);
    for (size_t k = 3; k < 6 && k < theirs.size(); ++k) {
        Place(theirs[k], rx, ry);
        gs.unitStatus[theirs[k]] = kUnitStatusReserve;
    }
    for (int k = 0; k < 3 && next < ours.size(); ++k) {
        const int id = ours[next++];
        Place(id, gx, gy);
        gs.unitStatus[id] = kUnitStatusReserve;
    }
    gs.attackerSide = int16_t(att);
    gs.attackType = kAttackDeliberate;
    gs.mapMode = kMapModeNormal;
    RebuildUnitHexIndex();
    gBefore = Snapshot();

    // The same battle up to its fire phase, set up the way the attack sets
    // it up, for the fire alone.
    ResolveLandAttack(att, 0, gTx, gTy);
    Restore(gBefore);
    RebuildUnitHexIndex();
    gs.defenderSide = int16_t(def);
    gBattleAttackerSide = att;
    gBattleDefenderSide = def;
    ListCombatUnitsInHexFiltered(gTx, gTy, UnitListFilter::kOtherSide, &gs.defenders);
    gs.defenders.x = gTx;
    gs.defenders.y = gTy;
    for (int i = 0; i < gs.defenders.count; ++i)
        gUnits[gs.defenders.ids[i]].fighting = 1;
    for (int i = 0; i < gs.attackers.count; ++i)
        gUnits[gs.attackers.ids[i]].fighting = 1;
    gCurrentBattle = FindFreeBattleRecord();
    ClearBattleRecord(gCurrentBattle);
    gCombatPhase = kCombatPhaseLand;
    FindStrongestBattleHqs();
    FindBattleAirSupportHqs(0);
    gBeforeSupport = Snapshot();
    PrepareBattleSupport();
    CommitReserves(def);
    CommitReserves(att);
    InitBattleStatistics();
    gFighting = 0;
    for (int id = 1; id < kMaxUnits; ++id)
        gFighting += gUnits[id].fighting != 0;
    gBeforeFire = Snapshot();
    return true;
}

// The battle's faster paths or their plain forms: the zone refresh testing
// every hex, the supply floods asking every hex and step afresh, the
// fallback search asking every location in every pass, the air mission map
// built hex by hex, the unit-hex index rebuilt whole wherever a step
// asks for it, the support steps scanning the unit table, the battle sums
// climbing every chain afresh.
void SetPlainBattle(bool plain) {
    SetPlainZocRefresh(plain);
    SetPlainSupplyFloods(plain);
    SetPlainFallbackSearch(plain);
    SetPlainMissionMap(plain);
    SetPlainUnitHexIndex(plain);
    SetPlainSupportScans(plain);
    SetPlainBattleSums(plain);
}

// Every save block but the copy of block 0 (1), with the unit count, the
// count of recorded script records (the attack appends one on the first
// turn) and the work grids, as they stand before the attack.
TableSnapshot_c& GameBefore() {
    static TableSnapshot_c game;
    static bool taken = false;
    if (!taken) {
        for (int block = 0; block < kBlockCount; ++block)
            if (block != 1) game.AddBytes(gBlockTable[block].data, gBlockTable[block].size);
        game.Add(gUnitCount).Add(gScriptRecCount).Add(gSupplyGrid).Add(gRailGrid);
        taken = true;
    }
    return game;
}

// FNV-1a of each save block but the map geometry (4) and the copy of block 0
// (1) after the attack in one form, from the game as it stood before.
std::vector<uint64_t> BlocksAfterAttack(bool plain) {
    Restore(gBefore);
    RebuildUnitHexIndex();
    GameBefore().Take();
    SeedAllRandom(7);
    SetPlainBattle(plain);
    ResolveLandAttack(gGameState.attackerSide, 0, gTx, gTy);
    SetPlainBattle(false);
    std::vector<uint64_t> blocks(size_t(kBlockCount), 0);
    for (int block = 0; block < kBlockCount; ++block) {
        if (block == 1 || block == 4) continue;
        uint64_t h = 1469598103934665603ull;
        const auto* p = static_cast<const uint8_t*>(gBlockTable[block].data);
        for (uint32_t i = 0; i < gBlockTable[block].size; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        blocks[size_t(block)] = h;
    }
    GameBefore().Put();
    return blocks;
}

void LandAttackEndToEnd(benchmark::State& state, bool plain) {
    if (!SetUp()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    // The first block the two forms leave differently, -1 when none.
    static const int differs = [] {
        const std::vector<uint64_t> fast = BlocksAfterAttack(false), slow = BlocksAfterAttack(true);
        for (int block = 0; block < kBlockCount; ++block)
            if (fast[size_t(block)] != slow[size_t(block)]) return block;
        return -1;
    }();
    int64_t lost = 0;
    SetPlainBattle(plain);
    for (auto _ : state) {
        state.PauseTiming();
        Restore(gBefore);
        RebuildUnitHexIndex();
        const int slot = FindFreeBattleRecord();
        SeedAllRandom(7);
        state.ResumeTiming();
        ResolveLandAttack(gGameState.attackerSide, 0, gTx, gTy);
        lost += gBattles[slot].menLost[1] + gBattles[slot].menLost[2];
    }
    SetPlainBattle(false);
    state.counters["men_lost"] = benchmark::Counter(double(lost) / double(state.iterations()));
    state.counters["same game as plain"] = differs < 0 ? 1 : 0;
    if (differs >= 0)
        state.SkipWithError(
            ("the fast and the plain attack leave block " + std::to_string(differs) + " different").c_str());
    Restore(gBefore);
}
void BM_LandAttackEndToEnd(benchmark::State& state) {
    LandAttackEndToEnd(state, false);
}
void BM_LandAttackEndToEndPlain(benchmark::State& state) {
    LandAttackEndToEnd(state, true);
}
BENCHMARK(BM_LandAttackEndToEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandAttackEndToEndPlain)->Unit(benchmark::kMillisecond);

void BM_FireRoundsAlone(benchmark::State& state) {
    if (!SetUp()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Restore(gBeforeFire);
        SeedAllRandom(7); // the same battle every time
        state.ResumeTiming();
        RunFireRounds(gBattleAttackerSide, gBattleDefenderSide);
    }
    int64_t destroyed = 0;
    for (int e = 1; e < kMaxGroundElems; ++e)
        destroyed += gGameState.destroyedElems[0][1][e] + gGameState.destroyedElems[0][2][e];
    state.counters["fighting_units"] = gFighting;
    state.counters["elements_destroyed_last"] = double(destroyed);
    Restore(gBefore);
}
BENCHMARK(BM_FireRoundsAlone)->Unit(benchmark::kMillisecond);

// The battle's support units and reserves alone (both sides' HQ support,
// the reserves of the defender, then of the attacker, each call with its
// odds shown), fast and with the plain forms of its scans; a check compares
// the units and the random streams both leave.
void SupportAndReserves(benchmark::State& state, bool plain) {
    if (!SetUp()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    const auto once = [](bool p) {
        Restore(gBeforeSupport);
        RebuildUnitHexIndex();
        ClearCombatValueCache();
        FindStrongestBattleHqs();
        FindBattleAirSupportHqs(0);
        SeedAllRandom(7);
        SetPlainSupportScans(p);
        SetPlainBattleSums(p);
        PrepareSupportAndCommitReserves();
        SetPlainSupportScans(false);
        SetPlainBattleSums(false);
    };
    static const bool same = [&once] {
        std::vector<uint8_t> after[2];
        for (int p : {0, 1}) {
            once(p != 0);
            const auto* units = reinterpret_cast<const uint8_t*>(gUnits);
            after[p].assign(units, units + sizeof(Unit_s) * kMaxUnits);
            const auto* gs = reinterpret_cast<const uint8_t*>(&gGameState);
            after[p].insert(after[p].end(), gs, gs + sizeof gGameState);
            for (int id = 1; id < kMaxUnits; id += 97)
                after[p].push_back(uint8_t(GetUnitRandom(id, 256)));
        }
        return after[0] == after[1];
    }();
    int joined = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(gBeforeSupport);
        RebuildUnitHexIndex();
        ClearCombatValueCache();
        FindStrongestBattleHqs();
        FindBattleAirSupportHqs(0);
        SeedAllRandom(7);
        SetPlainSupportScans(plain);
        SetPlainBattleSums(plain);
        state.ResumeTiming();
        PrepareSupportAndCommitReserves();
        state.PauseTiming();
        SetPlainSupportScans(false);
        SetPlainBattleSums(false);
        joined = gGameState.attackers.count + gGameState.defenders.count;
        state.ResumeTiming();
    }
    state.counters["listed_after"] = joined;
    state.counters["same game as plain"] = same ? 1 : 0;
    if (!same) state.SkipWithError("the fast and the plain support steps differ");
    Restore(gBefore);
}
void BM_SupportAndReserves(benchmark::State& state) {
    SupportAndReserves(state, false);
}
void BM_SupportAndReservesPlain(benchmark::State& state) {
    SupportAndReserves(state, true);
}
BENCHMARK(BM_SupportAndReserves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SupportAndReservesPlain)->Unit(benchmark::kMicrosecond);

void BM_BattleTallyAlone(benchmark::State& state) {
    if (!SetUp()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    Restore(gBeforeFire);
    for (auto _ : state)
        TallyBattleElements();
    Restore(gBefore);
}
BENCHMARK(BM_BattleTallyAlone)->Unit(benchmark::kMicrosecond);

// The parts of the attack's end, on the tables as the battle left them: the
// zone refresh of both sides (as the retreat runs it; the attack's own end
// runs one side), fast and plain; the supply values of both sides with their
// floods; the combat unit counts that the adjacency tests ask of every hex,
// counted alone and with the list built as the plain form built it.
Saved_s* gAfter = nullptr;

bool SetUpAfter() {
    if (!SetUp()) return false;
    if (gAfter) return true;
    Restore(gBefore);
    RebuildUnitHexIndex();
    SeedAllRandom(7);
    ResolveLandAttack(gGameState.attackerSide, 0, gTx, gTy);
    gAfter = Snapshot();
    Restore(gBefore);
    return true;
}

void ZocRefreshBothSides(benchmark::State& state, bool plain) {
    if (!SetUpAfter()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    SetPlainZocRefresh(plain);
    for (auto _ : state) {
        state.PauseTiming();
        Restore(gAfter);
        state.ResumeTiming();
        RefreshZocForBothSides(kSideAxis, kSideSoviet);
    }
    SetPlainZocRefresh(false);
    Restore(gBefore);
}
void BM_ZocRefreshBothSides(benchmark::State& state) {
    ZocRefreshBothSides(state, false);
}
void BM_ZocRefreshBothSidesPlain(benchmark::State& state) {
    ZocRefreshBothSides(state, true);
}
BENCHMARK(BM_ZocRefreshBothSides)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZocRefreshBothSidesPlain)->Unit(benchmark::kMillisecond);

// The unit-hex index rebuilt whole, as the retreat rebuilds it after each
// unit it moves or loses, on the tables as the battle left them.
void BM_UnitHexIndexRebuild(benchmark::State& state) {
    if (!SetUpAfter()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    Restore(gAfter);
    for (auto _ : state)
        RebuildUnitHexIndex();
    state.counters["units"] = gUnitCount;
    Restore(gBefore);
}
BENCHMARK(BM_UnitHexIndexRebuild)->Unit(benchmark::kMicrosecond);

void BM_SupplyValuesBothSides(benchmark::State& state) {
    if (!SetUpAfter()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    Restore(gAfter);
    RebuildUnitHexIndex();
    for (auto _ : state)
        SetUnitOffRailValues(gGameState.playerSide, 0);
    Restore(gBefore);
}
BENCHMARK(BM_SupplyValuesBothSides)->Unit(benchmark::kMillisecond);

// The supply values of both sides at the battle's end, the last build made
// on the game before the battle (as play meets them): each flood works out
// again what the battle may have moved. Plain: every flood run whole with
// every hex and step asked afresh. The grids are checked against the plain
// ones once.
void SupplyValuesAfterBattle(benchmark::State& state, bool plain) {
    if (!SetUpAfter()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    static const bool same = [] {
        std::vector<int32_t> grids[2];
        for (int p : {0, 1}) {
            Restore(gBefore);
            RebuildUnitHexIndex();
            SetUnitOffRailValues(gGameState.playerSide, 0);
            Restore(gAfter);
            RebuildUnitHexIndex();
            SetPlainSupplyFloods(p != 0);
            SetUnitOffRailValues(gGameState.playerSide, 0);
            SetPlainSupplyFloods(false);
            grids[p].assign(gSupplyGrid, gSupplyGrid + kWorkGridCells);
            grids[p].insert(grids[p].end(), gRailGrid, gRailGrid + kWorkGridCells);
        }
        return grids[0] == grids[1];
    }();
    int64_t run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(gBefore);
        RebuildUnitHexIndex();
        SetUnitOffRailValues(gGameState.playerSide, 0);
        Restore(gAfter);
        RebuildUnitHexIndex();
        SetPlainSupplyFloods(plain);
        int64_t run0 = 0, run1 = 0;
        SupplyFloodTakes(&run0, nullptr);
        state.ResumeTiming();
        SetUnitOffRailValues(gGameState.playerSide, 0);
        state.PauseTiming();
        SupplyFloodTakes(&run1, nullptr);
        run += run1 - run0;
        SetPlainSupplyFloods(false);
        state.ResumeTiming();
    }
    state.counters["flood_takes_run"] = benchmark::Counter(double(run) / double(state.iterations()));
    state.counters["same grids as plain"] = same ? 1 : 0;
    if (!same) state.SkipWithError("the fast and the plain floods leave different grids");
    Restore(gBefore);
}
void BM_SupplyValuesAfterBattle(benchmark::State& state) {
    SupplyValuesAfterBattle(state, false);
}
void BM_SupplyValuesAfterBattlePlain(benchmark::State& state) {
    SupplyValuesAfterBattle(state, true);
}
BENCHMARK(BM_SupplyValuesAfterBattle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyValuesAfterBattlePlain)->Unit(benchmark::kMillisecond);

void CombatCountsWholeMap(benchmark::State& state, bool withList) {
    if (!SetUpAfter()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    Restore(gAfter);
    RebuildUnitHexIndex();
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (int side = kSideAxis; side <= kSideSoviet; ++side)
            for (int x = 1; x < kWorkGridColumns; ++x)
                for (int y = 0; y < kWorkGridRows; ++y) {
                    UnitList_s list;
                    found += ListCombatUnitsInHex(x, y, side, withList ? &list : nullptr);
                }
        benchmark::DoNotOptimize(found);
    }
    state.counters["units_counted"] = double(found);
    Restore(gBefore);
}
void BM_CombatCountsWholeMap(benchmark::State& state) {
    CombatCountsWholeMap(state, false);
}
void BM_CombatListsWholeMap(benchmark::State& state) {
    CombatCountsWholeMap(state, true);
}
BENCHMARK(BM_CombatCountsWholeMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombatListsWholeMap)->Unit(benchmark::kMicrosecond);

// The floor the rules set: a battle of this size draws some 280 000 numbers
// on the saved unit streams (the number and order are fixed by the rules);
// the same number of draws alone, spread over the rows of the battle's units
// and element types.
void BM_StreamDrawsAlone(benchmark::State& state) {
    if (!SetUp()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    int sink = 0;
    for (auto _ : state)
        for (int i = 0; i < 280000; ++i)
            sink += GetUnitRandom(1 + (i * 37) % 700, 100);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_StreamDrawsAlone)->Unit(benchmark::kMillisecond);

// The force totals that every battle's end rewrites, on the tables as the
// battle left them: each unit's facts gathered once for its three values
// and its element sums kept from the run before (and, cold, worked out
// again), beside the plain form asking every value afresh (a check compares
// the value tables).
void ForceTotalsAfterBattle(benchmark::State& state, bool plain, bool cold = false) {
    if (!SetUpAfter()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    Restore(gAfter);
    RebuildUnitHexIndex();
    static const bool same = [] {
        std::vector<AiUnitValue_s> tables[2];
        for (int p : {0, 1}) {
            SeedAllRandom(7);
            SetPlainForceTotals(p != 0);
            ComputeForceTotals();
            tables[p].assign(std::begin(gAiUnitValues), std::end(gAiUnitValues));
        }
        SetPlainForceTotals(false);
        return std::memcmp(tables[0].data(), tables[1].data(), tables[0].size() * sizeof(AiUnitValue_s)) == 0;
    }();
    SetPlainForceTotals(plain);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            ForgetKeptForceTotals();
            state.ResumeTiming();
        }
        ComputeForceTotals();
    }
    SetPlainForceTotals(false);
    state.counters["same values as plain"] = same ? 1 : 0;
    if (!same) state.SkipWithError("the fast and the plain force totals differ");
    Restore(gBefore);
}
void BM_ForceTotalsAfterBattle(benchmark::State& state) {
    ForceTotalsAfterBattle(state, false);
}
void BM_ForceTotalsAfterBattlePlain(benchmark::State& state) {
    ForceTotalsAfterBattle(state, true);
}
// With no element sums kept from the run before: every unit's worked out.
void BM_ForceTotalsAfterBattleCold(benchmark::State& state) {
    ForceTotalsAfterBattle(state, false, true);
}
BENCHMARK(BM_ForceTotalsAfterBattle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForceTotalsAfterBattlePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForceTotalsAfterBattleCold)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The whole attack as play meets it: the supply values and the air mission
// map were last worked out for the game as it stood before the battle (as
// the previous battle or move left them), not for the same battle's end in
// the iteration before. Both are worked out again, untimed, before each
// attack.
void LandAttackAfterBuild(benchmark::State& state, bool plain) {
    if (!SetUp()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    int64_t lost = 0, run = 0, putBack = 0, keptMaps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(gBefore);
        RebuildUnitHexIndex();
        SetPlainBattle(false);
        SetUnitOffRailValues(gGameState.playerSide, 0);
        FindMissionAirGroups();
        Restore(gBefore);
        RebuildUnitHexIndex();
        SetPlainBattle(plain);
        const int slot = FindFreeBattleRecord();
        SeedAllRandom(7);
        int64_t run0 = 0, back0 = 0, run1 = 0, back1 = 0;
        SupplyFloodTakes(&run0, &back0);
        const int64_t kept0 = KeptMissionMapBuilds();
        state.ResumeTiming();
        ResolveLandAttack(gGameState.attackerSide, 0, gTx, gTy);
        state.PauseTiming();
        SupplyFloodTakes(&run1, &back1);
        run += run1 - run0;
        putBack += back1 - back0;
        keptMaps += KeptMissionMapBuilds() - kept0;
        state.ResumeTiming();
        lost += gBattles[slot].menLost[1] + gBattles[slot].menLost[2];
    }
    SetPlainBattle(false);
    const double n = double(state.iterations());
    state.counters["men_lost"] = benchmark::Counter(double(lost) / n);
    // The floods' takes in the battle: expanded, and put back from the log
    // of the build before it.
    state.counters["flood_takes_run"] = benchmark::Counter(double(run) / n);
    state.counters["flood_takes_put_back"] = benchmark::Counter(double(putBack) / n);
    // Air mission maps worked out from the kept one.
    state.counters["kept_maps"] = benchmark::Counter(double(keptMaps) / n);
    Restore(gBefore);
}
void BM_LandAttackAfterBuild(benchmark::State& state) {
    LandAttackAfterBuild(state, false);
}
void BM_LandAttackAfterBuildPlain(benchmark::State& state) {
    LandAttackAfterBuild(state, true);
}
BENCHMARK(BM_LandAttackAfterBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandAttackAfterBuildPlain)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The first battle after a game is loaded: nothing kept from a battle or
// build before it. The game as the load leaves it (the tables put back, the
// unit-hex index rebuilt, the air records' hints and the HQ tallies
// cleared), every result kept between builds forgotten (the air mission
// map, the force totals' element sums, the combat value cache), then the
// whole attack. Beside it the warm attack of BM_LandAttackAfterBuild and
// the plain forms.
void LandAttackAfterLoad(benchmark::State& state, bool plain) {
    if (!SetUp()) {
        state.SkipWithError("no battle could be laid out");
        return;
    }
    int64_t lost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(gBefore);
        RebuildUnitHexIndex();
        GameSvcClearHqTallies();
        GameSvcClearAirRecordHints();
        SetKeptMissionMap(false);
        SetKeptMissionMap(true);
        ForgetKeptForceTotals();
        ClearCombatValueCache();
        SetPlainBattle(plain);
        const int slot = FindFreeBattleRecord();
        SeedAllRandom(7);
        state.ResumeTiming();
        ResolveLandAttack(gGameState.attackerSide, 0, gTx, gTy);
        state.PauseTiming();
        SetPlainBattle(false);
        state.ResumeTiming();
        lost += gBattles[slot].menLost[1] + gBattles[slot].menLost[2];
    }
    state.counters["men_lost"] = benchmark::Counter(double(lost) / double(state.iterations()));
    Restore(gBefore);
}
void BM_LandAttackAfterLoad(benchmark::State& state) {
    LandAttackAfterLoad(state, false);
}
void BM_LandAttackAfterLoadPlain(benchmark::State& state) {
    LandAttackAfterLoad(state, true);
}
BENCHMARK(BM_LandAttackAfterLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandAttackAfterLoadPlain)->Unit(benchmark::kMillisecond);

} // namespace
