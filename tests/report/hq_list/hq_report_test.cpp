// The HQ list and the formation inventory on the report's small front, with
// an air command, its air base, an HQ carried by its superior and a
// construction HQ added: the row test and its filters, the support-level
// commands, the command-point margins kept for a visit, and what the
// inventory gathers from a command tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "forces/command/hq_command.h"
#include "forces/units/element_combat_class.h"
#include "report/units/unit_report_list.h"
#include "report/hq_list/formation_inventory.h"
#include "report/hq_list/hq_list_tab_screen.h"
#include "report/hq_list/hq_report_list.h"
#include "shell/map/panel_flags.h"
#include "state/records/table_access.h"
#include "tests/report/report_world.h"

namespace {

// Fixture for the HQ list and the inventory. The ids below are indexes into global tables such as
// gUnits and gAirGroups, so the tests change the world through those globals and must call
// Refill() before a changed unit shows in the rows.
class HqList : public ::testing::Test {
  protected:
    ReportWorld_s s;
    int airCmd = 0, airBase = 0, carried = 0, constr = 0, farBase = 0;
    int ju88 = 0, bombers = 0, arriving = 0, elsewhere = 0;
    // The order matters: an id has to exist before it is used, so types come before units, the air
    // command before its base and the bases before their air groups. Hexes are linked once the
    // units stand, and the first list is built last, with the filters reset.
    void SetUp() override {
        s.Build();
        const int hqType = s.w.AddObType({.suffix = "Fliegerkorps", .type = 9, .obClass = 2});
        const int baseType = s.w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
        const int constrType = s.w.AddObType({.suffix = "Bau", .type = 16, .obClass = 2});
        airCmd = s.w.AddUnit({.name = "VIII",
                              .nat = 1,
                              .x = 30,
                              .y = 20,
                              .obType = hqType,
                              .hhq = s.hq,
                              .hq = 4,
                              .airHq = true});
        airBase = s.w.AddUnit(
            {.name = "Fliegerhorst", .nat = 1, .x = 31, .y = 20, .obType = baseType, .hhq = airCmd, .hq = 5});
        // This base names no superior, so its group lies outside the air command's tree and serves
        // as the counter-example in the plane counts.
        farBase = s.w.AddUnit({.name = "Fern", .nat = 1, .x = 35, .y = 20, .obType = baseType, .hq = 5});
        // No hex is given: this HQ travels with s.hq, and its listing depends on whether that
        // superior has arrived.
        carried = s.w.AddUnit({.name = "XL", .nat = 1, .obType = s.corps, .hhq = s.hq, .hq = 4});
        constr = s.w.AddUnit(
            {.name = "Bau 1", .nat = 1, .x = 26, .y = 20, .obType = constrType, .hhq = s.hq, .hq = 6});
        ju88 = s.w.AddAircraft({.name = "Ju 88A", .cls = 4, .nat = 1});
        bombers =
            s.w.AddAirGroup({.name = "I./KG 1", .nat = 1, .aircraft = ju88, .base = airBase, .planes = 30});
        arriving = s.w.AddAirGroup(
            {.name = "II./KG 1", .nat = 1, .aircraft = ju88, .base = airBase, .planes = 20, .delay = 1});
        elsewhere =
            s.w.AddAirGroup({.name = "III./KG 1", .nat = 1, .aircraft = ju88, .base = farBase, .planes = 7});
        // The arrived group now holds 30 ready, 4 reserve and 2 damaged planes, the 36 the tests
        // expect. Counting the delayed group as well would give 56, and the far base's 43.
        gAirGroups[bombers].reserve = 4;
        gAirGroups[bombers].damaged = 2;
        s.w.LinkUnitsIntoHexes();
        ResetHqReportFilters();
        Refill();
    }
    void TearDown() override { ResetHqReportFilters(); }
    // Forces a full rebuild, command points included. Just the list flag is lowered by hand
    // afterwards; the once-per-visit test relies on the build itself having settled the
    // command-point flag.
    static void Refill() {
        gReportListDirty[kDirtyHqs] = 1;
        gReportListDirty[kDirtyHqCommandPoints] = 1;
        BuildHqReportList();
        gReportListDirty[kDirtyHqs] = 0;
    }
    // Ids are sorted so that a comparison tests which HQs are listed, whatever order the rows
    // stand in. Tests of the row order must read gHqReportRows directly.
    static std::vector<int> Listed() {
        std::vector<int> ids;
        for (int row = 0; row < gUnitCount; ++row)
            if (IsHqRowListed(row)) ids.push_back(gHqReportRows[row].unitId);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Searches by unit id because sorting moves rows away from their slots. The result refers into
    // the live table, so a later refill or sort can change what it shows; an id that is not found
    // yields row 0.
    static const HqReportRow_s& RowOf(int unit) {
        for (int row = 0; row < gUnitCount; ++row)
            if (gHqReportRows[row].unitId == unit) return gHqReportRows[row];
        return gHqReportRows[0];
    }
    // The HQs expected with no filter set, sorted to match Listed(). The two air bases are left
    // out on purpose.
    std::vector<int> All() const {
        std::vector<int> ids = {s.hq, s.subHq, airCmd, carried, constr};
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Rebuilds the Units tab's rows in slot order and marks an HQ's command.
    static void MarkCommandOf(int hq) {
        ClearUnitSortState();
        gUnitFilters.hqUnit = 0;
        ReportWorld_s::Rebuild();
        // Called for its marking, the totals being dropped. GatherInventory() takes no HQ, so this
        // mark is how it learns whose command to count, and the rows must be rebuilt before it is
        // set.
        GetHqCommandTotals(hq, true);
    }
};

TEST_F(HqList, ListsTheSidesHqsButNoAirBase) {
    EXPECT_EQ(Listed(), All());
    EXPECT_EQ(RowOf(airCmd).kind, kHqKindAirCommand);
    EXPECT_EQ(RowOf(airCmd).cpMargin, kNoCpMargin) << "an air command shows no margin";
    EXPECT_EQ(RowOf(constr).cpMargin, kNoCpMargin);
    EXPECT_NE(RowOf(s.hq).cpMargin, kNoCpMargin);
    EXPECT_EQ(RowOf(airBase).unit.name[0], 0) << "an air base's row stays empty";
    // The carried HQ goes with its superior: not listed once the superior
    // has not arrived.
    gUnits[s.hq].delay = 2;
    // s.subHq also answers to s.hq yet stays listed below, so having a delayed superior is not
    // enough to hide an HQ; being carried by it is.
    Refill();
    const std::vector<int> listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), carried), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), s.hq), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), s.subHq), 1);
    // The other side sees its own.
    gUnits[s.hq].delay = 0;
    // The delay is undone first, so that the empty list can come from the change of side alone.
    gGameState.playerSide = 2;
    Refill();
    EXPECT_TRUE(Listed().empty());
}

