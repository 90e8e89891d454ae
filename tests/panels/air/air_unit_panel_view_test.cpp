// The air unit panel and the change aircraft screen of the running program,
// read from the elements each build adds, and their orders as a click
// gives them: what a group shows in the cases where the panel picks one
// text over another, which types it offers, and where a change leaves the
// screens.
#include "panels/air/air_unit_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "engine/media/fonts.h"
#include "panels/air/air_group_orders.h"
#include "panels/air/change_aircraft_screen.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {
namespace air_unit_panel_view {

// One piece of text as a test sees it, with the place and id of the element that carries it. An id
// of 0 means the text can't be clicked, so tests use it to tell a link from plain text.
struct Shown_s {
    std::u16string text;
    int x = 0, y = 0, id = 0;
};
using Texts = std::vector<Shown_s>;

// Matches the whole text exactly and returns the first hit in the order the elements were added,
// or null. The pointer goes into the caller's vector, so it must not be used after that vector is
// filled again.
const Shown_s* Find(const Texts& t, const std::u16string& text) {
    for (const Shown_s& s : t)
        if (s.text == text) return &s;
    return nullptr;
}
bool Has(const Texts& t, const std::u16string& text) {
    return Find(t, text) != nullptr;
}
// Cuts each 16-bit unit down to a char, which keeps plain ASCII readable. It serves failure
// messages only; the comparisons are made on the wide strings.
std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}
std::string Dump(const Texts& t) {
    std::string out;
    for (const Shown_s& s : t)
        out += Narrow(s.text) + " | ";
    return out;
}

// What Answer gives back to each yes/no question: 1 for Yes, 0 for No. SetUp puts it back to 1, so
// a test that needs a refusal sets it itself.
int gYes = 1;
std::u16string gQuestion;
// Takes the place of the yes/no box, so an order runs to its end without waiting for a player. The
// question is kept for the test to read, and a later one overwrites it.
int Answer(bool, const char16_t* text) {
    gQuestion = text;
    return gYes;
}

// Builds one small Axis world for each test: a base at 40,30, two fighter types, a fighter-bomber
// and a bomber. The tests add groups, draw a screen through Panel or ChangeScreen, and call the
// click handlers directly. The int fields hold the record numbers the builder returned, which the
// tests use as indexes and as parts of element ids.
class AirPanelView : public GameSession_c {
  protected:
    FixtureWorld_c w;
    UiYesNoHook savedYesNo = nullptr;
    int baseType = 0, base = 0, fighter = 0, fighter2 = 0, fb = 0, bomber = 0, gun = 0;

