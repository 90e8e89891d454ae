// The locate pop-up in a running program on a small world: what each tab
// finds (any case, find-next wrapping, no unit or air group the side to move
// may not see outside the editor), the hex prompts, the texts of a found
// entry, the tabs dropping the other selections, the go-to of each tab, and
// 'h' and Esc opening and closing it over the map.
#include "panels/screens/locate_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/core/hex_grid.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/install_panels.h"
#include "shell/map/map_hot_keys.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {
namespace locate_view {

// Answers for the text prompt, taken from the front, one for each prompt shown. An empty queue
// makes the prompt report a cancel, so a test cancels simply by queueing nothing.
std::vector<std::string> gPromptAnswers;
std::vector<int> gNumberAnswers;

// Stands in for the text prompt. It cuts the answer to maxLen characters and then writes the
// terminator behind them, so the buffer needs room for maxLen + 1. On a cancel it returns false
// and leaves the buffer as it was.
bool ScriptedText(const char16_t*, char16_t* buffer, int maxLen) {
    if (gPromptAnswers.empty()) return false;
    const std::u16string answer = EngWiden(gPromptAnswers.front());
    gPromptAnswers.erase(gPromptAnswers.begin());
    const size_t n = std::min(answer.size(), size_t(maxLen));
    std::copy_n(answer.begin(), n, buffer);
    buffer[n] = 0;
    return true;
}

// Hands the queued number over unchecked, so forcing it into a range is left to the code that
// asked. On a cancel the value is not touched.
bool ScriptedNumber(const char16_t*, int32_t* value) {
    if (gNumberAnswers.empty()) return false;
    *value = gNumberAnswers.front();
    gNumberAnswers.erase(gNumberAnswers.begin());
    return true;
}

// Replaces each UTF-16 unit outside ASCII by one '?', so the result has as many characters as the
// screen text and can be compared with plain literals.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += c < 128 ? char(c) : '?';
    return out;
}

class LocateTest : public GameSession_c {
  protected:
    FixtureWorld_c w;
    // Type ids that SetUp registers afresh for each test; the helpers below build their units and
    // groups from them.
    int divType = 0, hqType = 0, baseType = 0, plane = 0;

