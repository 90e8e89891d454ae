// The air doctrine screen 'G' and the weather zones screen 'X' of the
// running program: the doctrine's steps held to 0 .. 300, the lock of the
// attack items after a bombing mission, each side's own values, and the
// weather texts with their ice and the zones' picture loaded once.
#include "panels/screens/air_doctrine_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/media/image_table.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "panels/screens/weather_zones_screen.h"
#include "shell/screen_registry.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {
namespace doctrine_weather_view {

// One text part of a built screen, placed by its element. The id is filled in only when the
// element has a click handler, so an id of 0 means text that cannot be clicked.
struct Shown_s {
    std::u16string text;
    int x = 0, y = 0, id = 0;
};
using Texts = std::vector<Shown_s>;

// Cuts each UTF-16 unit to one char, which keeps ASCII text only; that is enough for the failure
// messages Dump makes.
std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}
std::string Dump(const Texts& t) {
    std::string out;
    for (const Shown_s& s : t)
        out += Narrow(s.text) + " | ";
    return out;
}
// Returns the first match in build order, or null. A y below 0, such as the -1 RowOf gives for a
// missing label, matches any row. The pointer leads into t, so t must outlive it.
const Shown_s* Find(const Texts& t, const std::u16string& text, int y = -1) {
    for (const Shown_s& s : t)
        if (s.text == text && (y < 0 || s.y == y)) return &s;
    return nullptr;
}

class DoctrineView : public GameSession_c {
  protected:
    FixtureWorld_c w;
    void SetUp() override {
        // Installed before start-up registers the screens, as the game does.
        InstallScreenCallbacks(kScreenAirDoctrine, BuildAirDoctrineScreen, PaintAirDoctrineScreen);
        InstallScreenCallbacks(kScreenWeatherZones, BuildWeatherZonesScreen, PaintWeatherZonesScreen);
        GameSession_c::SetUp();
        w.Clear();
        w.SideToMove(1);
        // Slots 0 and 14 lie outside the screen's items 1 to 13 but are filled too, so that a step
        // wrongly let through to them shows as a change from 100.
        for (int side : {1, 2})
            for (int i = 0; i < 15; ++i)
                gGameState.airDoctrine[side][i] = 100;
        gGameState.doctrineLocked = 0;
    }
    void TearDown() override {
        // The slot is a global that outlives the test; back at 0, the next test's first paint
        // looks for the picture afresh.
        gUiWeatherImageSlot = 0;
        GameSession_c::TearDown();
    }
    // Opens and refreshes the screen, then flattens its element list into texts. The parts of one
    // element share its position and id. A screen that was not built gives an empty list, so later
    // searches find nothing.
    static Texts Build(char key) {
        EngGuiOpenScreen(&gGuiData, key, nullptr, 0, -1, -1, -1, -1);
        EngRefreshWindow(key, true);
        Texts out;
        const EngGuiInfo_s* s = gGuiData.Find(key);
        if (s == nullptr || s->list == nullptr) return out;
        for (int i = 0; i < s->list->count; ++i) {
            const EngElement_s& e = s->list->elements[i];
            for (const EngElementPart_s& p : e.parts)
                if (p.HasText()) out.push_back({p.Text(), e.posX, e.posY, e.onClick != nullptr ? e.id : 0});
        }
        return out;
    }
    // The row of an item's label on the built screen.
    static int RowOf(const Texts& t, int item) {
        const Shown_s* s = Find(t, AirDoctrineLabel(item));
        return s ? s->y : -1;
    }
};

