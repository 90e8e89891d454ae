#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_http_server.h"

// The server game service played in memory for the tests: accounts, the
// login cookie, challenges, games and their files, answering the nine
// scripts with the service's result codes and list lines.
//
// It reads a request as strictly as the protocol states it: the exact
// service path and script, the script's method, every query key in its
// order with no other key, values encoded with upper-case "%XX" for every
// byte but letters, digits and "-._~" (and only for those), integers in
// plain decimal, the fixed values as they stand and a body only on a POST,
// as long as its FileSize says. Any deviation is answered with a code of
// its own (below) and logged, so that a client fault fails a test even
// where the client would make something of the answer (a download takes a
// two-digit code for a game file): a test checks `Deviations()` is empty.
class TestGameService_c {
  public:
    static constexpr const char* kCookieName = "OrvaneSession";
    static constexpr const char* kDefaultServicePath = "/PBEM/orvane_pc";

    // The codes of a refused request.
    enum Deviation_e : int32_t {
        kWrongPath = 40,   // not the service path followed by one of the nine scripts
        kWrongMethod = 41, // a GET to a POST script or the other way round
        kKeyOrder = 42,    // a key missing, out of its order, or the query's "?"/"&" misplaced
        kUnknownKey = 43,  // a key the script does not take, or one key twice
        kBadEncoding = 44, // lower-case hex, an unreserved byte encoded, a byte that needs it sent bare
        kBadInteger = 45,  // not plain decimal: leading zeros, a "+", blanks, no digits
        kBadValue = 46,    // a fixed value, a 0/1 flag, a side, a result row or the options text
        kBadBody = 47,     // a GET with a body, a POST without, FileSize not the body's length
    };

    TestHttpReply_s Answer(const TestHttpRequest_s& request);
    // Installs the service as the server's handler; the service must outlive the server's use of it.
    void Serve(TestHttpServer_c& server);
    // The path the scripts stand under ("/" and the client's service path).
    void SetServicePath(const std::string& path);

    // "<code> <what is wrong>: <method> <target>" of every refused request, in order.
    std::vector<std::string> Deviations() const;
    void ClearDeviations();

    // The next well-formed request to the script ("/games_list.php") is
    // answered with this reply instead of the service's own, once each, in
    // order: what the protocol allows and the service itself never sends
    // (a download's code of several digits, a body that is no gzip stream,
    // an HTTP error status).
    void AnswerNextWith(const std::string& script, const TestHttpReply_s& reply);

    struct Challenge_s {
        int32_t id = 0;
        std::string challenger, gameName, password, miscData, file;
        int32_t challengerSide = 1, firstPlayerSide = 1;
    };
    struct Game_s {
        int32_t id = 0;
        std::string axis, soviet, playerToMove, gameName, file;
        int32_t turnNo = 0;
        bool gameOver = false, resigned = false;
        std::string player1Losses = "0.5", player2Losses = "0.5", score = "50";
    };
    // The user whose login cookie the request carries, or "".
    std::string UserOf(const TestHttpRequest_s& request) const;
    std::vector<Game_s> Games() const;
    std::vector<Challenge_s> Challenges() const;

    // The decoded keys of a request that passed the checks, in order.
    using Query = std::vector<std::pair<std::string, std::string>>;

  private:
    TestHttpReply_s Refuse(const TestHttpRequest_s& r, int32_t code, const std::string& what);
    std::string Register(const Query& q);
    std::string Login(const Query& q, std::string& cookie);
    std::string IssueChallenge(const TestHttpRequest_s& r, const Query& q, const std::string& user);
    std::string CancelChallenge(const Query& q, const std::string& user);
    std::string ListChallenges() const;
    std::string AcceptChallenge(const Query& q, const std::string& user);
    std::string ListGames(const std::string& user) const;
    std::string UploadTurn(const TestHttpRequest_s& r, const Query& q, const std::string& user);
    std::string Download(const Query& q, const std::string& user) const;

    mutable std::mutex lock_;
    std::string servicePath_ = kDefaultServicePath;
    std::vector<std::string> deviations_;
    std::map<std::string, std::vector<TestHttpReply_s>> nextReplies_;
    std::map<std::string, std::string> passwords_; // login -> password
    std::map<std::string, std::string> sessions_;  // cookie value -> login
    std::vector<Challenge_s> challenges_;
    std::vector<Game_s> games_;
    int32_t nextId_ = 1;
    int32_t nextSession_ = 1;
};
