// The political and scenario limits on entering hexes, and the stack's
// entry with the stacking limit.
#include <functional>
#include <string>
#include <vector>

#include "ground/move/entry_limits.h"
#include "state/hooks/query_hooks.h"
#include "tests/ground/move/move_world.h"

namespace {

using EntryLimitsTest = MoveWorld;

// One row of the table: a unit of nation nat stands at from and asks to enter to. setup runs after
// the unit has been placed, so it gets the unit's id and can alter the unit as well as the map;
// nullptr leaves the world as SetUp built it.
struct LimitCase {
    std::string name;
    int nat;
    Hex from, to;
    std::function<void(EntryLimitsTest&, int unit)> setup;
    bool allowed;
};

// Many limits appear as a refused row beside a near twin that passes, and the difference between
// the two shows which condition decides. For the Finns (100, 22) passes and (100, 23) fails, so
// the bound is y < 23; for the corner (39, 39) fails and (40, 39) passes.
TEST_F(EntryLimitsTest, FirstMatchingLimitRefuses) {
    // clang-format off
    const std::vector<LimitCase> cases = {
        {"open ground", 1, {70, 70}, {71, 70}, nullptr, true},
        {"the north-west corner", 1, {70, 70}, {39, 39}, nullptr, false},
        {"just outside the corner", 1, {70, 70}, {40, 39}, nullptr, true},
        {"neutral hex", 1, {70, 70}, {71, 70}, [](auto&, int) { MoveWorld::Owner({71, 70}, 3); }, false},
        {"Finns stay north of row 23", 2, {100, 20}, {100, 23}, nullptr, false},
        {"Finns stay west of column 111", 2, {100, 20}, {111, 20}, nullptr, false},
        {"Finns inside their box", 2, {100, 20}, {100, 22}, nullptr, true},
        {"Italians south of row 65", 3, {70, 70}, {70, 65}, nullptr, false},
        {"Slovaks at row 66", 6, {70, 70}, {70, 66}, nullptr, true},
        {"Hungarians and Rumanians do not share a hex", 5, {70, 70}, {71, 70},
         [](auto& f, int) { f.w.AddUnit({.name = "R", .nat = 4, .x = 71, .y = 70, .obType = f.foot}); }, false},
        {"Rumanians and Hungarians do not share a hex", 4, {70, 70}, {71, 70},
         [](auto& f, int) { f.w.AddUnit({.name = "H", .nat = 5, .x = 71, .y = 70, .obType = f.foot}); }, false},
        {"temporarily motorized into a hex not ours at the start", 1, {70, 70}, {71, 70},
         [](auto&, int u) {
             gUnits[u].motorized = 2;
             // Only the start owner is set; the current owner stays as SetUp left it, so the
             // refusal depends on who held the hex at the start.
             MoveWorld::StartOwner({71, 70}, 2);
         },
         false},
        {"temporarily motorized beside the enemy", 1, {70, 70}, {71, 70},
         [](auto& f, int u) {
             gUnits[u].motorized = 2;
             MoveWorld::StartOwner({71, 70}, 1);
             // The start owner is 1 as in the passing row below, so the Soviet division at (72,
             // 70), next to the target, is what refuses the entry.
             f.Soviet({72, 70});
         },
         false},
        {"temporarily motorized behind the lines", 1, {70, 70}, {71, 70},
         [](auto&, int u) {
             gUnits[u].motorized = 2;
             MoveWorld::StartOwner({71, 70}, 1);
         },
         true},
        {"partisans keep to enemy hexes", 12, {70, 70}, {71, 70},
         [](auto& f, int u) {
             // The loop below places each unit as foot, so the partisan type has to be put on
             // afterwards. The two partisan rows differ only in the target's owner.
             gUnits[u].type = int16_t(f.w.AddObType({.suffix = "Partisans", .type = 23, .obClass = 4, .nat = 12, .toe = {}}));
             MoveWorld::Owner({71, 70}, 2);
         },
         false},
        {"partisans into an Axis hex", 12, {70, 70}, {71, 70},
         [](auto& f, int u) {
             gUnits[u].type = int16_t(f.w.AddObType({.suffix = "Partisans", .type = 23, .obClass = 4, .nat = 12, .toe = {}}));
         },
         true},
        {"south-western border before 26 June", 1, {44, 86}, {44, 87},
         [](auto& f, int) { f.w.Date(1941, 6, 25); }, false},
        {"south-western border in late June without the southern rows", 1, {44, 86}, {44, 87},
         [](auto& f, int) { f.w.Date(1941, 6, 30); }, false},
        {"south-western border in late June holding the southern rows", 1, {44, 86}, {44, 87},
         [](auto& f, int) {
             f.w.Date(1941, 6, 30);
             // The date is the same 30 June as in the refused row above; giving (60, 90) to side 1
             // is the one change that opens the border.
             f.w.Control(60, 90, 1);
         },
         true},
        {"south-western border from July", 1, {44, 86}, {44, 87}, [](auto& f, int) { f.w.Date(1941, 7, 1); },
         true},
        {"south-western border under an air mission", 1, {44, 86}, {44, 87},
         [](auto& f, int) {
             f.w.Date(1941, 6, 25);
             // An ordinary unit is refused on 25 June, so this row passes on the map mode alone.
             gGameState.mapMode = kMapModeGroundAttack;
         },
         true},
        {"south-western border for a fort", 1, {44, 86}, {44, 87},
         [](auto& f, int u) {
             f.w.Date(1941, 6, 25);
             gUnits[u].type = int16_t(f.fort);
         },
         true},
        {"the northern strip from outside", 1, {70, 70}, {78, 14}, nullptr, false},
        {"the northern strip from inside", 1, {78, 13}, {78, 14}, nullptr, true},
        {"computer: Rumanians after 1943 stay south of row 100", 4, {70, 70}, {71, 70},
         [](auto& f, int) {
             f.w.Date(1944, 3, 1);
             // The refusal needs the flag as well as the date: the next row keeps 1944, leaves the
             // flag out and allows the same step.
             gGameState.aiMoving = 1;
         },
         false},
        {"player: Rumanians after 1943 anywhere south of 66", 4, {70, 70}, {71, 70},
         [](auto& f, int) { f.w.Date(1944, 3, 1); }, true},
        {"computer: Axis units keep south of row 15", 1, {70, 20}, {70, 14},
         [](auto&, int) { gGameState.aiMoving = 1; }, false},
        {"Finns under a computer Axis while the Soviets hold location 13", 2, {100, 14}, {100, 15},
         [](auto& f, int) {
             f.w.AddCityAt(13, "Lake Fort", 90, 10, 2, 12);
             // The city alone does not stop the Finns, as the next row shows; this option word has
             // to be set too.
             gGameState.options.words[1][1] = 1;
         },
         false},
        {"Finns under a human Axis while the Soviets hold location 13", 2, {100, 14}, {100, 15},
         [](auto& f, int) { f.w.AddCityAt(13, "Lake Fort", 90, 10, 2, 12); }, true},
    };
    // clang-format on
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once for the test, not once for a row. The rows rely on this
        // call to drop what earlier ones set: the player's Rumanian row passes only if the
        // aiMoving of the row before it is gone.
        SetUp();
        const int u = w.AddUnit({.name = "5th", .nat = c.nat, .x = c.from.x, .y = c.from.y, .obType = foot});
        if (c.setup) c.setup(*this, u);
        EXPECT_EQ(CanUnitEnterHex(u, c.to.x, c.to.y), c.allowed);
    }
}

