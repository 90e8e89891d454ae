#include "state/records/air_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AirNames, EveryRankHasATitleAndRow75IsEmpty) {
    for (int row = 0; row < kNoRankTitle; ++row) {
        EXPECT_GT(std::strlen(gRankTitles[row]), 0u) << "row " << row;
        EXPECT_LT(std::strlen(gRankTitles[row]), size_t(kRankTitleWidth)) << "row " << row;
    }
    EXPECT_STREQ(gRankTitles[kNoRankTitle], "");
}

// Spot checks at the group boundaries catch a title dropped or doubled, which
// would shift every later group.
TEST(AirNames, GroupsStandInTheirOrder) {
    struct Case {
        int row;
        const char* title;
    } const cases[] = {
        {0, "Generalmajor"},
        {4, "Generalfeldmarschall"},
        {7, "General der Flieger"},
        {10, "SS-Brigadefuehrer"},
        {14, "Reichsfuehrer-SS"},
        {15, "Eversti"},
        {24, "Marsalkka"},
        {25, "Generale di Brigata"},
        {34, "Maresciallo dell'Aria"},
        {35, "General de Brigada"},
        {40, "Comandor"},
        {44, "Maresal de Aviatie"},
        {45, "Ezredes"},
        {54, "Tabornagy"},
        {55, "Plukovnik"},
        {64, "General I. Triedy"},
        {65, "General-Maior"},
        {69, "Marshal Sovetskogo Soiuza"},
        {70, "General-Maior Aviatsii"},
        {73, "Marshal Aviatsii"},
        {74, "Marshal Sovetskogo Soiuza"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(gRankTitles[c.row], c.title) << "row " << c.row;
}

TEST(AirNames, RowOutsideTheTableReadsEmpty) {
    EXPECT_STREQ(RankTitle(-1), "");
    EXPECT_STREQ(RankTitle(kRankTitleCount), "");
    EXPECT_STREQ(RankTitle(1 << 20), "");
    EXPECT_STREQ(RankTitle(2), "General");
}

} // namespace

namespace {

// The short forms stand row for row beside the titles: a form dropped or
// doubled shows at the group boundaries.
TEST(AirNames, ShortTitlesStandBesideTheirTitles) {
    for (int row = 0; row < kNoRankTitle; ++row) {
        EXPECT_GT(std::strlen(gShortRankTitles[row]), 0u) << "row " << row;
        EXPECT_LE(std::strlen(gShortRankTitles[row]), 5u) << "row " << row;
    }
    EXPECT_STREQ(gShortRankTitles[kNoRankTitle], "");
    struct Case {
        int row;
        const char* form;
    } const cases[] = {
        {4, "GFM"}, {7, "GdF"},  {13, "OSGF"}, {19, "MAR"}, {32, "GdS"}, {40, "C"},
        {47, "AN"}, {56, "GII"}, {63, "GI"},   {68, "GA"},  {73, "MA"},  {74, "MAR"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(gShortRankTitles[c.row], c.form) << "row " << c.row;
    EXPECT_STREQ(ShortRankTitle(-1), "");
    EXPECT_STREQ(ShortRankTitle(kRankTitleCount), "");
}

} // namespace
