// The hover text of a hex on a small world: its lines for the cases a player
// meets (a bare hex, a location by size, a river on the neighbour's side, own
// and enemy units under fog of war and without, an air base with its groups,
// the selected stack's movement cost, a hex outside the play area), the icon
// box that goes with it, the tool tip's place on the screen and the attack
// cursor with the attack type it sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/media/fonts.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "engine/text/text_conv.h"
#include "engine/text/utf.h"
#include "forces/units/unit_services.h"
#include "ground/move/stack_orders.h"
#include "ground/path_grid.h"
#include "shell/main_loop.h"
#include "shell/status_box.h"
#include "shell/map/hover_text.h"
#include "shell/map/map_click.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/map/tooltip_window.h"
#include "shell/menus/main_menu_screen.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {

// The lines of a hover text, each without its surrounding blanks.
std::vector<std::string> Lines(const std::u16string& text) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        const size_t a = cur.find_first_not_of(' '), b = cur.find_last_not_of(' ');
        out.push_back(a == std::string::npos ? "" : cur.substr(a, b - a + 1));
        cur.clear();
    };
    for (const char c : EngUtf16ToUtf8(text)) {
        if (c == '~')
            flush();
        else
            cur += c;
    }
    flush();
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

bool HasStart(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0) return true;
    return false;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += "[" + l + "]";
    return s;
}

void SetFog(int side, bool on) {
    gGameState.options.words[side == 2 ? kOptionBlockSoviet : kOptionBlockAxis][kOptFogOfWar] = on ? 1 : 0;
}

class HoverTextTest : public GameSession_c {
  protected:
    FixtureWorld_c w;
    int squad = 0, ob = 0, baseOb = 0, plane = 0;
    static constexpr int kX = 40, kY = 30;

    void SetUp() override {
        GameSession_c::SetUp();
        w.Clear();
        w.PlayArea(10, 10, 80, 60);
        w.SideToMove(kSideAxis);
        w.ControlRect(10, 10, 50, 60, kSideAxis);
        w.ControlRect(51, 10, 80, 60, kSideSoviet);
        const int rifle = w.AddDevice({.name = "Rifle", .kind = 1, .range = 1, .antiSoft = 3});
        squad =
            w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {{rifle, 8}}});
        ob = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 100}}});
        baseOb = w.AddObType({.suffix = "Air Base", .type = 20, .obClass = 2, .toe = {{squad, 5}}});
        plane = w.AddAircraft({.name = "Bf 109", .cls = 1, .nat = 1});
        gUiHoverEnabled = 1;
        gUiHideUnits = 0;
        gUiShowFactories = 0;
        gEditorMode = 0;
        gUiMoverCode = 0;
        gPrefs.words[kPrefRiverRailInfo] = 0;
        gGameState.selection = UnitList_s{};
        gGameState.mapMode = kMapModeNormal;
        SetFog(1, false);
        SetFog(2, false);
    }
    void TearDown() override {
        gUiHoverEnabled = 0;
        gGameState.selection = UnitList_s{};
        GameSession_c::TearDown();
    }
    std::vector<std::string> Hover(int x, int y) {
        UnitList_s stack;
        ListUnitsInHex(x, y, UnitListFilter::kAll, &stack);
        return Lines(MakeHoverText(x, y, stack));
    }
};

TEST_F(HoverTextTest, FirstLineByLocationTerrainAndSize) {
    struct Case_s {
        const char* name;
        int terrain, pop, port;
        std::vector<std::string> lines; // the first lines in order
    };
    const Case_s cases[] = {
        {nullptr, kTerrainClear, 0, 0, {"Clear", "Hex X 40, Y 30"}},
        {"Orsha", kTerrainClear, 4, 0, {"1 - Orsha (4)", "Clear - Town", "Hex X 40, Y 30"}},
        {"Vitebsk", kTerrainRough, 14, 0, {"1 - Vitebsk (14)", "Rough - City", "Hex X 40, Y 30"}},
        {"Smolensk", kTerrainClear, 25, 0, {"1 - Smolensk (25)", "Clear - Light-Urban", "Hex X 40, Y 30"}},
        // On city terrain the terrain name is left out.
        {"Minsk", kTerrainUrban, 26, 0, {"1 - Minsk (26)", "Heavy-Urban", "Hex X 40, Y 30"}},
        {"Riga", kTerrainCity, 20, 3, {"1 - Riga (20) - Port", "Light-Urban", "Hex X 40, Y 30"}},
        {"Tallinn", kTerrainClear, 8, 2, {"1 - Tallinn (8) - Port", "Clear - City", "Hex X 40, Y 30"}},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "no location");
        w.Clear();
        w.PlayArea(10, 10, 80, 60);
        w.Terrain(kX, kY, c.terrain);
        if (c.name != nullptr) {
            const int city = w.AddCity(c.name, kX, kY, kSideAxis, kNationGermany, 1, c.pop);
            ASSERT_EQ(city, 1);
            if (c.port > 0) w.CityPort(city, c.port);
        }
        const std::vector<std::string> lines = Hover(kX, kY);
        ASSERT_GE(lines.size(), c.lines.size()) << Joined(lines);
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines[i], c.lines[i]) << Joined(lines);
    }
}

