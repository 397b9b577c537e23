// The main panel's widgets for the core loop and their listeners, the automatic-merge mode with
// its button, and the two hints (the finger sliding between equal buildings, the pulse of the
// automatic-merge button when the board is full of pairs).
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "client/app/core/Timers.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/app/util/NodeUtil.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "client/rewards/AutoMergeGuideComponent.h"
#include "client/rewards/GuideController.h"
#include "client/town/BoardPayload.h"
#include "client/town/BuildBaseRect.h"
#include "client/town/BuildBezierData.h"
#include "client/town/BuildComponent.h"
#include "client/town/GameController.h"
#include "client/town/MainPanel.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/time/GameClock.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client {

namespace {

constexpr float kToastSeconds = 1.5f;
// The slide takes 1.0 of the 1.5 seconds of a loop, so the finger rests on the second building for
// the remaining half second. The slide must stay shorter than the loop for that pause to exist.
constexpr float kGuideSlideSeconds = 1.0f;
constexpr float kGuideLoopSeconds = 1.5f;
constexpr float kGuideBaseHeight = 1280.0f;
constexpr float kGuideRaise = 50.0f;
// The count has to exceed this number, so the pulse starts at four pairs.
constexpr int32_t kPulsePairs = 3;
constexpr float kPulseScale = 1.2f;
constexpr engine::Color kReadyColor{255, 255, 255, 255};
constexpr engine::Color kWaitColor{77, 77, 77, 255};
constexpr engine::Color kWaitTextColor{255, 0, 0, 255};

// Returns a reference, so the fallback has to outlive the call; a static default instance serves
// while there is no user data. Callers can read values without a null check.
const net::GameConstParamsConfig& Params() {
    static const net::GameConstParamsConfig kNone;
    const net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr ? user->app_config.gameConstParamsConfig : kNone;
}

// Gives null for a missing root, path or component alike, so FindLoopWidgets can assign the
// results unchecked and report gaps once. Code that uses these pointers has to test them.
template <typename T>
T* Widget(engine::Node* root, std::string_view path) {
    engine::Node* n = root != nullptr ? root->Find(path) : nullptr;
    return n != nullptr ? n->GetComponent<T>() : nullptr;
}

// A node can be marked destroyed while a pointer to it is still at hand, so the flag is tested
// before the component is fetched. Null covers an absent node, a destroyed one and one that is no
// building.
BuildComponent* BuildOfNode(const engine::Node* node) {
    return node != nullptr && !node->IsDestroyed() ? node->GetComponent<BuildComponent>() : nullptr;
}

// The payload is asked for both pointer types, so a sender may post a const or a non-const node.
// Any other payload gives null, and the caller drops the event.
const engine::Node* EventNode(const Payload& payload) {
    if (const auto* node = payload.As<engine::Node*>()) return *node;
    if (const auto* node = payload.As<const engine::Node*>()) return *node;
    return nullptr;
}

}  // namespace

// --- widgets and listeners ---------------------------------------------------------------------

