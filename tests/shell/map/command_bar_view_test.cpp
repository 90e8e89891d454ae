// The command bar built on the running program's screens: the selected
// location's victory icon, the ground-condition picture with and without a
// selected hex, the status line's ground-support switch and the air
// mission's starting hex, the highlighted category's symbol, the vehicle
// pool's colours, the air buttons that do nothing while the turn is
// processed, the location's name opening its city panel, the bomb-city
// mode's target slot and the top HQ as the view centre.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/values/force_values.h"
#include "engine/gui/element_list.h"
#include "engine/gui/input.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "shell/art/art_loading.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/paint/counter_art.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "shell/status_box.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {

// What the tests compare of one bar element. It is a copy, so a list from an earlier build can
// still be read after the bar has been built again.
struct Shown_s {
    int id = 0;
    int image = 0; // slot of the element's first picture
    std::u16string text;
    uint32_t colour = 0;
    int x = 0, y = 0;
    void (*click)(int) = nullptr;
};

constexpr int kX = 40, kY = 30; // outside the zone of hex 70,70

// Each test sets the world and the game state, calls Build to have the bar made anew from them,
// and searches the returned list by picture, text or id. Positions are checked against W, because
// much of the bar is laid out from the right edge of the screen.
class CommandBarViewTest : public GameSession_c {
  protected:
    FixtureWorld_c w;
    int W = 0;
    int victorySlot = 0, portSlot = 0;
    int weatherSlots[4] = {};
    int symbolSlot = 0;
    // Addresses of the art table entries a test has filled, so that TearDown can empty them. They
    // must point at storage that outlives the test body, as the global tables do.
    std::vector<int*> artEntries;

    // A picture of its own colour, known by its id when given.
    int Picture(int width, int height, uint32_t argb, int id = 0) {
        const int slot = EngCreateTexture(width, height, kEngFmtA8R8G8B8, 0, 0);
        // Build reads an image of 0 as no picture, so a usable slot has to be above 0.
        EXPECT_GT(slot, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EngWriteImagePixel(slot, x, y, argb);
        // Some pictures are found by this id and others through an art table. With the default of
        // 0 the slot is left without an id to be found by.
        gImage[slot].id = id;
        return slot;
    }
    // Use this instead of a plain assignment to an art table: an entry written directly would keep
    // its slot number after the test and name a picture that is no longer this one.
    void Art(int& entry, int slot) {
        entry = slot;
        artEntries.push_back(&entry);
    }

    // The base fixture comes first, since the world, the screen width and the textures are set up
    // on the session it starts. The bar is opened last, when the side, the date and the pictures
    // it shows are in place.
    void SetUp() override {
        GameSession_c::SetUp();
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        w.SideToMove(kSideAxis);
        w.Date(1941, 7, 1);
        W = gScreenWidth;
        // The two location icons are put in no table; their ids alone connect them with the bar.
        victorySlot = Picture(16, 16, 0xFFE0C000, 25099);
        portSlot = Picture(16, 16, 0xFF203060, 25098);
        for (int k = 0; k < 4; ++k) {
            // The index in this table is the ground condition, so a zone set to weather 2 is
            // expected to show weatherSlots[2].
            weatherSlots[k] = Picture(48, 20, 0xFF101010u + uint32_t(k));
            Art(gUiWeatherInfoArt[k], weatherSlots[k]);
        }
        symbolSlot = Picture(40, 40, 0xFF808080);
        // Hex 0,0 stands for no selection.
        gUiSelHexX = gUiSelHexY = 0;
        gGameState.turnProcessing = 0;
        gUiStatusText[0] = 0;
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    }
    void TearDown() override {
        // The tables are emptied before the session ends, so that no entry still names a slot of
        // this test when the next one starts.
        for (int* e : artEntries)
            *e = 0;
        gUiSelHexX = gUiSelHexY = 0;
        gGameState.turnProcessing = 0;
        GameSession_c::TearDown();
    }

    // Rebuilds the bar and flattens its element list. An element may have several parts: its image
    // is the first part's picture above 0, and its text and colour come together from the first
    // part with text. Changes to the game state show only after another call.
    std::vector<Shown_s> Build() {
        EngRefreshWindow(kScreenCommandBar, true);
        std::vector<Shown_s> out;
        const EngGuiInfo_s* bar = gGuiData.Find(kScreenCommandBar);
        // Without an open bar the list is empty and every lookup in it returns null.
        if (bar == nullptr || bar->list == nullptr) return out;
        for (int i = 0; i < bar->list->count; ++i) {
            const EngElement_s& e = bar->list->elements[i];
            Shown_s s{e.id, 0, u"", 0, e.posX, e.posY, e.onClick};
            for (const EngElementPart_s& p : e.parts) {
                if (s.image == 0 && p.image > 0) s.image = p.image;
                if (p.HasText() && s.text.empty()) {
                    s.text = p.Text();
                    s.colour = p.colour;
                }
            }
            out.push_back(s);
        }
        return out;
    }
    // An air base of side 1 at kX, kY.
    int AddAirBase() {
        // The three records are made in the order in which they refer to each other: the unit
        // names its base type, and the type names the staff element. The unit is linked into the
        // hexes at the end, once it has its place.
        const int staff = w.AddElemType({.name = "Ground crew", .type = 1, .nat = 1, .men = 10});
        const int baseType =
            w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2, .toe = {{staff, 2}}});
        const int base = w.AddUnit(
            {.name = "Base", .nat = kNationGermany, .x = kX, .y = kY, .obType = baseType, .hq = kHqAirBase});
        w.LinkUnitsIntoHexes();
        return base;
    }
    // This lookup and those below return a pointer into the list they are given. The list must
    // live as long as the pointer is used; a temporary from Build will do only for a comparison
    // with null in the same expression.
    static const Shown_s* WithImage(const std::vector<Shown_s>& shown, int slot) {
        for (const Shown_s& s : shown)
            if (s.image == slot) return &s;
        return nullptr;
    }
    static const Shown_s* WithText(const std::vector<Shown_s>& shown, const std::u16string& text) {
        for (const Shown_s& s : shown)
            if (s.text == text) return &s;
        return nullptr;
    }
    static const Shown_s* WithTextStart(const std::vector<Shown_s>& shown, const std::u16string& start) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        for (const Shown_s& s : shown)
            if (s.text.rfind(start, 0) == 0) return &s;
        return nullptr;
    }
    static const Shown_s* WithId(const std::vector<Shown_s>& shown, int id) {
        // An element with the right id but no click handler is passed over, so a result can be
        // clicked without a further check.
        for (const Shown_s& s : shown)
            if (s.id == id && s.click != nullptr) return &s;
        return nullptr;
    }
};

