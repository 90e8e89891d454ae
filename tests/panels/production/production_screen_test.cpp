// The production screen's counts and rows on small worlds: the nation
// filters (all areas, a nation producing German types, captured areas), the
// production filter, factory capacity and damage, the nation rows' usage
// texts, a nation out of the war, the tallies of units and air groups, the
// level changes paid in admin points and the editor's pool edits; and the
// indexed walk over the types against the plain walk over every id.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/text/utf.h"
#include "panels/production/production_counts.h"
#include "panels/production/production_levels.h"
#include "panels/production/production_rows.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

namespace {

// Checks the figures and rows of the production screen on small worlds. A test fills pools,
// factories and units, brings the filter to one the side may use, has the tallies counted for it
// and the rows listed from those tallies, then reads rows by kind and type. Handlers that ask the
// player something are served through hooks: numbers come from this queue, and yes or no from a
// fixed value. Pool mode, type headings, editor mode and filter are globals that shape the rows,
// so the fixture resets them. The closing tests list the same tallies in two ways and compare the
// results.
std::deque<int32_t> gProdAnswers;
// Texts the handlers asked with, in order, so that a test can check the wording as well as whether
// anything was asked.
std::vector<std::u16string> gProdPrompts, gProdQuestions;
int gProdYes = 1;

// Notes the prompt even when no answer is queued, so a test can tell "asked and given nothing"
// from "never asked". With an empty queue it returns false and leaves the value alone.
bool ProdAnswer(const char16_t* prompt, int32_t* value) {
    gProdPrompts.emplace_back(prompt);
    if (gProdAnswers.empty()) return false;
    *value = gProdAnswers.front();
    gProdAnswers.pop_front();
    return true;
}
// Gives the same reply to each question until a test changes gProdYes.
int ProdYesNo(bool, const char16_t* text) {
    gProdQuestions.emplace_back(text);
    return gProdYes;
}

std::string Utf8(const std::u16string& s) {
    return EngUtf16ToUtf8(s);
}

class ProductionWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    // The hooks found at the start, put back in TearDown so that tests elsewhere do not run into
    // the queued answers.
    UiPromptNumberHook savedNumber = nullptr;
    UiYesNoHook savedYesNo = nullptr;
    UiDisplayHook savedDisplay = nullptr;
    int berlin = 0, prague = 0, minsk = 0, kiev = 0, budapest = 0;
    int bf109 = 0, panzer = 0, rifle = 0, skoda = 0, t34 = 0, kv1 = 0, magyar = 0;
    int squadType = 0, hqType = 0, divType = 0, airBaseType = 0;

    // Builds the heap and an empty world first, then sets every global the rows depend on, then
    // adds cities and types. A test may therefore rely on empty pools and on the all-areas filter.
    void SetUp() override {
        EngInitHeap(25000000);
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.SideToMove(kSideAxis);
        gEditorMode = 0;
        gUiProdFilter = 0;
        gUiPoolMode = kPoolModeAll;
        gUiShowTypes = 0;
        gUiProdNation = kProdAllAreas;
        GameState_s& gs = gGameState;
        // The Axis allies get 50 against 100 for the two main powers, so a usage text that reads
        // the wrong byte gives a wrong figure.
        gs.productionUsage[kProductionUsageGerman] = 100;
        gs.productionUsage[kProductionUsageSoviet] = 100;
        gs.productionUsage[kProductionUsageAxisAllies] = 50;
        // Points are indexed by side, 1 for the Axis and 2 for the Soviets, while the production
        // levels used further down are indexed from 0.
        gs.adminPoints[1] = gs.adminPoints[2] = 300;

        berlin = w.AddCity("Berlin", 12, 12, kSideAxis, kNationGermany);
        prague = w.AddCity("Prague", 14, 12, kSideAxis, kNationCzech);
        budapest = w.AddCity("Budapest", 16, 12, kSideAxis, kNationHungary);
        minsk = w.AddCity("Minsk", 30, 30, kSideAxis, kNationSoviet); // captured
        kiev = w.AddCity("Kiev", 40, 40, kSideSoviet, kNationSoviet);

        bf109 = w.AddAircraft({.name = "Bf 109E", .cls = kAircraftFighter, .nat = kNationGermany});
        panzer = w.AddElemType({.name = "PzKpfw III", .type = 12, .nat = kNationGermany, .men = 5});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = kNationGermany, .men = 10});
        // Carries the Czech nation itself. The Czech filter lists German types, so this one serves
        // to show that types of the filter's own nation are not walked there.
        skoda = w.AddElemType({.name = "Skoda Gun", .type = 1, .nat = kNationCzech, .men = 10});
        magyar = w.AddElemType({.name = "Toldi", .type = 12, .nat = kNationHungary, .men = 3});
        t34 = w.AddElemType({.name = "T-34", .type = 12, .nat = kNationSoviet, .men = 4});
        // Whatever the variable is called, this is an infantry type; it shows that Soviet squads
        // get no row among the captured types.
        kv1 = w.AddElemType({.name = "Sov Rifle", .type = 1, .nat = kNationSoviet, .men = 10});
        squadType = rifle;
        // Holds a rifle but no tank, so an HQ raises the rifle tally and leaves the tank tally as
        // it was.
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{rifle, 1}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{rifle, 10}, {panzer, 2}}});
        airBaseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2, .toe = {{rifle, 1}}});

        savedNumber = gPromptNumberHook;
        savedYesNo = gYesNoHook;
        savedDisplay = gDisplayHook;
        gPromptNumberHook = ProdAnswer;
        gYesNoHook = ProdYesNo;
        // Does nothing, so a handler that asks for a redraw needs no screen.
        gDisplayHook = [](UiDisplay_e, int) {};
        gProdAnswers.clear();
        gProdPrompts.clear();
        gProdQuestions.clear();
        gProdYes = 1;
    }
    void TearDown() override {
        gPromptNumberHook = savedNumber;
        gYesNoHook = savedYesNo;
        gDisplayHook = savedDisplay;
        gEditorMode = 0;
        gUiProdNation = 0;
    }

    // One normalised filter goes into both the counting and the listing. Were they given different
    // ones, the rows would show figures of another nation's tallies.
    std::vector<ProductionRow_s> Rows(int filter) {
        gUiProdNation = filter;
        const int f = NormaliseProductionNation();
        return ListProductionRows(CountProductionTallies(f, gUiProdFilter != 0), f, gUiProdFilter != 0);
    }
    // Returns a pointer into the rows passed in, so on a temporary list it may be used only within
    // the same expression.
    static const ProductionRow_s* Find(const std::vector<ProductionRow_s>& rows, ProductionRowKind_e kind,
                                       int type) {
        for (const ProductionRow_s& r : rows)
            if (r.kind == kind && r.type == type) return &r;
        return nullptr;
    }
    // The type rows of the air and ground sections, in order.
    static std::vector<int> Listed(const std::vector<ProductionRow_s>& rows, ProductionRowKind_e kind) {
        // Keeps the order of the rows, so comparing the result checks the sorting as well as the
        // choice of types.
        std::vector<int> out;
        for (const ProductionRow_s& r : rows)
            if (r.kind == kind) out.push_back(r.type);
        return out;
    }
};

