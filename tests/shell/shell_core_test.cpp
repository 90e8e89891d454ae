// What start-up leaves standing besides the screens: the fixed engine
// windows with their callbacks, the message pop-up as drawn, the map's
// shapes, the jump map's click, the panel test, and the re-laying of the
// screens after the screen size changes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_utils.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/files.h"
#include "shell/later_steps.h"
#include "shell/map/map_hot_keys.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "shell/map/tooltip_window.h"
#include "shell/message_popup.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "shell/status_box.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tests/support/game_session.h"

namespace {

// Fixture for tests that change the shell's global flags. They are plain globals, so a value left
// by one test would reach the next one.
class ShellCoreTest : public GameSession_c {
  protected:
    // Copies the whole back buffer on each call, so it suits single points only. A failed read and
    // a point off the screen both give 0, the same as black. Pixels lie row by row: in a buffer
    // 1024 wide, point (3, 2) is entry 2 * 1024 + 3 = 2051.
    static uint32_t PixelAt(int x, int y) {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        if (!EngGetDevice()->ReadBackBuffer(px, w, h) || x < 0 || y < 0 || x >= w || y >= h) return 0;
        return px[size_t(y) * size_t(w) + size_t(x)];
    }
    // The top byte is masked off, so 0xFF000000 counts as unlit while 0xFF000001 counts as lit.
    static bool Lit(uint32_t argb) { return (argb & 0xFFFFFFu) != 0; }
    // Runs even when an ASSERT has ended the test early, so the flags are cleared here and not at
    // the end of each test. The screen size is not among them: a test that changes it has to put
    // it back itself.
    void TearDown() override {
        gMessagePopupText[0] = 0;
        ClearMapPanelFlags();
        gUiReturnToHq = 0;
        gUiInfoScreenUp = 0;
        gUiMapScreenActive = 0;
        gGameState.aiMoving = 0;
        GameSession_c::TearDown();
    }
};

TEST_F(ShellCoreTest, TheFixedWindowsStandWithTheirCallbacksPrioritiesAndFlags) {
    const int w = gScreenWidth, h = gScreenHeight;
    const struct {
        int key;
        EngDrawFn draw;
        bool moves, clicks;
        // A window has a default priority even while hidden; the priority found by its key is then
        // 0. Window 11 shows the difference with 120 against 0.
        int defaultPriority, shown, flags;
        EngRect_s place; // left, top, width, height
    } windows[] = {
        {2, DrawStatusTextBox, false, false, 1000, 1000, 2, {0, 0, w, h}},
        // The main menu, open after start-up, shows the tool tip.
        {35, PaintTooltipWindow, false, false, 1990, 1990, 4, {0, 0, w, h}},
        {6, RegisterMapHotKeys, true, false, 2000, 2000, 4, {0, 0, w, h}},
        {11, DrawEditorWindow, false, true, 120, 0, 0, {5, h - 295, 400, 300}},
        {27, nullptr, false, false, 300, 0, 0x69, {0, 0, w, h}},
        {29, DrawMessagePopup, false, false, 2000, 0, 0x49, {0, 0, w, h}},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.key);
        const int index = EngWindowIndex(c.key);
        ASSERT_GT(index, 0);
        const EngWindow_s* win = EngWindowAtIndex(index);
        ASSERT_NE(win, nullptr);
        // A null entry in the table, as for window 27, means that no particular function is
        // expected. The window must still have some draw callback, which the next check demands.
        if (c.draw != nullptr) {
            EXPECT_EQ(win->onDraw, c.draw);
        }
        EXPECT_NE(win->onDraw, nullptr);
        EXPECT_EQ(win->onMouseMove != nullptr, c.moves);
        EXPECT_EQ(win->onClick != nullptr, c.clicks);
        EXPECT_EQ(win->defaultPriority, c.defaultPriority);
        EXPECT_EQ(EngWindowPriorityByKey(c.key), c.shown);
        // The mask leaves out bit 0x10 and the bits from 0x80 up, so a difference in those does
        // not fail the test.
        EXPECT_EQ(win->flags & 0x6F, c.flags);
        // The window's rectangle comes back as a corner and a size. It is packed into EngRect_s
        // the same way as the table's, with width and height in the third and fourth places.
        int x = 0, y = 0, ww = 0, hh = 0;
        EngGetWindowRect(index, &x, &y, &ww, &hh);
        EXPECT_EQ((EngRect_s{x, y, ww, hh}), c.place);
    }
    // The hot keys' move callback passes every move on to the map below.
    const EngWindow_s* hotKeys = EngWindowAtIndex(EngWindowIndex(6));
    EXPECT_EQ(hotKeys->onMouseMove(EngWindowIndex(6), 10, 10, 0), 1);
}

