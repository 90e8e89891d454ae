// The computer opponent's value table: units on the map get their values,
// attached support units waiting off the map add theirs to the non-HQ unit
// they are attached to, and record 0 holds a tenth of each side's sum.
#include <gtest/gtest.h>

#include "ai/values/force_values.h"
#include "ai/values/force_estimate.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

TEST(ComputeForceTotals, SupportUnitsAddToTheUnitTheyAreAttachedTo) {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(1, 0, 150, 139);
    w.ControlRect(1, 0, 150, 139, kSideAxis);
    w.Date(1942, 3, 1);
    const int rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
    const int divType = w.AddObType({.suffix = "Infantry Division", .toe = {{rifle, 40}}});
    // Half the division's squads, so the division's own value can be told from its support unit's
    // by size.
    const int supType =
        w.AddObType({.suffix = "Pioneer Battalion", .obClass = kObClassSupport, .toe = {{rifle, 20}}});
    const int hqType =
        w.AddObTypeAt(500, {.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{rifle, 2}}});
    const int corps =
        w.AddUnit({.name = "I", .nat = kNationGermany, .x = 50, .y = 50, .obType = hqType, .hq = kHqCorps});
    const int div =
        w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 51, .y = 50, .obType = divType, .hhq = corps});
    const int corpsSupport =
        w.AddUnit({.name = "10th", .nat = kNationGermany, .obType = supType, .hhq = corps});
    const int divSupport = w.AddUnit({.name = "11th", .nat = kNationGermany, .obType = supType, .hhq = div});
    // Differs from the 10th only in its delay, so a value of 0 must come from its not having
    // arrived.
    const int waiting =
        w.AddUnit({.name = "12th", .nat = kNationGermany, .obType = supType, .hhq = corps, .delay = 3});

    ComputeForceTotals();

    // This unit has nothing attached, so its record is the plain value of one support unit and
    // serves as the yardstick below.
    const int32_t support = gAiUnitValues[corpsSupport].attack;
    ASSERT_GT(support, 0);
    EXPECT_EQ(gAiUnitValues[divSupport].attack, support) << "the same type and strength";
    EXPECT_EQ(gAiUnitValues[waiting].attack, 0) << "not arrived";
    EXPECT_EQ(gAiUnitValues[corps].attack, 0) << "an HQ carries none of its support units' values";
    EXPECT_EQ(gAiUnitValues[corps].defence, 0);
    // The division's record already includes the 11th, so taking one support value off leaves its
    // own: 60 less 20 would be 40.
    const int32_t divOwn = gAiUnitValues[div].attack - support;
    EXPECT_GT(divOwn, support) << "the division's own value plus its support unit's";
    // Summed from direct calls, not from the records: the 11th appears both in its own record and
    // in the division's, and adding records would count it twice. The corps HQ and the delayed
    // unit add nothing. The cast makes the whole addition 64-bit.
    const int64_t sum = int64_t(ComputeUnitCombatValue(div, false, true, false)) +
                        ComputeUnitCombatValue(divSupport, false, true, false) +
                        ComputeUnitCombatValue(corpsSupport, false, true, false);
    EXPECT_EQ(gAiUnitValues[0].attack, sum / 10) << "the Axis sum, counted once";
    EXPECT_EQ(gAiUnitValues[0].defence, 0) << "no Soviet unit";
}

} // namespace
