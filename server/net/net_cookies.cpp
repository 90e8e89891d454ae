/*
 * Keeps the process's cookies in memory and turns them back into a request header. StoreNetCookies
 * cuts one name and value out of each matching reply line, and NetCookieHeader joins those of one
 * host for the next request. Hosts are compared exactly, so callers should pass what NetUrlHost
 * returns, which is lower case. One lock guards the jar, since the queue's worker and other
 * threads may use it at once.
 */
#include <cctype>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/net/net_queue.h"

namespace {

struct NetCookie_s {
    std::string host, name, value;
};

// The jar lives for the process: a stopped and restarted queue still sends
// the login cookie.
std::mutex gCookieLock;
std::vector<NetCookie_s> gCookies;

// Counts the name, the '=' and the value together; a longer token is cut, not refused.
constexpr size_t kCookieTokenMax = 1023;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string NetUrlHost(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    // With no path, query or fragment the host part runs to the end of the text.
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    size_t colon = authority.rfind(':');
    // A ']' after the last colon means the colon belongs to a bracketed IPv6 address, not a port:
    // "[::1]" stays whole, "[::1]:80" becomes "[::1]". Dropping the port lets every port of a host
    // share its cookies.
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) authority.erase(colon);
    for (char& c : authority)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return authority;
}

void StoreNetCookies(const std::string& host, const std::vector<std::string>& headerLines) {
    for (const auto& line : headerLines) {
        if (!StartsWithNoCase(line, "Set-Cookie:")) continue;
        // 11 is the length of "Set-Cookie:".
        size_t i = 11;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        // The token ends at the first blank, which drops the attributes after it: "Set-Cookie:
        // sid=abc; path=/" gives "sid=abc;", stored as name "sid" and value "abc;".
        size_t end = i;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        std::string token = line.substr(i, std::min(end - i, kCookieTokenMax));
        // A control character could break the request line it is sent in.
        bool clean = !token.empty();
        for (char c : token)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) clean = false;
        if (!clean) continue;
        // Only the first '=' splits, so a value may hold more of them; a token without one becomes
        // a name with an empty value.
        size_t eq = token.find('=');
        std::string name = eq == std::string::npos ? token : token.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : token.substr(eq + 1);
        std::lock_guard<std::mutex> hold(gCookieLock);
        bool replaced = false;
        // Overwriting in place keeps one entry per host and name, and keeps the order in which
        // cookies are sent.
        for (auto& c : gCookies)
            if (c.host == host && c.name == name) {
                c.value = value;
                replaced = true;
            }
        if (!replaced) gCookies.push_back({host, std::move(name), std::move(value)});
    }
}

// On a miss value is left as it was; on a hit it still carries any closing ';'.
bool FindNetCookie(const std::string& host, const std::string& name, std::string& value) {
    std::lock_guard<std::mutex> hold(gCookieLock);
    for (const auto& c : gCookies)
        if (c.host == host && c.name == name) {
            value = c.value;
            return true;
        }
    return false;
}

// One "Cookie:" line with every cookie of the host; a value's closing ';'
// (kept in the jar as the reply gave it) is the separator on the wire.
std::string NetCookieHeader(const std::string& host) {
    std::lock_guard<std::mutex> hold(gCookieLock);
    std::string pairs;
    for (const auto& c : gCookies) {
        if (c.host != host) continue;
        // Trimmed on a copy, so the jar's own value keeps its ';'. Stored "abc;" and "1;" go out
        // as "Cookie: sid=abc; n=1".
        std::string value = c.value;
        while (!value.empty() && value.back() == ';')
            value.pop_back();
        if (!pairs.empty()) pairs += "; ";
        pairs += c.name + "=" + value;
    }
    // An empty answer tells RequestHeaders to send no cookie line at all.
    return pairs.empty() ? std::string() : "Cookie: " + pairs;
}

void ClearNetCookies() {
    std::lock_guard<std::mutex> hold(gCookieLock);
    gCookies.clear();
}
