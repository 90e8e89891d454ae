// The faster paths of a land battle on the full-size generated scenario
// against their plain forms: whole battles on the front (retreats, captures
// and the zone refresh at the end) leave the same tables and random streams
// byte for byte with the zone refresh skipping the hexes far from units as
// with every hex tested; the refresh alone agrees after units are moved and
// stray bits are left about; the fallback search keeps its answers and
// draws; a count asked without a list is the count of the list; and the
// supply values need no grid built just before them; the force totals that
// every battle's end rewrites, and each estimate alone, agree with the
// estimate worked out step by step, in every season and after battles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "ai/values/force_values.h"
#include "ai/values/force_estimate.h"
#include "air/missions/air_mission_map.h"
#include "forces/command/hq_command.h"
#include "forces/leaders/leader_checks.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_odds.h"
#include "ground/battle/battle_result.h"
#include "ground/battle/battle_roll.h"
#include "ground/battle/battle_support.h"
#include "ground/battle/combat_value.h"
#include "ground/attacks/displacement.h"
#include "ground/attacks/land_attack.h"
#include "ground/attacks/retreat.h"
#include "ground/values/combat_modifiers.h"
#include "ground/zoc/zone_control.h"
#include "tests/support/stream_bytes.h"
#include "tests/support/table_digest.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"
#include "turn/supply/supply_network.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

// A 64-bit digest of a table's bytes: the tables run to tens of megabytes,
// too many to copy for every case.
uint64_t Digest(const void* p, size_t n) {
    return DigestTableWords(0x9E3779B97F4A7C15ull ^ n, p, n);
}

// The battle record a battle takes from the start.
int gSlot = 0;

struct TableDigest_s {
    const char* name;
    uint64_t digest;
    bool operator==(const TableDigest_s&) const = default;
};

// Everything a battle may write that a save holds, and the grids; the
// random streams as they are saved.
std::vector<TableDigest_s> TablesNow() {
    std::vector<TableDigest_s> v;
    auto add = [&v](const char* name, const void* p, size_t n) { v.push_back({name, Digest(p, n)}); };
    add("units", gUnits, sizeof gUnits);
    add("unit aux", gUnitAux, sizeof gUnitAux);
    add("hexes", gHexes, sizeof gHexes);
    add("hex control", gHexControl, sizeof gHexControl);
    add("cities", &gCities, sizeof gCities);
    // A battle writes the record free at its start alone (the cases check
    // that the others stay as they were).
    add("battle record", &gBattles[gSlot], sizeof gBattles[0]);
    add("battle statistics", &gBattleStats[gSlot], sizeof gBattleStats[0]);
    add("game state", &gGameState, sizeof gGameState);
    add("event messages", gEventMsgs, sizeof gEventMsgs);
    add("destroyed units", gDestroyedUnits, sizeof gDestroyedUnits);
    add("leaders", gLeaders, sizeof gLeaders);
    add("air groups", gAirGroups, sizeof gAirGroups);
    add("element pools", gElemPool, sizeof gElemPool);
    add("supply grid", gSupplyGrid, sizeof gSupplyGrid);
    add("rail grid", gRailGrid, sizeof gRailGrid);
    for (const auto& [key, e] : gRandomStreams) {
        if (!e.stream) continue;
        const std::span<const uint8_t> bytes = SavedStreamBytes(*e.stream);
        add("random stream", bytes.data(), bytes.size());
    }
    const uint32_t engine = EngRandomState();
    add("engine generator", &engine, sizeof engine);
    return v;
}

// The first table whose digest differs, or "" when all agree.
std::string FirstDifference(const std::vector<TableDigest_s>& a, const std::vector<TableDigest_s>& b) {
    if (a.size() != b.size()) return "the number of random streams";
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].digest != b[i].digest) return a[i].name;
    return "";
}

// The game as the scenario starts it, to go back to before each case. A
// battle writes the battle record free at its start, and a case may fight
// several: every record that differs from the start's is put back.
struct Start_s {
    std::vector<Unit_s> units;
    std::vector<UnitAux_s> aux;
    std::vector<Hex_s> hexes;
    std::vector<HexControl_s> control;
    CityTable_s cities;
    std::vector<Battle_s> battles;
    std::vector<BattleElemStats_s> stats;
    GameState_s state;
    std::vector<EventMsg_s> msgs;
    std::vector<DestroyedUnit_s> destroyed;
    std::vector<Leader_s> leaders;
    std::vector<AirGroup_s> groups;
    std::vector<int32_t> pool;
    uint64_t records; // digest of the battle tables
};
Start_s* gStart = nullptr;

// By memcpy: the records are plain bytes, and under the address sanitizer
// a copy of element after element goes through its slow memmove.
template <class T, size_t N> std::vector<T> Copy(const T (&a)[N]) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::vector<T> v(N);
    std::memcpy(static_cast<void*>(v.data()), a, sizeof a);
    return v;
}
template <class T, size_t N> void Back(T (&a)[N], const std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(static_cast<void*>(a), v.data(), std::min(v.size(), N) * sizeof(T));
}

uint64_t BattleTablesDigest() {
    return Digest(gBattles, sizeof gBattles) ^ Digest(gBattleStats, sizeof gBattleStats);
}

void PutStart() {
    const Start_s& s = *gStart;
    Back(gUnits, s.units);
    Back(gUnitAux, s.aux);
    Back(gHexes, s.hexes);
    Back(gHexControl, s.control);
    gCities = s.cities;
    // Record by record: the statistics run to 50 MB, and a case writes few.
    for (size_t i = 0; i < s.battles.size(); ++i) {
        if (std::memcmp(&gBattles[i], &s.battles[i], sizeof(Battle_s)) != 0) gBattles[i] = s.battles[i];
        if (std::memcmp(&gBattleStats[i], &s.stats[i], sizeof(BattleElemStats_s)) != 0)
            gBattleStats[i] = s.stats[i];
    }
    gGameState = s.state;
    Back(gEventMsgs, s.msgs);
    Back(gDestroyedUnits, s.destroyed);
    Back(gLeaders, s.leaders);
    Back(gAirGroups, s.groups);
    std::memcpy(gElemPool, s.pool.data(), sizeof gElemPool);
    RebuildUnitHexIndex();
}

struct Front_s {
    int x, y;
    std::vector<int> attackers;
};

// The other side's combat stacks next to the side's combat units, with the
// side's combat units (no HQs) around each.
std::vector<Front_s> FrontHexes(int side) {
    const int enemy = GetOtherSide(side);
    std::vector<Front_s> out;
    for (int x = kRulesMapMinX; x <= kRulesMapMaxX; ++x)
        for (int y = kRulesMapMinY; y <= kRulesMapMaxY; ++y) {
            if (ListCombatUnitsInHex(x, y, enemy) == 0) continue;
            Front_s f{x, y, {}};
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
                UnitList_s list;
                const int n = ListCombatUnitsInHex(nx, ny, side, &list);
                for (int i = 0; i < n && f.attackers.size() < size_t(kUnitListMax); ++i)
                    if (gUnits[list.ids[i]].hq < 1) f.attackers.push_back(list.ids[i]);
            }
            if (!f.attackers.empty()) out.push_back(f);
        }
    return out;
}

class LandBattleReference : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static FixtureWorld_c world;
        BuildBigScenario(world, 1);
        world.Turn(1);
        IndexLocationsInHexes();
        RebuildUnitHexIndex();
        InstallGameRuleServices();
        gPrefs.words[kPrefMessageLevel] = 0;
        gPrefs.words[kPrefEffectsVolume] = 0;
        gSlot = FindFreeBattleRecord();
        gStart = new Start_s{Copy(gUnits),
                             Copy(gUnitAux),
                             Copy(gHexes),
                             Copy(gHexControl),
                             gCities,
                             Copy(gBattles),
                             Copy(gBattleStats),
                             gGameState,
                             Copy(gEventMsgs),
                             Copy(gDestroyedUnits),
                             Copy(gLeaders),
                             Copy(gAirGroups),
                             std::vector<int32_t>(&gElemPool[0][0], &gElemPool[0][0] + sizeof gElemPool / 4),
                             BattleTablesDigest()};
    }
    static void TearDownTestSuite() {
        SetPlainZocRefresh(false);
        SetPlainSupplyFloods(false);
        SetPlainSupportScans(false);
        SetPlainBattleSums(false);
        delete gStart;
        gStart = nullptr;
    }
    // Each case starts with the rules' memory cleared: a case that runs the
    // support steps alone leaves their HQs picked for the next battle.
    void SetUp() override {
        ResetRuleState();
        PutStart();
    }
};

// The faster paths of a battle or their plain forms: the zone refresh
// testing every hex, the supply floods asking every hex and step of the
// rules each time (no step prices kept from an earlier build), the support
// and reserve steps scanning the unit table (for attached units, fighting
// units and HQs) and asking every path search's hexes afresh, the battle
// sums climbing every leader chain afresh, and the unit-hex index rebuilt
// whole wherever a step asks for it.
void SetPlainForms(bool plain) {
    SetPlainZocRefresh(plain);
    SetPlainSupplyFloods(plain);
    SetPlainSupportScans(plain);
    SetPlainBattleSums(plain);
    SetPlainUnitHexIndex(plain);
}

