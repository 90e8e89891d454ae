// Absorption, merges and break-downs: the thirds of a break-down, its
// refusals (nothing changes), the costs of re-attaching support units, the
// merge back, the Soviet corps' divisions, and what an absorption does with
// elements that find no room.
#include "forces/command/hq_changes.h"
#include "forces/organisation/unit_merges.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forces/units/unit_services.h"
#include "state/messages/popups.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/preferences.h"
#include "tools/fixture_builder.h"

namespace {

// A fingerprint of what a refused order must leave alone.
struct Snapshot_s {
    // The copy covers the unit table and the admin points only. Order status and popup text lie
    // outside it, so a refusal may still write its message.
    std::vector<Unit_s> units;
    int32_t admin[3];
    // The state is taken at the moment of construction. A test must therefore declare its snapshot
    // after arranging the case and before giving the order.
    Snapshot_s() : units(gUnits, gUnits + kMaxUnits) {
        std::memcpy(admin, gGameState.adminPoints, sizeof admin);
    }
    bool operator==(const Snapshot_s& o) const {
        return std::memcmp(units.data(), o.units.data(), units.size() * sizeof(Unit_s)) == 0 &&
               std::memcmp(admin, o.admin, sizeof admin) == 0;
    }
};

// Two German divisions made with the defaults share hex 20,20, while their HQ stands at 30,30 and
// stays out of that stack's counts. The Soviet types serve the corps test.
class Merges : public ::testing::Test {
  public: // the table of refusals arranges through these
    FixtureWorld_c w;
    int manpower = 0, rifle = 0, gun = 0, tank = 0;
    int infantry = 0, artillery = 0, corpsHq = 0;
    int rifleDiv = 0, guardsRifleDiv = 0, rifleCorps = 0, guardsRifleCorps = 0;
    int hq = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 7, 1);
        w.Turn(5);
        w.SideToMove(kSideAxis);
        gPrefs.words[kPrefMessageDelay] = 0;
        // Emptied so that a message read later was written by the test's own order and not by an
        // earlier one.
        gMessagePopupText[0] = 0;
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        gun = w.AddElemType({.name = "Field Gun", .type = 20, .men = 6});
        // The 5 men per tank feed the loss sums of the absorption test, so changing them changes
        // its expected figures.
        tank = w.AddElemType({.name = "PzKw IV", .type = 12, .men = 5, .armor = 50});
        infantry = w.AddObType(
            {.suffix = "Infantry Division", .nat = kNationGermany, .toe = {{rifle, 10}, {gun, 2}}});
        artillery = w.AddObType({.suffix = "Artillery Regiment",
                                 .type = 10,
                                 .obClass = 3,
                                 .nat = kNationGermany,
                                 .toe = {{gun, 12}}});
        corpsHq = w.AddObType(
            {.suffix = "Corps HQ", .type = 1, .obClass = 2, .nat = kNationGermany, .toe = {{rifle, 2}}});
        rifleDiv = w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet, .toe = {{rifle, 9}}});
        guardsRifleDiv =
            w.AddObType({.suffix = "Guards Rifle Division", .nat = kNationSoviet, .toe = {{rifle, 9}}});
        // The 27 rifles are three divisions of 9, so a full corps divides without a remainder.
        rifleCorps = w.AddObType({.suffix = "Rifle Corps", .nat = kNationSoviet, .toe = {{rifle, 27}}});
        guardsRifleCorps =
            w.AddObType({.suffix = "Guards Rifle Corps", .nat = kNationSoviet, .toe = {{rifle, 27}}});
        hq = w.AddUnit({.name = "XX", .nat = kNationGermany, .x = 30, .y = 30, .obType = corpsHq, .hq = 4});
        // Index 1 is the Axis and 2 the Soviet side. The tests that check prices count down from
        // 50 or set their own amount.
        gGameState.adminPoints[1] = gGameState.adminPoints[2] = 50;
    }
    int Division(int x = 20, int y = 20, const char* name = "12th") {
        return w.AddUnit(
            {.name = name, .nat = kNationGermany, .x = x, .y = y, .obType = infantry, .hhq = hq});
    }
    // Placed at 0,0, away from the hexes the tests look at, so attached units do not add to the
    // stack counts.
    int Support(int under) {
        return w.AddUnit(
            {.name = "99th", .nat = kNationGermany, .x = 0, .y = 0, .obType = artillery, .hhq = under});
    }
    // The name field may be filled to its last byte with no NUL, so it is read through FieldText
    // and not as a plain C string.
    static std::string Name(int id) { return std::string(FieldText(gUnits[id].name)); }
    // Fills the global selection, from which the merge orders take their stack. Call it again
    // after units were added or broken down, as the list does not follow by itself.
    static void Select(int x, int y) { ListUnitsInHex(x, y, UnitListFilter::kAll, &gGameState.selection); }
    static std::u16string Popup() { return std::u16string(gMessagePopupText); }
};

