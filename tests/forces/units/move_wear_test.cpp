// Movement wear on small worlds: strategic moves, fatigue and breakdowns
// (the elements moved, never lost), dump draws up the HQ chain, the HQ's
// vehicle planning, the vehicles worn out by the points spent and the
// allowance vehicles and fuel allow.
#include "forces/units/move_wear.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/random.h"
#include "forces/units/truck_loss.h"
#include "forces/units/truck_pools.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/unit_needs.h"

namespace {

// Builds a small world by hand, moves units in it and reads back what the move cost them in
// fatigue, breakdowns, fuel, vehicles and stocks. SetUp clears the global tables and adds the
// element and formation types. The tests then overwrite unit fields directly, call one wear or
// supply routine and compare the tables. Breakdowns are rolled at random, so those tests reseed
// before each run and compare two runs with each other instead of expecting a fixed number. State
// lives in globals, so a test that needs a fresh world for each case calls SetUp again.
class MoveWear : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, truckType = 0, fuelDump = 0, supplyDump = 0, vehicle = 0, repair = 0;
    int foot = 0, motor = 0, hqOb = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1941, 7, 1);
        w.Turn(3, 60);
        // A fixed seed makes the wear rolls repeat from run to run; tests that compare two runs
        // seed again themselves so that both start from the same roll.
        SeedAllRandom(11);
        ClearEventMessages(true);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10, .relib = 0});
        // The reliability of 30, against 0 for the squad, gives the breakdown tests something to
        // break down, and the fuel use lets a move show up in the unit's fuel.
        truckType = w.AddElemType({.name = "Truck Gun", .type = 2, .men = 5, .relib = 30, .fuelUse = 2});
        fuelDump = w.AddElemType({.name = "Fuel Dump", .type = kElemCodeFuelDump, .men = 0});
        supplyDump = w.AddElemType({.name = "Supply Dump", .type = kElemCodeSupplyDump, .men = 0});
        vehicle = w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle, .men = 0});
        // Damaged vehicles are held in the nations' pools under this type, so it has to be in the
        // table although no test here names it.
        repair = w.AddElemType({.name = "Vehicle Repair", .type = kElemCodeVehicleRepair, .men = 0});
        foot = w.AddObType({.suffix = "Infantry Division", .toe = {{squad, 20}}});
        motor = w.AddObType(
            {.suffix = "Motorized Division", .type = 5, .toe = {{truckType, 20}}, .motorization = 2});
        hqOb = w.AddObType({.suffix = "Corps", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
    }
    // Units stand on row 20 and belong to Germany, so a test sets them apart by column; hhq 0
    // leaves the unit without a headquarters.
    int Unit(int ob, int x, int hhq = 0) {
        return w.AddUnit({.name = "1st", .nat = kNationGermany, .x = x, .y = 20, .obType = ob, .hhq = hhq});
    }
    // Slot 0 filled with 100 tired elements moving the unit's last 8 points
    // (the tolerance is the Logistics Level); the elements that broke down
    // (none is lost).
    int HundredMovedEight(int u) {
        Unit_s& unit = gUnits[u];
        // Eight points left and eight spent leaves none, which is the case with the lowest
        // tolerance for breakdowns.
        unit.cur = 8;
        // Far more fuel than the move needs, so that a shortage cannot affect the result.
        unit.fuel = 1000000;
        unit.sqd[0].num = 100;
        unit.sqd[0].dam = 0;
        // Fatigue is set again on each call because the move itself raises it; without this a
        // second run on the same unit would start more tired than the first.
        unit.sqd[0].fat = 60;
        SpendUnitMove(u, 8, false);
        // Ready and damaged together must still make 100: a breakdown shifts an element from one
        // count to the other and removes none.
        EXPECT_EQ(unit.sqd[0].num + unit.sqd[0].dam, 100);
        return int(unit.sqd[0].dam);
    }
    bool HasMessage(const std::u16string& text) const {
        // Entries of category 0 are passed over even if their text matches, so the search does not
        // count an empty slot as a message.
        for (const EventMsg_s& m : gEventMsgs)
            if (m.category != 0 && std::u16string(m.text) == text) return true;
        return false;
    }
};

