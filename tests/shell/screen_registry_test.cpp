// The screen registry: every key of the game answers its screen with its
// priority and place, and the helpers close and back screens as the game
// needs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/hex_grid.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "shell/map/panel_flags.h"
#include "shell/names/name_abbreviator.h"
#include "shell/screen_registry.h"
#include "tests/support/game_session.h"

namespace {

class ScreenRegistryTest : public GameSession_c {};

TEST_F(ScreenRegistryTest, EveryKeyAnswersItsScreenWithItsPriority) {
    // The keys of the game's screens by priority, written out here apart
    // from the table.
    const struct {
        const char* keys;
        int priority;
    } groups[] = {
        {" !%&',/4198:()*+-.056732?<=;>@YDEFXGHSiTJIPLNUZ[\\`]c_dab", 200},
        {"fgh^jklm", 250},
        {"MnopqVO", 300},
        {"W", 400},
        {"\"", 500},
        {"e", 50},
    };
    std::set<int> seen;
    for (const auto& g : groups)
        for (const char* k = g.keys; *k != 0; ++k) {
            const EngGuiInfo_s* e = EngGuiFindScreen(&gGuiData, *k);
            ASSERT_NE(e, nullptr) << "no screen '" << *k << "'";
            EXPECT_EQ(e->defaultPriority, g.priority) << "screen '" << *k << "'";
            EXPECT_EQ(e->key, *k);
            EXPECT_TRUE(seen.insert(*k).second) << "'" << *k << "' twice in the list";
            EXPECT_NE(FindScreenRow(*k), nullptr);
        }
    EXPECT_EQ(seen.size(), GameScreenTable().size()) << "the table holds screens the list does not";
    // No other key of the printable range is a screen (36 is the input box's window).
    for (int key = 32; key < 127; ++key) {
        if (seen.count(key) == 0) {
            EXPECT_EQ(EngGuiFindScreen(&gGuiData, key), nullptr) << key;
        }
    }
}

TEST_F(ScreenRegistryTest, RegisteringFillsTheAbbreviationTable) {
    EXPECT_EQ(gNameAbbreviator.AbbreviateWord("Division"), "Div");
    EXPECT_EQ(EngUtf16ToUtf8(AbbreviateUnitName(gNameAbbreviator, 12, {"1st", " ", "Panzer Division"})),
              "1st Pz Div");
}

TEST_F(ScreenRegistryTest, PlacesAndTheScreensOpenFromTheStart) {
    const int w = gScreenWidth, h = gScreenHeight;
    const auto place = [](int key) {
        const EngGuiInfo_s* e = EngGuiFindScreen(&gGuiData, key);
        return e != nullptr ? EngRect_s{e->x, e->y, e->w, e->h} : EngRect_s{-1, -1, -1, -1};
    };
    EXPECT_EQ(place(' '), (EngRect_s{0, 135, w, h}));
    EXPECT_EQ(place('!'), (EngRect_s{0, 0, w, 135}));
    EXPECT_EQ(place('N'), (EngRect_s{(w - 202) / 2, (h - 107) / 2, 202, 107}));
    EXPECT_EQ(place('V'), (EngRect_s{90, 120, 610, 630}));
    EXPECT_EQ(place('O'), (EngRect_s{0, 0, w, h}));
    EXPECT_EQ(EngGuiFindScreen(&gGuiData, 'N')->backColour, 0u);

    // The tool-tip screen is open for good and takes no input; the main
    // menu is open after start-up; the rest wait to be opened.
    EXPECT_EQ(EngWindowPriorityByKey('"'), 500);
    EXPECT_NE(EngWindowFlagTest(EngWindowIndex('"'), kEngWinTransparent), 0);
    EXPECT_EQ(gGuiData.toolTipScreen, '"');
    EXPECT_EQ(EngWindowPriorityByKey(kScreenMainMenu), 200);
    for (int key : {' ', '!', 'N', 'W', 'V', 'e'})
        EXPECT_EQ(EngWindowPriorityByKey(key), 0) << char(key);
    // The input box has its window; the map grid and view are set.
    EXPECT_GT(EngWindowIndex(36), 0);
    EXPECT_EQ(gMapGeometry.width, 184);
    EXPECT_EQ(gMapGeometry.height, 140);
    EXPECT_EQ(gMapHexSize, 50);
    EXPECT_EQ(gUiViewCentreX, 65);
    EXPECT_EQ(gUiViewCentreY, 80);
}

TEST_F(ScreenRegistryTest, CloseInfoScreensClosesOnlyTheInformationScreensOverTheMap) {
    const auto open = [](int key) { EngGuiOpenScreen(&gGuiData, key, nullptr, 0, -1, -1, -1, -1); };
    const auto shown = [](int key) { return EngWindowPriorityByKey(key) > 0; };
    for (int key : {'%', ' ', '!', 'W', 'V', 'D', 'q'})
        open(key);

    // Nothing closes while an editor or menu screen was built last.
    gUiMapScreenActive = 0;
    CloseInfoScreens();
    for (int key : {'W', 'V', 'D', 'q'})
        EXPECT_TRUE(shown(key)) << char(key);

    gUiMapScreenActive = 1;
    CloseInfoScreens();
    for (int key : {'W', 'V', 'D', 'q'})
        EXPECT_FALSE(shown(key)) << char(key);
    for (int key : {'%', ' ', '!', '"'})
        EXPECT_TRUE(shown(key)) << char(key);
    // Registered keys in the range that were hidden stay hidden and untouched.
    EXPECT_FALSE(shown('E'));
}

TEST_F(ScreenRegistryTest, PlaceScreenMovesTheScreenAndItsWindow) {
    const EngGuiInfo_s* e = EngGuiFindScreen(&gGuiData, 'Y');
    ASSERT_NE(e, nullptr);
    const int window = e->window;
    EXPECT_TRUE(PlaceScreen(window, 10, 20, 300, 200));
    int x = 0, y = 0, w = 0, h = 0;
    EngGetWindowRect(window, &x, &y, &w, &h);
    EXPECT_EQ((EngRect_s{x, y, w, h}), (EngRect_s{10, 20, 300, 200}));
    EXPECT_FALSE(PlaceScreen(9999, 0, 0, 1, 1));
}

TEST(MapPanelFlags, ClearingResetsTheUnitAndEveryPanel) {
    gUiSelectedUnit = 12;
    gUiCityOpen = gUiLeaderPickOpen = gUiAirUnitOpen = 1;
    gUiAirMissionState = 2;
    ClearMapPanelFlags();
    EXPECT_EQ(gUiSelectedUnit, 0);
    EXPECT_EQ(gUiCityOpen + gUiLeaderPickOpen + gUiAirUnitOpen + gUiAirMissionState, 0);
}

} // namespace
