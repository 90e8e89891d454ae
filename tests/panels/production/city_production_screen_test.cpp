// The city production screen of the running program: the factory counts and
// rows it lists for a type, read from small worlds, and the sheet, paths and
// links as a click would drive them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "panels/install_panels.h"
#include "panels/production/city_factories.h"
#include "panels/production/city_production_screen.h"
#include "panels/unit/unit_detail_panel.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/equipment/equipment_report_link.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {
namespace city_production {

// Checks the city production screen on a small world that the fixture builds anew for each test. A
// test adds factories to its cities, then either calls the counting and listing functions directly
// or opens the screen and reads its element list back as texts with their position, id and colour.
// Clicks are played by calling the handlers with ids built the way the elements carry them, after
// which the tests look at the selection globals and at which screens are up. The side, editor
// mode, nation filter and selected type are globals, so they have to be set before a count or an
// opening.
struct Shown_s {
    std::u16string text;
    int x = 0, y = 0, id = 0;
    uint32_t colour = 0;
};
using Texts = std::vector<Shown_s>;

// Turns each character above 127 into a question mark, so two different texts can come out alike.
// That is good enough for failure messages, which are its one use; comparisons work on the UTF-16
// text.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += c < 128 ? char(c) : '?';
    return out;
}
// Joins the texts in list order, which is the order of the elements and not their place on the
// screen.
std::string Dump(const Texts& t) {
    std::string out;
    for (const Shown_s& s : t)
        out += Narrow(s.text) + " | ";
    return out;
}
// Matches the whole text, so "Fw 190A" does not hit "Upgrade to: Fw 190A". The pointer goes into
// the vector passed in and dies when that vector is reassigned or destroyed; with equal texts the
// first one is returned.
const Shown_s* Find(const Texts& t, const std::u16string& text) {
    for (const Shown_s& s : t)
        if (s.text == text) return &s;
    return nullptr;
}
// Searching backwards from position 0 can match only at the very start, so rfind acts as a prefix
// test without scanning the rest of the text.
bool HasPrefix(const Texts& t, const std::u16string& prefix) {
    return std::any_of(t.begin(), t.end(), [&](const Shown_s& s) { return s.text.rfind(prefix, 0) == 0; });
}

// Holds what the editor hook was last called with; -1 tells a test that no call came.
int gRecordedTab = -1, gRecordedRecord = -1;
// Put into gOpenEditorRecordHook, it notes the tab and record of a click instead of opening an
// editor.
void RecordEditorRecord(int tab, int record) {
    gRecordedTab = tab;
    gRecordedRecord = record;
}

class CityProductionTest : public GameSession_c {
  protected:
    FixtureWorld_c w;
    // Ids of the types as the builder hands them out. Ground types and aircraft live in separate
    // tables, so an id says nothing without knowing which table it belongs to.
    int tank = 0, tankLater = 0, rifle = 0, rifleLater = 0, fighter = 0, fighterNext = 0, oldFighter = 0;
    int berlin = 0, warsaw = 0, minsk = 0, budapest = 0, offMap = 0, moscow = 0;

