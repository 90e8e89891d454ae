// The Ground Elem tab's edits: every field's prompt at its limits and past
// them, the dates held to September 1945, the import settings taken from
// another element, the texts the values show, and the factory sites of an
// element with its predecessors (memoised, against the plain recursion on
// chains that branch, run long and loop).
#include "editor/elements/element_edits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "forces/units/equipment_rules.h"
#include "state/settings/editor_flags.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// The tests call the element edits directly, without a screen, and read the result back from the
// global element tables or through the edits' own getters. SetUp gives each test one armoured
// element, e, with a known nation and known dates, and the tests change its record in place before
// calling an edit. An edit reports acceptance by its return value, so most checks pair that value
// with the stored one. The factory tests add elements linked by their factory successor and
// compare the count with a slow recursion that serves as the reference.
constexpr int kTank = 13, kRifle = 1, kFactoryCode = 101;

class ElementEdits : public ::testing::Test {
  protected:
    // The world fills global tables, so gGroundElems[e] is the record behind the id that SetUp
    // stores in e.
    FixtureWorld_c w;
    int e = 0;
    void SetUp() override {
        w.Clear();
        // Later tests lean on these dates: both years lie before 1945, so months up to 12 are free
        // until a test moves a year.
        e = Elem("Panzer", kTank, 1, 1941, 6, 1943, 6);
    }
    // The tables outlive the fixture object, so they are emptied here, or the next test would find
    // this one's elements.
    void TearDown() override { ClearScenarioData(); }
    int Elem(const char* name, int code, int nat, int year, int month, int last, int lastMonth) {
        return w.AddElemType({.name = name,
                              .type = code,
                              .nat = nat,
                              .year = year,
                              .month = month,
                              .last = last,
                              .lastMonth = lastMonth});
    }
    // An element whose factory successor is next.
    int Before(int next, const char* name = "E") {
        const int id = Elem(name, kTank, 1, 1941, 6, 1945, 9);
        // The successor is stored one higher than its id, so next = 7 is stored as 8. That leaves
        // 1 for an explicit none and 0 for a successor derived from the ordinary upgrade.
        gGroundElems[id].factoryUpgrade = int16_t(next + 1);
        return id;
    }
};

// Each 16-bit character is cut to one byte, which is right only for ASCII text such as the labels
// expected here.
std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}

// Each field takes a value inside its limits and both limits, and refuses
// one past either (the field keeps what it had).
TEST_F(ElementEdits, EachFieldTakesItsLimitsAndRefusesPastThem) {
    // The limits are held in 64 bits so that one below -32768 is really -32769 and does not wrap
    // round.
    constexpr int64_t i16lo = std::numeric_limits<int16_t>::min(),
                      i16hi = std::numeric_limits<int16_t>::max();
    // The order of the date rows matters. The first year is left at 1942 and the last year at
    // 1944, so month 12 can be read back unchanged; with a year left at 1945 it would come back as
    // 9.
    const struct {
        ElementField_e field;
        int64_t lo, inside, hi;
    } cases[] = {
        {kElemFirstYear, 1920, 1942, 1945},  {kElemFirstMonth, 1, 7, 12},
        {kElemLastYear, 1920, 1944, 1945},   {kElemLastMonth, 1, 3, 12},
        {kElemLoadCost, i16lo, 12, i16hi},   {kElemFuelUse, i16lo, 3, i16hi},
        {kElemSupplyUse, i16lo, 4, i16hi},   {kElemReliability, i16lo, 90, i16hi},
        {kElemMen, i16lo, 10, i16hi},        {kElemBuildFlags, 0, 1, 2},
        {kElemSpeed, i16lo, 30, i16hi},      {kElemBuildCost, i16lo, 40, i16hi},
        {kElemSize, i16lo, 5, i16hi},        {kElemBuildLimit, 0, 10, 255},
        {kElemStartLimit, 0, 3, 255},        {kElemExpansionRate, 0, 2, 255},
        {kElemFrontArmor, 0, 80, 65535},     {kElemInitialBuild, 0, 20, i16hi},
        {kElemSideArmor, 0, 30, 65535},      {kElemTurnBuildLimit, 0, 5, i16hi},
        {kElemTurnBuildPct, 0, 50, 100},     {kElemTopArmor, 0, 10, 65535},
        {kElemScrapType, 0, 3, 255},         {kElemMinImport, 0, 5, i16hi},
        {kElemMaxImport, -9999, -20, i16hi}, {kElemImportCost, i16lo, 7, i16hi},
        {kElemImportPct, 0, 40, 100},        {kElemPhoto, i16lo, 3, i16hi},
        {kElemSymbol, i16lo, 4, i16hi},      {kElemUpdateToe, 0, 1, 1},
    };
    static_assert(std::size(cases) == kElemFieldCount, "every field has a row");
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.field));
        // The inside value goes last, so the refusals below start from a value that is neither
        // limit. A field that clamped would then show up: the first year must still be 1942 after
        // 1919 and 1946, not 1920 or 1945.
        for (int64_t v : {c.lo, c.hi, c.inside}) {
            EXPECT_TRUE(SetElementField(e, c.field, v));
            EXPECT_EQ(ElementFieldValue(e, c.field), v);
        }
        // For the fields that start at 0 this tries -1, which would turn into a large positive
        // number if it were cut to an unsigned field before the range check.
        EXPECT_FALSE(SetElementField(e, c.field, c.lo - 1));
        EXPECT_FALSE(SetElementField(e, c.field, c.hi + 1));
        EXPECT_EQ(ElementFieldValue(e, c.field), c.inside) << "a refused value leaves the field";
    }
    // Element ids outside the table take nothing.
    EXPECT_FALSE(SetElementField(kMaxGroundElems, kElemMen, 5));
    EXPECT_FALSE(SetElementField(-1, kElemMen, 5));
}

