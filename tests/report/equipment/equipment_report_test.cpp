// The Equipment tab's three lists and the compare screen's state on a small
// data set: which types each filter lets through and in what order, the
// clicks that set the filters, the sorts, the weapon narrowing, the compare
// screen's pick lists and links, and the reset. The full-size data set's
// counts are held against a plain count of the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/text/format.h"
#include "forces/units/element_combat_class.h"
#include "forces/units/equipment_rules.h"
#include "ground/battle/combat_class_table.h"
#include "report/equipment/compare_screen.h"
#include "report/equipment/equipment_report_list.h"
#include "report/equipment/equipment_tab_screen.h"
#include "report/frame/report_state.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/sample/sample_data.h"
#include "tools/fixture_builder.h"

namespace {

// Returns the lowest type code from 1 to 119 that the game's own table puts in the given combat
// class, so the fixture needs no fixed code numbers. The result is 0 when no code has that class.
int CodeOfClass(int combatClass) {
    for (int code = 1; code < 120; ++code)
        if (GetElementCombatClass(code) == combatClass) return code;
    return 0;
}

// The small data set the expected lists are written against. Each field holds the id its Add call
// returned. The order of the Add calls matters: unsorted lists and ties come out in slot order, so
// moving a call changes the expected results of several tests.
struct EquipmentWorld_s {
    FixtureWorld_c w;
    int rifle = 0, cannon = 0, bomb = 0, dropTank = 0, airRocket = 0, torpedo = 0, mine = 0, factoryKind = 0,
        tankGun = 0;
    int gerSquad = 0, gerTank = 0, gerLabour = 0, pioneer = 0, sovSquad = 0, sovTank = 0, sovHeavy = 0,
        volunteer = 0, bulgarian = 0, depot = 0, gerGun = 0;
    int gerFighter = 0, gerBomber = 0, sovFighter = 0, sovFighterNew = 0, sovFighterOther = 0, noNation = 0,
        bulgarFighter = 0;

    // Fills the records first, then resets the filters, then builds the three lists. The upgrade
    // fields are written straight into the records, so they must be set before BuildAll for the
    // rows to carry them.
    void Build() {
        w.Clear();
        rifle = w.AddDevice({.name = "Rifle", .kind = 1});
        cannon = w.AddDevice({.name = "20mm Cannon", .kind = kDeviceKindCannon});
        bomb = w.AddDevice({.name = "250kg Bomb", .kind = kDeviceKindGpBomb});
        dropTank = w.AddDevice({.name = "Drop Tank", .kind = kDeviceKindDropTank});
        airRocket = w.AddDevice({.name = "RS-82", .kind = 11});
        torpedo = w.AddDevice({.name = "Torpedo", .kind = 24});
        mine = w.AddDevice({.name = "Teller Mine", .kind = 27});
        factoryKind = w.AddDevice({.name = "Tank Works", .kind = 14});
        tankGun = w.AddDevice({.name = "75mm Gun", .kind = 6});
        // The tests count on a tank of class 9, a gun of class 2 and type 1 as infantry of class
        // 1. Code 97 stands for a type outside the listed classes: the Supply Dump stays hidden
        // although it is German and the Axis toggle is on.
        const int tank = CodeOfClass(9), gun = CodeOfClass(2), depotCode = 97;
        gerSquad = w.AddElemType(
            {.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {{rifle, 8}}, .year = 1939});
        gerTank = w.AddElemType(
            {.name = "Pz IV", .type = tank, .nat = 1, .men = 5, .weapons = {{tankGun, 1}, {cannon, 1}}});
        gerLabour = w.AddElemType({.name = "Labour Squad", .type = 1, .nat = 1, .men = 15});
        // The only type that mounts the mine, so that choosing the mine must leave this one row.
        pioneer = w.AddElemType(
            {.name = "Pioneer Squad", .type = 1, .nat = 1, .men = 8, .weapons = {{rifle, 6}, {mine, 2}}});
        // Shares its name with the German squad on purpose: in a sort by name the two tie and must
        // keep their slot order.
        sovSquad =
            w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 12, .men = 12, .weapons = {{rifle, 9}}});
        sovTank =
            w.AddElemType({.name = "T-34", .type = tank, .nat = 12, .men = 4, .weapons = {{tankGun, 1}}});
        // Has 5 men like the Pz IV, which gives the sort by men a tie inside the tank group.
        sovHeavy =
            w.AddElemType({.name = "KV-1", .type = tank, .nat = 12, .men = 5, .weapons = {{tankGun, 1}}});
        // Nation 0. A ground type like this appears once Neutral is on, while an aircraft of
        // nation 0 (Prototype, below) stays hidden even then.
        volunteer =
            w.AddElemType({.name = "Volunteers", .type = 1, .nat = 0, .men = 9, .weapons = {{rifle, 9}}});
        bulgarian = w.AddElemType({.name = "Bulgarian Squad", .type = 1, .nat = 7, .men = 11});
        depot = w.AddElemType({.name = "Supply Dump", .type = depotCode, .nat = 1, .men = 0});
        // Added after the infantry but expected between tanks and infantry, which shows that the
        // list groups by class and does not just follow the slots.
        gerGun =
            w.AddElemType({.name = "Field Gun", .type = gun, .nat = 1, .men = 6, .weapons = {{tankGun, 1}}});
        // A tank upgrading to itself; a Soviet tank whose upgrade and
        // factory successor differ.
        gGroundElems[gerTank].upgrade = int16_t(gerTank);
        gGroundElems[sovTank].upgrade = int16_t(sovHeavy);
        // factoryUpgrade holds the successor's id plus one, unlike upgrade, which holds the id
        // itself. The Factory link of this tank must therefore lead to gerTank, not to the slot
        // after it.
        gGroundElems[sovTank].factoryUpgrade = int16_t(gerTank + 1);

