// The main screen around the board: its buttons through the one click handler, the marks, the
// scene backgrounds, and the gift-rain, free-box and coin-rain timers on the game clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopFixture.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/AppModule.h"
#include "client/platform/AdMananger.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/support/LogCapture.h"

namespace client::boardtest {
namespace {

// A panel that notes what it was shown with, then shows itself without a server request.
class RecordingPanel : public AppModule {
  public:
    // One call of Show, with the arguments as the caller gave them.
    struct Shown {
        ModuleType type;
        Payload data;
        bool requestServer;
    };
    // The module registry creates the panels by type, so the test cannot hand each one a list;
    // they share this pointer instead. It owns nothing, and null means that nothing is noted.
    static inline std::vector<Shown>* journal = nullptr;

    void Show(Payload obj, bool isRequestServer) override {
        // The payload is copied into the journal before it is moved on to the base class; the
        // other way round an emptied payload could be noted.
        if (journal != nullptr) journal->push_back({GetModuleType(), obj, isRequestServer});
        // The base always gets false, whatever the caller asked for; the caller's flag survives
        // only in the journal.
        AppModule::Show(std::move(obj), false);
    }
};

// The level box panel is not in this list, so the box tests work with the real one.
constexpr ModuleType kRecorded[] = {ModuleType::MessagePanel, ModuleType::RankPanel,
                                    ModuleType::TaskPanel, ModuleType::SocialPanel,
                                    ModuleType::SlotPanel};

// Puts recording panels in place of those the buttons open, and reads marks, timers and analytics
// reports from the nodes and the test host.
class MainScreenTest : public LoopFixture {
  protected:
    void SetUp() override {
        LoopFixture::SetUp();
        for (ModuleType type : kRecorded) {
            // The layout is looked up by the panel's enum name; an empty one stretched over its
            // parent is enough.
            WriteAsset("UI/" + std::string(EnumName(type)) + ".json",
                       R"({ "stretch": [true, true], "size": [0, 0] })");
            Modules().RegisterPanel<RecordingPanel>(type);
        }
        RecordingPanel::journal = &shown_;
    }
    void TearDown() override {
        // The static pointer outlives the fixture, so it is cleared before shown_ is destroyed.
        RecordingPanel::journal = nullptr;
        LoopFixture::TearDown();
    }

    engine::Node& Node(const char* path) {
        engine::Node* n = Panel()->GetNode()->Find(path);
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }
    // Clicks the button component itself, with no pointer position involved, then runs a frame.
    void Tap(const char* path) {
        Node(path).GetComponent<engine::Button>()->Click();
        Frame();
    }
    // The last analytics report: event name and its parameters.
    std::pair<std::string, std::string> LastReport() {
        const test::TestHost::CallRecord* r = host_.Last("reportEvent");
        // A missing or short record gives two empty strings, so a comparison fails instead of
        // reading past the arguments.
        if (r == nullptr || r->args.size() < 3) return {};
        return {r->args[1], r->args[2]};
    }
    // Counts over the whole test and not since the last tap.
    size_t Reported(std::string_view event) {
        size_t n = 0;
        for (const auto& c : host_.calls)
            n += c.method == "reportEvent" && c.args.size() > 1 && c.args[1] == event ? 1 : 0;
        return n;
    }
    // Sends on the global dispatcher; events of the HTTP and advert managers are dispatched on
    // those objects directly.
    void Raise(EventType type, Payload payload = {}) {
        GlobalDispatcher::Instance().DispatchEvent(type, std::move(payload));
    }

