// The services only the turn drivers call: the HQ of each AI slot taken
// from the HQs' command numbers, the force ratio of the side on move, and
// those the drivers call under their existing names (the late-war pull-back,
// the gathering of a division's parts, the armies put under their fronts).
#include "ai/drivers/driver_services.h"

#include <gtest/gtest.h>

#include <functional>

#include "ai/orders/command_chain.h"
#include "ai/orders/unit_upkeep.h"
#include "ai/values/ai_tables.h"
#include "ai/values/force_values.h"
#include "ai/values/map_regions.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// World for the slot tests: the Axis holds columns 10 to 35 and the Soviet side 36 to 60, so an
// HQ's x also decides whose ground it stands on. Every slot of both sides starts as 900 + slot,
// which lets a test tell a slot that was left alone (slot 7 still reads 907) from one that was
// written.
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
    // Puts an HQ on row 30 and returns its unit id. The one German "Army" type serves Soviet HQs
    // as well; the nat and hq values passed to the builder are what set them apart. An x of 0
    // gives an HQ off the map.
    int Hq(int nat, int level, int front, int x, bool airHq = false) {
        const int id = w.AddUnit(
            {.name = "HQ", .nat = nat, .x = x, .y = 30, .obType = hqType, .hq = level, .airHq = airHq});
        // The command number is written straight into the unit record once the unit exists. It is
        // the number FillAiHqSlots matches to a slot, so an HQ with front 5 competes for slot 5.
        gUnits[id].front = int16_t(front);
        return id;
    }
};

// Two HQs should be stored and each of the others breaks one condition. Because each rejected HQ
// has a number of its own, apart from the duplicate 5, a failure on one slot points to the
// condition that was ignored.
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
    // FillAiHqSlots takes no argument and works for the side on move, so this has to be set before
    // the call.
    s.w.SideToMove(kSideAxis);
    FillAiHqSlots();
    const int32_t* slots = gGameState.aiHqSlots[kSideAxis];
    EXPECT_EQ(slots[5], army5);
    EXPECT_EQ(slots[29], army29);
    // Slots 6 to 9 each have an HQ that must be refused: air, off the map, wrong level, wrong
    // side. Slot 1 has no HQ at all. An unmatched slot is left as it was, not cleared.
    for (int slot : {6, 7, 8, 9, 1})
        EXPECT_EQ(slots[slot], 900 + slot) << "slot " << slot << " keeps its old HQ";
    EXPECT_EQ(slots[0], 900) << "slot 0 is no slot";
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][9], 909) << "only the side on move";
}

// The level wanted depends on the side: armies fill the Axis slots, army groups the Soviet ones.
TEST(FillAiHqSlots, SovietSlotsTakeFronts) {
    SlotHqWorld_s s;
    // Added before the front with the same number, so a search that ignored the level would meet
    // this army first and store it in slot 3.
    s.Hq(kNationSoviet, kHqArmy, 3, 40);
    const int front3 = s.Hq(kNationSoviet, kHqArmyGroup, 3, 41);
    s.Hq(kNationGermany, kHqArmyGroup, 4, 20);
    s.w.SideToMove(kSideSoviet);
    FillAiHqSlots();
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][3], front3) << "a Soviet army is no slot HQ";
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][4], 904);
}

// The division is a whole-number one and drops the remainder: 1000 / (99 + 1) = 10, but 1000 /
// (100 + 1) = 9. The added one also keeps the divisor above zero when the other side has nothing,
// as in 5 / (0 + 1) = 5. With -3 taken as 0 the last row gives 7 / 1 = 7; taken as it is, the
// divisor would be -2.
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
        // The totals are held with the Axis first and the Soviet side second, whichever side is on
        // move; with the Soviet side on move the second is divided by the first plus one.
        gAiUnitValues[0] = {r.axis, r.soviet};
        EXPECT_EQ(GetAiForceRatio(), r.ratio) << r.side << ": " << r.axis << " vs " << r.soviet;
    }
}

} // namespace

// --- The services the drivers call under their existing names ----------------------------