// The side attacks the front hex with every unit next to it, the random
// streams seeded by the case, on the tables as they are.
std::vector<TableDigest_s> FightHere(int side, const Front_s& f, int type, uint32_t seed, bool plain) {
    GameState_s& gs = gGameState;
    gs.playerSide = int16_t(side);
    gs.attackerSide = int16_t(side);
    gs.attackType = int16_t(type);
    gs.attackers = UnitList_s{};
    for (int id : f.attackers) {
        gs.attackers.ids[gs.attackers.count] = id;
        gs.attackers.flags[gs.attackers.count++] = 1;
    }
    SeedAllRandom(seed);
    SetPlainForms(plain);
    const uint32_t chains = gHexChainChanges;
    ResolveLandAttack(side, 0, f.x, f.y);
    SetPlainForms(false);
    std::vector<TableDigest_s> tables = TablesNow();
    // The readers that keep what they learnt of the chains see them
    // rewritten as often in either form.
    tables.push_back({"chain changes", gHexChainChanges - chains});
    return tables;
}

// The battle of one case, from the scenario's start.
std::vector<TableDigest_s> Fight(int side, const Front_s& f, int type, uint32_t seed, bool plain) {
    PutStart();
    return FightHere(side, f, type, seed, plain);
}

TEST_F(LandBattleReference, BattlesOnTheFrontMatchThePlainForms) {
    int battles = 0, held = 0, taken = 0;
    for (int side : {kSideAxis, kSideSoviet}) {
        gGameState.playerSide = int16_t(side);
        const std::vector<Front_s> front = FrontHexes(side);
        ASSERT_GE(front.size(), 20u) << "side " << side;
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            const Front_s& f = front[(seed * 2654435761u) % front.size()];
            const int type = seed % 2 ? kAttackDeliberate : kAttackHasty;
            const std::vector<TableDigest_s> fast = Fight(side, f, type, seed, false);
            const int owner = HexControlAt(f.x, f.y).owner;
            const int left = ListCombatUnitsInHex(f.x, f.y, GetOtherSide(side));
            const std::vector<TableDigest_s> plain = Fight(side, f, type, seed, true);
            EXPECT_EQ(FirstDifference(fast, plain), "")
                << "side " << side << " seed " << seed << " at " << f.x << "," << f.y;
            ++battles;
            taken += owner == side;
            held += left > 0;
        }
    }
    EXPECT_EQ(battles, 12);
    PutStart();
    EXPECT_EQ(BattleTablesDigest(), gStart->records) << "a battle wrote another record";
    // Both ends of a battle are among the cases: some defenders stand and
    // some hexes change hands (the retreat and its refreshes ran).
    EXPECT_GT(held, 0);
    EXPECT_GT(taken, 0);
}

// A side's battles one after another, each on the front as the last left
// it: the step prices that the supply floods keep from one battle's end to
// the next agree with prices asked afresh, battle by battle, for both sides.
TEST_F(LandBattleReference, ConsecutiveBattlesMatchThePlainForms) {
    int taken = 0;
    for (int side : {kSideAxis, kSideSoviet}) {
        std::vector<std::vector<TableDigest_s>> runs[2];
        for (int plain : {0, 1}) {
            PutStart();
            for (uint32_t k = 0; k < 5; ++k) {
                gGameState.playerSide = int16_t(side);
                const std::vector<Front_s> front = FrontHexes(side);
                ASSERT_FALSE(front.empty());
                const Front_s& f = front[(k * 7919u + 13u) % front.size()];
                runs[plain].push_back(FightHere(side, f, kAttackDeliberate, 40 + k, plain != 0));
                if (plain == 0) taken += HexControlAt(f.x, f.y).owner == side;
            }
        }
        ASSERT_EQ(runs[0].size(), runs[1].size());
        for (size_t k = 0; k < runs[0].size(); ++k)
            EXPECT_EQ(FirstDifference(runs[0][k], runs[1][k]), "") << "side " << side << " battle " << k;
    }
    // Some battles moved the front (retreats, captures).
    EXPECT_GT(taken, 0);
}

// Defenders ringed on every side have no hex to retreat into: they rout,
// falling back to a town or an HQ's hex far off. Each ring is laid out from
// the side's own combat units, three to a neighbour, on hexes it holds. The
// rebuild after each rout's fall back is left out in the fast form (the
// placing rebuilt the index), and the battles still leave the same tables.
TEST_F(LandBattleReference, RingedDefendersRoutAsInThePlainForms) {
    const int64_t leftOut = RetreatRebuildsLeftOut();
    const int64_t moves = IndexMovesInPlace();
    int battles = 0;
    for (int side : {kSideAxis, kSideSoviet}) {
        gGameState.playerSide = int16_t(side);
        const std::vector<Front_s> front = FrontHexes(side);
        std::vector<int> ours;
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type != 0 && u.x > 0 && u.player == side && u.hq < 1 && u.delay <= 0 && IsCombatUnit(id))
                ours.push_back(id);
        }
        ASSERT_GE(ours.size(), 18u * 4);
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            const Front_s& f = front[(seed * 40503u) % front.size()];
            // The ring: the units and the hexes it stands on, as laid out
            // before each form fights.
            auto layOut = [&] {
                PutStart();
                gGameState.playerSide = int16_t(side);
                Front_s ring{f.x, f.y, {}};
                size_t next = size_t(seed - 1) * 18;
                for (int d = 0; d < 6; ++d) {
                    int nx = 0, ny = 0;
                    if (!GetHexNeighbour(f.x, f.y, d, &nx, &ny) || !IsHexOnRulesMap(nx, ny)) continue;
                    HexControlAt(nx, ny).owner = uint8_t(side);
                    for (int k = 0; k < 3; ++k) {
                        Unit_s& u = gUnits[ours[next++]];
                        u.x = int16_t(nx);
                        u.y = int16_t(ny);
                        u.cur = u.move = std::max<int16_t>(u.move, 40);
                        ring.attackers.push_back(ours[next - 1]);
                    }
                }
                RebuildUnitHexIndex();
                return ring;
            };
            const std::vector<TableDigest_s> fast = FightHere(side, layOut(), kAttackDeliberate, seed, false);
            const std::vector<TableDigest_s> plain = FightHere(side, layOut(), kAttackDeliberate, seed, true);
            EXPECT_EQ(FirstDifference(fast, plain), "") << "side " << side << " seed " << seed;
            ++battles;
        }
    }
    EXPECT_EQ(battles, 8);
    // Routs fell back with the index as the placing left it, and were moved
    // in the index instead of rebuilding it.
    EXPECT_GT(RetreatRebuildsLeftOut(), leftOut);
    EXPECT_GT(IndexMovesInPlace(), moves);
}