// The victory icon depends on the table of the side to move and not on who owns the city. Kiev is
// Soviet but stands in the Axis table, and Riga the other way round, so a lookup by owner would
// fail in every row.
TEST_F(CommandBarViewTest, TheSelectedLocationShowsItsVictoryIconOnlyInTheSidesTable) {
    const int kiev = w.AddCity("Kiev", kX, kY, kSideSoviet, kNationSoviet, 5);
    const int riga = w.AddCity("Riga", kX + 2, kY, kSideAxis, kNationGermany, 3);
    w.CityPort(riga, 2);
    ASSERT_GT(kiev, 0);
    ASSERT_GT(riga, 0);
    // Slot 3 of the Axis table, slot 0 of the Soviet table (entry 10).
    gGameState.vpLocations[3] = int16_t(kiev);
    gGameState.vpLocations[10] = int16_t(riga);
    EXPECT_EQ(FindVictoryCitySlot(kiev, kSideAxis), 3);
    EXPECT_EQ(FindVictoryCitySlot(kiev, kSideSoviet), -1);
    EXPECT_EQ(FindVictoryCitySlot(riga, kSideSoviet), 0);
    EXPECT_EQ(FindVictoryCitySlot(0, kSideAxis), -1) << "an empty slot holds no location";
    // Only sides 1 and 2 have a table. Kiev is listed in one of them, yet sides 0 and 3 still find
    // nothing.
    EXPECT_EQ(FindVictoryCitySlot(kiev, 0), -1);
    EXPECT_EQ(FindVictoryCitySlot(kiev, 3), -1);

    // The port icon goes with the city alone: Riga shows it to both sides, Kiev to neither.
    const struct {
        int x, side;
        bool victory, port;
    } cases[] = {{kX, kSideAxis, true, false},
                 {kX, kSideSoviet, false, false},
                 {kX + 2, kSideAxis, false, true},
                 {kX + 2, kSideSoviet, true, true}};
    for (const auto& c : cases) {
        w.SideToMove(c.side);
        gUiSelHexX = c.x;
        gUiSelHexY = kY;
        const std::vector<Shown_s> shown = Build();
        const Shown_s* icon = WithImage(shown, victorySlot);
        EXPECT_EQ(icon != nullptr, c.victory) << c.x << " side " << c.side;
        if (icon != nullptr) {
            EXPECT_EQ(icon->x, W - 90);
            EXPECT_EQ(icon->y, 36);
        }
        EXPECT_EQ(WithImage(shown, portSlot) != nullptr, c.port) << c.x << " side " << c.side;
    }
    // While the turn is processed no location is shown at all.
    gGameState.turnProcessing = 1;
    // The selection is still Riga with the Soviets to move, which showed the icon in the last row,
    // so its absence comes from the processing alone.
    EXPECT_EQ(WithImage(Build(), victorySlot), nullptr);
}

