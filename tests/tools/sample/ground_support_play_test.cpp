// Ground support in a seeded game played as people play it: the sample
// scenario with neither side under the computer, each side in turn sending
// its units against every enemy hex next to them, an attack ordered as
// orvane-tool attack orders it, and then ending its turn. The battle records
// tell which side's planes flew strikes over each battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "air/missions/mission_report.h"
#include "engine/text/utf.h"
#include "ground/attacks/land_attack.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"
#include "turn/flow/headless_play.h"

namespace {

constexpr uint32_t kFrontSeed = 5;
constexpr int kFrontTurns = 3;

// The hexes of the other side's units next to a combat unit of the side to
// move, each once, in the order of the units that hold them.
std::vector<std::pair<int, int>> FrontHexes() {
    const int side = gGameState.playerSide;
    std::vector<std::pair<int, int>> hexes;
    for (int d = 1; d < kMaxUnits; ++d) {
        const Unit_s& e = gUnits[d];
        if (e.type == 0 || e.x <= 0 || e.player != GetOtherSide(side)) continue;
        bool near = false;
        for (int a = 1; a < kMaxUnits && !near; ++a) {
            const Unit_s& u = gUnits[a];
            near = u.type != 0 && u.x > 0 && u.player == side && u.hq == 0 &&
                   HexDistance(u.x, u.y, e.x, e.y) == 1;
        }
        const std::pair<int, int> hex{e.x, e.y};
        if (near && std::find(hexes.begin(), hexes.end(), hex) == hexes.end()) hexes.push_back(hex);
    }
    return hexes;
}

// What the battles of the game showed, by defending side.
struct Defences_s {
    int battles[3] = {};
    int supported[3] = {}; // battles in which the defender's planes flew strikes
    // The air HQs credited with those strikes that are not air HQs of the
    // defending side.
    std::vector<std::string> strayHqs;
};

class GroundSupportInPlay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir_c>();
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir_->Path(), kDefaultSampleSeed, error)) << error;
        const std::string start = dir_->File("G0.sav");
        ASSERT_EQ(ToolCmdNewGame({"--data", dir_->Path(), kSampleScenarioFile, start, "--seed",
                                  std::to_string(kFrontSeed), "--ai", "none"}),
                  0);
        const uint32_t seed = kFrontSeed;
        ASSERT_TRUE(ToolPrepareGameSession(dir_->Path(), &seed, error)) << error;
        gActiveScreenId = kScreenLoad;
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(start).c_str(), true, false));
        HeadlessPlay_s play;
        play.wantedSideTurns = 2 * kFrontTurns + 1;
        for (int sideTurn = 0; sideTurn < 2 * kFrontTurns; ++sideTurn) {
            // The side's logistics phase runs first; then it gives orders.
            while (gGameState.turnState != kTurnStateOrders) {
                const HeadlessStep_e step = StepHeadlessPlay(play);
                ASSERT_TRUE(step == HeadlessStep_e::Going || step == HeadlessStep_e::SideTurn) << int(step);
            }
            ASSERT_NO_FATAL_FAILURE(AttackAlongTheFront());
            HeadlessStep_e step;
            do
                step = StepHeadlessPlay(play);
            while (step == HeadlessStep_e::Going);
            ASSERT_EQ(step, HeadlessStep_e::SideTurn);
        }
        played_ = true;
    }
    static void TearDownTestSuite() { dir_.reset(); }
    void SetUp() override { ASSERT_TRUE(played_) << "the game could not be set up or played"; }

    // A hasty attack on every enemy hex along the front that still holds the
    // enemy when its turn comes.
    static void AttackAlongTheFront() {
        const int side = gGameState.playerSide;
        const int defender = GetOtherSide(side);
        ASSERT_TRUE(defender == kSideAxis || defender == kSideSoviet);
        for (const auto& [x, y] : FrontHexes()) {
            if (ListSideUnitsInHex(x, y, defender) == 0) continue;
            const int slot = FindFreeBattleRecord();
            ToolPrepareAttack(x, y, false);
            ResolveLandAttack(side, 0, x, y);
            const Battle_s& b = gBattles[slot];
            if (b.x != x || b.y != y || b.result < 0) continue; // no unit could attack
            ++seen_.battles[defender];
            // Strike planes of side 1, then of side 2, follow the escorts,
            // sweeps and patrols.
            if (b.supportMissionValues[6 + defender - 1] <= 0) continue;
            ++seen_.supported[defender];
            const int hq = gMissionAirHq[defender];
            if (!IsUnitId(hq) || !IsAirHq(hq) || gUnits[hq].player != defender)
                seen_.strayHqs.push_back(IsUnitId(hq) ? gUnits[hq].name : "none");
        }
    }

    static inline std::unique_ptr<TempDir_c> dir_;
    static inline Defences_s seen_;
    static inline bool played_ = false;
};

// Each side defends in some battles, and in some of them its own planes
// come to its help, flown for the air HQ over the defenders' bases.
TEST_F(GroundSupportInPlay, BothSidesDefendersGetGroundSupport) {
    for (int side : {kSideAxis, kSideSoviet}) {
        SCOPED_TRACE(side == kSideAxis ? "Axis defending" : "Soviet defending");
        EXPECT_GT(seen_.battles[side], 0);
        EXPECT_GT(seen_.supported[side], 0);
    }
    EXPECT_TRUE(seen_.strayHqs.empty()) << "credited to " << seen_.strayHqs.front();
}

} // namespace
