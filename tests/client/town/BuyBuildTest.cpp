// The build button of the real main panel: the path a tap takes by offer, the cost it shows, the
// advert offer's countdown, and the bought building's flight and landing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopFixture.h"
#include "bridge/RewardedAdSdk.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/util/Constant.h"
#include "client/app/util/NodeUtil.h"
#include "client/platform/AdMananger.h"
#include "client/town/BoardPayload.h"
#include "client/town/BuildBezierData.h"
#include "client/town/BuildBezierGO.h"
#include "engine/support/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client::boardtest {
namespace {

using testsupport::StubAnswer;

constexpr const char* kBuy = "/game/buy/build";
constexpr const char* kAbandon = "/giveup/ad";

// A rewarded-ad network whose video is ready or not, as a test needs it.
class ReadySdk : public host::RewardedAdSdk {
  public:
    // Reports back inside the call, so the adverts are ready for use without a frame in between.
    void Initialize(std::string_view, std::function<void()> done) override {
        if (done) done();
    }
    bool IsInitialized() const override { return true; }
    // The handlers are dropped and showing does nothing, so a video never reports an end or a
    // reward here. What follows has to come from the game's own checks and waits.
    void SetRewardedAdHandlers(host::RewardedAdHandlers) override {}
    void LoadRewardedAd(std::string_view) override {}
    bool IsRewardedAdReady(std::string_view) const override { return ready; }
    void ShowRewardedAd(std::string_view) override {}
    bool ready = true;
};

// The tests set an offer straight into the model, tap the real button and look at what comes out:
// a request, a toast, a panel, an advert name or a flying picture.
class BuyBuildTest : public LoopFixture {
  protected:
    void SetUp() override {
        LoopFixture::SetUp();
        AdMananger::Instance().SetSdk(&sdk_);
    }
    void TearDown() override {
        // AdMananger is a singleton and outlives the test, while sdk_ is a member of the fixture.
        // The pointer has to be taken back before the member is gone.
        AdMananger::Instance().SetSdk(nullptr);
        LoopFixture::TearDown();
    }
    // Takes the server's part: it writes the next offer and sends the event that makes the panel
    // read it. The land is fixed at 104, and the type decides the path of the tap.
    void Offer(int type, int build = 1002, double coin = 69, int isSuper = 0) {
        Town().preBuildInfo = {build, 104, coin, type, isSuper};
        GlobalDispatcher::Instance().DispatchEvent(EventType::UPDATE_BUILD);
    }
    // Sends no event, so the button learns of the new values at the next Offer; the tests call
    // this one first.
    void SetEnergy(int energy, int adTimes) {
        Http().UserData()->profile.energy.energy = energy;
        Http().UserData()->profile.buy_build_ad_times = adTimes;
    }
    std::string Text(const char* path) {
        return Panel()->GetNode()->Find(path)->GetComponent<engine::Text>()->text;
    }
    std::string IconOfCost() {
        return Panel()
            ->GetNode()
            ->Find("buildBtn/buildCostText/iconImg")
            ->GetComponent<engine::Image>()
            ->picture;
    }
    // Clicks the button component directly, so neither the mask nor any other node above the
    // button can catch the tap.
    void TapBuild() {
        Panel()->GetNode()->Find("buildBtn")->GetComponent<engine::Button>()->Click();
        Frame();
    }
    // Either sign is enough: the panel is on show, or the module manager wrote a log line with its
    // name. The capture has to be running before the tap for the second one to work.
    bool Opened(const engine::test::LogCapture& log, ModuleType type) {
        return PanelShown(type) || log.Count({"ModuleManager", EnumName(type)}) > 0;
    }
    // As with the falling boxes, destroyed pictures are left out and the pointers last only until
    // the landing.
    std::vector<const BuildBezierGO*> Flights() {
        std::vector<const BuildBezierGO*> out;
        for (size_t i = 0; i < Group().ChildCount(); ++i)
            if (const auto* f = Group().Child(i)->GetComponent<BuildBezierGO>();
                f != nullptr && !Group().Child(i)->IsDestroyed())
                out.push_back(f);
        return out;
    }
    // The answer to a purchase. The offer after it defaults to 1001, an id the flight test then
    // looks for on the button.
    static nlohmann::json Bought(int land, int build, int type, int nextOffer = 1001) {
        return {{"land_id", land},
                {"build_id", build},
                {"build_type", type},
                {"coin", 470},
                {"pre_build_info", {{"build_id", nextOffer}, {"land_id", 105}, {"coin", 30}}}};
    }

