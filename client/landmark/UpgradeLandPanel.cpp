/*
 * Runs the tapping challenge on a one-second clock that first counts in and then measures the
 * tapping time. CountDownStep moves a try from one phase to the next, and `isStartClick` tells
 * which phase it is in, so OnTap counts only during the second. A try ends in StopClick, followed
 * by Win from OnTap or Lose from CountDownStep. After a loss, UPGRADE_LAND_REBORN resumes the try
 * with its taps kept, while CONTINUE_UPGRADE_LAND or the alert's OK starts a fresh one from
 * `info`.
 */
#include "client/landmark/UpgradeLandPanel.h"

#include <fmt/format.h>

#include "client/app/core/Timers.h"
#include "client/app/dialogs/AlertData.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/config/ConfigManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "client/rewards/PanelButtons.h"
#include "client/town/GameController.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/tables/LandConfig.h"

namespace client {

namespace {

constexpr float kPulseScaleUp = 1.1f;
constexpr float kPulseScaleDown = 0.9f;
constexpr float kPulseSeconds = 0.5f;
// A divisor applied on each update, so it must stay above 1 for the shake to die down.
constexpr float kShakeFade = 1.05f;
constexpr std::string_view kUsedUp = "Your chances for adding time have been used up.";

// Gives null both when the path is missing and when the node lacks the component, so one null
// check per widget covers both.
template <typename T>
T* WidgetOf(engine::Node* root, std::string_view path) {
    engine::Node* n = root != nullptr ? root->Find(path) : nullptr;
    return n != nullptr ? n->GetComponent<T>() : nullptr;
}

void SetText(engine::Text* text, std::string value) {
    if (text != nullptr) text->text = std::move(value);
}

const net::GameConstParamsConfig* Params() {
    const net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr ? &user->app_config.gameConstParamsConfig : nullptr;
}

}  // namespace

// Shared by the whole class and read at the start of each try, so a new step must be stored here
// before StartTry runs. ShowBar and OnTap also read `play_total` from it during the try.
net::OpenUpgradeLandPanelData UpgradeLandPanel::info;

void UpgradeLandPanel::OnAwake() {
    cmdEnum = net::CmdEnum::OPEN_UPGRADE_LAND_PANEL;
    engine::Node* root = GetNode();
    bg = engine::NodeRef(root->Find("bg"));
    bgPicture = engine::NodeRef(root->Find("bg/picture"));
    closeBtn = engine::NodeRef(root->Find("closeBtn"));
    clickGroup = engine::NodeRef(root->Find("clickGroup"));
    descText = WidgetOf<engine::Text>(root, "descText");
    incomeRateText = WidgetOf<engine::Text>(root, "goldLand/coinGroup/incomeRateText");
    cupIncomeRateText = WidgetOf<engine::Text>(root, "cup/cupGoldLand/coinGroup/cupIncomeRateText");
    addPercentText = WidgetOf<engine::Text>(root, "addPercentText");
    startCDText = WidgetOf<engine::Text>(root, "startCDText");
    cdText = WidgetOf<engine::Text>(root, "barBG/cdText");
    bar = WidgetOf<engine::Image>(root, "bar");
    if (!bg || !bgPicture || !closeBtn || !clickGroup || descText == nullptr ||
        incomeRateText == nullptr || cupIncomeRateText == nullptr || addPercentText == nullptr ||
        startCDText == nullptr || cdText == nullptr || bar == nullptr)
        engine::Log::Error("UpgradeLandPanel: the template misses a widget");
}

void UpgradeLandPanel::AddEventListener() {
    // The base class's part runs before the request is sent.
    AppModule::AddEventListener();
    HttpManager::Instance().ReqOpenUpgradeLandPanel();
}

void UpgradeLandPanel::OnShow() {
    // Needs `info` to hold the answer already, since the texts and the tap target come from it.
    StartTry();
    PanelButtons::Bind(bg.Get(), this, [this] { OnTap(); });
    PanelButtons::Bind(closeBtn.Get(), this,
                       [] { ModuleManager::Instance().Hide(ModuleType::UpgradeLandPanel); });
    Listen(true);
    HostCallUtil::Instance().ReportEvent(Category::Landmark_landlab, EventName::tm_landlab_pv,
                                         ReportEventType::pv, WayType::None);
    SoundManager::Instance().PlayMusic("labBGM");
}

void UpgradeLandPanel::OnHide() {
    // Both clocks are stopped before the state is reset; a step that still ran on a hidden panel
    // could reach Lose and open a dialog.
    SetInterval::Clear(Callback::Bind<&UpgradeLandPanel::CountDownStep>(this));
    SetTimeout::Clear(Callback::Bind<&UpgradeLandPanel::StopShake>(this));
    StopPulse();
    // Called directly because its timeout was just cleared; otherwise the picture could stay off
    // centre until the next shake ends.
    StopShake();
    isStartClick = false;
    playing_ = false;
    PanelButtons::Unbind(bg.Get(), this);
    PanelButtons::Unbind(closeBtn.Get(), this);
    Listen(false);
    // Its dialogs go with it: a continue bought for a closed challenge would buy nothing.
    ModuleManager& modules = ModuleManager::Instance();
    modules.Hide(ModuleType::UpgradeLandLosePanel);
    modules.Hide(ModuleType::UpgradeLandWinPanel);
    SoundManager::Instance().PlayMusic("BGM");
}

void UpgradeLandPanel::OnDestroy() {
    // Destroyed while shown (the scene went): its clocks must not outlive the challenge.
    SetInterval::Clear(Callback::Bind<&UpgradeLandPanel::CountDownStep>(this));
    // The pulse and the picture are left alone here, unlike in OnHide; only the clocks and the
    // global listeners are released.
    SetTimeout::Clear(Callback::Bind<&UpgradeLandPanel::StopShake>(this));
    Listen(false);
}

void UpgradeLandPanel::Listen(bool on) {
    // OnHide and OnDestroy may both call this with false; the second call does nothing.
    if (on == listening_) return;
    listening_ = on;
    EventDispatcher& global = GlobalDispatcher::Instance();
    if (on) {
        global.AddEventListener(EventType::UPGRADE_LAND_REBORN,
                                EventListener::Bind<&UpgradeLandPanel::OnReborn>(this));
        global.AddEventListener(EventType::CONTINUE_UPGRADE_LAND,
                                EventListener::Bind<&UpgradeLandPanel::OnContinue>(this));
    } else {
        global.RemoveEventListener(EventType::UPGRADE_LAND_REBORN,
                                   EventListener::Bind<&UpgradeLandPanel::OnReborn>(this));
        global.RemoveEventListener(EventType::CONTINUE_UPGRADE_LAND,
                                   EventListener::Bind<&UpgradeLandPanel::OnContinue>(this));
    }
}

bool UpgradeLandPanel::IsPlaying() const {
    return playing_;
}

// --- a try ---------------------------------------------------------------------------------

void UpgradeLandPanel::StartTry() {
    // The first step lowers this before showing it, so 6 gives "5", "4", "3", "2" and "Start", one
    // second apart, and tapping opens on the sixth step.
    cd = kCountIn;
    isStartClick = false;
    clickTimes = 0;
    isReborn = false;
    // Comes after the taps are zeroed, so the bar is drawn empty.
    ShowBar();
    const config::LandConfig* land = ConfigManager::Instance().LandConfigMap().Find(info.land_id);
    SetText(descText, fmt::format("GoldenLand No.{}\nElevating extra profit",
                                  land != nullptr ? land->golden_land_order : 0));
    // `percent` already includes the step's gain: with percent 50 and add_percent 20 the texts
    // read "+30%" and "20% More".
    const std::string current = fmt::format("+{}%", info.percent - info.add_percent);
    SetText(incomeRateText, current);
    SetText(cupIncomeRateText, current);
    SetText(cdText, "20S");
    SetText(addPercentText, fmt::format("{}% More", info.add_percent));
    SetText(startCDText, "");
    // Done before the check below, so the flag is up to date even for a step that is not played.
    WorkOutAllowReborn();
    if (info.play_total <= 0 || land == nullptr) {
        // Such a step could be won without a tap, or names no land: it is not played.
        engine::Log::Warn("UpgradeLandPanel: step of land {} asks for {} taps; not played",
                          info.land_id, info.play_total);
        SetInterval::Clear(Callback::Bind<&UpgradeLandPanel::CountDownStep>(this));
        playing_ = false;
        return;
    }
    playing_ = true;
    StartCountDown();
}

void UpgradeLandPanel::StartCountDown() {
    SetInterval::Start(Callback::Bind<&UpgradeLandPanel::CountDownStep>(this), 1.0f, true);
}

// One continue left of either kind is enough. Energy is not looked at here; the lose dialog checks
// it for its own button. Without parameters the limits are 0 and no continue is allowed.
void UpgradeLandPanel::WorkOutAllowReborn() {
    const net::GameConstParamsConfig* params = Params();
    const PrefsManager& prefs = PrefsManager::Instance();
    const int32_t adLimit = params != nullptr ? params->UPGRADE_LAND_REBORN_AD_COUNT.value : 0;
    const int32_t powerLimit =
        params != nullptr ? params->UPGRADE_LAND_REBORN_POWER_COUNT.value : 0;
    isAllowReborn = prefs.UpgradeLandRebornAdCount() < adLimit ||
                    prefs.UpgradeLandRebornPowerCount() < powerLimit;
}

// One tick of the clock, used by both phases. It lowers `cd`, shows it in the text of the current
// phase, and acts only when it reaches 0: the count-in then turns into tapping, and tapping turns
// into a loss.
void UpgradeLandPanel::CountDownStep() {
    cd -= 1;
    if (isStartClick) {
        SetText(cdText, fmt::format("{}S", cd));
    } else {
        SetText(startCDText, cd == 1 ? std::string("Start") : std::to_string(cd));
    }
    if (cd >= 1) return;
    if (isStartClick) {
        // The clock and the taps are stopped before the result is handled, so no further tick or
        // tap can end the same try again.
        StopClick();
        Lose();
        return;
    }
    isStartClick = true;
    // A continue gets the short time and no pulsing hint; StopClick ended the hint when the try
    // was lost.
    if (isReborn) {
        cd = kContinueSeconds;
    } else {
        cd = kTapSeconds;
        StartPulse();
    }
    SetText(startCDText, "");
    // Takes the first tick at once, so that no second passes with a stale number: 21 becomes "20S"
    // and a continue's 6 becomes "5S". It goes no deeper, because both values stay above 0 after
    // one tick.
    CountDownStep();
}

void UpgradeLandPanel::OnTap() {
    // Taps during the count-in, after the end of a try or on a step that is not played are
    // dropped.
    if (!isStartClick) return;
    // Reported on the first tap of a try only; a continue after at least one tap does not report
    // again, as the taps are kept.
    if (clickTimes == 0)
        HostCallUtil::Instance().ReportEvent(Category::Landmark_landlab,
                                             EventName::tm_landlab_upgrade, ReportEventType::tab,
                                             WayType::None);
    clickTimes += 1;
    SoundManager::Instance().PlaySound("labClick");
    ShowBar();
    enableShake = true;
    // The shake is switched off by this timeout, not by OnUpdate, which only moves the picture and
    // weakens the shake.
    SetTimeout::Start(Callback::Bind<&UpgradeLandPanel::StopShake>(this), kShakeStopSeconds, true);
    if (clickTimes >= info.play_total) {
        // Must precede Win: it closes the tapping phase, so a quick extra tap cannot send the
        // success request twice.
        StopClick();
        Win();
    }
}

void UpgradeLandPanel::ShowBar() {
    if (bar == nullptr) return;
    // 15 taps of 60 fill a quarter. The target is checked first to avoid dividing by zero, and the
    // cast keeps the division from rounding down to 0.
    bar->fillAmount =
        info.play_total > 0
            ? std::min(1.0f, static_cast<float>(clickTimes) / static_cast<float>(info.play_total))
            : 0.0f;
}

// Ends the running try but keeps `clickTimes`, which a continue builds on.
void UpgradeLandPanel::StopClick() {
    isStartClick = false;
    playing_ = false;
    SetInterval::Clear(Callback::Bind<&UpgradeLandPanel::CountDownStep>(this));
    StopPulse();
}

// Only reports and sends the request. The panel stays open, and the next try starts when
// CONTINUE_UPGRADE_LAND arrives.
void UpgradeLandPanel::Win() {
    HostCallUtil::Instance().ReportEvent(Category::Landmark_landlab,
                                         EventName::tm_landlab_upgrade_result,
                                         ReportEventType::value, WayType::LoginSuccess);
    HttpManager::Instance().ReqUpgradeLandSuccess();
}

void UpgradeLandPanel::Lose() {
    // The result report is the same as in Win; LoginFailed against LoginSuccess is what tells a
    // loss from a win.
    HostCallUtil::Instance().ReportEvent(Category::Landmark_landlab,
                                         EventName::tm_landlab_upgrade_result,
                                         ReportEventType::value, WayType::LoginFailed);
    // Worked out when the try started or was last continued, so a continue granted in between is
    // already counted.
    if (isAllowReborn) {
        ModuleManager::Instance().Show(ModuleType::UpgradeLandLosePanel);
        return;
    }
    AlertData alert;
    alert.msg = std::string(kUsedUp);
    alert.showCloseBtn = false;
    alert.okString = "Try again";
    alert.noString = "Give up";
    // Holds a reference to the node instead of `this`, because the alert may outlive the panel.
    // The panel is looked up again on OK, and nothing starts if it is gone or hidden.
    alert.onOK = [panel = GetNode()->Ref()] {
        engine::Node* node = panel.Get();
        auto* self = node != nullptr ? node->GetComponent<UpgradeLandPanel>() : nullptr;
        if (self != nullptr && !self->IsHide()) self->StartTry();
    };
    alert.onClose = [] { ModuleManager::Instance().Hide(ModuleType::UpgradeLandPanel); };
    ModuleManager::Instance().Show(ModuleType::AlertPanel, std::move(alert));
}

// Picks up the lost try: `clickTimes` and the bar are untouched, so 40 taps of 60 leave 20 to go.
// `isStartClick` is already false from StopClick, so the player gets a full count-in before the
// short tapping time.
void UpgradeLandPanel::OnReborn(const BaseEvent&) {
    isReborn = true;
    // The dialog raised its stored count before announcing the continue, so this tells whether the
    // next loss may offer another one.
    WorkOutAllowReborn();
    cd = kCountIn;
    SetText(cdText, "5S");
    playing_ = true;
    StartCountDown();
}

void UpgradeLandPanel::OnContinue(const BaseEvent&) {
    // Reads `info` again, so the try is for whichever step it holds by now.
    StartTry();
}

// --- the shake and the hint ----------------------------------------------------------------

void UpgradeLandPanel::StopShake() {
    // Also restores the full strength for the next shake, since OnUpdate wears it down, and puts
    // the picture back at its origin.
    enableShake = false;
    cameraShake = kCameraShake;
    if (engine::Node* picture = bgPicture.Get()) picture->SetPosition({0, 0});
}

void UpgradeLandPanel::OnUpdate() {
    engine::Node* picture = bgPicture.Get();
    if (!enableShake || picture == nullptr) return;
    // At strength 10 each draw lies from 0 up to 10, and taking off half centres the offset
    // between -5 and 5 on each axis.
    std::uniform_real_distribution<float> draw(0.0f, cameraShake);
    const float r1 = draw(random_);
    const float r2 = draw(random_);
    picture->SetPosition({r1 - cameraShake / 2, r2 - cameraShake / 2});
    // Weakens the shake per update, not per second: 10, then about 9.52, then 9.07. A higher frame
    // rate therefore fades it faster.
    cameraShake /= kShakeFade;
}

void UpgradeLandPanel::StartPulse() {
    engine::App* app = engine::App::Current();
    engine::Node* group = clickGroup.Get();
    if (app == nullptr || group == nullptr) return;
    // One round takes two seconds: half a second each to grow to 1.1, wait, shrink to 0.9 and
    // wait. It repeats without end, so StopPulse has to end it; the target set here is what lets
    // KillTweensOf find the sequence by its node.
    app->Tweens()
        .Sequence()
        .Append(app->Tweens().Scale(*group, kPulseScaleUp, kPulseSeconds))
        .AppendInterval(kPulseSeconds)
        .Append(app->Tweens().Scale(*group, kPulseScaleDown, kPulseSeconds))
        .AppendInterval(kPulseSeconds)
        .SetLoops(-1)
        .SetTarget(*group)
        .SetIgnoreTimeScale();
}

void UpgradeLandPanel::StopPulse() {
    engine::Node* group = clickGroup.Get();
    if (group == nullptr) return;
    if (engine::App* app = engine::App::Current()) app->Tweens().KillTweensOf(*group);
    // The tween may be cut off at any size between 0.9 and 1.1, so the normal scale is set by
    // hand, even when there is no app to ask.
    group->SetScale(1.0f);
}

}  // namespace client
