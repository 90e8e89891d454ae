// The unit detail panel, the unit screen and the supply detail screen of the
// running program, read from the elements each build adds: what a unit
// shows in the cases where the rules pick one text over another.
#include "panels/unit/unit_detail_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "engine/gui/screen_keys.h"
#include "forces/units/element_combat_class.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/unit/supply_detail_screen.h"
#include "panels/unit/unit_commands.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {
namespace unit_panel_view {

// Opens the program's own screens on small worlds and checks the texts they show. A test sets up
// units, builds the map screen or a unit's screen, and gets back a copy of each text with its
// element's position, which the helpers search by wording or by row and column. The copy does not
// follow later changes, so after altering a unit a test has to build the screen again. The
// ordering of lists and the rounding of tons are also tested directly, without a screen.
struct Shown_s {
    std::u16string text;
    int x = 0, y = 0;
};
using Texts = std::vector<Shown_s>;

// Compares the whole text, so a label followed by figures needs HasPrefix instead.
bool Has(const Texts& t, const std::u16string& text) {
    return std::any_of(t.begin(), t.end(), [&](const Shown_s& s) { return s.text == text; });
}
// rfind with position 0 can match at the start only, so "MOTORIZED" is not found in
// "NON-MOTORIZED".
bool HasPrefix(const Texts& t, const std::u16string& prefix) {
    return std::any_of(t.begin(), t.end(), [&](const Shown_s& s) { return s.text.rfind(prefix, 0) == 0; });
}
// The result points into the given vector, so it must be used before that vector is reassigned or
// destroyed. Null means no such text.
const Shown_s* Find(const Texts& t, const std::u16string& text) {
    for (const Shown_s& s : t)
        if (s.text == text) return &s;
    return nullptr;
}
// For rows whose name is followed by figures a test does not want to fix. The pointer is bound to
// the vector as in Find.
const Shown_s* FindPrefix(const Texts& t, const std::u16string& prefix) {
    for (const Shown_s& s : t)
        if (s.text.rfind(prefix, 0) == 0) return &s;
    return nullptr;
}
// The text on the row of a label (its first, or its last: the supply report
// repeats two labels of the current status), dx to the right of it.
std::u16string Cell(const Texts& t, const std::u16string& label, int dx, bool last = false) {
    const Shown_s* l = nullptr;
    // Without last the label is set once and then kept; with last each further match replaces it,
    // so the loop ends on the lowest entry in build order.
    for (const Shown_s& s : t)
        if (s.text == label && (l == nullptr || last)) l = &s;
    // The two bracketed answers let a failed comparison tell a missing label from a missing
    // column.
    if (l == nullptr) return u"(no label)";
    // Both coordinates must match exactly. Moving a column on the screen therefore means changing
    // the dx values in the tests, 160 and 310 for the two columns of the supply screen.
    for (const Shown_s& s : t)
        if (s.y == l->y && s.x == l->x + dx) return s.text;
    return u"(no cell)";
}
// Cuts each character to one byte. That is enough for the plain ASCII texts here and is used for
// failure messages, not for comparisons.
std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}
std::string Dump(const Texts& t) {
    std::string out;
    for (const Shown_s& s : t)
        out += Narrow(s.text) + " | ";
    return out;
}

// Combines a session of the running program with a fixture world. The type members hold indices
// that ResetWorld assigns anew, so they are valid for the current world only.
class UnitPanelTest : public GameSession_c {
  protected:
    FixtureWorld_c w;
    int squad = 0, gun = 0, hqType = 0, divType = 0, cavType = 0, armourType = 0, fortType = 0,
        supportType = 0;
    int airBaseType = 0, plane = 0;