    std::vector<RecordingPanel::Shown> shown_;
};

// Checks the list of buttons first, then what each plain panel button opens, asks for and reports.
TEST_F(MainScreenTest, EveryButtonActsOnItsNameThroughOneHandler) {
    Enter({{.build = 1001}, {.build = 0}}, 1001);
    std::vector<std::string> names;
    for (const engine::NodeRef& ref : Panel()->Btns()) names.emplace_back(ref.Get()->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"slotBtn", "taskBtn", "boxBtn", "autoBtn",
                                               "messageBtn", "rankBtn", "socialBtn", "buildBtn"}));
    // A null event means that the tap must report nothing; an empty way means that only the
    // presence of the tab parameter is checked.
    struct Case {
        const char* path;
        ModuleType panel;
        bool requestServer;
        const char* event;
        const char* way;
    };
    const Case cases[] = {
        {"bottomBtns/messageBtn", ModuleType::MessagePanel, true, "tm_messagebox_click", ""},
        {"rightBtnGroup/slotBtn", ModuleType::SlotPanel, false, "tm_tab_click", "slot"},
        {"bottomBtns/rankBtn", ModuleType::RankPanel, true, "tm_tab_click", "leaderboard"},
        {"rightBtnGroup/taskBtn", ModuleType::TaskPanel, true, "tm_tab_click", "workplan"},
        {"bottomBtns/socialBtn", ModuleType::SocialPanel, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        shown_.clear();
        // The host's record keeps growing through the loop, so each case compares with the count
        // before its own tap.
        const size_t reports = host_.Count("reportEvent");
        Tap(c.path);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].type, c.panel);
        EXPECT_EQ(shown_[0].requestServer, c.requestServer);
        if (c.event != nullptr) {
            ASSERT_EQ(host_.Count("reportEvent"), reports + 1);
            const auto [event, params] = LastReport();
            EXPECT_EQ(event, c.event);
            EXPECT_NE(params.find("tab"), std::string::npos) << params;
            if (*c.way != 0) {
                EXPECT_NE(params.find(c.way), std::string::npos) << params;
            }
        } else {
            EXPECT_EQ(host_.Count("reportEvent"), reports);
        }
        // The next case must start with this panel closed.
        Modules().Hide(c.panel);
    }
    // Any other name does nothing.
    shown_.clear();
    const size_t reports = host_.Count("reportEvent");
    // The first two are real nodes of the panel but not handled buttons, and the last is an empty
    // name.
    for (const char* other : {"lvl_0", "deleteBtn", ""}) Panel()->OnClickBtn(other);
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(host_.Count("reportEvent"), reports);
}

TEST_F(MainScreenTest, TheRankButtonPassesWhetherTheRankingMarkIsShown) {
    Enter({{.build = 1001}}, 1001);
    EXPECT_FALSE(Node("bottomBtns/rankBtn/msgRedPoint").ActiveSelf());
    // Going on, off and on again shows that the button passes the current mark and not the first
    // one it saw.
    for (bool mark : {true, false, true}) {
        SCOPED_TRACE(mark);
        shown_.clear();
        Raise(EventType::RANK_LEVEL_UP, mark);
        EXPECT_EQ(Node("bottomBtns/rankBtn/msgRedPoint").ActiveSelf(), mark);
        Tap("bottomBtns/rankBtn");
        ASSERT_EQ(shown_.size(), 1u);
        // As gives null for a payload of another type, so it is checked before the value is read.
        ASSERT_NE(shown_[0].data.As<bool>(), nullptr);
        EXPECT_EQ(*shown_[0].data.As<bool>(), mark);
        Modules().Hide(ModuleType::RankPanel);
    }
}

TEST_F(MainScreenTest, TheBoxButtonOpensThePanelOnceThenGoesToTheAdvert) {
    Enter({{.build = 1001}}, 1001);
    // No box ready: no mark, the button does not answer.
    EXPECT_FALSE(Node("rightBtnGroup/boxBtn/boxGetImg").ActiveSelf());
    Tap("rightBtnGroup/boxBtn");
    EXPECT_FALSE(PanelShown(ModuleType::LevelBoxPanel));

    // The profile is filled before the event, which carries no data of its own and makes the panel
    // read the box again.
    Http().UserData()->box_list = {.level = 5, .status = 1, .reward_coin = 100};
    Http().DispatchEvent(EventType::MAIN_BOX_REWARD);
    EXPECT_TRUE(Node("rightBtnGroup/boxBtn/boxGetImg").ActiveSelf());
    // Clears the advert name so that the two checks on it below speak only of the taps in this
    // test.
    AdMananger::Instance().Reset();
    Tap("rightBtnGroup/boxBtn");
    EXPECT_TRUE(PanelShown(ModuleType::LevelBoxPanel));
    // The first tap opens the panel and must not start the advert yet.
    EXPECT_NE(AdMananger::Instance().RewardAdName(), AdName::MainRewardBox);
    EXPECT_EQ(Reported("tm_boxgift_click"), 1u);
    // Closed first, so that finding it closed after the second tap means the tap did not open it
    // again.
    Modules().Hide(ModuleType::LevelBoxPanel);
    Frame();
    Tap("rightBtnGroup/boxBtn");
    EXPECT_FALSE(PanelShown(ModuleType::LevelBoxPanel));
    EXPECT_EQ(AdMananger::Instance().RewardAdName(), AdName::MainRewardBox);
}