TEST_F(MoveWear, AUnitOnRailWithLittleStrategicMovementPaysNothing) {
    const int u = Unit(motor, 20);
    Unit_s& unit = gUnits[u];
    unit.loaded = 1;
    unit.curStrat = 10;
    // A full copy taken before the move, so the checks do not depend on the fuel and fatigue the
    // builder gives a new unit.
    const Unit_s before = unit;
    EXPECT_FALSE(SpendUnitMove(u, 4, true));
    EXPECT_EQ(unit.fuel, before.fuel);
    EXPECT_EQ(unit.sqd[0].fat, before.sqd[0].fat);
    EXPECT_EQ(unit.sqd[0].num, before.sqd[0].num);
    EXPECT_EQ(unit.curStrat, 10);
}

TEST_F(MoveWear, LeavingTheTrainCostsStrategicMovementAndCutsThePointsLeft) {
    // Unloading takes 15 strategic points while still loaded, so the points
    // left fall to the strategic share (60 x 25 % = 15, 60 x 5 % = 3); the
    // wear is charged only when they still pay for the move.
    struct Case_s {
        int curStrat;
        bool pays;
        int cur;
    };
    // With 40 strategic points, 25 remain after unloading and give 15 points, enough for a move of
    // 4. With 20, only 5 remain and give 3, which is too few, so the call returns false and
    // charges no fuel or fatigue although the unit has left the train.
    for (const Case_s c : {Case_s{40, true, 15}, Case_s{20, false, 3}}) {
        const int u = Unit(motor, 20);
        Unit_s& unit = gUnits[u];
        // The 15 and 3 expected below are shares of 60, so the test stops here if the formation's
        // allowance is anything else.
        ASSERT_EQ(unit.move, 60);
        unit.cur = 60;
        unit.loaded = 1;
        unit.curStrat = uint8_t(c.curStrat);
        unit.fuel = 100000;
        unit.sqd[0].fat = 0;
        EXPECT_EQ(SpendUnitMove(u, 4, false), c.pays) << c.curStrat;
        EXPECT_EQ(unit.loaded, 0);
        EXPECT_EQ(unit.curStrat, c.curStrat - 15);
        // The points are cut to the strategic share but the 4 of this move are not taken off: 15
        // stays 15, not 11. A caller that forgot to subtract them would move the unit for nothing.
        EXPECT_EQ(unit.cur, c.cur) << "the caller takes the move's points";
        EXPECT_EQ(unit.fuel < 100000, c.pays) << c.curStrat;
        EXPECT_EQ(unit.sqd[0].fat > 0, c.pays) << c.curStrat;
    }
}

TEST_F(MoveWear, FatigueRisesTwiceOnFootAndNeverPast98) {
    const int f = Unit(foot, 20), m = Unit(motor, 22);
    for (int id : {f, m})
        for (Squad_s& s : gUnits[id].sqd)
            s.fat = 0;
    ASSERT_TRUE(SpendUnitMove(f, 4, false));
    ASSERT_TRUE(SpendUnitMove(m, 4, false));
    const int footFat = gUnits[f].sqd[0].fat, motorFat = gUnits[m].sqd[0].fat;
    // Four points cost 4 fatigue, or 5 when rounding or a roll adds one, and marching on foot
    // doubles either result to 8 or 10.
    EXPECT_TRUE(footFat == 8 || footFat == 10) << footFat;
    EXPECT_TRUE(motorFat == 4 || motorFat == 5) << motorFat;
    // Sixty moves at 8 or more would add at least 480, so the loop is sure to run into the ceiling
    // of 98.
    for (int i = 0; i < 60; ++i) {
        // The slot is refilled before each move so that breakdowns cannot empty it and leave
        // nothing to tire.
        gUnits[f].sqd[0].num = 20;
        gUnits[f].sqd[0].dam = 0;
        SpendUnitMove(f, 4, false);
        EXPECT_LE(gUnits[f].sqd[0].fat, 98);
    }
}

