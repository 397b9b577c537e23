// The ad manager against the recording host and the stand-in rewarded network, on the shell's
// scene with movable clocks.
#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "client/app/util/Constant.h"
#include "client/prefs/PrefsManager.h"
#include "engine/automation/Driver.h"
#include "engine/time/GameClock.h"

namespace client::test {
namespace {

using V = std::vector<std::string>;

// Counts the loads asked of the SDK, with the game time of each.
class CountingSdk : public host::RewardedAdSdk {
  public:
    // Holds only a reference, so the wrapped network must outlive this object.
    explicit CountingSdk(host::RewardedAdSdk& inner) : inner_(inner) {}
    void Initialize(std::string_view key, std::function<void()> done) override {
        inner_.Initialize(key, std::move(done));
    }
    bool IsInitialized() const override { return inner_.IsInitialized(); }
    void SetRewardedAdHandlers(host::RewardedAdHandlers h) override {
        inner_.SetRewardedAdHandlers(std::move(h));
    }
    void LoadRewardedAd(std::string_view unit) override {
        // The time is noted before the call is passed on, so an entry marks when the load was
        // asked for, even if that load later fails.
        loads.push_back(engine::App::Current()->Clock().UnscaledTime());
        inner_.LoadRewardedAd(unit);
    }
    bool IsRewardedAdReady(std::string_view unit) const override {
        return inner_.IsRewardedAdReady(unit);
    }
    void ShowRewardedAd(std::string_view unit) override { inner_.ShowRewardedAd(unit); }

    std::vector<double> loads;