TEST_F(ShellCoreTest, TheMessagePopUpIsFramedAFifthIntoTheScreenAndKeptAboveItsLowestTenth) {
    EngWcsCopyN(gMessagePopupText, u"Supply is short in the north", kEngTextLimit, kEngTextLimit - 1);
    // Here the box holds real edges, with right and bottom as coordinates, unlike the table of
    // window places above.
    EngRect_s box{};
    int lines = 0, lh = 0;
    ASSERT_TRUE(GetMessagePopupRect(&box, &lines, &lh));
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(box.left, gScreenWidth / 5);
    EXPECT_EQ(box.top, gScreenHeight / 5);
    // A line of text takes its height plus one pixel, which the calculation for the long text
    // below relies on.
    EXPECT_EQ(box.bottom - box.top, lh + 1);

    // The pop-up is hidden after start-up, so it must be raised to its default priority before the
    // redraw can paint it.
    EngShowWindowDefault(kMessagePopupWindow);
    EngRedrawAll(1, true);
    // One point just inside the corner and one well outside it show together that the frame is
    // drawn and that it stays within its box.
    EXPECT_TRUE(Lit(PixelAt(box.left + 2, box.top + 2))) << "the frame is drawn";
    EXPECT_FALSE(Lit(PixelAt(box.left - 40, box.top - 40)));
    // One read of the screen for the whole box: a read per pixel took a
    // minute in the sanitizer build.
    std::vector<uint32_t> px;
    int pw = 0, ph = 0;
    ASSERT_TRUE(EngGetDevice()->ReadBackBuffer(px, pw, ph));
    // The loop below indexes the pixels directly, without the range test of PixelAt, so the box
    // must lie inside the buffer.
    ASSERT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= pw && box.bottom <= ph);
    bool white = false;
    for (int y = box.top; y < box.bottom && !white; ++y)
        for (int x = box.left; x < box.right && !white; ++x)
            white = (px[size_t(y) * size_t(pw) + size_t(x)] & 0xFFFFFFu) == 0xFFFFFFu;
    EXPECT_TRUE(white) << "the text is drawn in white";
    // Left for a person to look at, below the test's working folder.
    EXPECT_TRUE(SysMakeDirs("shots") && EngGetDevice()->SaveBackBufferPng("shots/message_popup.png"));

    // Forty lines of text: the box rises so that it ends near the lowest
    // tenth; more lines are not shown.
    std::u16string longText;
    // Each piece has 20 characters, which makes 4000 in all; the copy cuts the text to what the
    // buffer takes.
    for (int i = 0; i < 200; ++i)
        longText += u"word word word word ";
    EngWcsCopyN(gMessagePopupText, longText.c_str(), kEngTextLimit, kEngTextLimit - 1);
    const int w = gScreenWidth;
    gScreenWidth = 400; // lines of at most 200 pixels
    const bool fits = GetMessagePopupRect(&box, &lines, &lh);
    // The real width returns before the assertion, because a failing ASSERT_TRUE leaves the test
    // at once and would keep 400 in the global.
    gScreenWidth = w;
    ASSERT_TRUE(fits);
    EXPECT_EQ(lines, kMessagePopupLines);
    const double limit = gScreenHeight * 0.9;
    EXPECT_LT(box.top, gScreenHeight / 5);
    // With a screen height of 768 the limit is 691.2. Forty lines of height 15 take 40 * 16 = 640
    // pixels, so the top is 691.2 - 640 + 4 = 55.2, cut to 55.
    EXPECT_EQ(box.top, int(limit - lines * (lh + 1) + 4));
    // Half of the 400 pixel screen goes to the text, and up to 40 pixels more to the room around
    // it.
    EXPECT_LE(box.right - box.left, 200 + 40);

    gMessagePopupText[0] = 0;
    EXPECT_FALSE(GetMessagePopupRect(&box, &lines, &lh)) << "an empty text draws nothing";
    // Priority 0 hides the window again.
    EngShowWindow(kMessagePopupWindow, 0);
}