TEST_F(MoveWear, BreakdownsMoveReadyElementsToDamagedAndFollowTolerance) {
    // A long move by a unit with its points spent (low tolerance) breaks
    // more down than a short move with points to spare; nothing is lost.
    auto broken = [&](int mp, int cur) {
        SeedAllRandom(3);
        const int u = Unit(motor, 20);
        Squad_s& slot = gUnits[u].sqd[0];
        int dam = 0;
        for (int i = 0; i < 20; ++i) {
            // Points, counts and fatigue are all put back before each move, which makes the twenty
            // moves equal trials instead of one long decline.
            gUnits[u].cur = int16_t(cur);
            slot.num = 20;
            slot.dam = 0;
            slot.fat = 60;
            SpendUnitMove(u, mp, false);
            EXPECT_EQ(slot.num + slot.dam, 20);
            dam += slot.dam;
        }
        return dam;
    };
    // A low level keeps the tolerance small enough for the long move to show breakdowns at all.
    gGameState.options.words[kSideAxis][0] = 10; // Logistics Level
    const int hard = broken(8, 8), easy = broken(1, 60);
    EXPECT_GT(hard, easy);
    EXPECT_GT(hard, 0);
}

TEST_F(MoveWear, FirstWinterCutsTheToleranceOfAxisUnitsNotEquippedForIt) {
    // One unit, moved with the same seed each time: a tolerance cut to a
    // quarter must break down exactly what a quarter of the Logistics Level
    // breaks down out of the winter.
    const int u = Unit(motor, 58); // x above 54, y below 95: in the first-winter area
    // The blizzard is set once for all zones and stays for the mild runs too, so the date is what
    // separates winter from no winter.
    for (int zone = 0; zone < 4; ++zone)
        w.Weather(zone, kWeatherBlizzard);
    struct Move_s {
        int side, nat;
        const char* name;
        bool winter;
        int level;
    };
    // Rewrites the one unit into the side, nation and name of the case and moves it from the same
    // seed. Reusing the unit keeps everything else equal, so a different count can come only from
    // the tolerance.
    auto damaged = [&](const Move_s& m) {
        SeedAllRandom(5);
        m.winter ? w.Date(1942, 1, 10) : w.Date(1942, 3, 10);
        // Both sides get the level because the cases switch the unit's side, and the level is
        // looked up by side.
        for (int side : {kSideAxis, kSideSoviet})
            gGameState.options.words[side][kOptLogisticsLevel] = m.level;
        Unit_s& unit = gUnits[u];
        unit.player = int16_t(m.side);
        unit.nat = int16_t(m.nat);
        std::snprintf(unit.name, sizeof unit.name, "%s", m.name);
        return HundredMovedEight(u);
    };
    const int mild = damaged({kSideAxis, kNationGermany, "1st", false, 40});
    const int cold = damaged({kSideAxis, kNationGermany, "1st", true, 40});
    // A level of 40 cut to a quarter is 10, so the two runs must match exactly, roll for roll.
    EXPECT_EQ(cold, damaged({kSideAxis, kNationGermany, "1st", false, 10}));
    // Guards the equality above from passing emptily, as it would if the level had no effect on
    // the count.
    EXPECT_GT(cold, mild);
    struct Exempt_s {
        Move_s move;
        const char* why;
    };
    const Exempt_s exempt[] = {
        {{kSideAxis, kNationFinland, "1st", true, 40}, "Finnish"},
        {{kSideAxis, kNationGermany, "1st Ski", true, 40}, "ski troops"},
        {{kSideSoviet, kNationSoviet, "1st", true, 40}, "Soviet"},
    };
    // Each exempt unit is compared with itself outside the winter at the same level, so what is
    // tested is that the date makes no difference to it, not how many elements break down.
    for (const Exempt_s& e : exempt) {
        Move_s warm = e.move;
        warm.winter = false;
        EXPECT_EQ(damaged(e.move), damaged(warm)) << e.why;
    }
}

