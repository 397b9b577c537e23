// The video offers of automatic merging and the level box, and the coins after a merge
// interstitial.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RewardsFixture.h"

namespace client::test {
namespace {

// Each test begins in an entered town, with the rewards helpers for videos, requests and reports
// at hand.
class AdOfferPanelsTest : public RewardsFixture {
  protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        Enter();
    }
};

// Ties a panel to the ad placement its video is asked for under and to the analytics events for
// showing the offer and pressing its button.
struct Offer {
    ModuleType panel;
    AdName ad;
    const char* shown;
    const char* clicked;
};
const Offer kOffers[] = {
    {ModuleType::AutoMergePanel, AdName::AutoMergeBuild, "tm_automerge_window_show",
     "tm_automerge_window_click"},
    {ModuleType::LevelBoxPanel, AdName::MainRewardBox, "tm_boxgift_window_show",
     "tm_boxgift_window_click"},
};

// One video a case: the stand-in network shows one video at a time.
class AdOfferVideoTest : public AdOfferPanelsTest, public ::testing::WithParamInterface<Offer> {};

TEST_P(AdOfferVideoTest, WatchingTheOfferedVideoToTheEndClosesTheOffer) {
    const Offer& o = GetParam();
    // Loaded before the press; with nothing loaded the offer just stays open, as the next test
    // shows.
    LoadVideo();
    Modules().Show(o.panel);
    EXPECT_EQ(Reports(o.shown), 1u);
    Press(o.panel, "baseUI/watchBtn");
    EXPECT_EQ(Reports(o.clicked), 1u);
    EXPECT_EQ(AdMananger::Instance().RewardAdName(), o.ad);
    // Another placement's success leaves the offer open.
    AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_SUCCESS,
                                         std::string("NewBuildMultipleReward"));
    EXPECT_TRUE(Shown(o.panel));
    // The success for this placement comes when the video has run its length; the extra half
    // second leaves room for the panel to close.
    Advance(kVideoSeconds + 0.5);
    EXPECT_FALSE(Shown(o.panel));
}

INSTANTIATE_TEST_SUITE_P(Offers, AdOfferVideoTest, ::testing::ValuesIn(kOffers),
                         [](const ::testing::TestParamInfo<Offer>& param) {
                             // gtest needs these names to be unique and made of letters, digits or
                             // underscores; the panel's enum name serves, as each panel appears
                             // once in the table.
                             return std::string(EnumName(param.param.panel));
                         });

TEST_F(AdOfferPanelsTest, AVideoNotShownLeavesTheOfferOpenAndTheCloseButtonCloses) {
    for (const Offer& o : kOffers) {
        SCOPED_TRACE(std::string(EnumName(o.panel)));
        Modules().Show(o.panel);
        Press(o.panel, "baseUI/watchBtn");  // nothing loaded yet
        EXPECT_TRUE(Shown(o.panel));
        Press(o.panel, "baseUI/closeBtn");
        EXPECT_FALSE(Shown(o.panel));
        // Hidden, it no longer hears the ad manager.
        AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_SUCCESS,
                                             std::string(EnumName(o.ad)));
        EXPECT_FALSE(Shown(o.panel));
    }
}

TEST_F(AdOfferPanelsTest, TheInterstitialCoinsAreClaimedOnceWithTheKeptClaim) {
    constexpr ModuleType kPanel = ModuleType::WatchAdRewardPanel;
    constexpr const char* kClaim = "/game/get/coin";
    // Planted before the panel is shown; the claim must carry this same string back as
    // rand_string.
    Town().showAdInfo.rand_string = "int-claim-3";
    Modules().Show(kPanel);
    EXPECT_FALSE(Widget(kPanel, "baseUI/closeBtn")->ActiveSelf());  // the one way out claims
    Reply(kClaim, {{"coin", 900}, {"add_coin", 400}});
    Press(kPanel, "baseUI/goldBtn");
    // The second press comes before the first one's answer has been handled. It must add neither a
    // request nor a click report, so both counts below stay at 1.
    Press(kPanel, "baseUI/goldBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_EQ(Sent(kClaim), 1u);
    EXPECT_EQ(LastForm(kClaim)["rand_string"], "int-claim-3");
    EXPECT_EQ(Reports("tm_rewardad_click"), 1u);
}

TEST_F(AdOfferPanelsTest, TheCodeFindsEveryNodeItLooksForInTheShippedTemplates) {
    // The paths are written out by hand, so a node renamed in the code or in a template has to be
    // renamed here as well.
    const std::vector<std::pair<const char*, std::vector<const char*>>> uses = {
        {"UI/GetNewLevelBuildpanel",
         {"baseUI", "baseUI/levelText", "baseUI/rewardText", "baseUI/BuildComponent",
          "baseUI/closeBtn", "baseUI/doubleBtn", "baseUI/getBtn"}},
        {"UI/SuperDoublePanel",
         {"baseUI", "baseUI/beforeBuildImg", "baseUI/beforeBuildImg/beforeBuildText",
          "baseUI/afterBuildImg", "baseUI/afterBuildText", "baseUI/light", "baseUI/confirmBtn",
          "baseUI/closeBtn"}},
        {"UI/AutoMergePanel", {"baseUI", "baseUI/watchBtn", "baseUI/closeBtn"}},
        {"UI/LevelBoxPanel", {"baseUI", "baseUI/watchBtn", "baseUI/closeBtn"}},
        {"UI/WatchAdRewardPanel", {"baseUI", "baseUI/goldBtn"}},
        {"UI/SwitchScenePanel", {"cloudImg1", "cloudImg2"}},
        {"UI/HUD",
         {"headComponent/icon", "coinComponent/numText", "energyComponent/numText",
          "shieldComponent"}},
    };
    for (const auto& [path, nodes] : uses) {
        std::unique_ptr<engine::Node> root = engine::Resources::Instance().Instantiate(path);
        // A missing template ends the test, since there is nothing to search in. A missing node is
        // only recorded, so one run lists the absent nodes of a template together.
        ASSERT_NE(root, nullptr) << path;
        for (const char* n : nodes) EXPECT_NE(root->Find(n), nullptr) << path << ": " << n;
    }
}

}  // namespace
}  // namespace client::test
