#pragma once

// A loopback proxy in front of a real game server that passes requests through and, for a seeded
// pseudo-random share of the commands, makes one thing go wrong the way a bad network or a sick
// server does:
//
//   Delay    the server makes the command; its answer is held until the game's clock has passed
//            the request time-out (the test says how far it moved that clock), or a real-time cap
//            that is longer than the game's own transfer limit, whichever comes first
//   Drop     the server makes the command; the connection is closed without a byte of answer
//   Refuse   the server is not asked: HTTP 500, or a refusal in the game's envelope
//   Garbage  the server makes the command; the answer is HTTP 200 with bytes that are not one
//
// Requests are read off the socket by hand (not by an HTTP server library) so that a dropped
// answer really is a closed connection with nothing written. What it did is counted per kind and
// kept in a log.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/LoopbackPort.h"

namespace testsupport {

enum class Fault { None, Delay, Drop, Refuse, Garbage };

inline const char* FaultName(Fault f) {
    switch (f) {
        case Fault::None:
            return "none";
        case Fault::Delay:
            return "delay";
        case Fault::Drop:
            return "drop";
        case Fault::Refuse:
            return "refuse";
        case Fault::Garbage:
            return "garbage";
    }
    return "?";
}

struct FaultPlan {
    uint32_t seed = 1;
    // The share of the eligible commands that get a fault, from 0 to 1.
    double fraction = 0.2;
    // The paths open to faults; empty means every path.
    std::set<std::string> paths;
    // The kinds used, taken in turn (from a seeded start) so that every kind comes up.
    std::vector<Fault> kinds = {Fault::Delay, Fault::Drop, Fault::Refuse, Fault::Garbage};
    // No fault until an answer to this path has gone through untouched: the game logs in and
    // starts. Empty: faults from the first request.
    std::string startAfterPath = "/game/init";
    // A delayed answer goes once the game's clock has moved this far past its arrival...
    double delayGameSeconds = 7;
    // ...or after this much real time, if the clock is not moved. Longer than the game's own
    // transfer limit (5 s), so the game has given up on it either way.
    std::chrono::milliseconds delayCap{8000};
};

// One fault made.
struct InjectedFault {
    int request = 0;  // the request's number, from 1, among all that arrived
    std::string path;
    Fault fault = Fault::None;
    bool upstreamAsked = false;  // the server saw the command
    int upstreamStatus = 0;      // its HTTP status, when it was asked (0: no answer)
    std::string variant;         // which form of the fault ("http 500", "envelope", ...)
};

class FaultProxy {
  public:
    FaultProxy(int upstreamPort, FaultPlan plan)
        : upstreamPort_(upstreamPort), plan_(std::move(plan)), random_(plan_.seed) {
        if (plan_.kinds.empty()) plan_.kinds.push_back(Fault::Drop);
        nextKind_ = random_() % plan_.kinds.size();
        started_ = plan_.startAfterPath.empty();
        listenFd_ = test::ListenOnLoopback(64, &port_);
        acceptThread_ = std::thread([this] { AcceptLoop(); });
    }

