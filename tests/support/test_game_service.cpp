/*
 * Plays the server side of an online game service inside a test, with accounts, sessions,
 * challenges and games held in memory. A request is matched to a script by its path, then checked
 * strictly for method, key order, encoding, values and body; a request that fails is recorded as a
 * deviation and answered with a code. One that passes gets a reply queued by the test, or else
 * runs the script's own handler, which answers with a short code, a list or a game file. A
 * challenge turns into a game when another user accepts it, and uploads then pass the turn between
 * the two players. One mutex guards the shared state.
 */
#include "tests/support/test_game_service.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// How a key's value is checked.
enum class Kind_e { Text, Int, Flag, Side, Fixed, Result, Options };
// When a key goes out: always, only in the upload of a finished game, or
// only when its value is not empty (a challenge password).
enum class When_e { Always, GameOver, Given };

// The defaults make a bare name a text key that must be sent. An entry of kind Fixed has to give
// its fixed text too, because CheckRequest compares the value with that pointer without testing it
// for null.
struct Key_s {
    const char* name;
    Kind_e kind = Kind_e::Text;
    When_e when = When_e::Always;
    const char* fixed = nullptr;
};

// The order of keys is the order the request must send them in. A script with post set still takes
// its keys from the query; the request's body is then the game file.
struct Script_s {
    const char* script;
    bool post;
    std::vector<Key_s> keys;
};

// Built on the first call and kept, so Answer can hold a pointer to an entry while it works. A
// script added here also needs its branch in Answer, where a name without one ends up in Download.
const std::vector<Script_s>& Scripts() {
    static const std::vector<Script_s> scripts = {
        {"/register.php", false, {{"login"}, {"password"}, {"email"}}},
        {"/auth.php", false, {{"login"}, {"password"}}},
        {"/upload_instance.php",
         true,
         {{"GameInstanceID", Kind_e::Int},
          {"PlayerToUserName"},
          {"TurnNo", Kind_e::Int},
          {"GameOver", Kind_e::Flag},
          {"Player1Losses", Kind_e::Result, When_e::GameOver},
          {"Player2Losses", Kind_e::Result, When_e::GameOver},
          {"Resigned", Kind_e::Flag, When_e::GameOver},
          {"ScorePlayer1", Kind_e::Result},
          {"AccepterArmyName", Kind_e::Fixed, When_e::Always, "none"},
          {"FileSize", Kind_e::Int}}},
        {"/download_instance.php", false, {{"InstanceID", Kind_e::Int}}},
        {"/issue_challenge.php",
         true,
         {{"GameName"},
          {"ChallengerSide", Kind_e::Side},
          {"FirstPlayerSide", Kind_e::Side},
          {"ChallengePassword", Kind_e::Text, When_e::Given},
          {"ProductID", Kind_e::Fixed, When_e::Always, "0"},
          {"ArmyName", Kind_e::Fixed, When_e::Always, "None"},
          {"ArmyPoints", Kind_e::Fixed, When_e::Always, "0"},
          {"ShowName", Kind_e::Fixed, When_e::Always, "0"},
          {"MiscData", Kind_e::Options}}},
        {"/cancel_challenge.php", false, {{"ChallengeID", Kind_e::Int}}},
        {"/list_challenges.php", false, {}},
        {"/accept_challenge.php",
         false,
         {{"ChallengeID", Kind_e::Int}, {"ChallengePassword", Kind_e::Text, When_e::Given}}},
        {"/games_list.php", false, {}},
    };
    return scripts;
}

// The three result texts of each victory level, as the upload sends them.
struct ResultRow_s {
    const char *p1, *p2, *score;
};
// The rows are compared as text, so "1" does not match "1.0". In each row the two losses add up to
// 1 and the score is a hundred times the second: "0.3" and "0.7" go with "70".
constexpr ResultRow_s kResultRows[] = {{"0.0", "1.0", "100"}, {"0.1", "0.9", "90"}, {"0.3", "0.7", "70"},
                                       {"0.5", "0.5", "50"},  {"1.0", "0.0", "0"},  {"0.9", "0.1", "10"},
                                       {"0.7", "0.3", "30"}};
