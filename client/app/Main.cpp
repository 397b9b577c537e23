/*
 * Builds the scene's fixed nodes, finds them again by name, and drives the game's frame from one
 * component. CreateScene adds the canvas and coin nodes, then the Main node, whose activation runs
 * Awake to keep node references and hook into the App. Services start in the first Update rather
 * than in Awake, which leaves the caller time to fill Services(). From then on a frame advances
 * the play time, runs the queued callbacks and then the update list; the late list runs from the
 * App's after-frame hook. OnDestroy removes the hooks and clears the timers.
 */
#include "client/app/Main.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "client/app/core/Debug.h"
#include "client/app/core/Timers.h"
#include "client/app/dialogs/PopIconUtil.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/events/EventDispatcher.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/app/util/SplitUtil.h"
#include "client/config/ConfigManager.h"
#include "client/landmark/LandmarkComponentLoaders.h"
#include "client/prefs/PrefsManager.h"
#include "client/profile/HudComponentLoaders.h"
#include "client/slot/SlotComponentLoaders.h"
#include "engine/anim/ParticleBurst.h"
#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/ComponentFactory.h"
#include "engine/ui/Image.h"

namespace client {

namespace {

// Set by the constructor and again by Awake; an object clears it only while it still points to
// that object.
Main* g_instance = nullptr;

constexpr std::string_view kCoinPicture = "Texture/coinImg";

// The lifetime and gravity set here are what the three level bursts use; the coin rain overwrites
// both on the returned burst.
engine::ParticleBurst* AddCoinBurst(engine::Node& root, std::string name, int count, float speed,
                                    float size) {
    engine::Node* node = root.CreateChild(std::move(name));
    auto* burst = node->AddComponent<engine::ParticleBurst>();
    burst->picture = kCoinPicture;
    burst->count = count;
    burst->speed = speed;
    burst->particleSize = {size, size};
    burst->lifetime = 1.2f;
    burst->gravity = 900;
    return burst;
}

}  // namespace

Main::Main() {
    g_instance = this;
}

Main::~Main() {
    // A newer Main may already have taken the pointer, and destroying the older one must not clear
    // it.
    if (g_instance == this) g_instance = nullptr;
}

Main* Main::Instance() {
    return g_instance;
}

// The Main node comes last because its Awake looks up the other nodes by name under the same root.
// Main::Instance() already answers the new object once AddComponent has constructed it, before
// Awake has found any node.
Main* Main::CreateScene(engine::Node& root) {
    engine::Node* canvas = root.CreateChild("UICanvas");
    canvas->SetStretch(true, true);
    canvas->SetSize({0, 0});

    engine::Node* flying = root.CreateChild("BezierCurveMoveObject");
    flying->SetSize({64, 64});
    flying->AddComponent<engine::Image>()->picture = kCoinPicture;

    // Coin bursts of three sizes, drawn above the panels.
    AddCoinBurst(root, "jinbi1", 8, 350, 36);
    AddCoinBurst(root, "jinbi2", 16, 500, 44);
    AddCoinBurst(root, "jinbi3", 30, 700, 52);

    // The coin rain: coins falling from the top edge across the whole width.
    engine::Node* rain = root.CreateChild("coinRainEffect");
    rain->SetStretch(true, true);
    rain->SetSize({0, 0});
    for (int i = 0; i < 5; ++i) {
        engine::ParticleBurst* burst =
            AddCoinBurst(*rain, "rain" + std::to_string(i + 1), 6, 220, 40);
        // Spreads the five bursts evenly across the parent: i = 0 gives an x anchor of -0.4, i = 2
        // gives 0 and i = 4 gives 0.4.
        burst->GetNode()->SetAnchor({-0.4f + 0.2f * static_cast<float>(i), 0.5f});
        burst->direction = 270;
        burst->spread = 30;
        burst->gravity = 400;
        burst->lifetime = 2.5f;
        burst->endScale = 1;
    }

    engine::Node* node = root.CreateChild("Main");
    node->SetSize({0, 0});
    node->SetActive(false);  // awakes once the scene is complete
    Main* main = node->AddComponent<Main>();
    node->SetActive(true);
    return main;
}

void Main::Awake() {
    g_instance = this;
    engine::App* app = engine::App::Current();
    if (app != nullptr) {
        app->SetMaxFrameRate(60);
        app->GetPlatform().SetVSync(false);
        app->GetPlatform().SetKeepScreenOn(true);
    }
    playTime_ = 0;

    // CreateScene makes Main a sibling of the nodes looked up here, so the search starts at the
    // parent; a Main without a parent searches below its own node.
    engine::Node* root = GetNode()->Parent() != nullptr ? GetNode()->Parent() : GetNode();
    uiLayer_ = engine::NodeRef(root->FindDeep("UICanvas"));
    flyingObject_ = engine::NodeRef(root->FindDeep("BezierCurveMoveObject"));
    if (engine::Node* flying = flyingObject_.Get()) flying->SetActive(false);
    goldLevel1_ = engine::NodeRef(root->FindDeep("jinbi1"));
    goldLevel2_ = engine::NodeRef(root->FindDeep("jinbi2"));
    goldLevel3_ = engine::NodeRef(root->FindDeep("jinbi3"));
    engine::Node* coinRain = root->FindDeep("coinRainEffect");
    coinRainEffect_ = engine::NodeRef(coinRain);
    // Rebuilt from the children that carry a burst, so running Awake again would not list a burst
    // twice.
    coinRainBursts_.clear();
    if (coinRain != nullptr) {
        for (size_t i = 0; i < coinRain->ChildCount(); ++i)
            if (coinRain->Child(i)->GetComponent<engine::ParticleBurst>() != nullptr)
                coinRainBursts_.push_back(coinRain->Child(i)->Ref());
    }
    if (!uiLayer_) engine::Log::Error("Main: the scene has no \"UICanvas\"");

    if (app != nullptr) {
        // A press must travel a little further on denser screens before it counts as a drag.
        const float dpi = app->GetPlatform().DotsPerInch();
        // Rounded up to a whole step: 160 dpi gives 2, and 420 dpi gives 5.25, hence 6.
        app->Input().SetDragThreshold(std::ceil(dpi / 80.0f));
        // Each entry is keyed by this object, which is what lets OnDestroy remove them all with
        // RemoveOwner.
        engine::FrameHooks& hooks = app->Hooks();
        hooks.afterFrame.Add({this, 0}, [this] { LateUpdate(); });
        hooks.backKey.Add({this, 0}, [this] { OnBackKey(); });
        hooks.focus.Add({this, 0}, [this](bool focused) { OnApplicationFocus(focused); });
        hooks.quit.Add({this, 0}, [this] { OnApplicationQuit(); });
    }
}

void Main::OnDestroy() {
    // Timers belong to the entry object and end with it.
    SetTimeout::ClearAll();
    SetInterval::ClearAll();
    if (engine::App* app = engine::App::Current()) {
        // The hook lambdas hold a raw pointer to this object, so an entry left behind would call
        // into a destroyed Main.
        engine::FrameHooks& hooks = app->Hooks();
        hooks.afterFrame.RemoveOwner(this);
        hooks.backKey.RemoveOwner(this);
        hooks.focus.RemoveOwner(this);
        hooks.quit.RemoveOwner(this);
    }
    if (g_instance == this) g_instance = nullptr;
}

// Runs from the first Update, before that frame's time is counted or its callbacks run. Empty
// service entries are skipped. The order matters: the crash reporter comes before the setups, and
// the component loaders are registered before a panel is shown.
void Main::Start() {
    started_ = true;
    // CreateScene leaves the rain node active. Hiding it here, ahead of the first
    // KeepCoinRainFalling, keeps coins from falling at startup.
    DisplayCoinRainEffect(false);
    // Multi-touch: the engine reports a single pointer, so there is nothing to switch off.
    isDebug_ = services_.hostIsDebug ? services_.hostIsDebug() : engine::Log::Debug();
    if (isDebug_) engine::Log::SetDebug(true);  // the debug lines of a debug run
    if (services_.startCrashReporter) services_.startCrashReporter();

    PopMessageUtil::Instance().Setup();
    PopIconUtil::Instance().Setup();
    PrefsManager::Instance().Setup();
    SoundManager::Instance().Setup();
    ConfigManager::Instance().Setup();
    RegisterHudComponentLoaders(engine::ComponentFactory::Instance());
    RegisterLandmarkComponentLoaders(engine::ComponentFactory::Instance());
    RegisterSlotComponentLoaders(engine::ComponentFactory::Instance());
    ModuleManager::Instance().Setup();
    if (services_.setupAds) services_.setupAds();
    if (services_.startNativeSdks) services_.startNativeSdks();

    // Comes last, so the login panel opens with the services set up and the component loaders
    // registered.
    ModuleManager::Instance().Show(ModuleType::LoginPanel, {}, false);
}

// The order within a frame is fixed: a callback that a next-frame call adds to the update list
// already runs in this same frame, because that list is invoked afterwards.
void Main::Update(float dt) {
    if (!started_) Start();
    playTime_ += dt;

    // Callbacks queued for this frame run once; any queued while they run wait for the next.
    nextFrameCall_.InvokeOnce();

    updateFrameList_.Invoke();
    KeepCoinRainFalling();
}

void Main::LateUpdate() {
    lateUpdateList_.Invoke();
}

// One press does one thing: it closes the message panel, else the land upgrade panel, else counts
// towards quitting. A press that closes a panel leaves the count as it is.
void Main::OnBackKey() {
    ModuleManager& modules = ModuleManager::Instance();
    if (modules.ModuleIsShow(ModuleType::MessagePanel)) {
        modules.Hide(ModuleType::MessagePanel);
        return;
    }
    if (modules.ModuleIsShow(ModuleType::UpgradeLandPanel)) {
        modules.Hide(ModuleType::UpgradeLandPanel);
        return;
    }
    // The first press makes the count 1 and shows the tip; a second one before the reset makes it
    // 2 and quits.
    if (++exitClickCount_ > 1) {
        if (engine::App* app = engine::App::Current()) app->Quit();
        return;
    }
    PopMessageUtil::Instance().ShowSimpleItem(std::string(Constant::EXIT_TIP),
                                              PopMessageUtil::POPTYPE::normal, 1.5f);
    // Two seconds without a second press put the count back to 0, so the next press shows the tip
    // again.
    SetTimeout::Start(Callback::Bind<&Main::ResetExitClickCount>(this), 2.0f, true);
}

void Main::ResetExitClickCount() {
    exitClickCount_ = 0;
}

// Measures the time away from the wall clock, asks for offline coins if it was long enough, and
// tops up the play time. With an offline time of 200, leaving at 1000 and returning at 1300 gives
// 300 away, so the request is sent. If no frames ran meanwhile, all 300 are added; if frames
// already counted 120, only 180 are.
void Main::OnApplicationFocus(bool hasFocus) {
    // Before the player's records arrive there is no offline time to measure against.
    const std::optional<int32_t> offlineTime =
        services_.offlineTime ? services_.offlineTime() : std::nullopt;
    if (!offlineTime) return;
    if (!hasFocus) {
        applicationPauseTime_ = CommonUtil::GetTimeStamp();
        playTimeAtPause_ = playTime_;
        return;
    }
    // Zero means no loss of focus is on record, as with a gain at startup or a second gain in a
    // row.
    if (applicationPauseTime_ <= 0) return;
    // A clock set back while away gives no time away, never a negative one.
    const int64_t away = std::max<int64_t>(0, CommonUtil::GetTimeStamp() - applicationPauseTime_);
    if (static_cast<float>(away) >= static_cast<float>(*offlineTime) && services_.reqOfflineCoin)
        services_.reqOfflineCoin();
    // Cleared so that the same absence is not rewarded or added twice.
    applicationPauseTime_ = 0;
    // Frames may have kept running while away (a desktop window out of focus), or stopped (a
    // phone in the background, a stalled process): add only the part they did not count.
    const double counted = playTime_ - playTimeAtPause_;
    playTime_ += std::max(0.0, static_cast<double>(away) - counted);
}

// The clock is in seconds and the report in milliseconds, so 90.5 s of play is sent as 90500.
void Main::OnApplicationQuit() {
    const float ms = static_cast<float>(playTime_ * 1000);
    Debug::Log("tm_use_time>>>{}", static_cast<int64_t>(ms));
    Report({AnalyticsReport::Category::Application, "tm_use_time", "value", ms});
}

// The text argument is ignored. The load time is the play time at the moment of this call, so it
// covers everything since the first frame, including waiting at the login panel.
void Main::OnEnterGameReport(std::string_view) {
    Report({AnalyticsReport::Category::Application, "tm_appstart", "general", std::nullopt});
    Report({AnalyticsReport::Category::Application, "tm_active", "general", std::nullopt});
    Report({AnalyticsReport::Category::AppLaunch, "tm_load_time", "value",
            static_cast<float>(playTime_ * 1000)});
}

// The text must split into exactly two parts with an integer second: "video,1" passes on "video"
// and 1. Other input is logged and dropped, so the ad manager never sees a half-read result.
void Main::OnAdCallback(std::string_view parms) {
    const std::vector<std::string_view> parts = SplitUtil::Split(parms, SplitUtil::SPLIT_2);
    int result = 0;
    if (parts.size() != 2 || !CommonUtil::ParseInt(parts[1], result)) {
        engine::Log::Warn("OnAdCallback: expected \"adName,result\", got \"{}\"", parms);
        return;
    }
    if (services_.onAdCallback) services_.onAdCallback(parts[0], result);
}

// The name arrives as a view into the caller's text, so the event is given a string of its own.
void Main::OnAdLoadSuccessCallback(std::string_view adName) {
    Debug::Log("OnAdLoadSuccessCallback>>>>>> adName:{}", adName);
    if (services_.adDispatcher != nullptr)
        services_.adDispatcher->DispatchEvent(EventType::AD_LOAD_SUCCESS, std::string(adName));
}

namespace {
// The burst on a scene node the entry object holds, while both exist.
engine::ParticleBurst* BurstOf(const engine::NodeRef& ref) {
    // The reference is weak, so a node already torn down yields null here and callers simply skip
    // it.
    engine::Node* n = ref.Get();
    return n != nullptr ? n->GetComponent<engine::ParticleBurst>() : nullptr;
}
}  // namespace

// A level outside 1 to 3 selects no node, and a missing node or burst is passed over in silence.
void Main::ShowGoldLevel(int level) {
    const engine::NodeRef* node = level == 1   ? &goldLevel1_
                                  : level == 2 ? &goldLevel2_
                                  : level == 3 ? &goldLevel3_
                                               : nullptr;
    if (engine::ParticleBurst* burst = node != nullptr ? BurstOf(*node) : nullptr) burst->Play();
}

// Showing only activates the node; the bursts are started by KeepCoinRainFalling in a following
// update. Hiding also stops each burst.
void Main::DisplayCoinRainEffect(bool isShow) {
    engine::Node* coinRain = coinRainEffect_.Get();
    if (coinRain == nullptr) return;
    coinRain->SetActive(isShow);
    if (!isShow)
        for (const engine::NodeRef& ref : coinRainBursts_)
            if (engine::ParticleBurst* b = BurstOf(ref)) b->Stop();
}

// Loops the rain by replaying each burst once it has finished. It does nothing while the rain node
// or a parent is inactive, so DisplayCoinRainEffect alone switches the effect on and off.
void Main::KeepCoinRainFalling() {
    const engine::Node* coinRain = coinRainEffect_.Get();
    if (coinRain == nullptr || !coinRain->ActiveInHierarchy()) return;
    for (const engine::NodeRef& ref : coinRainBursts_)
        if (engine::ParticleBurst* b = BurstOf(ref); b != nullptr && !b->IsPlaying()) b->Play();
}

void Main::Report(AnalyticsReport report) {
    if (services_.reportEvent) services_.reportEvent(report);
}

}  // namespace client
