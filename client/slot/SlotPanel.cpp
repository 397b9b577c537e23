/*
 * Drives the slot screen through events and timers. OnSpin or StartAutoSpin asks SlotController
 * for a spin, OnSlotSubmit hands the answer to the reels, OnRotateOver counts them to rest and
 * Settle gives the result back to the controller. SLOT_REWARD then ends the round in OnSlotReward,
 * which starts the next auto spin or finishes the run. isStart blocks a second spin while one is
 * under way, and curAutoSpinCount holds the spins left, the current one included. What OnShow
 * binds and listens to has to be undone by OnHide and StopListening.
 */
#include "client/slot/SlotPanel.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <fmt/format.h>

#include "client/app/core/Debug.h"
#include "client/app/core/Timers.h"
#include "client/app/dialogs/AlertData.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundName.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/app/util/NodeUtil.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/slot/SlotController.h"
#include "client/slot/SlotRotateComponent.h"
#include "client/town/GameController.h"
#include "engine/app/App.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client {

namespace {

// A missing node is logged and gives an empty reference, so a changed layout costs one widget and
// not the whole panel. The helpers below and the handlers test Get() before they use a node.
engine::NodeRef RefAt(engine::Node* root, std::string_view path) {
    engine::Node* n = root != nullptr ? root->Find(path) : nullptr;
    if (n == nullptr) Debug::LogWarning("SlotPanel: no node {}", path);
    return n != nullptr ? n->Ref() : engine::NodeRef{};
}

void SetText(const engine::NodeRef& ref, std::string text) {
    if (engine::Node* n = ref.Get())
        if (auto* t = n->GetComponent<engine::Text>()) t->text = std::move(text);
}

void SetShown(const engine::NodeRef& ref, bool shown) {
    if (engine::Node* n = ref.Get()) n->SetActive(shown);
}

// Points into HttpManager's own user record and is null while there is none. Callers fetch it
// again at each use, and the energy checks treat null as zero energy.
const net::Profile* Player() {
    const net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr ? &user->profile : nullptr;
}

const net::GameConstParamsConfig* GameConsts() {
    const net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr ? &user->app_config.gameConstParamsConfig : nullptr;
}

void Report(EventName name, ReportEventType type, const ReportValue& value = {}) {
    HostCallUtil::Instance().ReportEvent(Category::Slotpage, name, type, WayType::None, {}, value);
}

}  // namespace

// Gives null for an index outside 0..2, a reel node that was not found or a node without the
// component, so the loops over the reels test the result.
SlotRotateComponent* SlotPanel::Reel(int32_t i) const {
    if (i < 0 || i >= kReelCount) return nullptr;
    engine::Node* n = reels_[static_cast<size_t>(i)].Get();
    return n != nullptr ? n->GetComponent<SlotRotateComponent>() : nullptr;
}

void SlotPanel::OnAwake() {
    engine::Node* root = GetNode();
    engine::Node* base = BaseUI();
    // The layout numbers the reels from 1: reel 0 is found at Image/rotateGroup1, reel 2 at
    // Image/rotateGroup3.
    for (int32_t i = 0; i < kReelCount; ++i)
        reels_[static_cast<size_t>(i)] = RefAt(base, fmt::format("Image/rotateGroup{}", i + 1));
    closeBtn = RefAt(base, "closeBtn");
    spinBtn = RefAt(base, "spinBtnGroup/spinBtn");
    autoBtn = RefAt(base, "spinBtnGroup/autoBtn");
    autoText = RefAt(base, "spinBtnGroup/autoBtn/autoText");
    powerImg = RefAt(base, "rotateBGGroup/bar/powerImg");
    powerText = RefAt(base, "rotateBGGroup/bar/powerGroup/powerText");
    cdText = RefAt(base, "rotateBGGroup/bar/cdText");
    watchBtn = RefAt(base, "rotateBGGroup/watchBtn");
    autoSpinChooseGroup = RefAt(root, "autoSpinChooseGroup");
    getShieldGroup = RefAt(root, "getShieldGroup");
    light = RefAt(root, "getShieldGroup/light");
    shieldItem = RefAt(root, "getShieldGroup/shieldItem");
    // The options are the children of the group's first child, kept in child order. LabelOptions
    // labels them by that position while OnOption goes by the number in the name, so the first
    // child has to be named autoBtn1, the second autoBtn2 and so on.
    if (engine::Node* choose = autoSpinChooseGroup.Get(); choose && choose->ChildCount() > 0) {
        engine::Node* options = choose->Child(0);
        for (size_t i = 0; i < options->ChildCount(); ++i)
            autoBtns.push_back(options->Child(i)->Ref());
    }
}

