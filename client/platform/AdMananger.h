#pragma once

#include <functional>
#include <string_view>

#include "client/app/events/EventDispatcher.h"
#include "client/platform/AdTypes.h"
#include "client/platform/ReportEventTypes.h"

namespace host {
class RewardedAdSdk;
}
namespace net {
struct UserData;
}

namespace client {

// The single entry point for every ad. Rewarded videos go through the rewarded-ad SDK; splash,
// interstitial and native ads through the native host (HostCallUtil). It tracks the one rewarded
// placement in progress, turns the SDK's and the host's notices into events on this dispatcher
// (AD_DISPLAY_SUCCESS / AD_DISPLAY_FAIL with the placement's text, IS_AD_READY, AD_LOAD_SUCCESS,
// HIDE_BANNER), keeps the busy indicator and the music right around full-screen ads, and
// reports every rewarded step to analytics. Features only call ShowAd and listen for their own
// placement's text.
class AdMananger : public EventDispatcher {
  public:
    static constexpr float kAdTimeout = 5;    // seconds a rewarded request waits for its result
    static constexpr float kReloadDelay = 3;  // seconds between load attempts after a failure

    static AdMananger& Instance();

    // The rewarded-ad SDK (not owned; must outlive its use). Without one, rewarded requests
    // are never ready.
    void SetSdk(host::RewardedAdSdk* sdk) { sdk_ = sdk; }
    // The request layer's parts the ad manager needs: the player's records (nullptr until they
    // arrive) and the TASK_AD_TIME notice, sent after every ad watched to the end.
    void SetUserData(std::function<const net::UserData*()> userData) {
        userData_ = std::move(userData);
    }
    void SetReqTaskAdTime(std::function<void()> req) { reqTaskAdTime_ = std::move(req); }

    // Once at start: initialises the SDK; once it is ready, wires its notices and loads the
    // first rewarded ad.
    void Setup();

    void ShowAd(AdName adName, AdType adType, bool isShowLoading = true, bool isFullScreen = true,
                WayType wayType = WayType::None);
    // Host "hideAd", then HIDE_BANNER with the AdName.
    void HideAd(AdName adName, AdType adType);
    void PreloadAd(AdName adName, AdType adType);
    // The outcome of any ad: non-zero means watched to the end.
    void OnAdCallback(std::string_view adName, int result);
    // Whether the SDK holds a loaded rewarded ad.
    bool IsRewardedAdReady() const;

    AdName RewardAdName() const { return rewardAdName_; }
    AdType LastAdType() const { return adType_; }
    WayType LastWayType() const { return wayType_; }
    bool IsReloadReward() const { return isReloadReward_; }

    // Back to the state of a fresh start (tests; a new run).
    void Reset();

    AdMananger(const AdMananger&) = delete;
    AdMananger& operator=(const AdMananger&) = delete;

  private:
    AdMananger() = default;
    ~AdMananger() override = default;

    void OnSdkInitialized();
    void Load();
    void Reload();
    void OnAdLoadTimeout();
    void NotReadyStep();
    void Report(AttrType attr);
    bool PassesGate(AdName adName);

    // The SDK's notices.
    void OnRewardedAdLoaded();
    void OnRewardedAdLoadFailed(int errorCode);
    void OnRewardedAdDisplayFailed(int errorCode);
    void OnRewardedAdDisplayed();
    void OnRewardedAdClicked();
    void OnRewardedAdHidden();
    void OnRewardedAdReceivedReward();

    host::RewardedAdSdk* sdk_ = nullptr;
    std::function<const net::UserData*()> userData_;
    std::function<void()> reqTaskAdTime_;
    AdName rewardAdName_ = AdName::Splash;
    AdType adType_ = AdType::splash_int;
    WayType wayType_ = WayType::LoginSuccess;
    bool isReloadReward_ = false;
    // Whether the video shown now has paid its reward (a video closed before that fails).
    bool videoShowing_ = false;
    bool videoRewarded_ = false;
};

}  // namespace client
