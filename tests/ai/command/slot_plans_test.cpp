// The objectives of the AI HQ slots: the refill windows of each side, the
// route's target and base, and the marks of the slots' locations.
#include "ai/command/slot_plans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "ai/values/ai_tables.h"
#include "ai/values/slot_objectives.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/fixture_builder.h"

namespace {

struct SlotWorld_s {
    FixtureWorld_c w;
    SlotWorld_s() {
        w.Clear();
        w.PlayArea(10, 10, 150, 120);
        w.ControlRect(10, 10, 150, 120, kSideSoviet);
        w.Date(1941, 7, 6);
        gAiPosture = 2;
    }
    // The list's locations along a row, from x0 one column apart; held by
    // side, those before split by the Axis.
    void PlaceList(int side, int slot, int x0, int split) {
        const int32_t* list = GetSlotObjectiveList(side, slot);
        for (int i = 0; i < SlotObjectiveListLength(side, slot); ++i) {
            const int x = x0 + 2 * i;
            const int owner = x < split ? kSideAxis : kSideSoviet;
            if (owner == kSideAxis) w.ControlRect(x - 1, 50, x, 50, kSideAxis);
            w.AddCityAt(list[i], "Town", x, 50, owner, owner == kSideAxis ? kNationGermany : kNationSoviet);
        }
    }
    std::vector<int> Objectives(int side, int slot) {
        const int16_t* o = AiSlotObjectives(side, slot);
        return std::vector<int>(o, o + 10);
    }
};

TEST(UpdateAiSlotObjectives, AxisWindowSkipsPlacesOutsideThePlayAreaAndStillFillsTen) {
    SlotWorld_s s;
    s.w.SideToMove(kSideAxis);
    const int32_t* list = GetSlotObjectiveList(kSideAxis, 2);
    ASSERT_EQ(list[0], 700);
    s.PlaceList(kSideAxis, 2, 20, 30); // 700 .. 704 Axis, 705 on the Soviet side
    s.w.CityLinked(705, true);
    CityAt(701).x = 5; // west of the play area
    CityAt(703).x = 5;
    s.w.CityLinked(710, true);
    UpdateAiSlotObjectives(kSideAxis, 2);
    EXPECT_EQ(s.Objectives(kSideAxis, 2),
              (std::vector<int>{700, 702, 704, 705, 706, 707, 708, 709, 710, 711}));
    // With every place taken the last ten of the list.
    for (int id = 700; id <= 714; ++id)
        CityAt(id).player = kSideAxis;
    AiSlotObjectives(kSideAxis, 2)[0] = 0;
    UpdateAiSlotObjectives(kSideAxis, 2);
    EXPECT_EQ(s.Objectives(kSideAxis, 2),
              (std::vector<int>{705, 706, 707, 708, 709, 710, 711, 712, 713, 714}));
    // Only for the side on move.
    s.w.SideToMove(kSideSoviet);
    AiSlotObjectives(kSideAxis, 2)[0] = 0;
    UpdateAiSlotObjectives(kSideAxis, 2);
    EXPECT_EQ(AiSlotObjectives(kSideAxis, 2)[0], 0);
}

TEST(UpdateAiSlotObjectives, SovietWindowStartsFourBeforeTheFirstPlaceLost) {
    SlotWorld_s s;
    s.w.SideToMove(kSideSoviet);
    const int32_t* list = GetSlotObjectiveList(kSideSoviet, 2);
    s.PlaceList(kSideSoviet, 2, 20, 0);
    for (int i = 6; i < SlotObjectiveListLength(kSideSoviet, 2); ++i)
        CityAt(list[i]).player = kSideAxis;
    UpdateAiSlotObjectives(kSideSoviet, 2);
    std::vector<int> want(list + 2, list + 12);
    EXPECT_EQ(s.Objectives(kSideSoviet, 2), want);
    // A current objective still held and the tenth not the enemy's: kept.
    // Then the tenth falls to the enemy: nothing changes either.
    CityAt(list[11]).player = kSideAxis;
    CityAt(list[6]).player = kSideSoviet;
    UpdateAiSlotObjectives(kSideSoviet, 2);
    EXPECT_EQ(s.Objectives(kSideSoviet, 2), want);
}

// The route of a slot runs from its last own place before the first enemy
// place linked to the main net; the front is where it first enters enemy
// ground.
TEST(ComputeSlotRoute, FromTheLastOwnPlaceToTheLinkedEnemyPlaceFrontAtTheFirstEnemyHex) {
    SlotWorld_s s;
    s.w.SideToMove(kSideAxis);
    s.w.ControlRect(10, 10, 43, 120, kSideAxis);
    const int own1 = s.w.AddCityAt(1501, "West", 30, 50, kSideAxis, kNationGermany);
    const int own2 = s.w.AddCityAt(1502, "Mid", 40, 50, kSideAxis, kNationGermany);
    const int unlinked = s.w.AddCityAt(1503, "Village", 45, 52, kSideSoviet, kNationSoviet);
    const int linked = s.w.AddCityAt(1504, "Town", 48, 50, kSideSoviet, kNationSoviet);
    const int later = s.w.AddCityAt(1505, "Far", 60, 50, kSideSoviet, kNationSoviet);
    for (int id : {own1, own2, unlinked, linked, later})
        ASSERT_GT(id, 0);
    s.w.CityLinked(linked, true);
    s.w.CityLinked(later, true);
    int16_t* obj = AiSlotObjectives(kSideAxis, 3);
    const int16_t list[10] = {1501, 1502, 1503, 1504, 1505, 0, 0, 0, 0, 0};
    std::copy(std::begin(list), std::end(list), obj);
    GameState_s& gs = gGameState;
    const int steps = ComputeSlotRoute(kSideAxis, 3);
    EXPECT_EQ(gs.aiSlotTarget[kSideAxis][3], linked) << "the first linked enemy place once a base is known";
    EXPECT_EQ(gs.aiSlotBaseX[kSideAxis][3], 40);
    EXPECT_EQ(gs.aiSlotBaseY[kSideAxis][3], 50);
    EXPECT_EQ(steps, HexDistance(40, 50, 48, 50) + 1) << "the hexes from the base to the target";
    // Every path from column 40 to column 48 first meets Soviet ground in
    // column 44.
    EXPECT_EQ(gs.aiSlotFrontX[kSideAxis][3], 44);
    EXPECT_EQ(HexControlAt(gs.aiSlotFrontX[kSideAxis][3], gs.aiSlotFrontY[kSideAxis][3]).owner, kSideSoviet);
    // No own place before the enemy's: nothing is set.
    gs.aiSlotTarget[kSideAxis][3] = 0;
    CityAt(own1).player = CityAt(own2).player = kSideSoviet;
    EXPECT_EQ(ComputeSlotRoute(kSideAxis, 3), 0);
    EXPECT_EQ(gs.aiSlotTarget[kSideAxis][3], 0);
}

TEST(MarkSlotLocations, MarksTheSidesLocationsOfEachSlot) {
    SlotWorld_s s;
    s.PlaceList(kSideSoviet, 3, 20, 40);
    const int32_t* list = GetSlotObjectiveList(kSideSoviet, 3);
    MarkSlotLocations(kSideSoviet);
    for (int i = 0; i < SlotObjectiveListLength(kSideSoviet, 3); ++i)
        EXPECT_EQ(CityAt(list[i]).prim, CityAt(list[i]).player == kSideSoviet ? 3 : 0) << list[i];
}

TEST(ChooseSlotObjective, NothingForSlotZeroAndTheFirstOpenPlaceOtherwise) {
    SlotWorld_s s;
    s.w.SideToMove(kSideSoviet);
    s.w.Turn(5, 200);
    s.PlaceList(kSideSoviet, 2, 20, 0);
    const int32_t* list = GetSlotObjectiveList(kSideSoviet, 2);
    for (int i = 6; i < SlotObjectiveListLength(kSideSoviet, 2); ++i) {
        CityAt(list[i]).player = kSideAxis;
        s.w.Control(CityAt(list[i]).x, 50, kSideAxis);
    }
    UpdateAiSlotObjectives(kSideSoviet, 2);
    EXPECT_EQ(ChooseSlotObjective(0, 0), 0);
    // Every open place stands next to a Soviet hex: the last open one.
    EXPECT_EQ(ChooseSlotObjective(0, 2), list[11]);
    // From list[6] on the rows around are Axis: the first open place that
    // is not next to a Soviet hex wins at once.
    for (int x = CityAt(list[6]).x - 1; x <= 150; ++x)
        for (int y = 49; y <= 51; ++y)
            s.w.Control(x, y, kSideAxis);
    EXPECT_EQ(ChooseSlotObjective(0, 2), list[6]);
}

} // namespace
