// The least computer turn: the passes and steps it shows with both sides'
// totals, the values it leaves between turns, and no random draw.
#include "ai/drivers/ai_turns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/values/force_values.h"
#include "ai/front/ai_progress.h"
#include "engine/core/random.h"
#include "ground/values/combat_modifiers.h"
#include "state/records/random_streams.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/stream_bytes.h"
#include "tools/fixture_builder.h"

namespace {

struct Shown_s {
    int pass, step, moving;
    AiUnitValue_s totals;
};
std::vector<Shown_s> gShown;

void RecordShown() {
    const GameState_s& gs = gGameState;
    gShown.push_back({gs.aiPassCount, gs.aiProgressStep, gs.aiMoving, gAiUnitValues[0]});
}

std::vector<uint8_t> UnitStreamBytes() {
    const std::span<const uint8_t> bytes = SavedStreamBytes(kUnitRandomStream);
    return {bytes.begin(), bytes.end()};
}

// German infantry in the first winter's blizzard with no experience yet: the
// planned value of such a unit rolls its experience.
struct WinterFront_s {
    FixtureWorld_c w;
    int axis = 0, soviet = 0;
    WinterFront_s() {
        w.Clear();
        w.PlayArea(1, 0, 150, 139);
        w.ControlRect(1, 0, 80, 139, kSideAxis);
        w.ControlRect(81, 0, 150, 139, kSideSoviet);
        w.Date(1941, 12, 7);
        for (int zone = 0; zone < 4; ++zone)
            w.Weather(zone, 3);
        const int rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        const int axisDiv =
            w.AddObType({.suffix = "Infantry Division", .nat = kNationGermany, .toe = {{rifle, 1000}}});
        const int sovietDiv =
            w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet, .toe = {{rifle, 1000}}});
        axis = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 75, .y = 40, .obType = axisDiv});
        soviet = w.AddUnit({.name = "2nd", .nat = kNationSoviet, .x = 90, .y = 40, .obType = sovietDiv});
        for (Squad_s& s : gUnits[axis].sqd)
            s.exp = 0;
        w.SideToMove(kSideAxis);
        CreateRandomStreams();
        ResetRandomStreams();
    }
};

TEST(LeastAiTurn, ShowsItsPassesAndStepsWithTheTotalsAndDrawsNothing) {
    WinterFront_s f;
    ASSERT_TRUE(IsUnitInFirstWinterHex(f.axis));
    gAiUnitValues[0] = {};
    gShown.clear();
    gAiProgressShownHook = RecordShown;
    const std::vector<uint8_t> before = UnitStreamBytes();
    const uint32_t engineBefore = EngRandomState();
    ASSERT_FALSE(before.empty());

    for (void (*turn)() : {RunAxisAiTurn, RunSovietAiTurn}) {
        gShown.clear();
        turn();
        ASSERT_EQ(gShown.size(), 3u);
        const int expected[][2] = {{1, 2}, {1, 16}, {4, 100}};
        for (size_t i = 0; i < gShown.size(); ++i) {
            EXPECT_EQ(gShown[i].pass, expected[i][0]) << i;
            EXPECT_EQ(gShown[i].step, expected[i][1]) << i;
            EXPECT_EQ(gShown[i].moving, 1) << i;
            EXPECT_GT(gShown[i].totals.attack, 0) << "the Axis total is shown while the computer moves";
            EXPECT_GT(gShown[i].totals.defence, 0) << "the Soviet total is shown while the computer moves";
        }
        EXPECT_EQ(gGameState.aiPassCount, 1);
        EXPECT_EQ(gGameState.aiProgressStep, 1);
        EXPECT_EQ(gGameState.aiMoving, 0);
    }
    gAiProgressShownHook = nullptr;
    EXPECT_EQ(UnitStreamBytes(), before) << "a turn that gives no orders rolls nothing";
    EXPECT_EQ(EngRandomState(), engineBefore);

    // The totals shown are the full table's record 0, and the full table
    // does roll the winter unit's experience: the fixture reaches a draw.
    const AiUnitValue_s shown = gAiUnitValues[0];
    ComputeForceTotals();
    EXPECT_EQ(gAiUnitValues[0].attack, shown.attack);
    EXPECT_EQ(gAiUnitValues[0].defence, shown.defence);
    EXPECT_NE(UnitStreamBytes(), before);
}

} // namespace
