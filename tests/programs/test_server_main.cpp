// orvane-test-server: the tests' HTTP server as a program of its own, for
// runners in other processes.
//   orvane-test-server [--tls CERT.pem] [--service] [--script PATH=FILE]... --ready FILE --log FILE
// (a script answers every request to PATH with the file's bytes),
// It writes its port to the ready file once it listens, serves until its
// standard input closes, and then writes its request log: one JSON object a
// line (time in ms, method, target, headers, body size and body in hex).
// With --service it ends with code 3 when the service refused a request as
// off the protocol (each one on standard error).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_game_service.h"
#include "tests/support/test_http_server.h"

namespace {

std::string Json(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

bool WriteWhole(const std::string& path, const std::string& text) {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string cert, ready, log;
    bool service = false;
    std::vector<std::pair<std::string, std::string>> scripts;
    for (int i = 1; i < argc; ++i) {
        std::string key = argv[i];
        if (key == "--service")
            service = true;
        else if (key == "--tls" && i + 1 < argc)
            cert = argv[++i];
        else if (key == "--script" && i + 1 < argc && std::strchr(argv[i + 1], '=')) {
            std::string arg = argv[++i];
            scripts.emplace_back(arg.substr(0, arg.find('=')), arg.substr(arg.find('=') + 1));
        } else if (key == "--ready" && i + 1 < argc)
            ready = argv[++i];
        else if (key == "--log" && i + 1 < argc)
            log = argv[++i];
        else {
            std::fprintf(stderr, "orvane-test-server: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (ready.empty() || log.empty()) {
        std::fprintf(stderr, "orvane-test-server: --ready and --log are needed\n");
        return 2;
    }
    TestHttpServer_c server;
    TestGameService_c game;
    if (service) game.Serve(server);
    for (const auto& [path, file] : scripts) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "orvane-test-server: cannot read %s\n", file.c_str());
            return 1;
        }
        server.Script(path, TestHttpReply_s::Text(std::string((std::istreambuf_iterator<char>(in)), {})));
    }
    if (!server.Start(cert)) {
        std::fprintf(stderr, "orvane-test-server: %s\n", server.Error().c_str());
        return 1;
    }
    if (!WriteWhole(ready, std::to_string(server.Port()) + "\n")) {
        std::fprintf(stderr, "orvane-test-server: cannot write %s\n", ready.c_str());
        return 1;
    }
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    server.Stop();
    std::string text;
    static const char* kHex = "0123456789abcdef";
    for (const auto& r : server.Requests()) {
        text += "{\"time\":" + std::to_string(r.timeMs) + ",\"method\":" + Json(r.method) +
                ",\"target\":" + Json(r.target) + ",\"headers\":[";
        for (size_t i = 0; i < r.headers.size(); ++i)
            text += (i ? "," : "") + std::string("[") + Json(r.headers[i].first) + "," +
                    Json(r.headers[i].second) + "]";
        text += "],\"bodySize\":" + std::to_string(r.body.size()) + ",\"body\":\"";
        for (unsigned char c : r.body) {
            text += kHex[c >> 4];
            text += kHex[c & 15];
        }
        text += "\"}\n";
    }
    if (!WriteWhole(log, text)) {
        std::fprintf(stderr, "orvane-test-server: cannot write %s\n", log.c_str());
        return 1;
    }
    // A request the service refused as off the protocol fails the run that sent it.
    const std::vector<std::string> deviations = game.Deviations();
    for (const std::string& d : deviations)
        std::fprintf(stderr, "orvane-test-server: request off the protocol: %s\n", d.c_str());
    return deviations.empty() ? 0 : 3;
}
