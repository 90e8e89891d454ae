// The Aircraft tab's edits: each field's prompt at its limits and past
// them, the 1945 rule, the metric conversions, the texts of the coded
// fields, import settings between nations, COPY, the production weeks and
// the factory sites against the plain recursion on a fixture with a loop.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "air/groups/aircraft_range.h"
#include "editor/aircraft/aircraft_edits.h"
#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "forces/units/equipment_rules.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

constexpr int kAc = 9;

class AircraftEdits : public ::testing::Test {
  protected:
    void SetUp() override { ClearScenarioData(); }
    void TearDown() override {
        gEditAircraft = 0;
        gAircraftPickFactory = 0;
        ClearScenarioData();
    }
};

TEST_F(AircraftEdits, EachFieldTakesItsRangeAndRefusesTheRest) {
    gAircraft[kAc].nat = 1;
    const struct {
        AircraftField_e field;
        int64_t low, high;
    } fields[] = {
        {kAcMaxSpeed, INT16_MIN, INT16_MAX},
        {kAcCruiseSpeed, INT16_MIN, INT16_MAX},
        {kAcClimb, INT16_MIN, INT16_MAX},
        {kAcMaxAltitude, INT32_MIN, INT32_MAX},
        {kAcMaxLoad, INT16_MIN, INT16_MAX},
        {kAcEndurance, INT16_MIN, INT16_MAX},
        {kAcCrew, INT16_MIN, INT16_MAX},
        {kAcArmor, 0, 255},
        {kAcDurability, 0, 255},
        {kAcManeuver, 0, 255},
        {kAcReliability, INT16_MIN, INT16_MAX},
        {kAcFirstYear, 1920, 1945},
        {kAcFirstMonth, 1, 12},
        {kAcLastYear, 1920, 1945},
        {kAcLastMonth, 1, 12},
        {kAcSortieAmmo, INT16_MIN, INT16_MAX},
        {kAcSortieFuel, INT16_MIN, INT16_MAX},
        {kAcBuildFlags, 0, 2},
        {kAcBuildCost, INT16_MIN, INT16_MAX},
        {kAcBuildLimit, 0, 255},
        {kAcStartLimit, 0, 255},
        {kAcExpansionRate, 0, 255},
        {kAcScrapType, 0, 255},
        {kAcChangeFrom, -10000, 10000},
        {kAcChangeTo, -10000, 10000},
        {kAcPool, INT32_MIN, INT32_MAX},
        {kAcMinImport, 0, INT16_MAX},
        {kAcMaxImport, -9999, INT16_MAX},
        {kAcImportCost, INT16_MIN, INT16_MAX},
        {kAcImportPct, 0, 100},
        {kAcPhoto, INT16_MIN, INT16_MAX},
        {kAcSymbol, INT16_MIN, INT16_MAX},
    };
    static_assert(std::size(fields) == kAcFieldCount);
    for (const auto& f : fields) {
        // The year fields hold the month rule; use a year that keeps months.
        const int64_t mid = f.field == kAcFirstYear || f.field == kAcLastYear     ? 1942
                            : f.field == kAcFirstMonth || f.field == kAcLastMonth ? 5
                                                                                  : 2;
        for (int64_t v : {f.low, f.high, mid}) {
            if (f.field == kAcBuildFlags && v == 1) continue;
            EXPECT_TRUE(SetAircraftField(kAc, f.field, v, false)) << f.field << " " << v;
            EXPECT_EQ(AircraftFieldValue(kAc, f.field), v) << f.field;
        }
        for (int64_t v : {f.low - 1, f.high + 1, f.high + 70000}) {
            EXPECT_FALSE(SetAircraftField(kAc, f.field, v, false)) << f.field << " " << v;
            EXPECT_EQ(AircraftFieldValue(kAc, f.field), mid) << f.field << " " << v;
        }
    }
    // The pool is the nation's entry of the type.
    EXPECT_EQ(gAircraftPool[1][kAc], 2);
    // A record outside the table takes nothing.
    EXPECT_FALSE(SetAircraftField(kMaxAircraft, kAcCrew, 3, false));
    EXPECT_FALSE(SetAircraftField(-1, kAcCrew, 3, false));
}

TEST_F(AircraftEdits, BuildFlagOneIsShownButNotTaken) {
    ASSERT_TRUE(SetAircraftField(kAc, kAcBuildFlags, 2, false));
    EXPECT_FALSE(SetAircraftField(kAc, kAcBuildFlags, 1, false));
    EXPECT_EQ(gAircraft[kAc].disallowBuild, 2);
    const struct {
        int flags;
        const char16_t* text;
    } texts[] = {{0, u"NONE"}, {1, u"NO AUTO-BUILD"}, {2, u"LEND-LEASE"}, {7, u"7"}};
    for (const auto& t : texts)
        EXPECT_EQ(AircraftBuildFlagsText(t.flags), t.text);
}