TEST_F(Merges, ADivisionAloneBreaksIntoThreePartsOfFourThreeAndThree) {
    const int div = Division();
    // Each new part gets a whole third, rounded down, and the first keeps the rest. Ten rifles
    // give 4, 3 and 3; two guns give a third of 0, so the first part keeps both.
    gUnits[div].sqd[1].num = 2;
    gUnits[div].sqd[0].dam = 5;
    gUnits[div].hiwi_Lab = 10;
    gGameState.unitStatus[div] = kUnitStatusReserve;
    ASSERT_TRUE(BreakDownDivision(div));
    // The division was the last unit added, so the next two slots are free and take the new parts.
    // With attached units created after it this would not hold.
    const int a = div + 1, b = div + 2;
    EXPECT_EQ(ListUnitsInHex(20, 20, UnitListFilter::kAll), 3);
    for (int part : {div, a, b}) {
        EXPECT_EQ(gUnits[part].type, infantry);
        // The first part links to itself as well. A nonzero subTo is thus the mark of a part, and
        // the merge has to clear it.
        EXPECT_EQ(gUnits[part].subTo, div) << "every part links to the first";
        EXPECT_EQ(gGameState.unitStatus[part], kUnitStatusReserve) << "the order status travels";
    }
    EXPECT_EQ(Name(div), "1/12th");
    EXPECT_EQ(Name(a), "2/12th");
    EXPECT_EQ(Name(b), "3/12th");
    const int rifles[3] = {gUnits[div].sqd[0].num, gUnits[a].sqd[0].num, gUnits[b].sqd[0].num};
    EXPECT_EQ(rifles[0], 4);
    EXPECT_EQ(rifles[1], 3);
    EXPECT_EQ(rifles[2], 3);
    EXPECT_EQ(gUnits[div].sqd[1].num, 2) << "a slot of 2 keeps both";
    EXPECT_EQ(gUnits[a].sqd[1].num, 0);
    // Only the total is checked, so the way damage is shared among the parts is left open.
    EXPECT_EQ(gUnits[div].sqd[0].dam + gUnits[a].sqd[0].dam + gUnits[b].sqd[0].dam, 5);
    EXPECT_EQ(gUnits[div].hiwi_Lab, 4);
    EXPECT_EQ(gUnits[b].hiwi_Lab, 3);

    // The player merges them back from their stack.
    Select(20, 20);
    // False is the player's merge, true the computer opponent's, which accepts more partners.
    MergeUnits(false);
    EXPECT_EQ(ListUnitsInHex(20, 20, UnitListFilter::kAll), 1);
    EXPECT_EQ(Name(div), "12th") << "only the part prefix goes";
    EXPECT_EQ(gUnits[div].subTo, 0);
    EXPECT_EQ(gUnits[div].sqd[0].num, 10);
    EXPECT_EQ(gUnits[div].sqd[0].dam, 5);
    // A type of 0 is what makes a slot free. The order status lives in a separate array and must
    // be cleared with it, or the next unit in this slot would inherit it.
    EXPECT_EQ(gUnits[a].type, 0);
    EXPECT_EQ(gGameState.unitStatus[a], 0);
    // The merge renews the selection itself; the test has not selected again since the parts
    // vanished.
    EXPECT_EQ(gGameState.selection.count, 1);
}

