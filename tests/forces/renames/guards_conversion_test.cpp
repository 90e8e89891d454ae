// Soviet units turning Guards: the win test, the date gate, a division and
// the member divisions of a corps converting, the yearly share limits and
// the flag kept in step with the names.
#include "forces/renames/guards_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"

namespace {

// Calling rfind with position 0 matches only at the beginning of the text, so a message may go on
// after the given words and still count.
int CountGuardsEvents(const std::u16string& start) {
    int n = 0;
    for (const EventMsg_s& m : gEventMsgs)
        n += m.category != 0 && std::u16string(m.text).rfind(start, 0) == 0;
    return n;
}

// The OB types come in pairs whose suffixes differ by the word Guards, and a converted unit moves
// from the plain type to its partner. The random streams are reseeded for each test, because the
// win test includes a draw.
class GuardsConversion : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, rifle = 0, guardsRifle = 0, corps = 0, guardsCorps = 0, brigade = 0;
    int nextY = 12;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1941, 9, 4);
        w.Turn(12, 200);
        w.SideToMove(2);
        // The start year in two digits, in step with the 1941 date set above.
        gGameState.startYear2 = 41;
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 12, .men = 10});
        rifle = w.AddObType({.suffix = "Rifle Division", .nat = 12, .toe = {{squad, 9}}});
        guardsRifle = w.AddObType({.suffix = "Guards Rifle Division", .nat = 12, .toe = {{squad, 9}}});
        corps = w.AddObType({.suffix = "Rifle Corps", .nat = 12, .toe = {{squad, 27}}});
        guardsCorps = w.AddObType({.suffix = "Guards Rifle Corps", .nat = 12, .toe = {{squad, 27}}});
        // This type has no Guards partner in the fixture.
        brigade = w.AddObType({.suffix = "Tank Brigade", .type = 1, .nat = 12, .toe = {{squad, 3}}});
        nextY = 12;
        // The streams have to exist before they can be seeded.
        CreateRandomStreams();
        SeedAllRandom(2);
        ClearEventMessages(true);
    }
    // A type of 0 stands for the rifle division. Corps are made with this helper too, by passing
    // their type. Each call moves one row down, so no two units of a test share a hex.
    int Division(const char* name, int won, int lost, int type = 0) {
        const int id =
            w.AddUnit({.name = name, .nat = 12, .x = 40, .y = nextY++, .obType = type ? type : rifle});
        gUnits[id].won = won;
        gUnits[id].lost = lost;
        return id;
    }
};

TEST_F(GuardsConversion, TheWinTestNeedsMoreThanNineAndFewerLossesWhateverTheDraw) {
    struct Case_s {
        int won, lost, bonus, threshold;
        bool passes;
    };
    // Scores of threshold + 7 or more pass any draw below 8; a score of 9 or
    // less, or losses + 2 reaching the score, fail any draw.
    const Case_s cases[] = {
        {14, 13, 2, 8, true}, {14, 14, 2, 8, false}, {7, 0, 2, 8, false},
        {8, 9, 2, 8, false},  {30, 2, 3, 15, true},  {2, 0, 3, 12, false},
    };
    // Its own record stays at 0 wins and 0 losses; the figures to be judged are passed as
    // arguments.
    const int unit = Division("1st", 0, 0);
    // The score is wins plus bonus. In the first case 14 + 2 = 16 reaches 8 + 7 = 15 and beats 13
    // + 2 = 15; with 14 losses it only ties at 16 and fails. In the third case 7 + 2 = 9 stops at
    // the floor despite no losses. Twenty trials let the draw vary.
    for (const Case_s& c : cases)
        for (int trial = 0; trial < 20; ++trial)
            EXPECT_EQ(PassesGuardsWinTest(unit, c.won, c.lost, c.bonus, c.threshold), c.passes)
                << c.won << " " << c.lost;
}

TEST_F(GuardsConversion, ARifleDivisionWithTwelveWinsTurnsGuardsFromSeptember1941Only) {
    w.Date(1941, 8, 28);
    const int div = Division("12th", 12, 2);
    Division("1st", 0, 0);
    ConvertToGuards();
    // The record is already good enough in August, so only the date holds the division back.
    EXPECT_EQ(gUnits[div].guards, 0);
    EXPECT_EQ(gUnits[div].type, rifle);
    w.Date(1941, 9, 4);
    ConvertToGuards();
    EXPECT_EQ(gUnits[div].guards, 1);
    EXPECT_EQ(gUnits[div].type, guardsRifle);
    // The new number is the first free one among the Guards, not the old 12. The ordinary 1st
    // Rifle Division does not block it, as numbers are counted for each type separately.
    EXPECT_EQ(UnitFullName(div), "1st Guards Rifle Division");
    EXPECT_EQ(CountGuardsEvents(u"12th Rifle Division was renamed 1st Guards Rifle Division"), 1);
}