TEST_F(DoctrineView, StepsAreHeldWithinZeroAndThreeHundred) {
    // Each row sets a value, clicks one arrow and names the result: 10 - 20 would be -10 and is
    // held at 0, 290 + 20 would be 310 and is held at 300.
    const struct {
        int before, idBase;
        void (*click)(int);
        int after;
    } cases[] = {
        {10, kDoctrineMinus20Base, OnDoctrineMinus20, 0},
        {290, kDoctrinePlus20Base, OnDoctrinePlus20, 300},
        {3, kDoctrineMinus5Base, OnDoctrineMinus5, 0},
        {298, kDoctrinePlus5Base, OnDoctrinePlus5, 300},
        {50, kDoctrineMinus20Base, OnDoctrineMinus20, 30},
        {50, kDoctrinePlus5Base, OnDoctrinePlus5, 55},
        {300, kDoctrinePlus20Base, OnDoctrinePlus20, 300},
        {0, kDoctrineMinus5Base, OnDoctrineMinus5, 0},
        // A value a scenario holds beyond the range moves by the step
        // towards it: only a step down is held at 0, only a step up at 300.
        {350, kDoctrineMinus5Base, OnDoctrineMinus5, 345},
        {350, kDoctrinePlus5Base, OnDoctrinePlus5, 300},
        {-10, kDoctrinePlus5Base, OnDoctrinePlus5, -5},
        {-10, kDoctrineMinus20Base, OnDoctrineMinus20, 0},
    };
    Build(kScreenAirDoctrine);
    for (const auto& c : cases) {
        // Side 1 is the side to move set in SetUp, and item 8 is not among those a bombing mission
        // locks. The handler gets the element's id, the arrow's base plus the item, and finds the
        // item from it.
        gGameState.airDoctrine[1][8] = c.before;
        c.click(c.idBase + 8);
        EXPECT_EQ(gGameState.airDoctrine[1][8], c.after) << c.before << " by id base " << c.idBase;
    }
    // The new value shows on the rebuilt screen.
    gGameState.airDoctrine[1][8] = 10;
    // 10 - 20 is held at 0. The search below is tied to item 8's row, so a "0" elsewhere on the
    // screen does not count.
    OnDoctrineMinus20(kDoctrineMinus20Base + 8);
    const Texts t = Build(kScreenAirDoctrine);
    EXPECT_TRUE(Find(t, u"0", RowOf(t, 8))) << Dump(t);
}

TEST_F(DoctrineView, ItemsStandInGroupsWithTheirArrowsAndSwitches) {
    const Texts t = Build(kScreenAirDoctrine);
    ASSERT_TRUE(Find(t, u"AIR DOCTRINE"));
    for (int i = 1; i <= kDoctrineItems; ++i) {
        const int y = RowOf(t, i);
        ASSERT_GE(y, 0) << i << ": " << Dump(t);
        // The arrow texts repeat on every row, so the row picks the right one, and its id must be
        // base plus item, the form the handlers expect. The first entry spells out std::pair to
        // give the braced list a type; the others convert to it.
        for (const auto& [text, base] : {std::pair{u"<<<<", kDoctrineMinus20Base},
                                         {u"<<", kDoctrineMinus5Base},
                                         {u">>", kDoctrinePlus5Base},
                                         {u">>>>", kDoctrinePlus20Base}}) {
            const Shown_s* a = Find(t, text, y);
            ASSERT_TRUE(a) << i;
            EXPECT_EQ(a->id, base + i) << i;
        }
    }
    // One empty line after item 1 and after every pair.
    const int step = RowOf(t, 3) - RowOf(t, 2);
    // Items 2 and 3 are a pair, so their distance is one plain line. From 1 to 2 and from 3 to 4 a
    // gap is crossed, which doubles it; 12 and 13 are a pair again.
    EXPECT_EQ(RowOf(t, 2) - RowOf(t, 1), 2 * step);
    EXPECT_EQ(RowOf(t, 4) - RowOf(t, 3), 2 * step);
    EXPECT_EQ(RowOf(t, 13) - RowOf(t, 12), step);
    // One switch on and the other off, so that a single build must show both wordings.
    gGameState.groundSupportOn[1] = 1;
    gGameState.reconEscortOn[1] = 0;
    const Texts s = Build(kScreenAirDoctrine);
    EXPECT_TRUE(Find(s, u"ON")) << Dump(s);
    EXPECT_TRUE(Find(s, u"Off"));
    OnGroundSupportToggle(kDoctrineIdGroundSupport);
    OnReconEscortToggle(kDoctrineIdReconEscort);
    EXPECT_EQ(gGameState.groundSupportOn[1], 0);
    EXPECT_EQ(gGameState.reconEscortOn[1], 1);
    EXPECT_EQ(gGameState.groundSupportOn[2], 0) << "the other side's switch stays";
}