namespace {

// A German front around the far north-west for the late-war pull-back
// (RunAxisLateWarPullBack is EvacuateNorthernPocket).
struct PocketWorld_s {
    FixtureWorld_c w;
    int near = 0, far = 0, soviet = 0;
    // Builds the case in which the pull-back does run: March 1943, posture 0, the pocket's
    // location in Axis hands and one flank location lost. Each row of the test then changes what
    // it needs to, so a false answer comes from that change.
    PocketWorld_s() {
        w.Clear();
        w.PlayArea(5, 5, 80, 80);
        w.ControlRect(5, 5, 80, 80, kSideAxis);
        w.ControlRect(60, 5, 80, 20, kSideSoviet);
        w.Date(1943, 3, 4);
        const int rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        const int div =
            w.AddObType({.suffix = "Infantry Division", .nat = kNationGermany, .toe = {{rifle, 10}}});
        const int sdiv =
            w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet, .toe = {{rifle, 10}}});
        near = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 54, .y = 27, .obType = div});
        far = w.AddUnit({.name = "2nd", .nat = kNationGermany, .x = 58, .y = 26, .obType = div});
        // Only two rows from (52, 26) and so well within range; its side is what must keep it in
        // place.
        soviet = w.AddUnit({.name = "3rd", .nat = kNationSoviet, .x = 52, .y = 24, .obType = sdiv});
        // The locations are added at fixed indices because the pull-back looks them up by number.
        // 1206 is the pocket's own; 172 and 1244 are flank locations, and losing either one is
        // enough.
        w.AddCityAt(1206, "Hold", 30, 30, kSideAxis, kNationGermany);
        w.AddCityAt(172, "Lost", 65, 10, kSideSoviet, kNationSoviet);
        w.AddCityAt(1213, "Other", 40, 40, kSideAxis, kNationGermany);
        w.AddCityAt(1244, "Third", 41, 40, kSideAxis, kNationGermany);
        w.SideToMove(kSideAxis);
        // The posture is a global that one row sets to 1, so each new world has to put it back to
        // 0.
        gAiPosture = 0;
    }
};

TEST(RunAxisLateWarPullBack, TheNorthernPocketIsLeftOnlyOnceItsFlankFalls) {
    struct Row_s {
        const char* what;
        std::function<void(PocketWorld_s&)> change;
        bool answer;
    } rows[] = {
        {"the flank has fallen", [](PocketWorld_s&) {}, true},
        {"before 1943", [](PocketWorld_s& p) { p.w.Date(1942, 12, 31); }, false},
        {"on an attacking posture", [](PocketWorld_s&) { gAiPosture = 1; }, false},
        {"the pocket's own location lost", [](PocketWorld_s&) { gCities.city[1206].player = kSideSoviet; },
         false},
        {"no flank location lost", [](PocketWorld_s&) { gCities.city[172].player = kSideAxis; }, false},
        {"the last flank location lost",
         [](PocketWorld_s&) {
             // Location 172 goes back to the Axis first, so that 1244 is the only flank location
             // lost and must bring about the answer by itself.
             gCities.city[172].player = kSideAxis;
             gCities.city[1244].player = kSideSoviet;
         },
         true},
    };
    for (const Row_s& r : rows) {
        PocketWorld_s p;
        r.change(p);
        // The call with false only answers the question, while the one with true also moves units.
        // The order matters: after the moving call the check that nothing has moved would mean
        // nothing.
        EXPECT_EQ(EvacuateNorthernPocket(false), r.answer) << r.what;
        EXPECT_EQ(gUnits[p.near].x, 54) << r.what << ": the test alone moves nothing";
        EXPECT_EQ(EvacuateNorthernPocket(true), r.answer) << r.what;
        const Unit_s& n = gUnits[p.near];
        if (r.answer) {
            // The unit starts at column 54, 39 columns from the target, so it can't pass without
            // being moved. The margin of 3 allows for a landing hex near (15, 52).
            EXPECT_LE(HexDistance(n.x, n.y, 15, 52), 3) << r.what << ": within 5 of (52, 26) goes west";
        } else {
            EXPECT_EQ(n.x, 54) << r.what;
        }
        EXPECT_EQ(gUnits[p.far].x, 58) << r.what << ": 6 hexes off stays";
        EXPECT_EQ(gUnits[p.soviet].x, 52) << r.what << ": the other side's unit stays";
    }
}

