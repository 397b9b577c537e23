#pragma once

#include "client/app/modules/AppModule.h"

namespace engine {
class Text;
}

namespace client {

// The won land-upgrade step: the land's new bonus ("+N%", the shown data, an int32) and, while
// the server offers a next step, the continue button that plays it on the challenge screen still
// open beneath. Closing leaves the challenge too.
class UpgradeLandWinPanel : public AppModule {
  public:
    std::string_view TypeName() const override { return "UpgradeLandWinPanel"; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;

  private:
    engine::NodeRef closeBtn;
    engine::NodeRef continueBtn;
    engine::Text* incomeRateText = nullptr;
};

}  // namespace client