    void SetUp() override {
        // The change aircraft screen's callbacks go in before start-up
        // registers the screens, as the game does.
        InstallAirUnitPanel();
        GameSession_c::SetUp();
        // Saved only after the base SetUp has run, so TearDown gives back the hook that was in
        // force once start-up was over.
        savedYesNo = gYesNoHook;
        gYesNoHook = Answer;
        gYes = 1;
        ClearMapPanelFlags();
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        w.Date(1941, 8, 1);
        // Turn 1 would refuse each change of type, as the refusal test shows, so the common world
        // starts later.
        w.Turn(3);
        w.SideToMove(kSideAxis);
        // Index 1 is the nation all the units and groups here belong to. A change of type costs 1
        // point, so 10 leaves room for it and makes the payment visible as 9.
        gGameState.adminPoints[1] = 10;
        baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
        base = w.AddUnit({.name = "Air Base 4", .nat = 1, .x = 40, .y = 30, .obType = baseType, .hq = 5});
        gUnits[base].move = 10;
        gun = w.AddDevice({.name = "7.9mm MG 17"});
        // The first panel test reads these numbers back: class 0 shows as "Fighter", range 600 as
        // "Radius: 20" and maneuver 40 unchanged.
        fighter = w.AddAircraft({.name = "Bf 109F",
                                 .cls = 0,
                                 .nat = 1,
                                 .weapons = {{gun, 2}},
                                 .range = 600,
                                 .mvr = 40,
                                 .year = 1940});
        fighter2 = w.AddAircraft({.name = "Bf 109G", .cls = 0, .nat = 1, .range = 660, .year = 1941});
        // Class 1 is the fighter-bomber, the one type here whose panel texts depend on training
        // and missions. Its maneuver of 35 shows as 30 on bomber missions.
        fb = w.AddAircraft({.name = "Fw 190F", .cls = 1, .nat = 1, .range = 450, .mvr = 35, .year = 1941});
        bomber = w.AddAircraft({.name = "He 111H", .cls = 4, .nat = 1, .range = 1500, .year = 1939});
        // TearDown empties gMapPanelBuilders, so the panels are installed for each test and not
        // once for the whole run.
        InstallHexUnitList();
        InstallAirUnitPanel();
    }
    // These are globals that outlive the fixture. Each is put back here, or a debug flag, a
    // selection or the Answer hook would carry over into the next test.
    void TearDown() override {
        gYesNoHook = savedYesNo;
        gDebugMode = false;
        gEditorMode = 0;
        ClearMapPanelFlags();
        gUiSelHexX = gUiSelHexY = 0;
        gUiSelectedAirGroup = 0;
        gUiInfoScreenUp = 0;
        gMapPanelBuilders = MapPanelBuilders_s{};
        GameSession_c::TearDown();
    }
    // Adds a group of nation 1 at the shared base and returns its number. The size class sets the
    // full strength of 40 that the pool tests measure against, whatever number of planes is
    // passed.
    int Group(const char* name, int type, int planes = 6) {
        return w.AddAirGroup({.name = name,
                              .nat = 1,
                              .aircraft = type,
                              .base = base,
                              .planes = planes,
                              .sizeClass = kAirGroupClassGruppe});
    }
    // Reads the element list a build left behind, without drawing or comparing pixels. An element
    // with several text parts gives one entry for each, all with the same place and id. A screen
    // or list that doesn't exist gives an empty result, so a check for an expected text fails
    // instead of crashing.
    static Texts TextsOf(char key) {
        Texts out;
        const EngGuiInfo_s* s = gGuiData.Find(key);
        if (s == nullptr || s->list == nullptr) return out;
        for (int i = 0; i < s->list->count; ++i) {
            const EngElement_s& e = s->list->elements[i];
            // The id is kept only if the element has a click handler; otherwise it is reported as
            // 0, even if the element has an id of its own.
            for (const EngElementPart_s& p : e.parts)
                if (p.HasText()) out.push_back({p.Text(), e.posX, e.posY, e.onClick != nullptr ? e.id : 0});
        }
        return out;
    }
    // Selects the base's hex, the base and the given group, opens the map screen and returns its
    // texts. Call it again after changing the world, since the texts returned earlier are copies
    // and don't follow the change.
    Texts Panel(int group) {
        w.LinkUnitsIntoHexes();
        // 40,30 is where SetUp placed the base. The hex, unit and group selections have to agree
        // for the panel to describe this group.
        gUiSelHexX = 40;
        gUiSelHexY = 30;
        gUiSelectedUnit = base;
        gUiSelectedAirGroup = group;
        gUiAirUnitOpen = 1;
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        EngRefreshWindow(kScreenMap, true);
        return TextsOf(kScreenMap);
    }
    // Refreshes the change aircraft screen but doesn't open it, so OnOpenChangeAircraft has to run
    // first.
    Texts ChangeScreen() {
        EngRefreshWindow(kScreenChangeAircraft, true);
        return TextsOf(kScreenChangeAircraft);
    }
    static bool Shown(char key) { return EngWindowPriorityByKey(key) > 0; }
};

TEST_F(AirPanelView, TheGroupItsBaseItsTypeAndItsWeapons) {
    const int g = Group("I./JG 52", fighter);
    // The kills field is the total and aKills the part scored against aircraft, so the panel's
    // ground figure is the difference: 30 - 12 = 18.
    gAirGroups[g].kills = 30;
    gAirGroups[g].aKills = 12;
    const Texts t = Panel(g);
    for (const char16_t* text : {u"I./JG 52",
                                 u"Bf 109F",
                                 u"Assigned To:",
                                 u"Air Base 4 Air Base",
                                 u"Fighter",
                                 u"Nation: Germany",
                                 u"Aircraft Kills: 12",
                                 u"Ground Kills: 18",
                                 u"Radius: 20",
                                 u"Maneuver: 40",
                                 u"Ready: 6",
                                 u"Max in Unit:  40",
                                 u"Night Missions: NO",
                                 u"QTY",
                                 u"DEVICE NAME",
                                 u"FACE",
                                 u"7.9mm MG 17",
                                 u"Fwd",
                                 u"RESERVE",
                                 u"DISBAND",
                                 u"REPLACEMENTS",
                                 u"Allowed",
                                 u"AIRCRAFT CHANGE",
                                 u"Manual"})
        EXPECT_TRUE(Has(t, text)) << Narrow(text) << ": " << Dump(t);
    EXPECT_FALSE(Has(t, u"Nat. Reserve"));
    EXPECT_FALSE(Has(t, u"Trained As:  FIGHTER")) << "only fighter-bomber types are trained";
    const Shown_s* label = Find(t, u"Assigned To:");
    const Shown_s* name = Find(t, u"Air Base 4 Air Base");
    ASSERT_TRUE(label && name);
    EXPECT_EQ(name->y, label->y);
    EXPECT_GE(name->x - label->x, 80) << "at 180, or past a wider label";
}

