// Reinforcements counting down and arriving, frozen units thawing, records
// erased or kept out of play, leaders and air groups becoming available,
// and the superior HQ an arriving unit is given.
#include "turn/unit_events/arrivals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/messages/event_messages.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tests/turn/turn_world.h"

namespace {

// Messages filed exactly under the category whose text starts with start.
int CountEvents(int category, const std::u16string& start) {
    int n = 0;
    // The category must match exactly, so an event filed under 7 + 128 is not counted under 7. The
    // rfind call with position 0 tests the prefix only and does not search the rest of the text.
    for (const EventMsg_s& m : gEventMsgs)
        if (m.category == category && std::u16string(m.text).rfind(start, 0) == 0) ++n;
    return n;
}

// Asks the hex chain and not the unit's own x and y, so it catches a unit whose coordinates and
// chain disagree.
bool InChain(int unit, int x, int y) {
    const std::vector<int> chain = FixtureHexChain(x, y);
    return std::find(chain.begin(), chain.end(), unit) != chain.end();
}

// Adds to the turn world a front split between two sides, with one linked depot each.
// Reinforcements can then be placed only at 15,50 for side 1 and 55,30 for side 2, which is what
// the tests expect.
class ArrivalWorld : public TurnWorld {
  protected:
    int squad = 0, sovSquad = 0, division = 0, sovDivision = 0, highCommand = 0, armyGroup = 0, army = 0,
        front = 0, support = 0, airBaseType = 0, fighter = 0, nightFighter = 0, axisDepot = 0, sovDepot = 0;

    void SetUp() override {
        // Must come first: it clears the world, so anything added earlier would be lost.
        TurnWorld::SetUp();
        w.ControlRect(10, 10, 34, 60, 1);
        w.ControlRect(35, 10, 60, 60, 2);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        sovSquad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 12, .men = 10});
        // Nine squads of 10 men make the 90 men that the arrival message reports.
        division = w.AddObType({.suffix = "Infantry Division", .obClass = 1, .nat = 1, .toe = {{squad, 9}}});
        sovDivision =
            w.AddObType({.suffix = "Rifle Division", .obClass = 1, .nat = 12, .toe = {{sovSquad, 9}}});
        // The high command and the army group share type 11; what separates them in these tests is
        // the level passed as hq, 1 against 2.
        highCommand = w.AddObType({.suffix = "High Command", .type = 11, .obClass = 2, .toe = {{squad, 2}}});
        armyGroup = w.AddObType({.suffix = "Army Group HQ", .type = 11, .obClass = 2, .toe = {{squad, 2}}});
        army = w.AddObType({.suffix = "Army HQ", .type = 10, .obClass = 2, .toe = {{squad, 2}}});
        front = w.AddObType({.suffix = "Front", .type = 11, .obClass = 2, .nat = 12, .toe = {{sovSquad, 2}}});
        support =
            w.AddObType({.suffix = "Artillery Battalion", .type = 7, .obClass = 3, .toe = {{squad, 3}}});
        airBaseType = w.AddObType({.suffix = "Air Base", .type = 12, .obClass = 2, .toe = {{squad, 2}}});
        // The year and month reappear in the air group messages as (4/41).
        fighter = w.AddAircraft({.name = "Bf 109F", .cls = 1, .nat = 1, .year = 1941, .month = 4});
        nightFighter = w.AddAircraft({.name = "Bf 110C", .cls = 2, .nat = 1, .year = 1940, .month = 2});
        axisDepot = w.AddCity("Axis Depot", 15, 50, 1, 1);
        sovDepot = w.AddCity("Soviet Depot", 55, 30, 2, 12);
        // Only a linked depot takes arrivals: with the link removed a reinforcement stays off the
        // map.
        w.CityLinked(axisDepot, true);
        w.CityLinked(sovDepot, true);
        // A round start value for both sides, from which the gains of arriving HQs are measured.
        gGameState.adminPoints[1] = gGameState.adminPoints[2] = 100;
        // Comes last, so that the event counts start from nothing once the set-up is complete.
        ClearEventMessages(true);
    }
    // Level 1 is the highest, so once this HQ exists FindArrivalHq prefers it to an army group at
    // level 2. Tests that need the case without a superior leave it out.
    int Okh(int x = 20, int y = 45) {
        return w.AddUnit({.name = "O.K.H.", .nat = 1, .x = x, .y = y, .obType = highCommand, .hq = 1});
    }
};