TEST_F(ShellCoreTest, TheMapHexShapesTakeTheirRingsAndTheDimmingShapesAreBuilt) {
    const struct { int width, ring; } rings[] = {{10, 2}, {20, 2}, {40, 2}, {50, 3}, {60, 3}};
    for (const auto& r : rings) {
        // The shapes are looked up by hex width. at() throws on a missing key, so its presence is
        // asserted first.
        ASSERT_EQ(gMapHexShapes.shapes.count(r.width), 1u) << r.width;
        EXPECT_EQ(gMapHexShapes.shapes.at(r.width).borderWidth, r.ring) << r.width;
    }
    EXPECT_EQ(gMapHexShapes.kind, kEngShapeHex);
    EXPECT_GT(gSmallDimShape.slot, 0);
    EXPECT_EQ(gSmallDimShape.fullWidth, 20);
    EXPECT_EQ(gSmallDimShape.fullHeight, 20);
    EXPECT_EQ(gSmallDimShape.colour, 0x80000000u);
    EXPECT_EQ(gMapDimShape.fullWidth, gScreenWidth);
    // The two overlays split the screen between them: at a height of 768 the map's takes 633 rows
    // and the command bar's the other 135.
    EXPECT_EQ(gMapDimShape.fullHeight, gScreenHeight - 135);
    EXPECT_EQ(gCommandBarDimShape.fullHeight, 135);

    // After a change of size the overlays follow it.
    const int w = gScreenWidth, h = gScreenHeight;
    // Only the globals change here, not the real window. RecreateScreens has to build the overlays
    // from these two values.
    gScreenWidth = 1280;
    gScreenHeight = 1024;
    RecreateScreens();
    EXPECT_EQ(gMapDimShape.fullWidth, 1280);
    EXPECT_EQ(gMapDimShape.fullHeight, 1024 - 135);
    EXPECT_EQ(gCommandBarDimShape.fullWidth, 1280);
    gScreenWidth = w;
    gScreenHeight = h;
    // Putting the globals back is not enough: without this second call the overlays would keep the
    // size 1280 by 1024.
    RecreateScreens();
}

TEST_F(ShellCoreTest, TheGameStartStepsAreAllInPlace) {
    EXPECT_TRUE(MissingStartScreenHooks().empty());
    // The end of turn without asking and the map keys are built.
    EXPECT_EQ(LaterStepsStillEmpty().find("EndTurnNow"), std::string::npos);
    EXPECT_EQ(LaterStepsStillEmpty().find("RegisterMapHotKeys"), std::string::npos);
}