// The defenders of a lost battle retreat on the full-size map, the list
// mixed with the kinds of defender the retreat treats apart: an HQ standing
// in a crowded hex elsewhere, a unit off the map, a reserve in another hex
// with little morale, and the hex ringed so that every defender routs. The
// retreat alone (nothing rebuilds the index after it) leaves the same
// tables, draws, unit count and chain rewrites with the index moved in
// place and its no-change rebuilds left out as with every rebuild made.
TEST_F(LandBattleReference, RetreatsOfMixedDefendersMatchThePlainForms) {
    enum Extra_e {
        kHexAlone,
        kHqElsewhere,
        kOffTheMap,
        kReserveElsewhere,
        kSupportInReserve,
        kRinged,
        kExtras
    };
    const char* names[kExtras] = {"the hex alone",       "an HQ elsewhere",           "a unit off the map",
                                  "a reserve elsewhere", "a support unit in reserve", "ringed"};
    const int64_t moves = IndexMovesInPlace(), leftOut = RetreatRebuildsLeftOut();
    const int32_t battleBefore = gCurrentBattle;
    int cases = 0, extrasMet = 0;
    for (int side : {kSideAxis, kSideSoviet}) {
        const int def = GetOtherSide(side);
        gGameState.playerSide = int16_t(side);
        const std::vector<Front_s> front = FrontHexes(side);
        ASSERT_GE(front.size(), 10u);
        // The extras of the defending side.
        int hq = 0, off = 0, support = 0;
        std::vector<int> others;
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type == 0 || u.player != def || u.delay > 0) continue;
            if (u.hq == 0 && support == 0 && GetUnitObClass(id) == kObClassSupport) support = id;
            if (u.x < 1 && u.hhq > 0 && off == 0 && id != support) off = id;
            if (u.x < 1) continue;
            if (u.hq > 0 && hq == 0) hq = id;
            if (u.hq == 0 && IsCombatUnit(id)) others.push_back(id);
        }
        ASSERT_GT(hq, 0);
        ASSERT_GT(off, 0);
        ASSERT_GT(support, 0);
        for (int extra = 0; extra < kExtras; ++extra)
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                const Front_s& f = front[(seed * 7u + uint32_t(extra) * 131u) % front.size()];
                const int reserve = others[(seed * 977u + uint32_t(extra)) % others.size()];
                auto setUp = [&] {
                    PutStart();
                    GameState_s& gs = gGameState;
                    gs.playerSide = int16_t(side);
                    gs.attackerSide = int16_t(side);
                    gs.defenderSide = int16_t(def);
                    gCurrentBattle = gSlot;
                    // The battle's marks of units and leaders booked lost.
                    ClearBattleMarks();
                    UnitList_s list{};
                    ListSideUnitsInHex(f.x, f.y, def, &list);
                    gs.defenders = list;
                    gs.defenders.x = f.x;
                    gs.defenders.y = f.y;
                    if (extra == kRinged)
                        for (int d = 0; d < 6; ++d) {
                            int nx = 0, ny = 0;
                            if (GetHexNeighbour(f.x, f.y, d, &nx, &ny) && IsHexOnRulesMap(nx, ny))
                                HexControlAt(nx, ny).owner = uint8_t(side);
                        }
                    // An HQ, or a support unit in reserve, leaves a hex that
                    // two more units join.
                    const int crowded = extra == kHqElsewhere ? hq : extra == kSupportInReserve ? support : 0;
                    if (crowded > 0) {
                        // The support unit (attached, off the map at the
                        // start) stands with a combat unit of its side.
                        if (crowded == support) {
                            gUnits[support].x = gUnits[reserve].x;
                            gUnits[support].y = gUnits[reserve].y;
                        }
                        for (int k = 1; k <= 2; ++k) {
                            const int id = others[(seed * 31u + uint32_t(k)) % others.size()];
                            gUnits[id].x = gUnits[crowded].x;
                            gUnits[id].y = gUnits[crowded].y;
                        }
                        RebuildUnitHexIndex();
                    }
                    int add = crowded > 0 ? crowded : extra == kOffTheMap ? off : 0;
                    if (extra == kSupportInReserve) {
                        gs.unitStatus[support] = kUnitStatusReserve;
                        gUnits[support].morale = 15;
                    }
                    if (extra == kReserveElsewhere &&
                        (gUnits[reserve].x != f.x || gUnits[reserve].y != f.y)) {
                        add = reserve;
                        gs.unitStatus[reserve] = kUnitStatusReserve;
                        gUnits[reserve].morale = 15;
                    }
                    if (add > 0 && list.count < kUnitListMax) {
                        list.ids[list.count] = add;
                        list.flags[list.count++] = 1;
                    }
                    return list;
                };
                std::vector<TableDigest_s> result[2];
                for (int plain : {0, 1}) {
                    const UnitList_s list = setUp();
                    SeedAllRandom(seed + 100u * uint32_t(extra));
                    SetPlainForms(plain != 0);
                    const uint32_t chains = gHexChainChanges;
                    RetreatDefenders(list, int(seed * 3 - 2));
                    SetPlainForms(false);
                    result[plain] = TablesNow();
                    result[plain].push_back({"chain changes", gHexChainChanges - chains});
                    result[plain].push_back({"unit count", uint64_t(gUnitCount)});
                    if (plain == 0 && list.count > 0 && extra != kHexAlone)
                        extrasMet += gUnits[list.ids[list.count - 1]].x !=
                                     gStart->units[size_t(list.ids[list.count - 1])].x;
                }
                EXPECT_EQ(FirstDifference(result[0], result[1]), "")
                    << names[extra] << ", side " << side << " seed " << seed << " at " << f.x << "," << f.y;
                ++cases;
            }
    }
    gCurrentBattle = battleBefore;
    EXPECT_EQ(cases, 2 * kExtras * 3);
    // Extras left their hexes, routs were moved in the index, and rebuilds
    // were left out.
    EXPECT_GT(extrasMet, 3);
    EXPECT_GT(IndexMovesInPlace(), moves);
    EXPECT_GT(RetreatRebuildsLeftOut(), leftOut);
}

// What a retreat leaves for the refresh at the battle's end: the unit-hex
// index stands as rebuilt right after the retreat and after a rebuild, and
// then a rebuild changes nothing (units, links, chain heads, unit count); a
// unit off the map destroyed or taken out of play, a unit taken off the map,
// the unit count raised, or the plain form make it fail.
TEST_F(LandBattleReference, TheRetreatsIndexNoteHoldsOnlyWhileNothingMoved) {
    struct After_s {
        const char* name;
        void (*step)(int offMap, int elsewhere);
        bool holds;
    };
    const After_s afters[] = {
        {"nothing", [](int, int) {}, true},
        {"a rebuild", [](int, int) { RebuildUnitHexIndex(); }, true},
        {"a unit off the map destroyed", [](int offMap, int) { DestroyUnit(offMap, false, false); }, false},
        {"a unit off the map out of play", [](int offMap, int) { RemoveUnitFromPlay(offMap); }, false},
        {"a unit taken off the map", [](int, int elsewhere) { TakeUnitOffMap(elsewhere); }, false},
        {"the unit count raised", [](int, int) { ++gUnitCount; }, false},
    };
    int held = 0;
    for (int side : {kSideAxis, kSideSoviet}) {
        const int def = GetOtherSide(side);
        gGameState.playerSide = int16_t(side);
        const std::vector<Front_s> front = FrontHexes(side);
        int offMap = 0, elsewhere = 0;
        for (int id = 1; id < kMaxUnits && (offMap == 0 || elsewhere == 0); ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type == 0 || u.player != def || u.delay > 0) continue;
            if (u.x < 1 && offMap == 0) offMap = id;
            if (u.x > 0 && u.hq == 0 && elsewhere == 0) elsewhere = id;
        }
        ASSERT_GT(offMap, 0);
        ASSERT_GT(elsewhere, 0);
        for (int plain : {0, 1})
            for (const After_s& after : afters)
                for (uint32_t k = 0; k < 3; ++k) {
                    const Front_s& f = front[(k * 389u + 11u) % front.size()];
                    PutStart();
                    GameState_s& gs = gGameState;
                    gs.playerSide = int16_t(side);
                    UnitList_s list{};
                    ListSideUnitsInHex(f.x, f.y, def, &list);
                    gs.defenders = list;
                    gs.defenders.x = f.x;
                    gs.defenders.y = f.y;
                    SeedAllRandom(k + 1);
                    SetPlainForms(plain != 0);
                    RetreatDefenders(list, 3);
                    after.step(offMap, elsewhere == list.ids[0] ? offMap : elsewhere);
                    const bool note = IndexStandsAsRebuilt();
                    SetPlainForms(false);
                    ASSERT_EQ(note, after.holds && !plain) << after.name << ", plain " << plain << ", side "
                                                           << side << " at " << f.x << "," << f.y;
                    if (!note) continue;
                    ++held;
                    const uint64_t units = Digest(gUnits, sizeof gUnits),
                                   hexes = Digest(gHexes, sizeof gHexes);
                    const int count = gUnitCount;
                    RebuildUnitHexIndex();
                    EXPECT_EQ(Digest(gUnits, sizeof gUnits), units) << f.x << "," << f.y;
                    EXPECT_EQ(Digest(gHexes, sizeof gHexes), hexes) << f.x << "," << f.y;
                    EXPECT_EQ(gUnitCount, count) << f.x << "," << f.y;
                }
    }
    EXPECT_EQ(held, 12);
}

// The support and reserve steps alone on the front, with the units of both
// sides standing near the attacked hex put in reserve status: the kept
// attached lists, roll of fighting units, hex facts and leader climbs leave
// the same tables and draws as the plain scans, for both sides, deliberate
// and hasty attacks; units join from HQs, from combat units and from the
// reserves of both sides.
TEST_F(LandBattleReference, SupportAndReservesMatchThePlainForms) {
    int cases = 0, offMapJoined = 0, committed[3] = {0, 0, 0};
    for (int side : {kSideAxis, kSideSoviet}) {
        gGameState.playerSide = int16_t(side);
        const std::vector<Front_s> front = FrontHexes(side);
        ASSERT_GE(front.size(), 20u);
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            const Front_s& f = front[(seed * 2246822519u) % front.size()];
            const int enemy = GetOtherSide(side);
            // The battle set up as the attack sets it up before these steps.
            auto run = [&](bool plain) {
                PutStart();
                GameState_s& gs = gGameState;
                gs.playerSide = int16_t(side);
                gs.attackerSide = int16_t(side);
                gs.defenderSide = int16_t(enemy);
                gs.attackType = int16_t(seed % 2 ? kAttackDeliberate : kAttackHasty);
                gs.attackers = UnitList_s{};
                for (int id : f.attackers) {
                    gs.attackers.ids[gs.attackers.count] = id;
                    gs.attackers.flags[gs.attackers.count++] = 1;
                    gUnits[id].fighting = 1;
                }
                // The attacker list's hex is the hex of the stack ordered to
                // attack (the attacking reserves' goal).
                gs.attackers.x = gUnits[f.attackers[0]].x;
                gs.attackers.y = gUnits[f.attackers[0]].y;
                ListCombatUnitsInHexFiltered(f.x, f.y, UnitListFilter::kOtherSide, &gs.defenders);
                gs.defenders.x = int16_t(f.x);
                gs.defenders.y = int16_t(f.y);
                for (int i = 0; i < gs.defenders.count; ++i)
                    gUnits[gs.defenders.ids[i]].fighting = 1;
                for (int id = 1; id < kMaxUnits; ++id) {
                    const Unit_s& u = gUnits[id];
                    if (u.type != 0 && u.x > 0 && u.fighting == 0 && u.hq < 1 &&
                        HexDistance(u.x, u.y, f.x, f.y) <= (u.player == side ? 3 : 6))
                        gs.unitStatus[id] = kUnitStatusReserve;
                }
                gCurrentBattle = gSlot;
                ClearBattleRecord(gSlot);
                gCombatPhase = kCombatPhaseLand;
                ClearCombatValueCache();
                for (int k = 0; k < 4; ++k)
                    gBattleLeadHq[k] = gBattleAirHq[k] = 0;
                FindStrongestBattleHqs();
                FindBattleAirSupportHqs(0);
                SeedAllRandom(seed);
                SetPlainForms(plain);
                PrepareSupportAndCommitReserves();
                SetPlainForms(false);
                gCombatPhase = kCombatPhaseNone;
                return TablesNow();
            };
            const std::vector<TableDigest_s> fast = run(false);
            for (int id = 1; id < kMaxUnits; ++id) {
                const Unit_s& u = gUnits[id];
                offMapJoined += u.fighting != 0 && u.x < 1;
                if (u.reserve != 0 && u.player >= 1 && u.player <= 2) ++committed[u.player == side ? 1 : 2];
            }
            const std::vector<TableDigest_s> plain = run(true);
            EXPECT_EQ(FirstDifference(fast, plain), "") << "side " << side << " seed " << seed;
            ++cases;
        }
    }
    EXPECT_EQ(cases, 12);
    EXPECT_GT(offMapJoined, 0);
    EXPECT_GT(committed[1], 0) << "no attacking reserve came";
    EXPECT_GT(committed[2], 0) << "no defending reserve came";
}

