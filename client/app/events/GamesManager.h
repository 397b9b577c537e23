#pragma once

#include <cstdint>

#include "client/app/events/EventDispatcher.h"

namespace client {

// The game-wide flags and the dispatcher that carries NETWORK_ERROR. Of the flags only
// `IsOpenLog` is read: it switches the diagnostic log on in release runs.
class GamesManager : public EventDispatcher {
  public:
    enum class Model : int32_t { NONE = 0, NORMAL = 1, CHALLENGE = 2 };

    static GamesManager& Instance();

    bool IsPlaying = false;
    bool IsOpenLog = false;
    bool IsSkipLevel = false;
    Model GameModel = Model::NONE;
};

// The dispatcher of the board, animation and game-flow events: a second, separate GamesManager.
class GlobalDispatcher {
  public:
    static GamesManager& Instance();
};

}  // namespace client
