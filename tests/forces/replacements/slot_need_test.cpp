// A slot's replacement need as a table of its cases: fill level, surplus,
// frozen withdrawal (the unit's own or its HQ's), distance, break-downs,
// unrelated and untabled types, and the Axis logistics efficiency.
#include "forces/replacements/slot_need.h"

#include <gtest/gtest.h>

#include "state/records/game_codes.h"
#include "state/settings/game_options.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/fixture_builder.h"
#include "turn/supply/supply_status.h"

namespace {

// Checks GetSlotReplacementNeed, which answers with a signed count: above 0 the elements a slot
// wants, below 0 those it sends back. The fixture builds a small world with a division table of 10
// rifle squads and 6 guns, and the tests write straight into the global gUnits records before they
// ask. The first test runs a table of cases, each in a fresh world. The second follows the
// withdrawal state of a headquarters and the efficiency of an Axis hex.
class SlotNeed : public ::testing::Test {
  public:
    FixtureWorld_c w;
    int rifle = 0, gun = 0, tank = 0, artillery = 0, div = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 7, 1);
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        gun = w.AddElemType({.name = "76mm Gun", .type = 5, .men = 5});
        tank = w.AddElemType({.name = "T-34", .type = 12, .men = 4});
        artillery = w.AddElemType({.name = "122mm Howitzer", .type = 9, .men = 8});
        // The table fills slots 0 and 1 only, so slot 5 in the cases is one for which it wants
        // nothing.
        div = w.AddObType({.suffix = "Rifle Division", .toe = {{rifle, 10}, {gun, 6}}});
    }
    // Overwrites the whole slot. Ready (num) and damaged (dam) elements both count as held: 3 + 2
    // rifle squads of 10 leave a need of 5.
    void Fill(int unit, int slot, int type, int num, int dam = 0) {
        Squad_s& s = gUnits[unit].sqd[slot];
        s = Squad_s{};
        s.u = int16_t(type);
        s.num = int16_t(num);
        s.dam = int16_t(dam);
    }
};

TEST_F(SlotNeed, TableOfCases) {
    struct Case_s {
        const char* what;
        int maxToe, distance, slot;
        // A plain function pointer takes only lambdas without captures, so the fixture is passed
        // in and its members are public.
        void (*setUp)(SlotNeed&, int unit);
        int count; // the slot's own type is expected unless 0
    };
    // Against the table's 10 squads a surplus starts above 13: 14 + 6 = 20 sends back (20 - 13) /
    // 2 = 3. A withdrawing, frozen unit aims at 8, so 5 held leave 3. At distance 150 the floor of
    // 1 % still yields 1, because the share is rounded up.
    const Case_s cases[] = {
        {"short of the table", 100, 0, 0, [](SlotNeed& t, int u) { t.Fill(u, 0, t.rifle, 3, 2); }, 5},
        {"maxTOE 70 wants 7", 70, 0, 0, [](SlotNeed& t, int u) { t.Fill(u, 0, t.rifle, 5); }, 2},
        {"maxTOE below 50 counts as 50", 30, 0, 0, [](SlotNeed& t, int u) { t.Fill(u, 0, t.rifle, 5); }, 0},
        {"up to 125 % of the table is kept", 100, 0, 0, [](SlotNeed& t, int u) { t.Fill(u, 0, t.rifle, 13); },
         0},
        {"a surplus is halved back", 100, 0, 0, [](SlotNeed& t, int u) { t.Fill(u, 0, t.rifle, 14, 6); }, -3},
        {"a withdrawing, frozen unit fills to 80 %", 100, 0, 0,
         [](SlotNeed& t, int u) {
             t.Fill(u, 0, t.rifle, 5);
             gUnits[u].withdraw = 1;
             gUnits[u].frozen = 2;
         },
         3},
        {"withdrawing but not frozen", 100, 0, 0,
         [](SlotNeed& t, int u) {
             t.Fill(u, 0, t.rifle, 5);
             gUnits[u].withdraw = 1;
         },
         5},
        {"half way back: half of the need", 100, 50, 0, [](SlotNeed& t, int u) { t.Fill(u, 0, t.rifle, 0); },
         5},
        {"far away: never below 1 %", 100, 150, 0, [](SlotNeed& t, int u) { t.Fill(u, 0, t.rifle, 0); }, 1},
        {"far away: no send-back", 100, 101, 0, [](SlotNeed& t, int u) { t.Fill(u, 0, t.rifle, 20); }, 0},
        {"an unrelated type goes back whole", 100, 100, 0,
         [](SlotNeed& t, int u) { t.Fill(u, 0, t.tank, 4, 1); }, -5},
        {"an unrelated type beyond 100 stays", 100, 101, 0,
         [](SlotNeed& t, int u) { t.Fill(u, 0, t.tank, 4); }, 0},
        {"a free-swap type in an empty TOE slot goes back", 100, 0, 5,
         [](SlotNeed& t, int u) { t.Fill(u, 5, t.rifle, 4); }, -4},
        {"guns above the table's count go back by code", 100, 0, 5,
         [](SlotNeed& t, int u) {
             // The gun slots count together: 6 + 4 = 10 against the table's 6 is 4 too many, and
             // the slot asked about gives them up.
             t.Fill(u, 1, t.gun, 6);
             t.Fill(u, 5, t.gun, 4);
         },
         -4},
        {"guns within the table's count stay", 100, 0, 5,
         [](SlotNeed& t, int u) {
             t.Fill(u, 1, t.gun, 1);
             t.Fill(u, 5, t.gun, 4);
         },
         0},
        {"guns of another code above the family's count go back", 100, 0, 5,
         [](SlotNeed& t, int u) {
             t.Fill(u, 1, t.gun, 6);
             t.Fill(u, 5, t.artillery, 4);
         },
         -4},
        {"guns of another code within the family's count stay", 100, 0, 5,
         [](SlotNeed& t, int u) {
             t.Fill(u, 1, t.gun, 1);
             t.Fill(u, 5, t.artillery, 4);
         },
         0},
        {"the family's count at maxTOE 70: 5 wanted of 4 + 3", 70, 0, 5,
         [](SlotNeed& t, int u) {
             // 70 % of 6 guns is 4.2, rounded up to 5, so the 7 held are 2 over.
             t.Fill(u, 1, t.gun, 4);
             t.Fill(u, 5, t.artillery, 3);
         },
         -2},
        {"the part keeping the parent's id: 10 - 2 x 3", 100, 0, 0,
         [](SlotNeed& t, int u) {
             t.Fill(u, 0, t.rifle, 0);
             // Two parts get 10 / 3 = 3 squads each and the part whose subTo is its own id keeps
             // the other 4, so rounding loses none.
             gUnits[u].subTo = int16_t(u);
         },
         4},
        {"another part: a third", 100, 0, 0,
         [](SlotNeed& t, int u) {
             t.Fill(u, 0, t.rifle, 0);
             gUnits[u].subTo = int16_t(u + 100);
         },
         3},
        {"a part whose share is 0 sends back all", 100, 0, 1,
         [](SlotNeed& t, int u) {
             // 2 / 3 rounds down to a share of 0. This changes the table itself, until SetUp
             // builds it again.
             ObTypeAt(t.div).sqdNum[1] = 2;
             t.Fill(u, 1, t.gun, 2);
             gUnits[u].subTo = int16_t(u + 100);
         },
         -2},
    };
    for (const Case_s& c : cases) {
        // Running SetUp for each case drops the units and table changes of the case before.
        SetUp();
        const int u =
            w.AddUnit({.name = "1st", .nat = kNationSoviet, .x = 20, .y = 20, .obType = div, .toePct = 0});
        for (int i = 0; i < 32; ++i)
            gUnits[u].sqd[i] = Squad_s{};
        gUnits[u].maxTOE = uint8_t(c.maxToe);
        c.setUp(*this, u);
        const SlotNeed_s n = GetSlotReplacementNeed(u, false, c.distance, c.slot);
        EXPECT_EQ(n.count, c.count) << c.what;
        EXPECT_EQ(n.type, c.count != 0 ? gUnits[u].sqd[c.slot].u : 0) << c.what;
    }
}

