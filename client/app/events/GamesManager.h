#pragma once

#include <cstdint>

#include "client/app/events/EventDispatcher.h"

namespace client {

// The game-wide flags and the dispatcher that carries NETWORK_ERROR. Of the flags only the hidden
// log switch is read: on the instance, it writes the diagnostic log's debug lines in release runs.
class GamesManager : public EventDispatcher {
  public:
    enum class Model : int32_t { NONE = 0, NORMAL = 1, CHALLENGE = 2 };

    static GamesManager& Instance();

    bool IsOpenLog() const { return isOpenLog_; }
    // Turning it off leaves the debug lines on in a debug run.
    void SetIsOpenLog(bool on);

    bool IsPlaying = false;
    bool IsSkipLevel = false;
    Model GameModel = Model::NONE;

  private:
    bool isOpenLog_ = false;
};

// The dispatcher of the board, animation and game-flow events: a second, separate GamesManager.
class GlobalDispatcher {
  public:
    static GamesManager& Instance();
};

}  // namespace client
