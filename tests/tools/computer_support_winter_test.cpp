// The computer's support operations of both sides and the Soviet whole-army
// steps on the generated winter scenario, by direct calls: the saved result
// passes orvane-tool check, two runs from one save and seed save the same
// bytes, and the shaped cases of the scenario come out as the rules say.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ai/orders/hq_support.h"
#include "ai/orders/soviet_forces.h"
#include "ai/values/ai_tables.h"
#include "engine/text/utf.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_computer_support.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

int ToolCmdNewGame(const std::vector<std::string>& args);

namespace {

constexpr uint32_t kSeed = 11;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ids of the side's HQs of a level on the map.
std::vector<int> Hqs(int side, int level) {
    std::vector<int> out;
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].player == side && gUnits[id].hq == level && gUnits[id].x > 0) out.push_back(id);
    return out;
}

std::vector<int> Named(const char* text) {
    std::vector<int> out;
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].type > 0 && UnitNameContains(id, text)) out.push_back(id);
    return out;
}

// Each side's support operations, as a computer turn of that side runs
// them, then the Soviet whole-army steps.
void RunComputerSupport() {
    // A defensive posture on the second turn: no attachment is refused for
    // the first turn's sake or held back for an attack.
    gAiPosture = 0;
    if (gGameState.turn < 2) gGameState.turn = 2;
    for (int side : {kSideAxis, kSideSoviet}) {
        gGameState.playerSide = int16_t(side);
        ClearHqTallies();
        for (int army : Hqs(side, kHqArmy))
            FillHqSupportBasic(army);
        for (int corps : Hqs(side, kHqCorps))
            FillHqSupportFull(corps);
        DistributeSupportUnitsToHqs(side);
        RefitUnitsWithOffMapSuperior(side);
        if (side == kSideAxis) {
            AddGermanSupportBattalions();
            AssignGermanSupportFamily();
        } else {
            AssignSovietSupportFamily();
            BuildSovietMobileForces();
            BuildSovietRifleForces();
            AiDisbandSovietCorpsHqs();
        }
    }
    // The next logistics phase sets every unit's movement points afresh; a
    // unit that changed HQ carries move -1 until then.
    SetUnitMovementPoints(-1);
}

class ComputerSupportOnWinter : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir_c>();
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir_->Path(), kDefaultSampleSeed, error)) << error;
        ASSERT_EQ(ToolCmdNewGame({"--data", dir_->Path(), kWinterScenarioFile, dir_->File("W0.sav"), "--seed",
                                  "3", "--ai", "both"}),
                  0);
        for (const char* out : {"W1.sav", "W1b.sav"}) {
            ASSERT_NO_FATAL_FAILURE(Load("W0.sav"));
            if (out == std::string("W1.sav")) Remember();
            SeedAllRandom(kSeed);
            RunComputerSupport();
            ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(dir_->File(out)).c_str())) << out;
        }
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static void Load(const char* name) {
        gActiveScreenId = kScreenLoad;
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(dir_->File(name)).c_str(), true, false)) << name;
    }
    // The shaped cases as the start holds them.
    static void Remember() {
        brigades_ = Named((std::string(kSampleWinterBrigadeName) + " Rifle Brigade").c_str());
        worn_ = Named((std::string(kSampleUnreadySupportName) + " Artillery Regiment").c_str());
    }
    static inline std::unique_ptr<TempDir_c> dir_;
    static inline std::vector<int> brigades_, worn_;
};

TEST_F(ComputerSupportOnWinter, TheResultPassesTheCheckAndRepeatsByteForByte) {
    EXPECT_EQ(ToolRunCommand("check", {"--data", dir_->Path(), dir_->File("W1.sav")}), 0);
    const std::string a = ReadAll(dir_->File("W1.sav")), b = ReadAll(dir_->File("W1b.sav"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "two runs from one save and seed differ";
    EXPECT_FALSE(a == ReadAll(dir_->File("W0.sav"))) << "the operations changed nothing";
}

TEST_F(ComputerSupportOnWinter, ShapedCasesComeOutAsTheRulesSay) {
    ASSERT_EQ(brigades_.size(), 2u);
    ASSERT_EQ(worn_.size(), 4u);
    HqTallyOf(1).onMap = 7;
    ASSERT_NO_FATAL_FAILURE(Load("W1.sav"));
    EXPECT_EQ(HqTallyOf(1).onMap, 0) << "a load empties the HQ tallies";
    // Late November 1941: the two brigades of one hex are one rifle division.
    EXPECT_TRUE(UnitNameContains(brigades_[0], "Rifle Division"));
    EXPECT_EQ(gUnits[brigades_[1]].type, 0);
    // The Axis army's worn regiments went home to the O.K.H.; the Soviet
    // ones, which the attachment rules keep (their names pass no "Corps"
    // test), stay with their army.
    const int okh = FindUnitByName("O.K.H.");
    for (int id : worn_) {
        const Unit_s& u = gUnits[id];
        if (u.player == kSideAxis)
            EXPECT_EQ(u.hhq, okh) << id;
        else
            EXPECT_EQ(gUnits[u.hhq].hq, kHqArmy) << id;
    }
    // Every HQ of the fills is marked.
    for (int side : {kSideAxis, kSideSoviet}) {
        for (int army : Hqs(side, kHqArmy))
            EXPECT_LE(gUnits[army].combatSupport, -2) << army;
    }
}

} // namespace