TEST_F(ElementEdits, DatesHoldTheLastMonthsOf1945ToSeptember) {
    GroundElem_s& g = gGroundElems[e];
    // The month is written straight to the record, since the test needs a late month in place
    // before the year changes.
    g.month = 11;
    // A refused year must leave the month alone too, so the range check has to come before the
    // month is lowered.
    EXPECT_FALSE(SetElementField(e, kElemFirstYear, 1946));
    EXPECT_EQ(g.year, 1941);
    EXPECT_EQ(g.month, 11);
    EXPECT_TRUE(SetElementField(e, kElemFirstYear, 1945));
    EXPECT_EQ(g.month, 9) << "1945 with first month 11 gives 9";
    // Month 12 is a valid answer, so the edit succeeds, but 1945 lowers it to 9. Month 13 further
    // down is refused outright.
    EXPECT_TRUE(SetElementField(e, kElemFirstMonth, 12));
    EXPECT_EQ(g.month, 9);
    // Each month is held by its own year: the first year is already 1945 here, yet the last month
    // may be 12 because the last year is still 1943.
    EXPECT_TRUE(SetElementField(e, kElemLastMonth, 12));
    EXPECT_EQ(g.lastMonth, 12) << "1943 keeps December";
    // Setting the year checks the month already stored, so the 12 accepted above drops to 9.
    EXPECT_TRUE(SetElementField(e, kElemLastYear, 1945));
    EXPECT_EQ(g.lastMonth, 9);
    EXPECT_FALSE(SetElementField(e, kElemLastMonth, 13));
    EXPECT_EQ(g.lastMonth, 9);
    // Only a date change moves the months: a stored November 1945 stays
    // while another field is edited.
    g.month = 11;
    g.lastMonth = 12;
    // Both years are 1945 by now, so a check run on each edit would lower the stored 11 and 12.
    EXPECT_TRUE(SetElementField(e, kElemMen, 7));
    EXPECT_EQ(g.month, 11);
    EXPECT_EQ(g.lastMonth, 12);
}

