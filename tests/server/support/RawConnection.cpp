#include "server/support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

namespace servertest {

using namespace std::chrono_literals;

RawConnection::RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        Close();
    }
}

RawConnection::~RawConnection() {
    Close();
}

void RawConnection::Close() {
    if (fd_ >= 0) ::close(fd_);
    // Reset so that a second Close, such as the destructor's, cannot close a descriptor number
    // since given to something else.
    fd_ = -1;
}

bool RawConnection::Send(std::string_view bytes) {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
        // send may take only part of the bytes, so the rest goes round again. MSG_NOSIGNAL turns a
        // closed peer into an error here instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

int RawConnection::ReadSome(std::chrono::milliseconds limit) {
    if (fd_ < 0) return 0;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return -1;
    std::array<char, 4096> buffer{};
    const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (n <= 0) return 0;  // closed, or reset
    received_.append(buffer.data(), static_cast<size_t>(n));
    return 1;
}

bool RawConnection::WaitClosed(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Clamped because poll takes a negative time-out as no limit. At 0 it still looks once, so
        // a close that has already arrived counts.
        const auto left = std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(
                                            end - std::chrono::steady_clock::now()));
        const int read = ReadSome(left);
        if (read == 0) return true;
        if (read < 0 && left.count() == 0) return false;
    }
}

bool RawConnection::WaitAnswer(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const size_t head = received_.find("\r\n\r\n");
        // With the blank line at 40 and a Content-Length of 5, the answer is whole at 40 + 4 + 5 =
        // 49 bytes.
        if (head != std::string::npos && received_.size() >= head + 4 + BodyLength(head)) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ReadSome(left) == 0) return false;
    }
}

std::string RawConnection::Body() const {
    const size_t head = received_.find("\r\n\r\n");
    if (head == std::string::npos) return {};
    return received_.substr(head + 4, BodyLength(head));
}

void RawConnection::TakeAnswer() {
    const size_t head = received_.find("\r\n\r\n");
    if (head == std::string::npos) return;
    // Body bytes still to come would end up in front of the next answer, so call this after
    // WaitAnswer has returned true.
    received_.erase(0, std::min(received_.size(), head + 4 + BodyLength(head)));
}

size_t RawConnection::BodyLength(size_t head) const {
    const size_t at = received_.find("Content-Length: ");
    // A header found past head is in the body or in a later answer, so the length is 0 then. 16 is
    // the length of the text searched for.
    return at == std::string::npos || at > head ? 0
                                                : std::strtoul(&received_[at + 16], nullptr, 10);
}

}  // namespace servertest
