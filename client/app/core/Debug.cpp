/*
 * Decides whether diagnostic logging is on and passes enabled messages to the engine log. The
 * hidden switch works even while no Main exists.
 */
#include "client/app/core/Debug.h"

#include "client/app/Main.h"
#include "client/app/events/GamesManager.h"
#include "engine/core/Log.h"

namespace client {

bool Debug::Enabled() {
    const Main* main = Main::Instance();
    return (main != nullptr && main->IsDebug()) || GamesManager::Instance().IsOpenLog;
}

void Debug::Write(int level, std::string_view text) {
    // Levels other than 1 and 2 are written as Info.
    const auto l = level == 2   ? engine::Log::Level::Error
                   : level == 1 ? engine::Log::Level::Warning
                                : engine::Log::Level::Info;
    engine::Log::Write(l, text);
}

}  // namespace client
