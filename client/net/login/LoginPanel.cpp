/*
 * Takes the player from the first screen into the game. A stored login asks for the profile as
 * soon as the panel shows; otherwise a button starts a login, and its LOGIN event asks for the
 * same profile. Once that is in, ShowSplashOrEnter picks the picture story, a splash advertisement
 * or a short wait. The timer and the advertisement events all end in EnterGame, where isHide lets
 * the first of them through. The hook that enters the town is shared by all panels and has to be
 * plugged in before then.
 */
#include "client/net/login/LoginPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "client/app/core/Timers.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/net/EveryNth.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/FBLoingManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/time/GameClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client {

namespace {

// The button numbers form a key together with the panel's address. OnHide removes a click binding
// by the same pair, so the values must differ from each other and be used alike in both places.
constexpr uintptr_t kGuestButton = 0;
constexpr uintptr_t kFacebookButton = 1;

// The hook lives in a function-local static, so it exists from the first call on, whichever source
// makes it. The reference lets SetEnterGame replace it in place.
std::function<void()>& EnterGameHook() {
    static std::function<void()> hook;
    return hook;
}

void Report(EventName name) {
    HostCallUtil::Instance().ReportEvent(Category::Login, name, ReportEventType::tab,
                                         WayType::None);
}

}  // namespace

void LoginPanel::SetEnterGame(std::function<void()> enterGame) {
    EnterGameHook() = std::move(enterGame);
}

void LoginPanel::EnterTown() {
    if (EnterGameHook()) EnterGameHook()();
}

void LoginPanel::OnAwake() {
    engine::Node* root = GetNode();
    login_ = engine::NodeRef(root->Find("login"));
    fbLoginBtn_ = engine::NodeRef(root->Find("login/fbLoginBtn"));
    guestLoginBtn_ = engine::NodeRef(root->Find("login/guestLoginBtn"));
    loading_ = engine::NodeRef(root->Find("loading"));
    processImg_ = engine::NodeRef(root->Find("loading/processImg"));
    processText_ = engine::NodeRef(root->Find("loading/processText"));

    const PrefsManager& prefs = PrefsManager::Instance();
    // Both halves of a stored login are needed: a user id without a token, or a token without an
    // id, brings the buttons.
    isShowLogin = prefs.UserId() == 0 || prefs.Token().empty();
    // Must follow the choice above, because it shows one of the two nodes and hides the other
    // according to isShowLogin.
    ShowState();
    RenderProcess();
}

void LoginPanel::ShowState() {
    if (engine::Node* login = login_.Get()) login->SetActive(isShowLogin);
    if (engine::Node* loading = loading_.Get()) loading->SetActive(!isShowLogin);
}

void LoginPanel::OnShow() {
    if (auto* b = fbLoginBtn_.GetComponent<engine::Button>())
        b->onClick.AddUnique({this, kFacebookButton}, [this] { OnFbLoginClick(); });
    if (auto* b = guestLoginBtn_.GetComponent<engine::Button>())
        b->onClick.AddUnique({this, kGuestButton}, [this] { OnGuestLoginClick(); });

    // The listeners are in place before the profile is requested at the end of this method, so its
    // answer cannot arrive unheard.
    HttpManager& http = HttpManager::Instance();
    http.AddEventListener(EventType::LOGIN, EventListener::Bind<&LoginPanel::OnLogin>(this));
    http.AddEventListener(EventType::USER_PROFILE,
                          EventListener::Bind<&LoginPanel::OnUserProfile>(this));
    http.AddEventListener(EventType::SERVER_RETURN,
                          EventListener::Bind<&LoginPanel::OnServerReturn>(this));
    AdMananger& ads = AdMananger::Instance();
    ads.AddEventListener(EventType::AD_LOAD_SUCCESS,
                         EventListener::Bind<&LoginPanel::OnAdLoadSuccess>(this));
    ads.AddEventListener(EventType::AD_DISPLAY_FAIL,
                         EventListener::Bind<&LoginPanel::OnAdDisplayFail>(this));
    // Cleared at each showing, so that an advertisement event that comes before this showing's
    // profile does not enter the game.
    profileReceived_ = false;

    if (!isShowLogin) {
        // A stored login: straight to the profile.
        Report(PrefsManager::Instance().FBId().empty() ? EventName::tm_guest_login_skip
                                                       : EventName::tm_facebook_login_click);
        http.ReqUserProfile();
    }
}