    ReadySdk sdk_;
};

TEST_F(BuyBuildTest, ATapTakesThePathOfTheOffer) {
    enum class Path { Nothing, Toast, LevelUpAd, CoinShortAd, Slot, SuperPanel, Buy };
    struct Case {
        const char* name;
        int type;
        int energy;
        int adTimes;
        int isSuper;
        bool pending;
        Path path;
    };
    // The three rows of type -1 fix the order of the checks when coins are short: energy 3 leads
    // to the slot machine although adverts are left; energy 0 leads to the advert if some are left
    // (2), and back to the slot machine if none are (0).
    const Case cases[] = {
        {"ordinary purchase", 0, 5, 3, 0, false, Path::Buy},
        {"lands on an equal building", 1, 5, 3, 0, false, Path::Buy},
        {"a better building offered", 0, 5, 3, 1005, false, Path::SuperPanel},
        {"advert after a level-up", -3, 5, 3, 0, false, Path::LevelUpAd},
        {"board full", -2, 5, 3, 0, false, Path::Toast},
        {"coins short, energy 3, adverts left: the slot machine", -1, 3, 3, 0, false, Path::Slot},
        {"coins short, energy 0, no adverts left: the slot machine", -1, 0, 0, 0, false,
         Path::Slot},
        {"coins short, energy 0, adverts left: the advert", -1, 0, 2, 0, false, Path::CoinShortAd},
        {"unknown offer type", 2, 5, 3, 0, false, Path::Nothing},
        {"a command pending", 0, 5, 3, 0, true, Path::Nothing},
    };
    Enter({{.build = 1001}, {.build = 0}, {.build = 0}, {.build = 0}}, 1005);
    stub_->On(kBuy, StubAnswer::Json(Answer(Bought(104, 1002, 0))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::test::LogCapture log;
        SetEnergy(c.energy, c.adTimes);
        Offer(c.type, 1002, 69, c.isSuper);
        // Forgets the advert asked for in the case before, which would otherwise be read again
        // below as this case's path.
        AdMananger::Instance().Reset();
        if (c.pending) Town().isRequesting = net::CmdEnum::COMPOSE_BUILD;
        const size_t before = Sent(kBuy);
        // Read at the tap itself: a quick answer, taken in the very next frame, clears it.
        Panel()->GetNode()->Find("buildBtn")->GetComponent<engine::Button>()->Click();
        const bool sent = Town().isRequesting == net::CmdEnum::BUY_BUILD;
        Frame();
        ASSERT_TRUE(RunUntilIdle());
        // In the pending case no answer will ever clear the command that was set by hand, and it
        // would block the taps of later cases.
        Town().isRequesting = net::CmdEnum::NULL_CMD;
        for (int i = 0; i < 40; ++i) Frame();
        EXPECT_EQ(Sent(kBuy) - before, c.path == Path::Buy ? 1u : 0u);
        // The pending case gives false as well: the command is then COMPOSE_BUILD, not BUY_BUILD.
        EXPECT_EQ(sent, c.path == Path::Buy);
        EXPECT_EQ(PopMessageUtil::Instance().FloatingToast(Constant::NO_BLOCK) != nullptr,
                  c.path == Path::Toast);
        const AdName ad = AdMananger::Instance().RewardAdName();
        EXPECT_EQ(ad == AdName::BuyBuildByLevelUpgrade, c.path == Path::LevelUpAd);
        EXPECT_EQ(ad == AdName::BuyBuildByCoinNotEnough, c.path == Path::CoinShortAd);
        EXPECT_EQ(Opened(log, ModuleType::SlotPanel), c.path == Path::Slot);
        EXPECT_EQ(Opened(log, ModuleType::SuperDoublePanel), c.path == Path::SuperPanel);
        if (c.path == Path::Buy) {
            const nlohmann::json form = LastForm(kBuy);
            // The default of -1 makes a field missing from the form fail the check, instead of
            // passing as 0.
            EXPECT_EQ(form.value("is_super", -1), 0);
            EXPECT_EQ(form.value("is_watch", -1), 0);
        }
        // A panel left open would count as opened in the next case.
        Modules().Hide(ModuleType::SlotPanel);
        Modules().Hide(ModuleType::SuperDoublePanel);
        Advance(2.0);  // the toasts float away
    }
}

TEST_F(BuyBuildTest, TheCostTextShowsThePriceOrFree) {
    struct Case {
        const char* name;
        int type;
        double coin;
        int energy;
        int adTimes;
        const char* text;
        const char* icon;
    };
    // Free appears for the advert offer, and for short coins only with energy 0 and adverts left.
    // With energy 3, or with no adverts, the same offer shows its price of 69.
    const Case cases[] = {
        {"ordinary", 0, 1500, 5, 3, "1.5K", "coinImg"},
        {"coins short, energy left", -1, 69, 3, 3, "69", "coinImg"},
        {"coins short, no energy, adverts left", -1, 69, 0, 3, "Free", "TaskIcon_Watch"},
        {"coins short, no energy, no adverts", -1, 69, 0, 0, "69", "coinImg"},
        {"advert offer", -3, 69, 5, 3, "Free", "TaskIcon_Watch"},
    };
    Enter({{.build = 1001}, {.build = 0}}, 1005);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEnergy(c.energy, c.adTimes);
        Offer(c.type, 1003, c.coin);
        EXPECT_EQ(Text("buildBtn/buildCostText"), c.text);
        EXPECT_NE(IconOfCost().find(c.icon), std::string::npos) << IconOfCost();
        EXPECT_EQ(Text("buildBtn/buildLevelText"), "3");
        EXPECT_EQ(Panel()->ReadyToBuildID(), 1003);
        // The cost behind the text stays the offer's coin value, 69, even where the button says
        // Free.
        EXPECT_EQ(Panel()->ReadyToBuildCost(), c.coin);
    }
}

TEST_F(BuyBuildTest, AnOfferOfAnUnknownBuildingOrANegativePriceIsShownAndLogged) {
    Enter({{.build = 1001}, {.build = 0}}, 1005);
    engine::test::LogCapture log;
    // Both values are wrong at once, and each has to be logged exactly once.
    Offer(0, 987654, -40);
    EXPECT_EQ(Text("buildBtn/buildLevelText"), "") << "no level for a building the tables lack";
    EXPECT_EQ(log.Count({"unknown building", "987654"}), 1u);
    EXPECT_EQ(log.Count({"price", "-40"}), 1u);
    // The price stays the server's to judge: the tap still asks for the purchase.
    TapBuild();
    ASSERT_TRUE(RunUntilIdle());
    // No answer was set up for this path, so the purchase is refused; the board must still be
    // freed for the next command.
    EXPECT_EQ(Sent("/game/buy/build"), 1u);
    EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD) << "the refusal frees the board";
}