TEST_F(HoverTextTest, SizeClassesAtTheirBounds) {
    const std::pair<int, const char*> cases[] = {
        {0, "Town"},         {4, "Town"},         {5, "City"},         {14, "City"},
        {15, "Light-Urban"}, {25, "Light-Urban"}, {26, "Heavy-Urban"}, {400, "Heavy-Urban"}};
    for (const auto& [pop, name] : cases)
        EXPECT_EQ(EngUtf16ToUtf8(LocationSizeClass(pop)), name) << pop;
}

TEST_F(HoverTextTest, HexsidesFromBothHexesRailAndControl) {
    gPrefs.words[kPrefRiverRailInfo] = 1;
    int ex = 0, ey = 0;
    ASSERT_TRUE(GetHexNeighbour(kX, kY, 0, &ex, &ey));
    // Only the neighbour carries the bit of the common side (its west).
    HexAt(ex, ey).majorRiver = 1 << 3;
    ASSERT_TRUE(w.River(kX, kY, 4, false));
    ASSERT_TRUE(w.River(kX, kY, 2, false));
    ASSERT_TRUE(w.Rail(kX, kY, 3));
    std::vector<std::string> lines = Hover(kX, kY);
    EXPECT_TRUE(Has(lines, "Major River: E")) << Joined(lines);
    EXPECT_TRUE(Has(lines, "Minor River: SW NW")) << Joined(lines);
    EXPECT_TRUE(Has(lines, "Rail: W")) << Joined(lines);
    EXPECT_TRUE(Has(lines, "Axis Rail")) << Joined(lines);
    EXPECT_FALSE(HasStart(lines, "Impassable")) << Joined(lines);

    w.RailDamage(kX, kY, 40);
    lines = Hover(kX, kY);
    EXPECT_TRUE(Has(lines, "Axis Rail  Damage 40")) << Joined(lines);

    // Without the preference the hexsides are not told; a hex without
    // rail tells who holds it.
    gPrefs.words[kPrefRiverRailInfo] = 0;
    lines = Hover(kX + 20, kY);
    EXPECT_FALSE(HasStart(lines, "Major River")) << Joined(lines);
    EXPECT_TRUE(Has(lines, "Soviet Control")) << Joined(lines);
    w.Fort(kX + 20, kY, 130);
    lines = Hover(kX + 20, kY);
    EXPECT_TRUE(Has(lines, "Fort  2 (60%)")) << Joined(lines);
}

TEST_F(HoverTextTest, OwnAndEnemyUnitLinesUnderFogOfWarAndWithout) {
    const int own = w.AddUnit({.name = "7th", .nat = kNationGermany, .x = kX, .y = kY, .obType = ob});
    const int enemy = w.AddUnit({.name = "24th", .nat = kNationSoviet, .x = kX + 1, .y = kY, .obType = ob});
    w.LinkUnitsIntoHexes();
    ASSERT_GT(own, 0);
    ASSERT_GT(enemy, 0);
    Unit_s& e = UnitAt(enemy);

    std::vector<std::string> lines = Hover(kX, kY);
    EXPECT_TRUE(HasStart(lines, "7th Infantry Division   (")) << Joined(lines);
    EXPECT_TRUE(HasStart(lines, "7th Infantry Division   (") && lines.back().find("MP ") != std::string::npos)
        << "the own line ends with its movement points and supply: " << Joined(lines);

    struct Case_s {
        const char* what;
        bool fog;
        int hidden, detect;
        const char* expect; // a line start; null: no unit line at all
    };
    const Case_s cases[] = {
        {"no fog: the values", false, 0, 1, "24th Infantry Division   ("},
        {"fog, seen little", true, 0, 2, "(?) unit        Det 2"},
        {"fog, detected above 4", true, 0, 5, "24th Infantry Division   ("},
        {"fog, hidden", true, 1, 7, nullptr},
        {"no fog, hidden", false, 1, 1, "24th Infantry Division   ("},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.what);
        SetFog(kSideSoviet, c.fog);
        SetFog(kSideAxis, c.fog);
        e.hidden = int8_t(c.hidden);
        e.detect = uint8_t(c.detect);
        lines = Hover(kX + 1, kY);
        if (c.expect == nullptr) {
            EXPECT_FALSE(HasStart(lines, "24th")) << Joined(lines);
            EXPECT_FALSE(HasStart(lines, "(?)")) << Joined(lines);
        } else {
            EXPECT_TRUE(HasStart(lines, c.expect)) << Joined(lines);
        }
        if (c.expect != nullptr && std::string(c.expect).rfind("24th", 0) == 0) {
            // The enemy's values are whole numbers, its detection follows.
            const std::string want = ") Det " + std::to_string(c.detect) + ", SP ";
            bool found = false;
            for (const std::string& l : lines)
                found |= l.find(want) != std::string::npos;
            EXPECT_TRUE(found) << Joined(lines);
        }
    }
}