TEST_F(MainScreenTest, TheLevelBoxVideoWatchedToTheEndClaimsTheBox) {
    Enter({{.build = 1001}}, 1001);
    Http().UserData()->box_list = {.level = 5, .status = 1, .reward_coin = 100};
    // The queue may already hold requests, so the checks compare with its size at this point.
    const size_t queued = Http().QueueSize();
    AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_SUCCESS,
                                         std::string("NewBuildMultipleReward"));
    EXPECT_EQ(Http().QueueSize(), queued) << "another video's success claims nothing here";
    AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_SUCCESS,
                                         std::string("MainRewardBox"));
    EXPECT_EQ(Http().QueueSize(), queued + 1) << "the box's claim is on its way";
}

// Levels follow the building ids: 1002 is level 2, below the required 4, and 1004 just reaches it.
TEST_F(MainScreenTest, TheGiftRainCountdownWaitsForItsLevel) {
    Enter({{.build = 1001}, {.build = 1002}}, 1002);
    Params().GIFT_RAIN_MIN_LEVEL.value = 4;
    Params().GIFT_RAIN_CD.value = 3;
    Advance(1.1);  // the countdown the showing started with the profile's parameters ends
    // The earlier countdown may have brought a plane; it is removed so that a plane seen later
    // must come from this test.
    if (engine::Node* plane = Panel()->Plane()) plane->Destroy();
    Frame();
    // The value left over from the first countdown is kept, as it need not be zero.
    const int32_t cd = Panel()->GiftRainCD();
    // Below the level nothing starts, whichever way the countdown is asked for.
    Panel()->StartGiftRainCountDown();
    Raise(EventType::START_GIFT_RAIN_COUNT_DOWN);
    // Five seconds is longer than the three of the countdown, so one started by mistake would have
    // shown.
    Advance(5);
    EXPECT_EQ(Panel()->GiftRainCD(), cd);
    EXPECT_EQ(Panel()->Plane(), nullptr);
    // Reaching it starts the countdown at once; the plane comes after GIFT_RAIN_CD seconds.
    Town().GetMapInfo()->max_build_id = 1004;
    Raise(EventType::START_GIFT_RAIN_COUNT_DOWN);
    EXPECT_EQ(Panel()->GiftRainCD(), 3);
    // Two whole seconds have passed, so 3 - 2 = 1 is left; the extra tenth keeps the check off the
    // edge of a tick.
    Advance(2.1);
    EXPECT_EQ(Panel()->GiftRainCD(), 1);
    EXPECT_EQ(Panel()->Plane(), nullptr);
    // At 3.1 seconds the third tick ends the countdown and the plane appears.
    Advance(1);
    ASSERT_NE(Panel()->Plane(), nullptr);
    EXPECT_GT(Panel()->GiftRainDuration(), 0);  // the configured rain's length, in seconds
    EXPECT_EQ(Panel()->GiftRainCD(), 0);        // the countdown stopped
}

