#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/Settings.h"
#include "host/overlay/Overlay.h"

namespace host {

// The host's own ads: splash and interstitial ads as a full-screen overlay ("UI/Host/HostAd")
// whose close button appears after a short countdown, and the native result ad as a card at the
// bottom of the screen ("UI/Host/NativeAd") that stays until the game hides it. A full-screen ad
// that shows first tells the game it has loaded ("OnAdLoadSuccessCallback" with the name), then
// answers through "OnAdCallback" ("<name>,1" once closed, "<name>,0" when it cannot be shown); a
// preload answers "OnAdLoadSuccessCallback" with the name after the load delay.
// `AdsMode::Instant` completes full-screen ads without an overlay; `AdsMode::Fail` shows none.
class HostAds {
  public:
    using ToGame = std::function<void(std::string_view method, std::string_view text)>;

    HostAds(AdNetworkSettings settings, ToGame toGame);
    ~HostAds();
    HostAds(const HostAds&) = delete;
    HostAds& operator=(const HostAds&) = delete;

    // "showAd", "hideAd" / "hideBanner", "preloadAd". Names are the game's placement names
    // (letters, digits, "_"); anything else is refused: false, logged, nothing sent.
    bool Show(std::string_view adName, std::string_view adType);
    bool Hide(std::string_view adName);
    bool Preload(std::string_view adName, std::string_view adType);
    // "initAdSDK": the ad configuration the game has stored (JSON text), kept for the record.
    void Configure(std::string configuration) { configuration_ = std::move(configuration); }
    const std::string& Configuration() const { return configuration_; }

    // The placement shown now in each slot; "" when none.
    const std::string& FullScreenAd() const { return fullScreenName_; }
    const std::string& NativeAd() const { return nativeName_; }

    static constexpr std::string_view kFullScreenTemplate = "UI/Host/HostAd";
    static constexpr std::string_view kNativeTemplate = "UI/Host/NativeAd";

  private:
    void Post(float delay, std::function<void()> fn);
    void Answer(const std::string& adName, bool completed);
    void AnnounceLoaded(const std::string& adName);
    void ShowFullScreen(const std::string& adName);
    void Tick();
    void CloseFullScreen();

    AdNetworkSettings settings_;
    ToGame toGame_;
    std::string configuration_;
    Overlay fullScreen_;
    std::string fullScreenName_;
    Overlay native_;
    std::string nativeName_;
    int secondsLeft_ = 0;
    uint64_t serial_ = 0;
};

}  // namespace host
