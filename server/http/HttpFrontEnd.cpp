/*
 * Serves HTTP/1.1 with one epoll loop thread and a pool of workers. The loop accepts connections,
 * gathers bytes, parses requests and posts each complete one to the pool; the worker runs the
 * handler, sends what the socket takes at once and queues the rest through `answers_` under its
 * mutex, then wakes the loop. The loop finishes the write and either reads the next request or
 * drains and closes. The connection table and the counts per address are touched by the loop
 * alone, so they need no lock. Start comes first; Stop lets running requests finish and joins the
 * thread.
 */
#include "server/http/HttpFrontEnd.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <optional>

namespace server {

namespace {

// Epoll events carry an id, and these two stand for the listener and the wake descriptor. No
// connection may ever have them as its id, since Run tells events apart by id alone.
constexpr uint64_t kListenId = 0;
constexpr uint64_t kWakeId = 1;
constexpr int kBacklog = 1024;
// Files the process keeps for itself beyond its connections (the database, its journal, logs).
constexpr int kReservedFiles = 64;
// How long a connection being closed may still send what it had sent before reading our answer.
constexpr auto kDrainTime = std::chrono::seconds(1);
// Timeouts are noticed at this pace, so a connection can outlive its deadline by a few tens of
// milliseconds.
constexpr auto kSweepEvery = std::chrono::milliseconds(50);
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

const char* Reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Error";
    }
}

// The exact byte count tells a client on a kept connection where this answer ends and the next
// begins.
std::string Serialize(const HttpAnswer& a, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(a.status) + " " + Reason(a.status) + "\r\n";
    out += "Content-Type: " + a.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += a.body;
    return out;
}

HttpAnswer PlainAnswer(int status) {
    return HttpAnswer{status, std::string(Reason(status)) + "\n", "text/plain"};
}

// The buffer starts zeroed, so an address of another family gives an empty string.
std::string PeerAddress(const sockaddr_storage& addr) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text));
    } else if (addr.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&addr);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof(text));
    }
    return text;
}

// The process's file limit caps the setting. With a limit of 1024 files, 960 connections are
// allowed: a setting of 5000 becomes 960, 200 stays 200, and 0 or less means the full 960. An
// unlimited process is treated as having 1,048,576 files, a failed query as 1024, and the cap
// never falls below 16.
int MaxConnections(int setting) {
    rlimit limit{};
    int files = 1024;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        files = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
    } else if (limit.rlim_cur == RLIM_INFINITY) {
        files = 1 << 20;
    }
    const int allowed = std::max(16, files - kReservedFiles);
    return setting > 0 ? std::min(setting, allowed) : allowed;
}

// Sends what it can without waiting; the number of bytes taken, or nothing when the connection
// failed.
std::optional<size_t> SendSome(int fd, const char* data, size_t size) {
    size_t sent = 0;
    while (sent < size) {
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
        // which ends the process by default.
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A full socket buffer is no failure: the count so far goes back and the caller sends
            // the rest later.
            break;
        } else {
            return std::nullopt;
        }
    }
    return sent;
}

}  // namespace

// One client connection, owned by `connections_`. The usual round is Reading, Busy, Writing and
// back to Reading. A request refused by the loop skips Busy, and an answer that ends the
// connection leads to Draining.
struct HttpFrontEnd::Connection {
    enum class State { Reading, Busy, Writing, Draining };

    ConnectionId id = 0;
    int fd = -1;
    std::string peer;
    bool counted = false;  // in perAddress_
    State state = State::Reading;
    uint32_t watched = 0;  // the epoll events registered (0: not registered)
    // Bytes received but not yet parsed; they may already include the start of the next request.
    std::string in;
    std::string out;
    // How much of `out` the socket has taken; sending resumes at this offset.
    size_t outSent = 0;
    bool keepAlive = true;  // of the request being run
    bool closeAfterWrite = false;
    // Limits the interim "100 Continue" to one per request; cleared when the request is complete.
    bool continueSent = false;
    std::optional<Clock::time_point> requestStarted;  // the current request's first byte
    // Measures idleness between requests; once a request has begun, `requestStarted` counts
    // instead.
    Clock::time_point lastActivity{};
    Clock::time_point writeStarted{};
    Clock::time_point drainUntil{};
};

// The handler is called from the worker threads, so with more than one worker it must stand being
// run by several at once.
HttpFrontEnd::HttpFrontEnd(FrontEndOptions options, Handler handler)
    : options_(std::move(options)), handler_(std::move(handler)) {
    assert(options_.workers > 0);
}