// The packed game options of a challenge: this many numbers.
constexpr int kOptionNumbers = 20;

// Takes an unsigned char because isalnum is undefined for the negative values a plain char can
// have for bytes above 127.
bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Lower-case digits give -1 on purpose, which makes DecodeStrict refuse "%2f" while it takes "%2F"
// as 2 * 16 + 15 = 47, a slash.
int UpperHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value decoded, or false with why: every byte but the unreserved ones
// goes as "%" and two upper-case hex digits, and only those bytes do.
bool DecodeStrict(const std::string& raw, std::string& out, std::string& why) {
    // Each value has just one accepted spelling: "a%20b" gives "a b", but "a b" is refused for its
    // bare space and "%41" because 'A' must go as it is. After a refusal out holds the part
    // decoded so far.
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c != '%') {
            if (!IsUnreserved(c)) {
                why = std::string("a bare '") + char(c) + "'";
                return false;
            }
            out += char(c);
            continue;
        }
        // Both digits must lie inside the text, so a value that ends in "%" or "%4" gets -1 here
        // and is refused instead of being read past its end.
        const int hi = i + 2 < raw.size() ? UpperHex(raw[i + 1]) : -1;
        const int lo = i + 2 < raw.size() ? UpperHex(raw[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            why = "a '%' without two upper-case hex digits";
            return false;
        }
        const auto byte = static_cast<unsigned char>(hi * 16 + lo);
        if (IsUnreserved(byte)) {
            why = std::string("'") + char(byte) + "' sent encoded";
            return false;
        }
        out += char(byte);
        i += 2;
    }
    return true;
}

