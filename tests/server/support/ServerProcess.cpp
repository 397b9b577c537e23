/*
 * Spawns the server binary with its standard error sent to a log file, and learns the port it took
 * by polling that log. A pid_ above 0 means a child still to be reaped; Kill and EndsWithin reap
 * it and set pid_ back to -1, so later calls return at once. The destructor kills a child that is
 * still there.
 */
#include "server/support/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace servertest {

using namespace std::chrono_literals;

ServerProcess::ServerProcess(const std::filesystem::path& dir, const std::string& listen) {
    const std::string binary = std::string(BRASSMOOR_BINARY_DIR) + "/server/brassmoor-server";
    // A new number for each process keeps WaitForPort from reading the port of an earlier server
    // on the same folder.
    log_ = dir / ("server-" + std::to_string(++count_) + ".log");
    const std::string db = (dir / "server.db").string();
    const std::string settings = (dir / "settings.json").string();
    std::vector<std::string> args = {binary, "--listen",   listen,  "--db",
                                     db,     "--settings", settings};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and stay
    // alive until posix_spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ok_ = posix_spawn(&pid_, binary.c_str(), &files, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
}

ServerProcess::~ServerProcess() {
    Kill(SIGKILL);
}

int ServerProcess::WaitForPort() {
    const std::regex listening("listening on [0-9.]+:([0-9]+)");
    // 500 tries 20 ms apart make about 10 s; after a failed spawn the loop is skipped and the
    // result is 0 at once.
    for (int i = 0; ok_ && i < 500; ++i) {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        std::smatch m;
        const std::string s = text.str();
        if (std::regex_search(s, m, listening)) return std::stoi(m[1]);
        std::this_thread::sleep_for(20ms);
    }
    return 0;
}

void ServerProcess::Kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool ServerProcess::EndsWithin(int signal, std::chrono::milliseconds limit) {
    if (pid_ <= 0) return true;
    ::kill(pid_, signal);
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        // With WNOHANG, waitpid returns 0 while the child still runs, and its pid once it has
        // ended and been reaped.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    Kill(SIGKILL);
    return false;
}

}  // namespace servertest
