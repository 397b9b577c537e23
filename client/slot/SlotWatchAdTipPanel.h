#pragma once

#include <string_view>

#include "client/app/modules/AppModule.h"
#include "engine/core/Node.h"

namespace client {

class BaseEvent;

// Explains, the first time in a run, that a video shortens the energy cool-down: confirm goes on
// to the video, cancel closes. The video watched closes it too (the slot machine then sends the
// cool-down command).
class SlotWatchAdTipPanel : public AppModule {
  public:
    std::string_view TypeName() const override { return "SlotWatchAdTipPanel"; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void OnAdDisplaySuccess(const BaseEvent& e);
    void StopListening();

    engine::NodeRef cancelBtn;
    engine::NodeRef confirmBtn;
    bool listening_ = false;
};

}  // namespace client