TEST_F(ElementEdits, WeaponSlotsAndPoolsTakeWhatTheirFieldsHold) {
    GroundElem_s& g = gGroundElems[e];
    // The pointers lead to the record's own arrays, so a write to the wrong column is seen without
    // relying on a getter.
    const struct {
        ElementWeaponColumn_e column;
        int16_t* field;
    } columns[] = {{kWeaponNumber, g.wpnNum},
                   {kWeaponRof, g.wpnRof},
                   {kWeaponAccuracy, g.wpnAcc},
                   {kWeaponAmmo, g.wpnAmmo}};
    for (const auto& c : columns) {
        // The first and last slots get opposite limits, so a write that lands in the wrong slot
        // cannot pass unnoticed.
        EXPECT_TRUE(SetElementWeaponValue(e, 9, c.column, 32767));
        EXPECT_EQ(c.field[9], 32767);
        EXPECT_TRUE(SetElementWeaponValue(e, 0, c.column, -32768));
        EXPECT_EQ(c.field[0], -32768);
        // Cut to 16 bits, 32768 would become -32768, so the 32767 found in slot 9 afterwards shows
        // that nothing was written.
        EXPECT_FALSE(SetElementWeaponValue(e, 9, c.column, 32768)) << "no low bits kept";
        EXPECT_FALSE(SetElementWeaponValue(e, 0, c.column, -32769));
        EXPECT_EQ(c.field[9], 32767);
        EXPECT_FALSE(SetElementWeaponValue(e, 10, c.column, 1)) << "slot 10 is past the record";
        EXPECT_FALSE(SetElementWeaponValue(e, -1, c.column, 1));
    }
    // The pool table is indexed by nation first and element second, while the edit takes the
    // element first.
    EXPECT_TRUE(SetElementPool(e, 1, 250));
    EXPECT_EQ(gElemPool[1][e], 250);
    EXPECT_TRUE(SetElementPool(e, 12, -3));
    EXPECT_EQ(gElemPool[12][e], -3);
    EXPECT_FALSE(SetElementPool(e, kPoolNationCount, 1)) << "a nation past the pools";
    // The low 32 bits of this value are all zero, so a store that cut it would leave 0 in place of
    // 250.
    EXPECT_FALSE(SetElementPool(e, 1, int64_t(1) << 32));
    EXPECT_EQ(gElemPool[1][e], 250);
}

TEST_F(ElementEdits, ImportSettingsFollowTheTwoNations) {
    GroundElem_s& g = gGroundElems[e];
    g.buildCost = 50;
    // Fills the five settings with known values, so that a case can tell a setting that was kept
    // from one that was overwritten.
    auto set = [&](int from, int max, int cost, int min, int pct) {
        g.importFrom = int16_t(from), g.maxImport = int16_t(max), g.importCost = int16_t(cost);
        g.minImport = int16_t(min), g.importPct = uint8_t(pct);
    };
    auto expect = [&](const char* what, int from, int max, int cost, int min, int pct) {
        EXPECT_EQ(g.importFrom, from) << what;
        EXPECT_EQ(g.maxImport, max) << what;
        EXPECT_EQ(g.importCost, cost) << what;
        EXPECT_EQ(g.minImport, min) << what;
        EXPECT_EQ(g.importPct, pct) << what;
    };
    const int german = Elem("Pz38", kTank, 1, 1940, 1, 1942, 1);
    gGroundElems[german].buildCost = 21;
    // The costs are 50 and 21: the difference is 29, half of it is 14 in whole numbers, and one
    // more gives 15.
    ImportElementSettings(e, german);
    expect("same nation, armoured: half the cost difference + 1", german, -9999, 15, 1, 40);

    const int rifle = Elem("Rifle", kRifle, 1, 1940, 1, 1942, 1);
    const int oldRifle = Elem("Old rifle", kRifle, 1, 1940, 1, 1942, 1);
    gGroundElems[rifle].buildCost = 10;
    gGroundElems[oldRifle].buildCost = 13;
    // Here the source costs more: 10 - 13 is -3, and one more gives -2, so a negative import cost
    // is stored as it is.
    ImportElementSettings(rifle, oldRifle);
    EXPECT_EQ(gGroundElems[rifle].importCost, -2) << "soft: the whole difference + 1";
    EXPECT_EQ(gGroundElems[rifle].minImport, 5);
    EXPECT_EQ(gGroundElems[rifle].importPct, 80);

    const int soviet = Elem("T-34", kTank, 12, 1941, 6, 1945, 9);
    // The build cost of 50 plays no part in this case; cost and minimum are both 1.
    ImportElementSettings(e, soviet);
    expect("either nation Soviet", soviet, -9999, 1, 1, 100);

    const int italian = Elem("M13", kTank, 3, 1940, 1, 1943, 9);
    set(0, -4, 9, 9, 9);
    // Of the values set just before, only the maximum of -4 survives; the three nines become 0.
    ImportElementSettings(e, italian);
    expect("two other nations keep the maximum", italian, -4, 0, 0, 0);

    gGroundElems[german].buildCost = -32768;
    g.buildCost = 32767;
    // The difference is 32767 + 32768 = 65535, half is 32767, and one more gives 32768, which is
    // one too many for the 16-bit field.
    ImportElementSettings(e, german);
    EXPECT_EQ(g.importCost, 32767) << "a cost past the field is held at its limit";

    const int noType = Elem("Blank", 0, 1, 1940, 1, 1942, 1);
    // The invalid sources are the element itself, id 0, an element with type 0, an id just past
    // the table and a negative id. The settings are filled again before each, so that the clearing
    // can be seen.
    for (int bad : {e, 0, noType, kMaxGroundElems, -5}) {
        set(german, -9999, 5, 5, 5);
        ImportElementSettings(e, bad);
        expect("an invalid source clears all", 0, 0, 0, 0, 0);
    }
}

