// Where the Soviet player may form new units, what each kind costs by date,
// which support types a target takes, and what the build and support panels
// offer and do.
#include "panels/hq/build_unit_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/core/hex_grid.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "panels/hq/support_units_panel.h"
#include "panels/unit/unit_commands.h"
#include "state/queries/unit_categories.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "state/messages/popups.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/map_records.h"
#include "state/settings/preferences.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {
namespace build_unit_view {

// Copies the message buffer up to its terminating zero, so a check compares whole text and a later
// message can't change a string already taken.
std::u16string Popup() {
    return gMessagePopupText;
}

// BuildKindCost takes the date from gGameState, so each row sets the date first. The rows stand on
// both sides of each price change: a rifle division (22) costs 40 on 31 October 1941, 20 from 1
// November and 10 from 1 May 1942. Kinds 0 and 44 lie just outside the list and cost 0.
TEST(BuildKinds, CostsByDateAndKind) {
    struct Case {
        int year, month, day, kind, cost;
    } const cases[] = {
        {1941, 6, 22, 1, 20},  {1941, 10, 31, 29, 100}, {1941, 10, 31, 22, 40}, {1941, 10, 31, 31, 1},
        {1941, 10, 31, 36, 1}, {1941, 11, 1, 1, 5},     {1941, 11, 1, 22, 20},  {1942, 1, 8, 22, 20},
        {1942, 1, 8, 23, 20},  {1942, 1, 8, 24, 10},    {1942, 4, 30, 22, 20},  {1942, 5, 1, 22, 10},
        {1942, 5, 1, 30, 25},  {1942, 5, 1, 43, 1},     {1942, 5, 1, 0, 0},     {1942, 5, 1, 44, 0},
    };
    for (const Case& c : cases) {
        gGameState.year = int16_t(c.year);
        gGameState.month = int16_t(c.month);
        gGameState.day = int16_t(c.day);
        EXPECT_EQ(BuildKindCost(c.kind), c.cost)
            << c.year << "-" << c.month << "-" << c.day << " " << BuildKindName(c.kind);
    }
    EXPECT_STREQ(BuildKindName(22), "Rifle Division");
    EXPECT_STREQ(BuildKindName(35), "VVS Air Base");
    EXPECT_STREQ(BuildKindName(43), "ORAP");
    // A kind past the last gives an empty string, not a null pointer, so callers may print the
    // name unchecked.
    EXPECT_STREQ(BuildKindName(44), "");
}

// A Soviet city at (50, 50) in an otherwise Soviet, supplied area.
class BuildWorld : public GameSession_c {
  protected:
    FixtureWorld_c w;
    // World() assigns all these ids anew at each call, so an id copied before a second World()
    // must not be used after it.
    int squad = 0, hqType = 0, divType = 0, city = 0;
    int aaType = 0, artType = 0, engType = 0, pvoType = 0, conType = 0, axisArt = 0, fortType = 0;