        gerFighter = w.AddAircraft(
            {.name = "Bf 109", .cls = 0, .nat = 1, .weapons = {{cannon, 2}, {dropTank, 1}, {airRocket, 2}}});
        gerBomber =
            w.AddAircraft({.name = "He 111", .cls = 4, .nat = 1, .weapons = {{cannon, 1}, {bomb, 4}}});
        // The ranges 450 here and 29 on the next aircraft feed the radius checks in
        // UpgradeAndFactoryLinks.
        sovFighter =
            w.AddAircraft({.name = "I-16", .cls = 0, .nat = 12, .weapons = {{cannon, 2}}, .range = 450});
        sovFighterNew = w.AddAircraft({.name = "Yak-1", .cls = 0, .nat = 12, .range = 29});
        sovFighterOther = w.AddAircraft({.name = "LaGG-3", .cls = 0, .nat = 12});
        noNation = w.AddAircraft({.name = "Prototype", .cls = 0, .nat = 0});
        bulgarFighter = w.AddAircraft({.name = "Avia", .cls = 0, .nat = 7});
        gAircraft[sovFighter].upgrade = int16_t(sovFighterNew);
        // Stored as id plus one, as for the ground types, and different from upgrade, so a link
        // that reads the wrong field lands on the wrong aircraft.
        gAircraft[sovFighter].factoryUpgrade = int16_t(sovFighterOther + 1);
        gEditorMode = 0;
        // Set by hand because ResetEquipmentReportFilters leaves the shown list as it is.
        gEquipmentList = kEquipGround;
        ResetEquipmentReportFilters();
        BuildAll();
    }
    // Static because it works on global tables alone; tests call it again after they change a
    // filter or a sort.
    static void BuildAll() {
        BuildElementReportList();
        BuildAircraftReportList();
        BuildWeaponReportList();
    }
};

// The slot ids of rows, in the order given.
template <class Rows> std::vector<int> Ids(const std::vector<int>& rows, const Rows& table) {
    // A row number is only a position and changes with each sort, so the tests compare the ids
    // found at those positions.
    std::vector<int> ids;
    for (int r : rows)
        ids.push_back(table[r].id);
    return ids;
}

std::vector<int> ShownElements() {
    return Ids(ShownElementRows(), gElementReportRows);
}
std::vector<int> ShownAircraft() {
    return Ids(ShownAircraftRows(), gAircraftReportRows);
}
std::vector<int> ShownWeapons() {
    return Ids(ShownWeaponRows(), gWeaponReportRows);
}

// Each test starts from a freshly built data set. The filters, the list choice and the editor flag
// are globals that outlive a test, so TearDown puts them back; otherwise a later test would start
// with this one's settings.
class EquipmentLists : public ::testing::Test {
  protected:
    EquipmentWorld_s s;
    void SetUp() override { s.Build(); }
    void TearDown() override {
        gEditorMode = 0;
        gEquipmentList = kEquipGround;
        ResetEquipmentReportFilters();
    }
};

