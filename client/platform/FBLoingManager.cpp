/*
 * Runs a Facebook sign-in as a chain of SDK callbacks: permission request, result check, profile
 * query, then the server login. The account id and token are stored before the profile is asked
 * for, and a missing or unreadable profile does not stop the login. An attempt counter ties the
 * sign-in answers to the request that started them, while a separate flag blocks a second sign-in
 * until the first ends. After the server login, temporary listeners on the HTTP manager decide
 * whether a different town has to be loaded. The same SDK also serves Facebook link shares.
 */
#include "client/platform/FBLoingManager.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

#include "bridge/SocialLoginSdk.h"
#include "client/app/core/Debug.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/util/Constant.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "engine/app/App.h"
#include "engine/time/GameClock.h"

namespace client {

namespace {

constexpr float kToastSeconds = 1.5f;

void ReportResult(WayType way) {
    HostCallUtil::Instance().ReportEvent(Category::Login, EventName::tm_facebook_login_result,
                                         ReportEventType::value, way);
}

void Toast(std::string_view text) {
    PopMessageUtil::Instance().ShowSimpleItem(std::string(text), PopMessageUtil::POPTYPE::normal,
                                              kToastSeconds);
}

// A member as text: a provider may send an id as a number.
std::string TextOf(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // Unsigned goes first because is_number_integer() also accepts unsigned values, and an id
    // above the int64_t range would come out wrong there. Null, booleans, fractions and nested
    // values give "", the same as a missing key.
    if (it->is_number_unsigned()) return std::to_string(it->get<uint64_t>());
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    return {};
}

bool IsWebAddress(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://");
}

}  // namespace

void FBLoingManager::SetSdk(host::SocialLoginSdk* sdk) {
    sdk_ = sdk;
    ++attempt_;  // answers of the previous SDK are dropped
    // The dropped answer can no longer clear this flag, so without the reset every later sign-in
    // would be ignored.
    loggingIn_ = false;
    StopWaitingForLogin();
    if (sdk == nullptr) {
        HostCallUtil::Instance().SetFacebookShare({});
        return;
    }
    HostCallUtil::Instance().SetFacebookShare(
        [this](std::string_view link, std::string_view title, std::function<void(bool)> done) {
            // Reads the member when the share runs, not the pointer passed at installation.
            if (sdk_ == nullptr) {
                Toast(Constant::SHARE_FAIL);
                return;
            }
            // Only a share that went through calls back; either way the player is told.
            sdk_->ShareLink(link, title, "", "", [done = std::move(done)](bool shared) {
                Toast(shared ? Constant::SHARE_SUCCESS : Constant::SHARE_FAIL);
                if (shared && done) done(true);
            });
        });
}

void FBLoingManager::InitFB() {
    if (sdk_ == nullptr) {
        Debug::LogWarning("FBLoingManager: no social-login SDK in this build");
        return;
    }
    if (sdk_->IsInitialized()) {
        sdk_->ActivateApp();
        return;
    }
    sdk_->Initialize([this] { InitCallback(); }, &FBLoingManager::OnHideUnity);
}

void FBLoingManager::InitCallback() {
    // The completion callback carries no outcome, so the SDK is asked again; it may also have been
    // cleared since the start.
    if (sdk_ != nullptr && sdk_->IsInitialized()) {
        sdk_->ActivateApp();
        return;
    }
    Toast(Constant::FB_INIT_FAIL);
}

void FBLoingManager::OnHideUnity(bool shown) {
    // Hidden sets the time scale to 0, shown sets it to 1; without a current App nothing changes.
    if (engine::App* app = engine::App::Current()) app->Clock().SetTimeScale(shown ? 1.0f : 0.0f);
}

void FBLoingManager::ReqFbLogin() {
    if (loggingIn_) {
        Debug::Log("FBLoingManager: a sign-in is already under way");
        return;
    }
    if (sdk_ == nullptr) {
        Debug::LogWarning("FBLoingManager: no social-login SDK; the sign-in cannot start");
        Fail(Constant::LOGIN_FAIL);
        return;
    }
    loggingIn_ = true;
    // With one SDK set the counter is 1 and the first sign-in takes 2. Setting an SDK again makes
    // it 3, so an answer still carrying 2 is ignored.
    const uint64_t attempt = ++attempt_;
    sdk_->LogInWithReadPermissions({"public_profile", "email"},
                                   [this, attempt](std::string_view raw) {
                                       if (attempt == attempt_) OnLoginResult(raw);
                                   });
}

// The shared end of failed sign-ins. Clearing the flag lets the player try again; a cancelled
// sign-in does not come through here, so it is neither reported nor announced.
void FBLoingManager::Fail(std::string_view toast) {
    loggingIn_ = false;
    ReportResult(WayType::LoginFailed);
    Toast(toast);
}

void FBLoingManager::OnLoginResult(std::string_view raw) {
    if (raw.empty()) {
        Fail(Constant::LOGIN_FAIL);
        return;
    }
    // With exceptions off, malformed text yields a discarded value, which the object check rejects
    // along with arrays and bare values.
    const nlohmann::json result = nlohmann::json::parse(raw, nullptr, false);
    if (!result.is_object()) {
        Debug::LogWarning("FBLoingManager: the sign-in result does not read as JSON");
        Fail(Constant::LOGIN_FAIL);
        return;
    }
    const std::string error = TextOf(result, "error");
    if (!error.empty()) {
        Fail(error);
        return;
    }
    // No null check is needed: SetSdk changes attempt_, so the callback's comparison keeps this
    // from running after the SDK is cleared.
    Debug::Log("FBLoingManager: the SDK reports logged in: {}", sdk_->IsLoggedIn());
    if (!sdk_->IsLoggedIn()) {
        loggingIn_ = false;  // the player cancelled
        return;
    }
    std::string id = TextOf(result, "user_id");
    std::string token = TextOf(result, "access_token");
    if (id.empty() || token.empty()) {
        // Half an answer links nothing: the stored login stays as it was.
        Debug::LogWarning("FBLoingManager: the sign-in result lacks {}",
                          id.empty() ? "the user id" : "the access token");
        Fail(Constant::LOGIN_FAIL);
        return;
    }
    PrefsManager& prefs = PrefsManager::Instance();
    prefs.SetFBId(std::move(id));
    prefs.SetFBUserToken(std::move(token));
    // Copied, not incremented, since the profile belongs to the same sign-in; loggingIn_ stays
    // true while it is awaited.
    const uint64_t attempt = attempt_;
    sdk_->GraphRequest(kProfileQuery, "GET", [this, attempt](std::string_view answer) {
        if (attempt == attempt_) OnGraphAnswer(answer);
    });
}

void FBLoingManager::OnGraphAnswer(std::string_view raw) {
    const nlohmann::json me =
        raw.empty() ? nlohmann::json() : nlohmann::json::parse(raw, nullptr, false);
    PrefsManager& prefs = PrefsManager::Instance();
    HttpManager& http = HttpManager::Instance();
    net::UserData* user = http.UserData();
    if (!me.is_object()) {
        Debug::LogWarning("FBLoingManager: no profile came with the sign-in; signing in without");
    } else {
        if (std::string name = TextOf(me, "name"); !name.empty()) {
            // Copy before the move below, or the profile would receive an emptied string. The user
            // record may not exist yet; the stored name is written regardless.
            if (user != nullptr) user->profile.nick_name = name;
            prefs.SetFBName(std::move(name));
        }
        if (std::string email = TextOf(me, "email"); !email.empty())
            prefs.SetFBEmail(std::move(email));
        // The address sits at picture.data.url. Each level is checked, and the pointer refers into
        // `me`, so it is valid only within this call.
        const nlohmann::json* data = nullptr;
        if (const auto p = me.find("picture"); p != me.end() && p->is_object())
            if (const auto d = p->find("data"); d != p->end() && d->is_object()) data = &*d;
        if (data != nullptr) {
            std::string url = TextOf(*data, "url");
            if (IsWebAddress(url)) {
                if (user != nullptr) user->profile.avatar = url;
                prefs.SetFBPicture(std::move(url));
                // Sent after both copies of the address are written, so listeners read the new
                // one.
                http.DispatchEvent(EventType::UPDATE_HEAD_ICON);
            } else {
                Debug::LogWarning(
                    "FBLoingManager: the profile picture is not a web address; "
                    "keeping the avatar");
            }
        }
    }
    SendFbLogin();
    loggingIn_ = false;
    // Reports the outcome on the SDK's side, without checking the server's answer.
    ReportResult(WayType::LoginSuccess);
}

void FBLoingManager::SendFbLogin() {
    HttpManager& http = HttpManager::Instance();
    // Must be read before the request goes out, as OnLogin compares against it.
    userIdBefore_ = PrefsManager::Instance().UserId();
    // Linked from inside a town: an account already bound to another town brings that town.
    if (http.UserData() != nullptr && !waitingForLogin_) {
        // Registered before the request so its answer cannot be missed; the waiting flag prevents
        // a second pair of listeners.
        http.AddEventListener(EventType::LOGIN,
                              EventListener::Bind<&FBLoingManager::OnLogin>(this));
        http.AddEventListener(EventType::SERVER_RETURN,
                              EventListener::Bind<&FBLoingManager::OnServerReturn>(this));
        waitingForLogin_ = true;
    }
    http.ReqFbLogin();
}

void FBLoingManager::OnLogin(const BaseEvent&) {
    StopWaitingForLogin();
    HttpManager& http = HttpManager::Instance();
    // If the id was 7 and is still 7, the town is kept; if it became 12, profile and map are
    // requested anew.
    if (PrefsManager::Instance().UserId() == userIdBefore_ || http.UserData() == nullptr) return;
    Debug::Log("FBLoingManager: the account belongs to another town; loading it");
    http.ReqUserProfile();
    http.ReqGetMapInfo();
}

void FBLoingManager::OnServerReturn(const BaseEvent& e) {
    // A refused or lost FB_LOGIN brings no LOGIN: the town stays as it is.
    const auto* answer = e.EventObj().As<net::ServerReturn>();
    // Answers to other commands keep the wait going, and a successful FB_LOGIN leaves it for LOGIN
    // to end.
    if (answer != nullptr && answer->cmdEnum == net::CmdEnum::FB_LOGIN && !answer->isSuccess)
        StopWaitingForLogin();
}

void FBLoingManager::StopWaitingForLogin() {
    // Makes repeated calls harmless. The listeners call this while their own event is being
    // dispatched, so removal has to work at that moment.
    if (!waitingForLogin_) return;
    waitingForLogin_ = false;
    HttpManager& http = HttpManager::Instance();
    http.RemoveEventListener(EventType::LOGIN, EventListener::Bind<&FBLoingManager::OnLogin>(this));
    http.RemoveEventListener(EventType::SERVER_RETURN,
                             EventListener::Bind<&FBLoingManager::OnServerReturn>(this));
}

}  // namespace client