// "0" or a digit 1-9 and more digits, perhaps after a "-".
bool IsPlainDecimal(const std::string& text) {
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() <= start) return false;
    if (!std::all_of(text.begin() + long(start), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // A leading zero is accepted only when the whole text is "0". So "-5" and "10" pass, while
    // "007" and "-0" fail, the last because start is 1 there.
    return text[start] != '0' || (text.size() == 1 && start == 0);
}

bool IsPackedOptions(const std::string& text) {
    int count = 0;
    size_t at = 0;
    // The loop also runs when at equals the size, so an empty text or a trailing space yields one
    // more, empty piece, which IsPlainDecimal refuses. Two spaces in a row fail the same way.
    while (at <= text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        if (!IsPlainDecimal(text.substr(at, end - at))) return false;
        ++count;
        at = end + 1;
    }
    return count == kOptionNumbers;
}

// Register's rule for a new name: 1 to 32 characters. Commas, quotes, spaces and line breaks are
// excluded, so Field passes such a name into a list unchanged.
bool IsPlainLogin(const std::string& login) {
    if (login.empty() || login.size() > 32) return false;
    return std::all_of(login.begin(), login.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// A list field, quoted when it holds a comma or a quote (quotes dropped).
std::string Field(const std::string& text) {
    // Line breaks are dropped as well, since the lists hold one record per line. For example a,"b"
    // loses its quotes and is then wrapped whole, as "a,b".
    std::string clean;
    for (char c : text)
        if (c != '"' && c != '\n' && c != '\r') clean += c;
    return clean.find(',') == std::string::npos ? clean : "\"" + clean + "\"";
}

// The value of a cookie of the request's "Cookie:" line.
std::string CookieValue(const TestHttpRequest_s& request, const std::string& name) {
    std::string line = request.Header("Cookie");
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(';', at);
        if (end == std::string::npos) end = line.size();
        std::string pair = line.substr(at, end - at);
        // Drops the spaces that follow the ";" before a pair, so that the name compares equal. A
        // pair of nothing but spaces is erased whole, since the search then gives npos.
        pair.erase(0, pair.find_first_not_of(' '));
        size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
        at = end + 1;
    }
    return "";
}

using Query = TestGameService_c::Query;

// A missing key and an empty value both give ""; Has tells them apart where that matters.
std::string Get(const Query& q, const std::string& key) {
    for (const auto& [k, v] : q)
        if (k == key) return v;
    return "";
}

bool Has(const Query& q, const std::string& key) {
    return std::any_of(q.begin(), q.end(), [&](const auto& kv) { return kv.first == key; });
}

// An absent key gives 0, as strtol does for an empty text. The number keys read through it have
// already passed IsPlainDecimal in CheckRequest.
int32_t ToInt(const std::string& text) {
    return int32_t(std::strtol(text.c_str(), nullptr, 10));
}

// Code 0 means that the request passed, which is what Answer tests.
struct Refusal_s {
    int32_t code = 0;
    std::string what;
};

// Checks one request against its script; fills q with the decoded keys.
Refusal_s CheckRequest(const TestHttpRequest_s& r, const Script_s& s, Query& q) {
    using S = TestGameService_c;
    // The checks run from the outside in: method, shape of the query, names of the keys, then each
    // value in order, the result texts together, and last the body. The first failure ends the
    // check, so a request with several faults is reported for one. Until then q holds just the
    // keys passed so far.
    if (r.method != (s.post ? "POST" : "GET"))
        return {S::kWrongMethod, r.method + " to a " + (s.post ? "POST" : "GET") + " script"};
    // The query as sent: "?" before the first key, "&" before each other.
    const size_t mark = r.target.find('?');
    std::vector<std::pair<std::string, std::string>> raw;
    if (mark != std::string::npos) {
        const std::string query = r.target.substr(mark + 1);
        size_t at = 0;
        // As the bound includes the size, a trailing "&" produces an empty pair, which is refused.
        // The split is at the first "=", so a value that holds a bare "=" gets as far as
        // DecodeStrict and is refused there.
        while (at <= query.size()) {
            size_t end = query.find('&', at);
            if (end == std::string::npos) end = query.size();
            const std::string pair = query.substr(at, end - at);
            const size_t eq = pair.find('=');
            if (eq == std::string::npos || eq == 0)
                return {S::kKeyOrder, "a pair without a key: '" + pair + "'"};
            raw.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
            at = end + 1;
        }
    }
    // Unknown and repeated names are ruled out before the ordered walk. The walk relies on this:
    // each pair left belongs to one key of the script, so it needs no check for pairs left over at
    // its end.
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string& key = raw[i].first;
        if (std::none_of(s.keys.begin(), s.keys.end(), [&](const Key_s& k) { return key == k.name; }))
            return {S::kUnknownKey, "the key " + key + " is not the script's"};
        for (size_t j = 0; j < i; ++j)
            if (raw[j].first == key) return {S::kUnknownKey, "the key " + key + " twice"};
    }
    // Read from the undecoded pairs, because it decides which keys the walk expects. A "1" sent as
    // "%31" does not match, but the walk refuses that encoding at the GameOver key itself, before
    // it gets to the keys that depend on it. Scripts without the key leave this empty.
    std::string gameOver;
    for (const auto& [k, v] : raw)
        if (k == "GameOver") gameOver = v;
    size_t at = 0;
    for (const Key_s& key : s.keys) {
        // here says that the next unread pair is this key, sent that the key occurs somewhere in
        // the query. Sent but not here means a wrong order; neither means missing. The index moves
        // on only after a key is accepted, so a key left out, such as an optional password, does
        // not shift the ones behind it.
        const bool here = at < raw.size() && raw[at].first == key.name;
        const bool sent =
            std::any_of(raw.begin(), raw.end(), [&](const auto& kv) { return kv.first == key.name; });
        if (key.when == When_e::GameOver && gameOver != "1") {
            if (sent)
                return {S::kUnknownKey, std::string("the key ") + key.name + " of a game that is not over"};
            continue;
        }
        if (!here) {
            if (sent) return {S::kKeyOrder, std::string("the key ") + key.name + " out of its order"};
            if (key.when == When_e::Given) continue;
            return {S::kKeyOrder, std::string("the key ") + key.name + " missing"};
        }
        std::string value, why;
        if (!DecodeStrict(raw[at].second, value, why))
            return {S::kBadEncoding, std::string("the value of ") + key.name + ": " + why};
        const std::string name = key.name;
        switch (key.kind) {
        case Kind_e::Text:
            // An optional key with nothing to say has to be left out altogether. A Text key that
            // goes always may be empty here; Register, for one, judges its texts itself.
            if (key.when == When_e::Given && value.empty()) return {S::kBadValue, name + " sent empty"};
            break;
        case Kind_e::Int:
        case Kind_e::Flag:
        case Kind_e::Side:
            // The three number kinds share this test, so the code tells a badly written number
            // from a wrong one: for a flag "01" gives kBadInteger and "2" gives kBadValue.
            if (!IsPlainDecimal(value)) return {S::kBadInteger, name + "=" + value + " is not plain decimal"};
            if (key.kind == Kind_e::Flag && value != "0" && value != "1")
                return {S::kBadValue, name + "=" + value + " is no 0 or 1"};
            if (key.kind == Kind_e::Side && value != "1" && value != "2")
                return {S::kBadValue, name + "=" + value + " is no side"};
            break;
        case Kind_e::Fixed:
            if (value != key.fixed) return {S::kBadValue, name + "=" + value + " instead of " + key.fixed};
            break;
        // Nothing is checked for a single result text, since it is right or wrong only together
        // with the others; that follows after the walk.
        case Kind_e::Result:
            break;
        case Kind_e::Options:
            if (!IsPackedOptions(value)) return {S::kBadValue, name + "='" + value + "' is not 20 numbers"};
            break;
        }
        q.emplace_back(key.name, value);
        ++at;
    }
    if (mark != std::string::npos && raw.empty()) return {S::kKeyOrder, "a '?' with no key"};
    // The result texts go together, as one row of the victory levels.
    if (Has(q, "ScorePlayer1")) {
        const std::string score = Get(q, "ScorePlayer1");
        const bool over = Get(q, "GameOver") == "1";
        // While the game goes on only the score is sent, and it has to be the score of some row.
        // Once it is over all three texts must come from the same row: "90" with "0.1" and "0.9"
        // passes, "90" with "0.3" and "0.7" does not.
        const bool row =
            std::any_of(std::begin(kResultRows), std::end(kResultRows), [&](const ResultRow_s& w) {
                return score == w.score &&
                       (!over || (Get(q, "Player1Losses") == w.p1 && Get(q, "Player2Losses") == w.p2));
            });
        if (!row) return {S::kBadValue, "the result texts are no victory level's"};
    }
    const bool lengthGiven = r.HasHeader("Content-Length");
    // A GET may carry a Content-Length of exactly "0", as long as its body is empty.
    if (!s.post && (!r.body.empty() || (lengthGiven && r.Header("Content-Length") != "0")))
        return {S::kBadBody, "a GET with a body"};
    if (s.post && (r.body.empty() || !lengthGiven)) return {S::kBadBody, "a POST without its game file"};
    // Comparing texts is enough here, because FileSize has passed as plain decimal and to_string
    // writes a size in that same form.
    if (Has(q, "FileSize") && Get(q, "FileSize") != std::to_string(r.body.size()))
        return {S::kBadBody,
                "FileSize " + Get(q, "FileSize") + " for a body of " + std::to_string(r.body.size())};
    return {};
}

} // namespace

