#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One HTTP exchange over libcurl, made for the server client's worker thread.
// The caller builds every header itself (the cookies included: libcurl's own
// cookie engine stays off), and certificates and host names are always
// checked. A reply counts only when the transfer ended cleanly: a transfer
// error, a reply cut short or one above the cap gives `ok` false and no body.

struct HttpRequest_s {
    bool isPost = false;
    std::string url;                  // scheme, host, port, path and query
    std::vector<std::string> headers; // "Name: value" lines added to the request
    const uint8_t* body = nullptr;    // POST only; written in pieces of at most 1024 bytes
    size_t bodySize = 0;
    std::string caFile; // an extra CA bundle (PEM) trusted beside the system folder of certificates, or empty
    int64_t connectTimeoutMs = 15000;
    int64_t stallTimeoutMs = 60000; // no byte either way for this long ends the transfer
    // The whole exchange, connection included, ends by then however the bytes
    // come: a server that sends one byte now and then never stalls.
    int64_t deadlineMs = 60000;
    size_t maxReplyBytes = size_t(64) << 20;
    const std::atomic<bool>* cancel = nullptr; // set by another thread: the transfer ends without data
};

// Where a failed exchange stopped.
enum class HttpFailure_e { None, Connect, Send, WriteBody, Receive };

struct HttpReply_s {
    bool ok = false;
    HttpFailure_e failedAt = HttpFailure_e::None;
    int code = 0; // the transfer's own error number, 0 when it went through
    long status = 0;
    std::vector<std::string> headerLines; // raw reply header lines, without their line ends
    std::vector<uint8_t> body;
    std::string error; // why the exchange failed, for the trace
};

// The agent name every request carries.
inline constexpr const char* kHttpUserAgent = "QuorlMPOpen";
// The largest piece of a POST body handed to the connection at once.
inline constexpr size_t kHttpWritePiece = 1024;

// Performs the exchange; true when `reply.ok`. Safe to call from any thread
// (libcurl's global set-up runs once, the first time).
bool HttpExchange(const HttpRequest_s& request, HttpReply_s& reply);