    void SetUp() override {
        InstallPanels();
        GameSession_c::SetUp();
        // With both hooks set, OnLocateSearch gets its answers from the queues and a test runs
        // through without anyone typing.
        gPromptTextHook = ScriptedText;
        gPromptNumberHook = ScriptedNumber;
        // The queues and the gUi values are globals that outlive a test. An answer left over here
        // would be taken by the next test's first prompt.
        gPromptAnswers.clear();
        gNumberAnswers.clear();
        ClearMapPanelFlags();
        gUiSelectedAirGroup = 0;
        std::fill(std::begin(gUiLocateTab), std::end(gUiLocateTab), uint8_t{0});
        gUiLocateCityText[0] = gUiLocateUnitText[0] = gUiLocateGroupText[0] = 0;
        gUiLocateX = gUiLocateY = 0;
        gUiLocateHexShown = 0;
        gEditorMode = 0;
        w.Clear();
        // The tests lean on these bounds: 0,0 and column 2 lie before the area and column 120
        // beyond it, while the ordinary hexes used lie inside.
        w.PlayArea(5, 5, 90, 80);
        w.SideToMove(kSideAxis);
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        // Ten squads of ten men make the 100 men that the unit tab's strength line is checked
        // against.
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 10}}});
        hqType = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        baseType = w.AddObType({.suffix = "Air Base", .type = 9, .obClass = 2, .toe = {{squad, 1}}});
        plane = w.AddAircraft({.name = "Bf 109E", .cls = 0, .nat = 1});
    }
    void TearDown() override {
        gEditorMode = 0;
        ClearMapPanelFlags();
        gUiSelectedAirGroup = 0;
        // Go-to fills the selection with unit ids of this test's world, which mean nothing once
        // the next test has rebuilt it.
        gGameState.selection = UnitList_s{};
        GameSession_c::TearDown();
    }
    // Adds a division. Passing 0,0 puts it off the map, a delay above 0 means it has not arrived,
    // and hhq names the headquarters whose hex is shown when the unit has none of its own.
    int Unit(const char* name, int nat, int x, int y, int delay = 0, int hhq = 0) {
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = y, .obType = divType, .hhq = hhq, .delay = delay});
    }
    // Adds an air base. The kHqAirBase code is set on the unit here, since the base type itself is
    // registered with the same type and class as the corps HQ.
    int Base(const char* name, int nat, int x, int y, int delay = 0) {
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = y, .obType = baseType, .hq = kHqAirBase, .delay = delay});
    }
    // Adds a group of four planes. The delay is written into the record afterwards: 0 stands for a
    // group at its base, 1 for the national reserve and 2 for one still to arrive, as the air
    // group test checks.
    int Group(const char* name, int base, int delay = 0, int nat = 1) {
        const int g = w.AddAirGroup({.name = name, .nat = nat, .aircraft = plane, .base = base, .planes = 4});
        gAirGroups[g].delay = int16_t(delay);
        return g;
    }
    static bool Shown(char key) { return EngWindowPriorityByKey(key) > 0; }
    // Opens and rebuilds the pop-up, then returns each text in drawing order. The rebuild is part
    // of the effect: it can drop a selection, so checks on globals after a call see the state the
    // build left. A missing screen or list gives an empty result.
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        EngGuiOpenScreen(&gGuiData, kScreenLocate, nullptr, 0, -1, -1, -1, -1);
        EngRefreshWindow(kScreenLocate, true);
        const EngGuiInfo_s* s = gGuiData.Find(kScreenLocate);
        if (s == nullptr || s->list == nullptr) return out;
        for (int i = 0; i < s->list->count; ++i)
            for (const EngElementPart_s& p : s->list->elements[i].parts)
                if (p.HasText()) out.push_back(Narrow(p.Text()));
        return out;
    }
    // Compares whole texts, leading blanks included. That lets a test tell "Found: Archangelsk"
    // from the same text with a size behind it, and "2, 40" from "12, 40".
    static bool Has(const std::vector<std::string>& t, const std::string& text) {
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    // Joins the texts for failure messages, so a failed check shows what the screen held instead.
    static std::string Dump(const std::vector<std::string>& t) {
        std::string out;
        for (const std::string& s : t)
            out += s + " | ";
        return out;
    }
};

TEST_F(LocateTest, TheCityTabFindsAnyCaseAndFindNextWrapsToTheFirstMatch) {
    w.AddCity("Kiev", 10, 10, 2, 12);
    // The searched letters stand inside this name, not at its start, so finding it shows that the
    // search looks for a substring.
    const int ober = w.AddCity("Oberhausen", 11, 10, 1, 1);
    w.AddCity("Minsk", 12, 10, 2, 12);
    const int berd = w.AddCity("BERDICHEV", 13, 10, 2, 12);
    const int berlin = w.AddCity("Berlin", 14, 10, 1, 1);
    // Tab codes are 100 plus the tab's index, the same index that gUiLocateTab uses.
    OnLocateTab(100 + kLocateCity);
    gPromptAnswers = {"bEr"};
    // Code 201 starts a new city search through the text prompt; 205 below is find-next, which
    // asks nothing and goes on from the selected city.
    OnLocateSearch(201);
    EXPECT_STREQ(gUiLocateCityText, "bEr");
    EXPECT_EQ(gUiSelectedCity, ober) << "the first match from the start, whatever the case";
    // From Oberhausen the steps run to BERDICHEV and Berlin, past the end back to Oberhausen, and
    // on to BERDICHEV again. Kiev and Minsk lie between and are passed over. The fourth step shows
    // that the search goes on normally after a wrap.
    for (const int want : {berd, berlin, ober, berd}) {
        OnLocateSearch(205);
        EXPECT_EQ(gUiSelectedCity, want);
    }
    // A new search empties the text and the selection first: a cancelled
    // prompt leaves nothing found.
    OnLocateSearch(201);
    EXPECT_STREQ(gUiLocateCityText, "");
    EXPECT_EQ(gUiSelectedCity, 0);
    // Only one match: find-next keeps it.
    gPromptAnswers = {"kiev"};
    OnLocateSearch(201);
    const int kiev = gUiSelectedCity;
    // Guards the next check: if the search had found nothing, comparing 0 with 0 would pass
    // without testing find-next.
    ASSERT_GT(kiev, 0);
    OnLocateSearch(205);
    EXPECT_EQ(gUiSelectedCity, kiev);
    // No match at all.
    gPromptAnswers = {"Moscow"};
    OnLocateSearch(201);
    EXPECT_EQ(gUiSelectedCity, 0);
    const std::vector<std::string> t = Texts();
    // The field draws the searched text behind a blank, and Has matches whole texts, so the blank
    // belongs to the expected string.
    EXPECT_TRUE(Has(t, " Moscow")) << Dump(t);
    EXPECT_FALSE(
        std::any_of(t.begin(), t.end(), [](const std::string& s) { return s.rfind("Found", 0) == 0; }));
}