TEST_F(CommandBarViewTest, TheGroundPictureIsThatOfTheSelectedHexOrElseOfHex70_70) {
    const int far = GetWeatherZone(70, 70);
    const int near = GetWeatherZone(kX, kY);
    // In one shared zone the second Weather call below would overwrite the first, and the two
    // halves of the test could not be told apart.
    ASSERT_NE(far, near) << "the two hexes must lie in different zones";
    // With all zones at 0 first, pictures 1 and 2 can come only from the two zones set next.
    for (int z = 0; z < 4; ++z)
        w.Weather(z, 0, 0);
    w.Weather(far, 2, 0);  // Snow around hex 70,70
    w.Weather(near, 1, 6); // Mud and ice 6 at the selected hex

    std::vector<Shown_s> shown = Build();
    const Shown_s* ground = WithImage(shown, weatherSlots[2]);
    ASSERT_NE(ground, nullptr) << "no hex selected: the ground of hex 70,70";
    EXPECT_EQ(ground->x, W - 150);
    EXPECT_EQ(ground->y, 87);
    // The other zone's picture must be missing, or a bar that drew both would pass.
    EXPECT_EQ(WithImage(shown, weatherSlots[1]), nullptr);
    EXPECT_EQ(WithText(shown, u"6"), nullptr) << "the ice level needs a selected hex";

    gUiSelHexX = kX;
    gUiSelHexY = kY;
    shown = Build();
    ground = WithImage(shown, weatherSlots[1]);
    ASSERT_NE(ground, nullptr) << "the selected hex's Mud";
    EXPECT_EQ(ground->x, W - 150);
    EXPECT_EQ(WithImage(shown, weatherSlots[2]), nullptr);
    const Shown_s* ice = WithText(shown, u"6");
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->x, W - 69 + 2);

    // The hex stays selected, so only the processing can take the picture away. All four are
    // looked for, as falling back to another zone's ground would be wrong too.
    gGameState.turnProcessing = 1;
    shown = Build();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(WithImage(shown, weatherSlots[k]), nullptr) << "no ground picture while processing";
}