TEST_F(BuyBuildTest, TheAdvertOfferCountdownRestartsOnlyForANewOffer) {
    Enter({{.build = 1001}, {.build = 0}}, 1005);
    // Shortens the countdown to 10 s before the first offer, so that the texts below are 10 minus
    // the elapsed seconds.
    Params().LEVEL_UPGRADE_BUY_BUILD_AD_DURATION.value = 10;
    stub_->On(kAbandon, StubAnswer::Json(Answer(nlohmann::json::object())));
    engine::Node* group = Panel()->GetNode()->Find("buildBtn/adCDGroup");
    struct Step {
        const char* name;
        int type;
        int build;
        double wait;  // seconds after the offer
        int elapsed;  // the countdown's seconds afterwards
        const char* text;
        bool shown;
    };
    // The waits add up while the building stays 1003: 3.05, 5.05 and 6.05 s give 3, 5 and 6. The
    // ordinary offer hides the count but leaves it at 6; building 1005 starts it again from 0, so
    // 2 s later it shows 8S.
    const Step steps[] = {
        {"an ordinary offer: no countdown", 0, 1002, 1.0, 0, "10S", false},
        {"the advert offer starts it", -3, 1003, 3.05, 3, "7S", true},
        {"the same offer again keeps it", -3, 1003, 2.0, 5, "5S", true},
        {"an advert offer of the same building keeps it", -3, 1003, 1.0, 6, "4S", true},
        {"an ordinary offer stops showing it", 0, 1004, 0.0, 6, "4S", false},
        {"a new advert offer starts again", -3, 1005, 2.0, 2, "8S", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Offer(s.type, s.build);
        Advance(s.wait);
        EXPECT_EQ(Panel()->WatchADDuration(), s.elapsed);
        EXPECT_EQ(group->ActiveSelf(), s.shown);
        // The text of a hidden countdown is not checked, so the text in those rows has no effect.
        if (s.shown) {
            EXPECT_EQ(Text("buildBtn/adCDGroup/buildAdCDText"), s.text);
        }
    }
    EXPECT_EQ(Sent(kAbandon), 0u);
    // 2 s have passed since the last offer, and 2 + 8.5 = 10.5 s is over the limit of 10.
    Advance(8.5);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kAbandon), 1u) << "given up when the time is over";
    Advance(3.0);
    EXPECT_EQ(Sent(kAbandon), 1u) << "once";

    // Without a ready video the offer is given up at once.
    sdk_.ready = false;
    // An ordinary offer comes in between, and the advert offer then names a new building. The
    // give-up has to follow with no Advance, so it cannot come from the countdown.
    Offer(0, 1006);
    Offer(-3, 1007);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kAbandon), 2u);
}

