// The options of a challenge: the packed text, what a packed text from the
// service may put into the defaults, and the clicks of the options page.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "server/screens/server_screens.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"

namespace challenge_options_test {

constexpr int A = kOptionBlockAxis, S = kOptionBlockSoviet, G = kOptionBlockGlobal;

// Finds a row by its word and its widget together. When there is none it records a failure and
// returns row 0, which keeps the caller's index valid while the test goes on.
int RowOf(int index, int widget) {
    for (int r = 0; r < kOptionDefRoom; ++r)
        if (gOptionDefs[r].widget == widget && gOptionDefs[r].index == index) return r;
    ADD_FAILURE() << "no row for word " << index;
    return 0;
}
// The id of a clickable value: side 1 is the Axis and side 2 the Soviet. Values that belong to
// neither side use side 1.
int Cell(int index, int widget, int side) {
    return OptionValueElementId(RowOf(index, widget), side);
}
int Label(int index, int widget) {
    return kOptionLabelElementBase + RowOf(index, widget);
}

// Takes the place of the number box. Number is static so that it can be set as the hook without an
// object, which is why its queue and its log are static too and have to be cleared for each test.
struct Answers_s {
    static inline std::deque<int32_t> numbers; // INT32_MIN cancels
    static inline std::vector<std::u16string> prompts;
    static bool Number(const char16_t* prompt, int32_t* value) {
        // Logged before the answer is looked at, so a cancelled box counts as a prompt as well.
        prompts.push_back(prompt);
        // An empty queue also cancels, so a prompt the test didn't plan for stores nothing. On a
        // cancel, value is left untouched.
        if (numbers.empty() || numbers.front() == INT32_MIN) {
            if (!numbers.empty()) numbers.pop_front();
            return false;
        }
        *value = numbers.front();
        numbers.pop_front();
        return true;
    }
};

// The options live in globals, so the fixture saves them, gives each test the challenge defaults
// and puts the saved ones back afterwards.
class ChallengeOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        savedDefaults = gDefaultOptions;
        savedGame = gGameState.options;
        gDefaultOptions = GameOptions_s{};
        gGameState.options = GameOptions_s{};
        ResetChallengeOptions();
        // ResetChallengeOptions leaves Movement FoW alone, so a known start needs it cleared by
        // hand. The same holds for tests that reset halfway through.
        gDefaultOptions.words[A][kOptMovementFow] = gDefaultOptions.words[S][kOptMovementFow] = 0;
        gServerChallenge2Screen.viewOnly = 0;
        Answers_s::numbers.clear();
        Answers_s::prompts.clear();
        gPromptNumberHook = Answers_s::Number;
    }
    void TearDown() override {
        gPromptNumberHook = nullptr;
        gDefaultOptions = savedDefaults;
        gGameState.options = savedGame;
        gServerChallenge2Screen.viewOnly = 0;
    }
    // Returns a reference, so tests use it both to set a word and to read it.
    static int32_t& W(int block, int word) { return gDefaultOptions.words[block][word]; }
    // Gives null when the row isn't on the page at present. The pointer leads into the vector
    // passed in, so with a temporary vector it may only be compared with null.
    static const ChallengeOptionRow_s* Row(const std::vector<ChallengeOptionRow_s>& rows, int index,
                                           int widget) {
        const int r = RowOf(index, widget);
        for (const ChallengeOptionRow_s& row : rows)
            if (row.row == r) return &row;
        return nullptr;
    }
    GameOptions_s savedDefaults{}, savedGame{};
};

