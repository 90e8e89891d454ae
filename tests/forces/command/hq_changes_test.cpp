// HQ changes on small worlds: what a change of HQ costs (levels climbed,
// commanders' politics, nations, the free high commands, the forbidden
// changes) and the 'g' order that attaches the selection to the nearest
// fitting HQ.
#include "forces/command/hq_changes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forces/command/hq_command.h"
#include "state/records/random_streams.h"
#include "state/messages/popups.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tools/fixture_builder.h"

namespace {

class HqChangeWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, hqType = 0, divType = 0, smallType = 0, fortType = 0, corpsType = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 80, 80);
        std::memset(gHqCommandPoints, 0, sizeof gHqCommandPoints);
        gPrefs.words[kPrefMessageDelay] = 0;
        gMessagePopupText[0] = 0;
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 100});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 1}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 200}}}); // 20000 men
        smallType = w.AddObType({.suffix = "Infantry Regiment", .type = 4, .toe = {{squad, 30}}}); // 3000 men
        fortType = w.AddObType({.suffix = "Fortified Region", .type = 20, .toe = {{squad, 10}}});
        corpsType = w.AddObType({.suffix = "Rifle Corps", .type = 4, .toe = {{squad, 200}}});
        gGameState.adminPoints[1] = gGameState.adminPoints[2] = 200;
    }
    int Leader(int pol, int nat = 1) { return w.AddLeader({.name = "Leader", .nat = nat, .pol = pol}); }
    int Hq(const char* name, int level, int nat, int hhq = 0, int pol = -1, int x = 40, int y = 40) {
        return w.AddUnit({.name = name,
                          .nat = nat,
                          .x = x,
                          .y = y,
                          .obType = hqType,
                          .hhq = hhq,
                          .hq = level,
                          .leader = pol >= 0 ? Leader(pol, nat) : 0});
    }
    int Unit(int obType, int hhq, int nat = 1, int x = 41, int y = 41, const char* name = "1st") {
        return w.AddUnit({.name = name, .nat = nat, .x = x, .y = y, .obType = obType, .hhq = hhq});
    }
};

TEST_F(HqChangeWorld, ADivisionBetweenCorpsOfOneArmy) {
    const int top = Hq("OKW", 1, 1);
    const int army = Hq("6th Army", 3, 1, top, 5);
    const int corpsA = Hq("XI Corps", 4, 1, army, 5);
    const int corpsB = Hq("XVII Corps", 4, 1, army, 5);
    const int div = Unit(divType, corpsA);
    // One level up to the army: the men / 10000 and no political term.
    EXPECT_EQ(GetHqChangeAdminCost(div, corpsB), 2);
    // A commander of more political weight than the army's adds a tenth of
    // the base per point of difference: 2 + (8 - 3) x 2 x 0.1.
    gLeaders[gUnits[corpsA].leader].pol = 8;
    gLeaders[gUnits[army].leader].pol = 3;
    EXPECT_EQ(GetHqChangeAdminCost(div, corpsB), 3);
    // A weaker commander of the current HQ never lowers the cost.
    gLeaders[gUnits[corpsA].leader].pol = 1;
    EXPECT_EQ(GetHqChangeAdminCost(div, corpsB), 2);
    // A rating of 0 counts as 1.
    gLeaders[gUnits[corpsA].leader].pol = 0;
    gLeaders[gUnits[army].leader].pol = 0;
    EXPECT_EQ(GetHqChangeAdminCost(div, corpsB), 2);
    // A small unit still pays 1.
    const int regiment = Unit(smallType, corpsA);
    EXPECT_EQ(GetHqChangeAdminCost(regiment, corpsB), 1);
    // A unit of another nation pays its base again.
    const int italian = Unit(divType, corpsA, 3);
    EXPECT_EQ(GetHqChangeAdminCost(italian, corpsB), 4);
}