TEST_F(DoctrineView, ABombingMissionLocksTheAttackItemsUntilTheTurnEnds) {
    gGameState.doctrineLocked = 1;
    const Texts t = Build(kScreenAirDoctrine);
    for (int i = 1; i <= kDoctrineItems; ++i) {
        const bool locked = i == 4 || i == 5 || i == 6 || i == 7 || i == 10 || i == 11;
        const Shown_s* a = Find(t, u">>>>", RowOf(t, i));
        ASSERT_TRUE(a) << i;
        // A locked item keeps its arrows on the screen but they lose their click handler, which
        // Build reports as id 0.
        EXPECT_EQ(a->id != 0, !locked) << "item " << i;
        gGameState.airDoctrine[1][i] = 100;
        // Called directly, past the screen's missing click, to show that the handler itself
        // refuses a locked item. A free one goes from 100 to 120.
        OnDoctrinePlus20(kDoctrinePlus20Base + i);
        EXPECT_EQ(gGameState.airDoctrine[1][i], locked ? 100 : 120) << "item " << i;
    }
    // The switches stay free; with the lock gone every item moves again.
    OnGroundSupportToggle(kDoctrineIdGroundSupport);
    EXPECT_EQ(gGameState.groundSupportOn[1], 1);
    // The screen is not rebuilt after this, so the next step succeeds only if the lock is read at
    // the click.
    gGameState.doctrineLocked = 0;
    OnDoctrinePlus20(kDoctrinePlus20Base + 4);
    EXPECT_EQ(gGameState.airDoctrine[1][4], 120);
}

TEST_F(DoctrineView, EachSideSeesAndChangesItsOwnDoctrine) {
    gGameState.airDoctrine[1][12] = 75;
    gGameState.airDoctrine[2][12] = 140;
    // The side to move decides both which values are shown and which are changed: side 2 goes from
    // 140 to 135 while side 1 keeps 75.
    w.SideToMove(2);
    const Texts t = Build(kScreenAirDoctrine);
    EXPECT_TRUE(Find(t, u"140", RowOf(t, 12))) << Dump(t);
    OnDoctrineMinus5(kDoctrineMinus5Base + 12);
    EXPECT_EQ(gGameState.airDoctrine[2][12], 135);
    EXPECT_EQ(gGameState.airDoctrine[1][12], 75);
    // This call takes the side as an argument, whoever is to move. Sides 0 and 3 and items 14 and
    // 0 must be ignored; a step let through for side 1 would turn 100 into 105.
    StepAirDoctrine(0, 12, 5);
    StepAirDoctrine(3, 12, 5);
    StepAirDoctrine(1, 14, 5);
    StepAirDoctrine(1, 0, 5);
    EXPECT_EQ(gGameState.airDoctrine[1][12], 75) << "no side or item outside the screen's";
    EXPECT_EQ(gGameState.airDoctrine[1][14], 100);
    EXPECT_EQ(gGameState.airDoctrine[1][0], 100);
}

