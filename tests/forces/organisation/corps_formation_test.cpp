// Soviet corps formation: which stacks combine, what they pay, how a corps
// is named and remembers its divisions, and how a change of formation type
// re-sorts the elements.
#include "forces/organisation/corps_formation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forces/organisation/unit_merges.h"
#include "state/messages/popups.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/preferences.h"
#include "tools/fixture_builder.h"

namespace {

// A Soviet turn in July 1942 with 100 admin points. Several tests call SetUp again to start a new
// scenario; ids of units from before that call must not be used afterwards.
class Corps : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int manpower = 0, rifle = 0, gun = 0, t34 = 0, kv = 0, truck = 0, oldTank = 0;
    int rifleDiv = 0, guardsDiv = 0, rifleBde = 0, rifleCorps = 0, guardsCorps = 0;
    int tankBde = 0, heavyBde = 0, tankCorps = 0, stavka = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 7, 1);
        w.Turn(5);
        w.SideToMove(kSideSoviet);
        gPrefs.words[kPrefMessageDelay] = 0;
        gMessagePopupText[0] = 0;
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = kNationSoviet, .men = 10});
        gun = w.AddElemType({.name = "76mm Gun", .type = 20, .nat = kNationSoviet, .men = 6});
        t34 = w.AddElemType({.name = "T-34", .type = 12, .nat = kNationSoviet, .men = 4});
        kv = w.AddElemType({.name = "KV-1", .type = 13, .nat = kNationSoviet, .men = 5});
        truck = w.AddElemType({.name = "Truck", .type = 40, .nat = kNationSoviet, .men = 1});
        // Shares code 12 with the T-34 but is another element, which is what the same-code pass of
        // a conversion needs. The KV-1 has code 13 and so cannot take a T-34 slot.
        oldTank = w.AddElemType({.name = "T-26", .type = 12, .nat = kNationSoviet, .men = 3, .upgrade = 0});
        const int s = kNationSoviet;
        rifleDiv = w.AddObType({.suffix = "Rifle Division", .nat = s, .toe = {{rifle, 9}, {gun, 3}}});
        guardsDiv = w.AddObType({.suffix = "Guards Rifle Division", .nat = s, .toe = {{rifle, 9}, {gun, 3}}});
        rifleBde = w.AddObType({.suffix = "Rifle Brigade", .nat = s, .toe = {{rifle, 4}, {gun, 1}}});
        // Three times the division's table, 27 rifles and 9 guns, so three full divisions fit
        // without any excess.
        rifleCorps = w.AddObType({.suffix = "Rifle Corps", .nat = s, .toe = {{rifle, 27}, {gun, 9}}});
        guardsCorps = w.AddObType({.suffix = "Guards Rifle Corps", .nat = s, .toe = {{rifle, 27}, {gun, 9}}});
        tankBde = w.AddObType({.suffix = "Tank Brigade", .type = 9, .nat = s, .toe = {{t34, 10}}});
        heavyBde = w.AddObType({.suffix = "Heavy Tank Brigade", .type = 9, .nat = s, .toe = {{kv, 10}}});
        // Three brigades fill the 30 tanks exactly; the truck slot has no counterpart in the
        // brigade's table.
        tankCorps =
            w.AddObType({.suffix = "Tank Corps", .type = 9, .nat = s, .toe = {{t34, 30}, {truck, 20}}});
        const int hqType =
            w.AddObType({.suffix = "HQ", .type = 1, .obClass = 2, .nat = s, .toe = {{rifle, 2}}});
        // Stands away from hex 20,20, so it is never counted or combined with the stack under
        // test.
        stavka = w.AddUnit({.name = "STAVKA", .nat = s, .x = 50, .y = 50, .obType = hqType, .hq = 1});
        gGameState.adminPoints[2] = 100;
    }
    // Every unit goes to the same hex, where a stack can combine. The corps argument is the number
    // of a former corps, 0 for none. The Guards flag is set separately from the formation type, so
    // a test has to give both.
    int Add(const char* name, int type, int corps = 0, bool guards = false) {
        const int id =
            w.AddUnit({.name = name, .nat = kNationSoviet, .x = 20, .y = 20, .obType = type, .hhq = stavka});
        gUnits[id].corps = corps;
        gUnits[id].guards = guards ? 1 : 0;
        return id;
    }
    static std::string Name(int id) { return std::string(FieldText(gUnits[id].name)); }
    // Stores ids in the game's selection, so it must run after the units are added and again after
    // each SetUp.
    static void SelectHex() { ListUnitsInHex(20, 20, UnitListFilter::kAll, &gGameState.selection); }
    static int InHex() { return ListUnitsInHex(20, 20, UnitListFilter::kAll); }
    // The first unit left in the hex.
    static int Survivor() {
        // Returns 0 for an empty hex. It names the new corps only when the stack has become a
        // single unit, which is why most tests check InHex first.
        UnitList_s list{};
        ListUnitsInHex(20, 20, UnitListFilter::kAll, &list);
        return list.count > 0 ? list.ids[0] : 0;
    }
};

