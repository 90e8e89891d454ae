// The unit display filters on a small front: each of the twenty tests of
// a row, in and out of editor mode, the type grid, the HQ filter's tree, and
// the cycling of the panel's buttons.
#include <gtest/gtest.h>

#include "report/units/units_tab_screen.h"
#include "tests/report/report_world.h"

namespace {

class UnitFilters : public ::testing::Test {
  protected:
    ReportWorld_s s;
    void SetUp() override { s.Build(); }
    void TearDown() override {
        gEditorMode = 0;
        ResetUnitReportFilters();
    }
};

TEST_F(UnitFilters, EachTestOfARowAloneOutsideTheEditor) {
    EXPECT_EQ(s.Passing(), s.OnMap()) << "the defaults show every unit of the side on the map";
    struct Case {
        const char* what;
        void (*set)(UnitFilters_s&);
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"nation Italy", [](UnitFilters_s& f) { f.nation = 3; }, {s.italian}},
        {"nation Germany", [](UnitFilters_s& f) { f.nation = 1; }, s.Without(s.OnMap(), {s.italian})},
        {"on the map", [](UnitFilters_s& f) { f.onMap = 1; }, s.OnMap()},
        {"off the map", [](UnitFilters_s& f) { f.onMap = 2; }, {}},
        {"E/G elite", [](UnitFilters_s& f) { f.eliteGuards = 2; }, {s.elite}},
        {"routed", [](UnitFilters_s& f) { f.routed = 1; }, {s.panzer}},
        {"not routed", [](UnitFilters_s& f) { f.routed = 2; }, s.Without(s.OnMap(), {s.panzer})},
        {"isolated", [](UnitFilters_s& f) { f.isolated = 1; }, {s.isolated}},
        {"not isolated", [](UnitFilters_s& f) { f.isolated = 2; }, s.Without(s.OnMap(), {s.isolated})},
        {"depleted", [](UnitFilters_s& f) { f.depleted = 1; }, {s.weak}},
        {"undepleted", [](UnitFilters_s& f) { f.depleted = 2; },
         s.Without(s.OnMap(), {s.weak, s.hq, s.subHq})},
        {"unready", [](UnitFilters_s& f) { f.ready = 1; }, {s.panzer, s.weak, s.unready}},
        {"ready", [](UnitFilters_s& f) { f.ready = 2; },
         s.Without(s.OnMap(), {s.panzer, s.weak, s.unready, s.hq, s.subHq})},
        {"on a train or ship", [](UnitFilters_s& f) { f.loaded = 1; }, {s.italian}},
        {"unloaded", [](UnitFilters_s& f) { f.loaded = 2; }, s.Without(s.OnMap(), {s.italian})},
        {"withdrawing", [](UnitFilters_s& f) { f.withdraw = 1; }, {s.withdrawing}},
        {"not withdrawing", [](UnitFilters_s& f) { f.withdraw = 2; }, s.Without(s.OnMap(), {s.withdrawing})},
        {"size Corps", [](UnitFilters_s& f) { f.size = 3; }, {s.hq, s.subHq}},
        {"size Regiment", [](UnitFilters_s& f) { f.size = 6; }, {s.far, s.attached}},
        {"not frozen", [](UnitFilters_s& f) { f.frozen = 1; }, s.Without(s.OnMap(), {s.frozen})},
        {"frozen", [](UnitFilters_s& f) { f.frozen = 2; }, {s.frozen}},
        {"not static", [](UnitFilters_s& f) { f.isStatic = 1; }, s.Without(s.OnMap(), {s.isStatic})},
        {"static", [](UnitFilters_s& f) { f.isStatic = 2; }, {s.isStatic}},
        {"HQ range: out", [](UnitFilters_s& f) { f.hqRange = 2; }, {s.far}},
        {"HQ range: in", [](UnitFilters_s& f) { f.hqRange = 1; }, s.Without(s.OnMap(), {s.far})},
    };
    for (const Case& c : cases) {
        gUnitFilters = UnitFilters_s{};
        c.set(gUnitFilters);
        EXPECT_EQ(s.Passing(), c.ids) << c.what;
    }
}

