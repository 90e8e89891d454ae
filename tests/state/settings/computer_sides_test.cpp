// The sides the computer plays, set from a command line: each name sets the
// Computer Controlled word of both option copies and the game state's
// computer sides together, which the rules then read; an unknown name
// changes nothing.
#include <gtest/gtest.h>

#include <initializer_list>

#include "state/records/game_tables.h"
#include "state/settings/game_options.h"

namespace {

TEST(ComputerSides, EachNameSetsBothCopiesAndTheComputerSides) {
    const struct {
        const char* name;
        int axis, soviet;
    } cases[] = {{"both", 1, 1}, {"axis", 1, 0}, {"soviet", 0, 1}, {"none", 0, 0}};
    for (const auto& c : cases) {
        // Start from the opposite of the expected values.
        for (int side : {1, 2}) {
            const int32_t other = (side == 1 ? c.axis : c.soviet) ? 0 : 1;
            gDefaultOptions.words[side][kOptComputerControlled] = other;
            gGameState.options.words[side][kOptComputerControlled] = other;
            gGameState.computerSide[side] = uint8_t(other);
        }
        gDefaultOptions.words[1][kOptLogisticsLevel] = 123;
        ComputerSides_e sides{};
        ASSERT_TRUE(ParseComputerSides(c.name, &sides)) << c.name;
        SetComputerSides(sides);
        for (int side : {1, 2}) {
            const int want = side == 1 ? c.axis : c.soviet;
            EXPECT_EQ(gDefaultOptions.words[side][kOptComputerControlled], want)
                << c.name << " side " << side;
            EXPECT_EQ(gGameState.options.words[side][kOptComputerControlled], want)
                << c.name << " side " << side;
            EXPECT_EQ(gGameState.computerSide[side], want) << c.name << " side " << side;
            // The rules ask the game's own copy.
            EXPECT_EQ(IsSideComputerControlled(side), want != 0) << c.name << " side " << side;
        }
        // No side but the two is ever the computer's, whatever the other
        // option words hold.
        int32_t& neutral = gGameState.options.words[0][kOptComputerControlled];
        const int32_t kept = neutral;
        neutral = 1;
        EXPECT_FALSE(IsSideComputerControlled(0)) << c.name;
        EXPECT_FALSE(IsSideComputerControlled(3)) << c.name;
        EXPECT_FALSE(IsSideComputerControlled(-1)) << c.name;
        neutral = kept;
        // The difficulty percentages stay as they were.
        EXPECT_EQ(gDefaultOptions.words[1][kOptLogisticsLevel], 123) << c.name;
    }
}

TEST(ComputerSides, UnknownNamesAreRefused) {
    for (const char* name : std::initializer_list<const char*>{"", "Both", "all", "axis ", nullptr}) {
        ComputerSides_e sides = ComputerSides_e::Soviet;
        EXPECT_FALSE(ParseComputerSides(name, &sides)) << (name ? name : "null");
        EXPECT_EQ(sides, ComputerSides_e::Soviet);
    }
}

} // namespace