TEST_F(LocateTest, UnitsNotArrivedOrOfTheOtherSideAreNotFoundOutsideTheEditor) {
    const int own = Unit("1st", 1, 20, 20);
    // Not arrived in two ways: it has a delay and stands off the map.
    const int late = Unit("2nd", 1, 0, 0, 1);
    const int enemy = Unit("3rd", 12, 30, 30);
    const int own2 = Unit("4th", 1, 21, 20);
    // The name and the formation type's name are searched together.
    EXPECT_TRUE(LocateUnitQualifies(own, "1st infantry"));
    EXPECT_TRUE(LocateUnitQualifies(own, "DIVISION"));
    // Two blanks do not match the single blank between name and type. Blanks are compared
    // literally, not folded together.
    EXPECT_FALSE(LocateUnitQualifies(own, "1st  Infantry"));
    // The ids expected with the editor off and on, in the order the units are tried, because the
    // vectors are compared element by element.
    struct Case {
        bool editor;
        std::vector<int> found;
    };
    // The editor lifts the rule about sides, so the enemy unit joins the list. The unit that has
    // not arrived stays out in both modes.
    for (const Case& c : {Case{false, {own, own2}}, Case{true, {own, enemy, own2}}}) {
        gEditorMode = c.editor ? 1 : 0;
        std::vector<int> found;
        for (int u : {own, late, enemy, own2})
            if (LocateUnitQualifies(u, "division")) found.push_back(u);
        EXPECT_EQ(found, c.found) << "editor " << c.editor;
    }
    gEditorMode = 0;
    // Find-next from the last match wraps to the first; the only other match
    // just before the current one is found.
    EXPECT_EQ(FindLocateMatch(kLocateUnit, "division", own2, true), own);
    // Between own and own2 lie the late and the enemy unit. Both carry "division" in their names,
    // so they are skipped for not qualifying and not for their text.
    EXPECT_EQ(FindLocateMatch(kLocateUnit, "division", own, true), own2);
    EXPECT_EQ(FindLocateMatch(kLocateUnit, "2nd", 0, false), 0) << "not arrived";
    EXPECT_EQ(FindLocateMatch(kLocateUnit, "3rd", 0, false), 0) << "the other side";
    EXPECT_EQ(FindLocateMatch(kLocateUnit, "", 0, false), 0);
    // Free slots have no name to find, not even a blank.
    EXPECT_FALSE(LocateUnitQualifies(kMaxUnits - 1, " "));
}