    // The world is cleared before anything is added, and a later type is added before the one that
    // names it as its upgrade, because its id must already exist: rifleLater goes straight into
    // the entry of rifle.
    void SetUp() override {
        InstallPanels();
        GameSession_c::SetUp();
        gEditorMode = 0;
        ClearMapPanelFlags();
        w.Clear();
        w.PlayArea(1, 1, 120, 100);
        w.SideToMove(kSideAxis);
        // Every mark on the sheets is judged against this date. In March 1942 the Tank IV of April
        // 1943 is still to come, the Fw 190A of August 1941 is out, and the Bf 109E, last built in
        // December 1941, is past its end.
        w.Date(1942, 3, 1);
        tankLater =
            w.AddElemType({.name = "Tank IV", .type = 12, .nat = 1, .men = 5, .year = 1943, .month = 4});
        tank = w.AddElemType({.name = "Tank III", .type = 12, .nat = 1, .men = 5, .year = 1940});
        // A ground type stores its factory upgrade as the id plus one, whereas the aircraft table
        // below takes the plain id. Leaving out the plus one would point at the neighbouring type.
        gGroundElems[tank].factoryUpgrade = int16_t(tankLater + 1);
        rifleLater = w.AddElemType({.name = "Rifle Squad 43", .type = 1, .nat = 1, .men = 10, .year = 1943});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .upgrade = rifleLater});
        fighterNext = w.AddAircraft({.name = "Fw 190A", .cls = 0, .nat = 1, .year = 1941, .month = 8});
        // A last year of 0 means an open end, which the sheet shows as September 1945.
        fighter = w.AddAircraft({.name = "Bf 109F", .cls = 0, .nat = 1, .year = 1940, .lastYear = 0});
        oldFighter = w.AddAircraft(
            {.name = "Bf 109E", .cls = 0, .nat = 1, .year = 1938, .lastYear = 1941, .lastMonth = 12});
        // The two links make a chain of three, oldFighter to fighter to fighterNext, so the sheet
        // of the middle one has a path from below and one leading on.
        gAircraft[fighter].upgrade = int16_t(fighterNext);
        gAircraft[oldFighter].upgrade = int16_t(fighter);
        // The nation of a city is kept apart from the side that holds it. Minsk is Soviet ground
        // in Axis hands and so the one captured city of the Axis here, while Warsaw and Budapest
        // belong to nations that count as the side's own areas.
        berlin = w.AddCity("Berlin", 10, 10, kSideAxis, kNationGermany, 8);
        warsaw = w.AddCity("Warsaw", 20, 20, kSideAxis, kNationPoland, 6);
        minsk = w.AddCity("Minsk", 40, 30, kSideAxis, kNationSoviet, 5);
        budapest = w.AddCity("Budapest", 15, 60, kSideAxis, kNationHungary, 6);
        // A location off the map keeps x below 1 (0 would free its slot).
        offMap = w.AddCity("Dessau", 5, 5, kSideAxis, kNationGermany, 3);
        gCities.city[offMap].x = -1;
        moscow = w.AddCity("Moscow", 90, 30, kSideSoviet, kNationSoviet, 10);
        // With this filter the rows take in every city the side holds; a test that wants a
        // narrower view sets its own before opening the screen.
        gUiProdNation = kProdAllAreas;
    }
    // These globals outlive the fixture object, so the hook and the selections are cleared before
    // the session itself is taken down.
    void TearDown() override {
        gEditorMode = 0;
        gOpenEditorRecordHook = nullptr;
        gUiSelectedElementType = 0;
        gUiSelectedAircraftType = 0;
        GameSession_c::TearDown();
    }
    // The kind is a ground type's id, or an aircraft's id negated. The assertion leaves only this
    // helper and not the calling test, but it does keep a negative slot from being used as an
    // index below.
    void Factory(int city, int kind, int size, int damage = 0) {
        const int slot = w.AddFactory(city, kind, size);
        ASSERT_GE(slot, 0);
        gCities.city[city].damage[slot] = uint8_t(damage);
    }
    // Copies the texts out of the screen's current list. An element with several text parts gives
    // several entries that share its id and place. The result is a snapshot: after a click it must
    // be read again, and a screen that is not found or has no list gives an empty one.
    static Texts TextsOf(char key) {
        Texts out;
        const EngGuiInfo_s* s = gGuiData.Find(key);
        if (s == nullptr || s->list == nullptr) return out;
        for (int i = 0; i < s->list->count; ++i) {
            const EngElement_s& e = s->list->elements[i];
            for (const EngElementPart_s& p : e.parts)
                if (p.HasText()) out.push_back({p.Text(), e.posX, e.posY, e.id, p.colour});
        }
        return out;
    }
    static bool Shown(char key) { return EngWindowPriorityByKey(key) > 0; }
    // The selection is written first, since the sheet is built from it on opening. Callers pass
    // one id and 0 for the other, which tells the screen whether to show a ground type or an
    // aircraft.
    Texts Open(int element, int aircraft) {
        gUiSelectedElementType = element;
        gUiSelectedAircraftType = aircraft;
        EngGuiOpenScreen(&gGuiData, kScreenCityProduction, nullptr, 0, -1, -1, -1, -1);
        EngRefreshWindow(kScreenCityProduction, true);
        return TextsOf(kScreenCityProduction);
    }
    // The location names of the factory list, top to bottom.
    static std::vector<std::u16string> RowNames(const Texts& t) {
        // Rows are told by their id, which is the row base plus the location and lies below the
        // aircraft base. Only the name may carry such an id, or the row's numbers would be
        // returned as names too. The pointers are good for as long as the caller's texts are.
        std::vector<const Shown_s*> rows;
        for (const Shown_s& s : t)
            if (s.id > kCityProdIdRowBase && s.id < kCityProdIdAircraftBase) rows.push_back(&s);
        // The list order need not follow the height on screen, so rows are sorted by y; the stable
        // sort leaves entries of equal height in list order.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Shown_s* a, const Shown_s* b) { return a->y < b->y; });
        std::vector<std::u16string> out;
        for (const Shown_s* s : rows)
            out.push_back(s->text);
        return out;
    }
};

