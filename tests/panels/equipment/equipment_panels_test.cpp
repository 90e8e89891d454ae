// The element, unit TOE and TOE panels of the running program, read from the
// elements each build adds and driven through their links as the clicks
// would; and the lists and sums they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "engine/text/format.h"
#include "forces/units/unit_counts.h"
#include "panels/equipment/element_panel.h"
#include "panels/equipment/toe_panel.h"
#include "panels/equipment/unit_toe_panel.h"
#include "panels/unit/unit_detail_panel.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {
namespace equipment_panels {

// Besides the text this keeps the element's position, because the panels are tables: a value is
// found by its column x and the y of its row.
struct Shown_s {
    std::u16string text;
    int x = 0, y = 0, id = 0;
    bool clickable = false;
};
using Texts = std::vector<Shown_s>;

const Shown_s* Find(const Texts& t, const std::u16string& text) {
    for (const Shown_s& s : t)
        if (s.text == text) return &s;
    return nullptr;
}
std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}
std::string Dump(const Texts& t) {
    std::string out;
    for (const Shown_s& s : t)
        out += Narrow(s.text) + " | ";
    return out;
}
// The texts of one column, top to bottom.
std::vector<std::u16string> Column(const Texts& t, int x, int fromY) {
    // Collects pointers into the given list, so the texts are copied only at the end. The x must
    // match exactly and fromY is included, which is why callers pass the title's y + 1 to leave
    // the title out.
    std::vector<const Shown_s*> rows;
    for (const Shown_s& s : t)
        if (s.x == x && s.y >= fromY) rows.push_back(&s);
    // A stable sort keeps texts of equal height in the order the build added them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Shown_s* a, const Shown_s* b) { return a->y < b->y; });
    std::vector<std::u16string> out;
    for (const Shown_s* s : rows)
        out.push_back(s->text);
    return out;
}

// Sets up a division type with two later versions, division to nextDivision to lastDivision, and
// opens the panels on units of that type. A test sets the open flag of the panel it wants and then
// calls Build.
class EquipmentPanelsTest : public GameSession_c {
  protected:
    FixtureWorld_c w;
    int rifle = 0, gun = 0, armouredCar = 0, dump = 0, fuel = 0, support = 0;
    int division = 0, nextDivision = 0, lastDivision = 0;

