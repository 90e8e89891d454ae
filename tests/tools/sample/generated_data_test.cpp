// The generated sample scenarios hold what the rules derive, so that a new
// game opens as the rules intend: the check names stale values, every unit
// starts with the stocks it needs, Soviet defenders fire back on the first
// turn, the zones of control are in place before the first step, rail moves
// are possible on turn 1 and an upgrade names its new type in full.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "ground/battle/battle_books.h"
#include "ground/attacks/land_attack.h"
#include "ground/move/entry_cost.h"
#include "ground/move/stack_orders.h"
#include "ground/move/strategic_path.h"
#include "ground/zoc/zone_control.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_cache.h"
#include "tools/fixture_builder.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"
#include "state/game/date_advance.h"
#include "turn/supply/supply_network.h"
#include "turn/unit_events/unit_upgrades.h"

namespace {

class GeneratedData : public ::testing::Test {
  protected:
    TempDir_c dir;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    }

    std::string Scenario(const std::string& name) const { return dir.File("dat/scen/" + name + ".scn"); }

    // orvane-tool check on FILE; out receives what it prints.
    int Check(const std::string& file, std::string& out, bool derived = false) {
        std::vector<std::string> args{"--data", dir.Path(), file};
        if (derived) args.push_back("--derived");
        testing::internal::CaptureStdout();
        const int rc = ToolRunCommand("check", args);
        out = testing::internal::GetCapturedStdout();
        return rc;
    }

    // The scenario's tables as the file holds them, no game set up.
    void LoadStored(const std::string& file) {
        std::string error;
        ASSERT_TRUE(ToolPrepareGameSession(dir.Path(), nullptr, error)) << error;
        gActiveScreenId = kScreenLoad;
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(file).c_str(), false, false));
    }

    // A new game of the scenario from the seed, loaded as the game loads it.
    void NewGame(const std::string& scenario, uint32_t seed) { NewGameIn(dir, scenario, seed); }
    static void NewGameIn(const TempDir_c& data, const std::string& scenario, uint32_t seed) {
        const std::string save = data.File(scenario + "-" + std::to_string(seed) + ".sav");
        ASSERT_EQ(ToolRunCommand("newgame",
                                 {"--data", data.Path(), scenario, save, "--seed", std::to_string(seed)}),
                  0);
        std::string error;
        ASSERT_TRUE(ToolPrepareGameSession(data.Path(), &seed, error)) << error;
        ASSERT_TRUE(ToolLoadSavedGame(save, error)) << error;
        ASSERT_EQ(gGameState.turn, 1);
        ASSERT_EQ(gGameState.playerSide, kSideAxis);
    }
};

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(GeneratedData, CheckNamesZeroedNeedsAndClearedZoneBits) {
    std::string out;
    for (const char* name : {kSampleScenarioFile, kWinterScenarioFile})
        EXPECT_EQ(Check(Scenario(name), out), 0) << name << ":\n" << out;

    ASSERT_NO_FATAL_FAILURE(LoadStored(Scenario(kSampleScenarioFile)));
    int first = 0, needing = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        if (gUnits[id].sNeed <= 0) continue;
        if (!first) first = id;
        ++needing;
        gUnits[id].sNeed = 0;
    }
    ASSERT_GT(needing, 20);
    const std::string name = UnitFullName(first);
    FixtureWorld_c w;
    const std::string noNeeds = dir.File("no-needs.scn");
    ASSERT_TRUE(w.SaveScenario(noNeeds));
    EXPECT_EQ(Check(noNeeds, out), kToolFailed);
    EXPECT_NE(out.find("unit " + std::to_string(first) + " \"" + name + "\" sNeed: stored 0, recomputed "),
              std::string::npos)
        << out;
    EXPECT_EQ(CountOf(out, "sNeed: stored 0"), 8) << out;
    EXPECT_NE(out.find("... " + std::to_string(needing - 8) + " more of sNeed differ"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("zoc"), std::string::npos) << out;

    ASSERT_NO_FATAL_FAILURE(LoadStored(Scenario(kSampleScenarioFile)));
    std::vector<std::string> cleared;
    for (int x = 0; x < kMapDim; ++x)
        for (int y = 0; y < kMapDim; ++y) {
            uint8_t& zoc = gHexControl[x * kMapDim + y].zoc;
            if (zoc == 0) continue;
            cleared.push_back("hex (" + std::to_string(x) + ", " + std::to_string(y) +
                              ") zoc: stored 0, recomputed " + std::to_string(zoc));
            zoc = 0;
        }
    ASSERT_GT(cleared.size(), 100u); // both fronts' zones
    const std::string noZones = dir.File("no-zones.scn");
    ASSERT_TRUE(w.SaveScenario(noZones));
    EXPECT_EQ(Check(noZones, out), kToolFailed);
    EXPECT_NE(out.find(cleared[0]), std::string::npos) << out;
    EXPECT_NE(out.find("... " + std::to_string(cleared.size() - 8) + " more of zoc differ"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Need"), std::string::npos) << out;
}

TEST_F(GeneratedData, ANewBorderGameStocksEveryUnitThatNeedsSuppliesOrAmmunition) {
    ASSERT_NO_FATAL_FAILURE(NewGame(kSampleScenarioFile, 5));
    std::map<int, int> checked; // by side
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x <= 0) continue;
        if (u.sNeed > 0) {
            EXPECT_GT(u.sup, 0) << UnitFullName(id) << " needs " << u.sNeed << " lbs of supplies";
        }
        if (u.aNeed > 0) {
            EXPECT_GT(u.ammo, 0) << UnitFullName(id) << " needs " << u.aNeed << " lbs of ammunition";
        }
        if (u.sNeed > 0 || u.aNeed > 0) ++checked[u.player];
    }
    EXPECT_GT(checked[kSideAxis], 40);
    EXPECT_GT(checked[kSideSoviet], 40);
}

