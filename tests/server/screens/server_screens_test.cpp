/*
 * Drives the login, games and challenge screens end to end: the tests call the screens' handlers,
 * whose requests go over HTTP to a local test server with a test service behind it, and then check
 * the requests, the client's lists, the files and the texts shown. Hooks stand for the player:
 * they take answers from queues and record each prompt, question and message. Three fixtures build
 * on one another: server and client, then the sample game loaded and saved, then a signed-in
 * player with a chosen scenario. Failures come from replies scripted to be given once in place of
 * the service's own. Screens, options and game live in globals, so the fixtures prepare and reset
 * them around a test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/text_conv.h"
#include "engine/text/utf.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "server/client/credential_store.h"
#include "server/client/server_client.h"
#include "server/client/wait_dialog.h"
#include "server/net/net_queue.h"
#include "server/screens/server_screens.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game_service.h"
#include "tests/support/test_http_server.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"
#include "state/files/block_store.h"
#include "state/records/block_table.h"
#include "tools/sample/sample_server.h"
#include "turn/flow/turn_screens.h"

namespace server_screens_test {

// Path prefix of the service's scripts. Recorded request paths start with it, and scripted replies
// must be registered under the same full path to be used.
const std::string kBase = "/PBEM/orvane_pc";

// What the player answers and what the program showed and asked.
struct Player_s {
    static inline std::deque<std::u16string> answers; // prompts: "" answers empty, "\x1b" cancels
    // Answers for yes/no questions in the order they are asked: 1 is Yes, 0 is No.
    static inline std::deque<int> yesNo;
    static inline std::vector<std::u16string> prompts, questions, messages;
    // The value of gPromptMasked as it was when the prompt at the same index of prompts was
    // opened.
    static inline std::vector<bool> masked;

    // The members are static and outlive a test, so a leftover answer would otherwise be given to
    // the first prompt of the next one.
    static void Reset() {
        answers.clear();
        yesNo.clear();
        prompts.clear();
        questions.clear();
        messages.clear();
        masked.clear();
    }
    // Stands in for the text prompt. The prompt and its mask state are recorded before an answer
    // is looked for, so a cancelled prompt counts as well. Returns false for a cancel and true for
    // an answer, an empty one included.
    static bool Prompt(const char16_t* prompt, char16_t* buffer, int maxLen) {
        prompts.push_back(prompt);
        masked.push_back(gPromptMasked);
        // An empty queue cancels too, so a prompt the test did not expect ends at once. Only a
        // scripted cancel is taken off the queue.
        if (answers.empty() || answers.front() == u"\x1b") {
            if (!answers.empty()) answers.pop_front();
            return false;
        }
        const std::u16string a = answers.front();
        answers.pop_front();
        // Copies at most maxLen units and then ends the text at index i, which can be maxLen
        // itself: the caller's buffer needs room for maxLen + 1 units. With maxLen 3, "abcd" is
        // stored as "abc" with the terminator at index 3.
        int i = 0;
        for (; i < maxLen && i < int(a.size()); ++i)
            buffer[i] = a[size_t(i)];
        buffer[i] = 0;
        return true;
    }
    // With no answer queued the reply is 0, which is No, so an unexpected question never confirms
    // anything. It is still recorded in questions, where a test can see it.
    static int YesNo(bool, const char16_t* prompt) {
        questions.push_back(prompt);
        if (yesNo.empty()) return 0;
        const int a = yesNo.front();
        yesNo.pop_front();
        return a;
    }
    static void Display(UiDisplay_e action, int) {
        // The popup's text is not an argument but a global, so it is copied here, while it still
        // belongs to this popup. Other display actions are ignored.
        if (action == UiDisplay_e::ShowMessagePopup) messages.push_back(gMessagePopupText);
    }
};

// The screens' texts are UTF-16; as UTF-8 they can be searched for a part and printed in a failure
// message.
std::string Narrow(const std::u16string& s) {
    return EngUtf16ToUtf8(s);
}

// Base fixture: a fresh data folder, a running server with the service behind it, and a client
// that the screens reach through gServerClient. The globals set here point at members of the
// fixture, so TearDown has to clear them before the object is destroyed.
class ServerScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SysUseVirtualClock(true, 1000);
        // Cookies are kept outside the client object, so a new client alone would still be signed
        // in as the last player of an earlier test.
        ClearNetCookies();
        SetCredentialStore(&store);
        Player_s::Reset();
        gPromptTextHook = Player_s::Prompt;
        gYesNoHook = Player_s::YesNo;
        gDisplayHook = Player_s::Display;
        // Must come after dir exists and end before dir is destroyed; TearDown resets it
        // explicitly.
        scope = std::make_unique<DataBaseScope_c>(dir.Path());
        ASSERT_TRUE(SysMakeDirs(dir.File("dat/save")));
        ASSERT_TRUE(SysMakeDirs(dir.File("dat/scen")));
        // The server has to be running before BaseUrl is read below.
        ASSERT_TRUE(server.Start()) << server.Error();
        service.Serve(server);
        client = std::make_unique<ServerClient_c>();
        gServerClient = client.get();
        client->serverAddress = server.BaseUrl() + "/";
        // Short limits, so a case with a server that hangs fails within the test instead of
        // waiting long.
        client->settings.connectTimeoutMs = 2000;
        client->settings.stallTimeoutMs = 400;
        // -1 means no row selected. The screen's state is a global and keeps the selection of the
        // previous test unless it is reset.
        gServerGamesScreen.selectedGame = gServerGamesScreen.selectedMine = gServerGamesScreen.selectedOpen =
            -1;
        gServerGamesScreen.showCompleted = 1;
        gServerGamesScreen.showResigned = 0;
    }
    void TearDown() override {
        // The queue is stopped first, while the server still runs and the client still exists, so
        // no request is left to finish against either once they are gone.
        StopNetQueue(5000);
        server.Stop();
        // The screens' requests, as the service reads them, all kept to the protocol.
        EXPECT_EQ(service.Deviations(), std::vector<std::string>{});
        // The pointer is not owning: the client belongs to the fixture and is destroyed with it
        // right after TearDown.
        gServerClient = nullptr;
        gPromptTextHook = nullptr;
        gYesNoHook = nullptr;
        gDisplayHook = nullptr;
        SetCredentialStore(nullptr);
        scope.reset();
        SysUseVirtualClock(false);
    }
    // Changes the local identity only and sends nothing. The whole account is replaced, so an
    // email from the previous player does not carry over; a test that needs one sets it after this
    // call.
    void As(const std::string& login, const std::string& password) {
        ClearNetCookies();
        client->account = ServerAccount_s{};
        client->account.login = login;
        client->account.password = password;
    }
    // Registers and logs in a player (the service's cookie then names them).
    void SignIn(const std::string& login, const std::string& password) {
        As(login, password);
        std::string error;
        // The result is left unread on purpose: a player who signs in a second time is already
        // registered, and the refusal does not matter. Only the login after it has to succeed.
        client->RequestRegister(error);
        ASSERT_TRUE(client->RequestLogin(error)) << error;
    }
    // A running game between alpha7 (Axis, to move) and bravo, holding file.
    void RunningGame(const std::string& file) {
        // The game goes through the real sequence: alpha7 issues a challenge, reads its id from
        // the list, bravo accepts it, and alpha7 signs in again. Signing in again matters because
        // the cookie names the sender, and the games list must be the one of alpha7.
        dir.Write("challenge.bin", file);
        SignIn("alpha7", "alpha-pw");
        std::string error;
        ASSERT_TRUE(client->RequestIssueChallenge(dir.File("challenge.bin"), "border41", 1, 1, "",
                                                  PackGameOptions(), error))
            << error;
        ASSERT_TRUE(client->RequestChallengeList(error)) << error;
        // at() throws on an empty list, so a challenge that did not arrive fails here and not with
        // a wrong id later.
        const int32_t id = client->challenges.at(0).id;
        SignIn("bravo", "bravo-pw");
        ASSERT_TRUE(client->RequestAcceptChallenge(id, "", error)) << error;
        SignIn("alpha7", "alpha-pw");
        ASSERT_TRUE(client->RequestGamesList(error)) << error;
        ASSERT_EQ(client->games.size(), 1u);
        // Selects the only game of the list, so callers can go straight to playing or resigning.
        gServerGamesScreen.selectedGame = 0;
    }
    // Number of requests since the server started or since the last ClearRequests. Tests compare
    // it before and after an action to prove that nothing more was sent.
    size_t Sent() const { return server.Requests().size(); }
    // Returns a copy, and a default request if none was sent, so a check on its path fails instead
    // of reading past the end.
    TestHttpRequest_s Last() const {
        const std::vector<TestHttpRequest_s> all = server.Requests();
        return all.empty() ? TestHttpRequest_s{} : all.back();
    }
    std::string AccountFile() const { return BuildAccountFilePath(); }

    // Declared first and therefore destroyed last: the members below may still use files in this
    // folder while they are destroyed.
    TempDir_c dir;
    std::unique_ptr<DataBaseScope_c> scope;
    MemoryCredentialStore_c store;
    TestHttpServer_c server;
    TestGameService_c service;
    std::unique_ptr<ServerClient_c> client;
};

TEST_F(ServerScreensTest, RegisteringThenLoggingInSavesTheAccountOnlyAfterEachSuccess) {
    // Mode 1 is the state before an account exists; a successful registration is expected to move
    // it to 2, and a refused one to leave it alone.
    client->loginScreenMode = 1;
    As("alpha7", "alpha-pw");
    client->account.email = "a@b.invalid";

    // A failed registration (the login is taken) shows its text and keeps nothing.
    {
        std::string error;
        // Registers through the client and not the button, so the name is taken without an account
        // file being written. The button press that follows is then the refused second attempt.
        ASSERT_TRUE(client->RequestRegister(error)) << error;
    }
    OnRegisterButton();
    ASSERT_EQ(Player_s::messages.size(), 1u);
    EXPECT_EQ(Narrow(Player_s::messages[0]), "Login already exists");
    EXPECT_FALSE(SysFileExists(AccountFile()));
    EXPECT_EQ(client->loginScreenMode, 1);

    As("charlie", "charlie-pw");
    client->account.email = "c@b.invalid";
    OnRegisterButton();
    // Still the one message of the refused attempt, so this registration showed none.
    EXPECT_EQ(Player_s::messages.size(), 1u);
    EXPECT_EQ(client->loginScreenMode, 2) << "a new account logs in on the login-only page";
    ASSERT_TRUE(SysFileExists(AccountFile()));

    // The login chain: login, challenge list, games list; the account saved after.
    SysRemoveFile(AccountFile());
    // The account file was removed just before, so finding it again after the login proves that
    // the login wrote it and not the registration. Starting from the login screen makes the change
    // to the games screen visible.
    gActiveScreenId = kScreenServerLogin;
    OnLoginButton();
    EXPECT_TRUE(Player_s::messages.size() == 1u);
    const std::vector<TestHttpRequest_s> all = server.Requests();
    // Guards the subtractions below: with fewer than three requests, size() - 3 would wrap round
    // to a huge index. The last three are used because the registrations and their requests are in
    // the list as well.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[all.size() - 3].path, kBase + "/auth.php");
    EXPECT_EQ(all[all.size() - 2].path, kBase + "/list_challenges.php");
    EXPECT_EQ(all[all.size() - 1].path, kBase + "/games_list.php");
    EXPECT_TRUE(SysFileExists(AccountFile()));
    EXPECT_EQ(gActiveScreenId, kScreenServerGames);
}

TEST_F(ServerScreensTest, ALoginChainStopsAtTheFirstFailureAndSavesNoAccount) {
    struct Case_s {
        const char* name;
        std::string failing; // the script answered with an HTML page
        std::string message;
        size_t sent;
    };
    // The column sent shows where the chain stops. A refused login is 1 request; a bad challenge
    // list is login plus list, 2; a bad games list is all three. A higher number would mean that a
    // step ran after a failure.
    const Case_s cases[] = {
        {"login refused", "", "Authorization failed", 1},
        {"challenge list", "/list_challenges.php", "Query Challenges failure", 2},
        {"games list", "/games_list.php", "List Games failure", 3},
    };
    {
        std::string error;
        As("alpha7", "alpha-pw");
        // Registered through the client, which leaves no account file, so the check inside the
        // loop speaks about the login alone.
        ASSERT_TRUE(client->RequestRegister(error));
    }
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRequests();
        Player_s::messages.clear();
        // An empty failing name marks the case where the login itself is refused, which the wrong
        // password brings about. The others log in correctly and get the HTML page from the named
        // script.
        As("alpha7", c.failing.empty() ? "wrong-pw" : "alpha-pw");
        if (!c.failing.empty())
            server.ScriptOnce(kBase + c.failing, TestHttpReply_s::Text("<html>busy</html>"));
        OnLoginButton();
        ASSERT_EQ(Player_s::messages.size(), 1u);
        EXPECT_NE(Narrow(Player_s::messages[0]).find(c.message), std::string::npos)
            << Narrow(Player_s::messages[0]);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_FALSE(SysFileExists(AccountFile()));
    }
}

TEST_F(ServerScreensTest, APasswordIsAskedMaskedAShortOneAskedAgainAnEmptyOneKeepsTheOld) {
    // A password already set, so that a prompt which clears it on an empty answer or a cancel
    // would be noticed.
    client->account.password = "old-pw";
    // Empty answer and cancel both keep the old password.
    for (const char16_t* answer : {u"", u"\x1b"}) {
        Player_s::answers = {answer};
        EXPECT_FALSE(PromptPassword(kPasswordAccount));
        EXPECT_EQ(client->account.password, "old-pw");
    }
    // The two rounds above recorded their prompts as well; they are dropped so that the counts
    // below start from zero.
    Player_s::prompts.clear();
    Player_s::masked.clear();
    // Three characters are refused and four accepted: "abc" brings the short password message and
    // a second prompt, "abcd" is stored. That makes two prompts, both masked, and one message.
    Player_s::answers = {u"abc", u"abcd"};
    EXPECT_TRUE(PromptPassword(kPasswordAccount));
    EXPECT_EQ(client->account.password, "abcd");
    ASSERT_EQ(Player_s::prompts.size(), 2u);
    EXPECT_EQ(Player_s::prompts[0], u"Enter Password :");
    EXPECT_EQ(Player_s::masked, (std::vector<bool>{true, true}));
    ASSERT_EQ(Player_s::messages.size(), 1u);
    EXPECT_EQ(Player_s::messages[0], kShortPasswordText);
    EXPECT_FALSE(gPromptMasked) << "the mask ends with the prompt";

    // Accepting a challenge keeps the answer as the challenge password.
    Player_s::answers = {u"chal-pw"};
    EXPECT_TRUE(PromptPassword(kPasswordAccept));
    EXPECT_EQ(client->challengePassword, "chal-pw");
    // The challenge password has a place of its own; storing it must not touch the account's.
    EXPECT_EQ(client->account.password, "abcd");

    // The user name is not masked; an empty answer keeps it.
    client->account.login = "alpha7";
    Player_s::masked.clear();
    Player_s::answers = {u""};
    PromptUserName();
    EXPECT_EQ(client->account.login, "alpha7");
    Player_s::answers = {u"zulu"};
    PromptUserName();
    EXPECT_EQ(client->account.login, "zulu");
    // One entry for each of the two user name prompts. It also shows that the mask of the earlier
    // password prompts has not stuck.
    EXPECT_EQ(Player_s::masked, (std::vector<bool>{false, false}));
}

// Makes a game record with the fields the list shows; the others keep their defaults, so the game
// is neither over nor resigned until a test says so. The tip is built from the name: "first" gets
// "tip first".
ServerGame_s Game(int32_t id, const char* name, const char* axis, const char* soviet, const char* toMove) {
    ServerGame_s g;
    g.id = id;
    g.gameName = name;
    g.axisPlayer = axis;
    g.sovietPlayer = soviet;
    g.playerToMove = toMove;
    g.tipText = std::string("tip ") + name;
    return g;
}

// A row's index equals its game's index in the list, hidden or not, because a selection is kept as
// that index. If hidden games were skipped, a click on "last" would pick another game.
TEST(ServerGamesRows, FiltersLeaveEmptyRowsAndLaterGamesKeepTheirs) {
    std::vector<ServerGame_s> games = {
        Game(1, "first", "alpha7", "bravo", "bravo"), Game(2, "done", "alpha7", "bravo", "alpha7"),
        Game(3, "quit", "alpha7", "bravo", "bravo"), Game(4, "last", "carl", "alpha7", "alpha7")};
    games[1].gameOver = true;
    // This loss value on an ended game is what the status check further down turns into a decisive
    // Axis victory.
    games[1].player2Losses = 0.95f;
    games[2].gameOver = games[2].resigned = true;

    struct Case_s {
        bool completed, resigned;
        std::vector<bool> shown;
    };
    // The flags work together: an unfinished game is shown in all four cases, "done" needs
    // completed, and "quit" needs both completed and resigned. With completed off and resigned on,
    // "quit" therefore stays hidden.
    const Case_s cases[] = {
        {true, false, {true, true, false, true}},
        {false, false, {true, false, false, true}},
        {true, true, {true, true, true, true}},
        {false, true, {true, false, false, true}}, // a resigned game is finished too
    };
    for (const Case_s& c : cases) {
        // The last argument is the selected index. It is 3 in each round, so row 3 must come out
        // selected even where rows before it are empty.
        const std::vector<ServerGameRow_s> rows = ServerGamesRows(games, c.completed, c.resigned, 3);
        ASSERT_EQ(rows.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(rows[k].shown, c.shown[k]) << "row " << k << " completed " << c.completed;
        EXPECT_TRUE(rows[3].selected);
        EXPECT_EQ(rows[3].name, "last") << "game 4 stays on row 3";
    }
    const std::vector<ServerGameRow_s> rows = ServerGamesRows(games, true, true, 0);
    EXPECT_TRUE(rows[0].selected);
    EXPECT_FALSE(rows[3].selected);
    EXPECT_EQ(rows[0].axis, "alpha7");
    EXPECT_EQ(rows[0].soviet, "bravo");
    // The side to move is found by matching the player's name: bravo is the Soviet player of the
    // first game, which gives 2. In row 3 alpha7 is the Soviet, so that is 2 as well.
    EXPECT_EQ(rows[0].toMove, 2);
    EXPECT_EQ(rows[0].tip, "tip first");
    EXPECT_EQ(rows[1].status, "Completed : Axis [alpha7] Decisive Victory");
    EXPECT_EQ(rows[2].status, "Resigned by bravo");
    EXPECT_EQ(rows[3].toMove, 2);
}

TEST(ServerChallenges, OwnAndOpenAreSplitByTheExactLogin) {
    std::vector<ServerChallenge_s> all(4);
    const char* challengers[] = {"alpha7", "Alpha7", "bravo", "alpha7"};
    // Ids 10 to 13 follow the order of the names, so each id tells which entry was picked: alpha7
    // owns 10 and 13, while 11 ("Alpha7") and 12 ("bravo") are open to them.
    for (int i = 0; i < 4; ++i) {
        all[size_t(i)].id = 10 + i;
        all[size_t(i)].challenger = challengers[i];
    }
    // The last argument picks the list: true for the player's own challenges, false for those of
    // others. Both keep the order of the full list, and row numbers on the screen depend on that.
    const auto own = ChallengesOfKind(all, "alpha7", true);
    const auto open = ChallengesOfKind(all, "alpha7", false);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->id, 10);
    EXPECT_EQ(own[1]->id, 13);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0]->id, 11) << "a login differing in case is another player";
    EXPECT_EQ(open[1]->id, 12);
}

// This comparison is looser than the one that splits the challenges: there "Alpha7" and "alpha7"
// are two players, here they are the same. The two must not be swapped for each other.
TEST(ServerLogins, TheOwnTurnTestIgnoresTheCaseOfLettersOnly) {
    EXPECT_TRUE(IsSameServerLogin("ALPHA7", "Alpha7"));
    EXPECT_TRUE(IsSameServerLogin("alpha7", "alpha7"));
    EXPECT_FALSE(IsSameServerLogin("Alpha7 ", "Alpha7"));
    EXPECT_FALSE(IsSameServerLogin("alpha", "alpha7"));
    // The bytes C4 and E4 are the upper and lower case of one accented letter in Latin-1. They
    // stay different here, so the result does not depend on a locale.
    EXPECT_FALSE(IsSameServerLogin("\xC4lpha", "\xE4lpha")) << "only A-Z are lowered";
}

TEST_F(ServerScreensTest, NotTheOwnTurnSendsNothing) {
    client->account.login = "Alpha7";
    // The player to move has a trailing space and the login has none. That alone makes it another
    // player's turn, since only letter case is ignored.
    client->games = {Game(5, "g", "Alpha7 ", "bravo", "Alpha7 ")};
    gServerGamesScreen.selectedGame = 0;
    EXPECT_FALSE(PlayServerGame(false));
    // The argument true asks for a resignation, which brings its own text but is stopped by the
    // same turn test, before any request.
    EXPECT_FALSE(PlayServerGame(true));
    ASSERT_EQ(Player_s::messages.size(), 2u);
    EXPECT_EQ(Player_s::messages[0], u"Cannot play this game - It is not currently your turn.");
    EXPECT_EQ(Player_s::messages[1], u"Cannot Resign from this game - It is not currently your turn.");
    EXPECT_EQ(Sent(), 0u);

    // A selection that names no game of the list is none.
    gServerGamesScreen.selectedGame = 1;
    // The list holds one game, so index 1 is one past its end. It is treated like no selection:
    // false, with no third message.
    EXPECT_FALSE(PlayServerGame(false));
    EXPECT_EQ(Player_s::messages.size(), 2u);
}

TEST_F(ServerScreensTest, ResignMessages) {
    client->account.login = "alpha7";
    // One ended game and one where the opponent is to move, for the two reasons a resignation is
    // refused after a game has been selected.
    client->games = {Game(5, "ended", "alpha7", "bravo", "alpha7"),
                     Game(6, "theirs", "alpha7", "bravo", "bravo")};
    client->games[0].gameOver = true;

    gServerGamesScreen.selectedGame = -1;
    // Command 16 is Resign. Without a selection it must return before it asks or shows anything.
    OnGamesScreenCommand(16);
    EXPECT_TRUE(Player_s::messages.empty()) << "no game selected: nothing";

    gServerGamesScreen.selectedGame = 0;
    OnGamesScreenCommand(16);
    ASSERT_EQ(Player_s::messages.size(), 1u);
    EXPECT_EQ(Player_s::messages[0], u"This game has already ended.");
    // The check for an ended game comes before the question, so the player is not asked to confirm
    // something that cannot happen.
    EXPECT_TRUE(Player_s::questions.empty());

    // Answered No: nothing at all.
    gServerGamesScreen.selectedGame = 1;
    Player_s::yesNo = {0};
    OnGamesScreenCommand(16);
    EXPECT_EQ(Player_s::messages.size(), 1u);

    // After a Yes two messages follow each other: the turn test refuses, then the command reports
    // that the resignation failed. With the message for the ended game that makes three, and the
    // two questions are the one answered No and this one.
    Player_s::yesNo = {1};
    OnGamesScreenCommand(16);
    ASSERT_EQ(Player_s::questions.size(), 2u);
    EXPECT_EQ(Player_s::questions[1], u"Resign from this game (this cannot be undone)?");
    ASSERT_EQ(Player_s::messages.size(), 3u);
    EXPECT_EQ(Player_s::messages[1], u"Cannot Resign from this game - It is not currently your turn.");
    EXPECT_EQ(Player_s::messages[2], u"Error Accessing server ... Resign failed");
    EXPECT_FALSE(client->games[1].resigned);
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(ServerScreensTest, CancelAcceptAndViewOptionsWorkOnTheSelectedRow) {
    SignIn("bravo", "bravo-pw");
    // The length is given because the two leading bytes are the gzip mark and the rest is plain
    // text. This is no real game, which is enough here since the file is only uploaded and never
    // loaded.
    dir.Write("c.bin", std::string("\x1f\x8b", 2) + "game");
    std::string error;
    ASSERT_TRUE(client->RequestIssueChallenge(dir.File("c.bin"), "mine", 1, 1, "", PackGameOptions(), error))
        << error;
    SignIn("alpha7", "alpha-pw");
    ASSERT_TRUE(client->RequestIssueChallenge(dir.File("c.bin"), "keep", 1, 1, "", PackGameOptions(), error))
        << error;
    ASSERT_TRUE(client->RequestIssueChallenge(dir.File("c.bin"), "drop", 1, 1, "", PackGameOptions(), error))
        << error;
    SignIn("bravo", "bravo-pw");
    // Issued with side 2, so bravo takes the Soviet and whoever accepts gets the Axis. The last
    // check of this test relies on it.
    ASSERT_TRUE(
        client->RequestIssueChallenge(dir.File("c.bin"), "locked", 2, 1, "sesame", PackGameOptions(), error))
        << error;
    SignIn("alpha7", "alpha-pw");
    ASSERT_TRUE(client->RequestChallengeList(error)) << error;
    ASSERT_EQ(client->challenges.size(), 4u);

    // Nothing selected.
    OnGamesScreenCommand(26);
    OnGamesScreenCommand(35);
    OnGamesScreenCommand(36);
    ASSERT_EQ(Player_s::messages.size(), 1u);
    EXPECT_EQ(Player_s::messages[0], u"No Challenge selected");

    // Cancel the second own row: it goes from the list, the list is not fetched.
    OnGamesListClick(20001);
    // Click ids carry the list and the row: 20000 plus the row for own challenges, 40000 plus the
    // row for open ones. So 20001 is own row 1, which is "drop".
    EXPECT_EQ(gServerGamesScreen.selectedMine, 1);
    const size_t before = Sent();
    OnGamesScreenCommand(26);
    EXPECT_EQ(Sent(), before + 1);
    EXPECT_NE(Last().target.find("/cancel_challenge.php?ChallengeID="), std::string::npos);
    // The selection is reset because its row has gone; kept, the index would point past the one
    // challenge that is left.
    EXPECT_EQ(gServerGamesScreen.selectedMine, -1);
    ASSERT_EQ(ChallengesOfKind(client->challenges, "alpha7", true).size(), 1u);
    EXPECT_EQ(ChallengesOfKind(client->challenges, "alpha7", true)[0]->gameName, "keep");

    // View Options on a challenge without packed options: one issued by
    // another program (this one always packs them).
    for (ServerChallenge_s& c : client->challenges)
        if (c.gameName == "mine") c.miscData.clear();
    // Open row 0 for alpha7 is "mine" and row 1 is "locked"; the player's own "keep" is not
    // counted among the open rows.
    OnGamesListClick(40000);
    Player_s::messages.clear();
    OnGamesScreenCommand(36);
    ASSERT_EQ(Player_s::messages.size(), 1u);
    EXPECT_EQ(Player_s::messages[0], u"Options cannot be viewed for this game");

    // Accept the locked one: an empty password sends nothing; the right one joins.
    OnGamesListClick(40001);
    // The argument false looks in the open list. The check makes sure that the password branch is
    // the one tested below.
    ASSERT_TRUE(FindSelectedChallenge(false)->hasPassword);
    const size_t sentBefore = Sent();
    Player_s::answers = {u""};
    OnGamesScreenCommand(35);
    EXPECT_EQ(Sent(), sentBefore);
    Player_s::messages.clear();
    Player_s::answers = {u"sesame"};
    OnGamesScreenCommand(35);
    ASSERT_EQ(Player_s::messages.size(), 1u);
    EXPECT_EQ(Narrow(Player_s::messages[0]),
              "This challenge has now been added to your list of active games");
    // The games list was fetched by the accept itself; the test never asks for it.
    ASSERT_EQ(client->games.size(), 1u);
    EXPECT_EQ(client->games[0].gameName, "locked");
    EXPECT_EQ(client->games[0].axisPlayer, "alpha7");
}

TEST_F(ServerScreensTest, AFailedListRequestAfterAnAcceptLeavesTheLists) {
    SignIn("bravo", "bravo-pw");
    dir.Write("c.bin", std::string("\x1f\x8b", 2) + "game");
    std::string error;
    ASSERT_TRUE(client->RequestIssueChallenge(dir.File("c.bin"), "one", 1, 1, "", PackGameOptions(), error))
        << error;
    ASSERT_TRUE(client->RequestIssueChallenge(dir.File("c.bin"), "two", 1, 1, "", PackGameOptions(), error))
        << error;
    SignIn("alpha7", "alpha-pw");
    ASSERT_TRUE(client->RequestChallengeList(error)) << error;
    ASSERT_EQ(client->challenges.size(), 2u);
    OnGamesListClick(40000);
    // Only the next list request is answered with the error. The accept goes through, so the
    // failure falls between the accept and the refresh of the lists.
    server.ScriptOnce(kBase + "/list_challenges.php", TestHttpReply_s::Text("oops", 500));
    OnGamesScreenCommand(35);
    ASSERT_EQ(Player_s::messages.size(), 1u);
    EXPECT_NE(Narrow(Player_s::messages[0]).find("Query Challenges failure"), std::string::npos);
    EXPECT_EQ(client->challenges.size(), 2u) << "the list that failed to come leaves the old one";
    // The chain stops at the failed challenge list, so the games list is not requested, although
    // the service now has a game for this player.
    EXPECT_TRUE(client->games.empty());
}

// --- Play, save and upload on the sample game ------------------------------------

class ServerPlayTest : public ServerScreensTest {
  protected:
    // Adds a playable game to the base: the sample data is written into the data folder, a session
    // is prepared on it, the scenario is loaded, and a save of it is kept in memory. The base must
    // come first because it creates the folder and its subfolders.
    void SetUp() override {
        ServerScreensTest::SetUp();
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
        const uint32_t seed = 11;
        ASSERT_TRUE(ToolPrepareGameSession(dir.Path(), &seed, error)) << error;
        // Cleared before InstallServerScreens, so that hooks from an earlier test do not stay
        // beside the ones installed now.
        gStartScreenHooks = StartScreenHooks_s{};
        InstallServerScreens();
        gActiveScreenId = kScreenScenarioList;
        gLoadFileName = "border41";
        ASSERT_TRUE(LoadGame(nullptr, true, false));
        // Computer flags are set on purpose before saving. The save then contains a computer
        // player, and a test can see that loading it as a server game makes both sides human.
        gGameState.options.words[kOptionBlockAxis][kOptComputerControlled] = 1;
        gGameState.computerSide[2] = 1;
        ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(dir.File("game.sav")).c_str()));
        // The bytes serve as the uploaded challenge file, so what a player downloads later is a
        // real save.
        SysReadWholeFile(dir.File("game.sav"), saved);
        gActiveScreenId = kScreenServerGames;
    }
    // Takes out the installed hooks first, while the client they may use still exists; the base
    // then stops the server and drops the rest.
    void TearDown() override {
        gStartScreenHooks = StartScreenHooks_s{};
        gSaveAndUploadTurnHook = nullptr;
        ServerScreensTest::TearDown();
    }
    // The save as a string, the form in which request and reply bodies are handled here.
    std::string File() const { return std::string(saved.begin(), saved.end()); }
    // Path of the one local file used for downloading and uploading a turn.
    std::string TurnFile() const { return Narrow(ServerTurnFilePath()); }
    std::vector<uint8_t> saved;
};

TEST_F(ServerPlayTest, PlayLoadsTheDownloadedGameAsAServerGameWithBothSidesHuman) {
    RunningGame(File());
    // Each value checked after the load is first set to its opposite, so the expected values can
    // only come from PlayServerGame and not from a default.
    gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled] = 1;
    gDefaultOptions.words[kOptionBlockSoviet][kOptSideWord2] = 1;
    gGameState.isServerGame = 0;
    ASSERT_TRUE(PlayServerGame(false)) << (Player_s::messages.empty() ? "" : Narrow(Player_s::messages[0]));
    EXPECT_EQ(gGameState.isServerGame, 1);
    EXPECT_EQ(gGameState.options.words[kOptionBlockAxis][kOptComputerControlled], 0);
    EXPECT_EQ(gGameState.computerSide[1], 0);
    EXPECT_EQ(gGameState.computerSide[2], 0);
    EXPECT_EQ(gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled], 0);
    EXPECT_EQ(gDefaultOptions.words[kOptionBlockSoviet][kOptSideWord2], 0);
    // The upload has to name the game again later, so its id and both names are kept when the game
    // is loaded.
    EXPECT_EQ(client->instanceId, client->games[0].id);
    EXPECT_EQ(client->myName, "alpha7");
    EXPECT_EQ(client->opponentName, "bravo");
    EXPECT_FALSE(SysFileExists(TurnFile())) << "the downloaded file goes once loaded";

    // "s": the turn stays with the player, who is named as the one to move.
    SaveAndUploadTurn(0, false);
    // The first argument of the save call was 0, which keeps the turn: the player to move stays
    // alpha7 and the game is not over. The program still leaves to the main menu.
    TestHttpRequest_s r = Last();
    EXPECT_EQ(r.path, kBase + "/upload_instance.php");
    EXPECT_EQ(r.Query("PlayerToUserName"), "alpha7");
    EXPECT_EQ(r.Query("GameOver"), "0");
    EXPECT_EQ(gGameState.turnState, kTurnStateLeaveToMenu);
    EXPECT_EQ(gActiveScreenId, kScreenMainMenu);
    EXPECT_EQ(service.Games().at(0).playerToMove, "alpha7");

    // The turn end hands the game to the opponent with the file as saved.
    gGameState.turnState = 2;
    // With 1 the turn has ended, so the opponent is named. The turn state had to be put back to 2
    // first, because the save above left it at leaving to the menu.
    SaveAndUploadTurn(1, false);
    r = Last();
    EXPECT_EQ(r.Query("PlayerToUserName"), "bravo");
    std::vector<uint8_t> sent;
    // Unlike after a download, the turn file is still there after an upload, so the bytes sent can
    // be compared with it.
    ASSERT_TRUE(SysReadWholeFile(TurnFile(), sent));
    EXPECT_EQ(r.body, std::string(sent.begin(), sent.end()));
    EXPECT_EQ(service.Games().at(0).playerToMove, "bravo");
    EXPECT_EQ(gGameState.turnState, kTurnStateLeaveToMenu);
    EXPECT_TRUE(Player_s::questions.empty());
}

// A resignation loads the game without showing it and uploads it at once,
// naming the player who resigns; the record is marked without a new list.
TEST_F(ServerPlayTest, ResigningUploadsTheGameOverWithTheOwnName) {
    RunningGame(File());
    // Yes to the only question a resignation asks. With the queue empty the answer would be No and
    // nothing would be sent.
    Player_s::yesNo = {1};
    const size_t before = Sent();
    OnGamesScreenCommand(16);
    EXPECT_TRUE(Player_s::messages.empty())
        << Narrow(Player_s::messages.empty() ? u"" : Player_s::messages[0]);
    const TestHttpRequest_s r = Last();
    EXPECT_EQ(r.path, kBase + "/upload_instance.php");
    EXPECT_EQ(r.Query("PlayerToUserName"), "alpha7");
    EXPECT_EQ(r.Query("GameOver"), "1");
    EXPECT_EQ(r.Query("Resigned"), "1");
    EXPECT_EQ(Sent(), before + 2) << "the download and the upload, no list";
    EXPECT_TRUE(client->games[0].resigned);
    EXPECT_TRUE(client->games[0].gameOver);
    // Both sides have to agree: the client marks its own record, and the service learns of it from
    // the upload.
    EXPECT_TRUE(service.Games().at(0).resigned);
    EXPECT_EQ(gActiveScreenId, kScreenServerGames) << "the games page stays";
    // A resignation borrows the load and the upload of a normal turn but must not start the way
    // back to the main menu as a normal turn does.
    EXPECT_NE(gGameState.turnState, kTurnStateLeaveToMenu);
}

// Fingerprint of what a refused download must not change.
struct Held_s {
    // Names of the files in the scenario and save folders joined with ";", which reveals a
    // leftover download. The contents are not compared.
    std::string files;
    int32_t turn, units;
    uint8_t isServerGame;
    // Compares member by member, so a new field joins the check without further code.
    bool operator==(const Held_s&) const = default;
};

TEST_F(ServerPlayTest, BadDownloadsLoadNothingAndChangeNothingHeld) {
    RunningGame(File());
    struct Case_s {
        const char* name;
        TestHttpReply_s reply;
        std::string message; // part of the text shown
    };
    // Half of the save: its start looks right, so the fault shows only while it is being read,
    // which is later than for the HTML page.
    const std::string cut = File().substr(0, File().size() / 2);
    // The reply decides the text. The single byte "5" is an error code and is shown as 5, status
    // 503 is shown as 99 whatever its body, and a longer body with a good status is loaded as a
    // game and fails there.
    const Case_s cases[] = {
        {"code 5", TestHttpReply_s::Text("5"), "Download Game failure : Error [5]"},
        // Any reply but one byte is the game file: a page is taken for one, which does not load.
        {"html page", TestHttpReply_s::Text("<html><body>maintenance</body></html>"),
         "The downloaded game could not be loaded."},
        {"error status", TestHttpReply_s::Text("<html><body>maintenance</body></html>", 503),
         "Download Game failure : Error [99]"},
        {"cut gzip stream", TestHttpReply_s::Text(cut), "The downloaded game could not be loaded."},
    };
    // Set in memory after the save was made, so a load that went through would bring back the turn
    // stored in the file.
    gGameState.turn = 7;
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.name);
        Player_s::messages.clear();
        // Reads folders and globals anew on each call, so one lambda gives the state before and
        // after the attempt.
        const auto held = [&] {
            std::string files;
            for (const std::string& name : SysListFiles(dir.File("dat/scen")))
                files += name + ";";
            for (const std::string& name : SysListFiles(dir.File("dat/save")))
                files += name + ";";
            return Held_s{files, gGameState.turn, gUnitCount, gGameState.isServerGame};
        };
        const Held_s before = held();
        server.ScriptOnce(kBase + "/download_instance.php", c.reply);
        EXPECT_FALSE(PlayServerGame(false));
        // Stops before back(), which must not be called on an empty vector.
        ASSERT_FALSE(Player_s::messages.empty());
        EXPECT_NE(Narrow(Player_s::messages.back()).find(c.message), std::string::npos)
            << Narrow(Player_s::messages.back());
        EXPECT_TRUE(held() == before);
        EXPECT_EQ(gActiveScreenId, kScreenServerGames);
    }
}

TEST_F(ServerPlayTest, AFailedUploadAtATurnEndAsksToRetry) {
    RunningGame(File());
    // The game must have been loaded from the server first, because the upload uses the id and the
    // names remembered then.
    ASSERT_TRUE(PlayServerGame(false));
    const std::string upload = kBase + "/upload_instance.php";
    struct Case_s {
        const char* name;
        std::vector<TestHttpReply_s> replies; // before the service answers
        std::deque<int> answers;
        std::vector<std::u16string> questions;
        size_t uploads;
        bool result;
    };
    const std::u16string retry23 = u"Upload File failure : Error [23]- retry save?";
    // In the second case the upload gets 23, No leads to the question about losing the turn, and
    // No to that uploads again: 2 uploads, true. In the third, Yes gives up after 1 upload, and
    // the result is false.
    const Case_s cases[] = {
        {"23 then 23 on the retry",
         {TestHttpReply_s::Text("23"), TestHttpReply_s::Text("23")},
         {1},
         {retry23},
         2,
         true},
        {"No then No retries",
         {TestHttpReply_s::Text("23")},
         {0, 0},
         {retry23, u"Turn will be lost - are you sure?"},
         2,
         true},
        {"No then Yes gives the turn up",
         {TestHttpReply_s::Text("23")},
         {0, 1},
         {retry23, u"Turn will be lost - are you sure?"},
         1,
         false},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.name);
        Player_s::questions.clear();
        Player_s::yesNo = c.answers;
        for (const TestHttpReply_s& r : c.replies)
            server.ScriptOnce(upload, r);
        // Drops what earlier steps sent, so Sent() counts this case's uploads alone.
        server.ClearRequests();
        // Every case ends with the state for leaving to the menu, so the next one has to start
        // again from a turn in play.
        gGameState.turnState = 2;
        // The service keeps the turn with alpha7 until the upload goes through.
        EXPECT_EQ(SaveAndUploadServerTurn(true, false, false), c.result);
        EXPECT_EQ(Player_s::questions, c.questions);
        EXPECT_EQ(Sent(), c.uploads);
        // Holds for each case: whether the turn was delivered or given up, the player ends in the
        // main menu.
        EXPECT_EQ(gGameState.turnState, kTurnStateLeaveToMenu);
        EXPECT_EQ(gActiveScreenId, kScreenMainMenu);
        server.ClearRequests();
    }
}

// Writes the art into a folder of its own and reads the sizes from the file headers, so no image
// code is needed and no server is started.
TEST(ServerArt, ThePagesAndTheCommandButtonSheetHaveTheirSizes) {
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteServerArt(dir.Path(), error)) << error;
    struct Case_s {
        const char* file;
        int32_t w, h;
    };
    // The button sheet is one frame wide with its frames stacked from top to bottom, hence the
    // height times the number of frames.
    const Case_s cases[] = {
        {"serverlogin.bmp", 1024, 768},
        {"ServerGames.bmp", 1024, 768},
        {"serverChallenge.bmp", 1024, 768},
        {"cmdButton.bmp", kCommandButtonWidth, kCommandButtonHeight * kCommandButtonFrames}};
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bmp;
        ASSERT_TRUE(SysReadWholeFile(dir.File(std::string("dat/art/gui/") + c.file), bmp));
        // The height field of a BMP occupies bytes 22 to 25, so more than 26 bytes make both reads
        // below stay inside the file.
        ASSERT_GT(bmp.size(), 26u);
        EXPECT_EQ(bmp[0], 'B');
        // BMP numbers have their lowest byte first. A height of 768 is stored as 00 03 00 00, and
        // 3 << 8 gives 768. The shifts bind tighter than the |, so no inner brackets are needed.
        const auto le32 = [&](size_t at) {
            return int32_t(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24);
        };
        EXPECT_EQ(le32(18), c.w);
        // A BMP may store its rows from the top down, which is marked by a negative height; either
        // order is accepted.
        EXPECT_EQ(std::abs(le32(22)), c.h);
    }
    std::vector<uint8_t> tga;
    ASSERT_TRUE(SysReadWholeFile(dir.File("dat/art/gui/resetbar-lg.tga"), tga));
    // A TGA header is 18 bytes long, with the width in bytes 12 and 13 and the height in 14 and
    // 15, the low byte first.
    ASSERT_GT(tga.size(), 18u);
    EXPECT_EQ(tga[12] | tga[13] << 8, kResetBarWidth);
    EXPECT_EQ(tga[14] | tga[15] << 8, kResetBarHeight);
}

// --- Issuing a challenge -----------------------------------------------------------

// The sample's scenarios with the one in play loaded; the player signed in.
class ChallengeTest : public ServerPlayTest {
  protected:
    // Starts from default options with alpha7 signed in and the sample scenario chosen. The
    // requests of the sign-in are cleared last, so tests can count from their first own request.
    void SetUp() override {
        ServerPlayTest::SetUp();
        // Must be taken before the reset below, which changes the global options; TearDown writes
        // this copy back so later tests do not inherit the page's settings.
        savedDefaults = gDefaultOptions;
        ResetChallengeOptions();
        gServerChallenge2Screen.viewOnly = 0;
        SignIn("alpha7", "alpha-pw");
        client->chosenScenario = kSampleScenarioFile;
        client->challengePassword.clear();
        server.ClearRequests();
    }
    void TearDown() override {
        gDefaultOptions = savedDefaults;
        gChosenScenarioRow = -1;
        ServerPlayTest::TearDown();
    }
    // File names in the scenario folder; compared before and after a create to find a temporary
    // file left behind.
    std::vector<std::string> ScenarioFolder() const { return SysListFiles(dir.File("dat/scen")); }
    GameOptions_s savedDefaults{};
};

TEST_F(ChallengeTest, StepOneListsTheScenariosWithTheirDescriptionsAndOffersSelectForLoadableOnes) {
    // A second scenario of save version 2, and one whose name is longer than the list shows.
    const uint32_t version = gSaveVersion;
    // The writer takes the version from this global, so it is lowered for one file only and put
    // back at once. Everything written afterwards would otherwise be a version 2 file as well.
    gSaveVersion = 2;
    ASSERT_TRUE(WriteBlockFileDefault(EngUtf8ToUtf16(dir.File("dat/scen/old.scn")).c_str(), kGameFileList));
    gSaveVersion = version;
    const std::string longName = "a scenario with a name of forty letters";
    std::vector<uint8_t> scenario;
    ASSERT_TRUE(SysReadWholeFile(dir.File("dat/scen/border41.scn"), scenario));
    // A copy of the sample scenario, so that only the length of the name sets it apart.
    dir.Write("dat/scen/" + longName + ".scn", std::string(scenario.begin(), scenario.end()));

    const std::vector<ChallengeScenario_s> listed = ListChallengeScenarios();
    // Keyed by the full name, since the shown text may be cut and the order of the list is not
    // what is tested.
    std::map<std::string, std::u16string> shown;
    for (const ChallengeScenario_s& s : listed)
        shown[s.name] = s.shown;
    ASSERT_EQ(shown.count("border41"), 1u);
    ASSERT_EQ(shown.count("old"), 1u);
    ASSERT_EQ(shown.count(longName), 1u) << "the whole name is what loads";
    // The name has 39 characters and the list shows 30, "a scenario with a name of fort". The
    // record must keep the full name, because the cut one matches no file.
    EXPECT_EQ(shown[longName], EngUtf8ToUtf16(longName.substr(0, 30)));

    const ChallengeScenarioInfo_s border = ReadChallengeScenario("border41");
    EXPECT_TRUE(border.selectable);
    ASSERT_FALSE(border.lines.empty());
    EXPECT_EQ(border.lines[0], u"Border Battles 1941");
    // Upper limit for the description lines handed to the page.
    EXPECT_LE(border.lines.size(), 29u);
    const ChallengeScenarioInfo_s old = ReadChallengeScenario("old");
    EXPECT_EQ(old.version, 2u);
    EXPECT_FALSE(old.selectable) << "a version 2 scenario is listed without Select";
    // Of two description records the page shows the first.
    dir.Write("dat/scen/old.txt",
              "ScenarioText(0, \"The first text\")\r\nScenarioText(0, \"The second text\")\r\n");
    const ChallengeScenarioInfo_s twice = ReadChallengeScenario("old");
    ASSERT_EQ(twice.lines.size(), 1u);
    EXPECT_EQ(twice.lines[0], u"The first text");

    struct Case_s {
        uint32_t version;
        const char16_t* line;
    };
    // Versions 4, 6 and 9 give the first expansion and 7 and 10 the second, so the line cannot be
    // chosen by a simple range. 3 and 11, just outside, give an empty line.
    for (const Case_s c :
         {Case_s{3, u""}, Case_s{4, u"** 'Talvik' expansion"}, Case_s{6, u"** 'Talvik' expansion"},
          Case_s{9, u"** 'Talvik' expansion"}, Case_s{7, u"** 'Ormund' expansion"},
          Case_s{10, u"** 'Ormund' expansion"}, Case_s{11, u""}})
        EXPECT_EQ(ChallengeExpansionLine(c.version), c.line) << c.version;
}

TEST_F(ChallengeTest, SelectNeedsAScenarioAndStartsWithTheAxisToPlay) {
    client->chosenScenario.clear();
    gActiveScreenId = kScreenChallengeStep1;
    OnSelectScenario(3);
    ASSERT_EQ(Player_s::messages.size(), 1u);
    EXPECT_EQ(Player_s::messages[0], kSelectScenarioFirstText);
    // A refused Select must leave the player on step one, where a scenario can still be chosen.
    EXPECT_EQ(gActiveScreenId, kScreenChallengeStep1);

    client->chosenScenario = kSampleScenarioFile;
    // Leaves a stale password, the sides the wrong way round and the page read-only. Each of them
    // has to be reset by Select, or a new challenge would take over settings of the last one.
    client->challengePassword = "left-over";
    gDefaultOptions.words[kOptionBlockAxis][kOptComputerControlled] = 0;
    gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled] = 1;
    gServerChallenge2Screen.viewOnly = 1;
    OnSelectScenario(3);
    EXPECT_EQ(gActiveScreenId, kScreenChallengeStep2);
    EXPECT_EQ(gDefaultOptions.words[kOptionBlockAxis][kOptComputerControlled], 1);
    EXPECT_EQ(gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled], 0);
    EXPECT_TRUE(client->challengePassword.empty());
    EXPECT_EQ(gServerChallenge2Screen.viewOnly, 0);
}

// The request as sent and a body that is the chosen scenario as a game of the
// service: both sides human, the page's options in it.
TEST_F(ChallengeTest, CreateIssuesTheScenarioWithThePackedOptionsAndTheSideToPlay) {
    OnEditGameOption(OptionValueElementId(0, 2)); // the Soviet to play
    // Values that differ from the reset page, one in each option block, so that a block lost while
    // packing or saving is noticed.
    gDefaultOptions.words[kOptionBlockAxis][kOptMoraleLevel] = 150;
    gDefaultOptions.words[kOptionBlockSoviet][kOptFogOfWar] = 1;
    gDefaultOptions.words[kOptionBlockGlobal][kOptSovietBonus] = 2;
    // Taken before the create, because creating loads the scenario and sets both sides to human;
    // the request must carry the options as the page had them.
    const std::string packed = PackGameOptions();
    const std::vector<std::string> before = ScenarioFolder();

    ASSERT_TRUE(CreateChallenge()) << (Player_s::messages.empty() ? "" : Narrow(Player_s::messages[0]));
    EXPECT_TRUE(Player_s::messages.empty());
    const std::vector<TestHttpRequest_s> sent = server.Requests();
    ASSERT_EQ(sent.size(), 2u) << "the issue and the challenge list";
    const TestHttpRequest_s& r = sent[0];
    EXPECT_EQ(r.path, kBase + "/issue_challenge.php");
    EXPECT_EQ(r.Query("GameName"), "border41");
    EXPECT_EQ(r.Query("ChallengerSide"), "2");
    EXPECT_EQ(r.Query("MiscData"), packed);
    // Rebuilds the encoded form to compare it with the raw target, since Query returns the decoded
    // value. Each round replaces the first space, and "%20" contains none, so the loop ends. "1 0
    // 2" becomes "1%200%202".
    std::string encoded = packed;
    for (size_t at; (at = encoded.find(' ')) != std::string::npos;)
        encoded.replace(at, 1, "%20");
    EXPECT_NE(r.target.find("&MiscData=" + encoded), std::string::npos) << r.target;
    // Without a password the parameter is left out altogether and not sent empty.
    EXPECT_FALSE(r.HasQuery("ChallengePassword"));
    EXPECT_EQ(sent[1].path, kBase + "/list_challenges.php");
    EXPECT_EQ(ScenarioFolder(), before) << "the temporary file is gone";
    ASSERT_EQ(client->challenges.size(), 1u);
    EXPECT_EQ(client->challenges[0].miscData, packed);
    EXPECT_EQ(client->challenges[0].challengerSide, 2);
    EXPECT_FALSE(client->challenges[0].hasPassword);

    // The body: the scenario, both sides human, the options of the page.
    dir.Write("body.srv", r.body);
    // The state is wiped first, so the values checked below can come only from the uploaded body
    // and not from the game the create left loaded.
    gGameState = GameState_s{};
    gActiveScreenId = kScreenServerGames;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(dir.File("body.srv")).c_str(), true, true));
    EXPECT_EQ(gGameState.isServerGame, 1);
    EXPECT_EQ(gGameState.isPbem, 0);
    EXPECT_EQ(gGameState.computerSide[1], 0);
    EXPECT_EQ(gGameState.computerSide[2], 0);
    EXPECT_EQ(gGameState.options.words[kOptionBlockAxis][kOptComputerControlled], 0);
    EXPECT_EQ(gGameState.options.words[kOptionBlockSoviet][kOptComputerControlled], 0);
    EXPECT_EQ(gGameState.options.words[kOptionBlockAxis][kOptMoraleLevel], 150);
    EXPECT_EQ(gGameState.options.words[kOptionBlockSoviet][kOptFogOfWar], 1);
    EXPECT_EQ(gGameState.options.words[kOptionBlockGlobal][kOptSovietBonus], 2);
    // Can be checked only after the load, because the side to move first is read from the game in
    // the body.
    EXPECT_EQ(r.Query("FirstPlayerSide"), std::to_string(gGameState.playerSide));

    // A password goes with the next one, and the list marks it.
    client->challengePassword = "lock-pw";
    // Drops the first create's requests, so index 0 below is the new issue request.
    server.ClearRequests();
    ASSERT_TRUE(CreateChallenge());
    EXPECT_EQ(server.Requests().at(0).Query("ChallengePassword"), "lock-pw");
    ASSERT_EQ(client->challenges.size(), 2u);
    EXPECT_TRUE(client->challenges[1].hasPassword);
}

// Fingerprint of what a create that fails must not change.
struct Kept_s {
    std::vector<std::string> scen;
    size_t challenges;
    // The packed options plus the Soviet computer flag as text, so a difference also shows which
    // value changed.
    std::string options;
    bool operator==(const Kept_s&) const = default;
};

TEST_F(ChallengeTest, ACreateThatFailsIssuesNothingOrChangesNoListAndLeavesNoFile) {
    // One challenge in the list already.
    ASSERT_TRUE(CreateChallenge());
    ASSERT_EQ(client->challenges.size(), 1u);
    const std::string issue = kBase + "/issue_challenge.php";
    struct Case_s {
        const char* name;
        std::string scenario;
        bool blockSave;
        std::vector<TestHttpReply_s> replies;
        std::string message; // part of the text shown
        size_t sent;
    };
    // The first three cases fail before the network and send 0 requests. In the other three the
    // server gets the issue and fails it, and the count of 1 shows that no challenge list is asked
    // for afterwards.
    const Case_s cases[] = {
        {"no such scenario", "missing", false, {}, "The scenario missing could not be loaded", 0},
        {"a name that leaves its folder", "../save/x", false, {}, "could not be loaded", 0},
        {"the save fails", kSampleScenarioFile, true, {}, Narrow(kSaveFailedMessage), 0},
        {"too many open challenges",
         kSampleScenarioFile,
         false,
         {TestHttpReply_s::Text("25")},
         "Too many Open Challenges (limit is 10 )",
         1},
        {"an html page",
         kSampleScenarioFile,
         false,
         {TestHttpReply_s::Text("<html>maintenance</html>")},
         "Create Challenge failure",
         1},
        {"a hung server",
         kSampleScenarioFile,
         false,
         {TestHttpReply_s::Hang()},
         "Create Challenge failure",
         1},
    };
    const std::string turnFile = TurnFile();
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.name);
        client->chosenScenario = c.scenario;
        // Values unlike the page's defaults, set again for each case since a create that got as
        // far as loading may have changed them.
        gDefaultOptions.words[kOptionBlockAxis][kOptMoraleLevel] = 222;
        gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled] = 1;
        if (c.blockSave) {
            // Puts a folder with something in it where the turn file would be written, so the file
            // can be neither created nor replaced and the save fails.
            ASSERT_TRUE(SysMakeDirs(turnFile + "/in-the-way"));
        }
        for (const TestHttpReply_s& r : c.replies)
            server.ScriptOnce(issue, r);
        const auto kept = [&] {
            return Kept_s{
                ScenarioFolder(), client->challenges.size(),
                PackGameOptions() + " side " +
                    std::to_string(gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled])};
        };
        Player_s::messages.clear();
        server.ClearRequests();
        const Kept_s before = kept();
        const int32_t turn = gGameState.turn;
        EXPECT_FALSE(CreateChallenge());
        ASSERT_FALSE(Player_s::messages.empty());
        EXPECT_NE(Narrow(Player_s::messages.back()).find(c.message), std::string::npos)
            << Narrow(Player_s::messages.back());
        EXPECT_EQ(server.Requests().size(), c.sent);
        // Splits the cases by whether the scenario can be loaded. If it cannot, nothing at all may
        // change. If it can, options and game in memory may already have been replaced, so only
        // the folder and the number of challenges are compared.
        const bool loads = c.scenario == kSampleScenarioFile;
        if (!loads) {
            EXPECT_EQ(kept(), before) << "the options set stay";
            EXPECT_EQ(gGameState.turn, turn) << "the game held stays";
        } else {
            EXPECT_EQ(kept().scen, before.scen) << "no temporary file is left";
            EXPECT_EQ(kept().challenges, before.challenges);
        }
        // The folder is not empty, so it needs a recursive removal. Left in place, it would make
        // the save fail in the later cases too.
        if (c.blockSave) std::filesystem::remove_all(turnFile);
    }
}

TEST_F(ChallengeTest, ViewOptionsShowsAnotherPlayersOptionsReadOnlyWithTheOtherSideToPlay) {
    gDefaultOptions.words[kOptionBlockAxis][kOptMoraleLevel] = 180;
    gDefaultOptions.words[kOptionBlockGlobal][kOptSovietBonus] = 1;
    ASSERT_TRUE(CreateChallenge());
    // The challenge must be seen by someone else: for alpha7 it would be in the own list and could
    // not be picked as an open one.
    SignIn("bravo", "bravo-pw");
    std::string error;
    ASSERT_TRUE(client->RequestChallengeList(error)) << error;
    // Resets the page, so the 180 and the 1 checked below must come out of the challenge's packed
    // options.
    ResetChallengeOptions();
    // Sets the selection directly, with the same effect as a click on open row 0.
    gServerGamesScreen.selectedOpen = 0;
    gActiveScreenId = kScreenServerGames;
    OnGamesScreenCommand(36);
    EXPECT_TRUE(Player_s::messages.empty());
    EXPECT_EQ(gActiveScreenId, kScreenChallengeStep2);
    EXPECT_EQ(gServerChallenge2Screen.viewOnly, 1);
    EXPECT_EQ(gDefaultOptions.words[kOptionBlockAxis][kOptMoraleLevel], 180);
    EXPECT_EQ(gDefaultOptions.words[kOptionBlockGlobal][kOptSovietBonus], 1);
    EXPECT_EQ(gDefaultOptions.words[kOptionBlockAxis][kOptComputerControlled], 0);
    EXPECT_EQ(gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled], 1)
        << "the challenger plays the Axis: the viewer the Soviet";

    // Exactly 31 characters of MiscData: not viewable.
    client->challenges[0].miscData = std::string(31, '1');
    // The first view has moved on to step two, so the games screen is set again; staying there
    // shows that the second view was refused.
    gActiveScreenId = kScreenServerGames;
    OnGamesScreenCommand(36);
    ASSERT_EQ(Player_s::messages.size(), 1u);
    EXPECT_EQ(Player_s::messages[0], kOptionsNotViewableText);
    EXPECT_EQ(gActiveScreenId, kScreenServerGames);
}

} // namespace server_screens_test
