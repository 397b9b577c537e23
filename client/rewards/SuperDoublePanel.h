#pragma once

#include "client/app/modules/AppModule.h"
#include "protocol/records/TownRecords.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace client {

// The better-building offer of a purchase, opened by the buy flow with the offer (PreBuildInfo)
// when it names a better building. confirmBtn buys the better building after a video; closeBtn
// buys the ordinary one. Both buttons do nothing while a purchase or a video is pending
// (`allowClick`); a failed video or a purchase answered either way frees them. A purchase that
// went through (BUY_BUILD) closes the panel.
class SuperDoublePanel : public AppModule {
  public:
    // Degrees the light behind the better building turns each frame (clockwise).
    static constexpr float kRotate = 3;

    std::string_view TypeName() const override { return "SuperDoublePanel"; }

    bool AllowClick() const { return allowClick; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;
    void OnDestroy() override;

  private:
    void OnConfirm();
    void OnClose();
    void OnBuyBuild(const BaseEvent& e);
    void OnAdDisplaySuccess(const BaseEvent& e);
    void OnAdDisplayFail(const BaseEvent& e);
    void OnServerReturn(const BaseEvent& e);
    void StopListening();

    engine::Image* beforeBuildImg = nullptr;
    engine::Text* beforeBuildText = nullptr;
    engine::Image* afterBuildImg = nullptr;
    engine::Text* afterBuildText = nullptr;
    engine::NodeRef light;
    engine::NodeRef confirmBtn;
    engine::NodeRef closeBtn;
    bool allowClick = true;
    float rotate = kRotate;
};

}  // namespace client
