#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::test {

// Collects the engine's log lines while it lives (one at a time).
class LogCapture {
  public:
    LogCapture() {
        Lines().clear();
        Log::SetSink([](Log::Level, std::string_view line) { Lines().emplace_back(line); });
    }
    ~LogCapture() { Log::SetSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return Lines(); }
    // Lines that contain every one of `parts`.
    size_t Count(std::initializer_list<std::string_view> parts) const {
        size_t n = 0;
        for (const std::string& l : Lines()) {
            bool all = true;
            for (std::string_view p : parts) all = all && l.find(p) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }

  private:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
};

}  // namespace engine::test