// The Soviet hex that most Axis combat units stand next to (the first such
// in map order).
HexXY_s MostThreatenedSovietHex() {
    HexXY_s best{0, 0};
    int bestCount = 0;
    for (int x = 1; x < kMapDim; ++x)
        for (int y = 0; y < kMapDim; ++y) {
            const int first = GetFirstUnitInHex(x, y);
            if (first <= 0 || gUnits[first].player != kSideSoviet || !IsCombatUnit(first)) continue;
            int count = 0;
            for (int id = 1; id < gUnitCount; ++id) {
                const Unit_s& u = gUnits[id];
                count += u.type != 0 && u.x > 0 && u.player == kSideAxis && u.hq == 0 && IsCombatUnit(id) &&
                         HexDistance(u.x, u.y, x, y) == 1;
            }
            if (count > bestCount) {
                bestCount = count;
                best = {x, y};
            }
        }
    return best;
}

// Hits that the side's weapons scored in the battle.
int HitsBy(int battle, int side) {
    int hits = 0;
    for (const WeaponStat_s& w : gBattleStats[battle].weapons[side - 1])
        for (const auto& kind : w.hits)
            for (int16_t n : kind)
                hits += n;
    return hits;
}

// The opening deliberate attack on the Soviet hex most Axis units stand next
// to; answers the hits scored by the attackers' and by the defenders' weapons.
// With emptyStocks the defenders hold no supplies and no ammunition, as the
// new game left them when the scenario carried no needs.
std::pair<int, int> OpeningAttackHits(bool emptyStocks) {
    const HexXY_s target = MostThreatenedSovietHex();
    EXPECT_GT(target.x, 0);
    if (emptyStocks)
        for (int id = GetFirstUnitInHex(target.x, target.y); id > 0; id = gUnits[id].next)
            gUnits[id].sup = gUnits[id].ammo = 0;
    GameState_s& gs = gGameState;
    gs.mapMode = kMapModeNormal;
    gs.attackType = 2;
    gs.attackerSide = kSideAxis;
    gs.defenderSide = 0;
    ToolListAttackers(target.x, target.y, true);
    EXPECT_GT(gs.attackers.count, 1);
    const int battle = FindFreeBattleRecord();
    ResolveLandAttack(kSideAxis, 0, target.x, target.y);
    EXPECT_EQ(gBattles[battle].x, target.x);
    return {HitsBy(battle, kSideAxis), HitsBy(battle, kSideSoviet)};
}

