#pragma once

#include "engine/core/Node.h"

namespace client {

// The reward dialogs' close button: fully transparent when the dialog opens, faded in to full
// opacity over half a second after two seconds. It takes taps all the while.
class CloseButtonFadeIn {
  public:
    static constexpr float kWaitSeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.5f;

    void Start(engine::Node* button);
    void Stop();

  private:
    void FadeIn();

    engine::NodeRef button_;
};

}  // namespace client