TEST_F(ChallengeOptions, TheDefaultsPackToTwentyNumbersInTheServicesOrder) {
    // Eight numbers for the Axis, eight for the Soviet, then four global ones. Each side gives fog
    // of war, movement fog, HQ support lock, morale, fort, logistics, transport and admin. The
    // last four are difficulty, weather, blizzard and Soviet bonus.
    EXPECT_EQ(PackGameOptions(), "0 0 0 100 100 100 100 100 0 0 0 100 100 100 100 100 1 1 0 0");

    // Each word in its own place: a distinct value per position.
    W(A, kOptFogOfWar) = 1;
    W(A, kOptLockHqSupport) = 1;
    // The percentages lie between 25 and 400, so the bounds applied on unpacking don't change them
    // and the round trip below can be exact.
    W(A, kOptMoraleLevel) = 101;
    W(A, kOptFortLevel) = 102;
    W(A, kOptLogisticsLevel) = 103;
    W(A, kOptTransportLevel) = 104;
    W(A, kOptAdminLevel) = 105;
    W(S, kOptMovementFow) = 1;
    W(S, kOptMoraleLevel) = 201;
    W(S, kOptFortLevel) = 202;
    W(S, kOptLogisticsLevel) = 203;
    W(S, kOptTransportLevel) = 204;
    W(S, kOptAdminLevel) = 205;
    W(G, kOptDifficulty) = -1;
    W(G, kOptNonRandomWeather) = 0;
    W(G, kOptReducedBlizzard) = 1;
    W(G, kOptSovietBonus) = 2;
    const std::string packed = PackGameOptions();
    EXPECT_EQ(packed, "1 0 1 101 102 103 104 105 0 1 0 201 202 203 204 205 -1 0 1 2");

    // Read back into fresh defaults: the same 20 words.
    const GameOptions_s set = gDefaultOptions;
    ResetChallengeOptions();
    UnpackGameOptions(packed);
    EXPECT_EQ(PackGameOptions(), packed);
    // Compares every word of every block, which also shows that unpacking leaves the words outside
    // the text alone.
    for (int b = 0; b < kOptionBlocks; ++b)
        for (int w = 0; w < kOptionWordsPerBlock; ++w)
            EXPECT_EQ(gDefaultOptions.words[b][w], set.words[b][w]) << "block " << b << " word " << w;
}

// Each value of a packed text from the service is kept within what the
// options page allows its word.
TEST_F(ChallengeOptions, UnpackedValuesAreKeptWithinThePagesBounds) {
    struct Case_s {
        int position; // 0-based in the packed text
        // Wider than the stored word on purpose. 4000000000 cut to 32 bits would be -294967296 and
        // end at the lower bound 1; the expected result is the upper bound 400.
        long long given;
        int block, word;
        int32_t stored;
    };
    // Percentages are kept within 25 to 400, except the fort level, which may go down to 1.
    // Switches take 0 or 1, the difficulty -1 to 4 and the Soviet bonus 0 to 2. Position 12 is the
    // Soviet fort level: eight Axis numbers, then the fifth of the Soviet's.
    const Case_s cases[] = {
        {3, 500, A, kOptMoraleLevel, 400},
        {3, 10, A, kOptMoraleLevel, 25},
        {4, 0, A, kOptFortLevel, 1},
        {4, 401, A, kOptFortLevel, 400},
        {5, 24, A, kOptLogisticsLevel, 25},
        {15, -7, S, kOptAdminLevel, 25},
        {0, 3, A, kOptFogOfWar, 1},
        {9, -1, S, kOptMovementFow, 0},
        {16, 9, G, kOptDifficulty, 4},
        {16, -5, G, kOptDifficulty, -1},
        {16, -1, G, kOptDifficulty, -1},
        {17, 2, G, kOptNonRandomWeather, 1},
        {19, 7, G, kOptSovietBonus, 2},
        {19, -3, G, kOptSovietBonus, 0},
        {12, 4000000000LL, S, kOptFortLevel, 400},
    };
    for (const Case_s& c : cases) {
        // Starts each case from the defaults, so a value stored by the case before can't pass for
        // this one's.
        ResetChallengeOptions();
        std::vector<std::string> words = {"0", "0",   "0",   "100", "100", "100", "100", "100", "0", "0",
                                          "0", "100", "100", "100", "100", "100", "1",   "1",   "0", "0"};
        // Changes one number and leaves the others at their defaults, so the checked word depends
        // on this value alone.
        words[size_t(c.position)] = std::to_string(c.given);
        std::string text;
        for (const std::string& w : words)
            text += (text.empty() ? "" : " ") + w;
        UnpackGameOptions(text);
        EXPECT_EQ(W(c.block, c.word), c.stored) << text;
    }
}

