// The Leaders tab's edits: ranks by nation, the eight ratings, the command
// restrictions with their names, the availability dates and the four
// promotions, each at its limits and outside.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/leaders/leader_edits.h"
#include "engine/text/utf.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

// These are slots in gLeaders, not nation codes. SetUp gives each slot its nation, and the other
// slots stay zeroed.
constexpr int kGerman = 21, kSoviet = 22;

class LeaderEdits : public ::testing::Test {
  protected:
    // Tests with a table of cases call this again for each row, so one row's stored value can't
    // pass for the next row's result. Everything but nation and rank is left at 0, which the
    // promotion tests read as an empty row.
    void SetUp() override {
        ClearScenarioData();
        std::memset(gLeaders, 0, sizeof gLeaders);
        gLeaders[kGerman].nat = kNationGermany;
        // Ranks 11 and 26 are entry 1 of their nations' lists, which begin at 10 for Germany and
        // 25 for the Soviets.
        gLeaders[kGerman].rank = 11;
        gLeaders[kSoviet].nat = kNationSoviet;
        gLeaders[kSoviet].rank = 26;
    }
    void TearDown() override { std::memset(gLeaders, 0, sizeof gLeaders); }
};

// An entry is an offset from the nation's first rank code, so entry 3 gives 10 + 3 = 13 for the
// German and 25 + 3 = 28 for the Soviet. Only entries 0 to 4 are taken; 5 and -1 return false and
// leave the starting rank.
TEST_F(LeaderEdits, RankEntryStoresTheNationsCode) {
    const struct {
        int leader, entry, rank;
    } cases[] = {
        {kSoviet, 3, 28}, {kGerman, 3, 13}, {kSoviet, 0, 25}, {kGerman, 0, 10},  {kSoviet, 4, 29},
        {kGerman, 4, 14}, {kSoviet, 5, 26}, {kGerman, 5, 11}, {kGerman, -1, 11},
    };
    for (const auto& t : cases) {
        SetUp();
        EXPECT_EQ(SetLeaderRankEntry(t.leader, t.entry), t.entry >= 0 && t.entry <= 4);
        EXPECT_EQ(int(gLeaders[t.leader].rank), t.rank) << t.leader << " entry " << t.entry;
    }
}

TEST_F(LeaderEdits, RatingsAreBytesAndOthersAreRefused) {
    for (int r = 0; r < kLeaderRatingCount; ++r) {
        const auto rating = LeaderRating_e(r);
        for (int v : {0, 255}) {
            EXPECT_TRUE(SetLeaderRating(kGerman, rating, v));
            EXPECT_EQ(LeaderRating(kGerman, rating), v) << r;
        }
        SetLeaderRating(kGerman, rating, 60);
        // Cut to a byte, 256 would become 0 and -1 would become 255, so the setter has to compare
        // the full int before storing. The 60 written above proves that a refusal leaves the old
        // rating.
        for (int v : {256, -1, 1000}) {
            EXPECT_FALSE(SetLeaderRating(kGerman, rating, v));
            EXPECT_EQ(LeaderRating(kGerman, rating), 60) << r << " " << v;
        }
    }
    // Each rating writes its own field.
    SetLeaderRating(kSoviet, kRatingInfantry, 71);
    // Two different values are used so that a mix-up between neighbouring ratings would show.
    SetLeaderRating(kSoviet, kRatingMech, 72);
    EXPECT_EQ(gLeaders[kSoviet].land, 71);
    EXPECT_EQ(gLeaders[kSoviet].armor, 72);
    // The value 5 is in range, so the refusal comes from the leader index, which is one past the
    // last slot.
    EXPECT_FALSE(SetLeaderRating(kMaxLeaders, kRatingAir, 5));
}

TEST_F(LeaderEdits, RestrictionsAndTheirNames) {
    EXPECT_TRUE(SetLeaderRestriction(kGerman, 5));
    EXPECT_EQ(gLeaders[kGerman].special, 5);
    EXPECT_FALSE(SetLeaderRestriction(kGerman, 6));
    EXPECT_FALSE(SetLeaderRestriction(kGerman, -1));
    EXPECT_EQ(gLeaders[kGerman].special, 5);
    // The command restriction is stored as entered, within its byte.
    EXPECT_TRUE(SetLeaderMaxCommand(kGerman, 7));
    EXPECT_EQ(gLeaders[kGerman].maxCmd, 7);
    EXPECT_FALSE(SetLeaderMaxCommand(kGerman, 256));
    EXPECT_EQ(gLeaders[kGerman].maxCmd, 7);

    // Codes with a name show it, and others fall back to their digits, as 9 does here.
    EXPECT_EQ(EngUtf16ToUtf8(LeaderRestrictionText(2)), "Air and Ground");
    EXPECT_EQ(EngUtf16ToUtf8(LeaderRestrictionText(9)), "9");
    // The same command code reads differently by nation: 1 is a Front for the Soviets and an Army
    // Group for Germany.
    EXPECT_EQ(EngUtf16ToUtf8(LeaderMaxCommandText(kNationSoviet, 1)), "Front");
    EXPECT_EQ(EngUtf16ToUtf8(LeaderMaxCommandText(kNationGermany, 1)), "Army Group");
    EXPECT_EQ(EngUtf16ToUtf8(LeaderMaxCommandText(kNationGermany, 2)), "High Command");
    EXPECT_EQ(EngUtf16ToUtf8(LeaderMaxCommandText(kNationGermany, 7)), "7");
}