TEST(MapPanelOpen, EachPanelFlagButReserveAirAndUnitToeCounts) {
    uint8_t* const counted[] = {&gUiCityOpen,       &gUiAirUnitOpen,     &gUiElementOpen, &gUiToeOpen,
                                &gUiBuildUnitOpen,  &gUiReturnToHq,      &gUiLeaderOpen,  &gUiNewHqOpen,
                                &gUiLeaderPickOpen, &gUiSupportUnitsOpen};
    ClearMapPanelFlags();
    // Reset on its own here, as in the fixture's TearDown, beside the call that clears the panel
    // flags.
    gUiReturnToHq = 0;
    EXPECT_FALSE(IsMapPanelOpen());
    // The flags are raised one at a time and lowered again, so a flag that did not count could not
    // hide behind another.
    for (uint8_t* flag : counted) {
        *flag = 1;
        EXPECT_TRUE(IsMapPanelOpen());
        *flag = 0;
    }
    // These two stay raised through the mission checks below, so the answer there depends on the
    // mission state alone.
    gUiReserveAirOpen = gUiUnitToeOpen = 1;
    EXPECT_FALSE(IsMapPanelOpen());
    gUiAirMissionState = 2;
    EXPECT_FALSE(IsMapPanelOpen()) << "a fixed target leaves the map to clicks";
    gUiAirMissionState = 1;
    EXPECT_TRUE(IsMapPanelOpen());
    ClearMapPanelFlags();
    gUiSelectedUnit = 5;
    EXPECT_TRUE(IsMapPanelOpen());
    ClearMapPanelFlags();
}

TEST_F(ShellCoreTest, AJumpMapPressCentresOnceAndOnlyWhereItMay) {
    const int h = gScreenHeight;
    gPrefs.words[kPrefShowJumpMap] = 1;
    // The selected hex is set to 30, 40 as a marker: a press that centres the map clears it to 0,
    // and a refused one leaves it as it was.
    const auto press = [](int x, int y) {
        gInput.pointerX = x;
        gInput.pointerY = y;
        gInput.leftPressed = 1;
        gUiSelHexX = 30;
        gUiSelHexY = 40;
    };
    // The numbers fit one pixel to a hex, with the map drawn from x 10 and y h - 150: 50 - 10
    // gives 40, and 150 - 100 gives 50.
    press(50, h - 100);
    EXPECT_TRUE(JumpMapClick(false));
    EXPECT_EQ(gUiViewCentreX, 40) << "the hex under the pointer, counted from where the map is drawn";
    EXPECT_EQ(gUiViewCentreY, 50);
    EXPECT_EQ(gUiSelHexX, 0);
    EXPECT_EQ(gUiSelHexY, 0);
    EXPECT_EQ(gInput.leftPressed, 0) << "the press is used up";
    EXPECT_EQ(gInput.pointerX, -1);
    EXPECT_FALSE(JumpMapClick(false)) << "and not used again";

    const struct {
        int x, y;
        const char* why;
    } refused[] = {{10, h - 100, "hx 0"}, {194, h - 100, "right of the jump map"}, {50, h - 150, "above it"}};
    for (const auto& c : refused) {
        press(c.x, c.y);
        EXPECT_FALSE(JumpMapClick(false)) << c.why;
        EXPECT_EQ(gUiSelHexX, 30) << c.why;
    }
    // This is the point that was accepted above, so a refusal can come only from the condition
    // under test. Each condition is lifted before the next is set, and the one press has to
    // outlast the refusals for the later checks to mean anything.
    press(50, h - 100);
    gUiCityOpen = 1;
    EXPECT_FALSE(JumpMapClick(false)) << "a side panel is open";
    gUiCityOpen = 0;
    gGameState.aiMoving = 1;
    EXPECT_FALSE(JumpMapClick(false)) << "the computer side moves";
    gGameState.aiMoving = 0;
    gPrefs.words[kPrefShowJumpMap] = 0;
    EXPECT_FALSE(JumpMapClick(false)) << "no jump map";
    gPrefs.words[kPrefShowJumpMap] = 1;
    gInput.leftPressed = 0;
    EXPECT_FALSE(JumpMapClick(false)) << "no press";
}

