#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/BuildSettings.h"
#include "bridge/NativeHost.h"
#include "client/app/events/EventDispatcher.h"
#include "client/platform/AdTypes.h"
#include "client/platform/ReportEventTypes.h"

namespace client {

// The only bridge to the native host: calls host methods by name, synchronously on the main
// thread, and receives the host's callbacks by name for the entry object (`Main`). Its
// dispatcher carries HIDE_BANNER. Until a host is set every call answers its empty value (and
// says so once in the diagnostic log), so the game runs, unencrypted requests aside, without one.
// The user id passed to the host is the stored `UserId`.
class HostCallUtil : public EventDispatcher, public host::HostCallbackTarget {
  public:
    static HostCallUtil& Instance();

    // The host the game runs in; not owned, and must outlive its use (set nullptr before
    // destroying it). Setting a host makes this bridge its callback target.
    void SetHost(host::NativeHost* nativeHost);
    host::NativeHost* Host() const { return host_; }

    // The build settings (store link, support address, ad identifiers...).
    void SetBuildSettings(host::BuildSettings settings) { settings_ = std::move(settings); }
    const host::BuildSettings& BuildSettings() const { return settings_; }

    // "encryption": the POST body for a request's JSON text. Nothing when the host could not
    // encrypt it (no host, or its cipher failed): the request must then fail, never go out as
    // plaintext.
    std::optional<std::string> Encryption(std::string_view data);
    // "getTKString": the anti-fraud token sent as the "tk" header.
    std::string TK();
    // "getServerHost"("FOREIGN_SERVER"): the base URL of every command path.
    std::string GetServerHost();
    // "isDebug": true turns the diagnostic log on.
    bool IsDebug();
    // "getVersionName": the version text shown to the player.
    std::string VersionName();
    // "getDeviceId": the login form's device_id.
    std::string GetDeviceId();
    // "getGoogleAdId", "getAppsFlyerUID": the login form's advertising_id and appsflyer_id.
    std::string getGoogleAdId();
    std::string getAppsFlyerUID();

    // "startByAntiSpamSdk"("quillbright", user id, "gp"), once at start.
    void StartByAntiSpamSdk();
    // "loginByAntiSpamSdk"(user id), after each login.
    void LoginByAntiSpamSdk();
    // "initAppsFlyerSDK"(user id), after the profile arrives.
    void InitAppsFlyerSDK();
    // "initAdSDK"(user id, stored ad configuration); skipped for user id 0 or no configuration.
    void InitNativeAdSDK();

    // The general report: "reportEvent"(category, event name, "type=…&way=…&id=…&value=…").
    void ReportEvent(Category category, EventName eventName, ReportEventType reportEventType,
                     WayType wayType, const ReportValue& id = {}, const ReportValue& value = {});
    // The ad report (the ad manager's): "reportEvent" with
    // "type=…&attr=…&id=<ad>&way=…&platform=…", then "sendAppsFlyer"("ga_ad") for "ga_ad".
    void ReportEvent(Category category, EventName eventName, ReportEventType reportEventType,
                     AttrType attr, AdName adName, WayType wayType, std::string_view platform);

    // Host ads (splash, interstitial, native result): "showAd", "hideAd", "preloadAd"(name,
    // kind). Outcomes come back through the entry object's callbacks.
    void ShowAd(AdName adName, AdType adType);
    void HideAd(AdName adName, AdType adType);
    void PreloadAd(AdName adName, AdType adType);
    // "hideBanner"(name), then HIDE_BANNER with the AdName on this dispatcher.
    void HideBanner(AdName adName);

    // Shares the store link on a channel and reports "tm_bu_share_click". Facebook goes through
    // the social-login SDK's share (see SetFacebookShare); every other channel through the
    // host's "share"(link, "Brassmoor", "Play Brassmoor", channel number), whose boolean answer
    // — possibly later — is handed to `callback` (which may be empty).
    void Share(ShareChannel channel, std::function<void(bool)> callback);
    // The Facebook link share: given the link and title, it calls its argument once with the
    // outcome. Installed by the social-login SDK bridge; without one, Facebook shares go
    // through the host's "share" like the other channels.
    using FacebookShare = std::function<void(std::string_view link, std::string_view title,
                                             std::function<void(bool)> done)>;
    void SetFacebookShare(FacebookShare share) { facebookShare_ = std::move(share); }

    // "contactUs"(user id, support address).
    void ContactUs();

    // The host's callbacks by name, forwarded to the entry object: "OnEnterGameReport",
    // "OnAdCallback", "OnAdLoadSuccessCallback". Other names are logged and dropped.
    void SendMessage(std::string_view method, std::string_view text) override;

    HostCallUtil(const HostCallUtil&) = delete;
    HostCallUtil& operator=(const HostCallUtil&) = delete;

  private:
    HostCallUtil() = default;
    ~HostCallUtil() override;

    std::optional<std::string> CallHost(std::string_view method, host::NativeHost::Args args);
    static std::string UserIdText();
    void ReportToHost(std::string_view category, std::string_view eventName, std::string params);

    host::NativeHost* host_ = nullptr;
    host::BuildSettings settings_;
    FacebookShare facebookShare_;
    bool warnedNoHost_ = false;
};

}  // namespace client
