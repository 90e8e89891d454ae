#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/test_http_server.h"

// The server game service played in memory for the tests: accounts, the
// login cookie, challenges, games and their files, answering the nine
// scripts with the service's result codes and list lines. A script is known
// by the end of its path, so any service path in front of it serves.
class TestGameService_c {
  public:
    static constexpr const char* kCookieName = "OrvaneSession";

    TestHttpReply_s Answer(const TestHttpRequest_s& request);
    // Installs the service as the server's handler; the service must outlive the server's use of it.
    void Serve(TestHttpServer_c& server);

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

  private:
    std::string Register(const TestHttpRequest_s& r);
    std::string Login(const TestHttpRequest_s& r, std::string& cookie);
    std::string IssueChallenge(const TestHttpRequest_s& r, const std::string& user);
    std::string CancelChallenge(const TestHttpRequest_s& r, const std::string& user);
    std::string ListChallenges(const std::string& user) const;
    std::string AcceptChallenge(const TestHttpRequest_s& r, const std::string& user);
    std::string ListGames(const std::string& user) const;
    std::string UploadTurn(const TestHttpRequest_s& r, const std::string& user);

    mutable std::mutex lock_;
    std::map<std::string, std::string> passwords_; // login -> password
    std::map<std::string, std::string> sessions_;  // cookie value -> login
    std::vector<Challenge_s> challenges_;
    std::vector<Game_s> games_;
    int32_t nextId_ = 1;
    int32_t nextSession_ = 1;
};