HttpFrontEnd::~HttpFrontEnd() {
    // The loop and the workers use these descriptors, so they are closed only after Stop has
    // joined the thread, which itself finishes the pool.
    Stop();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (epollFd_ >= 0) ::close(epollFd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

// Returns the port listened on, or 0 with the reason in `error` when that is given. Port 0 lets
// the system choose, which is why the port is read back from the socket.
int HttpFrontEnd::Start(const std::string& address, int port, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        if (listenFd_ >= 0) ::close(listenFd_);
        listenFd_ = -1;
        return 0;
    };
    // An object works for one run: `stopAsked_` stays set after Stop, so a later Start is refused.
    if (listenFd_ >= 0 || thread_.joinable() || stopAsked_) {
        if (error) *error = "the front end was started already";
        return 0;
    }

    addrinfo hints{};
    // Either IP family will do, and an empty address means all interfaces.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(address.empty() ? nullptr : address.c_str(), service.c_str(), &hints, &found) !=
            0 ||
        found == nullptr) {
        return fail("cannot listen on " + address + ":" + service + ": unknown address");
    }
    std::string why = "cannot listen on " + address + ":" + service;
    // The first address that can be bound and listened on wins; the loop then ends. Bind and
    // listen errors are gathered in `why` and reported only if none succeeds.
    for (addrinfo* ai = found; ai != nullptr && listenFd_ < 0; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                ai->ai_protocol);
        if (fd < 0) continue;
        // Only SO_REUSEADDR: SO_REUSEPORT would let a second server (another copy of the game)
        // bind the same port and take half the requests.
        int yes = 1;
        // Lets a restarted server bind while connections of its last run are still in TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && ::listen(fd, kBacklog) == 0) {
            listenFd_ = fd;
        } else {
            // `errno` is read before the close, which could overwrite it.
            why += std::string(": ") + std::strerror(errno);
            ::close(fd);
        }
    }
    freeaddrinfo(found);
    if (listenFd_ < 0) return fail(why);

    sockaddr_storage bound{};
    socklen_t length = sizeof(bound);
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
    const int boundPort =
        ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                          : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);

    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epollFd_ < 0 || wakeFd_ < 0) return fail("cannot create the event loop");
    epoll_event listenEvent{EPOLLIN, {.u64 = kListenId}};
    epoll_event wakeEvent{EPOLLIN, {.u64 = kWakeId}};
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listenEvent);
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wakeEvent);

    // The connection limit and the pool must be in place before the thread starts, because the
    // loop uses both without checking.
    maxConnections_ = MaxConnections(options_.maxConnections);
    pool_ = std::make_unique<WorkerPool>(options_.workers);
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return boundPort;
}

// May be called more than once, and before Start. It blocks until the loop has wound down, which
// includes waiting for handlers that are still running.
void HttpFrontEnd::Stop() {
    stopAsked_ = true;
    if (thread_.joinable()) {
        // The flag is set before the wake, so the loop finds it on its next pass instead of
        // sleeping out its timeout.
        Wake();
        thread_.join();
    }
    running_ = false;
}

// The eventfd adds wakes up, so several before the loop reads count as one event. A write fails as
// full only when a wake is already pending, hence the result can be ignored.
void HttpFrontEnd::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof(one));
}

void HttpFrontEnd::Run() {
    std::array<epoll_event, 256> events{};
    for (;;) {
        Clock::time_point now = Clock::now();
        if (stopAsked_ && !stopping_) BeginStop(now);
        if (stopping_ && StopDone(now)) break;

        // The 50 ms limit keeps sweeps and the stop deadline going when no traffic arrives.
        const int n = epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()), 50);
        now = Clock::now();
        for (int i = 0; i < n; ++i) {
            const uint64_t id = events[static_cast<size_t>(i)].data.u64;
            const uint32_t what = events[static_cast<size_t>(i)].events;
            if (id == kListenId) {
                AcceptAll(now);
            } else if (id == kWakeId) {
                // Reading resets the counter, and it must come before TakeAnswers: an answer
                // queued after the swap then leaves the descriptor readable again. In the reverse
                // order that wake could be swallowed and the answer left waiting.
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof(count));
                TakeAnswers(now);
            } else {
                auto it = connections_.find(id);
                // An earlier event of the same batch may have closed this connection, so events
                // are matched by id and not by pointer.
                if (it == connections_.end()) continue;
                Connection& c = *it->second;
                // Write readiness is asked for only while an answer is partly sent. Hangups and
                // errors go to OnReadable, whose recv finds out what happened.
                if (what & EPOLLOUT) {
                    Flush(c, now);
                } else if (what & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)) {
                    OnReadable(c, now);
                }
            }
        }
        if (now - lastSweep_ >= kSweepEvery) Sweep(now);
    }
    // Every request handed out has been answered (StopDone waits for them): the workers are idle.
    pool_->Finish();
    running_ = false;
}