// The handler keeps a bare pointer to this object, so the service has to outlive any request the
// server still passes to it.
void TestGameService_c::Serve(TestHttpServer_c& server) {
    server.SetHandler([this](const TestHttpRequest_s& r) { return Answer(r); });
}

// The path is put straight before names such as "/auth.php" and the result must equal the
// request's path, so it goes without a slash at its end.
void TestGameService_c::SetServicePath(const std::string& path) {
    std::lock_guard<std::mutex> hold(lock_);
    servicePath_ = path;
}

// Hands out a copy made under the lock, so a test can look through it while further requests are
// answered. Games and Challenges do the same.
std::vector<std::string> TestGameService_c::Deviations() const {
    std::lock_guard<std::mutex> hold(lock_);
    return deviations_;
}

void TestGameService_c::ClearDeviations() {
    std::lock_guard<std::mutex> hold(lock_);
    deviations_.clear();
}

// Replies queue up per script, named as in Scripts and without the service path, and go out oldest
// first. Answer uses one only for a request that passed its check, so a refused request leaves the
// queue as it was.
void TestGameService_c::AnswerNextWith(const std::string& script, const TestHttpReply_s& reply) {
    std::lock_guard<std::mutex> hold(lock_);
    nextReplies_[script].push_back(reply);
}

