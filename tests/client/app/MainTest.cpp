/*
 * Runs the game's main object in a headless app and checks what it does frame by frame: scene
 * set-up, per-frame callback lists, the back key, time spent out of focus, analytics, ad callbacks
 * and timers. Tests call Start once, then inject input or register callbacks, and step time with
 * Frame or Advance. Injected input takes effect in the next frame, so a Frame has to follow it
 * before anything is checked. Service hooks are replaced by lambdas that record their calls. The
 * last tests work without the fixture, one with no main object and one through the executable's
 * own start function.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "client/app/GameStart.h"
#include "client/app/Main.h"
#include "client/app/core/Timers.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/events/EventDispatcher.h"
#include "client/app/modules/AppModule.h"
#include "engine/anim/ParticleBurst.h"
#include "engine/app/App.h"
#include "engine/input/InputSystem.h"
#include "engine/storage/PrefStore.h"
#include "engine/time/DeviceClock.h"
#include "engine/time/GameClock.h"

namespace client::test {
namespace {

// A full-screen panel with no code of its own, for the panels the back key closes.
class PlainPanel : public AppModule {};

const char* const kPlainTemplate = R"({ "stretch": [true, true], "size": [0, 0] })";

class MainTest : public ShellFixture {
  protected:
    // Counts the live toasts that show exactly this text. A destroyed node can still be listed
    // under its parent until it is freed, so those are skipped, or a toast that has just ended
    // would be counted.
    int Toasts(std::string_view text) {
        int n = 0;
        for (size_t i = 0; i < UILayer()->ChildCount(); ++i) {
            engine::Node* c = UILayer()->Child(i);
            if (c->Name() == "PopItem" && !c->IsDestroyed()) {
                engine::Node* t = c->Find("Text");
                if (t != nullptr && t->GetComponent<engine::Text>()->text == text) ++n;
            }
        }
        return n;
    }
};

TEST_F(MainTest, BuildsTheSceneAndFixesTheFrameSettings) {
    ASSERT_EQ(Main::Instance(), main_);
    ASSERT_NE(UILayer(), nullptr);
    EXPECT_EQ(UILayer()->Name(), "UICanvas");
    ASSERT_NE(main_->FlyingObjectTemplate(), nullptr);
    // The template is only there to be copied, so it has to stay inactive or it would show up in
    // the scene itself.
    EXPECT_FALSE(main_->FlyingObjectTemplate()->ActiveSelf());
    EXPECT_EQ(app_->MaxFrameRate(), 60);
    EXPECT_EQ(app_->Input().DragThreshold(), 5.0f);  // 330 dpi / 80, rounded up

    engine::Node* rain = app_->Root().Find("coinRainEffect");
    ASSERT_NE(rain, nullptr);
    // Switched on before the first frame, so that the check below proves the frame turned it off
    // and did not just find it off.
    main_->DisplayCoinRainEffect(true);
    Start();  // the first frame hides the coin rain
    EXPECT_FALSE(rain->ActiveSelf());
    // Start runs a single frame of 1/60 s, and play time counts from zero.
    EXPECT_EQ(main_->PlayTime(), 1.0f / 60);

    main_->ShowGoldLevel(2);
    EXPECT_TRUE(app_->Root().Find("jinbi2")->GetComponent<engine::ParticleBurst>()->IsPlaying());
    EXPECT_FALSE(app_->Root().Find("jinbi1")->GetComponent<engine::ParticleBurst>()->IsPlaying());
    main_->ShowGoldLevel(4);  // no such burst: nothing
    EXPECT_FALSE(app_->Root().Find("jinbi3")->GetComponent<engine::ParticleBurst>()->IsPlaying());
}

// A target for callbacks that writes down the order in which they ran. A callback bound again to
// the same method and object equals the earlier one, which is how the cancel methods find the
// entry to remove.
struct Journal {
    std::vector<std::string> lines;
    Main* main = nullptr;
    // Queues itself again while the next-frame list is being run. The new entry must wait for the
    // following frame, otherwise the list would never come to an end.
    void Again() {
        lines.push_back("again");
        main->RunInNextFrame(Callback::Bind<&Journal::Again>(this));
    }
    void Update() { lines.push_back("update"); }
    void Late() { lines.push_back("late"); }
    void CancelUpdate() {
        lines.push_back("cancel update");
        main->CancelRunInUpdate(Callback::Bind<&Journal::Update>(this));
    }
    void CancelLate() {
        lines.push_back("cancel late");
        main->CancelInNextFrame(Callback::Bind<&Journal::Late>(this));
    }
};

// In each list the first callback cancels the second before its turn, so "late" and "update" must
// not appear. The next-frame entry is used up in the first frame, while the update entry stays and
// runs again in the second. That gives one "cancel late" and two "cancel update".
TEST_F(MainTest, ACallbackCancelledDuringTheFrameBeforeItsTurnIsNotCalled) {
    Start();
    Journal j;
    j.main = main_;
    main_->RunInNextFrame(Callback::Bind<&Journal::CancelLate>(&j));
    main_->RunInNextFrame(Callback::Bind<&Journal::Late>(&j));
    main_->RunInUpdate(Callback::Bind<&Journal::CancelUpdate>(&j));
    main_->RunInUpdate(Callback::Bind<&Journal::Update>(&j));
    Frame();
    Frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"cancel late", "cancel update", "cancel update"}));
}

// Writes "behaviour" in its Update, which runs between the per-frame and the after-frame lists.
class Recorder : public engine::Behaviour {
  public:
    explicit Recorder(Journal* j) : journal(j) {}
    void Update(float) override { journal->lines.push_back("behaviour"); }
    // Not owned. The journal must live as long as frames are run with this behaviour in the scene.
    Journal* journal;
};

TEST_F(MainTest, FrameListsRunInOrderAndANextFrameCallbackRunsOncePerFrame) {
    Start();
    Journal j;
    j.main = main_;
    main_->RunInNextFrame(Callback::Bind<&Journal::Again>(&j));
    main_->RunInUpdate(Callback::Bind<&Journal::Update>(&j));
    // An empty callback must not enter the list, where calling it would fail.
    main_->RunInUpdate(Callback{});  // ignored
    main_->RunInLateUpdate(Callback::Bind<&Journal::Late>(&j));
    app_->Root().CreateChild("recorder")->AddComponent<Recorder>(&j);

    Frame();
    Frame();
    // The order within one frame: next-frame callbacks, the per-frame list, scene behaviours, then
    // the after-frame list. The second frame must repeat it exactly, which also shows that "again"
    // ran once per frame.
    const std::vector<std::string> perFrame = {"again", "update", "behaviour", "late"};
    std::vector<std::string> twice = perFrame;
    twice.insert(twice.end(), perFrame.begin(), perFrame.end());
    EXPECT_EQ(j.lines, twice);

    j.lines.clear();
    // Needed although the callback is one-shot, because its last run has queued it for the coming
    // frame.
    main_->CancelInNextFrame(Callback::Bind<&Journal::Again>(&j));
    main_->CancelRunInUpdate(Callback::Bind<&Journal::Update>(&j));
    main_->CancelRunInLateUpdate(Callback::Bind<&Journal::Late>(&j));
    main_->CancelRunInLateUpdate(Callback::Bind<&Journal::Late>(&j));  // empty: nothing
    Frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"behaviour"}));
}

// The second press arrives 1.9 s and about a frame after the first, just inside the two seconds.
TEST_F(MainTest, TwoBackPressesWithinTwoSecondsLeaveTheGame) {
    Start();
    app_->InjectBack();
    Frame();
    EXPECT_EQ(Toasts("Please try again to exit."), 1);
    EXPECT_EQ(main_->ExitClickCount(), 1);
    Advance(1.9);
    app_->InjectBack();
    Frame();
    EXPECT_TRUE(app_->QuitRequested());
}

TEST_F(MainTest, BackPressesFurtherApartShowTheToastTwiceAndStay) {
    Start();
    app_->InjectBack();
    Frame();
    Advance(2.5);
    // Once the two seconds are over the count returns to zero, so the next press counts as a first
    // press again and shows the toast instead of quitting.
    EXPECT_EQ(main_->ExitClickCount(), 0);
    EXPECT_EQ(Toasts("Please try again to exit."), 0);  // the first one has floated away
    app_->InjectBack();
    Frame();
    EXPECT_EQ(Toasts("Please try again to exit."), 1);
    EXPECT_FALSE(app_->QuitRequested());
}

// Each press closes one panel, and the message panel goes first even though the other was shown
// after it and lies on top. The count must stay at zero, or closing a panel would bring the player
// one press closer to leaving the game.
TEST_F(MainTest, BackKeyClosesTheMessagePanelOrTheChallengeWithoutCounting) {
    WriteAsset("UI/MessagePanel.json", kPlainTemplate);
    WriteAsset("UI/UpgradeLandPanel.json", kPlainTemplate);
    Start();
    Modules().RegisterPanel<PlainPanel>(ModuleType::MessagePanel);
    Modules().RegisterPanel<PlainPanel>(ModuleType::UpgradeLandPanel);
    Modules().Show(ModuleType::MessagePanel);
    Modules().Show(ModuleType::UpgradeLandPanel);

    main_->OnBackKey();
    EXPECT_FALSE(Modules().ModuleIsShow(ModuleType::MessagePanel));
    EXPECT_TRUE(Modules().ModuleIsShow(ModuleType::UpgradeLandPanel));
    main_->OnBackKey();
    EXPECT_FALSE(Modules().ModuleIsShow(ModuleType::UpgradeLandPanel));
    EXPECT_EQ(main_->ExitClickCount(), 0);
    EXPECT_EQ(Toasts("Please try again to exit."), 0);
}

// Adds the two services that matter when the player comes back: how long an absence must be to
// earn coins, and the request for those coins, which is only counted here.
class FocusTest : public MainTest {
  protected:
    void SetUp() override {
        MainTest::SetUp();
        main_->Services().reqOfflineCoin = [this] { ++offlineRequests; };
    }
    // Makes the offline time known. An empty optional stands for records that have not arrived.
    // The number is captured by value because the lambda outlives this call.
    void RecordsArrived(int32_t offlineTime) {
        main_->Services().offlineTime = [offlineTime] {
            return std::optional<int32_t>(offlineTime);
        };
    }
    // Away from the game for `seconds` of device time, without frames in between.
    void Away(double seconds) {
        // The loss needs a frame of its own before the clock moves, so that the absence is
        // measured from the old reading. The second frame then handles the return.
        app_->InjectFocus(false);
        Frame();
        engine::DeviceClock::Instance().Advance(seconds);
        app_->InjectFocus(true);
        Frame();
    }
    int offlineRequests = 0;
};

// With no offline time known, 5000 s away neither asks for coins nor moves play time.
TEST_F(FocusTest, BeforeThePlayersRecordsComingBackChangesNothing) {
    main_->Services().offlineTime = [] { return std::optional<int32_t>(); };
    Start();
    const double before = main_->PlayTime();
    Away(5000);
    EXPECT_EQ(offlineRequests, 0);
    EXPECT_NEAR(main_->PlayTime(), before + 2.0 / 60, 1e-6);  // only the two frames
}

TEST_F(FocusTest, OfflineCoinsAreAskedForFromExactlyTheOfflineTime) {
    RecordsArrived(300);
    Start();
    // One second short of the limit must not trigger the request. The next absence is exactly 300
    // s and must, so the limit itself is included.
    Away(299);
    EXPECT_EQ(offlineRequests, 0);
    const double before = main_->PlayTime();
    Away(300);
    EXPECT_EQ(offlineRequests, 1);
    // The time away counts as play time, so countdowns move on by it: the frame that lost the
    // focus, then the 300 s away (the frame that regains it is inside them).
    EXPECT_NEAR(main_->PlayTime(), before + 300 + 1.0 / 60, 1e-6);
    // Regaining focus without having lost it does nothing.
    app_->InjectFocus(true);
    Frame();
    EXPECT_EQ(offlineRequests, 1);
}

// Frames may go on running while the window is out of focus, so adding the whole absence on return
// would count those seconds twice. The expected values come to the frame that lost the focus plus
// the larger of two times: the frames run since then, or the distance the device clock moved. With
// 200 s of frames and 600 s on the clock, that is 600 s and not 800.
TEST_F(FocusTest, EachSecondAwayCountsOnceWhetherFramesRanOrNot) {
    // The limit for offline coins is far above the absences below, yet they still count as play
    // time.
    RecordsArrived(1'000'000);
    Start();
    constexpr double kFrame = 1.0 / 60;
    struct Case {
        const char* what;
        double framesAway;  // seconds of frames run while unfocused
        double clockAway;   // how far the device clock moved in all
        double counted;     // play time from losing the focus to the frame after regaining it
    };
    const Case cases[] = {
        {"a desktop window out of focus: frames all along", 600, 600, 600 + 2 * kFrame},
        {"minimised: no frames", 0, 600, 600 + kFrame},
        {"frames for part of the time", 200, 600, 600 + kFrame},
        {"the clock set back an hour", 2, -3600, 2 + 2 * kFrame},
    };
    for (const Case& c : cases) {
        const double before = main_->PlayTime();
        app_->InjectFocus(false);
        Frame();
        app_->Advance(c.framesAway);
        // The app's own Advance has already moved the device clock by `framesAway`, so only the
        // rest is added. In the last case that is -3600 - 2 = -3602, and the clock ends an hour
        // behind.
        engine::DeviceClock::Instance().Advance(c.clockAway - c.framesAway);
        app_->InjectFocus(true);
        Frame();
        // The tolerance is wider than elsewhere because the first case adds up 36,000 frames, each
        // with a little rounding.
        EXPECT_NEAR(main_->PlayTime() - before, c.counted, 1e-3) << c.what;
    }
}

// Thirty days are 2,592,000 s, where neighbouring float values lie 0.25 s apart, so adding 1/60 to
// a float would change nothing. The sum must be kept in double for sixty frames to make one
// second.
TEST_F(FocusTest, FramesStillCountAfterWeeksOfPlayTime) {
    RecordsArrived(1'000'000);
    Start();
    Away(30 * 86400.0);
    const double before = main_->PlayTime();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(main_->PlayTime() - before, 1.0, 1e-6);
}

TEST_F(MainTest, EnterAndQuitReportTheirTimes) {
    std::vector<AnalyticsReport> reports;
    std::vector<std::string> names;  // the views of `reports` point at literals
    main_->Services().reportEvent = [&](const AnalyticsReport& r) {
        reports.push_back(r);
        names.emplace_back(r.name);
    };
    Start();
    Advance(1.5);
    main_->OnEnterGameReport("ignored");
    // The text passed to OnEnterGameReport appears in none of the reports.
    ASSERT_EQ(names, (std::vector<std::string>{"tm_appstart", "tm_active", "tm_load_time"}));
    EXPECT_EQ(reports[0].category, AnalyticsReport::Category::Application);
    EXPECT_EQ(reports[0].kind, "general");
    EXPECT_FALSE(reports[1].value.has_value());
    EXPECT_EQ(reports[2].category, AnalyticsReport::Category::AppLaunch);
    EXPECT_EQ(reports[2].kind, "value");
    // Play time is kept in seconds and reported in milliseconds.
    EXPECT_NEAR(*reports[2].value, main_->PlayTime() * 1000, 1e-2);

    // Worked out before quitting, and narrowed to float because the report carries a float.
    const float playMs = static_cast<float>(main_->PlayTime() * 1000);
    app_->Quit();
    // Quit sends the report before it returns, as no further frame is run here.
    ASSERT_EQ(names.back(), "tm_use_time");
    EXPECT_EQ(reports.back().kind, "value");
    EXPECT_FLOAT_EQ(*reports.back().value, playMs);
}

// The result starts at -1, a value the test never sends, so finding it unchanged means the manager
// was not called.
struct AdProbe {
    std::string adName;
    int result = -1;
    std::string loaded;
    void OnLoaded(const BaseEvent& e) { loaded = std::string(e.EventObj().AsText()); }
};

TEST_F(MainTest, HostCallbacksReachTheAdManager) {
    AdProbe probe;
    EventDispatcher ads;
    ads.AddEventListener(EventType::AD_LOAD_SUCCESS,
                         EventListener::Bind<&AdProbe::OnLoaded>(&probe));
    main_->Services().adDispatcher = &ads;
    main_->Services().onAdCallback = [&](std::string_view name, int result) {
        probe.adName = name;
        probe.result = result;
    };
    Start();
    main_->OnAdCallback("slotReward,2");
    EXPECT_EQ(probe.adName, "slotReward");
    EXPECT_EQ(probe.result, 2);
    // One part, a result that is not a number, three parts and no text at all: each must be
    // dropped whole, without passing on the name alone.
    for (const char* bad : {"slotReward", "slotReward,x", "a,1,2", ""}) {
        probe.result = -1;
        main_->OnAdCallback(bad);
        EXPECT_EQ(probe.result, -1) << bad;
    }
    main_->OnAdLoadSuccessCallback("splash");
    EXPECT_EQ(probe.loaded, "splash");
}

struct Counter {
    int runs = 0;
    void Tick() { ++runs; }
    // Starts its own timeout again from inside the callback, on the first run only. The new timer
    // must survive the clean-up of the one that is just ending.
    void RearmOnce() {
        if (++runs == 1) SetTimeout::Start(Callback::Bind<&Counter::RearmOnce>(this), 1.0f);
    }
};

TEST_F(MainTest, ATimeoutStartedAgainReplacesTheOldOneAndMayRearmItself) {
    Start();
    Counter c;
    const Callback tick = Callback::Bind<&Counter::Tick>(&c);
    // Due at 1.0 s, but started again at 0.5 s and so due at 1.5 s. At 1.2 s nothing has run, and
    // at 1.6 s it has run once. Had both timers been kept, the first would already show at 1.2 s.
    SetTimeout::Start(tick, 1.0f);
    Advance(0.5);
    SetTimeout::Start(tick, 1.0f);  // replaces: runs once, a second from now
    Advance(0.7);
    EXPECT_EQ(c.runs, 0);
    Advance(0.4);
    EXPECT_EQ(c.runs, 1);
    EXPECT_FALSE(SetTimeout::Has(tick));
    Advance(2);
    EXPECT_EQ(c.runs, 1);

    Counter self;
    SetTimeout::Start(Callback::Bind<&Counter::RearmOnce>(&self), 1.0f);
    Advance(2.5);
    // Runs at about 1 s and 2 s. The second run does not rearm, so the total stays at two.
    EXPECT_EQ(self.runs, 2);

    SetTimeout::Start(tick, 1.0f);
    SetTimeout::Clear(tick);
    SetTimeout::Clear(tick);  // nothing left: nothing happens
    Advance(2);
    EXPECT_EQ(c.runs, 1);
}

TEST_F(MainTest, AnIntervalRepeatsStopsWhenClearedAndHaltsWithTheTimeScale) {
    Start();
    Counter c;
    const Callback tick = Callback::Bind<&Counter::Tick>(&c);
    SetInterval::Start(tick, 1.0f);
    SetTimeout::Start(tick, 10.0f);  // the same callback as a timeout is a separate timer
    // Slightly more than three seconds, so that frame rounding cannot leave the third tick just
    // out of reach.
    Advance(3.05);
    EXPECT_EQ(c.runs, 3);

    // Frames still run during these five seconds, but game time stands still and so do both
    // timers.
    app_->Clock().SetTimeScale(0);
    Advance(5);
    EXPECT_EQ(c.runs, 3);
    app_->Clock().SetTimeScale(1);

    // Clears the interval only. Game time goes from 3.05 to 6.05 s with no tick, then to 10.05 s,
    // which passes the ten-second timeout.
    SetInterval::Clear(tick);
    Advance(3);
    EXPECT_EQ(c.runs, 3);
    Advance(4);
    EXPECT_EQ(c.runs, 4);  // the timeout, at ten seconds of game time
}

// Uses no fixture, so no main object exists. Starting a timer must then be dropped quietly, with
// an empty callback as well.
TEST(MainlessTimerTest, StartingATimerWithoutMainDoesNothing) {
    ASSERT_EQ(Main::Instance(), nullptr);
    Counter c;
    SetTimeout::Start(Callback::Bind<&Counter::Tick>(&c), 0.1f);
    EXPECT_FALSE(SetTimeout::Has(Callback::Bind<&Counter::Tick>(&c)));
    SetInterval::Start(Callback{}, 0.1f);
}

}  // namespace
}  // namespace client::test

namespace client::test {
namespace {

TEST(GameStartTest, TheExecutablesStartBuildsTheSceneAndKeepsPreferencesInTheDataDirectory) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    // Removing it first clears what an aborted run with the same id may have left.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("brassmoor-gamestart-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    engine::Audio::Instance().Init(true);
    {
        // The inner block ends the app's life before the checks below. Main goes with it, so its
        // instance must be null afterwards.
        engine::App app(std::make_unique<engine::HeadlessPlatform>(), nullptr);
        Main* main = StartGame(app, {dir.string(), "http://127.0.0.1:9"});
        ASSERT_EQ(Main::Instance(), main);
        for (const char* node : {"UICanvas", "BezierCurveMoveObject", "jinbi1", "jinbi2", "jinbi3",
                                 "coinRainEffect", "Main"})
            EXPECT_NE(app.Root().Find(node), nullptr) << node;
        app.Step(1.0f / 60);
        PrefsManager::Instance().SetUserId(31);
    }
    EXPECT_EQ(Main::Instance(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db"));
    EXPECT_TRUE(std::filesystem::exists(dir / "credentials.db"));
    // Opens the file through a store of its own, which proves that the id reached the disk and is
    // not just held in the manager's memory.
    EXPECT_EQ(engine::PrefStore((dir / "prefs.db").string()).GetInt("USER_ID"), 31);
    PrefsManager::Instance().OpenStores((dir / "other").string());  // let go of the files
    ModuleManager::Instance().Setup();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace client::test