void LoginPanel::OnHide() {
    if (auto* b = fbLoginBtn_.GetComponent<engine::Button>())
        b->onClick.Remove({this, kFacebookButton});
    if (auto* b = guestLoginBtn_.GetComponent<engine::Button>())
        b->onClick.Remove({this, kGuestButton});
    StopListening();
}

void LoginPanel::OnDestroy() {
    // A panel torn down while shown (the scene ends) must not stay on the dispatchers. Its
    // buttons are gone already and took their bindings with them.
    StopListening();
}

void LoginPanel::StopListening() {
    // The pending entry is cancelled along with the listeners. Left running, it would call into a
    // panel that is hidden or already destroyed.
    SetTimeout::Clear(Callback::Bind<&LoginPanel::EnterGame>(this));
    HttpManager& http = HttpManager::Instance();
    http.RemoveEventListener(EventType::LOGIN, EventListener::Bind<&LoginPanel::OnLogin>(this));
    http.RemoveEventListener(EventType::USER_PROFILE,
                             EventListener::Bind<&LoginPanel::OnUserProfile>(this));
    http.RemoveEventListener(EventType::SERVER_RETURN,
                             EventListener::Bind<&LoginPanel::OnServerReturn>(this));
    AdMananger& ads = AdMananger::Instance();
    ads.RemoveEventListener(EventType::AD_LOAD_SUCCESS,
                            EventListener::Bind<&LoginPanel::OnAdLoadSuccess>(this));
    ads.RemoveEventListener(EventType::AD_DISPLAY_FAIL,
                            EventListener::Bind<&LoginPanel::OnAdDisplayFail>(this));
}

void LoginPanel::OnUpdate() {
    const engine::Node* loading = loading_.Get();
    if (loading == nullptr || !loading->ActiveSelf() || process >= 100) return;
    engine::App* app = engine::App::Current();
    if (app == nullptr) return;
    // The bar follows time alone and says nothing about how far the profile has got. With
    // kBarSeconds at 1, a quarter of a second gives 25, drawn as a fill of 0.25 and "25.0%"; a
    // long frame that takes the sum to 1.4 is cut to 100. The count stands still while the loading
    // node is inactive.
    deltaTime += app->Clock().DeltaTime();
    process = 100 * std::min(deltaTime / kBarSeconds, 1.0f);
    RenderProcess();
}

void LoginPanel::RenderProcess() {
    if (auto* img = processImg_.GetComponent<engine::Image>()) img->fillAmount = process / 100;
    if (auto* text = processText_.GetComponent<engine::Text>())
        text->text = fmt::format("{:.1f}%", process);
}

void LoginPanel::OnGuestLoginClick() {
    Report(EventName::tm_guest_login_skip);
    HttpManager::Instance().ReqGuestLogin();
}

void LoginPanel::OnFbLoginClick() {
    Report(EventName::tm_facebook_login_click);
    // Its FB_LOGIN answer raises LOGIN, which loads the profile as the guest login does.
    FBLoingManager::Instance().ReqFbLogin();
}

void LoginPanel::OnLogin(const BaseEvent&) {
    isShowLogin = false;
    ShowState();
    HttpManager::Instance().ReqUserProfile();
}

void LoginPanel::OnServerReturn(const BaseEvent& e) {
    const auto* answer = e.EventObj().As<net::ServerReturn>();
    // Answers to other commands and successful profiles are passed over; a profile that arrives is
    // handled by OnUserProfile.
    if (answer == nullptr || answer->cmdEnum != net::CmdEnum::PROFILE || answer->isSuccess) return;
    // The request layer forgets a login the server refused: offer the buttons again. A profile
    // that only failed to arrive keeps the stored login and the bar.
    if (!PrefsManager::Instance().Token().empty()) return;
    isShowLogin = true;
    ShowState();
}

