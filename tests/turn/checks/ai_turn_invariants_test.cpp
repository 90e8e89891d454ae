// The check after a computer turn on a small front: a sound turn passes,
// the other side's units may leave their hexes by a fought move only, a
// static unit may leave its mode by the reactivation order only, and each
// way of breaking what a computer turn must leave is named.
#include "turn/checks/ai_turn_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/values/ai_tables.h"
#include "engine/core/heap.h"
#include "forces/command/static_mode.h"
#include "ground/attacks/displacement.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"
#include "tools/fixture_builder.h"

namespace {

// Used only to build failure messages. Each problem gets its own line, and an empty list gives an
// empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

// A front with one Axis corps and one Soviet army, built so that CheckAiTurnInvariants finds
// nothing wrong with it. Each test takes a snapshot, changes the global tables and checks again,
// so whatever is reported comes from the change.
class AiTurnWorld : public ::testing::Test {
  public:
    FixtureWorld_c w;
    int foot = 0, rifles = 0, hqType = 0, guns = 0, bands = 0;
    int axisHq = 0, a1 = 0, a2 = 0, dug = 0, support = 0, sovietHq = 0, s1 = 0, s2 = 0, city = 0;

    // Runs once before each test and again by hand for each broken case, so it must rebuild
    // everything a case may have spoiled. A failed assertion in here only leaves SetUp; the loop
    // that called it would carry on.
    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(25000000));
        w.Clear();
        w.PlayArea(60, 60, 80, 80);
        // The sides meet between columns 69 and 70. Placing an Axis unit at x 69 is therefore
        // sound, while x 71 puts it on a Soviet hex.
        w.ControlRect(60, 60, 69, 80, 1);
        w.ControlRect(70, 60, 80, 80, 2);
        w.Date(1941, 8, 15);
        w.Turn(5, 30);
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        foot = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        rifles = w.AddObType(
            {.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12, .toe = {{squad, 10}}});
        hqType = w.AddObType({.suffix = "Corps", .type = 6, .obClass = 2, .toe = {{squad, 2}}});
        guns = w.AddObType({.suffix = "Artillery Battalion", .type = 30, .obClass = 3, .toe = {{squad, 2}}});
        bands = w.AddObType({.suffix = "Partisans", .type = 4, .obClass = 4, .nat = 12, .toe = {{squad, 2}}});
        // The order of the AddUnit calls matters: the static division is the fourth unit added,
        // and one expected message names it as unit 4.
        axisHq = w.AddUnit({.name = "I", .nat = 1, .x = 64, .y = 64, .obType = hqType, .hq = 4});
        a1 = w.AddUnit({.name = "1st", .nat = 1, .x = 66, .y = 66, .obType = foot, .hhq = axisHq});
        a2 = w.AddUnit({.name = "2nd", .nat = 1, .x = 68, .y = 66, .obType = foot, .hhq = axisHq});
        dug = w.AddUnit({.name = "3rd", .nat = 1, .x = 68, .y = 70, .obType = foot, .hhq = axisHq});
        // Added without a map position. It belongs to the sound starting state, so a support
        // battalion held off the map under its HQ must not be taken for a combat unit stranded at
        // 0,0.
        support = w.AddUnit({.name = "801st", .nat = 1, .obType = guns, .hhq = axisHq});
        sovietHq = w.AddUnit({.name = "5th Army", .nat = 12, .x = 76, .y = 70, .obType = hqType, .hq = 3});
        s1 = w.AddUnit({.name = "10th", .nat = 12, .x = 72, .y = 70, .obType = rifles, .hhq = sovietHq});
        s2 = w.AddUnit({.name = "11th", .nat = 12, .x = 72, .y = 72, .obType = rifles, .hhq = sovietHq});
        city = w.AddCity("Velikiye", 74, 74, 2, 12, 2);
        // The mode is kept in the game state by unit id, not in the unit's record. It is set
        // before any snapshot, so the snapshot counts this division as static.
        gGameState.unitStatus[dug] = kUnitStatusStatic;
        gGameState.railCapacity = 4000;
        gGameState.adminPoints[1] = gGameState.adminPoints[2] = 50;
        // These are the resting values the check accepts after a finished turn: step 1, pass 1
        // and, below, no side moving. The cases that leave 150, 4 or 1 behind depart from them.
        gGameState.aiProgressStep = gGameState.aiPassCount = 1;
        gGameState.aiMoving = 0;
        gGameState.playerSide = 1;
        ClearFrontLine();
        ASSERT_GT(city, 0);
    }
    // Moves a unit with no rule applied: no battle, no movement cost and no change of hex
    // ownership. A unit's position is held both in its record and in the hex chain, so it is
    // unlinked, changed and linked again to keep the two in step.
    void Place(int unit, int x, int y) {
        UnlinkUnitFromHex(unit);
        gUnits[unit].x = x;
        gUnits[unit].y = y;
        LinkUnitIntoHex(unit);
    }
};