TEST_F(ChallengeOptions, AShortTextLeavesTheMissingWordsButClearsTheLastTwo) {
    W(G, kOptReducedBlizzard) = 1;
    W(G, kOptSovietBonus) = 2;
    // 18 numbers, so positions 18 and 19 are missing. Those two words go from 1 and 2 to 0 instead
    // of keeping their values.
    UnpackGameOptions("1 1 1 150 150 150 150 150 0 0 0 100 100 100 100 100 3 0");
    EXPECT_EQ(W(G, kOptReducedBlizzard), 0) << "Reduced Blizzard Effect off";
    EXPECT_EQ(W(G, kOptSovietBonus), 0) << "ATTACK+1";
    EXPECT_EQ(W(G, kOptDifficulty), 3);
    EXPECT_EQ(W(A, kOptMoraleLevel), 150);

    // The text stops at what is not a number: the words after it stay.
    ResetChallengeOptions();
    UnpackGameOptions("1 1 x 300");
    EXPECT_EQ(W(A, kOptFogOfWar), 1);
    EXPECT_EQ(W(A, kOptMovementFow), 1);
    // The "x" stands at this word's position. It ends the reading, so the 300 behind it doesn't
    // reach the morale level either.
    EXPECT_EQ(W(A, kOptLockHqSupport), 0);
    EXPECT_EQ(W(A, kOptMoraleLevel), 100);

    // At most 20 numbers are read: more change nothing else.
    ResetChallengeOptions();
    // The text before this one set the Axis movement fog to 1 and the reset doesn't undo that.
    // Without this line the leading zeros of the next text would count as a change.
    W(A, kOptMovementFow) = 0;
    const GameOptions_s before = gDefaultOptions;
    // 28 numbers: the 20 defaults and eight ones that must be ignored.
    UnpackGameOptions("0 0 0 100 100 100 100 100 0 0 0 100 100 100 100 100 1 1 0 0 1 1 1 1 1 1 1 1");
    for (int b = 0; b < kOptionBlocks; ++b)
        for (int w = 0; w < kOptionWordsPerBlock; ++w)
            EXPECT_EQ(gDefaultOptions.words[b][w], before.words[b][w]) << "block " << b << " word " << w;
}

TEST_F(ChallengeOptions, ResetSetsTheChallengeDefaultsAndLeavesMovementFog) {
    // Fills everything with 77, a value the reset doesn't write, so a word that still reads 77
    // afterwards was not touched.
    for (int b = 0; b < kOptionBlocks; ++b)
        for (int w = 0; w < kOptionWordsPerBlock; ++w)
            gDefaultOptions.words[b][w] = 77;
    ResetChallengeOptions();
    const int32_t(&g)[kOptionWordsPerBlock] = gDefaultOptions.words[G];
    EXPECT_EQ(g[kOptDifficulty], 1);
    EXPECT_EQ(g[kOptNonRandomWeather], 1);
    EXPECT_EQ(g[13], 0);
    EXPECT_EQ(g[14], 0);
    EXPECT_EQ(g[16], 1);
    EXPECT_EQ(g[17], 0);
    EXPECT_EQ(g[kOptReducedBlizzard], 0);
    EXPECT_EQ(g[kOptSovietBonus], 0);
    for (int b : {A, S, kOptionBlockThird}) {
        SCOPED_TRACE(b);
        const int32_t(&w)[kOptionWordsPerBlock] = gDefaultOptions.words[b];
        for (int k : {0, 4, 5, 6, 15})
            EXPECT_EQ(w[k], 100) << "word " << k;
        EXPECT_EQ(w[kOptFogOfWar], 0);
        EXPECT_EQ(w[kOptLockHqSupport], 0);
        // The page shows this word as "Side To Play", and a 1 marks the side the player takes. The
        // reset gives it to the Axis.
        EXPECT_EQ(w[kOptComputerControlled], b == A ? 1 : 0);
        // Differs by block: the reset clears this word for the Soviet and the third block but
        // leaves the Axis word as it was.
        EXPECT_EQ(w[kOptSideWord2], b == A ? 77 : 0);
        EXPECT_EQ(w[kOptMovementFow], 77);
        EXPECT_EQ(w[7], 77) << "words the reset does not name stay";
    }
}

