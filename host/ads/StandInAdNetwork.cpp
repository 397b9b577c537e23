/*
 * Simulates a rewarded-video ad network in-process: state_ goes from Idle through Loading and
 * Loaded to Showing and back to Idle, and the outcomes reach the game through handlers_. A load is
 * accepted only once Initialize has finished, and a show needs a loaded ad. Delays, the countdown
 * and the notices all run on the App's timers with this object as owner. A played video runs from
 * StartVideo through Tick to EarnReward, and CloseVideo ends it, early or not.
 */
#include "host/ads/StandInAdNetwork.h"

#include <cmath>
#include <utility>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/time/TimerService.h"

namespace host {

namespace {
// Lies above the fixed TimerId values, so a notice can't share a key with the init, load or
// countdown timer.
constexpr uintptr_t kNoticeKeys = 1000;  // posted notices use ids from here up
}

StandInAdNetwork::StandInAdNetwork(AdNetworkSettings settings, std::string adUnitId)
    : settings_(settings), adUnitId_(std::move(adUnitId)), random_(std::random_device{}()) {}

// Pending callbacks capture a raw `this`, so they must be cleared before the object goes.
StandInAdNetwork::~StandInAdNetwork() {
    if (engine::App* app = engine::App::Current()) app->Timers().ClearOwner(this);
}

bool StandInAdNetwork::IsValidSdkKey(std::string_view key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

void StandInAdNetwork::Post(TimerId id, float delay, std::function<void()> fn) {
    engine::App* app = engine::App::Current();
    if (app == nullptr) {
        engine::Log::Warn("rewarded ads: no running app; a notice is lost");
        return;
    }
    // Notices get keys 1000, 1001 and so on, so several can be pending at once; the other timers
    // keep their fixed id.
    const uintptr_t key = id == kNoticeTimer ? kNoticeKeys + noticeSerial_++ : id;
    app->Timers().Once({this, key}, delay, std::move(fn), true);
}

void StandInAdNetwork::Initialize(std::string_view sdkKey, std::function<void()> initialized) {
    // A repeated call is dropped together with its callback; only the first valid call's
    // `initialized` runs.
    if (initialized_ || initializing_) return;
    if (!IsValidSdkKey(sdkKey)) {
        engine::Log::Error(
            "rewarded ads: the SDK key is not valid (86 URL-safe characters); "
            "ads stay off");
        return;
    }
    initializing_ = true;
    Post(kInitTimer, 0, [this, done = std::move(initialized)] {
        initializing_ = false;
        // Set before done() runs, so that the callback can already load an ad.
        initialized_ = true;
        if (done) done();
    });
}

void StandInAdNetwork::SetRewardedAdHandlers(RewardedAdHandlers handlers) {
    handlers_ = std::move(handlers);
}

void StandInAdNetwork::LoadRewardedAd(std::string_view adUnitId) {
    // The notice passes adUnitId_, not the argument: the caller's view may be gone when the timer
    // fires.
    auto fail = [this](int code) {
        Post(kNoticeTimer, 0, [this, code] {
            if (handlers_.loadFailed) handlers_.loadFailed(adUnitId_, code);
        });
    };
    if (!initialized_) return fail(kNotInitialized);
    if (adUnitId != adUnitId_) {
        engine::Log::Warn("rewarded ads: unknown ad unit {}", adUnitId);
        return fail(kInvalidAdUnit);
    }
    if (state_ == State::Showing) {
        loadAfterShow_ = true;
        return;
    }
    // Already Loading or Loaded: the request is dropped without a notice of its own.
    if (state_ != State::Idle) return;
    state_ = State::Loading;
    const float delay = settings_.mode == AdsMode::Instant ? 0 : settings_.loadDelaySeconds;
    Post(kLoadTimer, delay, [this] { FinishLoad(); });
}

void StandInAdNetwork::FinishLoad() {
    bool filled = false;
    switch (settings_.mode) {
        case AdsMode::Instant:
            filled = true;
            break;
        case AdsMode::Fail:
            filled = false;
            break;
        case AdsMode::Normal:
            // The draw is spread over 0 to 1: with a fill rate of 0.8, 0.75 finds an ad and 0.85
            // does not. A rate of 0 never fills.
            filled = std::uniform_real_distribution<float>(0, 1)(random_) < settings_.fillRate;
            break;
    }
    // The state changes before the handler runs, so `loaded` may show the ad at once and
    // `loadFailed` may start another load.
    state_ = filled ? State::Loaded : State::Idle;
    if (filled) {
        if (handlers_.loaded) handlers_.loaded(adUnitId_);
    } else if (handlers_.loadFailed) {
        handlers_.loadFailed(adUnitId_, kNoFill);
    }
}

bool StandInAdNetwork::IsRewardedAdReady(std::string_view adUnitId) const {
    return adUnitId == adUnitId_ && state_ == State::Loaded;
}

void StandInAdNetwork::ShowRewardedAd(std::string_view adUnitId) {
    if (!IsRewardedAdReady(adUnitId)) {
        Post(kNoticeTimer, 0, [this] {
            if (handlers_.displayFailed) handlers_.displayFailed(adUnitId_, kNotReady);
        });
        return;
    }
    state_ = State::Showing;
    rewarded_ = false;
    loadAfterShow_ = false;
    if (settings_.mode == AdsMode::Instant) {
        Post(kNoticeTimer, 0, [this] {
            if (handlers_.displayed) handlers_.displayed(adUnitId_);
        });
        // EarnReward and CloseVideo act only while Showing, so the reward step has to come before
        // the close; each then posts its own notice.
        Post(kNoticeTimer, 0, [this] { EarnReward(); });
        Post(kNoticeTimer, 0, [this] { CloseVideo(); });
        return;
    }
    StartVideo();
}

void StandInAdNetwork::StartVideo() {
    if (!overlay_.Show(kOverlayTemplate)) {
        // The loaded ad is used up even though nothing was shown; the game must load again.
        state_ = State::Idle;
        Post(kNoticeTimer, 0, [this] {
            if (handlers_.displayFailed) handlers_.displayFailed(adUnitId_, kDisplayError);
        });
        return;
    }
    overlay_.OnClick("closeBtn", [this] { CloseVideo(); });
    overlay_.OnClick("video/ctaBtn", [this] {
        Post(kNoticeTimer, 0, [this] {
            if (handlers_.clicked) handlers_.clicked(adUnitId_);
        });
    });
    // Rounded up to whole ticks: 2.5 seconds count down from 3.
    secondsLeft_ = static_cast<int>(std::ceil(settings_.videoSeconds));
    ShowCountdown();
    Post(kNoticeTimer, 0, [this] {
        if (handlers_.displayed) handlers_.displayed(adUnitId_);
    });
    if (secondsLeft_ <= 0) {
        Post(kNoticeTimer, 0, [this] { EarnReward(); });
        return;
    }
    if (engine::App* app = engine::App::Current())
        app->Timers().Every(
            {this, kCountdownTimer}, 1, [this] { Tick(); }, true);
}

// The instant mode gets here through EarnReward with no overlay, hence the check.
void StandInAdNetwork::ShowCountdown() {
    if (!overlay_.IsShown()) return;
    overlay_.SetText("countdownText", secondsLeft_ > 0 ? std::to_string(secondsLeft_) : "");
    if (engine::Node* done = overlay_.Find("rewardText")) done->SetActive(secondsLeft_ <= 0);
}

// From 3, two ticks show 2 and 1; the third reaches 0, stops the timer and earns the reward.
void StandInAdNetwork::Tick() {
    if (--secondsLeft_ > 0) return ShowCountdown();
    if (engine::App* app = engine::App::Current()) app->Timers().Clear({this, kCountdownTimer});
    EarnReward();
}

void StandInAdNetwork::EarnReward() {
    // One reward per show, and none if the video was closed before a posted call ran.
    if (state_ != State::Showing || rewarded_) return;
    rewarded_ = true;
    secondsLeft_ = 0;
    ShowCountdown();
    Post(kNoticeTimer, 0, [this] {
        if (handlers_.rewardReceived) handlers_.rewardReceived(adUnitId_);
    });
}

void StandInAdNetwork::CloseVideo() {
    // Ignores a second close, such as another click before the overlay's node is gone.
    if (state_ != State::Showing) return;
    if (engine::App* app = engine::App::Current()) app->Timers().Clear({this, kCountdownTimer});
    overlay_.Close();
    state_ = State::Idle;
    Post(kNoticeTimer, 0, [this] {
        if (handlers_.hidden) handlers_.hidden(adUnitId_);
    });
    // Runs after state_ is Idle; while Showing, LoadRewardedAd would only set the flag again.
    if (std::exchange(loadAfterShow_, false)) LoadRewardedAd(adUnitId_);
}

}  // namespace host