TEST_F(HqChangeWorld, MovesDownTheChainAndOutOfTheHighCommandsAreFree) {
    const int top = Hq("OKW", 1, 1);
    const int army = Hq("6th Army", 3, 1, top);
    const int corps = Hq("XI Corps", 4, 1, army);
    const int div = Unit(divType, army);
    EXPECT_EQ(GetHqChangeAdminCost(div, corps), 0) << "into an HQ below the present one";
    EXPECT_EQ(GetHqChangeAdminCost(div, army), 0) << "to the present HQ itself";

    struct Case {
        const char* name;
        int level, nat;
    } frees[] = {{"Ober Ost", 1, 1},
                 {"O.K.H.", 2, 1},
                 {"STAVKA", 2, 12},
                 {"Military District", 3, 12},
                 {"Stavka Reserve", 1, 12}};
    for (const Case& c : frees) {
        const int from = Hq(c.name, c.level, c.nat);
        const int unit = Unit(divType, from, c.nat);
        const int to = Hq("Target", 4, c.nat, Hq("Elsewhere", 3, c.nat, Hq("Top", 2, c.nat)));
        EXPECT_EQ(GetHqChangeAdminCost(unit, to), 0) << c.name;
        EXPECT_EQ(GetHqChangeAdminCost(unit, 0), 0) << c.name;
    }
    // An HQ named so but of another nation is no high command.
    const int notOkh = Hq("O.K.H.", 2, 12, Hq("Top", 1, 12));
    EXPECT_GT(GetHqChangeAdminCost(Unit(divType, notOkh, 12), Hq("Target", 4, 12)), 0);
}

TEST_F(HqChangeWorld, ChangesThatAreNotAllowed) {
    const int top = Hq("OKW", 1, 1);
    const int romanianCorps = Hq("Rumanian Corps", 4, 4, top);
    const int hungarianCorps = Hq("Hungarian Corps", 4, 5, top);
    const int rumanian = Unit(divType, romanianCorps, 4);
    const int hungarian = Unit(divType, hungarianCorps, 5);
    EXPECT_EQ(GetHqChangeAdminCost(rumanian, hungarianCorps), kHqChangeNotAllowed);
    EXPECT_EQ(GetHqChangeAdminCost(hungarian, romanianCorps), kHqChangeNotAllowed);
    // Even out from under a free high command.
    const int okh = Hq("O.K.H.", 2, 1);
    gUnits[rumanian].hhq = int16_t(okh);
    EXPECT_EQ(GetHqChangeAdminCost(rumanian, hungarianCorps), kHqChangeNotAllowed);
    // A German HQ may take either.
    EXPECT_NE(GetHqChangeAdminCost(rumanian, Hq("XI Corps", 4, 1, top)), kHqChangeNotAllowed);
    // High commands and army groups never change HQ.
    EXPECT_EQ(GetHqChangeAdminCost(Hq("Army Group South", 2, 1, top), top), kHqChangeNotAllowed);
    EXPECT_EQ(GetHqChangeAdminCost(top, 0), kHqChangeNotAllowed);
}

TEST_F(HqChangeWorld, AnArmyHqBetweenArmyGroupsCostsFromItsLimitAndAtMostThreeTimes) {
    const int top = Hq("OKW", 1, 1, 0, 5);
    const int groupA = Hq("Army Group North", 2, 1, top, 5);
    const int groupB = Hq("Army Group South", 2, 1, top, 5);
    const int army = Hq("16th Army", 3, 1, groupA);
    ASSERT_EQ(GetHqCpLimit(army, true), 24);
    EXPECT_EQ(GetHqChangeAdminCost(army, groupB), 48);
    // Higher up the chain, political weight and another nation: never above
    // three times the base.
    const int x = Hq("X", 1, 1, 0, 1);
    const int y = Hq("Y", 1, 1, x, 1);
    gUnits[top].hhq = int16_t(y);
    gLeaders[gUnits[groupA].leader].pol = 9;
    const int foreign = Hq("Rumanian Group", 2, 4, 0, 1);
    EXPECT_EQ(GetHqChangeAdminCost(army, foreign), 144);
    // Without a target the change climbs to the top, three levels up:
    // 48 + 48 x 2 x 0.5 + (9 - 1) x 4.8 = 134.4.
    EXPECT_EQ(GetHqChangeAdminCost(army, 0), 134);
    // An air army is not doubled: its table limit.
    const int airArmy = Hq("4th Air Army", 3, 12, Hq("Front", 2, 12, Hq("VVS", 1, 12)));
    const int airLimit = GetHqCpLimit(airArmy, true);
    ASSERT_GT(airLimit, 1);
    ASSERT_LT(airLimit, 999);
    EXPECT_EQ(GetHqChangeAdminCost(airArmy, Hq("Other Front", 2, 12, Hq("VVS 2", 1, 12))), airLimit);
}