// The limit is three units, counting those already in the target hex and the flagged ones of the
// stack. Clearing one flag gives 1 + 2, which fits again. With false as the last argument stacking
// is not counted and only the entry limits remain.
TEST_F(EntryLimitsTest, SelectedStackAndTheStackingLimit) {
    const Hex t = Step(kCentre, 0);
    const int a = Foot(kCentre), b = Foot(kCentre);
    UnitList_s& sel = gGameState.selection;
    sel = UnitList_s{};
    sel.count = 2;
    sel.x = kCentre.x;
    sel.y = kCentre.y;
    sel.ids[0] = a;
    sel.ids[1] = b;
    sel.flags[0] = sel.flags[1] = 1;
    Foot(t);
    EXPECT_TRUE(CanSelectedStackEnterHex(t.x, t.y, true)); // 2 + 1
    Foot(t);
    EXPECT_FALSE(CanSelectedStackEnterHex(t.x, t.y, true)); // 2 + 2
    EXPECT_TRUE(CanSelectedStackEnterHex(t.x, t.y, false));
    sel.flags[1] = 0;
    EXPECT_TRUE(CanSelectedStackEnterHex(t.x, t.y, true)); // only flagged units count
    // One refused flagged unit refuses the stack.
    gUnits[b].nat = kNationFinland;
    sel.flags[1] = 1;
    // Row 75 is far beyond the Finns' bound at row 23, and stacking is switched off, so the
    // refusal comes from b's new nation.
    const Hex south{70, 75};
    EXPECT_FALSE(CanSelectedStackEnterHex(south.x, south.y, false));
}

TEST_F(EntryLimitsTest, InstalledAsTheQueryHook) {
    const int u = w.AddUnit({.name = "6th", .nat = 2, .x = 100, .y = 20, .obType = foot});
    EXPECT_TRUE(QueryCanUnitEnterHex(u, 100, 30)); // the default hook lets everything in
    InstallMovementQueryHooks();
    EXPECT_FALSE(QueryCanUnitEnterHex(u, 100, 30));
    EXPECT_TRUE(QueryCanUnitEnterHex(u, 100, 21));
    EXPECT_EQ(gGameServices.getSeaZone(40, 30), 1);
    // The hook is a global that outlives this fixture; left installed, it would bring the entry
    // limits into later tests that expect the open default.
    gCanUnitEnterHexHook = nullptr;
}

} // namespace