TEST_F(EquipmentLists, DisplayFiltersOfTheThreeLists) {
    struct Case_s {
        const char* what;
        std::function<void()> set;
        std::function<std::vector<int>()> shown;
        std::vector<int> expected;
    };
    const EquipmentWorld_s& w = s;
    // Each case changes only what differs from the defaults. The aircraft class and weapon kind
    // filters hold the value plus one, because 0 means no filter and class 0 is a real class.
    const std::vector<Case_s> cases = {
        {"defaults: AFV before guns before infantry, classless and neutral types left out",
         [] {},
         ShownElements,
         {w.gerTank, w.sovTank, w.sovHeavy, w.gerGun, w.gerSquad, w.gerLabour, w.pioneer, w.sovSquad}},
        {"Soviet toggle off",
         [] { gEquipShowSoviet = 0; },
         ShownElements,
         {w.gerTank, w.gerGun, w.gerSquad, w.gerLabour, w.pioneer}},
        {"Axis toggle off", [] { gEquipShowAxis = 0; }, ShownElements, {w.sovTank, w.sovHeavy, w.sovSquad}},
        {"Neutral on: nation 0 and 7 as side group 3",
         [] { gEquipShowNeutral = 1; },
         ShownElements,
         {w.gerTank, w.sovTank, w.sovHeavy, w.gerGun, w.gerSquad, w.gerLabour, w.pioneer, w.sovSquad,
          w.volunteer, w.bulgarian}},
        {"nation SU", [] { gEquipNation = 12; }, ShownElements, {w.sovTank, w.sovHeavy, w.sovSquad}},
        {"element type 1",
         [] { gEquipElemType = 1; },
         ShownElements,
         {w.gerSquad, w.gerLabour, w.pioneer, w.sovSquad}},
        {"rifle chosen", [&] { gEquipWeapon = w.rifle; }, ShownElements, {w.gerSquad, w.pioneer, w.sovSquad}},
        {"aircraft defaults: nation 0 and neutral left out",
         [] {},
         ShownAircraft,
         {w.gerFighter, w.gerBomber, w.sovFighter, w.sovFighterNew, w.sovFighterOther}},
        {"aircraft with Neutral on: nation 0 still left out",
         [] { gEquipShowNeutral = 1; },
         ShownAircraft,
         {w.gerFighter, w.gerBomber, w.sovFighter, w.sovFighterNew, w.sovFighterOther, w.bulgarFighter}},
        {"aircraft class LB (4 + 1)", [] { gEquipAircraftClass = 5; }, ShownAircraft, {w.gerBomber}},
        {"aircraft of nation GE", [] { gEquipNation = 1; }, ShownAircraft, {w.gerFighter, w.gerBomber}},
        {"aircraft with the cannon",
         [&] { gEquipWeapon = w.cannon; },
         ShownAircraft,
         {w.gerFighter, w.gerBomber, w.sovFighter}},
        {"weapons: the factory kind left out",
         [] {},
         ShownWeapons,
         {w.rifle, w.cannon, w.bomb, w.dropTank, w.airRocket, w.torpedo, w.mine, w.tankGun}},
        {"weapons of kind 13 (13 + 1)", [] { gEquipWeaponKind = 14; }, ShownWeapons, {w.bomb}},
        {"weapons ignore side and nation",
         [] {
             // With both main sides off and a nation chosen, a weapon list that applied either
             // filter would lose rows; the same eight weapons must remain.
             gEquipShowAxis = gEquipShowSoviet = 0;
             gEquipNation = 3;
         },
         ShownWeapons,
         {w.rifle, w.cannon, w.bomb, w.dropTank, w.airRocket, w.torpedo, w.mine, w.tankGun}},
    };
    for (const Case_s& c : cases) {
        // The order is reset, set, build, read. The reset keeps one case from leaking into the
        // next, and the build must follow the setting because the rows carry a mark for the chosen
        // weapon.
        ResetEquipmentReportFilters();
        c.set();
        EquipmentWorld_s::BuildAll();
        EXPECT_EQ(c.shown(), c.expected) << c.what;
    }
}

TEST_F(EquipmentLists, NationButtonSkipsTheMinorAllies) {
    std::vector<int> seen;
    // Eight clicks make a full round from ALL back to ALL, jumping from 6 to 12, and the ninth
    // shows that the round starts again at 1.
    for (int i = 0; i < 9; ++i) {
        OnEquipNationButton(22);
        seen.push_back(gEquipNation);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 12, 0, 1}));
    EXPECT_EQ(NextEquipNation(9), 0) << "a code the button never offers goes back to ALL";
}

TEST_F(EquipmentLists, ChoosingAWeaponPicksTheListThatMountsIt) {
    struct Case_s {
        int device;
        int list;
    };
    // The cannon sits on the Pz IV as well as on aircraft and still opens the aircraft list. The
    // torpedo is mounted by nothing in this data set and opens the ground list.
    const Case_s cases[] = {
        {s.bomb, kEquipAircraft},   {s.dropTank, kEquipAircraft}, {s.airRocket, kEquipAircraft},
        {s.cannon, kEquipAircraft}, {s.torpedo, kEquipGround},    {s.mine, kEquipGround},
        {s.rifle, kEquipGround},
    };
    for (const Case_s& c : cases) {
        // Put back each round, since the click itself switches to another list.
        gEquipmentList = kEquipWeapons;
        // Rows are in slot order while the weapon list is unsorted.
        OnWeaponName(30000 + c.device);
        EXPECT_EQ(gEquipWeapon, c.device) << gDevices[c.device].name;
        EXPECT_EQ(gEquipmentList, c.list) << gDevices[c.device].name;
    }
    // The mine narrows the ground list to the one type that lays it.
    OnWeaponName(30000 + s.mine);
    // The click sets the filter; the rebuild gives the rows the mark that is checked below.
    BuildElementReportList();
    EXPECT_EQ(ShownElements(), std::vector<int>{s.pioneer});
    EXPECT_EQ(gElementReportRows[s.pioneer].weaponMark, s.mine);
    // Clearing the weapon keeps the list shown.
    OnClearWeaponSelection(50000);
    EXPECT_EQ(gEquipWeapon, 0);
    EXPECT_EQ(gEquipmentList, kEquipGround);
    // A weapon sorted elsewhere in the table is still taken by its id.
    gWeaponSortState[0] = kSortDescending;
    BuildWeaponReportList();
    // After the sort a row's position no longer equals its device id. The click passes the
    // position, and the handler has to look up the id in that row: the first row is Torpedo, which
    // sorts above Teller Mine and Rifle.
    const std::vector<int> rows = ShownWeaponRows();
    OnWeaponName(30000 + rows.front());
    EXPECT_EQ(gEquipWeapon, s.torpedo) << "the last name byte-wise comes first";
}

