#pragma once

#include "client/app/modules/AppModule.h"
#include "client/rewards/CloseButtonFadeIn.h"
#include "client/rewards/LoginRewardItem.h"

namespace client {

// The day's login reward, with tomorrow's beside it: `getBtn` and the close button take it
// plain, `adBtn` doubled after a rewarded video (coins and energy only). The dialog closes on the
// answer (LOGIN_REWARD), granted or not; a video not shown or not finished leaves it open.
class LoginRewardPanel : public AppModule {
  public:
    std::string_view TypeName() const override { return "LoginRewardPanel"; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void OnPlain();
    void OnAd();
    void OnLoginReward(const BaseEvent& e);
    void OnAdDisplaySuccess(const BaseEvent& e);
    void StopListening();

    LoginRewardItem todayReward;
    LoginRewardItem tomorrowReward;
    engine::NodeRef adBtn_;
    engine::NodeRef getBtn_;
    engine::NodeRef closeBtn_;
    CloseButtonFadeIn closeFade_;
};

}  // namespace client
