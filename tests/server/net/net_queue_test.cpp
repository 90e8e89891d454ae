/*
 * Runs the server's request queue against a scripted HTTP server on this machine and checks what
 * comes back, what the server saw and what was traced. A test scripts replies by path, starts the
 * queue, queues GETs or POSTs under an owner and a request id, then polls for that owner's
 * results. The cookie jar, the queue options and the trace sink are shared by the whole process,
 * so the fixture resets them around each test and leaves starting the queue to the test. Tests
 * that need other options set them before that start. The last two tests need no queue and call
 * the text helpers directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/trace.h"
#include "platform/net/http_client.h"
#include "server/net/net_queue.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"

namespace {

// Guards gTraces, because the sink can be called from the queue's worker while the test thread
// reads the list.
std::mutex gTraceLock;
std::vector<std::string> gTraces;

void RecordTrace(const char* text) {
    std::lock_guard<std::mutex> hold(gTraceLock);
    gTraces.emplace_back(text);
}

// Returns a copy made under the lock, so a test can walk the list while further traces are still
// being added.
std::vector<std::string> Traces() {
    std::lock_guard<std::mutex> hold(gTraceLock);
    return gTraces;
}

// Uses the steady clock, so a change of the system time can't stretch or cut a wait.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A copy of one result that stays valid after the result itself is freed. hasData is kept apart
// because a result without data also leaves an empty string in data.
struct Taken_s {
    bool hasData;
    std::string data;
    int32_t requestId;
};

class NetQueueTest : public ::testing::Test {
  protected:
    // The old traces are dropped before the sink goes in, so the list holds this test's lines. The
    // queue is not started here: tests first script the server, and some replace these options or
    // check the stopped state.
    void SetUp() override {
        ClearNetCookies();
        {
            std::lock_guard<std::mutex> hold(gTraceLock);
            gTraces.clear();
        }
        SetEngTraceSink(RecordTrace);
        NetQueueOptions_s options;
        options.connectTimeoutMs = 2000;
        // Short enough that a request to a hanging path ends well inside the 8000 ms that Take
        // waits by default.
        options.stallTimeoutMs = 800;
        SetNetQueueOptions(options);
        ASSERT_TRUE(server.Start()) << server.Error();
    }
    // The queue stops first, while the server and the sink its worker may still use are in place.
    // Some tests have already stopped the queue themselves, so StopNetQueue has to accept a second
    // call. GoogleTest also runs this after a failed assertion in SetUp.
    void TearDown() override {
        StopNetQueue(5000);
        server.Stop();
        SetEngTraceSink(nullptr);
        SetNetQueueOptions({});
        ClearNetCookies();
    }

    std::string Url(const std::string& pathAndQuery) const { return server.BaseUrl() + pathAndQuery; }

    // Waits for the owner's next result, at most timeoutMs.
    bool Take(int32_t owner, Taken_s& out, int64_t timeoutMs = 8000) {
        int64_t until = NowMs() + timeoutMs;
        NetResult_s r;
        // Polls every 10 ms. The time is checked after a failed take, so even a timeout of 0 tries
        // once.
        while (!TakeNetResult(owner, r)) {
            if (NowMs() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        out.hasData = r.data != nullptr;
        out.data = r.data ? std::string(reinterpret_cast<char*>(r.data), size_t(r.size)) : "";
        // The byte at index size lies one past the reply, so the buffer has to be at least size +
        // 1 bytes long.
        if (r.data) {
            EXPECT_EQ(r.data[r.size], 0) << "reply not NUL-terminated";
        }
        // No data and size 0 must go together. An empty body therefore arrives as a null pointer,
        // not as a pointer to an empty text.
        EXPECT_EQ(r.data == nullptr, r.size == 0);
        out.requestId = r.requestId;
        // Comes after the copy into out, since r.data is gone once the result is freed.
        FreeNetResult(r);
        return true;
    }

    // Takes `count` results of the owner and then checks that no other comes.
    std::vector<Taken_s> TakeAll(int32_t owner, size_t count) {
        // Stops at the first result that doesn't come in time and returns the shorter list, so
        // callers check the size before they index it.
        std::vector<Taken_s> all;
        for (size_t i = 0; i < count; ++i) {
            Taken_s t;
            if (!Take(owner, t)) break;
            all.push_back(t);
        }
        // Gives a wrongly repeated result time to arrive; without the pause the check below could
        // run before it.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        NetResult_s extra;
        EXPECT_FALSE(TakeNetResult(owner, extra)) << "a request gave more than one result";
        return all;
    }

    TestHttpServer_c server;
};

// Mixes two owners and both request kinds, so one run shows the sending order across owners as
// well as the sorting of results by owner.
TEST_F(NetQueueTest, RequestsGoOneAtATimeInOrderAndResultsComeByOwnerOldestFirst) {
    for (int i = 0; i < 4; ++i)
        server.Script("/r" + std::to_string(i), TestHttpReply_s::Text("reply " + std::to_string(i)));
    StartNetQueue();
    ASSERT_TRUE(IsNetQueueStarted());
    ASSERT_TRUE(QueueGetRequest(1, Url("/r0").c_str(), 10));
    ASSERT_TRUE(QueueGetRequest(2, Url("/r1").c_str(), 11));
    ASSERT_TRUE(QueueGetRequest(1, Url("/r2").c_str(), 12));
    ASSERT_TRUE(QueuePostRequest("body", 4, 1, server.BaseUrl().c_str(), "/r3", 13));

    // Owner 1's three results, oldest first, leaving owner 2's alone.
    std::vector<Taken_s> mine = TakeAll(1, 3);
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_EQ(mine[0].requestId, 10);
    EXPECT_EQ(mine[0].data, "reply 0");
    EXPECT_EQ(mine[1].requestId, 12);
    EXPECT_EQ(mine[1].data, "reply 2");
    EXPECT_EQ(mine[2].requestId, 13);
    EXPECT_EQ(mine[2].data, "reply 3");
    // Owner 1's last request was queued after this one, so with one request at a time this result
    // is already waiting, and taking owner 1's results must not have removed it.
    std::vector<Taken_s> theirs = TakeAll(2, 1);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0].requestId, 11);
    EXPECT_EQ(theirs[0].data, "reply 1");

    auto log = server.Requests();
    ASSERT_EQ(log.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(log[size_t(i)].path, "/r" + std::to_string(i));
    // Requests must reach the server at least 100 ms apart, so these four span 300 ms or more.
    for (size_t i = 1; i < log.size(); ++i)
        EXPECT_GE(log[i].timeMs - log[i - 1].timeMs, 100) << "request " << i;
    for (const auto& r : log)
        EXPECT_EQ(r.Header("User-Agent"), "QuorlMPOpen");
}

TEST_F(NetQueueTest, AnOwnerWithoutResultsTakesNothingAndChangesNothing) {
    server.Script("/a", TestHttpReply_s::Text("A"));
    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(5, Url("/a").c_str(), 1));
    Taken_s t;
    // Lets owner 5's result arrive first, so that the take for owner 6 runs while a result for
    // somebody else is waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    NetResult_s none;
    EXPECT_FALSE(TakeNetResult(6, none));
    ASSERT_TRUE(Take(5, t));
    EXPECT_EQ(t.data, "A");
    // A result is handed out once; the second take finds nothing.
    EXPECT_FALSE(TakeNetResult(5, none));
}

// Queues nine requests, ids 0 to 8. The first eight end without data for different reasons and the
// last one succeeds, which shows that a failure doesn't hold up the requests behind it.
TEST_F(NetQueueTest, EmptyBodiesUnreachableHostsAndFailedTransfersGiveOneResultWithoutData) {
    server.Script("/empty", TestHttpReply_s::Text(""));
    TestHttpReply_s afterHeaders = TestHttpReply_s::Text(std::string(5000, 'x'));
    afterHeaders.kind = TestHttpReply_s::Kind::CloseAfter;
    afterHeaders.headers = {"Set-Cookie: session=evil;"};
    // The whole header block as the server writes it, and none of the body.
    afterHeaders.closeAfter = std::string("HTTP/1.1 200 OK\r\nSet-Cookie: session=evil;\r\n"
                                          "Content-Length: 5000\r\nConnection: close\r\n\r\n")
                                  .size();
    server.Script("/headers-only", afterHeaders);
    TestHttpReply_s midHeaders = afterHeaders;
    midHeaders.closeAfter = 60; // past the cookie line, short of the blank line
    server.Script("/mid-headers", midHeaders);
    TestHttpReply_s midBody = afterHeaders;
    // 87 of these bytes are headers, which leaves 1913 of the 5000 body bytes that Content-Length
    // announces.
    midBody.closeAfter = 2000; // the headers and part of the body
    server.Script("/mid-body", midBody);
    server.Script("/hang", TestHttpReply_s::Hang());
    server.Script("/ok", TestHttpReply_s::Text("still fine"));

    // A port nothing listens on: a server started and stopped again.
    TestHttpServer_c gone;
    ASSERT_TRUE(gone.Start());
    std::string goneUrl = gone.BaseUrl() + "/x";
    gone.Stop();

    StartNetQueue();
    const char* paths[] = {"/empty", "/headers-only", "/mid-headers", "/mid-body", "/hang"};
    int32_t id = 0;
    for (const char* p : paths)
        ASSERT_TRUE(QueueGetRequest(1, Url(p).c_str(), id++));
    ASSERT_TRUE(QueueGetRequest(1, goneUrl.c_str(), id++));
    ASSERT_TRUE(QueuePostRequest("x", 1, 1, server.BaseUrl().c_str(), "/mid-body", id++));
    ASSERT_TRUE(QueuePostRequest("x", 1, 1, gone.BaseUrl().c_str(), "/mid-body", id++));
    ASSERT_TRUE(QueueGetRequest(1, Url("/ok").c_str(), id++));

    // Stores a cookie under the same name that the broken replies carry. If one of them were still
    // stored after this, the lookup below would find "evil;" instead.
    StoreNetCookies("127.0.0.1", {"Set-Cookie: session=good;"});
    std::vector<Taken_s> all = TakeAll(1, size_t(id));
    ASSERT_EQ(all.size(), size_t(id));
    // A reply that broke off set no cookie.
    std::string value;
    ASSERT_TRUE(FindNetCookie("127.0.0.1", "session", value));
    EXPECT_EQ(value, "good;");
    auto traces = Traces();
    // The double slash is expected: the trace puts a '/' between host and path, and the path
    // brings its own.
    EXPECT_NE(std::find(traces.begin(), traces.end(),
                        "Failed InternetConnect for:\n" + gone.BaseUrl() + "//mid-body"),
              traces.end())
        << "the POST to the stopped server is not traced";
    // Runs over ids 0 to 7 and leaves out the last request, which is the one with data. Id 0 is
    // the empty body, which looks the same to the owner as a failed transfer.
    for (int32_t i = 0; i + 1 < id; ++i) {
        EXPECT_EQ(all[size_t(i)].requestId, i);
        EXPECT_FALSE(all[size_t(i)].hasData) << "request " << i;
    }
    EXPECT_EQ(all.back().data, "still fine");
}

TEST_F(NetQueueTest, AReplyAboveTheCapGivesNoData) {
    // 64 MiB and one byte, sent by the server as fast as it can.
    server.Script("/big", TestHttpReply_s::Text(std::string((size_t(64) << 20) + 1, 'z')));
    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(1, Url("/big").c_str(), 1));
    Taken_s t;
    // Waits up to 30 s instead of the usual 8, because 67,108,865 bytes have to cross the
    // connection first.
    ASSERT_TRUE(Take(1, t, 30000));
    // The reply is dropped whole; the owner doesn't get the part that would have fitted.
    EXPECT_FALSE(t.hasData);
}

// Checks both sides of the limit: 511 characters pass and 512 are refused. For a POST the host and
// the path are measured separately, so a 511-character path is accepted although the two together
// are longer.
TEST_F(NetQueueTest, TooLongTextsAreRefusedAtOnceAndTraced) {
    StartNetQueue();
    std::string base = Url("/p?password=hunter2&x=");
    // Pads to exactly 511, however many digits the server's port adds to the base.
    std::string url511 = base + std::string(511 - base.size(), 'a');
    std::string url512 = url511 + "a";
    EXPECT_TRUE(QueueGetRequest(1, url511.c_str(), 1));
    EXPECT_FALSE(QueueGetRequest(1, url512.c_str(), 2));
    std::string path512 = "/" + std::string(511, 'p');
    std::string host512 = std::string(512, 'h');
    EXPECT_FALSE(QueuePostRequest("b", 1, 1, server.BaseUrl().c_str(), path512.c_str(), 3));
    EXPECT_FALSE(QueuePostRequest("b", 1, 1, host512.c_str(), "/p", 4));
    // Dropping the leading slash leaves 511 characters, and a path that doesn't start with '/' is
    // still accepted.
    EXPECT_TRUE(QueuePostRequest("b", 1, 1, server.BaseUrl().c_str(), path512.substr(1).c_str(), 5));

    auto traces = Traces();
    size_t tooLong = 0;
    // rfind with position 0 matches at the start of the text only, so this is a prefix test.
    for (const auto& t : traces)
        if (t.rfind("Trying to send a URL which is too long:\n", 0) == 0) {
            ++tooLong;
            EXPECT_EQ(t.find("hunter2"), std::string::npos) << "a password reached the trace";
        }
    // One trace each for the long URL, the long path and the long host.
    EXPECT_EQ(tooLong, 3u);
    // The two accepted requests still give one result each. No reply is scripted for them, so only
    // their ids are compared.
    std::vector<Taken_s> all = TakeAll(1, 2);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].requestId, 1);
    EXPECT_EQ(all[1].requestId, 5);
}

TEST_F(NetQueueTest, NothingIsQueuedWhileStoppedOrForAHostThatCarriesAPath) {
    EXPECT_FALSE(IsNetQueueStarted());
    EXPECT_FALSE(QueueGetRequest(1, Url("/a").c_str(), 1));
    EXPECT_FALSE(QueuePostRequest("b", 1, 1, server.BaseUrl().c_str(), "/a", 1));
    StartNetQueue();
    // A path, a user name, a query, nothing at all, and a scheme with no host after it. Each must
    // be refused when it is queued, before a connection is made.
    const char* badHosts[] = {"127.0.0.1/../x", "user@127.0.0.1", "127.0.0.1?x=1", "", "http://"};
    for (const char* h : badHosts)
        EXPECT_FALSE(QueuePostRequest("b", 1, 1, h, "/a", 1)) << h;
    // A line break in the URL would end the request line and let the rest pass as a header. The
    // blank in the path below would split the request line in the same way.
    EXPECT_FALSE(QueueGetRequest(1, (Url("/a") + "\r\nX-Injected: 1").c_str(), 1));
    EXPECT_FALSE(QueuePostRequest("b", 1, 1, server.BaseUrl().c_str(), "/a b", 1));
    NetResult_s none;
    // Time for a request that was queued by mistake to reach the server or leave a result before
    // both are checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(TakeNetResult(1, none));
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(NetQueueTest, APostSendsItsTargetLengthAndBodyBytesAsGiven) {
    server.Script("/svc/upload.php", TestHttpReply_s::Text("0"));
    std::string body;
    // Since 7 is odd, i * 7 runs through all 256 byte values in every 256 steps. i / 256 shifts
    // each run by one, so byte 0 is 0 and byte 256 is 1, and a misplaced block would show.
    for (int i = 0; i < 5000; ++i)
        body += char(i * 7 + i / 256); // every byte value, NULs included
    StartNetQueue();
    // The host ends in '/' and the path starts with one, yet the target checked below has a single
    // slash. The size is passed on its own, so NUL bytes don't end the body.
    ASSERT_TRUE(QueuePostRequest(body.data(), uint32_t(body.size()), 1, (server.BaseUrl() + "/").c_str(),
                                 "/svc/upload.php?GameInstanceID=4&FileSize=5000", 2));
    Taken_s t;
    ASSERT_TRUE(Take(1, t));
    EXPECT_EQ(t.data, "0");
    auto log = server.Requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].target, "/svc/upload.php?GameInstanceID=4&FileSize=5000");
    EXPECT_EQ(log[0].Header("Content-Length"), "5000");
    EXPECT_FALSE(log[0].HasHeader("Content-Type"));
    EXPECT_EQ(log[0].body, body);
}

// Sends one request before the login, the login itself and two after it, then two more after a
// restart. The first two must go without a cookie and the other four with it.
TEST_F(NetQueueTest, TheLoginCookieGoesOnEveryLaterRequestAlsoAfterARestart) {
    TestHttpReply_s login = TestHttpReply_s::Text("0");
    login.headers = {"Set-Cookie: session=abc123; path=/; HttpOnly", "set-cookie: plain"};
    server.Script("/auth.php", login);
    server.Script("/list.php", TestHttpReply_s::Text("0"));
    server.Script("/up.php", TestHttpReply_s::Text("0"));

    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(1, Url("/list.php").c_str(), 0));
    ASSERT_TRUE(QueueGetRequest(1, Url("/auth.php?login=a&password=secret").c_str(), 1));
    ASSERT_TRUE(QueueGetRequest(1, Url("/list.php").c_str(), 2));
    ASSERT_TRUE(QueuePostRequest("f", 1, 1, server.BaseUrl().c_str(), "/up.php", 3));
    ASSERT_EQ(TakeAll(1, 4).size(), 4u);

    // The jar holds the cookie as the line gave it: the value keeps its ';'
    // and the attributes after the blank are left out.
    std::string value;
    ASSERT_TRUE(FindNetCookie("127.0.0.1", "session", value));
    EXPECT_EQ(value, "abc123;");
    // value still holds "abc123;" from the lookup above, so the empty text below shows that a
    // cookie without '=' is found and overwrites it.
    ASSERT_TRUE(FindNetCookie("127.0.0.1", "plain", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(FindNetCookie("127.0.0.1", "path", value));

    // Stopping the queue must leave the jar as it is, because the next queue sends the same login.
    StopNetQueue(5000);
    EXPECT_FALSE(IsNetQueueStarted());
    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(1, Url("/list.php").c_str(), 4));
    ASSERT_TRUE(QueuePostRequest("f", 1, 1, server.BaseUrl().c_str(), "/up.php", 5));
    ASSERT_EQ(TakeAll(1, 2).size(), 2u);

    auto log = server.Requests();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_FALSE(log[0].HasHeader("Cookie"));
    EXPECT_FALSE(log[1].HasHeader("Cookie"));
    // The ';' kept in the stored value doesn't appear twice: "abc123;" and the empty "plain"
    // become "session=abc123; plain=".
    for (size_t i = 2; i < log.size(); ++i)
        EXPECT_EQ(log[i].Header("Cookie"), "session=abc123; plain=") << i;
    for (const auto& t : Traces())
        EXPECT_EQ(t.find("abc123"), std::string::npos) << "a cookie reached the trace";
}

TEST_F(NetQueueTest, APostReplyStoresNoCookie) {
    TestHttpReply_s reply = TestHttpReply_s::Text("0");
    reply.headers = {"Set-Cookie: fromPost=1;"};
    server.Script("/p", reply);
    StartNetQueue();
    ASSERT_TRUE(QueuePostRequest("b", 1, 1, server.BaseUrl().c_str(), "/p", 1));
    // The result has to be in before the jar is searched; otherwise the cookie could be missing
    // just because the reply hadn't arrived yet.
    ASSERT_EQ(TakeAll(1, 1).size(), 1u);
    std::string value;
    EXPECT_FALSE(FindNetCookie("127.0.0.1", "fromPost", value));
}

// The first request hangs at the server and the second waits behind it, so the stop meets both a
// busy worker and a queue that isn't empty.
TEST_F(NetQueueTest, StopWithARequestHangingInFlightReturnsWithinItsBudget) {
    NetQueueOptions_s options;
    options.stallTimeoutMs = 600000; // only the stop can end this one
    SetNetQueueOptions(options);
    server.Script("/hang", TestHttpReply_s::Hang());
    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(1, Url("/hang").c_str(), 1));
    ASSERT_TRUE(QueueGetRequest(1, Url("/hang").c_str(), 2));
    // Makes sure the first request is really in flight; a stop before that would test a different
    // case.
    while (server.RequestCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int64_t start = NowMs();
    StopNetQueue(5000);
    // The two waits share the budget: a stop that gave each wait its own 5 s
    // would take 10 s. The slack above 5 s is for a loaded machine.
    EXPECT_LE(NowMs() - start, 7500);
    EXPECT_FALSE(IsNetQueueStarted());
    // The next queue starts clean.
    server.Script("/after", TestHttpReply_s::Text("after"));
    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(1, Url("/after").c_str(), 3));
    // Expects id 3 alone. A result left over from request 1 or 2 would come first or fail the
    // check for extras in TakeAll.
    auto all = TakeAll(1, 1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].requestId, 3);
}

// Three short requests, spaced by the queue, fit easily into 5 s, so the stop must send them all
// before it returns.
TEST_F(NetQueueTest, StopLetsTheQueuedRequestsGoFirstWithinItsBudget) {
    server.Script("/q", TestHttpReply_s::Text("q"));
    StartNetQueue();
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(QueueGetRequest(1, Url("/q").c_str(), i));
    StopNetQueue(5000);
    EXPECT_EQ(server.RequestCount(), 3u);
    // Their results went with the queue.
    StartNetQueue();
    NetResult_s none;
    EXPECT_FALSE(TakeNetResult(1, none));
}

TEST_F(NetQueueTest, AStopWithoutBudgetLeavesTheBusyWorkerToEndOnItsOwn) {
    server.Script("/slow", [] {
        TestHttpReply_s r = TestHttpReply_s::Text("slow reply");
        r.kind = TestHttpReply_s::Kind::Trickle;
        r.trickleMs = 5;
        return r;
    }());
    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(1, Url("/slow").c_str(), 1));
    while (server.RequestCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // With no budget the call doesn't wait for the reply still trickling in, yet the queue must
    // count as stopped at once, so that a new one can start beside the old worker.
    StopNetQueue(0);
    EXPECT_FALSE(IsNetQueueStarted());
    StartNetQueue();
    server.Script("/now", TestHttpReply_s::Text("now"));
    ASSERT_TRUE(QueueGetRequest(1, Url("/now").c_str(), 2));
    // The abandoned worker's result never reaches the new queue.
    auto all = TakeAll(1, 1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].requestId, 2);
}

TEST_F(NetQueueTest, AReplyThatTricklesWithoutStallingEndsAtTheRequestDeadline) {
    // A byte of the body every 100 ms never trips the stall time; the whole
    // body would take 20 s, far past the deadline and the wait for the result.
    TestHttpReply_s trickle = TestHttpReply_s::Text(std::string(200, 't'));
    trickle.kind = TestHttpReply_s::Kind::Trickle;
    trickle.trickleMs = 100;
    // The headers arrive at once, so the deadline falls in the middle of the body.
    trickle.trickleBodyOnly = true;
    server.Script("/trickle", trickle);
    HttpRequest_s http;
    http.url = Url("/trickle");
    http.stallTimeoutMs = 800;
    http.deadlineMs = 1500;
    HttpReply_s reply;
    // Calls the client directly first, because the error text is visible here while a queue result
    // only shows missing data. About 15 body bytes have arrived after 1500 ms, and body must be
    // empty all the same.
    EXPECT_FALSE(HttpExchange(http, reply));
    EXPECT_EQ(reply.error, "deadline passed");
    EXPECT_TRUE(reply.body.empty());

    NetQueueOptions_s options;
    options.stallTimeoutMs = 800;
    options.deadlineMs = 1500;
    SetNetQueueOptions(options);
    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(1, Url("/trickle").c_str(), 7));
    Taken_s t;
    ASSERT_TRUE(Take(1, t, 8000)) << "the trickle outlasted the deadline";
    EXPECT_EQ(t.requestId, 7);
    EXPECT_FALSE(t.hasData);
}

// The path given to the server for its certificate is later used as the client's CA file. The same
// server is asked without that file and then with it.
TEST_F(NetQueueTest, HttpsWorksWithTheServersCertificateAndGivesNothingWithoutIt) {
    TempDir_c dir;
    TestHttpServer_c tls;
    ASSERT_TRUE(tls.Start(dir.File("server.pem"))) << tls.Error();
    tls.Script("/secure", TestHttpReply_s::Text("secret reply"));

    StartNetQueue(); // without the CA file
    ASSERT_TRUE(QueueGetRequest(1, (tls.BaseUrl() + "/secure").c_str(), 1));
    auto without = TakeAll(1, 1);
    ASSERT_EQ(without.size(), 1u);
    EXPECT_FALSE(without[0].hasData);
    StopNetQueue(5000);

    NetQueueOptions_s options;
    options.caFile = dir.File("server.pem");
    SetNetQueueOptions(options);
    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(1, (tls.BaseUrl() + "/secure").c_str(), 2));
    ASSERT_TRUE(QueuePostRequest("xyz", 3, 1, tls.BaseUrl().c_str(), "/secure", 3));
    auto with = TakeAll(1, 2);
    ASSERT_EQ(with.size(), 2u);
    EXPECT_EQ(with[0].data, "secret reply");
    EXPECT_EQ(with[1].data, "secret reply");
    // tls is a local and goes away before TearDown stops the queue, so the queue is stopped here
    // while the server still exists.
    StopNetQueue(5000);
    // Three requests were queued but the server logged two: the one without the CA file ended
    // before any HTTP request was sent.
    ASSERT_EQ(tls.Requests().size(), 2u);
    EXPECT_EQ(tls.Requests()[1].body, "xyz");
}

TEST_F(NetQueueTest, RedirectsAreFollowedButNeverFromHttpsDownToHttp) {
    TempDir_c dir;
    TestHttpServer_c tls;
    ASSERT_TRUE(tls.Start(dir.File("server.pem"))) << tls.Error();
    TestHttpReply_s down = TestHttpReply_s::Text("", 302);
    down.headers = {"Location: " + server.BaseUrl() + "/plain"};
    tls.Script("/down", down);
    server.Script("/plain", TestHttpReply_s::Text("plain"));
    TestHttpReply_s hop = TestHttpReply_s::Text("", 302);
    // A Location without scheme and host, which has to be resolved against the server that sent
    // it.
    hop.headers = {"Location: /plain"};
    server.Script("/hop", hop);

    NetQueueOptions_s options;
    options.caFile = dir.File("server.pem");
    SetNetQueueOptions(options);
    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(1, (tls.BaseUrl() + "/down").c_str(), 1));
    ASSERT_TRUE(QueueGetRequest(1, Url("/hop").c_str(), 2));
    auto all = TakeAll(1, 2);
    ASSERT_EQ(all.size(), 2u);
    // The target itself answers, as the second request proves, so the missing data comes from the
    // refused step from HTTPS to HTTP.
    EXPECT_FALSE(all[0].hasData);
    EXPECT_EQ(all[1].data, "plain");
    StopNetQueue(5000);
}

TEST_F(NetQueueTest, AnEndlessHeaderBlockGivesNoDataAndSetsNoCookie) {
    // A server that keeps sending header lines, megabytes of them.
    TestHttpReply_s flood = TestHttpReply_s::Text("body");
    // Put in front of the padding, so this line has long been received when the reply is given up.
    // Its cookie must still not be stored.
    flood.headers.push_back("Set-Cookie: flood=1;");
    std::string pad(1000, 'p');
    // 4000 lines of more than 1000 bytes each, over 4 MB of headers.
    for (int i = 0; i < 4000; ++i)
        flood.headers.push_back("X-Pad-" + std::to_string(i) + ": " + pad);
    server.Script("/flood", flood);
    server.Script("/ok", TestHttpReply_s::Text("ok"));
    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(1, Url("/flood").c_str(), 1));
    ASSERT_TRUE(QueueGetRequest(1, Url("/ok").c_str(), 2));
    auto all = TakeAll(1, 2);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FALSE(all[0].hasData);
    EXPECT_EQ(all[1].data, "ok");
    std::string value;
    EXPECT_FALSE(FindNetCookie("127.0.0.1", "flood", value));
}

TEST_F(NetQueueTest, TheLoginCookieNeverFollowsARedirectToAnotherServer) {
    TestHttpServer_c other;
    ASSERT_TRUE(other.Start()) << other.Error();
    other.Script("/land", TestHttpReply_s::Text("landed"));
    TestHttpReply_s away = TestHttpReply_s::Text("", 302);
    // The same machine under another name: the jar holds nothing for it.
    away.headers = {"Location: http://localhost:" + std::to_string(other.Port()) + "/land"};
    server.Script("/away", away);
    StoreNetCookies("127.0.0.1", {"Set-Cookie: session=abc123;"});
    StartNetQueue();
    ASSERT_TRUE(QueueGetRequest(1, Url("/away").c_str(), 1));
    auto all = TakeAll(1, 1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].data, "landed");
    ASSERT_EQ(server.Requests().size(), 1u);
    // The stored value ends in ';', but at the end of the header it is left off.
    EXPECT_EQ(server.Requests()[0].Header("Cookie"), "session=abc123");
    ASSERT_EQ(other.Requests().size(), 1u);
    EXPECT_FALSE(other.Requests()[0].HasHeader("Cookie"));
    StopNetQueue(5000);
    other.Stop();
}

// A value is replaced up to the next '&' or the end of the text, even when it is empty. The
// parameter's whole name has to match, so "mypassword" stays readable, and so does "password="
// where it is itself the value of another parameter.
TEST(NetSecrets, PasswordValuesAreHiddenWhereverAUrlIsShown) {
    struct Case_s {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://h/auth.php?login=a&password=pw1", "http://h/auth.php?login=a&password=***"},
        {"http://h/register.php?password=x&email=e", "http://h/register.php?password=***&email=e"},
        {"/accept.php?ChallengeID=3&ChallengePassword=abc&z=1",
         "/accept.php?ChallengeID=3&ChallengePassword=***&z=1"},
        {"/a.php?mypassword=visible", "/a.php?mypassword=visible"},
        {"/a.php?login=password=", "/a.php?login=password="},
        {"/a.php?password=", "/a.php?password=***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactNetSecrets(c.in), c.out) << c.in;
}

// Works on the shared jar without the fixture, so it clears the jar before and after.
TEST(NetCookies, TheFirstTokenOfASetCookieLineIsSplitAtItsFirstEquals) {
    ClearNetCookies();
    std::string longToken = "long=" + std::string(2000, 'v');
    // Whole header lines go in, the status line included. The header name matches in either case
    // but must start the line, so X-Set-Cookie is skipped. Blanks after the colon are dropped.
    StoreNetCookies("h", {"HTTP/1.1 200 OK", "Set-Cookie:  a=b=c; path=/", "SET-COOKIE: bare",
                          "X-Set-Cookie: no=1", "Set-Cookie: " + longToken, "Set-Cookie: a=second"});
    std::string value;
    ASSERT_TRUE(FindNetCookie("h", "a", value));
    EXPECT_EQ(value, "second"); // a later cookie of the same name replaces it
    ASSERT_TRUE(FindNetCookie("h", "bare", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(FindNetCookie("h", "no", value));
    ASSERT_TRUE(FindNetCookie("h", "long", value));
    // A token is cut at 1023 characters. "long=" uses 5 of them, which leaves 1018 of the 2000.
    EXPECT_EQ(value.size(), 1023u - 5u);
    EXPECT_FALSE(FindNetCookie("other", "a", value));
    EXPECT_EQ(NetCookieHeader("other"), "");
    // Scheme, user name, port and path are removed and the host is put in lower case, so different
    // spellings of a URL reach the same cookies.
    EXPECT_EQ(NetUrlHost("https://User@Example.COM:8443/x?y"), "example.com");
    ClearNetCookies();
}

} // namespace
