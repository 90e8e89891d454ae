// The air mission views of the map on the sample scenario in the started
// program: the keys F5 to F9 select reconnaissance, ground attack, airfield
// attack, strategic bombing and air transport, and the map shades the hexes
// the side's ready planes reach from its air bases. Each side looks at every
// view, before and after a save and load of the game; the game takes a
// screenshot of each (left in shots/ of the test folder) and the test counts
// the hexes in reach of each view.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "air/missions/air_mission_map.h"
#include "state/game/save_load.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_game_view.h"

namespace {

struct Key_s {
    const char* key;
    int mode;
};
constexpr Key_s kAirKeys[] = {{"f5", 5}, {"f6", 3}, {"f7", 1}, {"f8", 2}, {"f9", 7}};

// Hexes the view counts as in reach: bombers for the strike modes, recon
// for reconnaissance, bombers and transports for air transport.
int HexesInReach(int mode) {
    int n = 0;
    for (int c = 0; c < kWorkGridCells; ++c) {
        const AirMissionCell_s& m = gAirRangeCounts[c];
        if (mode == kMapModeReconnaissance)
            n += m.recon > 0;
        else if (mode == kMapModeAirTransport)
            n += m.bombers + m.transports > 0;
        else
            n += m.bombers > 0;
    }
    return n;
}

class AirMissionView : public SampleGameView_c {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        StartSampleGame();
    }

    // Every air key for each side; the counts by "side/mode".
    std::map<std::string, int> LookAtEveryView(const std::string& stage) {
        std::map<std::string, int> counts;
        for (int side : {kSideAxis, kSideSoviet}) {
            gGameState.playerSide = int16_t(side);
            for (const Key_s& k : kAirKeys) {
                const std::string name =
                    "air_" + stage + "_side" + std::to_string(side) + "_mode" + std::to_string(k.mode);
                RunStage(std::string("key ") + k.key + "\nwait 5\nshot " + name + "\n", "10");
                EXPECT_EQ(gGameState.mapMode, k.mode) << k.key;
                counts[std::to_string(side) + "/" + std::to_string(k.mode)] = HexesInReach(k.mode);
            }
            RunStage("key f1\nwait 3\n", "5");
        }
        gGameState.playerSide = kSideAxis;
        return counts;
    }
};

TEST_F(AirMissionView, TheAirKeysShadeTheReachOfEachSideBeforeAndAfterALoad) {
    const std::map<std::string, int> before = LookAtEveryView("before");
    for (const auto& [key, n] : before) {
        std::printf("hexes in reach %s: %d\n", key.c_str(), n);
        EXPECT_GT(n, 0) << key;
    }
    // The recon view shades the hexes out of reach: the two shots differ.
    const int differ = ShotsDiffer("air_before_side1_mode5", "air_before_side1_mode3", 0, 140, 1024, 700);
    EXPECT_GT(differ, 0);

    const std::u16string path = GameFilePath(GameFileKind_e::SavedGame, "air_views");
    ASSERT_TRUE(SaveGame(path.c_str()));
    ASSERT_TRUE(LoadAndStartGame(path.c_str(), true, false));
    RunStage("wait 5\n", "10");
    const std::map<std::string, int> after = LookAtEveryView("after");
    EXPECT_EQ(after, before) << "the reach is the same after the load";
}

} // namespace