void MainPanel::FindLoopWidgets() {
    // Looks the widgets up by their path in the template, so a renamed or moved node there must be
    // followed here. A missing widget is logged and stays null; the panel keeps running without
    // it.
    engine::Node* node = GetNode();
    if (engine::Node* btn = node->Find("buildBtn")) buildBtn = btn->GetComponent<engine::Button>();
    buildLevelText = Widget<engine::Text>(node, "buildBtn/buildLevelText");
    buildIcon = Widget<engine::Image>(node, "buildBtn/buildIcon");
    buildCostText = Widget<engine::Text>(node, "buildBtn/buildCostText");
    buildCostIcon = Widget<engine::Image>(node, "buildBtn/buildCostText/iconImg");
    // Nodes are kept as references whose Get() can give null, while components are plain pointers.
    // That is why node fields are tested through Get() at each use.
    adCDGroup = RefOf(node->Find("buildBtn/adCDGroup"));
    buildAdCDText = Widget<engine::Text>(node, "buildBtn/adCDGroup/buildAdCDText");
    deleteBtn = RefOf(node->Find("deleteBtn"));
    rightBtnGroup = RefOf(node->Find("rightBtnGroup"));
    maskImg = RefOf(node->Find("maskImg"));
    autoBtnNode = RefOf(node->Find("rightBtnGroup/autoBtn"));
    if (autoBtnNode.Get() != nullptr) {
        autoBtn = autoBtnNode.Get()->GetComponent<engine::Button>();
        autoBtnImage = autoBtnNode.Get()->GetComponent<engine::Image>();
    }
    autoMergeTimeText = Widget<engine::Text>(node, "rightBtnGroup/autoBtn/autoMergeTimeText");
    autoMergeDurationGroup = RefOf(node->Find("rightBtnGroup/autoBtn/autoMergeDurationGroup"));
    autoMergeDurationText = Widget<engine::Text>(
        node, "rightBtnGroup/autoBtn/autoMergeDurationGroup/autoMergeDurationText");
    autoMergeGuide = RefOf(node->Find("AutoMergeGuideComponent"));
    // The component is attached by code to the template's node; PlayAutoMergeGuide later merely
    // switches that node on and off.
    if (autoMergeGuide.Get() != nullptr)
        autoMergeGuide.Get()->AddComponent<AutoMergeGuideComponent>();
    fingerGroup = RefOf(node->Find("fingerGroup"));
    fingerImg = RefOf(node->Find("fingerGroup/fingerImg"));
    if (buildBtn == nullptr || buildLevelText == nullptr || buildIcon == nullptr ||
        buildCostText == nullptr || buildCostIcon == nullptr || adCDGroup.Get() == nullptr ||
        buildAdCDText == nullptr || deleteBtn.Get() == nullptr || rightBtnGroup.Get() == nullptr ||
        maskImg.Get() == nullptr || autoBtn == nullptr || autoMergeTimeText == nullptr ||
        autoMergeDurationGroup.Get() == nullptr || autoMergeDurationText == nullptr ||
        autoMergeGuide.Get() == nullptr || fingerGroup.Get() == nullptr)
        engine::Log::Error("MainPanel: the template misses a widget of the build or merge buttons");
    // These start hidden whatever the template says, and each is shown by its own event or hint.
    // rightBtnGroup is left out: ShowRightBtnGroup handles it.
    for (engine::Node* hidden :
         {deleteBtn.Get(), maskImg.Get(), fingerGroup.Get(), autoMergeGuide.Get(), adCDGroup.Get()})
        if (hidden != nullptr) hidden->SetActive(false);
}

