// The pop-up menu in a running program on a small world, in each of its
// modes: the plane-type filter (its eight classes, all and none), the unit
// menu of the report (opened directly and from the report's row: its
// formation filter and the supply detail), the pilot roster of an air group
// (rows, average experience of the pilots fit to fly, a plane of another
// type in red) and a mode that builds nothing.
#include "panels/screens/popup_menu_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/install_panels.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/units/unit_filters.h"
#include "report/units/units_tab_screen.h"
#include "shell/map/panel_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {
namespace popup_view {

// A drawn text with its colour, since the roster marks a differing plane type and the active sort
// head by colour alone.
struct Shown_s {
    std::string text;
    uint32_t colour = 0;
};

// Turns each unit outside ASCII into '?', which keeps the length and lets the tests compare with
// plain literals.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += c < 128 ? char(c) : '?';
    return out;
}

class PopupMenuTest : public GameSession_c {
  protected:
    FixtureWorld_c w;
    // Ids registered by SetUp for each test. The two aircraft types exist so that one plane can
    // differ from its group's type.
    int divType = 0, baseType = 0, fighter = 0, heavy = 0;

    void SetUp() override {
        InstallPanels();
        GameSession_c::SetUp();
        ClearMapPanelFlags();
        gUiSelectedAirGroup = 0;
        // The report's filters, like the plane filter below, are globals. One set by an earlier
        // test would change the menu's label from Set to Clear.
        gUnitFilters = UnitFilters_s{};
        ResetAirGroupFilters();
        // Starts with each class shown, so the later checks for 0 can only pass if the menu
        // cleared the flags.
        std::fill(std::begin(gUiPlaneFilter), std::end(gUiPlaneFilter), uint8_t{1});
        w.Clear();
        w.PlayArea(5, 5, 90, 80);
        w.SideToMove(kSideAxis);
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 10}}});
        baseType = w.AddObType({.suffix = "Air Base", .type = 9, .obClass = 2, .toe = {{squad, 1}}});
        fighter = w.AddAircraft({.name = "Bf 109E", .cls = 0, .nat = 1});
        heavy = w.AddAircraft({.name = "Bf 110C", .cls = 1, .nat = 1});
    }
    void TearDown() override {
        gUiPopupMode = 0;
        gUnitFilters = UnitFilters_s{};
        ClearMapPanelFlags();
        gUiSelectedAirGroup = 0;
        GameSession_c::TearDown();
    }
    // Sets mode, box and return screen before opening, because the menu is built from these
    // globals. The box is given as left, top, right, bottom, and back is the screen that the
    // menu's exit opens again.
    static void Open(int mode, int l, int t, int r, int b, char back) {
        gUiPopupMode = mode;
        gUiPopupRect[0] = l;
        gUiPopupRect[1] = t;
        gUiPopupRect[2] = r;
        gUiPopupRect[3] = b;
        gReturnScreenId = back;
        EngGuiOpenScreen(&gGuiData, kScreenPopupMenu, nullptr, 0, -1, -1, -1, -1);
        EngRefreshWindow(kScreenPopupMenu, true);
    }
    // Reads the list as it stands and neither opens nor rebuilds the screen. After changing data a
    // test must call Open again, unless the handler it called refreshes the menu itself.
    static std::vector<Shown_s> Texts() {
        std::vector<Shown_s> out;
        const EngGuiInfo_s* s = gGuiData.Find(kScreenPopupMenu);
        if (s == nullptr || s->list == nullptr) return out;
        for (int i = 0; i < s->list->count; ++i)
            for (const EngElementPart_s& p : s->list->elements[i].parts)
                if (p.HasText()) out.push_back({Narrow(p.Text()), p.colour});
        return out;
    }
    static std::vector<std::string> Strings() {
        std::vector<std::string> out;
        for (const Shown_s& s : Texts())
            out.push_back(s.text);
        return out;
    }
    // Matches a whole text, so "Fighter" is not satisfied by "Night Fighter".
    static bool Has(const std::string& text) {
        const std::vector<std::string> t = Strings();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    static bool Shown(char key) { return EngWindowPriorityByKey(key) > 0; }
};

