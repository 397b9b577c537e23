// The main panel's buttons (one click handler for all of them), its marks, the scene backgrounds,
// and the three one-second timers of the screen: the gift-rain countdown, the free-box countdown
// and the coin rain's bar.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "client/app/Main.h"
#include "client/app/core/Timers.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/resources/ResourceManager.h"
#include "client/events/CoinRainPigComponent.h"
#include "client/events/RandomEvent1.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "client/town/BoardPayload.h"
#include "client/town/BuildComponent.h"
#include "client/town/GameController.h"
#include "client/town/MainPanel.h"
#include "client/town/ProductionBoost.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/tables/GiftRainConfig.h"

namespace client {

namespace {

// The full size of the coin rain's bar. CoinRainStep shortens the width from this value every
// time, not from the current width, so rounding doesn't add up.
constexpr engine::Vec2 kRainBarSize{380, 40};
constexpr float kTaskWiggleDegrees = 15.0f;
constexpr float kTaskWiggleSeconds = 0.8f;
// Button i listens under slot 100 + i, the third one under 102. Adding and removing must compute
// the same slot, or the handler stays connected.
constexpr uintptr_t kClickSlotBase = 100;

// Without user data this gives a static record with its default values, so the reference is valid
// in both cases. Callers fetch it anew each time rather than store it, and thus see the current
// settings.
const net::GameConstParamsConfig& ScreenParams() {
    static const net::GameConstParamsConfig kNone;
    const net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr ? user->app_config.gameConstParamsConfig : kNone;
}

// A path missing from the template is logged and gives an empty reference. SetShown, Shown and
// SetText accept that, so a missing widget costs its own display and not the whole screen.
engine::NodeRef Found(engine::Node* root, std::string_view path) {
    engine::Node* n = root->Find(path);
    if (n == nullptr) engine::Log::Error("MainPanel: the template has no {}", path);
    return n != nullptr ? n->Ref() : engine::NodeRef{};
}

void SetShown(const engine::NodeRef& ref, bool shown) {
    if (engine::Node* n = ref.Get()) n->SetActive(shown);
}

bool Shown(const engine::NodeRef& ref) {
    const engine::Node* n = ref.Get();
    return n != nullptr && n->ActiveSelf();
}

void SetText(const engine::NodeRef& ref, std::string text) {
    engine::Node* n = ref.Get();
    auto* t = n != nullptr ? n->GetComponent<engine::Text>() : nullptr;
    if (t != nullptr) t->text = std::move(text);
}

// Seconds of play as counted by Main, or 0 without it. The coin rain uses only the difference
// between two readings.
double PlayTime() {
    const Main* main = Main::Instance();
    return main != nullptr ? main->PlayTime() : 0.0;
}

void Report(EventName event, WayType way) {
    HostCallUtil::Instance().ReportEvent(Category::Homepage, event, ReportEventType::tab, way);
}

}  // namespace

// Has to run before AddScreenListeners, which connects the buttons collected here.
void MainPanel::FindScreenWidgets() {
    engine::Node* node = GetNode();
    // The number in the node's name is the scene level, and OnUpgradeScene relies on position i
    // holding the background of level i.
    for (size_t i = 0; i < sceneLvl.size(); ++i)
        sceneLvl[i] = Found(node, "lvl_" + std::to_string(i));
    msgRedPoint = Found(node, "bottomBtns/messageBtn/msgRedPoint");
    rankMsgRedPoint = Found(node, "bottomBtns/rankBtn/msgRedPoint");
    boxGetImg = Found(node, "rightBtnGroup/boxBtn/boxGetImg");
    taskBtn = Found(node, "rightBtnGroup/taskBtn");
    taskRedPoint = Found(node, "rightBtnGroup/taskBtn/Image");
    randomEventGroup = Found(node, "randomEventGroup");
    giftRainEffect = Found(node, "giftRainEffect");
    giftRainProBar = Found(node, "giftRainProBar");
    giftRainBar = Found(node, "giftRainProBar/giftRainBar");
    giftrainCDText = Found(node, "giftRainProBar/giftrainCDText");
    coinRainProBar = Found(node, "coinRainProBar");
    coinRainBar = Found(node, "coinRainProBar/coinRainBar");
    coinrainCDText = Found(node, "coinRainProBar/coinrainCDText");
    SetShown(taskRedPoint, false);
    // Emptied first so that a second call doesn't list the buttons twice. A button's position here
    // decides its click slot, so the list must not be reordered between adding and removing the
    // listeners.
    btns.clear();
    for (std::string_view group : {"rightBtnGroup", "bottomBtns"}) {
        const engine::Node* parent = node->Find(group);
        if (parent == nullptr) continue;
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            engine::Node* child = parent->Child(i);
            if (child->GetComponent<engine::Button>() != nullptr) btns.push_back(child->Ref());
        }
    }
    if (buildBtn != nullptr) btns.push_back(buildBtn->GetNode()->Ref());
}