TEST_F(CommandBarViewTest, TheStatusLineTellsGroundSupportInMoveModeAndTheMissionsStartingBase) {
    // The sides get opposite settings, so reading the flag of the wrong side would show the wrong
    // text.
    gGameState.groundSupportOn[1] = 0;
    gGameState.groundSupportOn[2] = 1;
    const struct {
        int side, mode;
        const char16_t* shown; // null: neither text
    } cases[] = {{kSideAxis, 0, u"GS-off"},
                 {kSideSoviet, 0, u"GS-on"},
                 {kSideSoviet, 4, nullptr},
                 {kSideSoviet, 1, nullptr}};
    for (const auto& c : cases) {
        w.SideToMove(c.side);
        gGameState.mapMode = int16_t(c.mode);
        const std::vector<Shown_s> shown = Build();
        const Shown_s* on = WithText(shown, u"GS-on");
        const Shown_s* off = WithText(shown, u"GS-off");
        // Outside move mode the switch is not shown at all; it is not shown as off.
        if (c.shown == nullptr) {
            EXPECT_EQ(on, nullptr) << c.mode;
            EXPECT_EQ(off, nullptr) << c.mode;
            continue;
        }
        const Shown_s* s = WithText(shown, c.shown);
        ASSERT_NE(s, nullptr) << c.side;
        EXPECT_EQ(s->x, 650);
        EXPECT_EQ(s->y, 8);
        // Whichever of the two texts is expected, the other one must be absent.
        EXPECT_EQ(std::u16string(c.shown) == u"GS-on" ? off : on, nullptr);
    }

    // An air mode with the air selection on the side's air base: where it
    // starts from. Without a base there, the hex is cleared.
    w.SideToMove(kSideAxis);
    ASSERT_GT(AddAirBase(), 0);
    gGameState.mapMode = kMapModeAirfieldAttack;
    // The list holds no units. Its hex alone is enough for the text.
    gGameState.airSelection = UnitList_s{};
    gGameState.airSelection.x = kX;
    gGameState.airSelection.y = kY;
    std::vector<Shown_s> shown = Build();
    const Shown_s* from = WithText(shown, u"from 40,30");
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->x, 690);
    EXPECT_EQ(from->y, 12);
    EXPECT_EQ(gGameState.airSelection.x, kX);

    gGameState.mapMode = kMapModeNormal;
    EXPECT_EQ(WithTextStart(Build(), u"from "), nullptr) << "only in the air modes";
    EXPECT_EQ(gGameState.airSelection.x, kX) << "and kept outside them";

    gGameState.mapMode = kMapModeAirfieldAttack;
    // Building the bar changes the game state here. Hex 44,30 has no base, so the refresh itself
    // sets the air selection's hex to 0,0, and the old hex cannot be read back afterwards.
    gGameState.airSelection.x = kX + 4;
    shown = Build();
    EXPECT_EQ(WithTextStart(shown, u"from "), nullptr);
    EXPECT_EQ(gGameState.airSelection.x, 0) << "no base of the side there: the hex is cleared";
    EXPECT_EQ(gGameState.airSelection.y, 0);
}

TEST_F(CommandBarViewTest, AHighlightedCategoryShowsItsCounterSymbol) {
    // Codes 1 to 10 and the symbol each shows; 20 for anything else.
    const int symbols[][2] = {{1, 15}, {2, 14}, {3, 0},  {4, 5},   {5, 3},  {6, 12},
                              {7, 6},  {8, 13}, {9, 11}, {10, 16}, {0, 20}, {11, 20}};
    for (const auto& c : symbols)
        EXPECT_EQ(CategorySymbolIndex(c[0]), c[1]) << c[0];

    // Category 4 maps to symbol 5 in the table above, so this is the entry the bar should read.
    Art(gUiCounterArt[6][kCounterTypeFirst + 5], symbolSlot); // cavalry's symbol
    gGameState.mapDisplay_341472 = 4;
    std::vector<Shown_s> shown = Build();
    const Shown_s* symbol = WithImage(shown, symbolSlot);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->x, W - 260);
    EXPECT_EQ(symbol->y, 12);
    // Both codes map to symbol 20, whose entry was not given this picture, so a highlight that is
    // off or out of range leaves the symbol out.
    for (int code : {0, 11}) {
        gGameState.mapDisplay_341472 = code;
        EXPECT_EQ(WithImage(Build(), symbolSlot), nullptr) << code;
    }
    gGameState.mapDisplay_341472 = 0;
}

TEST_F(CommandBarViewTest, TheVehiclePoolTurnsRedBelowAQuarterAndYellowBelowAThirdOfTheNeed) {
    const int vehicle = w.AddElemType({.name = "Truck", .type = kElemCodeVehicle, .nat = 1, .men = 0});
    ASSERT_GT(vehicle, 0);
    // The pool of 1000 stays fixed, and the need alone moves through the limits.
    w.ElemPool(kNationGermany, vehicle, 1000);
    constexpr uint32_t kRed = 0xFFBB3333, kYellow = 0xFFBBBB33, kPlain = 0;
    // The need just above four and three times the pool: the fractions
    // count, not the rounded quarter or third.
    const struct {
        int need;
        uint32_t colour;
    } cases[] = {{4003, kRed}, {4000, kYellow}, {3002, kYellow}, {3000, kPlain}, {0, kPlain}};
    // 4003 / 4 is 1000 in whole numbers, not above the pool, yet 1000 is less than 1000.75 and so
    // red. At 4000 the pool is exactly a quarter, no longer red, but still below a third. In the
    // same way 3002 is just yellow and 3000 is plain. A need of 0 gives no warning.
    for (const auto& c : cases) {
        gGameState.vehicleNeed[kSideAxis] = c.need;
        const std::vector<Shown_s> shown = Build();
        // The pool's number follows the label in the same text, so only the start is compared.
        const Shown_s* pool = WithTextStart(shown, u"Vehicle Pool: ");
        ASSERT_NE(pool, nullptr) << c.need;
        if (c.colour == kPlain) {
            // The usual colour is not fixed by this test; it only must not be one of the two
            // warnings.
            EXPECT_NE(pool->colour, kRed) << c.need;
            EXPECT_NE(pool->colour, kYellow) << c.need;
        } else {
            EXPECT_EQ(pool->colour, c.colour) << c.need;
        }
        EXPECT_EQ(pool->x, W - 200);
    }
}