TEST_F(HqList, TheAirCommandCountsThePlanesOfItsAirBases) {
    const HqReportRow_s& r = RowOf(airCmd);
    EXPECT_EQ(int64_t(r.planesA) + r.planesB + r.planesC, 36)
        << "ready, reserve and damaged of the arrived group";
}

TEST_F(HqList, FiltersByNationSuperiorAndKind) {
    gHqFilters.nation = 3;
    EXPECT_TRUE(Listed().empty());
    gHqFilters.nation = 0;
    // The filter takes the superior of the HQ passed in, not that HQ itself: passing s.subHq
    // selects s.hq. The superior then drops out of its own list, and a second call with the same
    // superior clears the filter.
    ToggleHqHhqFilter(s.subHq);
    EXPECT_EQ(gHqFilters.hhqFilter, s.hq);
    std::vector<int> under = {s.subHq, airCmd, carried, constr};
    std::sort(under.begin(), under.end());
    EXPECT_EQ(Listed(), under);
    ToggleHqHhqFilter(s.subHq);
    EXPECT_EQ(gHqFilters.hhqFilter, 0);

    // One run of clicks on the kind filter from its default state, the HQs then listed, and
    // whether the "none" flag must end up set.
    struct Case_s {
        std::vector<int> clicks;
        std::vector<int> listed;
        bool none;
    };
    std::vector<int> corpsOnly = {s.hq, s.subHq, carried};
    std::sort(corpsOnly.begin(), corpsOnly.end());
    // By default every kind here shows, so a click on 4 takes the corps HQs away and leaves airCmd
    // and constr. After "none" a click adds a kind instead, and clicking the last one off again
    // brings "none" back. The air command was added with level 4 but counts as kind 7, so 4 alone
    // does not list it.
    const Case_s cases[] = {
        {{kHqKindNone}, {}, true},
        {{kHqKindNone, 4}, corpsOnly, false},
        {{kHqKindNone, 4, 4}, {}, true},
        {{kHqKindNone, 4, 7}, {s.hq, s.subHq, airCmd, carried}, false},
        {{4}, {airCmd, constr}, false},
        {{kHqKindAll}, All(), false},
        {{kHqKindNone, kHqKindAll}, All(), false},
        {{kHqKindNone, 6}, {constr}, false},
    };
    for (const Case_s& c : cases) {
        gHqFilters = HqReportFilters_s{};
        for (int k : c.clicks)
            ToggleHqKindFilter(k);
        std::vector<int> want = c.listed;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Listed(), want) << "clicks: " << c.clicks.size();
        EXPECT_EQ(gHqFilters.kindFlags[kHqKindNone] != 0, c.none) << "clicks: " << c.clicks.size();
    }
    // "ALL" leaves kind 5 out.
    gHqFilters = HqReportFilters_s{};
    ToggleHqKindFilter(kHqKindNone);
    ToggleHqKindFilter(kHqKindAll);
    EXPECT_EQ(gHqFilters.kindFlags[5], 0);
}

