// The report's Air Groups tab, HQ list and formation inventory in the started
// program, used as a person uses them on a game of the sample played one
// seeded turn: the class buttons "None" then "F", a ready range, a sort by
// Loc, "Night Missions" answered 1 and a "Y" cell; the HQ list with a kind
// and an HHQ filter, a name cell leading to the Units tab of that HQ, a Men
// cell opening the inventory, a group unfolded and an element followed to
// the Units tab, the aircraft category and a type followed to the Air Groups
// tab; then Reserve on two listed groups, Disband on one, and a quick save,
// which is read back and played on by the tool. Shots of every step are left
// in shots/ of the test folder; run headless and, under the CTest entry
// xvfb.AirGroupsReport, in a real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/fonts.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "engine/gui/windows.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/hq_list/formation_inventory.h"
#include "report/hq_list/hq_report_list.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "shell/main_loop.h"
#include "shell/screen_registry.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "tests/report/report_view.h"
#include "tools/commands/tool_commands.h"

namespace {

class AirGroupsReportView : public ReportView_c {
  protected:
    static std::string Answer(const std::string& text) { return "type " + text + "\nkey enter\nwait 8\n"; }
    static std::vector<int> ListedGroups() {
        std::vector<int> ids;
        for (int row = 0; row < kAirGroupReportRows; ++row)
            if (IsAirGroupRowListed(row)) ids.push_back(gAirGroupReportRows[row].slot);
        return ids;
    }
    static std::vector<int> ListedHqRows() {
        std::vector<int> rows;
        for (int row = 0; row < gUnitCount; ++row)
            if (IsHqRowListed(row)) rows.push_back(row);
        return rows;
    }
};

TEST_F(AirGroupsReportView, TheAirGroupsHqListAndInventoryAsAPersonUsesThem) {
    const int h = gUiLayoutHeight;
    RunStage("key c\nwait 8\n" + Click(240, 55, "air_00_tab"));
    ASSERT_TRUE(ScreenShown(']')) << "the tab bar opens the Air Groups tab";
    const size_t all = ListedGroups().size();
    EXPECT_GT(all, 10u);

    // "None", then "F": fighters only.
    RunStage(Click(392, h - 30 + 4, "air_01_class_none"));
    EXPECT_TRUE(ListedGroups().empty());
    RunStage(Click(221, h - 40 + 4, "air_02_class_f"));
    const std::vector<int> fighters = ListedGroups();
    ASSERT_FALSE(fighters.empty());
    for (int g : fighters)
        EXPECT_EQ(gAircraft[gAirGroups[g].airType].type, 0) << gAirGroups[g].name;
    EXPECT_GT(RedPixels("air_02_class_f", 217, h - 40, 230, h - 30), 3) << "the F button is red";

    // A ready range of 50 and 120.
    RunStage(PointAndClick(505 + gUiLayoutOffsetX, h - 36 + gUiLayoutOffsetY) + "wait 8\n" + Answer("50") +
             Answer("120") + "shot air_03_ready_range\n");
    EXPECT_EQ(gAirGroupFilters.readyFrom, 50);
    EXPECT_EQ(gAirGroupFilters.readyTo, kPercentOpenEnd);
    for (int row = 0; row < kAirGroupReportRows; ++row) {
        if (!IsAirGroupRowListed(row)) continue;
        EXPECT_GE(gAirGroupReportRows[row].readyPct, 50);
    }

    // Sort by Loc: the reserve first.
    RunStage(Click(293, 120, "air_04_sort_loc"));
    EXPECT_EQ(gAirGroupSortState[3], kSortAscending);
    {
        const std::vector<int> listed = ListedGroups();
        ASSERT_GE(listed.size(), 2u);
        for (size_t k = 1; k < listed.size(); ++k) {
            const AirGroup_s& a = gAirGroups[listed[k - 1]];
            const AirGroup_s& b = gAirGroups[listed[k]];
            const int ax = a.delay > 0 ? -1 : gUnits[a.base].x, bx = b.delay > 0 ? -1 : gUnits[b.base].x;
            EXPECT_LE(ax, bx);
        }
    }

    // "Night Missions" answered 1, then one row's "Y" back to "N".
    RunStage(PointAndClick(680 + gUiLayoutOffsetX, 94 + gUiLayoutOffsetY) + "wait 8\n" + Answer("1") +
             "shot air_05_night_missions\n");
    const std::vector<int> night = ListedGroups();
    for (int g : night)
        EXPECT_EQ(gAirGroups[g].nightFly, 1) << gAirGroups[g].name;
    RunStage(Click(542, RowY(0), "air_06_y_cell"));
    EXPECT_EQ(gAirGroups[night.front()].nightFly, 0) << "the first row's Y became N";

    // The HQ list: a kind filter and an HHQ filter.
    RunStage(Click(152, 55, "hq_00_tab"));
    ASSERT_TRUE(ScreenShown('c'));
    const size_t hqs = ListedHqRows().size();
    EXPECT_GT(hqs, 5u);
    RunStage(Click(420, h - 36, "hq_01_corps_off"));
    EXPECT_EQ(gHqFilters.kindFlags[4], 0);
    for (int row : ListedHqRows())
        EXPECT_NE(gHqReportRows[row].kind, 4);
    RunStage(Click(290, RowY(0), "hq_02_hhq_filter"));
    ASSERT_NE(gHqFilters.hhqFilter, 0);
    for (int row : ListedHqRows())
        EXPECT_EQ(gHqReportRows[row].hhq, gHqFilters.hhqFilter);
    RunStage(Click(290, RowY(0), "hq_03_hhq_cleared"));
    EXPECT_EQ(gHqFilters.hhqFilter, 0);

    // A name cell: the Units tab of that HQ.
    {
        const int hq = gHqReportRows[ListedHqRows().front()].unitId;
        RunStage(Click(15, RowY(0), "hq_04_units_of_hq"));
        ASSERT_TRUE(ScreenShown('Z'));
        EXPECT_EQ(gUnitFilters.hqUnit, hq);
        RunStage(Click(152, 55, "hq_05_back"));
        ASSERT_TRUE(ScreenShown('c'));
    }

    // A Men cell of an army: the inventory of its command.
    int armyRow = -1;
    {
        const std::vector<int> rows = ListedHqRows();
        for (size_t k = 0; k < rows.size(); ++k)
            if (gHqReportRows[rows[k]].kind == 3 && gHqReportRows[rows[k]].men > 0) {
                armyRow = int(k);
                break;
            }
        ASSERT_GE(armyRow, 0);
    }
    const int army = gHqReportRows[ListedHqRows()[size_t(armyRow)]].unitId;
    RunStage(Click(420, RowY(armyRow), "inv_00_men"));
    ASSERT_TRUE(ScreenShown('j'));
    EXPECT_EQ(gInventoryCategory, kInventoryInfantry);
    EXPECT_EQ(gUnitFilters.hqUnit, army);
    // The men, guns, armour and aircraft icons stand left of the totals.
    for (int x : {40, 115, 195, 270}) {
        const uint32_t ground = LayoutPixel("inv_00_men", 206 + x - 3, 34 + 68);
        int drawn = 0;
        for (int y = 60; y < 76; ++y)
            for (int dx = 0; dx < 28; ++dx)
                drawn += LayoutPixel("inv_00_men", 206 + x + dx, 34 + y) != ground;
        EXPECT_GT(drawn, 40) << "the category icon at x " << x;
        // The icon's right frame column (x + 31) keeps its dark line: the
        // total beside it starts past it.
        int inked = 0;
        for (int y = 60; y < 76; ++y) {
            const uint32_t p = LayoutPixel("inv_00_men", 206 + x + 31, 34 + y);
            inked += std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) >= 60;
        }
        EXPECT_EQ(inked, 0) << "the total beside the icon at x " << x << " runs over its frame";
    }
    // Unfold the first group and follow its first element.
    const int step = RowStep();
    RunStage(Click(24, 140 + step / 2, "inv_01_unfolded", 206, 34));
    int element = 0;
    {
        InventoryCounts_s c;
        GatherInventory(kInventoryInfantry, c);
        ASSERT_GT(c.readyTotal, 0);
        EXPECT_EQ(std::count(std::begin(gInventoryCodeOpen), std::end(gInventoryCodeOpen), 1), 1);
        for (int code = 0; code < kElemTypeNameCount && element == 0; ++code)
            if (gInventoryCodeOpen[code] != 0)
                for (int b = 1; b < kMaxGroundElems; ++b)
                    if (GroundElemAt(b).type == code &&
                        (c.ready[size_t(b)] > 0 || c.damaged[size_t(b)] > 0) &&
                        ElementInInventoryCategory(b, kInventoryInfantry)) {
                        element = b;
                        break;
                    }
    }
    ASSERT_GT(element, 0);
    RunStage(Click(100, 140 + 2 * step + step / 2, "inv_02_element_units", 206, 34));
    ASSERT_TRUE(ScreenShown('Z'));
    EXPECT_EQ(gUnitFilters.hqUnit, army) << "Units subordinated to the army and equipped with the element";
    EXPECT_GT(gUnitFilters.element, 0);

