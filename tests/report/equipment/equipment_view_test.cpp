// The report's Equipment tab and the compare screen in the started program,
// used as a person uses them on a game of the sample: the three lists, a
// sort by Men, the Soviet toggle off, the nation GE, a weapon chosen from
// the weapon list (the aircraft list narrowed, its red line), an element's
// name opening the compare screen, a right item picked, a weapon slot
// chosen, the "Factory:" link followed and the way back; then the same for
// two aircraft, and the change aircraft screen's entry and its way back.
// Shots of every step are left in shots/ of the test folder; run headless
// and, under the CTest entry xvfb.EquipmentReport, in a real window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "forces/units/element_combat_class.h"
#include "forces/units/equipment_rules.h"
#include "report/equipment/compare_screen.h"
#include "report/equipment/equipment_report_list.h"
#include "report/frame/report_state.h"
#include "shell/main_loop.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/report/report_view.h"
#include "tools/sample/sample_equipment.h"

namespace {

constexpr int kCompareX = 106, kCompareY = 34;

class EquipmentReportView : public ReportView_c {
  protected:
    static int FindElement(const char* name, int nation) {
        for (int id = 1; id < kMaxGroundElems; ++id)
            if (gGroundElems[id].nat == nation && std::strcmp(gGroundElems[id].name, name) == 0) return id;
        return 0;
    }
    static int FindAircraft(const char* name) {
        for (int id = 1; id < kMaxAircraft; ++id)
            if (std::strcmp(gAircraft[id].name, name) == 0) return id;
        return 0;
    }
    // The line (0-based) of an element among the ground list's lines,
    // class headings counted; -1 when it is not shown.
    static int ElementLine(int id) {
        int line = -1, group = 0;
        for (int row : ShownElementRows()) {
            if (gElementReportRows[row].elemClass != group) {
                group = gElementReportRows[row].elemClass;
                ++line;
            }
            ++line;
            if (gElementReportRows[row].id == id) return line;
        }
        return -1;
    }
    static int AircraftLine(int id) {
        const std::vector<int> rows = ShownAircraftRows();
        for (size_t k = 0; k < rows.size(); ++k)
            if (gAircraftReportRows[rows[k]].id == id) return int(k);
        return -1;
    }
    // A point in row k of the compare screen (y = 90 + k * step), middle of the line.
    static int CompareRowY(int k) { return 90 + k * RowStep() + RowStep() / 2; }
    // A click without a shot.
    static std::string Tap(int x, int y) {
        return PointAndClick(x + gUiLayoutOffsetX, y + gUiLayoutOffsetY) + "wait 8\n";
    }
    static std::string ClickCompare(int x, int y, const std::string& shot) {
        return Click(x, y, shot, kCompareX, kCompareY);
    }
    // White pixels of a counter drawn at (x, y) of the compare screen: the
    // generated counters carry a white symbol box in their middle.
    static int CounterInk(const std::string& shot, int x, int y) {
        int n = 0;
        for (int py = y; py < y + 32; ++py)
            for (int px = x; px < x + 60; ++px)
                n += (LayoutPixel(shot, kCompareX + px, kCompareY + py) & 0xFFFFFF) == 0xFFFFFF;
        return n;
    }
    static bool Mounts(const int16_t* wpn, const int16_t* num, int device) {
        for (int i = 0; i < kEquipWeaponSlots; ++i)
            if (wpn[i] == device && num[i] != 0) return true;
        return false;
    }
};

TEST_F(EquipmentReportView, TheEquipmentTabAndCompareScreenAsAPersonUsesThem) {
    const int h = gUiLayoutHeight;
    RunStage("key c\nwait 8\n" + Click(548 + 44, 55, "eq_00_ground"));
    ASSERT_TRUE(ScreenShown(kScreenEquipmentTab)) << "the tab bar opens the Equipment tab";
    EXPECT_EQ(gReportLastTab, 5);
    const size_t ground = ShownElementRows().size();
    EXPECT_GT(ground, 40u);
    RunStage(Click(815, 34, "eq_01_aircraft"));
    EXPECT_EQ(gEquipmentList, kEquipAircraft);
    EXPECT_GT(ShownAircraftRows().size(), 15u);
    RunStage(Click(885, 34, "eq_02_weapons"));
    EXPECT_EQ(gEquipmentList, kEquipWeapons);
    EXPECT_GT(ShownWeaponRows().size(), 30u);
    RunStage(Click(745, 34, "eq_03_ground_again"));
    ASSERT_EQ(gEquipmentList, kEquipGround);

    // Sort by Men, the Soviet toggle off, the nation GE.
    RunStage(Click(440, 120, "eq_04_sort_men"));
    EXPECT_EQ(gElementSortState[6], kSortAscending);
    RunStage(Click(205, h - 36, "eq_05_soviet_off"));
    EXPECT_EQ(gEquipShowSoviet, 0);
    RunStage(Click(104, h - 36, "eq_06_nation_ge"));
    EXPECT_EQ(gEquipNation, 1);
    {
        const std::vector<int> rows = ShownElementRows();
        ASSERT_FALSE(rows.empty());
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(gElementReportRows[rows[k]].elem.nat, 1);
            if (k > 0 && gElementReportRows[rows[k - 1]].elemClass == gElementReportRows[rows[k]].elemClass) {
                EXPECT_LE(gElementReportRows[rows[k - 1]].elem.men, gElementReportRows[rows[k]].elem.men);
            }
        }
    }