TEST_F(GuardsConversion, ACorpsTurnsGuardsInTheStepThatMakesItsSecondMemberGuards) {
    // The corps has no wins of its own, so only its members can bring about its conversion.
    const int c = Division("7th", 0, 0, corps);
    Unit_s& u = gUnits[c];
    // The members are not units of their own: the corps record holds their number, wins and Guards
    // flag by place. They start as the 20th, 21st and 22nd Divisions.
    for (int k = 0; k < 3; ++k) {
        u.divn[k] = int16_t(20 + k);
        u.divWon[k] = 30;
    }
    u.divWon[2] = 0; // the third has not won enough
    // Enough rifle divisions on the map that two new Guards stay under the
    // share limit of 1941 is not asked here: the share of the scratch
    // division's kind counts the corps' own division places.
    for (int i = 0; i < 40; ++i)
        Division("x", 0, 0);
    w.Date(1942, 1, 8);
    ConvertToGuards();
    EXPECT_EQ(u.divGds[0], 1);
    EXPECT_EQ(u.divGds[1], 1);
    EXPECT_EQ(u.divGds[2], 0);
    EXPECT_EQ(u.guards, 1);
    EXPECT_EQ(u.type, guardsCorps);
    EXPECT_EQ(
        CountGuardsEvents(u"20th Rifle Division was renamed 1st Guards Rifle Division (7th Rifle Corps)"), 1);
    // The message still names the 7th Rifle Corps, so the corps takes its Guards name only after
    // its second member has been converted.
    EXPECT_EQ(
        CountGuardsEvents(u"21st Rifle Division was renamed 2nd Guards Rifle Division (7th Rifle Corps)"), 1);
    EXPECT_EQ(CountGuardsEvents(u"7th Rifle Corps was renamed 1st Guards Rifle Corps"), 1);
    // The places now hold the new Guards numbers in place of 20 and 21.
    EXPECT_EQ(u.divn[0], 1);
    EXPECT_EQ(u.divn[1], 2);
    EXPECT_EQ(gUnits[8191].type, 0) << "the stand-in record is cleared";
}

TEST_F(GuardsConversion, TheShareLimitOfTenPercentHoldsInJune1942AndSeventeenFromJuly) {
    // 3 Guards among 25 divisions of the type: 12 percent.
    const int candidate = Division("30th", 20, 0);
    // The name needs the word Guards as well as the flag. The step clears a flag that the name
    // does not bear out, and the share would then be lower than the test intends.
    for (int i = 0; i < 3; ++i)
        gUnits[Division((std::to_string(40 + i) + "th Guards").c_str(), 0, 0)].guards = 1;
    // 21 ordinary divisions, the 3 Guards and the candidate make 25, and 3 / 25 is 12 percent:
    // over the limit of 10 in June, under the 17 of July.
    for (int i = 0; i < 21; ++i)
        Division((std::to_string(50 + i) + "th").c_str(), 0, 0);
    w.Date(1942, 6, 25);
    // The candidate has 20 wins and no losses, so the share limit is what refuses it here.
    ConvertToGuards();
    EXPECT_EQ(gUnits[candidate].guards, 0);
    w.Date(1942, 7, 2);
    ConvertToGuards();
    EXPECT_EQ(gUnits[candidate].guards, 1);
    EXPECT_EQ(gUnits[candidate].type, guardsRifle);
}

TEST_F(GuardsConversion, AFlagWithoutAGuardsNameIsClearedAndComesBackOnlyWithAGuardsTypeAndNumber) {
    const int numbered = Division("9th", 0, 0);
    const int unnumbered = Division("Lenin", 0, 0);
    gUnits[numbered].guards = 1;
    gUnits[unnumbered].guards = 1;
    for (int i = 0; i < 12; ++i) // the kind's Guards share stays low
        Division("reserve", 0, 0);
    // The 9th has no wins, so it does not become Guards through the win test. Its flag is cleared
    // and set again within this one call, and the trace of that is the new type and the number 1.
    // "Lenin" has no number to exchange and stays cleared.
    ConvertToGuards();
    EXPECT_EQ(gUnits[numbered].guards, 1);
    EXPECT_EQ(gUnits[numbered].type, guardsRifle);
    EXPECT_EQ(UnitFullName(numbered), "1st Guards Rifle Division");
    EXPECT_EQ(gUnits[unnumbered].guards, 0);
    EXPECT_EQ(gUnits[unnumbered].type, rifle);
}