// The roll of fighting units answers the HQ count and the attackers'
// adjacency as the scans of the unit table answer them: for fighting units
// of both sides scattered over the map, taken at the start and joined one by
// one afterwards (some twice), with the battle hex next to an attacker and
// far from all.
TEST_F(LandBattleReference, BattleRollAnswersAsTheTableScans) {
    std::vector<int> first, later;
    for (int id = 1, k = 0; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x < 1) continue;
        if (k % 29 == 0) first.push_back(id);
        if (k % 29 == 14) later.push_back(id);
        ++k;
    }
    ASSERT_GT(first.size(), 40u);
    ASSERT_GT(later.size(), 40u);
    struct Answers_s {
        int hqs[4];
        bool adjacent;
        bool operator==(const Answers_s&) const = default;
    };
    const auto ask = [] {
        Answers_s a{};
        for (int side = 0; side < 4; ++side)
            a.hqs[side] = CountBattleHqs(side);
        a.adjacent = IsAttackerAdjacent();
        return a;
    };
    // The units whose fighting byte is set, in id order: what the roll lists.
    const auto fightingNow = [] {
        std::vector<int> ids;
        for (int id = 1; id < kMaxUnits; ++id)
            if (gUnits[id].fighting != 0) ids.push_back(id);
        return ids;
    };
    int adjacentCases = 0;
    for (int side : {kSideAxis, kSideSoviet}) {
        // The battle hex beside the last attacker of the first set, then far
        // off.
        int lastOfSide = 0;
        for (int id : first)
            if (gUnits[id].player == side) lastOfSide = id;
        ASSERT_GT(lastOfSide, 0);
        for (bool beside : {true, false}) {
            PutStart();
            GameState_s& gs = gGameState;
            gs.attackerSide = int16_t(side);
            gs.defenders.x = int16_t(beside ? gUnits[lastOfSide].x + 1 : 0);
            gs.defenders.y = int16_t(beside ? gUnits[lastOfSide].y : 0);
            for (int id : first)
                gUnits[id].fighting = 1;
            Answers_s kept{}, scanned{};
            {
                const BattleRoll_c roll(first);
                kept = ask();
                EXPECT_EQ(roll.Ids(), fightingNow());
            }
            scanned = ask();
            EXPECT_EQ(kept, scanned) << "side " << side << " taken at the start";
            {
                BattleRoll_c roll(first);
                for (size_t i = 0; i < later.size(); ++i) {
                    gUnits[later[i]].fighting = 1;
                    roll.Add(later[i]);
                    if (i % 3 == 0) roll.Add(later[i / 2]);
                }
                kept = ask();
                EXPECT_EQ(roll.Ids(), fightingNow());
            }
            scanned = ask();
            EXPECT_EQ(kept, scanned) << "side " << side << " joined later";
            EXPECT_GT(scanned.hqs[side], 5);
            adjacentCases += scanned.adjacent;
        }
    }
    EXPECT_EQ(adjacentCases, 2);
}

// A routed unit displaced on the full-size map: whenever the unit-hex index
// says it stands as rebuilt afterwards, a rebuild then changes nothing (the
// units, their links and the chain heads); it says so for units that fell
// back, and not for all (some leave the map on the way).
//
// Besides a plain sample of each side's units, the cases include units the
// test knows leave the map without a rebuild: support units in supply go
// off to their HQ, and allied units cut off from supply are lost out of play
// (a lost German or Soviet unit comes back as a reinforcement, through a
// rebuild). The sample alone had both kinds only by where its units
// happened to stand, and lost them when the generated scenario gained units.
TEST_F(LandBattleReference, DisplacementSaysTheIndexStandsOnlyWhenItDoes) {
    struct Case_s {
        int id;
        bool leaves; // known to leave the map
    };
    std::vector<Case_s> cases;
    for (int side : {kSideAxis, kSideSoviet}) {
        int sampled = 0, support = 0, allied = 0;
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type == 0 || u.x < 1 || u.player != side || u.delay > 0) continue;
            if (id % 13 == 1 && sampled < 40) {
                ++sampled;
                cases.push_back({id, false});
            } else if (GetUnitObClass(id) == kObClassSupport && support < 10) {
                ++support;
                cases.push_back({id, true});
            } else if (u.nat != kNationGermany && u.nat != kNationSoviet && u.hq == 0 &&
                       GetUnitObType(id) != kObTypeFort && GetUnitObClass(id) != kObClassPartisan &&
                       allied < 10) {
                ++allied;
                cases.push_back({id, true});
            }
        }
    }
    int claimed = 0, notClaimed = 0, left = 0;
    for (const Case_s& c : cases) {
        const int id = c.id;
        PutStart();
        gGameState.playerSide = int16_t(GetOtherSide(gUnits[id].player));
        SeedAllRandom(uint32_t(id));
        Unit_s& u = gUnits[id];
        u.routed = 1;
        u.curStrat = 0;
        if (c.leaves) u.inSupply = GetUnitObClass(id) == kObClassSupport ? 1 : 0;
        DisplaceUnit(id);
        if (c.leaves) {
            EXPECT_LT(u.x, 1) << "unit " << id;
            left += u.x < 1;
        }
        if (!IndexStandsAsRebuilt()) {
            ++notClaimed;
            continue;
        }
        claimed += u.x > 0;
        const uint64_t units = Digest(gUnits, sizeof gUnits), hexes = Digest(gHexes, sizeof gHexes);
        const int count = gUnitCount;
        RebuildUnitHexIndex();
        EXPECT_EQ(Digest(gUnits, sizeof gUnits), units) << "unit " << id;
        EXPECT_EQ(Digest(gHexes, sizeof gHexes), hexes) << "unit " << id;
        EXPECT_EQ(gUnitCount, count) << "unit " << id;
    }
    EXPECT_GT(claimed, 10);
    EXPECT_GT(left, 10);
    EXPECT_GT(notClaimed, 0);
}