  private:
    host::RewardedAdSdk& inner_;
};

class AdManangerTest : public PlatformFixture {
  protected:
    // Starts the game with a network that always (1) or never (0) fills, the music playing.
    void StartWith(float fillRate) {
        // Works on a copy of the settings and changes the fill rate alone. The network has to be
        // in place before Start, because the first load is requested during start-up.
        host::AdNetworkSettings ads = settings_.ads;
        ads.fillRate = fillRate;
        UseNetwork(ads);
        Start();
        SoundManager::Instance().PlayMusic("BGM");
        Advance(1.1);  // the first load has finished
    }
    AdMananger& Ads() { return AdMananger::Instance(); }
    std::string Driver(std::string_view command) { return engine::Driver(*app_).Execute(command); }
    // Counts the toasts on screen now, not all that were ever shown, so it falls back to 0 once a
    // toast has gone.
    int NotReadyToasts() const { return Toasts(Constant::AD_IS_NOT_READY); }
};

TEST_F(AdManangerTest, AReadyVideoStopsTheMusicAndSucceedsAfterTheReward) {
    StartWith(1);
    ASSERT_TRUE(Ads().IsRewardedAdReady());
    ASSERT_TRUE(MusicPlaying());
    // Drops what start-up produced. TakeEvents empties the log as it reads, so each later check
    // sees only what happened since the one before.
    TakeEvents();
    recording_.ClearCalls();

    Ads().ShowAd(AdName::AutoMergeBuild, AdType::reward);
    EXPECT_EQ(TakeEvents(), V{"READY:true"});
    EXPECT_FALSE(MusicPlaying());
    EXPECT_TRUE(LoadingShown());
    EXPECT_EQ(Ads().RewardAdName(), AdName::AutoMergeBuild);
    Frame();
    EXPECT_EQ(Driver("wait RewardedVideoOverlay 1"), R"({"ok":true})");

    // The video runs past the request's 5 seconds: a video being watched does not time out.
    Advance(7);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(NotReadyToasts(), 0);
    EXPECT_FALSE(MusicPlaying());

    // About 8.1 seconds have passed since the request, while at 7 there was still no reward. The
    // reward alone brings success, the music and the end of the busy indicator; the overlay is
    // still open at this point.
    Advance(1.1);
    EXPECT_EQ(TakeEvents(), V{"SUCCESS:AutoMergeBuild"});
    EXPECT_EQ(taskAdTimes_, 1);
    EXPECT_TRUE(MusicPlaying());
    EXPECT_FALSE(LoadingShown());

    // Closing after the reward must not add a FAIL to the SUCCESS already sent. The 1.1 seconds
    // that follow give the next load time to finish.
    EXPECT_EQ(Driver("tap RewardedVideoOverlay/closeBtn"), R"({"ok":true})");
    Advance(1.1);
    EXPECT_FALSE(app_->Root().Find("RewardedVideoOverlay"));
    EXPECT_TRUE(Ads().IsRewardedAdReady()) << "the next ad loads once this one is hidden";
    EXPECT_TRUE(TakeEvents().empty());

    // Every step reported, each report followed by sendAppsFlyer.
    EXPECT_EQ(AdReportSteps(),
              (V{"request", "impression", "show", "finish", "close", "request", "fill"}));
    const V methods = recording_.Methods();
    // The calls must alternate strictly, so the 7 steps above make 14 calls with reportEvent at
    // the even places. The ASSERT stops a trailing unpaired report from reading past the end.
    for (size_t i = 0; i < methods.size(); i += 2) {
        EXPECT_EQ(methods[i], "reportEvent");
        ASSERT_LT(i + 1, methods.size());
        EXPECT_EQ(methods[i + 1], "sendAppsFlyer");
    }
    // Argument 2 is the parameter text, after category and event. The empty way keeps its key.
    EXPECT_EQ(recording_.CallsOf("reportEvent")[0].args[2],
              "type=ad&attr=request&id=AutoMergeBuild&way=&platform=" + settings_.build.adPlatform);
}

TEST_F(AdManangerTest, NotReadyFailsAtOnceAndAgainFiveSecondsLater) {
    StartWith(0);
    TakeEvents();
    Ads().ShowAd(AdName::OffLineMultipleReward, AdType::reward);
    EXPECT_EQ(TakeEvents(), (V{"READY:false", "FAIL:OffLineMultipleReward"}));
    EXPECT_EQ(NotReadyToasts(), 1);
    EXPECT_FALSE(LoadingShown()) << "no busy indicator for an ad that is not there";
    EXPECT_TRUE(MusicPlaying());

    // 4.9 seconds is just inside the 5-second time-out, and the further 0.2 makes 5.1 and crosses
    // it. The immediate failure does not disarm the timer, so the same pair of events comes a
    // second time.
    Advance(4.9);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(NotReadyToasts(), 0) << "the first toast has gone";
    Advance(0.2);
    EXPECT_EQ(TakeEvents(), (V{"READY:false", "FAIL:OffLineMultipleReward"}));
    EXPECT_EQ(NotReadyToasts(), 1);
    // Long enough for two more periods, so a repeating timer would show up here.
    Advance(10);
    EXPECT_TRUE(TakeEvents().empty()) << "the time-out runs once";
}

TEST_F(AdManangerTest, ASecondRequestTakesOverTheSingleTimer) {
    StartWith(0);
    TakeEvents();
    Ads().ShowAd(AdName::BuildRain, AdType::reward);
    Advance(3);
    Ads().ShowAd(AdName::LoginReward, AdType::reward);
    EXPECT_EQ(TakeEvents(),
              (V{"READY:false", "FAIL:BuildRain", "READY:false", "FAIL:LoginReward"}));
    // The first request's timer would have fired at 5 seconds. This point is 3 + 2.5 = 5.5, and
    // nothing has come.
    Advance(2.5);
    EXPECT_TRUE(TakeEvents().empty()) << "re-armed by the second request";
    // Now at 8.1 seconds, past the second request's limit of 3 + 5 = 8. Only LoginReward fails,
    // since the single timer no longer stands for BuildRain.
    Advance(2.6);
    EXPECT_EQ(TakeEvents(), (V{"READY:false", "FAIL:LoginReward"}));
}

TEST_F(AdManangerTest, AVideoClosedEarlyFailsAtOnceWithoutReward) {
    StartWith(1);
    TakeEvents();
    Ads().ShowAd(AdName::BuildRain, AdType::reward);
    // Two seconds is well short of the full video and of the 5-second time-out, so the FAIL below
    // can only come from the close button.
    Advance(2);
    EXPECT_EQ(Driver("tap RewardedVideoOverlay/closeBtn"), R"({"ok":true})");
    Frame();
    Frame();
    EXPECT_EQ(TakeEvents(), (V{"READY:true", "FAIL:BuildRain"}));
    EXPECT_EQ(taskAdTimes_, 0);
    EXPECT_TRUE(MusicPlaying());
    EXPECT_FALSE(LoadingShown());
    // Ten seconds after the request, both the time-out and the full video length are past, so
    // neither a late failure nor a late reward follows the early close.
    Advance(8);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(NotReadyToasts(), 0);
}

TEST_F(AdManangerTest, TheLevelBoxAsksOnlyWhenItIsReadyToOpen) {
    StartWith(1);
    TakeEvents();
    // Of the states tried, only 1 lets the request through. A refusal leaves the loaded video
    // unused, and the 6 seconds at the end of each pass also let the toast go, so the next pass
    // counts exactly one again.
    for (int status : {0, 2}) {
        user_.box_list.status = status;
        recording_.ClearCalls();
        Ads().ShowAd(AdName::MainRewardBox, AdType::reward);
        EXPECT_EQ(Toasts(Constant::BOX_NOT_GET_TIP), 1) << status;
        EXPECT_TRUE(recording_.Calls().empty()) << "no report";
        Advance(6);
        EXPECT_TRUE(TakeEvents().empty()) << "no time-out was armed";
        EXPECT_TRUE(Ads().IsRewardedAdReady());
    }
    user_.box_list.status = 1;
    Ads().ShowAd(AdName::MainRewardBox, AdType::reward);
    EXPECT_EQ(TakeEvents(), V{"READY:true"});
}

TEST_F(AdManangerTest, ClosingPanelsShowsAnInterstitialEveryNthTime) {
    StartWith(1);
    struct Case {
        AdName name;
        int32_t interval;
        std::vector<int> shownAt;
    };
    // An ad is shown when the running count of closes is a multiple of the interval: with 3,
    // closes 3, 6 and 9. Zero turns the ads off, and -1 behaves like 1 because it divides every
    // count.
    const Case cases[] = {
        {AdName::CloseNewBuildPanel, 3, {3, 6, 9}},
        {AdName::CloseNewBuildPanel, 0, {}},
        {AdName::CloseNewBuildPanel, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {AdName::CloseNewBuildPanel, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {AdName::CLoseSlotResultPanel, 2, {2, 4, 6, 8}},
    };
    PrefsManager& prefs = PrefsManager::Instance();
    for (const Case& c : cases) {
        const bool newBuild = c.name == AdName::CloseNewBuildPanel;
        // The other panel's interval is set to 1, so reading the wrong setting would show an ad at
        // every close and break the cases with 3, 0 and 2.
        user_.app_config.game_int.quitnewbuildpage_int_ad_inerval = newBuild ? c.interval : 1;
        user_.app_config.game_int.closeslot_int_ad_inerval = newBuild ? 1 : c.interval;
        // The counts are kept in the preferences and carry over between cases. A leftover count of
        // 1 with interval 3 would show the first ad at close 2 instead of 3.
        prefs.SetCloseNewBuildCount(0);
        prefs.SetCloseSlotResultCount(0);
        std::vector<int> shownAt;
        for (int close = 1; close <= 9; ++close) {
            recording_.ClearCalls();
            Ads().ShowAd(c.name, AdType::game_int);
            if (!recording_.CallsOf("showAd").empty()) shownAt.push_back(close);
            EXPECT_TRUE(recording_.CallsOf("reportEvent").empty()) << "no report for host ads";
        }
        EXPECT_EQ(shownAt, c.shownAt) << EnumName(c.name) << " every " << c.interval;
        // Showing an ad does not reset the count, and an interval of 0 does not stop it, so it is
        // 9 after each case.
        EXPECT_EQ(newBuild ? prefs.CloseNewBuildCount() : prefs.CloseSlotResultCount(), 9)
            << "every close counts";
    }
    TakeEvents();
    Advance(6);
    EXPECT_TRUE(TakeEvents().empty()) << "a host ad arms no time-out";
}

TEST_F(AdManangerTest, HostAdsAnswerThroughTheEntryObject) {
    StartWith(1);
    TakeEvents();
    recording_.ClearCalls();
    Ads().ShowAd(AdName::BuildMultipleMerge, AdType::game_int);
    EXPECT_EQ(recording_.CallsOf("showAd")[0].args, (V{"BuildMultipleMerge", "game_int"}));
    EXPECT_TRUE(LoadingShown());
    EXPECT_FALSE(MusicPlaying());
    // The recording host does not answer showAd by itself, so the test plays the reply: the ad
    // name, a comma, then 1 for success or 0 for failure.
    recording_.Callback("OnAdCallback", "BuildMultipleMerge,1");
    EXPECT_EQ(TakeEvents(), V{"SUCCESS:BuildMultipleMerge"});
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(MusicPlaying());

    // The third argument decides whether the busy indicator appears; the calls that leave it out
    // get one.
    Ads().ShowAd(AdName::Splash, AdType::splash_int, false);
    EXPECT_FALSE(LoadingShown());
    recording_.Callback("OnAdCallback", "Splash,0");
    EXPECT_EQ(TakeEvents(), V{"FAIL:Splash"});

    // The native result ad is not full screen: it leaves the music and the indicator alone.
    Ads().ShowAd(AdName::SlotResultNative, AdType::result_native, false, false);
    EXPECT_TRUE(MusicPlaying());
    EXPECT_FALSE(LoadingShown());
    // Only the one successful answer is counted, not the failed splash or the native ad.
    EXPECT_EQ(taskAdTimes_, 1);
}

TEST_F(AdManangerTest, AFailedFirstLoadEndsTheSplashAndReloadsSilentlyEveryThreeSeconds) {
    host::AdNetworkSettings ads = settings_.ads;
    ads.fillRate = 0;
    host::StandInAdNetwork& network = UseNetwork(ads);
    CountingSdk counting(network);
    // Must come before Start, or the first load would go uncounted.
    Ads().SetSdk(&counting);
    Start();
    Advance(1.05);
    EXPECT_EQ(TakeEvents(), V{"FAIL:Splash"}) << "no request was pending";
    EXPECT_EQ(AdReportSteps(), (V{"request", "fail"}));
    Advance(12);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(AdReportSteps(), (V{"request", "fail"})) << "reloads are silent";
    // The loads fall at about 0, 4, 8 and 12 seconds, and the clock stands at 13.05, before a
    // fifth at 16.
    ASSERT_EQ(counting.loads.size(), 4u);  // the first load, then one 3 s after each failure
    // Each gap is the 1 second a load takes to fail plus the reload delay; the tolerance allows
    // for whole frames.
    for (size_t i = 1; i < counting.loads.size(); ++i)
        EXPECT_NEAR(counting.loads[i] - counting.loads[i - 1], 1 + AdMananger::kReloadDelay, 0.05);
    // The counter is a local of this test, so the manager is pointed back at the fixture's network
    // before it is destroyed.
    Ads().SetSdk(network_.get());
}

}  // namespace
}  // namespace client::test
