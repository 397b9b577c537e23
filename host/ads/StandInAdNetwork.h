#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "bridge/RewardedAdSdk.h"
#include "host/Settings.h"
#include "host/overlay/Overlay.h"

namespace host {

// The desktop's rewarded-video network. Initialising takes a frame; a load takes the configured
// delay and finds an ad with the configured fill rate; showing puts a full-screen video overlay
// ("UI/Host/RewardedVideo") over the game with a countdown, a "learn more" button (clicked) and
// a close button. Watched to the end, the reward notice comes, then hidden once the player
// closes it; closed early, only hidden. `AdsMode::Instant` loads at once and plays no overlay
// (displayed, reward, hidden in a row); `AdsMode::Fail` fails every load. Notices are posted on
// the running App's timers (real seconds, ignoring the time scale) in the order things happened,
// never sent inside a call.
class StandInAdNetwork : public RewardedAdSdk {
  public:
    // `adUnitId`: the one ad unit that exists.
    StandInAdNetwork(AdNetworkSettings settings, std::string adUnitId);
    ~StandInAdNetwork() override;

    void Initialize(std::string_view sdkKey, std::function<void()> initialized) override;
    bool IsInitialized() const override { return initialized_; }
    void SetRewardedAdHandlers(RewardedAdHandlers handlers) override;
    void LoadRewardedAd(std::string_view adUnitId) override;
    bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId) override;

    // For tests: a fixed sequence of fill decisions.
    void SetSeed(uint32_t seed) { random_.seed(seed); }
    const AdNetworkSettings& Settings() const { return settings_; }
    bool IsShowing() const { return state_ == State::Showing; }
    // An SDK key as issued: 86 URL-safe characters.
    static bool IsValidSdkKey(std::string_view key);

    static constexpr std::string_view kOverlayTemplate = "UI/Host/RewardedVideo";

  private:
    enum class State { Idle, Loading, Loaded, Showing };
    // Timer ids, per owner this.
    enum TimerId : uintptr_t { kInitTimer = 1, kLoadTimer, kNoticeTimer, kCountdownTimer };

    void FinishLoad();
    void Post(TimerId id, float delay, std::function<void()> fn);
    void StartVideo();
    void Tick();
    void EarnReward();
    void CloseVideo();
    void ShowCountdown();

    AdNetworkSettings settings_;
    std::string adUnitId_;
    RewardedAdHandlers handlers_;
    std::mt19937 random_;
    State state_ = State::Idle;
    bool initializing_ = false;
    bool initialized_ = false;
    bool loadAfterShow_ = false;  // a load asked for while a video plays starts when it closes
    bool rewarded_ = false;
    int secondsLeft_ = 0;
    Overlay overlay_;
    uint64_t noticeSerial_ = 0;  // posted notices get their own timer keys
};

}  // namespace host
