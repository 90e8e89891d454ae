#include "state/records/air_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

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
    EXPECT_STREQ(ShortRankTitle(-1), "");
    EXPECT_STREQ(ShortRankTitle(kRankTitleCount), "");
}

// The short forms stand beside their full titles: each row's short form is
// checked at the group boundaries and where the groups differ from a plain
// copy (air forces, SS, the Slovak doubled ranks).
TEST(AirNames, ShortFormsFollowTheirTitles) {
    struct Case {
        int row;
        const char* full;
        const char* shortForm;
    } const cases[] = {
        {0, "Generalmajor", "GM"},
        {4, "Generalfeldmarschall", "GFM"},
        {7, "General der Flieger", "GdF"},
        {13, "SS-Oberstgruppenfuehrer", "OSGF"},
        {14, "Reichsfuehrer-SS", "RF"},
        {22, "Kenraaliluutnantti", "KL"},
        {32, "Generale di Squadra Aerea", "GdS"},
        {40, "Comandor", "C"},
        {44, "Maresal de Aviatie", "MAR"},
        {47, "Altabornagy", "AN"},
        {57, "General II. Triedy", "GII"},
        {64, "General I. Triedy", "GI"},
        {68, "General Armii", "GA"},
        {73, "Marshal Aviatsii", "MA"},
        {74, "Marshal Sovetskogo Soiuza", "MAR"},
    };
    // Rows whose full title the table above leaves unchecked.
    for (const auto& [row, form] : {std::pair{19, "MAR"}, {56, "GII"}, {63, "GI"}})
        EXPECT_STREQ(ShortRankTitle(row), form) << "row " << row;
    for (const Case& c : cases) {
        EXPECT_STREQ(RankTitle(c.row), c.full) << "row " << c.row;
        EXPECT_STREQ(ShortRankTitle(c.row), c.shortForm) << "row " << c.row;
    }
    for (int row = 0; row < kNoRankTitle; ++row) {
        EXPECT_GT(std::strlen(gShortRankTitles[row]), 0u) << row;
        EXPECT_LE(std::strlen(gShortRankTitles[row]), 5u) << row;
    }
    EXPECT_STREQ(gShortRankTitles[kNoRankTitle], "");
}

} // namespace