TEST_F(EquipmentLists, TypeCellsSetAFilterAndAnyCellClearsIt) {
    // The rows are in slot order: row = id.
    OnElementTypeCell(30000 + s.gerTank);
    // The filter holds the type code of the clicked row, not its combat class.
    EXPECT_EQ(gEquipElemType, CodeOfClass(9));
    OnElementTypeCell(30000 + s.gerSquad);
    EXPECT_EQ(gEquipElemType, 0) << "a click on another row's type clears the filter";
    OnAircraftClassCell(30000 + s.gerBomber);
    // The He 111 has class 4, so the filter becomes 4 + 1 = 5.
    EXPECT_EQ(gEquipAircraftClass, 5);
    OnAircraftClassCell(30000 + s.gerFighter);
    EXPECT_EQ(gEquipAircraftClass, 0);
    OnWeaponKindCell(20000 + s.rifle);
    // Kind 1 is stored as 2, in the same plus-one form as the aircraft class.
    EXPECT_EQ(gEquipWeaponKind, 2);
    OnWeaponKindCell(20000 + s.bomb);
    EXPECT_EQ(gEquipWeaponKind, 0);
    // A class 0 aircraft sets the filter to 1, not "none".
    OnAircraftClassCell(30000 + s.gerFighter);
    EXPECT_EQ(gEquipAircraftClass, 1);
    EquipmentWorld_s::BuildAll();
    EXPECT_EQ(ShownAircraft(),
              (std::vector<int>{s.gerFighter, s.sovFighter, s.sovFighterNew, s.sovFighterOther}));
}

TEST_F(EquipmentLists, SortsKeepClassGroupsAndTieOrder) {
    // Men ascending: the groups stay 9, 2, 1, each in men order.
    OnElementColumnHeader(10006);
    // A header click passes 10000 plus the column, here column 6. Clicks on one column go from
    // none to ascending to descending and back to none. The rows are already in the new order
    // afterwards, so no build call follows here.
    EXPECT_EQ(gElementSortState[6], kSortAscending);
    EXPECT_EQ(ShownElements(), (std::vector<int>{s.sovTank, s.gerTank, s.sovHeavy, s.gerGun, s.pioneer,
                                                 s.gerSquad, s.sovSquad, s.gerLabour}));
    // Descending: the same groups, each reversed; equal men (Pz IV, KV-1)
    // keep their slot order.
    OnElementColumnHeader(10006);
    // This is not the ascending list read backwards. The tanks have 5, 5 and 4 men, and the two
    // with 5 still stand in slot order, Pz IV before KV-1.
    EXPECT_EQ(ShownElements(), (std::vector<int>{s.gerTank, s.sovHeavy, s.sovTank, s.gerGun, s.gerLabour,
                                                 s.sovSquad, s.gerSquad, s.pioneer}));
    // The third click turns the sort off: slot order again.
    OnElementColumnHeader(10006);
    EXPECT_EQ(gElementSortState[6], kSortNone);
    // Checks the row table itself: with no sort active, a row's position equals its id again.
    EXPECT_EQ(gElementReportRows[s.gerSquad].id, s.gerSquad);
    // Another column starts ascending and clears the first.
    OnElementColumnHeader(10006);
    OnElementColumnHeader(10001);
    EXPECT_EQ(gElementSortState[6], kSortNone);
    // Inside each class group the German types were added before the Soviet ones, so sorting by
    // nation gives the same order as no sort.
    EXPECT_EQ(gElementSortState[1], kSortAscending);
    // Nation ascending: within a nation the slot order holds (stable).
    EXPECT_EQ(ShownElements(), (std::vector<int>{s.gerTank, s.sovTank, s.sovHeavy, s.gerGun, s.gerSquad,
                                                 s.gerLabour, s.pioneer, s.sovSquad}));
}

