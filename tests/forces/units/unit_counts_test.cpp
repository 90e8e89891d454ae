// Men, guns and armoured vehicles of a unit (with the units held off the map
// under it).
#include "forces/units/unit_counts.h"

#include <gtest/gtest.h>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

class UnitCounts : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, gun = 0, spArt = 0, halftrack = 0, armCar = 0, tank = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 40, 40);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10, .weapons = {}});
        gun = w.AddElemType({.name = "AT Gun", .type = 6, .men = 5, .weapons = {}});
        spArt = w.AddElemType({.name = "SP Artillery", .type = 21, .men = 4, .weapons = {}});
        halftrack = w.AddElemType({.name = "HT AT-Gun", .type = 23, .men = 3, .weapons = {}});
        armCar = w.AddElemType({.name = "Armored Car", .type = 11, .men = 3, .weapons = {}});
        tank = w.AddElemType({.name = "Medium Tank", .type = 13, .men = 5, .weapons = {}});
    }
    int Unit(int x, int hhq = 0, int nat = 1, int hq = 0, const char* name = "1st") {
        const int ob =
            w.AddObType({.suffix = hq ? "HQ" : "Division", .obClass = hq ? 2 : 1, .toe = {{squad, 1}}});
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = x > 0 ? 20 : 0, .obType = ob, .hhq = hhq, .hq = hq});
    }
    // A support unit held off the map under the HQ (in play while the HQ is).
    int Support(int hhq, int delay = 0) {
        const int ob = w.AddObType({.suffix = "Bn", .obClass = 3, .toe = {{squad, 1}}});
        return w.AddUnit({.name = "Support", .nat = 1, .obType = ob, .hhq = hhq, .delay = delay});
    }
    static void Slot(int unit, int slot, int elem, int num, int dam, int dis = 0) {
        Squad_s& s = gUnits[unit].sqd[slot];
        s = Squad_s{};
        s.u = int16_t(elem);
        s.num = int16_t(num);
        s.dam = int16_t(dam);
        s.dis = int16_t(dis);
    }
};

TEST_F(UnitCounts, ReadyAndDamagedElementsCountByClass) {
    const int u = Unit(20);
    Slot(u, 0, squad, 8, 2, 1);  // 10 squads of 10 men; disabled ones are not extra
    Slot(u, 1, gun, 3, 1);       // class 2: 4 guns
    Slot(u, 2, spArt, 2, 0);     // class 8: 2 guns
    Slot(u, 3, halftrack, 1, 1); // class 3: 2 AFVs
    Slot(u, 4, armCar, 2, 0);    // class 7: 2 AFVs
    Slot(u, 5, tank, 4, 2);      // class 9: 6 AFVs
    EXPECT_EQ(CountUnitMen(u, false), 100 + 4 * 5 + 2 * 4 + 2 * 3 + 2 * 3 + 6 * 5);
    EXPECT_EQ(CountUnitGuns(u, false), 6);
    EXPECT_EQ(CountUnitAfvs(u, false), 10);
}

TEST_F(UnitCounts, AttachedMeansHeldOffTheMapUnderTheUnit) {
    const int hq = Unit(20, 0, 1, 4, "XL");
    Slot(hq, 0, squad, 2, 0);
    const int offMap = Support(hq);
    Slot(offMap, 0, gun, 5, 0);
    const int onMap = Unit(21, hq); // a subordinate on the map is not attached
    Slot(onMap, 0, gun, 7, 0);
    const int elsewhere = Unit(0, onMap);
    Slot(elsewhere, 0, gun, 9, 0);
    EXPECT_EQ(CountUnitGuns(hq, false), 0);
    EXPECT_EQ(CountUnitGuns(hq, true), 5);
    EXPECT_EQ(CountUnitMen(hq, true), 20 + 25);
    EXPECT_EQ(CountUnitMen(0, true), 0);
    EXPECT_EQ(CountUnitMen(kMaxUnits, true), 0);
}