TEST_F(CityProductionTest, BuildLimitAndLastDateTexts) {
    // A start of 0 is left out and the limit stands alone, so 0 and 12 give "12" but 4 and 12 give
    // "4 .. 12".
    struct Limit {
        int start, limit;
        const char16_t* shown;
    } limits[] = {{0, 12, u"12"}, {4, 12, u"4 .. 12"}, {0, 0, u"0"}, {2, 4, u"2 .. 4"}};
    for (const Limit& c : limits)
        EXPECT_EQ(BuildLimitText(c.start, c.limit), c.shown) << c.start << " " << c.limit;
    // A year of 0 or less reads as September 1945 whatever the month. A missing month means
    // December, as in 1943, except in 1945, where it is again September; a full date passes
    // through unchanged.
    struct Last {
        int year, month, shownMonth, shownYear;
    } lasts[] = {{0, 0, 9, 1945},    {0, 4, 9, 1945},     {-3, 2, 9, 1945},
                 {1945, 0, 9, 1945}, {1943, 0, 12, 1943}, {1942, 3, 3, 1942}};
    for (const Last& c : lasts) {
        const ShownDate_s d = ShownLastDate(c.year, c.month);
        EXPECT_EQ(d.month, c.shownMonth) << c.year << "/" << c.month;
        EXPECT_EQ(d.year, c.shownYear) << c.year << "/" << c.month;
    }
}

// The side's capacity of a kind: size 0 counts 1, 49 % damage adds nothing,
// 50 % the size; the other side's plants and other kinds never count.
TEST_F(CityProductionTest, SideFactoryCountsTakeSizeZeroAsOneAndHalfDamageAsLost) {
    // The Axis tank plants add up to 3 + 4 + 1 = 8, Minsk's size 0 giving the 1. Of these only
    // Warsaw's 4 has reached 50 % damage, so 4 is lost; Berlin's 3 at 49 % is not.
    Factory(berlin, tank, 3, 49);
    Factory(warsaw, tank, 4, 50);
    Factory(minsk, tank, 0);
    Factory(moscow, tank, 9, 80);
    Factory(berlin, rifle, 2, 100);
    Factory(berlin, -fighter, 5, 60);
    Factory(moscow, -fighter, 7);
    // An off-map plant counts as well. Its size 0 adds 1 to the capacity, but the damaged sum
    // takes the stored size, which is 0, so the fighters come to 6 with 5 damaged.
    Factory(offMap, -fighter, 0, 50);
    struct Case {
        int side, kind, capacity, damaged;
    } cases[] = {
        {kSideAxis, tank, 3 + 4 + 1, 4}, {kSideAxis, rifle, 2, 2},  {kSideAxis, -fighter, 5 + 1, 5},
        {kSideAxis, -oldFighter, 0, 0},  {kSideSoviet, tank, 9, 9}, {kSideSoviet, -fighter, 7, 0},
    };
    for (const Case& c : cases) {
        gGameState.playerSide = int16_t(c.side);
        // Starting from -1 makes an output that was never written fail, even in the case that
        // expects 0 and 0.
        int capacity = -1, damaged = -1;
        CountSideFactories(c.kind, &capacity, &damaged);
        EXPECT_EQ(capacity, c.capacity) << "side " << c.side << " kind " << c.kind;
        EXPECT_EQ(damaged, c.damaged) << "side " << c.side << " kind " << c.kind;
    }
}