TEST_F(EquipmentLists, UpgradeColumnCountsAnUpgradeToItselfAsNone) {
    // Three kinds of upgrade are compared: the Pz IV upgrades to itself, the Rifle Squad has none,
    // and the T-34 has a real successor.
    const ElementReportRow_s& self = gElementReportRows[s.gerTank];
    const ElementReportRow_s& none = gElementReportRows[s.gerSquad];
    const ElementReportRow_s& real = gElementReportRows[s.sovTank];
    EXPECT_EQ(ElementUpgradeText(self.elem.upgrade, self.id), u"-");
    EXPECT_EQ(ElementUpgradeText(none.elem.upgrade, none.id), u"-");
    EXPECT_EQ(ElementUpgradeText(real.elem.upgrade, real.id), EngFormat(u"%d", s.sovHeavy));
    // Only 0 means none for an element: a stray negative code shows as it
    // stands; for an aircraft anything below 1 is none.
    EXPECT_EQ(ElementUpgradeText(-3, 7), u"-3");
    EXPECT_EQ(AircraftUpgradeText(-3, 7), u"-");
    EXPECT_EQ(AircraftUpgradeText(7, 7), u"-");
    EXPECT_EQ(AircraftUpgradeText(9, 7), u"9");
    // The sort key has to agree with the text: both rows show a dash, so they must tie, although
    // one field holds an id and the other 0. A real upgrade then sorts above both.
    EXPECT_EQ(CompareElementRows(5, self, none), 0);
    EXPECT_LT(CompareElementRows(5, self, real), 0);
    // Dates sort by year, then month; the end date by last, then lastMonth.
    ElementReportRow_s a = none, b = none;
    // Both rows are copies of the same one, so only the fields set here can decide. December 1941
    // must come before January 1942, which a comparison by month first would turn round.
    a.elem.year = 1941;
    a.elem.month = 12;
    b.elem.year = 1942;
    b.elem.month = 1;
    EXPECT_LT(CompareElementRows(3, a, b), 0);
    b.elem.year = 1941;
    // With equal years the month decides, 12 against 1.
    EXPECT_GT(CompareElementRows(3, a, b), 0);
    // Armour keys are unsigned: 40000 sorts above 100.
    a.elem.armor = 40000;
    b.elem.armor = 100;
    // Read as a signed 16-bit number, 40000 would be -25536 and would sort below 100.
    EXPECT_GT(CompareElementRows(14, a, b), 0);
    AircraftReportRow_s x = gAircraftReportRows[s.gerFighter], y = x;
    // Two copies of the Bf 109, one upgrading to itself and one with no upgrade, must tie just as
    // the ground rows do.
    x.aircraft.upgrade = int16_t(x.id);
    y.aircraft.upgrade = 0;
    EXPECT_EQ(CompareAircraftRows(5, x, y), 0);
    x.aircraft.maxAlt = 70000;
    y.aircraft.maxAlt = 1000;
    EXPECT_GT(CompareAircraftRows(10, x, y), 0) << "the altitude is a 32-bit key";
}

TEST_F(EquipmentLists, ClearAllResetsEverythingButTheListShown) {
    // Everything is moved away from its default first, so that a field the reset forgets shows up
    // below.
    gEquipmentList = kEquipAircraft;
    gEquipShowAxis = gEquipShowSoviet = 0;
    gEquipShowNeutral = 1;
    gEquipNation = 12;
    gEquipElemType = 3;
    gEquipAircraftClass = 2;
    gEquipWeaponKind = 4;
    gEquipWeapon = s.rifle;
    gElementSortState[6] = gAircraftSortState[2] = gWeaponSortState[15] = 2;
    gCompareLeftElem = gCompareRightElem = gCompareLeftAircraft = gCompareRightAircraft = 5;
    gCompareLeftSlot = gCompareRightSlot = 3;
    gCompareSameClass = 0;
    ResetEquipmentReportFilters();
    // The list shown is the one setting here that survives the reset.
    EXPECT_EQ(gEquipmentList, kEquipAircraft);
    EXPECT_EQ(gEquipShowAxis + gEquipShowSoviet, 2);
    EXPECT_EQ(gEquipShowNeutral + gEquipNation + gEquipElemType + gEquipAircraftClass + gEquipWeaponKind +
                  gEquipWeapon,
              0);
    // ActiveSortColumn gives -1 when no column of the table is sorted.
    EXPECT_EQ(ActiveSortColumn(gElementSortState, kElementSortColumns), -1);
    EXPECT_EQ(ActiveSortColumn(gAircraftSortState, kAircraftSortColumns), -1);
    EXPECT_EQ(ActiveSortColumn(gWeaponSortState, kWeaponSortColumns), -1);
    EXPECT_EQ(gCompareLeftElem + gCompareRightElem + gCompareLeftAircraft + gCompareRightAircraft +
                  gCompareLeftSlot + gCompareRightSlot,
              0);
    EXPECT_EQ(gCompareSameClass, 1);
}

// ---- The compare screen's state -------------------------------------------------------

