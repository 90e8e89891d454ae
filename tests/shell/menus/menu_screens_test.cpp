// The menu screens in the started program (no art in its data folder): the
// credits page from its file and back to the main menu, the hot-key card in
// and out of the editor, the option pages' layout, with screenshots in
// shots/ of the test folder for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/device.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/files.h"
#include "shell/menus/credits_screen.h"
#include "shell/menus/game_options_screen.h"
#include "shell/menus/hot_key_list_screen.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/menus/preferences_screen.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "tests/support/game_session.h"

namespace {

class MenuScreens : public GameSession_c {
  protected:
    void TearDown() override {
        gEditorMode = 0;
        GameSession_c::TearDown();
    }
    static bool Shown(int key) { return EngWindowPriorityByKey(key) > 0; }
    static std::vector<uint32_t> Frame(int* w) {
        EngRedrawAll(0, true);
        std::vector<uint32_t> px;
        int h = 0;
        EXPECT_TRUE(EngGetDevice()->ReadBackBuffer(px, *w, h));
        return px;
    }
    // Pixels of the colour (RGB within a margin) in a box.
    static int Count(const std::vector<uint32_t>& px, int w, int x0, int y0, int x1, int y1, uint32_t rgb) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
                bool near = true;
                for (int s = 0; s < 24; s += 8)
                    near = near && std::abs(int((p >> s) & 255) - int((rgb >> s) & 255)) < 40;
                n += near ? 1 : 0;
            }
        return n;
    }
    static void Shot(const char* name) {
        SysMakeDirs("shots");
        EXPECT_TRUE(EngGetDevice()->SaveBackBufferPng(std::string("shots/") + name));
    }
};

TEST_F(MenuScreens, TheCreditsShowTheFilesTextsBelowRow170InItsColourAndCloseToTheMenu) {
    dir.Write("dat/credits.txt", "Font(2)\r\n"
                                 "CreditText(100, 100, \"HIDDEN HIDDEN HIDDEN\")\r\n"
                                 "CreditText(100, 300, \"SHOWN SHOWN SHOWN\")\r\n"
                                 "FontColor(0xFF00FF00)\r\n");
    ASSERT_TRUE(Shown(kScreenMainMenu));
    OnCredits();
    EXPECT_TRUE(Shown('O'));
    EXPECT_FALSE(Shown(kScreenMainMenu));
    EXPECT_EQ(gReturnScreenId, kScreenMainMenu);
    int w = 0;
    const std::vector<uint32_t> px = Frame(&w);
    Shot("menu_credits_file.png");
    // The colour line came last and still colours the text before it.
    EXPECT_GT(Count(px, w, 100, 298, 400, 325, 0x00FF00), 20);
    // Row 100 lies above the text list: nothing of it is drawn.
    EXPECT_EQ(Count(px, w, 90, 90, 400, 130, 0x00FF00), 0);
    // The title stays white, outside the text list's colour.
    EXPECT_EQ(Count(px, w, 240, 10, 400, 50, 0x00FF00), 0);

    CloseCreditsScreen();
    EXPECT_FALSE(Shown('O'));
    EXPECT_TRUE(Shown(kScreenMainMenu));
}

TEST_F(MenuScreens, TheCreditsWithoutAFileShowTheTitleAndTheExitOnly) {
    OnCredits();
    ASSERT_TRUE(Shown('O'));
    EngElementList_c* list = nullptr;
    EXPECT_NE(EngFindElement('O', kCreditsExitId, &list), nullptr);
    int w = 0;
    const std::vector<uint32_t> px = Frame(&w);
    EXPECT_GT(Count(px, w, 240, 10, 400, 50, 0xFFFFFF), 10) << "the title";
    EXPECT_EQ(Count(px, w, 20, 170, 1000, 740, 0xFFFFFF), 0) << "no texts";
}