TEST_F(ElementEdits, TextsOfTheValues) {
    GroundElem_s& g = gGroundElems[e];
    const int next = Elem("Panther", kTank, 1, 1943, 1, 1945, 9);
    // Only the ordinary upgrade is set, so the label falls back on it and marks the id with an
    // asterisk.
    g.upgrade = int16_t(next);
    EXPECT_EQ(Narrow(ElementFactoryLabel(e)), "Factory: " + std::to_string(next) + "*")
        << "derived from the upgrade";
    // The pick takes its target and the choice of the factory upgrade from globals, so both must
    // be set before the call.
    gPickElementTarget = e;
    gPickFactoryUpgrade = 1;
    PickGroundElementNone(kTabElements);
    gPickFactoryUpgrade = 0;
    // The stored 1 is id 0 plus one. Storing 0 would bring the derived successor back, and the
    // label would show the upgrade again.
    EXPECT_EQ(g.factoryUpgrade, 1) << "NONE stores 1";
    EXPECT_EQ(Narrow(ElementFactoryLabel(e)), "Factory: 0");

    const struct {
        int value;
        const char* text;
    } scrap[] = {{0, "DEFAULT"}, {1, "1 yr(s)"}, {253, "253 yr(s)"}, {254, "INST"}, {255, "NONE"}};
    for (const auto& c : scrap) {
        g.scrapType = uint8_t(c.value);
        EXPECT_EQ(Narrow(ElementScrapText(e)), c.text);
    }
    // Zero and -9999 have names of their own; other negative numbers are limits per turn shown
    // without the sign, and positive ones are totals.
    const struct {
        int value;
        const char* text;
    } imports[] = {{0, "NONE"}, {-9999, "ANY"}, {-25, "25/t"}, {300, "300"}};
    for (const auto& c : imports) {
        g.maxImport = int16_t(c.value);
        EXPECT_EQ(Narrow(ElementMaxImportText(e)), c.text);
    }
    const char* flags[] = {"NONE", "NO AUTO-BUILD", "LEND-LEASE"};
    for (int v = 0; v < 3; ++v) {
        g.disallowBuild = uint8_t(v);
        EXPECT_EQ(Narrow(ElementBuildFlagsText(e)), flags[v]);
    }
    // The code is written to the record directly, because the edit itself accepts only 0 to 2.
    g.disallowBuild = 7;
    EXPECT_EQ(Narrow(ElementBuildFlagsText(e)), "7") << "a stored code outside the names shows its number";

    g.turnBuildLimit = 0;
    EXPECT_EQ(Narrow(ElementTurnBuildLimitText(e)), "NONE");
    g.turnBuildLimit = 12;
    EXPECT_EQ(Narrow(ElementTurnBuildLimitText(e)), "12/t");
    g.turnBuildPct = 0;
    EXPECT_EQ(Narrow(ElementTurnBuildPctText(e)), "DEFAULT (100%)") << "an armoured type's 101 shows as 100";
    g.turnBuildPct = 35;
    EXPECT_EQ(Narrow(ElementTurnBuildPctText(e)), "35%");
    g.importPct = 0;
    EXPECT_EQ(Narrow(ElementImportPctText(e)), "STD");
    g.importPct = 40;
    EXPECT_EQ(Narrow(ElementImportPctText(e)), "40%");

    const int american = Elem("Sherman", kTank, 13, 1942, 1, 1945, 9);
    // Zero, negative ids and ids past the table give the bare number, without a lookup of name or
    // nation.
    EXPECT_EQ(Narrow(ElementRefText(0)), "0");
    EXPECT_EQ(Narrow(ElementRefText(-3)), "-3");
    EXPECT_EQ(Narrow(ElementRefText(next)), std::to_string(next) + "  Panther (GE)");
    EXPECT_EQ(Narrow(ElementRefText(american)), std::to_string(american) + "  Sherman ()");
    EXPECT_EQ(Narrow(ElementRefText(kMaxGroundElems)), std::to_string(kMaxGroundElems));

    // Both elements have nation 0, so the type code alone decides which of them is shown.
    const int plant = Elem("Tank plant", kFactoryCode, 0, 1941, 6, 1945, 9);
    const int blank = Elem("Unused", kTank, 0, 1941, 6, 1945, 9);
    EXPECT_TRUE(ElementIsShown(plant)) << "a production code without a nation";
    EXPECT_FALSE(ElementIsShown(blank));
    EXPECT_TRUE(ElementIsShown(e));
}