void HttpFrontEnd::AcceptAll(Clock::time_point now) {
    for (;;) {
        sockaddr_storage addr{};
        socklen_t length = sizeof(addr);
        const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // The client gave up before it was accepted; others may still be waiting in the
            // backlog.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of files: leave the rest in the backlog for a moment instead of spinning.
                epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
                // Sweep registers the listener again once the pause has run out.
                listenPaused_ = true;
                listenPausedUntil_ = now + kAcceptPause;
            }
            return;
        }
        int yes = 1;
        // Sends short answers at once instead of letting the kernel hold them back to fill a
        // packet.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        auto c = std::make_unique<Connection>();
        c->id = nextId_++;
        c->fd = fd;
        c->peer = PeerAddress(addr);
        c->lastActivity = now;
        // The reference outlives the move into the map, since the map takes the pointer and the
        // object stays where it is.
        Connection& conn = *c;
        connections_.emplace(conn.id, std::move(c));

        // The new connection is already in the table: with a limit of 100, the 101st is over.
        // `mine` does not include it yet, so with 8 per address the ninth is refused.
        const bool overTotal = static_cast<int>(connections_.size()) > maxConnections_;
        int& mine = perAddress_[conn.peer];
        if (overTotal || mine >= options_.connectionsPerAddress) {
            // The lookup above created an entry at zero; it is removed so that refused addresses
            // do not pile up. `mine` dangles after this.
            if (mine == 0) perAddress_.erase(conn.peer);
            // A fresh socket takes a short answer whole.
            const std::string answer = Serialize(HttpAnswer{200, options_.tooManyBody}, false);
            (void)SendSome(conn.fd, answer.data(), answer.size());
            // Over the total, the file is needed back at once. Over the limit per address there is
            // room to drain, so the client has a better chance of reading the answer.
            if (overTotal) {
                Close(conn.id);
            } else {
                Drain(conn, now);
            }
            continue;
        }
        ++mine;
        // Tells Close to give the count back; refused connections were never counted.
        conn.counted = true;
        Watch(conn, EPOLLIN | EPOLLRDHUP);
    }
}

void HttpFrontEnd::OnReadable(Connection& c, Clock::time_point now) {
    // Enough for the largest request allowed and then some: what is over it is refused anyway.
    const size_t cap = options_.limits.maxHeaderBytes + options_.limits.maxBodyBytes + 1;
    std::array<char, 16384> buffer{};
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer.data(), buffer.size(), 0);
        if (n > 0) {
            // Input is still read but dropped, so that the socket is emptied before it closes.
            if (c.state == Connection::State::Draining) continue;
            if (!c.requestStarted) c.requestStarted = now;
            c.in.append(buffer.data(), static_cast<size_t>(n));
            c.lastActivity = now;
            // Checked after the append, so one read may overshoot the cap. What is left stays in
            // the kernel's buffer, which bounds what a client can make the server hold.
            if (c.in.size() >= cap) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Close(c.id);  // the client closed, or the connection failed
        return;
    }
    // The paths that close have returned above, since Close destroys `c`.
    if (c.state == Connection::State::Reading) Advance(c, now);
}

void HttpFrontEnd::Advance(Connection& c, Clock::time_point now) {
    HttpParse parse = ParseHttpRequest(c.in, options_.limits);
    switch (parse.state) {
        case HttpParse::State::NeedMore:
            // Such a client holds its body back until it is told to go on, so staying silent would
            // stall the request.
            if (parse.expectsContinue && !c.continueSent) {
                static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
                (void)SendSome(c.fd, kContinue.data(), kContinue.size());
                c.continueSent = true;
            }
            return;
        case HttpParse::State::Complete:
            // Only the parsed request is removed: 500 bytes with 300 used leave 200, which Flush
            // parses after this answer has gone out.
            c.in.erase(0, parse.used);
            c.continueSent = false;
            Dispatch(c, std::move(parse.request));
            return;
        case HttpParse::State::TooLarge:
            // Sent as a normal 200 with a prepared body. The connection ends here, as with a
            // malformed request, because the start of the next request can no longer be told.
            Answer(c, HttpAnswer{200, options_.tooLargeBody}, false, now);
            return;
        case HttpParse::State::Malformed:
            Answer(c, PlainAnswer(parse.status), false, now);
            return;
    }
}

