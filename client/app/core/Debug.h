#pragma once

#include <fmt/format.h>

#include <string_view>

namespace client {

// The game's diagnostic log: written only in debug runs (the host's debug flag, copied by Main)
// or after the hidden log switch (`GamesManager::IsOpenLog`); otherwise every call does nothing.
// Never pass a credential.
class Debug {
  public:
    static bool Enabled();

    template <typename... Args>
    static void Log(fmt::format_string<Args...> f, Args&&... args) {
        if (Enabled()) Write(0, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void LogWarning(fmt::format_string<Args...> f, Args&&... args) {
        if (Enabled()) Write(1, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void LogError(fmt::format_string<Args...> f, Args&&... args) {
        if (Enabled()) Write(2, fmt::format(f, std::forward<Args>(args)...));
    }

  private:
    static void Write(int level, std::string_view text);
};

}  // namespace client
