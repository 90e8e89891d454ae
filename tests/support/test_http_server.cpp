/*
 * Runs a small HTTP/1.1 server on the loopback address, with one thread accepting connections and
 * one more thread for each connection. `Start` opens the socket, `AcceptLoop` hands each accepted
 * descriptor to `Serve`, and `Serve` reads a single request, asks `ReplyFor` for the answer,
 * writes it and closes. The request log, scripts, handler and connection lists are shared between
 * these threads and the test under `lock_`. `stopping_` is the flag that ends the accept loop and
 * the replies that wait or trickle, so that `Stop` can join every thread.
 */
#include "tests/support/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Gives -1 for a character that is no hex digit, so callers must test for >= 0 before using the
// value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One connection, plain or TLS.
struct Conn_s {
    int fd = -1;
    SSL* ssl = nullptr;
    // Both calls give 0 or less on a close, an error or a timeout, so callers need only test `n <=
    // 0`.
    int Read(char* out, int n) { return ssl ? SSL_read(ssl, out, n) : int(recv(fd, out, size_t(n), 0)); }
    // Loops because a call may take only part of the data. MSG_NOSIGNAL covers the plain socket
    // only; the TLS path relies on `Start` ignoring SIGPIPE.
    bool Write(const char* data, size_t n) {
        while (n) {
            int w = ssl ? SSL_write(ssl, data, int(n)) : int(send(fd, data, n, MSG_NOSIGNAL));
            if (w <= 0) return false;
            data += w;
            n -= size_t(w);
        }
        return true;
    }
};

// Fills the request from one connection. On false, `Serve` sends nothing and the request is never
// logged.
bool ReadRequest(Conn_s& conn, TestHttpRequest_s& request) {
    std::string raw;
    char buf[4096];
    size_t headerEnd = std::string::npos;
    while ((headerEnd = raw.find("\r\n\r\n")) == std::string::npos) {
        int n = conn.Read(buf, sizeof buf);
        // The size is tested before the append, so the bytes held may pass 1 MiB by at most one
        // buffer.
        if (n <= 0 || raw.size() > (1u << 20)) return false;
        raw.append(buf, size_t(n));
    }
    std::string head = raw.substr(0, headerEnd);
    // The last read may have run past the blank line; those bytes are the start of the body.
    std::string rest = raw.substr(headerEnd + 4);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    // Split at the first and the last space, so a bare blank inside the target is kept: "GET /a b
    // HTTP/1.1" gives the target "/a b". A line with fewer than two spaces is refused.
    size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
    if (sp1 == std::string::npos || sp2 <= sp1) return false;
    request.method = requestLine.substr(0, sp1);
    request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t q = request.target.find('?');
    request.path = request.target.substr(0, q);
    request.query = q == std::string::npos ? "" : request.target.substr(q + 1);
    // `head` lacks its closing line break, so a request without headers has no "\r\n" at all and
    // the loop is skipped.
    size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(at, end - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            request.headers.emplace_back(line.substr(0, colon), value);
        }
        at = end + 2;
    }
    // Without a Content-Length the body stays empty, whatever bytes followed the headers.
    size_t length = 0;
    if (request.HasHeader("Content-Length"))
        length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
    while (rest.size() < length) {
        int n = conn.Read(buf, sizeof buf);
        if (n <= 0) return false;
        rest.append(buf, size_t(n));
    }
    request.body = rest.substr(0, length);
    request.timeMs = SteadyMs();
    return true;
}

const char* StatusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

struct TestHttpServer_c::Tls_s {
    SSL_CTX* ctx = nullptr;
    // The context is held through a shared_ptr that each `Serve` copies, so it is freed only when
    // the last holder lets go.
    ~Tls_s() {
        if (ctx) SSL_CTX_free(ctx);
    }
};

std::string TestPercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs two hex digits after the '%', otherwise the '%' is copied as it stands. "%41"
        // gives 4 * 16 + 1 = 65, 'A', while "%4" at the end stays "%4".
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string TestHttpRequest_s::Header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return "";
}

bool TestHttpRequest_s::HasHeader(const std::string& name) const {
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return true;
    return false;
}

