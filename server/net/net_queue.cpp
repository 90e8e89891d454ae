#include "server/net/net_queue.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <strings.h>

#include "engine/core/trace.h"
#include "platform/net/http_client.h"

namespace {

constexpr size_t kNetTextMax = 511; // longest URL, host or path a request holds
constexpr size_t kListStep = 32;
constexpr int kWorkerPauseMs = 100;
constexpr int kStopWaitMs = 250;
constexpr size_t kPostTracePiece = 511;

// What a queue and its worker share. The worker holds its own reference, so a
// worker left behind by StopNetQueue only ever touches this, never the next
// queue's state.
struct NetQueueState_s {
    std::mutex lock; // guards both lists together
    std::vector<NetRequest_s> requests;
    std::vector<NetResult_s> results;
    std::atomic<bool> stop{false};
    std::atomic<size_t> pending{0}; // the request count, read without the lock as a hint
    NetQueueOptions_s options;
    // The worker's pause ends early at a stop, and the stopper's wait for the
    // worker's end as soon as it has ended. Held only for those waits.
    std::mutex pauseLock;
    std::condition_variable pause;

    // Waits at most ms for done() to hold; true when it holds.
    template <class Done> bool PauseUntil(int ms, Done done) {
        std::unique_lock<std::mutex> hold(pauseLock);
        return pause.wait_for(hold, std::chrono::milliseconds(ms), done);
    }
    void Wake() {
        { const std::lock_guard<std::mutex> hold(pauseLock); }
        pause.notify_all();
    }

    ~NetQueueState_s() {
        for (auto& r : requests)
            std::free(r.body);
        for (auto& r : results)
            std::free(r.data);
    }
};

template <class T> void AppendStepped(std::vector<T>& list, const T& item) {
    if (list.size() == list.capacity()) list.reserve(list.capacity() + kListStep);
    list.push_back(item);
}

std::mutex gOptionsLock;
NetQueueOptions_s gOptions;

} // namespace

class NetQueue_c {
  public:
    std::shared_ptr<NetQueueState_s> state = std::make_shared<NetQueueState_s>();
    std::thread worker;
};

NetQueue_c* gNetQueue = nullptr;