TEST_F(AircraftEdits, MonthsAboveSeptemberBecomeSeptemberIn1945) {
    Aircraft_s& a = gAircraft[kAc];
    a.year = 1944;
    a.month = 6;
    EXPECT_FALSE(SetAircraftField(kAc, kAcFirstYear, 1946, false));
    EXPECT_EQ(a.year, 1944);
    ASSERT_TRUE(SetAircraftField(kAc, kAcFirstMonth, 11, false));
    ASSERT_TRUE(SetAircraftField(kAc, kAcFirstYear, 1945, false));
    EXPECT_EQ(a.month, 9);
    ASSERT_TRUE(SetAircraftField(kAc, kAcLastYear, 1945, false));
    ASSERT_TRUE(SetAircraftField(kAc, kAcLastMonth, 12, false));
    EXPECT_EQ(a.lastMonth, 9);
    ASSERT_TRUE(SetAircraftField(kAc, kAcLastYear, 1944, false));
    ASSERT_TRUE(SetAircraftField(kAc, kAcLastMonth, 12, false));
    EXPECT_EQ(a.lastMonth, 12);
    // Only a date change moves the months: a stored November 1945 stays
    // while another field is edited.
    a.lastYear = 1945;
    a.month = 11;
    a.lastMonth = 11;
    ASSERT_TRUE(SetAircraftField(kAc, kAcCrew, 3, false));
    EXPECT_EQ(a.month, 11);
    EXPECT_EQ(a.lastMonth, 11);
}

TEST_F(AircraftEdits, MetricInputIsConvertedAndChecked) {
    const Aircraft_s& a = gAircraft[kAc];
    ASSERT_TRUE(SetAircraftField(kAc, kAcCruiseSpeed, 500, true));
    EXPECT_EQ(a.cruSpeed, 310);
    EXPECT_EQ(MetricOf(AcUnit_e::Speed, a.cruSpeed), 498);
    const struct {
        AircraftField_e field;
        int64_t typed, stored, shown;
    } cases[] = {
        {kAcMaxSpeed, 600, 372, 598},  {kAcClimb, 900, 2952, 899},    {kAcMaxAltitude, 10000, 32808, 9999},
        {kAcMaxLoad, 1000, 2205, 999}, {kAcMaxSpeed, -100, -62, -99}, // truncation toward zero both ways
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetAircraftField(kAc, c.field, c.typed, true)) << c.field;
        EXPECT_EQ(AircraftFieldValue(kAc, c.field), c.stored) << c.field;
        EXPECT_EQ(MetricOf(AircraftFieldDef(c.field).unit, c.stored), c.shown) << c.field;
    }
    // Converted past the field's type: refused, not cut to its low bits.
    EXPECT_FALSE(SetAircraftField(kAc, kAcMaxSpeed, 60000, true));
    EXPECT_FALSE(SetAircraftField(kAc, kAcMaxLoad, 20000, true));
    EXPECT_EQ(a.maxSpeed, -62);
    EXPECT_EQ(a.maxLoad, 2205);
    // The 64-bit product does not overflow for the largest typed number.
    EXPECT_FALSE(SetAircraftField(kAc, kAcMaxAltitude, INT32_MAX, true));
    // Fields without a unit take the number as typed.
    ASSERT_TRUE(SetAircraftField(kAc, kAcEndurance, 120, true));
    EXPECT_EQ(a.endurance, 120);
}

TEST_F(AircraftEdits, RangeFollowsSpeedEnduranceAndDropTanks) {
    Aircraft_s& a = gAircraft[kAc];
    ASSERT_TRUE(SetAircraftField(kAc, kAcCruiseSpeed, 300, false));
    ASSERT_TRUE(SetAircraftField(kAc, kAcEndurance, 120, false));
    RecomputeAircraftRange(kAc);
    EXPECT_EQ(a.range, 600);
    EXPECT_EQ(a.range / 30, 20); // "Radius:"
    gDevices[5].type = kDeviceKindDropTank;
    gDevices[5].effect = 60;
    a.wpn[3] = 5;
    a.wpnNum[3] = 2;
    RecomputeAircraftRange(kAc);
    EXPECT_EQ(a.range, 1200);
}