TEST_F(HqChangeWorld, ChainsEndAtLoopsAndUnitsWithoutAnHq) {
    const int a = Hq("A", 3, 1);
    const int b = Hq("B", 3, 1, a);
    gUnits[a].hhq = int16_t(b); // a loop: the walks stop after ten steps
    const int div = Unit(divType, a);
    EXPECT_GE(GetHqChangeAdminCost(div, Hq("C", 4, 1)), 1);
    // No current HQ: one level.
    const int lost = Unit(divType, 0);
    EXPECT_EQ(GetHqChangeAdminCost(lost, Hq("D", 4, 1)), 2);
    gUnits[lost].hhq = int16_t(kUnitRefLocation + 3); // at a location
    EXPECT_EQ(GetHqChangeAdminCost(lost, 0), 2);
    EXPECT_EQ(GetHqChangeAdminCost(0, 0), kHqChangeNotAllowed);
}

class AutoAssignWorld : public HqChangeWorld {
  protected:
    int top = 0, army = 0, corps = 0;
    void SetUp() override {
        HqChangeWorld::SetUp();
        top = Hq("OKW", 1, 1, 0, -1, 20, 20);
        army = Hq("6th Army", 3, 1, top, -1, 45, 45);
        corps = Hq("XI Corps", 4, 1, army, -1, 42, 42);
    }
    void Select(std::initializer_list<int> ids) {
        UnitList_s& s = gGameState.selection;
        s.count = 0;
        for (const int id : ids) {
            s.ids[s.count] = id;
            s.flags[s.count] = 1;
            ++s.count;
        }
    }
    std::u16string Popup() const { return std::u16string(gMessagePopupText); }
};

TEST_F(AutoAssignWorld, GAttachesToTheNearestHqAndPaysForIt) {
    const int far = Hq("Far Corps", 4, 1, army, -1, 70, 70);
    const int div = Unit(divType, far, 1, 41, 41, "44th");
    Select({div});
    ReassignSelectedUnitsHq();
    EXPECT_EQ(gUnits[div].hhq, corps);
    EXPECT_EQ(gGameState.adminPoints[1], 198);
    EXPECT_EQ(Popup(), u"44th Infantry Division is assigned to XI Corps HQ ~ Admin Cost: 2");
    EXPECT_GT(gHqCommandPoints[corps], 0) << "the winner's points counted afresh";
    // Already under the nearest HQ: nothing more.
    gMessagePopupText[0] = 0;
    ReassignSelectedUnitsHq();
    EXPECT_EQ(gGameState.adminPoints[1], 198);
    EXPECT_EQ(gMessagePopupText[0], 0);
}

TEST_F(AutoAssignWorld, WhatAUnitMayJoin) {
    // A corps-named unit never goes to a corps HQ.
    const int rifleCorps = Unit(corpsType, top, 1, 42, 43);
    AssignUnitToHq(rifleCorps);
    EXPECT_EQ(gUnits[rifleCorps].hhq, army);
    // A corps HQ goes to an army, never to a corps beside it.
    const int otherCorps = Hq("XLVIII Corps", 4, 1, top, -1, 50, 50);
    AssignUnitToHq(otherCorps);
    EXPECT_EQ(gUnits[otherCorps].hhq, army);
    // An Air Base only to an air HQ, and a German one only with guards 5.
    const int airCorps = Hq("VIII Fliegerkorps", 4, 1, top, -1, 60, 60);
    gUnits[airCorps].airHq = 1;
    const int base = Hq("Base", kHqAirBase, 1, top, -1, 42, 44);
    AssignUnitToHq(base);
    EXPECT_EQ(gUnits[base].hhq, top) << "guards not 5";
    gUnits[base].guards = 5;
    AssignUnitToHq(base);
    EXPECT_EQ(gUnits[base].hhq, airCorps);
    // A Rumanian unit goes to a German HQ but not to a Hungarian one, even a
    // nearer one; a German unit would take a Rumanian HQ.
    const int hungarian = Hq("Hungarian Corps", 4, 5, top, -1, 41, 42);
    const int rumanian = Unit(divType, top, 4, 41, 41);
    AssignUnitToHq(rumanian);
    EXPECT_EQ(gUnits[rumanian].hhq, corps);
    (void)hungarian;
    // An army group's change is never allowed: the automatic order leaves it.
    const int group = Hq("Army Group South", 2, 1, 0, -1, 41, 41);
    AssignUnitToHq(group);
    EXPECT_EQ(gUnits[group].hhq, 0);
    // A unit of a build-up keeps its HQ.
    const int busy = Unit(divType, top, 1, 41, 41);
    gUnitAux[busy].hqBuildUpUsed = 60;
    AssignUnitToHq(busy);
    EXPECT_EQ(gUnits[busy].hhq, top);
}

