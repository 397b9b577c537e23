// Gift rains and coin rains on the real main screen: the plane's trip and tap, the gift-rain
// panel's two ways to start, the drop of a rain's boxes and a timed rain's box each second, the
// choice of rain across many rains, a start that fails, and the coin rain's pigs and production.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/app/util/NodeUtil.h"
#include "client/config/ConfigManager.h"
#include "client/events/CoinRainPigComponent.h"
#include "client/events/GiftRainPanel.h"
#include "client/events/RandomEvent1.h"
#include "client/platform/AdMananger.h"
#include "client/town/BoxComponent.h"
#include "client/town/BuildProduction.h"
#include "engine/anim/Animator.h"
#include "engine/support/LogCapture.h"
#include "engine/time/DeviceClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/client/town/LoopFixture.h"

namespace client::boardtest {
namespace {

using testsupport::StubAnswer;

// Request paths, used both to stub the server's answers and to count what was sent.
constexpr const char* kStart = "/game/buildrain/start";
constexpr const char* kCoinStart = "/rain/coin/start";
constexpr const char* kContinue = "/game/buildrain/continue";
constexpr const char* kPig = "/rain/coin/pig";
constexpr const char* kInit = "/game/init";
constexpr int kNormalRain = 30002;
constexpr int kRareRain = 30005;

// Runs the real screen against a stubbed server. A test queues answers, starts a rain through
// Town(), the panel or an event, lets the requests finish with RunUntilIdle, and moves time on
// with Advance before it looks at nodes, counters and sent forms. An answer given with Queue
// serves one request; one given with On stays for the rest.
class GiftRainTest : public LoopFixture {
  protected:
    void SetUp() override {
        LoopFixture::SetUp();
        // The choice of the next rain depends on how many have run, so a count left by an earlier
        // test would change the rain offered.
        Prefs().SetGiftRainCount(0);
        Prefs().SetCoinRainCount(0);
        Prefs().SetSpecialGiftRainCount(0);
        // This flag is static and outlives a test. Cleared, it makes the first pig come from the
        // right, as the pig test expects.
        CoinRainPigComponent::NextFromLeft() = false;
    }
    void TearDown() override {
        // The rate is static as well. A test that stops in the middle of a coin rain would
        // otherwise hand its fast production to the next test.
        BuildComponent::productCoinRate = 1.0f;
        LoopFixture::TearDown();
    }
    // The town with the plane due `cd` seconds after any countdown starts.
    void EnterTown(const std::vector<CellSpec>& cells, int cd = 2) {
        Enter(cells, 1003);
        // Both parameters are set before the event, so that the countdown it starts runs with
        // them. Tests that want no plane in the way pass 300 seconds.
        Params().GIFT_RAIN_MIN_LEVEL.value = 1;
        Params().GIFT_RAIN_CD.value = cd;
        Raise(EventType::START_GIFT_RAIN_COUNT_DOWN);
    }
    void Raise(EventType type, Payload payload = {}) {
        GlobalDispatcher::Instance().DispatchEvent(type, std::move(payload));
    }
    engine::Node& Node(const char* path) {
        engine::Node* n = Panel()->GetNode()->Find(path);
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }
    bool MaskUp() { return Node("maskImg").ActiveSelf(); }
    // Null means that no plane has come or that its node is already destroyed. Tests ask again
    // after each stretch of time instead of keeping the pointer, which dies with the node.
    RandomEvent1* Plane() {
        engine::Node* n = Panel()->Plane();
        return n != nullptr && !n->IsDestroyed() ? n->GetComponent<RandomEvent1>() : nullptr;
    }
    GiftRainPanel* RainPanel() {
        return static_cast<GiftRainPanel*>(Modules().GetModule(ModuleType::GiftRainPanel));
    }
    // Looks below the gift-rain panel, while Node looks below the main screen. The panel has to be
    // created before this is called.
    engine::Node& PanelNode(const char* path) {
        engine::Node* n = RainPanel()->GetNode()->Find(path);
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }
    // The extra frame lets the effects of the press reach the scene. A test that must look before
    // any frame passes presses the button directly.
    void Click(engine::Node& n) {
        n.GetComponent<engine::Button>()->Click();
        Frame();
    }
    // The panel's list can still hold pigs that are destroyed or hidden, so these are skipped. The
    // order of the list is kept: with two live pigs, index 1 is the later one.
    std::vector<CoinRainPigComponent*> LivePigs() {
        std::vector<CoinRainPigComponent*> out;
        for (const engine::NodeRef& ref : Panel()->Pigs())
            if (engine::Node* n = ref.Get(); n != nullptr && !n->IsDestroyed() && n->ActiveSelf())
                out.push_back(n->GetComponent<CoinRainPigComponent>());
        return out;
    }
    // Reads the town's own data, while BuildOn reads the building in the scene. During a drop the
    // two differ, and that is what the rare-rain test checks.
    int32_t ModelAt(int i) {
        return (*Town().GetBuildInfoByMapId(1))[static_cast<size_t>(i)].build_id;
    }
    static nlohmann::json Offer() { return {{"build_id", 1001}, {"land_id", 103}, {"coin", 30}}; }
    // Turns pairs of land and box into the server's list: {102, -2} becomes {"land_id": 102,
    // "build_id": -2}. Land 101 is cell 0, so land 102 is ModelAt(1) and BuildOn(1).
    static nlohmann::json Boxes(const std::vector<std::pair<int, int>>& boxes) {
        nlohmann::json list = nlohmann::json::array();
        for (auto [land, box] : boxes) list.push_back({{"land_id", land}, {"build_id", box}});
        return list;
    }
    // The opening animation and the drop of `count` boxes, 0.1 s apart, then their landing.
    void RunDrop(size_t count) { Advance(1.25 + 0.1 * static_cast<double>(count) + 0.3); }
};

// --- the plane -----------------------------------------------------------------------------------

TEST_F(GiftRainTest, ThePlaneCrossesTurnsAndComesBackThenTheNextCountdownStarts) {
    EnterTown({{.build = 1001}, {.build = 0}});
    EXPECT_EQ(Plane(), nullptr);
    Advance(2.05);
    RandomEvent1* plane = Plane();
    ASSERT_NE(plane, nullptr);
    // 16 s there and back (show_cd of the normal rain), starting just past the right edge.
    EXPECT_EQ(plane->Config().gift_rain_id, kNormalRain);
    EXPECT_FLOAT_EQ(plane->Duration(), 16.0f);
    const float w = plane->GetNode()->Size().x;
    const float s = NodeUtil::ScreenWidth() + w;
    // The plane covers 2s in 16 seconds and starts at s / 2. At most 0.05 s of flight has passed
    // since the 2-second countdown ended; the tolerance is the way flown in 0.1 s.
    EXPECT_NEAR(plane->GetNode()->Position().x, s / 2, s * 2 / 16 * 0.1f);
    EXPECT_FLOAT_EQ(plane->GetNode()->Position().y, NodeUtil::ScreenHeight() / 2 - 150);
    EXPECT_TRUE(plane->IsLeft());
    Advance(4);  // a quarter of the trip: the middle of the screen
    EXPECT_NEAR(plane->GetNode()->Position().x, 0, 20);
    Advance(4);  // the left end: it turns
    EXPECT_FALSE(plane->IsLeft());
    engine::Node* picture = plane->GetNode()->Find("plane");
    EXPECT_EQ(picture->GetComponent<engine::Animator>()->Current(0), "animation2");
    EXPECT_EQ(picture->Position(), RandomEvent1::kReturnAnimationPos);
    // No countdown runs while a plane is out, so there can't be two at once.
    EXPECT_EQ(Panel()->GiftRainCD(), 0);
    Advance(8);  // back beyond the right edge: gone, and the next countdown runs
    EXPECT_EQ(Plane(), nullptr);
    EXPECT_EQ(Panel()->GiftRainCD(), 2 - 0);
    Advance(2);
    EXPECT_NE(Plane(), nullptr);
    // Nobody tapped: no counter moved, so the next plane offers the same rain.
    EXPECT_EQ(Plane()->Config().gift_rain_id, kNormalRain);
}

TEST_F(GiftRainTest, ATownWhoseRainTheTablesLackGetsNoPlane) {
    EnterTown({{.build = 1001}, {.build = 0}});
    // The id is swapped while the countdown is already running, so the missing rain is met only
    // when the plane falls due.
    Town().giftRainID = 39999;
    engine::test::LogCapture log;
    Advance(2.05);
    EXPECT_EQ(Plane(), nullptr);
    EXPECT_EQ(log.Count({"no gift rain to offer"}), 1u);
    Advance(5);  // the countdown stopped: no plane, no further line
    EXPECT_EQ(Plane(), nullptr);
    EXPECT_EQ(log.Count({"no gift rain to offer"}), 1u);
}

TEST_F(GiftRainTest, ATapOpensThePanelWhichHoldsThePlaneUntilItCloses) {
    EnterTown({{.build = 1001}, {.build = 0}});
    Advance(2.05);
    ASSERT_NE(Plane(), nullptr);
    Click(*Plane()->GetNode());
    ASSERT_TRUE(PanelShown(ModuleType::GiftRainPanel));
    EXPECT_EQ(RainPanel()->Config().gift_rain_id, kNormalRain);
    EXPECT_TRUE(PanelNode("baseUI/normalGroup").ActiveSelf());
    EXPECT_FALSE(PanelNode("baseUI/rareGroup").ActiveSelf());
    EXPECT_FALSE(PanelNode("baseUI/coinGroup").ActiveSelf());
    EXPECT_EQ(PanelNode("baseUI/desc").GetComponent<engine::Text>()->text,
              "Gift Rain lasts for <color='#E62D2E'>20Secs</color>");
    // StartMove is read as a state here: false while the panel is open, true again once it closes.
    EXPECT_FALSE(Plane()->StartMove());
    const float x = Plane()->GetNode()->Position().x;
    Advance(3);
    EXPECT_FLOAT_EQ(Plane()->GetNode()->Position().x, x);
    Click(PanelNode("baseUI/closeBtn"));
    EXPECT_FALSE(PanelShown(ModuleType::GiftRainPanel));
    EXPECT_TRUE(Plane()->StartMove());
    Advance(1);
    // The plane goes on to the left from where it was held. The three seconds under the panel
    // don't count as flight.
    EXPECT_LT(Plane()->GetNode()->Position().x, x);
}

TEST_F(GiftRainTest, ThePanelShowsEachKindAndStartsItByVideoOrByEnergy) {
    EnterTown({{.build = 1001}, {.build = 0}}, 300);
    struct Case {
        int rain;
        const char* group;
        const char* desc;
        const char* path;  // the start command
    };
    const Case cases[] = {
        {kNormalRain, "normalGroup", "Gift Rain lasts for <color='#E62D2E'>20Secs</color>", kStart},
        {kRareRain, "rareGroup", "5 special gifts", kStart},
        {30001, "coinGroup", "", kCoinStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rain);
        const config::GiftRainConfig cfg = *ConfigManager::Instance().GetGiftRainConfig(c.rain);
        // Set back in each round, because the round before leaves energy at 5 and the first checks
        // need both ways to be closed.
        Http().UserData()->profile.gift_rain_ad_times = 0;
        Http().UserData()->profile.energy.energy = 0;
        Modules().Show(ModuleType::GiftRainPanel, cfg);
        Frame();
        for (const char* group : {"normalGroup", "rareGroup", "coinGroup"})
            EXPECT_EQ(PanelNode((std::string("baseUI/") + group).c_str()).ActiveSelf(),
                      std::string(group) == c.group);
        EXPECT_EQ(PanelNode("baseUI/desc").GetComponent<engine::Text>()->text, c.desc);
        if (c.rain == kRareRain) {
            EXPECT_EQ(PanelNode("baseUI/rareGroup/multipleText").GetComponent<engine::Text>()->text,
                      "x5");
        }
        // No videos left: the free button cannot be pressed. No energy: nothing is sent.
        EXPECT_FALSE(PanelNode("baseUI/freeBtn").GetComponent<engine::Button>()->interactable);
        // Counts are compared with this starting value, since the normal and the rare rain share
        // one path and earlier rounds have added to it.
        const size_t before = Sent(c.path);
        Click(PanelNode("baseUI/chargeBtn"));
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(Sent(c.path), before);
        EXPECT_TRUE(PanelShown(ModuleType::GiftRainPanel));
        // With energy: sent with start_type 1. The answer is refused, so the panel stays.
        Http().UserData()->profile.energy.energy = 5;
        // A refusal keeps the rain from starting, so the same panel can be used again for the
        // video way.
        stub_->Queue(c.path, StubAnswer::Json(R"({"code":4,"error":"no"})"));
        Click(PanelNode("baseUI/chargeBtn"));
        ASSERT_TRUE(RunUntilIdle());
        // The refusal brings up an alert, which is put away before the next step.
        Modules().Hide(ModuleType::AlertPanel);
        ASSERT_EQ(Sent(c.path), before + 1);
        EXPECT_EQ(LastForm(c.path)["start_type"], 1);
        // This compares pointers, not text. It works because the cases hold the constant kStart
        // itself.
        if (c.path == kStart) {
            EXPECT_EQ(LastForm(c.path)["gift_rain_id"], c.rain);
        }
        // A finished video of this placement: start_type 0. Another placement's: nothing.
        stub_->Queue(c.path, StubAnswer::Json(R"({"code":4,"error":"no"})"));
        // Two videos end but only one request may follow: the count goes from before + 1 to before
        // + 2. If the other placement started a rain too, it would be before + 3.
        AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_SUCCESS,
                                             std::string("SlotDouble"));
        AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_SUCCESS,
                                             std::string("BuildRain"));
        ASSERT_TRUE(RunUntilIdle());
        Modules().Hide(ModuleType::AlertPanel);
        ASSERT_EQ(Sent(c.path), before + 2);
        EXPECT_EQ(LastForm(c.path)["start_type"], 0);
        // Two refused starts have each to take the mask down again, or the board would stay
        // blocked.
        EXPECT_FALSE(MaskUp());
        Modules().Hide(ModuleType::GiftRainPanel);
        Frame();
    }
    // Videos left: the free button can be pressed.
    Http().UserData()->profile.gift_rain_ad_times = 3;
    Modules().Show(ModuleType::GiftRainPanel,
                   *ConfigManager::Instance().GetGiftRainConfig(kNormalRain));
    Frame();
    EXPECT_TRUE(PanelNode("baseUI/freeBtn").GetComponent<engine::Button>()->interactable);
}

