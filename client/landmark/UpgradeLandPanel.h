#pragma once

#include <cstdint>
#include <random>

#include "client/app/modules/AppModule.h"
#include "protocol/records/LandmarkRecords.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace client {

// The land-upgrade challenge, a full screen opened once OPEN_UPGRADE_LAND_PANEL has answered
// (the answer is `info`, the step to win). A try counts in "5" … "2", "Start", then the player
// has 20 seconds to tap the screen (`bg`) `play_total` times; the bar fills with the taps and the
// picture shakes under them. Reaching the target wins (UPGRADE_LAND_SUCCESS, once); running out
// of time loses: the lose dialog offers a 5-second continue by video or energy while the stored
// continue counts allow, else an alert offers a fresh try. Taps made before a continue stay.
// A step that cannot be played (no taps asked for, or no land) is logged and never starts.
class UpgradeLandPanel : public AppModule {
  public:
    static constexpr int32_t kCountIn = 6;
    static constexpr int32_t kTapSeconds = 21;
    static constexpr int32_t kContinueSeconds = 6;
    static constexpr float kCameraShake = 10;
    static constexpr float kShakeStopSeconds = 0.1f;

    // The step being played: the answer of the last OPEN_UPGRADE_LAND_PANEL or
    // UPGRADE_LAND_SUCCESS.
    static net::OpenUpgradeLandPanelData info;

    std::string_view TypeName() const override { return "UpgradeLandPanel"; }

    int32_t Cd() const { return cd; }
    bool IsStartClick() const { return isStartClick; }
    int32_t ClickTimes() const { return clickTimes; }
    bool IsAllowReborn() const { return isAllowReborn; }
    bool IsReborn() const { return isReborn; }
    bool IsShaking() const { return enableShake; }
    // A try is under way (counting in or tapping).
    bool IsPlaying() const;

    // A tap on the screen.
    void OnTap();
    // A fresh try: count-in, then 20 seconds, taps from zero.
    void StartTry();

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;
    void OnDestroy() override;
    // Waiting for its command: sends OPEN_UPGRADE_LAND_PANEL.
    void AddEventListener() override;

  private:
    void CountDownStep();
    void StartCountDown();
    void StopClick();
    void Win();
    void Lose();
    void StopShake();
    void StartPulse();
    void StopPulse();
    void WorkOutAllowReborn();
    void Listen(bool on);
    void OnReborn(const BaseEvent& e);
    void OnContinue(const BaseEvent& e);
    void ShowBar();

    engine::NodeRef bg;
    engine::NodeRef bgPicture;
    engine::NodeRef closeBtn;
    engine::NodeRef clickGroup;
    engine::Text* descText = nullptr;
    engine::Text* incomeRateText = nullptr;
    engine::Text* cupIncomeRateText = nullptr;
    engine::Text* addPercentText = nullptr;
    engine::Text* startCDText = nullptr;
    engine::Text* cdText = nullptr;
    engine::Image* bar = nullptr;

    int32_t cd = 0;
    bool isStartClick = false;
    int32_t clickTimes = 0;
    bool isAllowReborn = false;
    bool isReborn = false;
    bool enableShake = false;
    float cameraShake = 0;
    bool playing_ = false;
    bool listening_ = false;
    std::minstd_rand random_{20002};
};

}  // namespace client