TEST_F(MoveWear, ElementsOfAnotherNationGetASecondChanceToBreakDown) {
    const int u = Unit(motor, 20);
    auto damaged = [&](int elemNation) {
        SeedAllRandom(9);
        // The nation is changed on the element type, not on the unit, which stays German; Italian
        // elements are therefore foreign to it.
        gGroundElems[truckType].nat = int16_t(elemNation);
        return HundredMovedEight(u);
    };
    gGameState.options.words[kSideAxis][kOptLogisticsLevel] = 10;
    const int own = damaged(kNationGermany), foreign = damaged(kNationItaly);
    EXPECT_GT(own, 0);
    EXPECT_GT(foreign, own);
}

TEST_F(MoveWear, ANewTypeCountsFourPointsLessReliableTwoMonthsIn) {
    gGroundElems[truckType].year = 1941;
    gGroundElems[truckType].month = 5;
    // The world's date is July 1941, so a type from May 1941 is two months old and carries 4 on
    // top of its 30. A higher value means less reliable.
    EXPECT_EQ(GetAgedElementValue(truckType), 30 + 4);
    // Moving the year back makes the type fourteen months old, by which time the extra is gone.
    gGroundElems[truckType].year = 1940;
    EXPECT_EQ(GetAgedElementValue(truckType), 30);
}

TEST_F(MoveWear, DumpDrawsAreAllOrNothingPerSlotAndPaidWithFreeVehicles) {
    const int corps =
        w.AddUnit({.name = "I", .nat = kNationGermany, .x = 20, .y = 20, .obType = hqOb, .hq = 4});
    const int u = Unit(motor, 21, corps);
    Unit_s& hq = gUnits[corps];
    // The slots are blanked before they become dumps, so nothing the builder put there is left
    // over. Slot 3 is made too small on purpose and comes before slot 4, which can pay.
    hq.sqd[3] = Squad_s{};
    hq.sqd[3].u = int16_t(fuelDump);
    hq.sqd[3].num = 2;
    hq.sqd[4] = Squad_s{};
    hq.sqd[4].u = int16_t(fuelDump);
    hq.sqd[4].num = 5;
    gUnits[u].fuel = 0;
    gGameState.poolVehicles = 10;
    DrawStocksFromHqDumps(u, 0, 5000); // 3 tons
    // A ton is 2000 units of fuel, so 5000 rounds up to 3 tons. Slot 3 holds 2 and is passed over
    // whole, not emptied first; slot 4 pays all 3, the unit gets 6000 and three vehicles are used,
    // one per ton.
    EXPECT_EQ(hq.sqd[3].num, 2);
    EXPECT_EQ(hq.sqd[4].num, 2);
    EXPECT_EQ(gUnits[u].fuel, 6000);
    EXPECT_EQ(gGameState.poolVehicles, 7);
    gGameState.poolVehicles = 1;
    // Two tons are asked and slot 4 holds exactly 2, but one free vehicle cannot haul both, and no
    // single ton is sent instead.
    DrawStocksFromHqDumps(u, 0, 4000);
    EXPECT_EQ(hq.sqd[4].num, 2) << "no free vehicles to haul it";
    EXPECT_EQ(gUnits[u].fuel, 6000);
}

