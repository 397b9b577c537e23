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

// Taking the form by its LoginForm base lets both logins share this, since FBLoginForm extends
// LoginForm. The forms are members reused from one request to the next, so the ids are read again
// before each send.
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
    Send(CmdEnum::GUEST_LOGIN, &loginForm_, ResultHandler::Bind<&HttpManager::OnGuestLogin>(this));
}

void HttpManager::ReqFbLogin() {
    const PrefsManager& prefs = PrefsManager::Instance();
    FillDeviceFields(fbLoginForm_);
    fbLoginForm_.app_version = net::kVersionCode;
    fbLoginForm_.facebook_id = prefs.FBId();
    fbLoginForm_.facebook_user_token = prefs.FBUserToken();
    fbLoginForm_.nick_name = prefs.FBName();
    fbLoginForm_.avatar = prefs.FBPicture();
    Send(CmdEnum::FB_LOGIN, &fbLoginForm_, ResultHandler::Bind<&HttpManager::OnFbLogin>(this));
}

void HttpManager::ReqUserProfile() {
    Send(CmdEnum::PROFILE, nullptr, ResultHandler::Bind<&HttpManager::OnUserProfile>(this));
}

void HttpManager::ReqGetMapInfo() {
    gameInitForm_.map_id = kGameInitMapId;
    Send(CmdEnum::GAME_INIT, &gameInitForm_, ResultHandler::Bind<&HttpManager::OnGetMapInfo>(this));
}

bool HttpManager::OnGuestLogin(std::string_view text) {
    return OnLogin(text, false);
}

bool HttpManager::OnFbLogin(std::string_view text) {
    return OnLogin(text, true);
}

bool HttpManager::OnLogin(std::string_view text, bool facebook) {
    net::Login answer;
    if (!net::ParseText(text, answer)) return false;
    PrefsManager& prefs = PrefsManager::Instance();
    prefs.SetUserId(answer.data.user_id);
    prefs.SetToken(answer.data.token);
    // Signed in or not, as the player's menu tells it (a sign-in may come without a picture).
    prefs.SetIsFBSignedIn(facebook);
    HostCallUtil::Instance().LoginByAntiSpamSdk();
    DispatchEvent(EventType::LOGIN);
    return true;
}

bool HttpManager::OnUserProfile(std::string_view text) {
    net::UserProfile answer;
    if (!net::ParseText(text, answer)) return false;

    userData_ = std::move(answer.data);
    PrefsManager& prefs = PrefsManager::Instance();
    // Kept on the device when the answer carries a configuration at all (the record holds
    // defaults either way).
    hasAppConfig_ = prefs.SetAdConfig(text);
    if (!hasAppConfig_ && !prefs.AdConfig().empty()) {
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
    // The town is back: a later failure starts again at the shortest pause, and a retry still
    // waiting (this answer came from another reload) is not needed any more.
    CancelGameInitRetry();
    if (links_.freshMap) links_.freshMap(answer.data);
    return true;
}

}  // namespace client
