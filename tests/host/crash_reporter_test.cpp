// The crash reporter in a child process that is made to crash.
#include "host/CrashReporter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// What is left of a child: the raw waitpid status, to be read with the W macros, and the text and
// permission bits of its report. With no report, the text stays empty and the mode 0.
struct Crash {
    int status = 0;
    std::string report;
    unsigned mode = 0;
};

// Forks; the child starts the reporter in `dir` and runs `crash`. Answers how the child ended
// and the report it left.
Crash CrashInChild(const fs::path& dir, const std::function<void()>& crash) {
    // Starts from an empty directory, as a report from an earlier run would be taken for this
    // child's.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const pid_t pid = fork();
    if (pid == 0) {
        std::string error;
        // Exit code 3 sets a failed start apart from a crash. _exit also keeps the child from
        // running the exit handlers copied from the parent.
        if (!host::CrashReporter::Start({dir.string(), "413505a02d", "9.8.7"}, &error)) _exit(3);
        crash();
        _exit(0);
    }
    Crash out;
    waitpid(pid, &out.status, 0);
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("crash-", 0) != 0) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        out.report = text.str();
        struct stat st {};
        stat(entry.path().c_str(), &st);
        out.mode = st.st_mode & 0777;
    }
    return out;
}

// The process id keeps test runs at the same time apart.
fs::path TempDir(const char* name) {
    return fs::temp_directory_path() / ("brassmoor-crash-" + std::to_string(getpid()) + "-" + name);
}

TEST(CrashReporter, WritesAReportAndEndsWithTheSignal) {
    struct Case {
        const char* name;
        int signal;
        std::function<void()> crash;
        const char* expected;
    };
    // An exception that leaves a thread's function ends in std::terminate, which is why the last
    // case expects SIGABRT.
    const Case cases[] = {
        {"segv", SIGSEGV, [] { raise(SIGSEGV); }, "signal: 11 SIGSEGV"},
        {"fpe", SIGFPE, [] { raise(SIGFPE); }, "SIGFPE"},
        {"abort", SIGABRT, [] { abort(); }, "SIGABRT"},
        // Thrown on a thread of its own, where nothing catches it.
        {"exception", SIGABRT,
         [] { std::thread([] { throw std::runtime_error("the mayor's ledger is gone"); }).join(); },
         "reason: unhandled exception: the mayor's ledger is gone"},
    };
    for (const Case& c : cases) {
        const fs::path dir = TempDir(c.name);
        const Crash crash = CrashInChild(dir, c.crash);
        ASSERT_TRUE(WIFSIGNALED(crash.status)) << c.name << " status " << crash.status;
        // The child must still die by the original signal, so the reporter may not turn the crash
        // into a plain exit.
        EXPECT_EQ(WTERMSIG(crash.status), c.signal) << c.name;
        EXPECT_NE(crash.report.find("Brassmoor crash report\napp_id: 413505a02d\nversion: 9.8.7\n"),
                  std::string::npos)
            << c.name << ":\n"
            << crash.report;
        EXPECT_NE(crash.report.find(c.expected), std::string::npos) << c.name << ":\n"
                                                                    << crash.report;
        // A backtrace follows: several frames, one per line.
        const size_t bt = crash.report.find("backtrace:\n");
        // Stops here if the heading is missing, since its offset is used as an iterator start. The
        // heading's own line counts too, so 4 line breaks mean at least 3 lines after it.
        ASSERT_NE(bt, std::string::npos) << c.name;
        EXPECT_GE(
            std::count(crash.report.begin() + static_cast<long>(bt), crash.report.end(), '\n'), 4)
            << crash.report;
        EXPECT_EQ(crash.mode, 0600u);
        fs::remove_all(dir);
    }
}

TEST(CrashReporter, ANormalExitLeavesNoReport) {
    const fs::path dir = TempDir("clean");
    const Crash crash = CrashInChild(dir, [] {});
    EXPECT_TRUE(WIFEXITED(crash.status));
    // Exit code 0, not 3, also shows that the reporter did start.
    EXPECT_EQ(WEXITSTATUS(crash.status), 0);
    EXPECT_TRUE(crash.report.empty());
    fs::remove_all(dir);
}

}  // namespace
