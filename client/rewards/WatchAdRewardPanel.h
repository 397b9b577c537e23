#pragma once

#include "client/app/modules/AppModule.h"

namespace client {

// The coins offered after a merge interstitial watched to the end: "baseUI/goldBtn" closes the
// dialog and claims them with the interstitial's kept claim text; the answer sets the balance.
class WatchAdRewardPanel : public AppModule {
  public:
    std::string_view TypeName() const override { return "WatchAdRewardPanel"; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;

  private:
    void OnGold();

    engine::NodeRef goldBtn;
};

}  // namespace client
