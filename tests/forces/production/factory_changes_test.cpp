// Factory slots over the war: conversion to the successor and closing,
// opening, trimming and growth, and the relocation of marked sizes.
#include "forces/production/factory_changes.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// The tests run factory conversion, expansion and relocation on a world built afresh for each
// test, then read the outcome from the global city tables. AddFactory returns the slot index under
// which factory, fNum and damage of that city belong together. As cities, types, marks and rail
// capacity are all global, a test with several scenarios calls SetUp again between them, which
// also restores the random seed and clears the relocation marks.
class Factories : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int heavy = 0, city = 0, target = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 3, 1);
        w.Turn(5, 60);
        EngSeedRandom(9);
        heavy = w.AddElemType({.name = "Heavy Industry", .type = kElemCodeHeavyIndustry, .buildCost = 0});
        city = w.AddCity("Kharkov", 30, 30, kSideSoviet, kNationSoviet);
        target = w.AddCity("Chelyabinsk", 50, 30, kSideSoviet, kNationSoviet);
        // Both cities must be linked, since ExpandProduction leaves the slots of an unlinked city
        // as they are.
        gCities.city[city].linkedToMain = gCities.city[target].linkedToMain = 1;
        gGameState.factoryMoveCity = 0;
        gGameState.factoryMoveRail = 0;
        for (int32_t& m : gGameState.factoryMoves)
            m = 0;
    }
    // The types made here share name, type and cost, so only their dates and the fields a test
    // sets afterwards tell them apart.
    int Tank(int year, int month, int last, int lastMonth) {
        return w.AddElemType({.name = "T",
                              .type = 13,
                              .buildCost = 60,
                              .year = year,
                              .month = month,
                              .last = last,
                              .lastMonth = lastMonth});
    }
    const City_s& C(int id) const { return gCities.city[id]; }
};

TEST_F(Factories, ASlotConvertsToItsSuccessorOrClosesWhenItsProductEnds) {
    const int next = Tank(1942, 1, 1945, 12);
    const int tank = Tank(1940, 1, 1944, 12);
    gGroundElems[tank].upgrade = int16_t(next);
    gGroundElems[next].buildLimit = 10;
    gGroundElems[next].startLimit = 4;
    // Its last month is December 1941, before the fixture's March 1942, and it has no upgrade set.
    const int ended = Tank(1939, 1, 1941, 12);
    // Its first month is January 1943, so in March 1942 it cannot take over a slot yet.
    const int soon = Tank(1943, 1, 1945, 12);
    const int waiting = Tank(1940, 1, 1944, 12);
    gGroundElems[waiting].upgrade = int16_t(soon);
    const int s1 = w.AddFactory(city, tank, 12);
    const int s2 = w.AddFactory(city, ended, 3);
    const int s3 = w.AddFactory(city, waiting, 5);
    UpgradeProduction(kSideSoviet);
    // The successor is available: converted though the old type still runs,
    // at least damage 1, its size cut to the start limit.
    EXPECT_EQ(C(city).factory[s1], next);
    EXPECT_EQ(C(city).fNum[s1], 4);
    EXPECT_EQ(C(city).damage[s1], 1);
    EXPECT_EQ(C(city).factory[s2], 0) << "ended without a successor: closed";
    EXPECT_EQ(C(city).fNum[s2], 0);
    EXPECT_EQ(C(city).factory[s3], waiting) << "its successor has not come, it has not ended";
}

TEST_F(Factories, SlotsOpenTrimAndGrow) {
    const int fresh = Tank(1942, 3, 1945, 12); // arrives this month, expRate 0
    const int fixed = Tank(1940, 1, 1945, 12);
    gGroundElems[fixed].expRate = 3;
    gGroundElems[fixed].buildLimit = 10;
    const int open = Tank(1940, 1, 1945, 12);
    gGroundElems[open].expRate = 3;
    const int capped = Tank(1940, 1, 1945, 12);
    gGroundElems[capped].buildLimit = 2;
    // A slot of size 0 is a closed one, which the arrival of its type opens.
    const int s0 = w.AddFactory(city, fresh, 0);
    const int s1 = w.AddFactory(city, fixed, 8);
    const int s2 = w.AddFactory(city, open, 8);
    const int s3 = w.AddFactory(city, capped, 6);
    // At a rate of 3 this would reach 257, so it has to stop at the bound.
    const int s4 = w.AddFactory(city, open, 254);
    // A build limit of 0 counts as no limit: slot s2 goes from 8 by its rate of 3 to 11.
    gGroundElems[open].buildLimit = 0;
    ExpandProduction(kSideSoviet);
    EXPECT_EQ(C(city).fNum[s0], 1);
    EXPECT_EQ(C(city).damage[s0], 1) << "then it cannot grow at random until repaired";
    // 8 + 3 = 11, cut to the build limit of 10.
    EXPECT_EQ(C(city).fNum[s1], 10);
    EXPECT_EQ(C(city).fNum[s2], 11);
    EXPECT_EQ(C(city).fNum[s3], 2) << "trimmed to its build limit";
    EXPECT_EQ(C(city).fNum[s4], 255) << "sizes stop at 255";
    // A location cut off from the grid does not expand.
    gCities.city[city].linkedToMain = 0;
    ExpandProduction(kSideSoviet);
    EXPECT_EQ(C(city).fNum[s1], 10);
    // The telling slot of the two: s1 already stands at its limit, while this one has none and
    // would go on from 11 to 14.
    EXPECT_EQ(C(city).fNum[s2], 11);
}

