#pragma once

#include <cstdint>

#include "client/app/modules/AppModule.h"
#include "protocol/records/PlayerRecords.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace client {

// The academy's dialog: starts or extends the income doubling with a rewarded video
// (`baseUI/freeBtn`) or with energy (`baseUI/chargeBtn`), each within the day's counts the
// server keeps; shows the time left (`cdText`), today's activations as a bar (`barBG/bar`,
// `barBG/percentText`) and what one activation adds (`descText`). It opens once
// OPEN_LANDMARK_PANEL has answered (the answer is `info`) and closes when an activation is
// answered. While an activation is in flight both buttons do nothing; a failed one leaves them
// so until the dialog is opened again.
class AcademyPanel : public AppModule {
  public:
    static constexpr int32_t kLandmarkType = 20001;

    // The landmark as the last OPEN_LANDMARK_PANEL (or activation) answered.
    static net::LandmarkInfo info;

    std::string_view TypeName() const override { return "AcademyPanel"; }
    bool AllowClick() const { return allowClick; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    // Waiting for its command: sends OPEN_LANDMARK_PANEL.
    void AddEventListener() override;

  private:
    void Render();
    void RenderButtons();
    void CountDownStep();
    void OnFree();
    void OnCharge();
    void OnAdDisplaySuccess(const BaseEvent& e);
    void OnAdDisplayFail(const BaseEvent& e);
    void OnDoubleBuildIncome(const BaseEvent& e);
    void Listen(bool on);

    engine::NodeRef freeBtn;
    engine::NodeRef chargeBtn;
    engine::NodeRef closeBtn;
    engine::Text* cdText = nullptr;
    engine::Image* bar = nullptr;
    engine::Text* percentText = nullptr;
    engine::Text* descText = nullptr;
    bool allowClick = true;
    bool listening_ = false;
};

}  // namespace client