TEST_F(ProductionWorld, AllAreasListsTheSixFightingNationsTypesWithTheSidesSums) {
    const int finnish = w.AddElemType({.name = "Finn Squad", .type = 1, .nat = kNationFinland});
    const int unnamedCode = w.AddElemType({.name = "Prototype", .type = 0, .nat = kNationGermany});
    w.ElemPool(kNationGermany, unnamedCode, 3); // a code without a name lists nothing
    const int slovak = w.AddElemType({.name = "LT-38", .type = 12, .nat = kNationSlovakia});
    const int bulgar = w.AddElemType({.name = "Bulgar Squad", .type = 1, .nat = kNationBulgaria});
    // Each of these gets a stock of one, so a type missing from the list is missing because of its
    // nation and not because there is nothing to show.
    for (int e : {panzer, finnish, slovak, bulgar, skoda, t34})
        w.ElemPool(kNationGermany, e, 1);
    w.ElemPool(kNationCzech, panzer, 4);
    w.ElemPool(kNationFinland, panzer, 2);
    // The tables are written directly here, so the figures sit with nations that own neither the
    // type nor a factory for it.
    gElemTransitPool[kNationHungary][panzer] = 3;
    gElemBuilt[kNationPoland][panzer] = 5;
    gElemBuilt[kNationItaly][panzer] = 1;
    w.AddFactory(prague, panzer, 2);
    w.AddFactory(berlin, panzer, 3);
    w.AddFactory(minsk, panzer, 7); // every area of the side counts

    const std::vector<ProductionRow_s> rows = Rows(kProdAllAreas);
    // German tanks before the squads (display order by code), then the
    // Finnish and Slovak types; Czech, Bulgarian and Soviet types are not
    // walked.
    EXPECT_EQ(Listed(rows, ProductionRowKind_e::Ground), (std::vector<int>{panzer, finnish, slovak}));
    // The three plants give 2 + 3 + 7 = 12, with captured Minsk counted like the others. The pool
    // is the German 1, the Czech 4, the Finnish 2 and the 3 in Hungarian transit.
    const ProductionRow_s* p = Find(rows, ProductionRowKind_e::Ground, panzer);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->capacity, 12);
    EXPECT_EQ(p->pool, 1 + 4 + 2 + 3) << "active and transit pools of every nation of the side";
    EXPECT_EQ(p->built, 5 + 1);
    EXPECT_EQ(Utf8(p->nation), "GE");
    EXPECT_EQ(Find(rows, ProductionRowKind_e::Captured, t34), nullptr) << "no captured section for all areas";
}

TEST_F(ProductionWorld, TheCzechFilterListsGermanTypesWithTheCzechFiguresOnly) {
    // The German figures differ from the Czech ones throughout, 9 against 2, 40 against 4 and 60
    // against 6, so a sum over the wrong nation cannot pass.
    w.AddFactory(prague, panzer, 2);
    w.AddFactory(berlin, panzer, 9);
    w.ElemPool(kNationCzech, panzer, 4);
    w.ElemPool(kNationGermany, panzer, 40);
    gElemBuilt[kNationCzech][panzer] = 6;
    gElemBuilt[kNationGermany][panzer] = 60;
    w.AircraftPool(kNationGermany, bf109, 30); // German only: not listed for the Czechs
    w.ElemPool(kNationCzech, skoda, 5);        // a Czech-nation type is never walked

    const std::vector<ProductionRow_s> rows = Rows(kNationCzech);
    EXPECT_EQ(Listed(rows, ProductionRowKind_e::Ground), std::vector<int>{panzer});
    EXPECT_TRUE(Listed(rows, ProductionRowKind_e::Air).empty());
    const ProductionRow_s* p = Find(rows, ProductionRowKind_e::Ground, panzer);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->capacity, 2);
    EXPECT_EQ(p->pool, 4);
    EXPECT_EQ(p->built, 6);
    // The nations producing German types have no captured section.
    for (const ProductionRow_s& r : rows)
        EXPECT_NE(Utf8(r.text), "____ CAPTURED ____");
}