TEST_F(LeaderEdits, AvailabilityNeedsAValidYearAndMonth) {
    const struct {
        bool last;
        int year, month;
        bool stored;
    } cases[] = {{false, 1941, 1, true},  {false, 1945, 12, true}, {true, 1943, 6, true},
                 {false, 1940, 5, false}, {false, 1946, 5, false}, {false, 1942, 13, false},
                 {true, 1942, 0, false}};
    for (const auto& t : cases) {
        SetUp();
        Leader_s& l = gLeaders[kGerman];
        // Both dates start at March 1942, so a refused answer and a write to the wrong date can
        // each be told from a correct store.
        l.availYear = l.lastYear = 1942;
        l.availMonth = l.lastMonth = 3;
        EXPECT_EQ(SetLeaderAvailable(kGerman, t.last, t.year, t.month), t.stored);
        const int year = t.last ? l.lastYear : l.availYear, month = t.last ? l.lastMonth : l.availMonth;
        EXPECT_EQ(year, t.stored ? t.year : 1942) << t.year << "/" << t.month;
        EXPECT_EQ(month, t.stored ? t.month : 3) << t.year << "/" << t.month;
        EXPECT_EQ(t.last ? l.availYear : l.lastYear, 1942) << "the other date stays";
    }
}

TEST_F(LeaderEdits, PromotionRowsOpenInTurn) {
    EXPECT_TRUE(PromotionRowEditable(kGerman, 0));
    for (int row : {1, 2, 3})
        EXPECT_FALSE(PromotionRowEditable(kGerman, row)) << row;
    // Row 1 is refused although its date and rank are good, because row 0 is still empty. Filling
    // row 0 opens row 1 but not row 2.
    EXPECT_FALSE(SetLeaderPromotion(kGerman, 1, 1942, 5, 1, 2));
    EXPECT_EQ(gLeaders[kGerman].promo[1].year, 0);

    EXPECT_TRUE(SetLeaderPromotion(kGerman, 0, 1942, 5, 1, 2));
    EXPECT_TRUE(PromotionRowEditable(kGerman, 1));
    EXPECT_FALSE(PromotionRowEditable(kGerman, 2));
    EXPECT_FALSE(PromotionRowEditable(kGerman, 4));
    const LeaderPromo_s& p = gLeaders[kGerman].promo[0];
    EXPECT_EQ(p.year, 1942);
    EXPECT_EQ(p.month, 5);
    EXPECT_EQ(p.day, 1);
    // The rank argument is an entry of the nation's list, as in SetLeaderRankEntry, and is stored
    // as its code: 10 + 2 = 12.
    EXPECT_EQ(p.rank, 12);
    EXPECT_TRUE(SetLeaderPromotion(kSoviet, 0, 1944, 2, 29, 4));
    EXPECT_EQ(gLeaders[kSoviet].promo[0].rank, 29);
}

TEST_F(LeaderEdits, AnInvalidPromotionAnswerStoresNothing) {
    const struct {
        const char* what;
        int year, month, day, rank;
    } cases[] = {{"31 February", 1942, 2, 31, 1}, {"29 February 1943", 1943, 2, 29, 1},
                 {"31 April", 1942, 4, 31, 1},    {"day 0", 1942, 4, 0, 1},
                 {"year 1940", 1940, 4, 1, 1},    {"month 13", 1942, 13, 1, 1},
                 {"rank 5", 1942, 4, 1, 5},       {"rank -1", 1942, 4, 1, -1}};
    for (const auto& t : cases) {
        SetUp();
        // Row 0 is open from the start, so each refusal is due to the answer itself. The date
        // fields staying 0 shows that checking comes before any write, with no half-stored date
        // such as a good year beside a bad day.
        EXPECT_FALSE(SetLeaderPromotion(kGerman, 0, t.year, t.month, t.day, t.rank)) << t.what;
        const LeaderPromo_s& p = gLeaders[kGerman].promo[0];
        EXPECT_EQ(p.year, 0) << t.what;
        EXPECT_EQ(p.month, 0) << t.what;
        EXPECT_EQ(p.day, 0) << t.what;
    }
    EXPECT_FALSE(PromotionDayValid(1942, 2, 31));
    EXPECT_TRUE(PromotionDayValid(1944, 2, 29));
    EXPECT_TRUE(PromotionDayValid(1942, 12, 31));
}

} // namespace