// Covers the round trip: three units merge into one record that keeps their numbers and victories,
// and breaking down rebuilds units from that record. The corps itself is not filled up to its
// table.
TEST_F(Corps, TwoDivisionsAndABrigadeFormARifleCorpsThatBreaksBackDown) {
    const int a = Add("41st", rifleDiv);
    const int b = Add("42nd", rifleDiv);
    const int c = Add("3rd", rifleBde);
    // Marks the 41st, so that its victories can be traced to its place in the corps record.
    gUnits[a].won = 7;
    SelectHex();
    CombineSelectedUnits();
    ASSERT_EQ(InHex(), 1);
    const int corps = Survivor();
    EXPECT_EQ(gUnits[corps].type, rifleCorps);
    EXPECT_EQ(gGameState.adminPoints[2], 80) << "20 points while the year is 1942";
    EXPECT_EQ(Name(corps), "1st");
    // The stack lists from the newest unit: the brigade, then the divisions.
    const int16_t* divn = gUnits[corps].divn;
    EXPECT_EQ(divn[0], 1) << "the brigade's record takes the first free division number";
    EXPECT_EQ(divn[1], 42);
    EXPECT_EQ(divn[2], 41);
    // The same index as number 42 less one in divn, that is the 41st: numbers and victories run in
    // parallel.
    EXPECT_EQ(gUnits[corps].divWon[2], 7);
    int rifles = 0;
    for (const Squad_s& q : gUnits[corps].sqd)
        if (q.u == rifle) rifles += q.num;
    // 22 of the 27 the table allows: combining adds up what the units bring and draws nothing
    // more.
    EXPECT_EQ(rifles, 9 + 9 + 4);
    (void)b;
    (void)c;

    // Broken down, it gives back its divisions with their numbers.
    ASSERT_TRUE(BreakDownUnit(corps));
    // The brigade also comes back as a rifle division, under the number 1 it was given on joining.
    // Each unit keeps the corps number, which is what makes a later re-forming possible.
    UnitList_s list{};
    ASSERT_EQ(ListUnitsInHex(20, 20, UnitListFilter::kAll, &list), 3);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        names.push_back(Name(list.ids[i]));
        EXPECT_EQ(gUnits[list.ids[i]].type, rifleDiv);
        EXPECT_EQ(gUnits[list.ids[i]].corps, 1);
    }
    // The order of the stack after breaking down is not what is tested, so the names are sorted
    // first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1st", "41st", "42nd"}));
}