// A draw over no range counts as 0: a type whose cost factor comes out
// below 0 grows at random exactly when one with a factor of 0 would.
TEST_F(Factories, ANegativeCostFactorGrowsAtRandomLikeAZeroOne) {
    w.Date(1941, 8, 1);
    const int men = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower});
    const int gun = Tank(1940, 1, 1945, 12);
    const int home = w.AddCity("Essen", 20, 20, kSideAxis, kNationGermany);
    gCities.city[home].linkedToMain = 1;
    w.AddFactory(home, men, 100);
    const int s = w.AddFactory(home, gun, 1);
    // differing counts the seeds where the two costs give different sizes; grown guards against a
    // pass in which nothing ever grew.
    int differing = 0, grown = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        int sizes[2] = {};
        for (int k = 0; k < 2; ++k) {
            gGroundElems[gun].buildCost = int16_t(k == 0 ? 0 : -30000);
            // ExpandProduction writes size and damage into the slot, so both go back to the start
            // before each run. A damaged slot could not grow at random.
            gCities.city[home].fNum[s] = 1;
            gCities.city[home].damage[s] = 0;
            // Seeding again before both runs gives them the same draws, so a difference in size
            // can only come from the cost.
            EngSeedRandom(seed);
            ExpandProduction(kSideAxis);
            sizes[k] = C(home).fNum[s];
        }
        differing += sizes[0] != sizes[1];
        grown += sizes[1] > 1;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(grown, 0) << "the fixture lets the slot grow at all";
}

TEST_F(Factories, RelocationMovesMarkedSizesWithDamageByTheShareMoved) {
    struct Case_s {
        int size, mark, moved, left, damage;
    };
    // A whole heavy industry slot, half of it, and a mark beyond the slot.
    const Case_s cases[] = {{4, 4, 4, 0, 50}, {4, 2, 2, 2, 75}, {4, 9, 4, 0, 50}};
    for (const Case_s& k : cases) {
        // Each case needs an empty target and cleared marks, or the factory of the case before
        // would still sit in slot 0.
        SetUp();
        const int s = w.AddFactory(city, heavy, k.size);
        gGameState.factoryMoveCity = city;
        gGameState.factoryMoves[s] = k.mark;
        // The cost is booked by the mark and not by what the slot holds: a mark of 9 on a slot of
        // 4 books nine sizes.
        gGameState.factoryMoveRail = k.mark * FactoryMoveRailCost(city, s);
        // Enough for the dearest case, 9 x 10000 = 90000.
        gGameState.railCapacity = 100000;
        RelocateFactories(target);
        EXPECT_EQ(C(target).factory[0], heavy);
        EXPECT_EQ(C(target).fNum[0], k.moved) << k.mark;
        // The damage fits 100 - 50 x moved / size: 4 of 4 gives 50, 2 of 4 gives 75.
        EXPECT_EQ(C(target).damage[0], k.damage);
        EXPECT_EQ(C(target).delay[0], 20);
        EXPECT_EQ(C(city).fNum[s], k.left);
        EXPECT_EQ(gGameState.railCapacity, 100000 - k.mark * 10000);
    }
}

TEST_F(Factories, AnElementFactoryMovesWholeAndAFullTargetRefunds) {
    const int tank = Tank(1940, 1, 1945, 12);
    const int s = w.AddFactory(city, tank, 5);
    gGameState.factoryMoveCity = city;
    // For an element factory a mark of 1 is enough to move the slot, whatever its size.
    gGameState.factoryMoves[s] = 1;
    gGameState.factoryMoveRail = FactoryMoveRailCost(city, s);
    EXPECT_EQ(gGameState.factoryMoveRail, 40 * 6);
    RelocateFactories(target);
    EXPECT_EQ(C(city).factory[s], 0) << "the source slot is cleared whole";
    // The slot of 5 arrives with size 1: the source is emptied, but its size is not carried over.
    EXPECT_EQ(C(target).fNum[0], 1);

    SetUp();
    const int h = w.AddFactory(city, heavy, 3);
    // Twenty factories fill the target, so that no free slot is left for the move.
    for (int i = 0; i < 20; ++i)
        w.AddFactory(target, tank, 1);
    gGameState.factoryMoveCity = city;
    gGameState.factoryMoves[h] = 2;
    gGameState.factoryMoveRail = 2 * FactoryMoveRailCost(city, h);
    gGameState.railCapacity = 50000;
    RelocateFactories(target);
    EXPECT_EQ(C(city).fNum[h], 3);
    EXPECT_EQ(gGameState.factoryMoveRail, 0) << "refunded";
    // A move that goes through lowers this by factoryMoveRail; here the capacity stays whole.
    EXPECT_EQ(gGameState.railCapacity, 50000);
    EXPECT_EQ(FindFreeFactorySlot(target), -1);
}

TEST_F(Factories, MarksFromADamagedSaveGiveNoRailBack) {
    const int s = w.AddFactory(city, heavy, 2);
    gGameState.factoryMoveCity = city;
    // The mark itself is good and is carried out; only the booked cost below is out of range.
    gGameState.factoryMoves[s] = 1;
    gGameState.factoryMoveRail = -50000;
    gGameState.railCapacity = 20000;
    RelocateFactories(target);
    EXPECT_EQ(C(target).fNum[0], 1);
    EXPECT_EQ(gGameState.railCapacity, 20000) << "a negative cost is no refund";
    // A source outside the table moves nothing and is no pending move.
    SetUp();
    // The index lies past the city table, so the mark in slot 0 must count for nothing although it
    // is set.
    gGameState.factoryMoveCity = kMaxCities + 5;
    gGameState.factoryMoves[0] = 3;
    EXPECT_FALSE(HasMarkedFactoryMoves());
    RelocateFactories(target);
    EXPECT_EQ(C(target).factory[0], 0);
}

} // namespace