TEST_F(HoverTextTest, AnAirBaseCountsItsArrivedGroupsPlanes) {
    const int base =
        w.AddUnit({.name = "Base 4", .nat = kNationGermany, .x = kX, .y = kY, .obType = baseOb, .hq = 5});
    ASSERT_GT(base, 0);
    const int g1 =
        w.AddAirGroup({.name = "JG 51", .nat = kNationGermany, .aircraft = plane, .base = base, .planes = 6});
    const int g2 =
        w.AddAirGroup({.name = "JG 52", .nat = kNationGermany, .aircraft = plane, .base = base, .planes = 4});
    // One not yet arrived counts nowhere.
    w.AddAirGroup(
        {.name = "JG 53", .nat = kNationGermany, .aircraft = plane, .base = base, .planes = 9, .delay = 3});
    ASSERT_GT(g2, g1);
    w.LinkUnitsIntoHexes();
    // Two planes of the first group are not ready.
    for (int p = 1; p < kMaxPlanes; ++p)
        if (gPlanes[p].group == g1 || gPlanes[p].group == g2) gPlanes[p].state = 6;
    int marked = 0;
    for (int p = 1; p < kMaxPlanes && marked < 2; ++p)
        if (gPlanes[p].group == g1) gPlanes[p].state = 0, ++marked;
    ASSERT_EQ(marked, 2);
    int ready = 0;
    for (int p = 1; p < kMaxPlanes; ++p)
        ready += (gPlanes[p].group == g1 || gPlanes[p].group == g2) && gPlanes[p].state == 6;

    // The group's stored ready count is stale: the line tells its planes.
    gAirGroups[g1].ready = 99;

    std::vector<std::string> lines = Hover(kX, kY);
    const std::string numbers = "(" + std::to_string(ready) + "/10  ";
    EXPECT_TRUE(HasStart(lines, "Base 4 Air Base   " + numbers)) << Joined(lines);
    EXPECT_TRUE(HasStart(lines, "JG 51  4 x Bf 109 (")) << Joined(lines);
    EXPECT_TRUE(HasStart(lines, "JG 52  ")) << Joined(lines);
    EXPECT_FALSE(HasStart(lines, "JG 53")) << Joined(lines);

    // The other side sees the groups only without fog or once detected.
    w.SideToMove(kSideSoviet);
    SetFog(kSideSoviet, true);
    UnitAt(base).detect = 2;
    lines = Hover(kX, kY);
    EXPECT_FALSE(HasStart(lines, "JG 51")) << Joined(lines);
    UnitAt(base).detect = 6;
    lines = Hover(kX, kY);
    EXPECT_TRUE(HasStart(lines, "JG 51")) << Joined(lines);
}

