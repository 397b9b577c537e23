#pragma once

// The rewarded-video ad SDK as the game uses it: initialise with the SDK key, load and show ads
// of one ad unit, and hear seven notices. Notices always arrive later, on the main thread, never
// inside the call that caused them. Plain C++ so that the game's ad manager sees nothing else
// of the SDK.

#include <functional>
#include <string_view>

namespace host {

struct RewardedAdHandlers {
    std::function<void(std::string_view adUnitId)> loaded;
    std::function<void(std::string_view adUnitId, int errorCode)> loadFailed;
    std::function<void(std::string_view adUnitId, int errorCode)> displayFailed;
    std::function<void(std::string_view adUnitId)> displayed;
    std::function<void(std::string_view adUnitId)> clicked;
    std::function<void(std::string_view adUnitId)> hidden;
    // The video was watched to the end; sent before `hidden`.
    std::function<void(std::string_view adUnitId)> rewardReceived;
};

class RewardedAdSdk {
  public:
    // Error codes of `loadFailed` and `displayFailed`.
    static constexpr int kNoFill = 204;
    static constexpr int kNotInitialized = -5601;
    static constexpr int kInvalidAdUnit = -5602;
    static constexpr int kNotReady = -5603;
    static constexpr int kDisplayError = -5604;

    virtual ~RewardedAdSdk() = default;

    // Starts initialisation; `initialized` runs once, later, when the SDK is ready. An invalid
    // key never initialises (and says so in the log).
    virtual void Initialize(std::string_view sdkKey, std::function<void()> initialized) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetRewardedAdHandlers(RewardedAdHandlers handlers) = 0;
    // Loads an ad for the unit unless one is loaded or loading already.
    virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
    virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
    // Shows the loaded ad; without one, `displayFailed` follows.
    virtual void ShowRewardedAd(std::string_view adUnitId) = 0;
};

}  // namespace host
