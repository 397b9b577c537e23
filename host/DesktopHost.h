#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/NativeHost.h"
#include "engine/app/UrlOpener.h"
#include "host/AnalyticsLog.h"
#include "host/DeviceIds.h"
#include "host/Settings.h"
#include "host/ads/HostAds.h"
#include "host/ads/StandInAdNetwork.h"
#include "host/share/ShareSheet.h"
#include "host/signin/StandInSignIn.h"
#include "protocol/cipher/Cipher.h"

namespace host {

struct DesktopHostOptions {
    std::string dataDir;     // required: device ids and analytics.jsonl live there
    HostSettings settings;   // LoadHostSettings(dataDir, …), with --ads applied to settings.ads
    std::string serverHost;  // --server; else set the embedded server's address later
    bool debug = false;      // --debug
    std::string versionName = BRASSMOOR_VERSION;
    std::string opener;  // the desktop's opener; "" = xdg-open from $PATH
    // The name a new account of the stand-in sign-in gets; "" = the desktop user's name.
    std::string signInName;
};

// The desktop stand-in for the phone's native host: answers every host method the game calls by
// name, and owns the stand-in rewarded-ad network the game's ad manager uses.
//
//   "encryption"(json)                    the request body (AES-256-GCM or pass-through)
//   "getDeviceId"()                       this installation's device id (the login form's)
//   "getTKString"()                       the anti-fraud token kept for this installation
//   "getServerHost"(kind)                 --server, else the embedded server's address
//   "isDebug"()                           "true" with --debug
//   "getVersionName"()                    the game's version
//   "getGoogleAdId"(), "getAppsFlyerUID"()  the advertising and attribution ids
//   "startByAntiSpamSdk"(cid, uid, channel), "loginByAntiSpamSdk"(uid), "initAppsFlyerSDK"(uid)
//                                         recorded (state below, and a line in analytics.jsonl)
//   "initAdSDK"(uid, configuration)       the host ads take the configuration
//   "reportEvent"(category, name, params), "sendAppsFlyer"(name)  lines in analytics.jsonl
//   "showAd", "hideAd", "preloadAd"(name, kind), "hideBanner"(name)  the host ads' overlays
//   "share"(link, title, text, channel)   the stand-in share sheet; answers "true" or "false"
//   "contactUs"(uid, address)             a mailto: link opened with the desktop's opener
//
// It calls the game back with "OnEnterGameReport" on the first frame after the game connects,
// and with the ad callbacks of its host ads.
//
// A call with too few arguments, or of an unknown method, answers nothing and is logged.
class DesktopHost : public NativeHost {
  public:
    // Nothing, with the reason in `error`, when the data directory cannot be made, the cipher
    // settings are not valid, or the system's random source fails.
    static std::unique_ptr<DesktopHost> Create(DesktopHostOptions options,
                                               std::string* error = nullptr);
    ~DesktopHost() override;

    std::optional<std::string> Call(std::string_view method, const Args& args) override;
    void CallWithReply(std::string_view method, const Args& args, Reply reply) override;

    // The embedded server's address, once it listens; --server, when given, wins.
    void SetServerHost(std::string host);
    const std::string& ServerHost() const { return serverHost_; }

    StandInAdNetwork& RewardedAds() { return rewardedAds_; }
    HostAds& Ads() { return hostAds_; }
    ShareSheet& Sheet() { return shareSheet_; }
    // The stand-in social-login provider; its accounts live in the data directory.
    StandInSignIn& SignIn() { return signIn_; }
    const HostSettings& Settings() const { return options_.settings; }
    const std::string& AnalyticsPath() const { return analytics_.Path(); }

    // What the anti-fraud and attribution services have been told.
    struct Services {
        bool antiFraudStarted = false;
        int antiFraudLogins = 0;
        bool attributionStarted = false;
        bool adSdkStarted = false;
        std::string userId;  // the last user id any of them was given
    };
    const Services& Started() const { return started_; }

    // The contact link for a user id and support address; nothing when the address is not a
    // plain e-mail address (it goes to another program, so nothing else may ride along).
    static std::optional<std::string> ContactLink(std::string_view userId,
                                                  std::string_view address);

  protected:
    // Once the game is connected, on the next frame: "OnEnterGameReport", as a phone's host says
    // that the game has come up (once per run).
    void OnCallbackTargetChanged() override;

  private:
    DesktopHost(DesktopHostOptions options, Cipher cipher, DeviceIds ids);
    void ReportEnterGame();

    DesktopHostOptions options_;
    Cipher cipher_;
    DeviceIds ids_;
    std::string serverHost_;
    AnalyticsLog analytics_;
    engine::UrlOpener opener_;
    StandInAdNetwork rewardedAds_;
    HostAds hostAds_;
    ShareSheet shareSheet_;
    StandInSignIn signIn_;
    Services started_;
    bool enterGameReported_ = false;
};

}  // namespace host