TEST_F(HoverTextTest, MovementCostOfTheSelectedStack) {
    const int own = w.AddUnit({.name = "7th", .nat = kNationGermany, .x = kX, .y = kY, .obType = ob});
    const int enemy = w.AddUnit({.name = "24th", .nat = kNationSoviet, .x = kX + 3, .y = kY, .obType = ob});
    w.LinkUnitsIntoHexes();
    ASSERT_GT(enemy, 0);
    PathCellAt(kX + 1, kY).mp = 18;
    PathCellAt(kX + 3, kY).mp = 5;
    UnitAt(enemy).detect = 6;

    EXPECT_FALSE(HasStart(Hover(kX + 1, kY), "MP:")) << "no selection, no cost";
    UnitList_s& sel = gGameState.selection;
    sel.count = 1;
    sel.ids[0] = own;
    sel.flags[0] = 1;
    sel.x = kX;
    sel.y = kY;
    std::vector<std::string> lines = Hover(kX + 1, kY);
    EXPECT_TRUE(Has(lines, "MP: 17")) << Joined(lines);
    EXPECT_FALSE(HasStart(Hover(kX + 2, kY), "MP:")) << "a hex the stack cannot reach";
    EXPECT_FALSE(HasStart(Hover(kX + 3, kY), "MP:")) << "a hex with a detected enemy";
    PathCellAt(kX + 1, kY).mp = 0;
    PathCellAt(kX + 3, kY).mp = 0;
}

TEST_F(HoverTextTest, NothingOutsideThePlayAreaOrWithTheHoverOff) {
    w.AddUnit({.name = "7th", .nat = kNationGermany, .x = 79, .y = kY, .obType = ob});
    w.LinkUnitsIntoHexes();
    EXPECT_FALSE(Hover(79, kY).empty());
    EXPECT_FALSE(Hover(79, kY)[0].empty());
    for (const auto& [x, y] : {std::pair{81, kY}, {kX, 61}, {9, kY}, {kX, 9}, {184, kY}, {0, 0}, {-5, 400}})
        EXPECT_EQ(MakeHoverText(x, y, UnitList_s{}), u"") << x << "," << y;
    gUiHoverEnabled = 0;
    EXPECT_EQ(MakeHoverText(79, kY, UnitList_s{}), u"");
    gUiHoverEnabled = 1;
    gGameState.mapMode = kMapModeBattleSites;
    EXPECT_EQ(MakeHoverText(79, kY, UnitList_s{}), u"");

    // Where nothing is told the pointer's build leaves the icon box as it
    // was: in battle-site mode, with the hover off and outside the area.
    UnitList_s stack;
    ListUnitsInHex(79, kY, UnitListFilter::kAll, &stack);
    gGameState.mapMode = kMapModeNormal;
    BuildHoverText(79, kY, stack);
    ASSERT_EQ(gUiHexIcons[0], 1);
    ASSERT_EQ(gUiHexIconsX, 79);
    const struct {
        const char* what;
        int mode, enabled, x;
    } cases[] = {{"battle sites", kMapModeBattleSites, 1, 79},
                 {"hover off", kMapModeNormal, 0, 79},
                 {"outside the area", kMapModeNormal, 1, 81}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gGameState.mapMode = int16_t(c.mode);
        gUiHoverEnabled = uint8_t(c.enabled);
        gUiTipText2 = u"old";
        BuildHoverText(c.x, kY, UnitList_s{});
        EXPECT_EQ(gUiHexIcons[0], 1);
        EXPECT_EQ(gUiHexIconsX, 79);
        EXPECT_TRUE(gUiTipText2.empty());
    }
    gGameState.mapMode = kMapModeNormal;
    gUiHoverEnabled = 1;
}

TEST_F(HoverTextTest, AWithdrawalTellsItsTurnAndDateAWeekATurn) {
    const int own = w.AddUnit({.name = "7th", .nat = kNationGermany, .x = kX, .y = kY, .obType = ob});
    w.LinkUnitsIntoHexes();
    Unit_s& u = UnitAt(own);
    struct Case_s {
        int turn, year, month, day;
        int entry, withdrawTurn; // the game state's entry, the unit's turn
        const char* line;        // null: no withdrawal line
    };
    const Case_s cases[] = {
        // The first turn lasts four days: a turn on from 22 June is 26 June.
        {1, 1941, 6, 22, 2, 2, "Withdraws in 1 turns (T:2 1941-06-26)"},
        {1, 1941, 6, 22, 4, 4, "Withdraws in 3 turns (T:4 1941-07-10)"},
        {28, 1941, 12, 25, 30, 30, "Withdraws in 2 turns (T:30 1942-01-08)"},
        // February has 29 days in 1944 only.
        {140, 1944, 2, 26, 141, 141, "Withdraws in 1 turns (T:141 1944-03-04)"},
        {100, 1943, 2, 26, 101, 101, "Withdraws in 1 turns (T:101 1943-03-05)"},
        // Either the list's entry or the unit's own turn.
        {10, 1941, 8, 21, 0, 12, "Withdraws in 2 turns (T:12 1941-09-04)"},
        {10, 1941, 8, 21, 11, 0, "Withdraws in 1 turns (T:11 1941-08-28)"},
        {10, 1941, 8, 21, 10, 10, nullptr},
        {10, 1941, 8, 21, 0, 0, nullptr},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.line != nullptr ? c.line : "none");
        gGameState.turn = int16_t(c.turn);
        gGameState.year = int16_t(c.year);
        gGameState.month = int16_t(c.month);
        gGameState.day = int16_t(c.day);
        gGameState.unitWithdrawal[own] = uint8_t(c.entry);
        u.withdrawTurn = int16_t(c.withdrawTurn);
        // The withdrawal status byte is no turn.
        u.withdraw = 30;
        const std::vector<std::string> lines = Hover(kX, kY);
        if (c.line != nullptr)
            EXPECT_TRUE(Has(lines, c.line)) << Joined(lines);
        else
            EXPECT_FALSE(HasStart(lines, "Withdraws")) << Joined(lines);
    }
}