void SlotPanel::LabelOptions() {
    const net::GameConstParamsConfig* consts = GameConsts();
    const size_t counts = consts != nullptr ? consts->AUTO_SPIN_COUNT.size() : 0;
    if (counts > autoBtns.size())
        Debug::LogWarning("SlotPanel: {} auto-spin options, room for {}", counts, autoBtns.size());
    // Options beyond the configured counts are hidden: with 3 counts and 5 buttons the last two
    // disappear. Without the game constants all of them are hidden, and consts is not read because
    // i >= counts skips first.
    for (size_t i = 0; i < autoBtns.size(); ++i) {
        engine::Node* option = autoBtns[i].Get();
        if (option == nullptr) continue;
        option->SetActive(i < counts);
        if (i >= counts || option->ChildCount() == 0) continue;
        // A count of -1 means as many spins as there is energy; OnOption turns it into a number
        // when the option is tapped.
        const int32_t n = consts->AUTO_SPIN_COUNT[i].value;
        if (auto* label = option->Child(0)->GetComponent<engine::Text>())
            label->text = n == -1 ? "ALL Energy" : fmt::format("{} Times", n);
    }
}

// A panel can be shown again after being hidden in the middle of a spin, so the flags, the reel
// count and the auto-spin button are reset before anything is bound.
void SlotPanel::OnShow() {
    isStart = false;
    overCount = 0;
    SetShown(getShieldGroup, false);
    isAutoSpin = false;
    StopAutoSpin();
    SetShown(autoSpinChooseGroup, false);
    SetText(cdText, "");
    LabelOptions();
    for (int32_t i = 0; i < kReelCount; ++i)
        if (SlotRotateComponent* reel = Reel(i)) reel->ResetList();
    UpdatePower();
    // Without the game constants the level needed falls to 0, so the auto button is shown for any
    // build level of 0 or more.
    const net::GameConstParamsConfig* consts = GameConsts();
    const int32_t autoLevel = consts != nullptr ? consts->AUTO_SLOT.value : 0;
    SetShown(autoBtn, GameController::Instance().GetMaxBuildLevel() >= autoLevel);

    // The panel itself is the owner that OnHide passes to Unbind. A button bound here also has to
    // be in the list there.
    PanelButtons::Bind(spinBtn.Get(), this, [this] { OnSpin(); });
    PanelButtons::Bind(autoBtn.Get(), this, [this] { OnAuto(); });
    PanelButtons::Bind(closeBtn.Get(), this, [this] { OnClose(); });
    PanelButtons::Bind(watchBtn.Get(), this, [this] { OnWatch(); });
    PanelButtons::Bind(autoSpinChooseGroup.Get(), this,
                       [this] { SetShown(autoSpinChooseGroup, false); });
    for (const engine::NodeRef& ref : autoBtns)
        if (engine::Node* option = ref.Get())
            PanelButtons::Bind(option, this, [this, name = option->Name()] { OnOption(name); });

    // StopListening builds the same listeners again to remove them, so event type, method and
    // dispatcher must match there for each one added here.
    GamesManager& global = GlobalDispatcher::Instance();
    global.AddEventListener(EventType::SLOT_SUBMIT,
                            EventListener::Bind<&SlotPanel::OnSlotSubmit>(this));
    global.AddEventListener(EventType::SLOT_ROTATE_OVER,
                            EventListener::Bind<&SlotPanel::OnRotateOver>(this));
    global.AddEventListener(EventType::UPDATE_POWER_CD,
                            EventListener::Bind<&SlotPanel::OnUpdatePowerCD>(this));
    HttpManager& http = HttpManager::Instance();
    http.AddEventListener(EventType::USER_PROFILE,
                          EventListener::Bind<&SlotPanel::OnUserProfile>(this));
    http.AddEventListener(EventType::SERVER_RETURN,
                          EventListener::Bind<&SlotPanel::OnServerReturn>(this));
    http.AddEventListener(EventType::SLOT_REWARD,
                          EventListener::Bind<&SlotPanel::OnSlotReward>(this));
    AdMananger::Instance().AddEventListener(
        EventType::AD_DISPLAY_SUCCESS, EventListener::Bind<&SlotPanel::OnAdDisplaySuccess>(this));
    listening_ = true;
    Report(EventName::tm_pv, ReportEventType::pv);
}

