// Input scripts: what a line reads as, and the lines that are refused with
// their line number.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/script_player.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks the script parser and the player that steps through its commands. ParseInputScript turns
// text into ScriptCommand_s values or fails with a reason; SetCommands hands such a list to a
// ScriptPlayer_c, and Step advances it until Finished. Shots go to a callback that records them,
// which shows when a command was reached. The hold and the named conditions are set through free
// functions, not on a player, so the tests that set them clear them at their end.
TEST(InputScript, ReadsEachCommand) {
    std::vector<ScriptCommand_s> c;
    std::string error;
    ASSERT_TRUE(
        ParseInputScript("# a comment\n\nwait 5\nwaitms 250\nmove 10 20\nclick 512 384\nrclick -1 3\n"
                         "key y\nkey space\nkey esc\nkey f12\ntype hello world\nclose\nshot asked_1\n",
                         c, error))
        << error;
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0].op, ScriptOp_e::Wait);
    EXPECT_EQ(c[0].x, 5);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].op, ScriptOp_e::WaitMs);
    EXPECT_EQ(c[2].op, ScriptOp_e::Move);
    EXPECT_EQ(c[3].op, ScriptOp_e::Click);
    EXPECT_EQ(c[3].x, 512);
    EXPECT_EQ(c[3].y, 384);
    EXPECT_EQ(c[4].op, ScriptOp_e::RightClick);
    EXPECT_EQ(c[4].x, -1);
    EXPECT_EQ(c[5].text, "y");
    // A printable key travels as text with keycode 0; esc and f12 carry an SDL keycode instead.
    EXPECT_EQ(c[5].keycode, 0);
    EXPECT_EQ(c[6].text, " ");
    EXPECT_EQ(c[7].keycode, SDLK_ESCAPE);
    EXPECT_EQ(c[8].keycode, SDLK_F12);
    EXPECT_EQ(c[9].text, "hello world");
    EXPECT_EQ(c[10].op, ScriptOp_e::Close);
    EXPECT_EQ(c[11].text, "asked_1");
}

TEST(InputScript, ShiftCtrlAndWheel) {
    std::vector<ScriptCommand_s> c;
    std::string error;
    ASSERT_TRUE(ParseInputScript(
        "shift down\nrclick 5 6\nshift up\nwheel 2\nwheel -1\nctrl down\nkey 4\nctrl up\n", c, error))
        << error;
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[5].op, ScriptOp_e::Ctrl);
    EXPECT_EQ(c[5].x, 1);
    EXPECT_EQ(c[7].op, ScriptOp_e::Ctrl);
    EXPECT_EQ(c[7].x, 0);
    EXPECT_FALSE(ParseInputScript("ctrl\n", c, error));
    EXPECT_EQ(error, "line 1: ctrl needs down or up");
    // These checks read the first parse's commands after the refused "ctrl", so they also rely on
    // a refusal leaving the vector alone.
    EXPECT_EQ(c[0].op, ScriptOp_e::Shift);
    EXPECT_EQ(c[0].x, 1);
    EXPECT_EQ(c[2].op, ScriptOp_e::Shift);
    EXPECT_EQ(c[2].x, 0);
    EXPECT_EQ(c[3].op, ScriptOp_e::Wheel);
    EXPECT_EQ(c[3].x, 2);
    EXPECT_EQ(c[4].x, -1);
}

TEST(InputScript, RefusesBadLinesAndKeepsWhatItHeld) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"wait\n", "line 1: wait needs a count"},
        {"wait 5\nwait -1\n", "line 2: wait needs a count"},
        {"click 5\n", "line 1: click needs X Y"},
        {"click 5 x\n", "line 1: click needs X Y"},
        {"key\n", "line 1: key needs a key"},
        {"key shift\n", "line 1: unknown key 'shift'"},
        {"jump 3\n", "line 1: unknown command 'jump'"},
        {"close now\n", "line 1: unexpected 'now'"},
        {"shot ../escape\n", "line 1: shot needs a plain name (letters, digits, - _ .)"},
        {"shot a/b\n", "line 1: shot needs a plain name (letters, digits, - _ .)"},
        {"shot\n", "line 1: shot needs a plain name (letters, digits, - _ .)"},
        {"type\n", "line 1: type needs text"},
        {"shift\n", "line 1: shift needs down or up"},
        {"shift left\n", "line 1: shift needs down or up"},
        {"wheel\n", "line 1: wheel needs a count of notches"},
        {"wheel 0\n", "line 1: wheel needs a count of notches"},
        {"until\n", "line 1: until needs a condition's name and a count"},
        {"until ready\n", "line 1: until needs a condition's name and a count"},
        {"until ready 0\n", "line 1: until needs a condition's name and a count"},
    };
    for (const auto& c : cases) {
        // One default command stands for an earlier script. In the "wait 5", "wait -1" case the
        // first line is good, yet it must not be added: the size stays 1.
        std::vector<ScriptCommand_s> held(1);
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, held, error)) << c.text;
        EXPECT_EQ(error, c.reason) << c.text;
        EXPECT_EQ(held.size(), 1u) << "a refused script changes nothing";
    }
}