TEST_F(Merges, ABreakDownThatCannotTakePlaceChangesNothing) {
    struct Case_s {
        const char* what;
        // A plain function pointer, so the lambdas below may not capture. They receive the fixture
        // as an argument and reach its helpers through that.
        void (*arrange)(Merges&, int div);
    };
    const Case_s cases[] = {
        {"another unit in the hex", [](Merges& m, int) { m.Division(20, 20, "7th"); }},
        {"not a German or Finnish unit", [](Merges&, int div) { gUnits[div].nat = 3; }},
        {"already a part", [](Merges&, int div) { gUnits[div].subTo = int16_t(div); }},
        {"no two free slots above it",
         [](Merges& m, int div) {
             // Any nonzero type makes a slot count as taken, so the other fields can stay empty.
             for (int i = div + 1; i < 8172; ++i)
                 gUnits[i].type = int16_t(m.infantry);
         }},
        {"an attached unit beyond three it cannot pay for",
         [](Merges& m, int div) {
             // Three of these would go one to each part without payment. The fourth has to move to
             // the HQ, and with no points left that refuses the whole order.
             for (int i = 0; i < 4; ++i)
                 m.Support(div);
             gGameState.adminPoints[1] = 0;
         }},
    };
    for (const Case_s& c : cases) {
        // All cases run inside one test, so the world is rebuilt for each. This also empties the
        // popup text; otherwise the message of the case before would satisfy the last check.
        SetUp();
        const int div = Division();
        c.arrange(*this, div);
        // Taken after the arrangement, so the deliberate changes belong to the state that must
        // survive.
        const Snapshot_s before;
        EXPECT_FALSE(BreakDownDivision(div)) << c.what;
        EXPECT_TRUE(Snapshot_s() == before) << c.what;
        EXPECT_EQ(Popup(), u"This unit may not be broken down") << c.what;
    }
}

TEST_F(Merges, ThreeAttachedUnitsGoOneToEachPartAndAFourthIsPaidFor) {
    const int div = Division();
    int support[4];
    for (int& s : support)
        s = Support(div);
    gGameState.adminPoints[1] = 5;
    // Its price is the move from the division to the HQ, taken before it
    // moves (once under the HQ the same move costs nothing).
    const int cost = GetHqChangeAdminCost(support[3], hq);
    // With a price of 0 the last check would pass even if nothing had been charged.
    ASSERT_GT(cost, 0);
    ASSERT_TRUE(BreakDownDivision(div));
    // The parts take the first two free slots above the division.
    int a = 0, b = 0;
    // The four support units were created right after the division and hold the slots next to it,
    // so the parts are found by their link and not by div + 1 and div + 2.
    for (int i = div + 1; i < kMaxUnits && b == 0; ++i)
        if (gUnits[i].subTo == div) (a == 0 ? a : b) = i;
    EXPECT_EQ(gUnits[support[0]].hhq, div);
    EXPECT_EQ(gUnits[support[1]].hhq, a);
    EXPECT_EQ(gUnits[support[2]].hhq, b);
    EXPECT_EQ(gUnits[support[3]].hhq, hq) << "the fourth goes to the division's HQ";
    EXPECT_EQ(gUnits[support[3]].move, -1);
    // One price is taken in all: the three units that stay with a part cost nothing.
    EXPECT_EQ(gGameState.adminPoints[1], 5 - cost);
}

TEST_F(Merges, PartsInDifferentHexesDoNotMerge) {
    const int div = Division();
    ASSERT_TRUE(BreakDownDivision(div));
    Select(20, 20);
    // The part is moved after the stack was selected, so the merge has to look at the positions
    // itself. One part elsewhere stops the other two as well: the snapshot shows that they do not
    // join as a pair.
    gUnits[div + 2].x = 21;
    const Snapshot_s before;
    MergeUnits(false);
    EXPECT_TRUE(Snapshot_s() == before);
    // A part under another HQ is no partner for the player, but is for the
    // computer opponent.
    gUnits[div + 2].x = 20;
    gUnits[div + 2].hhq = 0;
    MergeUnits(false);
    EXPECT_EQ(gUnits[div].subTo, div) << "no partner under another HQ";
    // The same state is tried again with only the flag changed, so the differing HQ is what the
    // player's form objects to.
    MergeUnits(true);
    EXPECT_EQ(gUnits[div].subTo, 0);
    EXPECT_EQ(Name(div), "12th");
}