void SlotPanel::OnHide() {
    for (engine::Node* n :
         {spinBtn.Get(), autoBtn.Get(), closeBtn.Get(), watchBtn.Get(), autoSpinChooseGroup.Get()})
        PanelButtons::Unbind(n, this);
    for (const engine::NodeRef& ref : autoBtns) PanelButtons::Unbind(ref.Get(), this);
    StopListening();
}

// Covers a panel destroyed while still listening. After OnHide it only clears the timers once
// more, because listening_ is already false.
void SlotPanel::OnDestroy() {
    StopListening();
}

void SlotPanel::StopListening() {
    // The timers are cleared before the listening_ test, so this happens on every call. A Settle
    // left running would report to the controller for a closed screen and could set off the next
    // auto spin.
    SetTimeout::Clear(Callback::Bind<&SlotPanel::Settle>(this));
    SetTimeout::Clear(Callback::Bind<&SlotPanel::FlyShield>(this));
    SetTimeout::Clear(Callback::Bind<&SlotPanel::EndShield>(this));
    if (!listening_) return;
    listening_ = false;
    GamesManager& global = GlobalDispatcher::Instance();
    global.RemoveEventListener(EventType::SLOT_SUBMIT,
                               EventListener::Bind<&SlotPanel::OnSlotSubmit>(this));
    global.RemoveEventListener(EventType::SLOT_ROTATE_OVER,
                               EventListener::Bind<&SlotPanel::OnRotateOver>(this));
    global.RemoveEventListener(EventType::UPDATE_POWER_CD,
                               EventListener::Bind<&SlotPanel::OnUpdatePowerCD>(this));
    HttpManager& http = HttpManager::Instance();
    http.RemoveEventListener(EventType::USER_PROFILE,
                             EventListener::Bind<&SlotPanel::OnUserProfile>(this));
    http.RemoveEventListener(EventType::SERVER_RETURN,
                             EventListener::Bind<&SlotPanel::OnServerReturn>(this));
    http.RemoveEventListener(EventType::SLOT_REWARD,
                             EventListener::Bind<&SlotPanel::OnSlotReward>(this));
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_SUCCESS, EventListener::Bind<&SlotPanel::OnAdDisplaySuccess>(this));
}

// --- the energy display ---------------------------------------------------------------------

void SlotPanel::UpdatePower() {
    // Without a profile the bar reads 0/0, stays empty and hides the video button, since 0 is not
    // below 0.
    const net::Profile* p = Player();
    const int32_t energy = p != nullptr ? p->energy.energy : 0;
    const int32_t maxEnergy = p != nullptr ? p->energy.max_energy : 0;
    SetText(powerText, fmt::format("{}/{}", energy, maxEnergy));
    if (engine::Node* n = powerImg.Get())
        if (auto* image = n->GetComponent<engine::Image>())
            image->fillAmount =
                maxEnergy > 0 ? std::clamp(static_cast<float>(energy) / maxEnergy, 0.0f, 1.0f) : 0;
    SetShown(watchBtn, energy < maxEnergy);
}

void SlotPanel::OnUserProfile(const BaseEvent& e) {
    const auto* res = e.EventObj().As<net::ResData>();
    // Changes to other resources leave the bar alone.
    if (res != nullptr && res->type == "POWER") UpdatePower();
}

void SlotPanel::OnUpdatePowerCD(const BaseEvent& e) {
    const auto* cd = e.EventObj().As<int32_t>();
    if (cd == nullptr) return;
    // The pattern is a run-time string to fmt, so a placeholder that does not fit its argument
    // throws here instead of failing the build. At 0 or below the countdown text is blanked.
    SetText(cdText, *cd > 0 ? fmt::format(fmt::runtime(Constant::ENERYGY_CD_DESC),
                                          CommonUtil::GetMSTime(*cd))
                            : std::string());
}

// --- spinning -------------------------------------------------------------------------------

void SlotPanel::OnSpin() {
    // Taps during a spin or without energy do nothing; only a tap that really sends a spin is
    // reported.
    if (isStart) return;
    const net::Profile* p = Player();
    if (p == nullptr || p->energy.energy <= 0) return;
    Report(EventName::tm_spin_click, ReportEventType::tab);
    SlotController::Instance().ReqSubmit();
    isStart = true;
}

