// The panels a mayor meets on entering the town: the login reward (its tiles by type, the close
// button that takes the reward while still invisible), the offline earnings (never for nothing,
// opened again by a second answer), and the picture story of a new mayor with its timer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "client/rewards/LoginRewardPanel.h"
#include "client/rewards/NewbieCartoonPanel.h"
#include "client/rewards/OfflineRewardPanel.h"
#include "engine/audio/Audio.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/support/LogCapture.h"

namespace client::test {
namespace {

using testsupport::StubAnswer;

// Brings a mayor into the town with chosen records and follows the panels that open. A waiting
// login reward comes first and the offline earnings follow its answer; without a login reward the
// offline check runs straight away. Each panel can be closed for the plain amount or doubled by a
// video, and the tests tell the two apart by the `is_double` field sent. The second fixture shows
// the picture story alone and moves the game's clock to drive its timer.
constexpr ModuleType kLogin = ModuleType::LoginRewardPanel;
constexpr ModuleType kOffline = ModuleType::OfflineRewardPanel;
constexpr const char* kLoginReward = "/login/reward/receive";
constexpr const char* kOfflineReward = "/offline/reward";

// Builds a login reward record, used for today and tomorrow alike. Type 1 is coins, 2 energy, 3 a
// building and 4 a landmark; for the last two the amount holds an id instead of a quantity. Tests
// set `is_login_reward` to 0 afterwards to skip the login panel.
nlohmann::json Reward(int type, double amount, const char* text = "") {
    return {{"is_login_reward", 1},
            {"login_reward", amount},
            {"login_reward_type", type},
            {"description", text}};
}

// The town with the real welcome panels and their shipped templates.
class WelcomePanelsTest : public RewardsFixture {
  protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        // Removes the test directory's own templates for these two panels, so that the shipped
        // ones are used instead.
        for (ModuleType t : {kLogin, kOffline})
            std::filesystem::remove(dir_ / "assets" / "UI" / (std::string(EnumName(t)) + ".json"));
        // A template that is already cached would outlive its deleted file, so the caches are
        // emptied before the real panels are registered.
        engine::Resources::Instance().ClearCaches();
        Modules().RegisterPanel<LoginRewardPanel>(kLogin);
        Modules().RegisterPanel<OfflineRewardPanel>(kOffline);
    }