// The rows: by size (largest first), then location, then slot; under a
// nation, all areas, the captured areas, and the editor's view of the
// filter nation's locations whoever holds them.
TEST_F(CityProductionTest, FactoryRowsFollowTheFilterAndTheirOrder) {
    // German ground held by the Soviets: captured for the Soviet side, left out for the Axis
    // player, and listed under Germany in the editor.
    const int kiev = w.AddCity("Kiev", 60, 50, kSideSoviet, kNationGermany, 4);
    // The order of these calls fixes the slots: Berlin's size 2 plant gets slot 0 and its size 5
    // plant slot 1. The latter ties with Warsaw's 5 and comes first by the lower location.
    Factory(berlin, tank, 2);
    Factory(warsaw, tank, 5);
    Factory(berlin, tank, 5);
    Factory(minsk, tank, 2);
    Factory(budapest, tank, 1);
    Factory(moscow, tank, 6);
    Factory(kiev, tank, 3);
    Factory(offMap, tank, 0);
    const int berlinSecond = 1; // berlin's second tank slot
    struct Row {
        int location, slot;
    };
    struct Case {
        const char* what;
        int side, filter;
        bool editor;
        std::vector<Row> rows;
    } cases[] = {
        {"all areas",
         kSideAxis,
         kProdAllAreas,
         false,
         {{berlin, berlinSecond}, {warsaw, 0}, {berlin, 0}, {minsk, 0}, {budapest, 0}, {offMap, 0}}},
        {"Germany", kSideAxis, kNationGermany, false, {{berlin, berlinSecond}, {berlin, 0}, {offMap, 0}}},
        {"Poland", kSideAxis, kNationPoland, false, {{warsaw, 0}}},
        {"captured on the Axis side: Soviet ground", kSideAxis, kProdCaptured, false, {{minsk, 0}}},
        {"captured on the Soviet side: any other ground", kSideSoviet, kProdCaptured, false, {{kiev, 0}}},
        {"the Soviet Union", kSideSoviet, kNationSoviet, false, {{moscow, 0}}},
        {"the editor: Germany's ground the Soviets hold",
         kSideAxis,
         kNationGermany,
         true,
         {{berlin, berlinSecond}, {kiev, 0}, {berlin, 0}, {offMap, 0}}},
        {"no editor: the other side's ground is left out",
         kSideAxis,
         kNationGermany,
         false,
         {{berlin, berlinSecond}, {berlin, 0}, {offMap, 0}}},
    };
    for (const Case& c : cases) {
        gGameState.playerSide = int16_t(c.side);
        // Set anew for each case, because the last two differ in nothing but the editor, which is
        // what brings Kiev's size 3 in between Berlin's 5 and 2.
        gEditorMode = c.editor ? 1 : 0;
        const std::vector<FactoryRow_s> rows = ListCityFactoryRows(tank, c.filter);
        // Turned into plain pairs so that both lists compare with one call and a failure prints
        // them in full.
        std::vector<std::pair<int, int>> got, want;
        for (const FactoryRow_s& r : rows)
            got.emplace_back(r.location, r.slot);
        for (const Row& r : c.rows)
            want.emplace_back(r.location, r.slot);
        EXPECT_EQ(got, want) << c.what;
    }
}

// A filter comes back unchanged when the given side may use it and becomes all areas otherwise.
// The same German code is therefore kept for the Axis and replaced for the Soviets, and codes such
// as 0 or 57 are replaced too.
TEST_F(CityProductionTest, AFilterOfAnotherSideIsTakenAsAllAreas) {
    struct Case {
        int side, filter, taken;
    } cases[] = {
        {kSideAxis, kNationGermany, kNationGermany},
        {kSideAxis, kNationYugoslavia, kNationYugoslavia},
        {kSideAxis, kNationSoviet, kProdAllAreas},
        {kSideAxis, kNationBelgium, kProdAllAreas},
        {kSideAxis, 0, kProdAllAreas},
        {kSideAxis, kProdCaptured, kProdCaptured},
        {kSideSoviet, kNationGermany, kProdAllAreas},
        {kSideSoviet, kNationSoviet, kNationSoviet},
        {kSideSoviet, 57, kProdAllAreas},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseProdNation(c.side, c.filter), c.taken) << c.side << " " << c.filter;
}

