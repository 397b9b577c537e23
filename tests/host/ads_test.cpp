// The stand-in rewarded-video network and the host's own ads, on a headless frame loop.
#include <string>
#include <vector>

#include "host/ads/HostAds.h"
#include "host/ads/StandInAdNetwork.h"
#include "support/HostFixture.h"

namespace host::test {
namespace {

constexpr char kUnit[] = "6a2cdb3ef4dea372";

// The network with every notice written down as "<notice>" or "<notice>:<code>".
class RewardedNetworkTest : public HostFixture {
  protected:
    // Puts a new network in place of the previous one, so a test may call this again to change the
    // mode. Notices not yet taken stay in the list.
    void Start(AdsMode mode = AdsMode::Normal, float fillRate = 1) {
        AdNetworkSettings s = Settings(mode).ads;
        // With 1, the default here, every load in normal mode finds an ad; with 0 none does.
        s.fillRate = fillRate;
        net_ = std::make_unique<StandInAdNetwork>(s, kUnit);
        RewardedAdHandlers h;
        h.loaded = [this](std::string_view) { notices_.push_back("loaded"); };
        h.loadFailed = [this](std::string_view, int c) {
            notices_.push_back("loadFailed:" + std::to_string(c));
        };
        h.displayFailed = [this](std::string_view, int c) {
            notices_.push_back("displayFailed:" + std::to_string(c));
        };
        h.displayed = [this](std::string_view) { notices_.push_back("displayed"); };
        h.clicked = [this](std::string_view) { notices_.push_back("clicked"); };
        h.hidden = [this](std::string_view) { notices_.push_back("hidden"); };
        h.rewardReceived = [this](std::string_view) { notices_.push_back("reward"); };
        net_->SetRewardedAdHandlers(std::move(h));
        bool initialized = false;
        // The callback writes to a local variable, so the frames that deliver it must run before
        // this function returns.
        net_->Initialize(Settings().build.adSdkKey, [&] { initialized = true; });
        EXPECT_FALSE(initialized) << "notices never arrive inside the call";
        Frames();
        EXPECT_TRUE(initialized);
    }
    // Loads and waits out the load delay.
    void LoadNow() {
        net_->LoadRewardedAd(kUnit);
        Advance(1.05);
    }
    // Empties the list as it hands it over, so each check sees only what came since the last one.
    std::vector<std::string> Take() { return std::exchange(notices_, {}); }