// Can be called repeatedly. Buttons are keyed by slot and added uniquely, and they come before the
// flag check so that newly found ones are connected even if the panel is already listening; the
// flag keeps the event listeners from being registered twice.
void MainPanel::AddScreenListeners() {
    for (size_t i = 0; i < btns.size(); ++i) {
        engine::Node* n = btns[i].Get();
        auto* button = n != nullptr ? n->GetComponent<engine::Button>() : nullptr;
        if (button == nullptr) continue;
        // The click comes long after this loop, so the lambda owns a copy of the name. OnClickBtn
        // compares exactly this text, which makes the node names in the template part of the
        // contract.
        const std::string name(n->Name());
        button->onClick.AddUnique({this, kClickSlotBase + i}, [this, name] { OnClickBtn(name); });
    }
    if (screenListening_) return;
    screenListening_ = true;
    EventDispatcher& global = GlobalDispatcher::Instance();
    global.AddEventListener(EventType::RANK_LEVEL_UP,
                            EventListener::Bind<&MainPanel::OnRankLevelUp>(this));
    global.AddEventListener(EventType::START_GIFT_RAIN_COUNT_DOWN,
                            EventListener::Bind<&MainPanel::OnStartGiftRainCountDownEvent>(this));
    global.AddEventListener(EventType::CHECK_ONLINE_BUILD_BOX_LEVEL,
                            EventListener::Bind<&MainPanel::OnCheckOnlineBuildBoxLevel>(this));
    global.AddEventListener(EventType::START_COIN_RAIN,
                            EventListener::Bind<&MainPanel::OnStartCoinRainEvent>(this));
    global.AddEventListener(EventType::UPGRADE_SCENE,
                            EventListener::Bind<&MainPanel::OnUpgradeSceneEvent>(this));
    // Server answers are announced by HttpManager's own dispatcher, not the global one; a listener
    // must be removed from the same dispatcher it was added to.
    HttpManager& http = HttpManager::Instance();
    http.AddEventListener(EventType::MESSAGE_LIST,
                          EventListener::Bind<&MainPanel::OnMessageList>(this));
    http.AddEventListener(EventType::MAIN_BOX_REWARD,
                          EventListener::Bind<&MainPanel::OnMainBoxReward>(this));
    http.AddEventListener(EventType::HEART_SYNC,
                          EventListener::Bind<&MainPanel::OnHeartSync>(this));
}

// The mirror of AddScreenListeners. Every listener added there needs its counterpart here, since
// the bindings hold a plain pointer to this panel and would otherwise be called after it is gone.
void MainPanel::RemoveScreenListeners() {
    for (size_t i = 0; i < btns.size(); ++i) {
        engine::Node* n = btns[i].Get();
        auto* button = n != nullptr ? n->GetComponent<engine::Button>() : nullptr;
        if (button != nullptr) button->onClick.Remove({this, kClickSlotBase + i});
    }
    if (!screenListening_) return;
    screenListening_ = false;
    EventDispatcher& global = GlobalDispatcher::Instance();
    global.RemoveEventListener(EventType::RANK_LEVEL_UP,
                               EventListener::Bind<&MainPanel::OnRankLevelUp>(this));
    global.RemoveEventListener(
        EventType::START_GIFT_RAIN_COUNT_DOWN,
        EventListener::Bind<&MainPanel::OnStartGiftRainCountDownEvent>(this));
    global.RemoveEventListener(EventType::CHECK_ONLINE_BUILD_BOX_LEVEL,
                               EventListener::Bind<&MainPanel::OnCheckOnlineBuildBoxLevel>(this));
    global.RemoveEventListener(EventType::START_COIN_RAIN,
                               EventListener::Bind<&MainPanel::OnStartCoinRainEvent>(this));
    global.RemoveEventListener(EventType::UPGRADE_SCENE,
                               EventListener::Bind<&MainPanel::OnUpgradeSceneEvent>(this));
    HttpManager& http = HttpManager::Instance();
    http.RemoveEventListener(EventType::MESSAGE_LIST,
                             EventListener::Bind<&MainPanel::OnMessageList>(this));
    http.RemoveEventListener(EventType::MAIN_BOX_REWARD,
                             EventListener::Bind<&MainPanel::OnMainBoxReward>(this));
    http.RemoveEventListener(EventType::HEART_SYNC,
                             EventListener::Bind<&MainPanel::OnHeartSync>(this));
}

