// The Locations tab's list on a small map: which location slots are listed
// for which side and mode, how factory slots fall into the buckets, the
// captured and damaged flags behind the filters, the sort keys, the Loc
// cell and the one-pass unit counts against the plain walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "report/locations/location_report_list.h"
#include "report/locations/locations_tab_screen.h"
#include "report/frame/report_state.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "tests/report/report_world.h"

namespace location_report_test {

// Sets up a small map of locations that differ in side, nation, place, name and slot, and checks
// which of them the report lists and what their rows hold. The tests change the city and unit
// tables or the filter globals, either directly or through the click handlers. They then read back
// through Listed() for the shown order or Row() for one location's figures. Both build the list
// anew, so they see the latest edits. Filters and editor flag are globals, reset before and after
// each test.
class LocationList : public ::testing::Test {
  protected:
    ReportWorld_s s;
    int berlin = 0, minsk = 0, riga = 0, outside = 0, soviet = 0, blank = 0, last = 0, beyond = 0;
    int afvElem = 0, resElem = 0, hiElem = 0, portElem = 0, oddElem = 0, aircraft = 0;

    void SetUp() override {
        s.Build();
        FixtureWorld_c& w = s.w;
        // The rifle world's tank type serves as the AFV factory's product; the types added below
        // stand for the other buckets.
        afvElem = s.tank;
        resElem = w.AddElemType({.name = "Mine", .type = kElemCodeResource, .nat = 1});
        hiElem = w.AddElemType({.name = "Steel Works", .type = kElemCodeHeavyIndustry, .nat = 1});
        portElem = w.AddElemType({.name = "Docks", .type = kElemCodePort, .nat = 1});
        // An ordinary element type numbered past the factory range.
        oddElem = w.AddElemTypeAt(1500, {.name = "Late Gun", .type = 1, .nat = 1});
        aircraft = w.AddAircraft({.name = "Bf 109", .nat = 1});
        berlin = w.AddCity("Berlin", 12, 12, 1, 1, 5, 4000);
        minsk = w.AddCity("Minsk", 30, 30, 1, 12, 3, 300); // taken from the Soviet Union
        riga = w.AddCity("Riga", 14, 14, 1, 0, 2, 200);    // nation 0
        outside = w.AddCity("Memel", 5, 5, 1, 1, 1, 100);  // outside the play area
        soviet = w.AddCity("Moscow", 45, 45, 2, 12, 9, 9000);
        blank = w.AddCity("", 16, 16, 1, 1, 1, 10);
        // Slot 1999 is the last one that gets a row and 2000 the first that does not, so the pair
        // pins the limit from both sides.
        last = w.AddCityAt(1999, "Last", 18, 18, 1, 1, 1, 50);
        beyond = w.AddCityAt(2000, "Beyond", 19, 19, 1, 1, 1, 60);
        ResetLocationReportFilters();
        gEditorMode = 0;
    }
    void TearDown() override {
        ResetLocationReportFilters();
        gEditorMode = 0;
    }
    // Goes through ShownLocationRows(), so both the filters and the current sort are in the
    // result.
    static std::vector<int> Listed() {
        BuildLocationReportList();
        std::vector<int> ids;
        for (int row : ShownLocationRows())
            ids.push_back(gLocationReportRows[row].id);
        return ids;
    }
    // The reference points into the global rows, so read it before the next build changes them.
    // When no row has the slot, row 0 comes back, and a wrong slot shows up as odd values and not
    // as a lookup failure.
    static const LocationReportRow_s& Row(int slot) {
        BuildLocationReportList();
        for (const LocationReportRow_s& r : gLocationReportRows)
            if (r.id == slot) return r;
        return gLocationReportRows[0];
    }
};

TEST_F(LocationList, SlotsSidesAndTheEditorDecideWhatIsListed) {
    // If the fixture had put the city in another slot, the checks for a missing row would prove
    // nothing, so the test stops here.
    ASSERT_EQ(beyond, 2000);
    // Memel is listed although it lies outside the play area: the on-map filter is off after the
    // reset.
    EXPECT_EQ(Listed(), (std::vector<int>{berlin, minsk, outside, last}))
        << "no nation-0, unnamed, Soviet or slot-2000 location for the Axis";
    gEditorMode = 1;
    EXPECT_EQ(Listed(), (std::vector<int>{berlin, minsk, riga, outside, last})) << "nation 0 in the editor";
    gGameState.playerSide = 2;
    EXPECT_EQ(Listed(), (std::vector<int>{soviet}));
    gGameState.playerSide = 1;
    // Whatever the side and mode, slot 2000 has no row.
    for (const LocationReportRow_s& r : gLocationReportRows)
        EXPECT_NE(std::string(r.city.name), "Beyond");
}

TEST_F(LocationList, FactorySlotsFallIntoTheirBuckets) {
    FixtureWorld_c& w = s.w;
    // A positive kind is an element type and a negative one an aircraft number, which is why the
    // aircraft go in with a minus sign.
    struct Slot {
        int kind, size, damage;
    };
    const Slot slots[] = {
        {afvElem, 0, 0},                    // size 0 counts 1 in Afv
        {afvElem, 3, 20},                   // Afv 3 more, worst damage 20
        {-aircraft, 0, 0},                  // size 0 counts 1 in Air
        {-aircraft, 2, 5}, {resElem, 0, 0}, // size 0 counts 0 in a resource bucket
        {resElem, 4, 0},   {hiElem, 6, 10}, {hiElem, 1, 40}, {portElem, 2, 0},
    };
    for (const Slot& sl : slots) {
        // The returned index is the factory's place within the city, and the damage array runs
        // parallel to it. A negative index means no factory was added and must not be used to
        // write the damage.
        const int j = w.AddFactory(berlin, sl.kind, sl.size);
        ASSERT_GE(j, 0);
        gCities.city[berlin].damage[j] = uint8_t(sl.damage);
    }
    const LocationReportRow_s& r = Row(berlin);
    // Sizes add up while damage keeps the maximum. Afv: 1 for the size 0 slot plus 3 is 4. Air: 1
    // plus 2 is 3. Resource: 0 plus 4 is 4. Heavy industry: 6 plus 1 is 7, with the worse of 10
    // and 40.
    EXPECT_EQ(r.afvSize, 4);
    EXPECT_EQ(r.afvDamage, 20);
    EXPECT_EQ(r.airSize, 3);
    EXPECT_EQ(r.airDamage, 5);
    EXPECT_EQ(r.resSize, 4);
    EXPECT_EQ(r.resDamage, 0);
    EXPECT_EQ(r.hiSize, 7);
    EXPECT_EQ(r.hiDamage, 40) << "the worst damage, not the last";
    EXPECT_EQ(r.portSize, 2);
    EXPECT_EQ(r.damagedFlag, 1);
    EXPECT_EQ(r.manSize + r.oilSize + r.fuelSize + r.synFuelSize + r.vehSize + r.armSize + r.railyardSize, 0);
}

TEST_F(LocationList, AKindPastTheFactoryRangeIsNotCounted) {
    // The element's number, 1500, decides here: the slot has size 5 and damage 60, yet neither
    // reaches the row.
    const int j = s.w.AddFactory(minsk, oddElem, 5);
    gCities.city[minsk].damage[j] = 60;
    const LocationReportRow_s& r = Row(minsk);
    EXPECT_EQ(r.afvSize, 0);
    EXPECT_EQ(r.afvDamage, 0);
    EXPECT_EQ(r.damagedFlag, 0) << "its damage does not mark the location";
    gLocationDamaged = 1;
    EXPECT_EQ(std::ranges::count(Listed(), minsk), 1) << "kept by the not-damaged filter";
}

TEST_F(LocationList, FiltersByCapturedDamagedOnMapAndNation) {
    const int j = s.w.AddFactory(berlin, hiElem, 2);
    gCities.city[berlin].damage[j] = 30;
    struct Case {
        uint8_t captured, damaged, onMap, nation;
        std::vector<int> listed;
    };
    // For the first three filters 0 lets everything through and 1 and 2 are opposites: not
    // captured or captured, undamaged or damaged, inside or outside the play area. Minsk counts as
    // captured because the Axis holds it with nation 12. Filters combine, so the last case is
    // empty: Minsk is captured but whole, Berlin damaged but not captured.
    const Case cases[] = {
        {1, 0, 0, 0, {berlin, outside, last}},
        {2, 0, 0, 0, {minsk}},
        {0, 2, 0, 0, {berlin}},
        {0, 1, 0, 0, {minsk, outside, last}},
        {0, 0, 1, 0, {berlin, minsk, last}},
        {0, 0, 2, 0, {outside}},
        {0, 0, 0, 12, {minsk}},
        {2, 2, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // All four are written for each case, so no case inherits a filter from the one before.
        gLocationCaptured = c.captured;
        gLocationDamaged = c.damaged;
        gLocationOnMap = c.onMap;
        gLocationNation = c.nation;
        EXPECT_EQ(Listed(), c.listed) << int(c.captured) << int(c.damaged) << int(c.onMap) << int(c.nation);
    }
    // The Soviet side: its own nation's locations are not captured, others are.
    ResetLocationReportFilters();
    // Held by side 2 with nation 1, the mirror image of Minsk. Moscow, nation 12, is the Soviet
    // side's own and drops out.
    const int kiev = s.w.AddCity("Kiev", 40, 40, 2, 1, 1, 10);
    gGameState.playerSide = 2;
    gLocationCaptured = 2;
    EXPECT_EQ(Listed(), (std::vector<int>{kiev}));
    gGameState.playerSide = 1;
}

TEST_F(LocationList, TheButtonsStepAndTheNationCellToggles) {
    // Each click moves a filter one step, 0 to 1 to 2 and back to 0, and the three buttons do not
    // disturb one another.
    for (uint8_t expected : {1, 2, 0}) {
        OnLocationCapturedButton(24);
        OnLocationOnMapButton(25);
        OnLocationDamagedButton(26);
        EXPECT_EQ(gLocationCaptured, expected);
        EXPECT_EQ(gLocationOnMap, expected);
        EXPECT_EQ(gLocationDamaged, expected);
    }
    // The cell's id is 20000 plus the nation of its row.
    OnLocationNationCell(20000 + 12);
    EXPECT_EQ(gLocationNation, 12);
    OnLocationNationCell(20000 + 1); // any row's cell clears a set filter
    EXPECT_EQ(gLocationNation, 0);
    OnLocationViewButton(101);
    EXPECT_EQ(gLocationView, kLocationViewIndustry);
    OnLocationViewButton(7); // no view: kept
    EXPECT_EQ(gLocationView, kLocationViewIndustry);
}

TEST_F(LocationList, PortSortsBySizeNotByTheShownValue) {
    // Size and shown value run opposite ways on purpose: Berlin has size 1 and 900, Minsk size 5
    // and 100. Sorting by the shown value would put Minsk before Berlin.
    s.w.AddFactory(berlin, portElem, 1);
    s.w.CityPort(berlin, 900);
    s.w.AddFactory(minsk, portElem, 5);
    s.w.CityPort(minsk, 100);
    OnLocationColumnHeader(10000 + 24);
    std::vector<int> order = Listed();
    EXPECT_EQ(order, (std::vector<int>{outside, last, berlin, minsk})) << "ascending port size, ties by slot";
    OnLocationColumnHeader(10000 + 24);
    // Only the key is turned round. Memel and Last both have no port and stay in slot order, not
    // reversed.
    EXPECT_EQ(Listed(), (std::vector<int>{minsk, berlin, outside, last}));
    OnLocationColumnHeader(10000 + 24); // a third click: slot order
    EXPECT_EQ(Listed(), (std::vector<int>{berlin, minsk, outside, last}));
    // Population and name keys.
    OnLocationColumnHeader(10000 + 3);
    // Rising population: 50, 100, 300, 4000.
    EXPECT_EQ(Listed(), (std::vector<int>{last, outside, minsk, berlin}));
    OnLocationColumnHeader(10000 + 0);
    // By name the order is Berlin, Last, Memel, Minsk, where outside is Memel.
    EXPECT_EQ(Listed(), (std::vector<int>{berlin, last, outside, minsk}));
}

TEST_F(LocationList, TheHexCellMarksAndCentresOnlyInsideThePlayArea) {
    EXPECT_EQ(LocationHexText(12, 12), u"12,12");
    EXPECT_EQ(LocationHexText(5, 5), u"5,5*");
    // A unit and the info screen are set beforehand so that the click can be seen to clear both.
    gUiSelHexX = 0;
    gUiSelHexY = 0;
    gUiSelectedUnit = s.panzer;
    gUiInfoScreenUp = 1;
    OnLocationHexCell(30000 + outside);
    EXPECT_EQ(gUiSelectedCity, outside);
    EXPECT_EQ(gUiCityOpen, 1);
    EXPECT_EQ(gUiSelectedUnit, 0);
    EXPECT_EQ(gUiInfoScreenUp, 0);
    // The two coordinates are packed as x * 100 + y to check them in one go: x 1 and y 0 give 100,
    // and Berlin's 12,12 gives 1212.
    EXPECT_EQ(gUiSelHexX * 100 + gUiSelHexY, 100) << "not moved to a hex outside, x 0 becomes 1";
    OnLocationHexCell(30000 + berlin);
    EXPECT_EQ(gUiSelHexX * 100 + gUiSelHexY, 1212);
    OnLocationHexCell(30000 + kMaxCities); // outside the table: nothing
    EXPECT_EQ(gUiSelectedCity, berlin);
}

// A name leads to the editor's Locations tab (its record is the map's
// location) only while the editor runs, with the report to come back to.
TEST_F(LocationList, TheNameCellOpensTheLocationEditorOnlyInTheEditor) {
    // Berlin is preselected so that an ignored click can be told from one that selects Minsk.
    gUiSelectedCity = berlin;
    gReturnScreenId = 0;
    gUiInfoScreenUp = 1;
    OnLocationNameCell(40000 + minsk);
    EXPECT_EQ(gUiSelectedCity, berlin) << "no editor: nothing";
    EXPECT_EQ(gReturnScreenId, 0);
    gEditorMode = 1;
    OnLocationNameCell(40000 + minsk);
    EXPECT_EQ(gUiSelectedCity, minsk);
    EXPECT_EQ(gReturnScreenId, '_');
    EXPECT_EQ(gUiInfoScreenUp, 0);
    OnLocationNameCell(40000 + kMaxCities); // outside the table: nothing
    EXPECT_EQ(gUiSelectedCity, minsk);
}

TEST_F(LocationList, OnePassCountsEqualThePlainWalk) {
    // Units attached to locations (also one past the listed slots) and
    // supplied from them.
    const int units[] = {s.panzer, s.isolated, s.weak, s.frozen, s.elite, s.far};
    const int hhqs[] = {berlin, berlin, minsk, 2500, last, beyond};
    const int dumps[] = {minsk, berlin, minsk, -3, 4999, last};
    for (size_t k = 0; k < std::size(units); ++k) {
        // An attachment to a location is stored in hhq as the slot plus kUnitRefLocation, which
        // keeps it apart from a unit number. The supply source is a bare slot.
        gUnits[units[k]].hhq = int16_t(hhqs[k] + kUnitRefLocation);
        gUnits[units[k]].supplyDumpCity = dumps[k];
    }
    BuildLocationReportList();
    for (const LocationReportRow_s& r : gLocationReportRows) {
        int32_t attached = 0, supplied = 0;
        CountLocationUnitsPlain(r.id, &attached, &supplied);
        ASSERT_EQ(r.attachedUnits, attached) << r.id;
        ASSERT_EQ(r.suppliedUnits, supplied) << r.id;
    }
    // Fixed numbers guard against both counts being wrong alike. Berlin has panzer and isolated
    // attached, Minsk supplies panzer and weak, and Last has elite attached and supplies far, 1
    // plus 1.
    EXPECT_EQ(Row(berlin).attachedUnits, 2);
    EXPECT_EQ(Row(minsk).suppliedUnits, 2);
    EXPECT_EQ(Row(last).attachedUnits + Row(last).suppliedUnits, 2);
}

TEST_F(LocationList, NationCodesAndTheirGaps) {
    // Nation 0 and the gap at 15 give an empty cell, while numbers outside the table, such as 19
    // and -2, are written out as digits.
    EXPECT_EQ(LocationNationText(0), u"");
    EXPECT_EQ(LocationNationText(1), u"GE");
    EXPECT_EQ(LocationNationText(12), u"SU");
    EXPECT_EQ(LocationNationText(15), u"");
    EXPECT_EQ(LocationNationText(18), u"YU");
    EXPECT_EQ(LocationNationText(19), u"19");
    EXPECT_EQ(LocationNationText(-2), u"-2");
}

} // namespace location_report_test