TEST_F(HoverTextTest, HiddenCountersTellTheWeatherZoneAndDefenceInsteadOfTheUnits) {
    w.AddUnit({.name = "7th", .nat = kNationGermany, .x = kX, .y = kY, .obType = ob});
    w.LinkUnitsIntoHexes();
    PathCellAt(kX, kY).mp = 1000;
    gUiHideUnits = 1;
    const std::vector<std::string> lines = Hover(kX, kY);
    gUiHideUnits = 0;
    PathCellAt(kX, kY).mp = 0;
    EXPECT_TRUE(HasStart(lines, "Weather Zone  ")) << Joined(lines);
    EXPECT_TRUE(Has(lines, "Defense: 15000 (0)")) << Joined(lines);
    EXPECT_TRUE(HasStart(lines, "THREAT LEVEL: ")) << Joined(lines);
    EXPECT_FALSE(HasStart(lines, "7th")) << Joined(lines);
}

TEST_F(HoverTextTest, TheIconListCountsOwnElementsAndKeepsOutEnemies) {
    const int own = w.AddUnit({.name = "7th", .nat = kNationGermany, .x = kX, .y = kY, .obType = ob});
    w.AddUnit({.name = "24th", .nat = kNationSoviet, .x = 60, .y = kY, .obType = ob});
    w.LinkUnitsIntoHexes();
    // Disabled elements are among the ready ones; damaged ones count too.
    Squad_s& first = UnitAt(own).sqd[0];
    ASSERT_GT(first.num, 10);
    first.dis = 4;
    first.dam = 7;
    UnitList_s stack;
    ListUnitsInHex(kX, kY, UnitListFilter::kAll, &stack);
    BuildHexIconList(stack, kX, kY);
    int elements = 0;
    for (const Squad_s& s : UnitAt(own).sqd)
        elements += s.u > 0 ? s.num + s.dam : 0;
    int counted = 0;
    for (int e = 1; e < kHexIconSideWord; ++e)
        counted += gUiHexIcons[e];
    EXPECT_EQ(gUiHexIcons[0], 1) << "one picture: the rifle squad's (or the stand-in)";
    EXPECT_EQ(counted, elements);
    EXPECT_EQ(gUiHexIconsX, kX);
    EXPECT_EQ(gUiHexIconsSide, -kSideAxis);

    // An air base brings the units standing off the map with it, as every
    // HQ does: those of its side that have arrived.
    const int base =
        w.AddUnit({.name = "Base 4", .nat = kNationGermany, .x = kX + 2, .y = kY, .obType = baseOb, .hq = 5});
    const int support = w.AddUnit({.name = "Flak", .nat = kNationGermany, .x = 0, .obType = ob, .hhq = base});
    w.AddUnit({.name = "Late", .nat = kNationGermany, .x = 0, .obType = ob, .hhq = base, .delay = 2});
    w.LinkUnitsIntoHexes();
    ASSERT_GT(support, 0);
    ListUnitsInHex(kX + 2, kY, UnitListFilter::kAll, &stack);
    BuildHexIconList(stack, kX + 2, kY);
    int ground = 0;
    for (int e = 1; e < kHexIconSideWord; ++e)
        ground += gUiHexIcons[e];
    int expected = 0;
    for (int id : {base, support})
        for (const Squad_s& s : UnitAt(id).sqd)
            expected += s.u > 0 ? s.num + s.dam : 0;
    EXPECT_EQ(ground, expected);

    // An enemy stack in a hex the side does not hold: no box under fog.
    SetFog(kSideAxis, true);
    ListUnitsInHex(60, kY, UnitListFilter::kAll, &stack);
    BuildHexIconList(stack, 60, kY);
    EXPECT_EQ(gUiHexIcons[0], 0);
    // With a stack selected hovering empties the list.
    gGameState.selection.count = 1;
    gGameState.selection.ids[0] = own;
    ListUnitsInHex(kX, kY, UnitListFilter::kAll, &stack);
    BuildHoverText(kX, kY, stack);
    EXPECT_EQ(gUiHexIcons[0], 0);
    EXPECT_FALSE(gUiTipText2.empty());
    gUiTipText2.clear();
}

