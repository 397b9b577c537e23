/*
 * Turns a report into one line of JSON and appends it to a file that is opened on the first report
 * and kept open until destruction. A failed open or write makes `Append` answer false; both kinds
 * of failure share one flag, so the first is logged and later ones stay quiet, though later calls
 * still try again.
 */
#include "host/AnalyticsLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/time/DeviceClock.h"

namespace host {

AnalyticsLog::AnalyticsLog(std::string path) : path_(std::move(path)) {}

AnalyticsLog::~AnalyticsLog() {
    if (fd_ >= 0) ::close(fd_);
}

bool AnalyticsLog::Append(std::string_view call, std::initializer_list<Field> fields) {
    if (path_.empty()) return false;
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            if (!failed_)
                engine::Log::Error("analytics: cannot open {}: {}", path_, std::strerror(errno));
            failed_ = true;
            return false;
        }
    }
    // The ordered type keeps keys as inserted, so "time" and "call" lead the line. A field that
    // repeats a key replaces its value in place.
    nlohmann::ordered_json line;
    line["time"] = engine::DeviceClock::Instance().Now();
    line["call"] = call;
    for (const Field& f : fields) line[std::string(f.first)] = f.second;
    // Texts from the game are not trusted to be UTF-8; a bad byte is replaced, not fatal.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n != static_cast<ssize_t>(text.size())) {
        if (!failed_) engine::Log::Error("analytics: cannot write {}", path_);
        failed_ = true;
        return false;
    }
    return true;
}

}  // namespace host
