#pragma once

// A scriptable game server for protocol tests, on loopback. Each test chooses, per path, what the
// server answers: a status, a body (JSON or garbage), a delay, or no answer at all until the test
// releases it. Every request that arrives is recorded as it went over the wire: method, path,
// headers in the order they were sent, and body.
//
// cpp-httplib answers; a small recording tap in front of it reads the raw bytes first, because
// httplib keeps headers sorted by name and the order of the client's headers is part of the
// protocol. The tap forwards both directions unchanged.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/LoopbackPort.h"

namespace testsupport {

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct StubRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;  // in wire order
    std::string body;

    // The first header with this name (the name compared without case), or nothing.
    std::optional<std::string> Header(std::string_view name) const {
        for (const auto& [k, v] : headers)
            if (EqualsNoCase(k, name)) return v;
        return std::nullopt;
    }
};

struct StubAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::chrono::milliseconds delay{
        0};             // waited before answering (cut short when the server stops)
    bool hold = false;  // answer only after ReleaseHeld() (or never)
    // The release count when the answer was set up: a ReleaseHeld() that comes before the
    // request reaches its handler still lets it go.
    int heldSince = 0;

    static StubAnswer Json(std::string body) {
        StubAnswer a;
        a.body = std::move(body);
        return a;
    }
    static StubAnswer Status(int status, std::string body = {}) {
        StubAnswer a;
        a.status = status;
        a.body = std::move(body);
        return a;
    }
    static StubAnswer Held() {
        StubAnswer a;
        a.hold = true;
        return a;
    }
};

class StubServer {
  public:
    StubServer() {
        inner_.set_keep_alive_max_count(1000);
        inner_.Get(".*", [this](const httplib::Request& q, httplib::Response& r) { Answer(q, r); });
        inner_.Post(".*",
                    [this](const httplib::Request& q, httplib::Response& r) { Answer(q, r); });
        innerPort_ = inner_.bind_to_any_port("127.0.0.1");
        if (innerPort_ <= 0) std::abort();
        innerThread_ = std::thread([this] { inner_.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!inner_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        listenFd_ = test::ListenOnLoopback(16, &port_);
        acceptThread_ = std::thread([this] { AcceptLoop(); });
    }

    ~StubServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        ::shutdown(listenFd_, SHUT_RDWR);
        acceptThread_.join();
        ::close(listenFd_);
        {
            std::lock_guard lock(mutex_);
            for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
        }
        for (std::thread& t : tapThreads_) t.join();
        inner_.stop();
        innerThread_.join();
    }

    StubServer(const StubServer&) = delete;
    StubServer& operator=(const StubServer&) = delete;

    // The base address, without a trailing slash.
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Every request to `path` gets this answer, after any queued ones are used up. A path with
    // neither answers 404.
    void On(const std::string& path, StubAnswer answer) {
        std::lock_guard lock(mutex_);
        answer.heldSince = releases_;
        standing_[path] = std::move(answer);
    }
    // The next request to `path` gets this answer (queued answers are used in order).
    void Queue(const std::string& path, StubAnswer answer) {
        std::lock_guard lock(mutex_);
        answer.heldSince = releases_;
        queued_[path].push_back(std::move(answer));
    }
    // Lets every held answer go.
    void ReleaseHeld() {
        {
            std::lock_guard lock(mutex_);
            ++releases_;
        }
        changed_.notify_all();
    }

    std::vector<StubRequest> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t RequestCount() const {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }
    // The paths of the requests so far, in arrival order.
    std::vector<std::string> Paths() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> paths;
        for (const StubRequest& r : requests_) paths.push_back(r.path);
        return paths;
    }
    // Requests answered so far (a held or delayed one counts once its answer is written).
    size_t AnsweredCount() const {
        std::lock_guard lock(mutex_);
        return answered_;
    }