TEST_F(BuyBuildTest, AFreeOfferWhoseVideoCannotPlayIsGivenUpSoTheButtonBuysAgain) {
    // The free offer names the building the button already sold for coins: the button does not
    // take it for a new offer, and no video is there to show.
    Enter({{.build = 1001}, {.build = 0}}, 1005);
    // The server offers the same free building again after each give-up, so every tap meets the
    // same offer whenever its answer comes.
    stub_->On(kAbandon,
              StubAnswer::Json(Answer(
                  {{"pre_build_info", {{"build_id", 1002}, {"coin", 69}, {"build_type", -3}}}})));
    sdk_.ready = false;
    Offer(0, 1002);
    Offer(-3, 1002);
    ASSERT_TRUE(RunUntilIdle());
    // Taken after both offers have settled, so that a give-up sent by the offers themselves is not
    // counted as one from a tap.
    const size_t before = Sent(kAbandon);
    // The give-up goes out at the tap; it is answered before the clocks move on, so that the
    // request's own time-out (on the device clock) cannot overtake the answer.
    const auto tapAndAnswer = [&](size_t expected) {
        TapBuild();
        ASSERT_TRUE(RunUntil([&] { return Sent(kAbandon) >= expected; }));
        ASSERT_TRUE(RunUntilIdle());
        Advance(6.0);  // the video's own wait runs out too: it gives up nothing more
        ASSERT_TRUE(RunUntilIdle());
    };
    tapAndAnswer(before + 1);
    EXPECT_EQ(Sent(kAbandon), before + 1) << "the offer is given up once the video fails";
    // The answer to the first give-up brought the same free offer back. A second tap must send
    // another one, which a flag left over from the first failed video would prevent.
    tapAndAnswer(before + 2);
    EXPECT_EQ(Sent(kAbandon), before + 2) << "and again for each failed tap, never stuck";
}