namespace {
// Finds the first pair whose key matches; the key is compared undecoded, only the value is
// decoded. In "a=1&b" the key "b" has no '=' and is found with an empty value, which is why
// presence is returned separately.
bool FindQuery(const std::string& query, const std::string& key, std::string& value) {
    size_t at = 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(at, end - at);
        size_t eq = pair.find('=');
        if (pair.substr(0, eq) == key) {
            value = eq == std::string::npos ? "" : TestPercentDecode(pair.substr(eq + 1));
            return true;
        }
        at = end + 1;
    }
    return false;
}
} // namespace

std::string TestHttpRequest_s::Query(const std::string& key) const {
    std::string value;
    FindQuery(query, key, value);
    return value;
}

bool TestHttpRequest_s::HasQuery(const std::string& key) const {
    std::string value;
    return FindQuery(query, key, value);
}

namespace {

// A fresh key and a self-signed certificate for 127.0.0.1, written as PEM.
SSL_CTX* MakeTlsContext(const std::string& certFile, std::string& error) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    SSL_CTX* ctx = nullptr;
    if (!key || !cert) {
        error = "no key";
    } else {
        // The version field counts from zero, so 2 means X.509 v3, which the extensions below
        // require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), long(SteadyMs() & 0x7fffffff));
        // Valid from an hour ago, so a small clock difference does not make it "not yet valid".
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        // Clients check an IP address against the subject alternative name, and CA:TRUE lets the
        // same certificate serve as the client's CA.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
            if (ext) {
                X509_add_ext(cert, ext, -1);
                X509_EXTENSION_free(ext);
            }
        }
        // Signing comes last because the signature covers all the fields and extensions set above.
        if (!X509_sign(cert, key, EVP_sha256())) error = "cannot sign the certificate";
    }
    if (error.empty()) {
        FILE* f = std::fopen(certFile.c_str(), "wb");
        if (!f || !PEM_write_X509(f, cert)) error = "cannot write " + certFile;
        // Buffered data may reach the disk only at the close, so its result counts as a write
        // failure too.
        if (f && std::fclose(f) != 0) error = "cannot write " + certFile;
    }
    if (error.empty()) {
        ctx = SSL_CTX_new(TLS_server_method());
        if (!ctx || SSL_CTX_use_certificate(ctx, cert) != 1 || SSL_CTX_use_PrivateKey(ctx, key) != 1) {
            error = "cannot set up TLS";
            if (ctx) SSL_CTX_free(ctx);
            ctx = nullptr;
        }
    }
    // The context keeps its own references to the certificate and key, so these are released on
    // success and failure alike.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ctx;
}

} // namespace

bool TestHttpServer_c::Start(const std::string& certFile) {
    Stop();
    error_.clear();
    // A client that goes mid-reply must not end the test process.
    signal(SIGPIPE, SIG_IGN);
    if (!certFile.empty()) {
        auto tls = std::make_shared<Tls_s>();
        tls->ctx = MakeTlsContext(certFile, error_);
        if (!tls->ctx) return false;
        tls_ = tls;
    }
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; `getsockname` then reads the chosen one back into
    // `addr`.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 64) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        error_ = std::string("cannot listen: ") + std::strerror(errno);
        if (listenFd_ >= 0) close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    port_ = ntohs(addr.sin_port);
    // Must be cleared before the thread starts, or after an earlier `Stop` the accept loop would
    // end at once.
    stopping_ = false;
    acceptThread_ = std::thread([this] { AcceptLoop(); });
    return true;
}

void TestHttpServer_c::Stop() {
    if (listenFd_ < 0) return;
    stopping_ = true;
    // Joined first, so that no connection can be added after the list is taken below.
    if (acceptThread_.joinable()) acceptThread_.join();
    close(listenFd_);
    listenFd_ = -1;
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Wakes threads blocked in a read, which would otherwise hold up the join until their
        // receive timeout.
        for (int fd : openFds_)
            shutdown(fd, SHUT_RDWR);
        threads.swap(connections_);
    }
    // Joined without `lock_`, because `Serve` takes it at its end and would deadlock.
    for (auto& t : threads)
        t.join();
    tls_.reset();
}

std::string TestHttpServer_c::BaseUrl() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void TestHttpServer_c::Script(const std::string& path, const TestHttpReply_s& reply) {
    std::lock_guard<std::mutex> hold(lock_);
    scripts_[path] = reply;
}

void TestHttpServer_c::ScriptOnce(const std::string& path, const TestHttpReply_s& reply) {
    std::lock_guard<std::mutex> hold(lock_);
    onceScripts_[path].push_back(reply);
}