TEST_F(AiTurnWorld, ASoundTurnPasses) {
    // The snapshot must come before any change, since the check compares it with the global tables
    // as they stand when it is called.
    const AiTurnSnapshot_s before = TakeAiTurnSnapshot(1);
    ASSERT_EQ(before.others.size(), 3u); // the Soviet HQ and its two divisions
    ASSERT_EQ(before.statics.size(), 1u);
    // What a turn of the side on move may do: move its own units, fight
    // (the other side's unit displaced), reactivate a static unit.
    Place(a1, 69, 66);
    // Zero movement points are allowed; only a value below zero is reported.
    gUnits[a1].cur = 0;
    // The displacement routine is what makes this acceptable. Moving the same unit with Place is
    // reported as a move without a battle.
    DisplaceUnit(s2);
    // The order itself is used here. Writing the ready status straight into unitStatus is reported
    // as leaving the mode without it.
    ReactivateUnit(dug);
    // The top of a command chain names itself.
    gUnits[axisHq].hhq = int16_t(axisHq);
    // A partisan may stand on the other side's hex.
    const int band = w.AddUnit({.name = "Partisans", .nat = 12, .x = 62, .y = 62, .obType = bands});
    // The band was added after the snapshot, so it also shows that a new unit of the other side is
    // no problem.
    ASSERT_GT(band, 0);
    const std::vector<std::string> problems = CheckAiTurnInvariants(before);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(AiTurnWorld, EachBrokenInvariantIsNamed) {
    struct Case_s {
        const char* what;
        // The fixture is handed over when the case runs, so the lambda sees the unit ids of the
        // SetUp just before it.
        std::function<void(AiTurnWorld&)> breakIt;
        const char* expected; // a piece of the one line the check prints
    };
    const Case_s cases[] = {
        {"both sides in a hex", [](AiTurnWorld& t) { t.Place(t.a2, 72, 70); },
         "hex 72,70 holds units of both sides"},
        {"over-stacking",
         [](AiTurnWorld& t) {
             // The hex already holds the 1st division. The 2nd, the corps HQ and a new division
             // make four, one above the limit of three.
             t.Place(t.a2, 66, 66);
             t.Place(t.axisHq, 66, 66);
             const int extra = t.w.AddUnit({.name = "4th", .nat = 1, .x = 66, .y = 66, .obType = t.foot});
             ASSERT_GT(extra, 0);
         },
         "hex 66,66 holds 4 units of side 1 (the limit is 3)"},
        {"a chain that disagrees with a position", [](AiTurnWorld& t) { gUnits[t.a2].x = 67; },
         "the chain of hex 68,66 holds unit"},
        {"a unit on a hex of the other side", [](AiTurnWorld& t) { t.Place(t.a2, 71, 66); },
         "stands at 71,66, a hex of side 2"},
        {"an arrived combat unit at 0,0",
         [](AiTurnWorld& t) {
             // Unlinked first so that the chain of 68,66 stays true and the zero position is the
             // only thing wrong with the unit.
             UnlinkUnitFromHex(t.a2);
             gUnits[t.a2].x = gUnits[t.a2].y = 0;
         },
         "has arrived but stands at 0,0"},
        {"negative movement points", [](AiTurnWorld& t) { gUnits[t.a1].cur = -2; },
         "has negative movement points (-2 of"},
        {"negative rail capacity", [](AiTurnWorld&) { gGameState.railCapacity = -5; },
         "the rail capacity is negative (-5)"},
        {"negative admin points", [](AiTurnWorld&) { gGameState.adminPoints[2] = -1; },
         "side 2 has negative admin points (-1)"},
        {"a superior chain in a circle", [](AiTurnWorld& t) { gUnits[t.axisHq].hhq = int16_t(t.a1); },
         "comes back to unit"},
        {"a superior of the other side", [](AiTurnWorld& t) { gUnits[t.a1].hhq = int16_t(t.sovietHq); },
         "of side 1 names superior"},
        {"a superior that is gone",
         [](AiTurnWorld& t) {
             // The HQ leaves its hex chain before its record is blanked, but both Soviet divisions
             // still name it as their superior.
             UnlinkUnitFromHex(t.sovietHq);
             gUnits[t.sovietHq] = Unit_s{};
         },
         "which is no live unit"},
        {"a location owned apart from its hex", [](AiTurnWorld& t) { CityAt(t.city).player = 1; },
         "belongs to side 1, its hex to side 2"},
        {"the other side's unit moved without a battle", [](AiTurnWorld& t) { t.Place(t.s2, 73, 73); },
         "moved from 72,72 to 73,73 in the turn of side 1 without a battle"},
        {"the other side's unit removed without a battle",
         [](AiTurnWorld& t) {
             UnlinkUnitFromHex(t.s1);
             gUnits[t.s1] = Unit_s{};
         },
         "left the table in the turn of side 1 without a battle"},
        {"a static unit freed without the order",
         [](AiTurnWorld& t) { gGameState.unitStatus[t.dug] = kUnitStatusReady; },
         "static unit 4 left its mode (status 0) without the reactivation order"},
        {"a unit count beyond the table", [](AiTurnWorld&) { gUnitCount = 9000; },
         "the unit count 9000 lies outside 0..8192"},
        {"a line beyond 20,000 points", [](AiTurnWorld&) { gFrontPointsUsed = 20001; },
         "the line holds 20001 points (at most 20000)"},
        {"a side still moving", [](AiTurnWorld&) { gGameState.aiMoving = 1; },
         "with a side still moving (1)"},
        {"a progress step left", [](AiTurnWorld&) { gGameState.aiProgressStep = 150; },
         "ended on progress step 150"},
        {"a pass left", [](AiTurnWorld&) { gGameState.aiPassCount = 4; }, "ended in pass 4"},
        {"a selection left", [](AiTurnWorld&) { gGameState.selection.count = 2; },
         "ended with 2 units selected"},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const AiTurnSnapshot_s before = TakeAiTurnSnapshot(1);
        // Proves the rebuilt front is sound, so nothing left over from the case before can pass
        // for this one's problem.
        ASSERT_TRUE(CheckAiTurnInvariants(before).empty()) << Joined(CheckAiTurnInvariants(before));
        c.breakIt(*this);
        const std::vector<std::string> problems = CheckAiTurnInvariants(before);
        ASSERT_FALSE(problems.empty());
        // One break can upset several rules: the 2nd division at 72,70 shares a hex with the enemy
        // and also stands on Soviet ground. It is enough that one line holds the expected piece.
        bool found = false;
        for (const std::string& line : problems)
            found = found || line.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << Joined(problems);
    }
}

TEST_F(AiTurnWorld, ProblemsAreCutAtTheLimit) {
    // Four separate faults follow, twice the limit of two passed to the check.
    const AiTurnSnapshot_s before = TakeAiTurnSnapshot(1);
    gGameState.aiMoving = 1;
    gGameState.aiProgressStep = 7;
    gGameState.aiPassCount = 3;
    gGameState.railCapacity = -1;
    const std::vector<std::string> problems = CheckAiTurnInvariants(before, 2);
    // Two problems are kept and a closing line counts the rest, so a cut list is one longer than
    // the limit: 2 + 1 = 3, with 4 - 2 = 2 left to count.
    ASSERT_EQ(problems.size(), 3u) << Joined(problems);
    EXPECT_EQ(problems.back(), "... and 2 more");
}

} // namespace
