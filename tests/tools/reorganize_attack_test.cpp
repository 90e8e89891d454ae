// orvane-tool attack until a Soviet rifle division dies in 1941: the
// division reorganises off the map ("%s %s is reorganizing (will return in
// %d weeks)") into a successor of its name that arrives at a Soviet location
// once its delay has run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/event_messages.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/commands/tool_commands.h"
#include "turn/services/rule_services.h"
#include "turn/unit_events/arrivals.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

TEST(ReorganizeByAttack, ARifleDivisionKilledIn1941ReturnsAsASuccessorWhenItsDelayRunsOut) {
    EngInitHeap(25000000);
    TempDir_c dir;
    FixtureWorld_c w;
    const ToolFrontTypes_s t = SetUpToolFront(w);
    // The division's hex alone is Soviet: it has nowhere to retreat to.
    w.Control(71, 70, 2);
    const int hqType = w.AddObType({.suffix = "HQ", .type = 11, .obClass = 2, .nat = 12, .toe = {}});
    w.AddUnit({.name = "STAVKA", .nat = 12, .x = 79, .y = 79, .obType = hqType, .hq = 1});
    // Germans all round: the division has nowhere to go.
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        ASSERT_TRUE(GetHexNeighbour(71, 70, d, &nx, &ny));
        for (int i = 0; i < 2; ++i)
            w.AddUnit({.name = "strong", .nat = 1, .x = nx, .y = ny, .obType = t.foot, .move = 60});
    }
    w.AddUnit({.name = "100th", .nat = 12, .x = 71, .y = 70, .obType = t.rifles, .toePct = 10, .morale = 20});
    // The successor is raised from the pools.
    w.ElemPool(12, gObTypes[t.rifles].sqd[0], 500);
    std::string save = SaveToolFixture(w, dir);
    ASSERT_FALSE(save.empty());

    // Attack, a fresh seed each time, until the division is gone.
    int successor = 0, onMap = 0;
    for (int round = 1; round <= 12 && successor == 0; ++round) {
        std::string out;
        const std::string next = dir.File("round" + std::to_string(round) + ".sav");
        ASSERT_EQ(
            RunToolOnSave(ToolCmdAttack, dir, save, {"71", "70", next, "--seed", std::to_string(round)}, out),
            0)
            << out;
        save = next;

        gActiveScreenId = kScreenLoad;
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(save).c_str(), true, false));
        // (Units not yet arrived at the end of the table lie past gUnitCount.)
        for (int id = 1; id < kMaxUnits; ++id) {
            if (gUnits[id].type == 0 || UnitFullName(id) != "100th Rifle Division") continue;
            if (gUnits[id].x > 0) onMap = id;
            if (gUnits[id].delay > 0 && gUnits[id].delay < kDelayOutOfPlay) successor = id;
        }
    }
    ASSERT_GT(successor, 0) << "the division did not die in twelve attacks";
    EXPECT_EQ(onMap, 0);
    const int weeks = gUnits[successor].delay;
    EXPECT_GE(weeks, 8);
    EXPECT_LE(weeks, 15);
    const std::u16string expected = u"100th Rifle Division is reorganizing (will return in " +
                                    EngUtf8ToUtf16(std::to_string(weeks - 1)) + u" weeks)";
    int found = 0;
    for (const EventMsg_s& m : gEventMsgs)
        found += m.category != 0 && std::u16string(m.text) == expected;
    EXPECT_EQ(found, 1);

    // A Soviet rear with a linked location, out of the battle's reach until
    // now; then the Soviet countdown: off the map until the last turn of its
    // delay.
    w.ControlRect(76, 60, 80, 64, 2);
    const int rear = w.AddCityAt(gCities.count > 0 ? gCities.count : 1, "Soviet Rear", 78, 62, 2, 12);
    ASSERT_GT(rear, 0);
    w.CityLinked(rear, true);
    InstallGameRuleServices();
    gGameState.playerSide = kSideSoviet;
    for (int turn = 1; turn < weeks; ++turn) {
        ReduceUnitDelays(kSideSoviet);
        ASSERT_EQ(gUnits[successor].x, 0) << turn;
    }
    ReduceUnitDelays(kSideSoviet);
    EXPECT_EQ(gUnits[successor].delay, 0);
    EXPECT_EQ(gUnits[successor].x, 78);
    EXPECT_EQ(gUnits[successor].y, 62);
}

} // namespace
