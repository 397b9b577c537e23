/*
 * Provides two separate GamesManager objects, each built on its first use, so a listener added to
 * one does not hear events raised on the other.
 */
#include "client/app/events/GamesManager.h"

#include "client/app/Main.h"
#include "engine/core/Log.h"

namespace client {

GamesManager& GamesManager::Instance() {
    static GamesManager instance;
    return instance;
}

void GamesManager::SetIsOpenLog(bool on) {
    isOpenLog_ = on;
    if (this != &Instance()) return;  // only the instance's switch is read
    const Main* main = Main::Instance();
    engine::Log::SetDebug(on || (main != nullptr && main->IsDebug()));
}

GamesManager& GlobalDispatcher::Instance() {
    static GamesManager instance;
    return instance;
}

}  // namespace client