    // A returning mayor whose records say `today`, `tomorrow` and the offline coins.
    void EnterWith(const nlohmann::json& today, const nlohmann::json& tomorrow,
                   double offline = 0) {
        // Starts from the default profile and replaces just the three records the welcome panels
        // read.
        nlohmann::json p = Profile(DefaultMap());
        p["login_reward"] = today;
        p["tomorrow_login_reward"] = tomorrow;
        p["offline_earning"] = {{"coin", offline}};
        LoadProfile(p);
        // Cleared before Init, which opens the panels, so that Played counts the sounds of this
        // entry alone.
        engine::Audio::Instance().ClearHistory();
        Town().Init();
        Frame();
    }
    // Searches the node's children too, so the path may name either the text itself or the node
    // that holds it.
    std::string TextOf(ModuleType t, std::string_view path) {
        return Widget(t, path)->GetComponentInChildren<engine::Text>()->text;
    }
    bool Active(ModuleType t, std::string_view path) { return Widget(t, path)->ActiveSelf(); }
    // Counts the effects played whose path contains `clip`; a part of the file name is enough.
    size_t Played(std::string_view clip) {
        size_t n = 0;
        for (const engine::AudioEvent& e : engine::Audio::Instance().History())
            n += e.kind == engine::AudioEvent::Kind::EffectPlayed &&
                 e.path.find(clip) != std::string::npos;
        return n;
    }
    float CloseAlpha(ModuleType t) { return engine::ReadAlpha(*Widget(t, "baseUI/closeBtn")); }
};

TEST_F(WelcomePanelsTest, EachTypeOfLoginRewardShowsItsOwnTileAndButtons) {
    struct Case {
        const char* name;
        nlohmann::json today;
        const char* shownIcon;
        const char* amountPath;  // the text that shows the amount, or nullptr
        const char* amount;
        const char* picture;  // of buildIcon, or nullptr
        bool adBtn;
        bool getBtn;
    };
    // Coins and energy offer the video button, a building or landmark the plain get button.
    // Amounts are shortened from the thousands, so 12500 reads "+12.5K". For a building the amount
    // is its id: 1007 leads to the picture build_level_1007.
    const Case cases[] = {
        {"coins", Reward(1, 12500, "Coins for today"), "coinIcon", "coinText", "+12.5K", nullptr,
         true, false},
        {"energy", Reward(2, 15, "Energy"), "powerIcon", "powerText", "+15", nullptr, true, false},
        {"a building", Reward(3, 1007, "A building"), "buildIcon", nullptr, "",
         "Texture/build/build_level_1007", false, true},
        {"a landmark", Reward(4, 20001, "A landmark"), "buildIcon", nullptr, "",
         "Texture/board/landmark_double_income", false, true},
        {"an unknown type, as coins", Reward(9, 40, "?"), "coinIcon", "coinText", "+40", nullptr,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the warning counted below belongs to this case.
        engine::test::LogCapture log;
        EnterWith(c.today, Reward(2, 5));
        ASSERT_TRUE(Shown(kLogin));
        for (const char* icon : {"coinIcon", "powerIcon", "buildIcon"})
            EXPECT_EQ(Active(kLogin, std::string("baseUI/todayReward/") + icon),
                      std::string(icon) == c.shownIcon)
                << icon;
        // The text that does not belong to the case must be blank. As the cases follow each other
        // in one town, an amount left over from the case before would show up here.
        for (const char* text : {"coinText", "powerText"}) {
            const bool mine = c.amountPath != nullptr && std::string(text) == c.amountPath;
            EXPECT_EQ(TextOf(kLogin, std::string("baseUI/todayReward/") + text),
                      mine ? c.amount : "")
                << text;
        }
        if (c.picture != nullptr) {
            EXPECT_EQ(Widget(kLogin, "baseUI/todayReward/buildIcon")
                          ->GetComponent<engine::Image>()
                          ->picture,
                      c.picture);
        }
        EXPECT_EQ(TextOf(kLogin, "baseUI/todayReward/tipText"), c.today["description"]);
        EXPECT_EQ(Active(kLogin, "baseUI/adBtn"), c.adBtn);
        EXPECT_EQ(Active(kLogin, "baseUI/getBtn"), c.getBtn);
        // Tomorrow's tile: energy.
        EXPECT_TRUE(Active(kLogin, "baseUI/tomorrowReward/powerIcon"));
        EXPECT_EQ(TextOf(kLogin, "baseUI/tomorrowReward/powerText"), "+5");
        // An unknown type is drawn as coins, but it must also leave a line in the log.
        if (c.today["login_reward_type"] == 9) {
            EXPECT_GE(log.Count({"LoginRewardItem", "unknown"}), 1u);
        }
        // Hidden before the next round, so that each case has to open the panel anew.
        Modules().Hide(kLogin);
        Frame();
    }
}

TEST_F(WelcomePanelsTest, CoinsTodayAndTomorrowPlayTheCoinSoundTwice) {
    // Each of the two tiles plays the sound for its own coins, hence two.
    EnterWith(Reward(1, 100), Reward(1, 200));
    EXPECT_EQ(Played("getBigCoin"), 2u);
}

TEST_F(WelcomePanelsTest, TheInvisibleCloseButtonTakesThePlainRewardAndTheAnswerClosesThePanel) {
    // The 250 offline coins are there from the start, so the order of the two panels can be seen.
    EnterWith(Reward(1, 100), Reward(2, 5), 250);
    ASSERT_TRUE(Shown(kLogin));
    EXPECT_FALSE(Shown(kOffline)) << "the offline earnings wait for the login reward";
    EXPECT_EQ(CloseAlpha(kLogin), 0.0f);
    Advance(1);
    EXPECT_EQ(CloseAlpha(kLogin), 0.0f) << "still invisible in its first two seconds";
    // Set before the press, because the close button sends the claim.
    Reply(kLoginReward, {{"success", 1}, {"coins", 100}});
    Press(kLogin, "baseUI/closeBtn");
    ASSERT_TRUE(RunUntilIdle());
    // The default of -1 makes a missing field fail the check instead of passing as "not doubled".
    EXPECT_EQ(LastForm(kLoginReward).value("is_double", -1), 0);
    EXPECT_EQ(Reports("tm_login_window_click"), 1u);
    EXPECT_FALSE(Shown(kLogin));
    // Then the offline earnings.
    EXPECT_TRUE(Shown(kOffline));
    // The amount comes from the profile loaded on entry; no further offline answer was set up.
    EXPECT_EQ(TextOf(kOffline, "baseUI/numText"), "+250");
}

TEST_F(WelcomePanelsTest, TheCloseButtonFadesInAfterTwoSeconds) {
    EnterWith(Reward(3, 1002), Reward(2, 5), 10);
    // At 2.1 seconds the fade has begun but is not complete. Half a second later, at 2.6, the
    // button must be fully visible.
    Advance(2.1);
    EXPECT_GT(CloseAlpha(kLogin), 0.0f);
    EXPECT_LT(CloseAlpha(kLogin), 1.0f);
    Advance(0.5);
    EXPECT_EQ(CloseAlpha(kLogin), 1.0f);
}

TEST_F(WelcomePanelsTest, ARefusedLoginRewardStillClosesThePanelAndTheVideoAsksForTheDouble) {
    EnterWith(Reward(1, 100), Reward(2, 5));
    LoadVideo();
    Press(kLogin, "baseUI/adBtn");
    // The ad manager keeps the name of the offer its video is for, which tells a login reward's
    // video from that of the offline earnings.
    EXPECT_EQ(AdMananger::Instance().RewardAdName(), AdName::LoginReward);
    EXPECT_TRUE(Shown(kLogin)) << "nothing is sent before the video ends";
    EXPECT_EQ(Sent(kLoginReward), 0u);
    // A `success` other than 1 means refused. The panel must close all the same, or the mayor
    // would be stuck in front of it.
    Reply(kLoginReward, {{"success", 2}});
    // Runs past the end of the video, which is when the claim is sent.
    Advance(kVideoSeconds + 0.5);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kLoginReward), 1u);
    EXPECT_EQ(LastForm(kLoginReward).value("is_double", -1), 1);
    EXPECT_FALSE(Shown(kLogin));
}

