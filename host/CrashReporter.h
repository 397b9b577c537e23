#pragma once

#include <string>

namespace host {

// The crash reporter, started first of all. On a fatal signal (segmentation fault, bus error,
// floating-point error, illegal instruction, abort) or an exception nobody caught, it writes a
// report — application id, version, process id, the signal and a backtrace — to
// "crash-<start time>-<pid>.txt" in the data directory, then lets the process end with the
// signal's status. The handler allocates nothing and uses only async-signal-safe calls
// (open, write, backtrace_symbols_fd); everything it writes is prepared by `Start`.
class CrashReporter {
  public:
    struct Options {
        std::string dataDir;
        std::string appId;    // the crash reporter's application id (a build setting)
        std::string version;  // the game's version text
    };

    // Installs the handlers. A second call changes nothing and answers true. False, with the
    // reason in `error`, when the report's path or header does not fit or a handler cannot be
    // installed.
    static bool Start(const Options& options, std::string* error = nullptr);
    static bool Started();
    // Where a crash of this run is written; "" before Start.
    static std::string ReportPath();
};

}  // namespace host