// An aircraft's sheet: its limits and open last date, its factories with the
// off-map one unclickable, and the three kinds of paths with their marks.
TEST_F(CityProductionTest, AnAircraftSheetShowsLimitsDatesFactoriesAndPaths) {
    gAircraft[fighter].startLimit = 4;
    gAircraft[fighter].buildLimit = 12;
    // The sheet's own sum is 3 + 5 = 8 with Dessau's 5 damaged, shown later as "8 (5)"; Moscow's 8
    // belongs to the other side and must not appear in it.
    Factory(berlin, -fighter, 3);
    Factory(offMap, -fighter, 5, 50);
    Factory(moscow, -fighter, 8);
    Factory(berlin, -oldFighter, 2, 50);
    const Texts t = Open(0, fighter);
    EXPECT_NE(Find(t, u"4 .. 12"), nullptr) << Dump(t);
    EXPECT_NE(Find(t, u"September 1945"), nullptr) << "an open last year: " << Dump(t);
    EXPECT_NE(Find(t, u"Upgrade to: Fw 190A"), nullptr);
    EXPECT_NE(Find(t, u"Factory Upgrade to: Fw 190A"), nullptr);
    EXPECT_NE(Find(t, u"in August 1941"), nullptr);
    EXPECT_EQ(RowNames(t), (std::vector<std::u16string>{u"Dessau", u"Berlin"}))
        << "size 5 first: " << Dump(t);
    const Shown_s* dessau = Find(t, u"Dessau");
    const Shown_s* berlinRow = Find(t, u"Berlin");
    // Stops here if a row is missing, since both pointers are read next.
    ASSERT_TRUE(dessau && berlinRow);
    EXPECT_NE(dessau->colour, 0xFFBBFFFFu) << "off the map: not shown as a link";
    EXPECT_EQ(berlinRow->colour, 0xFFBBFFFFu);
    EXPECT_NE(Find(t, u"off-map"), nullptr);
    // The paths: the old type (past its last date) from below with its own
    // capacity, the type itself (its upgrade has come: "#-"), and the upgrade.
    EXPECT_NE(Find(t, u"From:"), nullptr);
    const Shown_s* from = Find(t, u"#-Bf 109E");
    ASSERT_NE(from, nullptr) << Dump(t);
    EXPECT_EQ(from->id, kCityProdIdAircraftBase + oldFighter);
    const Shown_s* self = Find(t, u"#-Bf 109F");
    ASSERT_NE(self, nullptr) << Dump(t);
    EXPECT_EQ(self->id, 0) << "the type itself is no link";
    const Shown_s* to = Find(t, u"Fw 190A");
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->id, kCityProdIdAircraftBase + fighterNext);
    EXPECT_NE(Find(t, u"To:"), nullptr);
    std::vector<std::u16string> counts;
    // The figures of the path rows stand in the column at x 251, and each is matched to its type
    // by the shared y. They read capacity with the damaged part in brackets: the old type's 2 at
    // 50 % gives "2 (2)", and the upgrade without plants "0 (0)".
    for (const Shown_s& s : t)
        if (s.x == 251 && (s.y == from->y || s.y == self->y || s.y == to->y)) counts.push_back(s.text);
    EXPECT_EQ(counts, (std::vector<std::u16string>{u"2 (2)", u"8 (5)", u"0 (0)"})) << Dump(t);
}