TEST_F(HoverTextTest, TheAttackCursorAndTheAttackTypeItSets) {
    const int own = w.AddUnit({.name = "7th", .nat = kNationGermany, .x = kX, .y = kY, .obType = ob});
    int ex = 0, ey = 0;
    ASSERT_TRUE(GetHexNeighbour(kX, kY, 0, &ex, &ey));
    const int enemy = w.AddUnit({.name = "24th", .nat = kNationSoviet, .x = ex, .y = ey, .obType = ob});
    w.LinkUnitsIntoHexes();
    SelectStackInHex(kX, kY);
    ASSERT_EQ(gGameState.selection.ids[0], own);
    EXPECT_TRUE(SelectionHasFlag());

    // Undetected: no cursor, the kind stays deliberate.
    SetFog(kSideAxis, true);
    UnitAt(enemy).hidden = 1;
    UnitAt(enemy).detect = 0;
    ASSERT_EQ(ListDetectedUnitsInHex(ex, ey, UnitListFilter::kOtherSide), 0);
    gGameState.attackType = kAttackHasty;
    EXPECT_EQ(ChooseAttackCursor(ex, ey), 0);
    EXPECT_EQ(gGameState.attackType, kAttackDeliberate);
    SetFog(kSideAxis, false);
    UnitAt(enemy).hidden = 0;
    UnitAt(enemy).detect = 10;
    ASSERT_GT(ListDetectedUnitsInHex(ex, ey, UnitListFilter::kOtherSide), 0);

    gUiShiftLock = 1;
    EXPECT_EQ(ChooseAttackCursor(ex, ey), kDeliberateAttackCursor);
    EXPECT_EQ(gGameState.attackType, kAttackDeliberate);
    gUiShiftLock = 0;
    EXPECT_EQ(ChooseAttackCursor(ex, ey), kHastyAttackCursor);
    EXPECT_EQ(gGameState.attackType, kAttackHasty);
    // Stacks added from another hex make no hasty attack.
    gUiStackAdded = 1;
    EXPECT_EQ(ChooseAttackCursor(ex, ey), 0);
    EXPECT_EQ(gGameState.attackType, kAttackHasty);
    gUiStackAdded = 0;

    for (int i = 0; i < gGameState.selection.count; ++i)
        gGameState.selection.flags[i] = 0;
    EXPECT_FALSE(SelectionHasFlag());
}

struct Printed_s {
    int x, y;
    std::string text;
};
std::vector<Printed_s> gPrinted;

// The window's paint as a person sees it: what it prints, where.
std::vector<Printed_s> PaintTip() {
    gPrinted.clear();
    gEngPrintRedirect = [](int x, int y, const char16_t* text) {
        gPrinted.push_back({x, y, EngUtf16ToUtf8(text)});
        return true;
    };
    PaintTooltipWindow(EngWindowIndex(kTooltipWindow), 0);
    gEngPrintRedirect = nullptr;
    return gPrinted;
}