TEST_F(MenuScreens, TheHotKeyCardListsTheKeysAndLeavesOutTheMapOrdersInTheEditor) {
    // Opened from the map, as its keys do: the menu is closed by then.
    EngGuiCloseScreen(&gGuiData, kScreenMainMenu);
    gUiInfoScreenUp = 1;
    EngGuiOpenScreen(&gGuiData, 'Y', nullptr, 0, -1, -1, -1, -1);
    ASSERT_TRUE(Shown('Y'));
    int w = 0;
    std::vector<uint32_t> px = Frame(&w);
    Shot("menu_hot_keys.png");
    EngElementList_c* list = nullptr;
    EXPECT_NE(EngFindElement('Y', 1, &list), nullptr) << "the exit";
    const int rows = list != nullptr ? list->count : 0;
    // The title, the first rows of both columns and their fillers.
    EXPECT_GT(Count(px, w, 50, 20, 200, 45, 0xF0F0F0), 20) << "HOT KEYS";
    EXPECT_GT(Count(px, w, 117, 70, 500, 200, 0xF0F0F0), 200) << "the left column's texts";
    EXPECT_GT(Count(px, w, 622, 70, 1000, 200, 0xF0F0F0), 200) << "the right column's texts";
    EXPECT_GT(Count(px, w, 65, 70, 115, 200, 0xF0F0F0), 40) << "the fillers";

    gEditorMode = 1;
    EngRefreshWindow('Y', true);
    px = Frame(&w);
    Shot("menu_hot_keys_editor.png");
    ASSERT_NE(EngFindElement('Y', 1, &list), nullptr);
    // Seven rows fewer (three elements each), two fewer stepping rows than
    // function keys... counted from the card itself:
    const HotKeyPage_s outside = HotKeyListRows(false, true), inside = HotKeyListRows(true, true);
    EXPECT_EQ(rows - list->count, 3 * int(outside.rows.size() - inside.rows.size()) - 1);

    CloseHotKeyListScreen();
    EXPECT_FALSE(Shown('Y'));
    EXPECT_EQ(gUiInfoScreenUp, 0);
}

TEST_F(MenuScreens, TheGameOptionsFromTheMenuEditTheDefaultsAndShowMovementFogOnlyWithFogOfWar) {
    gDefaultOptions.words[1][kOptFogOfWar] = gDefaultOptions.words[2][kOptFogOfWar] = 0;
    gGameState.options = gDefaultOptions;
    OnGameOptions();
    ASSERT_TRUE(Shown('M'));
    int fowRow = -1, moveFowRow = -1;
    for (int r = 0; r < kOptionDefRoom; ++r) {
        if (gOptionDefs[r].widget != 0 && gOptionDefs[r].index == kOptFogOfWar) fowRow = r;
        if (gOptionDefs[r].widget != 0 && gOptionDefs[r].index == kOptMovementFow) moveFowRow = r;
    }
    ASSERT_GE(fowRow, 0);
    ASSERT_GE(moveFowRow, 0);
    int x = 0, y = 0;
    EXPECT_FALSE(GameOptionRowPlace(moveFowRow, true, &x, &y));
    EngElementList_c* list = nullptr;
    EXPECT_EQ(EngFindElement('M', OptionValueElementId(moveFowRow, 2), &list), nullptr);

    // A click on side 2's Fog of War box (through its element's callback).
    EngElement_s* box = EngFindElement('M', OptionValueElementId(fowRow, 2), &list);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->onClick, nullptr);
    box->onClick(box->id);
    EXPECT_EQ(gDefaultOptions.words[2][kOptFogOfWar], 1);
    EXPECT_EQ(GameOptionCellText(fowRow, 2, true), u"X");
    ASSERT_TRUE(GameOptionRowPlace(moveFowRow, true, &x, &y));
    EXPECT_EQ(x, 109);
    int w = 0;
    Frame(&w);
    Shot("menu_game_options.png");
    EXPECT_NE(EngFindElement('M', OptionValueElementId(moveFowRow, 2), &list), nullptr);

    CloseGameOptionsScreen();
    EXPECT_TRUE(Shown(kScreenMainMenu));
}

TEST_F(MenuScreens, ThePreferencesShowEachRowsValueAndTheArrowsStepIt) {
    OnPreferences();
    ASSERT_TRUE(Shown('L'));
    int scrollRow = -1;
    for (int r = 0; r < kPrefDefRoom; ++r)
        if (gPrefDefs[r].widget != 0 && gPrefDefs[r].index == kPrefScrollSpeed) scrollRow = r;
    ASSERT_GE(scrollRow, 0);
    gPrefs.words[kPrefScrollSpeed] = 4000;
    EngRefreshWindow('L', true);
    EXPECT_EQ(PreferenceValueText(scrollRow), u"4.00");
    EngElementList_c* list = nullptr;
    EngElement_s* more = EngFindElement('L', PrefMoreElementId(scrollRow), &list);
    ASSERT_NE(more, nullptr);
    more->onClick(more->id);
    EXPECT_EQ(gPrefs.words[kPrefScrollSpeed], 4500);
    EXPECT_EQ(PreferenceValueText(scrollRow), u"4.50");
    int w = 0;
    Frame(&w);
    Shot("menu_preferences.png");
    ClosePreferencesScreen();
    EXPECT_TRUE(Shown(kScreenMainMenu));
}

} // namespace