TEST_F(UnitFilters, TheFiltersOtherScreensSet) {
    gUnitFilters.obType = s.art;
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.far, s.attached}));
    gUnitFilters = UnitFilters_s{};

    // The superior's name and suffix joined without a blank.
    SetHqNameFilter("LI", "Panzerkorps");
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.subUnit}));
    SetHqNameFilter("LI", "Panzerkorp");
    EXPECT_EQ(s.Passing(), (std::vector<int>{}));
    gUnitFilters = UnitFilters_s{};

    gUnitFilters.element = s.tank;
    s.Rebuild();
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.panzer}));
    const UnitReportRow_s& p = gUnitReportRows[ReportWorld_s::RowOf(s.panzer)];
    EXPECT_EQ(p.elementsReady, 10);
    gUnitFilters.element = kElementKeyHiwis;
    s.Rebuild();
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.isolated}));
    const UnitReportRow_s& h = gUnitReportRows[ReportWorld_s::RowOf(s.isolated)];
    EXPECT_EQ(h.elementsReady, 4);
    EXPECT_EQ(h.elementsDamaged, 4 * 10) << "Hiwi men: the Hiwis times the men of their slot's element";
}

TEST_F(UnitFilters, TheHqFilterListsTheHqAndItsAttachedUnitsNotThoseOfSubHqs) {
    gUnitFilters.hqUnit = s.hq;
    s.Rebuild();
    // The regiment attached to the Panzer division is in the tree through
    // the division, which stacks; the sub-HQ and its unit are not.
    EXPECT_EQ(s.Passing(), s.Without(s.OnMap(), {s.subHq, s.subUnit}));
    const UnitReportRow_s& r = gUnitReportRows[ReportWorld_s::RowOf(s.hq)];
    int64_t men = 0;
    for (int id : s.Without(s.OnMap(), {s.subHq, s.subUnit}))
        for (const Squad_s& q : gUnits[id].sqd)
            if (q.u > 0) men += int64_t(q.num + q.dam) * gGroundElems[q.u].men;
    EXPECT_EQ(r.treeMen, men);
    EXPECT_EQ(r.treeAfvs, 10);
    EXPECT_EQ(r.treeGuns, 24);

    gUnitFilters.hqUnit = s.subHq;
    s.Rebuild();
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.subHq, s.subUnit})) << "a new HQ filter clears the old marks";
}

TEST_F(UnitFilters, EditorModeListsUnitsOffTheMapByTheirDelay) {
    gEditorMode = 1;
    gUnits[s.arriving].delay = 3;
    s.Rebuild();
    std::vector<int> all = s.OnMap();
    all.insert(all.begin() + 6, {s.offMap, s.arriving});
    struct Case {
        int delayed, onMap, isolated;
        std::vector<int> ids;
    } cases[] = {
        {0, 0, 0, s.OnMap()},
        {1, 0, 0, {s.offMap, s.arriving}},
        {2, 0, 0, {}},
        {3, 0, 0, all},
        {3, 2, 0, {s.offMap, s.arriving}},
        // Off the map a unit passes "NonIsolat" whatever its supply.
        {3, 2, 2, {s.offMap, s.arriving}},
        {3, 0, 1, {s.isolated}},
    };
    for (const Case& c : cases) {
        gUnitFilters = UnitFilters_s{};
        gUnitFilters.delayed = uint8_t(c.delayed);
        gUnitFilters.onMap = uint8_t(c.onMap);
        gUnitFilters.isolated = uint8_t(c.isolated);
        EXPECT_EQ(s.Passing(), c.ids) << c.delayed << " " << c.onMap << " " << c.isolated;
    }
    gUnits[s.arriving].delay = 300;
    s.Rebuild();
    gUnitFilters = UnitFilters_s{};
    gUnitFilters.delayed = 2;
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.arriving}));
    gEditorMode = 0;
    s.Rebuild();
    gUnitFilters.delayed = 2; // outside the editor the delayed filter is not asked
    EXPECT_EQ(s.Passing(), s.OnMap());
}

