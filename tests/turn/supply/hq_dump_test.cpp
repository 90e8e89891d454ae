// An HQ's dumps hold their tons as element counts; the disruption a battle
// left on a dump slot stays within the tons still held when supplies are
// drawn from it or seized by the enemy.
#include <gtest/gtest.h>

#include "state/records/random_streams.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/supply_amounts.h"

namespace {

// Sets up a world with a single corps HQ, whose table of equipment puts troops first, then a
// supply dump, then a fuel dump. Each test writes the slot counts directly, runs one call that
// changes the tons, and reads the same slot back.
class HqDumps : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int hq = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(60, 60, 80, 80);
        const int staff =
            w.AddElemType({.name = "HQ Troops", .type = 55, .nat = 12, .men = 10, .weapons = {}});
        const int dump =
            w.AddElemType({.name = "Supply Dump", .type = kElemCodeSupplyDump, .nat = 12, .weapons = {}});
        const int fuel =
            w.AddElemType({.name = "Fuel Dump", .type = kElemCodeFuelDump, .nat = 12, .weapons = {}});
        // The row order matters: the seizure test uses 1 and 2 both as the kind of store and as
        // the slot number.
        const int corps = w.AddObType({.suffix = "Rifle Corps",
                                       .type = 1,
                                       .obClass = 1,
                                       .nat = 12,
                                       .toe = {{staff, 10}, {dump, 1}, {fuel, 1}}});
        hq = w.AddUnit({.name = "1st", .nat = 12, .x = 70, .y = 70, .obType = corps, .hq = kHqCorps});
    }
    Squad_s& Slot(int slot) { return gUnits[hq].sqd[slot]; }
    // Writes the raw counts without going through SetHqDump, so a test can start from any mix;
    // tons must fit in 16 bits.
    void Dump(int slot, int tons, int disrupted, int damaged) {
        Slot(slot).num = int16_t(tons);
        Slot(slot).dis = int16_t(disrupted);
        Slot(slot).dam = int16_t(damaged);
    }
};

TEST_F(HqDumps, ADrawBelowTheDisruptedCountTakesTheDisruptionDownWithIt) {
    struct Case_s {
        // setTo is the new total, not the amount drawn: 333 set to 36 draws 297, and the 159
        // disrupted drop to 36. A negative total ends as 0.
        int mode, slot, tons, disrupted, setTo, tonsAfter, disruptedAfter;
    } const cases[] = {
        {kDeliverSupplies, kHqSupplyDumpSlot, 333, 159, 36, 36, 36},    // drawn below the disrupted count
        {kDeliverFuel, kHqFuelDumpSlot, 80, 50, 10, 10, 10},            // the fuel dump alike
        {kDeliverSupplies, kHqSupplyDumpSlot, 333, 159, 200, 200, 159}, // still above it: kept
        {kDeliverSupplies, kHqSupplyDumpSlot, 100, 40, 500, 500, 40},   // a delivery keeps it
        {kDeliverSupplies, kHqSupplyDumpSlot, 100, 40, -5, 0, 0},       // emptied
    };
    for (const Case_s& c : cases) {
        Dump(c.slot, c.tons, c.disrupted, 7);
        SetHqDump(hq, c.mode, c.setTo);
        EXPECT_EQ(HqDump(hq, c.mode), c.tonsAfter) << c.tons << " -> " << c.setTo;
        EXPECT_EQ(Slot(c.slot).dis, c.disruptedAfter) << c.tons << " -> " << c.setTo;
        EXPECT_EQ(Slot(c.slot).dam, 7) << "the damaged tons are no part of the draw";
    }
}

TEST_F(HqDumps, SeizedStoresLeaveTheDisruptedWithinTheTonsLeft) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SeedAllRandom(seed);
        for (int kind = 1; kind <= 2; ++kind) {
            // Nearly all tons start disrupted, so losing even a tenth leaves 900, below the 990,
            // and the count has to come down.
            Dump(kind, 1000, 990, 0);
            gUnits[hq].morale = 50;
            SeizeHqStores(hq, kind);
            // Without a real loss the next check would pass untouched, since 990 is already within
            // 1000.
            EXPECT_LT(Slot(kind).num, 1000) << "seed " << seed << ", kind " << kind;
            EXPECT_LE(Slot(kind).dis, Slot(kind).num) << "seed " << seed << ", kind " << kind;
        }
    }
}

} // namespace