    void SetUp() override {
        InstallUnitDetailPanel();
        InstallSupplyDetailScreen();
        GameSession_c::SetUp();
        ResetWorld();
    }
    // Kept apart from SetUp so that a table of cases can start each one on an empty world without
    // restarting the session.
    void ResetWorld() {
        ClearMapPanelFlags();
        gUiShowAttachedSupport = 0;
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        w.SideToMove(kSideAxis);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        gun = w.AddElemType({.name = "Field Gun", .type = 6, .nat = 1, .men = 5});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 30}}});
        cavType = w.AddObType({.suffix = "Cavalry Division", .type = 6, .toe = {{squad, 10}}});
        armourType = w.AddObType({.suffix = "Panzer Division", .type = 2, .toe = {{squad, 10}}});
        supportType =
            w.AddObType({.suffix = "Artillery Battalion", .type = 12, .obClass = 3, .toe = {{gun, 4}}});
        // Placed at the fixed index kObTypeFort, while the other types take whatever index
        // AddObType returns.
        fortType = w.AddObTypeAt(kObTypeFort, {.suffix = "Fortified Zone", .type = 16, .toe = {{squad, 2}}});
        airBaseType = w.AddObType({.suffix = "Air Base", .type = 9, .obClass = 2, .toe = {{squad, 1}}});
        plane = w.AddAircraft({.name = "Bf 109", .cls = 1, .nat = 1});
        gGameState.adminPoints[1] = gGameState.adminPoints[2] = 20;
        InstallHexUnitList();
        InstallUnitDetailPanel();
    }
    void TearDown() override {
        ClearMapPanelFlags();
        // These globals outlive the fixture; left as they are, they would point the next test at
        // units of a world that is gone.
        gUiSelHexX = gUiSelHexY = 0;
        gUiUnitScreenUnit = 0;
        gUiShowAttachedSupport = 0;
        gGameState.selection = UnitList_s{};
        gMapPanelBuilders = MapPanelBuilders_s{};
        GameSession_c::TearDown();
    }
    // An air base gets its own formation type; the other levels share the HQ type. A hhq of 0
    // means no superior.
    int Hq(const char* name, int level, int hhq, int x = 20, int y = 20, int nat = 1) {
        return w.AddUnit({.name = name,
                          .nat = nat,
                          .x = x,
                          .y = y,
                          .obType = level == kHqAirBase ? airBaseType : hqType,
                          .hhq = hhq,
                          .hq = level});
    }
    int Unit(const char* name, int type, int hhq, int x = 40, int y = 30, int nat = 1) {
        return w.AddUnit({.name = name, .nat = nat, .x = x, .y = y, .obType = type, .hhq = hhq});
    }
    // Collects the texts from the screen's element list. A screen that does not exist or has no
    // list gives an empty result.
    static Texts TextsOf(char key) {
        Texts out;
        const EngGuiInfo_s* s = gGuiData.Find(key);
        if (s == nullptr || s->list == nullptr) return out;
        for (int i = 0; i < s->list->count; ++i) {
            const EngElement_s& e = s->list->elements[i];
            // An element can have several parts with text; they are returned separately but with
            // the same position, that of the element.
            for (const EngElementPart_s& p : e.parts)
                if (p.HasText()) out.push_back({p.Text(), e.posX, e.posY});
        }
        return out;
    }
    // The map screen built with the unit selected in its hex.
    Texts Panel(int unit) {
        // Units added or moved since the last build are linked into their hexes first, so that the
        // listing below can find them.
        w.LinkUnitsIntoHexes();
        // A unit off the map has x 0 and no hex to show, so the default hex of Unit(), 40,30, is
        // selected in its place.
        gUiSelHexX = gUnits[unit].x > 0 ? gUnits[unit].x : 40;
        gUiSelHexY = gUnits[unit].x > 0 ? gUnits[unit].y : 30;
        ListUnitsInHex(gUiSelHexX, gUiSelHexY, UnitListFilter::kSideToMove, &gGameState.selection);
        // The unit shown is set apart from the hex's list, so a Soviet unit can be shown although
        // the list asks for the side to move, the Axis.
        gUiSelectedUnit = unit;
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        // The refresh comes before the reading, so the texts belong to the world as it is at this
        // call.
        EngRefreshWindow(kScreenMap, true);
        return TextsOf(kScreenMap);
    }
    // For the screens that show one unit, 'V' for the unit screen and 'h' for the supply detail.
    // They need no selected hex, but both the selected unit and the screen's own unit must be set.
    Texts Screen(char key, int unit) {
        gUiSelectedUnit = unit;
        gUiUnitScreenUnit = unit;
        EngGuiOpenScreen(&gGuiData, key, nullptr, 0, -1, -1, -1, -1);
        EngRefreshWindow(key, true);
        return TextsOf(key);
    }
};