TEST_F(ProductionWorld, TheProductionFilterHidesTypesPastTheirUpgradeAndTheCapturedSection) {
    // The Panzer III's factories move on to the Panzer IV, which is out.
    const int pz4 = w.AddElemType({.name = "PzKpfw IV", .type = 12, .nat = kNationGermany, .year = 1941});
    // Stored as the id plus one. The marks below follow from it: the old tank gets "#-" because
    // its successor is out, and the 1942 type gets "**".
    gGroundElems[panzer].factoryUpgrade = int16_t(pz4 + 1);
    const int later = w.AddElemType({.name = "Tiger", .type = 12, .nat = kNationGermany, .year = 1942});
    for (int e : {panzer, pz4, later})
        w.ElemPool(kNationGermany, e, 1);
    w.ElemPool(kNationGermany, t34, 2); // captured
    // The rifle has no stock at all and is listed for its factory alone.
    w.AddFactory(berlin, rifle, 1);

    std::vector<ProductionRow_s> rows = Rows(kNationGermany);
    // Code 12 is shown ahead of code 1, so the rifle comes last although its id is lower than
    // those of the two newer tanks; within a code the order here follows the ids.
    EXPECT_EQ(Listed(rows, ProductionRowKind_e::Ground), (std::vector<int>{panzer, pz4, later, rifle}));
    EXPECT_EQ(Utf8(Find(rows, ProductionRowKind_e::Ground, panzer)->text), "#-PzKpfw III");
    EXPECT_EQ(Utf8(Find(rows, ProductionRowKind_e::Ground, pz4)->text), "PzKpfw IV");
    EXPECT_EQ(Utf8(Find(rows, ProductionRowKind_e::Ground, later)->text), "**Tiger");
    EXPECT_NE(Find(rows, ProductionRowKind_e::Captured, t34), nullptr);

    // With the filter on, the type past its upgrade and the one still to come both drop out,
    // although each has a stock of one.
    gUiProdFilter = 1;
    rows = Rows(kNationGermany);
    EXPECT_EQ(Listed(rows, ProductionRowKind_e::Ground), (std::vector<int>{pz4, rifle}));
    EXPECT_EQ(Find(rows, ProductionRowKind_e::Captured, t34), nullptr);

    // A factory of a type that may not be produced counts for nothing with
    // the filter on, so the type stays hidden; with it off it is listed.
    w.AddFactory(berlin, panzer, 4);
    rows = Rows(kNationGermany);
    EXPECT_EQ(Find(rows, ProductionRowKind_e::Ground, panzer), nullptr);
    gUiProdFilter = 0;
    rows = Rows(kNationGermany);
    ASSERT_NE(Find(rows, ProductionRowKind_e::Ground, panzer), nullptr);
    EXPECT_EQ(Find(rows, ProductionRowKind_e::Ground, panzer)->capacity, 4);
}

TEST_F(ProductionWorld, FactorySizeZeroCountsOneAndHalfDamagedSlotsAddTheirSize) {
    struct Case {
        int size, damage, capacity, damaged;
    };
    // Size 0 counts 1 for capacity, but at 80 % damage it adds its stored 0 to the damaged sum.
    // The two sizes of 6 mark the limit: 49 % loses nothing, 50 % loses all 6.
    const Case cases[] = {{0, 0, 1, 0}, {0, 80, 1, 0}, {6, 49, 6, 0}, {6, 50, 6, 6}, {3, 100, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " damage " << c.damage);
        // Empties Berlin's slots before each case; otherwise the capacities of earlier cases would
        // add up.
        for (int s = 0; s < 20; ++s)
            CityAt(berlin).factory[s] = 0;
        const int slot = w.AddFactory(berlin, -bf109, c.size);
        ASSERT_GE(slot, 0);
        CityAt(berlin).damage[slot] = uint8_t(c.damage);
        CityAt(berlin).fNum[slot] = uint8_t(c.size);
        const ProductionTallies_s t = CountProductionTallies(kProdAllAreas, false);
        EXPECT_EQ(t.aircraftCapacity[size_t(bf109)], c.capacity);
        EXPECT_EQ(t.aircraftDamaged[size_t(bf109)], c.damaged);
    }
    // The enemy's factories and those of other nations than the filter's
    // do not count.
    w.AddFactory(kiev, -bf109, 5);
    w.AddFactory(budapest, -bf109, 7);
    EXPECT_EQ(CountProductionTallies(kNationGermany, false).aircraftCapacity[size_t(bf109)], 3);
    EXPECT_EQ(CountProductionTallies(kProdAllAreas, false).aircraftCapacity[size_t(bf109)], 10);
}

TEST_F(ProductionWorld, NationRowsTellTheirUsage) {
    // Status 1 takes a nation out of the war. Hungary then shows 0 %, while Poland keeps its line.
    gGameState.nationStatus[kNationHungary] = 1;
    gGameState.nationStatus[kNationPoland] = 1; // Czech and Poland show theirs even when out
    struct Case {
        int nation;
        const char* text;
    };
    // 1941: the German usage of 100 reaches the front at 85 %, its air share
    // at three quarters of that; the allies' byte is 50, Italy's 10 % of it.
    const Case cases[] = {
        {kNationGermany, "85% / Air 64%"},
        {kNationFinland, "50%"},
        {kNationItaly, "5%"},
        {kNationHungary, "0%"},
        {kNationCzech, "85% / Manpower 8%"},
        {kNationPoland, "85% / Manpower 8%"},
        {kNationBulgaria, "50% / Manpower 0%"},
        {kNationYugoslavia, "50% / Manpower 0%"},
        {kNationSoviet, "100%"},
    };
    // Worked through for Germany, 100 at 85 % is 85, and three quarters of that is 63.75, shown as
    // 64. Italy's 10 % of 50 gives 5.
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(ProductionUsageText(c.nation)), c.text) << c.nation;
    // A usage byte never set reads as 100 and stays unset.
    gGameState.productionUsage[kProductionUsageGerman] = 0;
    EXPECT_EQ(Utf8(ProductionUsageText(kNationGermany)), "85% / Air 64%");
    // Showing the text must not store the assumed 100, as drawing a screen would then change the
    // game state.
    EXPECT_EQ(gGameState.productionUsage[kProductionUsageGerman], 0);
}

TEST_F(ProductionWorld, ANationOutOfTheWarShowsEmptyPoolsAndTheScreenWritesNothing) {
    gGameState.nationStatus[kNationHungary] = 1;
    w.ElemPool(kNationHungary, magyar, 5);
    // Stock in transit is set as well, so the nation's count has to leave out both tables to
    // arrive at 0.
    gElemTransitPool[kNationHungary][magyar] = 2;
    w.AircraftPool(kNationHungary, bf109, 3);
    gElemBuilt[kNationHungary][magyar] = 4;

    // Asked for the nation itself, the pools read 0 because it is out of the war; the built count
    // is history and stays at 4.
    EXPECT_EQ(GetFilterElementPoolCount(kNationHungary, magyar), 0);
    EXPECT_EQ(GetAircraftPoolCount(kNationHungary, bf109), 0);
    EXPECT_EQ(GetElementBuiltCount(kNationHungary, magyar), 4);
    // All areas sum the pools as they stand.
    EXPECT_EQ(GetFilterElementPoolCount(kProdAllAreas, magyar), 7);
    const std::vector<ProductionRow_s> rows = Rows(kNationHungary);
    ASSERT_NE(Find(rows, ProductionRowKind_e::Ground, magyar), nullptr) << "built 4 keeps it listed";
    EXPECT_EQ(Find(rows, ProductionRowKind_e::Ground, magyar)->pool, 0);
    EXPECT_EQ(gElemPool[kNationHungary][magyar], 5) << "counting empties nothing";
    EXPECT_EQ(gElemTransitPool[kNationHungary][magyar], 2);
    EXPECT_EQ(gAircraftPool[kNationHungary][bf109], 3);
}