TEST_F(AutoAssignWorld, TheOrderChecksTheWholeSelectionFirst) {
    const int far = Hq("Far Corps", 4, 1, army, -1, 70, 70);
    const int div = Unit(divType, far, 1, 41, 41);
    // A fort without movement points neither stops the order nor moves, but
    // its estimate counts in the admin test.
    const int fort = Unit(fortType, far, 1, 41, 41);
    gUnits[fort].move = 0;
    Select({div, fort});
    gGameState.adminPoints[1] = 3; // estimates: div 3 (two levels to the top), fort 1
    ASSERT_EQ(GetHqChangeAdminCost(div, 0) + GetHqChangeAdminCost(fort, 0), 4);
    ReassignSelectedUnitsHq();
    EXPECT_EQ(Popup(), u"must have 4 admin points ~ to change the selected unit(s) HQ");
    EXPECT_EQ(gUnits[div].hhq, far);
    EXPECT_EQ(gGameState.adminPoints[1], 3);
    gGameState.adminPoints[1] = 4;
    ReassignSelectedUnitsHq();
    EXPECT_EQ(gUnits[div].hhq, corps);
    EXPECT_EQ(gUnits[fort].hhq, far);
    EXPECT_EQ(gGameState.adminPoints[1], 2);

    // An immobile unit that is no fort stops the order before anything moves.
    gUnits[div].hhq = int16_t(far);
    const int stuck = Unit(divType, far, 1, 41, 41);
    gUnits[stuck].move = 0;
    Select({div, stuck});
    ReassignSelectedUnitsHq();
    EXPECT_EQ(Popup(), u"Frozen or immobile units ~ may not be transferred!");
    EXPECT_EQ(gUnits[div].hhq, far);
    EXPECT_EQ(gGameState.adminPoints[1], 2);
    // An unflagged entry takes no part.
    gGameState.selection.flags[1] = 0;
    gGameState.adminPoints[1] = 10;
    ReassignSelectedUnitsHq();
    EXPECT_EQ(gUnits[div].hhq, corps);
}

TEST_F(AutoAssignWorld, TheLowerEchelonWinsATieAndADrawSettlesTheRest) {
    // An army and a corps in one hex: the corps.
    const int army2 = Hq("17th Army", 3, 1, top, -1, 42, 42);
    const int div = Unit(divType, top, 1, 41, 41);
    AssignUnitToHq(div);
    EXPECT_EQ(gUnits[div].hhq, corps);
    (void)army2;
    // Two corps in one hex: either, as the candidate's draw says, and the
    // same world gives the same answer.
    const int twin = Hq("XII Corps", 4, 1, army, -1, 42, 42);
    int picked[2] = {};
    for (int run = 0; run < 2; ++run) {
        ClearRandomStreams();
        gUnits[div].hhq = int16_t(top);
        AssignUnitToHq(div);
        picked[run] = gUnits[div].hhq;
        EXPECT_TRUE(picked[run] == corps || picked[run] == twin);
    }
    EXPECT_EQ(picked[0], picked[1]);
}

TEST_F(HqChangeWorld, ReachOverTheMapForAMotorizedCorpsHq) {
    // Clear hexes held by the side; the far unit more than 100 hexes away.
    w.PlayArea(10, 10, 160, 40);
    w.ControlRect(10, 10, 160, 40, 1);
    const int hq = Hq("XI Corps", 4, 1, 0, -1, 20, 20);
    const int near = Unit(divType, 0, 1, 22, 21);
    const int far = Unit(divType, 0, 1, 150, 20);
    EXPECT_TRUE(CanUnitReachUnit(100, hq, near));
    EXPECT_FALSE(CanUnitReachUnit(100, hq, far));
    EXPECT_TRUE(CanUnitReachUnit(100, hq, hq));
    // A unit off the map stands at its HQ.
    const int carried = Unit(divType, far, 1, 0, 0);
    EXPECT_FALSE(CanUnitReachUnit(100, hq, carried));
    gUnits[carried].hhq = int16_t(hq);
    EXPECT_TRUE(CanUnitReachUnit(100, near, carried));
    EXPECT_FALSE(CanUnitReachUnit(100, hq, 0));
}

} // namespace