    std::unique_ptr<StandInAdNetwork> net_;
    std::vector<std::string> notices_;
};

TEST_F(RewardedNetworkTest, LoadsAfterTheDelayAndOnlyTheKnownUnit) {
    Start();
    net_->LoadRewardedAd(kUnit);
    Advance(0.9);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(net_->IsRewardedAdReady(kUnit));
    // 0.9 + 0.2 is 1.1 seconds in all, just past the load delay; at 0.9 nothing had come yet.
    Advance(0.2);
    EXPECT_EQ(Take(), std::vector<std::string>{"loaded"});
    EXPECT_TRUE(net_->IsRewardedAdReady(kUnit));
    net_->LoadRewardedAd(kUnit);  // already loaded: nothing more
    // Longer than the load delay, so a second notice would have arrived by now.
    Advance(1.2);
    EXPECT_TRUE(Take().empty());

    net_->LoadRewardedAd("0000000000000000");
    // An unknown unit is turned down without the load delay: a frame is enough, and the code tells
    // it apart from a load that found no ad.
    Frames();
    EXPECT_EQ(Take(), std::vector<std::string>{"loadFailed:" +
                                               std::to_string(RewardedAdSdk::kInvalidAdUnit)});
}

TEST_F(RewardedNetworkTest, FillRateAndFailModeDecideLoads) {
    Start(AdsMode::Normal, 0);
    LoadNow();
    EXPECT_EQ(Take(), std::vector<std::string>{"loadFailed:204"});
    Start(AdsMode::Fail);
    LoadNow();
    EXPECT_EQ(Take(), std::vector<std::string>{"loadFailed:204"});

    // A fill rate between: some loads fill and some do not.
    Start(AdsMode::Normal, 0.5f);
    // A fixed seed makes the run of hits and misses the same each time.
    net_->SetSeed(7);
    int filled = 0;
    for (int i = 0; i < 40; ++i) {
        LoadNow();
        // Counts a round only when "loaded" is its one and only notice.
        filled += Take() == std::vector<std::string>{"loaded"} ? 1 : 0;
        // An ad that is ready has to be played and closed first: another load would give no notice
        // and be counted as a miss.
        if (net_->IsRewardedAdReady(kUnit)) {
            net_->ShowRewardedAd(kUnit);
            Frames();
            Tap("RewardedVideoOverlay/closeBtn");
            Frames();
            // Drops the notices of the showing, so the next round sees only those of its own load.
            Take();
        }
    }
    // About 20 of the 40 loads should fill. The wide limits only rule out a rate that acts like 0
    // or 1.
    EXPECT_GT(filled, 5);
    EXPECT_LT(filled, 35);
}

TEST_F(RewardedNetworkTest, AnInvalidKeyNeverInitialises) {
    // Built by hand, because Start expects the initialisation to succeed.
    StandInAdNetwork net(Settings().ads, kUnit);
    bool initialized = false;
    for (std::string key : {std::string(), std::string(85, 'a'), std::string(86, '!')}) {
        net.Initialize(key, [&] { initialized = true; });
        // Notices come on a later frame, so without this the flag would still be false whatever
        // the key.
        Frames();
    }
    EXPECT_FALSE(initialized);
    EXPECT_FALSE(net.IsInitialized());
}

TEST_F(RewardedNetworkTest, AVideoWatchedToTheEndRewardsBeforeItIsHidden) {
    Start();
    LoadNow();
    Take();
    net_->ShowRewardedAd(kUnit);
    // Checked before any frame runs: the ad is used up by the call itself.
    EXPECT_FALSE(net_->IsRewardedAdReady(kUnit)) << "an ad plays once";
    Frames();
    ASSERT_TRUE(Shown("RewardedVideoOverlay"));
    EXPECT_EQ(TextAt("RewardedVideoOverlay/countdownText"), "5");
    EXPECT_FALSE(Shown("RewardedVideoOverlay/rewardText"));
    EXPECT_TRUE(Tap("RewardedVideoOverlay/video/ctaBtn"));
    // Tapping the ad's button is reported but neither ends the video nor stops the countdown,
    // which goes from 5 to 3 in these two seconds.
    Advance(2);
    EXPECT_EQ(TextAt("RewardedVideoOverlay/countdownText"), "3");
    EXPECT_EQ(Take(), (std::vector<std::string>{"displayed", "clicked"}));

    // 2 + 3.1 passes the 5 seconds. The reward comes when the countdown ends, without waiting for
    // the close button.
    Advance(3.1);
    EXPECT_EQ(Take(), std::vector<std::string>{"reward"});
    EXPECT_TRUE(Shown("RewardedVideoOverlay/rewardText"));
    ASSERT_TRUE(Tap("RewardedVideoOverlay/closeBtn"));
    Frames();
    EXPECT_EQ(Take(), std::vector<std::string>{"hidden"});
    EXPECT_FALSE(Shown("RewardedVideoOverlay"));
}

TEST_F(RewardedNetworkTest, AVideoClosedEarlyGivesNoReward) {
    Start();
    LoadNow();
    Take();
    net_->ShowRewardedAd(kUnit);
    Frames();
    Advance(2);
    ASSERT_TRUE(Tap("RewardedVideoOverlay/closeBtn"));
    // Well past the 3 seconds that were left, so a countdown still running after the close would
    // have given its reward by now.
    Advance(10);
    EXPECT_EQ(Take(), (std::vector<std::string>{"displayed", "hidden"}));
    EXPECT_FALSE(Shown("RewardedVideoOverlay"));
}

TEST_F(RewardedNetworkTest, ShowingWithoutAnAdFailsToDisplay) {
    Start();
    net_->ShowRewardedAd(kUnit);
    // The call itself reports nothing; the failure arrives as a notice on the next frame.
    Frames();
    EXPECT_EQ(Take(), std::vector<std::string>{"displayFailed:" +
                                               std::to_string(RewardedAdSdk::kNotReady)});
    EXPECT_FALSE(Shown("RewardedVideoOverlay"));
}

TEST_F(RewardedNetworkTest, ALoadAskedForDuringAVideoStartsWhenItCloses) {
    Start();
    LoadNow();
    net_->ShowRewardedAd(kUnit);
    Frames();
    net_->LoadRewardedAd(kUnit);
    // Longer than the load delay, yet the final list has the second "loaded" after "hidden": the
    // request waits for the video to close.
    Advance(2);
    Tap("RewardedVideoOverlay/closeBtn");
    Advance(1.1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"loaded", "displayed", "hidden", "loaded"}));
}

TEST_F(RewardedNetworkTest, InstantModeCompletesWithoutAnOverlay) {
    Start(AdsMode::Instant);
    net_->LoadRewardedAd(kUnit);
    // No load delay in this mode: the ad is ready after a frame.
    Frames();
    ASSERT_TRUE(net_->IsRewardedAdReady(kUnit));
    net_->ShowRewardedAd(kUnit);
    EXPECT_FALSE(Shown("RewardedVideoOverlay"));
    // The whole showing passes by itself, in the same order as a watched video: the reward before
    // the hiding.
    Frames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"loaded", "displayed", "reward", "hidden"}));
}

// The host's splash, interstitial and native ads, answering the game by name.
class HostAdsTest : public HostFixture {
  protected:
    void Start(AdsMode mode = AdsMode::Normal) {
        ads_ = std::make_unique<HostAds>(
            Settings(mode).ads, [this](std::string_view m, std::string_view t) {
                // Written as "<method>(<argument>)", and copied into a string because a view need
                // not outlive the call.
                calls_.push_back(std::string(m) + "(" + std::string(t) + ")");
            });
    }
    std::vector<std::string> Take() { return std::exchange(calls_, {}); }
    std::unique_ptr<HostAds> ads_;
    std::vector<std::string> calls_;
};