TEST_F(LocateTest, AirGroupsAreFoundAtArrivedOwnBasesOnTheMapOrInTheReserve) {
    const int base = Base("Base A", 1, 20, 20);
    const int offMap = Base("Base B", 1, 0, 0);
    const int late = Base("Base C", 1, 22, 20, 2);
    const int enemy = Base("Base D", 12, 40, 40);
    // The field found is the answer expected outside the editor, inEditor the one expected with it
    // on.
    struct Case {
        const char* what;
        int group;
        bool found, inEditor;
    };
    // The groups are created while the table is filled. The checks below use entries 0 and 1 by
    // index, as the group at a base and the one in the reserve, so those two must keep their
    // places.
    const Case cases[] = {
        {"at an own base", Group("JG 51/I", base), true, true},
        {"in the reserve", Group("JG 51/II", base, 1), true, true},
        {"arriving later", Group("JG 51/III", base, 2), false, false},
        {"base off the map", Group("JG 51/IV", offMap), false, false},
        {"base not arrived", Group("JG 51/V", late), false, false},
        {"enemy base", Group("JG 51/VI", enemy, 0, 12), false, true},
    };
    // Only the enemy base differs between the modes. A group arriving later, or one whose base is
    // off the map or not arrived, is hidden even in the editor.
    for (const Case& c : cases) {
        gEditorMode = 0;
        EXPECT_EQ(LocateGroupQualifies(c.group, "jg 51"), c.found) << c.what;
        gEditorMode = 1;
        EXPECT_EQ(LocateGroupQualifies(c.group, "jg 51"), c.inEditor) << c.what << " (editor)";
    }
    gEditorMode = 0;
    // The reserve group shows where it is and has no go button.
    OnLocateTab(100 + kLocateGroup);
    // Text and selection are set directly, without a search, so this part tests only what the tab
    // draws. The text must not be empty, or the build would drop the selected group.
    std::strcpy(gUiLocateGroupText, "51/II");
    gUiSelectedAirGroup = cases[1].group;
    std::vector<std::string> t = Texts();
    EXPECT_TRUE(Has(t, "National Air Reserve")) << Dump(t);
    EXPECT_TRUE(Has(t, "Bf 109E group: rdy 4, dmg 0, res 0")) << Dump(t);
    EXPECT_FALSE(Has(t, "Go to JG 51/II"));
    // The search text still reads "51/II", which this group's name does not contain. The tab shows
    // the selected group all the same, so drawing does not test the match again.
    gUiSelectedAirGroup = cases[0].group;
    t = Texts();
    EXPECT_TRUE(Has(t, "Go to JG 51/I")) << Dump(t);
    EXPECT_TRUE(Has(t, "Base A Air Base location: 20,20")) << Dump(t);
    EXPECT_TRUE(Has(t, "FIND AIRGROUP"));
}

TEST_F(LocateTest, ACityFoundShowsItsSizeNationAndOwnerOrThatItIsOffTheMap) {
    struct Case {
        int pop;
        const char* size;
    };
    // The sizes go by population. 4 and 5 fix the step from Town to City exactly; 15 and 26 each
    // fall within the next larger sizes and do not pin where those begin.
    for (const Case& c :
         {Case{4, "Town"}, Case{5, "City"}, Case{15, "Light-Urban"}, Case{26, "Heavy-Urban"}}) {
        // Each pass adds another city of the same name. The selection is by id, so the earlier
        // ones do not disturb the check.
        const int city = w.AddCity("Lwow", 40, 30, 1, 11, 1, c.pop);
        OnLocateTab(100 + kLocateCity);
        std::strcpy(gUiLocateCityText, "lwow");
        gUiSelectedCity = city;
        const std::vector<std::string> t = Texts();
        EXPECT_TRUE(Has(t, std::string("Found: Lwow, ") + c.size)) << c.pop << ": " << Dump(t);
        EXPECT_TRUE(Has(t, "Go to Lwow"));
        EXPECT_TRUE(Has(t, "Location: 40,30"));
        EXPECT_TRUE(Has(t, "Nation: Poland. Owner: Axis")) << Dump(t);
        EXPECT_TRUE(Has(t, "Find Next"));
    }
    // Column 120 is beyond the play area. Such a city can still be selected and is named without
    // its size, but gets no go button.
    const int far = w.AddCity("Archangelsk", 120, 10, 2, 12);
    gUiSelectedCity = far;
    const std::vector<std::string> t = Texts();
    EXPECT_TRUE(Has(t, "Off map City")) << Dump(t);
    EXPECT_TRUE(Has(t, "Found: Archangelsk"));
    EXPECT_FALSE(Has(t, "Go to Archangelsk"));
    // Without a text the field asks for one and nothing stays selected.
    gUiLocateCityText[0] = 0;
    EXPECT_TRUE(Has(Texts(), "Click to enter search string"));
    // Must follow the Texts call above, because it is the rebuild without a text that clears the
    // selection.
    EXPECT_EQ(gUiSelectedCity, 0);
}