// May be called repeatedly: loopListening_ keeps the listeners from being added twice, while the
// part after the block refreshes the panel on each call. A listener added here needs its
// counterpart in RemoveLoopListeners.
void MainPanel::AddLoopListeners() {
    if (!loopListening_) {
        loopListening_ = true;
        EventDispatcher& global = GlobalDispatcher::Instance();
        global.AddEventListener(EventType::UPDATE_BUILD,
                                EventListener::Bind<&MainPanel::OnUpdateBuildEvent>(this));
        global.AddEventListener(EventType::BUY_BUILD,
                                EventListener::Bind<&MainPanel::OnBuyBuildEvent>(this));
        global.AddEventListener(EventType::BEZIER_BUILD_OVER_BUILD,
                                EventListener::Bind<&MainPanel::OnBezierBuildOverEvent>(this));
        global.AddEventListener(
            EventType::BEZIER_BUILD_OVER_COMPOSE,
            EventListener::Bind<&MainPanel::OnBezierBuildOverComposeEvent>(this));
        global.AddEventListener(
            EventType::CLEAR_BUY_BUILD_WATCH_AD_TIME_DOWN,
            EventListener::Bind<&MainPanel::OnClearBuyBuildWatchAdTimeDownEvent>(this));
        global.AddEventListener(EventType::DRAG_START_BUILD,
                                EventListener::Bind<&MainPanel::OnDragStartBuildEvent>(this));
        global.AddEventListener(EventType::DRAG_OVER_BUILD,
                                EventListener::Bind<&MainPanel::OnDragOverBuildEvent>(this));
        global.AddEventListener(EventType::COLLISION_BUILD,
                                EventListener::Bind<&MainPanel::OnCollisionBuildEvent>(this));
        global.AddEventListener(EventType::COMPOSE_BUILD,
                                EventListener::Bind<&MainPanel::OnComposeBuildEvent>(this));
        global.AddEventListener(
            EventType::REDUCTION_COMPOSE_BUILD,
            EventListener::Bind<&MainPanel::OnReductionComposeBuildEvent>(this));
        global.AddEventListener(EventType::CHECK_MERGE,
                                EventListener::Bind<&MainPanel::OnCheckMergeEvent>(this));
        global.AddEventListener(EventType::CHECK_NEED_MERGE_GUIDE,
                                EventListener::Bind<&MainPanel::OnCheckNeedMergeGuideEvent>(this));
        global.AddEventListener(EventType::REQUESTING,
                                EventListener::Bind<&MainPanel::OnRequesting>(this));
        // The advert results come from the advert manager's own dispatcher, not from the global
        // one, so they have to be removed there as well.
        AdMananger& ads = AdMananger::Instance();
        ads.AddEventListener(EventType::AD_DISPLAY_SUCCESS,
                             EventListener::Bind<&MainPanel::OnAdDisplaySuccess>(this));
        ads.AddEventListener(EventType::AD_DISPLAY_FAIL,
                             EventListener::Bind<&MainPanel::OnAdDisplayFail>(this));
    }
    // A request may have begun before the panel listened for REQUESTING, so the mask is set from
    // the current state instead of waiting for the next event.
    if (maskImg.Get() != nullptr)
        maskImg.Get()->SetActive(GameController::Instance().isRequesting != net::CmdEnum::NULL_CMD);
    ShowRightBtnGroup();
    OnUpdateBuild();
    CheckAutoMergeBtnCountDown();
    const net::UserData* user = HttpManager::Instance().UserData();
    // With profile.guide at 1 the merge hint may run; with any other value the tutorial is started
    // instead. Without user data neither happens.
    if (user != nullptr && user->profile.guide == 1) {
        CheckNeedMergeGuide();
    } else if (user != nullptr) {
        GuideController::Instance().Init();
    }
}

