/*
 * Holds two separate GamesManager objects, each created on the first call of its Instance.
 */
#include "client/app/events/GamesManager.h"

namespace client {

GamesManager& GamesManager::Instance() {
    static GamesManager instance;
    return instance;
}

GamesManager& GlobalDispatcher::Instance() {
    static GamesManager instance;
    return instance;
}

}  // namespace client
