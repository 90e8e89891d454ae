// The chance that at least one of several independent events happens, and
// the element category and softness tables.
#include "ground/probability.h"

#include <gtest/gtest.h>

#include "ground/battle/combat_class_table.h"

namespace {

// Checks that independent chances combine as one minus the product of the misses, and that element
// codes and classes map to the right group and softness, through direct calls that share no state.
TEST(CombineProbabilities, AtLeastOneOfTheRange) {
    const double p[] = {0.5, 0.25, 0.1, 1.0};
    // The second argument is the end index, exclusive, and the third the index to begin at: (p, 3,
    // 1) takes 0.25 and 0.1, so 1 - 0.75 * 0.9 = 0.325.
    EXPECT_DOUBLE_EQ(CombineProbabilities(p, 3, 0), 1 - 0.5 * 0.75 * 0.9);
    EXPECT_DOUBLE_EQ(CombineProbabilities(p, 3, 1), 1 - 0.75 * 0.9);
    EXPECT_DOUBLE_EQ(CombineProbabilities(p, 1, 0), 0.5);
    EXPECT_DOUBLE_EQ(CombineProbabilities(p, 4, 0), 1.0);
    // An empty or reversed range answers exactly 0.
    EXPECT_EQ(CombineProbabilities(p, 0, 0), 0.0);
    EXPECT_EQ(CombineProbabilities(p, 2, 2), 0.0);
    EXPECT_EQ(CombineProbabilities(p, 2, 5), 0.0);
    EXPECT_EQ(CombineProbabilities(nullptr, 2, 0), 0.0);
}

TEST(ElementTables, CategoriesAndSoftness) {
    struct Case {
        int code, group;
    } cases[] = {{8, 1},   {42, 2},  {46, 3},  {67, 4},  {44, 5},  {27, 6},  {28, 7},  {37, 8},
                 {45, 9},  {53, 10}, {58, 11}, {41, 12}, {73, 13}, {29, 14}, {56, 15}, {59, 16},
                 {72, 17}, {3, 0},   {99, 0},  {119, 0}, {120, 0}, {-5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetElementTypeGroup(c.code), c.group) << c.code;
    for (int cls = 0; cls <= 9; ++cls)
        EXPECT_EQ(IsSoftElementClass(cls), cls != 3 && cls != 7 && cls != 8 && cls != 9) << cls;
}

} // namespace
