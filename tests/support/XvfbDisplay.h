#pragma once

// A private X server (Xvfb) for one test: it picks a free display number itself (-displayfd),
// so tests that start one side by side never race for the same number, and it ends with the
// object (or with the test process, should that die first).

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/ProgramOnPath.h"

namespace test {

class XvfbDisplay {
  public:
    // Starts `Xvfb` with one screen of `screen` ("1024x900x24"); Started() tells whether it
    // came up within `seconds`, Error() why not.
    explicit XvfbDisplay(const std::string& screen = "1024x900x24", double seconds = 60) {
        if (!ProgramOnPath("Xvfb")) {
            error_ = "Xvfb is not installed";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "no pipe";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display number and a newline once it accepts clients.
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        std::string number;
        fd_set set;
        while (std::chrono::steady_clock::now() < end) {
            FD_ZERO(&set);
            FD_SET(fds[0], &set);
            timeval tick{0, 100'000};
            if (select(fds[0] + 1, &set, nullptr, nullptr, &tick) <= 0) {
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                continue;
            }
            char c = 0;
            if (read(fds[0], &c, 1) != 1) break;
            if (c == '\n') {
                display_ = ":" + number;
                break;
            }
            number.push_back(c);
        }
        close(fds[0]);
        if (display_.empty())
            error_ = "Xvfb did not come up within " + std::to_string(seconds) + " s";
    }
    ~XvfbDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Started() const { return !display_.empty(); }
    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }
    const std::string& Error() const { return error_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

}  // namespace test