void HttpFrontEnd::Dispatch(Connection& c, HttpRequest request) {
    c.state = Connection::State::Busy;
    c.keepAlive = request.keepAlive;
    // Taking the socket out of epoll also silences hangups, so nothing in the loop closes it while
    // a worker holds its number. Otherwise the number could be reused and the answer reach another
    // client.
    Watch(c, 0);  // nothing more is read until the answer is out
    request.peer = c.peer;
    // Keeps StopDone waiting until TakeAnswers has collected this answer.
    ++inFlight_;
    const ConnectionId id = c.id;
    const int fd = c.fd;
    // The job takes the id and the descriptor by value and not the connection, which belongs to
    // the loop thread.
    const bool posted = pool_->Post([this, id, fd, request = std::move(request)] {
        HttpAnswer answer;
        try {
            answer = handler_(request);
        } catch (const std::exception&) {
            answer = PlainAnswer(500);
        }
        // The worker sends the answer itself, sparing the player a hop through the loop: the
        // loop leaves a busy connection's socket alone (it is neither watched nor closed).
        Written written;
        // A stop asked for while the handler ran turns the answer into a closing one.
        written.keepAlive = request.keepAlive && !stopAsked_;
        written.text = Serialize(answer, written.keepAlive);
        written.sent = SendSome(fd, written.text.data(), written.text.size());
        {
            // Queued only after the send: from here on the loop may write to the socket or close
            // it.
            std::lock_guard lock(answersMutex_);
            answers_.emplace_back(id, std::move(written));
        }
        Wake();
    });
    assert(posted);  // the pool finishes only after the loop has ended
    (void)posted;
}

void HttpFrontEnd::TakeAnswers(Clock::time_point now) {
    std::vector<std::pair<ConnectionId, Written>> taken;
    {
        // The swap keeps the lock short, so workers are not held up while the answers are written
        // out.
        std::lock_guard lock(answersMutex_);
        taken.swap(answers_);
    }
    for (auto& [id, written] : taken) {
        --inFlight_;
        const auto it = connections_.find(id);
        assert(it != connections_.end());  // a busy connection is closed only once answered
        if (it == connections_.end()) continue;
        Connection& c = *it->second;
        c.state = Connection::State::Writing;  // what the worker could not send, if anything
        // The state has left Busy by now, as Close requires.
        if (!written.sent) {
            Close(id);
            continue;
        }
        // Flush goes on where the worker stopped: with 400 of 1000 bytes sent it starts at byte
        // 400. When all went out it sends nothing and moves straight on to the next state.
        c.out = std::move(written.text);
        c.outSent = *written.sent;
        // A stop that began after the text was made still closes the connection, even though the
        // header promised to keep it.
        c.closeAfterWrite = !written.keepAlive || stopping_;
        c.writeStarted = now;
        Flush(c, now);
    }
}

// Used for answers the loop gives itself, without a worker. Flush may close the connection, so
// callers must not touch `c` afterwards.
void HttpFrontEnd::Answer(Connection& c, const HttpAnswer& answer, bool keepAlive,
                          Clock::time_point now) {
    c.out = Serialize(answer, keepAlive);
    c.outSent = 0;
    c.closeAfterWrite = !keepAlive;
    c.state = Connection::State::Writing;
    c.writeStarted = now;
    Flush(c, now);
}

void HttpFrontEnd::Flush(Connection& c, Clock::time_point now) {
    if (c.state != Connection::State::Writing) return;
    const std::optional<size_t> sent =
        SendSome(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent);
    if (!sent) {
        Close(c.id);
        return;
    }
    c.outSent += *sent;
    if (c.outSent < c.out.size()) {
        // Wait until the socket has room again; while this is pending no new request is read.
        Watch(c, EPOLLOUT);
        return;
    }
    c.out.clear();
    c.outSent = 0;
    if (c.closeAfterWrite) {
        Drain(c, now);
        return;
    }
    c.state = Connection::State::Reading;
    c.lastActivity = now;
    c.requestStarted.reset();
    if (!c.in.empty()) c.requestStarted = now;  // the next request was sent along already
    // Must come before Advance, which may dispatch the next request and unregister the socket. In
    // the other order a busy connection would be watched again.
    Watch(c, EPOLLIN | EPOLLRDHUP);
    // Requests sent back to back are taken one at a time, each after the answer before it has gone
    // out, so answers keep the order of the requests.
    if (!c.in.empty()) Advance(c, now);
}

