#include "server/load/SlowConnections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace server {

namespace {

constexpr std::string_view kStart = "POST /game/ping HTTP/1.1\r\nHost: brassmoor\r\nX-Slow: ";

}  // namespace

SlowConnections::SlowConnections(const std::string& host, int port, int count, double everySeconds)
    : everySeconds_(everySeconds) {
    address_.sin_family = AF_INET;
    address_.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &address_.sin_addr) != 1) return;
    for (int i = 0; i < count; ++i) {
        const int fd = Open();
        if (fd < 0) break;
        fds_.push_back(fd);
    }
    thread_ = std::thread([this] { Dribble(); });
}

int SlowConnections::Open() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address_), sizeof(address_)) != 0 ||
        ::send(fd, kStart.data(), kStart.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(kStart.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

SlowConnections::~SlowConnections() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (const int fd : fds_) {
        if (fd >= 0) ::close(fd);
    }
}

void SlowConnections::Dribble() {
    using Clock = std::chrono::steady_clock;
    const auto every =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(everySeconds_));
    auto next = Clock::now() + every;
    while (!stop_) {
        if (Clock::now() < next) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        next += every;
        for (int& fd : fds_) {
            if (fd >= 0 && ::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) {
                ::close(fd);
                fd = -1;
                ++closed_;
            }
            if (fd < 0 && !stop_) fd = Open();
        }
    }
}

}  // namespace server