// The chain is division, corps Elfte, army Sechste, army group Nord. HHQ names the direct superior
// and OHQ passes over the army to Nord.
TEST_F(UnitPanelTest, ACombatUnitShowsItsSuperiorsValuesElementsAndCommands) {
    const int group = Hq("Nord", kHqArmyGroup, 0, 10, 10);
    const int army = Hq("Sechste", kHqArmy, group, 12, 12);
    const int corps = Hq("Elfte", kHqCorps, army, 38, 30);
    const int div = Unit("Erste", divType, corps);
    const Texts t = Panel(div);
    EXPECT_TRUE(Has(t, u"Erste Infantry Division")) << Dump(t);
    EXPECT_TRUE(Has(t, u"HHQ: Elfte HQ"));
    EXPECT_TRUE(Has(t, u"OHQ: Nord HQ")) << "a corps' superior army is skipped for its own superior";
    // The pair in MOTORIZE UNIT is vehicles and admin points: 30 squads need 30 vehicles and 1
    // point.
    for (const char16_t* head :
         {u"EXP", u"RDY", u"DAM", u"GROUND ELEMENT", u"FAT", u"TOE 100/100", u"MAX 100", u"Rifle Squad",
          u"NON-MOTORIZED", u"MOTORIZE UNIT (30 / 1)", u"MERGE UNIT", u"DISBAND UNIT", u"SUPPLY DETAILS",
          u"SET COLOR", u"In Supply (0 MP)"})
        EXPECT_TRUE(Has(t, head)) << Narrow(head) << ": " << Dump(t);
    EXPECT_FALSE(Has(t, u"RELOCATE UNIT")) << "combat units are not relocated";
    EXPECT_FALSE(Has(t, u"SHOW SUBORDINATES (CR)"));
    // The element rows stand one line step below the header.
    const Shown_s* head = Find(t, u"EXP");
    const Shown_s* row = Find(t, u"Rifle Squad");
    ASSERT_TRUE(head && row);
    EXPECT_GT(row->y, head->y);
    // The element's name stands in a column 140 to the right of EXP.
    EXPECT_EQ(row->x - head->x, 140);

    // A frozen unit that is no HQ has no MAX TOE link; nor does a withdrawing one.
    gUnits[div].frozen = 2;
    // The same division showed MAX 100 above, so the frozen value alone accounts for the missing
    // link.
    EXPECT_FALSE(HasPrefix(Panel(div), u"MAX "));
    // Thawed again before the withdrawal is set, so that each state is tested by itself.
    gUnits[div].frozen = 0;
    gUnits[div].withdraw = 1;
    EXPECT_FALSE(HasPrefix(Panel(div), u"MAX "));
}

