#pragma once

// Connections that hold a server's attention without ever finishing a request, as a hostile or
// broken client does: each begins a request and adds one header byte every `everySeconds`.
// `brassmoor-load --slow N` keeps them open beside its honest players, to show that the players
// are served all the same. One the server closes (a deadline, a cap) is opened again at once, as
// an attacker would.

#include <netinet/in.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace server {

class SlowConnections {
  public:
    SlowConnections(const std::string& host, int port, int count, double everySeconds);
    ~SlowConnections();
    SlowConnections(const SlowConnections&) = delete;
    SlowConnections& operator=(const SlowConnections&) = delete;

    int Opened() const { return static_cast<int>(fds_.size()); }
    // How many the server has closed so far (by a deadline, a cap or a stop).
    int ClosedByServer() const { return closed_; }

  private:
    void Dribble();
    int Open() const;  // a new connection with its request begun; -1 when refused

    sockaddr_in address_{};
    std::vector<int> fds_;  // -1 while it could not be opened again
    double everySeconds_;
    std::atomic<int> closed_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace server