TEST_F(BuyBuildTest, TheBoughtBuildingFliesToItsCellAndLands) {
    struct Case {
        const char* name;
        int type;
        int build;   // in the answer
        int flying;  // the picture that flies
        EventType landing;
        int onCell;  // what stands on cell 3 afterwards
    };
    // In the second case the server has already merged and answers 1002, but the picture that
    // flies is the 1001 that was bought. It meets the 1001 on the cell, and only there do the two
    // become 1002.
    const Case cases[] = {
        {"an ordinary purchase", 0, 1002, 1002, EventType::BEZIER_BUILD_OVER_BUILD, 1002},
        {"merged at once by the server", 1, 1002, 1001, EventType::BEZIER_BUILD_OVER_COMPOSE, 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({{.build = 1003}, {.build = 0}, {.build = 0}, {.build = c.type == 1 ? 1001 : 0}},
             1005);
        // Land 104 is cell 3, the fourth in the town loaded above.
        stub_->Queue(kBuy, StubAnswer::Json(Answer(Bought(104, c.build, c.type))));
        test::EventLog landed(GlobalDispatcher::Instance(), {EventType::BEZIER_BUILD_OVER_BUILD,
                                                             EventType::BEZIER_BUILD_OVER_COMPOSE});
        Offer(0);
        TapBuild();
        ASSERT_TRUE(RunUntil([&] { return !Flights().empty(); }));
        EXPECT_EQ(Town().GetMapInfo()->build_info[3].build_id, c.build) << "the model at once";
        EXPECT_NE(Cell(3).Status(), BuildBaseRectStatus::EMPTY) << "the cell counts as taken";
        // This reference is good only during the flight: the picture is destroyed on landing, so
        // everything read from it comes before the Advance below.
        const BuildBezierGO& f = *Flights()[0];
        EXPECT_EQ(f.BuildID(), c.flying);
        const float h = NodeUtil::ScreenHeight();
        const engine::Vec2 p0{0, 840 - h};
        const engine::Vec2 p2 = Cell(3).GetNode()->Position();
        // The control point of the curve lies halfway across and 500 above the target, so the
        // picture comes down onto the cell from above.
        const engine::Vec2 p1{(p0.x + p2.x) / 2, p2.y + 500};
        EXPECT_EQ(f.StartPos(), p0);
        EXPECT_EQ(f.EndPos(), p2);
        EXPECT_EQ(f.MiddlePos(), p1);
        const engine::Vec2 half = f.PointAt(0.5f);
        // A quadratic Bézier curve at t = 0.5 weighs its points (1-t)² = 0.25, 2t(1-t) = 0.5 and
        // t² = 0.25.
        EXPECT_FLOAT_EQ(half.x, 0.25f * p0.x + 0.5f * p1.x + 0.25f * p2.x);
        EXPECT_FLOAT_EQ(half.y, 0.25f * p0.y + 0.5f * p1.y + 0.25f * p2.y);
        EXPECT_TRUE(landed.entries.empty());
        Advance(0.6);
        ASSERT_EQ(landed.entries.size(), 1u);
        EXPECT_EQ(landed.entries[0].type, c.landing);
        const auto* data = PayloadRecord<BuildBezierData>(landed.entries[0].payload);
        ASSERT_NE(data, nullptr);
        // The landing event names the building that flew, which is 1001 for the merge although the
        // model already says 1002.
        EXPECT_EQ(data->buildID, c.flying);
        EXPECT_EQ(data->landID, 104);
        EXPECT_TRUE(Flights().empty()) << "the picture is gone";
        ASSERT_NE(BuildOn(3), nullptr);
        EXPECT_EQ(BuildOn(3)->BuildID(), c.onCell);
        // Two in both cases: the ordinary purchase adds one to the single 1003, while the merge
        // starts with two and adds none.
        EXPECT_EQ(BuildCount(), c.type == 1 ? 2u : 2u);
        EXPECT_EQ(Panel()->ReadyToBuildID(), 1001) << "the next offer shown";
    }
}

}  // namespace
}  // namespace client::boardtest

namespace client::boardtest {
namespace {

TEST_F(BuyBuildTest, APurchaseForACellThatCannotTakeItReloadsTheTown) {
    struct Case {
        const char* name;
        int land;
        int type;
    };
    // The first three fail because of the land. The last one names a free cell, but type 1 needs
    // an equal building there to merge with, and land 102 is empty.
    const Case cases[] = {
        {"a locked cell", 110, 0},
        {"a cell already full", 101, 0},
        {"a land off the board", 999, 0},
        {"a merge onto a cell without its equal", 102, 1},
    };
    // Used both for the loaded town and for the reloaded one, so the board must end up exactly as
    // it began.
    const std::vector<CellSpec> town = {{.build = 1003}, {.build = 0}, {.build = 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(town, 1005);
        stub_->Queue(kBuy, StubAnswer::Json(Answer(Bought(c.land, 1002, c.type))));
        stub_->Queue("/game/init",
                     StubAnswer::Json(Answer({{"map_info", Map(Cells(town), 1005)}})));
        const size_t before = Sent("/game/init");
        // The offer is an ordinary one in every case; the type that matters here comes with the
        // server's answer.
        Offer(0);
        TapBuild();
        ASSERT_TRUE(RunUntilIdle());
        for (int i = 0; i < 40; ++i) Frame();
        // One reload, not a series of them: the fresh map has to settle the matter.
        EXPECT_EQ(Sent("/game/init") - before, 1u);
        EXPECT_TRUE(Flights().empty());
        EXPECT_EQ(BuildCount(), 1u);
        ASSERT_NE(BuildOn(0), nullptr);
        EXPECT_EQ(BuildOn(0)->BuildID(), 1003);
        EXPECT_EQ(Cell(1).Status(), BuildBaseRectStatus::EMPTY);
        // A refused purchase must also free the command and lift the mask, or the player could do
        // nothing more on the reloaded board.
        EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);
        EXPECT_FALSE(Panel()->GetNode()->Find("maskImg")->ActiveSelf());
    }
}

}  // namespace
}  // namespace client::boardtest