TEST_F(GeneratedData, SovietDefendersOfAnOpeningDeliberateAttackFireBack) {
    int total = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        ASSERT_NO_FATAL_FAILURE(NewGame(kSampleScenarioFile, seed));
        const auto [attackers, defenders] = OpeningAttackHits(false);
        ASSERT_NO_FATAL_FAILURE(NewGame(kSampleScenarioFile, seed));
        const auto [attackersEmpty, defendersEmpty] = OpeningAttackHits(true);
        std::printf("seed %u: attackers hit %d times, defenders %d (%d and %d with empty stocks)\n", seed,
                    attackers, defenders, attackersEmpty, defendersEmpty);
        // The defenders fire back on every seed; without ammunition they
        // hardly fire: the stocks make the difference. (How often they hit
        // differs much from seed to seed, so no floor above that is asked
        // for.)
        EXPECT_GT(defenders, 0) << "seed " << seed;
        EXPECT_LT(defendersEmpty * 4, defenders) << "seed " << seed;
        total += defenders - defendersEmpty;
    }
    EXPECT_GT(total, 0);
}

// The entry cost of every step the side to move's units can take.
std::vector<int> FirstStepCosts() {
    std::vector<int> costs;
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x <= 0 || u.player != gGameState.playerSide) continue;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (GetHexNeighbour(u.x, u.y, d, &nx, &ny))
                costs.push_back(GetAdjacentHexEntryCost(id, nx, ny, true));
        }
    }
    return costs;
}

TEST_F(GeneratedData, AWinterUnitsFirstStepCostsWhatItCostsOnceTheZonesAreRecomputed) {
    ASSERT_NO_FATAL_FAILURE(NewGame(kWinterScenarioFile, 3));
    const std::vector<int> asStarted = FirstStepCosts();
    ASSERT_GT(asStarted.size(), 100u);
    RefreshZocForSide(kSideAxis);
    RefreshZocForSide(kSideSoviet);
    EXPECT_EQ(FirstStepCosts(), asStarted);
    // The zones count: without them some first steps would cost less.
    for (HexControl_s& hc : gHexControl)
        hc.zoc = 0;
    const std::vector<int> withoutZones = FirstStepCosts();
    int cheaper = 0;
    for (size_t i = 0; i < asStarted.size(); ++i)
        cheaper += withoutZones[i] < asStarted[i];
    EXPECT_GT(cheaper, 0);
}

