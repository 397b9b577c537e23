// The rewarded video through the automation driver, on the desktop host: the overlay shows, can
// be closed early (no reward) or watched to the end (reward), and analytics.jsonl keeps both.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "PlatformFixture.h"
#include "engine/automation/Driver.h"
#include "host/DesktopHost.h"

namespace client::test {
namespace {

using V = std::vector<std::string>;

// Runs driver commands against the fixture's app with a DesktopHost in place of the recording
// host. Ad results are still read from the base fixture's `events_` and `taskAdTimes_`.
class RewardedVideoDriverTest : public PlatformFixture {
  protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        host::DesktopHostOptions options;
        options.dataDir = (dir_ / "host").string();
        options.settings = settings_;
        // Only the copy in `options` changes, so `settings_` keeps 8 seconds. The fill rate of 1
        // and the load delay of 1 second carry over from it.
        options.settings.ads.videoSeconds = 4;
        std::string error;
        desktop_ = host::DesktopHost::Create(options, &error);
        ASSERT_TRUE(desktop_) << error;
        // Replaces the host that PlatformFixture::SetUp installed. It has to come before Start,
        // because the first frame starts the ad SDK.
        ConnectPlatform(desktop_.get(), &desktop_->RewardedAds(), settings_.build);
        driver_ = std::make_unique<engine::Driver>(*app_);
        Start();
        Advance(1.1);  // the first video has loaded
    }
    // Disconnects first, since ConnectPlatform was given pointers to the host and its ad network,
    // which end with `desktop_`. The driver refers to `*app_`, so it goes before the base tears
    // the shell down.
    void TearDown() override {
        ConnectPlatform(nullptr, nullptr, {});
        driver_.reset();
        desktop_.reset();
        PlatformFixture::TearDown();
    }

    // With exceptions off, an answer that is not JSON becomes a discarded value instead of a parse
    // error thrown here.
    nlohmann::json Run(std::string_view command) {
        return nlohmann::json::parse(driver_->Execute(command), nullptr, false);
    }
    // An answer without "ok" counts as a failure. The test carries on after it.
    void Expect(std::string_view command) {
        const nlohmann::json answer = Run(command);
        EXPECT_EQ(answer.value("ok", false), true) << command << ": " << answer.dump();
    }

    // "attr id" of every ad report in analytics.jsonl, and whether each was followed by
    // sendAppsFlyer.
    V AdReports(bool* eachFollowed) const {
        V out;
        *eachFollowed = true;
        std::ifstream in(desktop_->AnalyticsPath());
        std::vector<nlohmann::json> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i]["call"] != "reportEvent" || lines[i]["category"] != "AdModule") continue;
            const std::string p = lines[i]["params"];
            // The 2 covers '&' and '=': for "attr" the value starts 6 characters after the match.
            // For the last field no '&' follows, and substr stops at the end of the text.
            const auto field = [&p](const std::string& key) {
                const size_t a = p.find("&" + key + "=") + key.size() + 2;
                return p.substr(a, p.find('&', a) - a);
            };
            // A report on the very last line has no successor and so clears the flag, which then
            // stays false.
            out.push_back(field("attr") + " " + field("id"));
            *eachFollowed = *eachFollowed && i + 1 < lines.size() &&
                            lines[i + 1]["call"] == "sendAppsFlyer" &&
                            lines[i + 1]["event"] == "ga_ad";
        }
        return out;
    }

    std::unique_ptr<host::DesktopHost> desktop_;
    std::unique_ptr<engine::Driver> driver_;
};

TEST_F(RewardedVideoDriverTest, ClosedEarlyThenWatchedToTheEnd) {
    // Drops the events of the first load during SetUp.
    TakeEvents();
    AdMananger::Instance().ShowAd(AdName::BuildRain, AdType::reward);
    Expect("wait RewardedVideoOverlay 2");
    EXPECT_EQ(Run("get RewardedVideoOverlay/countdownText")["node"]["text"], "4");
    Expect("advance 1.5");
    // About 2.5 of the 4 seconds remain, so the text rounds up.
    EXPECT_EQ(Run("get RewardedVideoOverlay/countdownText")["node"]["text"], "3");
    Expect("tap RewardedVideoOverlay/closeBtn");
    Expect("waitgone RewardedVideoOverlay 2");
    Expect("frames 2");
    EXPECT_EQ(TakeEvents(), (V{"READY:true", "FAIL:BuildRain"}));
    EXPECT_EQ(taskAdTimes_, 0);

    Expect("advance 1.1");  // the next video loads
    AdMananger::Instance().ShowAd(AdName::DoubleBuildIncome, AdType::reward);
    Expect("wait RewardedVideoOverlay 2");
    Expect("advance 4.2");
    EXPECT_EQ(Run("get RewardedVideoOverlay/rewardText")["node"]["active"], true);
    // SUCCESS arrives when the video ends, while the overlay is still open.
    EXPECT_EQ(TakeEvents(), (V{"READY:true", "SUCCESS:DoubleBuildIncome"}));
    EXPECT_EQ(taskAdTimes_, 1);
    Expect("tap RewardedVideoOverlay/closeBtn");
    Expect("waitgone RewardedVideoOverlay 2");
    // Gives the load that follows the close its 1 second, so that the last "fill" is in the file.
    Expect("advance 1.1");

    bool eachFollowed = false;
    // The load after a close is reported under the name of the ad just shown, the very first one
    // under Splash.
    EXPECT_EQ(AdReports(&eachFollowed),
              (V{"request Splash", "fill Splash",
                 // closed early: no finish
                 "request BuildRain", "impression BuildRain", "show BuildRain", "close BuildRain",
                 "request BuildRain", "fill BuildRain",
                 // watched: finish before close
                 "request DoubleBuildIncome", "impression DoubleBuildIncome",
                 "show DoubleBuildIncome", "finish DoubleBuildIncome", "close DoubleBuildIncome",
                 "request DoubleBuildIncome", "fill DoubleBuildIncome"}));
    EXPECT_TRUE(eachFollowed) << "sendAppsFlyer after every ad report";
}

}  // namespace
}  // namespace client::test