TEST_F(UnitFilters, TheTypeGridAllNoneAndOneType) {
    const auto grid = [](int k) { OnUnitTypeFilter(200000 + k); };
    grid(25); // "None" empties the list
    EXPECT_EQ(s.Passing(), (std::vector<int>{}));
    grid(7); // one type: that type alone
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.far, s.attached}));
    EXPECT_EQ(gUnitFilters.types[25], 0);
    grid(9);
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.hq, s.far, s.subHq, s.attached}));
    grid(9); // a set type is cleared, and "All" with it
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.far, s.attached}));
    grid(0); // "All": every type again
    EXPECT_EQ(s.Passing(), s.OnMap());
    grid(4); // clearing one type clears "All"
    EXPECT_EQ(gUnitFilters.types[0], 0);
    grid(0);
    EXPECT_EQ(s.Passing(), s.OnMap());
    grid(0); // "All" while all are set changes nothing
    EXPECT_EQ(s.Passing(), s.OnMap());
    grid(25);
    grid(25); // "None" again only clears its own mark
    EXPECT_EQ(gUnitFilters.types[25], 0);
    EXPECT_EQ(s.Passing(), (std::vector<int>{}));
    grid(26); // outside the grid: nothing
    grid(-1);
    EXPECT_EQ(s.Passing(), (std::vector<int>{}));
}

TEST_F(UnitFilters, ButtonsCycleAndTheFrozenButtonDropsItsSortColumn) {
    struct Case {
        UnitFilter_e which;
        uint8_t* value;
        int last;
    } cases[] = {
        {UnitFilter_e::Nation, &gUnitFilters.nation, 6},
        {UnitFilter_e::OnMap, &gUnitFilters.onMap, 2},
        {UnitFilter_e::Routed, &gUnitFilters.routed, 2},
        {UnitFilter_e::Isolated, &gUnitFilters.isolated, 2},
        {UnitFilter_e::Depleted, &gUnitFilters.depleted, 2},
        {UnitFilter_e::Ready, &gUnitFilters.ready, 2},
        {UnitFilter_e::Loaded, &gUnitFilters.loaded, 2},
        {UnitFilter_e::Withdraw, &gUnitFilters.withdraw, 2},
        {UnitFilter_e::HqRange, &gUnitFilters.hqRange, 2},
        {UnitFilter_e::Size, &gUnitFilters.size, 8},
        {UnitFilter_e::Frozen, &gUnitFilters.frozen, 2},
        {UnitFilter_e::Static, &gUnitFilters.isStatic, 2},
        {UnitFilter_e::Delayed, &gUnitFilters.delayed, 3},
    };
    for (const Case& c : cases) {
        gUnitFilters = UnitFilters_s{};
        for (int v = 1; v <= c.last; ++v) {
            StepUnitFilter(c.which);
            EXPECT_EQ(*c.value, v);
        }
        StepUnitFilter(c.which);
        EXPECT_EQ(*c.value, 0) << "from its last value back to 0";
    }
    gUnitFilters = UnitFilters_s{};
    StepUnitFilter(UnitFilter_e::Frozen);
    StepUnitFilter(UnitFilter_e::Frozen);
    gUnitSortState[27] = kSortAscending; // sorted by "Frzn" while frozen units show
    StepUnitFilter(UnitFilter_e::Frozen);
    EXPECT_EQ(gUnitSortState[27], 0);
}