TEST_F(WelcomePanelsTest, NoOfflineEarningsNeverOpenThePanelNeitherOnEntryNorOnReturn) {
    nlohmann::json none = Reward(1, 0);
    none["is_login_reward"] = 0;  // straight to the offline check
    // First the entry: no login reward and zero offline coins, so neither panel may open.
    EnterWith(none, Reward(2, 5), 0);
    EXPECT_FALSE(Shown(kLogin));
    EXPECT_FALSE(Shown(kOffline));
    // Then the return: the same zero arrives by the separate offline request and must not open the
    // panel either.
    Reply("/offline/coin", {{"offline_earning", {{"coin", 0}}}});
    Http().ReqOfflineCoin();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(Shown(kOffline));
}

TEST_F(WelcomePanelsTest, ASecondOfflineAnswerReopensThePanelWithTheNewAmount) {
    nlohmann::json none = Reward(1, 0);
    none["is_login_reward"] = 0;
    EnterWith(none, Reward(2, 5), 300);
    ASSERT_TRUE(Shown(kOffline));
    EXPECT_EQ(Reports("tm_offline_window_show"), 1u);
    EXPECT_EQ(TextOf(kOffline, "baseUI/numText"), "+300");
    // Arrives while the panel is still open with 300, so the panel has to replace an amount
    // already on show.
    Reply("/offline/coin", {{"offline_earning", {{"coin", 4200}}}});
    Http().ReqOfflineCoin();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Shown(kOffline));
    // The report is made on each opening, so a count of 2 shows more than a changed text would.
    EXPECT_EQ(Reports("tm_offline_window_show"), 2u) << "closed and opened again";
    EXPECT_EQ(TextOf(kOffline, "baseUI/numText"), "+4.2K");
    // The invisible close button collects the plain amount.
    EXPECT_EQ(CloseAlpha(kOffline), 0.0f);
    Reply(kOfflineReward, {{"success", 1}, {"coins", 4200}});
    Press(kOffline, "baseUI/closeBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(LastForm(kOfflineReward).value("is_double", -1), 0);
    // Closing here reports no click, unlike the login panel, whose close button does. In this
    // panel the report belongs to the double button.
    EXPECT_EQ(Reports("tm_offline_window_click"), 0u);
    EXPECT_FALSE(Shown(kOffline));
    // 500 + 4200 = 4700: the 300 offered first is replaced, not added.
    EXPECT_EQ(Http().UserData()->profile.coins, 4700);
}

TEST_F(WelcomePanelsTest, AVideoNotShownSendsNothingAndLeavesEitherPanelOpen) {
    // An ad network that never fills: no video is ever ready.
    std::vector<std::string> problems;
    host::HostSettings settings = host::LoadHostSettings({}, &problems);
    settings.ads.fillRate = 0;
    // The manager is reset and detached before `network_` is assigned, because the assignment
    // destroys the old network and the manager holds only a plain pointer to it. The new network
    // is attached before Setup, which works with whatever is attached.
    AdMananger::Instance().Reset();
    AdMananger::Instance().SetSdk(nullptr);
    network_ =
        std::make_unique<host::StandInAdNetwork>(settings.ads, settings.build.rewardedAdUnitId);
    AdMananger::Instance().SetSdk(network_.get());
    AdMananger::Instance().Setup();
    nlohmann::json none = Reward(1, 0);
    none["is_login_reward"] = 0;
    // Both panels get the same treatment. For the offline round the login reward is switched off,
    // so that its panel opens directly.
    for (ModuleType panel : {kLogin, kOffline}) {
        SCOPED_TRACE(std::string(EnumName(panel)));
        // The 900 coins keep the offline panel from staying closed for want of earnings.
        EnterWith(panel == kLogin ? Reward(2, 10) : none, Reward(2, 5), 900);
        ASSERT_TRUE(Shown(panel));
        // No video: the ad manager refuses, the dialog stays.
        Press(panel, panel == kLogin ? "baseUI/adBtn" : "baseUI/doubleBtn");
        Advance(kVideoSeconds + 1);  // as long as a video would have taken
        EXPECT_TRUE(Shown(panel));
        // Neither claim may go out, not even for the plain amount.
        EXPECT_EQ(Sent(kLoginReward) + Sent(kOfflineReward), 0u);
        Modules().Hide(panel);
        Frame();
    }
}