TEST_F(GeneratedData, ARailMoveIsPossibleOnTurnOne) {
    // The full-size scenario: its Axis rail carries supply behind most of the
    // front (the sample's is broken near its sources on purpose).
    TempDir_c big;
    std::string error;
    ASSERT_TRUE(WriteBigScenarioDataSet(big.Path(), kDefaultSampleSeed, error)) << error;
    ASSERT_NO_FATAL_FAILURE(NewGameIn(big, kBigScenarioFile, 3));
    GameState_s& gs = gGameState;
    const int32_t capacity = gs.railCapacity;
    ASSERT_GT(capacity, 0);
    gs.mapMode = kMapModeRailMove;
    // The first Axis division on its rail net that can reach a free rail hex
    // at least five hexes off.
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x <= 0 || u.player != kSideAxis || u.hq != 0 || HexAt(u.x, u.y).railAxis == 0)
            continue;
        const int32_t net = SupplyGridAt(u.x, u.y);
        // Off the rail net, or held back by the opening week's rules.
        if (net < 1 || net > 999 || u.move <= 0) continue;
        EXPECT_EQ(u.curStrat, 100) << UnitFullName(id);
        UnitList_s& sel = gs.selection;
        sel = UnitList_s{};
        sel.ids[0] = int16_t(id);
        sel.flags[0] = 1;
        sel.count = 1;
        sel.x = u.x;
        sel.y = u.y;
        FindStrategicMovePath(u.x, u.y, -1, -1, nullptr, kMovePathMax);
        HexXY_s to{0, 0};
        for (int x = 1; x < kMapDim && !to.x; ++x)
            for (int y = 0; y < kMapDim && !to.x; ++y)
                if (HexDistance(u.x, u.y, x, y) >= 5 && GetStrategicCellBudget(x, y) >= 1 &&
                    HexAt(x, y).railAxis != 0 && GetFirstUnitInHex(x, y) <= 0)
                    to = {x, y};
        if (!to.x) continue;
        int32_t selX = 0, selY = 0;
        EXPECT_TRUE(OrderSelectedStackMove(to.x, to.y, &selX, &selY)) << UnitFullName(id);
        EXPECT_EQ(gUnits[id].x, to.x);
        EXPECT_EQ(gUnits[id].y, to.y);
        EXPECT_EQ(gUnits[id].loaded, 1);
        EXPECT_LT(gs.railCapacity, capacity);
        return;
    }
    ADD_FAILURE() << "no Axis division could move by rail on turn 1";
}

TEST_F(GeneratedData, AnUpgradeNamesTheNewTypeInFull) {
    ASSERT_NO_FATAL_FAILURE(NewGame(kWinterScenarioFile, 3));
    int unit = 0;
    for (int id = 1; id < gUnitCount && !unit; ++id)
        if (gUnits[id].player == kSideSoviet && gUnits[id].x > 0 && gUnits[id].hq == 0 &&
            ObTypeAt(gUnits[id].type).upgrade > 0)
            unit = id;
    ASSERT_GT(unit, 0);
    const std::string before = UnitFullName(unit);
    const int later = ObTypeAt(gUnits[unit].type).upgrade;
    // The new type is out from the second turn.
    AdvanceTurnDate();
    ClearEventMessages(true);
    ASSERT_TRUE(UpgradeUnitType(unit, later, false));
    std::vector<std::string> texts;
    for (const EventMsg_s& m : gEventMsgs) {
        if (m.category == 0) break;
        texts.push_back(EngUtf16ToUtf8(m.text));
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], before + " was upgraded to Soviet Dec 1941 Rifle Division");
}

// The winter's rifle divisions start on a type whose successor comes out a
// few days after the start: the upgrade step leaves them on the first turn
// (so the scenario checker finds them current) and changes them from the
// second turn on.
TEST_F(GeneratedData, TheWinterRifleDivisionsUpgradeFromTheSecondTurnOn) {
    ASSERT_NO_FATAL_FAILURE(NewGame(kWinterScenarioFile, 3));
    GameState_s& gs = gGameState;
    gs.playerSide = kSideSoviet;
    BuildSupplyGrids();
    std::vector<int> divisions;
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player == kSideSoviet && u.x > 0 && u.hq == 0 && ObTypeAt(u.type).upgrade > 0 &&
            UnitFullNameContains(id, "Rifle Division"))
            divisions.push_back(id);
    }
    ASSERT_GT(divisions.size(), 10u);
    const int older = gUnits[divisions[0]].type;
    const auto upgraded = [&] {
        int n = 0;
        for (int id : divisions)
            n += gUnits[id].type != older;
        return n;
    };
    // Each try draws every unit's roll anew.
    for (int i = 0; i < 10; ++i)
        UpgradeUnitTypes(kSideSoviet);
    EXPECT_EQ(upgraded(), 0) << gs.day << "." << gs.month << "." << gs.year;
    AdvanceTurnDate();
    ASSERT_EQ(gs.month, 12);
    for (int i = 0; i < 10; ++i)
        UpgradeUnitTypes(kSideSoviet);
    EXPECT_GT(upgraded(), 0);
}

} // namespace