TEST_F(MoveWear, DumpDrawsClimbFiveHqsAtMostAndStopAboveAHighCommand) {
    // A chain of corps HQs above the unit; only the HQ at depth `dumpAt`
    // holds fuel.
    struct Case_s {
        int levels[6];
        int dumpAt;
        bool drawn;
    };
    const Case_s cases[] = {
        {{4, 4, 4, 4, 4, 4}, 4, true},  // the fifth HQ is searched
        {{4, 4, 4, 4, 4, 4}, 5, false}, // the sixth is not
        {{4, 1, 4, 4, 4, 4}, 1, true},  // a High Command is searched
        {{4, 1, 4, 4, 4, 4}, 2, false}, // but not climbed past
    };
    for (const Case_s& c : cases) {
        // Each case needs its own chain, and a fresh world keeps dumps and fuel of the case before
        // out of it.
        SetUp();
        int chain[6] = {};
        // Built from the top down, because each HQ needs the number of the one above it when it is
        // added. Index 0 is the unit's own HQ and index 5 the top, which has none above.
        for (int i = 5; i >= 0; --i)
            chain[i] = w.AddUnit({.name = "HQ",
                                  .nat = kNationGermany,
                                  .x = 20 + i,
                                  .y = 30,
                                  .obType = hqOb,
                                  .hhq = i < 5 ? chain[i + 1] : 0,
                                  .hq = c.levels[i]});
        const int u = Unit(motor, 21, chain[0]);
        Squad_s& dump = gUnits[chain[c.dumpAt]].sqd[5];
        dump = Squad_s{};
        dump.u = int16_t(fuelDump);
        dump.num = 10;
        gUnits[u].fuel = 0;
        // Plenty of vehicles, so that distance up the chain is the one thing that can stop the
        // draw.
        gGameState.poolVehicles = 100;
        DrawStocksFromHqDumps(u, 0, 4000);
        // A request of 4000 is 2 tons, which leaves 8 of the 10 when the dump is reached.
        EXPECT_EQ(dump.num, c.drawn ? 8 : 10) << "dump at depth " << c.dumpAt;
        EXPECT_EQ(gUnits[u].fuel, c.drawn ? 4000 : 0);
    }
}

TEST_F(MoveWear, AnHqWhoseSidesPoolRunsShortUnloadsItsStocksInTheNearestLinkedTown) {
    const int near = w.AddCity("Near", 22, 20, kSideAxis, kNationGermany);
    const int far = w.AddCity("Far", 40, 20, kSideAxis, kNationGermany);
    w.CityLinked(near, true);
    w.CityLinked(far, true);
    const int corps =
        w.AddUnit({.name = "I", .nat = kNationGermany, .x = 20, .y = 20, .obType = hqOb, .hq = 4});
    Unit_s& hq = gUnits[corps];
    // Slot 1 of an HQ holds its supplies and slot 2 its fuel, as the town's two stores show below.
    hq.sqd[1].num = 40;
    hq.sqd[2].num = 30;
    // The side needs 300 vehicles and its pool is given 50, which is short enough to make the HQ
    // unload.
    gGameState.vehicleNeed[kSideAxis] = 300;
    AddPoolVehicles(kSideAxis, 50);
    // Read before the call, since the builder may give a new town stocks of its own.
    const int supplies = gCities.city[near].supplyStore, fuel = gCities.city[near].fuelStore;
    AdjustHqTrucks(corps, 5);
    EXPECT_EQ(hq.sqd[1].num, 0);
    EXPECT_EQ(hq.sqd[2].num, 0);
    EXPECT_EQ(gCities.city[near].supplyStore, supplies + 40);
    EXPECT_EQ(gCities.city[near].fuelStore, fuel + 30);
}