// A click on the label asks once and stores the answer for both sides, while a click on a cell
// asks for that side alone. The stored number is brought within the bounds, so 500 becomes 400, 10
// becomes 25, and 0 becomes 1 for the fort level.
TEST_F(ChallengeOptions, APercentageIsAskedOnceAndKeptWithinItsBounds) {
    struct Case_s {
        const char* name;
        int word, id;
        int32_t answer;
        int32_t axis, soviet; // stored
        int32_t difficulty;
        std::u16string prompt;
    };
    const int morale = RowOf(kOptMoraleLevel, kOptWidgetLevel);
    // In the three cases that change the Soviet value the difficulty becomes -1, which is shown as
    // CUSTOM. The two that change only the Axis value leave it at 1.
    const Case_s cases[] = {
        {"Morale 500, both", kOptMoraleLevel, kOptionLabelElementBase + morale, 500, 400, 400, -1,
         u"Input value for Morale Level:"},
        {"Morale 10, Soviet", kOptMoraleLevel, OptionValueElementId(morale, 2), 10, 100, 25, -1,
         u"Input value Morale Level for Soviet:"},
        {"Fort 0, Axis", kOptFortLevel, Cell(kOptFortLevel, kOptWidgetLevel, 1), 0, 1, 100, 1,
         u"Input value Fort Level for Axis:"},
        {"Admin 999, Axis", kOptAdminLevel, Cell(kOptAdminLevel, kOptWidgetLevel, 1), 999, 400, 100, 1,
         u"Input value Admin Level for Axis:"},
        {"Transport 30, both", kOptTransportLevel, Label(kOptTransportLevel, kOptWidgetLevel), 30, 30, 30, -1,
         u"Input value for Transport Level:"},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.name);
        ResetChallengeOptions();
        Answers_s::prompts.clear();
        // Holds a single answer: a second box would be cancelled and would also fail the count of
        // prompts below.
        Answers_s::numbers = {c.answer};
        OnEditGameOption(c.id);
        ASSERT_EQ(Answers_s::prompts.size(), 1u);
        EXPECT_EQ(Answers_s::prompts[0], c.prompt);
        EXPECT_EQ(W(A, c.word), c.axis);
        EXPECT_EQ(W(S, c.word), c.soviet);
        EXPECT_EQ(W(G, kOptDifficulty), c.difficulty);
    }
    EXPECT_EQ(std::u16string(GetDifficultyText(-1)), u"CUSTOM");

    // A cancelled box stores nothing.
    ResetChallengeOptions();
    Answers_s::numbers = {INT32_MIN};
    OnEditGameOption(Label(kOptMoraleLevel, kOptWidgetLevel));
    EXPECT_EQ(W(A, kOptMoraleLevel), 100);
    EXPECT_EQ(W(G, kOptDifficulty), 1);
}

