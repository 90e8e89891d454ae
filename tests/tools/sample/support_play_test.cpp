// Support units through a played game: the sample scenario played for 20
// turns by the computer on both sides with the invariants checked after
// every side turn (orvane-tool play --check). The end save shows the
// distribution's work: worn-out support units have gone home to the O.K.H.
// and STAVKA, and no HQ that exchanges support units holds more ready ones
// of a type than it wants or its level's quota allows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "forces/organisation/support_moves.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_data.h"

int ToolCmdNewGame(const std::vector<std::string>& args);
int ToolCmdPlay(const std::vector<std::string>& args);

namespace {

constexpr int kSupportTurns = 20;
constexpr int kEarlyTurns = 2;
// The delay of a unit merged away by the computer: it never arrives again.
constexpr int kMergedAwayDelay = 1300;

int HighCommand(int side) {
    return FindUnitByName(side == kSideAxis ? "O.K.H." : "STAVKA");
}

// Worn as the moves judge it: a German unit not ready, a Soviet one weak.
bool IsWornSupportUnit(int id) {
    const Unit_s& u = gUnits[id];
    if (u.type <= 0 || u.x > 0 || !IsSupportUnit(id)) return false;
    return (u.nat == kNationGermany && !IsUnitReady(id)) || (u.nat == kNationSoviet && IsUnitWeak(id));
}

class SupportUnitsInPlay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir_c>();
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir_->Path(), kDefaultSampleSeed, error)) << error;
        const std::string start = dir_->File("G0.sav");
        ASSERT_EQ(ToolCmdNewGame(
                      {"--data", dir_->Path(), kSampleScenarioFile, start, "--seed", "3", "--ai", "both"}),
                  0);
        ASSERT_NO_FATAL_FAILURE(Load("G0.sav"));
        for (int side : {kSideAxis, kSideSoviet})
            wornAway_[side] = WornSupportUnitsAwayFromHome(side);
        for (int side : {kSideAxis, kSideSoviet})
            for (int id : wornAway_[side])
                startNames_[id] = std::string(FieldText(gUnits[id].name));
        // Two turns first: the worn units' way home is seen before the
        // replacement phases refit them there; then the rest of the game.
        playResult_ = ToolCmdPlay({"--data", dir_->Path(), start, "--turns", std::to_string(kEarlyTurns),
                                   "--out", dir_->File("G2.sav"), "--seed", "3", "--check"});
        if (playResult_ != 0) return;
        playResult_ = ToolCmdPlay({"--data", dir_->Path(), dir_->File("G2.sav"), "--turns",
                                   std::to_string(kSupportTurns - kEarlyTurns), "--out",
                                   dir_->File("G20.sav"), "--seed", "3", "--check"});
    }
    static void TearDownTestSuite() { dir_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(dir_);
        ASSERT_EQ(playResult_, 0) << "the play with checks after every side turn failed";
        ASSERT_NO_FATAL_FAILURE(Load("G20.sav"));
    }
    static void Load(const char* name) {
        gActiveScreenId = kScreenLoad;
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(dir_->File(name)).c_str(), true, false)) << name;
    }
    static inline std::unique_ptr<TempDir_c> dir_;
    static inline int playResult_ = -1;
    // The worn support units of the start, by side, that stand under an HQ
    // other than their high command.
    static inline std::vector<int> wornAway_[3];
    // Their names at the start: a record a merge freed may hold a new unit
    // later on.
    static inline std::map<int, std::string> startNames_;

    static std::vector<int> WornSupportUnitsAwayFromHome(int side) {
        std::vector<int> away;
        for (int id = 1; id < kMaxUnits; ++id)
            if (gUnits[id].player == side && IsWornSupportUnit(id) && gUnits[id].hhq != HighCommand(side))
                away.push_back(id);
        return away;
    }
    // Each of the start's worn units stands under its high command, unless
    // the computer's merges (MergeAiUnits) parked it there into a unit of
    // its type: merged units leave play (and their records may be taken by
    // units raised later), and the unit that took their elements may be
    // worn no longer. Some stay at home as they are.
    static void ExpectWornUnitsOfTheStartAtHome(const char* save) {
        int home = 0;
        for (int side : {kSideAxis, kSideSoviet})
            for (int id : wornAway_[side]) {
                const Unit_s& u = gUnits[id];
                if (u.hhq == 0 && u.x == 0 && u.delay >= kMergedAwayDelay) continue;
                if (u.type == 0 || std::string(FieldText(u.name)) != startNames_[id]) continue;
                EXPECT_EQ(u.hhq, HighCommand(side))
                    << save << ": " << FieldText(u.name) << " stands under "
                    << (IsUnitId(u.hhq) ? FieldText(gUnits[u.hhq].name) : std::string("no HQ"));
                home += IsWornSupportUnit(id) && u.hhq == HighCommand(side);
            }
        EXPECT_GT(home, 0) << save << ": no worn unit of the start is at home";
    }
};

