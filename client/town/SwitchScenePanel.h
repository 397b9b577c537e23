#pragma once

#include "client/app/modules/AppModule.h"
#include "client/town/SwitchSceneData.h"

namespace client {

// The cloud transition, drawn above every other panel: two cloud banks close over the screen
// in half a second, the panel behind them is shown or hidden (SwitchSceneData) at the moment
// they meet, and they open again in another half second, after which the transition hides
// itself. Shown without a SwitchSceneData it only plays the clouds.
class SwitchScenePanel : public AppModule {
  public:
    static constexpr float kMoveSeconds = 0.5f;
    // Where the clouds meet: cloudImg1 (from below) stops at -kMeetY, cloudImg2 at kMeetY.
    static constexpr float kMeetY = 280;
    // How far beyond the half screen height the clouds wait.
    static constexpr float kOutMargin = 360;

    std::string_view TypeName() const override { return "SwitchScenePanel"; }

    float ScreenOutPosY() const { return screenOutPosY; }
    engine::Node* CloudImg1() const { return cloudImg1.Get(); }
    engine::Node* CloudImg2() const { return cloudImg2.Get(); }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;

  private:
    void OnClosed();
    void OnOpened();
    void StopClouds();

    engine::NodeRef cloudImg1;
    engine::NodeRef cloudImg2;
    float screenOutPosY = 0;
    SwitchSceneData switchData_;
    bool hasSwitch_ = false;
};

}  // namespace client