namespace {

bool IsUnsafeChar(char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

bool HasUnsafeChar(const char* text) {
    for (; *text; ++text)
        if (IsUnsafeChar(*text)) return true;
    return false;
}

// "host", "host:port", "http://host:port" or "https://host:port", with at most
// a closing '/': nothing in it may add a path, a user or a query.
bool BuildPostBase(const char* host, std::string& base) {
    std::string h = host;
    std::string scheme = "http://";
    if (h.size() >= 7 && strncasecmp(h.c_str(), "http://", 7) == 0) {
        h.erase(0, 7);
    } else if (h.size() >= 8 && strncasecmp(h.c_str(), "https://", 8) == 0) {
        scheme = "https://";
        h.erase(0, 8);
    }
    while (!h.empty() && h.back() == '/')
        h.pop_back();
    if (h.empty()) return false;
    for (char c : h)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(".-:[]_", c)) return false;
    base = scheme + h;
    return true;
}

std::vector<std::string> RequestHeaders(const std::string& url) {
    std::vector<std::string> headers;
    std::string cookie = NetCookieHeader(NetUrlHost(url));
    if (!cookie.empty()) headers.push_back(std::move(cookie));
    return headers;
}

HttpRequest_s BaseRequest(const NetQueueState_s& state, const std::string& url) {
    HttpRequest_s http;
    http.url = url;
    http.headers = RequestHeaders(url);
    http.caFile = state.options.caFile;
    http.connectTimeoutMs = state.options.connectTimeoutMs;
    http.stallTimeoutMs = state.options.stallTimeoutMs;
    http.deadlineMs = state.options.deadlineMs;
    http.cancel = &state.stop;
    return http;
}

// A reply of at least one byte, NUL-terminated; none for an empty or failed one.
void TakeReply(HttpReply_s& reply, NetResult_s& result) {
    if (!reply.ok || reply.body.empty()) return;
    auto* data = static_cast<uint8_t*>(std::malloc(reply.body.size() + 1));
    if (!data) return;
    std::memcpy(data, reply.body.data(), reply.body.size());
    data[reply.body.size()] = 0;
    result.data = data;
    result.size = int32_t(reply.body.size());
    result.status = int32_t(reply.status);
}

void PerformGet(NetQueueState_s& state, const NetRequest_s& request, NetResult_s& result) {
    HttpRequest_s http = BaseRequest(state, request.text);
    HttpReply_s reply;
    HttpExchange(http, reply);
    // The login cookie arrives on a GET; the jar keeps it for the later requests.
    if (reply.ok) StoreNetCookies(NetUrlHost(http.url), reply.headerLines);
    TakeReply(reply, result);
}

void PerformPost(NetQueueState_s& state, const NetRequest_s& request, NetResult_s& result) {
    std::string shownHost = RedactNetSecrets(request.host);
    std::string shownPath = RedactNetSecrets(request.text);
    std::string base;
    if (!BuildPostBase(request.host, base)) {
        EngTrace("Failed InternetConnect for:\n%s/%s", shownHost.c_str(), shownPath.c_str());
        return;
    }
    std::string url = base + (request.text[0] == '/' ? "" : "/") + request.text;
    HttpRequest_s http = BaseRequest(state, url);
    http.isPost = true;
    http.body = request.body;
    http.bodySize = request.bodySize;
    HttpReply_s reply;
    HttpExchange(http, reply);
    if (reply.failedAt == HttpFailure_e::Connect) {
        EngTrace("Failed InternetConnect for:\n%s/%s", shownHost.c_str(), shownPath.c_str());
        return;
    }
    if (reply.failedAt == HttpFailure_e::WriteBody)
        EngTrace("Failed to write data:\n%s/%s", shownHost.c_str(), shownPath.c_str());
    if (reply.failedAt == HttpFailure_e::Send)
        EngTrace("Failed HttpSendRequestEx (%X):\n%s/%s", unsigned(reply.code), shownHost.c_str(),
                 shownPath.c_str());
    EngTrace("The following was returned by the server:");
    for (size_t at = 0; at < reply.body.size(); at += kPostTracePiece) {
        std::string piece(reply.body.begin() + long(at),
                          reply.body.begin() + long(std::min(reply.body.size(), at + kPostTracePiece)));
        EngTrace("%s", piece.c_str());
    }
    if (reply.failedAt == HttpFailure_e::Receive) EngTrace("InternetReadFile failed");
    TakeReply(reply, result);
}

void ProcessNextNetRequest(NetQueueState_s& state) {
    if (state.pending.load() == 0) return;
    NetRequest_s request;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        if (state.requests.empty()) return;
        request = state.requests.front();
        state.requests.erase(state.requests.begin());
        state.pending.store(state.requests.size());
    }
    NetResult_s result;
    result.requestId = request.requestId;
    result.owner = request.owner;
    if (request.isPost) {
        PerformPost(state, request, result);
        std::free(request.body);
    } else {
        PerformGet(state, request, result);
    }
    // Every request taken gets its result, with or without data, so that the
    // waiting side always learns that it has ended.
    std::lock_guard<std::mutex> hold(state.lock);
    AppendStepped(state.results, result);
}

void NetWorkerThread(std::shared_ptr<NetQueueState_s> state) {
    while (!state->stop.load()) {
        ProcessNextNetRequest(*state);
        state->PauseUntil(kWorkerPauseMs, [&] { return state->stop.load(); });
    }
    // Clearing the flag tells the stopper that the worker has ended.
    state->stop.store(false);
    state->Wake();
}

bool AppendRequest(NetRequest_s& request) {
    auto& state = *gNetQueue->state;
    std::lock_guard<std::mutex> hold(state.lock);
    AppendStepped(state.requests, request);
    state.pending.store(state.requests.size());
    return true;
}

void TraceTooLong(const char* text) {
    EngTrace("Trying to send a URL which is too long:\n%s", RedactNetSecrets(text).c_str());
}

} // namespace

void SetNetQueueOptions(const NetQueueOptions_s& options) {
    std::lock_guard<std::mutex> hold(gOptionsLock);
    gOptions = options;
}

bool IsNetQueueStarted() {
    return gNetQueue != nullptr;
}

void StartNetQueue() {
    if (gNetQueue) return;
    auto* queue = new NetQueue_c;
    {
        std::lock_guard<std::mutex> hold(gOptionsLock);
        queue->state->options = gOptions;
    }
    queue->state->requests.reserve(kListStep);
    queue->state->results.reserve(kListStep);
    gNetQueue = queue;
    queue->worker = std::thread(NetWorkerThread, queue->state);
}