TEST_F(ArrivalWorld, FrozenUnitCountsDownAwayFromTheEnemyAndThawsWithAMessage) {
    const int u = w.AddUnit({.name = "7th", .nat = 1, .x = 20, .y = 20, .obType = division});
    // With no enemy unit in the world nothing shortens the wait, so 5 takes five phases to reach
    // 0.
    gUnits[u].frozen = 5;
    std::vector<int> seen;
    for (int phase = 0; phase < 5; ++phase) {
        ReduceUnitDelays(1);
        seen.push_back(gUnits[u].frozen);
        if (phase < 4) {
            // The message belongs to the thaw itself, so the first four phases must stay silent.
            EXPECT_EQ(CountEvents(40, u"7th"), 0) << phase;
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(CountEvents(40, u"7th Infantry Division unfrozen at 20,20"), 1);
}

TEST_F(ArrivalWorld, EnemyWithinThreeHexesThawsAtOnceAndSupportThawsSilently) {
    const int near = w.AddUnit({.name = "7th", .nat = 1, .x = 20, .y = 20, .obType = division});
    const int far = w.AddUnit({.name = "8th", .nat = 1, .x = 20, .y = 40, .obType = division});
    const int art = w.AddUnit({.name = "801st", .nat = 1, .x = 20, .y = 50, .obType = support});
    // Stands at 23,20, exactly three hexes from the 7th at 20,20 and thus on the limit; the 8th at
    // 20,40 is far outside it.
    w.AddUnit({.name = "5th", .nat = 12, .x = 23, .y = 20, .obType = sovDivision});
    for (int u : {near, far, art})
        gUnits[u].frozen = 9;
    ReduceUnitDelays(1);
    EXPECT_EQ(gUnits[near].frozen, 0);
    EXPECT_EQ(CountEvents(40, u"7th Infantry Division unfrozen at 20,20"), 1);
    // An ordinary countdown from 9 to 8, against which the two immediate thaws stand out.
    EXPECT_EQ(gUnits[far].frozen, 8);
    // No enemy is near this unit either: support drops from 9 to 0 in one phase whatever the
    // distance, and files no event.
    EXPECT_EQ(gUnits[art].frozen, 0);
    EXPECT_EQ(CountEvents(40, u"801st"), 0);
}

TEST_F(ArrivalWorld, ReinforcementArrivesUnderItsHighCommandAtAFreeLocation) {
    const int okh = Okh();
    // No coordinates are given, so the unit starts off the map at x = 0, as a reinforcement does.
    const int u = w.AddUnit({.name = "9th", .nat = 1, .obType = division, .delay = 2});
    ReduceUnitDelays(1);
    EXPECT_EQ(gUnits[u].delay, 1);
    // The phase that lowers the delay from 2 to 1 does not place the unit yet; only the step from
    // 1 to 0 does.
    EXPECT_EQ(gUnits[u].x, 0);
    ReduceUnitDelays(1);
    EXPECT_EQ(gUnits[u].delay, 0);
    EXPECT_EQ(gUnits[u].hhq, okh);
    // The linked depot of side 1.
    EXPECT_EQ(gUnits[u].x, 15);
    EXPECT_EQ(gUnits[u].y, 50);
    // Placement has to enter the unit in the hex chain as well as set its coordinates.
    EXPECT_TRUE(InChain(u, 15, 50));
    EXPECT_EQ(gUnits[u].inSupply, 1);
    EXPECT_EQ(gUnits[u].maxTOE, 100);
    EXPECT_EQ(CountEvents(7, u"9th Infantry Division arrived at 15,50 (90 men, 0 guns, 0 afv)"), 1);
}

TEST_F(ArrivalWorld, AxisDivisionWithoutAnHqWaitsOffTheMapWhileASovietDivisionArrives) {
    const int axis = w.AddUnit({.name = "9th", .nat = 1, .obType = division, .delay = 1});
    const int sov = w.AddUnit({.name = "5th", .nat = 12, .obType = sovDivision, .delay = 1});
    ReduceUnitDelays(1);
    // The delay runs out although nothing is placed: without a superior the division stays at x =
    // 0 with no hhq. This differs from a unit that finds no hex, whose delay stays at 1.
    EXPECT_EQ(gUnits[axis].delay, 0);
    EXPECT_EQ(gUnits[axis].x, 0);
    EXPECT_EQ(gUnits[axis].hhq, 0);
    ReduceUnitDelays(2);
    EXPECT_EQ(gUnits[sov].delay, 0);
    // The Soviet division needs no superior on the map and goes straight to its side's depot.
    EXPECT_EQ(gUnits[sov].x, 55);
    EXPECT_EQ(gUnits[sov].y, 30);
    // Arrivals of this side are filed under the category plus 128, and the exact match in
    // CountEvents requires that value.
    EXPECT_EQ(CountEvents(7 + 128, u"5th Rifle Division arrived at 55,30"), 1);
}

// A reinforcement that ArriveUnit cannot place keeps the delay of 1 that
// brings it back next phase instead of standing off the map for good.
TEST_F(ArrivalWorld, ReinforcementWithNoFreeHexTriesAgainNextPhase) {
    // This is the only depot of side 2, so without its link the side has no place left for an
    // arrival.
    w.CityLinked(sovDepot, false);
    const int sov = w.AddUnit({.name = "5th", .nat = 12, .obType = sovDivision, .delay = 1});
    ReduceUnitDelays(2);
    EXPECT_EQ(gUnits[sov].x, 0);
    EXPECT_EQ(gUnits[sov].delay, 1);
    w.CityLinked(sovDepot, true);
    ReduceUnitDelays(2);
    EXPECT_EQ(gUnits[sov].x, 55);
    EXPECT_EQ(gUnits[sov].delay, 0);
}

TEST_F(ArrivalWorld, ArrivingArmyAndFrontHqsGiveAdminPoints) {
    struct Case {
        const char* name;
        int nat, level, side, gain;
    };
    const Case cases[] = {
        {"Axis army HQ", 1, 3, 1, 45},
        {"Soviet Front HQ", 12, 2, 2, 125},
        {"Axis army group HQ", 1, 2, 1, 0},
        {"Soviet army HQ", 12, 3, 2, 0},
    };
    for (const Case& c : cases) {
        // Nation 12 gets the Front type for both of its levels. In the last case that type comes
        // with level 3 and earns nothing, so the 125 points depend on the level and not on the
        // type alone.
        const int type = c.nat == 12 ? front : (c.level == 3 ? army : armyGroup);
        const int u = w.AddUnit({.name = "2nd", .nat = c.nat, .obType = type, .hq = c.level, .delay = 1});
        // Set back for each case, as two cases share each side and the gains would otherwise add
        // up.
        gGameState.adminPoints[c.side] = 100;
        ReduceUnitDelays(c.side);
        EXPECT_EQ(gGameState.adminPoints[c.side], 100 + c.gain) << c.name;
        // The HQ is blanked so that the next case does not find it as a superior. Overwriting the
        // record skips the usual unlinking from a hex, hence the rebuild of the index right after.
        gUnits[u] = Unit_s{};
        RebuildUnitHexIndex();
    }
}

TEST_F(ArrivalWorld, ErasedDelaysAreZeroedAtAnyPhaseWhileOutOfPlayStays) {
    const int erased = w.AddUnit({.name = "5th", .nat = 12, .x = 50, .y = 20, .obType = sovDivision});
    const int gone = w.AddUnit({.name = "6th", .nat = 12, .obType = sovDivision});
    // Two marks above any real countdown: 1250 has the record erased, 1300 keeps it out of play.
    // Both units belong to nation 12, yet the phase run below is that of side 1.
    gUnits[erased].delay = 1250;
    gGameState.unitStatus[erased] = 5;
    gGameState.unitWithdrawal[erased] = 9;
    gUnits[gone].delay = 1300;
    ReduceUnitDelays(1);
    EXPECT_EQ(gUnits[erased].type, 0);
    EXPECT_EQ(gUnits[erased].x, 0);
    // Status and withdrawal are stored by unit id outside the record, so they must be cleared too
    // or the next unit given this id would inherit them.
    EXPECT_EQ(gGameState.unitStatus[erased], 0);
    EXPECT_EQ(gGameState.unitWithdrawal[erased], 0);
    EXPECT_FALSE(InChain(erased, 50, 20));
    EXPECT_EQ(gUnits[gone].type, sovDivision);
    // Left as it is, not counted down to 1299.
    EXPECT_EQ(gUnits[gone].delay, 1300);
}

// A unit whose nation left the war is taken out of its hex chain before it
// leaves the map, so no stack walk finds it there any more.
TEST_F(ArrivalWorld, UnitOfANationOutOfTheWarLeavesTheMapAndItsHexChain) {
    const int fin = w.AddUnit({.name = "14th", .nat = 2, .x = 20, .y = 20, .obType = division});
    // Shares the hex with the departing unit, so the chain can be checked for losing one member
    // and keeping the other.
    const int ger = w.AddUnit({.name = "7th", .nat = 1, .x = 20, .y = 20, .obType = division});
    const int okh = Okh();
    gUnits[fin].hhq = int16_t(okh);
    gGameState.nationStatus[2] = 1;
    ReduceUnitDelays(2);
    EXPECT_EQ(gUnits[fin].x, 0);
    EXPECT_EQ(gUnits[fin].y, 0);
    EXPECT_EQ(gUnits[fin].hhq, 0);
    // The same out-of-play mark as in the test above, so later phases do not bring the unit back.
    EXPECT_EQ(gUnits[fin].delay, 1300);
    EXPECT_EQ(FixtureHexChain(20, 20), (std::vector<int>{ger}));
}

TEST_F(ArrivalWorld, UnitSetUpOnTheMapWithADelayFollowsItsSuperiorsFrozenState) {
    const int okh = Okh();
    gUnits[okh].frozen = 4;
    const int u = w.AddUnit({.name = "7th", .nat = 1, .x = 20, .y = 20, .obType = division, .hhq = okh});
    // Set after creation on a unit that already has a hex: this delay counts down on the map and
    // does not mean a wait for placement.
    gUnits[u].delay = 2;
    gUnits[u].loaded = 1;
    ReduceUnitDelays(1);
    EXPECT_EQ(gUnits[u].delay, 1);
    // The loaded mark is cleared while the delay is still running, not only when it ends.
    EXPECT_EQ(gUnits[u].loaded, 0);
    EXPECT_EQ(gUnits[u].frozen, 3); // the superior counted down first
}

TEST_F(ArrivalWorld, AirGroupIsDrawnThenWaitsInTheNationalReserve) {
    const int g = w.AddAirGroup({.name = "I./JG 52", .nat = 1, .aircraft = fighter, .delay = 3});
    const int sov = w.AddAirGroup({.name = "5 IAP", .nat = 12, .aircraft = fighter, .delay = 3});
    // Its delay is still 2 after the three phases, so the night setting checked at the end comes
    // from the aircraft's class and not from arriving.
    const int night = w.AddAirGroup({.name = "I./NJG 1", .nat = 1, .aircraft = nightFighter, .delay = 5});
    ReduceUnitDelays(1);
    EXPECT_EQ(gAirGroups[g].delay, 2);
    EXPECT_EQ(CountEvents(38, u"I./JG 52"), 0);
    ReduceUnitDelays(1);
    EXPECT_EQ(gAirGroups[g].delay, 1);
    // The message comes with the step from 2 to 1, not at 0.
    EXPECT_EQ(CountEvents(38, u"I./JG 52 using Bf 109F (4/41) arrived to the National Reserve"), 1);
    ReduceUnitDelays(1);
    // The wait in the reserve holds at 1: a third phase neither lowers it nor files a second
    // event.
    EXPECT_EQ(gAirGroups[g].delay, 1);
    // Untouched after three phases of side 1, since air groups count down only in the phases of
    // their own side.
    EXPECT_EQ(gAirGroups[sov].delay, 3);
    EXPECT_EQ(gAirGroups[night].nightFly, 1);
    EXPECT_EQ(gAirGroups[g].nightFly, 0);
}

// Gone is gone: neither a withdrawn group nor one of a nation out of the war
// counts down towards a new arrival in its side's phases.
TEST_F(ArrivalWorld, AirGroupGoneForGoodKeepsItsMark) {
    const int withdrawn = w.AddAirGroup({.name = "III./KG 26", .nat = 1, .aircraft = fighter, .delay = 999});
    // Starts with a base and no delay, so both the mark of 999 and the cleared base must come from
    // the first phase.
    const int finnish = w.AddAirGroup({.name = "LeLv 24", .nat = 2, .aircraft = fighter, .base = 5});
    gGameState.nationStatus[2] = 1;
    // Three phases, because a single one would not show a mark that is set and then counted down
    // to 998.
    for (int phase = 0; phase < 3; ++phase) {
        ReduceUnitDelays(1);
        EXPECT_EQ(gAirGroups[withdrawn].delay, 999) << "phase " << phase;
        EXPECT_EQ(gAirGroups[finnish].delay, 999) << "phase " << phase;
        EXPECT_EQ(gAirGroups[finnish].base, 0);
    }
    EXPECT_EQ(CountEvents(38, u"III./KG 26"), 0);
}

TEST_F(ArrivalWorld, AirBaseBringsItsGroupsWhenItArrives) {
    const int okh = Okh();
    const int base =
        w.AddUnit({.name = "3rd", .nat = 1, .obType = airBaseType, .hhq = okh, .hq = 5, .delay = 1});
    // The group has no delay of its own; it arrives through its base, and the event names that
    // unit instead of the reserve.
    const int g = w.AddAirGroup({.name = "II./JG 3", .nat = 1, .aircraft = fighter, .base = base});
    ReduceUnitDelays(1);
    EXPECT_EQ(CountEvents(38, u"II./JG 3 using Bf 109F (4/41) arrived with 3rd Air Base"), 1);
    EXPECT_EQ(gAirGroups[g].base, base);
}

TEST_F(ArrivalWorld, LeadersBecomeAvailableOnTheFirstDayOfTheirMonth) {
    const int l = w.AddLeader({.name = "Model", .nat = 1, .availYear = 1943, .availMonth = 6});
    const int held = w.AddLeader({.name = "Held", .nat = 1});
    const int fin = w.AddLeader({.name = "Oesch", .nat = 2});
    // A held leader keeps 254 through both phases, although he has no availability date that could
    // hold him back.
    gLeaders[held].delay = 254;
    gGameState.nationStatus[2] = 1;
    w.Date(1943, 5, 31);
    ReduceUnitDelays(1);
    // One day before the month begins the leader is set to 250, the value for not yet available.
    EXPECT_EQ(gLeaders[l].delay, 250);
    EXPECT_EQ(gLeaders[held].delay, 254);
    // The same value for a leader of a nation out of the war, here without any date set.
    EXPECT_EQ(gLeaders[fin].delay, 250);
    w.Date(1943, 6, 1);
    // The phase of side 2 releases a leader of nation 1, so availability follows the date and not
    // the side to move.
    ReduceUnitDelays(2);
    EXPECT_EQ(gLeaders[l].delay, 0);
    EXPECT_EQ(gLeaders[held].delay, 254);
}

TEST_F(ArrivalWorld, FactoryDelaysOfTheSideCountDown) {
    // Slots 0 and 19 lie far apart, so a loop that stops early would show; the depot of side 2
    // serves as the control.
    gCities.city[axisDepot].delay[0] = 2;
    gCities.city[axisDepot].delay[19] = 1;
    gCities.city[sovDepot].delay[0] = 2;
    ReduceUnitDelays(1);
    EXPECT_EQ(gCities.city[axisDepot].delay[0], 1);
    EXPECT_EQ(gCities.city[axisDepot].delay[19], 0);
    EXPECT_EQ(gCities.city[sovDepot].delay[0], 2);
}

TEST_F(ArrivalWorld, ArrivalHqIsTheFirstAtTheHighestLevelWithTheAirRule) {
    // Added first but only level 3, so it loses to the level 2 HQs: level counts before order.
    const int army2 = w.AddUnit({.name = "2nd", .nat = 1, .x = 20, .y = 25, .obType = army, .hq = 3});
    const int group =
        w.AddUnit({.name = "Army Group Center", .nat = 1, .x = 20, .y = 30, .obType = armyGroup, .hq = 2});
    // Same level as the army group but added later and marked as an air HQ. The air base gets it,
    // while the ground division gets the army group.
    const int airHq = w.AddUnit(
        {.name = "Luftflotte 2", .nat = 1, .x = 20, .y = 35, .obType = armyGroup, .hq = 2, .airHq = true});
    const int div = w.AddUnit({.name = "9th", .nat = 1, .obType = division});
    const int base = w.AddUnit({.name = "3rd", .nat = 1, .obType = airBaseType, .hq = 5});
    const int corpsLevel = w.AddUnit({.name = "2nd", .nat = 1, .obType = army, .hq = 3, .delay = 1});
    EXPECT_EQ(FindArrivalHq(div, false), group);
    EXPECT_EQ(FindArrivalHq(base, false), airHq);
    // An arriving level 3 HQ is given one above itself, not the other army at its own level.
    EXPECT_EQ(FindArrivalHq(corpsLevel, false), group);
    const int okh = Okh();
    EXPECT_EQ(FindArrivalHq(div, false), okh);
    // Holds for an HQ already on the map too: the answer moves up to level 1 once that exists.
    EXPECT_EQ(FindArrivalHq(army2, false), okh);
    const int fin = w.AddUnit({.name = "14th", .nat = 2, .obType = division});
    // The HQs present are of nation 1, so a unit of nation 2 finds none and gets 0.
    EXPECT_EQ(FindArrivalHq(fin, false), 0);
}

TEST_F(ArrivalWorld, FormationSizedUnitsAndTemporaryMotorizationAndVehicles) {
    const int div = w.AddUnit({.name = "9th", .nat = 1, .x = 20, .y = 20, .obType = division, .trucks = 30});
    // Off the map itself but attached to the division and without a delay, so its 5 vehicles
    // count.
    const int art = w.AddUnit({.name = "801st", .nat = 1, .obType = support, .hhq = div, .trucks = 5});
    const int hq = Okh();
    const int waiting = w.AddUnit({.name = "10th", .nat = 1, .obType = division, .delay = 3, .trucks = 40});
    const int sov =
        w.AddUnit({.name = "5th", .nat = 12, .x = 50, .y = 20, .obType = sovDivision, .trucks = 7});
    EXPECT_TRUE(IsFormationSizedUnit(div));
    EXPECT_FALSE(IsFormationSizedUnit(art));
    EXPECT_FALSE(IsFormationSizedUnit(hq));
    // 30 + 5 = 35: the 40 vehicles of the division still waiting with a delay are left out.
    EXPECT_EQ(SumSideUnitVehicles(1), 35);
    EXPECT_EQ(SumSideUnitVehicles(2), 7);
    (void)waiting;
    // The value 2 marks temporary motorization and goes back to 0 together with wasStatic; the
    // value 1 on the other unit is permanent and stays.
    gUnits[div].motorized = 2;
    gUnits[div].wasStatic = 1;
    gUnits[sov].motorized = 1;
    gUnits[sov].truck = -4;
    RemoveTemporaryMotorization();
    EXPECT_EQ(gUnits[div].motorized, 0);
    EXPECT_EQ(gUnits[div].wasStatic, 0);
    EXPECT_EQ(gUnits[sov].motorized, 1);
    // The same call lifts a negative truck count to 0, even on a unit whose motorization it leaves
    // alone.
    EXPECT_EQ(gUnits[sov].truck, 0);
}

} // namespace
