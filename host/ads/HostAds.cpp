/*
 * Shows the host's own ads in two independent slots, one full-screen and one native, and reports
 * to the game by callback. Show settles what can be settled at once and leaves the rest to
 * ShowFullScreen, Tick and CloseFullScreen, which share fullScreenName_ and secondsLeft_. A
 * non-empty name marks its slot as taken. Messages to the game go through Post, so the game is not
 * called back from inside its own call; this needs a running App.
 */
#include "host/ads/HostAds.h"

#include <cmath>
#include <utility>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/time/TimerService.h"

namespace host {

namespace {

constexpr uintptr_t kCountdownTimer = 1;
// Posted messages take keys 1000, 1001 and so on, apart from the countdown's key, so stopping the
// countdown leaves them pending.
constexpr uintptr_t kPostedKeys = 1000;

// Keeping the comma out matters: answers have the form "<name>,1", and a comma in the name would
// blur where it ends.
bool IsPlacementName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool IsFullScreenKind(std::string_view kind) {
    return kind == "splash_int" || kind == "game_int" || kind == "reward" || kind == "reward_admob";
}

}  // namespace

HostAds::HostAds(AdNetworkSettings settings, ToGame toGame)
    : settings_(settings), toGame_(std::move(toGame)) {}

// Timers hold callbacks that capture `this`, so they must not outlive the object.
HostAds::~HostAds() {
    if (engine::App* app = engine::App::Current()) app->Timers().ClearOwner(this);
}

void HostAds::Post(float delay, std::function<void()> fn) {
    engine::App* app = engine::App::Current();
    if (app == nullptr) {
        engine::Log::Warn("host ads: no running app; an answer is lost");
        return;
    }
    app->Timers().Once({this, kPostedKeys + serial_++}, delay, std::move(fn), true);
}

// The text is put together now and owned by the callback, because `adName` may be gone when the
// timer fires.
void HostAds::Answer(const std::string& adName, bool completed) {
    Post(0, [this, text = adName + (completed ? ",1" : ",0")] {
        if (toGame_) toGame_("OnAdCallback", text);
    });
}

// False is returned only for a refused name. Other failures, an unknown kind included, return true
// and are told to the game as "<name>,0".
bool HostAds::Show(std::string_view adName, std::string_view adType) {
    if (!IsPlacementName(adName)) {
        engine::Log::Warn("host ads: refused a placement name that is not an identifier");
        return false;
    }
    const std::string name(adName);
    // The native card gets no answer when it appears, only when it cannot. It is shown in Instant
    // mode too and does not occupy the full-screen slot.
    if (adType == "result_native") {
        if (settings_.mode == AdsMode::Fail || !native_.Show(kNativeTemplate)) {
            Answer(name, false);
            return true;
        }
        nativeName_ = name;
        return true;
    }
    if (!IsFullScreenKind(adType)) {
        engine::Log::Warn("host ads: unknown ad kind for {}", name);
        Answer(name, false);
        return true;
    }
    if (!fullScreenName_.empty() || settings_.mode == AdsMode::Fail) {
        Answer(name, false);  // one full-screen ad at a time
        return true;
    }
    // Posts the loaded notice ahead of the answer, as with a real overlay, but leaves the slot
    // empty, so the next show is not turned away.
    if (settings_.mode == AdsMode::Instant) {
        AnnounceLoaded(name);
        Answer(name, true);
        return true;
    }
    ShowFullScreen(name);
    return true;
}

// A network shows a full-screen ad only once it has loaded, and says so first: the game may go on
// under it (the login panel enters the town as soon as the start-up ad is there).
void HostAds::AnnounceLoaded(const std::string& adName) {
    Post(0, [this, adName] {
        if (toGame_) toGame_("OnAdLoadSuccessCallback", adName);
    });
}

// The slot is claimed only once the overlay is up; after a failure it stays free for the next
// attempt.
void HostAds::ShowFullScreen(const std::string& adName) {
    if (!fullScreen_.Show(kFullScreenTemplate)) {
        Answer(adName, false);
        return;
    }
    fullScreenName_ = adName;
    AnnounceLoaded(adName);
    fullScreen_.OnClick("closeBtn", [this] { CloseFullScreen(); });
    // Rounds up, so 2.5 seconds count as 3. With 3, the direct Tick below shows "3", the timer
    // then shows "2" and "1", and its third call enables the close button.
    secondsLeft_ = static_cast<int>(std::ceil(settings_.interstitialSeconds));
    Tick();
    if (secondsLeft_ > 0) {
        if (engine::App* app = engine::App::Current())
            app->Timers().Every(
                {this, kCountdownTimer}, 1, [this] { Tick(); }, true);
    }
}

// Counts down and, at zero, lets the player close the ad.
void HostAds::Tick() {
    const bool done = secondsLeft_ <= 0;
    fullScreen_.SetText("countdownText", done ? "" : std::to_string(secondsLeft_));
    // Also hides the button on the first Tick, while seconds remain.
    if (engine::Node* close = fullScreen_.Find("closeBtn")) close->SetActive(done);
    if (done) {
        if (engine::App* app = engine::App::Current()) app->Timers().Clear({this, kCountdownTimer});
    }
    // Lowered after display, so the first Tick shows the full count.
    --secondsLeft_;
}

// The empty-name test makes a repeated click harmless: one ad gives one answer. The exchange frees
// the slot while passing the name on, so the game can show another ad from its callback.
void HostAds::CloseFullScreen() {
    if (fullScreenName_.empty()) return;
    fullScreen_.Close();
    Answer(std::exchange(fullScreenName_, std::string()), true);
}

// Succeeds for a valid name even if no such ad is up. Both slots are checked, as one name may hold
// both. A loaded notice already posted still arrives.
bool HostAds::Hide(std::string_view adName) {
    if (!IsPlacementName(adName)) return false;
    if (nativeName_ == adName) {
        native_.Close();
        nativeName_.clear();
    }
    if (fullScreenName_ == adName) {
        // Taken down by the game itself: no answer is due.
        if (engine::App* app = engine::App::Current()) app->Timers().Clear({this, kCountdownTimer});
        fullScreen_.Close();
        fullScreenName_.clear();
    }
    return true;
}

// Leaves no state behind: Show does not ask whether a preload took place, and the kind is ignored.
bool HostAds::Preload(std::string_view adName, std::string_view /*adType*/) {
    if (!IsPlacementName(adName)) return false;
    if (settings_.mode == AdsMode::Fail) return true;  // no fill: nothing is announced
    const float delay = settings_.mode == AdsMode::Instant ? 0 : settings_.loadDelaySeconds;
    // The callback owns a copy of the name, since the view need not stay valid through the delay.
    Post(delay, [this, name = std::string(adName)] {
        if (toGame_) toGame_("OnAdLoadSuccessCallback", name);
    });
    return true;
}

}  // namespace host
