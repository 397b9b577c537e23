#pragma once

#include <fmt/format.h>

#include <string_view>

namespace engine {

// The one log of the process (the game writes through it as client::Debug): every line carries a
// fixed prefix. Errors and warnings are always written, release runs included; info lines (the
// debug lines) only while the debug switch is on. A sink can be set (tests capture lines through
// it).
class Log {
  public:
    enum class Level { Info, Warning, Error };
    using Sink = void (*)(Level, std::string_view line);

    static void SetDebug(bool on);
    static bool Debug();
    static void SetSink(Sink sink);  // nullptr restores stderr

    static void Write(Level level, std::string_view text);

    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        if (Debug()) Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warn(fmt::format_string<Args...> f, Args&&... args) {
        Write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
    }
    // Logs the line only the first time this exact text is seen (missing resources and the like).
    static void WarnOnce(std::string_view text);
};

}  // namespace engine