// Mirrors AddLoopListeners. Each listener is named again by a fresh Bind of the same method and
// panel, so the event and method pairs in both functions must match exactly.
void MainPanel::RemoveLoopListeners() {
    if (!loopListening_) return;
    loopListening_ = false;
    EventDispatcher& global = GlobalDispatcher::Instance();
    global.RemoveEventListener(EventType::UPDATE_BUILD,
                               EventListener::Bind<&MainPanel::OnUpdateBuildEvent>(this));
    global.RemoveEventListener(EventType::BUY_BUILD,
                               EventListener::Bind<&MainPanel::OnBuyBuildEvent>(this));
    global.RemoveEventListener(EventType::BEZIER_BUILD_OVER_BUILD,
                               EventListener::Bind<&MainPanel::OnBezierBuildOverEvent>(this));
    global.RemoveEventListener(
        EventType::BEZIER_BUILD_OVER_COMPOSE,
        EventListener::Bind<&MainPanel::OnBezierBuildOverComposeEvent>(this));
    global.RemoveEventListener(
        EventType::CLEAR_BUY_BUILD_WATCH_AD_TIME_DOWN,
        EventListener::Bind<&MainPanel::OnClearBuyBuildWatchAdTimeDownEvent>(this));
    global.RemoveEventListener(EventType::DRAG_START_BUILD,
                               EventListener::Bind<&MainPanel::OnDragStartBuildEvent>(this));
    global.RemoveEventListener(EventType::DRAG_OVER_BUILD,
                               EventListener::Bind<&MainPanel::OnDragOverBuildEvent>(this));
    global.RemoveEventListener(EventType::COLLISION_BUILD,
                               EventListener::Bind<&MainPanel::OnCollisionBuildEvent>(this));
    global.RemoveEventListener(EventType::COMPOSE_BUILD,
                               EventListener::Bind<&MainPanel::OnComposeBuildEvent>(this));
    global.RemoveEventListener(EventType::REDUCTION_COMPOSE_BUILD,
                               EventListener::Bind<&MainPanel::OnReductionComposeBuildEvent>(this));
    global.RemoveEventListener(EventType::CHECK_MERGE,
                               EventListener::Bind<&MainPanel::OnCheckMergeEvent>(this));
    global.RemoveEventListener(EventType::CHECK_NEED_MERGE_GUIDE,
                               EventListener::Bind<&MainPanel::OnCheckNeedMergeGuideEvent>(this));
    global.RemoveEventListener(EventType::REQUESTING,
                               EventListener::Bind<&MainPanel::OnRequesting>(this));
    AdMananger& ads = AdMananger::Instance();
    ads.RemoveEventListener(EventType::AD_DISPLAY_SUCCESS,
                            EventListener::Bind<&MainPanel::OnAdDisplaySuccess>(this));
    ads.RemoveEventListener(EventType::AD_DISPLAY_FAIL,
                            EventListener::Bind<&MainPanel::OnAdDisplayFail>(this));
    // The timers are bound to this panel and do not stop with the listeners; left running, they
    // would go on calling into it. The merge countdown loses nothing by this, since it is worked
    // out again from the stored time stamp.
    SetInterval::Clear(Callback::Bind<&MainPanel::LevelUpgradeBuyBuildAdDurationTimeDown>(this));
    SetInterval::Clear(Callback::Bind<&MainPanel::AutoMergeDurationStep>(this));
    SetInterval::Clear(Callback::Bind<&MainPanel::AutoMergeWaitStep>(this));
}

void MainPanel::OnUpdateBuildEvent(const BaseEvent&) {
    OnUpdateBuild();
}

// PayloadRecord gives null when the event carries something else; such an event is ignored. The
// other handlers with a record work the same way.
void MainPanel::OnBuyBuildEvent(const BaseEvent& e) {
    if (const auto* data = PayloadRecord<net::BuyBuildData>(e.EventObj())) OnBuyBuild(*data);
}

void MainPanel::OnBezierBuildOverEvent(const BaseEvent& e) {
    if (const auto* data = PayloadRecord<BuildBezierData>(e.EventObj())) OnBezierBuildOver(*data);
}

void MainPanel::OnBezierBuildOverComposeEvent(const BaseEvent& e) {
    if (const auto* data = PayloadRecord<BuildBezierData>(e.EventObj()))
        OnBezierBuildOverCompose(*data);
}

void MainPanel::OnClearBuyBuildWatchAdTimeDownEvent(const BaseEvent&) {
    OnClearBuyBuildWatchAdTimeDown();
}

void MainPanel::OnDragStartBuildEvent(const BaseEvent&) {
    OnDragStartBuild();
}

void MainPanel::OnDragOverBuildEvent(const BaseEvent& e) {
    if (BuildComponent* b = BuildOfNode(EventNode(e.EventObj()))) OnDragOverBuild(*b);
}

// The order in the pair matters: first the building that was moved, then the one it touched. The
// payload must be exactly this array type, or the event is dropped.
void MainPanel::OnCollisionBuildEvent(const BaseEvent& e) {
    const auto* pair = e.EventObj().As<std::array<engine::Node*, 2>>();
    if (pair == nullptr) return;
    BuildComponent* moved = BuildOfNode((*pair)[0]);
    BuildComponent* touched = BuildOfNode((*pair)[1]);
    if (moved == nullptr) return;
    // The moved building is alive but what it touched is gone or is no building, so there is
    // nothing to merge with and it goes back to where it came from.
    if (touched == nullptr) {
        ShowRightBtnGroup();
        MoveToSourcePos(*moved);
        return;
    }
    OnCollisionBuild(*moved, *touched);
}