// A base name too long for the left column is cut with "..." before the
// column's frame line at x 300; the label before it stays whole.
TEST_F(AirPanelView, ALongBaseNameEndsBeforeTheColumnsFrameLine) {
    // The limit of one less than the field's size leaves its last byte untouched for the
    // terminator, and strncpy fills the rest with zeros when the name is shorter.
    std::strncpy(gUnits[base].name, "Luftwaffenkommando Kurland", sizeof gUnits[base].name - 1);
    const int g = Group("I./JG 54", fighter);
    const Texts t = Panel(g);
    const Shown_s* label = Find(t, u"Assigned To:");
    ASSERT_TRUE(label != nullptr) << Dump(t);
    const Shown_s* name = nullptr;
    // The cut text isn't known beforehand, so the name is found by place: on the label's row,
    // right of the label and left of the frame line.
    for (const Shown_s& s : t)
        if (s.y == label->y && s.x > label->x && s.x < 300) name = &s;
    ASSERT_TRUE(name != nullptr) << Dump(t);
    EXPECT_TRUE(name->text.starts_with(u"Luftwaffen")) << Narrow(name->text);
    EXPECT_TRUE(name->text.ends_with(u"...")) << Narrow(name->text);
    // The width is measured in the currently selected font, so the font has to be chosen before
    // the call.
    EngSelectFont(2, true);
    const int width = EngTextWidthCurrent(name->text.c_str());
    // A width of 0 would let the next check pass without having measured anything.
    EXPECT_GT(width, 0);
    EXPECT_LT(name->x + width, 300) << Narrow(name->text) << " runs onto the frame line at 300";
}

TEST_F(AirPanelView, TheTextsThatDependOnTheGroupsState) {
    struct Case {
        const char* what;
        // Run by the loop below, not while the table is built. Each case therefore adds its group
        // to a world that still holds the groups and pool figures of the cases before it.
        std::function<int()> world;
        std::vector<std::u16string> has, lacks;
    };
    const std::vector<Case> cases = {
        {"in the national reserve",
         [&] {
             const int g = Group("II./JG 52", fighter);
             // A group without a base is in the national reserve: the base's name gives way to
             // "Nat. Reserve", and the order to send it there is no longer offered.
             gAirGroups[g].base = 0;
             gAirGroups[g].delay = 1;
             return g;
         },
         {u"Nat. Reserve"},
         {u"RESERVE", u"Air Base 4 Air Base"}},
        {"a fighter-bomber on bomber missions",
         [&] {
             const int g = Group("I./SG 1", fb);
             gAirGroups[g].trainedAs = 2;
             gAirGroups[g].mission = kGroupBomberMissions;
             return g;
         },
         {u"Trained As:  BOMBER", u"Type Missions: BOMBER", u"Maneuver: 30"},
         {u"Maneuver: 35"}},
        {"a fighter-bomber on fighter missions",
         [&] {
             const int g = Group("II./SG 1", fb);
             gAirGroups[g].trainedAs = 1;
             gAirGroups[g].mission = kGroupFighterMissions;
             return g;
         },
         {u"Trained As:  FIGHTER", u"Type Missions: FIGHTER", u"Maneuver: 35"},
         {}},
        {"automatic aircraft change lists no types",
         [&] {
             const int g = Group("III./JG 52", fighter);
             gAirGroups[g].upgradeAllow = 1;
             // 30 is more than half of 40, so this type would be offered in manual mode. Its
             // absence is thus due to the automatic mode and not to a short pool.
             AircraftPoolAt(gAircraftPool, 1, fighter2) = 30;
             return g;
         },
         {u"Auto"},
         {u"Manual", u"Bf 109G (30)", u"*Bf 109F (0)"}},
        {"a change made this turn",
         [&] {
             const int g = Group("IV./JG 52", fighter);
             gAirGroups[g].upgradeDone = 1;
             // Having moved takes away the RESERVE order but leaves DISBAND, while upgradeDone
             // adds the "(done)" mark.
             gAirGroups[g].traveled = kAirGroupMovedThisTurn;
             return g;
         },
         {u"Manual (done)", u"DISBAND"},
         {u"RESERVE"}},
        {"no replacements, night missions",
         [&] {
             const int g = Group("I./NJG 1", fighter);
             gAirGroups[g].noReplace = 1;
             gAirGroups[g].nightFly = 1;
             return g;
         },
         {u"Not allowed", u"Night Missions: YES"},
         {u"Allowed"}},
        {"a frozen base keeps its groups",
         [&] {
             const int g = Group("V./JG 52", fighter);
             gUnits[base].frozen = 3;
             return g;
         },
         {},
         {u"RESERVE", u"DISBAND"}},
    };
    for (const Case& c : cases) {
        // Cleared before each case is set up, so the frozen case can stand anywhere in the table
        // without hiding the orders of those after it.
        gUnits[base].frozen = 0;
        const Texts t = Panel(c.world());
        for (const auto& s : c.has)
            EXPECT_TRUE(Has(t, s)) << c.what << ": " << Narrow(s) << ": " << Dump(t);
        for (const auto& s : c.lacks)
            EXPECT_FALSE(Has(t, s)) << c.what << ": " << Narrow(s);
    }
}