TEST_F(LocateTest, AUnitFoundShowsItsStrengthAndWhereItOrItsHqStands) {
    const int hq = w.AddUnit({.name = "XI", .nat = 1, .x = 30, .y = 31, .obType = hqType, .hq = kHqCorps});
    const int onMap = Unit("7th", 1, 33, 34, 0, hq);
    // Stands at 0,0 and so has no hex of its own; its hhq link leads to the corps at 30,31, whose
    // hex the tab shows instead.
    const int attached = Unit("8th", 1, 0, 0, 0, hq);
    OnLocateTab(100 + kLocateUnit);
    // Any text will do to keep the selection through the rebuild; this one occurs in both division
    // names.
    std::strcpy(gUiLocateUnitText, "th");
    gUiSelectedUnit = onMap;
    std::vector<std::string> t = Texts();
    EXPECT_TRUE(Has(t, "Go to 7th Infantry Division")) << Dump(t);
    EXPECT_TRUE(Has(t, "German Unit: men 100, guns 0, afv 0")) << Dump(t);
    EXPECT_TRUE(Has(t, "Location: 33,34"));
    gUiSelectedUnit = attached;
    t = Texts();
    EXPECT_TRUE(Has(t, "HHQ Location: 30,31")) << Dump(t);
    // The checks cover both forms of being off the map, a column of 0 and a negative one.
    gUnits[attached].x = -1; // off the map too
    t = Texts();
    EXPECT_TRUE(Has(t, "HHQ Location: 30,31")) << Dump(t);
    EXPECT_EQ(std::string(Narrow(NationalityAdjective(12))), "Soviet");
    // A nationality without an adjective gives an empty text, so the strength line can be put
    // together without a special case.
    EXPECT_EQ(std::string(Narrow(NationalityAdjective(13))), "");
}

TEST_F(LocateTest, TheHexPromptsForceTheAnswerIntoThePlayArea) {
    OnLocateTab(100 + kLocateHex);
    // One search asks twice, first for X and then for Y. 500 is pulled back to the last column and
    // -3 up to the first row. The maximum itself is outside the area, hence playMaxX - 1, while
    // the minimum is inside.
    gNumberAnswers = {500, -3};
    OnLocateSearch(200);
    EXPECT_EQ(gUiLocateX, gGameState.playMaxX - 1);
    EXPECT_EQ(gUiLocateY, gGameState.playMinY);
    gNumberAnswers = {12, 40};
    OnLocateSearch(200);
    EXPECT_EQ(gUiLocateX, 12);
    EXPECT_EQ(gUiLocateY, 40);
    std::vector<std::string> t = Texts();
    // The field's precision without a width pads nothing: 12, not 012.
    EXPECT_TRUE(Has(t, "12, 40")) << Dump(t);
    EXPECT_FALSE(Has(t, "012, 040"));
    EXPECT_TRUE(Has(t, "Go to Hex 12, 40"));
    // A cancelled prompt keeps the hex.
    OnLocateSearch(200);
    EXPECT_EQ(gUiLocateX, 12);
    EXPECT_EQ(gUiLocateY, 40);
    // A hex stored outside the play area offers no go button.
    gUiLocateX = 2;
    t = Texts();
    EXPECT_TRUE(Has(t, "Enter HEX X,Y")) << Dump(t);
    EXPECT_TRUE(Has(t, "2, 40")) << Dump(t);
    EXPECT_FALSE(
        std::any_of(t.begin(), t.end(), [](const std::string& s) { return s.rfind("Go to", 0) == 0; }));
}