void MainPanel::OnComposeBuildEvent(const BaseEvent&) {
    OnComposeBuild();
}

void MainPanel::OnReductionComposeBuildEvent(const BaseEvent&) {
    OnReductionComposeBuild();
}

void MainPanel::OnCheckMergeEvent(const BaseEvent&) {
    CheckAutoMerge();
}

void MainPanel::OnCheckNeedMergeGuideEvent(const BaseEvent&) {
    CheckNeedMergeGuide();
}

// While the tutorial runs, the early return concerns raising the mask alone: a payload of false
// still takes it down. A payload that is not a bool changes nothing.
void MainPanel::OnRequesting(const BaseEvent& e) {
    const bool* on = e.EventObj().As<bool>();
    // The tutorial leads the player's hand itself: a request does not raise the mask then.
    if (on != nullptr && *on && GuideController::Instance().needShowGuide) return;
    if (on != nullptr && maskImg.Get() != nullptr) maskImg.Get()->SetActive(*on);
}

// One event serves all rewarded videos; the payload carries the advert's name, which is compared
// with the enum names to choose the reward. A name not listed here has no effect.
void MainPanel::OnAdDisplaySuccess(const BaseEvent& e) {
    const std::string_view name = e.EventObj().AsText();
    GameController& town = GameController::Instance();
    if (name == EnumName(AdName::BuyBuildByCoinNotEnough)) {
        // The two free purchases differ in the last argument alone: 0 after a coin shortage, 1 for
        // the level-upgrade offer.
        town.SendBuyBuild(0, 1, 0);
    } else if (name == EnumName(AdName::BuyBuildByLevelUpgrade)) {
        town.SendBuyBuild(0, 1, 1);
    } else if (name == EnumName(AdName::MainRewardBox)) {
        // The level box's video (from its panel or straight from the box button) opens the box.
        HttpManager::Instance().ReqMainBoxReward();
    } else if (name == EnumName(AdName::AutoMergeBuild)) {
        PopMessageUtil::Instance().ShowSimpleItem(std::string(Constant::AUTO_MERGE_TIP),
                                                  PopMessageUtil::POPTYPE::normal, kToastSeconds);
        // The stamp must be stored before the mode starts. StartAutoMergeMode works out the
        // remaining time from it, and with the stamp of the previous run that time would already
        // be used up and the mode would end at once.
        PrefsManager::Instance().SetAutoMergeTS(CommonUtil::GetTimeStamp());
        StartAutoMergeMode();
    }
}

// A failed video gives up the coin-shortage offer; failures of other adverts change nothing here.
void MainPanel::OnAdDisplayFail(const BaseEvent& e) {
    if (e.EventObj().AsText() == EnumName(AdName::BuyBuildByCoinNotEnough))
        HttpManager::Instance().ReqAbandonBuyBuild();
}

// --- automatic merging ---------------------------------------------------------------------------

void MainPanel::CheckAutoMerge() {
    // autoMergeTime doubles as the switch of the mode: above zero the panel merges by itself, and
    // 0 turns this method into a no-op.
    if (autoMergeTime <= 0) return;
    // Takes the first group that holds a pair and asks for one merge per call. Further pairs wait
    // for the next call, which comes from CHECK_MERGE, from a landed purchase or from the start of
    // the mode.
    for (const SameBuildGroup& group : GetSameBuildDir()) {
        if (group.builds.size() < 2) continue;
        BuildComponent* first = group.builds[0];
        BuildComponent* second = group.builds[1];
        // The pair is recorded in the same fields for the moved and the touched building before
        // the request goes out, so they are in place when its answer is handled.
        moveBuild = first->GetNode()->Ref();
        collisionBuild = second->GetNode()->Ref();
        moveBuildLandID = first->LandID();
        if (first->LandID() != second->LandID())
            GameController::Instance().ReqComposeBuild(first->LandID(), second->LandID(), true);
        return;
    }
}