TEST_F(UnitCounts, ElementsWithoutMenAndEmptySlotsCountNowhere) {
    const int crewless = w.AddElemType({.name = "Remote Gun", .type = 6, .men = 0, .weapons = {}});
    const int drone = w.AddElemType({.name = "Drone Tank", .type = 13, .men = 0, .weapons = {}});
    const int u = Unit(20);
    Slot(u, 0, crewless, 4, 1);
    Slot(u, 1, drone, 3, 0);
    Slot(u, 2, gun, 0, 0, 0); // no elements left
    Slot(u, 3, tank, -2, 1);  // a corrupt negative count adds nothing
    EXPECT_EQ(CountUnitGuns(u, false), 0);
    EXPECT_EQ(CountUnitAfvs(u, false), 0);
    EXPECT_EQ(CountUnitMen(u, false), 0);
}

// The attached units added are the arrived ones (guns and armour) or those
// in play (men); attached units of attached units are not added.
TEST_F(UnitCounts, AttachedUnitsThatHaveNotArrivedAreLeftOut) {
    const int hq = Unit(20, 0, 1, 4, "XL");
    const int arrived = Support(hq);
    Slot(arrived, 0, tank, 2, 1);
    const int coming = Support(hq, 3);
    Slot(coming, 0, tank, 7, 0);
    Slot(coming, 1, squad, 5, 0);
    const int nested = Support(arrived);
    Slot(nested, 0, tank, 11, 0);
    // An off-map combat unit under the HQ has arrived but is not in play:
    // its armour counts, its men do not.
    const int held = Unit(0, hq);
    Slot(held, 0, tank, 1, 0);
    EXPECT_EQ(CountUnitAfvs(hq, true), 4);
    EXPECT_EQ(CountUnitMen(hq, true) - CountUnitMen(hq, false), CountUnitMen(arrived, false));
}

TEST_F(UnitCounts, PlanesOfTheGroupsBasedAtTheUnitByKind) {
    const int base = Unit(20, 0, 1, 5, "1st Air Base");
    const int other = Unit(22, 0, 1, 5, "2nd Air Base");
    struct Case_s {
        int cls, kind;
    };
    const Case_s cases[] = {
        {kAircraftFighter, 0},     {kAircraftFighterBomber, 0}, {kAircraftNightFighter, 0},
        {kAircraftJetFighter, 0},  {kAircraftFloatFighter, 0},  {kAircraftTacticalBomber, 1},
        {kAircraftLevelBomber, 1}, {kAircraftTorpedoBomber, 1}, {kAircraftRecon, 2},
        {kAircraftPatrol, 2},      {kAircraftFloatPlane, 2},    {kAircraftTransport, 3},
        {kAircraftEw, 4}};
    int expected[5] = {};
    int planes = 1;
    for (const Case_s& c : cases) {
        const int type = w.AddAircraft({.name = "Plane", .cls = c.cls, .nat = 1});
        const int g =
            w.AddAirGroup({.name = "Gruppe", .nat = 1, .aircraft = type, .base = base, .planes = planes});
        gAirGroups[g].ready = uint8_t(planes);
        gAirGroups[g].reserve = 2;
        gAirGroups[g].damaged = 1;
        expected[c.kind] += planes + 3;
        // Not counted: in transit to the base, based elsewhere, of the other side.
        w.AddAirGroup({.name = "Later", .nat = 1, .aircraft = type, .base = base, .planes = 9, .delay = 1});
        w.AddAirGroup({.name = "Elsewhere", .nat = 1, .aircraft = type, .base = other, .planes = 9});
        const int foreign =
            w.AddAirGroup({.name = "Foreign", .nat = 1, .aircraft = type, .base = base, .planes = 9});
        gAirGroups[foreign].player = 2;
        ++planes;
    }
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(CountUnitAirGroupPlanes(base, kind), expected[kind]) << "kind " << kind;
    EXPECT_EQ(CountUnitAirGroupPlanes(base, 5), 0);
    EXPECT_EQ(CountUnitAirGroupPlanes(0, 0), 0);
}

} // namespace