TEST_F(WelcomePanelsTest, TheOfflineVideoWatchedToTheEndCollectsTheDouble) {
    nlohmann::json none = Reward(1, 0);
    none["is_login_reward"] = 0;
    EnterWith(none, Reward(2, 5), 900);
    LoadVideo();
    Press(kOffline, "baseUI/doubleBtn");
    EXPECT_EQ(Reports("tm_offline_window_click"), 1u);
    EXPECT_EQ(AdMananger::Instance().RewardAdName(), AdName::OffLineMultipleReward);
    // The doubled sum, 2 x 900, comes from the server, and the balance follows it: 500 + 1800 =
    // 2300.
    Reply(kOfflineReward, {{"success", 1}, {"coins", 1800}});
    // Sends the clock past the end of the video; the claim goes out only then.
    Advance(kVideoSeconds + 0.5);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(LastForm(kOfflineReward).value("is_double", -1), 1);
    EXPECT_FALSE(Shown(kOffline));
    EXPECT_EQ(Http().UserData()->profile.coins, 2300);
}

// The picture story with the game's clock moved by hand.
class StoryTest : public RewardsFixture {
  protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        // Counts entries instead of starting the game. It is set before the panel is shown, so
        // that the story finds it in place when it ends.
        LoginPanel::SetEnterGame([this] { ++entered; });
        Modules().Show(ModuleType::NewbieCartoonPanel);
    }
    NewbieCartoonPanel* Story() {
        return static_cast<NewbieCartoonPanel*>(
            Modules().GetModule(ModuleType::NewbieCartoonPanel));
    }
    // The pictures are the children of the base node in the order they are shown, so the index is
    // also the story's order.
    float X(int picture) {
        return Story()->BaseUI()->Child(static_cast<size_t>(picture))->Position().x;
    }
    int entered = 0;
};

TEST_F(StoryTest, OnePictureSlidesInAtOnceThenOneEveryThreeSecondsAndTheLastEntersTheTown) {
    ASSERT_TRUE(Shown(ModuleType::NewbieCartoonPanel));
    const int count = Story()->CartoonCount();
    // Four is the least the test can work with, because it brings up four pictures before leaving
    // the rest to the timer.
    ASSERT_GE(count, 4);
    ASSERT_LE(count, 6);
    EXPECT_EQ(Story()->ShowCount(), 1);
    // The clock stands at 0.9 seconds here, then at 2.9 and at 3.1, just before and just after the
    // three-second tick.
    Advance(0.9);
    EXPECT_NEAR(X(0), 0, 1) << "slid in within 0.8 s";
    EXPECT_GT(X(1), 360) << "the next waits off screen";
    Advance(2.0);
    EXPECT_EQ(Story()->ShowCount(), 1) << "not yet three seconds";
    Advance(0.2);
    EXPECT_EQ(Story()->ShowCount(), 2);
    // A tap anywhere brings the next one at once.
    Press(ModuleType::NewbieCartoonPanel, "mask");
    // No time has passed since the second picture, so the third comes from the tap and not from
    // the timer.
    EXPECT_EQ(Story()->ShowCount(), 3);
    Press(ModuleType::NewbieCartoonPanel, "nextBtn");
    EXPECT_EQ(Story()->ShowCount(), 4);
    // Showing the fourth picture does not end the story, even when there are only four.
    EXPECT_EQ(entered, 0);
    // The timer brings the rest, and one more tick after the last ends the story.
    Advance(3.05 * (count - 4 + 1));
    EXPECT_FALSE(Shown(ModuleType::NewbieCartoonPanel));
    EXPECT_EQ(entered, 1);
    // Ended, its timer has stopped.
    Advance(10);
    // Still 1: a timer left running would enter the town a second time within these ten seconds.
    EXPECT_EQ(entered, 1);
}

}  // namespace
}  // namespace client::test
