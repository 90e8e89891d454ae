#include "tests/support/test_game_service.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

bool EndsWith(const std::string& text, const char* tail) {
    std::string t = tail;
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

bool IsPlainLogin(const std::string& login) {
    if (login.empty() || login.size() > 32) return false;
    return std::all_of(login.begin(), login.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// A list field, quoted when it holds a comma or a quote (quotes dropped).
std::string Field(const std::string& text) {
    std::string clean;
    for (char c : text)
        if (c != '"' && c != '\n' && c != '\r') clean += c;
    return clean.find(',') == std::string::npos ? clean : "\"" + clean + "\"";
}

int32_t ToInt(const std::string& text) {
    return int32_t(std::strtol(text.c_str(), nullptr, 10));
}

// The value of a cookie of the request's "Cookie:" line.
std::string CookieValue(const TestHttpRequest_s& request, const std::string& name) {
    std::string line = request.Header("Cookie");
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(';', at);
        if (end == std::string::npos) end = line.size();
        std::string pair = line.substr(at, end - at);
        pair.erase(0, pair.find_first_not_of(' '));
        size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
        at = end + 1;
    }
    return "";
}

} // namespace

void TestGameService_c::Serve(TestHttpServer_c& server) {
    server.SetHandler([this](const TestHttpRequest_s& r) { return Answer(r); });
}

std::string TestGameService_c::UserOf(const TestHttpRequest_s& request) const {
    std::string token = CookieValue(request, kCookieName);
    std::lock_guard<std::mutex> hold(lock_);
    auto it = sessions_.find(token);
    return it == sessions_.end() ? "" : it->second;
}

std::vector<TestGameService_c::Game_s> TestGameService_c::Games() const {
    std::lock_guard<std::mutex> hold(lock_);
    return games_;
}

TestHttpReply_s TestGameService_c::Answer(const TestHttpRequest_s& r) {
    const std::string& p = r.path;
    bool post = r.method == "POST";
    if (EndsWith(p, "/register.php") && !post) return TestHttpReply_s::Text(Register(r));
    if (EndsWith(p, "/auth.php") && !post) {
        std::string cookie;
        TestHttpReply_s reply = TestHttpReply_s::Text(Login(r, cookie));
        if (!cookie.empty())
            reply.headers.push_back("Set-Cookie: " + std::string(kCookieName) + "=" + cookie + "; path=/");
        return reply;
    }
    std::string user = UserOf(r);
    bool known = EndsWith(p, "/upload_instance.php") || EndsWith(p, "/download_instance.php") ||
                 EndsWith(p, "/issue_challenge.php") || EndsWith(p, "/cancel_challenge.php") ||
                 EndsWith(p, "/list_challenges.php") || EndsWith(p, "/accept_challenge.php") ||
                 EndsWith(p, "/games_list.php");
    if (!known) return TestHttpReply_s::Text("", 404);
    if (user.empty()) return TestHttpReply_s::Text("10");
    if (EndsWith(p, "/issue_challenge.php") && post) return TestHttpReply_s::Text(IssueChallenge(r, user));
    if (EndsWith(p, "/upload_instance.php") && post) return TestHttpReply_s::Text(UploadTurn(r, user));
    if (post) return TestHttpReply_s::Text("1");
    if (EndsWith(p, "/cancel_challenge.php")) return TestHttpReply_s::Text(CancelChallenge(r, user));
    if (EndsWith(p, "/list_challenges.php")) return TestHttpReply_s::Text(ListChallenges(user));
    if (EndsWith(p, "/accept_challenge.php")) return TestHttpReply_s::Text(AcceptChallenge(r, user));
    if (EndsWith(p, "/games_list.php")) return TestHttpReply_s::Text(ListGames(user));
    // The download: the file itself, or a one-byte code.
    std::lock_guard<std::mutex> hold(lock_);
    int32_t id = ToInt(r.Query("InstanceID"));
    for (const auto& g : games_)
        if (g.id == id && (g.axis == user || g.soviet == user)) return TestHttpReply_s::Text(g.file);
    return TestHttpReply_s::Text("5");
}

std::string TestGameService_c::Register(const TestHttpRequest_s& r) {
    if (!r.HasQuery("login") || !r.HasQuery("password") || !r.HasQuery("email")) return "1";
    std::string login = r.Query("login"), password = r.Query("password"), email = r.Query("email");
    if (!IsPlainLogin(login)) return "8";
    if (password.size() <= 3) return "14";
    if (email.find('@') == std::string::npos) return "13";
    std::lock_guard<std::mutex> hold(lock_);
    if (passwords_.count(login)) return "7";
    passwords_[login] = password;
    return "0";
}

std::string TestGameService_c::Login(const TestHttpRequest_s& r, std::string& cookie) {
    if (!r.HasQuery("login") || !r.HasQuery("password")) return "1";
    std::lock_guard<std::mutex> hold(lock_);
    auto it = passwords_.find(r.Query("login"));
    if (it == passwords_.end() || it->second != r.Query("password")) return "10";
    cookie = "S" + std::to_string(nextSession_++) + "x" + std::to_string(std::rand() % 100000);
    sessions_[cookie] = it->first;
    return "0";
}

std::string TestGameService_c::IssueChallenge(const TestHttpRequest_s& r, const std::string& user) {
    if (r.body.empty() || !r.HasQuery("GameName")) return "1";
    std::lock_guard<std::mutex> hold(lock_);
    auto open = std::count_if(challenges_.begin(), challenges_.end(),
                              [&](const Challenge_s& c) { return c.challenger == user; });
    if (open >= 10) return "25";
    Challenge_s c;
    c.id = nextId_++;
    c.challenger = user;
    c.gameName = r.Query("GameName");
    c.challengerSide = ToInt(r.Query("ChallengerSide")) == 2 ? 2 : 1;
    c.firstPlayerSide = ToInt(r.Query("FirstPlayerSide")) == 2 ? 2 : 1;
    c.password = r.Query("ChallengePassword");
    c.miscData = r.Query("MiscData");
    c.file = r.body;
    challenges_.push_back(c);
    return "0";
}

std::string TestGameService_c::CancelChallenge(const TestHttpRequest_s& r, const std::string& user) {
    std::lock_guard<std::mutex> hold(lock_);
    int32_t id = ToInt(r.Query("ChallengeID"));
    auto it = std::find_if(challenges_.begin(), challenges_.end(),
                           [&](const Challenge_s& c) { return c.id == id && c.challenger == user; });
    if (it == challenges_.end()) return "1";
    challenges_.erase(it);
    return "0";
}

std::string TestGameService_c::ListChallenges(const std::string&) const {
    std::lock_guard<std::mutex> hold(lock_);
    std::string out = "0\n";
    for (const auto& c : challenges_)
        out += std::to_string(c.id) + "," + Field(c.challenger) + "," + std::to_string(c.challengerSide) +
               ",0," + Field(c.gameName) + "," + Field(c.challenger + " challenges") + "," +
               (c.password.empty() ? "0" : "1") + ",0,,0,1," + Field(c.miscData) + "\n";
    return out;
}

std::string TestGameService_c::AcceptChallenge(const TestHttpRequest_s& r, const std::string& user) {
    std::lock_guard<std::mutex> hold(lock_);
    int32_t id = ToInt(r.Query("ChallengeID"));
    auto it = std::find_if(challenges_.begin(), challenges_.end(),
                           [&](const Challenge_s& c) { return c.id == id; });
    if (it == challenges_.end() || it->challenger == user) return "1";
    if (!it->password.empty() && r.Query("ChallengePassword") != it->password) return "34";
    Game_s g;
    g.id = nextId_++;
    g.axis = it->challengerSide == 1 ? it->challenger : user;
    g.soviet = it->challengerSide == 1 ? user : it->challenger;
    g.playerToMove = it->firstPlayerSide == 1 ? g.axis : g.soviet;
    g.gameName = it->gameName;
    g.file = it->file;
    g.turnNo = 1;
    games_.push_back(g);
    challenges_.erase(it);
    return "0";
}

std::string TestGameService_c::ListGames(const std::string& user) const {
    std::lock_guard<std::mutex> hold(lock_);
    std::string out = "0\n";
    for (const auto& g : games_) {
        if (g.axis != user && g.soviet != user) continue;
        out += std::to_string(g.id) + ",0," + Field(g.playerToMove) + "," + Field(g.axis) + "," +
               Field(g.soviet) + "," + std::to_string(g.turnNo) + "," + Field(g.gameName) + ",,," +
               (g.gameOver ? "1" : "0") + "," + g.player1Losses + "," + g.player2Losses + ",0,,,," +
               Field("Turn " + std::to_string(g.turnNo)) + "," + (g.resigned ? "1" : "0") + ",0,0,0\n";
    }
    return out;
}

std::string TestGameService_c::UploadTurn(const TestHttpRequest_s& r, const std::string& user) {
    std::lock_guard<std::mutex> hold(lock_);
    int32_t id = ToInt(r.Query("GameInstanceID"));
    auto it = std::find_if(games_.begin(), games_.end(), [&](const Game_s& g) { return g.id == id; });
    if (it == games_.end() || (it->axis != user && it->soviet != user)) return "10";
    if (!r.HasQuery("FileSize") ||
        size_t(std::strtoul(r.Query("FileSize").c_str(), nullptr, 10)) != r.body.size() || r.body.empty())
        return "1";
    std::string next = r.Query("PlayerToUserName");
    if (next != it->axis && next != it->soviet) return "1";
    // The turn was handed on already: a second try of the same upload.
    if (it->playerToMove != user) return "23";
    it->file = r.body;
    it->playerToMove = next;
    it->turnNo = ToInt(r.Query("TurnNo"));
    it->gameOver = r.Query("GameOver") == "1";
    it->score = r.Query("ScorePlayer1");
    if (it->gameOver) {
        it->player1Losses = r.Query("Player1Losses");
        it->player2Losses = r.Query("Player2Losses");
        it->resigned = r.Query("Resigned") == "1";
    }
    return "0";
}