void HttpFrontEnd::Drain(Connection& c, Clock::time_point now) {
    // Closing a socket with unread input resets it, and the client may lose the answer it has
    // not read yet: end our side, and read (and drop) what still comes for a moment.
    ::shutdown(c.fd, SHUT_WR);
    c.state = Connection::State::Draining;
    c.in.clear();
    c.drainUntil = now + kDrainTime;
    // Reading on also shows when the client closes, which ends the connection before the drain
    // time is up.
    Watch(c, EPOLLIN | EPOLLRDHUP);
}

void HttpFrontEnd::Sweep(Clock::time_point now) {
    lastSweep_ = now;
    if (listenPaused_ && !stopping_ && now >= listenPausedUntil_) {
        epoll_event listenEvent{EPOLLIN, {.u64 = kListenId}};
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listenEvent);
        listenPaused_ = false;
    }
    const auto request = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options_.requestSeconds));
    const auto idle = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options_.idleSeconds));
    // Ids are gathered first and acted on after the loop, because Answer and Close can erase
    // entries and would break the iteration.
    std::vector<ConnectionId> late, closing;
    for (const auto& [id, c] : connections_) {
        switch (c->state) {
            case Connection::State::Reading:
                // Counted from the first byte and not the latest, so a client that trickles bytes
                // gains no time: with a limit of 10 seconds, one byte a second still ends in a
                // 408.
                if (c->requestStarted && now - *c->requestStarted > request) {
                    late.push_back(id);
                } else if (!c->requestStarted && now - c->lastActivity > idle) {
                    closing.push_back(id);
                }
                break;
            case Connection::State::Writing:
                if (now - c->writeStarted > request) closing.push_back(id);  // not reading
                break;
            case Connection::State::Draining:
                if (now >= c->drainUntil) closing.push_back(id);
                break;
            // A running handler has no time limit here; its connection must stay open until the
            // answer is taken.
            case Connection::State::Busy:
                break;
        }
    }
    for (const ConnectionId id : late) {
        // Each id is in only one list and Answer can close only its own connection, so the lookup
        // finds it.
        Connection& c = *connections_.at(id);
        Answer(c, PlainAnswer(408), false, now);
    }
    for (const ConnectionId id : closing) Close(id);
}

void HttpFrontEnd::BeginStop(Clock::time_point now) {
    stopping_ = true;
    stopDeadline_ = now + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(options_.stopSeconds));
    // During an accept pause the listener is already out of epoll.
    if (!listenPaused_) epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
    ::close(listenFd_);  // new connections are refused from here on
    listenFd_ = -1;
    std::vector<ConnectionId> idle;
    for (const auto& [id, c] : connections_) {
        // Only connections with nothing under way are closed at once. A partly received request, a
        // running one and an unfinished answer get until the deadline.
        if ((c->state == Connection::State::Reading && c->in.empty()) ||
            c->state == Connection::State::Draining) {
            idle.push_back(id);
        }
    }
    for (const ConnectionId id : idle) Close(id);
}

bool HttpFrontEnd::StopDone(Clock::time_point now) {
    if (now >= stopDeadline_) {
        // Past the grace: whatever is not running in a worker is closed; a running request is
        // waited for (its transaction is never cut) and its answer written before it closes.
        std::vector<ConnectionId> rest;
        for (const auto& [id, c] : connections_) {
            if (c->state != Connection::State::Busy) rest.push_back(id);
        }
        for (const ConnectionId id : rest) Close(id);
    }
    // Both must hold: no client is left, and no worker still has a request or an answer to hand
    // over, so the pool can be finished.
    return connections_.empty() && inFlight_ == 0;
}

void HttpFrontEnd::Watch(Connection& c, uint32_t events) {
    if (events == c.watched) return;
    // The socket is removed instead of being given an empty mask, because epoll reports errors and
    // hangups even when no events are asked for.
    if (events == 0) {
        epoll_ctl(epollFd_, EPOLL_CTL_DEL, c.fd, nullptr);
    } else {
        epoll_event e{events, {.u64 = c.id}};
        epoll_ctl(epollFd_, c.watched == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, c.fd, &e);
    }
    c.watched = events;
}

// An unknown id is ignored. Otherwise the connection is destroyed, so a caller holding a reference
// to it must return without using it.
void HttpFrontEnd::Close(ConnectionId id) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = *it->second;
    assert(c.state != Connection::State::Busy);  // its worker would answer a closed socket
    if (c.watched != 0) epoll_ctl(epollFd_, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    if (c.counted) {
        const auto count = perAddress_.find(c.peer);
        // An address is forgotten with its last counted connection, so the table does not grow
        // with every client ever seen.
        if (count != perAddress_.end() && --count->second <= 0) perAddress_.erase(count);
    }
    // Comes last, since `c` and its `peer` are used up to this point.
    connections_.erase(it);
}

}  // namespace server