// Full strength is 40, so half is 20: with 20 in the pool the type is listed as plain text, and
// with 21 it becomes a link. The group's own type is listed with a star and is no link.
TEST_F(AirPanelView, TheChangeListOffersATypeOnlyWithMoreThanHalfAGroupInThePool) {
    const int g = Group("I./JG 52", fighter);
    AircraftPoolAt(gAircraftPool, 1, fighter) = 3;
    AircraftPoolAt(gAircraftPool, 1, bomber) = 90; // a bomber is never offered to fighters
    AircraftPoolAt(gAircraftPool, 1, fighter2) = 20;
    Texts t = Panel(g);
    const Shown_s* own = Find(t, u"*Bf 109F (3)");
    const Shown_s* twenty = Find(t, u"Bf 109G (20)");
    ASSERT_TRUE(own && twenty) << Dump(t);
    EXPECT_EQ(own->id, 0);
    EXPECT_EQ(twenty->id, 0) << "20 of 40 is listed but not offered";
    // The two types stand on neighbouring rows, 15 apart.
    EXPECT_EQ(twenty->y - own->y, 15);
    EXPECT_FALSE(Has(t, u"He 111H (90)"));

    AircraftPoolAt(gAircraftPool, 1, fighter2) = 21;
    t = Panel(g);
    const Shown_s* offered = Find(t, u"Bf 109G (21)");
    ASSERT_TRUE(offered) << Dump(t);
    // The id carries the type as an offset from kSwapPlaneTypeIdBase, and OnSwapPlaneType takes
    // the same id to know which type was chosen.
    EXPECT_EQ(offered->id, kSwapPlaneTypeIdBase + fighter2);
}

TEST_F(AirPanelView, DebugModeNamesTheMissionAndCountsThePilots) {
    gDebugMode = true;
    const int g = Group("I./JG 52", fighter, 5);
    // 9 is a mission with a name to show; 42, set below, has none and appears as the bare number.
    gAirGroups[g].mission = 9;
    Texts t = Panel(g);
    EXPECT_TRUE(Has(t, u"Mission: RECON")) << Dump(t);
    EXPECT_TRUE(Has(t, u"Pilots (5)"));
    gAirGroups[g].mission = 42;
    t = Panel(g);
    EXPECT_TRUE(Has(t, u"Mission: 42"));
    // The pilot count opens the pop-up menu's roster of the group over the
    // map, which closes meanwhile.
    gUiPopupMode = 0;
    OnShowGroupPilots(15);
    EXPECT_EQ(gUiPopupMode, kPopupPilotRoster);
    EXPECT_EQ(gUiPopupRect[0], 100);
    EXPECT_EQ(gUiPopupRect[1], 280);
    EXPECT_EQ(gUiPopupRect[2], 700);
    EXPECT_EQ(gUiPopupRect[3], 780);
    EXPECT_EQ(gUiSelectedAirGroup, g);
    EXPECT_FALSE(Shown(kScreenMap));
    // TearDown doesn't reset the pop-up mode, so the test does it itself.
    gUiPopupMode = 0;
}