class CompareState : public EquipmentLists {};

TEST_F(CompareState, TheFirstMountedWeaponIsChosenAtOnce) {
    // The tank's gun is moved to its second slot, the first left empty.
    GroundElem_s& tank = gGroundElems[s.gerTank];
    // Overwrites the cannon in the second slot with the gun. The first slot keeps its device id
    // and only its count becomes 0, so a slot counts as empty by its number of weapons, not by its
    // device.
    tank.wpn[1] = tank.wpn[0];
    tank.wpnNum[1] = tank.wpnNum[0];
    tank.wpnNum[0] = 0;
    gCompareLeftElem = s.gerTank;
    gCompareRightElem = s.gerLabour;
    PrepareCompareScreen();
    // Slots are stored from 1, with 0 for none chosen: the gun at index 1 gives 2.
    EXPECT_EQ(gCompareLeftSlot, 2);
    EXPECT_EQ(gCompareRightSlot, 0) << "a type without weapons chooses none";
    // A slot chosen by the player stays.
    gCompareLeftSlot = 3;
    // The screen picks a slot only where the stored one is 0, so running it again must not
    // override a choice.
    PrepareCompareScreen();
    EXPECT_EQ(gCompareLeftSlot, 3);
    // Ids from 200 belong to the left side and from 300 to the right, each plus the slot's index.
    // 300 + 4 therefore sets the right slot to 5, and 200 sets the left slot to 1.
    OnCompareWeaponSlot(300 + 4);
    EXPECT_EQ(gCompareRightSlot, 5);
    OnCompareWeaponSlot(200);
    EXPECT_EQ(gCompareLeftSlot, 1);
    // In aircraft mode the aircraft slots are read.
    gEquipmentList = kEquipAircraft;
    // Both slots go back to 0 so that a new choice is made. The left element is still the tank,
    // whose first mounted slot is 2; getting 1 proves that the bomber's slots were read.
    gCompareLeftSlot = gCompareRightSlot = 0;
    gCompareLeftAircraft = s.gerBomber;
    PrepareCompareScreen();
    EXPECT_EQ(gCompareLeftSlot, 1);
}

TEST_F(CompareState, ElementPickListFollowsClassFiltersAndOrder) {
    // Takes a class to keep, or -1 for no class limit. It reads the rows as last built, so filter
    // and sort changes below are followed by a build before the next pick.
    const auto pick = [](int onlyClass) { return Ids(PickElementRows(onlyClass), gElementReportRows); };
    // Same Class with the Soviet tank on the left: the AFVs only.
    gCompareLeftElem = s.sovTank;
    EXPECT_EQ(pick(GetElementClass(gCompareLeftElem)), (std::vector<int>{s.gerTank, s.sovTank, s.sovHeavy}));
    // Without a left element the class is 0: nothing.
    EXPECT_TRUE(pick(GetElementClass(0)).empty());
    // All classes, AFV down to infantry.
    EXPECT_EQ(pick(-1), (std::vector<int>{s.gerTank, s.sovTank, s.sovHeavy, s.gerGun, s.gerSquad, s.gerLabour,
                                          s.pioneer, s.sovSquad}));
    // The tab's side, nation, type and weapon filters and its order.
    gEquipShowSoviet = 0;
    BuildElementReportList();
    EXPECT_EQ(pick(9), std::vector<int>{s.gerTank});
    ResetEquipmentReportFilters();
    gEquipWeapon = s.rifle;
    BuildElementReportList();
    // The Labour Squad drops out because it mounts no weapon, and the tanks because they carry no
    // rifle.
    EXPECT_EQ(pick(-1), (std::vector<int>{s.gerSquad, s.pioneer, s.sovSquad}));
    gEquipWeapon = 0;
    gEquipNation = 12;
    gElementSortState[0] = kSortDescending;
    BuildElementReportList();
    EXPECT_EQ(pick(-1), (std::vector<int>{s.sovTank, s.sovHeavy, s.sovSquad})) << "T-34 before KV-1 by name";
    gEquipNation = 0;
    gEquipElemType = 1;
    BuildElementReportList();
    // The descending sort by name set above is still active: the two Rifle Squads tie and keep
    // slot order, then Pioneer, then Labour.
    EXPECT_EQ(pick(-1), (std::vector<int>{s.gerSquad, s.sovSquad, s.pioneer, s.gerLabour}));
    // Same Class flips.
    OnCompareSameClass(500);
    EXPECT_EQ(gCompareSameClass, 0);
    OnCompareSameClass(500);
    EXPECT_EQ(gCompareSameClass, 1);
}