// Expects a fresh stamp in the preferences. It is entered from a watched video and from
// CheckAutoMergeBtnCountDown when a run is still going on.
void MainPanel::StartAutoMergeMode() {
    if (autoMergeDurationGroup.Get() != nullptr) autoMergeDurationGroup.Get()->SetActive(true);
    if (autoBtnImage != nullptr) autoBtnImage->color = kReadyColor;
    if (autoMergeTimeText != nullptr) autoMergeTimeText->text.clear();
    SetInterval::Clear(Callback::Bind<&MainPanel::AutoMergeWaitStep>(this));
    // Called directly once, so that the text and autoMergeTime are right before the first second
    // passes. If the time is already over, this call moves on to the waiting state and leaves
    // autoMergeTime at 0, and the test below then starts no timer.
    AutoMergeDurationStep();
    if (autoMergeTime > 0) {
        SetInterval::Start(Callback::Bind<&MainPanel::AutoMergeDurationStep>(this), 1.0f);
        CheckAutoMerge();
    }
}

// Chooses the button's state from the seconds since the last run began. With a duration of 60 and
// a cooldown of 300, 20 seconds mean merging with 40 left, 100 mean waiting with 200 left, and 301
// mean ready. The cooldown counts from the start of the run, not from its end.
void MainPanel::CheckAutoMergeBtnCountDown() {
    const int64_t stamp = PrefsManager::Instance().AutoMergeTS();
    autoMergeCDTime = static_cast<int32_t>(CommonUtil::GetTimeStamp() - stamp);
    if (autoMergeDurationGroup.Get() != nullptr) autoMergeDurationGroup.Get()->SetActive(false);
    // Both timers are stopped before a state is chosen, so a repeated call does not stack them and
    // a timer of the previous state cannot go on writing its text.
    SetInterval::Clear(Callback::Bind<&MainPanel::AutoMergeDurationStep>(this));
    SetInterval::Clear(Callback::Bind<&MainPanel::AutoMergeWaitStep>(this));
    const net::GameConstParamsConfig& params = Params();
    if (autoMergeCDTime > params.AUTO_MERGE_CD.value) {
        autoMergeTime = 0;
        if (autoBtnImage != nullptr) autoBtnImage->color = kReadyColor;
        if (autoMergeTimeText != nullptr) autoMergeTimeText->text.clear();
        return;
    }
    if (autoMergeCDTime < params.AUTO_MERGE_DURATION.value) {
        StartAutoMergeMode();
        return;
    }
    autoMergeTime = 0;
    if (autoBtnImage != nullptr) autoBtnImage->color = kWaitColor;
    if (autoMergeTimeText != nullptr) autoMergeTimeText->color = kWaitTextColor;
    AutoMergeWaitStep();
    // AutoMergeWaitStep reads the clock again and may find the cooldown over, in which case it has
    // already switched the button to ready. The second test keeps a needless timer from starting
    // then.
    if (autoMergeCDTime <= params.AUTO_MERGE_CD.value)
        SetInterval::Start(Callback::Bind<&MainPanel::AutoMergeWaitStep>(this), 1.0f);
}