// The parts of a broken-down division come together again
// (GatherSubordinatedUnits is GatherAllUnitParts).
struct PartsWorld_s {
    FixtureWorld_c w;
    int head = 0, part = 0, farPart = 0;
    // Three parts of one division on row 20: the head at x 20, one part 10 hexes away and one 50
    // away, on either side of the 40-hex limit.
    PartsWorld_s() {
        w.Clear();
        w.PlayArea(5, 5, 100, 80);
        w.ControlRect(5, 5, 100, 80, kSideAxis);
        w.Turn(3, 100);
        const int rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        const int div =
            w.AddObType({.suffix = "Infantry Division", .nat = kNationGermany, .toe = {{rifle, 10}}});
        head = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = div});
        part = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 30, .y = 20, .obType = div});
        farPart = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 70, .y = 20, .obType = div});
        // The head carries its own id in subTo, just as its parts do.
        for (int id : {head, part, farPart})
            gUnits[id].subTo = int16_t(head);
        w.SideToMove(kSideAxis);
        // The supply grid is shared between tests and rows, so it is emptied before the supplied
        // area is written. All three units then stand on 3000, and a row can cut off one of them
        // by zeroing a single hex.
        for (int32_t& v : gSupplyGrid)
            v = 0;
        for (int x = 5; x < 100; ++x)
            for (int y = 5; y < 80; ++y)
                gSupplyGrid[WorkGridIndex(x, y)] = 3000;
    }
};

TEST(GatherSubordinatedUnits, PartsWithin40HexesOnSuppliedHexesJoinTheirHead) {
    struct Row_s {
        const char* what;
        std::function<void(PartsWorld_s&)> change;
        bool gathers;
    } rows[] = {
        {"from turn 2", [](PartsWorld_s&) {}, true},
        {"not on turn 1", [](PartsWorld_s& p) { p.w.Turn(1, 100); }, false},
        {"not to a frozen head", [](PartsWorld_s& p) { gUnits[p.head].frozen = 1; }, false},
        {"not to a static head", [](PartsWorld_s& p) { gGameState.unitStatus[p.head] = kUnitStatusStatic; },
         false},
        {"not to a head off the supply net", [](PartsWorld_s&) { gSupplyGrid[WorkGridIndex(20, 20)] = 0; },
         false},
        {"not from a part off the supply net", [](PartsWorld_s&) { gSupplyGrid[WorkGridIndex(30, 20)] = 0; },
         false},
        {"not for the side not on move", [](PartsWorld_s& p) { p.w.SideToMove(kSideSoviet); }, false},
    };
    for (const Row_s& r : rows) {
        PartsWorld_s p;
        r.change(p);
        GatherAllUnitParts();
        const Unit_s& part = gUnits[p.part];
        // The part may end on the head's hex or beside it. It starts 10 hexes away, so a part that
        // hasn't moved gives false here.
        EXPECT_EQ(HexDistance(part.x, part.y, 20, 20) <= 1, r.gathers) << r.what;
        EXPECT_EQ(gUnits[p.farPart].x, 70) << r.what << ": 50 hexes off stays";
    }
}