TEST_F(MainScreenTest, AFreeBoxIsAskedForOnlyWhenACellIsEmpty) {
    struct Case {
        const char* name;
        std::vector<CellSpec> cells;
        size_t sent;
    };
    const Case cases[] = {
        {"an empty cell", {{.build = 1001}, {.build = 0}}, 1},
        {"the board full", {{.build = 1001}, {.build = 1002}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case enters the town and the second reloads it, so the same panel serves both.
        Load(c.cells, 1002);
        // The required level is 2 and the town is at 1002, so the level allows the box in both
        // cases and only the free cell decides.
        Params().ONLINE_BUILD_BOX.value = 2;
        Params().ONLINE_BUILD_BOX_CD.value = 4;
        stub_->On("/online/send/build", testsupport::StubAnswer::Json(Answer({})));
        // The stub counts over the whole test, so each case takes the difference.
        const size_t before = Sent("/online/send/build");
        Raise(EventType::CHECK_ONLINE_BUILD_BOX_LEVEL);
        EXPECT_EQ(Panel()->OnlineBuildBoxCD(), 4);
        Advance(4.1);
        // Lets the request go out and be answered before it is counted.
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(Sent("/online/send/build") - before, c.sent);
        // Either way it starts over.
        EXPECT_EQ(Panel()->OnlineBuildBoxCD(), 4);
        // The level is put out of reach and checked again, so that this case's countdown does not
        // run on into the next.
        Params().ONLINE_BUILD_BOX.value = 99;
        Raise(EventType::CHECK_ONLINE_BUILD_BOX_LEVEL);
    }
}

TEST_F(MainScreenTest, TwelveSecondsOfCoinRainBringPigsAtNineAndFourSecondsLeft) {
    Enter({{.build = 1001}, {.build = 0}}, 1001);
    Params().GIFT_RAIN_MIN_LEVEL.value = 1;
    Params().GIFT_RAIN_CD.value = 300;
    Raise(EventType::START_GIFT_RAIN_COUNT_DOWN);  // the plane is far off
    const int32_t rains = Prefs().CoinRainCount();
    // The length is set before the rain starts; the seconds left and the width of the bar are both
    // measured against it.
    Panel()->SetGiftRainDuration(12);
    Raise(EventType::START_COIN_RAIN);
    EXPECT_EQ(Prefs().CoinRainCount(), rains + 1);
    EXPECT_TRUE(Node("coinRainProBar").ActiveSelf());
    // The rate is a static member, one value for all buildings, so it has to be back at 1 when the
    // rain ends.
    EXPECT_FLOAT_EQ(BuildComponent::productCoinRate, 0.2f);
    // Pigs created so far, and those still on screen (each falls for three seconds).
    auto live = [&] {
        size_t n = 0;
        // The list also keeps pigs that have finished falling, so only live, active nodes are
        // counted.
        for (const engine::NodeRef& ref : Panel()->Pigs())
            n += ref.Get() != nullptr && !ref.Get()->IsDestroyed() && ref.Get()->ActiveSelf() ? 1
                                                                                              : 0;
        return n;
    };
    struct Step {
        double after;  // seconds since the start
        int left;
        size_t pigs;  // on screen
    };
    // The first pig comes at 3 s with 9 left and is gone by 6.2 s; the second comes at 8 s with 4
    // left and is gone by 11.5 s. The times stay clear of whole seconds so that no check falls on
    // a tick.
    const Step steps[] = {{2.05, 10, 0}, {3.05, 9, 1}, {5.9, 7, 1},  {6.2, 6, 0},
                          {7.05, 5, 0},  {8.05, 4, 1}, {10.5, 2, 1}, {11.5, 1, 0}};
    double at = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.after);
        // The table counts from the start of the rain while Advance takes a step, so the second
        // row moves 3.05 - 2.05 = 1 second.
        Advance(s.after - at);
        at = s.after;
        EXPECT_EQ(Panel()->GiftRainDuration(), s.left);
        EXPECT_EQ(live(), s.pigs);
        EXPECT_EQ(Node("coinRainProBar/coinrainCDText").GetComponent<engine::Text>()->text,
                  std::to_string(s.left) + "s");
        // The bar shrinks in proportion from 380: with 9 of 12 seconds left it is 285 wide.
        EXPECT_FLOAT_EQ(Node("coinRainProBar/coinRainBar").Size().x, 380.0f * s.left / 12);
    }
    // Now 12.5 seconds in, just past the end.
    Advance(1);
    // Over: the bar goes, production is back to normal and the gift-rain countdown starts.
    EXPECT_FALSE(Node("coinRainProBar").ActiveSelf());
    EXPECT_FLOAT_EQ(BuildComponent::productCoinRate, 1.0f);
    EXPECT_EQ(Panel()->GiftRainCD(), 300);
    // Three more seconds show that the duration stays at zero instead of going below it and that
    // no late pig falls.
    Advance(3);
    EXPECT_EQ(Panel()->GiftRainDuration(), 0);
    EXPECT_EQ(live(), 0u);
    // The second pig was the first one again, taken back from the pool.
    EXPECT_EQ(Panel()->Pigs().size(), 1u);
}