// Picking a side clears the other side's mark and applies the difficulty again, so the percentages
// change places with the player.
TEST_F(ChallengeOptions, TheSideToPlayIsExclusiveAndTheLevelFollowsIt) {
    W(G, kOptDifficulty) = 0; // EASY: the player's side 120, the other 80
    const int soviet = Cell(kOptComputerControlled, kOptWidgetCheck, 2);
    OnEditGameOption(soviet);
    EXPECT_EQ(W(A, kOptComputerControlled), 0);
    EXPECT_EQ(W(S, kOptComputerControlled), 1);
    EXPECT_EQ(W(S, kOptMoraleLevel), 120);
    EXPECT_EQ(W(A, kOptMoraleLevel), 80);
    // Ticking the Axis gives it back.
    OnEditGameOption(Cell(kOptComputerControlled, kOptWidgetCheck, 1));
    EXPECT_EQ(W(A, kOptComputerControlled), 1);
    EXPECT_EQ(W(S, kOptComputerControlled), 0);
    EXPECT_EQ(W(A, kOptMoraleLevel), 120);
    EXPECT_EQ(W(S, kOptFortLevel), 80);

    const std::vector<ChallengeOptionRow_s> rows = ChallengeOptionRows();
    const ChallengeOptionRow_s* side = Row(rows, kOptComputerControlled, kOptWidgetCheck);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->label, u"Side To Play");
    EXPECT_EQ(std::u16string(side->tip), u"Play as this side");
    // The row and its cells carry separate tips that differ only in the capital S, so each is
    // compared exactly.
    EXPECT_EQ(std::u16string(side->cellTip), u"Play as this Side");
    ASSERT_EQ(side->cells.size(), 2u);
    EXPECT_EQ(side->cells[0].text, u"X");
    EXPECT_EQ(side->cells[1].text, u"");
}

// The values run 0 ATTACK+1, 1 DEFENSE+1, 2 NONE and back to 0. From 1, a label click takes two
// steps and passes the end: 2, then 0. A stored 9 is out of range and shows ATTACK+1 after a step.
TEST_F(ChallengeOptions, TheCombatBonusStepsOnceFromItsCellAndTwiceFromItsLabel) {
    struct Case_s {
        int32_t from;
        bool label;
        const char16_t* shown;
    };
    const Case_s cases[] = {
        {0, false, u"DEFENSE+1"}, {0, true, u"NONE"},      {1, true, u"ATTACK+1"},
        {2, false, u"ATTACK+1"},  {2, true, u"DEFENSE+1"}, {9, false, u"ATTACK+1"},
    };
    for (const Case_s& c : cases) {
        W(G, kOptSovietBonus) = c.from;
        OnEditGameOption(c.label ? Label(kOptSovietBonus, kOptWidgetSovietBonus)
                                 : Cell(kOptSovietBonus, kOptWidgetSovietBonus, 1));
        EXPECT_EQ(std::u16string(GetCombatBonusText(W(G, kOptSovietBonus))), c.shown)
            << "from " << c.from << (c.label ? " by label" : " by cell");
        const std::vector<ChallengeOptionRow_s> rows = ChallengeOptionRows();
        const ChallengeOptionRow_s* row = Row(rows, kOptSovietBonus, kOptWidgetSovietBonus);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->cells.size(), 1u) << "a global value has one cell";
        EXPECT_EQ(row->cells[0].text, c.shown);
    }
    EXPECT_EQ(std::u16string(GetCombatBonusText(3)), u"ATTACK+1");
}

