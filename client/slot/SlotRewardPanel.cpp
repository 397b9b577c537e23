/*
 * Shows a coin or energy win and gets it claimed. The take button, the auto-spin countdown and the
 * finished doubling video all lead to SlotController::ReqReceiveReward, which lets one claim per
 * spin through, so they need no lock among themselves. The panel does not close on the claim but
 * on SLOT_REWARD, in OnSlotReward. OnShow starts the timers, the glow and the listeners; OnHide
 * and OnDestroy end them through StopListening.
 */
#include "client/slot/SlotRewardPanel.h"

#include <string>

#include <fmt/format.h>

#include "client/app/core/Debug.h"
#include "client/app/core/Timers.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/app/util/FormatUtils.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "client/rewards/PanelButtons.h"
#include "client/slot/SlotController.h"
#include "engine/app/App.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client {

namespace {

// An energy win says so; the coin text is the one the game has always used for coins.
constexpr std::string_view kEnergyContent = "Congratulations!\nYou've won {0} energy. ";

void SetText(const engine::NodeRef& ref, std::string text) {
    if (engine::Node* n = ref.Get())
        if (auto* t = n->GetComponent<engine::Text>()) t->text = std::move(text);
}

}  // namespace

void SlotRewardPanel::OnAwake() {
    isDialog = true;
    engine::Node* base = BaseUI();
    // Returns an empty reference for a missing node after logging it, so the code below has to
    // test Get() before using one.
    auto find = [base](std::string_view path) {
        engine::Node* n = base != nullptr ? base->Find(path) : nullptr;
        if (n == nullptr) Debug::LogWarning("SlotRewardPanel: no node {}", path);
        return n != nullptr ? n->Ref() : engine::NodeRef{};
    };
    content = find("content");
    doubleBtn = find("doubleBtn");
    doubleText = find("doubleBtn/doubleText");
    getBtn = find("getBtn");
    getText = find("getBtn/getText");
    cdText = find("cdText");
    icon = find("icon");
    light = find("light");
}

void SlotRewardPanel::OnShow() {
    // The reward is copied out of the data passed to Show. Without one the panel still opens, on a
    // default record.
    const auto* info = data.As<net::SlotRewardInfo>();
    if (info == nullptr) Debug::LogWarning("SlotRewardPanel: shown without a reward");
    slotRewardInfo = info != nullptr ? *info : net::SlotRewardInfo{};
    SetText(cdText, "");
    // Only a win from auto spin claims itself; after a manual spin the panel waits for the player.
    // The countdown text stays blank until the first tick, one second in.
    if (slotRewardInfo.isAutoSpin) {
        cd = kAutoClaimSeconds;
        SetInterval::Start(Callback::Bind<&SlotRewardPanel::AutoClaimTick>(this), 1.0f, true);
    }

    // The take button unlocks after two seconds, its label fading in.
    takeEnabled_ = false;
    if (engine::Node* label = getText.Get()) {
        // A fade left from an earlier showing would raise the alpha again while the button is
        // still locked, so it is ended before the label is made transparent.
        if (engine::App* app = engine::App::Current()) app->Tweens().KillTweensOf(*label);
        engine::WriteAlpha(*label, 0);
    }
    SetTimeout::Start(Callback::Bind<&SlotRewardPanel::UnlockTake>(this), kTakeLockSeconds, true);

    multiple = SlotController::Instance().GetMultiple();
    if (engine::Node* button = doubleBtn.Get()) {
        // A multiple above 0 offers the doubling, 0 hides it, and a negative one leaves the button
        // as it was.
        if (multiple > 0) {
            button->SetActive(true);
            SetText(doubleText, fmt::format("x{}", multiple));
        } else if (multiple == 0) {
            button->SetActive(false);
        }
    }
    // Any type other than POWER is shown as coins, in both the picture and the text. The picture
    // name joins 5 or 3 with the stored skin id, so energy with skin 2 loads slotItem5_2; if that
    // fails the old picture stays.
    const bool energy = slotRewardInfo.reward_type == static_cast<int32_t>(SlotRewardType::POWER);
    if (engine::Node* n = icon.Get())
        if (auto* image = n->GetComponent<engine::Image>())
            if (auto path = CommonUtil::LoadImage(fmt::format(
                    "slotItem{}_{}", energy ? 5 : 3, PrefsManager::Instance().SlotBeforeSkinID())))
                image->picture = *path;
    if (engine::Node* glow = light.Get())
        if (engine::App* app = engine::App::Current()) {
            app->Tweens().KillTweensOf(*glow);
            app->Tweens()
                .Rotate(*glow, glow->Rotation() - 360, 8)
                .SetLoops(-1)
                .SetIgnoreTimeScale();
        }
    SetText(content,
            fmt::format(fmt::runtime(energy ? kEnergyContent : Constant::SLOT_REWARD_CONTENT),
                        FormatUtils::FormatNumber(slotRewardInfo.reward)));

    PanelButtons::Bind(doubleBtn.Get(), this, [this] { OnDouble(); });
    PanelButtons::Bind(getBtn.Get(), this, [this] { OnTake(); });
    HttpManager::Instance().AddEventListener(
        EventType::SLOT_REWARD, EventListener::Bind<&SlotRewardPanel::OnSlotReward>(this));
    AdMananger::Instance().AddEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&SlotRewardPanel::OnAdDisplaySuccess>(this));
    listening_ = true;

    AdMananger::Instance().ShowAd(AdName::SlotResultNative, AdType::result_native, false, false);
    HostCallUtil::Instance().ReportEvent(Category::SlotCoinpage, EventName::tm_pv,
                                         ReportEventType::pv, WayType::None);
    // Closes an alert still open, such as SlotPanel's question about stopping auto spin, which
    // then counts as unanswered.
    ModuleManager::Instance().Hide(ModuleType::AlertPanel);
}