void LoginPanel::OnUserProfile(const BaseEvent& e) {
    // USER_PROFILE also announces resource changes later on; the profile load carries the town.
    if (e.EventObj().As<const net::ConfigData*>() == nullptr) return;
    // ShowSplashOrEnter dereferences the user data without a check of its own, so this test has to
    // come first.
    if (HttpManager::Instance().UserData() == nullptr) return;
    profileReceived_ = true;
    ShowSplashOrEnter();
}

void LoginPanel::ShowSplashOrEnter() {
    const HttpManager& http = HttpManager::Instance();
    const net::UserData& user = *http.UserData();
    const net::SplashAdConfig& splash = user.app_config.splashAd;
    PrefsManager& prefs = PrefsManager::Instance();
    const int64_t now = CommonUtil::GetTimeStamp();
    // Both settings are turned into seconds to match the time stamp: 2 hours become 7200 and 30
    // minutes 1800. Widening to 64 bits before the multiplication keeps large settings from
    // overflowing.
    const int64_t showHourSeconds = int64_t{splash.show_hour} * 3600;
    const int64_t intervalSeconds = int64_t{splash.interval_minutes} * 60;

    if (user.profile.guide == 0) {
        // A player who never played: no advertisement; the picture story enters the game. Without
        // any configuration the default of one hour starts the clock of the first advertisement.
        prefs.SetFirstEnterGameTime(now + showHourSeconds);
        ModuleManager& modules = ModuleManager::Instance();
        // Hiding runs OnHide, which drops the listeners, so no later advertisement event can enter
        // the town behind the story.
        modules.Hide(ModuleType::LoginPanel);
        modules.Show(ModuleType::NewbieCartoonPanel, {}, false);
        // The story enters the town when it ends. One that cannot be shown (its template is
        // missing) must not leave the mayor in front of an empty screen.
        if (!modules.ModuleIsShow(ModuleType::NewbieCartoonPanel)) {
            engine::Log::Warn("LoginPanel: the picture story cannot be shown; entering the town");
            EnterTown();
        }
        return;
    }

    // All conditions must hold, and the comparisons are strict: with show_hour at 1, exactly 3600
    // seconds are not yet enough. The configuration is tested first, since the splash settings
    // mean nothing without it.
    const bool due = http.HasAppConfig() && splash.enable &&
                     now - prefs.FirstEnterGameTime() > showHourSeconds &&
                     now - prefs.SplashAdTimeInterval() > intervalSeconds &&
                     EveryNthPasses(splash.show_interval, prefs.SplashAdShowInterval());
    if (due) {
        // The count and the time are written before the advertisement is asked for, so the attempt
        // counts even when it fails at once and hides the panel inside ShowAd.
        prefs.SetSplashAdShowInterval(prefs.SplashAdShowInterval() + 1);
        prefs.SetSplashAdTimeInterval(now + intervalSeconds);
        AdMananger::Instance().ShowAd(AdName::Splash, AdType::splash_int, false, true,
                                      WayType::None);
        // The advertisement may have failed at once and entered the game already.
        if (isHide) return;
        // This timer is the way out when no advertisement event arrives. It must not start on a
        // hidden panel, since OnHide has cleared the timers by then and would not stop this one. A
        // negative load_timeout is raised to 0.
        SetTimeout::Start(Callback::Bind<&LoginPanel::EnterGame>(this),
                          static_cast<float>(std::max(splash.load_timeout, 0)));
        return;
    }
    SetTimeout::Start(Callback::Bind<&LoginPanel::EnterGame>(this), kEnterDelay);
}

void LoginPanel::OnAdLoadSuccess(const BaseEvent&) {
    if (profileReceived_) EnterGame();
}

// The event is raised for other placements too, so the name in its payload is compared; a failed
// reward video does not end the wait for the splash.
void LoginPanel::OnAdDisplayFail(const BaseEvent& e) {
    if (profileReceived_ && e.EventObj().AsText() == EnumName(AdName::Splash)) EnterGame();
}

// The timer, a loaded advertisement and a failed one can each lead here. The first hides the
// panel, and the test turns any later one away, so the game is entered once per showing.
void LoginPanel::EnterGame() {
    if (isHide) return;
    ModuleManager::Instance().Hide(ModuleType::LoginPanel);
    if (EnterGameHook()) EnterGameHook()();
}

}  // namespace client
