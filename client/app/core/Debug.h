#pragma once

#include <fmt/format.h>

#include <utility>

#include "engine/core/Log.h"

namespace client {

// The game's names for the one log, engine::Log. `Log` writes a debug line: only in a debug run
// (the host's debug flag, copied by Main at start) or after the hidden log switch
// (`GamesManager::SetIsOpenLog`), both of which turn the log's debug switch on. `LogWarning` and
// `LogError` are always written, release runs included. Never pass a credential.
class Debug {
  public:
    static bool Enabled() { return engine::Log::Debug(); }

    template <typename... Args>
    static void Log(fmt::format_string<Args...> f, Args&&... args) {
        engine::Log::Info(f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void LogWarning(fmt::format_string<Args...> f, Args&&... args) {
        engine::Log::Warn(f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void LogError(fmt::format_string<Args...> f, Args&&... args) {
        engine::Log::Error(f, std::forward<Args>(args)...);
    }
};

}  // namespace client
