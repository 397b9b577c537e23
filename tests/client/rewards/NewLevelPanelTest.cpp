// The new-level reward: which button it offers, the claim it sends, and the board it frees.
#include <gtest/gtest.h>

#include <string>

#include "RewardsFixture.h"
#include "client/town/BuildComponent.h"
#include "engine/ui/Text.h"

namespace client::test {
namespace {

TEST(NewLevelDoubleRule, OffersTheDoubleAtTheServersIntervalAboveTheLimit) {
    struct Case {
        int level, limit, interval;
        bool offered;
    };
    const Case cases[] = {
        // every third level above 10
        {13, 10, 3, true},
        {16, 10, 3, true},
        {19, 10, 3, true},
        {11, 10, 3, false},
        {12, 10, 3, false},
        {14, 10, 3, false},
        {10, 10, 3, false},
        {7, 10, 3, false},
        {1, 10, 3, false},
        // an interval of 0 never offers it
        {11, 10, 0, false},
        {13, 10, 0, false},
        {20, 10, 0, false},
        // -1 offers it at every level above the limit, never at or below it
        {11, 10, -1, true},
        {12, 10, -1, true},
        {30, 10, -1, true},
        {10, 10, -1, false},
        {3, 10, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNewLevelBuildpanel::OffersDouble(c.level, c.limit, c.interval), c.offered)
            << "level " << c.level << " limit " << c.limit << " interval " << c.interval;
}

class NewLevelPanelTest : public RewardsFixture {
  protected:
    static constexpr ModuleType kPanel = ModuleType::GetNewLevelBuildpanel;
    static constexpr const char* kClaim = "/game/upgrade/reward";

    // Enters a town whose highest building is `reached` (1001 + level - 1), buys a building that
    // reaches it through the real buy command and opens the panel as the board does when the
    // building has landed.
    void ReachThroughPurchase(int level, int levellimit, int windowInterval) {
        const int reached = 1000 + level;
        LoadProfile(
            ProfileWithRule(Map({reached - 1, 0, 0, 0}, reached - 1), levellimit, windowInterval));
        Town().Init();
        Reply("/game/buy/build",
              {{"land_id", 102},
               {"build_id", reached},
               {"coin", 400},
               {"pre_build_info", {{"build_id", 1001}, {"land_id", 103}, {"coin", 30}}},
               {"upgrade",
                {{"build_id", reached}, {"reward_coin", 1200}, {"rand_string", "claim-7"}}}});
        Town().SendBuyBuild(0, 0, 0);
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(Town().isRequesting, net::CmdEnum::BUY_BUILD);  // held for the panel
        Town().CheckUpgrade();
        ASSERT_TRUE(Shown(kPanel));
    }
    std::string TextOf(std::string_view path) {
        return Widget(kPanel, path)->GetComponent<engine::Text>()->text;
    }
};

TEST_F(NewLevelPanelTest, ShowsTheLevelTheCoinsAndTheBuildingRisingToIt) {
    engine::Audio::Instance().ClearHistory();
    ReachThroughPurchase(13, 10, 3);
    EXPECT_EQ(TextOf("baseUI/levelText"), "level 13");
    EXPECT_EQ(TextOf("baseUI/rewardText"), "+1.2K");
    auto* view = Widget(kPanel, "baseUI/BuildComponent")->GetComponent<BuildComponent>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->BuildID(), 1013);  // rose from 1012
    bool upgradePlayed = false;
    for (const engine::AudioEvent& e : engine::Audio::Instance().History())
        upgradePlayed |= e.path.find("upgrade") != std::string::npos;
    EXPECT_TRUE(upgradePlayed);
    EXPECT_EQ(Reports("tm_newbuildreward_show"), 1u);
}

TEST_F(NewLevelPanelTest, TheDoubleButtonFollowsTheServersRule) {
    struct Case {
        int level, interval;
        bool doubled;
    };
    const Case cases[] = {{13, 3, true},  {12, 3, false}, {10, 3, false},
                          {13, 0, false}, {11, -1, true}, {10, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " interval " +
                     std::to_string(c.interval));
        ReachThroughPurchase(c.level, 10, c.interval);
        EXPECT_EQ(Widget(kPanel, "baseUI/doubleBtn")->ActiveSelf(), c.doubled);
        EXPECT_EQ(Widget(kPanel, "baseUI/getBtn")->ActiveSelf(), !c.doubled);
        EXPECT_TRUE(Widget(kPanel, "baseUI/closeBtn")->ActiveSelf());
        Modules().Hide(kPanel);
        Town().ReleaseRequesting();
        Frame();
    }
}

TEST_F(NewLevelPanelTest, ClaimingOnceFreesTheBoardWhicheverButtonTakesThePlainReward) {
    for (const char* button : {"baseUI/getBtn", "baseUI/closeBtn"}) {
        SCOPED_TRACE(button);
        ReachThroughPurchase(12, 10, 3);
        OrderLog events({EventType::REQUESTING, EventType::CHECK_MERGE});
        testsupport::StubAnswer held =
            testsupport::StubAnswer::Json(Answer({{"add_coin", 1200}, {"coin", 1600}}));
        held.hold = true;
        stub_->Queue(kClaim, held);
        const size_t before = Sent(kClaim);
        Press(kPanel, button);
        Press(kPanel, button);  // a second tap while the claim is on its way sends nothing
        Press(kPanel, "baseUI/getBtn");
        ASSERT_TRUE(RunUntil([&] { return Sent(kClaim) == before + 1; }));
        const nlohmann::json form = LastForm(kClaim);
        EXPECT_EQ(form["build_id"], 1012);
        EXPECT_EQ(form["is_double"], 0);  // closing collects the plain reward, never drops it
        EXPECT_EQ(form["rand_string"], "claim-7");
        EXPECT_TRUE(Shown(kPanel));
        stub_->ReleaseHeld();
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(Sent(kClaim), before + 1);
        EXPECT_FALSE(Shown(kPanel));
        EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);
        EXPECT_EQ(events.lines, (std::vector<std::string>{"CHECK_MERGE", "REQUESTING false"}));
        EXPECT_EQ(Http().UserData()->profile.coins, 1600);
    }
}

TEST_F(NewLevelPanelTest, TheDoubleIsClaimedOnlyAfterItsVideo) {
    LoadVideo();
    ReachThroughPurchase(13, 10, 3);
    Press(kPanel, "baseUI/doubleBtn");
    EXPECT_EQ(Reports("tm_newbuildreward_click"), 1u);
    // Another placement's video changes nothing.
    AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_SUCCESS,
                                         std::string("BuildSuperUpgrade"));
    EXPECT_EQ(Sent(kClaim), 0u);
    Reply(kClaim, {{"add_coin", 2400}, {"coin", 2800}});
    Advance(kVideoSeconds + 0.5);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(Sent(kClaim), 1u);
    EXPECT_EQ(LastForm(kClaim)["is_double"], 1);
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);
}