// Fails for each worn unit under an HQ that exchanges support units (those
// at home with the high commands stay there to refit).
void ExpectNoWornUnitUnderAnExchangingHq() {
    for (int side : {kSideAxis, kSideSoviet}) {
        const int top = HighCommand(side);
        EXPECT_GT(top, 0);
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != side || !IsWornSupportUnit(id)) continue;
            if (top > 0 && u.hhq == top) continue;
            const int hq = SuperiorHqUnit(id);
            if (hq <= 0) continue;
            const Unit_s& h = gUnits[hq];
            // An HQ out of supply, frozen or off the map keeps its worn units.
            if (h.hq < 1 || h.hq > 4 || h.inSupply == 0 || h.frozen != 0 || h.x <= 0 || h.player != side)
                continue;
            ADD_FAILURE() << FieldText(u.name) << " is worn out under " << FieldText(h.name);
        }
    }
}

TEST_F(SupportUnitsInPlay, WornSupportUnitsStandAtHomeWithTheHighCommandsFromTurnTwo) {
    // The sample's worn battalions under the first armies hold guns that no
    // pool has, so no replacement phase mends them before the moves look.
    for (int side : {kSideAxis, kSideSoviet})
        EXPECT_FALSE(wornAway_[side].empty())
            << "side " << side << " starts with no worn unit away from home";
    ExpectWornUnitsOfTheStartAtHome("G20.sav");
    ASSERT_NO_FATAL_FAILURE(Load("G2.sav"));
    ExpectWornUnitsOfTheStartAtHome("G2.sav");
}

TEST_F(SupportUnitsInPlay, NoWornOutSupportUnitStaysUnderAnHqThatExchangesThem) {
    ExpectNoWornUnitUnderAnExchangingHq();
    ASSERT_NO_FATAL_FAILURE(Load("G2.sav"));
    ExpectNoWornUnitUnderAnExchangingHq();
}

TEST_F(SupportUnitsInPlay, NoHqHoldsMoreReadySupportUnitsThanItWants) {
    int checked = 0;
    for (int hq = 1; hq < kMaxUnits; ++hq) {
        const Unit_s& h = gUnits[hq];
        if (h.type <= 0 || h.hq < 2 || h.hq > 4 || h.combatSupport < 0 || h.inSupply == 0 || h.frozen != 0 ||
            h.x <= 0)
            continue;
        const int s = SuperiorHqUnit(hq);
        if (s <= 0 || gUnits[s].combatSupport < 0 || gUnits[s].inSupply == 0 || gUnits[s].nat != h.nat)
            continue;
        int ready[kSupportTypeColumns] = {};
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type <= 0 || u.hhq != hq || u.x > 0 || u.delay > 0 || u.frozen != 0 || !IsUnitReady(id))
                continue;
            const int t = ObTypeAt(u.type).type;
            if (t >= 0 && t < kSupportTypeColumns) ++ready[t];
        }
        for (int t = 0; t < kSupportTypeColumns; ++t) {
            if (ready[t] == 0) continue;
            ++checked;
            const int quota = GetSupportQuota(t, h.hq);
            const int allowed = quota >= 0 ? quota : h.combatSupport;
            EXPECT_LE(ready[t], allowed) << FieldText(h.name) << " holds " << ready[t] << " of type " << t;
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