TEST_F(HqList, SupportLevelsOutsideTheirRangeAreRefused) {
    gUnits[s.hq].combatSupport = 3;
    // The starting level 3 makes a refused call visible, as the old value has to survive. -1 is
    // still accepted below, so the lower limit lies between -2 and -1.
    for (int32_t bad : {10, -2, 99}) {
        SetHqSupportLevel(s.hq, bad);
        EXPECT_EQ(gUnits[s.hq].combatSupport, 3) << bad;
    }
    SetHqSupportLevel(s.hq, -1);
    EXPECT_EQ(gUnits[s.hq].combatSupport, -1);
    // The mass command: only listed HQs of levels 1 to 4.
    gHqFilters = HqReportFilters_s{};
    // Leaves kinds 6 and 7 listed, that is constr and airCmd. The construction HQ is therefore
    // passed over for its level and s.hq for not being listed, which tests the two conditions
    // apart.
    ToggleHqKindFilter(kHqKindNone);
    ToggleHqKindFilter(6);
    ToggleHqKindFilter(7);
    gUnits[constr].combatSupport = 0;
    SetListedHqsSupportLevelTo(5);
    EXPECT_EQ(gUnits[airCmd].combatSupport, 5);
    EXPECT_EQ(gUnits[constr].combatSupport, 0) << "a construction HQ has no support level";
    EXPECT_EQ(gUnits[s.hq].combatSupport, -1) << "not listed";
    SetListedHqsSupportLevelTo(10);
    EXPECT_EQ(gUnits[airCmd].combatSupport, 5);
}

