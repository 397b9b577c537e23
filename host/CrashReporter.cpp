#include "host/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

#include "engine/time/DeviceClock.h"

namespace host {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;

// Everything the handler touches lives here, made ready by Start.
char g_path[4096];
char g_header[1024];
size_t g_headerSize = 0;
std::atomic<bool> g_started{false};
// Set by the first report: a second fault while writing, or the abort after an unhandled
// exception, does not write again.
volatile sig_atomic_t g_reported = 0;
alignas(16) char g_altStack[64 * 1024];

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV (segmentation fault)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGFPE:
            return "SIGFPE (arithmetic error)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGABRT:
            return "SIGABRT (abort)";
        default:
            return "fatal signal";
    }
}

void WriteAll(int fd, const char* text, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char* text) {
    WriteAll(fd, text, std::strlen(text));
}

// Decimal or hex without printf (which may allocate).
void WriteNumber(int fd, unsigned long long v, unsigned base) {
    char buf[32];
    size_t i = sizeof buf;
    do {
        buf[--i] = "0123456789abcdef"[v % base];
        v /= base;
    } while (v != 0 && i > 0);
    WriteAll(fd, buf + i, sizeof buf - i);
}

// The report; `reason` is either a signal (with its fault address) or a text.
void WriteReport(int sig, const void* address, const char* reason) {
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    WriteAll(fd, g_header, g_headerSize);
    WriteText(fd, "pid: ");
    WriteNumber(fd, static_cast<unsigned long long>(::getpid()), 10);
    WriteText(fd, "\nsignal: ");
    WriteNumber(fd, static_cast<unsigned long long>(sig), 10);
    WriteText(fd, " ");
    WriteText(fd, SignalName(sig));
    if (address != nullptr || sig == SIGSEGV || sig == SIGBUS) {
        WriteText(fd, "\naddress: 0x");
        WriteNumber(fd, reinterpret_cast<uintptr_t>(address), 16);
    }
    if (reason != nullptr) {
        WriteText(fd, "\nreason: ");
        WriteText(fd, reason);
    }
    WriteText(fd, "\nbacktrace:\n");
    void* frames[kMaxFrames];
    const int n = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, n, fd);
    ::close(fd);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
    if (g_reported == 0) {
        g_reported = 1;
        WriteReport(sig, info != nullptr ? info->si_addr : nullptr, nullptr);
    }
    // The handler was reset on entry (SA_RESETHAND): raised again, the signal ends the process
    // with its own status once this returns (a hardware fault simply recurs).
    ::raise(sig);
}

[[noreturn]] void OnTerminate() {
    if (g_reported == 0) {
        g_reported = 1;
        const char* what = "unhandled exception";
        // The buffer is static: the process is ending and this runs once.
        static char reason[512];
        if (std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                std::snprintf(reason, sizeof reason, "unhandled exception: %s", ex.what());
                what = reason;
            } catch (...) {
                what = "unhandled exception of an unknown type";
            }
        } else {
            what = "terminate called without an exception";
        }
        WriteReport(SIGABRT, nullptr, what);
    }
    std::abort();
}

}  // namespace

bool CrashReporter::Start(const Options& options, std::string* error) {
    if (g_started.load()) return true;
    auto fail = [error](const char* why) {
        if (error != nullptr) *error = why;
        return false;
    };
    const long long startTime = static_cast<long long>(engine::DeviceClock::Instance().Now());
    const std::string name =
        "crash-" + std::to_string(startTime) + "-" + std::to_string(::getpid()) + ".txt";
    const std::string path = (std::filesystem::path(options.dataDir) / name).string();
    if (options.dataDir.empty() || path.size() >= sizeof g_path)
        return fail("crash reporter: no usable data directory");
    const int h = std::snprintf(g_header, sizeof g_header,
                                "Brassmoor crash report\napp_id: %s\nversion: %s\n",
                                options.appId.c_str(), options.version.c_str());
    if (h < 0 || static_cast<size_t>(h) >= sizeof g_header)
        return fail("crash reporter: the application id or version is too long");
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    g_headerSize = static_cast<size_t>(h);

    // backtrace() loads its unwinder on first use, which allocates: do it now, not in a crash.
    void* warm[1];
    ::backtrace(warm, 1);

    // A stack overflow leaves no stack to run the handler on: give it its own.
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    if (::sigaltstack(&ss, nullptr) != 0) return fail("crash reporter: no alternate stack");

    struct sigaction sa {};
    sa.sa_sigaction = &OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals)
        if (::sigaction(sig, &sa, nullptr) != 0) return fail("crash reporter: cannot install");
    std::set_terminate(&OnTerminate);
    g_started.store(true);
    return true;
}

bool CrashReporter::Started() {
    return g_started.load();
}

std::string CrashReporter::ReportPath() {
    return g_started.load() ? std::string(g_path) : "";
}

}  // namespace host