TEST_F(MoveWear, AnHqPlansTheVehiclesItsStocksNeedAndTakesThemFromThePool) {
    const int corps =
        w.AddUnit({.name = "I", .nat = kNationGermany, .x = 20, .y = 20, .obType = hqOb, .hq = 4});
    Unit_s& hq = gUnits[corps];
    hq.move = 20;
    hq.cur = 20;
    hq.truck = 40;
    hq.sqd[0].num = 2;
    hq.sqd[1].num = 200;
    hq.sqd[2].num = 100;
    AddPoolVehicles(kSideAxis, 100);
    // 15 of 20 points left after the move: 2 + (100 - 75) x 30 / 100 = 9.
    AdjustHqTrucks(corps, 5);
    EXPECT_EQ(hq.vNeed, 9);
    // Holding 40 against a need of 9, the HQ keeps the surplus; nothing goes back to the pool.
    EXPECT_EQ(hq.truck, 40);
    hq.truck = 0;
    hq.cur = 5;
    // All points spent: 2 + 30 = 32, but first a quarter of the stocks
    // stays behind (no town to take them): 150 + 75 left, 2 + 22 = 24.
    AdjustHqTrucks(corps, 5);
    EXPECT_EQ(hq.sqd[1].num, 150);
    EXPECT_EQ(hq.sqd[2].num, 75);
    EXPECT_EQ(hq.vNeed, 24);
    EXPECT_EQ(hq.truck, 24);
    // 100 less the 24 drawn by the second call, which also shows that the first call moved nothing
    // in or out.
    EXPECT_EQ(AddPoolVehicles(kSideAxis, 0), 76);
}

TEST_F(MoveWear, VehiclesWearOutByTheShareOfPointsSpent) {
    const int u = Unit(motor, 20);
    const int corps =
        w.AddUnit({.name = "I", .nat = kNationGermany, .x = 25, .y = 20, .obType = hqOb, .hq = 4});
    const int carried =
        w.AddUnit({.name = "Art", .nat = kNationGermany, .x = 0, .y = 0, .obType = motor, .hhq = corps});
    gUnits[u].move = 20;
    gUnits[u].cur = 10;
    gUnits[u].truck = 200;
    gUnits[corps].move = 20;
    gUnits[corps].cur = 0;
    gUnits[carried].truck = 50;
    int lost = 0, damaged = 0;
    UnitTruckAttrition(u, lost, damaged);
    // Half the points are spent, so a tenth of the 200 vehicles wear out: 20, of which 2 are lost
    // and 18 damaged.
    EXPECT_EQ(lost, 2);
    EXPECT_EQ(damaged, 18);
    EXPECT_EQ(gUnits[u].truck, 180);
    // Carried off the map, it wears as its HQ moved: 20 % of 50.
    UnitTruckAttrition(carried, lost, damaged);
    // The call adds to the totals passed in and does not reset them: the unit's own share is 1
    // lost and 9 damaged, on top of 2 and 18. A caller must zero them before the first unit.
    EXPECT_EQ(lost, 3);
    EXPECT_EQ(damaged, 27);
    EXPECT_EQ(gUnits[carried].truck, 40);
}

TEST_F(MoveWear, OnlyTheApplyingPassBooksAndReportsMovementLosses) {
    const int u = Unit(motor, 20);
    gUnits[u].move = 20;
    gUnits[u].cur = 10;
    gUnits[u].truck = 200;
    // With 0 as the second argument the pass leaves vehicles and messages untouched; with 1 the
    // same unit loses the 2 and 18 worked out in the test above.
    ApplyUnitTruckAttrition(kSideAxis, 0);
    EXPECT_EQ(gUnits[u].truck, 200);
    EXPECT_FALSE(HasMessage(u"2 vehicles were lost this turn due to unit movement"));
    ApplyUnitTruckAttrition(kSideAxis, 1);
    EXPECT_EQ(gUnits[u].truck, 180);
    EXPECT_TRUE(HasMessage(u"2 vehicles were lost this turn due to unit movement"));
    EXPECT_TRUE(HasMessage(u"18 vehicles were damaged this turn due to unit movement"));
    EXPECT_TRUE(HasMessage(u"2 vehicles were lost during the campaign due to unit movement"));
}