TEST(InputScript, AFileThatCannotBeReadSaysWhy) {
    TempDir_c dir;
    // The newlines alone fill the limit of 1048576 bytes, and "wait 1" with its newline adds 7,
    // giving the 1048583 in the message.
    dir.Write("big.txt", std::string(size_t(kMaxScriptBytes), '\n') + "wait 1\n");
    dir.Write("empty.txt", "");
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {"/nonexistent/script.txt", "the script /nonexistent/script.txt does not exist"},
        {dir.File("big.txt"), "holds 1048583 bytes, more than the 1048576 bytes (1 MiB) a script may hold"},
        {dir.File("empty.txt"), "is empty"},
        {dir.Path(), "is a folder, not a file"},
    };
    for (const auto& c : cases) {
        ScriptPlayer_c player;
        std::string error;
        EXPECT_FALSE(player.Load(c.path, error)) << c.path;
        // Only a part of the message is compared, because the temporary folder's path differs
        // between runs.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(InputScript, HoldsItsStepsWhileTheProgramIsBusy) {
    std::vector<ScriptCommand_s> commands;
    std::string error;
    ASSERT_TRUE(ParseInputScript("shot a\nshot b\n", commands, error)) << error;
    ScriptPlayer_c player;
    player.SetCommands(commands);
    std::vector<std::string> taken;
    player.SetShots("", [&](const std::string& path) {
        taken.push_back(path);
        return true;
    });
    // Static, so that the lambda below can read it without a capture; set separately, because a
    // static initialiser would not run again if the test were repeated.
    static bool busy;
    busy = true;
    SetScriptHold([] { return busy; });
    for (int i = 0; i < 5; ++i)
        player.Step();
    EXPECT_TRUE(taken.empty());
    busy = false;
    // The bound of 5 ends the loop if the player keeps repeating shots; the two expected ones stay
    // below it.
    while (!player.Finished() && taken.size() < 5)
        player.Step();
    EXPECT_EQ(taken.size(), 2u);
    SetScriptHold(nullptr);
}

TEST(InputScript, UntilWaitsForTheNamedConditionWithinItsCount) {
    // Both are static for the captureless condition below, and are reset for each case.
    static int polls;
    static bool ready;
    SetScriptCondition("ready", [] {
        ++polls;
        return ready;
    });
    const struct {
        const char* text;
        // The condition turns true from the eleventh Step on: within a count of 100, too late for
        // a count of 5.
        bool readyAfterTen;
        size_t shots;
        // A condition that fails is noted here but does not end the script: the shot after it is
        // still taken.
        const char* errors;
    } cases[] = {
        {"until ready 100\nshot a\n", true, 1, ""},
        {"until ready 5\nshot a\n", true, 1, "line 1: 'ready' did not come\n"},
        {"until nothing 5\nshot a\n", true, 1, "line 1: no condition 'nothing'\n"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand_s> commands;
        std::string error;
        ASSERT_TRUE(ParseInputScript(c.text, commands, error)) << error;
        ScriptPlayer_c player;
        player.SetCommands(commands);
        std::vector<std::string> taken;
        player.SetShots("", [&](const std::string& path) {
            taken.push_back(path);
            return true;
        });
        polls = 0;
        ready = false;
        int steps = 0;
        while (!player.Finished() && steps < 50) {
            ready = c.readyAfterTen && steps >= 10;
            player.Step();
            ++steps;
            // Three steps are fewer than the smallest count, 5, so even the cases that give up
            // must still be waiting.
            if (steps == 3) {
                EXPECT_TRUE(taken.empty()) << c.text << ": no shot before the condition";
            }
        }
        EXPECT_EQ(taken.size(), c.shots) << c.text;
        EXPECT_EQ(player.Errors(), c.errors) << c.text;
        // Reaching 50 means the loop gave up, not that the script finished.
        EXPECT_LT(steps, 50) << c.text;
    }
    // The count was last reset for the "nothing" case, so that case must stay last in the table.
    EXPECT_EQ(polls, 0) << "the last case asks no named condition";
    SetScriptCondition("ready", nullptr);
}

} // namespace