void SlotPanel::OnSlotSubmit(const BaseEvent& e) {
    // The event carries a pointer to the answer, so As gives a pointer to that pointer and both
    // levels are tested.
    const auto* const* data = e.EventObj().As<const net::SlotSubmitData*>();
    if (data == nullptr || *data == nullptr) return;
    // Kept as the panel's own copy until the reels have stopped, when Settle reads it.
    reward = (*data)->reward_info;
    const std::vector<int32_t>& symbols = (*data)->multiples;
    for (int32_t i = 0; i < kReelCount; ++i) {
        SlotRotateComponent* reel = Reel(i);
        if (reel == nullptr) continue;
        const auto index = static_cast<size_t>(i);
        // An answer with fewer than three symbols still starts every reel found; the ones left
        // over get the neutral symbol.
        reel->SetInfo(index < symbols.size() ? symbols[index]
                                             : SlotRotateComponent::kNeutralSymbol);
    }
    SoundManager::Instance().PlaySound(SoundName::SLOT_START);
    SoundManager::Instance().PlaySound(SoundName::SLOT_ROLL);
}

void SlotPanel::OnRotateOver(const BaseEvent&) {
    // The first two reels only raise the count to 1 and 2; the third reaches 3 and starts the
    // settling delay. Settle puts the count back to 0 for the next spin.
    if (++overCount < kReelCount) return;
    SetTimeout::Start(Callback::Bind<&SlotPanel::Settle>(this), kSettleDelay, true);
}

void SlotPanel::Settle() {
    for (int32_t i = 0; i < kReelCount; ++i)
        if (SlotRotateComponent* reel = Reel(i)) reel->GetSkinID();
    // Both are reset before the controller is called, because settling may start the next auto
    // spin at once. Clearing isStart afterwards would mark that new spin as finished.
    overCount = 0;
    isStart = false;
    // Copied first, since an answer to a spin started during the call below would replace the
    // member and the shield test would look at the wrong spin.
    const net::SlotRewardInfo settled = reward;
    SlotController::Instance().NeedShowRewardPanel(isAutoSpin);
    if (settled.reward_type == static_cast<int32_t>(SlotRewardType::SHIELD)) PlayShield();
}

// Handles failures only. A failed spin brings no answer and no reels to wait for, so isStart is
// released here or the spin button would stay dead. A failed claim is handed to the controller,
// which then allows another.
void SlotPanel::OnServerReturn(const BaseEvent& e) {
    const auto* ret = e.EventObj().As<net::ServerReturn>();
    if (ret == nullptr || ret->isSuccess) return;
    if (ret->cmdEnum == net::CmdEnum::SLOT_SUBMIT) isStart = false;
    if (ret->cmdEnum == net::CmdEnum::SLOT_RECEIVE_REWARD)
        SlotController::Instance().OnClaimFailed();
}

// --- the shield win -------------------------------------------------------------------------

void SlotPanel::PlayShield() {
    SetShown(getShieldGroup, true);
    SetShown(light, true);
    if (engine::Node* glow = light.Get())
        if (engine::App* app = engine::App::Current()) {
            // A turn left from an earlier win is ended first, so that two rotations never run on
            // the same glow. The new one loops until EndShield kills it.
            app->Tweens().KillTweensOf(*glow);
            app->Tweens()
                .Rotate(*glow, glow->Rotation() - 360, kLightTurnSeconds)
                .SetLoops(-1)
                .SetIgnoreTimeScale();
        }
    if (engine::Node* item = shieldItem.Get()) {
        // FlyShield leaves the item shrunk and moved away, so the next win has to start again from
        // full size at the centre.
        item->SetScale({1, 1});
        item->SetPosition({0, 0});
    }
    SetTimeout::Start(Callback::Bind<&SlotPanel::FlyShield>(this), kShieldHold, true);
}