TEST_F(Corps, ItsOwnDivisionsReFormACorpsFreeAndUnderItsNumber) {
    // All three carry the former corps 12; this shared number is what makes the merger a
    // re-forming.
    int ids[3] = {Add("41st", rifleDiv, 12), Add("42nd", rifleDiv, 12), Add("43rd", rifleDiv, 12)};
    for (int id : ids)
        for (Squad_s& q : gUnits[id].sqd)
            q.exp = 55;
    gUnits[ids[2]].sqd[0].exp = 55;
    // A fourth unit that remembers corps 12 but stands in another hex. Once the 12th exists again
    // without it, it may no longer claim the number.
    const int bystander =
        w.AddUnit({.name = "9th", .nat = kNationSoviet, .x = 30, .y = 30, .obType = rifleDiv});
    gUnits[bystander].corps = 12;
    SelectHex();
    CombineSelectedUnits();
    ASSERT_EQ(InHex(), 1);
    const int corps = Survivor();
    EXPECT_EQ(Name(corps), "12th");
    EXPECT_EQ(gGameState.adminPoints[2], 100) << "re-forming is free";
    // Re-forming takes no experience away, whereas the new tank corps further down keeps only 75
    // percent.
    EXPECT_EQ(gUnits[corps].sqd[0].exp, 55) << "experience kept";
    EXPECT_EQ(gUnits[bystander].corps, 0) << "the old membership is cleared";

    // Divisions of no former corps pay and take a new number.
    SetUp();
    for (const char* n : {"41st", "42nd", "43rd"})
        Add(n, rifleDiv);
    SelectHex();
    CombineSelectedUnits();
    EXPECT_EQ(gGameState.adminPoints[2], 80);
    EXPECT_EQ(Name(Survivor()), "1st");

    // In 1943 the same costs 10.
    SetUp();
    // Has to follow SetUp, which puts the date back to July 1942 and with it the price to 20.
    w.Date(1943, 2, 1);
    for (const char* n : {"41st", "42nd", "43rd"})
        Add(n, rifleDiv);
    SelectHex();
    CombineSelectedUnits();
    EXPECT_EQ(gGameState.adminPoints[2], 90);

    // Without the points nothing is formed and the message says why.
    SetUp();
    // One point short of the price, the closest value that must still be refused.
    gGameState.adminPoints[2] = 19;
    for (const char* n : {"41st", "42nd", "43rd"})
        Add(n, rifleDiv);
    SelectHex();
    CombineSelectedUnits();
    EXPECT_EQ(InHex(), 3);
    EXPECT_EQ(std::u16string(gMessagePopupText), u"Not enough admin points (20)");
}

TEST_F(Corps, GuardsDivisionsMakeAGuardsCorpsOnlyInPairs) {
    // One Guards division with two plain ones: a plain corps.
    const int g = Add("5th", guardsDiv, 0, true);
    Add("41st", rifleDiv);
    Add("42nd", rifleDiv);
    gGameState.selection = {};
    gGameState.selection.count = 1;
    // Only one unit is selected; the other two are found in its hex. The selected unit is also the
    // record that lives on as the corps, so g stays valid after the merger.
    gGameState.selection.ids[0] = g;
    gGameState.selection.x = 20;
    gGameState.selection.y = 20;
    CombineSelectedUnits();
    ASSERT_EQ(InHex(), 1);
    EXPECT_EQ(gUnits[g].type, rifleCorps);
    // With one Guards division of three the flag is lost along with the type.
    EXPECT_EQ(gUnits[g].guards, 0);

    SetUp();
    const int g1 = Add("5th", guardsDiv, 0, true);
    Add("6th", guardsDiv, 0, true);
    Add("42nd", rifleDiv);
    gGameState.selection = {};
    gGameState.selection.count = 1;
    // This selection carries no coordinates, and the corps still forms from the stack around g1.
    gGameState.selection.ids[0] = g1;
    CombineSelectedUnits();
    // Two Guards divisions are enough; the third may be a plain one.
    EXPECT_EQ(gUnits[g1].type, guardsCorps);
    EXPECT_EQ(gUnits[g1].guards, 1);
}

// The first three brigades would form a corps by themselves, as the next test shows, so it is the
// heavy brigade alone that stops the order. Nothing may be paid either.
TEST_F(Corps, AHeavyTankBrigadeInTheStackCombinesNothing) {
    for (const char* n : {"1st", "2nd", "3rd"})
        Add(n, tankBde);
    Add("4th", heavyBde);
    SelectHex();
    CombineSelectedUnits();
    EXPECT_EQ(InHex(), 4);
    EXPECT_EQ(gGameState.adminPoints[2], 100);
}