// The click handlers are called directly, as a press on a bar drawn before the processing began
// would do. The refusal must therefore lie in the handlers and not only in what the bar draws.
TEST_F(CommandBarViewTest, TheAirButtonsDoNothingWhileTheTurnIsProcessed) {
    // The buttons' pictures (side 1: base + 400), five states each.
    for (int base : {24770, 24775, 24780, 24785})
        for (int k = 0; k < 5; ++k)
            Picture(41, 41, 0xFF405060u + uint32_t(k), k == 0 ? base + 400 : 0);
    // An air mode is set before the bar is built, because these two buttons belong to the air
    // missions.
    gGameState.mapMode = kMapModeAirfieldAttack;
    gGameState.nightMission = 0;
    gGameState.airVisibility = kMissionVisibilityDay;
    std::vector<Shown_s> shown = Build();
    const Shown_s* autoButton = WithId(shown, kBarUndoOrAuto);
    const Shown_s* night = WithId(shown, kBarNightMission);
    ASSERT_NE(autoButton, nullptr);
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(autoButton->x, 757);
    EXPECT_EQ(night->x, 661);
    // The handlers are copied out because the list is replaced by a later build, after which
    // pointers to its elements may no longer be used.
    void (*autoClick)(int) = autoButton->click;
    void (*nightClick)(int) = night->click;

    gGameState.turnProcessing = 1;
    autoClick(kBarUndoOrAuto);
    nightClick(kBarNightMission);
    // SetUp emptied the status text, so anything in it now would have come from the click.
    EXPECT_EQ(gUiStatusText[0], 0) << "the auto missions button is inactive";
    EXPECT_EQ(gGameState.nightMission, 0);
    EXPECT_EQ(gGameState.airVisibility, kMissionVisibilityDay);

    gGameState.turnProcessing = 0;
    // 0 is no side. The automatic missions set the attacker to the side that is playing, and that
    // shows that they ran.
    gGameState.attackerSide = 0;
    autoClick(kBarUndoOrAuto);
    EXPECT_EQ(gGameState.attackerSide, gGameState.playerSide)
        << "outside the processing the side's raids are flown";
    EXPECT_EQ(gGameState.mapMode, kMapModeAirfieldAttack) << "in the mode it was pressed in";
    // Night: a visibility of 1 to 29; the bar then offers the day again.
    nightClick(kBarNightMission);
    EXPECT_EQ(gGameState.nightMission, 1);
    EXPECT_GE(gGameState.airVisibility, 1);
    EXPECT_LE(gGameState.airVisibility, 29);
    shown = Build();
    const Shown_s* day = WithId(shown, kBarDayMission);
    ASSERT_NE(day, nullptr);
    // The night and day buttons replace each other: only the one that leads to the other state is
    // offered.
    EXPECT_EQ(WithId(shown, kBarNightMission), nullptr);
    day->click(kBarDayMission);
    EXPECT_EQ(gGameState.nightMission, 0);
    EXPECT_EQ(gGameState.airVisibility, kMissionVisibilityDay);
}