TEST_F(AircraftEdits, TextsOfTheCodedFields) {
    const struct {
        int v;
        const char16_t* text;
    } scrap[] = {{0, u"DEFAULT"}, {1, u"1 yr(s)"}, {253, u"253 yr(s)"}, {254, u"INST"}, {255, u"NONE"}};
    for (const auto& s : scrap)
        EXPECT_EQ(AircraftScrapTypeText(s.v), s.text);
    const struct {
        int v;
        const char16_t* text;
    } imports[] = {{0, u"NONE"}, {-9999, u"ANY"}, {-5, u"5/t"}, {12, u"12"}};
    for (const auto& s : imports)
        EXPECT_EQ(AircraftMaxImportText(s.v), s.text);
    std::strcpy(gAircraft[4].name, "Bf 109E");
    gAircraft[4].nat = 1;
    std::strcpy(gAircraft[6].name, "Hurricane");
    gAircraft[6].nat = 15;
    EXPECT_EQ(AircraftRefText(0), u"0");
    EXPECT_EQ(AircraftRefText(-3), u"-3");
    EXPECT_EQ(AircraftRefText(4), u"4  Bf 109E (GE)");
    EXPECT_EQ(AircraftRefText(6), u"6  Hurricane ()"); // no code past nation 12
    EXPECT_EQ(AircraftRefText(5000), u"5000   (-)");   // outside the table: the empty record
}

TEST_F(AircraftEdits, ImportSettingsBetweenNations) {
    Aircraft_s& w = gAircraft[kAc];
    auto reset = [&](int nat, int cost) {
        w.nat = int16_t(nat);
        w.buildCost = int16_t(cost);
        w.importFrom = 77;
        w.maxImport = 33;
        w.importCost = 44;
        w.minImport = 55;
        w.importPct = 66;
    };
    const struct {
        int wNat, wCost, aNat, aCost;
        int from, maxImport, cost, minImport, pct;
    } cases[] = {
        {1, 100, 1, 20, 3, -9999, 21, 1, 40},  // same nation: (100 - 20) x 50 / 200 + 1
        {1, 20, 1, 100, 3, -9999, -19, 1, 40}, // truncating toward zero
        {1, 100, 12, 20, 3, -9999, 1, 1, 100}, // either side the Soviet Union
        {12, 100, 3, 20, 3, -9999, 1, 1, 100},
        {1, 100, 3, 20, 3, 33, 0, 0, 0}, // other nations: the maximum stays
        {1, 100, 0, 20, 0, 0, 0, 0, 0},  // a source without a nation clears
    };
    for (const auto& c : cases) {
        reset(c.wNat, c.wCost);
        gAircraft[3].nat = int16_t(c.aNat);
        gAircraft[3].buildCost = int16_t(c.aCost);
        ImportAircraftSettings(kAc, 3);
        EXPECT_EQ(w.importFrom, c.from);
        EXPECT_EQ(w.maxImport, c.maxImport);
        EXPECT_EQ(w.importCost, c.cost);
        EXPECT_EQ(w.minImport, c.minImport);
        EXPECT_EQ(w.importPct, c.pct);
    }
    gAircraft[3].nat = 1;
    for (int bad : {kAc, 0, -1, kMaxAircraft, 40000}) {
        reset(1, 100);
        ImportAircraftSettings(kAc, bad);
        EXPECT_EQ(w.importFrom, 0) << bad;
        EXPECT_EQ(w.maxImport, 0) << bad;
        EXPECT_EQ(w.importCost, 0) << bad;
        EXPECT_EQ(w.minImport, 0) << bad;
        EXPECT_EQ(w.importPct, 0) << bad;
    }
}

TEST_F(AircraftEdits, CopyTakesOnlyIdsOfTheTable) {
    std::strcpy(gAircraft[5].name, "Source");
    gAircraft[5].maxAlt = 30000;
    gAircraft[5].wpn[9] = 17;
    std::strcpy(gAircraft[kAc].name, "Target");
    for (int bad : {0, -1, kMaxAircraft, 5000}) {
        EXPECT_FALSE(CopyAircraftRecord(kAc, bad));
        EXPECT_STREQ(gAircraft[kAc].name, "Target");
    }
    ASSERT_TRUE(CopyAircraftRecord(kAc, 5));
    EXPECT_EQ(std::memcmp(&gAircraft[kAc], &gAircraft[5], sizeof(Aircraft_s)), 0);
}

