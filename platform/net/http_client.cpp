#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include <strings.h>

namespace {

std::once_flag gCurlInit;

struct Transfer_s {
    const HttpRequest_s* request = nullptr;
    HttpReply_s* reply = nullptr;
    size_t sent = 0;
    bool overCap = false;
    bool cancelled = false;
    bool stalled = false;
    bool pastDeadline = false;
    bool headersEnded = false; // the blank line closing the last header block has come
    curl_off_t lastDown = -1, lastUp = -1;
    std::chrono::steady_clock::time_point started, lastMove;
};

size_t ReadBody(char* out, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer_s*>(user);
    size_t room = std::min(size * count, kHttpWritePiece);
    size_t left = t->request->bodySize - t->sent;
    size_t n = std::min(room, left);
    if (n) std::memcpy(out, t->request->body + t->sent, n);
    t->sent += n;
    return n;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer_s*>(user);
    size_t n = size * count;
    auto& body = t->reply->body;
    if (n > t->request->maxReplyBytes || body.size() > t->request->maxReplyBytes - n) {
        t->overCap = true;
        return 0; // ends the transfer with an error
    }
    body.insert(body.end(), data, data + n);
    return n;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer_s*>(user);
    size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // A redirect starts a new header block: only the last reply's lines count.
    if (line.rfind("HTTP/", 0) == 0) {
        t->reply->headerLines.clear();
        t->headersEnded = false;
    }
    if (line.empty())
        t->headersEnded = true;
    else
        t->reply->headerLines.push_back(std::move(line));
    return n;
}

// Called often during the transfer: ends it when the caller cancels or when no
// byte has moved either way for the stall time.
int Progress(void* user, curl_off_t, curl_off_t downNow, curl_off_t, curl_off_t upNow) {
    auto* t = static_cast<Transfer_s*>(user);
    if (t->request->cancel && t->request->cancel->load()) {
        t->cancelled = true;
        return 1;
    }
    auto now = std::chrono::steady_clock::now();
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(now - t->started).count();
    if (t->request->deadlineMs > 0 && spent >= t->request->deadlineMs) {
        t->pastDeadline = true;
        return 1;
    }
    if (downNow != t->lastDown || upNow != t->lastUp) {
        t->lastDown = downNow;
        t->lastUp = upNow;
        t->lastMove = now;
        return 0;
    }
    auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - t->lastMove).count();
    if (t->request->stallTimeoutMs > 0 && idle >= t->request->stallTimeoutMs) {
        t->stalled = true;
        return 1;
    }
    return 0;
}

bool IsHttps(const std::string& url) {
    return url.size() >= 8 && strncasecmp(url.c_str(), "https://", 8) == 0;
}

} // namespace

bool HttpExchange(const HttpRequest_s& request, HttpReply_s& reply) {
    reply = HttpReply_s{};
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = "no transfer handle";
        return false;
    }
    Transfer_s t;
    t.request = &request;
    t.reply = &reply;
    t.started = t.lastMove = std::chrono::steady_clock::now();

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kHttpUserAgent);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed a few times, and never from https down to http.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(request.url) ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::max<int64_t>(1, request.connectTimeoutMs)));
    // The transfer's own clock backs the progress check up: it also ends a
    // name look-up or a connection that outlasts the deadline.
    if (request.deadlineMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.deadlineMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // The reply's length is checked against the bytes received: a body cut
    // short is an error, not a shorter reply.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);

    curl_slist* headers = nullptr;
    for (const auto& h : request.headers)
        headers = curl_slist_append(headers, h.c_str());
    if (request.isPost) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.bodySize));
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadBody);
        curl_easy_setopt(curl, CURLOPT_READDATA, &t);
        // The body goes out as it stands, with no type of its own, and at once
        // rather than after a wait for "100 Continue".
        headers = curl_slist_append(headers, "Content-Type:");
        headers = curl_slist_append(headers, "Expect:");
    }
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_off_t connectedUs = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectedUs);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // libcurl takes a connection closed inside the header block as the end of
    // a reply without body; its header lines are cut short all the same.
    if (rc == CURLE_OK && !t.headersEnded) rc = CURLE_PARTIAL_FILE;

    if (rc != CURLE_OK) {
        reply.code = int(rc);
        switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            reply.failedAt = HttpFailure_e::Connect;
            break;
        case CURLE_SEND_ERROR:
        case CURLE_READ_ERROR:
            reply.failedAt = reply.status == 0 ? HttpFailure_e::WriteBody : HttpFailure_e::Receive;
            break;
        default:
            reply.failedAt = reply.status == 0 ? HttpFailure_e::Send : HttpFailure_e::Receive;
            break;
        }
        // A time-out once connected, or before it when the deadline comes
        // first, is the deadline's (the transfer's clock may run out a little
        // before ours); any other is the connection's own.
        const bool timedOut = rc == CURLE_OPERATION_TIMEDOUT && request.deadlineMs > 0 &&
                              (connectedUs > 0 || request.deadlineMs <= request.connectTimeoutMs);
        reply.error = t.cancelled                  ? "cancelled"
                      : t.pastDeadline || timedOut ? "deadline passed"
                      : t.stalled                  ? "stalled"
                      : t.overCap                  ? "reply above the size cap"
                                                   : curl_easy_strerror(rc);
        reply.body.clear();
        reply.body.shrink_to_fit();
        return false;
    }
    reply.ok = true;
    return true;
}