    // The aircraft of an air command, a type followed to the Air Groups tab.
    RunStage(Click(152, 55, "hq_06_back"));
    int airRow = -1;
    {
        const std::vector<int> rows = ListedHqRows();
        for (size_t k = 0; k < rows.size(); ++k) {
            const HqReportRow_s& r = gHqReportRows[rows[k]];
            if (r.kind == kHqKindAirCommand && int64_t(r.planesA) + r.planesB + r.planesC > 0) {
                airRow = int(k);
                break;
            }
        }
        ASSERT_GE(airRow, 0) << "an air command with planes";
    }
    RunStage(Click(600, RowY(airRow), "inv_03_aircraft"));
    ASSERT_TRUE(ScreenShown('j'));
    EXPECT_EQ(gInventoryCategory, kInventoryAircraft);
    RunStage(Click(24, 140 + step / 2, "inv_04_class_unfolded", 206, 34));
    RunStage(Click(100, 140 + 2 * step + step / 2, "inv_05_type_groups", 206, 34));
    ASSERT_TRUE(ScreenShown(']'));
    ASSERT_GT(gAirGroupFilters.aircraft, 0);
    for (int g : ListedGroups())
        EXPECT_EQ(gAirGroups[g].airType, gAirGroupFilters.aircraft);

    // Reserve on two listed groups: the base cell of a base with two groups
    // of different classes that stayed home, then "None" and those classes.
    RunStage(Click(555, h - 70 + 4, "air_07_cleared"));
    int baseRow = -1, classA = -1, classB = -1;
    {
        const auto button = [](int cls) { return (cls >= 0 && cls <= 6) || cls == 8; };
        const std::vector<int> listed = ListedGroups();
        for (size_t k = 0; k < listed.size() && baseRow < 0; ++k) {
            const AirGroup_s& a = gAirGroups[listed[k]];
            if (a.delay != 0 || gUnits[a.base].frozen != 0 || gUnits[a.base].move < 1) continue;
            std::vector<int> classes;
            for (int g : listed) {
                const AirGroup_s& b = gAirGroups[g];
                if (b.base == a.base && b.delay == 0) classes.push_back(gAircraft[b.airType].type);
            }
            for (int c : classes) {
                if (!button(c) || std::count(classes.begin(), classes.end(), c) != 1) continue;
                if (classA < 0)
                    classA = c;
                else if (classB < 0)
                    classB = c;
            }
            if (classB >= 0 && a.traveled == 0)
                baseRow = int(k);
            else
                classA = classB = -1;
        }
    }
    ASSERT_GE(baseRow, 0) << "a base with two groups of classes of their own";
    const auto buttonAt = [&](int cls) {
        const int col = cls == 8 ? 2 : cls / 3, row = cls == 8 ? 1 : cls % 3;
        return std::pair<int, int>{217 + 57 * col + 4, h - 40 + 10 * row + 4};
    };
    RunStage(Click(345, RowY(baseRow), "air_08_base_filter"));
    ASSERT_GT(gAirGroupFilters.base, 0);
    RunStage(Click(392, h - 30 + 4, "air_09_class_none"));
    RunStage(Click(buttonAt(classA).first, buttonAt(classA).second, "air_10_class_a"));
    RunStage(Click(buttonAt(classB).first, buttonAt(classB).second, "air_11_two_groups"));
    const std::vector<int> two = ListedGroups();
    ASSERT_EQ(two.size(), 2u);
    RunStage(PointAndClick(910 + gUiLayoutOffsetX, 94 + gUiLayoutOffsetY) + "wait 8\nkey y\nwait 8\n" +
             "shot air_12_reserved\n");
    for (int g : two) {
        EXPECT_EQ(gAirGroups[g].delay, 2) << gAirGroups[g].name;
        EXPECT_EQ(gAirGroups[g].base, 0);
    }
    EXPECT_TRUE(ListedGroups().empty()) << "groups on their way to the reserve are not listed";