void SlotRewardPanel::UnlockTake() {
    // Unlocked before the label and the app are looked at, so the button works even where the fade
    // cannot run.
    takeEnabled_ = true;
    engine::Node* label = getText.Get();
    engine::App* app = engine::App::Current();
    if (label != nullptr && app != nullptr)
        app->Tweens().Fade(*label, 1, kTakeFadeSeconds).SetIgnoreTimeScale();
}

// Only asks for the video. The doubled claim follows in OnAdDisplaySuccess, so a video that is not
// shown claims nothing.
void SlotRewardPanel::OnDouble() {
    HostCallUtil::Instance().ReportEvent(Category::SlotCoinpage, EventName::tm_slot_morecoin_click,
                                         ReportEventType::tab, WayType::None);
    AdMananger::Instance().ShowAd(AdName::SlotMultipleReward, AdType::reward, true, true);
}

void SlotRewardPanel::OnTake() {
    // Early taps are dropped, not remembered. The countdown and the video claim without regard to
    // this lock.
    if (!takeEnabled_) return;
    SlotController::Instance().ReqReceiveReward(0);
}

void SlotRewardPanel::AutoClaimTick() {
    // Counts down before showing: from 3 the text reads 2s, 1s, 0s, and the claim goes out with
    // 0s. The interval is cleared first, so the countdown claims once and never goes below 0.
    cd -= 1;
    SetText(cdText, fmt::format("{}s", cd));
    if (cd > 0) return;
    SetInterval::Clear(Callback::Bind<&SlotRewardPanel::AutoClaimTick>(this));
    SlotController::Instance().ReqReceiveReward(0);
}

void SlotRewardPanel::OnAdDisplaySuccess(const BaseEvent& e) {
    // SlotPanel listens to the same event for its own video, so the name has to match. The 1 asks
    // for the doubled reward, where the other two ways pass 0.
    if (e.EventObj().AsText() == EnumName(AdName::SlotMultipleReward))
        SlotController::Instance().ReqReceiveReward(1);
}

void SlotRewardPanel::OnSlotReward(const BaseEvent&) {
    // SlotPanel receives the same event and moves its auto spin on, so the reward must not be
    // counted or applied here.
    ModuleManager::Instance().Hide(ModuleType::SlotRewardPanel);
}

void SlotRewardPanel::OnHide() {
    PanelButtons::Unbind(doubleBtn.Get(), this);
    PanelButtons::Unbind(getBtn.Get(), this);
    StopListening();
    // Takes down the ad that OnShow put up before asking for the closing one, whichever way the
    // win was claimed.
    AdMananger& ads = AdMananger::Instance();
    ads.HideAd(AdName::SlotResultNative, AdType::result_native);
    ads.ShowAd(AdName::CLoseSlotResultPanel, AdType::game_int, true, true);
}

void SlotRewardPanel::OnDestroy() {
    StopListening();
}

void SlotRewardPanel::StopListening() {
    // The glow turns in an endless loop that nothing else stops. It and the timers are ended
    // before the listening_ test, so a second call from OnDestroy is harmless and removes no
    // listener twice.
    if (engine::Node* glow = light.Get())
        if (engine::App* app = engine::App::Current()) app->Tweens().KillTweensOf(*glow);
    SetInterval::Clear(Callback::Bind<&SlotRewardPanel::AutoClaimTick>(this));
    SetTimeout::Clear(Callback::Bind<&SlotRewardPanel::UnlockTake>(this));
    if (!listening_) return;
    listening_ = false;
    HttpManager::Instance().RemoveEventListener(
        EventType::SLOT_REWARD, EventListener::Bind<&SlotRewardPanel::OnSlotReward>(this));
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&SlotRewardPanel::OnAdDisplaySuccess>(this));
}

}  // namespace client
