// Paying and earning admin points: the cap, the refusals and what a payment
// does to the move-undo snapshot and the screens.
#include "forces/command/admin_points.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/gui/screen_keys.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/stacks/move_undo.h"

namespace {

// The hooks are plain function pointers and cannot carry an object, so what they record is kept in
// static members. SetUp has to empty these, or calls from an earlier test would be counted.
struct Recorder_s {
    static inline std::vector<std::pair<UiDisplay_e, int>> display;
    static inline std::vector<char> opened;
    static void Display(UiDisplay_e action, int arg) { display.emplace_back(action, arg); }
    static void Open(char id) { opened.push_back(id); }
};

class AdminPointsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fresh state leaves both purses at 0, so each test sets the balances it needs.
        gGameState = GameState_s{};
        // Set to 1 so that a payment, which clears it, can be told from a refusal, which must not.
        gMoveUndo.available = 1;
        gPrefs.words[kPrefMessageDelay] = 0;
        gMessagePopupText[0] = 0;
        Recorder_s::display.clear();
        Recorder_s::opened.clear();
        gDisplayHook = Recorder_s::Display;
        // All start-screen hooks are cleared first and one is then set, so no other callback can
        // run by accident.
        gStartScreenHooks = StartScreenHooks_s{};
        gStartScreenHooks.openScreen = Recorder_s::Open;
    }
    // The hooks are global and would otherwise keep calling the recorder in later tests.
    void TearDown() override {
        gDisplayHook = nullptr;
        gStartScreenHooks = StartScreenHooks_s{};
    }
};

TEST_F(AdminPointsTest, CreditsStopAtTheCapAndDebitsNeverGoBelowZero) {
    struct Case {
        int start, delta;
        bool ok;
        int after;
    };
    // The cap acts on credits, and a change of 0 counts as one: 600 + 0 is cut to 500, while 600 -
    // 50 stays at 550. A debit has to be covered in full and is never paid in part.
    const Case cases[] = {
        {450, 100, true, 500},                        // a credit past 500 leaves exactly 500
        {500, -500, true, 0},                         // the whole purse may be spent
        {3, -4, false, 3},                            // one point short: refused, nothing spent
        {0, -1, false, 0},     {600, -50, true, 550}, // a debit is never capped
        {600, 0, true, 500},                          // a zero credit still caps
        {10, 25, true, 35},
    };
    for (const Case& c : cases) {
        // Running both sides catches a purse index that is fixed by mistake.
        for (int side : {1, 2}) {
            gGameState.adminPoints[side] = c.start;
            // 3 - side turns 1 into 2 and 2 into 1. The 77 is a marker that must survive.
            gGameState.adminPoints[3 - side] = 77;
            gMoveUndo.available = 1;
            EXPECT_EQ(ChangeAdminPoints(side, c.delta, false), c.ok) << c.start << " " << c.delta;
            EXPECT_EQ(gGameState.adminPoints[side], c.after) << c.start << " " << c.delta;
            EXPECT_EQ(gGameState.adminPoints[3 - side], 77) << "the other side's purse is untouched";
            // A refused payment keeps the move undoable; any payment made ends it.
            EXPECT_EQ(gMoveUndo.available, c.ok ? 0 : 1) << c.start << " " << c.delta;
        }
    }
}

TEST_F(AdminPointsTest, ANonPlayingSideHasNoPurse) {
    // Numbers on both sides of the valid 1 and 2. They have to be refused before they are used as
    // an index.
    for (int side : {0, 3, -1, 7}) {
        EXPECT_FALSE(ChangeAdminPoints(side, 10, false));
        EXPECT_EQ(gMoveUndo.available, 1);
        // Even a price of 0 is not affordable for a side without a purse.
        EXPECT_FALSE(HasAdminPoints(side, 0));
    }
    EXPECT_EQ(gGameState.adminPoints[0], 0);
}

TEST_F(AdminPointsTest, RefreshRebuildsTheMapAndShowsTheCommandBarOnlyOnSuccess) {
    gGameState.adminPoints[1] = 5;
    // The refresh is requested but the payment fails, so the screens have nothing new to show.
    ASSERT_FALSE(ChangeAdminPoints(1, -10, true));
    EXPECT_TRUE(Recorder_s::display.empty());
    EXPECT_TRUE(Recorder_s::opened.empty());

    ASSERT_TRUE(ChangeAdminPoints(1, -5, true));
    // The order is part of the check: the map is rebuilt before the command bar, which is then
    // opened.
    const std::vector<std::pair<UiDisplay_e, int>> rebuilt = {
        {UiDisplay_e::RebuildScreen, kScreenMap}, {UiDisplay_e::RebuildScreen, kScreenCommandBar}};
    EXPECT_EQ(Recorder_s::display, rebuilt);
    EXPECT_EQ(Recorder_s::opened, std::vector<char>{kScreenCommandBar});

    // Emptied so that the last check sees this call alone, where the payment succeeds but no
    // refresh was requested.
    Recorder_s::display.clear();
    ASSERT_TRUE(ChangeAdminPoints(1, 5, false));
    EXPECT_TRUE(Recorder_s::display.empty());
}

// Checks the boundary: 24 points cover a price of 24 but not of 25, and the message names the
// price, not the shortfall of 1. As this is a question and not a payment, the move can still be
// undone.
TEST_F(AdminPointsTest, HasAdminPointsNamesTheMissingPriceAndSpendsNothing) {
    gGameState.adminPoints[2] = 24;
    EXPECT_TRUE(HasAdminPoints(2, 24));
    EXPECT_EQ(gMessagePopupText[0], 0) << "an affordable price shows nothing";
    EXPECT_FALSE(HasAdminPoints(2, 25));
    EXPECT_EQ(std::u16string(gMessagePopupText), u"Not enough admin points (25)");
    EXPECT_EQ(gGameState.adminPoints[2], 24);
    EXPECT_EQ(gMoveUndo.available, 1);
}

} // namespace
