// The rows of the Units tab: the sort columns and the header cycle, the
// command trees against the plain rescanning walk, the distances and the
// cells that compress a value.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/text/text_conv.h"
#include "report/units/unit_tree_rescan.h"
#include "report/units/units_tab_screen.h"
#include "state/queries/unit_categories.h"
#include "tests/report/report_world.h"
#include "tools/sample/sample_data.h"

namespace {

// The tests share one pattern: change the global unit or sort tables, call Rebuild so that the
// rows pick the change up, then read gUnitReportRows. SetUp builds the small front anew, so
// changes to its units do not carry over to the next test.
class UnitRows : public ::testing::Test {
  protected:
    ReportWorld_s s;
    void SetUp() override { s.Build(); }
    // The filters are globals that outlive the fixture object, so they are reset here and not left
    // for the next test.
    void TearDown() override { ResetUnitReportFilters(); }
    // The unit ids of the named rows in row order.
    static std::vector<int> Order() {
        std::vector<int> ids;
        // Row numbers change with the sort, so a caller that wants a unit's row again goes through
        // RowOf. The scan stops at gUnitCount and leaves out unnamed rows, which may stand between
        // named ones.
        for (int row = 0; row < gUnitCount; ++row)
            if (gUnitReportRows[row].unit.name[0] != 0) ids.push_back(gUnitReportRows[row].unitId);
        return ids;
    }
    // Goes through the same handler as a real header, whose ids are 10000 plus the column.
    static void Click(int column) { OnUnitColumnHeader(10000 + column); }
};

// For each column the expected key is written out here and checked against the order of the rows.
// Neighbouring named rows must not go against the direction, and equal keys must keep rising unit
// ids whether the sort is ascending or descending.
TEST_F(UnitRows, EverySortColumnAscendingAndDescending) {
    using Key = std::function<int64_t(const UnitReportRow_s&)>;
    struct Case {
        int column;
        Key key;
    };
    // A vector and not a fixed array, because the supply-phase columns are appended from a table
    // further down.
    std::vector<Case> cases = {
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
             // Units that are not HQs of level 1 to 4 get -2. The setup gives combat support from
             // -1 to 4, so -2 keeps them apart from an HQ with -1.
             return int64_t(r.unit.hq >= 1 && r.unit.hq <= 4 ? r.unit.combatSupport : -2);
         }},
        {27, [](const UnitReportRow_s& r) { return int64_t(r.unit.frozen); }},
        {28,
         [](const UnitReportRow_s& r) {
             // Supply as a percentage of need, cut to a whole number and capped at 999. Without
             // need the key is -1, so such units come before those with 0 percent when ascending.
             return int64_t(
                 r.unit.sNeed <= 0 ? -1 : std::min<int64_t>(999, int64_t(r.unit.sup) * 100 / r.unit.sNeed));
         }},
        {32, [](const UnitReportRow_s& r) { return int64_t(r.unit.sup); }},
        {44, [](const UnitReportRow_s& r) { return int64_t(r.rangeToHq); }},
        {52, [](const UnitReportRow_s& r) { return int64_t(RowAux(r, 0)); }},
        {77, [](const UnitReportRow_s& r) { return int64_t(r.arrivalDelay); }},
        {11, [](const UnitReportRow_s& r) { return int64_t(r.avgExperience); }},
        {12, [](const UnitReportRow_s& r) { return int64_t(r.avgFatigue); }},
        {14, [](const UnitReportRow_s& r) { return int64_t(r.cv); }},
        {17, [](const UnitReportRow_s& r) { return int64_t(r.unit.won); }},
        {18, [](const UnitReportRow_s& r) { return int64_t(r.unit.lost); }},
        {24, [](const UnitReportRow_s& r) { return int64_t(r.unit.maxTOE); }},
        {29,
         [](const UnitReportRow_s& r) {
             // Unit 1 has 3500 fuel for a need of 3100, which gives 112. As with supply, 64-bit
             // arithmetic keeps the multiplication by 100 from overflowing.
             return int64_t(
                 r.unit.fNeed <= 0 ? -1 : std::min<int64_t>(999, int64_t(r.unit.fuel) * 100 / r.unit.fNeed));
         }},
        {30,
         [](const UnitReportRow_s& r) {
             // Unit 1 has 3600 ammunition for a need of 5850, so its key is 61, the fraction being
             // dropped.
             return int64_t(
                 r.unit.aNeed <= 0 ? -1 : std::min<int64_t>(999, int64_t(r.unit.ammo) * 100 / r.unit.aNeed));
         }},
        {31,
         [](const UnitReportRow_s& r) {
             // Unit 2 has 5 trucks for a need of 7 and gets 71. Unit 1 has no need in this setup
             // and gets -1 although it has 9 trucks.
             return int64_t(
                 r.unit.vNeed <= 0 ? -1 : std::min<int64_t>(999, int64_t(r.unit.truck) * 100 / r.unit.vNeed));
         }},
        {33, [](const UnitReportRow_s& r) { return int64_t(r.unit.sNeed); }},
        {34, [](const UnitReportRow_s& r) { return int64_t(r.unit.fuel); }},
        {35, [](const UnitReportRow_s& r) { return int64_t(r.unit.fNeed); }},
        {36, [](const UnitReportRow_s& r) { return int64_t(r.unit.ammo); }},
        {37, [](const UnitReportRow_s& r) { return int64_t(r.unit.aNeed); }},
        {38, [](const UnitReportRow_s& r) { return int64_t(r.unit.truck); }},
        {39, [](const UnitReportRow_s& r) { return int64_t(r.unit.vNeed); }},
        {40, [](const UnitReportRow_s& r) { return int64_t(r.supplyDumps); }},
        {41, [](const UnitReportRow_s& r) { return int64_t(r.fuelDumps); }},
        {42, [](const UnitReportRow_s& r) { return int64_t(r.rangeToRail); }},
        {43, [](const UnitReportRow_s& r) { return int64_t(r.mpToRail); }},
        {45, [](const UnitReportRow_s& r) { return int64_t(r.mpToHq); }},
        {78, [](const UnitReportRow_s& r) { return int64_t(r.unit.withdrawTurn); }},
    };
    // The supply-phase columns and the record offset of the value each shows.
    const int kPhaseColumns[][2] = {
        {47, 88}, {48, 80},  {49, 96},  {50, 104}, {51, 8},   {52, 0},   {53, 24},
        {54, 16}, {55, 148}, {56, 140}, {57, 168}, {58, 164}, {59, 156}, {60, 208},
        {62, 92}, {63, 84},  {64, 100}, {75, 180}, {65, 12},  {66, 4},   {67, 28},
        {68, 20}, {69, 152}, {70, 144}, {71, 172}, {72, 164}, {73, 160}, {74, 212},
    };
    for (const auto& pc : kPhaseColumns) {
        // Copied into a local so that the lambda holds its own value; the stored key functions run
        // long after this loop has moved on.
        const int offset = pc[1];
        cases.push_back({pc[0], [offset](const UnitReportRow_s& r) { return int64_t(RowAux(r, offset)); }});
    }
    // Values that differ between the units, so that the orders are not the slot order.
    for (int id = 1; id <= s.attached; ++id) {
        // A falling series, so that ascending morale turns the slot order of these units round.
        gUnits[id].morale = int16_t(90 - 3 * id);
        // Repeats after five ids and so yields ties, without which the check on equal keys would
        // have little to look at.
        gUnits[id].cur = int16_t(id % 5);
        gUnits[id].frozen = uint8_t(id % 3);
        // Jumps about with the id: 7000, 3000, 10000 and 6000 for units 1 to 4.
        gUnits[id].sup = 1000 * ((id * 7) % 11);
        // The needs are zero for some units on purpose, here every fourth, so that the -1 keys are
        // sorted among real percentages.
        gUnits[id].sNeed = id % 4 == 0 ? 0 : 5000;
        gUnits[id].combatSupport = int16_t(id % 6 - 1);
        gUnitAux[id].pathMp[0] = (id * 13) % 17;
        gUnits[id].won = 300 * ((id * 5) % 7);
        gUnits[id].lost = 200 * ((id * 3) % 8);
        // Stays within 50 to 99, so the cast to uint8_t loses nothing.
        gUnits[id].maxTOE = uint8_t(50 + (id * 7) % 50);
        gUnits[id].fuel = 700 * ((id * 5) % 9);
        // The need changes with the id as well, so the order by percentage is not merely the order
        // by fuel.
        gUnits[id].fNeed = id % 3 == 0 ? 0 : 3000 + 100 * id;
        gUnits[id].ammo = 900 * ((id * 4) % 7);
        // Falls by 150 per id and remains positive up to id 39; a larger front would need another
        // formula, since a need of 0 or less turns the key into -1.
        gUnits[id].aNeed = id % 5 == 0 ? 0 : 6000 - 150 * id;
        gUnits[id].truck = (id * 9) % 13;
        gUnits[id].vNeed = id % 4 == 1 ? 0 : 5 + id % 6;
        gUnits[id].withdrawTurn = int16_t((id * 11) % 13);
        // Every 32-bit value of the supply phases differs from unit to unit
        // and from offset to offset.
        auto* aux = reinterpret_cast<uint8_t*>(&gUnitAux[id]);
        // Offset 0 is left alone, and the last value written is at 232, past the highest offset in
        // the column table, 212.
        for (int offset = 4; offset < 236; offset += 4) {
            // The results run from -5 to 17, so negative keys are sorted too. Unit 1 at offset 4
            // gets (37 + 44) % 23 - 5 = 7.
            const int32_t v = (id * 37 + offset * 11) % 23 - 5;
            // Copying bytes writes the value at a raw offset without treating that place as an
            // int32_t object.
            memcpy(aux + offset, &v, sizeof v);
        }
    }
    for (const Case& c : cases) {
        for (uint8_t state : {kSortAscending, kSortDescending}) {
            // A sort state left from the previous pass would compete with the column under test.
            ClearUnitSortState();
            gUnitSortState[c.column] = state;
            // Needed in each pass, since setting the state directly does not reorder the rows; it
            // also brings the values written above into them.
            ReportWorld_s::Rebuild();
            int64_t last = 0;
            int lastId = -1;
            bool first = true;
            for (int row = 0; row < gUnitCount; ++row) {
                const UnitReportRow_s& r = gUnitReportRows[row];
                if (r.unit.name[0] == 0) continue; // empty rows sort with the others
                const int64_t k = c.key(r);
                // The first named row has no predecessor, and comparing it with the initial 0
                // would fail for a negative key when ascending.
                if (!first) {
                    if (state == kSortAscending) {
                        EXPECT_LE(last, k) << "column " << c.column << " row " << row;
                    } else {
                        EXPECT_GE(last, k) << "column " << c.column << " row " << row;
                    }
                    if (k == last) {
                        // Holds for descending as well: a sort that merely reversed the ascending
                        // list would fail here.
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

// Two columns whose keys are not plain numbers: names, compared by their number first, and
// locations, compared by hex.
TEST_F(UnitRows, NamesAndLocationsSortNaturally) {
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
    // Turns an id into its position in the list, so the checks below can speak of before and
    // directly after.
    const auto at = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_LT(at(s.panzer), at(s.offMap));
    // Both sort by hex (20, 20), and the HQ has the lower slot, so it stays in front even though
    // the sort is descending.
    EXPECT_EQ(at(s.offMap), at(s.hq) + 1) << "equal hexes keep slot order";
}

TEST_F(UnitRows, TheHeaderCyclesNoneAscendingDescendingNone) {
    // Saved while no sort is active, to be compared as a whole after the third click.
    const std::vector<int> slots = Order();
    gUnits[s.isolated].sqd[0].num = 200; // the strongest
    gUnits[s.weak].sqd[0].num = 0;
    // The changed squads reach the men counts here. The clicks that follow need no Rebuild, as the
    // handler sorts the rows itself.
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
    // The id sent is 5, not 10005. Column 10 keeping its state shows that the id was not taken for
    // a column.
    Click(-10000 + 5); // an id outside the columns changes nothing
    EXPECT_EQ(gUnitSortState[10], kSortAscending);
}

// Checks the quick tree totals against the slow rescan, root by root, including which units belong
// to each tree. The rows must be in slot order, because the marks are compared by index.
void ExpectTreesEqualThePlainWalk(int units) {
    // Done after the caller has finished adding units and changing superiors, so that the index
    // covers the links under test.
    IndexUnitChildren();
    for (int id = 1; id < units; ++id) {
        // Type 0 is an empty slot and cannot head a tree.
        if (gUnits[id].type == 0) continue;
        std::vector<uint8_t> marks(kMaxUnits, 0);
        const TreeTotals_s plain = GetUnitStrengthTotalsByRescan(id, &marks);
        // The marks live in the shared rows, so those of the previous root have to go before the
        // next walk sets its own.
        for (UnitReportRow_s& r : gUnitReportRows)
            r.inHqTree = 0;
        const TreeTotals_s fast = GetUnitStrengthTotals(id, true);
        ASSERT_EQ(fast.men, plain.men) << id;
        ASSERT_EQ(fast.guns, plain.guns) << id;
        ASSERT_EQ(fast.afvs, plain.afvs) << id;
        // Planes are compared as one sum over the three counters, not counter by counter.
        ASSERT_EQ(fast.planesA + fast.planesB + fast.planesC, plain.planesA + plain.planesB + plain.planesC)
            << id;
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
    // Both units are also taken as roots by the helper, so the loop is entered from either side
    // and both walks have to end with the same totals.
    gUnits[s.isolated].hhq = int16_t(div); // the division and the unit name each other
    (void)reg;
    ExpectTreesEqualThePlainWalk(gUnitCount);
}

TEST(UnitRowsFullSize, CommandTreesEqualThePlainWalk) {
    FixtureWorld_c world;
    BuildBigScenario(world, 1);
    // This test has no fixture, so rows left by earlier tests are emptied before the marks are
    // compared.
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
    // A fixed large value in place of a distance; in an ascending sort it puts the unit after
    // those with a real remaining range.
    EXPECT_EQ(off.commandRangeLeft, 9999);
    const UnitReportRow_s& near = gUnitReportRows[ReportWorld_s::RowOf(s.isolated)];
    EXPECT_EQ(near.rangeToHq, 1);
    EXPECT_GE(near.mpToHq, 0);
    EXPECT_LE(near.mpToHq, 20);
    // The remaining range is the superior's range less the distance in hexes, here 4; below zero,
    // as for the far unit, the unit is out of command range.
    EXPECT_EQ(near.commandRangeLeft, 5 - 1) << "a Corps HQ commands 5 hexes";
    const UnitReportRow_s& far = gUnitReportRows[ReportWorld_s::RowOf(s.far)];
    EXPECT_EQ(far.mpToHq, kMpToHqUnreached) << "no path of 20 MP over 20 hexes";
    EXPECT_LT(far.commandRangeLeft, 0);
    // At level 3 the range depends on the second argument, 15 against 10. A level outside the
    // known ones gives 0.
    EXPECT_EQ(SuperiorCommandRange(3, 1), 15);
    EXPECT_EQ(SuperiorCommandRange(3, 2), 10);
    EXPECT_EQ(SuperiorCommandRange(5, 2), 5) << "levels 5 and 6 command as a Corps";
    EXPECT_EQ(SuperiorCommandRange(99, 1), 0);
}

// The rank is the status plus 7 when unready and 14 when weak: 5 + 7 + 14 = 26 with both. A
// partisan gets 7 once, even when weak and unready, so status 6 gives 13. HQs and units at x 0 get
// 999 and go last, while the withdrawing case goes first with -5.
TEST(UnitStatusRank, GroupsByReadinessThenStatus) {
    // Rows as the list holds them: a unit on the map at (5, 5) of slot 7.
    struct Case {
        const char* what;
        int hq, x, withdraw;
        // Ready and weak are separate flags; a unit can be both, which is why the cases combine
        // them.
        bool ready, weak, partisan;
        uint8_t status;
        int rank;
    } cases[] = {
        {"ready, no order", 0, 5, 0, true, false, false, 0, 0},
        {"ready, reserve", 0, 5, 0, true, false, false, 6, 6},
        {"unready, refit", 0, 5, 0, false, false, false, 5, 12},
        {"weak and ready", 0, 5, 0, true, true, false, 0, 14},
        {"weak and unready: both add", 0, 5, 0, false, true, false, 5, 26},
        {"weak partisan", 0, 5, 0, true, true, true, 0, 7},
        {"weak unready partisan", 0, 5, 0, false, true, true, 6, 13},
        {"withdrawing", 0, 5, 1, false, true, false, 5, -5},
        {"an HQ", 4, 5, 0, true, false, false, 0, 999},
        {"off the map", 0, 0, 0, false, true, false, 5, 999},
        {"off the board (x below 0): the status", 0, -1, 0, false, true, false, 6, 6},
    };
    for (const Case& c : cases) {
        // Starts from zeroed fields in each case, so nothing from the case before can affect the
        // rank.
        UnitReportRow_s r{};
        r.unitId = 7;
        r.unit.hq = int16_t(c.hq);
        r.unit.x = c.x;
        r.unit.y = 5;
        r.unit.withdraw = uint8_t(c.withdraw);
        r.ready = c.ready;
        r.weak = c.weak;
        r.partisan = c.partisan;
        // The status is kept in the game state by unit id and not in the row, so the slot must
        // match the unitId set above.
        gGameState.unitStatus[7] = c.status;
        EXPECT_EQ(UnitStatusRank(r), c.rank) << c.what;
    }
    // There is no fixture to undo the change to this global, so the slot is set back to 0 for
    // later tests.
    gGameState.unitStatus[7] = 0;
}

// From 1000 on, the value is divided and the rest dropped: 1000 and 1500 both read 1K+. Smaller
// and negative values are written in full.
TEST(UnitCells, CompressedNumbers) {
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1K+"}, {1500, "1K+"}, {25999, "25K+"}, {-5, "-5"}};
    for (const Case& c : cases) {
        char16_t out[20];
        FormatThousands(c.value, out, 20);
        // Builds a narrow string from the char16_t text up to its terminator, so that a mismatch
        // prints readably.
        EXPECT_EQ(std::string(out, out + std::char_traits<char16_t>::length(out)), c.text) << c.value;
    }
}

} // namespace
