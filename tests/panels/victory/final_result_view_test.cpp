// The end of a game in the started program on the sample data: the sample
// scenario at its last turn starts a side's turn, the final result screen
// opens, the victory video plays from it once for each side's player, and
// its buttons work as a person clicks them. Screenshots (one while the video
// plays, one of the screen after it, the map and the menu it leads to) are
// left in shots/ of the test folder; run headless and, under the CTest entry
// xvfb.FinalResult, in a real window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/text/utf.h"
#include "engine/media/media_players.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/windows.h"
#include "panels/victory/final_result_screen.h"
#include "panels/victory/victory_level.h"
#include "platform/video/video_backend.h"
#include "shell/files/file_screens.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "shell/status_box.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "tools/sample/sample_videos.h"
#include "tests/support/sample_game_view.h"
#include "turn/flow/turn_screens.h"
#include "turn/flow/victory.h"

namespace {

bool Near(uint32_t argb, uint32_t rgb, int tolerance = 24) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((argb >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

class FinalResultView : public SampleGameView_c {
  protected:
    static void SetUpTestSuite() { WriteSampleSuite(true); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        options.noVideo = false;
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
        ASSERT_LE(gGameState.lastTurn, 50) << "the sample scenario takes the points rules";
        ASSERT_EQ(gGameState.campaignVictory, 0);
    }
    void TearDown() override {
        gSaveAndUploadTurnHook = nullptr;
        SampleGameView_c::TearDown();
    }

    // The game at its last turn with the Axis well ahead on its objectives:
    // the next start of a side's turn ends it.
    static void EndTheGameWithAnAxisWin() {
        GameState_s& gs = gGameState;
        gs.turn = gs.lastTurn;
        for (int k = 0; k < 10; ++k) {
            const int location = gs.vpLocations[k];
            if (location > 0) gs.vpScore[k] = 50;
        }
        std::memset(gs.victoryVideoSeen, 0, sizeof gs.victoryVideoSeen);
        gs.playerSide = 1;
        gs.turnState = kTurnStateTurnStart;
    }

    void RunStage(const std::string& text) { SampleGameView_c::RunStage(text, "60"); }
    // A click at a point of the layout area.
    static std::string Click(int x, int y) {
        return PointAndClick(x + gUiLayoutOffsetX, y + gUiLayoutOffsetY) + "wait 10\n";
    }
    // The font of the first text of a screen as built last that reads so; -1
    // when none does.
    static int TextFont(char key, const std::u16string& text) {
        const EngGuiInfo_s* screen = gGuiData.Find(key);
        if (screen == nullptr || screen->list == nullptr) return -1;
        for (int i = 0; i < screen->list->count; ++i)
            for (const EngElementPart_s& part : screen->list->elements[i].parts)
                if (part.HasText() && part.Text() == text) return part.font;
        return -1;
    }
    static int64_t FramesShown() {
        const auto* backend = dynamic_cast<const VideoBackend_c*>(EngGetMediaBackend());
        return backend != nullptr ? backend->FramesShown() : -1;
    }
};

TEST_F(FinalResultView, TheGameEndsTheVideoPlaysOnceAndTheButtonsLeadOn) {
    EndTheGameWithAnAxisWin();
    const int level = ComputeVictoryLevel(false);
    ASSERT_GE(level, kAxisDecisiveVictory);
    ASSERT_LE(level, kAxisMinorVictory);

    // The turn starts, the game is over: the screen opens and the video
    // plays; one shot while it plays, a key skips the rest.
    const int64_t framesBefore = FramesShown();
    RunStage("wait 8\nshot final_1_video\nkey q\nwait 15\nshot final_2_result\n");
    EXPECT_TRUE(ScreenShown(kScreenFinalResult));
    EXPECT_FALSE(ScreenShown(kScreenMap));
    EXPECT_FALSE(ScreenShown(kScreenCommandBar));
    EXPECT_EQ(gUiInfoScreenUp, 1);
    EXPECT_EQ(gReturnScreenId, kScreenMainMenu);
    EXPECT_EQ(gGameState.victoryVideoSeen[1], 1);
    EXPECT_EQ(gGameState.victoryVideoSeen[2], 0);
    EXPECT_GT(FramesShown(), framesBefore) << "the video showed its frames";
    // The video's picture (the Axis clip's grey), then the Axis picture's field.
    EXPECT_TRUE(Near(LayoutPixel("final_1_video", 512, 384), kSampleVideos[3].rgb))
        << std::hex << LayoutPixel("final_1_video", 512, 384);
    EXPECT_TRUE(Near(LayoutPixel("final_2_result", 60, 100), 0x56606C))
        << std::hex << LayoutPixel("final_2_result", 60, 100);

    // Victory Points: the points behind the level; its exit comes back
    // here while the game is over.
    RunStage(Click(40, 734) + "shot final_3_victory_points\n");
    EXPECT_FALSE(ScreenShown(kScreenFinalResult));
    EXPECT_TRUE(ScreenShown(kScreenVictoryPoints));
    EXPECT_EQ(gUiInfoScreenUp, 1);
    // Under the final score the level is named in the foot's own font.
    const int footFont = TextFont(kScreenVictoryPoints, u"FINAL SCORE");
    EXPECT_EQ(footFont, EngSelectFont(1, false));
    EXPECT_EQ(TextFont(kScreenVictoryPoints, VictoryLevelText(level)), footFont);
    RunStage(Click(gUiLayoutWidth - 22, 12) + "shot final_3b_back\n");
    EXPECT_FALSE(ScreenShown(kScreenVictoryPoints));
    EXPECT_TRUE(ScreenShown(kScreenFinalResult));
    EXPECT_EQ(gUiInfoScreenUp, 1);

    // View Map: the map and its command bar, which come back here; the bar
    // opens on its ADMINISTRATION tab whichever tab it showed last.
    const int64_t framesAfter = FramesShown();
    gUiBarTab = 0;
    RunStage(Click(gUiLayoutWidth / 2, 734) + "shot final_4_map\n");
    EXPECT_FALSE(ScreenShown(kScreenFinalResult));
    EXPECT_TRUE(ScreenShown(kScreenMap));
    EXPECT_TRUE(ScreenShown(kScreenCommandBar));
    EXPECT_EQ(gUiInfoScreenUp, 0);
    EXPECT_EQ(gReturnScreenId, kScreenFinalResult);
    EXPECT_EQ(gUiBarTab, 2);

    // Open again (as the victory points screen's exit will): no video again.
    OpenFinalResultScreen();
    RunStage("wait 10\nshot final_5_again\n");
    EXPECT_TRUE(ScreenShown(kScreenFinalResult));
    EXPECT_EQ(FramesShown(), framesAfter) << "the same player sees the video once";

    // Exit: the main menu, the scenario cleared.
    RunStage(Click(gUiLayoutWidth - 22, 12) + "wait 10\nshot final_6_menu\n");
    EXPECT_FALSE(ScreenShown(kScreenFinalResult));
    EXPECT_TRUE(ScreenShown(kScreenMainMenu));
    EXPECT_EQ(gUiInfoScreenUp, 0);
    EXPECT_EQ(gUnitCount, 0) << "the scenario was cleared";
}

// While the video plays, nothing else is drawn: the pointer crossing the
// screen's buttons below it leaves the screen around the picture black.
TEST_F(FinalResultView, ThePointerOverTheButtonsDrawsNothingWhileTheVideoPlays) {
    EndTheGameWithAnAxisWin();
    const auto at = [](int x, int y) {
        return std::to_string(x + gUiLayoutOffsetX) + " " + std::to_string(y + gUiLayoutOffsetY);
    };
    RunStage("wait 6\nmove " + at(40, 734) + "\nwait 3\nmove " + at(gUiLayoutWidth / 2, 734) +
             "\nwait 3\nmove " + at(gUiLayoutWidth - 60, 734) + "\nwait 3\nmove " +
             at(gUiLayoutWidth - 22, 12) + "\nwait 3\nshot final_8_video_hover\nkey q\nwait 10\n");
    EXPECT_EQ(gGameState.victoryVideoSeen[1], 1);
    EXPECT_TRUE(Near(LayoutPixel("final_8_video_hover", 512, 384), kSampleVideos[3].rgb))
        << std::hex << LayoutPixel("final_8_video_hover", 512, 384);
    // Beside the picture: neither the result picture nor a lit button.
    for (const auto& [x, y] :
         {std::pair{60, 100}, {40, 734}, {gUiLayoutWidth / 2, 734}, {gUiLayoutWidth - 22, 12}})
        EXPECT_EQ(LayoutPixel("final_8_video_hover", x, y) | 0xFF000000u, 0xFF000000u) << x << "," << y;
}

// Save & Exit hands the game to the other side's player on the save screen;
// the next opening plays the video for that player too (a hot-seat game).
TEST_F(FinalResultView, SaveAndExitOpensTheSaveScreenForTheOtherPlayer) {
    EndTheGameWithAnAxisWin();
    RunStage("wait 5\nkey q\nwait 10\n");
    ASSERT_TRUE(ScreenShown(kScreenFinalResult));
    ASSERT_EQ(gGameState.victoryVideoSeen[1], 1);
    RunStage(Click(gUiLayoutWidth - 80, 734) + "shot final_7_save\n");
    EXPECT_FALSE(ScreenShown(kScreenFinalResult));
    EXPECT_TRUE(ScreenShown(kScreenSave));
    EXPECT_EQ(gGameState.playerSide, 2);
    EXPECT_EQ(gReturnScreenId, kScreenMainMenu);
    EXPECT_EQ(gUiInfoScreenUp, 1);

    // The other player loads the saved game: its turn starts with the game
    // over, and the video plays for side 2.
    const std::string saved = Data().File("final_side2.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(saved).c_str()));
    OnFileScreenExit(0);
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(saved).c_str(), true, false));
    EXPECT_EQ(gGameState.victoryVideoSeen[1], 1) << "the flag is saved with the game";
    EXPECT_EQ(gGameState.victoryVideoSeen[2], 0);
    const int64_t before = FramesShown();
    gGameState.turnState = kTurnStateTurnStart;
    RunStage("wait 5\nkey q\nwait 10\n");
    EXPECT_TRUE(ScreenShown(kScreenFinalResult));
    EXPECT_EQ(gGameState.victoryVideoSeen[2], 1);
    EXPECT_GT(FramesShown(), before);
}

// In a server game Save & Exit uploads the turn at once and the screen
// stays; without the server client it only says so.
int gUploads = 0, gUploadMode = 0;
bool gUploadEnded = false;

TEST_F(FinalResultView, SaveAndExitInAServerGameUploadsAndStays) {
    EndTheGameWithAnAxisWin();
    RunStage("wait 5\nkey q\nwait 10\n");
    ASSERT_TRUE(ScreenShown(kScreenFinalResult));
    gGameState.isServerGame = 1;
    gUploads = 0;
    gSaveAndUploadTurnHook = [](int mode, bool ended) {
        ++gUploads;
        gUploadMode = mode;
        gUploadEnded = ended;
    };
    OnFinalSaveAndExit();
    EXPECT_EQ(gUploads, 1);
    EXPECT_EQ(gUploadMode, 1);
    EXPECT_TRUE(gUploadEnded);
    EXPECT_EQ(gGameState.playerSide, 2);
    EXPECT_TRUE(ScreenShown(kScreenFinalResult));
    EXPECT_FALSE(ScreenShown(kScreenSave));

    gSaveAndUploadTurnHook = nullptr;
    const int16_t state = gGameState.turnState;
    OnFinalSaveAndExit();
    EXPECT_EQ(gGameState.turnState, state) << "no turn hand-over without a server client";
    EXPECT_EQ(std::u16string(gUiStatusText), std::u16string(kServerUploadNotYetText));
    EXPECT_TRUE(ScreenShown(kScreenFinalResult));
}

TEST(FinalResultPicture, TheWinnersPictureByLevel) {
    EXPECT_EQ(FinalResultPictureImage(0), kAxisWinPictureImage);
    for (int level = 1; level <= 3; ++level)
        EXPECT_EQ(FinalResultPictureImage(level), kAxisWinPictureImage);
    EXPECT_EQ(FinalResultPictureImage(4), kDrawPictureImage);
    for (int level = 5; level <= 7; ++level)
        EXPECT_EQ(FinalResultPictureImage(level), kSovietWinPictureImage);
}

} // namespace