    // The weapon list sorted by kind, descending; the drop tank chosen.
    RunStage(Tap(885, 34) + Tap(184, 120) + Click(184, 120, "eq_07_weapons_by_kind"));
    EXPECT_EQ(gWeaponSortState[1], kSortDescending);
    int tankLine = -1, tank = 0;
    {
        const std::vector<int> rows = ShownWeaponRows();
        for (size_t k = 0; k < rows.size(); ++k)
            if (gWeaponReportRows[rows[k]].device.type == kDeviceKindDropTank) {
                tankLine = int(k);
                tank = gWeaponReportRows[rows[k]].id;
                break;
            }
    }
    ASSERT_GE(tankLine, 0);
    ASSERT_LT(tankLine, 20) << "the drop tank stands among the first lines";
    RunStage(Click(14, RowY(tankLine), "eq_08_drop_tank_aircraft"));
    EXPECT_EQ(gEquipWeapon, tank);
    EXPECT_EQ(gEquipmentList, kEquipAircraft) << "a drop tank is carried by aircraft";
    {
        const std::vector<int> rows = ShownAircraftRows();
        ASSERT_FALSE(rows.empty());
        for (int row : rows) {
            const Aircraft_s& a = gAircraftReportRows[row].aircraft;
            EXPECT_TRUE(Mounts(a.wpn, a.wpnNum, tank)) << a.name;
            EXPECT_EQ(a.nat, 1) << a.name;
        }
    }
    EXPECT_GT(RedPixels("eq_08_drop_tank_aircraft", 20, 100, 220, 114), 20) << "the red line of the weapon";

    // The red line clears the weapon; the ground list, the assault gun's
    // name opens the compare screen.
    RunStage(Click(24, 106, "eq_09_weapon_cleared"));
    EXPECT_EQ(gEquipWeapon, 0);
    EXPECT_EQ(gEquipmentList, kEquipAircraft);
    RunStage(Click(745, 34, "eq_10_ground_ge"));
    const int stug = FindElement(kSampleAssaultGun, 1);
    const int stugLater = FindElement(kSampleAssaultGunUpgrade, 1);
    const int stugInService = FindElement("Assault Gun", 1);
    ASSERT_GT(stug, 0);
    const int stugLine = ElementLine(stug);
    ASSERT_GE(stugLine, 0);
    ASSERT_LT(stugLine, 30);
    RunStage(Click(14, RowY(stugLine), "cmp_00_stug"));
    ASSERT_TRUE(ScreenShown(kScreenCompare));
    EXPECT_FALSE(ScreenShown(kScreenEquipmentTab));
    EXPECT_EQ(gCompareLeftElem, stug);
    EXPECT_EQ(gCompareLeftSlot, 1) << "the first weapon is chosen at once";
    EXPECT_EQ(gCompareRightElem, 0);
    EXPECT_GT(CounterInk("cmp_00_stug", 30, 49), 100) << "the left counter in its natural size";

    // The pick list keeps to the AFVs of Germany; its first item picked.
    const std::vector<int> picks = PickElementRows(GetElementClass(stug));
    ASSERT_FALSE(picks.empty());
    for (int row : picks)
        EXPECT_EQ(gElementReportRows[row].elem.nat, 1);
    const int right = gElementReportRows[picks.front()].id;
    RunStage(ClickCompare(450, CompareRowY(2), "cmp_01_right_picked"));
    EXPECT_EQ(gCompareRightElem, right);
    const GroundElem_s& r = gGroundElems[right];
    int second = -1;
    for (int i = 0, seen = 0; i < kEquipWeaponSlots; ++i)
        if (r.wpnNum[i] > 0 && ++seen == 2) second = i;
    if (second >= 0) {
        RunStage(ClickCompare(482, CompareRowY(28), "cmp_02_weapon_slot"));
        EXPECT_EQ(gCompareRightSlot, second + 1);
    } else {
        RunStage(ClickCompare(52, CompareRowY(27), "cmp_02_weapon_slot"));
        EXPECT_EQ(gCompareLeftSlot, 1);
    }
    // The left item's "Factory:" link: the assault gun in service on the right.
    RunStage(ClickCompare(410, CompareRowY(8), "cmp_03_factory_link"));
    EXPECT_GT(CounterInk("cmp_03_factory_link", 750, 49), 100) << "the right counter";
    EXPECT_EQ(gCompareLeftElem, stug);
    EXPECT_EQ(gCompareRightElem, stugInService);
    EXPECT_NE(stugInService, stugLater) << "upgrade and factory successor differ";
    // The right item's "Upgrade:" would be none here; the left's leads on.
    RunStage(ClickCompare(410, CompareRowY(7), "cmp_04_upgrade_link"));
    EXPECT_EQ(gCompareRightElem, stugLater);