TEST_F(HoverTextTest, ThePaintPrintsTheElementTipOverTheBarAndTheHexTextOverTheMap) {
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    EngShowWindow(kTooltipWindow, 1990);
    gPrefs.words[kPrefHexPopupLocation] = -1;
    gUiHexPopupDue = 1;
    gUiMouseoverDue = 1;

    // Over the command bar: the hex text goes, the element's tip shows at
    // the pointer + (30, 30); both are emptied by the paint.
    gUiTipText2 = u" Clear  ~ Hex X 40, Y 30 ";
    std::u16string tip = u"Ends the turn";
    std::copy(tip.begin(), tip.end(), gToolTipText);
    gToolTipText[tip.size()] = 0;
    gInput.rawX = 300;
    gInput.rawY = 60;
    std::vector<Printed_s> p = PaintTip();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].x, 330);
    EXPECT_EQ(p[0].y, 90);
    EXPECT_EQ(p[0].text, " Ends the turn ");
    EXPECT_TRUE(gUiTipText2.empty());
    EXPECT_EQ(gToolTipText[0], 0);
    EXPECT_TRUE(PaintTip().empty()) << "the element's tip lives for one frame";

    // Over the map: the hex text at the stored point + (20, 65), a line
    // below the other; it stays for the next frame.
    gInput.rawX = 300;
    gInput.rawY = 400;
    gUiTipX = 300;
    gUiTipY = 400;
    gUiTipText2 = u" Clear  ~ Hex X 40, Y 30 ";
    p = PaintTip();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, 320);
    EXPECT_EQ(p[0].y, 465);
    EXPECT_EQ(p[1].x, 320);
    EXPECT_GT(p[1].y, p[0].y);
    EXPECT_NE(p[1].text.find("Hex X 40, Y 30"), std::string::npos) << p[1].text;
    EXPECT_FALSE(gUiTipText2.empty());

    // A fixed place: there + (10, 10), and the tip point takes it.
    gPrefs.words[kPrefHexPopupLocation] = 200 | (300 << 16);
    p = PaintTip();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, 210);
    EXPECT_EQ(p[0].y, 310);
    EXPECT_EQ(gUiTipX, 200);
    EXPECT_EQ(gUiTipY, 300);
    gPrefs.words[kPrefHexPopupLocation] = -1;

    // The icon box of the pointer's hex stands in for the text: shown by
    // the preference, or pinned (which resting on its hex with the
    // preference or Tab does); a pinned box keeps every other hex's text
    // away too.
    gUiPointerHexX = kX;
    gUiPointerHexY = kY;
    gUiHexIconsX = kX;
    gUiHexIconsY = kY;
    gUiHexIcons[0] = 2;
    const struct {
        const char* what;
        int pinned, pref, pointerX;
        bool drawn;
    } boxCases[] = {
        {"neither pinned nor asked for", 0, 0, kX, true},
        {"the preference, on its hex", 0, 1, kX, false},
        {"the preference, another hex", 0, 1, kX + 1, true},
        {"pinned, on its hex", 1, 0, kX, false},
        {"pinned with the preference, on its hex", 1, 1, kX, false},
        {"pinned, another hex", 1, 0, kX + 1, false},
    };
    for (const auto& c : boxCases) {
        SCOPED_TRACE(c.what);
        gUiHexIconsPinned = uint8_t(c.pinned);
        gPrefs.words[kPrefElementIcons] = c.pref;
        gUiPointerHexX = c.pointerX;
        EXPECT_EQ(PaintTip().size(), c.drawn ? 2u : 0u);
    }
    gUiHexIconsPinned = 0;
    gPrefs.words[kPrefElementIcons] = 0;
    gUiHexIcons[0] = 0;

    // Before the pop-up delay has passed nothing is drawn.
    gUiHexPopupDue = 0;
    EXPECT_TRUE(PaintTip().empty());
    gUiTipText2.clear();
    gUiMouseoverDue = 0;
}

// An order that changes the units of the hex under a resting pointer (here
// one division absorbing the other, as a merge or a corps formation does)
// drops the hover text that still tells of both; the next pointer move
// builds the text of what is there now.
TEST_F(HoverTextTest, TheHexTextGoesWhenItsUnitsChangeUnderTheRestingPointer) {
    const int keeping = w.AddUnit({.name = "7th", .nat = kNationGermany, .x = kX, .y = kY, .obType = ob});
    const int absorbed = w.AddUnit({.name = "9th", .nat = kNationGermany, .x = kX, .y = kY, .obType = ob});
    w.LinkUnitsIntoHexes();
    ASSERT_GT(keeping * absorbed, 0);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    EngShowWindow(kTooltipWindow, 1990);
    gPrefs.words[kPrefHexPopupLocation] = -1;
    gPrefs.words[kPrefElementIcons] = 0;
    gUiHexIconsPinned = 0;
    gUiHexPopupDue = 1;
    gInput.rawX = gUiTipX = 300;
    gInput.rawY = gUiTipY = 400;
    gUiPointerHexX = kX;
    gUiPointerHexY = kY;
    auto shown = [](const char* name) {
        for (const Printed_s& p : PaintTip())
            if (p.text.find(name) != std::string::npos) return true;
        return false;
    };

    UnitList_s stack;
    ListUnitsInHex(kX, kY, UnitListFilter::kAll, &stack);
    BuildHoverText(kX, kY, stack);
    EXPECT_TRUE(shown("7th") && shown("9th")) << "both divisions, frame after frame";

    AbsorbUnit(keeping, absorbed);
    ASSERT_EQ(ListUnitsInHex(kX, kY, UnitListFilter::kAll), 1);
    EXPECT_FALSE(shown("9th"));
    EXPECT_TRUE(gUiTipText2.empty());

    ListUnitsInHex(kX, kY, UnitListFilter::kAll, &stack);
    BuildHoverText(kX, kY, stack);
    EXPECT_TRUE(shown("7th"));
    EXPECT_FALSE(shown("9th"));

    // A text the pointer move did not build is not the hex's to drop.
    w.AddUnit({.name = "11th", .nat = kNationGermany, .x = kX, .y = kY, .obType = ob});
    w.LinkUnitsIntoHexes();
    gUiTipText2 = u" Clear  ~ Hex X 40, Y 30 ";
    EXPECT_FALSE(DropStaleHoverText());
    EXPECT_FALSE(gUiTipText2.empty());
    gUiTipText2.clear();
    gUiHexPopupDue = 0;
}