// Each case is checked twice, on the map panel and on the unit screen, because the two may word
// the same state differently. An empty list means that nothing is claimed for that screen.
TEST_F(UnitPanelTest, TheTextsThatDependOnTheUnitsState) {
    struct Case {
        const char* what;
        // Called after ResetWorld, never while the table is being built: the reset would wipe the
        // units, and the type indices are read at the time of the call.
        std::function<int()> world; // answers the unit shown
        std::vector<std::u16string> panelHas, panelLacks, screenHas, screenLacks;
    };
    const std::vector<Case> cases = {
        {"attached to a location",
         [&] {
             // The superior field also holds locations: kUnitRefLocation plus the city's index.
             // Such a unit shows its city where others show their HQs.
             const int city = w.AddCity("Kiev", 40, 30, 1, 1);
             return Unit("Garrison", divType, kUnitRefLocation + city);
         },
         {u"City: Kiev"},
         {u"OHQ:", u"HHQ:"},
         {u"City: Kiev"},
         {u"HHQ:"}},
        {"frozen on the map",
         [&] {
             const int u = Unit("Frozen", divType, Hq("Corps", kHqCorps, 0));
             gUnits[u].frozen = 3;
             return u;
         },
         {},
         {u"HHQ:"},
         {},
         {}},
        {"immobile on the map",
         [&] {
             const int u = Unit("Still", divType, Hq("Corps", kHqCorps, 0));
             // Without movement the superior's line disappears; the fort in the next case has the
             // same values and keeps it.
             gUnits[u].move = gUnits[u].cur = 0;
             return u;
         },
         {},
         {u"HHQ:"},
         {},
         {}},
        {"an immobile fort",
         [&] {
             const int u = Unit("Line", fortType, Hq("Corps", kHqCorps, 0));
             gUnits[u].move = gUnits[u].cur = 0;
             return u;
         },
         {u"HHQ:"},
         {},
         {},
         {}},
        {"a Soviet Guards cavalry division of a corps",
         [&] {
             const int u = Unit("11th Cavalry Division", cavType, 0, 40, 30, kNationSoviet);
             // The number 1005 is shown as the 5th, and corpsGds adds the word Guards.
             gUnits[u].corps = 1005;
             gUnits[u].corpsGds = 1;
             return u;
         },
         {u"5th Guards Cavalry Corps"},
         {},
         {},
         {}},
        {"a Soviet rifle corps lists its divisions",
         [&] {
             const int u = Unit("9th Rifle Corps", divType, 0, 40, 30, kNationSoviet);
             // Slot 1 stays empty and the list goes on past it to slot 2. Division 106 is shown as
             // RD, and 32, with its divGds flag set, as GRD.
             gUnits[u].divn[0] = 106;
             gUnits[u].divn[2] = 32;
             gUnits[u].divGds[2] = 1;
             return u;
         },
         {u"  106 RD     32 GRD  "},
         {},
         {},
         {}},
        {"temporarily motorized",
         [&] {
             const int u = Unit("Erste", divType, 0);
             // The two screens differ on purpose in this table: the panel counts a temporary
             // motorization as MOTORIZED, while the unit screen goes on showing NON-MOTORIZED.
             gUnits[u].motorized = 2;
             return u;
         },
         {u"MOTORIZED"},
         {u"NON-MOTORIZED"},
         {u"NON-MOTORIZED"},
         {u"MOTORIZED"}},
        {"aviation range 3",
         [&] {
             const int b = Hq("Base", kHqAirBase, 0, 40, 30);
             gUnits[b].afRange = 3;
             return b;
         },
         {u"Aviation Range:   41 or more"},
         {},
         {u"Aviation Range:   41 or more"},
         {}},
        {"aviation range 2",
         [&] {
             const int b = Hq("Base", kHqAirBase, 0, 40, 30);
             // The same value is worded differently, "less than 40" on the panel and "21 to 40" on
             // the unit screen, whereas range 3 reads alike on both.
             gUnits[b].afRange = 2;
             return b;
         },
         {u"Aviation Range:   less than 40"},
         {},
         {u"Aviation Range:   21 to 40"},
         {}},
    };
    for (const Case& c : cases) {
        ResetWorld();
        const int unit = c.world();
        const Texts panel = Panel(unit);
        for (const std::u16string& s : c.panelHas)
            EXPECT_TRUE(HasPrefix(panel, s)) << c.what << ": " << Narrow(s);
        for (const std::u16string& s : c.panelLacks)
            EXPECT_FALSE(HasPrefix(panel, s)) << c.what << ": " << Narrow(s);
        // Opened after the panel on the same world, so both sets of texts describe the same unit
        // in the same state.
        const Texts screen = Screen('V', unit);
        for (const std::u16string& s : c.screenHas)
            EXPECT_TRUE(Has(screen, s)) << c.what << ": " << Narrow(s) << " in " << Dump(screen);
        for (const std::u16string& s : c.screenLacks)
            EXPECT_FALSE(HasPrefix(screen, s)) << c.what << ": " << Narrow(s);
    }
}