TEST_F(ProductionWorld, PoolModesAndTheFilterFormsOfTheCounts) {
    w.ElemPool(kNationGermany, panzer, 5);
    gElemTransitPool[kNationGermany][panzer] = 2;
    w.AircraftPool(kNationGermany, bf109, 7);
    // These 4 turn up in no mode: aircraft read 7 in the first two and 0 in transit, unlike ground
    // types, whose transit stock is counted.
    gAircraftTransitPool[kNationGermany][bf109] = 4;
    gElemPool[kNationSoviet][panzer] = 100; // the other side's pool is never summed
    struct Case {
        uint8_t mode;
        int elem, aircraft;
    };
    for (const Case c :
         {Case{kPoolModeAll, 7, 7}, Case{kPoolModeActive, 5, 7}, Case{kPoolModeTransit, 2, 0}}) {
        gUiPoolMode = c.mode;
        // Germany is the only Axis nation with stock here, so its own filter and all areas must
        // agree in every mode.
        for (int filter : {int(kNationGermany), kProdAllAreas}) {
            EXPECT_EQ(GetFilterElementPoolCount(filter, panzer), c.elem) << int(c.mode) << " " << filter;
            EXPECT_EQ(GetAircraftPoolCount(filter, bf109), c.aircraft) << int(c.mode) << " " << filter;
        }
        // The captured filter sums no pools at all for these types, whatever the mode.
        EXPECT_EQ(GetFilterElementPoolCount(kProdCaptured, panzer), 0);
        EXPECT_EQ(GetAircraftPoolCount(kProdCaptured, bf109), 0);
    }
}

TEST_F(ProductionWorld, CityFilterAndTheNationFilterOfEachSide) {
    struct Case {
        int side, city, filter;
        bool match;
    };
    const Case cases[] = {
        {1, berlin, kProdAllAreas, true}, {1, kiev, kProdAllAreas, false},
        {1, minsk, kProdCaptured, true},  {1, berlin, kProdCaptured, false},
        {1, prague, kNationCzech, true},  {1, prague, kNationGermany, false},
        {2, kiev, kProdAllAreas, true},   {2, kiev, kProdCaptured, false},
        {2, minsk, kProdAllAreas, false},
    };
    for (const Case& c : cases) {
        // The side is read from the game state, so the same city can match for one player and not
        // for the other: Minsk is captured ground for the Axis and not the Soviets' at all while
        // the Axis holds it.
        gGameState.playerSide = int16_t(c.side);
        EXPECT_EQ(CityMatchesNationFilter(c.city, c.filter), c.match)
            << c.side << " " << c.city << " " << c.filter;
    }
    // A filter that is none of the side's codes becomes all areas.
    gGameState.playerSide = kSideSoviet;
    gUiProdNation = kNationGermany;
    EXPECT_EQ(NormaliseProductionNation(), kProdAllAreas);
    gUiProdNation = kNationSoviet;
    EXPECT_EQ(NormaliseProductionNation(), kNationSoviet);
    gGameState.playerSide = kSideAxis;
    // None of these codes can be chosen by the Axis, not even 0, so each falls back to all areas.
    for (int f : {0, 9, 12, 21}) {
        gUiProdNation = f;
        EXPECT_EQ(NormaliseProductionNation(), kProdAllAreas) << f;
    }
    gUiProdNation = kProdCaptured;
    EXPECT_EQ(NormaliseProductionNation(), kProdCaptured);
}

TEST_F(ProductionWorld, UnitsAndAirGroupsCountWhereTheyStandOrAreAttached) {
    // The other units hang on this HQ through hhq, which holds either a unit's id or 8192 plus a
    // city's id.
    const int hq = w.AddUnit({.name = "AOK 4", .nat = 1, .x = 20, .y = 20, .obType = hqType, .hq = kHqArmy});
    w.AddUnit({.name = "On map", .nat = 1, .x = 21, .y = 20, .obType = divType, .hhq = hq});
    // Has no place of its own but counts through its HQ, which stands on the map. The next one
    // does so through Berlin.
    w.AddUnit({.name = "With its HQ", .nat = 1, .x = 0, .y = 0, .obType = divType, .hhq = hq});
    w.AddUnit({.name = "At Berlin", .nat = 1, .x = 0, .y = 0, .obType = divType, .hhq = 8192 + berlin});
    const int offMapCity = w.AddCityAt(1500, "Far Away", 20, 20, kSideAxis, kNationGermany);
    // An x of 0 takes the city off the map, and with it the unit attached there, which therefore
    // does not count.
    CityAt(offMapCity).x = 0;
    w.AddUnit({.name = "Far off", .nat = 1, .x = 0, .y = 0, .obType = divType, .hhq = 8192 + offMapCity});
    // Still two turns from arriving, so it is left out of the tallies.
    w.AddUnit({.name = "Coming", .nat = 1, .x = 0, .y = 0, .obType = divType, .delay = 2});
    w.AddUnit({.name = "Hungarian", .nat = kNationHungary, .x = 22, .y = 20, .obType = divType});
    // The tally counts units that have any, not the number they have, so these 2 make one unit.
    gUnits[hq].hiwi_Sup = 2;

    const ProductionTallies_s all = CountProductionTallies(kProdAllAreas, false);
    // The HQ holds rifles; four divisions count (on the map, with their HQ,
    // at Berlin, Hungarian), each type once per unit.
    EXPECT_EQ(all.elemUnits[size_t(panzer)], 4);
    // The four divisions that count plus the HQ's own rifle.
    EXPECT_EQ(all.elemUnits[size_t(rifle)], 5);
    EXPECT_EQ(all.hiwiUnits, 1);
    const ProductionTallies_s german = CountProductionTallies(kNationGermany, false);
    // One fewer than for all areas, as the Hungarian division drops out.
    EXPECT_EQ(german.elemUnits[size_t(panzer)], 3);
    EXPECT_EQ(CountProductionTallies(kProdCaptured, false).elemUnits[size_t(panzer)], 0);

    const int base =
        w.AddUnit({.name = "Base", .nat = 1, .x = 23, .y = 20, .obType = airBaseType, .hq = kHqAirBase});
    struct Group_s {
        int base, delay;
        bool counts;
    };
    // A group counts when it is at an air base without delay, or has no base and a delay of 1. One
    // placed at an army HQ does not, nor do those with delays of 2 and 3, even at the base, so two
    // remain.
    const Group_s groups[] = {{base, 0, true}, {hq, 0, false}, {0, 1, true}, {0, 2, false}, {base, 3, false}};
    int expected = 0;
    for (const Group_s& g : groups) {
        const int id = w.AddAirGroup({.name = "JG", .nat = 1, .aircraft = bf109, .base = g.base});
        // Set by hand after adding, as the cases need exact delays.
        gAirGroups[id].delay = int16_t(g.delay);
        expected += g.counts;
    }
    EXPECT_EQ(CountProductionTallies(kProdAllAreas, false).aircraftGroups[size_t(bf109)], expected);
}