    // Exit: the tab again with its filters and sort.
    RunStage(ClickCompare(818, 12, "cmp_05_back_to_tab"));
    ASSERT_TRUE(ScreenShown(kScreenEquipmentTab));
    EXPECT_FALSE(ScreenShown(kScreenCompare));
    EXPECT_EQ(gEquipShowSoviet, 0);
    EXPECT_EQ(gEquipNation, 1);
    EXPECT_EQ(gElementSortState[6], kSortAscending);

    // Two aircraft: all filters cleared, the rocket fighter's name.
    RunStage(Tap(560, h - 66) + Click(815, 34, "eq_11_aircraft_all"));
    EXPECT_EQ(gEquipShowSoviet, 1);
    const int fighter = FindAircraft(kSampleRocketFighter);
    ASSERT_GT(fighter, 0);
    const int fighterLine = AircraftLine(fighter);
    ASSERT_GE(fighterLine, 0);
    ASSERT_LT(fighterLine, 30);
    RunStage(Click(14, RowY(fighterLine), "cmp_10_fighter"));
    ASSERT_TRUE(ScreenShown(kScreenCompare));
    EXPECT_EQ(gCompareLeftAircraft, fighter);
    EXPECT_EQ(gCompareLeftSlot, 1);
    EXPECT_GT(CounterInk("cmp_10_fighter", 30, 49), 100) << "the aircraft's counter";
    // The first aircraft of the pick list.
    const std::vector<int> aircraftPicks = ShownAircraftRows();
    ASSERT_FALSE(aircraftPicks.empty());
    RunStage(ClickCompare(450, CompareRowY(1), "cmp_11_right_aircraft"));
    EXPECT_EQ(gCompareRightAircraft, gAircraftReportRows[aircraftPicks.front()].id);
    // The fighter's rockets: its second weapon row.
    RunStage(ClickCompare(52, CompareRowY(28), "cmp_12_rockets"));
    EXPECT_EQ(gCompareLeftSlot, 2);
    EXPECT_EQ(gDevices[gAircraft[fighter].wpn[1]].type, 11) << "air-to-air rocket";
    RunStage(ClickCompare(410, CompareRowY(7), "cmp_13_factory_link"));
    EXPECT_EQ(gCompareLeftAircraft, fighter);
    EXPECT_EQ(gCompareRightAircraft, FindAircraft(kSampleRocketFighterFactory));
    EXPECT_EQ(GetAircraftUpgrade(fighter), FindAircraft(kSampleRocketFighterFactory));
    RunStage(ClickCompare(818, 12, "cmp_14_back_to_tab"));
    ASSERT_TRUE(ScreenShown(kScreenEquipmentTab));
    EXPECT_EQ(gEquipmentList, kEquipAircraft);

    // The "Neutral" toggle stands only while the editor runs, and governs
    // the aircraft list too.
    const auto inked = [&](const std::string& shot) {
        const uint32_t ground = LayoutPixel(shot, 246, h - 46);
        int n = 0;
        for (int y = h - 52; y < h - 28; ++y)
            for (int x = 248; x < 290; ++x)
                n += LayoutPixel(shot, x, y) != ground;
        return n;
    };
    EXPECT_EQ(inked("cmp_14_back_to_tab"), 0) << "no Neutral toggle outside the editor";
    const int avia = FindAircraft("Avia B-534");
    ASSERT_GT(avia, 0);
    EXPECT_LT(AircraftLine(avia), 0);
    gEditorMode = 1;
    RunStage(Tap(745, 34) + Click(253, h - 36, "eq_12_neutral_in_editor"));
    gEditorMode = 0;
    EXPECT_EQ(gEquipShowNeutral, 1);
    EXPECT_GT(inked("eq_12_neutral_in_editor"), 20) << "the toggle and its caption in the ground list";
    RunStage(Click(815, 34, "eq_13_neutral_aircraft"));
    EXPECT_GE(AircraftLine(avia), 0) << "a neutral aircraft listed";
    EXPECT_EQ(inked("eq_13_neutral_aircraft"), 0) << "the toggle hidden again, its value kept";

    // The change aircraft screen's entry returns to that screen.
    EngGuiCloseScreen(&gGuiData, kScreenEquipmentTab);
    OpenCompareFromChangeAircraft(fighter, FindAircraft(kSampleRocketFighterUpgrade));
    RunStage("wait 8\nshot cmp_20_from_change_aircraft\n");
    ASSERT_TRUE(ScreenShown(kScreenCompare));
    EXPECT_EQ(gReturnScreenId, kScreenChangeAircraft);
    RunStage(ClickCompare(818, 12, "cmp_21_back_to_change_aircraft"));
    EXPECT_FALSE(ScreenShown(kScreenCompare));
    EXPECT_FALSE(ScreenShown(kScreenEquipmentTab));
    EXPECT_TRUE(ScreenShown(kScreenChangeAircraft));
    EngGuiCloseScreen(&gGuiData, kScreenChangeAircraft);
}

} // namespace
