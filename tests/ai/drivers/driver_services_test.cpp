// The services only the turn drivers call: the HQ of each AI slot taken
// from the HQs' command numbers, and the force ratio of the side on move.
#include "ai/drivers/driver_services.h"

#include <gtest/gtest.h>

#include "ai/values/force_values.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

struct SlotHqWorld_s {
    FixtureWorld_c w;
    int hqType = 0;
    SlotHqWorld_s() {
        w.Clear();
        w.PlayArea(10, 10, 60, 50);
        w.ControlRect(10, 10, 35, 50, kSideAxis);
        w.ControlRect(36, 10, 60, 50, kSideSoviet);
        const int staff = w.AddElemType({.name = "Staff", .type = 1, .men = 10});
        hqType = w.AddObType({.suffix = "Army", .nat = kNationGermany, .toe = {{staff, 10}}});
        // A slot an earlier turn filled, which no HQ names now.
        for (int side : {kSideAxis, kSideSoviet})
            for (int slot = 0; slot < 30; ++slot)
                gGameState.aiHqSlots[side][slot] = 900 + slot;
    }
    int Hq(int nat, int level, int front, int x, bool airHq = false) {
        const int id = w.AddUnit(
            {.name = "HQ", .nat = nat, .x = x, .y = 30, .obType = hqType, .hq = level, .airHq = airHq});
        gUnits[id].front = int16_t(front);
        return id;
    }
};

TEST(FillAiHqSlots, EachSlotTakesTheFirstOnMapGroundHqOfTheSidesLevelWithItsCommandNumber) {
    SlotHqWorld_s s;
    const int army5 = s.Hq(kNationGermany, kHqArmy, 5, 20);
    s.Hq(kNationGermany, kHqArmy, 5, 21);                     // second with the number: not taken
    s.Hq(kNationGermany, kHqArmy, 6, 22, true);               // an air HQ
    s.Hq(kNationGermany, kHqArmy, 7, 0);                      // off the map
    s.Hq(kNationGermany, kHqArmyGroup, 8, 23);                // an Axis army group
    s.Hq(kNationSoviet, kHqArmy, 9, 40);                      // the other side's
    const int army29 = s.Hq(kNationGermany, kHqArmy, 29, 24); // the last slot
    s.Hq(kNationGermany, kHqArmy, 30, 25);                    // no slot of that number
    s.w.SideToMove(kSideAxis);
    FillAiHqSlots();
    const int32_t* slots = gGameState.aiHqSlots[kSideAxis];
    EXPECT_EQ(slots[5], army5);
    EXPECT_EQ(slots[29], army29);
    for (int slot : {6, 7, 8, 9, 1})
        EXPECT_EQ(slots[slot], 900 + slot) << "slot " << slot << " keeps its old HQ";
    EXPECT_EQ(slots[0], 900) << "slot 0 is no slot";
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][9], 909) << "only the side on move";
}

TEST(FillAiHqSlots, SovietSlotsTakeFronts) {
    SlotHqWorld_s s;
    s.Hq(kNationSoviet, kHqArmy, 3, 40);
    const int front3 = s.Hq(kNationSoviet, kHqArmyGroup, 3, 41);
    s.Hq(kNationGermany, kHqArmyGroup, 4, 20);
    s.w.SideToMove(kSideSoviet);
    FillAiHqSlots();
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][3], front3) << "a Soviet army is no slot HQ";
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][4], 904);
}

TEST(GetAiForceRatio, TheSideOnMovesTotalOverTheOthersPlusOne) {
    struct Row_s {
        int side, axis, soviet, ratio;
    } rows[] = {
        {kSideAxis, 1000, 99, 10},   {kSideAxis, 1000, 100, 9}, {kSideSoviet, 1000, 99, 0},
        {kSideSoviet, 99, 1000, 10}, {kSideAxis, 5, 0, 5},      {kSideAxis, 0, 0, 0},
        {kSideAxis, 7, -3, 7}, // a negative total counts as none
    };
    for (const Row_s& r : rows) {
        gGameState.playerSide = int16_t(r.side);
        gAiUnitValues[0] = {r.axis, r.soviet};
        EXPECT_EQ(GetAiForceRatio(), r.ratio) << r.side << ": " << r.axis << " vs " << r.soviet;
    }
}

} // namespace