TEST_F(Corps, TankBrigadesFormATankCorpsAtThreeQuartersOfTheirExperience) {
    int last = 0;
    for (const char* n : {"1st", "2nd", "3rd"}) {
        last = Add(n, tankBde);
        // Set on the empty slots too, which is why the trucks added below need their own value.
        for (Squad_s& q : gUnits[last].sqd)
            q.exp = 50;
    }
    // The brigade the order starts from (the first of the stack) has green
    // truck drivers: the conversion raises them to 20.
    Squad_s& trucks = gUnits[last].sqd[1];
    // The second slot is free in a brigade, whose table has tanks only. The corps table has a
    // truck slot, so these five carry over.
    trucks.u = int16_t(truck);
    trucks.num = 5;
    trucks.exp = 10;
    SelectHex();
    CombineSelectedUnits();
    ASSERT_EQ(InHex(), 1);
    const int corps = Survivor();
    EXPECT_EQ(gUnits[corps].type, tankCorps);
    EXPECT_EQ(gUnits[corps].sqd[0].num, 30);
    EXPECT_EQ(gUnits[corps].sqd[0].exp, 37) << "75 percent, truncated";
    EXPECT_EQ(gUnits[corps].sqd[1].u, truck);
    // The order of the two steps shows here: raised to 20 and then cut to 75 percent gives 15,
    // while the cut applied to the original 10 would give 7.
    EXPECT_EQ(gUnits[corps].sqd[1].exp, 15) << "raised to 20 by the conversion first";
    EXPECT_EQ(gGameState.adminPoints[2], 80);
}

// Shows the two ways out for an element the new table does not list: into an empty slot of the
// same code, or back to the pool with its crew returned as manpower.
TEST_F(Corps, ElementsWithoutASlotInTheNewTableGoBackToThePool) {
    const int id = Add("1st", tankBde);
    Squad_s& extra = gUnits[id].sqd[1];
    extra.u = int16_t(kv);
    extra.num = 2;
    // Damaged vehicles go back along with the ready ones, so the pool gets 2 + 1 = 3 and their
    // crews of 5 give 15 men.
    extra.dam = 1;
    Squad_s& older = gUnits[id].sqd[2];
    older.u = int16_t(oldTank);
    older.num = 4;
    older.exp = 50;
    gUnits[id].sqd[0].num = 0; // the T-34 slot stands empty for the same-code pass
    ASSERT_TRUE(ConvertUnitToObType(id, "Tank Corps", false));
    EXPECT_EQ(gUnits[id].type, tankCorps);
    EXPECT_EQ(ElemPoolAt(gElemPool, kNationSoviet, kv), 3);
    EXPECT_EQ(ElemPoolAt(gElemPool, kNationSoviet, manpower), 3 * 5);
    EXPECT_EQ(gUnits[id].sqd[0].u, oldTank) << "same element code: into the empty slot";
    EXPECT_EQ(gUnits[id].sqd[0].num, 4);
    // Being re-sorted into another element's slot costs a fifth of the experience: 50 becomes 40.
    EXPECT_EQ(gUnits[id].sqd[0].exp, 40) << "80 percent";
    EXPECT_FALSE(ConvertUnitToObType(id, "Cavalry Corps", false)) << "no such type: nothing changes";
    EXPECT_EQ(gUnits[id].type, tankCorps);
}

// The counterpart of the test before: a slot with no ready elements still counts as taken while
// damaged ones remain. Overwriting its type would turn the two T-34s into T-26s.
TEST_F(Corps, ASlotHoldingOnlyDamagedElementsIsNotTakenByAnotherType) {
    const int id = Add("2nd", tankBde);
    Squad_s& broken = gUnits[id].sqd[0]; // T-34s, all damaged
    broken.num = 0;
    broken.dam = 2;
    Squad_s& older = gUnits[id].sqd[2];
    older.u = int16_t(oldTank);
    older.num = 4;
    ASSERT_TRUE(ConvertUnitToObType(id, "Tank Corps", false));
    EXPECT_EQ(gUnits[id].sqd[0].u, t34);
    EXPECT_EQ(gUnits[id].sqd[0].dam, 2) << "the damaged T-34s keep their slot";
    EXPECT_EQ(gUnits[id].sqd[0].num, 0);
    EXPECT_EQ(ElemPoolAt(gElemPool, kNationSoviet, oldTank), 4) << "no free slot of their code: to the pool";
    // The crews follow the T-26s out of the unit: 4 tanks with 3 men each.
    EXPECT_EQ(ElemPoolAt(gElemPool, kNationSoviet, manpower), 4 * 3);
}

} // namespace
