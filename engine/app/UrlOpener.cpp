/*
 * Resolves the opener program once, in the constructor, and keeps only its path; an empty path
 * means none was found and makes Open return false. Open checks the address, then forks twice and
 * waits only for the short-lived middle process, so the caller is not held up while the opener
 * runs.
 */
#include "engine/app/UrlOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {

bool IsExecutable(const std::string& path) {
    return !path.empty() && path[0] == '/' && ::access(path.c_str(), X_OK) == 0;
}

// `name` in the absolute folders of $PATH (relative entries would depend on the working
// directory, so they are skipped).
std::string FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    std::string_view rest = path;
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // Without a further colon find gives npos: dir was then the whole rest, and rest becomes
        // empty, which ends the loop. "/usr/bin:bin" tries /usr/bin and skips bin.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (dir.empty() || dir[0] != '/') continue;
        std::string candidate = std::string(dir) + "/" + std::string(name);
        if (IsExecutable(candidate)) return candidate;
    }
    return {};
}

}  // namespace

UrlOpener::UrlOpener(std::string_view program) {
    if (program.empty()) program = "xdg-open";
    // A program with a slash is not searched for. A relative one such as "./open" fails
    // IsExecutable, so program_ stays empty.
    if (program.find('/') != std::string_view::npos) {
        if (IsExecutable(std::string(program))) program_ = std::string(program);
    } else {
        program_ = FindOnPath(program);
    }
}

bool UrlOpener::IsOpenable(std::string_view address) {
    const bool scheme = address.starts_with("https://") || address.starts_with("http://") ||
                        address.starts_with("mailto:");
    if (!scheme) return false;
    for (char c : address) {
        // Where char is signed, bytes from 0x80 up are negative and would compare as below 0x20;
        // the cast lets UTF-8 bytes through.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool UrlOpener::Open(std::string_view address) const {
    if (!IsOpenable(address)) {
        Log::Warn("opener: refused an address that is not a web or mail address");
        return false;
    }
    if (program_.empty()) return false;
    // Everything the child needs is made before fork: after it, only async-signal-safe calls.
    const std::string arg(address);
    char* const argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>(arg.c_str()),
                          nullptr};
    const pid_t child = ::fork();
    if (child < 0) {
        Log::Error("opener: cannot start {}", program_);
        return false;
    }
    // _exit ends both children without running the parent's exit handlers or flushing stdio
    // buffers copied by fork.
    if (child == 0) {
        // The middle process exits at once; the opener is adopted by init and reaped there.
        const pid_t opener = ::fork();
        if (opener == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, STDIN_FILENO);
                ::dup2(null, STDOUT_FILENO);
                ::dup2(null, STDERR_FILENO);
            }
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        ::_exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, so EINTR retries; giving up early would leave the middle
    // process a zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
