// The panel-side element questions the rules ask: the factory successor and
// availability by date.
#include "forces/hooks/panel_queries.h"

#include <gtest/gtest.h>

#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// Element and aircraft questions are put to small type tables, with the panel hooks empty unless a
// test fills one.
class PanelQueryWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    void SetUp() override {
        w.Clear();
        gPanelQueryHooks = PanelQueryHooks_s{};
    }
    // A hook left in the global table would go on answering for tests of other fixtures in the
    // same program.
    void TearDown() override { gPanelQueryHooks = PanelQueryHooks_s{}; }
    int Elem(int code, int year, int month, int last, int lastMonth, int upgrade = 0) {
        return w.AddElemType({.name = "E",
                              .type = code,
                              .weapons = {},
                              .year = year,
                              .month = month,
                              .last = last,
                              .lastMonth = lastMonth,
                              .upgrade = upgrade});
    }
};

TEST_F(PanelQueryWorld, FactorySuccessor) {
    // The successor is added first because the next type needs its id.
    const int next = Elem(13, 1942, 1, 1945, 12);
    const int tank = Elem(13, 1940, 1, 1943, 6, next);
    EXPECT_EQ(GetElementUpgrade(tank), next) << "an armoured type follows its upgrade";
    const int rifleNext = Elem(1, 1942, 1, 1945, 12);
    const int rifle = Elem(1, 1940, 1, 1943, 6, rifleNext);
    EXPECT_EQ(GetElementUpgrade(rifle), 0) << "a soft type has no factory successor by upgrade";
    // The field holds the successor's id plus one, so rifleNext + 1 names rifleNext. It works for
    // a soft type too, for which the plain upgrade gives nothing.
    gGroundElems[rifle].factoryUpgrade = int16_t(rifleNext + 1);
    EXPECT_EQ(GetElementUpgrade(rifle), rifleNext);
    // Naming itself counts as no entry and falls back to the upgrade. An entry out of range, as
    // below, gives 0 with no such fallback.
    gGroundElems[tank].factoryUpgrade = int16_t(tank + 1); // its own id + 1: none
    EXPECT_EQ(GetElementUpgrade(tank), next);
    gGroundElems[tank].factoryUpgrade = 30000; // names nothing
    EXPECT_EQ(GetElementUpgrade(tank), 0);
    const int selfish = Elem(13, 1940, 1, 1945, 12);
    // A type whose upgrade is itself has no successor, so following the chain cannot circle on it.
    gGroundElems[selfish].upgrade = int16_t(selfish);
    EXPECT_EQ(GetElementUpgrade(selfish), 0);
    EXPECT_EQ(GetElementUpgrade(0), 0);
}

TEST_F(PanelQueryWorld, AircraftFactorySuccessor) {
    const int next = w.AddAircraft({.name = "Next"});
    const int plane = w.AddAircraft({.name = "Plane"});
    EXPECT_EQ(GetAircraftUpgrade(plane), 0);
    gAircraft[plane].upgrade = int16_t(next);
    EXPECT_EQ(GetAircraftUpgrade(plane), next) << "any class follows its upgrade";
    gAircraft[plane].factoryUpgrade = int16_t(plane + 1); // its own id + 1: none set
    EXPECT_EQ(GetAircraftUpgrade(plane), next);
    const int other = w.AddAircraft({.name = "Other"});
    // A valid factory entry goes before the plain upgrade, which still names another aircraft.
    gAircraft[plane].factoryUpgrade = int16_t(other + 1);
    EXPECT_EQ(GetAircraftUpgrade(plane), other);
    gAircraft[plane].factoryUpgrade = 30000;
    EXPECT_EQ(GetAircraftUpgrade(plane), 0) << "a successor that names nothing";
    gAircraft[next].upgrade = int16_t(next);
    EXPECT_EQ(GetAircraftUpgrade(next), 0);
    // The hook's answer replaces the whole rule: the factory entry is still 30000, which by itself
    // gave 0.
    gPanelQueryHooks.getAircraftUpgrade = [](int) { return 7; };
    EXPECT_EQ(GetAircraftUpgrade(plane), 7) << "a panel may answer instead";
}

TEST_F(PanelQueryWorld, AvailabilityByDateAndSuccessor) {
    const int next = Elem(13, 1942, 7, 1945, 12);
    const int tank = Elem(13, 1941, 3, 1943, 6, next);
    // The second flag also asks whether the successor is out. The tank runs from March 1941 to the
    // end of June 1943, its successor from July 1942: on 1 July 1942 the plain answer is still
    // yes, the checked one already no.
    struct Case {
        int y, m, d;
        bool plain, checked;
    } cases[] = {
        {1941, 2, 28, false, false}, {1941, 3, 1, true, true},   {1942, 6, 30, true, true},
        {1942, 7, 1, true, false},   {1943, 6, 30, true, false}, {1943, 7, 1, false, false},
    };
    for (const Case& c : cases) {
        w.Date(c.y, c.m, c.d);
        EXPECT_EQ(IsElementAvailable(tank, false), c.plain) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(IsElementAvailable(tank, true), c.checked) << c.y << "-" << c.m << "-" << c.d;
    }
    EXPECT_FALSE(IsElementAvailable(0, false));
    // The hook is asked even for id 0, which the built-in rule refuses.
    gPanelQueryHooks.isElementAvailable = [](int, bool) { return true; };
    EXPECT_TRUE(IsElementAvailable(0, false));
}

