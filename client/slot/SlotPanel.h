#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "client/app/modules/AppModule.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "protocol/records/SlotRecords.h"

namespace client {

class BaseEvent;
class SlotRotateComponent;

// The slot machine screen: three reels, the spin button, auto spin with its choice of counts, the
// energy bar with the refill countdown, the cool-down video button and the shield win. A spin
// runs from the tap (SLOT_SUBMIT sent) through the answer (the reels start on the server's
// symbols) to the third reel at rest; half a second later the controller settles it, which may
// start the next auto spin at once.
class SlotPanel : public AppModule {
  public:
    static constexpr int32_t kReelCount = 3;
    static constexpr float kSettleDelay = 0.5f;   // s from the third reel at rest to settling
    static constexpr float kShieldHold = 1.5f;    // s the won shield is shown
    static constexpr float kShieldShrink = 1.5f;  // s of its shrink
    static constexpr float kShieldFly = 0.3f;     // s of its flight to the HUD
    static constexpr float kToastSeconds = 1.5f;
    static constexpr float kLightTurnSeconds = 6;  // one turn of the glow behind the shield
    // Option buttons are named with this prefix and their 1-based number ("autoBtn1").
    static constexpr std::string_view kOptionPrefix = "autoBtn";

    std::string_view TypeName() const override { return "SlotPanel"; }

    bool IsStart() const { return isStart; }
    bool IsAutoSpin() const { return isAutoSpin; }
    int32_t CurAutoSpinCount() const { return curAutoSpinCount; }
    int32_t OverCount() const { return overCount; }
    SlotRotateComponent* Reel(int32_t i) const;

    // The buttons' actions, as a tap runs them.
    void OnSpin();
    void OnAuto();
    void OnOption(std::string_view optionName);
    void OnClose();
    void OnWatch();

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void LabelOptions();
    void UpdatePower();
    void StopAutoSpin();
    void StartAutoSpin();
    void PlayShield();
    void FlyShield();
    // Where the won shield flies: the HUD's picture of shield number `count`.
    engine::Vec2 ShieldTarget(int32_t count) const;
    void EndShield();
    void Settle();
    void StopListening();

    void OnSlotSubmit(const BaseEvent& e);
    void OnRotateOver(const BaseEvent& e);
    void OnUpdatePowerCD(const BaseEvent& e);
    void OnUserProfile(const BaseEvent& e);
    void OnServerReturn(const BaseEvent& e);
    void OnSlotReward(const BaseEvent& e);
    void OnAdDisplaySuccess(const BaseEvent& e);

    std::array<engine::NodeRef, kReelCount> reels_{};
    engine::NodeRef closeBtn;
    engine::NodeRef spinBtn;
    engine::NodeRef autoBtn;
    engine::NodeRef autoText;
    engine::NodeRef powerImg;
    engine::NodeRef powerText;
    engine::NodeRef cdText;
    engine::NodeRef watchBtn;
    engine::NodeRef autoSpinChooseGroup;
    engine::NodeRef getShieldGroup;
    engine::NodeRef light;
    engine::NodeRef shieldItem;
    std::vector<engine::NodeRef> autoBtns;

    bool isStart = false;
    int32_t overCount = 0;
    net::SlotRewardInfo reward;
    bool isAutoSpin = false;
    int32_t curAutoSpinCount = 0;
    bool listening_ = false;
};

}  // namespace client