TEST_F(PopupMenuTest, ThePlaneFilterOffersEightClassesAndSelectsAllOrNone) {
    Open(kPopupPlaneFilter, 525, 200, 725, 500, kScreenMap);
    const std::vector<std::string> t = Strings();
    const std::vector<std::string> offered = {"Fighter",         "Fighter Bomber", "Night Fighter",
                                              "Tactical Bomber", "Level Bomber",   "Recon",
                                              "Jet Fighter",     "Transport"};
    std::vector<std::string> classes;
    // Keeps the drawing order while leaving out titles and buttons, so the comparison below also
    // catches a class that is out of place or drawn twice.
    for (const std::string& s : t)
        if (std::find(offered.begin(), offered.end(), s) != offered.end()) classes.push_back(s);
    EXPECT_EQ(classes, offered) << "in this order, EW and the naval classes never";
    EXPECT_FALSE(Has("EW"));
    EXPECT_FALSE(Has("Patrol"));
    EXPECT_TRUE(Has("FILTER PLANE TYPE"));
    EXPECT_TRUE(Has("Select All"));
    EXPECT_TRUE(Has("Deselect All"));
    // The box is laid out across the centred area.
    const EngGuiInfo_s* s = gGuiData.Find(kScreenPopupMenu);
    ASSERT_NE(s, nullptr);
    // The size comes from the box passed to Open: 725 - 525 = 200 wide and 500 - 200 = 300 high.
    EXPECT_EQ(s->w, 200);
    EXPECT_EQ(s->h, 300);

    // Code 114 is Deselect All and 113 Select All; a single class is 100 plus its index.
    OnPlaneFilterToggle(114);
    EXPECT_TRUE(
        std::all_of(std::begin(gUiPlaneFilter), std::end(gUiPlaneFilter), [](uint8_t f) { return f == 0; }));
    // Here the flags are set to 1 first, so the second 114 has something to clear again.
    OnPlaneFilterToggle(113);
    OnPlaneFilterToggle(114);
    EXPECT_TRUE(std::all_of(std::begin(gUiPlaneFilter), std::end(gUiPlaneFilter), [](uint8_t f) {
        return f == 0;
    })) << "Select All then Deselect All hides every class";
    // With all flags at 0, code 103 must turn on class 3 and no other; the same code sent again
    // turns it off.
    OnPlaneFilterToggle(103);
    for (int c = 0; c < kPlaneFilterFlags; ++c)
        EXPECT_EQ(gUiPlaneFilter[c], c == 3 ? 1 : 0) << c;
    OnPlaneFilterToggle(103);
    EXPECT_EQ(gUiPlaneFilter[3], 0);
    // One past the last flag index. All flags are 0 at this point, so any write would show up as a
    // non-zero value.
    OnPlaneFilterToggle(100 + kPlaneFilterFlags); // no such class: nothing changes
    EXPECT_TRUE(
        std::all_of(std::begin(gUiPlaneFilter), std::end(gUiPlaneFilter), [](uint8_t f) { return f == 0; }));

    // Its exit brings the map back where it stood.
    OnPopupExit(1);
    EXPECT_FALSE(Shown(kScreenPopupMenu));
    EXPECT_TRUE(Shown(kScreenMap));
}

TEST_F(PopupMenuTest, TheUnitMenuSetsAndClearsTheReportsFormationFilterAndOpensTheSupplyDetail) {
    const int unit = w.AddUnit({.name = "12th", .nat = 1, .x = 20, .y = 20, .obType = divType});
    gUiSelectedUnit = unit;
    // The return screen is the report's units tab here, which is why closing the menu must show
    // that tab and not the map.
    Open(kPopupUnitMenu, 300, 200, 420, 305, kScreenUnitsTab);
    EXPECT_TRUE(Has("12th Infantry Division"));
    EXPECT_TRUE(Has("Supply Details"));
    EXPECT_TRUE(Has("Set OB Filter"));
    EXPECT_TRUE(Has("Exit"));
    // The menu's codes carry the unit: 20000 plus its id for the formation filter, 10000 plus its
    // id for the supply detail. The filter stores the unit's formation type, not the unit, and
    // then drops the selection.
    OnPopupObFilter(20000 + unit);
    EXPECT_EQ(gUnitFilters.obType, divType);
    EXPECT_EQ(gUiSelectedUnit, 0);
    EXPECT_FALSE(Shown(kScreenPopupMenu));
    EXPECT_TRUE(Shown(kScreenUnitsTab));

    // The filter handler cleared the selection, and the menu needs a selected unit to draw its
    // entries.
    gUiSelectedUnit = unit;
    Open(kPopupUnitMenu, 300, 200, 420, 305, kScreenUnitsTab);
    EXPECT_TRUE(Has("Clear OB Filter"));
    // The same code works as a switch: with the filter already on this unit's formation type it
    // goes back to 0, which means no filter.
    OnPopupObFilter(20000 + unit);
    EXPECT_EQ(gUnitFilters.obType, 0);

    Open(kPopupUnitMenu, 300, 200, 420, 305, kScreenUnitsTab);
    // The test does not select the unit again before this call; the handler takes it from its
    // code, 10000 plus the id. The return screen must survive, so that the supply detail can lead
    // back to the report.
    OnPopupSupplyDetails(10000 + unit);
    EXPECT_EQ(gUiSelectedUnit, unit);
    EXPECT_EQ(gReturnScreenId, kScreenUnitsTab);
    EXPECT_FALSE(Shown(kScreenPopupMenu));
    EXPECT_FALSE(Shown(kScreenUnitsTab));
    EXPECT_TRUE(Shown(kScreenSupplyDetail));
}

