/*
 * Drives the server client through real HTTP against a server inside the test process and checks
 * what goes out, what is kept and which message a failure gives. A request passes from the client
 * to the net queue, is waited for in a wait box, and its result is parsed into the client's lists
 * or a file. Replies come either from scripted answers or from a model of the game service, which
 * logs each departure from the protocol. Client, credential store, wait box runner, cookies and
 * clock are process-wide, so the fixture sets them up and takes them down in order. Smaller tests
 * cover settings, wait box timing, the service model and typed text without a client.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "server/client/credential_store.h"
#include "server/client/server_client.h"
#include "server/client/wait_dialog.h"
#include "server/net/net_queue.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game_service.h"
#include "tests/support/test_http_server.h"

namespace {

// The length 4 is given because the fourth byte is a NUL, which would otherwise end the literal.
// The bytes start like a gzip stream, and the whole is 3004 bytes long.
const std::string kGame = std::string("\x1f\x8b\x08\x00", 4) + std::string(3000, 'g');
// A challenge's packed options and how they go out in the query.
const std::string kOptions = "1 0 0 130 100 100 100 100 1 0 0 170 100 100 100 100 3 1 0 0";
// Written out by hand rather than encoded by a helper, so the test does not share a mistake with
// the encoder. A space must become %20, not a plus sign.
const std::string kOptionsSent =
    "1%200%200%20130%20100%20100%20100%20100%201%200%200%20170%20100%20100%20100%20100%203%201%200%200";

// Every file below a folder with its bytes: what a failed request must leave alone.
std::map<std::string, std::string> FolderPrint(const std::string& dir) {
    std::map<std::string, std::string> print;
    std::vector<std::string> pending{dir};
    while (!pending.empty()) {
        const std::string d = pending.back();
        pending.pop_back();
        for (const std::string& name : SysListFiles(d)) {
            std::vector<uint8_t> bytes;
            SysReadWholeFile(d + "/" + name, bytes);
            print[d + "/" + name] = std::string(bytes.begin(), bytes.end());
        }
        // Only dat and dat/save are added, and only while the top folder is handled, so each is
        // read once. A test that watches another folder has to add it here.
        for (const char* sub : {"/dat", "/dat/save"})
            if (d == dir && SysIsDirectory(dir + sub)) pending.push_back(dir + sub);
    }
    return print;
}

// A client in a data folder of its own, speaking to a test server, with the
// game's clock virtual so that the wait box polls without real delays.
class ServerClientTest : public ::testing::Test {
  protected:
    // The server must run before its base URL is read, and the client needs that URL before any
    // request. The folder scope comes earlier still, so files are looked up in the temporary
    // directory.
    void SetUp() override {
        SysUseVirtualClock(true, 1000);
        // Cookies belong to the process: without this a login made by one test would be valid in
        // the next.
        ClearNetCookies();
        SetCredentialStore(&store);
        scope = std::make_unique<DataBaseScope_c>(dir.Path());
        ASSERT_TRUE(SysMakeDirs(dir.File("dat/save")));
        ASSERT_TRUE(server.Start()) << server.Error();
        client = std::make_unique<ServerClient_c>();
        gServerClient = client.get();
        client->serverAddress = server.BaseUrl() + "/";
        client->settings.connectTimeoutMs = 2000;
        // Short, because several tests use a reply that never comes and end only when this time
        // has run out.
        client->settings.stallTimeoutMs = 400;
    }
    void TearDown() override {
        // The queue stops first, so no transfer is under way when the server goes. The service's
        // log is read after both, when no further request can arrive.
        StopNetQueue(5000);
        server.Stop();
        // Whatever else a test checks, the service took every request as the protocol states it.
        EXPECT_EQ(service.Deviations(), std::vector<std::string>{});
        // The runner, the global client and the store all refer to things owned by a test or the
        // fixture, so they are cleared before those are destroyed.
        SetWaitBoxRunner(nullptr);
        gServerClient = nullptr;
        SetCredentialStore(nullptr);
        scope.reset();
        SysUseVirtualClock(false);
    }
    // Without this call a test gets only the replies it scripts. With it, a scripted reply still
    // takes precedence for the request it was meant for.
    void UseService() { service.Serve(server); }
    void As(const std::string& login, const std::string& password) {
        client->account.login = login;
        client->account.password = password;
        client->account.email.clear();
    }
    TestHttpRequest_s Last() const {
        const std::vector<TestHttpRequest_s> all = server.Requests();
        // A copy, so it stays valid when further requests come in; an empty request stands for
        // none received.
        return all.empty() ? TestHttpRequest_s{} : all.back();
    }

    TempDir_c dir;
    std::unique_ptr<DataBaseScope_c> scope;
    MemoryCredentialStore_c store;
    TestHttpServer_c server;
    TestGameService_c service;
    std::unique_ptr<ServerClient_c> client;
    std::string error;
};

// One game from registration to the first turn, in an order the service depends on: a login before
// a challenge, a challenge before its acceptance, an accepted one before a download or upload. Ids
// are read from the lists because the service assigns them.
TEST_F(ServerClientTest, EachRequestGoesOutAsTheServiceReadsIt) {
    UseService();
    const std::string gameFile = dir.File("game.sav");
    dir.Write("game.sav", kGame);
    const std::string base = "/PBEM/orvane_pc";

    // Values that would add keys if they were not encoded.
    As("anna", "pa ss&word=1");
    ASSERT_TRUE(client->RequestRegister(error)) << error;
    TestHttpRequest_s r = Last();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target,
              base + "/register.php?login=anna&password=pa%20ss%26word%3D1&email=anna%40orvane.invalid");
    EXPECT_EQ(r.Header("User-Agent"), "QuorlMPOpen");
    EXPECT_TRUE(r.body.empty());

    ASSERT_TRUE(client->RequestLogin(error)) << error;
    EXPECT_EQ(Last().target, base + "/auth.php?login=anna&password=pa%20ss%26word%3D1");

    ASSERT_TRUE(client->RequestIssueChallenge(gameFile, "border 41", 1, 1, "", kOptions, error)) << error;
    r = Last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, base +
                            "/issue_challenge.php?GameName=border%2041&ChallengerSide=1&FirstPlayerSide=1"
                            "&ProductID=0&ArmyName=None&ArmyPoints=0&ShowName=0&MiscData=" +
                            kOptionsSent);
    // An empty challenge password drops the key altogether. The service refuses the key with an
    // empty value, as the protocol test further down shows.
    EXPECT_FALSE(r.HasQuery("ChallengePassword"));
    EXPECT_EQ(r.body, kGame);
    EXPECT_EQ(r.Header("Content-Length"), std::to_string(kGame.size()));
    EXPECT_FALSE(r.HasHeader("Content-Type"));
    EXPECT_EQ(r.Header("User-Agent"), "QuorlMPOpen");

    ASSERT_TRUE(client->RequestIssueChallenge(gameFile, "winter41", 2, 1, "secret pw", kOptions, error))
        << error;
    EXPECT_EQ(Last().target, base +
                                 "/issue_challenge.php?GameName=winter41&ChallengerSide=2&FirstPlayerSide=1"
                                 "&ChallengePassword=secret%20pw&ProductID=0&ArmyName=None&ArmyPoints=0"
                                 "&ShowName=0&MiscData=" +
                                 kOptionsSent);

    ASSERT_TRUE(client->RequestChallengeList(error)) << error;
    EXPECT_EQ(Last().target, base + "/list_challenges.php");
    ASSERT_EQ(client->challenges.size(), 2u);
    EXPECT_EQ(client->challenges[0].gameName, "border 41");
    EXPECT_EQ(client->challenges[0].miscData, kOptions);
    EXPECT_FALSE(client->challenges[0].hasPassword);
    EXPECT_TRUE(client->challenges[1].hasPassword);
    const int32_t plain = client->challenges[0].id, locked = client->challenges[1].id;

    // With the open challenge withdrawn only the locked one can become a game, hence the single
    // entry in the games list later.
    ASSERT_TRUE(client->RequestCancelChallenge(plain, error)) << error;
    EXPECT_EQ(Last().target, base + "/cancel_challenge.php?ChallengeID=" + std::to_string(plain));

    As("bob", "bobs pass");
    ASSERT_TRUE(client->RequestRegister(error)) << error;
    ASSERT_TRUE(client->RequestLogin(error)) << error;
    // A wrong password must leave the challenge open, since the next call accepts the same id.
    EXPECT_FALSE(client->RequestAcceptChallenge(locked, "wrong", error));
    EXPECT_EQ(error, "Incorrect password");
    ASSERT_TRUE(client->RequestAcceptChallenge(locked, "secret pw", error)) << error;
    EXPECT_EQ(Last().target, base + "/accept_challenge.php?ChallengeID=" + std::to_string(locked) +
                                 "&ChallengePassword=secret%20pw");

    ASSERT_TRUE(client->RequestGamesList(error)) << error;
    EXPECT_EQ(Last().target, base + "/games_list.php");
    ASSERT_EQ(client->games.size(), 1u);
    const ServerGame_s game = client->games[0];
    // Anna issued the challenge for side 2 and so holds the Soviets, which leaves bob side 1, the
    // Axis. Side 1 was named as first player, so bob is to move.
    EXPECT_EQ(game.axisPlayer, "bob");
    EXPECT_EQ(game.sovietPlayer, "anna");
    EXPECT_EQ(game.playerToMove, "bob");

    const std::string downloaded = dir.File("down.sav");
    ASSERT_TRUE(client->RequestDownloadGame(game.id, downloaded, error)) << error;
    EXPECT_EQ(Last().target, base + "/download_instance.php?InstanceID=" + std::to_string(game.id));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(SysReadWholeFile(downloaded, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kGame);

    client->myName = "bob";
    client->opponentName = "anna";
    // The attempt count decides how answer 23 is read: at 1 it is a failure, at 2 it means the
    // earlier try had arrived.
    client->uploadAttempts = 1;
    ASSERT_TRUE(client->RequestUploadTurn(game.id, gameFile, true, false, false, 3, 0, error)) << error;
    r = Last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, base + "/upload_instance.php?GameInstanceID=" + std::to_string(game.id) +
                            "&PlayerToUserName=anna&TurnNo=3&GameOver=0&ScorePlayer1=50&AccepterArmyName=none"
                            "&FileSize=" +
                            std::to_string(kGame.size()));
    EXPECT_EQ(r.body, kGame);
    // The same upload again: the service took it already (23), which a retry counts as done.
    EXPECT_FALSE(client->RequestUploadTurn(game.id, gameFile, true, false, false, 3, 0, error));
    EXPECT_EQ(error, "Upload File failure : Error [23]");
    client->uploadAttempts = 2;
    EXPECT_TRUE(client->RequestUploadTurn(game.id, gameFile, true, false, false, 3, 0, error)) << error;
    ASSERT_TRUE(client->RequestGamesList(error)) << error;
    // The turn passed to anna once, although the upload was sent three times.
    EXPECT_EQ(client->games.at(0).playerToMove, "anna");
}

TEST_F(ServerClientTest, UploadKeysOfAFinishedOrResignedGame) {
    // Here 3 goes out as losses 0.3 and 0.7 and a score of 70. In the resigned call below, 6 goes
    // out as 0.9 and 0.1 with a score of 10. Both times the score is 100 times the second player's
    // losses.
    EXPECT_EQ(
        BuildUploadQuery(4, "a b", 7, true, false, 3, 10),
        "?GameInstanceID=4&PlayerToUserName=a%20b&TurnNo=7&GameOver=1&Player1Losses=0.3&Player2Losses=0.7"
        "&Resigned=0&ScorePlayer1=70&AccepterArmyName=none&FileSize=10");
    EXPECT_EQ(BuildUploadQuery(4, "me", 7, true, true, 6, 10),
              "?GameInstanceID=4&PlayerToUserName=me&TurnNo=7&GameOver=1&Player1Losses=0.9&Player2Losses=0.1"
              "&Resigned=1&ScorePlayer1=10&AccepterArmyName=none&FileSize=10");
    // A resignation or a save without ending the turn names the user.
    UseService();
    dir.Write("g.sav", kGame);
    client->myName = "me";
    client->opponentName = "you";
    for (bool turnEnd : {false, true}) {
        for (bool resigned : {false, true}) {
            // The result is not checked, because this test has issued no game; only the query sent
            // matters. Of the four combinations, only a turn ended without resigning names the
            // opponent.
            client->RequestUploadTurn(1, dir.File("g.sav"), turnEnd, resigned, resigned, 1, 4, error);
            EXPECT_EQ(Last().Query("PlayerToUserName"), turnEnd && !resigned ? "you" : "me");
        }
    }
    // A file that cannot be read sends nothing.
    const size_t before = server.RequestCount();
    EXPECT_FALSE(client->RequestUploadTurn(1, dir.File("missing.sav"), true, false, false, 1, 0, error));
    EXPECT_EQ(error, "Upload File failure : the game file cannot be read");
    EXPECT_FALSE(client->RequestIssueChallenge(dir.File("missing.sav"), "x", 1, 1, "", "", error));
    EXPECT_EQ(server.RequestCount(), before);
}

TEST_F(ServerClientTest, AUrlSettingMovesGetAndPostAlike) {
    // The host value ends in a slash and the path has none at either end, so the two join with the
    // script name to a single well-formed URL.
    dir.Write("dat/server.txt", "host(\"" + server.BaseUrl() + "/\")\r\nurl(\"league/v2\")\r\n");
    client->LoadServerSettings();
    ASSERT_EQ(client->serverAddress, server.BaseUrl() + "/");
    ASSERT_EQ(client->servicePath, "league/v2");
    // Only addresses below the new path are scripted, one for a GET and one for a POST, so a
    // request built with the default path would not get these answers.
    server.Script("/league/v2/list_challenges.php", TestHttpReply_s::Text("0\n"));
    server.Script("/league/v2/issue_challenge.php", TestHttpReply_s::Text("0"));
    dir.Write("g.sav", kGame);
    ASSERT_TRUE(client->RequestChallengeList(error)) << error;
    EXPECT_EQ(Last().path, "/league/v2/list_challenges.php");
    ASSERT_TRUE(client->RequestIssueChallenge(dir.File("g.sav"), "n", 1, 1, "", "", error)) << error;
    EXPECT_EQ(Last().method, "POST");
    EXPECT_EQ(Last().path, "/league/v2/issue_challenge.php");
}

// Each value stands or falls alone: a bad one leaves its default without touching the other. A
// host needs http or https, a name, no user and no path, and a closing slash. A path must not be
// empty, start or end with a slash, climb with "..", or hold "?" or "#". An unknown key is passed
// over and the next line is still read.
TEST(ServerSettings, AValueBreakingItsRuleKeepsTheDefault) {
    struct Case_s {
        const char* text;
        const char* address;
        const char* path;
    };
    const char* kAddr = kDefaultServerAddress;
    const char* kPath = kDefaultServicePath;
    const Case_s cases[] = {
        {"host(\"https://games.example.org/\")", "https://games.example.org/", kPath},
        {"host(\"http://127.0.0.1:8080/\")", "http://127.0.0.1:8080/", kPath},
        {"host(\"ftp://games.example.org/\")", kAddr, kPath},
        {"host(\"https://games.example.org\")", kAddr, kPath},
        {"host(\"https://games.example.org/x/\")", kAddr, kPath},
        {"host(\"https://user@games.example.org/\")", kAddr, kPath},
        {"host(\"https:///\")", kAddr, kPath},
        {"url(\"league/v2\")", kAddr, "league/v2"},
        {"url(\"/league\")", kAddr, kPath},
        {"url(\"league/\")", kAddr, kPath},
        {"url(\"a/../b\")", kAddr, kPath},
        {"url(\"a?b\")", kAddr, kPath},
        {"url(\"a#b\")", kAddr, kPath},
        {"url(\"\")", kAddr, kPath},
        {"unknown(\"x\")\r\nurl(\"ok\")", kAddr, "ok"},
    };
    for (const Case_s& c : cases) {
        const std::string text = c.text;
        const ServerSettings_s s =
            ReadServerSettings(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        EXPECT_EQ(s.serverAddress, c.address) << c.text;
        EXPECT_EQ(s.servicePath, c.path) << c.text;
    }
    // The file's reader ends a line at a control character; the rule holds for any caller.
    EXPECT_FALSE(IsValidServicePath("a\tb"));
    EXPECT_FALSE(IsValidServicePath("a\x7f"));
    EXPECT_FALSE(IsValidServerAddress("https://a\tb/"));
    // This address has the right form and 263 characters, so its length is the only thing that can
    // get it refused.
    const std::string longHost = "host(\"https://" + std::string(250, 'a') + ".org/\")";
    EXPECT_EQ(
        ReadServerSettings(reinterpret_cast<const uint8_t*>(longHost.data()), longHost.size()).serverAddress,
        kAddr);
    const std::string net = "cafile(\"/tmp/ca.pem\")\nconnect_timeout(5000)\nstall_timeout(10)\n";
    const ServerSettings_s s = ReadServerSettings(reinterpret_cast<const uint8_t*>(net.data()), net.size());
    EXPECT_EQ(s.caFile, "/tmp/ca.pem");
    EXPECT_EQ(s.connectTimeoutMs, 5000);
    EXPECT_EQ(s.stallTimeoutMs, 60000); // below a second: the default
    EXPECT_EQ(s.requestTimeoutMs, 60000);
    EXPECT_FALSE(s.passwordInClear);
    const std::string more = "request_timeout(90000)\npassword_in_clear(1)\n";
    const ServerSettings_s m = ReadServerSettings(reinterpret_cast<const uint8_t*>(more.data()), more.size());
    EXPECT_EQ(m.requestTimeoutMs, 90000);
    EXPECT_TRUE(m.passwordInClear);
    // One above 600000 milliseconds falls back to the default instead of being cut to a limit, and
    // "yes" is not the 1 that turns the flag on.
    const std::string off = "request_timeout(600001)\npassword_in_clear(yes)\n";
    const ServerSettings_s o = ReadServerSettings(reinterpret_cast<const uint8_t*>(off.data()), off.size());
    EXPECT_EQ(o.requestTimeoutMs, 60000);
    EXPECT_FALSE(o.passwordInClear);
}

// Whatever goes wrong on the way, the caller sees error 99 and the old state: the list, the
// account and every file compared stay as they were.
TEST_F(ServerClientTest, ABadReplyIsNoReplyAndChangesNothingHeld) {
    const std::string listPath = "/PBEM/orvane_pc/list_challenges.php";
    TestHttpReply_s closeMidBody = TestHttpReply_s::Text("0\n" + std::string(400, 'x'));
    // The connection closes before the reply is complete. Both cut replies begin with the success
    // code 0, so a client that parsed whatever had arrived could take them for a list.
    closeMidBody.kind = TestHttpReply_s::Kind::CloseAfter;
    closeMidBody.closeAfter = 120;
    TestHttpReply_s closeAfterHeaders = TestHttpReply_s::Text("0\n1,a,1,0,g,t,0,0,,0,1,m\n");
    closeAfterHeaders.kind = TestHttpReply_s::Kind::CloseAfter;
    closeAfterHeaders.closeAfter = 60;
    // The second entry is a correct list under status 500: only the status makes it fail. The
    // hanging one ends through the fixture's stall time.
    const TestHttpReply_s bad[] = {
        TestHttpReply_s::Text("<html><body>Service moved</body></html>"),
        TestHttpReply_s::Text("0\n1,a,1,0,g,t,0,0,,0,1,m\n", 500),
        TestHttpReply_s::Hang(),
        closeAfterHeaders,
        closeMidBody,
        TestHttpReply_s::Text(""),
    };
    ServerChallenge_s held;
    held.id = 77;
    held.challenger = "held";
    client->challenges = {held};
    client->account.login = "anna";
    client->account.password = "secret";
    // Taken before the first bad reply and compared after the last, so it covers the failed
    // downloads too.
    const auto before = FolderPrint(dir.Path());
    for (const TestHttpReply_s& reply : bad) {
        server.ScriptOnce(listPath, reply);
        EXPECT_FALSE(client->RequestChallengeList(error));
        EXPECT_EQ(error, "Query Challenges failure : Error [99]") << reply.body;
        ASSERT_EQ(client->challenges.size(), 1u);
        EXPECT_EQ(client->challenges[0].id, 77);
        // A failure stops the queue; the next request starts another.
        EXPECT_FALSE(IsNetQueueStarted());
    }
    // A download answered with an HTTP error writes no file.
    server.ScriptOnce("/PBEM/orvane_pc/download_instance.php",
                      TestHttpReply_s::Text("<html>busy</html>", 503));
    EXPECT_FALSE(client->RequestDownloadGame(3, dir.File("dat/save/game.sav"), error));
    EXPECT_EQ(error, "Download Game failure : Error [99]");
    // Here the HTTP reply is fine and its single digit is the service's own code, so the message
    // carries 5 and not 99. Again no file is written.
    server.ScriptOnce("/PBEM/orvane_pc/download_instance.php", TestHttpReply_s::Text("5"));
    EXPECT_FALSE(client->RequestDownloadGame(3, dir.File("dat/save/game.sav"), error));
    EXPECT_EQ(error, "Download Game failure : Error [5]");
    EXPECT_EQ(FolderPrint(dir.Path()), before);
    EXPECT_EQ(client->account.login, "anna");
    EXPECT_EQ(client->account.password, "secret");
}

// The failed request stops the queue and the next one starts a new queue. The session must outlive
// that, or the player would have to log in again after each failure.
TEST_F(ServerClientTest, TheRequestAfterAFailureCarriesTheLoginCookie) {
    UseService();
    As("anna", "secret1");
    ASSERT_TRUE(client->RequestRegister(error)) << error;
    ASSERT_TRUE(client->RequestLogin(error)) << error;
    server.ScriptOnce("/PBEM/orvane_pc/games_list.php", TestHttpReply_s::Text("", 500));
    EXPECT_FALSE(client->RequestGamesList(error));
    EXPECT_EQ(error, "List Games failure : Error [99]");
    ASSERT_TRUE(client->RequestChallengeList(error)) << error;
    const TestHttpRequest_s r = Last();
    EXPECT_EQ(r.path, "/PBEM/orvane_pc/list_challenges.php");
    // The URL of this request carries no login, so the user can only be known from its cookie.
    EXPECT_EQ(service.UserOf(r), "anna");
    // A login refused keeps its own message.
    As("anna", "wrong");
    EXPECT_FALSE(client->RequestLogin(error));
    EXPECT_EQ(error, "Authorization failed");
}

TEST_F(ServerClientTest, AStrayResultIsDiscardedAndTheAwaitedOneTaken) {
    const std::string listPath = "/PBEM/orvane_pc/list_challenges.php";
    // Replies are handed out in the order of the requests: the stray one gets the list with one
    // row, the awaited one the list with two.
    server.ScriptOnce(listPath, TestHttpReply_s::Text("0\n1,stray,1,0,g,t,0,0,,0,1,m\n"));
    server.ScriptOnce(listPath, TestHttpReply_s::Text("0\n2,a,1,0,g,t,0,0,,0,1,m\n3,b,1,0,g,t,0,0,,0,1,m\n"));
    // The client's own requests start the queue when needed; the request queued by hand below
    // bypasses them and needs it running.
    StartNetQueue();
    // A list request given up earlier, of the same type, still on its way.
    ASSERT_TRUE(QueueGetRequest(kServerOwnerKey, client->BuildGetUrl(kRequestChallengeList, "").c_str(),
                                kRequestChallengeList));
    ASSERT_TRUE(client->RequestChallengeList(error)) << error;
    ASSERT_EQ(client->challenges.size(), 2u);
    EXPECT_EQ(client->challenges[0].challenger, "a");
    EXPECT_EQ(server.RequestCount(), 2u);
    NetResult_s left;
    // The stray result must be consumed as well, not left under the owner's key for a later
    // request to pick up.
    EXPECT_FALSE(TakeNetResult(kServerOwnerKey, left));
}

// The server the wait box runner below waits on.
TestHttpServer_c* gHandshakeServer = nullptr;

TEST_F(ServerClientTest, EscapeGivesTheRequestUpAndTheNextOneWorks) {
    const std::string listPath = "/PBEM/orvane_pc/list_challenges.php";
    server.ScriptOnce(listPath, TestHttpReply_s::Hang());
    server.Script(listPath, TestHttpReply_s::Text("0\n"));
    // Only the Escape ends the hanging request: no timer of the transfer runs out first.
    client->settings.stallTimeoutMs = 600000;
    client->settings.requestTimeoutMs = 600000;
    // A global, because the runner below is a lambda without captures and cannot reach the
    // fixture's server.
    gHandshakeServer = &server;
    // A person presses Escape after a few blinks, once the request is at
    // the server (a handshake, not a guess at how long the worker takes).
    SetWaitBoxRunner([](WaitDialog_c& d) {
        d.Open(SysNowMs());
        // Twelve polls carry the virtual clock past two full seconds but not three, which gives
        // the two blinks expected below.
        for (int i = 0; i < 12; ++i) {
            SysSleepMs(kWaitPollMs);
            d.Tick(SysNowMs());
        }
        // This loop waits in real time, up to 30 seconds, because the worker thread does not
        // follow the virtual clock. Cancelling before the request arrived would make the request
        // count at the end depend on luck.
        for (int wait = 0; gHandshakeServer->RequestCount() == 0 && wait < 3000; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(gHandshakeServer->RequestCount(), 1u);
        // The virtual clock has not moved since the last tick, so this one adds no blink; it shows
        // that the box is still open while the reply hangs.
        d.Tick(SysNowMs());
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(d.blinks, 2);
        d.Cancel();
        return d.Outcome();
    });
    EXPECT_FALSE(client->RequestChallengeList(error));
    EXPECT_EQ(error, "Query Challenges failure : cancelled");
    // Giving up also stops the queue, so the hanging transfer cannot deliver into the request that
    // follows.
    EXPECT_FALSE(IsNetQueueStarted());
    SetWaitBoxRunner(nullptr);
    EXPECT_TRUE(client->RequestChallengeList(error)) << error;
    EXPECT_EQ(server.RequestCount(), 2u);
    gHandshakeServer = nullptr;
}

TEST(WaitBox, BlinksEverySecondAndPollsEveryFifthOfOne) {
    WaitDialog_c box("... reading ...", false);
    box.Open(5000);
    EXPECT_EQ(gWaitDialog, &box);
    struct Step_s {
        int64_t at;
        bool visible;
        int32_t blinks;
    };
    // Opened at 5000, the box toggles its text at 6000, 7000 and so on: 5999 is still too early,
    // and 6500 changes nothing. The text is hidden at odd counts and visible at even ones.
    const Step_s steps[] = {{5999, true, 0}, {6000, false, 1}, {6500, false, 1}, {7000, true, 2},
                            {7100, true, 2}, {8000, false, 3}, {9000, true, 4}};
    for (const Step_s& s : steps) {
        box.Tick(s.at);
        EXPECT_EQ(box.textVisible, s.visible) << s.at;
        EXPECT_EQ(box.blinks, s.blinks) << s.at;
    }
    EXPECT_EQ(box.polls, 0); // the modeless form only blinks

    WaitDialog_c modal("... Waiting ...", true);
    modal.Open(0);
    // Ticks every 50 ms up to 1000 give polls at 200, 400, 600, 800 and 1000, which makes 5. The
    // tick at time 0 must not poll, or there would be 6.
    for (int64_t t = 0; t <= 1000; t += 50)
        modal.Tick(t);
    EXPECT_EQ(modal.polls, 5);
    EXPECT_EQ(modal.blinks, 1);
    EXPECT_FALSE(modal.Ended()); // no client: the poll has nothing to take
}

// Two boxes are nested: the one shown during a longer piece of work, and one for a request sent
// meanwhile. The inner one must hand the global pointer back, or the outer one would stop blinking
// and could not be hidden.
TEST(WaitBox, TheWorksBoxBlinksOnAfterARequestWaitedInsideIt) {
    SysUseVirtualClock(true, 1000);
    ShowModelessWaitBox("... saving ... ");
    WaitDialog_c* work = gWaitDialog;
    ASSERT_NE(work, nullptr);
    EXPECT_FALSE(work->pending);
    // A request answered at once while the work's box stands.
    SetWaitBoxRunner([](WaitDialog_c& d) {
        // Opening and ending in one go stands for a reply that is there at once, so no client or
        // queue is needed.
        d.Open(SysNowMs());
        d.End(kWaitOk, "");
        return d.Outcome();
    });
    std::string message;
    EXPECT_EQ(RunServerWaitDialog(kRequestUploadTurn, "... sending ... ", message), kWaitOk);
    SetWaitBoxRunner(nullptr);
    EXPECT_EQ(gWaitDialog, work);
    // Read before the clock moves, so the check is for a change of the text and does not depend on
    // its starting state.
    const bool visible = work->textVisible;
    SysAdvanceVirtualClock(1000);
    TickModelessWaitBox();
    EXPECT_EQ(work->blinks, 1);
    EXPECT_NE(work->textVisible, visible);
    // Hiding has to clear the global pointer as well; a box left there would be taken for the
    // current one by later tests.
    HideModelessWaitBox();
    EXPECT_EQ(gWaitDialog, nullptr);
    SysUseVirtualClock(false);
}

TEST_F(ServerClientTest, AReplyThatNeverComesKeepsTheBoxBlinkingUntilTheStallEnds) {
    server.Script("/PBEM/orvane_pc/games_list.php", TestHttpReply_s::Hang());
    static int32_t blinks;
    // The static's initialiser runs only once per process, so a repeated run of the test needs
    // this assignment.
    blinks = 0;
    // Wraps the headless runner only to read the blink count out of the box before it is gone.
    SetWaitBoxRunner([](WaitDialog_c& d) {
        const int32_t outcome = RunWaitBoxHeadless(d);
        blinks = d.blinks;
        return outcome;
    });
    // Longer than the fixture's 400 ms, so that the box has time for at least one blink before the
    // transfer gives up.
    client->settings.stallTimeoutMs = 1000;
    EXPECT_FALSE(client->RequestGamesList(error));
    EXPECT_EQ(error, "List Games failure : Error [99]");
    EXPECT_GT(blinks, 0);
}

TEST_F(ServerClientTest, ATooLongUrlIsRefusedWithItsScriptAndNoQuery) {
    // Each "&" grows to "%26", so the password alone takes 600 characters of the URL. The length
    // has to be judged after encoding.
    As(std::string(31, 'a'), std::string(200, '&'));
    const size_t before = server.RequestCount();
    EXPECT_FALSE(client->RequestLogin(error));
    EXPECT_EQ(error, "Trying to send a URL which is too long:\n" + server.BaseUrl() +
                         "/PBEM/orvane_pc/auth.php?...");
    // The message stops at the script name: the query holds the password, which must not appear on
    // the screen even in encoded form.
    EXPECT_EQ(error.find("%26"), std::string::npos);
    EXPECT_EQ(server.RequestCount(), before);
}

// Only the length separates a code from a game file: one byte is a code, anything longer is stored
// as it came. The content is not inspected, so even an HTML page with a good status is written.
TEST_F(ServerClientTest, ADownloadOfAnySizeButOneByteIsTheGameFileWhateverItHolds) {
    UseService();
    // A game file that is no gzip stream travels and comes back as it stands.
    const std::string plain = "a game file of another make, no gzip";
    dir.Write("plain.sav", plain);
    As("anna", "secret1");
    ASSERT_TRUE(client->RequestRegister(error)) << error;
    ASSERT_TRUE(client->RequestLogin(error)) << error;
    ASSERT_TRUE(client->RequestIssueChallenge(dir.File("plain.sav"), "n", 1, 1, "", kOptions, error))
        << error;
    ASSERT_TRUE(client->RequestChallengeList(error)) << error;
    const int32_t challenge = client->challenges.at(0).id;
    As("bob", "secret2");
    ASSERT_TRUE(client->RequestRegister(error)) << error;
    ASSERT_TRUE(client->RequestLogin(error)) << error;
    ASSERT_TRUE(client->RequestAcceptChallenge(challenge, "", error)) << error;
    ASSERT_TRUE(client->RequestGamesList(error)) << error;
    const int32_t game = client->games.at(0).id;
    const std::string file = dir.File("dat/save/down.sav");
    // Gives "(none)" for a file that cannot be read, so that a missing file and an empty one look
    // different in the comparison.
    auto held = [&] {
        std::vector<uint8_t> bytes;
        return SysReadWholeFile(file, bytes) ? std::string(bytes.begin(), bytes.end()) : "(none)";
    };
    ASSERT_TRUE(client->RequestDownloadGame(game, file, error)) << error;
    EXPECT_EQ(held(), plain);

    struct Case_s {
        TestHttpReply_s reply;
        const char* error; // "" for a reply taken as the game file
        std::string file;  // what the file holds afterwards
    };
    // The cases run in order on one file, and each failure must leave what the last success wrote.
    // So "12" survives the code 5, then "0" replaces it, and the HTML text survives both replies
    // with an error status.
    const Case_s cases[] = {
        {TestHttpReply_s::Text("12"), "", "12"}, // two digits are a game file, not a code
        {TestHttpReply_s::Text("5"), "Download Game failure : Error [5]", "12"},
        {TestHttpReply_s::Text("0"), "", "0"}, // one byte of code 0 is success, and is written
        {TestHttpReply_s::Text("<html>moved</html>"), "", "<html>moved</html>"},
        {TestHttpReply_s::Text(kGame, 500), "Download Game failure : Error [99]", "<html>moved</html>"},
        {TestHttpReply_s::Text("7", 404), "Download Game failure : Error [99]", "<html>moved</html>"},
    };
    for (const Case_s& c : cases) {
        service.AnswerNextWith("/download_instance.php", c.reply);
        EXPECT_EQ(client->RequestDownloadGame(game, file, error), std::string(c.error).empty())
            << c.reply.body;
        // After a success the message must be empty again, although a case before it may have
        // filled the same string.
        EXPECT_EQ(error, c.error) << c.reply.body;
        EXPECT_EQ(held(), c.file) << c.reply.body;
    }
    // A list answered with an error status keeps the list held.
    service.AnswerNextWith("/games_list.php", TestHttpReply_s::Text("0\n", 502));
    EXPECT_FALSE(client->RequestGamesList(error));
    EXPECT_EQ(error, "List Games failure : Error [99]");
    EXPECT_EQ(client->games.size(), 1u);
}

// A request as a client would send it: the target split, a body with its length.
TestHttpRequest_s Sent(const std::string& method, const std::string& target, const std::string& body = "") {
    TestHttpRequest_s r;
    r.method = method;
    r.target = target;
    // Without a "?" the position is npos: the path then takes the whole target and the query stays
    // empty.
    const size_t q = target.find('?');
    r.path = target.substr(0, q);
    r.query = q == std::string::npos ? "" : target.substr(q + 1);
    r.body = body;
    // A POST states its length even when it is 0, and a GET with a body states it too, so the
    // service can judge a wrong body from a complete request.
    if (!body.empty() || method == "POST")
        r.headers.emplace_back("Content-Length", std::to_string(body.size()));
    return r;
}

// Tests the model itself, since the other tests rely on its log to find badly built requests. It
// is asked directly, without a server in between.
TEST(TestGameService, EveryDeviationFromTheProtocolIsRefusedWithACodeOfItsOwnAndLogged) {
    TestGameService_c service;
    const std::string b = "/PBEM/orvane_pc";
    const std::string issue = b + "/issue_challenge.php?GameName=n&ChallengerSide=1&FirstPlayerSide=1";
    // Kept apart from the part before it, so that a case can place ChallengePassword between the
    // two, where the protocol has it.
    const std::string fixed = "&ProductID=0&ArmyName=None&ArmyPoints=0&ShowName=0&MiscData=" + kOptionsSent;
    const std::string upload = b + "/upload_instance.php?GameInstanceID=4&PlayerToUserName=bob&TurnNo=3";
    using S = TestGameService_c;
    struct Case_s {
        TestHttpRequest_s request;
        int32_t code; // 0: well-formed
    };
    // Encoding is held to one spelling: lower-case hex, an encoded letter, a plus for a space and
    // a bare "@" are all refused. Numbers may have no leading zeros or sign. The loss keys belong
    // to a finished game only, so with GameOver=0 they count as unknown. A FileSize of 5 with a
    // body of 4 bytes is a wrong body.
    const Case_s cases[] = {
        {Sent("GET", b + "/auth.php?login=anna&password=pa%20ss"), 0},
        {Sent("POST", issue + fixed, "game"), 0},
        {Sent("POST",
              upload + "&GameOver=1&Player1Losses=0.3&Player2Losses=0.7&Resigned=0&ScorePlayer1=70"
                       "&AccepterArmyName=none&FileSize=4",
              "game"),
         0},
        {Sent("GET", b + "/auth.php?password=x&login=anna"), S::kKeyOrder},
        {Sent("GET", b + "/auth.php?login=anna"), S::kKeyOrder},
        {Sent("GET", b + "/auth.php?&login=anna&password=x"), S::kKeyOrder},
        {Sent("GET", b + "/auth.php?login=anna&password=x&lang=en"), S::kUnknownKey},
        {Sent("GET", b + "/accept_challenge.php?ChallengeID=1&ChallengeID=2"), S::kUnknownKey},
        {Sent("GET", b + "/auth.php?login=anna&password=a%2fb"), S::kBadEncoding},
        {Sent("GET", b + "/auth.php?login=%61nna&password=x"), S::kBadEncoding},
        {Sent("GET", b + "/auth.php?login=an+na&password=x"), S::kBadEncoding},
        {Sent("GET", b + "/register.php?login=anna&password=xxxx&email=anna@example.org"), S::kBadEncoding},
        {Sent("GET", b + "/cancel_challenge.php?ChallengeID=007"), S::kBadInteger},
        {Sent("GET", b + "/download_instance.php?InstanceID=%2B7"), S::kBadInteger},
        {Sent("GET", "/other" + b + "/auth.php?login=anna&password=x"), S::kWrongPath},
        {Sent("GET", b + "/Auth.php?login=anna&password=x"), S::kWrongPath},
        {Sent("GET", issue + fixed), S::kWrongMethod},
        {Sent("POST", b + "/download_instance.php?InstanceID=1", "x"), S::kWrongMethod},
        {Sent("POST", issue + "&ChallengePassword=" + fixed, "game"), S::kBadValue},
        {Sent("POST", issue + "&ProductID=0&ArmyName=none&ArmyPoints=0&ShowName=0&MiscData=" + kOptionsSent,
              "g"),
         S::kBadValue},
        {Sent("POST", issue + "&ProductID=0&ArmyName=None&ArmyPoints=0&ShowName=0&MiscData=", "game"),
         S::kBadValue},
        {Sent("POST",
              upload + "&GameOver=1&Player1Losses=0.0&Player2Losses=1.0&Resigned=0&ScorePlayer1=50"
                       "&AccepterArmyName=none&FileSize=4",
              "game"),
         S::kBadValue},
        {Sent("POST",
              upload + "&GameOver=0&Player1Losses=0.5&Player2Losses=0.5&Resigned=0&ScorePlayer1=50"
                       "&AccepterArmyName=none&FileSize=4",
              "game"),
         S::kUnknownKey},
        {Sent("POST", upload + "&GameOver=0&ScorePlayer1=50&AccepterArmyName=none&FileSize=5", "game"),
         S::kBadBody},
        {Sent("POST", issue + fixed), S::kBadBody},
        {Sent("GET", b + "/games_list.php", "x"), S::kBadBody},
    };
    // The log is never emptied, so this running count shows that a bad request adds exactly one
    // entry and a good one adds none.
    size_t logged = 0;
    for (const Case_s& c : cases) {
        const TestHttpReply_s reply = service.Answer(c.request);
        const std::vector<std::string> deviations = service.Deviations();
        // The reply to a well-formed request is left unchecked: nobody has registered with this
        // service, so only the log tells whether the form was accepted.
        if (c.code == 0) {
            EXPECT_EQ(deviations.size(), logged) << c.request.target;
            continue;
        }
        EXPECT_EQ(reply.body, std::to_string(c.code)) << c.request.method << " " << c.request.target;
        ASSERT_EQ(deviations.size(), ++logged) << c.request.target;
        // Three characters are compared, the code and a space, so this holds for codes of two
        // digits.
        EXPECT_EQ(deviations.back().substr(0, 3), std::to_string(c.code) + " ") << deviations.back();
    }
}

TEST_F(ServerClientTest, APlainHttpAddressOfAnotherComputerSendsNothing) {
    // Plain HTTP to a host other than this machine would carry the password readable on the
    // network. The refusal comes before the queue starts, and its message names the setting that
    // permits it.
    client->serverAddress = "http://games.example.org/";
    As("anna", "secret1");
    EXPECT_FALSE(client->RequestLogin(error));
    EXPECT_NE(error.find("in clear"), std::string::npos) << error;
    EXPECT_NE(error.find("password_in_clear(1)"), std::string::npos) << error;
    dir.Write("g.sav", kGame);
    EXPECT_FALSE(client->RequestIssueChallenge(dir.File("g.sav"), "n", 1, 1, "", kOptions, error));
    EXPECT_NE(error.find("password_in_clear(1)"), std::string::npos) << error;
    EXPECT_FALSE(IsNetQueueStarted());
    EXPECT_EQ(server.RequestCount(), 0u);

    struct Case_s {
        const char* address;
        bool loopback;
    };
    const Case_s cases[] = {
        {"http://127.0.0.1:8080/", true},
        {"http://127.8.9.10/", true},
        {"http://localhost/", true},
        {"http://LocalHost:99/", true},
        {"http://[::1]:8080/", true},
        {"http://[::1]/", true},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://127.0.0.256/", false},
        {"http://127.1/", false},
        {"http://localhost.example.org/", false},
        {"http://[::2]/", false},
        {"http://[::1].example.org/", false},
        {"http://games.example.org/", false},
    };
    ServerSettings_s settings;
    for (const Case_s& c : cases) {
        EXPECT_EQ(IsLoopbackServerAddress(c.address), c.loopback) << c.address;
        // With default settings the refusal must be empty for exactly the loopback addresses.
        EXPECT_EQ(PlainHttpRefusal(settings, c.address).empty(), c.loopback) << c.address;
    }
    EXPECT_EQ(PlainHttpRefusal(settings, "https://games.example.org/"), "");
    // The setting lifts the refusal for every plain address; https needed no permission in the
    // first place.
    settings.passwordInClear = true;
    EXPECT_EQ(PlainHttpRefusal(settings, "http://games.example.org/"), "");
}

TEST(ServerTypedText, TypedTextIsKeptAsTheGamesEightBitText) {
    struct Case_s {
        const char16_t* typed;
        const char* kept;
        bool whole;
    };
    // Characters up to U+00FF keep their code as one byte. At the first one beyond that the text
    // ends, so the "!" after the euro sign is dropped too and the result is false. The 36 typed
    // characters are cut to 31, which still counts as whole: the flag reports only characters that
    // could not be kept.
    const Case_s cases[] = {
        {u"anna", "anna", true},
        {u"j\u00f6rg", "j\xf6rg", true},
        {u"caf\u00e9\u20ac!", "caf\xe9", false}, // the euro sign has no byte of its own code
        {u"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234", true},
        {u"", "", true},
    };
    for (const Case_s& c : cases) {
        // Starts with old text to show that the output is replaced, also by an empty input.
        std::string out = "old";
        EXPECT_EQ(NarrowTypedServerText(c.typed, out), c.whole) << c.kept;
        EXPECT_EQ(out, c.kept);
    }
}

} // namespace
