// The request layer's login and game-start commands: guest and Facebook login, the profile and
// the town reload.
#include "client/app/core/Debug.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "protocol/records/LoginRecords.h"

namespace client {

namespace {

using net::CmdEnum;

// GAME_INIT always reloads the first (and only) map.
constexpr int32_t kGameInitMapId = 1;

void FillDeviceFields(net::LoginForm& form) {
    HostCallUtil& hostCall = HostCallUtil::Instance();
    form.platform = 1;
    form.device_id = hostCall.GetDeviceId();  // the server keys guest accounts on it
    form.appsflyer_id = hostCall.getAppsFlyerUID();
    form.advertising_id = hostCall.getGoogleAdId();
}

}  // namespace

void HttpManager::ReqGuestLogin() {
    FillDeviceFields(loginForm_);
    Send(CmdEnum::GUEST_LOGIN, &loginForm_, ResultHandler::Bind<&HttpManager::OnLogin>(this), true,
         false);
}

void HttpManager::ReqFbLogin() {
    const PrefsManager& prefs = PrefsManager::Instance();
    FillDeviceFields(fbLoginForm_);
    fbLoginForm_.app_version = net::kVersionCode;
    fbLoginForm_.facebook_id = prefs.FBId();
    fbLoginForm_.facebook_user_token = prefs.FBUserToken();
    fbLoginForm_.nick_name = prefs.FBName();
    fbLoginForm_.avatar = prefs.FBPicture();
    Send(CmdEnum::FB_LOGIN, &fbLoginForm_, ResultHandler::Bind<&HttpManager::OnLogin>(this), true,
         false);
}

void HttpManager::ReqUserProfile() {
    Send(CmdEnum::PROFILE, nullptr, ResultHandler::Bind<&HttpManager::OnUserProfile>(this), false,
         true);
}

void HttpManager::ReqGetMapInfo() {
    gameInitForm_.map_id = kGameInitMapId;
    Send(CmdEnum::GAME_INIT, &gameInitForm_, ResultHandler::Bind<&HttpManager::OnGetMapInfo>(this),
         true, false);
}

bool HttpManager::OnLogin(std::string_view text) {
    net::Login answer;
    if (!net::ParseText(text, answer)) return false;
    PrefsManager& prefs = PrefsManager::Instance();
    prefs.SetUserId(answer.data.user_id);
    prefs.SetToken(answer.data.token);
    HostCallUtil::Instance().LoginByAntiSpamSdk();
    DispatchEvent(EventType::LOGIN);
    return true;
}

bool HttpManager::OnUserProfile(std::string_view text) {
    net::UserProfile answer;
    net::ProfileAppConfig sent;  // tells whether app_config was in the answer at all
    if (!net::ParseText(text, answer) || !net::ParseText(text, sent)) return false;

    userData_ = std::move(answer.data);
    PrefsManager& prefs = PrefsManager::Instance();
    hasAppConfig_ = sent.data.app_config.has_value();
    if (hasAppConfig_) {
        prefs.SetAdConfig(text);
    } else if (!prefs.AdConfig().empty()) {
        // The server sent none: the copy of an earlier run stands in, and starts the ad SDK.
        net::AppConfig stored;
        if (net::ParseText(prefs.AdConfig(), stored)) {
            userData_->app_config = std::move(stored);
            hasAppConfig_ = true;
        } else {
            Debug::LogWarning("OnUserProfile: the stored AD_CONFIG is not a configuration");
        }
        HostCallUtil::Instance().InitNativeAdSDK();
    }

    HostCallUtil& hostCall = HostCallUtil::Instance();
    if (userData_->profile.guide == 0)
        hostCall.ReportEvent(Category::app_tallowmere, EventName::tm_app_first_load,
                             ReportEventType::general, WayType::None);
    hostCall.InitAppsFlyerSDK();
    if (links_.initSlotController) links_.initSlotController();
    DispatchEvent(EventType::USER_PROFILE,
                  static_cast<const net::ConfigData*>(&userData_->game_map_info));
    return true;
}

bool HttpManager::OnGetMapInfo(std::string_view text) {
    net::Config answer;
    if (!net::ParseText(text, answer)) return false;
    if (links_.freshMap) links_.freshMap(answer.data);
    return true;
}

}  // namespace client