TEST_F(PopupMenuTest, TheReportsUnitRowOpensTheUnitMenuBesideThePointer) {
    const int unit = w.AddUnit({.name = "12th", .nat = 1, .x = 20, .y = 20, .obType = divType});
    // Starts from another mode, so the check after the click shows that the row sets the mode
    // itself.
    gUiPopupMode = kPopupPilotRoster;
    // Row codes are 50000 plus the unit's id. The handler sets the box and opens the menu, so Open
    // is not used here.
    OnUnitRowName(50000 + unit);
    EXPECT_EQ(gUiPopupMode, kPopupUnitMenu);
    // The height is fixed, while the width is checked only as a minimum of 110.
    EXPECT_EQ(gUiPopupRect[3] - gUiPopupRect[1], 105);
    EXPECT_GE(gUiPopupRect[2] - gUiPopupRect[0], 110);
    EXPECT_TRUE(Shown(kScreenPopupMenu));
    EXPECT_TRUE(Has("12th Infantry Division"));
    // Its Exit returns to the report and drops the unit.
    OnPopupExit(1);
    EXPECT_EQ(gUiSelectedUnit, 0);
    EXPECT_TRUE(Shown(kScreenUnitsTab));
}

TEST_F(PopupMenuTest, ThePilotRosterAveragesThePilotsFitToFly) {
    const int base =
        w.AddUnit({.name = "Base", .nat = 1, .x = 20, .y = 20, .obType = baseType, .hq = kHqAirBase});
    const int group =
        w.AddAirGroup({.name = "JG 3/I", .nat = 1, .aircraft = fighter, .base = base, .planes = 3});
    std::vector<int> pilots;
    // Pilot numbers start at 1. The fixture gives the group one pilot for each of its three
    // planes, which the assertion after the loop confirms before the pilots are used by index.
    for (int p = 1; p < gPilotCount; ++p)
        if (gPilots[p].group == group) pilots.push_back(p);
    ASSERT_EQ(pilots.size(), 3u);
    gUiSelectedAirGroup = group;

    // With nobody fit to fly there is nothing to divide by; the average must come out as 0 while
    // the three pilots still count as rows.
    for (int p : pilots)
        gPilots[p].status = kPilotStatusWounded;
    Open(kPopupPilotRoster, 100, 280, 700, 780, kScreenMap);
    EXPECT_TRUE(Has("Group Pilots 3 (avg exp - 0)")) << "all wounded: listed, average 0";
    const std::vector<std::string> rows = Strings();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), std::string("Wounded")), 3);

    // Only the two active pilots count: 40 + 61 = 101, and half of that is cut down to 50. Had the
    // wounded pilot's 99 been added, the average would be 200 / 3 = 66.
    gPilots[pilots[0]].status = kPilotStatusActive;
    gPilots[pilots[0]].exp = 40;
    gPilots[pilots[1]].status = kPilotStatusActive;
    gPilots[pilots[1]].exp = 61;
    gPilots[pilots[2]].exp = 99; // wounded: not in the average
    // One plane flies another type than the group's: its name in red.
    PlaneAt(gPilots[pilots[2]].plane).acType = int16_t(heavy);
    Open(kPopupPilotRoster, 100, 280, 700, 780, kScreenMap);
    EXPECT_TRUE(Has("Group Pilots 3 (avg exp - 50)"));
    // A name is counted only in the colour it should have, so a wrong colour shows up as a missing
    // count.
    int red = 0, plain = 0;
    for (const Shown_s& s : Texts()) {
        if (s.text == "Bf 110C") red += s.colour == 0xFFEE0000 ? 1 : 0;
        if (s.text == "Bf 109E") plain += s.colour != 0xFFEE0000 ? 1 : 0;
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(plain, 2);
    // The total used for the title must give the same average when asked for directly.
    EXPECT_EQ(SumPilotRoster(group).averageExp, 50);

    // A sort head sorts the roster and shows red while it is on.
    OnPopupPilotSort(10004);
    EXPECT_NE(gPilotSortState[4], kSortNone);
    int redHeads = 0;
    for (const Shown_s& s : Texts())
        redHeads += s.text == "Exp" && s.colour == 0xFFEE0000u ? 1 : 0;
    EXPECT_EQ(redHeads, 1);

    // No pilots: only the exit stands.
    gUiSelectedAirGroup = 0;
    Open(kPopupPilotRoster, 100, 280, 700, 780, kScreenMap);
    EXPECT_TRUE(Strings().empty());
}

TEST_F(PopupMenuTest, AnyOtherModeBuildsNothing) {
    const int unit = w.AddUnit({.name = "12th", .nat = 1, .x = 20, .y = 20, .obType = divType});
    // A valid unit is selected, so an empty menu below is due to the mode and not to a lack of
    // anything to show.
    gUiSelectedUnit = unit;
    // Each mode is opened over the last one, so the check also covers a menu that was already open
    // and must stay without texts.
    for (int mode : {0, 3, 5}) {
        Open(mode, 300, 200, 420, 305, kScreenMap);
        EXPECT_TRUE(Strings().empty()) << mode;
    }
    EXPECT_EQ(std::u16string(PlaneStateName(6)), u"Ready");
    // A state without a name gives an empty text, not a null pointer, so callers can print it as
    // it is.
    EXPECT_EQ(std::u16string(PlaneStateName(11)), u"");
}

} // namespace popup_view
} // namespace