TEST_F(HqList, CommandPointsAreCountedOncePerVisit) {
    // The zeroed array is a probe: a nonzero entry after a build shows that the points were
    // counted again, and zeros show that they were not.
    std::fill(std::begin(gHqCommandPoints), std::end(gHqCommandPoints), 0);
    Refill();
    EXPECT_NE(gHqCommandPoints[s.hq], 0) << "the first build of a visit counts";
    std::vector<int32_t> margins;
    for (int id : All())
        margins.push_back(RowOf(id).cpMargin);
    // Within the visit: a support level change and re-sorts reuse them.
    std::fill(std::begin(gHqCommandPoints), std::end(gHqCommandPoints), 0);
    SetHqSupportLevel(s.hq, 7);
    // Three calls on one column go through ascending and descending back to slot order. The third
    // cannot be done by sorting, so it marks the list dirty and the next build restores the slots.
    CycleHqSortState(13);
    CycleHqSortState(13);
    CycleHqSortState(13);
    EXPECT_EQ(gReportListDirty[kDirtyHqs], 1) << "back to slot order refills";
    BuildHqReportList();
    EXPECT_TRUE(std::all_of(std::begin(gHqCommandPoints), std::end(gHqCommandPoints),
                            [](int32_t v) { return v == 0; }));
    EXPECT_EQ(RowOf(s.hq).unit.combatSupport, 7) << "the new level shows";
    std::vector<int32_t> again;
    for (int id : All())
        again.push_back(RowOf(id).cpMargin);
    // The margins survive a refill made while gHqCommandPoints holds zeros, so a build within a
    // visit must not derive them from that array.
    EXPECT_EQ(again, margins);
    // A new visit counts again.
    MarkAllReportListsDirty();
    BuildHqReportList();
    EXPECT_NE(gHqCommandPoints[s.hq], 0);
}

TEST_F(HqList, SortsByAColumnAndBackToSlotOrder) {
    CycleHqSortState(6);
    CycleHqSortState(6);
    std::vector<int32_t> men;
    // Walks the rows as they stand, since Listed() would sort by id and hide the order under test.
    for (int row = 0; row < gUnitCount; ++row)
        if (IsHqRowListed(row)) men.push_back(gHqReportRows[row].men);
    EXPECT_TRUE(std::is_sorted(men.rbegin(), men.rend())) << "descending";
    // Equal values would also pass the check for descending order, so the two ends have to differ.
    EXPECT_GT(men.front(), men.back());
    CycleHqSortState(6);
    BuildHqReportList();
    for (int row = 0; row < gUnitCount; ++row)
        EXPECT_EQ(gHqReportRows[row].unitId, row);
}

// --- The formation inventory --------------------------------------------------

TEST_F(HqList, InventoryOfAnInfantryCommandHasNoArmour) {
    MarkCommandOf(s.subHq);
    InventoryCounts_s c;
    GatherInventory(kInventoryAfv, c);
    EXPECT_EQ(c.GrandTotal(), 0);
    GatherInventory(kInventoryInfantry, c);
    EXPECT_GT(c.readyTotal, 0);
    // The ready array is indexed by element id. One entry equal to the whole total proves that no
    // other element was counted.
    EXPECT_EQ(c.ready[size_t(s.squad)], c.readyTotal) << "only the rifle squads of the 13th and LI";
}

TEST_F(HqList, InventoryGroupsHoldTheSumOfTheirTypes) {
    // The damage is set before the command is marked, because marking rebuilds the rows from the
    // units.
    gUnits[s.panzer].sqd[0].dam = 3;
    MarkCommandOf(s.hq);
    InventoryCounts_s c;
    GatherInventory(kInventoryAfv, c);
    EXPECT_GT(c.ready[size_t(s.tank)], 0);
    EXPECT_EQ(c.damaged[size_t(s.tank)], 3);
    // The grouped arrays are indexed by the element's type code, not its id. Group and element
    // agree here because the tank is the one AFV counted under that code.
    const int code = GroundElemAt(s.tank).type;
    EXPECT_EQ(c.readyByCode[size_t(code)], c.ready[size_t(s.tank)]);
    EXPECT_EQ(c.damagedByCode[size_t(code)], 3);
    EXPECT_EQ(c.GrandTotal(), c.ready[size_t(s.tank)] + 3);
    // Folding changes the lines, not the counts.
    ResetInventoryState(kInventoryAfv);
    InventoryCounts_s folded;
    GatherInventory(kInventoryAfv, folded);
    EXPECT_EQ(folded.readyByCode, c.readyByCode);
    // Guns and infantry split the rest; nothing counts twice.
    InventoryCounts_s guns, inf;
    GatherInventory(kInventoryGun, guns);
    GatherInventory(kInventoryInfantry, inf);
    EXPECT_GT(guns.readyTotal, 0);
    EXPECT_EQ(guns.ready[size_t(s.squad)], 0);
    EXPECT_EQ(inf.ready[size_t(s.gun)], 0);
    EXPECT_EQ(inf.ready[size_t(s.tank)], 0);
}