  private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        return addr;
    }

    void Answer(const httplib::Request& q, httplib::Response& r) {
        StubAnswer answer = StubAnswer::Status(404);
        std::unique_lock lock(mutex_);
        if (auto it = queued_.find(q.path); it != queued_.end() && !it->second.empty()) {
            answer = std::move(it->second.front());
            it->second.pop_front();
        } else if (auto s = standing_.find(q.path); s != standing_.end()) {
            answer = s->second;
        }
        if (answer.hold)
            changed_.wait(lock, [&] { return stopping_ || releases_ != answer.heldSince; });
        if (answer.delay.count() > 0)
            changed_.wait_for(lock, answer.delay, [&] { return stopping_; });
        r.status = answer.status;
        if (!answer.body.empty()) r.set_content(answer.body, answer.contentType.c_str());
        ++answered_;
    }

    void AcceptLoop() {
        for (;;) {
            const int client = ::accept(listenFd_, nullptr, nullptr);
            if (client < 0) return;
            std::lock_guard lock(mutex_);
            if (stopping_) {
                ::close(client);
                return;
            }
            openFds_.push_back(client);
            tapThreads_.emplace_back([this, client] { Tap(client); });
        }
    }

    // Pumps one connection between the client and httplib, recording each request it carries.
    void Tap(int client) {
        const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = Loopback(innerPort_);
        if (upstream >= 0 &&
            ::connect(upstream, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            {
                std::lock_guard lock(mutex_);
                openFds_.push_back(upstream);
            }
            Pump(client, upstream);
        }
        std::lock_guard lock(mutex_);
        std::erase(openFds_, client);
        std::erase(openFds_, upstream);
        ::close(client);
        if (upstream >= 0) ::close(upstream);
    }

    void Pump(int client, int upstream) {
        std::string pending;  // client bytes not yet parsed into a whole request
        char buf[65536];
        for (;;) {
            pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) return;
            for (int i = 0; i < 2; ++i) {
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
                const ssize_t n = ::recv(fds[i].fd, buf, sizeof buf, 0);
                if (n <= 0) return;
                if (i == 0) {
                    pending.append(buf, static_cast<size_t>(n));
                    ParseRequests(pending);
                }
                if (!SendAll(fds[1 - i].fd, buf, static_cast<size_t>(n))) return;
            }
        }
    }

    static bool SendAll(int fd, const char* data, size_t size) {
        for (size_t sent = 0; sent < size;) {
            const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // Takes every complete request (head and Content-Length body) off the front of `pending`.
    void ParseRequests(std::string& pending) {
        for (;;) {
            const size_t headEnd = pending.find("\r\n\r\n");
            if (headEnd == std::string::npos) return;
            StubRequest request;
            size_t length = 0;
            size_t lineStart = 0;
            bool first = true;
            while (lineStart < headEnd) {
                size_t lineEnd = pending.find("\r\n", lineStart);
                if (lineEnd == std::string::npos || lineEnd > headEnd) lineEnd = headEnd;
                const std::string line = pending.substr(lineStart, lineEnd - lineStart);
                lineStart = lineEnd + 2;
                if (first) {
                    first = false;
                    const size_t sp1 = line.find(' ');
                    const size_t sp2 = line.find(' ', sp1 + 1);
                    request.method = line.substr(0, sp1);
                    request.path = line.substr(sp1 + 1, sp2 - sp1 - 1);
                    continue;
                }
                const size_t colon = line.find(':');
                if (colon == std::string::npos) continue;
                std::string name = line.substr(0, colon);
                size_t valueStart = colon + 1;
                while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
                std::string value = line.substr(valueStart);
                if (EqualsNoCase(name, "Content-Length"))
                    length = std::strtoul(value.c_str(), nullptr, 10);
                request.headers.emplace_back(std::move(name), std::move(value));
            }
            if (pending.size() < headEnd + 4 + length) return;
            request.body = pending.substr(headEnd + 4, length);
            pending.erase(0, headEnd + 4 + length);
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
        }
    }

    httplib::Server inner_;
    int innerPort_ = 0;
    std::thread innerThread_;
    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptThread_;
    std::vector<std::thread> tapThreads_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    int releases_ = 0;
    size_t answered_ = 0;
    std::vector<int> openFds_;
    std::map<std::string, StubAnswer> standing_;
    std::map<std::string, std::deque<StubAnswer>> queued_;
    std::vector<StubRequest> requests_;
};

}  // namespace testsupport