TEST_F(MoveWear, AMotorisedUnitShortOfVehiclesOrFuelMovesLess) {
    const int u = Unit(motor, 20);
    Unit_s& unit = gUnits[u];
    unit.vNeed = 600;
    unit.truck = 300;
    unit.fuel = 1000000;
    // Half the needed vehicles leave 33 of the full 50 points, not 25: the cut is milder than the
    // shortage.
    EXPECT_EQ(GetUnitMaxMovePoints(u), 33);
    const int perPoint = ComputeUnitNeeds(u, 1).fuel;
    // With no fuel need per point the next step would set the fuel to 0 and prove nothing.
    ASSERT_GT(perPoint, 0);
    // Fuel for 20 points is now the tighter of the two limits, and the smaller one decides.
    unit.fuel = 20 * perPoint;
    EXPECT_EQ(GetUnitMaxMovePoints(u), 20);
    unit.truck = 600;
    unit.fuel = 1000000;
    EXPECT_EQ(GetUnitMaxMovePoints(u), 50);
}

TEST_F(MoveWear, AnHqWearsTheUnitsItCarriesOffTheMap) {
    const int corps =
        w.AddUnit({.name = "I", .nat = kNationGermany, .x = 20, .y = 20, .obType = hqOb, .hq = 4});
    const int carried =
        w.AddUnit({.name = "Art", .nat = kNationGermany, .x = 0, .y = 0, .obType = foot, .hhq = corps});
    const int waiting = w.AddUnit(
        {.name = "Late", .nat = kNationGermany, .x = 0, .y = 0, .obType = foot, .hhq = corps, .delay = 2});
    for (int id : {carried, waiting})
        for (Squad_s& s : gUnits[id].sqd)
            s.fat = 0;
    // The carried unit is a foot formation, but the HQ's class sets its rate: 3 points cost 3 or
    // 4, where the foot rate would give 6 or 8. Being charged twice would show in the same way.
    gUnits[corps].motorized = 1;
    ASSERT_TRUE(SpendUnitMove(corps, 3, true));
    const int fat = gUnits[carried].sqd[0].fat;
    EXPECT_TRUE(fat == 3 || fat == 4) << "the motorised HQ carries it: once only, " << fat;
    EXPECT_EQ(gUnits[waiting].sqd[0].fat, 0) << "a unit not yet arrived stays fresh";
}

TEST_F(MoveWear, AChangedMovementClassIsStoredAndPassedToTheUnitsCarriedOffTheMap) {
    const int support =
        w.AddObType({.suffix = "Artillery Regiment", .type = 7, .obClass = 3, .toe = {{squad, 5}}});
    // Its formation type became motorised; the unit has not caught up yet.
    const int div = Unit(motor, 20);
    gUnits[div].motorized = 0;
    // An impossible need, so that a positive value afterwards can come only from a recomputation.
    gUnits[div].fNeed = -1;
    const int carried = w.AddUnit({.name = "Art", .nat = kNationGermany, .obType = support, .hhq = div});
    const int waiting =
        w.AddUnit({.name = "Late", .nat = kNationGermany, .obType = support, .hhq = div, .delay = 2});
    // A foot division still marked motorised, and a motorised one not yet
    // arrived.
    const int stale = Unit(foot, 24);
    // The opposite error to the division's, so the pass has to clear the mark as well as set it.
    gUnits[stale].motorized = 1;
    const int absent = w.AddUnit({.name = "Away", .nat = kNationGermany, .obType = motor, .delay = 2});
    gUnits[absent].motorized = 0;
    // Both support units must start unmotorised, or the check on the carried one would pass
    // without the update doing anything.
    for (int id : {carried, waiting})
        ASSERT_EQ(gUnits[id].motorized, 0);

    UpdateUnitMovementClasses();
    EXPECT_EQ(gUnits[div].motorized, 1);
    EXPECT_GT(gUnits[div].fNeed, 0) << "its needs are recomputed for the new class";
    EXPECT_EQ(gUnits[carried].motorized, 1) << "carried by a motorised division";
    EXPECT_EQ(gUnits[waiting].motorized, 0) << "not arrived: left to a later pass";
    EXPECT_EQ(gUnits[stale].motorized, 0);
    EXPECT_EQ(gUnits[absent].motorized, 0) << "off the map: left alone";
}

} // namespace