TEST_F(UnitPanelTest, AnAirBaseListsItsGroupsAndOffersReserveGroupsBelowNine) {
    const int base = Hq("Base", kHqAirBase, 0, 40, 30);
    // A German base with guards 5 is not Army Aviation, so the number of groups is what decides
    // about ASSIGN here.
    gUnits[base].guards = 5;
    for (int i = 0; i < 8; ++i)
        w.AddAirGroup({.name = "JG", .nat = 1, .aircraft = plane, .base = base});
    const int fresh = w.AddAirGroup({.name = "Fresh", .nat = 1, .aircraft = plane, .base = base});
    gAirGroups[fresh].base = 0; // not yet here
    Texts t = Panel(base);
    // Nine groups exist, but the list goes by each group's base field, and that of the last was
    // cleared. Eight is still below the limit.
    EXPECT_TRUE(Has(t, u"ATTACHED UNITS   (8)")) << Dump(t);
    EXPECT_TRUE(Has(t, u"ASSIGN"));
    gAirGroups[fresh].base = int16_t(base);
    // This value is a mark rather than a distance; the group's row shows it as a star.
    gAirGroups[fresh].traveled = 999999;
    t = Panel(base);
    EXPECT_TRUE(Has(t, u"ATTACHED UNITS   (9)"));
    EXPECT_FALSE(Has(t, u"ASSIGN")) << "nine groups or more";
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const Shown_s& s) {
        return s.text.find(u"( * 100%)") != std::u16string::npos;
    })) << "a group just taken from the reserve";
    // A German base that is Army Aviation takes none.
    gAirGroups[fresh].base = 0;
    // With the ninth group gone again the base would have room, so the missing ASSIGN comes from
    // the guards value.
    gUnits[base].guards = 0;
    EXPECT_FALSE(Has(Panel(base), u"ASSIGN"));
}

TEST_F(UnitPanelTest, AnHqListsItsUnitsByFormationTypeAndTogglesToSupport) {
    const int corps = Hq("Elfte", kHqCorps, 0, 40, 30);
    const int cav = Unit("Reiter", cavType, corps, 41, 30);       // type 6, lower id
    const int panzer = Unit("Panzer", armourType, corps, 42, 30); // type 2
    const int inf = Unit("Inf", divType, corps, 43, 30);          // type 4
    const int art = w.AddUnit({.name = "Art", .nat = 1, .obType = supportType, .hhq = corps});
    gUnits[art].move = -1; // reassigned this turn
    // The units were added as type 6, 2 and 4 and come back as 2, 4 and 6, so the type goes before
    // the id. With false the artillery is left out, being a support unit.
    EXPECT_EQ(ListAttachedUnits(corps, false), (std::vector<int>{panzer, inf, cav}));
    Texts t = Panel(corps);
    EXPECT_TRUE(Has(t, u"ATTACHED UNITS   (3)")) << Dump(t);
    const Shown_s* p = FindPrefix(t, u"Panzer Panzer Division ");
    const Shown_s* c = FindPrefix(t, u"Reiter Cavalry Division ");
    ASSERT_TRUE(p && c) << Dump(t);
    // The rows on the panel have to follow the order of the list as well: type 2 stands above type
    // 6.
    EXPECT_LT(p->y, c->y);
    for (const char16_t* s : {u"Support Level:  0", u"ADD", u"SUB", u"LOCK", u"ASSIGN",
                              u"SHOW SUBORDINATES (CR)", u"RELOCATE UNIT"})
        EXPECT_TRUE(Has(t, s)) << Narrow(s);
    // Flips a global that the next build reads, so the panel must be built again before the
    // support list can be seen.
    OnToggleAttachedView(0);
    t = Panel(corps);
    EXPECT_TRUE(Has(t, u"ATTACHED SUPPORT   (1)")) << Dump(t);
    EXPECT_TRUE(HasPrefix(t, u"*-Art Artillery Battalion ")) << "a unit reassigned this turn is marked";
    // -1 is the locked level and is shown as a word instead of a number.
    gUnits[corps].combatSupport = -1;
    EXPECT_TRUE(Has(Panel(corps), u"Support Level: LOCKED"));
}