// --- the drop ------------------------------------------------------------------------------------

TEST_F(GiftRainTest, ARareRainRecordsItsBoxesAtOnceDropsThemOnceAndStartsTheNextCountdown) {
    // Three cells are free but the answer names only two, so cell 3 must still be empty at the
    // end.
    EnterTown({{.build = 1001}, {.build = 0}, {.build = 0}, {.build = 0}}, 300);
    stub_->Queue(kStart, StubAnswer::Json(Answer({{"list", Boxes({{102, -2}, {103, -4}})}})));
    Town().ReqStartGiftRain(kRareRain, 1);
    EXPECT_TRUE(MaskUp());
    ASSERT_TRUE(RunUntilIdle());
    // The copy knows the boxes before they fall: a merge now would find them there.
    EXPECT_EQ(ModelAt(1), -2);
    EXPECT_EQ(ModelAt(2), -4);
    // A rare rain counts twice: here as a gift rain and, checked after the drop, as a special one.
    EXPECT_EQ(Prefs().GiftRainCount(), 1);
    EXPECT_TRUE(Node("giftRainEffect").ActiveSelf());
    EXPECT_EQ(Node("giftRainEffect").GetComponent<engine::Animator>()->Current(0), "xiangziyu");
    // The data already holds the box while the scene doesn't: the boxes are still to fall.
    EXPECT_EQ(BuildOn(1), nullptr);
    EXPECT_TRUE(MaskUp());
    // For two boxes this is 1.25 + 0.2 + 0.3 = 1.75 seconds.
    RunDrop(2);
    EXPECT_FALSE(Node("giftRainEffect").ActiveSelf());
    ASSERT_NE(BuildOn(1), nullptr);
    ASSERT_NE(BuildOn(2), nullptr);
    EXPECT_EQ(BuildOn(1)->BuildID(), -2);
    EXPECT_EQ(BuildOn(2)->BuildID(), -4);
    EXPECT_EQ(BuildOn(3), nullptr);
    EXPECT_FALSE(MaskUp());
    EXPECT_EQ(Prefs().SpecialGiftRainCount(), 1);
    EXPECT_FALSE(Node("giftRainProBar").ActiveSelf());
    EXPECT_TRUE(Node("buildBtn").ActiveSelf());
    EXPECT_EQ(Panel()->GiftRainCD(), 300);
    Advance(2);
    // A rare rain has no timed part, so two more seconds pass without a request for a further box.
    EXPECT_EQ(Sent(kContinue), 0u);
}