void StopNetQueue(int32_t budgetMs) {
    if (!gNetQueue) return;
    NetQueue_c* queue = gNetQueue;
    auto& state = *queue->state;
    // One budget for both waits: the queued requests' drain, then the worker's end.
    int32_t waits = std::max<int32_t>(0, budgetMs) / kStopWaitMs;
    int32_t made = 0;
    // The queued requests get whole waits: the last one taken is still in
    // its exchange, which the stop would cut short.
    for (; state.pending.load() != 0 && made < waits; ++made)
        std::this_thread::sleep_for(std::chrono::milliseconds(kStopWaitMs));
    state.stop.store(true);
    state.Wake();
    // A wait ends as soon as the worker has; it counts whole all the same.
    for (; made < waits && state.stop.load(); ++made)
        state.PauseUntil(kStopWaitMs, [&] { return !state.stop.load(); });
    if (state.stop.load())
        queue->worker.detach(); // still inside an exchange: it ends on its own, on its own state
    else
        queue->worker.join();
    {
        std::lock_guard<std::mutex> hold(state.lock);
        for (auto& r : state.requests)
            std::free(r.body);
        for (auto& r : state.results)
            std::free(r.data);
        state.requests.clear();
        state.results.clear();
        state.pending.store(0);
    }
    gNetQueue = nullptr;
    delete queue;
}

bool QueueGetRequest(int32_t owner, const char* url, int32_t requestId) {
    if (!gNetQueue || !url) return false;
    if (std::strlen(url) > kNetTextMax) {
        TraceTooLong(url);
        return false;
    }
    if (HasUnsafeChar(url)) {
        EngTrace("Refused a URL holding blanks or control characters:\n%s", RedactNetSecrets(url).c_str());
        return false;
    }
    NetRequest_s request{};
    std::strcpy(request.text, url);
    request.requestId = requestId;
    request.owner = owner;
    return AppendRequest(request);
}

bool QueuePostRequest(const void* body, uint32_t bodySize, int32_t owner, const char* host, const char* path,
                      int32_t requestId) {
    if (!gNetQueue || !host || !path || (bodySize && !body)) return false;
    if (std::strlen(host) > kNetTextMax || std::strlen(path) > kNetTextMax) {
        TraceTooLong(path);
        return false;
    }
    std::string base;
    if (HasUnsafeChar(path) || !BuildPostBase(host, base)) {
        EngTrace("Refused a server address or path that is not plain:\n%s/%s", RedactNetSecrets(host).c_str(),
                 RedactNetSecrets(path).c_str());
        return false;
    }
    NetRequest_s request{};
    std::strcpy(request.text, path);
    std::strcpy(request.host, host);
    request.requestId = requestId;
    request.owner = owner;
    request.isPost = 1;
    request.bodySize = bodySize;
    request.body = static_cast<uint8_t*>(std::malloc(bodySize ? bodySize : 1));
    if (!request.body) return false;
    if (bodySize) std::memcpy(request.body, body, bodySize);
    return AppendRequest(request);
}

bool TakeNetResult(int32_t owner, NetResult_s& out) {
    if (!gNetQueue) return false;
    auto& state = *gNetQueue->state;
    std::lock_guard<std::mutex> hold(state.lock);
    auto it = std::find_if(state.results.begin(), state.results.end(),
                           [owner](const NetResult_s& r) { return r.owner == owner; });
    if (it == state.results.end()) return false;
    out = *it;
    state.results.erase(it);
    return true;
}

void FreeNetResult(NetResult_s& result) {
    std::free(result.data);
    result.data = nullptr;
    result.size = 0;
}

std::string RedactNetSecrets(const std::string& url) {
    static const char* const kSecretKeys[] = {"password=", "challengepassword="};
    std::string out;
    size_t i = 0;
    while (i < url.size()) {
        // A key starts the text or follows '?' or '&'.
        bool keyStart = i == 0 || url[i - 1] == '?' || url[i - 1] == '&';
        const char* secret = nullptr;
        if (keyStart)
            for (const char* key : kSecretKeys) {
                size_t n = std::strlen(key);
                if (url.size() - i >= n && strncasecmp(url.c_str() + i, key, n) == 0) secret = key;
            }
        if (!secret) {
            out += url[i++];
            continue;
        }
        size_t n = std::strlen(secret);
        out.append(url, i, n);
        out += "***";
        i += n;
        while (i < url.size() && url[i] != '&' && url[i] != '#')
            ++i;
    }
    return out;
}