// Takes the lock itself, and a std::mutex cannot be locked twice by one thread, so callers must
// not hold it. No cookie, or one that no login gave out, answers an empty name.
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

std::vector<TestGameService_c::Challenge_s> TestGameService_c::Challenges() const {
    std::lock_guard<std::mutex> hold(lock_);
    return challenges_;
}

// Locks too, so it is called with the lock free. The test sees the reason and the request's target
// in Deviations, while the client gets just the code as text.
TestHttpReply_s TestGameService_c::Refuse(const TestHttpRequest_s& r, int32_t code, const std::string& what) {
    std::lock_guard<std::mutex> hold(lock_);
    deviations_.push_back(std::to_string(code) + " " + what + ": " + r.method + " " + r.target);
    return TestHttpReply_s::Text(std::to_string(code));
}

// Holds the lock only in short blocks, because Refuse, UserOf and the handlers below each take it
// for themselves.
TestHttpReply_s TestGameService_c::Answer(const TestHttpRequest_s& r) {
    std::string base;
    {
        std::lock_guard<std::mutex> hold(lock_);
        base = servicePath_;
    }
    const Script_s* script = nullptr;
    for (const Script_s& s : Scripts())
        if (r.path == base + s.script) script = &s;
    if (!script) return Refuse(r, kWrongPath, "no script of the service at " + r.path);
    Query q;
    const Refusal_s refusal = CheckRequest(r, *script, q);
    if (refusal.code) return Refuse(r, refusal.code, refusal.what);
    {
        // A queued reply replaces the script's whole action: no state changes, and not even the
        // session is looked at.
        std::lock_guard<std::mutex> hold(lock_);
        auto next = nextReplies_.find(script->script);
        if (next != nextReplies_.end() && !next->second.empty()) {
            TestHttpReply_s reply = next->second.front();
            next->second.erase(next->second.begin());
            return reply;
        }
    }
    const std::string name = script->script;
    if (name == "/register.php") return TestHttpReply_s::Text(Register(q));
    if (name == "/auth.php") {
        std::string cookie;
        TestHttpReply_s reply = TestHttpReply_s::Text(Login(q, cookie));
        // Login fills the cookie only when it succeeds, so a failed one sends its code without a
        // Set-Cookie header.
        if (!cookie.empty())
            reply.headers.push_back("Set-Cookie: " + std::string(kCookieName) + "=" + cookie + "; path=/");
        return reply;
    }
    // Everything from here on needs a session; register and auth are handled above because their
    // callers have none yet.
    const std::string user = UserOf(r);
    if (user.empty()) return TestHttpReply_s::Text("10");
    if (name == "/issue_challenge.php") return TestHttpReply_s::Text(IssueChallenge(r, q, user));
    if (name == "/upload_instance.php") return TestHttpReply_s::Text(UploadTurn(r, q, user));
    if (name == "/cancel_challenge.php") return TestHttpReply_s::Text(CancelChallenge(q, user));
    if (name == "/list_challenges.php") return TestHttpReply_s::Text(ListChallenges());
    if (name == "/accept_challenge.php") return TestHttpReply_s::Text(AcceptChallenge(q, user));
    if (name == "/games_list.php") return TestHttpReply_s::Text(ListGames(user));
    // The one script left is /download_instance.php, as the name has come from the Scripts table.
    return TestHttpReply_s::Text(Download(q, user));
}