    void SetUp() override {
        GameSession_c::SetUp();
        ClearMapPanelFlags();
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        w.SideToMove(kSideAxis);
        w.Date(1942, 3, 1);
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        gun = w.AddElemType({.name = "Field Gun", .type = 5, .nat = 1, .men = 6});
        armouredCar = w.AddElemType({.name = "Scout Car", .type = 11, .nat = 1, .men = 3});
        dump = w.AddElemType({.name = "Supply Dump", .type = kElemCodeSupplyDump, .nat = 1, .men = 0});
        fuel = w.AddElemType({.name = "Fuel Dump", .type = kElemCodeFuelDump, .nat = 1, .men = 0});
        support = w.AddElemType({.name = "Support", .type = kElemCodeSupport, .nat = 1, .men = 1});
        // The chain is created from its end backwards, because each type needs the index of its
        // upgrade when it is added.
        lastDivision = w.AddObType(
            {.suffix = "Division 43", .type = 4, .toe = {{rifle, 12}}, .firstYear = 1943, .firstMonth = 5});
        nextDivision = w.AddObType({.suffix = "Division 42",
                                    .type = 4,
                                    .toe = {{rifle, 11}, {gun, 6}},
                                    .firstYear = 1942,
                                    .firstMonth = 7,
                                    .upgrade = lastDivision});
        // The slots are out of class order on purpose and include both dumps, so that the lists
        // have something to sort and to leave out. The counts 10, 4, 7 and 9 also leave remainders
        // when divided by three.
        division =
            w.AddObType({.suffix = "Infantry Division",
                         .type = 4,
                         .nat = 1,
                         .toe = {{rifle, 10}, {gun, 4}, {dump, 5}, {fuel, 2}, {armouredCar, 7}, {support, 9}},
                         .upgrade = nextDivision});
        InstallUnitDetailPanel();
        InstallEquipmentPanels();
    }
    // The selection and the panel builders are globals that outlive the fixture's world; left as
    // they are, they would carry units and panels of this test into the next one.
    void TearDown() override {
        ClearMapPanelFlags();
        gUiSelHexX = gUiSelHexY = 0;
        gGameState.selection = UnitList_s{};
        gMapPanelBuilders = MapPanelBuilders_s{};
        GameSession_c::TearDown();
    }
    // Units added with the same x share one hex, as y is fixed at 30; a test that wants them apart
    // passes another x.
    int Division(const char* name, int x = 40) {
        return w.AddUnit({.name = name, .nat = 1, .x = x, .y = 30, .obType = division});
    }
    static Texts TextsOf(char key) {
        Texts out;
        const EngGuiInfo_s* s = gGuiData.Find(key);
        if (s == nullptr || s->list == nullptr) return out;
        for (int i = 0; i < s->list->count; ++i) {
            const EngElement_s& e = s->list->elements[i];
            for (const EngElementPart_s& p : e.parts)
                if (p.HasText()) out.push_back({p.Text(), e.posX, e.posY, e.id, e.onClick != nullptr});
        }
        return out;
    }
    Texts Build(int unit) {
        // Units must be linked into their hexes before the hex is listed. That list then becomes
        // the selection the map screen is built from, so this order matters. The unit has to
        // belong to the side to move, here the Axis, to be listed.
        w.LinkUnitsIntoHexes();
        gUiSelHexX = gUnits[unit].x;
        gUiSelHexY = gUnits[unit].y;
        ListUnitsInHex(gUiSelHexX, gUiSelHexY, UnitListFilter::kSideToMove, &gGameState.selection);
        gUiSelectedUnit = unit;
        // Opening and refreshing builds the elements anew from the current globals. Results read
        // before a command are therefore out of date, and tests build again after each one.
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        EngRefreshWindow(kScreenMap, true);
        return TextsOf(kScreenMap);
    }
    Texts UnitToe(int unit) {
        // The flag stays set, so later plain Build calls in the same test show this panel too.
        gUiUnitToeOpen = 1;
        return Build(unit);
    }
};

// A broken-down division: each sub-unit holds a third of every TOE count,
// the unit that keeps the rest n - 2 x (n / 3); the dumps never show.
TEST_F(EquipmentPanelsTest, ToeCountsOfABrokenDownUnitAndNoDumps) {
    const int parent = Division("10th");
    const int part = Division("10th/1", 41);
    struct Case {
        const char* what;
        int unit, subTo;
        std::vector<int> toe; // scout car, rifle, gun, support: in the list's class order
    } cases[] = {
        {"a whole division", parent, 0, {7, 10, 4, 9}},
        {"the unit that keeps the rest", parent, parent, {7 - 4, 10 - 6, 4 - 2, 9 - 6}},
        {"a sub-unit: a third", part, parent, {2, 3, 1, 3}},
        {"no unit: the whole type", 0, 0, {7, 10, 4, 9}},
    };
    for (const Case& c : cases) {
        // A parent is marked by pointing to itself, a sub-unit by pointing to its parent, and 0
        // means not broken down. Unit 0 stands for no unit, so its record is left untouched.
        if (c.unit > 0) gUnits[c.unit].subTo = int16_t(c.subTo);
        const std::vector<ToeCodeRow_s> rows = ListToeCodeRows(c.unit, division);
        std::vector<int> codes, toe;
        for (const ToeCodeRow_s& r : rows) {
            codes.push_back(r.code);
            toe.push_back(r.toe);
        }
        // The order of the codes is the list's own: the scout car's 11 comes first although it
        // fills the fifth slot of the type.
        EXPECT_EQ(codes, (std::vector<int>{11, 1, 5, kElemCodeSupport}))
            << c.what << ": class order, no dumps";
        EXPECT_EQ(toe, c.toe) << c.what;
    }
    for (int code : ToeListCodes())
        EXPECT_TRUE(code != kElemCodeSupplyDump && code != kElemCodeFuelDump);
    // The men follow the same cut.
    gUnits[part].subTo = int16_t(parent);
    // Each third is rounded down before the men are counted: 6 + 30 + 6 + 3 = 45, not a third of
    // the full division's 154.
    EXPECT_EQ(GetObTypeMen(part, division), 2 * 3 + 3 * 10 + 1 * 6 + 3 * 1);
}

