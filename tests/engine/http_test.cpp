/*
 * Tests the HTTP client, its download cache and the base address check against servers that run on
 * threads of this process and listen on loopback. The client reports results only from Poll, so
 * most tests send a request and then poll in a loop until the callback has filled a local
 * variable. An httplib server covers ordinary answers, stalls, redirects and large bodies. Two
 * small socket servers cover what a full server would hide: the exact bytes of a request, and a
 * connection closed in place of an answer. Values shared between server threads and the test
 * thread are atomic, and teardown first releases handlers that are still waiting.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/app/App.h"
#include "engine/net/BaseUrl.h"
#include "engine/net/DownloadCache.h"
#include "engine/net/HttpClient.h"
#include "support/LoopbackPort.h"

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::HttpError;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// Runs frames of Poll() until `done` or ten seconds have passed.
bool PollUntil(HttpClient& client, const std::function<bool()>& done) {
    // The steady clock keeps the limit at ten seconds even if the system time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The condition is tested before the first Poll, so one that already holds returns true
    // without polling.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Byte i is (i * 131 + i / 7) mod 256, so bytes 0, 1, 2 and 7 are 0, 131, 6 and 150. The i / 7
// term stretches the repeat from 256 bytes to 896, which does not divide 64 KiB, so swapped or
// missing chunks of that size show up in a comparison. The result holds NUL bytes and is not text.
std::string Pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    return s;
}

// A port on which nothing listens: bound for a moment, then released.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port stays zero from the initialiser, which makes bind pick a free one; getsockname then
    // writes that choice back into the address, in network byte order.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// One whole request (headers and a Content-Length body) off a socket; empty when the peer
// closed first.
std::string ReadRequest(int conn) {
    std::string request;
    // The largest size_t stands for "length not known yet" and keeps the loop reading until the
    // header block is complete.
    size_t expected = std::string::npos;
    char buf[65536];
    while (request.size() < expected) {
        const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
        if (n <= 0) return request.size() < expected ? std::string() : request;
        request.append(buf, static_cast<size_t>(n));
        // The whole buffer is searched after each read, because the blank line may be split
        // between two reads.
        const size_t end = request.find("\r\n\r\n");
        if (end != std::string::npos && expected == std::string::npos) {
            size_t length = 0;
            const size_t at = request.find("Content-Length: ");
            // 16 is the length of "Content-Length: ", and stoul stops at the carriage return after
            // the digits. The check against the end of the headers keeps the same words in a body
            // from being taken for the header.
            if (at != std::string::npos && at < end) length = std::stoul(request.substr(at + 16));
            // The 4 is the blank line's own "\r\n\r\n". With it found at 100 and a length of 20,
            // the request is whole at 124 bytes.
            expected = end + 4 + length;
        }
    }
    return request;
}

// A single send may take only part of a large answer, so the loop goes on from where it stopped.
// MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE would
// end the test process. On an error the rest is dropped silently.
void SendAll(int conn, const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(conn, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// Accepts one connection and answers with the raw bytes of the request it read, so a test sees
// the headers in the order they went over the wire (a parsing server would sort them).
class RawEchoServer {
  public:
    RawEchoServer() {
        // The socket is listening before the thread starts, so a client may connect as soon as the
        // constructor returns.
        fd_ = test::ListenOnLoopback(1, &port_);
        thread_ = std::thread([this] { ServeOne(); });
    }
    // Shutting the socket down wakes an accept that no client ever answered, so the join cannot
    // hang there. The descriptor is closed only after the join, when the thread no longer uses it.
    ~RawEchoServer() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    int Port() const { return port_; }

  private:
    void ServeOne() {
        const int conn = ::accept(fd_, nullptr, nullptr);
        if (conn < 0) return;
        const std::string request = ReadRequest(conn);
        // The length counts the request's bytes, headers included, since the entire request
        // becomes the body of the answer.
        SendAll(conn, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(request.size()) +
                          "\r\nConnection: close\r\n\r\n" + request);
        ::close(conn);
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Answers every request on a kept-alive connection, except the second request it reads, whose
// connection it closes without a byte of answer: the server made the command and its answer
// was lost. Counts the requests that reached it.
class DropsTheSecondAnswerServer {
  public:
    DropsTheSecondAnswerServer() {
        fd_ = test::ListenOnLoopback(8, &port_);
        thread_ = std::thread([this] {
            // Connections are served one after another. The loop ends when the destructor shuts
            // the listening socket down and accept returns a negative value.
            for (int conn; (conn = ::accept(fd_, nullptr, nullptr)) >= 0;) {
                conn_ = conn;
                while (!ReadRequest(conn).empty()) {
                    // The count runs on across connections, so only the second request overall is
                    // dropped. A third one arrives on a new connection and is answered.
                    if (++requests_ == 2) break;
                    SendAll(conn, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                }
                ::close(conn);
            }
        });
    }
    // The thread may be waiting in accept or inside ReadRequest, so both sockets are shut down
    // before the join. In the test that uses it, this server is destroyed before the fixture's
    // client, which may still hold its connection open. If nobody connected, conn_ is still -1 and
    // that shutdown merely fails.
    ~DropsTheSecondAnswerServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::shutdown(conn_, SHUT_RDWR);  // a connection the client keeps alive
        thread_.join();
        ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/command"; }
    int Requests() const { return requests_; }

  private:
    int fd_ = -1;
    int port_ = 0;
    // Both atomics are written by the server thread and read by the test thread.
    std::atomic<int> requests_{0};
    std::atomic<int> conn_{-1};
    std::thread thread_;
};

// Gives each test a fresh client and its own server on a free port, so tests share neither
// connections nor counters. Handlers run on server threads and may touch only the atomic members.
class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Answer", "42");
            res.set_content("hello", "text/plain");
        });
        server_.Get("/empty",
                    [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/picture");
        });
        server_.Get("/picture", [this](const httplib::Request&, httplib::Response& res) {
            ++pictureHits_;
            res.set_content(Pattern(3000), "image/png");
        });
        // Never answers (until the test ends).
        server_.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            // Waits up to 500 times 10 ms, about five seconds, in short slices so that a test's
            // end is noticed quickly.
            for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        // Starts an answer and never finishes it (a type that is sent uncompressed, so the first
        // byte really leaves).
        server_.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t offset, httplib::DataSink& sink) {
                                                 // The offset is zero only until the first byte is
                                                 // out, so one "x" is sent and later calls just wait.
                                                 // Returning false abandons the answer once the test
                                                 // ends or the client has gone.
                                                 if (offset == 0) sink.write("x", 1);
                                                 std::this_thread::sleep_for(10ms);
                                                 return !stopping_ && sink.is_writable();
                                             });
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Pattern(5 * 1024 * 1024), "application/octet-stream");
        });
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // The provider is called after this handler has returned, so the body is held by a
            // shared pointer that the lambda copies.
            auto body = std::make_shared<std::string>(Pattern(5 * 1024 * 1024));
            res.set_chunked_content_provider(
                "application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                    // The offset counts body bytes already sent. 5 MiB goes out in 80 chunks of 64
                    // KiB, and the next call, at offset 5 MiB, finishes the answer.
                    if (offset >= body->size()) {
                        sink.done();
                        return true;
                    }
                    const size_t n = std::min<size_t>(64 * 1024, body->size() - offset);
                    return sink.write(body->data() + offset, n);
                });
        });
        // Binding happens here and not on the thread, so the port is known before any test builds
        // an address.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is a no-op until the server runs: a fast test would otherwise hang in TearDown.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server_.is_running());
    }

    // The order matters: the flag lets waiting handlers return, dropping the client closes its
    // connections, and only then can the server stop and its thread be joined without a long wait.
    void TearDown() override {
        stopping_ = true;
        client_.reset();
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Sends a request and polls until its callback has stored a copy of the response. If it never
    // finishes, the test is marked as failed and a default response is returned, so the caller's
    // own checks still run.
    HttpResponse Fetch(HttpRequest request) {
        std::optional<HttpResponse> got;
        client_->Send(std::move(request), [&](const HttpResponse& r) { got = r; });
        EXPECT_TRUE(PollUntil(*client_, [&] { return got.has_value(); })) << "never finished";
        return got.value_or(HttpResponse{});
    }

    // The default of 5 s is shorter than the ten seconds PollUntil allows, so the client's own
    // timeout is reported before the helper gives up.
    HttpResponse Get(const std::string& path, std::chrono::milliseconds timeout = 5s) {
        HttpRequest request;
        request.url = Url(path);
        request.timeout = timeout;
        return Fetch(std::move(request));
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> pictureHits_{0};
    // Destroyed before the server stops, so no kept-alive connection holds a server thread.
    std::unique_ptr<HttpClient> client_ = std::make_unique<HttpClient>();
};

TEST_F(HttpTest, DeliversStatusBodyAndHeadersOfEveryAnswer) {
    struct Case {
        const char* path;
        int status;
        const char* body;
    };
    // A 500 is still a complete answer: error stays None and the status tells the story. A 204 has
    // an empty body and is no failure either.
    for (const Case& c :
         {Case{"/hello", 200, "hello"}, Case{"/empty", 204, ""}, Case{"/fail", 500, "boom"}}) {
        SCOPED_TRACE(c.path);
        const HttpResponse r = Get(c.path);
        EXPECT_EQ(r.error, HttpError::None) << r.errorText;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
    }
    const HttpResponse hello = Get("/hello");
    // The server set "X-Answer", so finding it in lower case shows that header lookup ignores
    // case.
    EXPECT_EQ(hello.Header("x-answer"), "42");
    EXPECT_EQ(hello.Header("Content-Type"), "text/plain");
    EXPECT_EQ(client_->InFlight(), 0u);
}

TEST_F(HttpTest, AnswerThatIsLateOrNeverEndsEndsWithTheTimeout) {
    // The first path sends nothing before the time runs out; the second delivers its headers and
    // one byte. Both must end in the same way, with nothing of the partial answer left in the
    // response.
    for (const char* path : {"/silent", "/endless"}) {
        SCOPED_TRACE(path);
        const HttpResponse r = Get(path, 300ms);
        EXPECT_EQ(r.error, HttpError::Timeout) << r.errorText;
        EXPECT_EQ(r.status, 0);  // a partial answer never passes for a real one
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(HttpTest, ClosedPortIsRefused) {
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    const HttpResponse r = Fetch(std::move(request));
    // A refusal has its own error value, so callers can tell it from a timeout.
    EXPECT_EQ(r.error, HttpError::Refused) << r.errorText;
    EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, BadRequestsFailFromPollNotFromSend) {
    HttpRequest badUrl;
    badUrl.url = "not an address";
    HttpRequest badScheme;
    // A well-formed address with a scheme other than HTTP must be refused too, or a request could
    // read local files.
    badScheme.url = "file:///etc/passwd";
    HttpRequest badHeader;
    badHeader.url = Url("/hello");
    // A line break inside a value would start a second header on the wire.
    badHeader.headers = {{"X-Name", "value\r\nInjected: yes"}};
    HttpRequest badName;
    badName.url = Url("/hello");
    // HTTP does not allow a space in a header name.
    badName.headers = {{"Bad Name", "x"}};
    for (HttpRequest* request : {&badUrl, &badScheme, &badHeader, &badName}) {
        SCOPED_TRACE(request->url);
        std::optional<HttpResponse> got;
        client_->Send(*request, [&](const HttpResponse& r) { got = r; });
        // Failing later, from Poll, means a caller can finish its own bookkeeping after Send
        // before the callback runs, for bad requests as for good ones.
        EXPECT_FALSE(got.has_value());
        ASSERT_TRUE(PollUntil(*client_, [&] { return got.has_value(); }));
        EXPECT_EQ(got->error, HttpError::InvalidRequest) << got->errorText;
    }
}

TEST_F(HttpTest, LargeBodiesArriveWholeAndTheLimitEndsThemCleanly) {
    const std::string expected = Pattern(5 * 1024 * 1024);
    for (const char* path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        const HttpResponse r = Get(path);
        EXPECT_EQ(r.error, HttpError::None) << r.errorText;
        EXPECT_EQ(r.body.size(), expected.size());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two 5 MiB strings.
        EXPECT_TRUE(r.body == expected);
    }
    // With a limit of 1 MiB, "/big" can be refused from its Content-Length, whereas "/big-chunked"
    // can only be caught by counting bytes as they arrive. In both cases the part already received
    // is thrown away.
    client_->SetMaxBodyBytes(1024 * 1024);
    for (const char* path : {"/big", "/big-chunked"}) {  // announced length, then unannounced
        SCOPED_TRACE(path);
        const HttpResponse r = Get(path);
        EXPECT_EQ(r.error, HttpError::TooLarge) << r.errorText;
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(HttpTest, PostSendsHeadersInOrderAndTheBodyByteForByte) {
    RawEchoServer echo;
    std::string body = Pattern(200 * 1024);
    // A leading NUL would make the body look empty to any code that treats it as a C string.
    body[0] = '\0';
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = "http://127.0.0.1:" + std::to_string(echo.Port()) + "/submit";
    // The names are deliberately out of alphabetical order, so a client that sorted them would
    // fail the position checks.
    request.headers = {{"Zeta", "last-letter"}, {"Alpha", ""}, {"Mid", "a b"}, {"Beta", "2"}};
    request.body = body;
    const HttpResponse r = Fetch(std::move(request));
    ASSERT_EQ(r.error, HttpError::None) << r.errorText;
    ASSERT_EQ(r.status, 200);

    const std::string& raw = r.body;
    EXPECT_TRUE(raw.starts_with("POST /submit HTTP/1.1\r\n"));
    // The line breaks on both sides make each search match a whole header line, not a piece of a
    // longer one.
    const size_t zeta = raw.find("\r\nZeta: last-letter\r\n");
    const size_t alpha = raw.find("\r\nAlpha:\r\n");
    const size_t mid = raw.find("\r\nMid: a b\r\n");
    const size_t beta = raw.find("\r\nBeta: 2\r\n");
    ASSERT_NE(zeta, std::string::npos);
    ASSERT_NE(alpha, std::string::npos);  // an empty value is still sent
    ASSERT_NE(mid, std::string::npos);
    ASSERT_NE(beta, std::string::npos);
    EXPECT_LT(zeta, alpha);
    EXPECT_LT(alpha, mid);
    EXPECT_LT(mid, beta);
    // A client sending "Expect: 100-continue" would hold the body back for an interim reply, which
    // the echo server never sends.
    EXPECT_EQ(raw.find("Expect:"), std::string::npos);
    const size_t end = raw.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos);
    // The first blank line ends the headers, and what follows must be exactly the 200 KiB that
    // were posted.
    EXPECT_TRUE(raw.substr(end + 4) == body);
}

// A command whose answer is lost may have been made: sent again, it would be made twice.
TEST_F(HttpTest, APostWhoseAnswerIsLostIsNeverSentAgain) {
    DropsTheSecondAnswerServer server;
    const auto post = [&] {
        HttpRequest request;
        request.method = HttpMethod::Post;
        request.url = server.Url();
        request.body = "{}";
        request.timeout = 5s;
        return Fetch(std::move(request));
    };
    // The first answer leaves the connection open, so the second post can reuse it and then see it
    // close without a reply. That looks just like an idle connection that went stale, a case in
    // which HTTP clients commonly resend by themselves.
    const HttpResponse first = post();
    EXPECT_EQ(first.status, 200) << first.errorText;
    const HttpResponse second = post();
    EXPECT_TRUE(second.Failed()) << "status " << second.status;
    // A silent resend would have raised this to 3, and the second post would have come back with
    // status 200.
    EXPECT_EQ(server.Requests(), 2);
    // The next command still goes through.
    EXPECT_EQ(post().status, 200);
    EXPECT_EQ(server.Requests(), 3);
}

// Between frames the client moves bytes, so an answer that arrives meanwhile is handed over by
// the very next Poll; a wait for an answer that does not come lasts as long as it was given.
TEST_F(HttpTest, TheTimeBetweenFramesCarriesAnAnswerToTheNextPoll) {
    EXPECT_FALSE(client_->TransferFor(1s)) << "nothing in flight: at once";

    std::optional<int> status;
    client_->Get(Url("/hello"), {}, 5s, [&](const HttpResponse& r) { status = r.status; });
    // True means that an answer is ready for Poll; the transfer returns then and does not use up
    // its 5 s.
    EXPECT_TRUE(client_->TransferFor(5s));
    EXPECT_FALSE(status.has_value()) << "callbacks run in Poll only";
    client_->Poll();
    EXPECT_EQ(status, 200);

    bool silentDone = false;
    client_->Get(Url("/silent"), {}, 5s, [&](const HttpResponse&) { silentDone = true; });
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(client_->TransferFor(50ms));
    const auto waited = std::chrono::steady_clock::now() - before;
    // The lower bound is 5 ms under the requested wait, which leaves room for timer rounding. The
    // upper bound shows that the request's own 5 s timeout did not set the length of the wait.
    EXPECT_GE(waited, 45ms);
    EXPECT_LT(waited, 1s);
    // The callback refers to a local variable, so the request has to be gone before the test
    // returns.
    client_->CancelAll();
    EXPECT_FALSE(silentDone);
}

TEST_F(HttpTest, CancelledRequestsNeverCallBack) {
    bool called = false;
    const auto id =
        client_->Get(Url("/silent"), {}, 5s, [&](const HttpResponse&) { called = true; });
    EXPECT_TRUE(client_->Cancel(id));
    // An id is good for one cancel; the second finds nothing and returns false.
    EXPECT_FALSE(client_->Cancel(id));
    EXPECT_EQ(client_->InFlight(), 0u);

    // Two requests that may finish in the same Poll, each cancelling the other: only one reports.
    int reports = 0;
    // Both ids are declared before either request is sent because the callbacks capture them by
    // reference. Callbacks run only in Poll, so both are filled in by the time one of them is
    // read.
    HttpClient::RequestId first = 0;
    HttpClient::RequestId second = 0;
    first = client_->Get(Url("/hello"), {}, 5s, [&](const HttpResponse&) {
        ++reports;
        client_->Cancel(second);
    });
    second = client_->Get(Url("/hello"), {}, 5s, [&](const HttpResponse&) {
        ++reports;
        client_->Cancel(first);
    });
    EXPECT_TRUE(PollUntil(*client_, [&] { return client_->InFlight() == 0; }));
    // Whichever answer is delivered first cancels the other, so the count is 1 whether they finish
    // in the same Poll or in different ones.
    EXPECT_EQ(reports, 1);
    // Checked only now, after many polls, so a late callback from the request cancelled at the
    // start would have shown.
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, CallbackMaySendTheNextRequest) {
    std::vector<int> statuses;
    client_->Get(Url("/hello"), {}, 5s, [&](const HttpResponse& first) {
        statuses.push_back(first.status);
        // Sending from inside a callback adds a request while Poll is still delivering, so the
        // client must cope with its set of requests changing at that point.
        client_->Get(Url("/empty"), {}, 5s,
                     [&](const HttpResponse& second) { statuses.push_back(second.status); });
    });
    EXPECT_TRUE(PollUntil(*client_, [&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses, (std::vector<int>{200, 204}));
}

TEST_F(HttpTest, FrameLoopPollsAnAttachedClientAndForgetsADeadOne) {
    engine::FrameHooks hooks;
    // This test uses its own client, since it destroys it halfway while the hooks live on.
    auto client = std::make_unique<HttpClient>();
    client->AttachTo(hooks);
    client->AttachTo(hooks);  // attaching twice still polls once a frame
    EXPECT_EQ(hooks.httpPoll.Size(), 1u);
    std::optional<int> status;
    client->Get(Url("/hello"), {}, 5s, [&](const HttpResponse& r) { status = r.status; });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!status && std::chrono::steady_clock::now() < deadline) {
        // Poll is reached only through the hook here, which is why PollUntil, with its direct
        // call, is not used.
        hooks.httpPoll.Invoke();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(status, 200);
    client.reset();
    hooks.httpPoll.Invoke();  // the entry outlives the client without touching it
}

TEST_F(HttpTest, DownloadFollowsRedirectsAndServesRepeatsFromTheCache) {
    // The process id keeps test runs that share a temporary directory apart, and the folder is
    // emptied first in case an earlier process with the same id left files.
    const auto dir = std::filesystem::path(testing::TempDir()) /
                     ("brassmoor-download-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    client_->SetDownloadCacheDir(dir.string());

    auto download = [&](const std::string& url) {
        std::optional<std::pair<bool, std::vector<uint8_t>>> got;
        client_->Download(
            url, [&](bool ok, const std::vector<uint8_t>& bytes) { got.emplace(ok, bytes); });
        EXPECT_TRUE(PollUntil(*client_, [&] { return got.has_value(); }));
        return got.value_or(std::make_pair(false, std::vector<uint8_t>()));
    };
    const std::string expected = Pattern(3000);
    const std::vector<uint8_t> bytes(expected.begin(), expected.end());

    EXPECT_EQ(download(Url("/moved")), std::make_pair(true, bytes));
    EXPECT_EQ(download(Url("/moved")), std::make_pair(true, bytes));
    // The second download came from the cache: "/picture" was reached once, through the redirect,
    // although "/moved" was asked for twice.
    EXPECT_EQ(pictureHits_, 1);

    // A status of 500 counts as a failed download. The callback gets no bytes, not even the
    // server's "boom", and nothing is stored, so a later attempt asks the server again.
    EXPECT_EQ(download(Url("/fail")), std::make_pair(false, std::vector<uint8_t>()));
    EXPECT_FALSE(engine::DownloadCache::Read(dir.string(), Url("/fail")).has_value());
    std::filesystem::remove_all(dir);
}

TEST(DownloadCacheTest, AFileServesOnlyTheAddressItCameFrom) {
    const auto dir = (std::filesystem::path(testing::TempDir()) /
                      ("brassmoor-cache-file-" + std::to_string(::getpid())))
                         .string();
    std::filesystem::remove_all(dir);
    // The explicit length of 7 keeps the NUL and the five letters after it; without it the string
    // would end after the newline. Both bytes are awkward for a file format that relies on lines
    // or C strings.
    ASSERT_TRUE(engine::DownloadCache::Write(dir, "http://a/x.png", std::string("\n\0bytes", 7)));
    EXPECT_EQ(engine::DownloadCache::Read(dir, "http://a/x.png"), std::string("\n\0bytes", 7));
    EXPECT_FALSE(engine::DownloadCache::Read(dir, "http://a/y.png").has_value());
    // The same file name reached by another address (a hash collision) is not served.
    std::filesystem::copy_file(engine::DownloadCache::PathFor(dir, "http://a/x.png"),
                               engine::DownloadCache::PathFor(dir, "http://b/"));
    // The copied file still belongs to the first address, so the reader has to compare the address
    // it was asked for with the one the entry was written for, and not rely on the file name.
    EXPECT_FALSE(engine::DownloadCache::Read(dir, "http://b/").has_value());
    std::filesystem::remove_all(dir);
}

TEST(BaseUrl, KeepsWebAddressesWithoutTheirTrailingSlashAndRefusesTheRest) {
    // Each pair is the input and the expected result. All trailing slashes go, while a path and
    // the letter case stay as given.
    const std::pair<const char*, const char*> good[] = {
        {"http://127.0.0.1:47615", "http://127.0.0.1:47615"},
        {"http://127.0.0.1:47615/", "http://127.0.0.1:47615"},
        {"https://game.example//", "https://game.example"},
        {"https://game.example/api/", "https://game.example/api"},
        {"HTTPS://Game.Example", "HTTPS://Game.Example"},
    };
    for (const auto& [in, out] : good) EXPECT_EQ(engine::NormaliseBaseUrl(in), out) << in;
    // The refused inputs include other schemes, a missing scheme, a missing host even where
    // slashes or a path follow, and white space inside or after the host.
    for (const char* bad :
         {"", "ftp://game.example", "game.example:80", "http://", "https:///", "http:///path",
          "http://game .example", "http://game.example\n", "javascript:alert(1)"}) {
        // Declared inside the loop, so a reason left by the previous address cannot satisfy the
        // check for this one.
        std::string why;
        EXPECT_FALSE(engine::NormaliseBaseUrl(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

}  // namespace