// Soviet armies go under the front of their sector's slot
// (AttachSovietArmiesToSlotHqs is AttachSovietArmiesToFronts).
TEST(AttachSovietArmiesToSlotHqs, AnArmyOnTheMapGoesUnderTheFrontOfTheNearestSlotLocation) {
    struct Row_s {
        const char* what;
        // Takes the army's id because the world is built inside the loop, after the rows are set
        // up.
        std::function<void(int)> change;
        bool attached;
    } rows[] = {
        {"on the map", [](int) {}, true},
        {"withdrawing (status 2)", [](int army) { gGameState.unitStatus[army] = 2; }, false},
        {"off the map", [](int army) { gUnits[army].x = 0; }, false},
    };
    for (const Row_s& r : rows) {
        FixtureWorld_c w;
        w.Clear();
        w.PlayArea(5, 5, 100, 80);
        w.ControlRect(5, 5, 100, 80, kSideSoviet);
        w.Turn(3, 100);
        const int staff = w.AddElemType({.name = "Staff", .type = 1, .men = 10});
        const int hqType = w.AddObType({.suffix = "Army", .nat = kNationSoviet, .toe = {{staff, 10}}});
        const int stavka =
            w.AddUnit({.name = "STAVKA", .nat = kNationSoviet, .x = 60, .y = 60, .obType = hqType, .hq = 1});
        const int front = w.AddUnit({.name = "West",
                                     .nat = kNationSoviet,
                                     .x = 40,
                                     .y = 30,
                                     .obType = hqType,
                                     .hhq = stavka,
                                     .hq = 2});
        const int other = w.AddUnit({.name = "South",
                                     .nat = kNationSoviet,
                                     .x = 40,
                                     .y = 60,
                                     .obType = hqType,
                                     .hhq = stavka,
                                     .hq = 2});
        // The army starts under the other front, so finding it under "West" afterwards shows that
        // the call changed its HQ.
        const int army = w.AddUnit(
            {.name = "5th", .nat = kNationSoviet, .x = 32, .y = 30, .obType = hqType, .hhq = other, .hq = 3});
        const int city = w.AddCity("Minsk", 30, 30, kSideSoviet, kNationSoviet);
        // This links the place to the front: the army at (32, 30) is two hexes from the city, the
        // city's prim is 4, and Soviet slot 4 holds "West".
        gCities.city[city].prim = 4;
        gGameState.aiHqSlots[kSideSoviet][4] = front;
        w.SideToMove(kSideSoviet);
        r.change(army);
        AttachSovietArmiesToFronts();
        EXPECT_EQ(gUnits[army].hhq == front, r.attached) << r.what;
    }
}

} // namespace

namespace {

// Axis units deep in the south-east walk back toward (110, 102) on a
// defensive posture (MoveAxisFarSouthUnits is PullBackSouthEastUnits).
TEST(MoveAxisFarSouthUnits, SuppliedAxisUnitsDeepInTheSouthEastWalkBackOnADefensivePosture) {
    // The first row meets every condition and each later row changes one value. The rows at x 112
    // and y 103 show that a unit there is not yet deep enough to be moved.
    struct Row_s {
        const char* what;
        int x, y, posture;
        bool supplied;
        int nat;
        bool walks;
    } rows[] = {
        {"deep in the south-east", 118, 110, 0, true, kNationGermany, true},
        {"on an attacking posture", 118, 110, 1, true, kNationGermany, false},
        {"off the supply net", 118, 110, 0, false, kNationGermany, false},
        {"at x 112", 112, 110, 0, true, kNationGermany, false},
        {"at y 103", 118, 103, 0, true, kNationGermany, false},
        {"a Soviet unit", 118, 110, 0, true, kNationSoviet, false},
    };
    for (const Row_s& r : rows) {
        FixtureWorld_c w;
        w.Clear();
        w.PlayArea(90, 90, 140, 130);
        // Control and the side on move follow the unit's nation, so the Soviet unit stands on its
        // own supplied ground in its own turn and can only be left alone because of its side.
        const int side = r.nat == kNationSoviet ? kSideSoviet : kSideAxis;
        w.ControlRect(90, 90, 140, 130, side);
        const int rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        const int div = w.AddObType({.suffix = "Infantry Division", .nat = r.nat, .toe = {{rifle, 10}}});
        const int unit = w.AddUnit({.name = "1st", .nat = r.nat, .x = r.x, .y = r.y, .obType = div});
        w.SideToMove(side);
        for (int32_t& v : gSupplyGrid)
            v = 0;
        if (r.supplied)
            for (int x = 90; x < 140; ++x)
                for (int y = 90; y < 130; ++y)
                    gSupplyGrid[WorkGridIndex(x, y)] = 3000;
        gAiPosture = r.posture;
        const int before = HexDistance(r.x, r.y, 110, 102);
        PullBackSouthEastUnits();
        const Unit_s& u = gUnits[unit];
        // The comparison is strict, so a unit that stays where it was counts as not walking. Only
        // a shorter distance to (110, 102) is asked for, not arrival there.
        EXPECT_EQ(HexDistance(u.x, u.y, 110, 102) < before, r.walks) << r.what;
    }
}

} // namespace