TEST_F(HqList, InventoryCountsOnlyArrivedGroupsAtBasesOfTheCommand) {
    MarkCommandOf(airCmd);
    InventoryCounts_s c;
    GatherInventory(kInventoryAircraft, c);
    EXPECT_EQ(c.planesReady[size_t(ju88)], 30) << "the arriving group and the far base's are left out";
    EXPECT_EQ(c.planesReserve[size_t(ju88)], 4);
    EXPECT_EQ(c.planesDamaged[size_t(ju88)], 2);
    // Class totals are indexed by the aircraft's class, 4 for the Ju 88A as added in SetUp().
    EXPECT_EQ(c.classReady[4], 30);
    EXPECT_EQ(c.GrandTotal(), 36);
    // Ground categories count no planes.
    GatherInventory(kInventoryAfv, c);
    // The same counts object held 36 planes a moment ago, so a zero total also shows that
    // gathering starts afresh rather than adding to what is there.
    EXPECT_EQ(c.GrandTotal(), 0);
}

TEST_F(HqList, InfantryLeavesOutItsTwoExcludedTypes) {
    for (int id : {1474, 1475})
        EXPECT_FALSE(ElementInInventoryCategory(id, kInventoryInfantry)) << id;
    EXPECT_TRUE(ElementInInventoryCategory(s.squad, kInventoryInfantry));
    EXPECT_FALSE(ElementInInventoryCategory(s.squad, kInventoryGun));
    EXPECT_TRUE(ElementInInventoryCategory(s.gun, kInventoryGun));
    EXPECT_TRUE(ElementInInventoryCategory(s.tank, kInventoryAfv));
    EXPECT_FALSE(ElementInInventoryCategory(s.tank, kInventoryAircraft));
}

TEST_F(HqList, LeaderCellShowsThatLeaderOnTheMap) {
    const int leader = s.w.AddLeader({.name = "Geyr", .fname = "L.", .nat = 1});
    gUnits[s.hq].leader = int16_t(leader);
    Refill();
    int row = -1;
    // The click handler is given a row, not a unit id, so the HQ's current row is looked up after
    // the refill.
    for (int r = 0; r < gUnitCount; ++r)
        if (gHqReportRows[r].unitId == s.hq) row = r;
    ASSERT_GE(row, 0);
    gUiSelectedLeader = 0;
    // Both panels are opened beforehand, so that finding them closed afterwards proves the handler
    // closed them.
    gUiAirUnitOpen = gUiElementOpen = 1;
    // The handler's argument is the row plus 60000, so row 12 would arrive as 60012.
    OnHqRowLeader(60000 + row);
    EXPECT_EQ(gUiSelectedUnit, s.hq);
    EXPECT_EQ(gUiSelectedLeader, leader) << "the leader panel shows the HQ's leader";
    EXPECT_EQ(gUiLeaderOpen, 1);
    EXPECT_EQ(gUiAirUnitOpen, 0) << "no panel stands in front of the leader's";
    EXPECT_EQ(gUiElementOpen, 0);
    EXPECT_EQ(std::pair(gUiSelHexX, gUiSelHexY), std::pair(20, 20));
}

} // namespace