TEST_F(UnitPanelTest, TheElementTableOrdersByClassThenCodeAndNamesTheHiwis) {
    const int support = w.AddElemType({.name = "Support", .type = 99, .nat = 1, .men = 5});
    const int labour = w.AddElemType({.name = "Labor Squad", .type = 54, .nat = 1, .men = 5});
    const int u = Unit("Erste", divType, 0);
    Unit_s& d = gUnits[u];
    // The slots are filled out of order on purpose, with the rifle squad twice to test ties. The
    // counts 1 to 5 leave no slot empty, so all five must be listed.
    const int elems[] = {support, gun, squad, labour, squad};
    for (int i = 0; i < 5; ++i) {
        d.sqd[i] = Squad_s{};
        d.sqd[i].u = int16_t(elems[i]);
        d.sqd[i].num = int16_t(i + 1);
    }
    // The Hiwi slot numbers count from 1: number 1 is sqd[0], the support element, and number 3 is
    // sqd[2], a rifle squad. The labour squad in sqd[3] would be number 4, so its row shows no
    // Hiwis.
    d.hiwi_SupId = 1; // slot 1: the support elements
    d.hiwi_Sup = 7;
    d.hiwi_LabId = 3; // slot 3 holds no labour squad: no Hiwis there
    d.hiwi_Lab = 9;
    const std::vector<int> order = ListUnitElementSlots(u);
    ASSERT_EQ(order.size(), 5u);
    // Property: class rank, then code, then slot, never decreasing.
    static constexpr int kRank[] = {9, 1, 4, 5, 2, 8, 3, 0, 6, 7}; // by class 0..9
    // Tuples compare from left to right, so a later part counts only when the earlier ones are
    // equal. In the rank table above, class 7 comes first with rank 0 and class 0 last with rank
    // 9.
    auto key = [&](int slot) {
        const Squad_s& s = d.sqd[slot];
        return std::tuple(kRank[GetElementClass(s.u)], int(gGroundElems[s.u].type), slot);
    };
    // The slot makes each key different, so just one order of the five slots can pass.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); }));
    // The two rifle slots stay in slot order.
    const auto first = std::find(order.begin(), order.end(), 2),
               second = std::find(order.begin(), order.end(), 4);
    EXPECT_LT(first, second);
    const Texts t = Panel(u);
    EXPECT_TRUE(Has(t, u"Support (Hiwis 7)")) << Dump(t);
    EXPECT_TRUE(Has(t, u"Labor Squad"));
    EXPECT_FALSE(Has(t, u"Labor Squad (Hiwis 9)"));
    // An HQ lists its first 10 slots only.
    const int hq = Hq("Elfte", kHqCorps, 0, 40, 30);
    // Index 12 lies beyond those ten, so the one slot listed is the squad from the HQ's formation
    // type.
    gUnits[hq].sqd[12] = d.sqd[0];
    EXPECT_EQ(ListUnitElementSlots(hq).size(), 1u);
}

// --- Supply detail ---------------------------------------------------------

class SupplyDetailTest : public UnitPanelTest {};

