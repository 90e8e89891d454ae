// The date rules of equipment types: upgrade targets, availability and
// obsolescence over dates, for ground elements and aircraft alike.
#include "forces/units/equipment_rules.h"

#include <gtest/gtest.h>

#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// Checks which type replaces another and how dates decide availability, obsolescence and the
// number of production turns, for ground elements and aircraft. The tests add types with chosen
// dates, patch fields of the global tables where the helpers have no parameter, move the world's
// date and compare the answers with tables of cases. The upgrade target comes first in the chain:
// availability with the upgrade check and the production turns both end when that target appears.
// A successor must be added before the type that names it, since its id is only known then.
class EquipmentRulesWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    void SetUp() override { w.Clear(); }
    // Year or month 0 leaves a date open, and the rules under test fill it in. Each call adds
    // another type and returns its id.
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
    // Has no upgrade parameter, so tests write the upgrade and scrap fields into the aircraft
    // table afterwards.
    int Plane(int year, int month, int lastYear, int lastMonth) {
        return w.AddAircraft(
            {.name = "P", .year = year, .month = month, .lastYear = lastYear, .lastMonth = lastMonth});
    }
};

struct Day_s {
    int y, m, d;
};

// Names the day in failure messages, since the tables of dates have no text for each row.
std::string Text(const Day_s& d) {
    return std::to_string(d.y) + "-" + std::to_string(d.m) + "-" + std::to_string(d.d);
}

// Armoured classes follow upgrade; soft ones only factoryUpgrade, whose own
// id + 1 means none even when upgrade names a type.
TEST_F(EquipmentRulesWorld, ElementUpgradeTargets) {
    const int next = Elem(13, 1942, 1, 1945, 12);
    const int rifleNext = Elem(1, 1942, 1, 1945, 12);
    struct Case {
        const char* what;
        int code, upgrade, factory; // factory: -1 own id + 1, -2 next + 1, -3 far outside
        int expect;
    } cases[] = {
        {"a tank follows upgrade", 13, next, 0, next},
        {"a half-track (class 3) follows upgrade", 23, next, 0, next},
        {"an armoured car (class 7) follows upgrade", 11, next, 0, next},
        {"SP artillery (class 8) follows upgrade", 21, next, 0, next},
        {"a towed gun (class 2) does not", 45, next, 0, 0},
        {"support (class 5) does not", 99, next, 0, 0},
        {"an infantry squad does not", 1, rifleNext, 0, 0},
        {"an infantry squad follows factoryUpgrade", 1, 0, -2, rifleNext},
        {"factoryUpgrade of its own id + 1: none, whatever upgrade says", 13, next, -1, 0},
        {"factoryUpgrade wins over upgrade", 13, rifleNext, -2, rifleNext},
        {"a factoryUpgrade naming no type: none", 13, next, -3, 0},
        {"upgrade 0: none", 13, 0, 0, 0},
        {"upgrade outside the table: none", 13, 30000, 0, 0},
    };
    for (const Case& c : cases) {
        const int e = Elem(c.code, 1940, 1, 1943, 6, c.upgrade);
        // The field stores an id plus 1, which leaves 0 free to mean not set. Here -1 becomes the
        // type's own id plus 1, -2 becomes rifleNext + 1, and -3 becomes a number far outside the
        // table.
        gGroundElems[e].factoryUpgrade = int16_t(c.factory == -1   ? e + 1
                                                 : c.factory == -2 ? rifleNext + 1
                                                 : c.factory == -3 ? 30000
                                                                   : 0);
        EXPECT_EQ(GetElementUpgrade(e), c.expect) << c.what;
    }
    const int selfish = Elem(13, 1940, 1, 1945, 12);
    // Written after the type exists, because its own id cannot be passed to the call that creates
    // it.
    gGroundElems[selfish].upgrade = int16_t(selfish);
    EXPECT_EQ(GetElementUpgrade(selfish), 0) << "its own id";
    EXPECT_EQ(GetElementUpgrade(0), 0);
    EXPECT_EQ(GetElementUpgrade(-5), 0);
    // The first id past the end of the table. Like 0 and negative ids it must give 0 and not read
    // outside the table.
    EXPECT_EQ(GetElementUpgrade(kMaxGroundElems), 0);
}

// The same order of precedence as for ground elements, except that the plain upgrade field counts
// for each aircraft. The three types are added once and the tested one gets new fields in every
// case.
TEST_F(EquipmentRulesWorld, AircraftUpgradeTargetsHaveNoClassTest) {
    const int next = w.AddAircraft({.name = "Next"});
    const int plane = w.AddAircraft({.name = "Plane"});
    const int other = w.AddAircraft({.name = "Other"});
    struct Case {
        const char* what;
        int upgrade, factory, expect;
    } cases[] = {
        {"no fields", 0, 0, 0},
        {"any class follows upgrade", next, 0, next},
        {"its own id + 1: none, whatever upgrade says", next, plane + 1, 0},
        {"factoryUpgrade wins", next, other + 1, other},
        {"factoryUpgrade naming nothing", next, 30000, 0},
        {"upgrade of its own id", plane, 0, 0},
        {"upgrade outside the table", 30000, 0, 0},
    };
    for (const Case& c : cases) {
        gAircraft[plane].upgrade = int16_t(c.upgrade);
        gAircraft[plane].factoryUpgrade = int16_t(c.factory);
        EXPECT_EQ(GetAircraftUpgrade(plane), c.expect) << c.what;
    }
    EXPECT_EQ(GetAircraftUpgrade(0), 0);
    EXPECT_EQ(GetAircraftUpgrade(kMaxAircraft), 0);
}