// The handlers work on the group that Panel selected, so Panel must come before them. The orders
// that end with the group leaving the panel come last, since they clear the state the others need.
TEST_F(AirPanelView, TheOrdersOfThePanel) {
    const int g = Group("I./SG 1", fb);
    gAirGroups[g].mission = kGroupBomberMissions;
    Panel(g);
    OnToggleTypeMissions(kAirPanelIdTypeMissions);
    EXPECT_EQ(gAirGroups[g].mission, kGroupFighterMissions);
    OnToggleTypeMissions(kAirPanelIdTypeMissions);
    EXPECT_EQ(gAirGroups[g].mission, kGroupBomberMissions);
    // The toggle isn't a plain swap of two values: bomber missions become fighter missions, and
    // whatever else is stored becomes bomber missions.
    gAirGroups[g].mission = 5;
    OnToggleTypeMissions(kAirPanelIdTypeMissions);
    EXPECT_EQ(gAirGroups[g].mission, kGroupBomberMissions) << "anything but 13 becomes 13";
    OnToggleNightMissions(kAirPanelIdNight);
    EXPECT_EQ(gAirGroups[g].nightFly, 1);
    gAirGroups[g].upgradeAllow = 7;
    OnToggleAircraftChangeMode(kAirPanelIdChangeMode);
    EXPECT_EQ(gAirGroups[g].upgradeAllow, 0) << "any non-zero mode becomes manual";
    OnToggleAircraftChangeMode(kAirPanelIdChangeMode);
    EXPECT_EQ(gAirGroups[g].upgradeAllow, 1);
    OnCycleReplacements(kAirPanelIdReplacements);
    EXPECT_EQ(gAirGroups[g].noReplace, 1);
    OnCycleReplacements(kAirPanelIdReplacements);
    EXPECT_EQ(gAirGroups[g].noReplace, 0);

    // The reserve asks, and a No changes nothing.
    gYes = 0;
    OnPlaceGroupInReserve(kAirPanelIdReserve);
    EXPECT_EQ(gQuestion, u"Place Air Group to Reserve?");
    EXPECT_EQ(gAirGroups[g].base, base);
    gYes = 1;
    // Going to the reserve raises morale by 5, so 48 becomes 53, and sets a delay of 2.
    gAirGroups[g].morale = 48;
    OnPlaceGroupInReserve(kAirPanelIdReserve);
    EXPECT_EQ(gAirGroups[g].base, 0);
    EXPECT_EQ(gAirGroups[g].delay, 2);
    EXPECT_EQ(gAirGroups[g].morale, 53);
    EXPECT_EQ(gUiSelectedAirGroup, 0);
    EXPECT_EQ(gUiAirUnitOpen, 0);

    // The first group has left its base and is no longer selected, so disbanding needs a fresh
    // group and a newly opened panel.
    const int other = Group("II./SG 1", fb);
    Panel(other);
    OnDisbandAirGroup(kAirPanelIdDisband);
    EXPECT_EQ(gQuestion, u"Disband Group ?");
    // The group's record stays, and the disbanding shows as a special value in the same delay
    // field that the reserve uses.
    EXPECT_EQ(gAirGroups[other].delay, kDisbandedDelay);
    EXPECT_EQ(gUiAirUnitOpen, 0);
}

TEST_F(AirPanelView, ARefusedChangeSaysWhyAndChangesNothing) {
    const int g = Group("I./JG 52", fighter);
    // 30 passes the half-strength rule, which leaves the turn as the only reason for the refusal.
    AircraftPoolAt(gAircraftPool, 1, fighter2) = 30;
    w.Turn(1);
    Panel(g);
    // The question is a global that may still hold text from an earlier order, so it is cleared to
    // make the empty check below mean something.
    gQuestion.clear();
    OnSwapPlaneType(kSwapPlaneTypeIdBase + fighter2);
    EXPECT_EQ(std::u16string(gMessagePopupText), u"Can't swap the plane type on turn 1");
    EXPECT_TRUE(gQuestion.empty()) << "no question before a refusal";
    EXPECT_EQ(gAirGroups[g].airType, fighter);
    EXPECT_EQ(gGameState.adminPoints[1], 10);

    w.Turn(3);
    gYes = 0;
    OnSwapPlaneType(kSwapPlaneTypeIdBase + fighter2);
    // The question names both types and the price, and the point is taken only after a Yes: 10
    // stays 10 on a refusal or a No and then becomes 9.
    EXPECT_EQ(gQuestion, u"Swap plane type ~ from Bf 109F to Bf 109G ~ cost  -1 AP");
    EXPECT_EQ(gAirGroups[g].airType, fighter) << "a No changes nothing";
    gYes = 1;
    OnSwapPlaneType(kSwapPlaneTypeIdBase + fighter2);
    EXPECT_EQ(gAirGroups[g].airType, fighter2);
    EXPECT_EQ(gGameState.adminPoints[1], 9);
    const Texts t = Panel(g);
    EXPECT_TRUE(Has(t, u"Manual (done)")) << Dump(t);
}