TEST_F(DoctrineView, WeatherTextsWithIceAfterThem) {
    // Each weather value is used once, so a search by its text finds exactly one zone. Only zones
    // 1 and 2 have ice, which gives the two ice texts counted at the end.
    const uint8_t weather[4] = {0, 1, 2, 3}, ice[4] = {0, 2, 3, 0};
    for (int z = 0; z < 4; ++z) {
        gGameState.weather[z] = weather[z];
        gGameState.iceLevel[z] = ice[z];
    }
    const Texts t = Build(kScreenWeatherZones);
    ASSERT_TRUE(Find(t, u"WEATHER ZONES")) << Dump(t);
    for (int z = 0; z < 4; ++z) {
        const WeatherZonePlace_s& p = kWeatherZonePlaces[z];
        const Shown_s* name = Find(t, p.name);
        ASSERT_TRUE(name) << z;
        // The zone's name stands 30 pixels above its weather text.
        EXPECT_EQ(name->y, Find(t, WeatherText(weather[z]))->y - 30);
    }
    // Snow with ice 3: the ice text 60 pixels right of the weather text.
    const Shown_s* snow = Find(t, u"Snow");
    const Shown_s* ice3 = Find(t, u" / ice  3");
    ASSERT_TRUE(snow && ice3) << Dump(t);
    EXPECT_EQ(ice3->x - snow->x, 60);
    EXPECT_EQ(ice3->y, snow->y);
    const Shown_s* mud = Find(t, u"Mud");
    const Shown_s* ice2 = Find(t, u" / ice  2");
    ASSERT_TRUE(mud && ice2);
    // The ice text's offset depends on the weather text before it: 45 pixels after "Mud", 60 after
    // "Snow".
    EXPECT_EQ(ice2->x - mud->x, 45);
    // No ice text where there is none.
    int iceTexts = 0;
    // rfind from position 0 can match only at the start, so this counts the texts that begin with
    // the ice prefix.
    for (const Shown_s& s : t)
        iceTexts += s.text.rfind(u" / ice", 0) == 0 ? 1 : 0;
    EXPECT_EQ(iceTexts, 2);
}

// The slot variable carries the state between paints: 0 means not yet looked for, -1 looked for
// and missing, and a positive number the image slot in use.
TEST_F(DoctrineView, TheZonesPictureIsLoadedOnceAndAMissingOneIsNotSoughtAgain) {
    Build(kScreenWeatherZones);
    const int window = EngWindowIndex(kScreenWeatherZones);
    ASSERT_GE(window, 0);
    // Opening the screen has painted it once already.
    EXPECT_EQ(gUiWeatherImageSlot, -1);
    // Back to 0, so that the -1 checked next comes from the direct paint and not from the opening.
    gUiWeatherImageSlot = 0;
    // Without the file: marked missing, and not looked for on the next paint.
    PaintWeatherZonesScreen(window);
    EXPECT_EQ(gUiWeatherImageSlot, -1);
    // A 2 x 2 true-colour picture with its header.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 2;
    tga[16] = 32;
    tga[17] = 8;
    // Four pixels of 32 bits each are 16 bytes, following the 18 of the header.
    tga += std::string(16, '\x7f');
    // Written only after the miss was recorded: the file is there now, so a slot still at -1 after
    // the next paint proves that it was not sought again.
    dir.Write("dat/art/gui/WeatherInfo.tga", tga);
    PaintWeatherZonesScreen(window);
    EXPECT_EQ(gUiWeatherImageSlot, -1);
    EXPECT_EQ(EngImageSlot(kWeatherPictureId), 0);

    // Only this reset lets the next paint search again and find the file; the paint after that
    // must keep the same slot.
    gUiWeatherImageSlot = 0;
    PaintWeatherZonesScreen(window);
    const int slot = gUiWeatherImageSlot;
    ASSERT_GT(slot, 0);
    EXPECT_EQ(EngImageSlot(kWeatherPictureId), slot);
    PaintWeatherZonesScreen(window);
    EXPECT_EQ(gUiWeatherImageSlot, slot) << "loaded once, drawn from the same slot";
}

} // namespace doctrine_weather_view
} // namespace
