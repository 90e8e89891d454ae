// The rows of the Units tab: the sort columns and the header cycle, the
// command trees against the plain rescanning walk, the distances and the
// cells that compress a value.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/text_conv.h"
#include "report/unit_tree_rescan.h"
#include "report/units_tab_screen.h"
#include "state/queries/unit_categories.h"
#include "tests/report/report_world.h"
#include "tools/sample_data.h"

namespace {

// A fresh ReportWorld_s is built before each test. The rows are derived from globals such as
// gUnits and gUnitSortState, so a test that writes to those directly calls Rebuild before it reads
// the rows again.
class UnitRows : public ::testing::Test {
  protected:
    ReportWorld_s s;
    void SetUp() override { s.Build(); }
    void TearDown() override { ResetUnitReportFilters(); }
    // The unit ids of the named rows in row order.
    static std::vector<int> Order() {
        std::vector<int> ids;
        // Sorting moves whole rows, so the id is read from the row and not taken from the row
        // number. Rows with an empty name are left out wherever the sort has put them.
        for (int row = 0; row < gUnitCount; ++row)
            if (gUnitReportRows[row].unit.name[0] != 0) ids.push_back(gUnitReportRows[row].unitId);
        return ids;
    }
    // Header ids start at 10000, so Click(6) sends 10006. A negative column gives an id below that
    // range.
    static void Click(int column) { OnUnitColumnHeader(10000 + column); }
};

// The key functions restate what a column sorts by, apart from the sort code itself, and each
// named row is compared with the named row before it. Equal keys must stay in slot order in both
// directions, so descending is not simply ascending reversed.
TEST_F(UnitRows, EverySortColumnAscendingAndDescending) {
    using Key = std::function<int64_t(const UnitReportRow_s&)>;
    struct Case {
        int column;
        Key key;
    };
    const Case cases[] = {
        {1, [](const UnitReportRow_s& r) { return int64_t(r.unit.nat); }},
        {3, [](const UnitReportRow_s& r) { return int64_t(gObTypes[r.unit.type].type); }},
        {5, [](const UnitReportRow_s& r) { return int64_t(r.commandRangeLeft); }},
        {6, [](const UnitReportRow_s& r) { return int64_t(r.menCount); }},
        {7, [](const UnitReportRow_s& r) { return int64_t(r.gunCount); }},
        {8, [](const UnitReportRow_s& r) { return int64_t(r.afvCount); }},
        {10, [](const UnitReportRow_s& r) { return int64_t(r.unit.morale); }},
        {13, [](const UnitReportRow_s& r) { return int64_t(r.unit.x > 0 ? r.unit.cur : -1); }},
        {15, [](const UnitReportRow_s& r) { return int64_t(r.toePercent); }},
        {19, [](const UnitReportRow_s& r) { return int64_t(r.unit.guards); }},
        {25,
         [](const UnitReportRow_s& r) {
             // HQ levels 1 to 4 sort by combat support. Other units share -2, one below the lowest
             // value set up here (-1), and so form one block.
             return int64_t(r.unit.hq >= 1 && r.unit.hq <= 4 ? r.unit.combatSupport : -2);
         }},
        {27, [](const UnitReportRow_s& r) { return int64_t(r.unit.frozen); }},
        {28,
         [](const UnitReportRow_s& r) {
             // A unit without need gets -1, which avoids a division by zero and sorts below 0
             // percent. Unit 1 has 7000 for a need of 5000, so its key is 140. The product is
             // taken in 64 bits before the cap of 999.
             return int64_t(
                 r.unit.sNeed <= 0 ? -1 : std::min<int64_t>(999, int64_t(r.unit.sup) * 100 / r.unit.sNeed));
         }},
        {32, [](const UnitReportRow_s& r) { return int64_t(r.unit.sup); }},
        {44, [](const UnitReportRow_s& r) { return int64_t(r.rangeToHq); }},
        {52, [](const UnitReportRow_s& r) { return int64_t(RowAux(r, 0)); }},
        {77, [](const UnitReportRow_s& r) { return int64_t(r.arrivalDelay); }},
    };
    // Values that differ between the units, so that the orders are not the slot order.
    for (int id = 1; id <= s.attached; ++id) {
        // Morale falls as the id rises, 87 for unit 1 and 84 for unit 2, so an ascending sort has
        // to reverse these units.
        gUnits[id].morale = int16_t(90 - 3 * id);
        // The value repeats after five ids, and the equal keys this gives put the slot-order check
        // to use.
        gUnits[id].cur = int16_t(id % 5);
        gUnits[id].frozen = uint8_t(id % 3);
        gUnits[id].sup = 1000 * ((id * 7) % 11);
        // Every fourth unit has no need and takes the -1 branch of column 28.
        gUnits[id].sNeed = id % 4 == 0 ? 0 : 5000;
        gUnits[id].combatSupport = int16_t(id % 6 - 1);
        gUnitAux[id].pathMp[0] = (id * 13) % 17;
    }
    for (const Case& c : cases) {
        for (uint8_t state : {kSortAscending, kSortDescending}) {
            // Without this the column of the previous case would stay set beside the new one.
            ClearUnitSortState();
            gUnitSortState[c.column] = state;
            ReportWorld_s::Rebuild();
            int64_t last = 0;
            int lastId = -1;
            // Keys can be negative, so the 0 in last is no valid lower bound. The flag skips the
            // comparison for the first named row.
            bool first = true;
            for (int row = 0; row < gUnitCount; ++row) {
                const UnitReportRow_s& r = gUnitReportRows[row];
                if (r.unit.name[0] == 0) continue; // empty rows sort with the others
                const int64_t k = c.key(r);
                if (!first) {
                    if (state == kSortAscending) {
                        EXPECT_LE(last, k) << "column " << c.column << " row " << row;
                    } else {
                        EXPECT_GE(last, k) << "column " << c.column << " row " << row;
                    }
                    if (k == last) {
                        EXPECT_LT(lastId, r.unitId) << "equal keys keep slot order, column " << c.column;
                    }
                }
                first = false;
                last = k;
                lastId = r.unitId;
            }
        }
    }
}

TEST_F(UnitRows, NamesAndLocationsSortNaturally) {
    // Column 0 compares the number in a name before its text, so 9th precedes 10th. 1st and 1st
    // Rifle have the same number, and the shorter text comes first.
    gUnitSortState[0] = kSortAscending;
    ReportWorld_s::Rebuild();
    std::vector<std::string> names;
    for (int id : Order())
        names.push_back(gUnitReportRows[ReportWorld_s::RowOf(id)].unit.name);
    // Number words first by number: 1st .. 14th; LI (51) and XXIV (24) by
    // their roman numbers, the Soviet "1st Rifle" beside "1st".
    EXPECT_EQ(names, (std::vector<std::string>{"1st", "1st Rifle", "2nd", "3rd", "4th", "5th", "6th", "8th",
                                               "9th", "10th", "11th", "12th", "13th", "14th", "XXIV", "LI"}));
    ClearUnitSortState();
    gUnitSortState[2] = kSortDescending;
    ReportWorld_s::Rebuild();
    // The unit off the map sorts by its superior's hex (20, 20).
    const std::vector<int> order = Order();
    EXPECT_EQ(order.front(), s.far);
    // The result is a position in the list; a missing id would give the size of the list.
    const auto at = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_LT(at(s.panzer), at(s.offMap));
    EXPECT_EQ(at(s.offMap), at(s.hq) + 1) << "equal hexes keep slot order";
}

TEST_F(UnitRows, TheHeaderCyclesNoneAscendingDescendingNone) {
    // Taken before a header is clicked, as the order that the third click has to restore.
    const std::vector<int> slots = Order();
    gUnits[s.isolated].sqd[0].num = 200; // the strongest
    gUnits[s.weak].sqd[0].num = 0;
    // The men counts are refreshed from the changed squads before the first click. No Rebuild
    // follows the clicks, because the header handler must reorder the rows itself.
    ReportWorld_s::Rebuild();
    Click(6);
    EXPECT_EQ(gUnitSortState[6], kSortAscending);
    Click(6);
    EXPECT_EQ(gUnitSortState[6], kSortDescending);
    EXPECT_EQ(Order().front(), s.isolated) << "clicking Men twice lists the strongest first";
    Click(6);
    EXPECT_EQ(gUnitSortState[6], kSortNone);
    EXPECT_EQ(Order(), slots) << "the third click gives slot order back";

    Click(6);
    Click(10); // another column: the first is dropped, the second ascending
    EXPECT_EQ(gUnitSortState[6], kSortNone);
    EXPECT_EQ(gUnitSortState[10], kSortAscending);
    EXPECT_EQ(ActiveSortColumn(gUnitSortState, kUnitSortColumns), 10);
    // This sends the id 5, since 10000 - 9995 = 5, which must not be taken for column 5.
    Click(-10000 + 5); // an id outside the columns changes nothing
    EXPECT_EQ(gUnitSortState[10], kSortAscending);
}

// Takes each used slot below units as the root of a tree and compares both totals and members. A
// failed ASSERT leaves this function at once, so the first differing root is the one reported.
void ExpectTreesEqualThePlainWalk(int units) {
    IndexUnitChildren();
    for (int id = 1; id < units; ++id) {
        if (gUnits[id].type == 0) continue;
        std::vector<uint8_t> marks(kMaxUnits, 0);
        const TreeTotals_s plain = GetUnitStrengthTotalsByRescan(id, &marks);
        // Marks left from the previous root would otherwise count as members of this tree.
        for (UnitReportRow_s& r : gUnitReportRows)
            r.inHqTree = 0;
        const TreeTotals_s fast = GetUnitStrengthTotals(id, true);
        ASSERT_EQ(fast.men, plain.men) << id;
        ASSERT_EQ(fast.guns, plain.guns) << id;
        ASSERT_EQ(fast.afvs, plain.afvs) << id;
        ASSERT_EQ(fast.planesA + fast.planesB + fast.planesC, plain.planesA + plain.planesB + plain.planesC)
            << id;
        // The index is both row number and unit id here, so the rows must stand in slot order when
        // this helper runs.
        for (int i = 0; i < kMaxUnits; ++i)
            ASSERT_EQ(gUnitReportRows[i].inHqTree, marks[size_t(i)]) << "tree of " << id << ", unit " << i;
    }
}

TEST_F(UnitRows, CommandTreesEqualThePlainWalk) {
    // A chain through stacking units and a loop of superiors besides.
    const int reg =
        s.w.AddUnit({.name = "15th", .nat = 1, .x = 20, .y = 21, .obType = s.art, .hhq = s.attached});
    const int div =
        s.w.AddUnit({.name = "16th", .nat = 1, .x = 21, .y = 21, .obType = s.inf, .hhq = s.isolated});
    // With the loop in place, a walk that follows attached units without noting those already
    // visited would not end.
    gUnits[s.isolated].hhq = int16_t(div); // the division and the unit name each other
    (void)reg;
    ExpectTreesEqualThePlainWalk(gUnitCount);
}

TEST(UnitRowsFullSize, CommandTreesEqualThePlainWalk) {
    FixtureWorld_c world;
    BuildBigScenario(world, 1);
    // No fixture rebuilds the rows in this test, so whatever an earlier test left in them is
    // cleared.
    for (UnitReportRow_s& r : gUnitReportRows)
        r = UnitReportRow_s{};
    ExpectTreesEqualThePlainWalk(gUnitCount);
}

TEST_F(UnitRows, DistancesToRailAndHq) {
    const UnitReportRow_s& hq = gUnitReportRows[ReportWorld_s::RowOf(s.hq)];
    EXPECT_EQ(hq.rangeToHq, kNotComputed) << "a command HQ has no distance to its superior";
    EXPECT_EQ(hq.mpToHq, kNotComputed);
    const UnitReportRow_s& off = gUnitReportRows[ReportWorld_s::RowOf(s.offMap)];
    EXPECT_EQ(off.rangeToRail, kNotComputed);
    // Off the map the remaining range is a large fixed value, not a distance, so such a unit does
    // not look out of command.
    EXPECT_EQ(off.commandRangeLeft, 9999);
    const UnitReportRow_s& near = gUnitReportRows[ReportWorld_s::RowOf(s.isolated)];
    EXPECT_EQ(near.rangeToHq, 1);
    // The movement cost is held to 0 to 20 and not to one number: a path was found within the
    // limit.
    EXPECT_GE(near.mpToHq, 0);
    EXPECT_LE(near.mpToHq, 20);
    EXPECT_EQ(near.commandRangeLeft, 5 - 1) << "a Corps HQ commands 5 hexes";
    const UnitReportRow_s& far = gUnitReportRows[ReportWorld_s::RowOf(s.far)];
    EXPECT_EQ(far.mpToHq, kMpToHqUnreached) << "no path of 20 MP over 20 hexes";
    EXPECT_LT(far.commandRangeLeft, 0);
    // The second argument counts at level 3, with 15 hexes for 1 and 10 for 2, while an unknown
    // level such as 99 gives 0.
    EXPECT_EQ(SuperiorCommandRange(3, 1), 15);
    EXPECT_EQ(SuperiorCommandRange(3, 2), 10);
    EXPECT_EQ(SuperiorCommandRange(5, 2), 5) << "levels 5 and 6 command as a Corps";
    EXPECT_EQ(SuperiorCommandRange(99, 1), 0);
}

TEST(UnitCells, CompressedNumbers) {
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1K+"}, {1500, "1K+"}, {25999, "25K+"}, {-5, "-5"}};
    for (const Case& c : cases) {
        char16_t out[20];
        FormatThousands(c.value, out, 20);
        // The text is narrowed one character at a time, which works because the expected cells are
        // plain ASCII. Thousands are cut off and not rounded, so 25999 reads 25K+.
        EXPECT_EQ(std::string(out, out + std::char_traits<char16_t>::length(out)), c.text) << c.value;
    }
}

} // namespace