// --- the buttons ---------------------------------------------------------------------------------

void MainPanel::OnClickBtn(std::string_view name) {
    ModuleManager& modules = ModuleManager::Instance();
    if (name == "messageBtn") {
        HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_messagebox_click,
                                             ReportEventType::tab, WayType::None);
        modules.Show(ModuleType::MessagePanel, {}, true);
    } else if (name == "autoBtn") {
        OnClickAutoBtn();
    } else if (name == "slotBtn") {
        Report(EventName::tm_tab_click, WayType::slot);
        modules.Show(ModuleType::SlotPanel);
    } else if (name == "rankBtn") {
        Report(EventName::tm_tab_click, WayType::leaderboard);
        // The state of the mark is handed to the rank panel as its argument, so it must be read
        // here, at the moment of the click.
        modules.Show(ModuleType::RankPanel, Shown(rankMsgRedPoint), true);
    } else if (name == "taskBtn") {
        Report(EventName::tm_tab_click, WayType::workplan);
        modules.Show(ModuleType::TaskPanel, {}, true);
    } else if (name == "buildBtn") {
        GameController::Instance().ReqBuyBuild();
    } else if (name == "boxBtn") {
        Report(EventName::tm_boxgift_click, WayType::None);
        // The first click opens the box panel and sets the flag; with the flag set, later clicks
        // go straight to the rewarded ad.
        if (!showLevelBoxPanel) {
            showLevelBoxPanel = true;
            modules.Show(ModuleType::LevelBoxPanel);
        } else {
            AdMananger::Instance().ShowAd(AdName::MainRewardBox, AdType::reward);
        }
    } else if (name == "socialBtn") {
        modules.Show(ModuleType::SocialPanel, {}, true);
    }
}

// --- marks ---------------------------------------------------------------------------------------

void MainPanel::RenderLevelBox() {
    // The box can be clicked only while its status is 1. Missing user data counts as not ready:
    // the mark is hidden and the button disabled.
    const net::UserData* user = HttpManager::Instance().UserData();
    const bool ready = user != nullptr && user->box_list.status == 1;
    SetShown(boxGetImg, ready);
    engine::Node* mark = boxGetImg.Get();
    // The mark sits directly under the box button in the template, so its parent is the node that
    // carries the Button. Moving the mark deeper would leave the button's state unchanged.
    engine::Node* holder = mark != nullptr ? mark->Parent() : nullptr;
    if (auto* button = holder != nullptr ? holder->GetComponent<engine::Button>() : nullptr)
        button->interactable = ready;
}

void MainPanel::SetMsgRedPoint(bool shown) {
    SetShown(msgRedPoint, shown);
}

// Shows or hides the task mark together with the wiggle of its button. The visible mark doubles as
// the record that the wiggle is running, so the two must be changed together.
void MainPanel::SetTaskMark(bool missionDone) {
    engine::Node* btn = taskBtn.Get();
    engine::App* app = engine::App::Current();
    if (missionDone) {
        // Heart messages repeat the same status. Without this return, each one would start another
        // endless tween on the same button.
        if (Shown(taskRedPoint)) return;
        SetShown(taskRedPoint, true);
        if (btn == nullptr) return;
        // The tween swings from the current angle, so it starts from an upright button and goes to
        // 15 degrees and back, without end.
        btn->SetRotation(0);
        if (app != nullptr)
            app->Tweens()
                .Rotate(*btn, kTaskWiggleDegrees, kTaskWiggleSeconds)
                .SetEase(engine::Ease::InElastic)
                .SetLoops(-1, engine::LoopType::Yoyo);
        return;
    }
    // The tween is stopped before the angle is reset, because a running one would turn the button
    // again on its next update.
    if (btn != nullptr && app != nullptr) app->Tweens().KillTweensOf(*btn);
    SetShown(taskRedPoint, false);
    if (btn != nullptr && btn->Rotation() != 0) btn->SetRotation(0);
}