TEST_F(UnitFilters, TheBoundsOfTheTests) {
    // HQ range: both at most 5 hexes and at most 20 MP; the "-" of a command
    // HQ (-2) counts as in range.
    UnitReportRow_s& r = gUnitReportRows[ReportWorld_s::RowOf(s.isolated)];
    const int row = ReportWorld_s::RowOf(s.isolated);
    struct Range {
        int hexes, mp;
        bool in;
    } ranges[] = {{5, 20, true}, {5, 21, false}, {6, 3, false}, {0, 0, true}, {-2, -2, true}};
    for (const Range& c : ranges) {
        r.rangeToHq = c.hexes;
        r.mpToHq = c.mp;
        gUnitFilters.hqRange = 1;
        EXPECT_EQ(UnitRowPassesFilters(row), c.in) << c.hexes << " hexes, " << c.mp << " MP";
        gUnitFilters.hqRange = 2;
        EXPECT_EQ(UnitRowPassesFilters(row), !c.in) << c.hexes << " hexes, " << c.mp << " MP";
    }
    gUnitFilters = UnitFilters_s{};

    // A withdrawal turn alone counts as withdrawing, yet the flag clear still
    // passes "NonWithdraw".
    gUnits[s.isolated].withdrawTurn = 3;
    s.Rebuild();
    gUnitFilters.withdraw = 1;
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.isolated, s.withdrawing}));
    gUnitFilters.withdraw = 2;
    EXPECT_EQ(s.Passing(), s.Without(s.OnMap(), {s.withdrawing}));
    gUnitFilters = UnitFilters_s{};

    // E/G shows the one value chosen.
    gUnits[s.panzer].guards = 1;
    s.Rebuild();
    gUnitFilters.eliteGuards = 1;
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.panzer}));
    gUnitFilters.eliteGuards = 3;
    EXPECT_EQ(s.Passing(), (std::vector<int>{}));
    gUnitFilters = UnitFilters_s{};

    // A High Command HQ is of the first size ("Army Gr" or "Front").
    gUnits[s.hq].hq = kHqHighCommand;
    s.Rebuild();
    gUnitFilters.size = 1;
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.hq}));
    gUnitFilters = UnitFilters_s{};

    // Hiwis of either kind; another element counts ready and damaged apart.
    gUnits[s.weak].hiwi_Sup = 3;
    gUnits[s.weak].hiwi_SupId = 1;
    gUnits[s.far].sqd[0].dam = 2;
    gUnitFilters.element = kElementKeyHiwis;
    s.Rebuild();
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.isolated, s.weak}));
    const UnitReportRow_s& w = gUnitReportRows[ReportWorld_s::RowOf(s.weak)];
    EXPECT_EQ(w.elementsReady, 3);
    EXPECT_EQ(w.elementsDamaged, 3 * 10);
    gUnitFilters.element = s.gun;
    s.Rebuild();
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.far, s.attached}));
    const UnitReportRow_s& f = gUnitReportRows[ReportWorld_s::RowOf(s.far)];
    EXPECT_EQ(f.elementsReady, 12);
    EXPECT_EQ(f.elementsDamaged, 2);
    gUnitFilters = UnitFilters_s{};

    // Off the map a unit on a train and routed passes "Unloaded" only: the
    // loaded and routed tests need the map, "NonRout" needs routed clear.
    gEditorMode = 1;
    gUnits[s.offMap].loaded = 1;
    gUnits[s.offMap].routed = 1;
    s.Rebuild();
    struct OffMap {
        uint8_t loaded, routed;
        bool passes;
    } offMap[] = {{1, 0, false}, {2, 0, true}, {0, 1, false}, {0, 2, false}};
    for (const OffMap& c : offMap) {
        gUnitFilters = UnitFilters_s{};
        gUnitFilters.delayed = 3;
        gUnitFilters.loaded = c.loaded;
        gUnitFilters.routed = c.routed;
        const std::vector<int> ids = s.Passing();
        EXPECT_EQ(std::find(ids.begin(), ids.end(), s.offMap) != ids.end(), c.passes)
            << "loaded " << int(c.loaded) << " routed " << int(c.routed);
    }
}

TEST_F(UnitFilters, TheSovietSideSeesOnlyItsOwnUnits) {
    gGameState.playerSide = 2;
    EXPECT_EQ(s.Passing(), (std::vector<int>{s.soviet}));
    EXPECT_FALSE(UnitRowPassesFilters(-1));
    EXPECT_FALSE(UnitRowPassesFilters(kUnitReportRows));
}

} // namespace