TEST_F(Merges, APartOfAFullLengthNameKeepsItsFirst37Characters) {
    // 40 characters fill the field with no NUL; the parts' names keep theirs.
    const std::string full = "Infanterie-Division Grossdeutschland 123";
    // The test means something only if the text fills the field exactly, so a change of the
    // field's size stops it here.
    ASSERT_EQ(full.size(), sizeof gUnits[0].name);
    const int div = Division();
    std::memcpy(gUnits[div].name, full.data(), full.size());
    ASSERT_TRUE(BreakDownDivision(div));
    // The 40 bytes hold 2 for the prefix, 37 of the old name and 1 for the closing NUL.
    EXPECT_EQ(Name(div), "1/" + full.substr(0, 37));
    EXPECT_EQ(Name(div + 2), "3/" + full.substr(0, 37));
    EXPECT_EQ(gUnits[div].name[39], 0) << "the name ends inside its field";
}

TEST_F(Merges, ASovietRifleCorpsRestoresItsDivisions) {
    w.SideToMove(kSideSoviet);
    // A second rifle division that already bears number 1. The search for a free number must pass
    // over it and arrive at 2.
    const int other = w.AddUnit({.name = "1st", .nat = kNationSoviet, .x = 40, .y = 40, .obType = rifleDiv});
    const int corps =
        w.AddUnit({.name = "12th", .nat = kNationSoviet, .x = 25, .y = 25, .obType = rifleCorps});
    // The reference stays tied to the slot and not to the corps: after the break-down the same
    // slot holds the first division.
    Unit_s& c = gUnits[corps];
    // The three entries of each div array belong to the three divisions in order: entry 0 goes to
    // the corps' own slot, 1 and 2 to the next two. The record's wins and losses are followed that
    // way below.
    c.divn[0] = 45;
    c.divn[1] = 88;
    c.divn[2] = 0; // no number recorded: the first free one
    c.divGds[1] = 1;
    c.divWon[0] = 3;
    c.divLost[2] = 2;
    ASSERT_TRUE(BreakDownUnit(corps));
    UnitList_s list{};
    ASSERT_EQ(ListUnitsInHex(25, 25, UnitListFilter::kAll, &list), 3);
    const int a = corps + 1, b = corps + 2;
    EXPECT_EQ(Name(corps), "45th");
    EXPECT_EQ(Name(a), "88th");
    EXPECT_EQ(Name(b), "2nd") << "1st is taken by another rifle division";
    EXPECT_EQ(gUnits[corps].type, rifleDiv);
    EXPECT_EQ(gUnits[a].type, guardsRifleDiv) << "Guards by its record";
    EXPECT_EQ(gUnits[a].guards, 1);
    EXPECT_EQ(gUnits[b].type, rifleDiv);
    for (int part : {corps, a, b}) {
        // The number comes from the corps' name, 12th, and corpsGds is 0 because the corps was not
        // of the Guards type.
        EXPECT_EQ(gUnits[part].corps, 12);
        EXPECT_EQ(gUnits[part].corpsGds, 0);
        EXPECT_EQ(gUnits[part].subTo, 0) << "independent divisions";
    }
    EXPECT_EQ(gUnits[corps].won, 3);
    EXPECT_EQ(gUnits[b].lost, 2);
    // No rifle may be gained or lost in the split; the share of each division is not fixed here.
    EXPECT_EQ(gUnits[corps].sqd[0].num + gUnits[a].sqd[0].num + gUnits[b].sqd[0].num, 27);
    (void)other;
}