TEST_F(ProductionWorld, TheSidePanelSumsTheFiltersLocationsAndUnits) {
    const int manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .nat = 0, .men = 0});
    w.AddFactory(berlin, manpower, 12);
    w.AddFactory(prague, manpower, 5);
    w.AddFactory(kiev, manpower, 40); // the enemy's
    // Both cities count for all areas: supply 100 + 50 and oil 7 + 1. Kiev's 999 would stand out
    // at once if the enemy's stores slipped in.
    w.CityStores(berlin, {.supply = 100, .fuel = 20, .oil = 7, .resource = 3, .supplyReq = 10, .fuelReq = 2});
    w.CityStores(prague, {.supply = 50, .oil = 1, .resourceReq = 4});
    w.CityStores(kiev, {.supply = 999});
    const int hq = w.AddUnit({.name = "AOK", .nat = 1, .x = 20, .y = 20, .obType = hqType, .hq = kHqArmy});
    const int off = w.AddUnit(
        {.name = "Reserve HQ", .nat = 1, .x = 0, .y = 0, .obType = hqType, .hhq = hq, .hq = kHqCorps});
    const int div = w.AddUnit({.name = "1st", .nat = 1, .x = 21, .y = 20, .obType = divType, .hhq = hq});
    // Clears whatever stores and needs the units were created with, so that the sums hold just the
    // values written below.
    for (const int u : {hq, off, div}) {
        gUnits[u].sup = gUnits[u].ammo = gUnits[u].fuel = 0;
        gUnits[u].sNeed = gUnits[u].aNeed = gUnits[u].fNeed = 0;
        gUnits[u].truck = gUnits[u].vNeed = 0;
    }
    // An HQ keeps its dumps as the number in two fixed squad slots, and these are summed apart
    // from the unit's own supply.
    gUnits[hq].sqd[kHqSupplyDumpSlot].num = 300;
    gUnits[hq].sqd[kHqFuelDumpSlot].num = 40;
    gUnits[off].sqd[kHqSupplyDumpSlot].num = 77; // off the map: its dump is not counted
    gUnits[div].sup = 3999;                      // with the HQ's: 5999 pounds, 2 tons
    gUnits[hq].sup = 2000;
    // Exactly 4000 pounds, which makes 2 tons.
    gUnits[div].sNeed = 4000;
    gUnits[div].truck = 12;
    gUnits[div].vNeed = 15;

    const ProductionSums_s all = CountProductionTallies(kProdAllAreas, false).sums;
    EXPECT_EQ(all.manpower, 17);
    EXPECT_EQ(all.supplyStore, 150);
    EXPECT_EQ(all.supplyReq, 10);
    EXPECT_EQ(all.fuelStore, 20);
    EXPECT_EQ(all.oilStore, 8);
    EXPECT_EQ(all.resourceReq, 4);
    // The sum stays in pounds and is divided only here. Rounding each unit first would give 1 + 1
    // = 2 from 3999 and 2000 as well, so it is the whole of 5999 that is cut to 2.
    EXPECT_EQ(all.sup / 2000, 2);
    EXPECT_EQ(all.sNeed / 2000, 2);
    EXPECT_EQ(all.supplyDumps, 300);
    EXPECT_EQ(all.fuelDumps, 40);
    EXPECT_EQ(all.trucks, 12);
    EXPECT_EQ(all.vNeed, 15);
    // Prague alone remains, with its 5 manpower and 50 supply; units are filtered by their own
    // nation, and none is Czech.
    const ProductionSums_s czech = CountProductionTallies(kNationCzech, false).sums;
    EXPECT_EQ(czech.manpower, 5);
    EXPECT_EQ(czech.supplyStore, 50);
    EXPECT_EQ(czech.sup, 0) << "no Czech units";
}