TEST_F(CommandBarViewTest, TheAirModesDropTheSelectionAndAnAirTransportStartsFromItsHex) {
    // The bar keeps the air selection's hex only where the side has a base.
    ASSERT_GT(AddAirBase(), 0);
    // Air transport takes its starting hex from the ground selection, 40,30, where the side has
    // its base. In the other modes the air hex ends at 0,0. The rail move alone keeps the units
    // and the selected hex.
    const struct {
        int mode;
        int airX; // the air selection's hex after the mode button
        bool selectionKept;
    } cases[] = {{kMapModeAirTransport, kX, false},
                 {kMapModeAirfieldAttack, 0, false},
                 {kMapModeBattleSites, 0, false},
                 {kMapModeRailMove, 0, true}};
    for (const auto& c : cases) {
        gGameState.mapMode = kMapModeNormal;
        gGameState.selection = UnitList_s{};
        gGameState.selection.count = 1;
        gGameState.selection.x = kX;
        gGameState.selection.y = kY;
        gGameState.selection.ids[0] = 7;
        gGameState.airSelection = UnitList_s{};
        // A left-over hex that is neither the base nor 0, so each row shows that the mode button
        // replaces it instead of leaving it.
        gGameState.airSelection.x = 99;
        gUiSelHexX = kX;
        gUiSelHexY = kY;
        SetMapModeFromBar(c.mode);
        EXPECT_EQ(gGameState.mapMode, c.mode);
        EXPECT_EQ(gGameState.airSelection.x, c.airX) << c.mode;
        EXPECT_EQ(gGameState.airSelection.y, c.airX != 0 ? kY : 0) << c.mode;
        EXPECT_EQ(gGameState.selection.count, c.selectionKept ? 1 : 0) << c.mode;
        // The selected hex goes together with the selection; one without the other would leave the
        // bar describing a hex whose units are no longer chosen.
        EXPECT_EQ(gUiSelHexX, c.selectionKept ? kX : 0) << c.mode;
    }
}

// In these modes the bar stops after its title. The size check catches any other element, whatever
// its text or picture.
TEST_F(CommandBarViewTest, TheScriptModesShowOnlyTheirTitle) {
    for (int mode : {kMapModeScriptTarget, kMapModeScriptEditing}) {
        gGameState.mapMode = int16_t(mode);
        const std::vector<Shown_s> shown = Build();
        const Shown_s* title = WithText(shown, u"AI SCRIPT MODE");
        ASSERT_NE(title, nullptr) << mode;
        EXPECT_EQ(title->x, 100);
        EXPECT_EQ(title->y, 8);
        EXPECT_EQ(shown.size(), 1u) << "no tabs, date, pool or status line in mode " << mode;
    }
    // Back in normal mode the same screen has to show its full content again, with the title gone.
    gGameState.mapMode = kMapModeNormal;
    const std::vector<Shown_s> shown = Build();
    EXPECT_EQ(WithText(shown, u"AI SCRIPT MODE"), nullptr);
    EXPECT_NE(WithText(shown, u"MAP INFORMATION"), nullptr);
}

TEST_F(CommandBarViewTest, TheTopHqInsideThePlayAreaBecomesTheViewCentre) {
    // The play area is 10..20 x 10..20: x 21 and y 21 lie outside it.
    w.PlayArea(10, 10, 20, 20);
    // Five HQs that differ in level, place and side. The lowest level number inside the play area
    // wins: the two at level 1 are outside, so the army at level 3 is taken before the corps at
    // level 4.
    const int staff = w.AddElemType({.name = "Staff", .type = 1, .nat = 1, .men = 10});
    const int hqType = w.AddObType({.suffix = "HQ", .type = 20, .obClass = 1, .toe = {{staff, 2}}});
    const int outside =
        w.AddUnit({.name = "OKH", .nat = kNationGermany, .x = 21, .y = 15, .obType = hqType, .hq = 1});
    const int below =
        w.AddUnit({.name = "South", .nat = kNationGermany, .x = 15, .y = 21, .obType = hqType, .hq = 1});
    const int army =
        w.AddUnit({.name = "6th", .nat = kNationGermany, .x = 12, .y = 13, .obType = hqType, .hq = 3});
    const int corps =
        w.AddUnit({.name = "III", .nat = kNationGermany, .x = 14, .y = 14, .obType = hqType, .hq = 4});
    const int soviet =
        w.AddUnit({.name = "Stavka", .nat = kNationSoviet, .x = 16, .y = 16, .obType = hqType, .hq = 1});
    ASSERT_GT(outside * below * army * corps * soviet, 0);
    gUiViewCentreX = gUiViewCentreY = 0;
    CenterOnTopHq(kSideAxis);
    EXPECT_EQ(gUiViewCentreX, 12) << "the level-1 HQs stand on the play area's upper bounds, outside it";
    EXPECT_EQ(gUiViewCentreY, 13);
    // The Soviet HQ at 16,16 is of level 1 and inside. It must not have been taken for the Axis
    // above, although its level is better than the army's.
    CenterOnTopHq(kSideSoviet);
    EXPECT_EQ(gUiViewCentreX, 16);
    EXPECT_EQ(gUiViewCentreY, 16);
    // No HQ of the side inside: the view stays.
    gUnits[army].x = gUnits[corps].x = 9;
    // 3,3 is neither the place of an HQ nor the starting value, so any write to the view would be
    // seen. The two Axis HQs now stand at x 9, just below the lower bound.
    gUiViewCentreX = gUiViewCentreY = 3;
    CenterOnTopHq(kSideAxis);
    EXPECT_EQ(gUiViewCentreX, 3);
    EXPECT_EQ(gUiViewCentreY, 3);
}

