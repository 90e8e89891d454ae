// What removing a leader costs, on a small Axis and Soviet command: the
// square root of the HQ's command-point limit, doubled for an allied nation,
// half again for an early Soviet army or corps, plus his political rating
// less his superior's, at least 1; nothing for a leader without a command.
#include <gtest/gtest.h>

#include "engine/core/heap.h"
#include "forces/leaders/leader_costs.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

class LeaderChangeCost : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int army = 0, corps = 0, italian = 0, sovietArmy = 0, top = 0;
    int chief = 0, general = 0, ally = 0, russian = 0, spare = 0;

    void SetUp() override {
        EngInitHeap(25000000);
        w.Clear();
        w.PlayArea(1, 1, 40, 40);
        w.Date(1941, 8, 1);
        const int squad = w.AddElemType({.name = "Squad", .type = 1, .nat = 1, .men = 10});
        const int hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        top = w.AddUnit({.name = "O.K.H.", .nat = 1, .x = 5, .y = 5, .obType = hqType, .hq = 1});
        army = w.AddUnit({.name = "9th", .nat = 1, .x = 6, .y = 5, .obType = hqType, .hhq = top, .hq = 3});
        corps = w.AddUnit({.name = "V", .nat = 1, .x = 7, .y = 5, .obType = hqType, .hhq = army, .hq = 4});
        italian =
            w.AddUnit({.name = "CSIR", .nat = 3, .x = 8, .y = 5, .obType = hqType, .hhq = army, .hq = 4});
        sovietArmy = w.AddUnit({.name = "5th", .nat = 12, .x = 20, .y = 5, .obType = hqType, .hq = 3});
        gUnits[army].cpLimit = 49;
        gUnits[corps].cpLimit = 16;
        gUnits[italian].cpLimit = 16;
        gUnits[sovietArmy].cpLimit = 9;
        chief = Command(top, 1, 2);
        general = Command(army, 1, 6);
        ally = Command(italian, 3, 4);
        russian = Command(sovietArmy, 12, 5);
        spare = w.AddLeader({.name = "Spare", .fname = "S", .nat = 1, .pol = 7});
    }
    int Command(int hq, int nat, int pol) {
        const int id = w.AddLeader({.name = "L", .fname = "F", .nat = nat, .pol = pol});
        gLeaders[id].unit = int16_t(hq);
        gUnits[hq].leader = int16_t(id);
        return id;
    }
};

TEST_F(LeaderChangeCost, ByCommand) {
    const int corpsLeader = Command(corps, 1, 3);
    // A Soviet front and corps: only the army and corps levels weigh more
    // early in the war.
    const int hqType = gUnits[sovietArmy].type;
    const int front = w.AddUnit({.name = "SW", .nat = 12, .x = 21, .y = 5, .obType = hqType, .hq = 2});
    const int sovietCorps =
        w.AddUnit({.name = "7th", .nat = 12, .x = 22, .y = 5, .obType = hqType, .hhq = sovietArmy, .hq = 4});
    gUnits[front].cpLimit = 16;
    gUnits[sovietCorps].cpLimit = 4;
    const int frontLeader = Command(front, 12, 4);
    const int sovietCorpsLeader = Command(sovietCorps, 12, 3);
    struct Case_s {
        int leader, cost;
        const char* what;
    } const cases[] = {
        {general, 2 * 7 + 6 - 2, "army: 2 x sqrt 49 + 6 - the top HQ's 2"},
        {corpsLeader, 2 * 4 + 3 - 6, "corps: 2 x sqrt 16 + 3 - the army's 6"},
        {ally, 2 * 2 * 4 + 4 - 6, "an Italian corps doubles"},
        {russian, (3 * 2 * 3 + 1) / 2 + 5, "a Soviet army before 1942: 6 half again, rounded up"},
        {frontLeader, 2 * 4 + 4, "a Soviet front, even before 1942, is not raised"},
        {sovietCorpsLeader, (3 * 2 * 2) / 2 + 3 - 5,
         "a Soviet corps before 1942: 4 half again, less the army's 5"},
        {chief, 2, "the top HQ counts no limit: only its leader's rating"},
        {spare, 0, "no command"},
        {0, 0, "no leader"},
        {kMaxLeaders, 0, "outside the table"},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(GetLeaderChangeCost(c.leader), c.cost) << c.what;
    gGameState.year = 1942;
    EXPECT_EQ(GetLeaderChangeCost(russian), 2 * 3 + 5) << "from 1942 on";
    // At least 1 when the superior's rating outweighs.
    gLeaders[general].pol = 90;
    EXPECT_EQ(GetLeaderChangeCost(corpsLeader), 1);
}

} // namespace