// The remaining time is taken from the clock and the stamp, not counted down, so late or missed
// ticks do not lengthen the run.
void MainPanel::AutoMergeDurationStep() {
    const int64_t stamp = PrefsManager::Instance().AutoMergeTS();
    autoMergeTime = static_cast<int32_t>(stamp + Params().AUTO_MERGE_DURATION.value -
                                         CommonUtil::GetTimeStamp());
    if (autoMergeDurationText != nullptr)
        autoMergeDurationText->text = fmt::format("{}s", std::max(0, autoMergeTime));
    if (autoMergeTime > 0) return;
    autoMergeTime = 0;
    SetInterval::Clear(Callback::Bind<&MainPanel::AutoMergeDurationStep>(this));
    // At this point the elapsed time has reached the duration, so the strict comparison there no
    // longer picks the merging state, and the button goes on to waiting or ready. This keeps the
    // two methods from calling each other in a circle.
    CheckAutoMergeBtnCountDown();
}

// Tick of the waiting state, also computed from the stamp. When the elapsed time equals the
// cooldown the text shows zero and the timer stays; one second later the button is switched to
// ready.
void MainPanel::AutoMergeWaitStep() {
    const int64_t stamp = PrefsManager::Instance().AutoMergeTS();
    autoMergeCDTime = static_cast<int32_t>(CommonUtil::GetTimeStamp() - stamp);
    const int32_t cd = Params().AUTO_MERGE_CD.value;
    if (autoMergeTimeText != nullptr)
        autoMergeTimeText->text = CommonUtil::GetMSTime(std::max(0, cd - autoMergeCDTime));
    if (autoMergeCDTime <= cd) return;
    SetInterval::Clear(Callback::Bind<&MainPanel::AutoMergeWaitStep>(this));
    CheckAutoMergeBtnCountDown();
}

void MainPanel::OnClickAutoBtn() {
    if (autoMergeTime > 0) return;
    // Worked out afresh on the click, because the field may be as old as the last tick, and in the
    // ready state no timer renews it.
    autoMergeCDTime =
        static_cast<int32_t>(CommonUtil::GetTimeStamp() - PrefsManager::Instance().AutoMergeTS());
    if (autoMergeCDTime < Params().AUTO_MERGE_CD.value) return;
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_selfmerge_click,
                                         ReportEventType::tab, WayType::None);
    // The first accepted click on this panel opens the explaining panel; later clicks go straight
    // to the video. The mode itself starts in OnAdDisplaySuccess, not here.
    if (!showAutoMergePanel) {
        showAutoMergePanel = true;
        ModuleManager::Instance().Show(ModuleType::AutoMergePanel);
        return;
    }
    AdMananger::Instance().ShowAd(AdName::AutoMergeBuild, AdType::reward);
}

// --- the hints ---------------------------------------------------------------------------------

void MainPanel::ClearMergeGuide() {
    if (fingerGroup.Get() != nullptr) fingerGroup.Get()->SetActive(false);
    needMove = false;
    needMergeGuideDuration = false;
}

// Starts the hint over for the board as it is now. Any earlier hint is dropped first, so without a
// pair on the board no finger remains.
void MainPanel::CheckNeedMergeGuide() {
    ClearMergeGuide();
    for (const SameBuildGroup& group : GetSameBuildDir()) {
        if (group.builds.size() < 2) continue;
        mergeGuideDuration = 0;
        needMergeGuideDuration = true;
        // Half of the screen height beyond the base height is added to the fixed raise. On a
        // screen 1600 high this gives (1600 - 1280) * 0.5 + 50 = 210, and the picture is set back
        // by 50 - 210 = -160; at 1280 the raise is 50 and the picture stays at 0.
        const float raise = (NodeUtil::ScreenHeight() - kGuideBaseHeight) * 0.5f + kGuideRaise;
        const BuildBaseRect* from = Cell(group.builds[0]->Index());
        const BuildBaseRect* to = Cell(group.builds[1]->Index());
        if (from == nullptr || to == nullptr) return;
        guideStartPos = from->GetNode()->Position() + engine::Vec2{0, raise};
        guideEndPos = to->GetNode()->Position() + engine::Vec2{0, raise};
        // The finger's picture sits back down by the screen-height part of the raise, so that
        // on any screen its tip rests just above the building.
        if (fingerImg.Get() != nullptr) fingerImg.Get()->SetPosition({0, kGuideRaise - raise});
        return;
    }
}