TEST_F(ProductionWorld, TheListStandsOnFixedLinesWithTheHiwiRowAndTheLevels) {
    w.ElemPool(kNationGermany, panzer, 1);
    w.AircraftPool(kNationGermany, bf109, 1);
    // The row's pool is returned plus transfer, 30 + 4 = 34, and the recruited 50 are shown as
    // built.
    gGameState.hiwiReturned = 30;
    gGameState.hiwiTransferPool = 4;
    gGameState.hiwiRecruited = 50;
    // A level is stored as the percentage plus one, with 0 standing for 100, so a cleared table
    // means full production.
    gGameState.productionLevels[0][3] = 0;  // 100 %
    gGameState.productionLevels[0][0] = 26; // 25 %
    gUiShowTypes = 1;
    const std::vector<ProductionRow_s> rows = Rows(kNationGermany);
    std::vector<std::pair<int, std::string>> lines;
    // For a level row the pool field carries the percentage, so it is added to the text to check
    // both at once.
    for (const ProductionRow_s& r : rows)
        lines.emplace_back(r.line, r.kind == ProductionRowKind_e::Level
                                       ? Utf8(r.text) + " " + std::to_string(r.pool)
                                       : Utf8(r.text));
    const std::vector<std::pair<int, std::string>> expected = {
        {4, "____  AIR   ____"},
        {6, "Fighter:"},
        {7, "Bf 109E"},
        {9, "____ GROUND ____"},
        {11, "Light Tank:"},
        {12, "PzKpfw III"},
        {14, "____ SPECIAL ____"},
        {17, "Hilfswilliger (Hiwi)"},
        {19, "____ CAPTURED ____"},
        {22, "____ PRODUCTION LEVEL ____"},
        {24, "Forts (by Units) 100"},
        {25, "Forts (by Cities) 100"},
        {26, "Aircraft 100"},
        {27, "Ground Elements 100"},
        {28, "Armaments 25"},
        {29, "Vehicles 100"},
    };
    // The line numbers are compared too, because the gaps between sections are part of the layout;
    // an empty captured section still takes up its heading.
    EXPECT_EQ(lines, expected);
    // The headings of the four pool sections carry the pool mode's word
    // ("ACTIVE", "TRANSIT"); the levels' heading does not.
    std::vector<std::pair<std::string, int>> headings;
    // On a heading the type field is not an id but a flag telling whether the pool mode's word is
    // added.
    for (const ProductionRow_s& r : rows)
        if (r.kind == ProductionRowKind_e::Heading) headings.emplace_back(Utf8(r.text), r.type);
    const std::vector<std::pair<std::string, int>> marked = {{"____  AIR   ____", 1},
                                                             {"____ GROUND ____", 1},
                                                             {"____ SPECIAL ____", 1},
                                                             {"____ CAPTURED ____", 1},
                                                             {"____ PRODUCTION LEVEL ____", 0}};
    EXPECT_EQ(headings, marked);
    const ProductionRow_s* hiwi = Find(rows, ProductionRowKind_e::Hiwi, 0);
    ASSERT_NE(hiwi, nullptr);
    EXPECT_EQ(hiwi->pool, 34);
    EXPECT_EQ(hiwi->built, 50);
    gUiPoolMode = kPoolModeTransit;
    // In transit mode only the transfer pool of 4 is left. The pointer goes into a temporary list,
    // which lives until the end of this statement.
    EXPECT_EQ(Find(Rows(kProdAllAreas), ProductionRowKind_e::Hiwi, 0)->pool, 4);
    EXPECT_EQ(Find(Rows(kNationItaly), ProductionRowKind_e::Hiwi, 0), nullptr);
    w.SideToMove(kSideSoviet);
    EXPECT_EQ(Find(Rows(kProdAllAreas), ProductionRowKind_e::Hiwi, 0), nullptr);
}

TEST_F(ProductionWorld, TheEditorListsEveryTypeAndTheSpecialTypes) {
    // Placed at a fixed id because the special section covers a fixed range, 1479 to 1489, and not
    // whatever has a certain code.
    const int special =
        w.AddElemTypeAt(1480, {.name = "Artillery Pts", .type = kElemCodeArtilleryFactory, .nat = 1});
    ASSERT_EQ(special, 1480);
    std::vector<ProductionRow_s> rows = Rows(kNationGermany);
    // Without stock, factories or anything built, a type is listed only in the editor.
    EXPECT_TRUE(Listed(rows, ProductionRowKind_e::Ground).empty()) << "nothing held, built or made";
    EXPECT_TRUE(Listed(rows, ProductionRowKind_e::Special).empty());
    gEditorMode = 1;
    rows = Rows(kNationGermany);
    // The special types stand in the ground section by their nation and
    // code too; in the editor every one of the eleven is listed.
    EXPECT_EQ(Listed(rows, ProductionRowKind_e::Ground), (std::vector<int>{panzer, rifle, special}));
    const std::vector<int> specials = Listed(rows, ProductionRowKind_e::Special);
    // Stops before front and back are read, which an empty list would not allow.
    ASSERT_EQ(specials.size(), 11u);
    EXPECT_EQ(specials.front(), 1479);
    EXPECT_EQ(specials.back(), 1489);
    EXPECT_EQ(Listed(rows, ProductionRowKind_e::Captured), std::vector<int>{t34})
        << "squads are not captured";
}

TEST_F(ProductionWorld, OnlyTheAirAndGroundSectionsHaveTypeHeadings) {
    gUiShowTypes = 1;
    w.ElemPool(kNationGermany, panzer, 1);
    w.ElemPool(kNationGermany, t34, 2); // captured
    const std::vector<ProductionRow_s> rows = Rows(kNationGermany);
    std::vector<std::pair<int, std::string>> lines;
    // Collects from the captured heading on and ends with the first level row, so only the lines
    // around the captured section are compared.
    bool captured = false;
    for (const ProductionRow_s& r : rows) {
        if (Utf8(r.text) == "____ CAPTURED ____") captured = true;
        if (captured) lines.emplace_back(r.line, Utf8(r.text));
        if (r.kind == ProductionRowKind_e::Level) break;
    }
    const std::vector<std::pair<int, std::string>> expected = {{17, "____ CAPTURED ____"},
                                                               {19, "T-34"},
                                                               {21, "____ PRODUCTION LEVEL ____"},
                                                               {23, "Forts (by Units)"}};
    EXPECT_EQ(lines, expected);
    const ProductionRow_s* tank = Find(rows, ProductionRowKind_e::Ground, panzer);
    ASSERT_NE(tank, nullptr);
    // Row 12 in the layout with one aircraft becomes 10 here, since the air section no longer
    // takes a heading line and a row. Its own type heading still stands between it and the
    // section's title.
    EXPECT_EQ(tank->line, 10) << "the ground section keeps its heading line";
}

// ---- Levels ----