// A unit given a new hex on the full-size map is moved in the standing
// index; the chains, links, unit count and redraw marks come out byte for
// byte as a whole rebuild leaves them, for hexes where the unit goes to the
// head, the middle or the end of a chain, back into its own hex, onto an
// empty hex, off the map, and for units a rebuild would not link.
TEST_F(LandBattleReference, AUnitMovedInTheIndexLeavesWhatARebuildLeaves) {
    // The occupied hexes, their chains longest first, and a free land hex.
    std::vector<std::pair<int, int>> crowded;
    int freeX = 0, freeY = 0;
    for (int x = kRulesMapMinX; x <= kRulesMapMaxX; ++x)
        for (int y = kRulesMapMinY; y <= kRulesMapMaxY; ++y) {
            const int n = ListUnitsInHex(x, y, UnitListFilter::kAll);
            if (n >= 2) crowded.push_back({x, y});
            if (n == 0 && freeX == 0 && !IsWaterHex(x, y) && x > 20) {
                freeX = x;
                freeY = y;
            }
        }
    ASSERT_GT(crowded.size(), 20u);
    ASSERT_GT(freeX, 0);
    struct Where_s {
        const char* name;
        int (*pick)(int unit, const std::vector<std::pair<int, int>>& crowded, int* x, int* y);
    };
    // Each picks the new hex of the unit (or answers 0 to pass it over).
    const Where_s wheres[] = {
        {"a crowded hex",
         [](int unit, const std::vector<std::pair<int, int>>& c, int* x, int* y) {
             const auto& h = c[size_t(unit) % c.size()];
             *x = h.first;
             *y = h.second;
             return 1;
         }},
        {"between two units of a chain",
         [](int unit, const std::vector<std::pair<int, int>>& c, int* x, int* y) {
             for (const auto& h : c)
                 for (int at = HexAt(h.first, h.second).firstUnit; at > 0; at = gUnits[at].next)
                     if (at > unit && gUnits[at].next > 0 && gUnits[at].next < unit) {
                         *x = h.first;
                         *y = h.second;
                         return 1;
                     }
             return 0;
         }},
        {"a neighbour",
         [](int unit, const std::vector<std::pair<int, int>>&, int* x, int* y) {
             return GetHexNeighbour(gUnits[unit].x, gUnits[unit].y, unit % 6, x, y) ? 1 : 0;
         }},
        {"its own hex",
         [](int unit, const std::vector<std::pair<int, int>>&, int* x, int* y) {
             *x = gUnits[unit].x;
             *y = gUnits[unit].y;
             return 1;
         }},
        {"off the map",
         [](int, const std::vector<std::pair<int, int>>&, int* x, int* y) {
             *x = 0;
             *y = 0;
             return 1;
         }},
    };
    auto state = [] {
        const int count = gUnitCount;
        return std::vector<uint64_t>{Digest(gUnits, sizeof gUnits), Digest(gHexes, sizeof gHexes),
                                     uint64_t(count), uint64_t(IndexStandsAsRebuilt())};
    };
    const int64_t movesBefore = IndexMovesInPlace();
    int compared = 0, middle = 0;
    for (const Where_s& where : wheres)
        for (int id = 1, tried = 0; id < kMaxUnits && tried < 60; id += 7) {
            const Unit_s& u = gUnits[id];
            if (u.type == 0 || u.x < 1 || u.delay > 0) continue;
            int x = 0, y = 0;
            if (!where.pick(id, crowded, &x, &y)) continue;
            ++tried;
            std::vector<uint64_t> result[2];
            for (int inPlace : {0, 1}) {
                PutStart();
                const int fromX = gUnits[id].x, fromY = gUnits[id].y;
                const uint32_t chains = gHexChainChanges;
                gUnits[id].x = int16_t(x);
                gUnits[id].y = int16_t(y);
                if (inPlace) {
                    MoveUnitInStandingIndex(id, fromX, fromY);
                    for (int at = HexAt(x, y).firstUnit; x > 0 && at > 0; at = gUnits[at].next)
                        middle += gUnits[at].next == id && gUnits[id].next > 0;
                } else {
                    RebuildUnitHexIndex();
                }
                result[inPlace] = state();
                result[inPlace].push_back(gHexChainChanges - chains);
            }
            ASSERT_EQ(result[0], result[1]) << where.name << ": unit " << id << " to " << x << "," << y;
            ++compared;
        }
    EXPECT_EQ(IndexMovesInPlace() - movesBefore, compared);
    EXPECT_GT(compared, 200);
    EXPECT_GT(middle, 0) << "no unit went between two others of a chain";

    // A unit a rebuild does not link (not arrived, or no type) makes the
    // move a whole rebuild.
    for (int change : {0, 1}) {
        PutStart();
        int id = 1;
        while (id < kMaxUnits && (gUnits[id].type == 0 || gUnits[id].x < 1 || gUnits[id].delay > 0))
            ++id;
        ASSERT_LT(id, kMaxUnits);
        const int fromX = gUnits[id].x, fromY = gUnits[id].y;
        gUnits[id].x = int16_t(freeX);
        gUnits[id].y = int16_t(freeY);
        if (change == 0)
            gUnits[id].delay = 3;
        else
            gUnits[id].type = 0;
        RebuildUnitHexIndex();
        const std::vector<uint64_t> rebuilt = state();
        PutStart();
        gUnits[id].x = int16_t(freeX);
        gUnits[id].y = int16_t(freeY);
        if (change == 0)
            gUnits[id].delay = 3;
        else
            gUnits[id].type = 0;
        const int64_t moves = IndexMovesInPlace();
        MoveUnitInStandingIndex(id, fromX, fromY);
        EXPECT_EQ(state(), rebuilt) << "change " << change;
        EXPECT_EQ(IndexMovesInPlace(), moves) << "change " << change;
    }
}

// A routed unit displaced with the index standing as rebuilt falls back by a
// move in the index: the same tables and draws, the chains rewritten as
// often and the index left standing alike, as the displacement that rebuilds
// the index (its plain form); the moves happened.
TEST_F(LandBattleReference, DisplacementWithTheIndexVouchedForMatchesARebuild) {
    // An air base's planes are lost on the way: both forms start from them.
    const std::vector<Plane_s> planes = Copy(gPlanes);
    const int64_t movesBefore = IndexMovesInPlace();
    int displaced = 0;
    for (int side : {kSideAxis, kSideSoviet}) {
        int tried = 0;
        for (int id = 3; id < kMaxUnits && tried < 40; id += 13) {
            const Unit_s& u = gUnits[id];
            if (u.type == 0 || u.x < 1 || u.player != side || u.delay > 0) continue;
            ++tried;
            std::vector<TableDigest_s> result[2];
            for (int vouched : {0, 1}) {
                PutStart();
                Back(gPlanes, planes);
                gGameState.playerSide = int16_t(GetOtherSide(side));
                SeedAllRandom(uint32_t(id));
                gUnits[id].routed = 1;
                gUnits[id].curStrat = 0;
                const uint32_t chains = gHexChainChanges;
                SetPlainUnitHexIndex(!vouched);
                ASSERT_EQ(IndexStandsAsRebuilt(), vouched != 0);
                DisplaceUnit(id);
                SetPlainUnitHexIndex(false);
                result[vouched] = TablesNow();
                result[vouched].push_back({"chain changes", gHexChainChanges - chains});
                result[vouched].push_back({"stands as rebuilt", uint64_t(IndexStandsAsRebuilt())});
            }
            EXPECT_EQ(FirstDifference(result[0], result[1]), "") << "unit " << id;
            ++displaced;
        }
    }
    EXPECT_EQ(displaced, 80);
    EXPECT_GT(IndexMovesInPlace() - movesBefore, 10);
    Back(gPlanes, planes);
}

// Pricing a step next to the enemy sets the side of the units in the hex
// entered from their nation. Units on the front whose side is cleared before
// each build are set again as a fresh pricing sets them, also when a build
// finds their hexes as the last one did: the supply values of both sides
// leave the same tables with the prices kept as with every price asked
// afresh.
TEST_F(LandBattleReference, KeptStepPricesSetUnitSidesAsFreshPricingDoes) {
    for (int side : {kSideAxis, kSideSoviet}) {
        std::vector<TableDigest_s> result[2];
        int setAgain[2] = {0, 0};
        for (int fresh : {0, 1}) {
            PutStart();
            gGameState.playerSide = int16_t(side);
            SetFreshStepPrices(fresh != 0);
            SetUnitOffRailValues(side, 0);
            // The other side's units next to the side's.
            std::vector<int> front;
            for (const Front_s& f : FrontHexes(GetOtherSide(side)))
                for (int id : f.attackers)
                    front.push_back(id);
            // Cleared before a build and again after it, so that the second
            // build finds the hexes as the first found them.
            for (int pass = 0; pass < 2; ++pass) {
                for (int id : front)
                    gUnits[id].player = 0;
                SetUnitOffRailValues(side, 0);
            }
            SetFreshStepPrices(false);
            result[fresh] = TablesNow();
            setAgain[fresh] =
                int(std::count_if(front.begin(), front.end(), [](int id) { return gUnits[id].player != 0; }));
        }
        EXPECT_EQ(FirstDifference(result[0], result[1]), "") << "side " << side;
        EXPECT_EQ(setAgain[0], setAgain[1]) << "side " << side;
        EXPECT_GT(setAgain[1], 0) << "side " << side;
    }
}

TEST_F(LandBattleReference, ZoneRefreshMatchesPlainAfterUnitsMoveAndBitsStray) {
    std::mt19937 rng(93);
    for (int side : {kSideAxis, kSideSoviet})
        for (int round = 0; round < 4; ++round) {
            PutStart();
            gGameState.playerSide = int16_t(side);
            // Units leave the map or step to a neighbouring hex; stray bits
            // of either side are left on hexes near and far from units.
            for (int k = 0; k < 300; ++k) {
                const int id = 1 + int(rng() % uint32_t(kMaxUnits - 1));
                Unit_s& u = gUnits[id];
                if (u.type == 0 || u.x < 1) continue;
                if (k % 3 == 0) {
                    u.x = 0;
                    u.y = 0;
                } else {
                    int nx = 0, ny = 0;
                    if (GetHexNeighbour(u.x, u.y, int(rng() % 6), &nx, &ny) && IsHexOnRulesMap(nx, ny)) {
                        u.x = int16_t(nx);
                        u.y = int16_t(ny);
                    }
                }
            }
            for (int k = 0; k < 2000; ++k) {
                const int x = kRulesMapMinX + int(rng() % kRulesMapMaxX);
                const int y = int(rng() % (kRulesMapMaxY + 1));
                HexControlAt(x, y).zoc = uint8_t(rng() % 8);
            }
            const std::vector<Unit_s> units = Copy(gUnits);
            const std::vector<Hex_s> hexes = Copy(gHexes);
            const std::vector<HexControl_s> control = Copy(gHexControl);
            std::vector<TableDigest_s> result[2], again[2];
            uint32_t chainChanges[2] = {};
            for (int plain : {0, 1}) {
                Back(gUnits, units);
                Back(gHexes, hexes);
                Back(gHexControl, control);
                SeedAllRandom(uint32_t(round + 1));
                SetPlainZocRefresh(plain != 0);
                const uint32_t chainsBefore = gHexChainChanges;
                // The fast form refreshes both sides together, the plain
                // form side by side.
                if (plain) {
                    RefreshZocForSide(side);
                    RefreshZocForSide(GetOtherSide(side));
                } else {
                    RefreshZocForBothSides(side, GetOtherSide(side));
                }
                result[plain] = TablesNow();
                // Stray bits alone, far from units and near them: the first
                // side's refresh puts them right without displacing anyone,
                // and the fast form leaves out the second.
                std::mt19937 strays(uint32_t(round + 7));
                for (int k = 0; k < 200; ++k) {
                    const int x = kRulesMapMinX + int(strays() % kRulesMapMaxX);
                    const int y = int(strays() % (kRulesMapMaxY + 1));
                    HexControlAt(x, y).zoc ^= uint8_t(1 << side | 1 << GetOtherSide(side));
                }
                if (plain) {
                    RefreshZocForSide(side);
                    RefreshZocForSide(GetOtherSide(side));
                } else {
                    RefreshZocForBothSides(side, GetOtherSide(side));
                }
                again[plain] = TablesNow();
                chainChanges[plain] = gHexChainChanges - chainsBefore;
            }
            SetPlainZocRefresh(false);
            EXPECT_EQ(FirstDifference(result[0], result[1]), "") << "side " << side << " round " << round;
            EXPECT_EQ(FirstDifference(again[0], again[1]), "") << "side " << side << " round " << round;
            // The readers that keep what they learnt of the chains see them
            // rewritten as often either way.
            EXPECT_EQ(chainChanges[0], chainChanges[1]) << "side " << side << " round " << round;
            // The refresh did real work: bits were cleared or set.
            int changed = 0;
            for (int i = 0; i < kMapCells; ++i)
                changed += gHexControl[i].zoc != control[size_t(i)].zoc;
            EXPECT_GT(changed, 100) << "side " << side << " round " << round;
        }
}

