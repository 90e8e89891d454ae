// The computer opponent's tables: the front-line counters, the north edge
// zone, the fixed objective lists and the saved slots.
#include "ai/values/ai_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "ai/values/north_edge_zone.h"
#include "ai/values/slot_objectives.h"
#include "ground/attacks/battle_predicates.h"
#include "state/records/game_tables.h"

namespace {

TEST(AiTables, ClearingTheLineTableResetsItsCounters) {
    ClearFrontLine();
    // Three different nonzero values, so that each counter's reset can be seen.
    gFrontPointCount = 40;
    gFrontPointsUsed = 55;
    gFrontPointsAtStart = 3;
    gFrontPoints[5] = FrontPoint_s{};
    gFrontPoints[5].x = 60;
    gFrontPoints[5].y = 61;
    gFrontPoints[5].frontHq = 9;
    // A hex leads to its point through this index. The hex is on the main line while its index is
    // below gFrontPointCount: 5 is below 40 here, but not below 5 further down.
    gFrontLineIndex[WorkGridIndex(60, 61)] = 5;
    EXPECT_TRUE(IsMainLineHex(60, 61));
    EXPECT_EQ(FrontPointAt(5).frontHq, 9);
    gFrontPointCount = 5; // point 5 now begins the rear zone
    EXPECT_FALSE(IsMainLineHex(60, 61));
    EXPECT_FALSE(IsMainLineIndex(0));
    // The planners clear the table as a whole: the counters go with it.
    gFrontPointCount = 40;
    // The counters have to lie inside the storage of gFrontPoints, since memset touches nothing
    // else. Moving them out would break code that clears the table this way.
    std::memset(gFrontPoints, 0, sizeof gFrontPoints);
    EXPECT_EQ(gFrontPointCount, 0);
    EXPECT_EQ(gFrontPointsUsed, 0);
    EXPECT_EQ(gFrontPointsAtStart, 0);
    // An index off either end yields a zeroed point and does not read outside the table.
    EXPECT_EQ(FrontPointAt(-1).x, 0);
    EXPECT_EQ(FrontPointAt(kMaxFrontPoints).x, 0);
    ClearFrontLine();
    EXPECT_EQ(FrontLineIndexAt(60, 61), 0);
}

TEST(AiTables, NorthEdgeZoneIsNorthOfTheSteppedLine) {
    struct Case_s {
        int x, y;
        bool inZone;
    };
    // The pairs straddle the steps: the last row inside is y 14 at x 79, 13 at 80, 12 at 88, 11 at
    // 90, 10 at 95 and 9 at 99. At x 100 even y 0 is outside.
    const Case_s cases[] = {
        {90, 10, true},  {90, 11, true},  {90, 12, false}, {79, 14, true}, {79, 15, false}, {80, 13, true},
        {80, 14, false}, {88, 12, true},  {88, 13, false}, {95, 10, true}, {95, 11, false}, {99, 9, true},
        {99, 10, false}, {100, 0, false}, {150, 2, false}, {0, 50, true},  {-3, 80, true},
    };
    for (const Case_s& c : cases) {
        EXPECT_EQ(IsHexInNorthEdgeZone(c.x, c.y), c.inZone) << c.x << ", " << c.y;
        // Two predicates describe the same line and have to stay exact opposites, so a step moved
        // in one has to be moved in the other.
        EXPECT_EQ(IsHexInNorthEdgeZone(c.x, c.y), !IsSouthOfNorthStrip(c.x, c.y));
    }
}

TEST(AiTables, ObjectiveListsHaveTheirShape) {
    // Entry 0 belongs to slot 1, so slot 4 expects 36 ids for side 1 and 19 for side 2. Slot 0 and
    // the slots past the end of an array expect an empty list.
    const int axis[] = {14, 15, 37, 36, 20, 20, 29, 29, 33, 43, 35, 31,
                        22, 29, 30, 36, 37, 25, 33, 62, 38, 40, 24};
    const int soviet[] = {12, 14, 25, 19, 30, 32, 26, 31, 32, 37, 40, 46, 16, 60, 27, 22};
    for (int slot = 0; slot < kObjectiveSlots; ++slot) {
        const int a = slot >= 1 && slot <= 23 ? axis[slot - 1] : 0;
        const int s = slot >= 1 && slot <= 16 ? soviet[slot - 1] : 0;
        EXPECT_EQ(SlotObjectiveListLength(1, slot), a) << slot;
        EXPECT_EQ(SlotObjectiveListLength(2, slot), s) << slot;
        for (int side = 1; side <= 2; ++side) {
            const int32_t* ids = GetSlotObjectiveList(side, slot);
            const int n = SlotObjectiveListLength(side, slot);
            // The rest of a list has to be zero up to its full size, as 0 is no valid city id.
            for (int i = n; i < kSlotObjectiveListMax; ++i)
                ASSERT_EQ(ids[i], 0);
            // Made afresh for each list: an id may not repeat within one list but may appear in
            // several, as 216 does in both slot 1 lists below.
            std::set<int> seen;
            for (int i = 0; i < n; ++i) {
                EXPECT_TRUE(ids[i] > 0 && ids[i] < kMaxCities) << ids[i];
                EXPECT_TRUE(seen.insert(ids[i]).second) << "repeated " << ids[i];
            }
        }
    }
    // The slot 1 lists in full, since the order of the ids counts as well as their number: 14 and
    // 12, as in the lengths above.
    const int axis1[] = {1719, 1720, 575, 573, 231, 232, 233, 38, 534, 202, 598, 258, 539, 216};
    const int soviet1[] = {216, 202, 534, 38, 232, 233, 231, 572, 573, 575, 1722, 1720};
    for (size_t i = 0; i < std::size(axis1); ++i)
        EXPECT_EQ(GetSlotObjectiveList(1, 1)[i], axis1[i]);
    for (size_t i = 0; i < std::size(soviet1); ++i)
        EXPECT_EQ(GetSlotObjectiveList(2, 1)[i], soviet1[i]);
    for (const auto& [side, slot] :
         std::initializer_list<std::pair<int, int>>{{0, 1}, {3, 1}, {1, -1}, {1, 30}})
        EXPECT_EQ(SlotObjectiveListLength(side, slot), 0);
}

TEST(AiTables, SavedSlotsAreReadThroughBoundedAccessors) {
    std::memset(&gGameState, 0, sizeof gGameState);
    // The records are filled by hand; a nonzero type and the right player are all that this test
    // gives a unit to be accepted as a slot's HQ.
    gUnits[77] = gUnits[88] = Unit_s{};
    gUnits[77].type = gUnits[88].type = 1;
    gUnits[77].player = 1;
    gUnits[88].player = 2;
    gGameState.aiHqSlots[1][6] = 77;
    gGameState.aiHqSlots[2][29] = 88;
    gGameState.aiHqSlots[1][7] = 88; // a unit of the other side
    gGameState.aiHqSlots[1][8] = 99; // a free record
    EXPECT_EQ(AiSlotHq(1, 6), 77);
    EXPECT_EQ(AiSlotHq(2, 29), 88);
    // A kept id counts only while it names a live unit of the slot's side.
    EXPECT_EQ(AiSlotHq(1, 7), 0);
    EXPECT_EQ(AiSlotHq(1, 8), 0);
    // Slot 29 was accepted above, so 0 and 30 are the first refused on either side of the range,
    // as are sides 0 and 3.
    for (const auto& [side, slot] :
         std::initializer_list<std::pair<int, int>>{{1, 0}, {1, 30}, {0, 6}, {3, 6}})
        EXPECT_EQ(AiSlotHq(side, slot), 0);
    // The Soviet row of objectives does not reach the editor's byte beyond it.
    int16_t* o = AiSlotObjectives(2, 29);
    ASSERT_NE(o, nullptr);
    // Writes all ten objectives of the last slot. The value -1 sets every bit, so an overlap with
    // the fields checked next would show as nonzero.
    for (int i = 0; i < 10; ++i)
        o[i] = int16_t(-1);
    EXPECT_EQ(gGameState.ai_264414[0], 0);
    EXPECT_EQ(gGameState.editor_264743, 0);
    EXPECT_EQ(AiSlotObjectives(1, 0), nullptr);
    EXPECT_EQ(AiSlotObjectives(3, 1), nullptr);
    // The objectives are stored by side - 1, unlike aiHqSlots, which is indexed by the side
    // itself; the slot is used unchanged in both.
    EXPECT_EQ(AiSlotObjectives(1, 1), &gGameState.aiObjectives[0][1][0]);
    std::memset(&gGameState, 0, sizeof gGameState);
}

} // namespace