TEST_F(ProductionWorld, LevelChangesCostAdminPointsAfterAYes) {
    // A production level costs two points for each per cent moved, so 100 to 25 costs 150; a
    // construction level costs one, so 50 to 70 costs 20. Both directions are charged alike. An
    // "after" of 0 means that the stored value must stay.
    struct Case {
        int index;
        uint8_t stored;
        int answer, yes;
        bool editor;
        int cost;
        uint8_t after;
        size_t questions;
    };
    const Case cases[] = {
        {0, 0, 25, 1, false, 150, 26, 1},                      // production 100 -> 25
        {kUnitConstructionLevel, 0, 0, 1, false, 100, 1, 1},   // construction 100 -> 0
        {kCityConstructionLevel, 51, 70, 1, false, 20, 71, 1}, // 50 -> 70
        {3, 0, 24, 1, false, 0, 0, 0},                         // below 25: nothing
        {kUnitConstructionLevel, 0, 101, 1, false, 0, 0, 0},   // above 100
        {2, 0, -1, 1, false, 0, 0, 0},                         // out of range
        {1, 0, 100, 1, false, 0, 0, 0},                        // no change costs nothing
        {1, 0, 60, 0, false, 0, 0, 1},                         // no
        {1, 0, 60, 1, true, 0, 61, 0},                         // editor: free and unasked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " answer " << c.answer);
        GameState_s& gs = gGameState;
        // Refilled for each case, so the cost can be read off without regard to the cases before.
        gs.adminPoints[1] = 300;
        gs.productionLevels[0][c.index] = c.stored;
        gEditorMode = c.editor ? 1 : 0;
        gProdYes = c.yes;
        gProdQuestions.clear();
        gProdAnswers = {c.answer};
        // Goes through the id of the level's row, as a click would, and not through the index
        // itself.
        OnEditProductionLevel(ProductionLevelId(c.index));
        EXPECT_EQ(gs.adminPoints[1], 300 - c.cost);
        EXPECT_EQ(gs.productionLevels[0][c.index], c.after == 0 ? c.stored : c.after);
        // Each side has its own row of levels, so a change by the Axis must not touch the second
        // one.
        EXPECT_EQ(gs.productionLevels[1][c.index], 0) << "the other side's level stays";
        EXPECT_EQ(gProdQuestions.size(), c.questions);
    }
    // The last case ran in the editor, where nothing is asked; it is turned off so that the
    // question text can be checked.
    gEditorMode = 0;
    gProdQuestions.clear();
    gProdAnswers = {25};
    gGameState.productionLevels[0][0] = 0;
    OnEditProductionLevel(ProductionLevelId(0));
    ASSERT_EQ(gProdQuestions.size(), 1u);
    EXPECT_EQ(Utf8(gProdQuestions[0]), "Change production level from 100% to 25% ? ~ ~ -150 AP");
    EXPECT_EQ(Utf8(gProdPrompts.back()), "Enter new production level (25-100)");
}

TEST_F(ProductionWorld, ALevelChangeBeyondTheAdminPointsChangesNothing) {
    GameState_s& gs = gGameState;
    // One point short of the 150 that a drop from 100 to 25 costs. The change is refused before
    // any question is put.
    gs.adminPoints[1] = 149;
    gProdAnswers = {25};
    // The id of level 0, the same one ProductionLevelId gives for that index.
    OnEditProductionLevel(99995);
    EXPECT_EQ(gs.adminPoints[1], 149);
    EXPECT_EQ(gs.productionLevels[0][0], 0);
    EXPECT_TRUE(gProdQuestions.empty());
    // The Soviet side pays from its own points into its own levels.
    w.SideToMove(kSideSoviet);
    // Exactly the price of going from 100 to 0 at one point per cent, so having just enough must
    // be accepted and leaves 0.
    gs.adminPoints[2] = 100;
    gProdAnswers = {0};
    OnEditProductionLevel(99998);
    EXPECT_EQ(Utf8(gProdPrompts.back()), "Enter new construction level (0-100)");
    EXPECT_EQ(gs.adminPoints[2], 0);
    // 1 is the stored form of 0 %, as a plain 0 would read as 100 again.
    EXPECT_EQ(gs.productionLevels[1][kCityConstructionLevel], 1);
}

TEST_F(ProductionWorld, PoolEditsWriteTheFilterNationsActivePoolInTheEditorOnly) {
    gEditorMode = 1;
    // Each case names the very table entry it expects to change, so a write to another nation's
    // pool fails. Ids are 80000 plus a ground type or 70000 plus an aircraft.
    struct Case {
        int filter, id, answer;
        int32_t* target;
        int expected;
        bool asked;
    };
    const Case cases[] = {
        {kNationCzech, 80000 + panzer, 9, &gElemPool[kNationCzech][panzer], 9, true},
        {kProdAllAreas, 80000 + magyar, 4, &gElemPool[kNationHungary][magyar], 4, true},
        {kProdAllAreas, 70000 + bf109, 11, &gAircraftPool[kNationGermany][bf109], 11, true},
        {kProdCaptured, 80000 + panzer, 7, &gElemPool[kNationGermany][panzer], 0, false},
        {kNationGermany, 80000 + panzer, -1, &gElemPool[kNationGermany][panzer], 0, true},
        {kNationGermany, 84097, 25, &gGameState.hiwiReturned, 25, true},
    };
    // Under all areas the edit goes to the pool of the type's own nation, as with the Hungarian
    // type. The captured filter has no pool to write to, so nothing is asked; a negative answer is
    // asked for but not stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " id " << c.id);
        gUiProdNation = c.filter;
        gProdPrompts.clear();
        gProdAnswers = {c.answer};
        // Ground types and aircraft have separate handlers, and the Hiwi number, 80000 + 4097,
        // goes through the ground one.
        if (c.id >= 80000)
            OnEditPoolNumber2(c.id);
        else
            OnEditPoolNumber(c.id);
        EXPECT_EQ(*c.target, c.expected);
        EXPECT_EQ(gProdPrompts.size(), c.asked ? 1u : 0u);
    }
    // Only the active pool may be typed in; the transit stock stays as it was.
    EXPECT_EQ(gElemTransitPool[kNationCzech][panzer], 0);
    gUiProdNation = kNationCzech;
    gProdPrompts.clear();
    gProdAnswers = {3};
    OnEditPoolNumber2(80000 + panzer);
    EXPECT_EQ(Utf8(gProdPrompts.at(0)), "Enter number of PzKpfw III in CZ pool");
    gEditorMode = 0;
    // An answer lies ready, so if the handler did ask outside the editor, the pool would become 5
    // and the check would fail.
    gProdAnswers = {5};
    OnEditPoolNumber2(80000 + panzer);
    EXPECT_EQ(gElemPool[kNationCzech][panzer], 3) << "outside the editor pools are not typed in";
}