void MainPanel::OnRankLevelUp(const BaseEvent& e) {
    // An event whose payload is not a bool leaves the mark as it is.
    if (const bool* shown = e.EventObj().As<bool>()) SetShown(rankMsgRedPoint, *shown);
}

void MainPanel::OnMessageList(const BaseEvent&) {
    const net::UserData* user = HttpManager::Instance().UserData();
    SetMsgRedPoint(user != nullptr && user->profile.msg_red_point == 1);
}

void MainPanel::OnMainBoxReward(const BaseEvent&) {
    RenderLevelBox();
}

void MainPanel::OnHeartSync(const BaseEvent& e) {
    const auto* heart = PayloadRecord<net::HeartData>(e.EventObj());
    if (heart == nullptr) return;
    SetMsgRedPoint(heart->msg_red_point == 1);
    SetTaskMark(heart->mission_status == 1);
}

// --- the scene -----------------------------------------------------------------------------------

void MainPanel::OnUpgradeScene(int32_t level) {
    // A negative level changes nothing. One above the last background is lowered to it, and the
    // lowered value also picks the decorations, so both come from the same level: with four
    // backgrounds, level 6 would be drawn as 3 throughout.
    if (level < 0) return;
    const auto last = static_cast<int32_t>(sceneLvl.size()) - 1;
    if (level > last) {
        engine::Log::Warn("MainPanel: scene level {} has no background; drawn as {}", level, last);
        level = last;
    }
    for (size_t i = 0; i < sceneLvl.size(); ++i)
        SetShown(sceneLvl[i], static_cast<int32_t>(i) == level);
    for (const engine::NodeRef& ref : decorateGroups) {
        engine::Node* decoration = ref.Get();
        auto* image = decoration != nullptr ? decoration->GetComponent<engine::Image>() : nullptr;
        // The picture's path is the node's name followed by the level: a node named tree at level
        // 2 shows Texture/tree2. Renaming a decoration therefore changes which texture it asks
        // for.
        if (image != nullptr)
            image->picture = fmt::format("Texture/{}{}", decoration->Name(), level);
    }
}

void MainPanel::OnUpgradeSceneEvent(const BaseEvent& e) {
    if (const auto* level = e.EventObj().As<int32_t>()) OnUpgradeScene(*level);
}

// --- the gift-rain countdown ---------------------------------------------------------------------

void MainPanel::StartGiftRainCountDown() {
    // Starts the wait for the next plane. Towns whose highest building is below the minimum level
    // get none; the event handler below can ask again later. During a rain the call is dropped, as
    // CoinRainStep starts the wait itself at the end.
    const net::GameConstParamsConfig& params = ScreenParams();
    if (GameController::Instance().GetMaxBuildLevel() < params.GIFT_RAIN_MIN_LEVEL.value) return;
    if (rainUnderWay_) return;
    if (params.GIFT_RAIN_CD.value <= 0) {
        // Without a wait a plane would follow the last one on every second.
        engine::Log::Warn("MainPanel: GIFT_RAIN_CD is {}; no gift rains",
                          params.GIFT_RAIN_CD.value);
        return;
    }
    // Set to the full value, so a call during a running wait begins it anew.
    giftRainCD = params.GIFT_RAIN_CD.value;
    SetInterval::Start(Callback::Bind<&MainPanel::GiftRainCountDownStep>(this), 1.0f);
}