TEST(TipPlacement, PointerOffsetsEdgesAndTheFixedPlace) {
    TipPlacement_s p;
    p.mapShown = true;
    p.screenWidth = 1024;
    p.screenHeight = 768;
    p.width = 200;
    p.lines = 3;
    p.lineHeight = 16;

    struct Case_s {
        const char* what;
        bool hexText;
        int tipX, tipY, pointerX, pointerY;
        int32_t fixed;
        int x, y;
    };
    const Case_s cases[] = {
        {"hex text at the tip point", true, 300, 400, 0, 0, -1, 320, 465},
        {"element tip at the pointer", false, 0, 0, 300, 200, -1, 330, 230},
        // The box (w + 8) and its frame (10 pixels outside) end at the edge.
        {"right edge", true, 900, 200, 0, 0, -1, 1024 - 208 - 10, 265},
        {"element tip at the right edge", false, 0, 0, 1020, 200, -1, 1024 - 208 - 10, 230},
        // y + 52 above 691.2: moved to trunc(0.9 * 768 - 48 + 4).
        {"bottom", true, 300, 600, 0, 0, -1, 320, 647},
        {"fixed place", true, 5, 5, 0, 0, 200 | (300 << 16), 210, 310},
        {"fixed place off the right and bottom", true, 0, 0, 0, 0, 2000 | (3000 << 16), 1024 - 208 - 10,
         768 - 48 - 10},
        {"fixed place negative", true, 0, 0, 0, 0,
         int32_t(uint32_t(uint16_t(-300)) | (uint32_t(uint16_t(-40)) << 16)), 10, 10},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.what);
        p.hexText = c.hexText;
        p.tipX = c.tipX;
        p.tipY = c.tipY;
        p.pointerX = c.pointerX;
        p.pointerY = c.pointerY;
        p.fixedPlace = c.fixed;
        const TipPoint_s at = PlaceTip(p);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
    // Wherever the pointer or the stored tip point lies, the box and its
    // frame (10 pixels outside it) stay on the screen.
    for (const bool hexText : {true, false})
        for (const int width : {40, 200, 500})
            for (int px = 0; px <= 1024; px += 32)
                for (int py = 140; py <= 768; py += 64) {
                    p.hexText = hexText;
                    p.fixedPlace = -1;
                    p.width = width;
                    p.tipX = p.pointerX = px;
                    p.tipY = p.pointerY = py;
                    const TipPoint_s at = PlaceTip(p);
                    SCOPED_TRACE(testing::Message() << "hex text " << hexText << ", width " << width << " at "
                                                    << px << ", " << py);
                    EXPECT_GE(at.x - 10, 0);
                    EXPECT_LE(at.x + width + 8 + 10, 1024);
                    EXPECT_GE(at.y - 10, 0);
                    EXPECT_LE(at.y + 3 * 16 + 10, 768);
                }
    // Off the map screen the box stays inside the centred layout.
    p.width = 200;
    p.mapShown = false;
    p.fixedPlace = -1;
    p.hexText = false;
    p.screenWidth = 1280;
    p.layoutOffsetX = 128;
    p.pointerX = 1000;
    p.pointerY = 100;
    EXPECT_EQ(PlaceTip(p).x, 1024 + 128 - 200 - 20);
}

} // namespace