TEST_F(SlotNeed, AnOffMapUnitTakesItsHqsWithdrawalAndAnAxisNeedItsHexsEfficiency) {
    const int hqType = w.AddObType({.suffix = "Army", .type = 9, .obClass = 2, .toe = {{rifle, 2}}});
    const int hq =
        w.AddUnit({.name = "5th", .nat = kNationSoviet, .x = 20, .y = 20, .obType = hqType, .hq = 3});
    // Position 0, 0 is off the map, where the HQ named by hhq decides: its withdrawal lowers the
    // goal to 8, and 8 - 5 = 3.
    const int u = w.AddUnit({.name = "1st", .nat = kNationSoviet, .x = 0, .y = 0, .obType = div, .hhq = hq});
    gUnits[u].maxTOE = 100;
    Fill(u, 0, rifle, 5);
    gUnits[hq].withdraw = 1;
    gUnits[hq].frozen = 1;
    EXPECT_EQ(GetSlotReplacementNeed(u, false, 0, 0).count, 3);
    // An HQ reference outside the unit ids (a location) is no HQ: the
    // unit's own state holds.
    gUnits[u].hhq = 8200;
    EXPECT_EQ(GetSlotReplacementNeed(u, false, 0, 0).count, 5);
    // With the reference out of range, the unit's own flags must bring the goal of 8 back.
    gUnits[u].withdraw = 1;
    gUnits[u].frozen = 1;
    EXPECT_EQ(GetSlotReplacementNeed(u, false, 0, 0).count, 3);

    const int axisDiv = w.AddObType({.suffix = "Infanterie-Division", .nat = 1, .toe = {{rifle, 10}}});
    const int x = 60, y = 14; // far east with a low Logistics Level
    gGameState.options.words[kSideAxis][kOptLogisticsLevel] = 10;
    const int a = w.AddUnit({.name = "7.", .nat = kNationGermany, .x = x, .y = y, .obType = axisDiv});
    gUnits[a].maxTOE = 100;
    Fill(a, 0, rifle, 0);
    const int efficiency = GetHexLogisticsEfficiency(x, y);
    // At 100 the need would be 10 with or without the scaling, and the next check would prove
    // nothing.
    ASSERT_LT(efficiency, 100);
    EXPECT_EQ(GetSlotReplacementNeed(a, false, 0, 0).count, (10 * efficiency + 99) / 100);
}

} // namespace