TEST_F(EquipmentPanelsTest, PoolsAbove9999ShowInThousands) {
    struct Case {
        int64_t count;
        const char16_t* shown;
    } cases[] = {{12345, u"12K"}, {9999, u"9999"}, {10000, u"10K"},
                 {0, u"0"},       {-3, u"-3"},     {int64_t(1) << 50, u"2147483647K"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatPoolCount(c.count), c.shown) << c.count;
}

// The TOE panel: sums by type code on the left (no dumps), every slot by
// code with its pool on the right.
TEST_F(EquipmentPanelsTest, TheToePanelListsTypesSlotsAndPools) {
    const int u = Division("12th");
    // Above 9999, so this pool is shown in thousands, while the guns' 80 below stays in full.
    w.ElemPool(1, rifle, 12000);
    gElemTransitPool[1][rifle] = 345;
    w.ElemPool(1, gun, 80);
    // The panel takes the type to show from this global, not from the selected unit, so it is set
    // before the build.
    gUiToeObType = division;
    gUiToeOpen = 1;
    const Texts t = Build(u);
    ASSERT_NE(Find(t, u"TOE(OB)"), nullptr) << Dump(t);
    EXPECT_NE(Find(t, u"WEAPON TYPE"), nullptr);
    // The height of this title marks where the rows start; both columns are read from just below
    // it.
    const Shown_s* title = Find(t, u"NUM");
    ASSERT_NE(title, nullptr);
    const std::vector<std::u16string> pools = Column(t, 670, title->y + 1);
    EXPECT_NE(std::find(pools.begin(), pools.end(), u"12K"), pools.end()) << Dump(t);
    EXPECT_NE(std::find(pools.begin(), pools.end(), u"80"), pools.end());
    const std::vector<std::u16string> left = Column(t, 160, title->y + 1);
    for (const std::u16string& s : left)
        EXPECT_EQ(s.find(u"Dump"), std::u16string::npos) << "the type sums show no dumps";
    EXPECT_NE(Find(t, u"men:  154"), nullptr)
        << "10 x 10 + 4 x 6 + 7 x 3 + 9 x 1, dumps of no men: " << Dump(t);
}

TEST_F(EquipmentPanelsTest, TheUnitToePanelComparesWithTheActualUnitAndWalksTheChain) {
    const int u = Division("14th");
    // Damaged squads count as present: 6 + 2 of 10 rifle squads make 80%, and 4 of 4 guns make
    // 100%. The unit has no scout cars, yet their row still gets a percentage.
    gUnits[u].sqd[0].u = int16_t(rifle);
    gUnits[u].sqd[0].num = 6;
    gUnits[u].sqd[0].dam = 2;
    gUnits[u].sqd[1].u = int16_t(gun);
    gUnits[u].sqd[1].num = 4;
    gUnits[u].sqd[1].dam = 0;
    Texts t = UnitToe(u);
    ASSERT_NE(Find(t, u"ACTUAL"), nullptr) << Dump(t);
    EXPECT_NE(Find(t, u"80%"), nullptr) << "8 of 10 rifle squads: " << Dump(t);
    EXPECT_NE(Find(t, u"100%"), nullptr);
    const Shown_s* titlePct = Find(t, u"PCT");
    ASSERT_NE(titlePct, nullptr);
    EXPECT_EQ(Column(t, 650, titlePct->y + 1).size(), 3u)
        << "scout car, rifle and gun; support (99) of a combat unit shows none: " << Dump(t);
    const Shown_s* next = Find(t, EngFormat(u"Show Next TOE(OB) Upgrade(%d)", nextDivision));
    ASSERT_NE(next, nullptr) << Dump(t);
    ASSERT_TRUE(next->clickable);
    EXPECT_EQ(next->id, 10000 + u);

    // The pointers found in a build lead into t, so the id has to be read before t is assigned the
    // next build. The same holds for the onward and back links below.
    ToggleToeCompare(next->id);
    EXPECT_EQ(gUiUnitToeSlot, nextDivision);
    t = Build(u);
    EXPECT_NE(Find(t, u"Current TOE(OB)"), nullptr) << Dump(t);
    // The first month, 7, appears as its initial, followed by the year.
    EXPECT_NE(Find(t, u"TOE(OB) of J 1942"), nullptr) << Dump(t);
    EXPECT_EQ(Find(t, u"<- Prev TOE(OB)"), nullptr) << "the first upgrade has no previous one";
    const Shown_s* onward = Find(t, u"Next TOE(OB) ->");
    ASSERT_NE(onward, nullptr);
    // Paging moves only gUiUnitToeSlot; the unit's own type stays as the side it is compared with.
    EXPECT_EQ(gUiToeObType, division);

    ShowNextToe(onward->id);
    EXPECT_EQ(gUiUnitToeSlot, lastDivision);
    t = Build(u);
    EXPECT_EQ(Find(t, u"Next TOE(OB) ->"), nullptr) << "the end of the chain";
    const Shown_s* back = Find(t, u"<- Prev TOE(OB)");
    ASSERT_NE(back, nullptr);
    ShowPreviousToe(back->id);
    EXPECT_EQ(gUiUnitToeSlot, nextDivision);
    t = Build(u);
    // The same command serves both ways: with no comparison open it starts one at the first
    // upgrade, and with one open it resets the slot to 0, the view of the unit itself.
    ToggleToeCompare(Find(t, u"Switch to TOE display")->id);
    EXPECT_EQ(gUiUnitToeSlot, 0);
}

TEST_F(EquipmentPanelsTest, AFormationTypeWithoutUpgradeOffersNoComparison) {
    // An upgrade that names the type itself counts as no upgrade, so following it would lead
    // nowhere.
    gObTypes[division].upgrade = int16_t(division);
    const Texts t = UnitToe(Division("15th"));
    ASSERT_NE(Find(t, u"ACTUAL"), nullptr) << Dump(t);
    for (const Shown_s& s : t)
        EXPECT_EQ(s.text.find(u"Show Next TOE"), std::u16string::npos);
}

// The walk back is bounded: a chain that loops, or a type outside it,
// ends in the TOE/actual view.
TEST_F(EquipmentPanelsTest, ThePreviousToeWalkEndsOnLoopsAndStrangers) {
    const int u = Division("16th");
    // Links run forward only, so the previous type is found by walking from the unit's own type
    // until the next step would be the given one.
    EXPECT_EQ(PreviousToeInChain(u, lastDivision), nextDivision);
    EXPECT_EQ(PreviousToeInChain(u, nextDivision), 0) << "the first upgrade: back to the unit's own view";
    EXPECT_EQ(PreviousToeInChain(u, 999), 0);
    // Now the last two types point to each other and the walk never meets an end. The type asked
    // for next is the start of the chain, which nothing points to, so only a bound can stop the
    // search.
    gObTypes[lastDivision].upgrade = int16_t(nextDivision); // a loop
    EXPECT_EQ(PreviousToeInChain(u, division), 0);
    EXPECT_EQ(PreviousToeInChain(0, lastDivision), 0);
}

TEST_F(EquipmentPanelsTest, TheElementPanelShowsUpgradesDatesPoolAndWeapons) {
    const int cannon = w.AddDevice({.name = "37mm Gun", .acc = 20, .rof = 4});
    const int later = w.AddElemType({.name = "Tank II", .type = 13, .nat = 1, .year = 1942, .month = 4});
    const int factory = w.AddElemType({.name = "Tank III", .type = 13, .nat = 1, .year = 1943, .month = 0});
    // Last year and month are 0, meaning none was given, and no factory upgrade is set. The panel
    // has to supply a value in each of these cases.
    const int tank = w.AddElemType({.name = "Tank I",
                                    .type = 13,
                                    .nat = 1,
                                    .men = 4,
                                    .weapons = {{cannon, 2}},
                                    .armor = 30,
                                    .last = 0,
                                    .lastMonth = 0,
                                    .upgrade = later});
    // Face 3 reads as "Turret". The element's own rate of fire and accuracy are added to those of
    // the device, 4 + 1 and 20 + 3.
    gGroundElems[tank].wpnFace[0] = 3;
    gGroundElems[tank].wpnRof[0] = 1;
    gGroundElems[tank].wpnAcc[0] = 3;
    w.ElemPool(1, tank, 40);
    gElemTransitPool[1][tank] = 2;
    const int u = Division("17th");
    gUiSelectedElementType = tank;
    gUiElementOpen = 1;
    Texts t = Build(u);
    ASSERT_NE(Find(t, u"Tank I"), nullptr) << Dump(t);
    EXPECT_NE(Find(t, u"Upgrade to: Tank II"), nullptr) << Dump(t);
    EXPECT_NE(Find(t, u"in A 1942"), nullptr);
    EXPECT_NE(Find(t, u"Factory Upgrade to: Tank II"), nullptr) << "an armoured type's plain upgrade";
    EXPECT_NE(Find(t, u"Pool (GE):"), nullptr);
    EXPECT_NE(Find(t, u"42"), nullptr) << "active plus transit";
    const Shown_s* lastYear = Find(t, u"Last Year:");
    ASSERT_NE(lastYear, nullptr);
    const Shown_s* lastMonth = Find(t, u"Last Month:");
    ASSERT_NE(lastMonth, nullptr);
    // Takes t by reference, so it reads whichever build t holds when it is called. With nothing at
    // that exact position it returns an empty text, which fails the comparison instead of stopping
    // the test.
    auto valueAt = [&](int x, int y) {
        for (const Shown_s& s : t)
            if (s.x == x && s.y == y) return s.text;
        return std::u16string();
    };
    EXPECT_EQ(valueAt(355, lastYear->y), u"1945") << "no last year reads as 1945";
    EXPECT_EQ(valueAt(355, lastMonth->y), u"9");
    const Shown_s* weapon = Find(t, u"37mm Gun");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(valueAt(110, weapon->y), u"2 x");
    EXPECT_EQ(valueAt(375, weapon->y), u"Turret");
    EXPECT_EQ(valueAt(450, weapon->y), u"5") << "rate of fire 4 + 1";
    EXPECT_EQ(valueAt(500, weapon->y), u"23") << "accuracy 20 + 3";

    // Its own id + 1 as factory upgrade: no factory line; the plain
    // upgrade still shows.
    gGroundElems[tank].factoryUpgrade = int16_t(tank + 1);
    t = Build(u);
    // Find compares the whole text, so a "Factory Upgrade to: Tank II" line could not satisfy this
    // check.
    EXPECT_NE(Find(t, u"Upgrade to: Tank II"), nullptr);
    for (const Shown_s& s : t)
        EXPECT_EQ(s.text.find(u"Factory Upgrade"), std::u16string::npos);
    gGroundElems[tank].factoryUpgrade = int16_t(factory + 1);
    t = Build(u);
    EXPECT_NE(Find(t, u"Factory Upgrade to: Tank III"), nullptr) << Dump(t);
    EXPECT_NE(Find(t, u"in J 1943"), nullptr) << "month 0 of a later year is January";

    // No upgrade, or itself: no upgrade lines at all.
    gGroundElems[tank].factoryUpgrade = 0;
    // With the factory field at 0 the factory line would follow the plain upgrade, so pointing
    // that at the tank itself must remove both lines. The search below looks for a part of the
    // text that both contain.
    gGroundElems[tank].upgrade = int16_t(tank);
    t = Build(u);
    for (const Shown_s& s : t)
        EXPECT_EQ(s.text.find(u"Upgrade to"), std::u16string::npos) << Narrow(s.text);
}

TEST(ElementPanelTables, NationCodesAndMonthInitials) {
    // 12 is the last nation with a code. Numbers past it or below zero give an empty text, not
    // null, so they can be turned into a string directly.
    EXPECT_EQ(std::u16string(ElementPanelNationCode(7)), u"BG");
    EXPECT_EQ(std::u16string(ElementPanelNationCode(12)), u"SU");
    EXPECT_EQ(std::u16string(ElementPanelNationCode(13)), u"");
    EXPECT_EQ(std::u16string(ElementPanelNationCode(-1)), u"");
    EXPECT_EQ(std::u16string(MonthInitial(9)), u"S");
    // Months count from 1, so 0 has no initial here; reading month 0 as January is left to the
    // panel.
    EXPECT_EQ(std::u16string(MonthInitial(0)), u"");
    EXPECT_EQ(std::u16string(MonthInitial(13)), u"");
}

} // namespace equipment_panels
} // namespace