    void SetUp() override {
        GameSession_c::SetUp();
        World();
    }
    // Builds the whole setting from nothing. It is apart from SetUp because WhereANewUnitMayForm
    // runs it again before each case; whatever a case may change has to be set back here.
    void World() {
        ClearMapPanelFlags();
        // The support panel's choice as at a program's start: one unit, an
        // existing one.
        gUiSupportBuildNew = 0;
        gUiSupportBuildCount = 1;
        gPrefs.words[kPrefMessageDelay] = 0;
        // Zeroed before the square is filled below, so that hexes outside it have no supply,
        // whatever an earlier run left.
        std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        w.SideToMove(kSideSoviet);
        w.Date(1942, 6, 1);
        w.ControlRect(40, 40, 60, 60, kSideSoviet);
        city = w.AddCity("Tula", 50, 50, kSideSoviet, kNationSoviet);
        w.Terrain(50, 50, kTerrainUrban);
        // The grid is flat with 140 entries to a column: hex (50, 50) is entry 50 * 140 + 50 =
        // 7050. Any code that touches a single hex must use the same stride.
        for (int x = 40; x <= 60; ++x)
            for (int y = 40; y <= 60; ++y)
                gSupplyGrid[x * 140 + y] = 5;
        // The squad comes first because the table of equipment of each OB type below refers to its
        // id.
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 12, .men = 10});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .nat = 12, .toe = {{squad, 2}}});
        divType = w.AddObType({.suffix = "Rifle Division", .type = 4, .nat = 12, .toe = {{squad, 30}}});
        // The support types (class 3) are added in another order than their type numbers: AA 12
        // before artillery 7. The list test can thus tell sorting by type from sorting by id.
        aaType =
            w.AddObType({.suffix = "AA Battalion", .type = 12, .obClass = 3, .nat = 12, .toe = {{squad, 2}}});
        artType = w.AddObType(
            {.suffix = "Artillery Regiment", .type = 7, .obClass = 3, .nat = 12, .toe = {{squad, 2}}});
        engType = w.AddObType(
            {.suffix = "Sapper Battalion", .type = 15, .obClass = 3, .nat = 12, .toe = {{squad, 2}}});
        pvoType = w.AddObType({.suffix = "Fighter Battalion",
                               .type = 8,
                               .obClass = 3,
                               .nat = 12,
                               .toe = {{squad, 2}},
                               .name = "PVO"});
        conType = w.AddObType(
            {.suffix = "Construction Battalion", .type = 16, .obClass = 3, .nat = 12, .toe = {{squad, 2}}});
        // Has no support class: it serves as a target that receives support, not as a support
        // type.
        fortType = w.AddObType({.suffix = "Fortified Region", .type = 20, .nat = 12, .toe = {{squad, 2}}});
        // The same type and class as artType but of nation 1, so only the nation keeps it out of a
        // Soviet HQ's list.
        axisArt = w.AddObType(
            {.suffix = "Artillerie Abteilung", .type = 7, .obClass = 3, .nat = 1, .toe = {{squad, 2}}});
        // Both sides start with 100 points, so a test reads a price as the difference: 95 left
        // after a brigade at 5.
        gGameState.adminPoints[1] = gGameState.adminPoints[2] = 100;
        gMessagePopupText[0] = 0;
    }
    // The panel flags, the panel builders and the supply grid are globals, so they are put back
    // here before the base class ends the session; otherwise the next test would start with them.
    void TearDown() override {
        ClearMapPanelFlags();
        gMapPanelBuilders = MapPanelBuilders_s{};
        std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
        GameSession_c::TearDown();
    }
    // Adds a unit and returns its index in gUnits. The defaults make a Soviet unit that is no HQ
    // and has no superior. A test that needs the unit found through its hex calls
    // LinkUnitsIntoHexes afterwards.
    int Unit(int type, int x, int y, int hhq = 0, int level = 0, int nat = 12) {
        return w.AddUnit(
            {.name = "1st", .nat = nat, .x = x, .y = y, .obType = type, .hhq = hhq, .hq = level});
    }
};

TEST_F(BuildWorld, WhereANewUnitMayForm) {
    struct Case {
        const char* what;
        std::function<void()> change;
        int x, y;
        bool may;
        const char16_t* message;
    };
    // The changes are stored here and run later, after World(). Those that use divType or city
    // capture by reference, so they read the ids of the rebuilt world. An empty message beside a
    // refusal, as for the supply net, means that the hex is refused without a word.
    const std::vector<Case> cases = {
        {"in the city", [] {}, 50, 50, true, u""},
        {"beside it", [] {}, 51, 50, true, u""},
        {"two hexes away", [] {}, 52, 50, false,
         u"New units may only be formed in or adjacent to a Soviet urban hex"},
        {"beside an enemy unit",
         [&] {
             // The neighbour on the far side from the city.
             int nx = 0, ny = 0;
             // Stops at the first neighbour of (51, 50) in column 52. The city is in column 50, so
             // the enemy stands beside the building hex but not beside the city.
             for (int dir = 0; dir < 6; ++dir)
                 if (EngGridNeighbour(gMapGeometry, dir, 51, 50, &nx, &ny) && nx == 52) break;
             w.Control(nx, ny, kSideAxis);
             Unit(divType, nx, ny, 0, 0, 1);
             w.LinkUnitsIntoHexes();
         },
         51, 50, false, u"May not build a unit in or adjacent to an enemy controlled hex"},
        {"a hex the enemy holds", [&] { w.Control(51, 50, kSideAxis); }, 51, 50, false,
         u"May not build a unit in or adjacent to an enemy controlled hex"},
        {"outside the supply net", [] { gSupplyGrid[51 * 140 + 50] = 0; }, 51, 50, false, u""},
        {"a city not urban", [&] { w.Terrain(50, 50, 1); }, 51, 50, false,
         u"New units may only be formed in or adjacent to a Soviet urban hex"},
        {"a city of another nation", [&] { CityAt(city).nat = kNationGermany; }, 51, 50, false,
         u"New units may only be formed in or adjacent to a Soviet urban hex"},
    };
    for (const Case& c : cases) {
        // The order matters: rebuild, then change, then empty the message, so that only
        // CanBuildUnitAt can have written what is compared.
        World();
        c.change();
        gMessagePopupText[0] = 0;
        EXPECT_EQ(CanBuildUnitAt(c.x, c.y, true), c.may) << c.what;
        EXPECT_EQ(Popup(), c.message) << c.what;
        // Emptied again, or the text of the first call would still be there and the silent call
        // would seem to speak.
        gMessagePopupText[0] = 0;
        CanBuildUnitAt(c.x, c.y, false);
        EXPECT_EQ(Popup(), u"") << c.what << ": silent without messages";
    }
}