TEST_F(NewLevelPanelTest, AFailedClaimLeavesThePanelOpenToTryAgain) {
    ReachThroughPurchase(12, 10, 3);
    stub_->Queue(kClaim, testsupport::StubAnswer::Status(502));
    Press(kPanel, "baseUI/getBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Shown(kPanel));
    EXPECT_EQ(Town().isRequesting, net::CmdEnum::BUY_BUILD);  // the board stays held
    Reply(kClaim, {{"add_coin", 1200}, {"coin", 1600}});
    Press(kPanel, "baseUI/getBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kClaim), 2u);
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);
}

// Stands in for the automatic merge: on CHECK_MERGE it merges the pair on lands 103 and 104.
struct MergeOnCheck {
    void On(const BaseEvent&) { GameController::Instance().ReqComposeBuild(103, 104, true); }
};

TEST_F(NewLevelPanelTest, AMergeStartedByTheRewardsCheckKeepsItsGuard) {
    LoadProfile(ProfileWithRule(Map({1011, 1011, 1005, 1005}, 1011), 10, 3));
    Town().Init();
    // A merge reached level 12; its answer freed the board and the panel opened.
    Town().upgradeInfo = {1012, 1200, "claim-9", {}};
    Town().CheckUpgrade();
    ASSERT_TRUE(Shown(kPanel));
    ASSERT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);

    MergeOnCheck autoMerge;
    GlobalDispatcher::Instance().AddEventListener(
        EventType::CHECK_MERGE, EventListener::Bind<&MergeOnCheck::On>(&autoMerge));
    testsupport::StubAnswer held = testsupport::StubAnswer::Json(
        Answer({{"pre_build_info", {{"build_id", 1001}, {"land_id", 103}, {"coin", 30}}},
                {"build_box", {{"land_id", -1}}}}));
    held.hold = true;
    stub_->Queue("/game/merge/build", held);
    Reply(kClaim, {{"add_coin", 1200}, {"coin", 1700}});
    Press(kPanel, "baseUI/getBtn");
    ASSERT_TRUE(RunUntil([&] { return !Shown(kPanel); }));
    GlobalDispatcher::Instance().RemoveEventListener(
        EventType::CHECK_MERGE, EventListener::Bind<&MergeOnCheck::On>(&autoMerge));
    // The merge the check started is still on its way: the board stays held for it.
    EXPECT_EQ(Town().isRequesting, net::CmdEnum::COMPOSE_BUILD);
    stub_->ReleaseHeld();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);
}

}  // namespace
}  // namespace client::test
