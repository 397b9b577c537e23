#pragma once

// One `brassmoor-server` process, as an operator runs it: on a data folder holding its
// settings.json and server.db, its standard error in a log file there.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace servertest {

class ServerProcess {
  public:
    ServerProcess(const std::filesystem::path& dir, const std::string& listen);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The port from the "listening on" line; 0 when it does not come up.
    int WaitForPort();
    // Sends the signal and waits for the process to end.
    void Kill(int signal);
    // Sends the signal and waits up to `limit`: whether the process ended by then (it is killed
    // outright otherwise).
    bool EndsWithin(int signal, std::chrono::milliseconds limit);

  private:
    static inline int count_ = 0;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    bool ok_ = false;
};

}  // namespace servertest