// First day of the first month, last day of the last month, the day after;
// with checkUpgrade the type ends on the first day of its upgrade's first
// month, whatever the upgrade's own last date.
TEST_F(EquipmentRulesWorld, AvailabilityOverDates) {
    const int next = Elem(13, 1942, 7, 1942, 6); // ended before it began: its first date alone counts
    const int tank = Elem(13, 1941, 3, 1943, 6, next);
    // With every date open, the type runs from 1 June 1941 to 30 September 1945, as the third
    // column shows.
    const int open = Elem(1, 0, 0, 0, 0);
    // Month 0 of the first year means January, so the type begins on 1 January 1943. Its end on 29
    // February 1944 checks the leap year.
    const int inFeb44 = Elem(1, 1943, 0, 1944, 2);
    struct Case {
        Day_s day;
        bool plain, checked, open, feb44;
    } cases[] = {
        {{1941, 2, 28}, false, false, false, false}, {{1941, 3, 1}, true, true, false, false},
        {{1941, 6, 1}, true, true, true, false},     {{1942, 6, 30}, true, true, true, false},
        {{1942, 7, 1}, true, false, true, false},    {{1943, 1, 1}, true, false, true, true},
        {{1943, 6, 30}, true, false, true, true},    {{1943, 7, 1}, false, false, true, true},
        {{1944, 2, 29}, false, false, true, true},   {{1944, 3, 1}, false, false, true, false},
        {{1945, 9, 30}, false, false, true, false},  {{1945, 10, 1}, false, false, false, false},
    };
    for (const Case& c : cases) {
        w.Date(c.day.y, c.day.m, c.day.d);
        EXPECT_EQ(IsElementAvailable(tank, false), c.plain) << Text(c.day);
        EXPECT_EQ(IsElementAvailable(tank, true), c.checked) << Text(c.day) << " with the upgrade";
        EXPECT_EQ(IsElementAvailable(open, true), c.open) << Text(c.day) << " year 0";
        EXPECT_EQ(IsElementAvailable(inFeb44, false), c.feb44) << Text(c.day) << " month 0";
    }
    w.Date(1942, 1, 1);
    EXPECT_FALSE(IsElementAvailable(0, false));
    EXPECT_FALSE(IsElementAvailable(kMaxGroundElems, false));
    // The tank it names has been available since March 1941, so on 1 January 1942 this type would
    // already be replaced if the plain field counted for soft types.
    const int soft = Elem(1, 1941, 3, 1943, 6, tank);
    EXPECT_TRUE(IsElementAvailable(soft, true)) << "a soft type's plain upgrade is no upgrade";
    gGroundElems[tank].factoryUpgrade = int16_t(tank + 1);
    // The successor has been out since July, so on this day only the changed factoryUpgrade keeps
    // the tank available.
    w.Date(1942, 8, 1);
    EXPECT_TRUE(IsElementAvailable(tank, true)) << "own id + 1: no upgrade to wait for";
}

// The open first date means June 1941 and the open last month December 1943. The successor's last
// date lies before its first, yet it still ends the type on 1 February 1943, because only its
// first date counts.
TEST_F(EquipmentRulesWorld, AircraftAvailabilityOverDates) {
    const int next = Plane(1943, 2, 1941, 1);
    const int plane = Plane(0, 0, 1943, 0);
    gAircraft[plane].upgrade = int16_t(next);
    struct Case {
        Day_s day;
        bool plain, checked;
    } cases[] = {
        {{1941, 5, 31}, false, false}, {{1941, 6, 1}, true, true},    {{1943, 1, 31}, true, true},
        {{1943, 2, 1}, true, false},   {{1943, 12, 31}, true, false}, {{1944, 1, 1}, false, false},
    };
    for (const Case& c : cases) {
        w.Date(c.day.y, c.day.m, c.day.d);
        EXPECT_EQ(IsAircraftAvailable(plane, false), c.plain) << Text(c.day);
        EXPECT_EQ(IsAircraftAvailable(plane, true), c.checked) << Text(c.day) << " with the upgrade";
    }
    EXPECT_FALSE(IsAircraftAvailable(0, false));
}