// Two phases driven by frame time: first the wait of MERGE_GUIDE_TIMESPACE seconds, then the
// endless slide, until ClearMergeGuide resets both flags.
void MainPanel::UpdateMergeGuide(float dt) {
    if (needMergeGuideDuration) {
        mergeGuideDuration += dt;
        if (mergeGuideDuration < static_cast<float>(Params().MERGE_GUIDE_TIMESPACE.value)) return;
        needMergeGuideDuration = false;
        moveTime = 0;
        needMove = true;
        if (fingerGroup.Get() != nullptr) fingerGroup.Get()->SetActive(true);
    }
    // The frame that ends the wait falls through to here, so the finger gets its place in the same
    // frame in which it is shown and does not flash at its old position.
    if (!needMove || fingerGroup.Get() == nullptr) return;
    moveTime += dt;
    if (moveTime >= kGuideLoopSeconds) moveTime = 0;
    // Capped at 1 so the finger stops on the second building: after 0.5 seconds it is halfway,
    // from 1.0 to 1.5 it rests at the end, and then moveTime returns to 0 and it jumps back to the
    // start.
    const float t = std::min(moveTime / kGuideSlideSeconds, 1.0f);
    fingerGroup.Get()->SetPosition(guideStartPos + (guideEndPos - guideStartPos) * t);
}

void MainPanel::OnUpdate() {
    engine::App* app = engine::App::Current();
    if (app == nullptr) return;
    UpdateMergeGuide(app->Clock().DeltaTime());
}

void MainPanel::CheckAutoMergeGuide() {
    if (showAutoMergeGuide || CheckEmptyByMap()) return;
    int32_t pairs = 0;
    // Whole pairs are counted in each group, and an odd building is left over. Groups of 5 and 3
    // give 2 + 1 = 3, which is not enough; 5 and 4 give 2 + 2 = 4 and the pulse plays.
    for (const SameBuildGroup& group : GetSameBuildDir())
        pairs += static_cast<int32_t>(group.builds.size() / 2);
    if (pairs <= kPulsePairs) return;
    PlayAutoMergeGuide();
}

void MainPanel::PlayAutoMergeGuide() {
    // Set at once, so further UPDATE_BUILD events do not start a second sequence over the running
    // one.
    showAutoMergeGuide = true;
    ++showAutoMergeGuideCount;
    engine::App* app = engine::App::Current();
    if (app == nullptr || autoBtnNode.Get() == nullptr) return;
    engine::TweenService& tweens = app->Tweens();
    // Held in a local and captured by value, so each sequence knows whether it was the first. The
    // first one replays itself at its end; the replay sees a count of 2 and stops there.
    const bool first = showAutoMergeGuideCount == 1;
    // One pass takes six seconds: one to grow, one of rest, two with the guide shown, one to
    // shrink and one of rest. The callbacks capture this, and the sequence is therefore tied to
    // the panel's own node as its target.
    tweens.Sequence()
        .Append(
            tweens.Scale(*autoBtnNode.Get(), kPulseScale, 1.0f).SetEase(engine::Ease::OutElastic))
        .AppendInterval(1.0f)
        .AppendCallback([this] {
            // Looked up again when the callback runs, because the node may be gone by then.
            if (autoMergeGuide.Get() != nullptr) autoMergeGuide.Get()->SetActive(true);
        })
        .AppendInterval(2.0f)
        .AppendCallback([this] {
            if (autoMergeGuide.Get() != nullptr) autoMergeGuide.Get()->SetActive(false);
        })
        .Append(tweens.Scale(*autoBtnNode.Get(), 1.0f, 1.0f))
        .AppendInterval(1.0f)
        .AppendCallback([this, first] {
            if (first) PlayAutoMergeGuide();
        })
        .SetTarget(*GetNode());
}

}  // namespace client
