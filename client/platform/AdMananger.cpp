/*
 * Routes advertisements: rewarded videos go to the SDK, all other kinds to the host. ShowAd checks
 * the placement's gate, remembers what was asked for and starts the request; the outcome comes
 * back through the SDK handlers or OnAdCallback and is passed on as events. The SDK handlers do
 * not use the placement's name, so rewardAdName_, set by the last reward request, links an outcome
 * to its request. After a video closes the next one is loaded, and a failed load is tried again
 * after a delay.
 */
#include "client/platform/AdMananger.h"

#include <string>

#include "bridge/RewardedAdSdk.h"
#include "client/app/core/Debug.h"
#include "client/app/core/Timers.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/util/Constant.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "engine/core/Log.h"
#include "protocol/records/PlayerRecords.h"

namespace client {

namespace {

const host::BuildSettings& Settings() {
    return HostCallUtil::Instance().BuildSettings();
}

void ShowToast(std::string_view text) {
    PopMessageUtil::Instance().ShowSimpleItem(std::string(text), PopMessageUtil::POPTYPE::normal,
                                              1.5f);
}

// Every-N-th rule of the server's intervals: -1 every time, N > 0 on whole multiples of N, 0
// never (the count has been raised before the test, so it is never 0 here).
bool IsIntervalDue(int32_t count, int32_t interval) {
    // Zero must be caught before the division, where it would be undefined. With an interval of 3,
    // counts 1 and 2 fail and 3 passes; with -1 the remainder is 0 for any count.
    if (interval == 0) return false;
    return count % interval == 0;
}

}  // namespace

AdMananger& AdMananger::Instance() {
    static AdMananger instance;
    return instance;
}

// The timers go first, so that no time-out or reload of an earlier request fires into the fresh
// state. The SDK pointer and the two hooks, userData_ and reqTaskAdTime_, are kept.
void AdMananger::Reset() {
    SetTimeout::Clear(Callback::Bind<&AdMananger::OnAdLoadTimeout>(this));
    SetTimeout::Clear(Callback::Bind<&AdMananger::Reload>(this));
    rewardAdName_ = AdName::Splash;
    adType_ = AdType::splash_int;
    wayType_ = WayType::LoginSuccess;
    isReloadReward_ = false;
    videoShowing_ = false;
    videoRewarded_ = false;
}

void AdMananger::Setup() {
    // Running without an SDK is allowed: the loads test the pointer themselves, and
    // IsRewardedAdReady answers false, which sends a reward request down the not-ready path.
    if (sdk_ == nullptr) {
        engine::Log::Warn("AdMananger: no rewarded-ad SDK; rewarded videos are never ready");
        return;
    }
    sdk_->Initialize(Settings().adSdkKey, [this] { OnSdkInitialized(); });
}

void AdMananger::OnSdkInitialized() {
    host::RewardedAdHandlers handlers;
    handlers.loaded = [this](std::string_view) { OnRewardedAdLoaded(); };
    handlers.loadFailed = [this](std::string_view, int code) { OnRewardedAdLoadFailed(code); };
    handlers.displayFailed = [this](std::string_view, int code) {
        OnRewardedAdDisplayFailed(code);
    };
    handlers.displayed = [this](std::string_view) { OnRewardedAdDisplayed(); };
    handlers.clicked = [this](std::string_view) { OnRewardedAdClicked(); };
    handlers.hidden = [this](std::string_view) { OnRewardedAdHidden(); };
    handlers.rewardReceived = [this](std::string_view) { OnRewardedAdReceivedReward(); };
    // The handlers are handed over before the first load, so that its result finds them in place.
    sdk_->SetRewardedAdHandlers(std::move(handlers));
    Load();
}

// Load and Reload ask for the same video; the flag is what sets them apart. A failure after Load
// is reported and told to the placement, while one after Reload is a quiet retry.
void AdMananger::Load() {
    isReloadReward_ = false;
    Report(AttrType::request);
    if (sdk_ != nullptr) sdk_->LoadRewardedAd(Settings().rewardedAdUnitId);
}

void AdMananger::Reload() {
    isReloadReward_ = true;
    if (sdk_ != nullptr) sdk_->LoadRewardedAd(Settings().rewardedAdUnitId);
}

bool AdMananger::IsRewardedAdReady() const {
    return sdk_ != nullptr && sdk_->IsRewardedAdReady(Settings().rewardedAdUnitId);
}

void AdMananger::Report(AttrType attr) {
    HostCallUtil::Instance().ReportEvent(Category::AdModule, EventName::ga_ad, ReportEventType::ad,
                                         attr, rewardAdName_, wayType_, Settings().adPlatform);
}

// Asking has a side effect: the two panel placements raise a stored count whether or not the
// answer is yes, so this must run once per request. Without user data their interval is 0 and the
// answer is no.
bool AdMananger::PassesGate(AdName adName) {
    const net::UserData* user = userData_ ? userData_() : nullptr;
    PrefsManager& prefs = PrefsManager::Instance();
    switch (adName) {
        case AdName::MainRewardBox:
            if (user != nullptr && user->box_list.status == 1) return true;
            ShowToast(Constant::BOX_NOT_GET_TIP);
            return false;
        case AdName::CloseNewBuildPanel: {
            // The count is raised and stored before the test: with 5 stored and an interval of 3,
            // this call makes it 6 and passes, and the next makes it 7 and does not.
            const int32_t count = prefs.CloseNewBuildCount() + 1;
            prefs.SetCloseNewBuildCount(count);
            const int32_t interval =
                user != nullptr ? user->app_config.game_int.quitnewbuildpage_int_ad_inerval : 0;
            return IsIntervalDue(count, interval);
        }
        case AdName::CLoseSlotResultPanel: {
            const int32_t count = prefs.CloseSlotResultCount() + 1;
            prefs.SetCloseSlotResultCount(count);
            const int32_t interval =
                user != nullptr ? user->app_config.game_int.closeslot_int_ad_inerval : 0;
            return IsIntervalDue(count, interval);
        }
        default:
            return true;
    }
}

void AdMananger::ShowAd(AdName adName, AdType adType, bool isShowLoading, bool isFullScreen,
                        WayType wayType) {
    // A refusal comes before any field is touched, so a request still under way keeps its name,
    // type and way.
    if (!PassesGate(adName)) return;
    adType_ = adType;
    wayType_ = wayType;
    bool shown = false;
    if (adType == AdType::reward) {
        rewardAdName_ = adName;
        if (IsRewardedAdReady()) {
            DispatchEvent(EventType::IS_AD_READY, true);
            sdk_->ShowRewardedAd(Settings().rewardedAdUnitId);
            shown = true;
        } else {
            OnAdLoadTimeout();
            // The not-ready path has just hidden the loading panel; showing it below would bring
            // it back over the game.
            isShowLoading = false;
        }
        Report(AttrType::request);
        SetTimeout::Start(Callback::Bind<&AdMananger::OnAdLoadTimeout>(this), kAdTimeout);
    } else {
        HostCallUtil::Instance().ShowAd(adName, adType);
        shown = true;
    }
    if (isFullScreen) {
        if (isShowLoading) ModuleManager::Instance().Show(ModuleType::LoadingPanel, true, false);
        // Music stops just when something was put on show. OnAdCallback and NotReadyStep start it
        // again.
        if (shown) SoundManager::Instance().StopMusic();
    }
}

void AdMananger::HideAd(AdName adName, AdType adType) {
    HostCallUtil::Instance().HideAd(adName, adType);
    DispatchEvent(EventType::HIDE_BANNER, adName);
}

void AdMananger::PreloadAd(AdName adName, AdType adType) {
    HostCallUtil::Instance().PreloadAd(adName, adType);
}

void AdMananger::OnAdLoadTimeout() {
    Debug::Log("AdLoadTimeout adName>>>{}", EnumName(rewardAdName_));
    ShowToast(Constant::AD_IS_NOT_READY);
    DispatchEvent(EventType::IS_AD_READY, false);
    Reload();
    NotReadyStep();
}

// The common end of a failed rewarded video: it undoes what ShowAd did to the music and the
// loading panel before it tells the placement.
void AdMananger::NotReadyStep() {
    SoundManager::Instance().PlayMusic();
    ModuleManager::Instance().Hide(ModuleType::LoadingPanel);
    DispatchEvent(EventType::AD_DISPLAY_FAIL, std::string(EnumName(rewardAdName_)));
}

void AdMananger::OnAdCallback(std::string_view adName, int result) {
    Debug::Log("OnAdCallback>>>>>> adName:{} result:{}", adName, result);
    // An outcome has arrived, so the time-out is cancelled first; otherwise it could report a
    // failure on top of it.
    SetTimeout::Clear(Callback::Bind<&AdMananger::OnAdLoadTimeout>(this));
    SoundManager::Instance().PlayMusic();
    ModuleManager::Instance().Hide(ModuleType::LoadingPanel);
    if (result != 0) {
        if (reqTaskAdTime_) reqTaskAdTime_();
        // A result other than 0 is a success. The optional task hook runs before the event, so it
        // has been called by the time listeners hear of the success.
        DispatchEvent(EventType::AD_DISPLAY_SUCCESS, std::string(adName));
    } else if (adType_ == AdType::reward) {
        // A failed reward is announced under rewardAdName_ and not under the name passed in; the
        // other kinds use that name.
        NotReadyStep();
    } else {
        DispatchEvent(EventType::AD_DISPLAY_FAIL, std::string(adName));
    }
}

void AdMananger::OnRewardedAdLoaded() {
    Debug::Log("Rewarded ad loaded rewardAdName >>> {}", EnumName(rewardAdName_));
    Report(AttrType::fill);
}

void AdMananger::OnRewardedAdLoadFailed(int errorCode) {
    Debug::Log("Rewarded ad failed to load with error code: {} rewardAdName>>>{}", errorCode,
               EnumName(rewardAdName_));
    if (!isReloadReward_) {
        OnAdCallback(EnumName(rewardAdName_), 0);
        Report(AttrType::fail);
    }
    // The retry is set up after either kind of failure. Reload raises the flag, so further
    // failures in the row stay silent until Load lowers it.
    SetTimeout::Start(Callback::Bind<&AdMananger::Reload>(this), kReloadDelay);
}

void AdMananger::OnRewardedAdDisplayFailed(int errorCode) {
    Debug::Log("Rewarded ad failed to display with error code: {} rewardAdName>>>{}", errorCode,
               EnumName(rewardAdName_));
    NotReadyStep();
    if (!isReloadReward_) Report(AttrType::fail);
}

void AdMananger::OnRewardedAdDisplayed() {
    Debug::Log("Rewarded ad displayed rewardAdName>>>{}", EnumName(rewardAdName_));
    // On a phone the game is suspended under a full-screen video, so the request's time-out
    // never runs out while one plays; here the game keeps running, so the wait ends now. The
    // outcome comes with the reward or the close.
    SetTimeout::Clear(Callback::Bind<&AdMananger::OnAdLoadTimeout>(this));
    // The two flags cover one video from display to close. OnRewardedAdHidden reads them to tell a
    // video that was cut short from one that paid out.
    videoShowing_ = true;
    videoRewarded_ = false;
    Report(AttrType::impression);
    Report(AttrType::show);
}

void AdMananger::OnRewardedAdClicked() {
    Debug::Log("Rewarded ad clicked rewardAdName>>>{}", EnumName(rewardAdName_));
    Report(AttrType::click);
}

void AdMananger::OnRewardedAdHidden() {
    Debug::Log("Rewarded ad dismissed rewardAdName>>>{}", EnumName(rewardAdName_));
    Report(AttrType::close);
    // Closed before the end: no reward, and the placement hears so at once.
    if (videoShowing_ && !videoRewarded_) NotReadyStep();
    videoShowing_ = false;
    // A shown video is used up, so the next one is requested straight away. Load rather than
    // Reload is called, so a failure of this request is reported again.
    Load();
}

void AdMananger::OnRewardedAdReceivedReward() {
    Debug::Log("Rewarded ad received reward");
    // Set before the outcome is passed on, so that the close of this video is not taken for an
    // early one and does not announce a failure after the reward.
    videoRewarded_ = true;
    OnAdCallback(EnumName(rewardAdName_), 1);
    Report(AttrType::finish);
}

}  // namespace client
