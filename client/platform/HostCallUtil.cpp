/*
 * Turns typed requests from the game into host calls made of a method name and text arguments, and
 * hands the host's named callbacks to Main. Nearly every request passes through CallHost, which
 * copes with a missing host; the getters flatten a missing answer to empty text, while Encryption
 * keeps it distinct so that its caller can tell. Reports are first reduced to texts and then leave
 * through ReportToHost. Share and ContactUs take the link and address from the build settings, so
 * those should be set before use, as should the host.
 */
#include "client/platform/HostCallUtil.h"

#include <utility>

#include "client/app/Main.h"
#include "client/app/core/Debug.h"
#include "client/app/util/Constant.h"
#include "client/prefs/PrefsManager.h"
#include "engine/core/Log.h"

namespace client {

namespace {

constexpr std::string_view kServerKind = "FOREIGN_SERVER";
constexpr std::string_view kAntiFraudChannel = "gp";
constexpr std::string_view kShareText = "Play Brassmoor";

}  // namespace

HostCallUtil& HostCallUtil::Instance() {
    static HostCallUtil instance;
    return instance;
}

// The instance is a function-local static, so this runs at program exit and still looks at host_.
// A host destroyed earlier must have been dropped with SetHost(nullptr) by then.
HostCallUtil::~HostCallUtil() {
    if (host_ != nullptr && host_->CallbackTarget() == this) host_->SetCallbackTarget(nullptr);
}

void HostCallUtil::SetHost(host::NativeHost* nativeHost) {
    // The old host lets go of this object first, but only if it still points here, so a target
    // installed by someone else is left alone.
    if (host_ != nullptr && host_->CallbackTarget() == this) host_->SetCallbackTarget(nullptr);
    host_ = nativeHost;
    // A change of host earns a fresh warning should the host go missing again.
    warnedNoHost_ = false;
    if (host_ != nullptr) host_->SetCallbackTarget(this);
}

std::optional<std::string> HostCallUtil::CallHost(std::string_view method,
                                                  host::NativeHost::Args args) {
    if (host_ == nullptr) {
        if (!warnedNoHost_) {
            warnedNoHost_ = true;
            engine::Log::Warn("HostCallUtil: no native host; \"{}\" and later calls answer nothing",
                              method);
        }
        return std::nullopt;
    }
    return host_->Call(method, args);
}

std::string HostCallUtil::UserIdText() {
    return std::to_string(PrefsManager::Instance().UserId());
}

std::optional<std::string> HostCallUtil::Encryption(std::string_view data) {
    return CallHost("encryption", {std::string(data)});
}

std::string HostCallUtil::TK() {
    return CallHost("getTKString", {}).value_or("");
}

std::string HostCallUtil::GetServerHost() {
    return CallHost("getServerHost", {std::string(kServerKind)}).value_or("");
}

bool HostCallUtil::IsDebug() {
    // Only the exact text "true" counts, so "1", "True" or a missing answer all mean false.
    return CallHost("isDebug", {}).value_or("") == "true";
}

std::string HostCallUtil::VersionName() {
    return CallHost("getVersionName", {}).value_or("");
}

std::string HostCallUtil::GetDeviceId() {
    return CallHost("getDeviceId", {}).value_or("");
}

std::string HostCallUtil::getGoogleAdId() {
    return CallHost("getGoogleAdId", {}).value_or("");
}

std::string HostCallUtil::getAppsFlyerUID() {
    return CallHost("getAppsFlyerUID", {}).value_or("");
}

void HostCallUtil::StartByAntiSpamSdk() {
    CallHost("startByAntiSpamSdk",
             {std::string(Constant::CID_NAME), UserIdText(), std::string(kAntiFraudChannel)});
}

void HostCallUtil::LoginByAntiSpamSdk() {
    CallHost("loginByAntiSpamSdk", {UserIdText()});
}

void HostCallUtil::InitAppsFlyerSDK() {
    CallHost("initAppsFlyerSDK", {UserIdText()});
}

void HostCallUtil::InitNativeAdSDK() {
    const PrefsManager& prefs = PrefsManager::Instance();
    // A skipped start is not remembered, so this has to be called again once both the user id and
    // the ad configuration are stored.
    if (prefs.UserId() == 0 || prefs.AdConfig().empty()) return;
    CallHost("initAdSDK", {UserIdText(), prefs.AdConfig()});
}

void HostCallUtil::ReportToHost(std::string_view category, std::string_view eventName,
                                std::string params) {
    // Logged before the call because params is moved into the argument list below.
    Debug::Log("ReportEvent category:{0} name:{1} param:{2}", category, eventName, params);
    CallHost("reportEvent", {std::string(category), std::string(eventName), std::move(params)});
}

// For example, Sharepage, tm_bu_share_click, tab and FB with no id or value send "Sharepage",
// "tm_bu_share_click" and "type=tab&way=FB&id=&value=".
void HostCallUtil::ReportEvent(Category category, EventName eventName,
                               ReportEventType reportEventType, WayType wayType,
                               const ReportValue& id, const ReportValue& value) {
    ReportToHost(EnumName(category), EnumName(eventName),
                 GeneralReportParams(reportEventType, wayType, id, value));
}

void HostCallUtil::ReportEvent(Category category, EventName eventName,
                               ReportEventType reportEventType, AttrType attr, AdName adName,
                               WayType wayType, std::string_view platform) {
    ReportToHost(EnumName(category), EnumName(eventName),
                 AdReportParams(reportEventType, attr, EnumName(adName), wayType, platform));
    // This second call carries just the event name, without the parameters of the report.
    if (eventName == EventName::ga_ad)
        CallHost("sendAppsFlyer", {std::string(EnumName(eventName))});
}

void HostCallUtil::ShowAd(AdName adName, AdType adType) {
    CallHost("showAd", {std::string(EnumName(adName)), std::string(EnumName(adType))});
}

void HostCallUtil::HideAd(AdName adName, AdType adType) {
    CallHost("hideAd", {std::string(EnumName(adName)), std::string(EnumName(adType))});
}

void HostCallUtil::PreloadAd(AdName adName, AdType adType) {
    CallHost("preloadAd", {std::string(EnumName(adName)), std::string(EnumName(adType))});
}

void HostCallUtil::HideBanner(AdName adName) {
    CallHost("hideBanner", {std::string(EnumName(adName))});
    // Sent whether or not a host took the call, so listeners hear of it even without one.
    DispatchEvent(EventType::HIDE_BANNER, adName);
}

void HostCallUtil::Share(ShareChannel channel, std::function<void(bool)> callback) {
    // Counts the click before the outcome is known, so a share that fails later is reported as
    // well.
    ReportEvent(Category::Sharepage, EventName::tm_bu_share_click, ReportEventType::tab,
                ShareWayType(channel));
    if (channel == ShareChannel::Facebook && facebookShare_) {
        // The callback is moved away here, so the host path below must not run afterwards.
        facebookShare_(settings_.storeLink, Constant::SHARE_TITLE, std::move(callback));
        return;
    }
    host::NativeHost::Args args = {settings_.storeLink, std::string(Constant::SHARE_TITLE),
                                   std::string(kShareText),
                                   std::to_string(static_cast<int>(channel))};
    // The lambda owns the callback because the host may answer after Share has returned. Any
    // answer other than "true" counts as a failed share.
    auto reply = [callback = std::move(callback)](std::string_view answer) {
        if (callback) callback(answer == "true");
    };
    // Without a host the empty answer reaches the callback as false before Share returns, so
    // callers must be ready to be called back at once.
    if (host_ == nullptr) {
        CallHost("share", std::move(args));  // logs the missing host once
        reply("");
        return;
    }
    host_->CallWithReply("share", args, std::move(reply));
}

void HostCallUtil::ContactUs() {
    CallHost("contactUs", {UserIdText(), settings_.supportEmail});
}

void HostCallUtil::SendMessage(std::string_view method, std::string_view text) {
    Main* main = Main::Instance();
    // A message that arrives before Main exists is dropped, not kept for later delivery.
    if (main == nullptr) {
        engine::Log::Warn("HostCallUtil: host callback \"{}\" before the entry object exists",
                          method);
        return;
    }
    if (method == "OnEnterGameReport") {
        main->OnEnterGameReport(text);
    } else if (method == "OnAdCallback") {
        main->OnAdCallback(text);
    } else if (method == "OnAdLoadSuccessCallback") {
        main->OnAdLoadSuccessCallback(text);
    } else {
        engine::Log::Warn("HostCallUtil: the entry object has no method \"{}\"", method);
    }
}

}  // namespace client