// Movement fog needs fog of war on the same side: turning it on brings the fog along, and turning
// the fog off removes it. Its row is on the page only while some side has fog, in the defaults or
// in the game held.
TEST_F(ChallengeOptions, FogOfWarAndMovementFogHoldEachOtherAndTheRowGoesWithTheFog) {
    const int fog = Cell(kOptFogOfWar, kOptWidgetCheck, 2);
    const int move = RowOf(kOptMovementFow, kOptWidgetCheck);
    // Neither side has fog yet, so the row is missing.
    EXPECT_EQ(Row(ChallengeOptionRows(), kOptMovementFow, kOptWidgetCheck), nullptr);

    OnEditGameOption(fog);
    EXPECT_EQ(W(S, kOptFogOfWar), 1);
    {
        // Movement FoW on the Fog of War row's line, its boxes beside that row's.
        const std::vector<ChallengeOptionRow_s> rows = ChallengeOptionRows();
        const ChallengeOptionRow_s* moveRow = Row(rows, kOptMovementFow, kOptWidgetCheck);
        const ChallengeOptionRow_s* fogRow = Row(rows, kOptFogOfWar, kOptWidgetCheck);
        ASSERT_NE(moveRow, nullptr);
        ASSERT_NE(fogRow, nullptr);
        EXPECT_EQ(fogRow->y, 208);
        EXPECT_EQ(moveRow->x, 109);
        EXPECT_EQ(moveRow->y, 208);
        // Without a bar of its own, since it shares the line of the Fog of War row.
        EXPECT_EQ(moveRow->bar, 0);
        ASSERT_EQ(moveRow->cells.size(), 2u);
        EXPECT_EQ(moveRow->cells[0].x, 439);
        EXPECT_EQ(moveRow->cells[1].x, 559);
        EXPECT_EQ(moveRow->cells[1].y, fogRow->cells[1].y);
    }
    OnEditGameOption(OptionValueElementId(move, 2));
    EXPECT_EQ(W(S, kOptMovementFow), 1);

    // Fog of War off takes Movement FoW with it; no side has fog: no row.
    OnEditGameOption(fog);
    EXPECT_EQ(W(S, kOptFogOfWar), 0);
    EXPECT_EQ(W(S, kOptMovementFow), 0);
    EXPECT_EQ(Row(ChallengeOptionRows(), kOptMovementFow, kOptWidgetCheck), nullptr);
    // Fog in the game held shows the row too.
    gGameState.options.words[A][kOptFogOfWar] = 1;
    EXPECT_NE(Row(ChallengeOptionRows(), kOptMovementFow, kOptWidgetCheck), nullptr);
    // Takes the game's fog away again, so the last part starts with no fog anywhere. The label
    // click there works although its row isn't on the page, because the click is handled by its
    // id.
    gGameState.options.words[A][kOptFogOfWar] = 0;

    // Movement FoW turned on (from its label, both sides) turns Fog of War on.
    OnEditGameOption(kOptionLabelElementBase + move);
    EXPECT_EQ(W(A, kOptMovementFow), 1);
    EXPECT_EQ(W(A, kOptFogOfWar), 1);
    EXPECT_EQ(W(S, kOptMovementFow), 1);
    EXPECT_EQ(W(S, kOptFogOfWar), 1);
}