void MainPanel::GiftRainCountDownStep() {
    // With a wait of 3 the counter goes 2, 1, 0 and the plane comes on the third tick.
    if (--giftRainCD > 0) return;
    // The wait is good for one plane. The timer stops here, and the next wait begins with the
    // start event or the end of a coin rain.
    SetInterval::Clear(Callback::Bind<&MainPanel::GiftRainCountDownStep>(this));
    const config::GiftRainConfig* rain = GameController::Instance().GetGiftRainConfig();
    if (rain == nullptr) {
        engine::Log::Warn("MainPanel: the town has no gift rain to offer; no plane");
        return;
    }
    // Division by 1000 gives whole seconds and drops the rest: 20500 becomes 20. The first value
    // stays as the full length for the bar, while the second is counted down. OnStartCoinRain
    // relies on both being set here.
    maxGiftRainDuration = giftRainDuration = rain->last_cd / 1000;
    CreatePlane();
}

// Keeps at most one plane: the former one, if it is still there, is destroyed before the new one
// is made. Without the group or the template no plane appears.
void MainPanel::CreatePlane() {
    engine::Node* group = randomEventGroup.Get();
    if (group == nullptr) return;
    if (engine::Node* old = plane_.Get(); old != nullptr && !old->IsDestroyed()) old->Destroy();
    std::unique_ptr<engine::Node> made = ResourceManager::Instantiate("UI/RandomEvent1");
    if (made == nullptr) {
        engine::Log::Error("MainPanel: the plane template cannot be made");
        return;
    }
    // Ownership passes to the group, which leaves made empty; from here on only the pointer
    // returned by AddChild may be used. The component is added and initialised once the node is in
    // the tree.
    engine::Node* node = group->AddChild(std::move(made));
    plane_ = node->Ref();
    node->AddComponent<RandomEvent1>()->Init();
}

void MainPanel::OnStartGiftRainCountDownEvent(const BaseEvent&) {
    StartGiftRainCountDown();
}

// --- the free-box countdown ----------------------------------------------------------------------

void MainPanel::StartOnlineBuildBoxCountDown() {
    // Follows the pattern of the gift-rain wait, with its own minimum level and period, but the
    // timer keeps running: one box is asked for per period.
    const net::GameConstParamsConfig& params = ScreenParams();
    if (GameController::Instance().GetMaxBuildLevel() < params.ONLINE_BUILD_BOX.value) return;
    if (params.ONLINE_BUILD_BOX_CD.value <= 0) {
        // Without a period the box would be asked for on every second.
        engine::Log::Warn("MainPanel: ONLINE_BUILD_BOX_CD is {}; no free boxes",
                          params.ONLINE_BUILD_BOX_CD.value);
        return;
    }
    onlineBuildBoxCD = params.ONLINE_BUILD_BOX_CD.value;
    SetInterval::Start(Callback::Bind<&MainPanel::OnlineBuildBoxStep>(this), 1.0f);
}

void MainPanel::OnlineBuildBoxStep() {
    if (--onlineBuildBoxCD > 0) return;
    // Reloaded before the checks below. A turn that is skipped because the panel is open or the
    // map has no room waits a whole period and is not tried again a second later.
    onlineBuildBoxCD = ScreenParams().ONLINE_BUILD_BOX_CD.value;
    if (ModuleManager::Instance().ModuleIsShow(ModuleType::SuperDoublePanel) || !CheckEmptyByMap())
        return;
    HttpManager::Instance().ReqOnlineBuildBox();
}

void MainPanel::OnCheckOnlineBuildBoxLevel(const BaseEvent&) {
    StartOnlineBuildBoxCountDown();
}

// --- the coin rain -------------------------------------------------------------------------------

void MainPanel::OnStartCoinRain() {
    // Begins the rain whose length GiftRainCountDownStep has set. The wait for the next plane is
    // stopped first, and the flag keeps StartGiftRainCountDown from starting another until the
    // rain is over.
    PrefsManager& prefs = PrefsManager::Instance();
    prefs.SetCoinRainCount(prefs.CoinRainCount() + 1);
    rainUnderWay_ = true;
    SetInterval::Clear(Callback::Bind<&MainPanel::GiftRainCountDownStep>(this));
    // Has to be set before the first CoinRainStep, which subtracts the time since this reading; an
    // old value would cut the rain short at once.
    lastPlayTime = PlayTime();
    SetShown(coinRainProBar, true);
    if (engine::Node* bar = coinRainBar.Get()) bar->SetSize(kRainBarSize);
    // Called directly so that the text and the bar are right immediately and not one second later.
    CoinRainStep();
    // With no time left, the step above has already ended the rain and hidden the bar. Going on
    // would start the timer, the effect and the boost for a rain that is over.
    if (giftRainDuration <= 0) return;
    SetInterval::Start(Callback::Bind<&MainPanel::CoinRainStep>(this), 1.0f);
    if (Main* main = Main::Instance()) main->DisplayCoinRainEffect(true);
    // Set before the event goes out, so a listener that asks ProductionBoost gets the new state.
    ProductionBoost::SetCoinRain(true);
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHANGE_PRODUCT_COIN, true);
}