TEST_F(GiftRainTest, ATimedRainAsksForABoxEachSecondOnlyWhileACellIsFree) {
    EnterTown({{.build = 1001}, {.build = 0}, {.build = 0}}, 300);
    // Sets the rain's length in seconds, so the test doesn't wait for the 20 of the normal rain.
    // It has to come before the start.
    Panel()->SetGiftRainDuration(8);
    // Cell 101 is built on and this box takes 102, which leaves 103 as the one free cell for the
    // timed part.
    stub_->Queue(kStart, StubAnswer::Json(Answer({{"list", Boxes({{102, -2}})}})));
    // The first box asked for goes to cell 103; later asks find no room on the server either.
    stub_->Queue(kContinue,
                 StubAnswer::Json(
                     Answer({{"land_id", 103}, {"build_id", -3}, {"pre_build_info", Offer()}})));
    stub_->On(kContinue, StubAnswer::Json(Answer({{"land_id", -1}, {"pre_build_info", Offer()}})));
    Town().ReqStartGiftRain(kNormalRain, 0);
    ASSERT_TRUE(RunUntilIdle());
    RunDrop(1);
    // The bar is up, the build button away; the step at once found cell 103 free and asked.
    EXPECT_TRUE(Panel()->GiftRainRunning());
    EXPECT_TRUE(Node("giftRainProBar").ActiveSelf());
    EXPECT_FALSE(Node("buildBtn").ActiveSelf());
    EXPECT_FALSE(MaskUp());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_GE(Sent(kContinue), 1u);
    Advance(0.3);
    ASSERT_NE(BuildOn(2), nullptr);
    EXPECT_EQ(BuildOn(2)->BuildID(), -3);
    // The board is full: the next seconds ask for nothing.
    ASSERT_TRUE(RunUntilIdle());
    // The number sent once the board is full, against which both the silence and the new request
    // after the sale are measured.
    const size_t full = Sent(kContinue);
    Advance(2);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kContinue), full);
    // Selling a building frees its cell: the next second asks again.
    stub_->Queue("/game/destroy/build", StubAnswer::Json(Answer({{"pre_build_info", Offer()}})));
    Panel()->DeleteBuild(*BuildOn(0));
    ASSERT_TRUE(RunUntilIdle());
    Advance(1.05);
    ASSERT_TRUE(RunUntilIdle());
    // The answer to this request has land_id -1, so it places no box. The test is about the asking
    // alone.
    EXPECT_GT(Sent(kContinue), full);
    // The end: the bar goes, the build button comes back, the next countdown starts.
    Advance(8);
    EXPECT_FALSE(Panel()->GiftRainRunning());
    EXPECT_FALSE(Node("giftRainProBar").ActiveSelf());
    EXPECT_TRUE(Node("buildBtn").ActiveSelf());
    // The new countdown starts at 300 somewhere within the 8 seconds just passed, so at least 292
    // should be left.
    EXPECT_GT(Panel()->GiftRainCD(), 290);
    ASSERT_TRUE(RunUntilIdle());
    const size_t sent = Sent(kContinue);
    Advance(3);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kContinue), sent);
}

