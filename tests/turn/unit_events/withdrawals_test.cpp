// Units scheduled for withdrawal, counting up, leaving play or refitting
// when weak; HQs disbanded without returning their elements; air groups
// leaving on their turn; the reduced play area.
#include "turn/unit_events/withdrawals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/hooks/query_hooks.h"
#include "state/messages/event_messages.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tests/turn/turn_world.h"

namespace {

// The text is compared only at its beginning, so callers can stop before details they do not want
// to fix, such as what follows the number of men.
int CountWithdrawalEvents(int category, const std::u16string& start) {
    int n = 0;
    for (const EventMsg_s& m : gEventMsgs)
        if (m.category == category && std::u16string(m.text).rfind(start, 0) == 0) ++n;
    return n;
}

class WithdrawalWorld : public TurnWorld {
  protected:
    int squad = 0, division = 0, hqType = 0, support = 0, fighter = 0, depot = 0, okh = 0;

    void SetUp() override {
        TurnWorld::SetUp();
        // Side 1 holds columns 10 to 34 and side 2 those from 35 to 60. The default division hex
        // 25,45 therefore lies on its own side, ten columns from enemy ground, which the refit
        // case depends on.
        w.ControlRect(10, 40, 34, 60, 1);
        w.ControlRect(35, 40, 60, 60, 2);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        division = w.AddObType({.suffix = "Infantry Division", .obClass = 1, .nat = 1, .toe = {{squad, 20}}});
        hqType = w.AddObType({.suffix = "Army HQ", .type = 10, .obClass = 2, .toe = {{squad, 4}}});
        support =
            w.AddObType({.suffix = "Artillery Battalion", .type = 7, .obClass = 3, .toe = {{squad, 3}}});
        fighter = w.AddAircraft({.name = "Bf 109F", .cls = 1, .nat = 1, .year = 1941, .month = 4});
        depot = w.AddCity("Depot", 15, 55, 1, 1);
        w.CityLinked(depot, true);
        // The superior of each unit made by Division, so it has to exist before that helper is
        // called. It is also where support units go when their own unit leaves.
        okh = w.AddUnit({.name = "O.K.H.", .nat = 1, .x = 30, .y = 58, .obType = hqType, .hq = 1});
        // Turn 3 is the base for the schedule numbers in the tests: a withdrawal on turn 8 is
        // exactly five turns ahead, one on turn 9 is six.
        w.Turn(3);
        ClearEventMessages(true);
    }
    // The units share the name 9th, so message counts cannot tell two of them apart. A
    // withdrawTurn of 0 means no withdrawal is set.
    int Division(int withdrawTurn, int toePct = 100, int x = 25, int y = 45) {
        return w.AddUnit({.name = "9th",
                          .nat = 1,
                          .x = x,
                          .y = y,
                          .obType = division,
                          .hhq = okh,
                          .toePct = toePct,
                          .withdrawTurn = withdrawTurn});
    }
    // One side-1 logistics phase's withdrawal steps.
    void Phase() {
        // Scheduling runs before counting, so a unit scheduled in this phase is already counted up
        // once by its end, for example from 2 to 3.
        SetUnitWithdrawals(1);
        WithdrawScheduledUnits(1);
    }
};

TEST_F(WithdrawalWorld, ScheduledFiveTurnsAheadCountsUpAndLeavesOnItsTurn) {
    const int u = Division(8);
    SetUnitWithdrawals(1);
    // The starting values checked in these tests fit 7 minus the turns left: 8 - 3 = 5 turns left
    // gives 2 here, and a unit due on turn 7 starts at 3.
    EXPECT_EQ(gUnits[u].withdraw, 2);
    EXPECT_EQ(CountWithdrawalEvents(11, u"9th Infantry Division is scheduled to withdraw on turn 8"), 1);
    WithdrawScheduledUnits(1);
    EXPECT_EQ(gUnits[u].withdraw, 3);
    for (int turn = 4; turn <= 7; ++turn) {
        w.Turn(turn);
        Phase();
        // The count rises by one each phase. It equals the turn number only because this unit is
        // due on turn 8; one due on another turn would be offset.
        EXPECT_EQ(gUnits[u].withdraw, turn);
        EXPECT_EQ(gUnits[u].x, 25);
    }
    w.Turn(8);
    Phase();
    // The unit keeps its record but is off the map, with no superior and out of its hex chain, and
    // the delay of 1300 marks it as gone.
    EXPECT_EQ(gUnits[u].delay, 1300);
    EXPECT_EQ(gUnits[u].x, 0);
    EXPECT_EQ(gUnits[u].hhq, 0);
    EXPECT_TRUE(FixtureHexChain(25, 45).empty());
    // The 200 men are 20 squads of 10 at full strength.
    EXPECT_EQ(CountWithdrawalEvents(11, u"9th Infantry Division withdrew (200 men"), 1);
    // Still one after six phases, so the schedule message is written when the count starts and is
    // not repeated.
    EXPECT_EQ(CountWithdrawalEvents(11, u"9th Infantry Division is scheduled"), 1);
}

TEST_F(WithdrawalWorld, NotScheduledBeforeFiveTurnsAheadOrWhileTheEditorIsOpen) {
    const int later = Division(9);
    const int edited = Division(5, 100, 26, 45);
    gEditorMode = true;
    ScheduleUnitWithdrawal(edited);
    // The flag is global, so it has to be cleared before the normal step below, which then
    // schedules the unit at 5, two turns ahead of its withdrawal.
    gEditorMode = false;
    SetUnitWithdrawals(1);
    EXPECT_EQ(gUnits[later].withdraw, 0);
    EXPECT_EQ(gUnits[edited].withdraw, 5);
}

TEST_F(WithdrawalWorld, DueUnitLeavesWhenStrongAndRefitsWhenWeak) {
    struct Case {
        const char* name;
        int toePct;
        bool leaves;
    };
    // Both units are due on the current turn, so SetUnitWithdrawals settles them at once without
    // the count. The line between leaving and refitting lies somewhere from 60 to 80 percent.
    for (const Case& c : {Case{"strength 80", 80, true}, Case{"strength 60", 60, false}}) {
        const int u = Division(3, c.toePct);
        SetUnitWithdrawals(1);
        // The message is the same whether the unit leaves or refits, so it does not show which of
        // the two happened; the fields below do.
        EXPECT_EQ(CountWithdrawalEvents(11, u"9th Infantry Division withdrew"), 1) << c.name;
        if (c.leaves) {
            EXPECT_EQ(gUnits[u].delay, 1300) << c.name;
            EXPECT_EQ(gUnits[u].x, 0) << c.name;
        } else {
            EXPECT_EQ(gUnits[u].frozen, 250) << c.name;
            EXPECT_EQ(gGameState.unitStatus[u], 5) << c.name;
            // Only the byte in the game state is cleared. The unit's own withdrawTurn stays at 3,
            // and that is what allows the byte to be filled again next phase.
            EXPECT_EQ(gGameState.unitWithdrawal[u], 0) << c.name;
            EXPECT_EQ(gUnits[u].withdrawTurn, 3) << c.name;
            EXPECT_EQ(gUnits[u].maxTOE, 100) << c.name;
            // Sent to refit at its arrival hex, which its side holds, far
            // from the enemy.
            EXPECT_EQ(gUnits[u].x, 25) << c.name;
            EXPECT_EQ(gUnits[u].y, 45) << c.name;
            // The byte is refilled next phase and the unit is scheduled again.
            w.Turn(4);
            SetUnitWithdrawals(1);
            EXPECT_EQ(gGameState.unitWithdrawal[u], 3) << c.name;
            // One turn overdue: 7 plus 1 gives 8, the same rule that gives 2 at five turns ahead.
            EXPECT_EQ(gUnits[u].withdraw, 8) << c.name;
        }
        gUnits[u] = Unit_s{};
        // The record was blanked without taking the unit off its hex, so the index is rebuilt to
        // drop the stale entry before the next case uses the same hex.
        RebuildUnitHexIndex();
        ClearEventMessages(true);
        // The refit case moved the turn to 4; the next unit is due on turn 3 and needs that turn
        // again.
        w.Turn(3);
    }
}

TEST_F(WithdrawalWorld, WeakUnitRefitsInsteadOfGoingAndPaysItsStaticOrder) {
    w.PlayArea(2, 0, 183, 139);
    // In a reduced play area the weak unit would withdraw instead of refitting, so the rest of the
    // test means nothing unless the area is full.
    ASSERT_FALSE(IsPlayAreaReduced());
    const int u = Division(4, 60);
    // Set by hand to the last value before departure, so the next count to 8 makes the unit due
    // without going through the schedule.
    gUnits[u].withdraw = 7;
    gGameState.unitStatus[u] = 7;
    gGameState.adminPoints[1] = 10;
    WithdrawScheduledUnits(1);
    EXPECT_EQ(gUnits[u].withdraw, 8);
    EXPECT_EQ(gUnits[u].frozen, 250);
    EXPECT_EQ(gGameState.unitStatus[u], 5);
    // Leaving static status 7 for refit status 5 costs one point, 10 to 9. With 0 points the
    // change still happens and the total stays at 0.
    EXPECT_EQ(gGameState.adminPoints[1], 9);
    EXPECT_EQ(gUnits[u].delay, 0);
    EXPECT_EQ(CountWithdrawalEvents(11, u"9th"), 0);
    // The test repeats while the unit stays weak; a static unit with no
    // points left pays nothing more than it has.
    gGameState.unitStatus[u] = 7;
    gGameState.adminPoints[1] = 0;
    WithdrawScheduledUnits(1);
    EXPECT_EQ(gUnits[u].withdraw, 9);
    EXPECT_EQ(gGameState.adminPoints[1], 0);
    EXPECT_EQ(gUnits[u].delay, 0);
}

TEST_F(WithdrawalWorld, WeakUnitWithdrawsInAReducedPlayAreaOrOutOfTheWar) {
    struct Case {
        const char* name;
        bool fullMap, outOfWar;
        bool withdraws;
    };
    // The order matters: the first case relies on the fixture's own reduced area, and the full map
    // set by a later case is not undone.
    const Case cases[] = {{"reduced play area", false, false, true},
                          {"nation out of the war, out of supply", true, true, true},
                          {"full map, in the war", true, false, false}};
    for (const Case& c : cases) {
        if (c.fullMap) w.PlayArea(2, 0, 183, 139);
        gGameState.nationStatus[1] = c.outOfWar ? 1 : 0;
        // The withdrawal turn of 9 is still ahead on turn 3, so it is the count of 7 set below
        // that makes the unit due. At 60 percent it is weak in each case.
        const int u = Division(9, 60);
        gUnits[u].withdraw = 7;
        gUnits[u].inSupply = c.outOfWar ? 0 : 1;
        WithdrawScheduledUnits(1);
        EXPECT_EQ(gUnits[u].delay == 1300, c.withdraws) << c.name;
        EXPECT_EQ(gUnits[u].frozen == 250, !c.withdraws) << c.name;
        gUnits[u] = Unit_s{};
        RebuildUnitHexIndex();
    }
}

TEST_F(WithdrawalWorld, WithdrawingHqIsDisbandedWithoutReturningItsElements) {
    const int hq = w.AddUnit({.name = "2nd",
                              .nat = 1,
                              .x = 25,
                              .y = 50,
                              .obType = hqType,
                              .hhq = okh,
                              .hq = 3,
                              .withdrawTurn = 3});
    // Returned elements could land in either pool, so the sum is compared; any of the HQ's squads
    // coming back would raise it.
    const int before = gElemTransitPool[1][squad] + gElemPool[1][squad];
    SetUnitWithdrawals(1);
    // Unlike a division, which keeps its record with a delay, the HQ loses its type altogether.
    EXPECT_EQ(gUnits[hq].type, 0);
    EXPECT_EQ(gElemTransitPool[1][squad] + gElemPool[1][squad], before);
    EXPECT_TRUE(FixtureHexChain(25, 50).empty());
}

TEST_F(WithdrawalWorld, SupportUnitsOfAWithdrawingUnitGoToItsSuperior) {
    const int u = Division(3);
    const int art = w.AddUnit({.name = "801st", .nat = 1, .obType = support, .hhq = u});
    SetUnitWithdrawals(1);
    EXPECT_EQ(gUnits[u].delay, 1300);
    // The withdrawn unit's own hhq ends at 0, so its superior has to be read before that link is
    // cut, or the battalion would be left without an HQ.
    EXPECT_EQ(gUnits[art].hhq, okh);
}

TEST_F(WithdrawalWorld, PartsOfABrokenDownDivisionAreScheduledTogether) {
    const int a = Division(7);
    const int b = w.AddUnit({.name = "9/2", .nat = 1, .x = 26, .y = 45, .obType = division, .hhq = okh});
    const int other = w.AddUnit({.name = "9/3", .nat = 1, .x = 27, .y = 45, .obType = division, .hhq = okh});
    // The shared value 900 is what ties the two parts together. Only the first has a withdrawal
    // turn, and the second takes over both the turn and the count of 3; the third, under 901, is
    // left alone.
    gUnits[a].subTo = 900;
    gUnits[b].subTo = 900;
    gUnits[other].subTo = 901;
    SetUnitWithdrawals(1);
    EXPECT_EQ(gUnits[a].withdraw, 3);
    EXPECT_EQ(gUnits[b].withdraw, 3);
    EXPECT_EQ(gUnits[b].withdrawTurn, 7);
    EXPECT_EQ(gGameState.unitWithdrawal[b], 7);
    EXPECT_EQ(gUnits[other].withdraw, 0);
    EXPECT_EQ(CountWithdrawalEvents(11, u"9/2 Infantry Division is scheduled to withdraw on turn 7"), 1);
}

TEST_F(WithdrawalWorld, EitherWithdrawalTurnFillsTheOther) {
    const int a = Division(0);
    const int b = Division(0, 100, 26, 45);
    // Each unit has one of the two fields set and the other at 0, which counts as empty. Turns 20
    // and 21 differ so that a mix-up between the units would show, and both are too far off to
    // start a count.
    gUnits[a].withdrawTurn = 20;
    gGameState.unitWithdrawal[b] = 21;
    SetUnitWithdrawals(1);
    EXPECT_EQ(gGameState.unitWithdrawal[a], 20);
    EXPECT_EQ(gUnits[b].withdrawTurn, 21);
}

TEST_F(WithdrawalWorld, PlayAreaIsReducedWhenSmallerThanTheMap) {
    struct Case {
        int minX, minY, maxX, maxY;
        bool reduced;
    };
    // The full map runs from 2,0 to 184,140, and each of the four reduced cases moves one bound
    // inwards by one. The row with both maxima at 0 is not treated as reduced.
    const Case cases[] = {{2, 0, 184, 140, false}, {1, 0, 0, 0, false},    {3, 0, 184, 140, true},
                          {2, 1, 184, 140, true},  {2, 0, 183, 140, true}, {2, 0, 184, 139, true}};
    for (const Case& c : cases) {
        gGameState.playMinX = uint8_t(c.minX);
        gGameState.playMinY = uint8_t(c.minY);
        gGameState.playMaxX = uint8_t(c.maxX);
        gGameState.playMaxY = uint8_t(c.maxY);
        EXPECT_EQ(IsPlayAreaReduced(), c.reduced)
            << c.minX << "," << c.minY << "," << c.maxX << "," << c.maxY;
    }
}

TEST_F(WithdrawalWorld, AirGroupsLeaveOnTheirTurn) {
    const int due = w.AddAirGroup({.name = "I./JG 52", .nat = 1, .aircraft = fighter, .base = okh});
    const int later = w.AddAirGroup({.name = "II./JG 52", .nat = 1, .aircraft = fighter, .base = okh});
    const int sov = w.AddAirGroup({.name = "5 IAP", .nat = 12, .aircraft = fighter});
    gAirGroups[due].withdraw = 3;
    gAirGroups[later].withdraw = 4;
    // Already past its turn, but it belongs to the other side, so the call for side 1 must not
    // touch it.
    gAirGroups[sov].withdraw = 2;
    WithdrawAirGroups(1);
    EXPECT_EQ(gAirGroups[due].delay, 999);
    EXPECT_EQ(gAirGroups[due].base, 0);
    EXPECT_EQ(gAirGroups[due].withdraw, 0);
    // The 4/41 comes from the month and year given to the aircraft type in SetUp.
    EXPECT_EQ(CountWithdrawalEvents(42, u"I./JG 52 using Bf 109F (4/41) withdrew"), 1);
    EXPECT_EQ(gAirGroups[later].base, okh);
    EXPECT_EQ(gAirGroups[later].withdraw, 4);
    EXPECT_EQ(gAirGroups[sov].withdraw, 2);
}

} // namespace