    // Disband one: the Hungarian squadron.
    RunStage(Click(555, h - 70 + 4, "air_13_cleared"));
    for (int n = 1; n <= kNationHungary; ++n)
        RunStage(Click(104, h - 36, "air_14_nation_" + std::to_string(n)));
    ASSERT_EQ(gAirGroupFilters.nation, kNationHungary);
    const std::vector<int> one = ListedGroups();
    ASSERT_EQ(one.size(), 1u);
    const int disbanded = one.front();
    const AirGroup_s before = gAirGroups[disbanded];
    const int32_t pool = gAircraftPool[before.nat][before.airType];
    RunStage(PointAndClick(970 + gUiLayoutOffsetX, 94 + gUiLayoutOffsetY) + "wait 8\nkey y\nwait 8\n" +
             "shot air_15_disbanded\n");
    EXPECT_EQ(gAirGroups[disbanded].airType, 0);
    EXPECT_EQ(gAircraftPool[before.nat][before.airType],
              pool + before.ready + before.reserve + before.damaged);

    // Back to the map and a quick save, read back and played on.
    RunStage(Click(1000, 12, "air_16_map") + "key q\nwait 8\n");
    EXPECT_TRUE(ScreenShown(kScreenMap));
    const std::string quick = Data().Path() + "/dat/save/QuickSave.sav";
    gAirGroups[two[0]].delay = 0;
    gAirGroups[disbanded] = before;
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(quick).c_str(), true, false));
    const AirGroup_s empty{};
    EXPECT_EQ(memcmp(&gAirGroups[disbanded], &empty, sizeof empty), 0) << "the disbanded slot is zero";
    EXPECT_EQ(gAircraftPool[before.nat][before.airType],
              pool + before.ready + before.reserve + before.damaged);
    for (int g : two) {
        EXPECT_EQ(gAirGroups[g].delay, 2);
        EXPECT_EQ(gAirGroups[g].base, 0);
    }
    // The tool plays on without the program's window.
    ShutDownSampleGame();
    EXPECT_EQ(ToolMain({"orvane-tool", "play", "--data", Data().Path(), quick, "--turns", "2", "--out",
                        Data().File("air_after.sav"), "--seed", "3", "--check"}),
              0);
}

} // namespace