TEST_F(LocateTest, ChoosingATabDropsTheSelectionsOfTheOthers) {
    const int city = w.AddCity("Riga", 20, 20, 1, 1);
    // The four flags tell which selection should survive the choice of the tab; each row keeps
    // just its own.
    struct Case {
        int tab;
        bool hexShown, city, unit, group;
    };
    const Case cases[] = {{kLocateHex, true, false, false, false},
                          {kLocateCity, false, true, false, false},
                          {kLocateUnit, false, false, true, false},
                          {kLocateGroup, false, false, false, true}};
    // Each pass first sets all four selections with their panel flags, so whatever is gone
    // afterwards was dropped by this one tab choice.
    for (const Case& c : cases) {
        gUiLocateHexShown = 1;
        gUiSelectedCity = city;
        gUiCityOpen = 1;
        // This test builds no unit 5 and no air group 7. The ids only need to be non-zero to count
        // as selected.
        gUiSelectedUnit = 5;
        gUiReturnToHq = 1;
        gUiSelectedAirGroup = 7;
        gUiAirUnitOpen = 1;
        // The chosen tab's build keeps its selection only with a text.
        std::strcpy(gUiLocateCityText, "Ri");
        std::strcpy(gUiLocateUnitText, "7th");
        std::strcpy(gUiLocateGroupText, "JG");
        OnLocateTab(100 + c.tab);
        for (int k = 0; k < kLocateTabs; ++k)
            EXPECT_EQ(gUiLocateTab[k], k == c.tab ? 1 : 0) << c.tab;
        EXPECT_EQ(gUiLocateHexShown != 0, c.hexShown) << c.tab;
        // An expected true demands that the id and its panel flag both survive, while an expected
        // false is already met when either of them is 0.
        EXPECT_EQ(gUiSelectedCity != 0 && gUiCityOpen != 0, c.city) << c.tab;
        EXPECT_EQ(gUiSelectedUnit != 0 && gUiReturnToHq != 0, c.unit) << c.tab;
        EXPECT_EQ(gUiSelectedAirGroup != 0 && gUiAirUnitOpen != 0, c.group) << c.tab;
    }
}

TEST_F(LocateTest, GoToMovesTheMapToWhatWasFound) {
    const int hq = w.AddUnit({.name = "XI", .nat = 1, .x = 30, .y = 31, .obType = hqType, .hq = kHqCorps});
    const int onMap = Unit("7th", 1, 33, 34, 0, hq);
    const int attached = Unit("8th", 1, 0, 0, 0, hq);
    const int base = Base("Base A", 1, 25, 26);
    const int group = Group("JG 3/I", base);
    const int city = w.AddCity("Riga", 20, 21, 1, 1);
    // Done once all units are placed: go-to selects the units standing in the target hex, and the
    // checks below read them from gGameState.selection.
    w.LinkUnitsIntoHexes();
    // Brings back the state the pop-up runs in, with the map and command bar closed. Without this
    // the map would still be up from the previous go-to, and finding it shown would prove nothing.
    auto open = [] {
        EngGuiCloseScreen(&gGuiData, kScreenMap);
        EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
        EngGuiOpenScreen(&gGuiData, kScreenLocate, nullptr, 0, -1, -1, -1, -1);
    };

    open();
    gUiSelectedCity = city;
    // Go-to codes follow the tabs: 300 for the hex, 301 for the city, 302 for the unit and 303 for
    // the air group.
    OnLocateGoTo(301);
    EXPECT_EQ(gUiCityOpen, 1);
    EXPECT_EQ(gUiSelHexX, 20);
    EXPECT_EQ(gUiSelHexY, 21);
    EXPECT_FALSE(Shown(kScreenLocate));
    EXPECT_TRUE(Shown(kScreenMap));

    // The unit tab is chosen first, as a player does: it closes the city
    // panel the last go-to opened, which would otherwise claim the selection.
    open();
    OnLocateTab(100 + kLocateUnit);
    gUiSelectedUnit = onMap;
    OnLocateGoTo(302);
    EXPECT_EQ(gUiSelHexX, 33);
    EXPECT_EQ(gGameState.selection.count, 1);
    EXPECT_EQ(gGameState.selection.ids[0], onMap);
    // The unit stands in its own hex, so the map goes there directly and the flag for a detour to
    // the HQ stays off.
    EXPECT_EQ(gUiReturnToHq, 0);

    open();
    OnLocateTab(100 + kLocateUnit);
    gUiSelectedUnit = attached;
    // With no hex of its own the unit sends the map to its HQ at 30,31. The selection then holds
    // the HQ, and gUiReturnToHq marks that the chosen unit is another one.
    OnLocateGoTo(302);
    EXPECT_EQ(gUiSelectedUnit, attached) << "the unit stays chosen; its HQ's stack is selected";
    EXPECT_EQ(gUiReturnToHq, 1);
    EXPECT_EQ(gUiSelHexX, 30);
    EXPECT_EQ(gUiSelHexY, 31);
    EXPECT_EQ(gGameState.selection.ids[0], hq);

    open();
    // Left at 1 by the go-to before; cleared so that the air group starts without a pending HQ
    // detour.
    gUiReturnToHq = 0;
    gUiSelectedAirGroup = group;
    // A group has no hex, so the map goes to its base at 25,26. The base becomes the selected
    // unit, and the air unit panel opens for the group.
    OnLocateGoTo(303);
    EXPECT_EQ(gUiSelectedUnit, base);
    EXPECT_EQ(gUiAirUnitOpen, 1);
    EXPECT_EQ(gUiSelHexX, 25);
    EXPECT_EQ(gGameState.selection.ids[0], base);
    EXPECT_TRUE(Shown(kScreenMap));

    open();
    gUiLocateX = 40;
    gUiLocateY = 41;
    // The hex go-to needs no selection, only gUiLocateX and gUiLocateY. It also sets the zoom and
    // marks the hex as shown.
    OnLocateGoTo(300);
    EXPECT_EQ(gMapGeometry.zoom, 12000);
    EXPECT_EQ(gUiLocateHexShown, 1);
    EXPECT_EQ(gUiSelHexX, 40);
    EXPECT_EQ(gUiSelHexY, 41);
    EXPECT_FALSE(Shown(kScreenLocate));
}