// The form of the input is judged before the name is looked up, so a bad password for a taken
// login gives "14" and not "7". A password needs at least four characters. A taken login keeps its
// old password.
std::string TestGameService_c::Register(const Query& q) {
    const std::string login = Get(q, "login"), password = Get(q, "password"), email = Get(q, "email");
    if (!IsPlainLogin(login)) return "8";
    if (password.size() <= 3) return "14";
    if (email.find('@') == std::string::npos) return "13";
    std::lock_guard<std::mutex> hold(lock_);
    if (passwords_.count(login)) return "7";
    passwords_[login] = password;
    return "0";
}

std::string TestGameService_c::Login(const Query& q, std::string& cookie) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = passwords_.find(Get(q, "login"));
    if (it == passwords_.end() || it->second != Get(q, "password")) return "10";
    // The counter makes each cookie different whatever the random part is, and the "x" keeps the
    // two numbers apart. Logging in again adds a session and leaves the earlier ones valid.
    cookie = "S" + std::to_string(nextSession_++) + "x" + std::to_string(std::rand() % 100000);
    sessions_[cookie] = it->first;
    return "0";
}

std::string TestGameService_c::IssueChallenge(const TestHttpRequest_s& r, const Query& q,
                                              const std::string& user) {
    std::lock_guard<std::mutex> hold(lock_);
    // Only challenges still open count towards the limit: with ten of them the next is answered
    // "25", and cancelling one or having it accepted makes room again.
    auto open = std::count_if(challenges_.begin(), challenges_.end(),
                              [&](const Challenge_s& c) { return c.challenger == user; });
    if (open >= 10) return "25";
    Challenge_s c;
    // Challenges and games draw on the same counter, so their ids do not collide: if a challenge
    // gets 4 and is accepted next, its game gets 5.
    c.id = nextId_++;
    c.challenger = user;
    c.gameName = Get(q, "GameName");
    c.challengerSide = ToInt(Get(q, "ChallengerSide"));
    c.firstPlayerSide = ToInt(Get(q, "FirstPlayerSide"));
    c.password = Get(q, "ChallengePassword");
    c.miscData = Get(q, "MiscData");
    c.file = r.body;
    challenges_.push_back(c);
    return "0";
}

std::string TestGameService_c::CancelChallenge(const Query& q, const std::string& user) {
    std::lock_guard<std::mutex> hold(lock_);
    int32_t id = ToInt(Get(q, "ChallengeID"));
    // Another user's challenge is answered like one that does not exist.
    auto it = std::find_if(challenges_.begin(), challenges_.end(),
                           [&](const Challenge_s& c) { return c.id == id && c.challenger == user; });
    if (it == challenges_.end()) return "1";
    challenges_.erase(it);
    return "0";
}

std::string TestGameService_c::ListChallenges() const {
    std::lock_guard<std::mutex> hold(lock_);
    // The "0" line is the status, and one line per challenge follows, the caller's own included.
    // The fields go by position, so the fixed zeros and the empty one hold their places. A
    // challenge 3 by ann for side 1 named "A,B" starts 3,ann,1,0,"A,B",ann challenges,0. That last
    // figure tells whether a password is needed, and the password itself is not listed.
    std::string out = "0\n";
    for (const auto& c : challenges_)
        out += std::to_string(c.id) + "," + Field(c.challenger) + "," + std::to_string(c.challengerSide) +
               ",0," + Field(c.gameName) + "," + Field(c.challenger + " challenges") + "," +
               (c.password.empty() ? "0" : "1") + ",0,,0,1," + Field(c.miscData) + "\n";
    return out;
}