TEST_F(Merges, AbsorbedElementsWithoutRoomGoToTheTransitPoolOrAreLost) {
    const int keep = Division();
    const int gone = Division(20, 20, "7th");
    // Leaves the surviving division without an empty slot. Rifles still find slots of their own
    // type, but an element it does not have, like the tank, finds no room.
    for (Squad_s& q : gUnits[keep].sqd) {
        if (q.u == 0) q.u = int16_t(rifle);
        if (q.num == 0) q.num = 1;
    }
    // The guns are replaced by 3 ready and 2 damaged tanks, so the two fates can be told apart:
    // ready ones go to the pool, damaged ones are destroyed.
    Squad_s& t = gUnits[gone].sqd[1];
    t.u = int16_t(tank);
    t.num = 3;
    t.dam = 2;
    gGameState.unitStatus[gone] = kUnitStatusStatic;
    gGameState.unitWithdrawal[gone] = 9;
    // Sums over all slots, because the filling above left rifles in several and the absorbed ones
    // may land in any of them.
    auto riflesOf = [&](int id) {
        int n = 0;
        for (const Squad_s& q : gUnits[id].sqd)
            if (q.u == rifle) n += q.num;
        return n;
    };
    const int rifles = riflesOf(keep) + riflesOf(gone);
    AbsorbUnit(keep, gone);
    EXPECT_EQ(gUnits[gone].type, 0);
    EXPECT_EQ(gGameState.unitStatus[gone], 0);
    EXPECT_EQ(gGameState.unitWithdrawal[gone], 0);
    EXPECT_EQ(riflesOf(keep), rifles) << "same type: added";
    EXPECT_EQ(ElemPoolAt(gElemTransitPool, kNationGermany, tank), 3);
    // 3 ready tanks' men and 70% of the damaged ones' men.
    EXPECT_EQ(ElemPoolAt(gElemTransitPool, kNationGermany, manpower), 3 * 5 + (10 - 3));
    // Every loss set must book the same 2 tanks, under the Axis index.
    for (int set = 0; set < kLossSets; ++set)
        EXPECT_EQ(gGameState.destroyedElems[set][1][tank], 2);
    // 30% of the damaged ones' men, booked as combat books them: the battle
    // and turn counters and the nation's (which holds the whole game's).
    EXPECT_EQ(gGameState.battleMenLost[1][2], 3);
    EXPECT_EQ(gGameState.turnMenLost[1][2], 3);
    EXPECT_EQ(gGameState.menKilledByNation[kNationGermany], 3);
    EXPECT_EQ(gGameState.gameMenLost[1][2], 0) << "counted once, in the nation's counter";
    EXPECT_EQ(ListUnitsInHex(20, 20, UnitListFilter::kAll), 1);
}

TEST_F(Merges, AbsorptionWeighsMoraleByStrengthAndSaturatesItsSums) {
    const int a = Division();
    const int b = Division(20, 20, "7th");
    for (int id : {a, b}) {
        gUnits[id].sqd[0].num = 6; // 60% of the rifles
        gUnits[id].sqd[1].num = 1;
    }
    // Both divisions have equal elements, so their weights are equal and the result is the plain
    // mean: (50 + 70) / 2 = 60.
    gUnits[a].morale = 50;
    gUnits[b].morale = 70;
    // Adding 100 would run past the largest int32, which is undefined for signed values in C++.
    // The sum must stop at the maximum and not wrap to a negative supply.
    gUnits[a].sup = INT32_MAX - 5;
    gUnits[b].sup = 100;
    // 200 + 100 would be 300; this field stops at 250, far below the limit used for sup.
    gUnits[a].hiwi_Sup = 200;
    gUnits[b].hiwi_Sup = 100;
    gUnits[a].cur = 10;
    gUnits[b].cur = 4;
    AbsorbUnit(a, b);
    EXPECT_EQ(gUnits[a].morale, 60);
    EXPECT_EQ(gUnits[a].sup, INT32_MAX);
    EXPECT_EQ(gUnits[a].hiwi_Sup, 250);
    EXPECT_EQ(gUnits[a].cur, 4) << "the slower movement";
}

TEST_F(Merges, TheSelectedUnitMergesIntoAnotherOfItsStackForOnePoint) {
    const int a = Division();
    const int b = Division(20, 20, "7th");
    for (int id : {a, b})
        gUnits[id].sqd[0].num = 4;
    // Attached to the division that is about to vanish. Left alone, it would point to a free slot
    // as its superior.
    const int s = Support(b);
    Select(20, 20);
    // The argument is the unit that disappears; its elements go to the other one in the stack.
    MergeSelectedUnitInHex(b);
    EXPECT_EQ(gUnits[b].type, 0);
    EXPECT_EQ(gUnits[a].sqd[0].num, 8);
    EXPECT_EQ(gUnits[s].hhq, hq) << "its units go to its HQ";
    // The order costs 1 of the 50 points, and moving the support unit to the HQ is not charged on
    // top.
    EXPECT_EQ(gGameState.adminPoints[1], 49);
    EXPECT_EQ(gGameState.selection.count, 1);

    // Alone now: nothing to merge into.
    MergeSelectedUnitInHex(a);
    // The refusal gives its own message and takes no point, so the balance stays at 49.
    EXPECT_EQ(Popup(), u"No units in this hex may be merged");
    EXPECT_EQ(gGameState.adminPoints[1], 49);
}

} // namespace
