// Fuzzes what the server client takes from a reply's header block: the
// input is split into lines and read as the "Set-Cookie:" lines of a GET
// reply, and the same bytes as a URL to be shown. The cookie line sent back
// must stay one line of printable characters, and the shown URL must never
// keep a password value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/net/net_queue.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ClearNetCookies();
    StoreNetCookies("host", lines);
    std::string header = NetCookieHeader("host");
    for (char c : header)
        Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    Check(NetCookieHeader("other").empty());
    ClearNetCookies();

    std::string shown = RedactNetSecrets(text);
    // Every "password=" that starts a key is followed by the mask.
    for (size_t p = shown.find("password="); p != std::string::npos; p = shown.find("password=", p + 1)) {
        if (p == 0 || shown[p - 1] == '?' || shown[p - 1] == '&') Check(shown.compare(p + 9, 3, "***") == 0);
    }
    return 0;
}
