#pragma once

#include "client/app/modules/AppModule.h"
#include "protocol/tables/GiftRainConfig.h"

namespace engine {
class Text;
}

namespace client {

// The dialog the plane opens, with the rain it offers (a `config::GiftRainConfig`) as its data.
// It shows the group of that kind of rain (normal, rare or coin) and starts the rain by a video
// (`freeBtn`, while the profile has gift-rain videos left) or by energy (`chargeBtn`, when the
// player has energy). While open it holds the plane still; a rain that starts closes it.
class GiftRainPanel : public AppModule {
  public:
    std::string_view TypeName() const override { return "GiftRainPanel"; }

    const config::GiftRainConfig& Config() const { return config; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void OnFree();
    void OnCharge();
    void OnClose();
    // Sends the start of the shown rain with `startType` (0 by video, 1 by energy).
    void StartRain(int32_t startType);
    void OnAdDisplaySuccess(const BaseEvent& e);
    void OnRainStarted(const BaseEvent& e);
    void StopListening();

    engine::NodeRef normalGroup;
    engine::NodeRef rareGroup;
    engine::NodeRef coinGroup;
    engine::Text* desc = nullptr;
    engine::Text* multipleText = nullptr;
    engine::NodeRef freeBtn;
    engine::NodeRef chargeBtn;
    engine::NodeRef closeBtn;
    config::GiftRainConfig config;
    bool listening_ = false;
};

}  // namespace client