TEST_F(GiftRainTest, ATimedRainCountsDownWholeSecondsIncludingTimeAway) {
    // Both cells are taken, so the rain asks for no boxes and no answer for that path is needed.
    EnterTown({{.build = 1001}, {.build = 1001}}, 300);
    Panel()->SetGiftRainDuration(30);
    stub_->Queue(kStart, StubAnswer::Json(Answer({{"list", nlohmann::json::array()}})));
    Town().ReqStartGiftRain(kNormalRain, 1);
    ASSERT_TRUE(RunUntilIdle());
    // Taken before the drop is played. An empty drop lasts 1.25 + 0.3 = 1.55 seconds, which can
    // cross two whole seconds at most, hence the limit of shown - 2.
    const int32_t shown = Panel()->GiftRainDuration();
    RunDrop(0);
    EXPECT_LE(Panel()->GiftRainDuration(), 30);
    EXPECT_GE(Panel()->GiftRainDuration(), shown - 2);
    const int32_t before = Panel()->GiftRainDuration();
    auto text = [&] {
        return Node("giftRainProBar/giftrainCDText").GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(text(), std::to_string(before));
    // Ten seconds in the background count as well: the next tick takes them off.
    app_->InjectFocus(false);
    Frame();
    // Only the device clock moves here. No frame runs meanwhile, so the rain has to work out its
    // remaining time from the clock and not by counting frames.
    engine::DeviceClock::Instance().Advance(10.0);
    app_->InjectFocus(true);
    Frame();
    Advance(1.0);
    // Ten seconds away and one on screen make 11. The tolerance of 1 covers the rounding to whole
    // seconds.
    EXPECT_NEAR(Panel()->GiftRainDuration(), before - 11, 1);
    EXPECT_EQ(text(), std::to_string(Panel()->GiftRainDuration()));
    // The bar is 380 wide when full and shrinks with the seconds left: 15 of 30 would give 190.
    EXPECT_FLOAT_EQ(Node("giftRainProBar/giftRainBar").Size().x,
                    380.0f * static_cast<float>(Panel()->GiftRainDuration()) / 30);
}

TEST_F(GiftRainTest, NoPlaneComesWhileARainIsUnderWay) {
    struct Case {
        const char* name;
        bool coin;
    };
    for (const Case c : {Case{"a timed gift rain", false}, Case{"a coin rain", true}}) {
        SCOPED_TRACE(c.name);
        // Loads the town afresh for each round, so the coin rain doesn't start on the board left
        // by the gift rain.
        Load({{.build = 1001}, {.build = 1001}}, 1003);
        Params().GIFT_RAIN_CD.value = 2;
        Panel()->SetGiftRainDuration(6);
        if (c.coin) {
            stub_->Queue(kCoinStart, StubAnswer::Json(Answer({})));
            Town().ReqStartCoinRain(1);
        } else {
            stub_->Queue(kStart, StubAnswer::Json(Answer({{"list", nlohmann::json::array()}})));
            Town().ReqStartGiftRain(kNormalRain, 1);
        }
        ASSERT_TRUE(RunUntilIdle());
        // A new level asks for the countdown in the middle of the rain: it waits for the end.
        Raise(EventType::START_GIFT_RAIN_COUNT_DOWN);
        Advance(4);
        EXPECT_EQ(Plane(), nullptr);
        Advance(4);  // the rain is over (its drop and six seconds): the countdown runs
        EXPECT_EQ(Plane(), nullptr);
        EXPECT_GE(Panel()->GiftRainCD(), 1);
        Advance(2.1);
        EXPECT_NE(Plane(), nullptr);
        // Removes the plane, and the next frame finishes that, so the following round can again
        // expect none.
        if (Plane() != nullptr) Plane()->GetNode()->Destroy();
        Frame();
    }
}

TEST_F(GiftRainTest, EveryThirdRainIsSpecialAlternatingCoinRainAndRareRain) {
    EnterTown({{.build = 1001}, {.build = 0}}, 300);
    // Standing answers, since the loop starts many rains of both kinds. The empty list drops no
    // boxes, so the board stays as it is.
    stub_->On(kStart, StubAnswer::Json(Answer({{"list", nlohmann::json::array()}})));
    stub_->On(kCoinStart, StubAnswer::Json(Answer({})));
    std::vector<int> offered;
    for (int i = 0; i < 13; ++i) {
        // Asked before the start, because starting the rain moves the counters on which the next
        // choice depends.
        const config::GiftRainConfig* cfg = Town().GetGiftRainConfig();
        ASSERT_NE(cfg, nullptr);
        offered.push_back(cfg->gift_rain_id);
        Panel()->SetGiftRainDuration(1);
        if (cfg->gift_rain_type == config::GiftRainConfig::kCoin) {
            Town().ReqStartCoinRain(1);
        } else {
            Town().ReqStartGiftRain(cfg->gift_rain_id, 1);
        }
        ASSERT_TRUE(RunUntilIdle());
        // An empty drop and a rain of one second fit into these 1.55 + 1.5 seconds, so each round
        // ends before the next choice is made.
        RunDrop(0);
        Advance(1.5);
        ASSERT_FALSE(Panel()->GiftRainRunning());
    }
    // Special rains come in rounds 4, 7, 10 and 13, that is after 3, 6, 9 and 12 rains have
    // started. The count includes the special ones, so only two normal rains lie between them,
    // while three come before the first.
    EXPECT_EQ(offered, (std::vector<int>{kNormalRain, kNormalRain, kNormalRain, 30001, kNormalRain,
                                         kNormalRain, kRareRain, kNormalRain, kNormalRain, 30001,
                                         kNormalRain, kNormalRain, kRareRain}));
}

TEST_F(GiftRainTest, AStartThatFailsFreesTheBoardAndKeepsThePanelOpen) {
    // Two ways to fail: the server answers but refuses, and the request itself ends with an HTTP
    // error.
    const StubAnswer answers[] = {StubAnswer::Json(R"({"code":4,"error":"no rain"})"),
                                  StubAnswer::Status(500)};
    EnterTown({{.build = 1001}, {.build = 0}}, 300);
    for (const StubAnswer& answer : answers) {
        Http().UserData()->profile.energy.energy = 5;
        Modules().Show(ModuleType::GiftRainPanel,
                       *ConfigManager::Instance().GetGiftRainConfig(kNormalRain));
        Frame();
        stub_->Queue(kStart, answer);
        // The mask goes up with the request, before any frame can bring the answer.
        PanelNode("baseUI/chargeBtn").GetComponent<engine::Button>()->Click();
        EXPECT_TRUE(MaskUp());
        ASSERT_TRUE(RunUntilIdle());
        Modules().Hide(ModuleType::AlertPanel);
        Frame();
        EXPECT_FALSE(MaskUp());
        EXPECT_TRUE(PanelShown(ModuleType::GiftRainPanel));
        EXPECT_FALSE(Node("giftRainEffect").ActiveSelf());
        // A failed start isn't counted, so it doesn't bring the next special rain closer.
        EXPECT_EQ(Prefs().GiftRainCount(), 0);
        Modules().Hide(ModuleType::GiftRainPanel);
    }
}

TEST_F(GiftRainTest, BadBoxesOfARainAreLeftOutTheMapIsReloadedAndTheMaskComesDown) {
    EnterTown({{.build = 1001}, {.build = 0}, {.build = 0}}, 300);
    // A standing answer, because the number of reloads isn't fixed. Its map has a box in the third
    // cell, like the one good entry of the first case.
    stub_->On(
        kInit,
        StubAnswer::Json(Answer(
            {{"map_info", Map(Cells({{.build = 1001}, {.build = 0}, {.build = -2}}), 1003)}})));
    struct Case {
        const char* name;
        int rain;
        nlohmann::json list;
        size_t reloads;
    };
    // In the first case four of the five entries are bad, in the order the name gives, so there
    // are at most 4 reloads. The last entry, for 103, is good. The second case fails on the rain
    // itself and must not reload at all.
    const Case cases[] = {
        {"an id that is no box, a landmark plot, a locked cell, a taken cell", kRareRain,
         Boxes({{102, -5}, {301, -2}, {104, -2}, {101, -3}, {103, -2}}), 4},
        {"a rain the tables do not know", 39999, Boxes({{102, -2}}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({{.build = 1001}, {.build = 0}, {.build = 0}}, 1003);
        const size_t reloads = Sent(kInit);
        engine::test::LogCapture log;
        stub_->Queue(kStart, StubAnswer::Json(Answer({{"list", c.list}})));
        Town().ReqStartGiftRain(c.rain, 1);
        ASSERT_TRUE(RunUntilIdle());
        RunDrop(c.list.size());
        ASSERT_TRUE(RunUntilIdle());
        // One reload may serve several bad boxes, so one to four are accepted. With 0 expected,
        // both limits become 0.
        EXPECT_GE(Sent(kInit) - reloads, c.reloads > 0 ? 1u : 0u);
        EXPECT_LE(Sent(kInit) - reloads, c.reloads);
        EXPECT_GE(log.Count({"GameController"}), 1u);
        EXPECT_FALSE(MaskUp());
        EXPECT_FALSE(Panel()->GiftRainRunning());
        // Cell 3 is land 104: the box sent there must not have opened it. The building on 101 must
        // also survive the box aimed at its cell.
        EXPECT_EQ(Cell(3).Status(), BuildBaseRectStatus::LOCK);
        ASSERT_NE(BuildOn(0), nullptr);
        EXPECT_EQ(BuildOn(0)->BuildID(), 1001);
    }
}

// --- the coin rain -------------------------------------------------------------------------------

TEST_F(GiftRainTest, ATappedPigStopsAndGoesWithTheServersCoins) {
    EnterTown({{.build = 1001}, {.build = 0}}, 300);
    stub_->Queue(kCoinStart, StubAnswer::Json(Answer({})));
    // The same setting gives the length of a coin rain.
    Panel()->SetGiftRainDuration(12);
    Town().ReqStartCoinRain(0);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(LastForm(kCoinStart)["start_type"], 0);
    EXPECT_EQ(Prefs().CoinRainCount(), 1);
    Advance(3.05);  // 9 s left: the first pig, from the right
    ASSERT_EQ(LivePigs().size(), 1u);
    CoinRainPigComponent* pig = LivePigs()[0];
    const engine::Vec2 start = pig->GetNode()->Position();
    // Pigs from the right start at an x of 100 up to 260. Those from the left use the mirrored
    // range, checked further down.
    EXPECT_GE(start.x, 100);
    EXPECT_LT(start.x, 260);
    Advance(1);
    const engine::Vec2 tapped = pig->GetNode()->Position();
    EXPECT_LT(tapped.y, start.y);
    EXPECT_NE(pig->Rotate(), 0.0f);
    // A tap stops it; a failed answer leaves it where it is.
    stub_->Queue(kPig, StubAnswer::Status(500));
    Click(*pig->GetNode());
    EXPECT_TRUE(pig->IsClick());
    ASSERT_TRUE(RunUntilIdle());
    Modules().Hide(ModuleType::AlertPanel);
    // Long enough to show that the pig hangs still after the failed answer, and short enough that
    // the second hasn't come yet.
    Advance(3);
    ASSERT_EQ(LivePigs().size(), 1u);
    EXPECT_EQ(pig->GetNode()->Position(), tapped);
    // The next pig (4 s left) comes from the left; tapping it brings the coins and both go.
    Advance(1.1);
    // About 3.05 + 1 + 3 + 1.1 = 8.15 of the 12 seconds are gone, so the mark of 4 seconds left
    // has just been passed.
    ASSERT_EQ(LivePigs().size(), 2u);
    CoinRainPigComponent* second = LivePigs()[1];
    // The limit is -99, so that a pig starting at exactly -100 still passes.
    EXPECT_LT(second->GetNode()->Position().x, -100 + 1);
    EXPECT_GE(second->GetNode()->Position().x, -260);
    stub_->Queue(
        kPig,
        StubAnswer::Json(Answer({{"coin", 4321}, {"add_coin", 400}, {"pre_build_info", Offer()}})));
    Click(*second->GetNode());
    ASSERT_TRUE(RunUntilIdle());
    Frame();
    // The first pig, stopped by its failed answer, goes together with the second.
    EXPECT_TRUE(LivePigs().empty());
    // The server's total is taken over as it is; add_coin isn't added on top.
    EXPECT_EQ(Http().UserData()->profile.coins, 4321);
}

TEST_F(GiftRainTest, BuildingsProduceFiveTimesAsFastDuringACoinRainAndNormallyAfter) {
    EnterTown({{.build = 1013}, {.build = 0}}, 300);
    // Looks the component up on each call, so every check sees the period in force at that moment.
    auto period = [&] { return BuildOn(0)->GetNode()->GetComponent<BuildProduction>()->Period(); };
    EXPECT_FLOAT_EQ(period(), 5.0f);
    stub_->Queue(kCoinStart, StubAnswer::Json(Answer({})));
    Panel()->SetGiftRainDuration(4);
    Town().ReqStartCoinRain(1);
    ASSERT_TRUE(RunUntilIdle());
    // Five times as fast turns the period of 5 seconds into 5 / 5 = 1. The building was already
    // producing, so the change reaches those on the board, not just new ones.
    EXPECT_FLOAT_EQ(period(), 1.0f);
    EXPECT_TRUE(Node("coinRainProBar").ActiveSelf());
    Advance(4.1);
    // Just past the 4 seconds of the rain, the normal period has to be back without any further
    // request or event from the test.
    EXPECT_FLOAT_EQ(period(), 5.0f);
    EXPECT_FALSE(Node("coinRainProBar").ActiveSelf());
}

}  // namespace
}  // namespace client::boardtest
