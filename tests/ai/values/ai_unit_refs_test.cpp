// The unit ids the computer keeps: one live test reads them, and a unit
// that leaves play by any of the rules' ways is forgotten in every table of
// the computer's at once, so that a new unit in its freed record is not
// taken for it.
#include "ai/values/ai_unit_refs.h"

#include <gtest/gtest.h>

#include <functional>

#include "ai/start_services.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_unit_scan.h"
#include "engine/core/heap.h"
#include "ground/attacks/displacement.h"
#include "state/hooks/unit_hooks.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

class AiUnitRefs : public ::testing::Test {
  public:
    FixtureWorld_c w;
    int hq = 0, a1 = 0, a2 = 0, s1 = 0;

    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(25000000));
        w.Clear();
        w.PlayArea(60, 60, 80, 80);
        w.ControlRect(60, 60, 80, 80, 1);
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        const int foot =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        const int hqType = w.AddObType({.suffix = "Army", .type = 6, .obClass = 2, .toe = {{squad, 2}}});
        const int rifles = w.AddObType(
            {.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12, .toe = {{squad, 10}}});
        hq = w.AddUnit({.name = "9th", .nat = 1, .x = 64, .y = 64, .obType = hqType, .hq = 3});
        a1 = w.AddUnit({.name = "1st", .nat = 1, .x = 66, .y = 66, .obType = foot, .hhq = hq});
        a2 = w.AddUnit({.name = "2nd", .nat = 1, .x = 67, .y = 66, .obType = foot, .hhq = hq});
        s1 = w.AddUnit({.name = "10th", .nat = 12, .x = 78, .y = 78, .obType = rifles});
        ASSERT_GT(s1, 0);
        ClearFrontLine();
        // A line of three points held by the two divisions under the army.
        gFrontPointCount = 4;
        gFrontPointsUsed = 4;
        for (int i = 1; i < 4; ++i) {
            gFrontPoints[i].x = 65 + i;
            gFrontPoints[i].y = 66;
            gFrontPoints[i].frontHq = hq;
            gFrontPoints[i].lineHq = hq;
            gFrontPoints[i].unitSlot[0] = i == 1 ? a1 : a2;
            gFrontPoints[i].unitSlot[1] = a1;
        }
        gUnitAiFlags[a1] = 1;
        gAttackCandidates[0].unit = a1;
        gAttackCandidates[1].unit = a2;
        gLastPickHq = hq;
        InstallAiStartServices();
    }
    void TearDown() override { gUnitLeavesPlayHook = nullptr; }

    int RefsTo(int unit) const {
        int n = 0;
        for (int i = 0; i < gFrontPointsUsed; ++i) {
            const FrontPoint_s& p = gFrontPoints[i];
            n += (p.frontHq == unit) + (p.lineHq == unit);
            for (int h : p.unitSlot)
                n += h == unit;
        }
        for (const AttackCandidate_s& c : gAttackCandidates)
            n += c.unit == unit;
        return n + (gUnitAiFlags[unit] != 0) + (gLastPickHq == unit);
    }
};

TEST_F(AiUnitRefs, OneLiveTestReadsEveryKeptId) {
    EXPECT_TRUE(IsLiveUnitOfSide(a1, 1));
    EXPECT_FALSE(IsLiveUnitOfSide(a1, 2));
    EXPECT_TRUE(IsLiveUnitOfSide(s1, 2));
    for (int id : {0, -1, kMaxUnits, 40000, 500})
        EXPECT_FALSE(IsLiveUnitOfSide(id, 1)) << id;
    gUnits[a2].delay = 1250; // marked to be erased
    EXPECT_FALSE(IsLiveUnitOfSide(a2, 1));
    gUnits[a2].delay = kDelayOutOfPlay;
    EXPECT_FALSE(IsLiveUnitOfSide(a2, 1));
    gUnits[a2].delay = 3; // arriving later still counts
    EXPECT_TRUE(IsLiveUnitOfSide(a2, 1));

    // A slot's HQ counts only while it is a live unit of the slot's side.
    gGameState.aiHqSlots[1][5] = hq;
    EXPECT_EQ(AiSlotHq(1, 5), hq);
    gGameState.aiHqSlots[2][5] = hq;
    EXPECT_EQ(AiSlotHq(2, 5), 0);
    gUnits[hq].delay = kDelayOutOfPlay;
    EXPECT_EQ(AiSlotHq(1, 5), 0);
}

TEST_F(AiUnitRefs, AUnitLeavingPlayIsForgottenEverywhere) {
    struct Case_s {
        const char* what;
        std::function<void(AiUnitRefs&)> leave;
    };
    const Case_s cases[] = {
        {"erased", [](AiUnitRefs& t) { EraseUnitRecord(t.a1); }},
        {"taken out of play", [](AiUnitRefs& t) { RemoveUnitFromPlay(t.a1); }},
        {"destroyed", [](AiUnitRefs& t) { DestroyUnit(t.a1, false, false); }},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_EQ(RefsTo(a1), 6); // holders of three points, a flag, a candidate
        const int hqRefs = RefsTo(hq);
        const int a2Refs = RefsTo(a2);
        c.leave(*this);
        EXPECT_EQ(RefsTo(a1), 0);
        // The others stay as they were.
        EXPECT_EQ(RefsTo(hq), hqRefs);
        EXPECT_EQ(RefsTo(a2), a2Refs);
    }
    // The army itself: the sector HQs of the points and the last pick.
    SetUp();
    EraseUnitRecord(hq);
    EXPECT_EQ(RefsTo(hq), 0);
    EXPECT_EQ(gFrontPoints[2].unitSlot[0], a2);
}

} // namespace