TEST_F(BuildWorld, TheBuildCommandRefusesTheAxisAndAFullHex) {
    InstallBuildUnitPanel();
    // The command takes its hex from the selection. (51, 50) is beside the city and allowed, so
    // the refusals below come from the side to move and from stacking alone.
    gUiSelHexX = 51;
    gUiSelHexY = 50;
    w.SideToMove(kSideAxis);
    StartBuildNewUnit();
    EXPECT_EQ(Popup(), u"Only the Soviet player may form new units");
    EXPECT_EQ(gUiBuildUnitOpen, 0);
    w.SideToMove(kSideSoviet);
    Unit(divType, 51, 50);
    Unit(divType, 51, 50);
    w.LinkUnitsIntoHexes();
    StartBuildNewUnit();
    EXPECT_EQ(gUiBuildUnitOpen, 1) << "two units in the hex still allow a third";
    // Closed by hand, so that the last check of 0 shows that the third division kept the panel
    // shut.
    gUiBuildUnitOpen = 0;
    Unit(divType, 51, 50);
    w.LinkUnitsIntoHexes();
    StartBuildNewUnit();
    EXPECT_EQ(Popup(), u"Not allowed - stacking limit would be exceeded");
    EXPECT_EQ(gUiBuildUnitOpen, 0);
}