// Factory slots of the element and its predecessors: slots, not factory
// sizes; up to 19 upgrade steps back; counted again on every path.
TEST_F(ElementEdits, FactorySitesCountPredecessorsUpTo19StepsBack) {
    const int city = w.AddCity("Works", 5, 5, 1, 1);
    const int city2 = w.AddCity("Other works", 6, 5, 1, 1);
    // A chain of 25: each element the factory successor of the one before.
    int chain[25];
    chain[24] = Elem("Head", kTank, 1, 1941, 6, 1945, 9);
    // The chain is built from its head backwards, because each element needs the id of its
    // successor when it is made.
    for (int i = 23; i >= 0; --i)
        chain[i] = Before(chain[i + 1]);
    for (int i = 0; i < 25; ++i)
        w.AddFactory(w.AddCity("Plant", 10 + i, 5, 1, 1), chain[i], 30);
    // Depths 0 to 19 cover chain[24] down to chain[5], one slot each; chain[4] to chain[0] are too
    // far back.
    EXPECT_EQ(CountElementFactorySites(chain[24], 0), 20) << "itself and 19 steps back";
    EXPECT_EQ(CountElementFactorySites(chain[9], 0), 10) << "9 steps back, all counted";
    // A start at depth 15 leaves depths 15 to 19, which are chain[24] down to chain[20].
    EXPECT_EQ(CountElementFactorySites(chain[24], 15), 5) << "deeper starts see fewer steps";
    w.AddFactory(city2, chain[24], 1);
    EXPECT_EQ(CountElementFactorySites(chain[24], 0), 21) << "a slot, not its size";

    // A loop of two that both make each other.
    const int a = Elem("A", kTank, 1, 1941, 6, 1945, 9);
    const int b = Before(a, "B");
    // Closes the loop, which only the depth limit can end.
    gGroundElems[a].factoryUpgrade = int16_t(b + 1);
    w.AddFactory(city2, a, 2);
    w.AddFactory(city2, b, 2);
    w.AddFactory(city2, b, 2);
    // Branches: three predecessors of c, each with two of their own.
    const int c = Elem("C", kTank, 1, 1941, 6, 1945, 9);
    // Each of the three predecessors has a slot of its own and two predecessors, of which one has
    // a slot and the other none. That makes 3 * (1 + 1) = 6.
    for (int i = 0; i < 3; ++i) {
        const int p = Before(c);
        w.AddFactory(city, p, 1);
        Before(p);
        w.AddFactory(city2, Before(p), 1);
    }
    // The ids cover the loop, the branches, both ends of the chain, an element without
    // predecessors and id 0, each from both ends of the depth range.
    for (int id : {a, b, c, chain[24], chain[0], e, 0}) {
        SCOPED_TRACE(id);
        for (int depth : {0, 1, 18, 19})
            EXPECT_EQ(CountElementFactorySites(id, depth), CountElementFactorySitesPlain(id, depth));
    }
    // The 20 depths alternate between a and b, so each is met ten times, and repeats are counted,
    // not dropped.
    EXPECT_EQ(CountElementFactorySites(a, 0), 10 * 1 + 10 * 2) << "a's one slot and b's two, ten times each";
    EXPECT_EQ(CountElementFactorySites(c, 0), 6);
    EXPECT_EQ(CountElementFactorySites(0, 0), 0) << "none is no element's successor";
    // Depth 20 is already past the last step, so not even slots of the element itself would count.
    EXPECT_EQ(CountElementFactorySites(c, 20), 0);
}

} // namespace