// The types that upgrade into an aircraft type are looked for among ids 0 to
// 499 only: one at 499 is listed, one at 500 or later is not.
TEST_F(CityProductionTest, AircraftPathsLookOnlyAtTheFirstFiveHundredTypes) {
    const struct {
        int id;
        const char* name;
    } extra[] = {{499, "Bf 109G"}, {500, "Bf 109H"}, {700, "Bf 109K"}};
    for (const auto& e : extra) {
        // Written straight into the table because the test needs exact ids on both sides of the
        // bound. The copy brings the old fighter's dates along, so a listed type would get the
        // same "#-" mark.
        gAircraft[e.id] = gAircraft[oldFighter];
        std::snprintf(gAircraft[e.id].name, sizeof gAircraft[e.id].name, "%s", e.name);
        gAircraft[e.id].upgrade = int16_t(fighter);
    }
    EXPECT_EQ(ListAircraftUpgradePaths(fighter).from, (std::vector<int>{oldFighter, 499}));
    const Texts t = Open(0, fighter);
    EXPECT_TRUE(HasPrefix(t, u"#-Bf 109G")) << Dump(t);
    EXPECT_FALSE(HasPrefix(t, u"#-Bf 109H")) << Dump(t);
    EXPECT_FALSE(HasPrefix(t, u"#-Bf 109K")) << Dump(t);
}

// Ground types: the plain upgrade of an infantry type is shown but leads no
// path; a type whose factory upgrade is itself has none; a later type is
// marked "**".
TEST_F(CityProductionTest, GroundSheetsShowOnlyTheUpgradesTheRulesFollow) {
    struct Case {
        const char* what;
        int type;
        bool upgradeLine, factoryLine, toLine;
        // The name with its mark. Tank III has none, because its factory upgrade only comes in
        // April 1943, whereas the Tank IV itself is shown as "**".
        const char16_t* selfShown;
    } cases[] = {
        {"infantry with a plain upgrade", rifle, true, false, false, u"Rifle Squad"},
        {"a tank with a factory upgrade", tank, false, true, true, u"Tank III"},
        {"a later tank", tankLater, false, false, false, u"**Tank IV"},
    };
    for (const Case& c : cases) {
        const Texts t = Open(c.type, 0);
        // The prefix has to stand at the start of a text, so a "Factory Upgrade to:" line does not
        // pass for this one.
        EXPECT_EQ(HasPrefix(t, u"Upgrade to:"), c.upgradeLine) << c.what << ": " << Dump(t);
        EXPECT_EQ(HasPrefix(t, u"Factory Upgrade to:"), c.factoryLine) << c.what;
        EXPECT_EQ(Find(t, u"To:") != nullptr, c.toLine) << c.what;
        EXPECT_NE(Find(t, c.selfShown), nullptr) << c.what << ": " << Dump(t);
    }
    // The plus one form of its own id, that is, an upgrade to itself.
    gGroundElems[tank].factoryUpgrade = int16_t(tank + 1);
    const Texts t = Open(tank, 0);
    EXPECT_FALSE(HasPrefix(t, u"Factory Upgrade to:")) << Dump(t);
    EXPECT_EQ(Find(t, u"To:"), nullptr) << "an upgrade to itself is none";
    EXPECT_EQ(Find(t, u"**Tank IV"), nullptr);
}

// A type of the paths takes the sheet's place; the filter stays.
TEST_F(CityProductionTest, APathTypeSwitchesTheSheet) {
    gUiProdNation = kNationGermany;
    Texts t = Open(tank, 0);
    const Shown_s* later = Find(t, u"**Tank IV");
    ASSERT_NE(later, nullptr) << Dump(t);
    // The click gets the id the path row really carries. It has to be read before the texts are
    // taken again below, as that leaves the pointer dangling.
    OnShowUpgradeElement(later->id);
    EXPECT_EQ(gUiSelectedElementType, tankLater);
    EXPECT_EQ(gUiSelectedAircraftType, 0);
    t = TextsOf(kScreenCityProduction);
    EXPECT_NE(Find(t, u"From:"), nullptr) << Dump(t);
    EXPECT_NE(Find(t, u"Tank III"), nullptr) << "the sheet now shows the later tank, the old one below it";
    t = Open(0, fighter);
    // Choosing an aircraft must also clear the ground selection, and the reverse holds for the
    // click above; otherwise both types would be selected at once.
    OnShowUpgradeAircraft(kCityProdIdAircraftBase + oldFighter);
    EXPECT_EQ(gUiSelectedElementType, 0);
    EXPECT_EQ(gUiSelectedAircraftType, oldFighter);
    EXPECT_NE(Find(TextsOf(kScreenCityProduction), u"Bf 109E"), nullptr);
    EXPECT_EQ(gUiProdNation, kNationGermany);
}