TEST_F(SupplyDetailTest, CurrentStatusRows) {
    const int corps = Hq("Elfte", kHqCorps, 0, 40, 30);
    const int div = Unit("Erste", divType, corps, 41, 30);
    // Stocks are kept in pounds and shown in tons of 2000, so 4000 reads as 2. With a need of 0 no
    // share can be worked out: any stock then shows 9999%, and no stock shows 0%.
    gUnits[div].sup = 4000;
    gUnits[div].sNeed = 0;
    gUnits[div].fuel = 0;
    gUnits[div].fNeed = 0;
    // The share is taken from the pounds and capped: 2001 against 1 would be 200100% and shows as
    // 9999%. Taken from the rounded tons, 2 against 1, it would be 200%.
    gUnits[div].ammo = 2001;
    gUnits[div].aNeed = 1;
    Texts t = Screen('h', div);
    EXPECT_TRUE(Has(t, u"UNIT SUPPLY DETAIL")) << Dump(t);
    EXPECT_TRUE(Has(t, u"Erste Infantry Division"));
    EXPECT_EQ(Cell(t, u"Supplies:", 160), u"2 (9999%)") << "supplies without a need";
    EXPECT_EQ(Cell(t, u"Fuel:", 160), u"0 (0%)") << "no fuel and no need";
    EXPECT_EQ(Cell(t, u"Ammo:", 160), u"2 (9999%)") << "2001 pounds are 2 tons";
    EXPECT_EQ(Cell(t, u"Ammo:", 310), u"1") << "1 pound of need shows as 1 ton";
    for (const char16_t* s :
         {u"Range to Rail:", u"MP to Rail:", u"Range to HQ:", u"MP to HQ:", u"Mech:", u"Infantry:"})
        EXPECT_TRUE(Has(t, s)) << Narrow(s);
    EXPECT_FALSE(Has(t, u"Air:"));
    // The HQ beyond 5 hexes: the path is not traced further.
    gUnits[corps].x = 60;
    // The division stands at x 41 and the HQ now at 60, 19 hexes away, so a fixed text takes the
    // place of a path cost.
    t = Screen('h', div);
    EXPECT_EQ(Cell(t, u"MP to HQ:", 160), u"20+") << Dump(t);
    // Without an HQ unit both rows show a dash.
    gUnits[div].hhq = 0;
    t = Screen('h', div);
    EXPECT_EQ(Cell(t, u"Range to HQ:", 160), u"-");
    EXPECT_EQ(Cell(t, u"MP to HQ:", 160), u"-");

    // Off the map: a support unit without the distance rows.
    const int art = w.AddUnit({.name = "Art", .nat = 1, .obType = supportType, .hhq = corps});
    // The unit does have a superior, but it was added without a hex, and distances need one.
    t = Screen('h', art);
    EXPECT_TRUE(Has(t, u"Art Artillery Battalion (support)")) << Dump(t);
    EXPECT_FALSE(Has(t, u"Range to Rail:"));
    // An army HQ: the HQ title, no path to its own HQ.
    const int army = Hq("Sechste", kHqArmy, 0, 50, 30);
    t = Screen('h', army);
    EXPECT_TRUE(Has(t, u"Sechste HQ (HQ)"));
    EXPECT_FALSE(Has(t, u"Range to HQ:"));
    EXPECT_TRUE(Has(t, u"Range to Rail:"));
    // An air base: the air rating, not the ground ones.
    const int base = Hq("Base", kHqAirBase, 0, 52, 30);
    t = Screen('h', base);
    EXPECT_TRUE(Has(t, u"Air:"));
    EXPECT_FALSE(Has(t, u"Mech:"));
    EXPECT_FALSE(Has(t, u"Infantry:"));
}