void TestHttpServer_c::SetHandler(Handler handler) {
    std::lock_guard<std::mutex> hold(lock_);
    handler_ = std::move(handler);
}

std::vector<TestHttpRequest_s> TestHttpServer_c::Requests() const {
    std::lock_guard<std::mutex> hold(lock_);
    return log_;
}

size_t TestHttpServer_c::RequestCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return log_.size();
}

void TestHttpServer_c::ClearRequests() {
    std::lock_guard<std::mutex> hold(lock_);
    log_.clear();
}

void TestHttpServer_c::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms limit lets the loop notice `stopping_` when no client connects.
        if (poll(&p, 1, 50) <= 0) continue;
        int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        // A client that stays silent for 30 seconds makes the read fail, which ends its thread.
        timeval tv{30, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        // Held across both lines, so `Serve` cannot remove the descriptor before it is listed.
        std::lock_guard<std::mutex> hold(lock_);
        openFds_.push_back(fd);
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

// Logs the request, then takes the first match of queued reply, standing script, handler and 404.
// With one queued reply and a script on a path, the first request gets the queued one and later
// requests the script.
TestHttpReply_s TestHttpServer_c::ReplyFor(const TestHttpRequest_s& request) {
    Handler handler;
    {
        std::lock_guard<std::mutex> hold(lock_);
        log_.push_back(request);
        auto once = onceScripts_.find(request.path);
        if (once != onceScripts_.end() && !once->second.empty()) {
            TestHttpReply_s reply = once->second.front();
            once->second.erase(once->second.begin());
            return reply;
        }
        auto it = scripts_.find(request.path);
        if (it != scripts_.end()) return it->second;
        handler = handler_;
    }
    // Called on a copy and outside `lock_`, so the handler may itself use the server's locking
    // methods, and slow handlers do not block other connections.
    if (handler) return handler(request);
    return TestHttpReply_s::Text("", 404);
}

void TestHttpServer_c::Serve(int fd) {
    Conn_s conn{fd};
    std::shared_ptr<Tls_s> tls = tls_;
    bool ready = true;
    if (tls) {
        conn.ssl = SSL_new(tls->ctx);
        SSL_set_fd(conn.ssl, fd);
        // A failed handshake skips the reply but still runs the cleanup below.
        ready = SSL_accept(conn.ssl) == 1;
    }
    TestHttpRequest_s request;
    if (ready && ReadRequest(conn, request)) {
        TestHttpReply_s reply = ReplyFor(request);
        if (reply.kind == TestHttpReply_s::Kind::Hang) {
            // Keeps the connection open without a byte sent until `Stop` sets the flag.
            while (!stopping_)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            std::string text =
                "HTTP/1.1 " + std::to_string(reply.status) + " " + StatusText(reply.status) + "\r\n";
            for (const auto& h : reply.headers)
                text += h + "\r\n";
            if (reply.withLength) text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            // One request per connection; when no length is sent, the close is what marks the end
            // of the body.
            text += "Connection: close\r\n\r\n";
            text += reply.body;
            if (reply.kind == TestHttpReply_s::Kind::CloseAfter) {
                // Counts from the status line on: a `closeAfter` of 10 sends just "HTTP/1.1 2". A
                // larger value than the reply sends it whole.
                conn.Write(text.data(), std::min(reply.closeAfter, text.size()));
            } else if (reply.kind == TestHttpReply_s::Kind::Trickle) {
                size_t i = 0;
                if (reply.trickleBodyOnly) {
                    // The body is the tail of `text`, so the difference is the length of the
                    // status line and headers.
                    i = text.size() - reply.body.size();
                    conn.Write(text.data(), i);
                }
                for (; i < text.size() && !stopping_; ++i) {
                    if (!conn.Write(&text[i], 1)) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(reply.trickleMs));
                }
            } else {
                conn.Write(text.data(), text.size());
            }
        }
    }
    if (conn.ssl) {
        SSL_shutdown(conn.ssl);
        SSL_free(conn.ssl);
    }
    // The descriptor leaves the list before it is closed, all under the lock. Otherwise `Stop`
    // could shut down a number the system had already given to another socket.
    std::lock_guard<std::mutex> hold(lock_);
    openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
    shutdown(fd, SHUT_RDWR);
    close(fd);
}
