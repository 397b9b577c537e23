#pragma once

#include <cstdint>
#include <string_view>

#include "client/app/modules/AppModule.h"
#include "engine/core/Node.h"
#include "protocol/records/SlotRecords.h"

namespace client {

class BaseEvent;

// A coin or energy win that may be doubled (shown with the spin's SlotRewardInfo): the take
// button claims it plain, from two seconds after opening; the double button claims it multiplied
// after a video. During an auto spin the plain claim goes out by itself after ten seconds. The
// claim's answer (SLOT_REWARD) closes the dialog; closing is an occasion for an interstitial.
class SlotRewardPanel : public AppModule {
  public:
    static constexpr int32_t kAutoClaimSeconds = 10;
    static constexpr float kTakeLockSeconds = 2;
    static constexpr float kTakeFadeSeconds = 1;

    std::string_view TypeName() const override { return "SlotRewardPanel"; }

    int32_t Cd() const { return cd; }
    bool TakeEnabled() const { return takeEnabled_; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void OnDouble();
    void OnTake();
    void AutoClaimTick();
    void UnlockTake();
    void OnSlotReward(const BaseEvent& e);
    void OnAdDisplaySuccess(const BaseEvent& e);
    void StopListening();

    engine::NodeRef content;
    engine::NodeRef doubleBtn;
    engine::NodeRef doubleText;
    engine::NodeRef getBtn;
    engine::NodeRef getText;
    engine::NodeRef cdText;
    engine::NodeRef icon;
    engine::NodeRef light;

    net::SlotRewardInfo slotRewardInfo;
    int32_t multiple = 0;
    int32_t cd = 0;
    bool takeEnabled_ = false;
    bool listening_ = false;
};

}  // namespace client