TEST_F(BuildWorld, SupportTypesByTarget) {
    const int hq = Unit(hqType, 50, 50, 0, kHqCorps);
    const int airHq = Unit(hqType, 50, 50, 0, kHqArmyGroup);
    // Both HQs have the same OB type; this flag makes the second an air HQ, which takes
    // anti-aircraft units but no artillery.
    gUnits[airHq].airHq = 1;
    const int div = Unit(divType, 50, 50, hq);
    const int fort = Unit(fortType, 50, 50, hq);
    // A city shares the number range of unit ids by standing above kUnitRefLocation, so one int
    // can name either kind of target.
    const int location = kUnitRefLocation + city;
    struct Case {
        int target, type;
        bool allowed;
    } const cases[] = {
        {hq, artType, true},      {hq, conType, true},        {hq, pvoType, true},   {hq, aaType, true},
        {airHq, aaType, true},    {airHq, artType, false},    {div, aaType, true},   {div, engType, true},
        {div, artType, false},    {div, conType, false},      {div, pvoType, false}, {fort, artType, true},
        {location, aaType, true}, {location, artType, false}, {0, aaType, false},    {div, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSupportTypeAllowedFor(c.target, c.type), c.allowed) << c.target << " " << c.type;
    // The form without a target asks about the selected unit, here a division, which takes no
    // artillery.
    gUiSelectedUnit = div;
    EXPECT_FALSE(IsSupportTypeAllowed(artType));
}

TEST_F(BuildWorld, TheSupportListByTargetAndSide) {
    const int hq = Unit(hqType, 50, 50, 0, kHqCorps);
    const int div = Unit(divType, 50, 50, hq);
    // Keeps the order of the rows, so the comparisons below check the sorting as well as the
    // content.
    auto types = [](const std::vector<SupportRow_s>& rows) {
        std::vector<int> out;
        for (const SupportRow_s& r : rows)
            out.push_back(r.obType);
        return out;
    };
    // A Soviet HQ: every allowed type of its nation, with none available; by
    // OB type (AA 12 after artillery 7 and AT 8), then by id.
    EXPECT_EQ(types(ListSupportRows(hq, false)),
              (std::vector<int>{artType, pvoType, aaType, engType, conType}));
    // A Soviet division outside the city panel lists only what is idle.
    EXPECT_TRUE(ListSupportRows(div, false).empty());
    // A location lists only anti-aircraft types.
    EXPECT_EQ(types(ListSupportRows(kUnitRefLocation + city, true)), (std::vector<int>{aaType}));
    // The Axis: only types with idle units.
    w.SideToMove(kSideAxis);
    // An artillery type of this HQ's nation exists, but no unit of it was made, so there is
    // nothing idle to list.
    const int axisHq = Unit(hqType, 30, 30, 0, kHqCorps, 1);
    EXPECT_TRUE(ListSupportRows(axisHq, false).empty());
    (void)axisArt;
}

// The names the build panel lists for a builder HQ in the city's hex.
std::vector<std::string> BuildRows() {
    std::vector<std::string> out;
    const EngGuiInfo_s* s = gGuiData.Find(kScreenMap);
    if (s == nullptr || s->list == nullptr) return out;
    for (int i = 0; i < s->list->count; ++i) {
        const EngElement_s& e = s->list->elements[i];
        // Rows have the id 100 + kind, from 101 up. An element without a click handler is no
        // choice and is skipped.
        if (e.id <= 100 || e.id > 100 + kBuildKindCount || e.onClick == nullptr) continue;
        // Each char16_t is narrowed to a char, which keeps the text only while the names are plain
        // ASCII.
        for (const EngElementPart_s& p : e.parts)
            if (p.HasText())
                out.emplace_back(p.Text(), p.Text() + std::char_traits<char16_t>::length(p.Text()));
    }
    return out;
}

TEST_F(BuildWorld, ArmyHqKindsNeedAFrontAndAFailedRegimentChangesNothing) {
    InstallBuildUnitPanel();
    // World() makes only the rifle division among the three names expected below; the brigade and
    // the army HQ get their OB types here.
    w.AddObType({.suffix = "Rifle Brigade", .type = 4, .nat = 12, .toe = {{squad, 10}}});
    w.AddObType(
        {.suffix = "HQ Combined Arms Army", .type = 10, .obClass = 2, .nat = 12, .toe = {{squad, 2}}});
    const int army = Unit(hqType, 50, 50, 0, kHqArmy);
    w.LinkUnitsIntoHexes();
    gUiSelectedCity = city;
    gUiSelHexX = 51;
    gUiSelHexY = 50;
    gUiBuildUnitOpen = 1;
    // Opens and refreshes the map window anew each time, so the rows follow the HQ level and the
    // points set just before.
    auto build = [] {
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        EngRefreshWindow(kScreenMap, true);
        return BuildRows();
    };
    EXPECT_EQ(build(), (std::vector<std::string>{"Rifle Brigade", "Rifle Division"}))
        << "an army builds no army HQ";
    // The same HQ is raised in place, so its level is the only difference from the list before.
    gUnits[army].hq = kHqArmyGroup;
    EXPECT_EQ(build(),
              (std::vector<std::string>{"Rifle Brigade", "Rifle Division", "HQ Combined Arms Army"}));
    // One point short of the army HQ's 25, while the two cheaper kinds stay on the list.
    gGameState.adminPoints[kSideSoviet] = 24;
    EXPECT_EQ(build(), (std::vector<std::string>{"Rifle Brigade", "Rifle Division"}))
        << "the army HQ costs 25";

    // No aircraft for a regiment: nothing formed, nothing paid, the panel stays.
    OnBuildUnitChosen(100 + kBuildKindFirstRegiment);
    EXPECT_EQ(gGameState.adminPoints[kSideSoviet], 24);
    EXPECT_EQ(gGameState.sovietAirGroupsFormed, 0);
    EXPECT_EQ(gUiBuildUnitOpen, 1);
    // Too dear: the message and nothing else.
    gGameState.adminPoints[kSideSoviet] = 0;
    // Kind 1 costs 5 at this date, so with 0 points the choice is refused for its price.
    OnBuildUnitChosen(100 + 1);
    EXPECT_EQ(Popup(), u"You do not have enough~admin points to build this unit");
    EXPECT_EQ(gUiBuildUnitOpen, 1);
}

// A brigade formed in a hex without an HQ stands in the selected hex under
// STAVKA, even when the click left the selection empty (its hex unset), and
// the hex list then shows it.
TEST_F(BuildWorld, ABrigadeFormsInTheSelectedEmptyHex) {
    InstallBuildUnitPanel();
    const int brigadeType =
        w.AddObType({.suffix = "Rifle Brigade", .type = 4, .nat = 12, .toe = {{squad, 10}}});
    const int stavka = Unit(hqType, 58, 58, 0, kHqHighCommand);
    // Unit() names every unit "1st", so the name is written in afterwards. The HQ stands away from
    // the building hex, and the brigade must still come under it.
    std::strcpy(gUnits[stavka].name, "STAVKA");
    w.LinkUnitsIntoHexes();
    gUiSelHexX = 51;
    gUiSelHexY = 50;
    gGameState.selection = UnitList_s{}; // a click on an empty hex
    gUiBuildUnitOpen = 1;
    OnBuildUnitChosen(100 + 1);
    const int unit = gUiSelectedUnit;
    // Stops the test when nothing was formed, before the id is used as an index.
    ASSERT_GT(unit, 0);
    EXPECT_EQ(gUnits[unit].type, brigadeType);
    EXPECT_EQ(gUnits[unit].x, 51);
    EXPECT_EQ(gUnits[unit].y, 50);
    EXPECT_EQ(gUnits[unit].hhq, stavka);
    EXPECT_EQ(gGameState.adminPoints[kSideSoviet], 95);
    EXPECT_EQ(gUiBuildUnitOpen, 0);
    // The selection was emptied above and the test doesn't list the hex again, so forming the unit
    // must itself have filled it.
    ASSERT_EQ(gGameState.selection.count, 1);
    EXPECT_EQ(gGameState.selection.ids[0], unit);
}

// An Axis division takes idle support units from the high command until it
// holds as many as its stacking weight; the panel closes then.
TEST_F(BuildWorld, ADivisionTakesSupportUntilFull) {
    InstallSupportUnitsPanel();
    w.SideToMove(kSideAxis);
    const int pioneers =
        w.AddObType({.suffix = "Pionier Bataillon", .type = 15, .obClass = 3, .nat = 1, .toe = {{squad, 2}}});
    const int okh =
        w.AddUnit({.name = "O.K.H.", .nat = 1, .x = 20, .y = 20, .obType = hqType, .hq = kHqHighCommand});
    const int corps =
        w.AddUnit({.name = "XI", .nat = 1, .x = 30, .y = 30, .obType = hqType, .hhq = okh, .hq = kHqCorps});
    const int div = w.AddUnit({.name = "1st", .nat = 1, .x = 31, .y = 30, .obType = divType, .hhq = corps});
    // Six idle units under the high command, two steps above the division (division, corps,
    // O.K.H.), and given no place on the map.
    for (int i = 0; i < 6; ++i)
        w.AddUnit({.name = "Pi", .nat = 1, .obType = pioneers, .hhq = okh});
    w.LinkUnitsIntoHexes();
    gUiSelectedUnit = div;
    gUiSupportUnitsOpen = 1;
    const std::vector<SupportRow_s> rows = ListSupportRows(div, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].obType, pioneers);
    EXPECT_EQ(rows[0].available, 6);
    const int weight = GetUnitStackWeight(div, true, true);
    // These bounds keep the loop meaningful: at least one unit fits, and with a weight of at most
    // 5 one of the six is left over. The last pick is then refused because the division is full,
    // not because no unit remains.
    ASSERT_GE(weight, 1);
    ASSERT_LT(weight, 6);
    // The panel must be open before each pick and close only after the last: with a weight of 3 it
    // is open before picks 1, 2 and 3.
    for (int n = 1; n <= weight; ++n) {
        EXPECT_EQ(gUiSupportUnitsOpen, 1) << n;
        OnSupportTypePicked(100 + pioneers);
        EXPECT_EQ(CountHqSupportUnits(div, true), n);
    }
    EXPECT_EQ(gUiSupportUnitsOpen, 0) << "full";
    // Calls the handler directly with the panel already closed, so the limit has to hold in the
    // handler itself.
    OnSupportTypePicked(100 + pioneers);
    EXPECT_EQ(CountHqSupportUnits(div, true), weight) << "a full unit takes no more";
}

} // namespace build_unit_view
} // namespace