// A factory row: an off-map city says so and the screen stays; an on-map one
// is selected with its hex and the map comes back; in the editor the
// Locations tab opens on it.
TEST_F(CityProductionTest, AFactoryRowLeadsToItsCity) {
    Open(tank, 0);
    // Emptied first, so that a text left by an earlier popup cannot satisfy the check.
    gMessagePopupText[0] = 0;
    OnCityProductionRow(kCityProdIdRowBase + offMap);
    EXPECT_EQ(std::u16string(gMessagePopupText), u"Off map city");
    EXPECT_TRUE(Shown(kScreenCityProduction));

    OnCityProductionRow(kCityProdIdRowBase + warsaw);
    EXPECT_EQ(gUiSelectedCity, warsaw);
    EXPECT_EQ(gUiSelHexX, 20);
    EXPECT_EQ(gUiSelHexY, 20);
    EXPECT_FALSE(Shown(kScreenCityProduction));
    EXPECT_TRUE(Shown(kScreenMap));
    EXPECT_EQ(gUiInfoScreenUp, 0);

    // The click on Warsaw closed the screen, so it is opened again before the editor case.
    Open(tank, 0);
    gEditorMode = 1;
    gOpenEditorRecordHook = RecordEditorRecord;
    // Both go back to -1 so that the values checked below can only come from this click.
    gRecordedTab = gRecordedRecord = -1;
    OnCityProductionRow(kCityProdIdRowBase + offMap);
    EXPECT_EQ(gRecordedTab, kTabLocations);
    EXPECT_EQ(gRecordedRecord, offMap) << "the editor takes off-map locations too";
    EXPECT_EQ(gUiSelectedCity, offMap);
    EXPECT_EQ(gReturnScreenId, kScreenCityProduction);
    EXPECT_FALSE(Shown(kScreenCityProduction));
}

// The way out: back to the change aircraft screen it came from, else (no
// production screen in this build) to the map.
TEST_F(CityProductionTest, ExitReturnsWhereTheScreenWasOpenedFrom) {
    Open(0, fighter);
    // Set after the opening, as the way out reads it only when the exit is clicked.
    gReturnScreenId = kScreenChangeAircraft;
    OnExitCityProduction(kCityProdIdExit);
    EXPECT_TRUE(Shown(kScreenChangeAircraft));
    EXPECT_FALSE(Shown(kScreenCityProduction));
    EXPECT_EQ(gReturnScreenId, kScreenCityProduction);
    // Closed by hand so that the second half does not start with this screen still up.
    EngGuiCloseScreen(&gGuiData, kScreenChangeAircraft);
    Open(0, fighter);
    gReturnScreenId = kScreenMap;
    OnExitCityProduction(kCityProdIdExit);
    EXPECT_TRUE(IsScreenBuilt(kScreenProduction) ? Shown(kScreenProduction) : Shown(kScreenMap));
}

// The production screen's units and air group numbers open the report's
// Units and Air Groups tabs filtered by the type.
TEST_F(CityProductionTest, TheReportOpensOnTheUnitsOrGroupsOfAType) {
    struct Case {
        int id;
        char tab;
        int element, aircraft;
    } cases[] = {
        {kReportUnitsOfElementBase + tank, kScreenUnitsTab, tank, 0},
        {kReportUnitsOfElementBase + 4097, kScreenUnitsTab, 4097, 0},
        {kReportGroupsOfAircraftBase + fighter, ']', 0, fighter},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a filter the link failed to write shows up as 77.
        gUnitFilters.element = 77;
        gAirGroupFilters.aircraft = 77;
        OpenReportForEquipment(c.id);
        EXPECT_TRUE(Shown(c.tab)) << c.id;
        if (c.element) {
            EXPECT_EQ(gUnitFilters.element, c.element) << c.id;
        } else {
            EXPECT_EQ(gAirGroupFilters.aircraft, c.aircraft) << c.id;
        }
        // Two cases lead to the same tab; without closing it the second would find it already
        // shown.
        EngGuiCloseScreen(&gGuiData, c.tab);
    }
}

} // namespace city_production
} // namespace