TEST_F(LocateTest, HOpensThePopUpOverTheMapAndEscClosesIt) {
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    // No input loop runs here, so the test sets by hand what the hot key handler finds in play:
    // the map active, game keys on, no info screen up and shift not held.
    gActiveScreenId = kScreenMap;
    gUiMapScreenActive = 1;
    gUiGameKeysEnabled = 1;
    gUiInfoScreenUp = 0;
    gInput.shiftHeld = 0;
    // Letter keys are numbered in alphabetical order from kHotKeyFirstLetter, so 'h' is that code
    // plus 7.
    OnMapHotKey(kHotKeyFirstLetter + ('h' - 'a'));
    EXPECT_TRUE(Shown(kScreenLocate));
    EXPECT_FALSE(Shown(kScreenMap));
    EXPECT_FALSE(Shown(kScreenCommandBar));
    // The pop-up replaces the map and command bar but does not count as an info screen.
    EXPECT_EQ(gUiInfoScreenUp, 0);
    // Its exit (Esc in the program, where the exit image has its art) drops
    // the unit chosen in the pop-up.
    gUiSelectedUnit = 9;
    CloseLocateScreen();
    EXPECT_EQ(gUiSelectedUnit, 0);
    EXPECT_FALSE(Shown(kScreenLocate));
    EXPECT_TRUE(Shown(kScreenMap));
    EXPECT_TRUE(Shown(kScreenCommandBar));
    // The map's Esc closes it by its own close too.
    OnMapHotKey(kHotKeyFirstLetter + ('h' - 'a'));
    ASSERT_TRUE(Shown(kScreenLocate));
    gUiSelectedUnit = 9;
    // Esc goes through the same handler as the map's keys, so the pop-up has to be named as the
    // active screen before the key is sent.
    gActiveScreenId = kScreenLocate;
    OnMapHotKey(kHotKeyEsc);
    EXPECT_EQ(gUiSelectedUnit, 0);
    EXPECT_FALSE(Shown(kScreenLocate));
    EXPECT_TRUE(Shown(kScreenMap));
}

} // namespace locate_view
} // namespace
