#pragma once

#include "client/app/modules/AppModule.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"

namespace client {

// The busy indicator: a full-screen mask with a spinner over every other panel while a request
// or an advertisement loads. Shown with a boolean payload (of either value) it also says that a
// video is loading.
class LoadingPanel : public AppModule {
  public:
    static constexpr int32_t kTopIndex = 99;
    static constexpr float kTurnSeconds = 1.0f;  // one turn of the spinner

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;

  private:
    engine::NodeRef spinner_;
    engine::NodeRef adText_;
    engine::Tween spin_;
};

}  // namespace client
