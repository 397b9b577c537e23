#pragma once

#include <cstdint>
#include <string_view>

#include "client/app/core/Delegate.h"
#include "client/app/modules/AppModule.h"
#include "engine/core/Node.h"

namespace client {

// The intermission between a steal or rob won at the slot machine and the visit: the raid's
// picture and a line about it, a three-second countdown on the continue button, and the visit
// once it runs out or the button is tapped (once either way). Shown with the SlotRewardType.
class SocialEventPanel : public AppModule {
  public:
    static constexpr int32_t kSeconds = 3;

    std::string_view TypeName() const override { return "SocialEventPanel"; }
    int32_t Cd() const { return cd; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void Tick();
    void GoOn();

    engine::NodeRef eventImg;
    engine::NodeRef desc;
    engine::NodeRef continueBtn;
    engine::NodeRef cdText;
    int32_t cd = kSeconds;
    const Callback tick_ = Callback::Bind<&SocialEventPanel::Tick>(this);
};

}  // namespace client