TEST_F(CommandBarViewTest, TheBombCityModeStartsWithNoTargetFactory) {
    // This reads the value the program starts with, so a test that changes the slot has to put -1
    // back, as the last line of this one does.
    EXPECT_EQ(gUiStrategicTargetSlot, -1) << "none at start";
    const struct {
        int mode, slotAfter;
    } cases[] = {{kMapModeBombCity, -1}, {kMapModeAirfieldAttack, 5}, {kMapModeNormal, 5}};
    for (const auto& c : cases) {
        // 5 stands for a target chosen earlier: entering the bomb-city mode forgets it, and other
        // modes leave it alone.
        gUiStrategicTargetSlot = 5;
        SetMapModeFromBar(c.mode);
        EXPECT_EQ(gUiStrategicTargetSlot, c.slotAfter) << c.mode;
    }
    gUiStrategicTargetSlot = -1;
}

// The name is a button whose id carries the city: kBarLocationBase plus the city's number. The
// handler finds the city from the id it is passed.
TEST_F(CommandBarViewTest, TheLocationsNameOpensItsCityPanelWithThePointerOffTheMap) {
    const int kiev = w.AddCity("Kiev", kX, kY, kSideAxis, kNationGermany, 5);
    ASSERT_GT(kiev, 0);
    gUiSelHexX = kX;
    gUiSelHexY = kY;
    const std::vector<Shown_s> shown = Build();
    const Shown_s* name = WithId(shown, kBarLocationBase + kiev);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, W - 200);
    EXPECT_EQ(name->y, 36);
    // The two panels begin in the opposite state to the one expected, so both changes must come
    // from the click.
    gUiCityOpen = 0;
    gUiElementOpen = 1; // the element panel gives way to the city's
    gInput.pointerX = 300;
    gInput.pointerY = 400;
    name->click(kBarLocationBase + kiev);
    EXPECT_EQ(gUiSelectedCity, kiev);
    EXPECT_EQ(gUiCityOpen, 1);
    EXPECT_EQ(gUiElementOpen, 0);
    // The pointer is moved to 0,0 from 300,400, away from the map, so the panel does not open with
    // the pointer still resting on a hex.
    EXPECT_EQ(gInput.pointerX, 0);
    EXPECT_EQ(gInput.pointerY, 0);
    gUiCityOpen = 0;
    gUiSelectedCity = 0;
}