engine::Vec2 SlotPanel::ShieldTarget(int32_t count) const {
    // The HUD's picture of the newest shield, in the shield group's space; where the HUD keeps
    // no such picture, the usual place of the shields along the top.
    const engine::Node* group = getShieldGroup.Get();
    const engine::Node* shields =
        BaseUI() != nullptr ? BaseUI()->Find("HUD/shieldComponent") : nullptr;
    // Shield numbers start at 1, so shield 2 is child 1. Testing count >= 1 first keeps a zero or
    // negative count from turning into a huge index in the cast.
    if (group != nullptr && shields != nullptr && count >= 1 &&
        static_cast<size_t>(count) <= shields->ChildCount())
        return shields->Child(static_cast<size_t>(count - 1))->WorldPosition() -
               group->WorldPosition();
    // Shields stand 55 apart here: number 1 lies at x 85, number 2 at x 140, both 55 below half
    // the screen height.
    return {static_cast<float>(count * 55 + 30), NodeUtil::ScreenHeight() / 2 - 55};
}

void SlotPanel::FlyShield() {
    engine::Node* item = shieldItem.Get();
    engine::App* app = engine::App::Current();
    const net::Profile* p = Player();
    // The total in the profile picks the target, so the flight ends at the last shield counted
    // there.
    const int32_t n = p != nullptr ? p->shield : 0;
    if (item != nullptr && app != nullptr) {
        app->Tweens().Scale(*item, 0.3f, kShieldShrink).SetIgnoreTimeScale();
        app->Tweens()
            .Move(*item, ShieldTarget(n), kShieldFly)
            .SetEase(engine::Ease::OutQuad)
            .SetIgnoreTimeScale();
    }
    // Started even when nothing could be animated, because EndShield is what ends the round.
    SetTimeout::Start(Callback::Bind<&SlotPanel::EndShield>(this), kShieldFly, true);
}

void SlotPanel::EndShield() {
    if (engine::Node* glow = light.Get())
        if (engine::App* app = engine::App::Current()) app->Tweens().KillTweensOf(*glow);
    SetShown(getShieldGroup, false);
    // A shield win has no claim to wait for, so the panel sends SLOT_REWARD itself and its own
    // OnSlotReward goes on as after a claimed win. The shield group is hidden before that, as the
    // event may start another spin or close the panel.
    HttpManager& http = HttpManager::Instance();
    http.AnnounceResource("SHIELD", 1);
    http.DispatchEvent(EventType::SLOT_REWARD);
}

// --- auto spin ------------------------------------------------------------------------------

void SlotPanel::StopAutoSpin() {
    // Restores the button and zeroes the count but leaves isAutoSpin alone; callers that want the
    // run fully over clear the flag themselves. OnClose depends on this difference. A spin already
    // under way still plays to its end.
    if (engine::Node* n = autoBtn.Get())
        if (auto* image = n->GetComponent<engine::Image>())
            if (auto path = CommonUtil::LoadImage("slotPanelAutoBtn")) image->picture = *path;
    SetText(autoText, "Auto\n<size=28>SPIN</size>");
    curAutoSpinCount = 0;
}

void SlotPanel::StartAutoSpin() {
    // Energy is checked before each spin of the run, not only when the option is chosen.
    const net::Profile* p = Player();
    if (p == nullptr || p->energy.energy <= 0) {
        // Out of energy half-way: the spins left are not played.
        PopMessageUtil::Instance().ShowSimpleItem(
            fmt::format(fmt::runtime(Constant::AUTO_SPIN_POWER_NOT_ENOUGH), curAutoSpinCount),
            PopMessageUtil::POPTYPE::normal, kToastSeconds);
        // Reset only after the message is built, since StopAutoSpin zeroes the count that the
        // message names.
        isAutoSpin = false;
        StopAutoSpin();
        return;
    }
    SetText(autoText, fmt::format("<size=36>{}</size>\nSTOP", curAutoSpinCount));
    isStart = true;
    SlotController::Instance().ReqSubmit();
}

void SlotPanel::OnAuto() {
    // During a run the same button stops it. With isAutoSpin cleared as well, the current spin
    // finishes and the panel stays open, unlike a stop from the close button.
    if (curAutoSpinCount > 0) {
        isAutoSpin = false;
        StopAutoSpin();
        return;
    }
    if (isStart) return;
    Report(EventName::tm_slot_autospin, ReportEventType::tab);
    SetShown(autoSpinChooseGroup, true);
}