TEST_F(HostAdsTest, AnInterstitialClosesAfterItsCountdown) {
    Start();
    ASSERT_TRUE(ads_->Show("CloseNewBuildPanel", "game_int"));
    Frames();
    ASSERT_TRUE(Shown("HostAdOverlay"));
    // Shown means loaded, and the game hears so at once, not when the ad closes.
    EXPECT_EQ(Take(), std::vector<std::string>{"OnAdLoadSuccessCallback(CloseNewBuildPanel)"});
    EXPECT_EQ(TextAt("HostAdOverlay/countdownText"), "2");
    // The close button stays away until the countdown is over, so the ad cannot be dismissed
    // early.
    EXPECT_FALSE(Shown("HostAdOverlay/closeBtn"));
    // A second full-screen ad while one shows is not shown.
    ads_->Show("Splash", "splash_int");
    Frames();
    // The refused ad is answered with 0 under its own name, and the one on screen carries on
    // undisturbed.
    EXPECT_EQ(Take(), std::vector<std::string>{"OnAdCallback(Splash,0)"});
    Advance(2.1);
    ASSERT_TRUE(Tap("HostAdOverlay/closeBtn"));
    Frames();
    EXPECT_EQ(Take(), std::vector<std::string>{"OnAdCallback(CloseNewBuildPanel,1)"});
    EXPECT_FALSE(Shown("HostAdOverlay"));
}

TEST_F(HostAdsTest, AStartUpAdSaysItHasLoadedAsSoonAsItShows) {
    Start();
    ASSERT_TRUE(ads_->Show("Splash", "splash_int"));
    Frames();
    ASSERT_TRUE(Shown("HostAdOverlay"));
    // The game may enter the town under the ad now instead of waiting out its load time-out.
    EXPECT_EQ(Take(), std::vector<std::string>{"OnAdLoadSuccessCallback(Splash)"});
    // The ad stays up after reporting that it loaded; its result, 1, follows only when it is
    // closed.
    Advance(2.1);
    ASSERT_TRUE(Tap("HostAdOverlay/closeBtn"));
    Frames();
    EXPECT_EQ(Take(), std::vector<std::string>{"OnAdCallback(Splash,1)"});
}

TEST_F(HostAdsTest, TheNativeAdStaysUntilHidden) {
    Start();
    ads_->Show("SlotResultNative", "result_native");
    Frames();
    EXPECT_TRUE(Shown("HostNativeAd"));
    EXPECT_EQ(ads_->NativeAd(), "SlotResultNative");
    // There is no countdown here: only a Hide with the same name takes the ad away.
    Advance(30);
    EXPECT_TRUE(Shown("HostNativeAd"));
    ads_->Hide("SlotResultNative");
    Frames();
    EXPECT_FALSE(Shown("HostNativeAd"));
    // Covers the whole test: neither showing nor hiding a native ad calls the game.
    EXPECT_TRUE(Take().empty());
}

TEST_F(HostAdsTest, ModesPreloadsAndBadRequests) {
    Start(AdsMode::Fail);
    ads_->Show("Splash", "splash_int");
    ads_->Preload("Splash", "splash_int");
    // Long enough for a preload to finish, so the single answer below belongs to Show and the
    // failed preload stays silent.
    Advance(2);
    EXPECT_EQ(Take(), std::vector<std::string>{"OnAdCallback(Splash,0)"});
    EXPECT_FALSE(Shown("HostAdOverlay"));

    Start(AdsMode::Instant);
    ads_->Show("Splash", "splash_int");
    // A frame is enough for both answers, the loading first and then the result.
    Frames();
    EXPECT_EQ(Take(), (std::vector<std::string>{"OnAdLoadSuccessCallback(Splash)",
                                                "OnAdCallback(Splash,1)"}));

    Start();
    ads_->Preload("BuildMultipleMerge", "game_int");
    Advance(0.5);
    EXPECT_TRUE(Take().empty());
    // 0.5 + 0.6 is 1.1 seconds: a preload takes its time like a real load and then reports only
    // that it loaded.
    Advance(0.6);
    EXPECT_EQ(Take(), std::vector<std::string>{"OnAdLoadSuccessCallback(BuildMultipleMerge)"});

    ads_->Show("Splash", "banner_of_doom");
    Frames();
    // An unknown kind of ad still gets an answer, the result 0, because the game waits for one.
    EXPECT_EQ(Take(), std::vector<std::string>{"OnAdCallback(Splash,0)"}) << "never left waiting";
    // A name that would break the "<name>,<result>" answer is refused outright.
    EXPECT_FALSE(ads_->Show("Splash,1", "game_int"));
    EXPECT_FALSE(ads_->Show("", "game_int"));
    Frames();
    // A refused name shows only in the return value; the game is not called.
    EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace host::test
