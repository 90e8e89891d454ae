#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// An HTTP/1.1 server of the tests' own on 127.0.0.1 at a free port, plain or
// TLS (a self-signed certificate for 127.0.0.1 made at start and written as
// PEM for the client's CA file). It records every request and answers each
// with a scripted reply, or by a handler such as the game service.

struct TestHttpRequest_s {
    int64_t timeMs = 0; // steady clock, when the request was complete
    std::string method, target, path, query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The value of the first header of the name (without regard to case), or "".
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
    // The percent-decoded value of a query key, or "" when absent.
    std::string Query(const std::string& key) const;
    bool HasQuery(const std::string& key) const;
};

struct TestHttpReply_s {
    enum class Kind { Answer, Hang, CloseAfter, Trickle };
    Kind kind = Kind::Answer;
    int status = 200;
    std::vector<std::string> headers; // "Name: value" lines
    std::string body;
    bool withLength = true;       // send a Content-Length
    size_t closeAfter = 0;        // CloseAfter: bytes of the whole reply sent before the connection closes
    int trickleMs = 0;            // Trickle: the pause between single bytes
    bool trickleBodyOnly = false; // Trickle: the status line and headers go at once

    static TestHttpReply_s Text(std::string body, int status = 200) {
        TestHttpReply_s r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    static TestHttpReply_s Hang() {
        TestHttpReply_s r;
        r.kind = Kind::Hang;
        return r;
    }
};

class TestHttpServer_c {
  public:
    using Handler = std::function<TestHttpReply_s(const TestHttpRequest_s&)>;

    TestHttpServer_c() = default;
    ~TestHttpServer_c() { Stop(); }
    TestHttpServer_c(const TestHttpServer_c&) = delete;
    TestHttpServer_c& operator=(const TestHttpServer_c&) = delete;

    // Listens on 127.0.0.1 at a free port. With a certificate file named, it
    // speaks TLS and writes its certificate there first. False with `Error()`.
    bool Start(const std::string& certFile = "");
    void Stop();
    int Port() const { return port_; }
    bool Tls() const { return tls_ != nullptr; }
    std::string BaseUrl() const; // "http://127.0.0.1:port" or "https://..."
    const std::string& Error() const { return error_; }

    // A reply for every request to the path (without the query); the last
    // script of a path holds. Unscripted paths answer 404 with an empty body.
    void Script(const std::string& path, const TestHttpReply_s& reply);
    // A queue of replies for the path, one per request, before its script.
    void ScriptOnce(const std::string& path, const TestHttpReply_s& reply);
    // Answers every request not scripted.
    void SetHandler(Handler handler);

    std::vector<TestHttpRequest_s> Requests() const;
    size_t RequestCount() const;
    void ClearRequests();

  private:
    struct Tls_s;
    void AcceptLoop();
    void Serve(int fd);
    TestHttpReply_s ReplyFor(const TestHttpRequest_s& request);

    int listenFd_ = -1;
    int port_ = 0;
    std::string error_;
    std::shared_ptr<Tls_s> tls_;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    mutable std::mutex lock_;
    std::vector<std::thread> connections_;
    std::vector<int> openFds_;
    std::vector<TestHttpRequest_s> log_;
    std::map<std::string, TestHttpReply_s> scripts_;
    std::map<std::string, std::vector<TestHttpReply_s>> onceScripts_;
    Handler handler_;
};

// Percent-decoding of a query value ('+' stays as it is).
std::string TestPercentDecode(const std::string& text);