// The air mission map that every battle's end rebuilds, staged base by base
// over each group's square, against the plain build hex by hex: the same
// counts, best bases and ready planes for both sides in the modes that fly
// from staging bases, before and after a battle has moved the front.
TEST_F(LandBattleReference, AirMissionMapMatchesThePlainBuild) {
    using Cells = std::vector<AirMissionCell_s>;
    auto same = [](const Cells& a, const Cells& b) {
        for (size_t c = 0; c < a.size(); ++c)
            if (a[c].fighters != b[c].fighters || a[c].bombers != b[c].bombers || a[c].recon != b[c].recon ||
                a[c].transports != b[c].transports || a[c].targets != b[c].targets ||
                a[c].bestBase != b[c].bestBase)
                return std::to_string(c / kWorkGridRows) + "," + std::to_string(c % kWorkGridRows);
        return std::string();
    };
    int reached = 0, staged = 0;
    for (int side : {kSideAxis, kSideSoviet})
        for (int fought : {0, 1}) {
            PutStart();
            gGameState.playerSide = int16_t(side);
            if (fought) {
                const std::vector<Front_s> front = FrontHexes(side);
                ASSERT_FALSE(front.empty());
                Fight(side, front[front.size() / 2], kAttackDeliberate, 3, false);
                gGameState.playerSide = int16_t(side);
            }
            for (int mode : {0, 5}) {
                gGameState.mapMode = int16_t(mode);
                gGameState.airSelection = UnitList_s{};
                FindMissionAirGroups();
                const Cells fast(std::begin(gAirMissionMap), std::end(gAirMissionMap));
                const std::vector<int32_t> ready(std::begin(gBaseReadyPlanes), std::end(gBaseReadyPlanes));
                FindMissionAirGroupsPlain();
                const Cells plain(std::begin(gAirMissionMap), std::end(gAirMissionMap));
                EXPECT_EQ(same(fast, plain), "")
                    << "side " << side << " mode " << mode << " fought " << fought;
                EXPECT_TRUE(std::equal(ready.begin(), ready.end(), std::begin(gBaseReadyPlanes)))
                    << "side " << side << " mode " << mode;
                for (const AirMissionCell_s& c : fast) {
                    reached += c.bombers > 0 || c.recon > 0;
                    staged += c.bestBase > 0;
                }
            }
        }
    // The builds reached hexes and launched from bases.
    EXPECT_GT(reached, 1000);
    EXPECT_GT(staged, 1000);
}

// A unit falling back to a location: the widening passes over the
// locations kept from the first give the answer and the draws of the passes
// that ask every location again, for HQs (many passes) and other units of
// both sides, wherever they stand.
// The sides of the units, which the fallback search's unit lists rewrite
// from their nations.
std::vector<int16_t> UnitSides() {
    std::vector<int16_t> v(kMaxUnits);
    for (int id = 0; id < kMaxUnits; ++id)
        v[size_t(id)] = gUnits[id].player;
    return v;
}

// The fallback search against the plain one: the same hex, draws and unit
// sides, with every unit's side following its nation (the tests rewrite
// nothing) and with units standing for the other side (they do).
TEST_F(LandBattleReference, FallbackSearchMatchesThePlainOne) {
    for (int stray : {0, 1}) {
        int found = 0, none = 0, hqs = 0, rewritten = 0;
        PutStart();
        if (stray)
            for (int id = 1; id < kMaxUnits; id += 5)
                if (gUnits[id].type != 0 && gUnits[id].x > 0)
                    gUnits[id].player = int16_t(GetOtherSide(gUnits[id].player));
        for (int side : {kSideAxis, kSideSoviet}) {
            gGameState.playerSide = int16_t(side);
            int tried = 0;
            for (int id = 1; id < kMaxUnits && tried < 60; id += 11) {
                const Unit_s& u = gUnits[id];
                if (u.type == 0 || u.x < 1 || u.player != side) continue;
                ++tried;
                HexXY_s at[2];
                uint32_t after[2];
                std::vector<int16_t> sides[2];
                const std::vector<int16_t> before = UnitSides();
                for (int plain : {0, 1}) {
                    for (int k = 0; k < kMaxUnits; ++k)
                        gUnits[k].player = before[size_t(k)];
                    SeedAllRandom(uint32_t(id));
                    SetPlainFallbackSearch(plain != 0);
                    at[plain] = FindFallbackCity(id);
                    after[plain] = EngRandomState();
                    sides[plain] = UnitSides();
                }
                SetPlainFallbackSearch(false);
                EXPECT_EQ(at[0].x, at[1].x) << "unit " << id;
                EXPECT_EQ(at[0].y, at[1].y) << "unit " << id;
                EXPECT_EQ(after[0], after[1]) << "unit " << id << ": the draws differ";
                EXPECT_TRUE(sides[0] == sides[1]) << "unit " << id << ": the sides rewritten differ";
                rewritten += sides[1] != before;
                (at[0].x > 0 ? found : none) += 1;
                hqs += u.hq > 0;
            }
            EXPECT_GE(tried, 40) << "side " << side;
        }
        EXPECT_GT(found, 20) << "stray " << stray;
        EXPECT_GT(hqs, 0) << "stray " << stray;
        if (stray) {
            // Units standing for the other side were set back to theirs.
            EXPECT_GT(rewritten, 0);
        } else {
            EXPECT_GT(none, 0);
        }
    }
}

// Each list query asked for its count alone answers the count of the list
// it builds, on every hex of the map for every filter or side; the sides
// with combat units found in one walk of a hex are those the combat list
// finds side by side.
TEST_F(LandBattleReference, CountsWithoutAListAreTheListsCounts) {
    using Query = int (*)(int, int, int, UnitList_s*);
    // The filtered lists asked with each filter code in turn, those the
    // list does not know included.
#define ORVANE_FILTERED(list)                                                                                \
    [](int x, int y, int k, UnitList_s* out) { return list(x, y, UnitListFilter(k), out); }
    const struct {
        const char* name;
        Query query;
    } queries[] = {
        {"ListUnitsInHex", ORVANE_FILTERED(ListUnitsInHex)},
        {"ListSideUnitsInHex", ListSideUnitsInHex},
        {"ListCombatUnitsInHex", ListCombatUnitsInHex},
        {"ListFootCombatUnitsInHex", ListFootCombatUnitsInHex},
        {"ListCombatUnitsInHexFiltered", ORVANE_FILTERED(ListCombatUnitsInHexFiltered)},
        {"ListSuppliedCombatUnitsInHex", ORVANE_FILTERED(ListSuppliedCombatUnitsInHex)},
        {"ListAirBaseUnitsInHex", ListAirBaseUnitsInHex},
        {"ListSelectableAirGroupsAtHex", ListSelectableAirGroupsAtHex},
    };
#undef ORVANE_FILTERED
    // A crowded hex fills a list to its cap.
    int crowded = 0;
    for (int id = 1; id < kMaxUnits && crowded < kUnitListMax + 5; ++id)
        if (gUnits[id].type != 0 && gUnits[id].x > 0 && gUnits[id].player == kSideAxis) {
            gUnits[id].x = 60;
            gUnits[id].y = 60;
            ++crowded;
        }
    RebuildUnitHexIndex();
    for (const auto& q : queries) {
        int found = 0, full = 0;
        for (int x = 0; x <= kRulesMapMaxX + 1; ++x)
            for (int y = -1; y <= kRulesMapMaxY + 1; ++y)
                for (int k = 0; k <= 4; ++k) {
                    UnitList_s list{};
                    const int withList = q.query(x, y, k, &list);
                    ASSERT_EQ(q.query(x, y, k, nullptr), withList)
                        << q.name << " " << x << "," << y << " " << k;
                    ASSERT_EQ(list.count, withList) << q.name;
                    found += withList;
                    full += withList == kUnitListMax;
                }
        if (std::string(q.name).find("Air") == std::string::npos) {
            EXPECT_GT(found, 100) << q.name;
        }
        if (std::string(q.name) == "ListUnitsInHex") {
            EXPECT_GT(full, 0) << q.name;
        }
    }
    // The sides found in one walk are the sides whose combat lists are not
    // empty; a few Soviet units join the crowded hex.
    for (int id = 1, joined = 0; id < kMaxUnits && joined < 3; ++id)
        if (gUnits[id].type != 0 && gUnits[id].x > 0 && gUnits[id].player == kSideSoviet &&
            ListCombatUnitsInHex(gUnits[id].x, gUnits[id].y, kSideSoviet) > 0) {
            gUnits[id].x = 60;
            gUnits[id].y = 60;
            ++joined;
        }
    RebuildUnitHexIndex();
    int both = 0;
    for (int x = 0; x <= kRulesMapMaxX + 1; ++x)
        for (int y = -1; y <= kRulesMapMaxY + 1; ++y) {
            const int sides = CombatSidesInHex(x, y);
            for (int side = 0; side < 8; ++side)
                ASSERT_EQ((sides >> side) & 1, ListCombatUnitsInHex(x, y, side) > 0 ? 1 : 0)
                    << x << "," << y << " side " << side;
            ASSERT_EQ(sides >> 8, 0) << x << "," << y;
            both += (sides & 6) == 6;
        }
    EXPECT_GT(both, 0) << "the crowded hex holds both sides' combat units";
}

