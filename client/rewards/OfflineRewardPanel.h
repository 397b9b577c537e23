#pragma once

#include "client/app/modules/AppModule.h"
#include "client/rewards/CloseButtonFadeIn.h"

namespace client {

// The coins the town earned while the mayor was away (`numText`): the close button collects them
// plain, `doubleBtn` doubled after a rewarded video. The dialog closes on the answer
// (OFFLINE_REWARD), granted or not; a video not shown or not finished leaves it open.
class OfflineRewardPanel : public AppModule {
  public:
    std::string_view TypeName() const override { return "OfflineRewardPanel"; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void OnDouble();
    void OnClose();
    void OnOfflineReward(const BaseEvent& e);
    void OnAdDisplaySuccess(const BaseEvent& e);
    void StopListening();

    engine::NodeRef numText_;
    engine::NodeRef doubleBtn_;
    engine::NodeRef closeBtn_;
    CloseButtonFadeIn closeFade_;
};

}  // namespace client