std::string TestGameService_c::AcceptChallenge(const Query& q, const std::string& user) {
    std::lock_guard<std::mutex> hold(lock_);
    int32_t id = ToInt(Get(q, "ChallengeID"));
    auto it = std::find_if(challenges_.begin(), challenges_.end(),
                           [&](const Challenge_s& c) { return c.id == id; });
    // Users cannot accept their own challenge, so a game has two different players.
    if (it == challenges_.end() || it->challenger == user) return "1";
    if (!it->password.empty() && Get(q, "ChallengePassword") != it->password) return "34";
    Game_s g;
    g.id = nextId_++;
    // Side 1 is axis and any other value soviet; CheckRequest lets only 1 and 2 through. With
    // challengerSide 2 and firstPlayerSide 1 the accepting user becomes axis and moves first.
    g.axis = it->challengerSide == 1 ? it->challenger : user;
    g.soviet = it->challengerSide == 1 ? user : it->challenger;
    g.playerToMove = it->firstPlayerSide == 1 ? g.axis : g.soviet;
    g.gameName = it->gameName;
    g.file = it->file;
    g.turnNo = 1;
    games_.push_back(g);
    // Erased last, because the game is filled through this iterator, which the erase makes
    // invalid.
    challenges_.erase(it);
    return "0";
}

std::string TestGameService_c::ListGames(const std::string& user) const {
    std::lock_guard<std::mutex> hold(lock_);
    std::string out = "0\n";
    for (const auto& g : games_) {
        if (g.axis != user && g.soviet != user) continue;
        // The losses go in without Field, since an upload can only set them to texts from
        // kResultRows, which hold no commas.
        out += std::to_string(g.id) + ",0," + Field(g.playerToMove) + "," + Field(g.axis) + "," +
               Field(g.soviet) + "," + std::to_string(g.turnNo) + "," + Field(g.gameName) + ",,," +
               (g.gameOver ? "1" : "0") + "," + g.player1Losses + "," + g.player2Losses + ",0,,,," +
               Field("Turn " + std::to_string(g.turnNo)) + "," + (g.resigned ? "1" : "0") + ",0,0,0\n";
    }
    return out;
}

std::string TestGameService_c::UploadTurn(const TestHttpRequest_s& r, const Query& q,
                                          const std::string& user) {
    std::lock_guard<std::mutex> hold(lock_);
    int32_t id = ToInt(Get(q, "GameInstanceID"));
    auto it = std::find_if(games_.begin(), games_.end(), [&](const Game_s& g) { return g.id == id; });
    if (it == games_.end() || (it->axis != user && it->soviet != user)) return "10";
    std::string next = Get(q, "PlayerToUserName");
    // The next player may be either of the two, the uploader included, so a user can keep the
    // turn.
    if (next != it->axis && next != it->soviet) return "1";
    // The turn was handed on already: a second try of the same upload.
    if (it->playerToMove != user) return "23";
    // Nothing is changed before all the checks have passed, so a refused or repeated upload leaves
    // the stored file and the turn as they were.
    it->file = r.body;
    it->playerToMove = next;
    it->turnNo = ToInt(Get(q, "TurnNo"));
    it->gameOver = Get(q, "GameOver") == "1";
    it->score = Get(q, "ScorePlayer1");
    // The request carries these keys only for a finished game; read at another time they would
    // come back empty and wipe the stored texts.
    if (it->gameOver) {
        it->player1Losses = Get(q, "Player1Losses");
        it->player2Losses = Get(q, "Player2Losses");
        it->resigned = Get(q, "Resigned") == "1";
    }
    return "0";
}

std::string TestGameService_c::Download(const Query& q, const std::string& user) const {
    std::lock_guard<std::mutex> hold(lock_);
    int32_t id = ToInt(Get(q, "InstanceID"));
    // The file goes out bare, with no status line before it. Until the first upload it is the one
    // that came with the challenge.
    for (const auto& g : games_)
        if (g.id == id && (g.axis == user || g.soviet == user)) return g.file;
    // One byte: the code of a game that is not the user's.
    return "5";
}
