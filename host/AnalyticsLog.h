#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace host {

// The desktop's analytics sink: every report (and every start of the attribution and anti-fraud
// services) becomes one JSON line appended to a file, "analytics.jsonl" in the data directory.
// Nothing leaves the machine. Each line is written with a single write to a file opened for
// appending, so a crash never leaves half a line behind the ones already written.
class AnalyticsLog {
  public:
    using Field = std::pair<std::string_view, std::string_view>;

    // An empty path keeps nothing. The file is created (owner-only) on the first line.
    explicit AnalyticsLog(std::string path);
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // Appends {"time": <device clock, seconds>, "call": call, <fields>...}. False when the line
    // could not be written (logged once).
    bool Append(std::string_view call, std::initializer_list<Field> fields);

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
};

}  // namespace host