TEST_F(CompareState, UpgradeAndFactoryLinks) {
    struct Case_s {
        const char* what;
        void (*click)(int);
        int id;
        // Pointers to the globals let one table check both the element pair and the aircraft pair.
        const int32_t* left;
        const int32_t* right;
        int expectLeft, expectRight;
    };
    // The base number tells the link: 30000 and 40000 are the left and right Upgrade, 50000 and
    // 60000 the left and right Factory. Whichever side was clicked, that type ends on the left and
    // its successor on the right.
    const Case_s cases[] = {
        {"left element's Upgrade", OnCompareElementUpgradeLink, 30000 + s.sovTank, &gCompareLeftElem,
         &gCompareRightElem, s.sovTank, s.sovHeavy},
        {"right element's Upgrade", OnCompareElementUpgradeLink, 40000 + s.sovTank, &gCompareLeftElem,
         &gCompareRightElem, s.sovTank, s.sovHeavy},
        {"left element's Factory", OnCompareElementUpgradeLink, 50000 + s.sovTank, &gCompareLeftElem,
         &gCompareRightElem, s.sovTank, s.gerTank},
        {"right element's Factory", OnCompareElementUpgradeLink, 60000 + s.sovTank, &gCompareLeftElem,
         &gCompareRightElem, s.sovTank, s.gerTank},
        {"left aircraft's Upgrade", OnCompareAircraftUpgradeLink, 30000 + s.sovFighter, &gCompareLeftAircraft,
         &gCompareRightAircraft, s.sovFighter, s.sovFighterNew},
        {"right aircraft's Upgrade", OnCompareAircraftUpgradeLink, 40000 + s.sovFighter,
         &gCompareLeftAircraft, &gCompareRightAircraft, s.sovFighter, s.sovFighterNew},
        {"left aircraft's Factory", OnCompareAircraftUpgradeLink, 50000 + s.sovFighter, &gCompareLeftAircraft,
         &gCompareRightAircraft, s.sovFighter, s.sovFighterOther},
        {"right aircraft's Factory", OnCompareAircraftUpgradeLink, 60000 + s.sovFighter,
         &gCompareLeftAircraft, &gCompareRightAircraft, s.sovFighter, s.sovFighterOther},
    };
    for (const Case_s& c : cases) {
        // The clicked type starts on the right with another type on the left, so a handler that
        // only filled the right side would fail.
        gCompareLeftElem = s.gerSquad;
        gCompareRightElem = s.sovTank;
        gCompareLeftAircraft = s.gerFighter;
        gCompareRightAircraft = s.sovFighter;
        gCompareLeftSlot = gCompareRightSlot = 2;
        c.click(c.id);
        EXPECT_EQ(*c.left, c.expectLeft) << c.what;
        EXPECT_EQ(*c.right, c.expectRight) << c.what;
        // A chosen weapon slot belongs to the type shown before, so a changed pair must start with
        // no choice.
        EXPECT_EQ(gCompareLeftSlot + gCompareRightSlot, 0) << c.what;
    }
    // The Soviet tank's factories go elsewhere than its upgrade.
    EXPECT_EQ(GetElementUpgrade(s.sovTank), s.gerTank);
    // A range of 450 gives 15 and a range of 29 gives 0, which fits a whole-number division by 30.
    EXPECT_EQ(AircraftRadius(gAircraft[s.sovFighter].range), 15);
    EXPECT_EQ(AircraftRadius(gAircraft[s.sovFighterNew].range), 0);
}

TEST_F(CompareState, TabEntriesSetTheItemsAndClearTheSlots) {
    // Leftovers from an earlier comparison; opening from a row must clear them, including the pair
    // of the other kind.
    gCompareLeftSlot = gCompareRightSlot = 4;
    gCompareSameClass = 0;
    gCompareLeftAircraft = s.gerFighter;
    // The click passes 20000 plus the row. No sort is active in this test, so the id serves as the
    // row.
    OnElementName(20000 + s.sovTank);
    EXPECT_EQ(gCompareLeftElem, s.sovTank);
    EXPECT_EQ(gCompareRightElem + gCompareLeftAircraft + gCompareRightAircraft + gCompareLeftSlot +
                  gCompareRightSlot,
              0);
    EXPECT_EQ(gCompareSameClass, 1);
    // The Upg cell of row p opens that row's type beside its upgrade.
    OnElementUpgradeCell(40000 + s.sovTank);
    EXPECT_EQ(gCompareLeftElem, s.sovTank);
    EXPECT_EQ(gCompareRightElem, s.sovHeavy);
    gCompareSameClass = 0;
    OnAircraftName(20000 + s.gerBomber);
    EXPECT_EQ(gCompareLeftAircraft, s.gerBomber);
    EXPECT_EQ(gCompareLeftElem + gCompareRightElem + gCompareRightAircraft, 0);
    // The two entries differ here: opening an element turns Same Class back on, opening an
    // aircraft leaves it alone.
    EXPECT_EQ(gCompareSameClass, 0) << "the aircraft entry keeps the toggle";
    OnAircraftUpgradeCell(40000 + s.sovFighter);
    EXPECT_EQ(gCompareLeftAircraft, s.sovFighter);
    EXPECT_EQ(gCompareRightAircraft, s.sovFighterNew);
    // The change aircraft screen's entry: aircraft mode, back to 'm'.
    gEquipmentList = kEquipGround;
    gCompareLeftElem = s.gerTank;
    gCompareLeftSlot = 3;
    // Takes the aircraft ids themselves, left then right, not a click number with a row in it.
    OpenCompareFromChangeAircraft(s.sovFighter, s.gerFighter);
    EXPECT_EQ(gEquipmentList, kEquipAircraft);
    EXPECT_EQ(gCompareLeftAircraft, s.sovFighter);
    EXPECT_EQ(gCompareRightAircraft, s.gerFighter);
    EXPECT_EQ(gCompareLeftElem + gCompareRightElem + gCompareLeftSlot + gCompareRightSlot, 0);
    EXPECT_EQ(gReturnScreenId, 'm');
}