TEST_F(AirPanelView, TheChangeScreenListsPicksComparesAndChanges) {
    const int g = Group("I./JG 52", fighter);
    AircraftPoolAt(gAircraftPool, 1, fighter) = 2;
    // 25 is above the 20 needed for a change and the 10 below is not, so the two rows show both
    // outcomes when picked.
    AircraftPoolAt(gAircraftPool, 1, fighter2) = 25;
    AircraftPoolAt(gAircraftPool, 1, fb) = 10;
    const int city = w.AddCity("Regensburg", 60, 60, 1, 1);
    // A factory slot names an aircraft type by its negative number. With size 4 in fNum, the
    // screen counts 4 for this type.
    gCities.city[city].factory[0] = int16_t(-fighter2);
    gCities.city[city].fNum[0] = 4;
    Panel(g);
    OnOpenChangeAircraft(kAirPanelIdOpenChange);
    EXPECT_TRUE(Shown(kScreenChangeAircraft));
    EXPECT_FALSE(Shown(kScreenMap));
    EXPECT_EQ(gUiInfoScreenUp, 1);
    Texts t = ChangeScreen();
    for (const char16_t* text :
         {u"I./JG 52", u"Max Aircraft: 40", u"<Select aircraft from the list>", u"AICRAFT", u"IN POOL",
          u"IN AIR GROUPS", u"# OF FACTORIES", u"Bf 109G", u"Fw 190F"})
        EXPECT_TRUE(Has(t, text)) << Narrow(text) << ": " << Dump(t);
    EXPECT_FALSE(Has(t, u"He 111H"));
    const Shown_s* row = Find(t, u"Bf 109G");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, kChangeIdPickBase + fighter2);
    // The row's figures: 25 in the pool and 4 factory sizes link on, no groups.
    bool pool = false, factories = false, groups = false;
    // The figures are separate elements, tied to the type only by sharing its row's y. Text and id
    // are checked together, so a right number with a wrong link doesn't pass.
    for (const Shown_s& s : t) {
        if (s.y != row->y) continue;
        pool |= s.text == u"25" && s.id == kChangeIdPoolBase + fighter2;
        factories |= s.text == u"4" && s.id == kChangeIdFactoriesBase + fighter2;
        // No group flies this type yet, and a count of 0 is plain text and not a link.
        groups |= s.text == u"0" && s.id == 0;
    }
    EXPECT_TRUE(pool && factories && groups) << Dump(t);

    // The fighter-bomber with 10 of 40 may be compared, not taken.
    OnPickChangeAircraft(kChangeIdPickBase + fb);
    t = ChangeScreen();
    EXPECT_TRUE(Has(t, u"<<   COMPARE   >>"));
    EXPECT_FALSE(Has(t, u"<<    CHANGE    >>"));
    OnPickChangeAircraft(kChangeIdPickBase + fighter2);
    t = ChangeScreen();
    const Shown_s* change = Find(t, u"<<    CHANGE    >>");
    ASSERT_TRUE(change) << Dump(t);
    // The button carries the same kind of id as the list on the map panel, so one handler serves
    // both.
    EXPECT_EQ(change->id, kSwapPlaneTypeIdBase + fighter2);

    // Changing from the screen closes it and brings the map back.
    gActiveScreenId = kScreenChangeAircraft;
    // gYes is still 1 from SetUp, so the question is answered with Yes. The pointer is still good
    // because t hasn't been filled again since Find.
    OnSwapPlaneType(change->id);
    EXPECT_EQ(gAirGroups[g].airType, fighter2);
    EXPECT_FALSE(Shown(kScreenChangeAircraft));
    EXPECT_TRUE(Shown(kScreenMap));
    EXPECT_EQ(gUiInfoScreenUp, 0);
}

} // namespace air_unit_panel_view
} // namespace