// The two map overlays exclude each other. A click flips the victory locations and in both
// directions clears the AI objectives.
TEST_F(CommandBarViewTest, TheVictoryLocationToggleEndsTheObjectivesModeAndRestsWhileProcessing) {
    // The toggle's picture while off (side 1: base - 2 + 400), five states.
    for (int k = 0; k < 5; ++k)
        Picture(41, 41, 0xFF405060u + uint32_t(k), k == 0 ? 24935 - 2 + 400 : 0);
    gUiBarTab = 0;
    gUiEditorVictoryCities = 0;
    const std::vector<Shown_s> shown = Build();
    // The bar is built only once in this test. The pointer stays good through all the clicks
    // because the list it points into is not replaced.
    const Shown_s* toggle = WithId(shown, kBarVictoryCities);
    ASSERT_NE(toggle, nullptr);
    gUiEditorVictoryCities = 0;
    gUiEditorAiObjectives = 1;
    toggle->click(kBarVictoryCities);
    EXPECT_EQ(gUiEditorVictoryCities, 1);
    EXPECT_EQ(gUiEditorAiObjectives, 0);
    // Set again by hand, as the first click cleared it; otherwise the second click would have
    // nothing to turn off.
    gUiEditorAiObjectives = 1;
    toggle->click(kBarVictoryCities);
    EXPECT_EQ(gUiEditorVictoryCities, 0);
    EXPECT_EQ(gUiEditorAiObjectives, 0) << "turned off as well";

    gGameState.turnProcessing = 1;
    // With the objectives on and the locations off, a click that got through would change both
    // flags.
    gUiEditorAiObjectives = 1;
    toggle->click(kBarVictoryCities);
    EXPECT_EQ(gUiEditorVictoryCities, 0) << "nothing while the turn is processed";
    EXPECT_EQ(gUiEditorAiObjectives, 1);
    gUiEditorAiObjectives = 0;
}

TEST_F(CommandBarViewTest, WhileTheComputerMovesTheStatusLineShowsTheForceTotals) {
    // The totals are cut to thousands and not rounded: 123456 gives 123, and 78999 gives 78 where
    // rounding would give 79.
    gAiUnitValues[0] = AiUnitValue_s{123456, 78999};
    gGameState.aiMoving = 1;
    gGameState.aiPassCount = 3;
    gGameState.aiProgressStep = 42;
    std::vector<Shown_s> shown = Build();
    const Shown_s* line = WithTextStart(shown, u"AI : ");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, u"AI : 3 42 ::: 123 vs 78") << "the pass, the step and the totals in thousands";
    EXPECT_EQ(line->x, 580);
    EXPECT_EQ(line->y, 8);
    // The status line has one use at a time, so the mode's name gives way to the totals and
    // returns when the computer has finished.
    EXPECT_EQ(WithText(shown, u"MOVE"), nullptr) << "no mode name while the computer moves";
    gGameState.aiMoving = 0;
    shown = Build();
    EXPECT_EQ(WithTextStart(shown, u"AI : "), nullptr);
    EXPECT_NE(WithText(shown, u"MOVE"), nullptr);
    // The totals are global and outlast the test, so they are cleared by hand.
    gAiUnitValues[0] = AiUnitValue_s{};
}

} // namespace

// Whether a screen was opened centred is remembered for each screen. The two option screens must
// reset that to false when the bar opens them, while the hot key list opens centred. The fixture
// is still visible here, after the unnamed namespace, because this is the same source file.
TEST_F(CommandBarViewTest, ThePreferencesAndGameOptionsOpenAtTheirOldPlaceOtherScreensCentred) {
    gUiBarTab = 2;
    gUiMapScreenActive = 1;
    const struct {
        int button, image;
        char key;
        bool centred;
    } cases[] = {{kBarPreferences, 24840, 'L', false},
                 {kBarGameOptions, 24845, 'M', false},
                 {kBarHotKeyList, 24850, 'Y', true}};
    for (const auto& c : cases)
        Picture(41, 41, 0xFF506070, c.image + 400); // side 1's picture
    // All the pictures are made before this loop, so each build of the bar finds its button's
    // picture, whichever case comes first.
    for (const auto& c : cases) {
        // Opened centred once before: the bar's opening must not keep that.
        OpenScreenCentred(c.key);
        // The screen is closed before the button is pressed, so that the priority above 0 checked
        // below can come only from the click.
        EngGuiCloseScreen(&gGuiData, c.key);
        // The map and the bar are opened anew for every case, so each button is pressed from the
        // same starting point, whatever the screen before it left behind.
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
        gUiInfoScreenUp = 0;
        const std::vector<Shown_s> shown = Build();
        const Shown_s* button = WithId(shown, c.button);
        ASSERT_NE(button, nullptr) << c.key;
        button->click(c.button);
        EXPECT_GT(EngWindowPriorityByKey(c.key), 0) << c.key << " is shown";
        EXPECT_EQ(ScreenOpenedCentred(c.key), c.centred) << c.key;
        // Closed again so that the next case does not start with this screen still up.
        EngGuiCloseScreen(&gGuiData, c.key);
    }
    gUiInfoScreenUp = 0;
    gUiMapScreenActive = 0;
}