TEST_F(ChallengeOptions, TheDifficultyStepsAndWrapsAndTheGlobalSwitchesToggle) {
    const int level = Cell(kOptDifficulty, kOptWidgetDifficulty, 1);
    struct Case_s {
        int32_t from, to;
    };
    // There are five levels, 0 to 4. A step from 4 wraps to 0, and a step from -1, CUSTOM, also
    // lands on 0.
    for (const Case_s c : {Case_s{1, 2}, Case_s{4, 0}, Case_s{-1, 0}, Case_s{3, 4}}) {
        W(G, kOptDifficulty) = c.from;
        OnEditGameOption(level);
        EXPECT_EQ(W(G, kOptDifficulty), c.to) << "from " << c.from;
    }
    // IMPOSSIBLE with the Axis played: the Axis 70, the Soviet 150.
    W(G, kOptDifficulty) = 3;
    OnEditGameOption(level);
    EXPECT_EQ(W(A, kOptLogisticsLevel), 70);
    EXPECT_EQ(W(S, kOptLogisticsLevel), 150);
    std::vector<ChallengeOptionRow_s> shown = ChallengeOptionRows();
    const ChallengeOptionRow_s* row = Row(shown, kOptDifficulty, kOptWidgetDifficulty);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->cells.size(), 1u);
    // The picture number is 9040 plus the level, so level 4 gives 9044. CUSTOM must not go below
    // the first picture, as the check further down shows.
    EXPECT_EQ(row->cells[0].underImage, 9044);
    EXPECT_EQ(row->cells[0].text, u"IMPOSSIBLE");
    W(G, kOptDifficulty) = -1;
    shown = ChallengeOptionRows();
    // Searched again because assigning to shown replaced the rows that the old pointer led to.
    row = Row(shown, kOptDifficulty, kOptWidgetDifficulty);
    EXPECT_EQ(row->cells[0].underImage, 9040) << "CUSTOM shows the first picture";
    EXPECT_EQ(row->cells[0].text, u"CUSTOM");

    // A global switch toggles once, from its label too.
    OnEditGameOption(Label(kOptReducedBlizzard, kOptWidgetGlobalCheck));
    EXPECT_EQ(W(G, kOptReducedBlizzard), 1);
    OnEditGameOption(Cell(kOptNonRandomWeather, kOptWidgetGlobalCheck, 1));
    EXPECT_EQ(W(G, kOptNonRandomWeather), 0);

    // The reset row: its own bar, no label click; its button resets.
    const int reset = RowOf(18, kOptWidgetResetUser);
    const std::vector<ChallengeOptionRow_s> rows = ChallengeOptionRows();
    const ChallengeOptionRow_s* resetRow = nullptr;
    for (const ChallengeOptionRow_s& r : rows)
        if (r.row == reset) resetRow = &r;
    ASSERT_NE(resetRow, nullptr);
    EXPECT_EQ(resetRow->bar, kResetRowBarImage);
    // Label id 0 means that the row's label has no click of its own; the reset is reached through
    // the button in its cell.
    EXPECT_EQ(resetRow->labelId, 0);
    OnEditGameOption(OptionValueElementId(reset, 1));
    // All three words were changed above, to 1, 0 and -1, so their defaults here prove that the
    // button ran the reset.
    EXPECT_EQ(W(G, kOptReducedBlizzard), 0);
    EXPECT_EQ(W(G, kOptNonRandomWeather), 1);
    EXPECT_EQ(W(G, kOptDifficulty), 1);
}

// Clicks one element of each kind: a side box, a percentage label, the bonus, the difficulty and
// the reset button. With viewOnly set, none of them may change a word or open the number box.
TEST_F(ChallengeOptions, AChallengeViewedChangesNothingOnAClick) {
    gServerChallenge2Screen.viewOnly = 1;
    const GameOptions_s before = gDefaultOptions;
    // An answer is ready, so if a box did open, 300 would be stored and noticed instead of being
    // cancelled.
    Answers_s::numbers = {300};
    for (int id :
         {Cell(kOptComputerControlled, kOptWidgetCheck, 2), Label(kOptMoraleLevel, kOptWidgetLevel),
          Cell(kOptSovietBonus, kOptWidgetSovietBonus, 1), Cell(kOptDifficulty, kOptWidgetDifficulty, 1),
          OptionValueElementId(RowOf(18, kOptWidgetResetUser), 1)})
        OnEditGameOption(id);
    EXPECT_TRUE(Answers_s::prompts.empty());
    EXPECT_EQ(PackGameOptions(), "0 0 0 100 100 100 100 100 0 0 0 100 100 100 100 100 1 1 0 0");
    // The packed text covers only 20 words, so the remaining ones are compared here as well.
    for (int b = 0; b < kOptionBlocks; ++b)
        for (int w = 0; w < kOptionWordsPerBlock; ++w)
            EXPECT_EQ(gDefaultOptions.words[b][w], before.words[b][w]);
}

} // namespace challenge_options_test