TEST_F(PanelQueryWorld, ProductionTurnsRunToTheLastMonthOrTheSuccessor) {
    const int next = Elem(13, 1942, 7, 1945, 12);
    const int tank = Elem(13, 1941, 3, 1943, 6, next);
    const int gun = Elem(6, 1941, 3, 1943, 6);
    const int open = Elem(6, 1941, 3, 0, 0);
    // Turns are whole months times 43, divided by 10 and rounded down. The first and last months
    // both count: January to June is 6 months, 258 / 10, so 25 turns; a single month gives 4.
    struct Case {
        int type, year, month, turns;
    } cases[] = {
        {tank, 1942, 1, 6 * 43 / 10}, // until July 1942, when the successor comes
        {tank, 1942, 7, 0},
        {tank, 1943, 1, 0},
        {gun, 1943, 1, 6 * 43 / 10}, // January to June 1943
        {gun, 1943, 6, 4},
        {gun, 1943, 8, 0},
        {open, 1945, 9, 4}, // no last date: the end of the war
        {0, 1942, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountElementProductionTurns(c.type, c.year, c.month), c.turns)
            << c.type << " " << c.year << "-" << c.month;
}

// From the type's own first month (year and month 0), as the editor shows
// it: June 1941 at the earliest, the end of the war in September 1945, the
// month before the successor comes, nothing before July 1941.
TEST_F(PanelQueryWorld, ProductionTurnsFromTheTypesOwnFirstMonth) {
    // Its first month, March 1944, is not counted for the type it replaces, so that type ends in
    // February.
    const int successor = Elem(13, 1944, 3, 1945, 0);
    // June 1941 to September 1945 is 7 + 36 + 9 = 52 months, 2236 / 10, so 223 turns. With month 0
    // at both ends, 1943 to 1944 is 24 months or 103 turns. A type ended in June 1941 gets 0, not
    // the 4 turns of that one month.
    struct Case {
        const char* what;
        int year, month, last, lastMonth, upgrade, turns;
    } cases[] = {
        {"June 1941 to September 1945: 52 months", 1941, 6, 0, 0, 0, 223},
        {"an earlier first month starts in June 1941", 1939, 2, 0, 0, 0, 223},
        {"month 0 is the year's first and last month", 1943, 0, 1944, 0, 0, 103},
        {"the successor of March 1944 ends it in February", 1942, 1, 1945, 0, successor, 26 * 43 / 10},
        {"a last date after the war is its end", 1945, 1, 1946, 5, 0, 9 * 43 / 10},
        {"a last month after September 1945 as well", 1945, 1, 1945, 11, 0, 9 * 43 / 10},
        {"ended before July 1941", 1940, 1, 1941, 6, 0, 0},
        {"ended before it began", 1943, 5, 1942, 12, 0, 0},
    };
    for (const Case& c : cases) {
        // Each row adds a type of its own, so no new world is needed between rows.
        const int e = Elem(13, c.year, c.month, c.last, c.lastMonth, c.upgrade);
        EXPECT_EQ(CountElementProductionTurns(e, 0, 0), c.turns) << c.what;
    }
    // A successor that comes after the end changes nothing.
    const int late = Elem(13, 1946, 1, 0, 0);
    EXPECT_EQ(CountElementProductionTurns(Elem(13, 1941, 6, 0, 0, late), 0, 0), 223);
}

TEST_F(PanelQueryWorld, AircraftProductionTurnsFollowTheSameMonths) {
    const int next = w.AddAircraft({.name = "Next", .year = 1944, .month = 3});
    const int plane =
        w.AddAircraft({.name = "Plane", .year = 1941, .month = 6, .lastYear = 0, .lastMonth = 0});
    EXPECT_EQ(CountAircraftProductionTurns(plane, 0, 0), 223);
    gAircraft[plane].upgrade = int16_t(next);
    // Seven months of 1941, the 24 of 1942 and 1943 and two of 1944 make 33 months, or 141 turns.
    EXPECT_EQ(CountAircraftProductionTurns(plane, 0, 0), 33 * 43 / 10) << "June 1941 to February 1944";
    // A given start month replaces the type's own: January and February 1944 are left, 8 turns.
    EXPECT_EQ(CountAircraftProductionTurns(plane, 1944, 1), 2 * 43 / 10);
    // The value 1 names id 0, an explicit "none". Unlike an aircraft's own id plus one, it also
    // shuts off the plain upgrade, so the count runs to the end of the war again.
    gAircraft[plane].factoryUpgrade = 1; // "none"
    EXPECT_EQ(CountAircraftProductionTurns(plane, 0, 0), 223);
    EXPECT_EQ(CountAircraftProductionTurns(0, 0, 0), 0);
    // kMaxAircraft is one past the last slot and counts no turns, like id 0.
    EXPECT_EQ(CountAircraftProductionTurns(kMaxAircraft, 1942, 1), 0);
}

} // namespace