    ~FaultProxy() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
        }
        changed_.notify_all();
        ::shutdown(listenFd_, SHUT_RDWR);
        acceptThread_.join();
        ::close(listenFd_);
        for (std::thread& t : connectionThreads_) t.join();
    }

    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    // The base address, without a trailing slash.
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The game's clock has moved by `seconds` (the test moved it): delayed answers whose time has
    // come are let go.
    void GameClockMoved(double seconds) {
        {
            std::lock_guard lock(mutex_);
            gameSeconds_ += seconds;
        }
        changed_.notify_all();
    }
    // Faults on or off; off, everything passes through (held answers stay held).
    void SetEnabled(bool enabled) {
        std::lock_guard lock(mutex_);
        enabled_ = enabled;
    }
    // Lets every held answer go now.
    void ReleaseHeld() {
        {
            std::lock_guard lock(mutex_);
            ++releases_;
        }
        changed_.notify_all();
    }

    int Count(Fault f) const {
        std::lock_guard lock(mutex_);
        auto it = counts_.find(f);
        return it == counts_.end() ? 0 : it->second;
    }
    int Total() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(log_.size());
    }
    std::vector<InjectedFault> Log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    // Requests that arrived so far, and those that have not been answered or dropped yet.
    int Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Requests that arrived on any of `paths`.
    int Arrived(const std::set<std::string>& paths) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const std::string& p : paths)
            if (auto it = arrivals_.find(p); it != arrivals_.end()) n += it->second;
        return n;
    }
    int Open() const {
        std::lock_guard lock(mutex_);
        return open_;
    }
    // Delayed answers not yet written.
    int Held() const {
        std::lock_guard lock(mutex_);
        return held_;
    }
    // "delay 3, drop 2, refuse 4, garbage 1"
    std::string Summary() const {
        std::string out;
        for (Fault f : {Fault::Delay, Fault::Drop, Fault::Refuse, Fault::Garbage}) {
            if (!out.empty()) out += ", ";
            out += std::string(FaultName(f)) + " " + std::to_string(Count(f));
        }
        return out;
    }

  private:
    struct Request {
        std::string method;
        std::string target;
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool keepAlive = true;
    };
    struct Answer {
        int status = 0;
        std::string body;
        std::string contentType;
    };

    static bool EqualsNoCase(std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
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
            openFds_.insert(client);
            connectionThreads_.emplace_back([this, client] { Serve(client); });
        }
    }

    // Reads until `buffer` holds a whole request (headers and a Content-Length body); false when
    // the client closed or the proxy stops.
    static bool ReadRequest(int fd, std::string& buffer, Request& out) {
        char chunk[16384];
        size_t headerEnd = std::string::npos;
        for (;;) {
            headerEnd = buffer.find("\r\n\r\n");
            if (headerEnd != std::string::npos) break;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
        const std::string head = buffer.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t sp1 = requestLine.find(' ');
        const size_t sp2 = requestLine.find(' ', sp1 + 1);
        if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
        out = Request{};
        out.method = requestLine.substr(0, sp1);
        out.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        out.path = out.target.substr(0, out.target.find('?'));
        size_t length = 0;
        while (lineEnd != std::string::npos && lineEnd < head.size()) {
            const size_t next = head.find("\r\n", lineEnd + 2);
            const std::string line = head.substr(
                lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
            lineEnd = next;
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            if (EqualsNoCase(name, "Content-Length")) {
                length = static_cast<size_t>(std::strtoull(value.c_str(), nullptr, 10));
            } else if (EqualsNoCase(name, "Connection")) {
                out.keepAlive = !EqualsNoCase(value, "close");
            } else if (!EqualsNoCase(name, "Host")) {
                out.headers.emplace_back(std::move(name), std::move(value));
            }
        }
        const size_t bodyStart = headerEnd + 4;
        while (buffer.size() < bodyStart + length) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
        out.body = buffer.substr(bodyStart, length);
        buffer.erase(0, bodyStart + length);
        return true;
    }

    static bool SendAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    static bool WriteAnswer(int fd, const Answer& a) {
        std::string reason = a.status == 200   ? "OK"
                             : a.status == 500 ? "Internal Server Error"
                                               : "";
        std::string out = "HTTP/1.1 " + std::to_string(a.status) + " " + reason + "\r\n";
        if (!a.contentType.empty()) out += "Content-Type: " + a.contentType + "\r\n";
        out += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
        out += "Connection: keep-alive\r\n\r\n";
        out += a.body;
        return SendAll(fd, out);
    }

    // Asks the real server; an answer with status 0 when it could not be reached.
    Answer Forward(httplib::Client& upstream, const Request& q) {
        httplib::Headers headers;
        std::string contentType = "application/octet-stream";
        for (const auto& [k, v] : q.headers) {
            if (EqualsNoCase(k, "Content-Type")) {
                contentType = v;
                continue;
            }
            headers.emplace(k, v);
        }
        httplib::Result res = q.method == "GET"
                                  ? upstream.Get(q.target, headers)
                                  : upstream.Post(q.target, headers, q.body, contentType);
        Answer a;
        if (!res) return a;
        a.status = res->status;
        a.body = res->body;
        a.contentType = res->get_header_value("Content-Type");
        return a;
    }

    // What this request gets, decided in arrival order under the lock.
    Fault Choose(const std::string& path, int& number) {
        std::lock_guard lock(mutex_);
        number = ++requests_;
        ++open_;
        ++arrivals_[path];
        if (!started_ || !enabled_) return Fault::None;
        if (!plan_.paths.empty() && plan_.paths.count(path) == 0) return Fault::None;
        if (std::uniform_real_distribution<double>(0, 1)(random_) >= plan_.fraction)
            return Fault::None;
        const Fault f = plan_.kinds[nextKind_];
        nextKind_ = (nextKind_ + 1) % plan_.kinds.size();
        return f;
    }

    uint32_t Draw() {
        std::lock_guard lock(mutex_);
        return static_cast<uint32_t>(random_());
    }

    void Record(InjectedFault f) {
        std::lock_guard lock(mutex_);
        ++counts_[f.fault];
        log_.push_back(std::move(f));
    }

    // Garbage in one of a few shapes: the real answer cut short, markup, or raw bytes.
    std::string GarbageFor(const Answer& real, std::string& variant) {
        const uint32_t pick = Draw();
        switch (pick % 3) {
            case 0:
                variant = "cut short";
                if (real.body.size() > 2) return real.body.substr(0, real.body.size() / 2);
                [[fallthrough]];
            case 1:
                variant = "markup";
                return "<html><body>502 Bad Gateway</body></html>";
            default: {
                variant = "bytes";
                std::string bytes(64, '\0');
                std::mt19937 noise(pick);
                for (char& c : bytes) c = static_cast<char>(noise() & 0xff);
                return bytes;
            }
        }
    }

    void Serve(int fd) {
        httplib::Client upstream("127.0.0.1", upstreamPort_);
        upstream.set_keep_alive(true);
        upstream.set_read_timeout(60, 0);
        std::string buffer;
        Request q;
        while (ReadRequest(fd, buffer, q)) {
            int number = 0;
            const Fault fault = Choose(q.path, number);
            InjectedFault made{number, q.path, fault, false, 0, {}};
            bool keep = q.keepAlive;
            if (fault == Fault::Refuse) {
                Answer refusal;
                if (Draw() % 2 == 0) {
                    made.variant = "http 500";
                    refusal.status = 500;
                } else {
                    made.variant = "envelope";
                    refusal.status = 200;
                    refusal.contentType = "application/json";
                    refusal.body = R"({"code":5000,"error":"The server could not do that now."})";
                }
                Record(made);
                keep = WriteAnswer(fd, refusal) && keep;
            } else {
                Answer real = Forward(upstream, q);
                if (fault != Fault::None) {
                    made.upstreamAsked = true;
                    made.upstreamStatus = real.status;
                }
                if (real.status == 0) real.status = 502;
                switch (fault) {
                    case Fault::None: {
                        keep = WriteAnswer(fd, real) && keep;
                        std::lock_guard lock(mutex_);
                        if (!started_ && q.path == plan_.startAfterPath && real.status == 200)
                            started_ = true;
                        break;
                    }
                    case Fault::Drop:
                        made.variant = "closed";
                        Record(made);
                        keep = false;
                        break;
                    case Fault::Garbage: {
                        Answer garbage;
                        garbage.status = 200;
                        garbage.contentType = "application/json";
                        garbage.body = GarbageFor(real, made.variant);
                        Record(made);
                        keep = WriteAnswer(fd, garbage) && keep;
                        break;
                    }
                    case Fault::Delay: {
                        made.variant = HoldUntilLate() ? "held" : "stopped";
                        Record(made);
                        // The game has long given up; whatever it does with the late bytes,
                        // the connection is closed after them.
                        WriteAnswer(fd, real);
                        keep = false;
                        break;
                    }
                    case Fault::Refuse:
                        break;
                }
            }
            {
                std::lock_guard lock(mutex_);
                --open_;
            }
            if (!keep) break;
        }
        std::lock_guard lock(mutex_);
        openFds_.erase(fd);
        ::close(fd);
    }

    // Holds a delayed answer; false when the proxy is stopping.
    bool HoldUntilLate() {
        std::unique_lock lock(mutex_);
        ++held_;
        const double due = gameSeconds_ + plan_.delayGameSeconds;
        const int releases = releases_;
        changed_.wait_for(lock, plan_.delayCap, [&] {
            return stopping_ || gameSeconds_ >= due || releases_ != releases;
        });
        --held_;
        return !stopping_;
    }

    const int upstreamPort_;
    FaultPlan plan_;
    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptThread_;
    std::vector<std::thread> connectionThreads_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> openFds_;
    std::mt19937 random_;
    size_t nextKind_ = 0;
    bool started_ = false;
    bool enabled_ = true;
    bool stopping_ = false;
    double gameSeconds_ = 0;
    int releases_ = 0;
    int requests_ = 0;
    int open_ = 0;
    int held_ = 0;
    std::map<std::string, int> arrivals_;
    std::map<Fault, int> counts_;
    std::vector<InjectedFault> log_;
};

}  // namespace testsupport