// The supply values flood both sides afresh: a grid built for the side to
// move just before changes nothing they leave.
TEST_F(LandBattleReference, SupplyValuesNeedNoGridBuiltJustBefore) {
    for (int side : {kSideAxis, kSideSoviet}) {
        std::vector<TableDigest_s> result[2];
        for (int built : {0, 1}) {
            PutStart();
            gGameState.playerSide = int16_t(side);
            std::memset(gSupplyGrid, 0x5A, sizeof gSupplyGrid);
            if (built) BuildSupplyGrids();
            SetUnitOffRailValues(side, 0);
            result[built] = TablesNow();
        }
        EXPECT_EQ(FirstDifference(result[0], result[1]), "") << "side " << side;
        int supplied = 0;
        for (int id = 1; id < kMaxUnits; ++id)
            supplied += gUnits[id].inSupply >= 1 && gUnits[id].inSupply <= 101;
        EXPECT_GT(supplied, 500) << "side " << side;
    }
}

// The supply build sets the sea control from the ports in its pass over the
// hexes: from stray owners left on the Water hexes (and on the column off
// the rules map, which keeps them), both sides' builds leave the same hex
// control, grids and unit supply as the plain build's separate pass; ports
// gave some Water hexes to a side and the rest lost their owners.
TEST_F(LandBattleReference, SeaControlInTheBuildMatchesThePlainPass) {
    int owned = 0;
    for (int side : {kSideAxis, kSideSoviet}) {
        std::vector<TableDigest_s> result[2];
        int cleared = 0;
        for (int plain : {0, 1}) {
            PutStart();
            gGameState.playerSide = int16_t(side);
            int k = 0;
            for (int x = 0; x <= kRulesMapMaxX; ++x)
                for (int y = kRulesMapMinY; y <= kRulesMapMaxY; ++y)
                    if (x < kRulesMapMinX || IsWaterHex(x, y))
                        HexControlAt(x, y).owner = uint8_t(1 + k++ % 2);
            SetPlainSupplyFloods(plain != 0);
            SetUnitOffRailValues(side, 0);
            SetPlainSupplyFloods(false);
            result[plain] = TablesNow();
        }
        EXPECT_EQ(FirstDifference(result[0], result[1]), "") << "side " << side;
        int strays = 0;
        for (int x = 0; x <= kRulesMapMaxX; ++x)
            for (int y = kRulesMapMinY; y <= kRulesMapMaxY; ++y) {
                const int owner = HexControlAt(x, y).owner;
                if (x < kRulesMapMinX) {
                    strays += owner != 0;
                } else if (IsWaterHex(x, y)) {
                    owned += owner == GetOtherSide(side);
                    cleared += owner == 0;
                }
            }
        EXPECT_GT(cleared, 0) << "side " << side;
        EXPECT_EQ(strays, kRulesMapMaxY - kRulesMapMinY + 1) << "side " << side;
    }
    // The scenario's ports give Water hexes (the Soviet ones at the start).
    EXPECT_GT(owned, 0);
}

// The seasons the estimate treats apart: summer, the mud, the first winter
// (blizzard, with and without the reduced blizzard option; the planned
// values draw for units unfit for it) and the snow of March 1942.
struct Season_s {
    const char* name;
    int year, month, weather;
    bool reducedBlizzard;
};
constexpr Season_s kSeasons[] = {
    {"summer", 1941, 7, 0, false},
    {"mud", 1941, 10, kWeatherMud, false},
    {"blizzard", 1941, 12, kWeatherBlizzard, false},
    {"blizzard reduced", 1942, 1, kWeatherBlizzard, true},
    {"february", 1942, 2, kWeatherBlizzard, false},
    {"snow", 1942, 3, kWeatherSnow, false},
};

void SetSeason(const Season_s& s) {
    GameState_s& gs = gGameState;
    gs.year = int16_t(s.year);
    gs.month = int16_t(s.month);
    for (int zone = 0; zone < kWeatherZones; ++zone)
        gs.weather[zone] = uint8_t(s.weather);
    gs.options.words[kOptionBlockGlobal][kOptReducedBlizzard] = s.reducedBlizzard ? 1 : 0;
}

// The force totals with each unit's values gathered once against the plain
// form asking every value afresh: the same value table and the same draws,
// for both sides to move, in every season, on the scenario as it starts and
// after battles have worn units down and moved the front.
TEST_F(LandBattleReference, ForceTotalsMatchThePlainForm) {
    int winterUnits = 0, valued = 0;
    for (int side : {kSideAxis, kSideSoviet})
        for (int fought : {0, 1}) {
            PutStart();
            if (fought) {
                gGameState.playerSide = int16_t(side);
                const std::vector<Front_s> front = FrontHexes(side);
                ASSERT_GE(front.size(), 3u);
                for (size_t k = 0; k < 3; ++k)
                    FightHere(side, front[(k * 7919u + 5u) % front.size()], kAttackDeliberate,
                              60 + uint32_t(k), false);
            }
            gGameState.playerSide = int16_t(side);
            for (const Season_s& season : kSeasons) {
                SetSeason(season);
                std::vector<AiUnitValue_s> values[2];
                std::vector<TableDigest_s> tables[2];
                for (int plain : {0, 1}) {
                    SeedAllRandom(uint32_t(17 + side));
                    SetPlainForceTotals(plain != 0);
                    ComputeForceTotals();
                    SetPlainForceTotals(false);
                    values[plain].assign(std::begin(gAiUnitValues), std::end(gAiUnitValues));
                    tables[plain] = TablesNow();
                }
                for (int id = 0; id < kMaxUnits; ++id) {
                    ASSERT_EQ(values[0][size_t(id)].attack, values[1][size_t(id)].attack)
                        << season.name << " side " << side << " fought " << fought << " unit " << id;
                    ASSERT_EQ(values[0][size_t(id)].defence, values[1][size_t(id)].defence)
                        << season.name << " side " << side << " fought " << fought << " unit " << id;
                }
                EXPECT_EQ(FirstDifference(tables[0], tables[1]), "")
                    << season.name << " side " << side << " fought " << fought;
                for (int id = 1; id < kMaxUnits; ++id) {
                    valued += values[0][size_t(id)].attack > 0;
                    if (season.month == 12 && IsUnitInFirstWinterHex(id) && gUnits[id].player == kSideAxis)
                        ++winterUnits;
                }
            }
        }
    // The totals valued units, and the winter steps met Axis units.
    EXPECT_GT(valued, 10000);
    EXPECT_GT(winterUnits, 50);
}

// The force totals keep each unit's element sums from one run to the next:
// after each change to what the sums read (the elements, their experience
// and fatigue, the unit's morale and ammunition, its leaders, the cover of
// its hex, the side to move, the combat value mode, the unit's part of a
// divided formation, the formation and element tables) the next run agrees
// with the plain form, and the change reached the values.
// The carrier of the change that puts the picked units on one: the first
// picked unit of the run (a case run again starts with none).
int gHeldCarrier = 0;