TEST_F(AircraftEdits, WeeksInProduction) {
    Aircraft_s& a = gAircraft[kAc];
    Aircraft_s& next = gAircraft[kAc + 1];
    const struct {
        int year, month, lastYear, lastMonth, nextYear, nextMonth, weeks;
    } cases[] = {
        {1941, 6, 0, 0, 0, 0, 223},      // June 1941 to September 1945: 52 months
        {1943, 0, 1944, 0, 0, 0, 103},   // 24 months
        {1943, 1, 1945, 0, 1944, 3, 60}, // ends February 1944: 14 months
        {1940, 1, 1941, 6, 0, 0, 0},     // over before July 1941
        {1945, 9, 1945, 9, 0, 0, 4},     // one month
    };
    for (const auto& c : cases) {
        a = Aircraft_s{};
        a.year = int16_t(c.year);
        a.month = uint8_t(c.month);
        a.lastYear = int16_t(c.lastYear);
        a.lastMonth = int16_t(c.lastMonth);
        if (c.nextYear != 0) {
            a.factoryUpgrade = kAc + 1 + 1;
            next.year = int16_t(c.nextYear);
            next.month = uint8_t(c.nextMonth);
        }
        EXPECT_EQ(CountAircraftProductionTurns(kAc, 0, 0), c.weeks) << c.year << "/" << c.month;
    }
}

TEST_F(AircraftEdits, FactoryLabelAndNoneFromThePickList) {
    Aircraft_s& a = gAircraft[kAc];
    a.upgrade = 4;
    gEditAircraft = kAc;
    EXPECT_EQ(a.factoryUpgrade, 0); // shown with "*": derived from the upgrade
    EXPECT_EQ(GetAircraftUpgrade(kAc), 4);
    gAircraftPickFactory = 1;
    PickAircraft(kTabAircraft, 0); // the list's row 0: none
    EXPECT_EQ(a.factoryUpgrade, 1);
    EXPECT_EQ(GetAircraftUpgrade(kAc), 0);
    PickAircraft(kTabAircraft, 7);
    EXPECT_EQ(a.factoryUpgrade, 8);
    EXPECT_EQ(GetAircraftUpgrade(kAc), 7);
    gAircraftPickFactory = 0;
    PickAircraft(kTabAircraft, 6);
    EXPECT_EQ(a.upgrade, 6);
}

// The plain recursion the count is held to.
int PlainSites(int type, int depth) {
    int n = 0;
    for (int loc = 1; loc < 2000; ++loc)
        for (int16_t kind : gCities.city[loc].factory)
            if (kind == -type) ++n;
    if (depth + 1 < kAircraftSiteDepth)
        for (int i = 1; i < kMaxAircraft; ++i)
            if (i != type && GetAircraftUpgrade(i) == type) n += PlainSites(i, depth + 1);
    return n;
}

TEST_F(AircraftEdits, FactorySitesMatchThePlainRecursionWithLoopsAndBranches) {
    auto slot = [](int loc, int s, int type) { gCities.city[loc].factory[s] = int16_t(-type); };
    // 10 <- 11 <- 12 <- 10 is a loop; 13 and 14 both upgrade to 11; 15 is
    // cut off by a factory upgrade of "none".
    gAircraft[11].upgrade = 10;
    gAircraft[12].upgrade = 11;
    gAircraft[10].upgrade = 12;
    gAircraft[13].factoryUpgrade = 12; // 11 + 1
    gAircraft[14].upgrade = 11;
    gAircraft[15].upgrade = 10;
    gAircraft[15].factoryUpgrade = 16; // its own id + 1: none
    slot(1, 0, 10);
    slot(1, 1, 11);
    slot(2, 19, 11);
    slot(3, 5, 12);
    slot(1999, 0, 13);
    slot(4, 0, 14);
    slot(5, 0, 15);
    slot(0, 0, 10);    // location 0 is not counted
    slot(2000, 0, 10); // nor past the editor's 2000
    for (int type : {10, 11, 12, 13, 14, 15, 16})
        for (int depth = 0; depth < kAircraftSiteDepth; ++depth)
            EXPECT_EQ(CountAircraftFactorySites(type, depth), PlainSites(type, depth))
                << type << "/" << depth;
    EXPECT_EQ(CountAircraftFactorySites(15, 0), 1);
    EXPECT_EQ(CountAircraftFactorySites(10, 9), 1);
    EXPECT_EQ(CountAircraftFactorySites(10, 10), 0);
    EXPECT_EQ(CountAircraftFactorySites(-1, 0), 0);
}

TEST_F(AircraftEdits, FactorySitesReachNineUpgradeStepsBack) {
    // 20 <- 21 <- ... <- 30, one slot each: 20 and the nine before it.
    for (int t = 21; t <= 30; ++t)
        gAircraft[t].upgrade = int16_t(t - 1);
    for (int t = 20; t <= 30; ++t)
        gCities.city[t].factory[0] = int16_t(-t);
    EXPECT_EQ(CountAircraftFactorySites(20, 0), 10);
    EXPECT_EQ(CountAircraftFactorySites(21, 0), 10);
    EXPECT_EQ(CountAircraftFactorySites(20, 5), 5);
}

} // namespace