TEST_F(GuardsConversion, TheYearlyWinBonusFollowsTheStartYearOptions) {
    struct Case_s {
        int year, month;
        int reducedBlizzard, sovietBonus;
        int bonus, shareLimit;
    };
    // Without options the bonus falls from 3 to 2 to 1 over the years. Reduced blizzard alone
    // lifts 1941 from 3 to 5; both options together lift March 1942 from 2 to 5 but March 1943
    // only from 1 to 2. The share limits stay the same under either option.
    const Case_s cases[] = {
        {1941, 9, 0, 0, 3, 5}, {1942, 6, 0, 0, 2, 10}, {1942, 7, 0, 0, 2, 17}, {1943, 1, 0, 0, 1, 25},
        {1941, 9, 1, 0, 5, 5}, {1942, 3, 1, 2, 5, 10}, {1943, 3, 1, 2, 2, 25}, {1947, 3, 0, 0, 1, 30},
    };
    for (const Case_s& c : cases) {
        w.Date(c.year, c.month, 1);
        // Both options are written for each case, so none carries over from the row before.
        gGameState.options.words[kOptionBlockGlobal][kOptReducedBlizzard] = c.reducedBlizzard;
        gGameState.options.words[kOptionBlockGlobal][kOptSovietBonus] = c.sovietBonus;
        const GuardsYear_s y = GetGuardsYear();
        EXPECT_EQ(y.winBonus, c.bonus) << c.year << "-" << c.month;
        EXPECT_EQ(y.shareLimit, c.shareLimit) << c.year << "-" << c.month;
    }
}

// The step keeps each unit's share facts between the units it converts; it
// must convert exactly as counting every share over the whole table does,
// also when the share limits bind and each conversion moves the next share.
TEST_F(GuardsConversion, KeptSharesConvertAsTheWholeTableScanOverSeeds) {
    const int mountain = w.AddObType({.suffix = "Mountain Division", .nat = 12, .toe = {{squad, 9}}});
    w.AddObType({.suffix = "Guards Mountain Division", .nat = 12, .toe = {{squad, 9}}});
    const int mountainCorps = w.AddObType({.suffix = "Mountain Corps", .nat = 12, .toe = {{squad, 27}}});
    // The rifle division is listed three times to make it the most frequent kind, which gives its
    // share enough units to work with.
    const int kinds[] = {rifle, rifle, rifle, corps, guardsRifle, mountain, mountainCorps, brigade};
    const int firstUnit = gUnitCount;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        // A generator apart from the game's own streams, so building the table uses up none of the
        // draws that the step will make.
        std::mt19937 pick(seed);
        const auto below = [&pick](int n) { return int(pick() % uint32_t(n)); };
        // A fresh table each seed: the units of the last one are removed.
        for (int id = firstUnit; id < kMaxUnits; ++id)
            gUnits[id] = Unit_s{};
        // The count goes back together with the records, so new units get the same ids for each
        // seed.
        gUnitCount = firstUnit;
        nextY = 12;
        for (int i = 0; i < 120; ++i) {
            const int type = kinds[below(std::size(kinds))];
            const int id =
                Division((std::to_string(1 + below(300)) + "th").c_str(), below(30), below(6), type);
            Unit_s& u = gUnits[id];
            // About one unit in twenty carries a flag that its name may not bear out, which brings
            // the clearing of flags into the comparison.
            if (below(20) == 0) u.guards = 1;
            if (type == corps || type == mountainCorps)
                for (int k = 0; k < 3; ++k) {
                    // About a quarter of the places get the number 0, so corps with gaps among
                    // their members are covered.
                    u.divn[k] = int16_t(below(4) == 0 ? 0 : 1 + below(200));
                    u.divWon[k] = int16_t(below(30));
                    u.divGds[k] = uint8_t(below(5) == 0);
                }
        }
        w.Date(1942, seed % 2 ? 3 : 8, 5); // share limits of 10 and 17 percent

        // Taken once the table is complete; both versions start from this same copy.
        const std::vector<Unit_s> start(gUnits, gUnits + kMaxUnits);
        // Restores the units, the random seed and the empty message list before the step, since a
        // difference in any of them could change the outcome. The result is returned as a copy,
        // because the next run overwrites gUnits.
        const auto run = [&](void (*step)()) {
            std::copy(start.begin(), start.end(), gUnits);
            SeedAllRandom(seed);
            ClearEventMessages(true);
            step();
            std::vector<std::u16string> texts;
            for (const EventMsg_s& m : gEventMsgs)
                if (m.category != 0) texts.emplace_back(m.text);
            return std::pair(std::vector<Unit_s>(gUnits, gUnits + kMaxUnits), texts);
        };
        const auto plain = run(ConvertToGuardsScanningEachShare);
        const auto kept = run(ConvertToGuards);
        // Two runs that convert nothing would agree as well, so at least 4 messages are required
        // before the comparison counts.
        ASSERT_GT(plain.second.size(), 3u) << "seed " << seed << ": the step converts units";
        EXPECT_EQ(kept.second, plain.second) << "seed " << seed;
        // Compares whole records byte by byte, so a difference in any field is found, not only in
        // the Guards flag or type. The first one ends the test and names the seed and unit.
        for (int id = 1; id < kMaxUnits; ++id)
            ASSERT_EQ(std::memcmp(&kept.first[size_t(id)], &plain.first[size_t(id)], sizeof(Unit_s)), 0)
                << "seed " << seed << " unit " << id << " " << UnitFullName(id);
    }
}

} // namespace