void MainPanel::CoinRainStep() {
    const double now = PlayTime();
    // The time is measured, not counted in ticks, so a late tick still takes off what has passed:
    // 1.2 seconds count as 1, 3.6 as 4. The result can fall below zero, hence the limits in the
    // text and the bar.
    giftRainDuration -= static_cast<int32_t>(std::lround(now - lastPlayTime));
    lastPlayTime = now;
    SetText(coinrainCDText, fmt::format("{}s", std::max(0, giftRainDuration)));
    if (engine::Node* bar = coinRainBar.Get()) {
        // The share of the rain that is left. With 5 of 20 seconds to go it is 0.25, and the bar
        // is 95 of 380 wide. A full length of zero gives an empty bar and avoids a division by
        // zero.
        const float part = maxGiftRainDuration > 0
                               ? static_cast<float>(std::max(0, giftRainDuration)) /
                                     static_cast<float>(maxGiftRainDuration)
                               : 0.0f;
        bar->SetSize({kRainBarSize.x * part, kRainBarSize.y});
    }
    if (giftRainDuration <= 0) {
        if (Main* main = Main::Instance()) main->DisplayCoinRainEffect(false);
        SetShown(coinRainProBar, false);
        SetInterval::Clear(Callback::Bind<&MainPanel::CoinRainStep>(this));
        // Must be cleared before the next line: StartGiftRainCountDown returns at once while the
        // flag is set, and no further plane would be on its way.
        rainUnderWay_ = false;
        StartGiftRainCountDown();
        // The notice says whether production is boosted: the rain is over, so it is not.
        ProductionBoost::SetCoinRain(false);
        GlobalDispatcher::Instance().DispatchEvent(EventType::CHANGE_PRODUCT_COIN,
                                                   ProductionBoost::IsBoosted());
        return;
    }
    // A pig comes when the seconds left are one short of a multiple of 5. A rain of 20 seconds
    // with regular ticks brings them at 19, 14, 9 and 4.
    if ((giftRainDuration + 1) % 5 != 0) return;
    CreatePig();
}

// Takes a pig from the pool and makes a new one only if none is free. The handler for its
// departure is attached once, at creation; a pooled pig still has it, and adding it on each reuse
// is not needed.
void MainPanel::CreatePig() {
    engine::Node* node = pigPool_.GetObject();
    if (node == nullptr) {
        std::unique_ptr<engine::Node> made =
            ResourceManager::Instantiate("UI/CoinRainPigComponent");
        if (made == nullptr) {
            engine::Log::Error("MainPanel: the pig template cannot be made");
            return;
        }
        node = GetNode()->AddChild(std::move(made));
        pigs_.push_back(node->Ref());
        node->AddComponent<CoinRainPigComponent>()->gone.Add(
            {this, 0}, [this](CoinRainPigComponent& pig) { OnPigGone(pig); });
    }
    // A pig from the pool was switched off in OnPigGone, so it is switched on before Init starts
    // it again.
    node->SetActive(true);
    node->GetComponent<CoinRainPigComponent>()->Init();
}

void MainPanel::OnPigGone(CoinRainPigComponent& pig) {
    engine::Node* node = pig.GetNode();
    node->SetActive(false);
    // The pool answers 1 when it has kept the node. With any other answer nobody would hand the
    // pig out again, so it is destroyed and not left hidden under the panel.
    if (pigPool_.FreeObject(node) != 1) node->Destroy();
}

void MainPanel::OnStartCoinRainEvent(const BaseEvent&) {
    OnStartCoinRain();
}

}  // namespace client