TEST_F(MainScreenTest, TheSceneLevelPicksTheBackgroundAndTheDecorations) {
    Enter({{.build = 1001}}, 1001);
    struct Case {
        int level;
        int drawn;  // the background shown and the decorations' level (a negative one: kept)
    };
    // The order matters: 5 is held to the highest level, 2, and the -1 after it must keep that 2.
    const Case cases[] = {{1, 1}, {2, 2}, {0, 0}, {5, 2}, {-1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A new capture for each case, so the count below holds only this case's messages.
        engine::test::LogCapture log;
        Panel()->OnUpgradeScene(c.level);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Node(("lvl_" + std::to_string(i)).c_str()).ActiveSelf(), i == c.drawn) << i;
        for (const char* d : {"buildGroup/line0BehindImg", "buildGroup/line3BeforeImg"}) {
            // The picture takes the node's own name and the level: at level 1, line0BehindImg
            // shows Texture/line0BehindImg1.
            const std::string name = std::string(d).substr(std::string("buildGroup/").size());
            EXPECT_EQ(Node(d).GetComponent<engine::Image>()->picture,
                      "Texture/" + name + std::to_string(c.drawn));
        }
        // A level above 2 is reported once; a negative one is passed over silently.
        EXPECT_EQ(log.Count({"scene level"}), c.level > 2 ? 1u : 0u);
    }
    // Through the town controller: thresholds 0, 12, 22 of the shipped profile.
    Panel()->OnUpgradeScene(0);
    // Building 1012 is level 12, which just reaches the second threshold and so picks background
    // 1.
    Town().GetMapInfo()->max_build_id = 1012;
    Town().CheckSceneNeedUpgrade();
    EXPECT_TRUE(Node("lvl_1").ActiveSelf());
    EXPECT_FALSE(Node("lvl_0").ActiveSelf());
    // Whether a decoration is shown does not change.
    EXPECT_TRUE(Node("buildGroup/line0BehindImg").ActiveSelf());
    EXPECT_FALSE(Node("buildGroup/line3BehindImg").ActiveSelf());
}

TEST_F(MainScreenTest, PingAnswersSetTheMessageAndTaskMarks) {
    Enter({{.build = 1001}}, 1001);
    engine::Node& task = Node("rightBtnGroup/taskBtn");
    EXPECT_FALSE(Node("rightBtnGroup/taskBtn/Image").ActiveSelf());
    // Stands in for a heartbeat answer: the two marks go out as a HEART_SYNC event, then a frame
    // runs.
    auto ping = [&](int mission, int msg) {
        net::HeartData heart;
        heart.mission_status = mission;
        heart.msg_red_point = msg;
        Http().DispatchEvent(EventType::HEART_SYNC, heart);
        Frame();
    };
    ping(1, 1);
    EXPECT_TRUE(Node("rightBtnGroup/taskBtn/Image").ActiveSelf());
    EXPECT_TRUE(Node("bottomBtns/messageBtn/msgRedPoint").ActiveSelf());
    Advance(0.5);
    const float turned = task.Rotation();
    // Only a turn away from zero is checked, since the exact angle depends on the moment in the
    // wiggle.
    EXPECT_NE(turned, 0.0f);
    // Already shown: the wiggle goes on from where it is.
    ping(1, 0);
    EXPECT_FALSE(Node("bottomBtns/messageBtn/msgRedPoint").ActiveSelf());
    EXPECT_NE(task.Rotation(), 0.0f);
    ping(0, 0);
    EXPECT_FALSE(Node("rightBtnGroup/taskBtn/Image").ActiveSelf());
    // Taking the mark away must also set the button upright, not leave it at the angle it had
    // reached.
    EXPECT_EQ(task.Rotation(), 0.0f);
    // Another second shows that the wiggle has really stopped and was not just set back once.
    Advance(1);
    EXPECT_EQ(task.Rotation(), 0.0f);
    // The message list reads the profile's mark.
    Http().UserData()->profile.msg_red_point = 1;
    // The event has no payload, so the profile has to be changed before it is sent.
    Http().DispatchEvent(EventType::MESSAGE_LIST);
    EXPECT_TRUE(Node("bottomBtns/messageBtn/msgRedPoint").ActiveSelf());
}

}  // namespace
}  // namespace client::boardtest
