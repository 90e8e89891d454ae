#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The server client's request queue. Every exchange with the game service is
// made by one background worker, one request at a time and in the order
// queued; the main thread queues requests and later takes their results by
// owner key, so that it can keep its window alive while a request is under
// way. One lock guards the request and result lists together and is never
// held across a network call.

struct NetRequest_s {
    char text[512]; // GET: the whole URL; POST: the object path with its query
    char host[512]; // POST only: the server to connect to
    int32_t requestId;
    int32_t owner;
    uint8_t* body; // POST only: the queue's own copy, freed once sent
    uint32_t bodySize;
    uint8_t isPost;
};

struct NetResult_s {
    uint8_t* data = nullptr; // reply bytes and one NUL after them, or none; the taker frees it
    int32_t size = 0;        // without the NUL
    int32_t status = 0;      // the HTTP status of a reply with data; 0 without
    int32_t requestId = 0;
    int32_t owner = 0;
};

// How the worker of the next started queue connects.
struct NetQueueOptions_s {
    std::string caFile; // an extra CA bundle (PEM) trusted beside the system's
    int64_t connectTimeoutMs = 15000;
    int64_t stallTimeoutMs = 60000;
    int64_t deadlineMs = 60000; // the longest any one exchange may take
};

class NetQueue_c; // the running queue, held by gNetQueue while started
extern NetQueue_c* gNetQueue;

// Taken by the next StartNetQueue; a running queue keeps the options it began with.
void SetNetQueueOptions(const NetQueueOptions_s& options);

bool IsNetQueueStarted();
void StartNetQueue();
// Waits at most budgetMs in all (for the queued requests to go, then for the
// worker to end); a worker still busy then is left to end by itself and never
// touches the next queue.
void StopNetQueue(int32_t budgetMs);
bool QueueGetRequest(int32_t owner, const char* url, int32_t requestId);
bool QueuePostRequest(const void* body, uint32_t bodySize, int32_t owner, const char* host, const char* path,
                      int32_t requestId);
// The oldest result of the owner, removed from the list; the caller owns out.data.
bool TakeNetResult(int32_t owner, NetResult_s& out);
void FreeNetResult(NetResult_s& result);

// The URL or path with the values of "password=" and "ChallengePassword="
// shown as "***", for every trace or message that shows one.
std::string RedactNetSecrets(const std::string& url);

// The process-wide cookie jar: filled from the "Set-Cookie:" lines of GET
// replies, kept across queue restarts, sent on every later request to the
// same host, never written anywhere.
std::string NetUrlHost(const std::string& url);
void StoreNetCookies(const std::string& host, const std::vector<std::string>& headerLines);
bool FindNetCookie(const std::string& host, const std::string& name, std::string& value);
std::string NetCookieHeader(const std::string& host);
void ClearNetCookies();