// ---- The full-size data set -------------------------------------------------------------

// The plain reading of the ground list's rule, straight from the records.
bool PlainElementListed(int id) {
    const GroundElem_s& e = gGroundElems[id];
    // The filters for element type, aircraft class and weapon have no part in either plain check,
    // so these hold only while those filters are at 0.
    const int cls = GetElementCombatClass(e.type);
    const int nat = e.nat;
    // Nations 1 to 6 are group 1, nation 12 is group 2, and anything else, including 0 and 7, is
    // group 3.
    const int group = nat >= 1 && nat <= 6 ? 1 : (nat == 12 ? 2 : 3);
    const bool side = (group == 1 && gEquipShowAxis) || (group == 2 && gEquipShowSoviet) ||
                      (group == 3 && gEquipShowNeutral);
    // The chosen nation narrows the list on top of the side toggles: a nation whose side is
    // switched off gives no rows.
    return cls >= 1 && cls <= 9 && e.name[0] != 0 && e.type > 0 && side &&
           (gEquipNation == 0 || gEquipNation == nat);
}

bool PlainAircraftListed(int id) {
    const Aircraft_s& a = gAircraft[id];
    const int nat = a.nat;
    const int group = nat >= 1 && nat <= 6 ? 1 : (nat == 12 ? 2 : 3);
    const bool side = (group == 1 && gEquipShowAxis) || (group == 2 && gEquipShowSoviet) ||
                      (group == 3 && gEquipShowNeutral);
    // Nation 0 is refused here even with Neutral on, which is where this rule parts from the one
    // for ground types. No class is tested either.
    return a.name[0] != 0 && nat > 0 && side && (gEquipNation == 0 || gEquipNation == nat);
}

TEST(EquipmentFullSize, CountsEqualTheRecordsPassingTheFilters) {
    // This test has no fixture class behind it, so it sets the editor flag and the filters itself
    // and resets the filters at the end.
    FixtureWorld_c world;
    BuildBigScenario(world, 1);
    gEditorMode = 0;
    ResetEquipmentReportFilters();
    struct Setting_s {
        uint8_t axis, soviet, neutral, nation;
    };
    const Setting_s settings[] = {{1, 1, 0, 0}, {1, 0, 0, 0}, {0, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 0, 12}};
    for (const Setting_s& set : settings) {
        gEquipShowAxis = set.axis;
        gEquipShowSoviet = set.soviet;
        gEquipShowNeutral = set.neutral;
        gEquipNation = set.nation;
        // Sorting is switched on for both lists, so the counts also show that a sort neither loses
        // nor repeats rows.
        gElementSortState[6] = kSortDescending;
        gAircraftSortState[0] = kSortAscending;
        BuildElementReportList();
        BuildAircraftReportList();
        int elements = 0, aircraft = 0;
        for (int id = 0; id < kMaxGroundElems; ++id)
            elements += PlainElementListed(id);
        for (int id = 0; id < kMaxAircraft; ++id)
            aircraft += PlainAircraftListed(id);
        const std::vector<int> shown = ShownElementRows();
        EXPECT_EQ(int(shown.size()), elements) << int(set.nation);
        EXPECT_EQ(int(ShownAircraftRows().size()), aircraft) << int(set.nation);
        // Keeps the comparison from passing with nothing listed on either side.
        EXPECT_GT(elements, 0);
        // The grouped walk lists every class in turn and men descending
        // inside each.
        for (size_t k = 1; k < shown.size(); ++k) {
            const ElementReportRow_s& a = gElementReportRows[shown[k - 1]];
            const ElementReportRow_s& b = gElementReportRows[shown[k]];
            // Compares neighbours: the class may stay or fall down the list but not rise, and men
            // are compared only where the class is equal, since a new group starts its own order.
            ASSERT_GE(a.elemClass, b.elemClass);
            if (a.elemClass == b.elemClass) {
                ASSERT_GE(a.elem.men, b.elem.men);
            }
        }
    }
    ResetEquipmentReportFilters();
}

} // namespace