// Index 0 and 1 of the report arrays are phases 1 and 2, shown 160 and 310 to the right of the
// label. Phase 1 is set up as supplied by a location and phase 2 by the corps HQ.
TEST_F(SupplyDetailTest, TheReportOfAReceiverAndOfAnHq) {
    const int city = w.AddCity("Brest", 30, 30, 1, 1);
    w.AddCity("Lublin", 31, 31, 1, 1);
    const int corps = Hq("Elfte", kHqCorps, 0, 40, 30);
    const int div = Unit("Erste", divType, corps, 41, 30);
    UnitAux_s& a = gUnitAux[div];
    // Cleared first, so that the report shows nothing but the values set below.
    a = UnitAux_s{};
    a.supplyGot[0] = 1;
    a.supplyGot[1] = 2001;
    a.fuelGot[0] = -1;
    a.received[0][0] = 5;
    // Adding 10000 to a location's index marks it as a beachhead, which the screen shows as (BH)
    // after the name.
    a.source[0][0] = 10000 + city; // a beachhead
    a.received[1][0] = 5;
    // Names the HQ that supplied phase 2. The path of 7 MP set next belongs to this phase, so the
    // phase 1 column shows a dash.
    a.unitSource[1][0] = corps;
    a.mpToHq[1] = 7;
    a.merged = 1;
    Texts t = Screen('h', div);
    EXPECT_TRUE(Has(t, u"Brest (BH)")) << Dump(t);
    EXPECT_TRUE(Has(t, u"Elfte HQ")) << "phase 2 came from the HQ";
    // The label carries its percentage, so the text searched for must include it.
    EXPECT_EQ(Cell(t, u"Fuel Received (0%):", 160), u"-1") << "a pound given back is a ton";
    EXPECT_EQ(Cell(t, u"Fuel Received (0%):", 310), u"-");
    // "MP to HQ:" also stands in the current status further up; last picks the row of the report.
    EXPECT_EQ(Cell(t, u"MP to HQ:", 310, true), u"7") << "phase 2 came from the HQ";
    EXPECT_EQ(Cell(t, u"MP to HQ:", 160, true), u"-");
    EXPECT_EQ(Cell(t, u"Cost of Path (MP):", 160), u"0% (0)") << "phase 1 came from a location";
    EXPECT_TRUE(Has(t, u"Unit was merged/divided"));
    EXPECT_TRUE(Has(t, u"Axis Rail Supply:"));
    EXPECT_FALSE(Has(t, u"Soviet Ammo:"));
    // Phase 1's cell holds 1 (1 pound), phase 2's holds 2 (2001 pounds).
    EXPECT_EQ(Cell(t, u"Supply Received (0%):", 160), u"1");
    EXPECT_EQ(Cell(t, u"Supply Received (0%):", 310), u"2");

    // The Soviet side's row at 590; an HQ has none.
    w.SideToMove(kSideSoviet);
    // The division and its report are unchanged, so the row follows the side to move and not the
    // unit's nation.
    t = Screen('h', div);
    EXPECT_TRUE(Has(t, u"Soviet Ammo:"));
    EXPECT_FALSE(Has(t, u"Axis Rail Supply:"));
    UnitAux_s& h = gUnitAux[corps];
    h = UnitAux_s{};
    // The second index picks the kind of goods, 1 being fuel here. An HQ's row shows received and
    // wanted as "3 (9)"; the 3 is shown as it is, not turned from pounds into tons.
    h.received[0][1] = 3;
    h.fuelWanted[0] = 9;
    h.supplyWanted[1] = 4;
    t = Screen('h', corps);
    EXPECT_TRUE(Has(t, u"Fuel Received:")) << Dump(t);
    EXPECT_TRUE(Has(t, u"3 (9)"));
    // Supply was wanted in phase 2 but none arrived, so a dash stands before the wanted amount.
    EXPECT_TRUE(Has(t, u"- (4)"));
    EXPECT_FALSE(Has(t, u"Soviet Ammo:"));
    EXPECT_FALSE(Has(t, u"Axis Rail Supply:"));
}

// TonsUp rounds a begun ton up and gives 0 for negative amounts. SignedTons rounds away from zero
// on both sides, so -2001 pounds are -2 tons. 2000 and 2001 test the edge between one ton and two.
TEST(SupplyTons, RoundingOfPoundAmounts) {
    const struct {
        int64_t pounds;
        int up, signedTons;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2000, 1, 1}, {2001, 2, 2}, {-1, 0, -1}, {-2001, 0, -2}};
    for (const auto& c : cases) {
        EXPECT_EQ(TonsUp(c.pounds), c.up) << c.pounds;
        EXPECT_EQ(SignedTons(c.pounds), c.signedTons) << c.pounds;
    }
}

} // namespace unit_panel_view
} // namespace