// Closing the program while the computer side moves: the pump takes its
// input, then unwinds before it lays out, centres or redraws anything.
TEST_F(ShellCoreTest, ThePumpUnwindsBeforeItTouchesTheMapWhenClosingDuringTheComputersTurn) {
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    ASSERT_GT(EngWindowPriorityByKey(kScreenMap), 0);
    PumpWhileProcessing(); // the map's size is taken on the first pump
    gGameState.aiMoving = 1;
    gAppRunning = 0;
    // Serves as a marker: it must still be 1 after the throw, which shows that the pump did not
    // get as far as the redraw.
    gUiMapDirty = 1;
    bool threw = false;
    try {
        PumpWhileProcessing();
    } catch (const char* text) {
        threw = std::strcmp(text, "Exit Exception") == 0;
    }
    // Set back before the checks, because the fixture's TearDown restores aiMoving but not this
    // flag.
    gAppRunning = 1;
    EXPECT_TRUE(threw);
    EXPECT_EQ(gUiMapDirty, 1) << "no redraw on the way out";
}

TEST_F(ShellCoreTest, AfterAResizeTheScreensAreLaidOnTheNewSize) {
    const int w = gScreenWidth, h = gScreenHeight;
    // Reads the place kept in the registry, while shown asks whether the window is up. A screen
    // can thus be seen to have been re-laid and still be closed.
    const auto place = [](int key) {
        const EngGuiInfo_s* e = EngGuiFindScreen(&gGuiData, key);
        return e != nullptr ? EngRect_s{e->x, e->y, e->w, e->h} : EngRect_s{-1, -1, -1, -1};
    };
    const auto shown = [](int key) { return EngWindowPriorityByKey(key) > 0; };

    // An information screen opened centred over the map is centred again.
    gUiMapScreenActive = 1;
    gUiInfoScreenUp = 1;
    gReturnScreenId = kScreenMap;
    // The main menu is open after start-up and would otherwise stand beside the map's screens.
    EngGuiCloseScreen(&gGuiData, kScreenMainMenu);
    OpenScreenCentred('D');
    ASSERT_TRUE(ScreenOpenedCentred('D'));
    gScreenWidth = 1280;
    gScreenHeight = 1024;
    RelayoutScreens();
    RecreateScreens();
    EXPECT_TRUE(shown('D'));
    // The layout of 1024 by 768 is centred: (1280 - 1024) / 2 = 128 and (1024 - 768) / 2 = 128.
    // The height then runs from there to the lower edge.
    EXPECT_EQ(place('D'), (EngRect_s{128, 128, 1024, 1024 - 128}));
    EXPECT_FALSE(shown(' ')) << "the map was only re-laid";

    // A page screen over the main menu: the menu moves onto the layout area.
    EngGuiCloseScreen(&gGuiData, 'D');
    gUiInfoScreenUp = 0;
    gUiMapScreenActive = 0;
    gReturnScreenId = kScreenMainMenu;
    EngGuiOpenScreen(&gGuiData, 'L', nullptr, 0, -1, -1, -1, -1);
    gScreenWidth = 1440;
    gScreenHeight = 900;
    RelayoutScreens();
    RecreateScreens();
    EXPECT_TRUE(shown('L'));
    // By the same sum, (1440 - 1024) / 2 = 208 and (900 - 768) / 2 = 66.
    EXPECT_EQ(place(kScreenMainMenu), (EngRect_s{208, 66, 1024, 900 - 66}));
    EXPECT_FALSE(shown('e')) << "the background was opened for a moment only";

    // The combat screen stays open over the command bar's new size.
    EngGuiCloseScreen(&gGuiData, 'L');
    EngGuiOpenScreen(&gGuiData, 'W', nullptr, 0, -1, -1, -1, -1);
    RecreateScreens();
    EXPECT_TRUE(shown('W'));
    EXPECT_FALSE(shown('!'));

    gScreenWidth = w;
    gScreenHeight = h;
    // Both calls are repeated in the same order, so that the registry's places match the restored
    // size again.
    RelayoutScreens();
    RecreateScreens();
}

} // namespace