void SlotPanel::OnOption(std::string_view optionName) {
    SetShown(autoSpinChooseGroup, false);
    int32_t number = 0;
    // Cuts off the prefix by length and reads the rest as a number: autoBtn2 gives 2 and index 1.
    // A name no longer than the prefix leaves no digits and fails to parse.
    const std::string_view digits =
        optionName.size() > kOptionPrefix.size() ? optionName.substr(kOptionPrefix.size()) : "";
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    const net::GameConstParamsConfig* consts = GameConsts();
    const int32_t index = number - 1;
    // The end test rejects trailing characters, such as autoBtn2x, which from_chars alone would
    // accept as 2. The range test keeps the index inside the configured counts.
    if (ec != std::errc{} || end != digits.data() + digits.size() || consts == nullptr ||
        index < 0 || index >= static_cast<int32_t>(consts->AUTO_SPIN_COUNT.size())) {
        Debug::LogWarning("SlotPanel: no auto-spin option {}", optionName);
        return;
    }
    if (isStart) return;
    const net::Profile* p = Player();
    const int32_t energy = p != nullptr ? p->energy.energy : 0;
    int32_t n = consts->AUTO_SPIN_COUNT[static_cast<size_t>(index)].value;
    // The whole energy becomes the number of spins: with 12 energy the run is 12 spins long. With
    // none left the choice just closes, without a message.
    if (n == -1) {
        n = energy;
        if (energy <= 0) return;
    }
    if (n <= 0) {
        Debug::LogWarning("SlotPanel: auto-spin option {} counts {}", optionName, n);
        return;
    }
    // A run is not shortened to fit: 20 spins with 12 energy show the message and start nothing.
    if (energy < n) {
        PopMessageUtil::Instance().ShowSimpleItem(
            fmt::format(fmt::runtime(Constant::AUTO_SPIN_POWER_NOT_ENOUGH), n),
            PopMessageUtil::POPTYPE::normal, kToastSeconds);
        return;
    }
    if (engine::Node* b = autoBtn.Get())
        if (auto* image = b->GetComponent<engine::Image>())
            if (auto path = CommonUtil::LoadImage("slotPanelAutoBtning")) image->picture = *path;
    // Both are set before StartAutoSpin, which shows the count on the button and undoes them if it
    // cannot spin.
    curAutoSpinCount = n;
    isAutoSpin = true;
    Report(EventName::tm_slot_autospin_index, ReportEventType::tab, std::to_string(index));
    StartAutoSpin();
}

void SlotPanel::OnSlotReward(const BaseEvent&) {
    // The flag without a count arises only when StopAutoSpin ran alone from the alert, since a
    // normal run still counts its current spin here.
    if (isAutoSpin && curAutoSpinCount == 0) {
        // Auto spin was stopped from the close button: the panel closes now the spin is over.
        isAutoSpin = false;
        StopAutoSpin();
        ModuleManager::Instance().Hide(ModuleType::SlotPanel);
        return;
    }
    // The finished spin is taken off now: a run of 3 goes to 2 and 1, starting a spin each time,
    // and at 0 falls through to the reset below. A manual spin arrives with 0 and takes the same
    // way out.
    if (curAutoSpinCount > 0) --curAutoSpinCount;
    if (curAutoSpinCount > 0) {
        StartAutoSpin();
        return;
    }
    isAutoSpin = false;
    StopAutoSpin();
}

// --- closing and the cool-down video ------------------------------------------------------

void SlotPanel::OnClose() {
    if (!isStart) {
        ModuleManager::Instance().Hide(ModuleType::SlotPanel);
        return;
    }
    if (curAutoSpinCount <= 0) return;  // a manual spin finishes first
    AlertData alert;
    alert.msg = std::string(Constant::STOP_AUTO_SPIN);
    // Leaves isAutoSpin set on purpose of OnSlotReward, which reads a set flag with a zero count
    // as the order to close the panel once the current spin is over.
    alert.onOK = [this] { StopAutoSpin(); };
    ModuleManager::Instance().Show(ModuleType::AlertPanel, std::move(alert));
}

void SlotPanel::OnWatch() {
    if (isStart) return;
    Report(EventName::tm_clock_click, ReportEventType::tab);
    SlotController::Instance().ReqReduceCD();
}

void SlotPanel::OnAdDisplaySuccess(const BaseEvent& e) {
    // The event is raised for other videos too, such as the doubling one of SlotRewardPanel, so
    // the name decides. The request goes out only after the video was shown, not on the tap in
    // OnWatch.
    if (e.EventObj().AsText() == EnumName(AdName::ReducePowerCd))
        HttpManager::Instance().ReqSlotReduceCD();
}

}  // namespace client