// ---- The indexed walk ----

TEST_F(ProductionWorld, TheIndexedWalkGivesThePlainWalksRowsInItsOrder) {
    // Types of many nations, classes and codes with interleaved ids, some
    // with nations or codes outside the tables.
    const int nations[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 18, 29, 35, -1};
    const int codes[] = {1, 12, 101, 107, 5, 0, 119, 120, -3};
    int n = 0;
    for (int i = 0; i < 300; ++i) {
        // The two cycles of 14 nations and 9 codes share no factor, so each of the 126 pairings
        // turns up within the 300 types, at least twice.
        const int nat = nations[i % std::size(nations)], code = codes[(i * 7) % std::size(codes)];
        const std::string name = "E" + std::to_string(i);
        const int e = w.AddElemType({.name = name.c_str(), .type = 1, .nat = 1, .year = 1939 + i % 5});
        // The type is added with ordinary values and then overwritten in the table, which lets in
        // nations and codes the display tables do not know.
        gGroundElems[e].nat = int16_t(nat);
        gGroundElems[e].type = int16_t(code);
        const int a = w.AddAircraft({.name = name.c_str(), .cls = 0, .nat = 1});
        gAircraft[a].nat = int16_t(nat);
        gAircraft[a].type = uint8_t((i * 5) % 15);
        if (i % 3 == 0) {
            // Pools are indexed by nation, so a type of nation 35 or -1 puts its stock with nation
            // 1 to stay inside the table.
            w.ElemPool(nat >= 0 && nat < 30 ? nat : 1, e, 1 + i % 4);
            w.AddFactory(i % 2 ? berlin : minsk, -a, i % 4);
        }
        // Gives another share of the types a built count, so that some are listed for that alone.
        if (i % 4 == 1) gElemBuilt[nat >= 0 && nat < 30 ? nat : 1][e] = 2;
        ++n;
    }
    ASSERT_EQ(n, 300);
    for (const int side : {1, 2})
        for (const int filter : {1, 2, 6, 7, 8, 11, 12, 18, kProdAllAreas, kProdCaptured})
            for (const uint8_t editor : {0, 1})
                for (const uint8_t types : {0, 1}) {
                    SCOPED_TRACE(testing::Message()
                                 << side << " " << filter << " " << int(editor) << int(types));
                    w.SideToMove(side);
                    gEditorMode = editor;
                    gUiShowTypes = types;
                    gUiProdNation = filter;
                    // Filters the side may not use turn into all areas here; those rounds simply
                    // compare that list once more.
                    const int f = NormaliseProductionNation();
                    const ProductionTallies_s t = CountProductionTallies(f, false);
                    const std::vector<ProductionRow_s> indexed = ListProductionRows(t, f, false);
                    // The last argument asks for the plain walk over every id. Both lists are made
                    // from the same tallies, so a difference can only come from the walk.
                    const std::vector<ProductionRow_s> plain = ListProductionRows(t, f, false, true);
                    // Has to hold before the loop, which uses one index for both lists.
                    ASSERT_EQ(indexed.size(), plain.size());
                    for (size_t i = 0; i < plain.size(); ++i) {
                        EXPECT_EQ(indexed[i].kind, plain[i].kind) << i;
                        EXPECT_EQ(indexed[i].type, plain[i].type) << i;
                        EXPECT_EQ(indexed[i].line, plain[i].line) << i;
                        EXPECT_EQ(indexed[i].text, plain[i].text) << i;
                    }
                }
}

// The same on the full-size generated scenario, for both sides, every
// filter, in and out of the editor, with the production filter off and on.
TEST(ProductionFullSize, TheIndexedWalkListsThePlainWalksRows) {
    // This test does not use the fixture, so it sets up the heap and the world on its own.
    EngInitHeap(25000000);
    FixtureWorld_c world;
    BuildBigScenario(world, 1);
    const uint8_t savedTypes = gUiShowTypes;
    // Adds up the rows compared, because two empty lists would agree as well and prove nothing.
    int compared = 0;
    for (const int side : {1, 2})
        for (const int filter : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 18, kProdAllAreas, kProdCaptured})
            for (const uint8_t editor : {0, 1})
                for (const bool productionFilter : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << side << " " << filter << " " << int(editor) << " " << productionFilter);
                    gGameState.playerSide = int16_t(side);
                    gEditorMode = editor;
                    // Tied to the editor setting, so headings are tried with the editor on and
                    // plain rows with it off.
                    gUiShowTypes = editor;
                    gUiProdNation = filter;
                    const int f = NormaliseProductionNation();
                    const ProductionTallies_s t = CountProductionTallies(f, productionFilter);
                    const std::vector<ProductionRow_s> a = ListProductionRows(t, f, productionFilter),
                                                       b = ListProductionRows(t, f, productionFilter, true);
                    ASSERT_EQ(a.size(), b.size());
                    for (size_t i = 0; i < a.size(); ++i) {
                        // Stops at the first difference, as a shifted row would otherwise report
                        // every row after it.
                        ASSERT_EQ(a[i].kind, b[i].kind) << i;
                        ASSERT_EQ(a[i].type, b[i].type) << i;
                        ASSERT_EQ(a[i].line, b[i].line) << i;
                        ASSERT_EQ(a[i].pool, b[i].pool) << i;
                    }
                    compared += int(a.size());
                }
    gEditorMode = 0;
    gUiShowTypes = savedTypes;
    gUiProdNation = 0;
    // With 104 rounds this asks for about ten rows a round on average, enough to show that the
    // lists were not empty throughout.
    EXPECT_GT(compared, 1000) << "the scenario lists types";
}

} // namespace