// Scrap codes: the same code 0 scraps a ground type a year after its last
// month and never an aircraft type.
TEST_F(EquipmentRulesWorld, ObsolescenceByScrapCode) {
    struct Case {
        const char* what;
        int scrap, last, lastMonth;
        Day_s day;
        bool element, aircraft;
    } cases[] = {
        {"code 0, on the last day of the year after", 0, 1942, 12, {1943, 12, 31}, false, false},
        {"code 0, a year and a day after", 0, 1942, 12, {1944, 1, 1}, true, false},
        {"code 254, last day of the last month", 254, 1942, 12, {1942, 12, 31}, false, false},
        {"code 254, the day after", 254, 1942, 12, {1943, 1, 1}, true, true},
        {"code 255 never", 255, 1941, 7, {1945, 9, 30}, false, false},
        {"code 2, last day", 2, 1942, 3, {1944, 3, 31}, false, false},
        {"code 2, the day after", 2, 1942, 3, {1944, 4, 1}, true, true},
        {"no last year never", 254, 0, 6, {1945, 9, 30}, false, false},
        {"an open last month in the moved year 1945 is September", 1, 1944, 0, {1945, 10, 1}, true, true},
        {"... and not before", 1, 1944, 0, {1945, 9, 30}, false, false},
        {"an open last month otherwise December", 254, 1943, 0, {1943, 12, 31}, false, false},
        {"February's 29th day in 1944 only", 254, 1944, 2, {1944, 2, 29}, false, false},
    };
    for (const Case& c : cases) {
        const int e = Elem(1, 1940, 1, c.last, c.lastMonth);
        // Set directly because the helpers take no scrap code. Both kinds get the same code and
        // dates, so the rows with code 0 show the one difference between them.
        gGroundElems[e].scrapType = uint8_t(c.scrap);
        const int a = Plane(1940, 1, c.last, c.lastMonth);
        gAircraft[a].scrapType = uint8_t(c.scrap);
        w.Date(c.day.y, c.day.m, c.day.d);
        EXPECT_EQ(IsElementObsolete(e), c.element) << c.what;
        EXPECT_EQ(IsAircraftObsolete(a), c.aircraft) << c.what;
    }
    EXPECT_FALSE(IsElementObsolete(0));
    EXPECT_FALSE(IsAircraftObsolete(kMaxAircraft));
}

// Months are counted from the given one up to and including the last, then turned into turns as
// months * 43 / 10 in whole numbers. Six months give 258 / 10 = 25, and a single month gives 4.
TEST_F(EquipmentRulesWorld, ProductionTurnsRunToTheLastMonthOrTheSuccessor) {
    const int next = Elem(13, 1942, 7, 1945, 12);
    const int tank = Elem(13, 1941, 3, 1943, 6, next);
    const int gun = Elem(6, 1941, 3, 1943, 6);
    const int open = Elem(6, 1941, 3, 0, 0);
    struct Case {
        // The tank gives 0 from July 1942 on, although its own last month is June 1943, because
        // the successor ends production first. The gun has no successor and runs through June
        // 1943.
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
TEST_F(EquipmentRulesWorld, ProductionTurnsFromTheTypesOwnFirstMonth) {
    const int successor = Elem(13, 1944, 3, 1945, 0);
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
        const int e = Elem(13, c.year, c.month, c.last, c.lastMonth, c.upgrade);
        EXPECT_EQ(CountElementProductionTurns(e, 0, 0), c.turns) << c.what;
    }
    // A successor that comes after the end changes nothing.
    const int late = Elem(13, 1946, 1, 0, 0);
    EXPECT_EQ(CountElementProductionTurns(Elem(13, 1941, 6, 0, 0, late), 0, 0), 223);
}

// Uses the same months and rounding as for ground elements. A later starting month only shortens
// the count: January and February 1944 give 2 * 43 / 10 = 8 turns.
TEST_F(EquipmentRulesWorld, AircraftProductionTurnsFollowTheSameMonths) {
    const int next = w.AddAircraft({.name = "Next", .year = 1944, .month = 3});
    const int plane =
        w.AddAircraft({.name = "Plane", .year = 1941, .month = 6, .lastYear = 0, .lastMonth = 0});
    EXPECT_EQ(CountAircraftProductionTurns(plane, 0, 0), 223);
    gAircraft[plane].upgrade = int16_t(next);
    EXPECT_EQ(CountAircraftProductionTurns(plane, 0, 0), 33 * 43 / 10) << "June 1941 to February 1944";
    EXPECT_EQ(CountAircraftProductionTurns(plane, 1944, 1), 2 * 43 / 10);
    // The field holds an id plus 1, so 1 leads to id 0, which is no type. The upgrade field still
    // names the successor but is no longer used, and the count returns to 223.
    gAircraft[plane].factoryUpgrade = 1; // "none"
    EXPECT_EQ(CountAircraftProductionTurns(plane, 0, 0), 223);
    EXPECT_EQ(CountAircraftProductionTurns(0, 0, 0), 0);
    EXPECT_EQ(CountAircraftProductionTurns(kMaxAircraft, 1942, 1), 0);
}

} // namespace