TEST_F(LandBattleReference, KeptForceTotalsFollowEachChange) {
    gHeldCarrier = 0;
    gGameState.playerSide = kSideAxis;
    SetSeason(kSeasons[0]);
    std::vector<int> picked;
    int seen = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.hq >= 1 || u.x < 1 || !IsUnitOnMap(id) || u.sqd[0].u <= 0 || u.sqd[0].num < 4) continue;
        if (seen++ % 11 == 0) picked.push_back(id);
    }
    ASSERT_GT(picked.size(), 40u);
    const int elem = gUnits[picked[0]].sqd[0].u;
    const GroundElem_s elemBefore = gGroundElems[elem];
    const std::vector<ObType_s> obTypesBefore(std::begin(gObTypes), std::end(gObTypes));

    auto valuesNow = [](bool plain) {
        SeedAllRandom(23);
        SetPlainForceTotals(plain);
        ComputeForceTotals();
        SetPlainForceTotals(false);
        return std::vector<AiUnitValue_s>(std::begin(gAiUnitValues), std::end(gAiUnitValues));
    };
    auto sameValues = [](const std::vector<AiUnitValue_s>& a, const std::vector<AiUnitValue_s>& b) {
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(AiUnitValue_s)) == 0;
    };
    // From nothing kept (every unit's sums worked out), then from what that
    // run kept.
    ForgetKeptForceTotals();
    ASSERT_EQ(gGameState.cvMode, 0);
    std::vector<AiUnitValue_s> last = valuesNow(false);
    ASSERT_TRUE(sameValues(last, valuesNow(true)));
    ASSERT_TRUE(sameValues(last, valuesNow(false)));

    struct Change_s {
        const char* name;
        void (*apply)(int id);
    };
    const Change_s changes[] = {
        {"elements lost", [](int id) { gUnits[id].sqd[0].num = int16_t(gUnits[id].sqd[0].num / 2); }},
        {"elements disabled", [](int id) { gUnits[id].sqd[0].dis = int16_t(gUnits[id].sqd[0].num / 2); }},
        {"experience", [](int id) { gUnits[id].sqd[0].exp = uint8_t(gUnits[id].sqd[0].exp < 50 ? 80 : 20); }},
        {"fatigue", [](int id) { gUnits[id].sqd[0].fat = uint8_t(gUnits[id].sqd[0].fat < 100 ? 150 : 10); }},
        {"element swapped", [](int id) { std::swap(gUnits[id].sqd[0].u, gUnits[id].sqd[1].u); }},
        {"morale", [](int id) { gUnits[id].morale = int16_t(gUnits[id].morale < 50 ? 90 : 30); }},
        {"ammunition",
         [](int id) {
             gUnits[id].aNeed = std::max(gUnits[id].aNeed, 100);
             gUnits[id].ammo =
                 gUnits[id].ammo > gUnits[id].aNeed ? gUnits[id].aNeed / 4 : gUnits[id].aNeed * 2;
         }},
        {"leaders",
         [](int id) {
             for (int hq = gUnits[id].hhq, k = 0; IsUnitId(hq) && k < 10; hq = gUnits[hq].hhq, ++k)
                 if (IsLeaderId(gUnits[hq].leader)) {
                     Leader_s& l = gLeaders[gUnits[hq].leader];
                     l.land = uint8_t(l.land < 5 ? 9 : 1);
                     l.armor = uint8_t(l.armor < 5 ? 9 : 1);
                     l.morale = uint8_t(l.morale < 5 ? 9 : 1);
                 }
         }},
        {"hex fortified", [](int id) { HexControlAt(gUnits[id].x, gUnits[id].y).fortPoints = 200; }},
        {"side to move", [](int) { gGameState.playerSide = kSideSoviet; }},
        // Each picked unit sets the same mode (a toggle would undo itself
        // over an even number of picked units): from the scenario's 0 to 3.
        {"combat value mode", [](int) { gGameState.cvMode = 3; }},
        // Each picked unit becomes the last of three parts (a third of its
        // formation's elements make it whole).
        {"part of a unit", [](int id) { gUnits[id].subTo = int16_t(id); }},
        // The formation types of the picked units call for many more
        // elements in their first slot.
        {"formation table", [](int id) { ObTypeAt(gUnits[id].type).sqdNum[0] = 250; }},
        // The first picked unit's first element takes another type code
        // and more men.
        {"element table", nullptr},
        // Every picked unit but the first becomes a support unit off the
        // map, held by the first (a carrier, no HQ): their values count into
        // the carrier's too.
        {"held by a carrier",
         [](int id) {
             int& carrier = gHeldCarrier;
             if (carrier == 0 || gUnits[carrier].hq >= 1 || gUnits[carrier].x < 1) {
                 carrier = id;
                 return;
             }
             for (int t = 1; t < kMaxObTypes; ++t)
                 if (gObTypes[t].obClass == kObClassSupport) {
                     gUnits[id].type = int16_t(t);
                     break;
                 }
             gUnits[id].x = gUnits[id].y = 0;
             gUnits[id].hhq = int16_t(carrier);
         }},
    };
    int otherCode = 0;
    for (int id : picked)
        if (GroundElemAt(gUnits[id].sqd[0].u).type != elemBefore.type) {
            otherCode = GroundElemAt(gUnits[id].sqd[0].u).type;
            break;
        }
    for (const Change_s& change : changes) {
        if (change.apply == nullptr) {
            gGroundElems[elem].men = int16_t(gGroundElems[elem].men + 7);
            gGroundElems[elem].type = int16_t(otherCode);
        } else {
            for (int id : picked)
                change.apply(id);
        }
        const std::vector<AiUnitValue_s> fast = valuesNow(false);
        const std::vector<TableDigest_s> fastTables = TablesNow();
        const std::vector<AiUnitValue_s> plain = valuesNow(true);
        EXPECT_EQ(FirstDifference(fastTables, TablesNow()), "") << change.name;
        for (int id = 0; id < kMaxUnits; ++id) {
            ASSERT_EQ(fast[size_t(id)].attack, plain[size_t(id)].attack) << change.name << " unit " << id;
            ASSERT_EQ(fast[size_t(id)].defence, plain[size_t(id)].defence) << change.name << " unit " << id;
        }
        EXPECT_FALSE(sameValues(fast, last)) << change.name << " changed no value";
        last = fast;
    }
    // The first picked unit carries the others, which count.
    int carried = 0;
    for (int id : picked)
        carried += gUnits[id].x < 1 && gUnits[id].hhq == picked[0] && IsUnitOnMap(id);
    EXPECT_GT(carried, 20);
    gGroundElems[elem] = elemBefore;
    std::copy(obTypesBefore.begin(), obTypesBefore.end(), gObTypes);
}

// The leader checks of the fire rounds with the climbs kept per unit and
// check against each roll climbing afresh: the same answers and the same
// draws for every unit on the map, rolled repeatedly in an interleaved
// order, for both sides.
TEST_F(LandBattleReference, KeptLeaderClimbsRollAsFreshClimbs) {
    using Roll = bool (*)(int);
    const Roll rolls[] = {RollLeaderInfantryCheck, RollLeaderMechCheck, RollLeaderInitiativeCheck,
                          RollLeaderMoraleCheck,   RollLeaderAirCheck,  RollLeaderNavalCheck};
    std::vector<int> units;
    for (int id = 1; id < kMaxUnits; ++id)
        if (IsUnitOnMap(id)) units.push_back(id);
    ASSERT_GT(units.size(), 1000u);
    for (int side : {kSideAxis, kSideSoviet}) {
        gGameState.playerSide = int16_t(side);
        std::vector<uint8_t> answers[2];
        std::vector<TableDigest_s> tables[2];
        for (int kept : {0, 1}) {
            SeedAllRandom(uint32_t(31 + side));
            const HqCpExcessMemo_c excessMemo;
            std::unique_ptr<LeaderRollMemo_c> memo(kept ? new LeaderRollMemo_c : nullptr);
            for (int pass = 0; pass < 3; ++pass)
                for (size_t k = 0; k < units.size(); ++k)
                    for (size_t r = 0; r < std::size(rolls); ++r)
                        answers[kept].push_back(
                            rolls[(r + k + size_t(pass)) % std::size(rolls)](units[k]) ? 1 : 0);
            memo.reset();
            tables[kept] = TablesNow();
        }
        ASSERT_EQ(answers[0], answers[1]) << "side " << side;
        EXPECT_EQ(FirstDifference(tables[0], tables[1]), "") << "side " << side;
        const auto passed = std::count(answers[0].begin(), answers[0].end(), 1);
        EXPECT_GT(passed, 100) << "side " << side;
        EXPECT_LT(size_t(passed), answers[0].size() - 100) << "side " << side;
    }
}

// Each estimate alone, for every flag the computer opponent and the unit
// panel ask with, against the step-by-step form: the same value for every
// unit and the same draws over the whole table.
TEST_F(LandBattleReference, UnitEstimatesMatchThePlainForm) {
    for (const Season_s& season : {kSeasons[0], kSeasons[2], kSeasons[5]})
        for (int side : {kSideAxis, kSideSoviet}) {
            PutStart();
            gGameState.playerSide = int16_t(side);
            SetSeason(season);
            std::vector<int32_t> values[2];
            std::vector<TableDigest_s> tables[2];
            for (int plain : {0, 1}) {
                SeedAllRandom(5);
                for (int id = 0; id < kMaxUnits; ++id)
                    for (int flags = 0; flags < 8; ++flags) {
                        const bool asDefender = flags & 1, forSideTotal = flags & 2, display = flags & 4;
                        values[plain].push_back(
                            plain ? ComputeUnitCombatValuePlain(id, asDefender, forSideTotal, display)
                                  : ComputeUnitCombatValue(id, asDefender, forSideTotal, display));
                    }
                tables[plain] = TablesNow();
            }
            for (size_t i = 0; i < values[0].size(); ++i)
                ASSERT_EQ(values[0][i], values[1][i])
                    << season.name << " side " << side << " unit " << i / 8 << " flags " << i % 8;
            EXPECT_EQ(FirstDifference(tables[0], tables[1]), "") << season.name << " side " << side;
            EXPECT_GT(std::count_if(values[0].begin(), values[0].end(), [](int32_t v) { return v > 0; }),
                      5000);
        }
}

} // namespace
