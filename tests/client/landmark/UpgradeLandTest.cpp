// The land-upgrade challenge on the real main screen with the movable clock: the count-in, taps
// counted only while the 20 seconds run, a win reported once and its new bonus on the gold cell,
// losses continued by video or energy within the stored limits, and steps that cannot be played.
#include <gtest/gtest.h>

#include "LandmarkFixture.h"
#include "client/app/Main.h"
#include "client/app/events/GamesManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/landmark/UpgradeLandLosePanel.h"
#include "client/landmark/UpgradeLandPanel.h"
#include "client/town/BuildBaseRect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client::landmarktest {
namespace {

constexpr ModuleType kLab = ModuleType::UpgradeLandPanel;
constexpr ModuleType kWin = ModuleType::UpgradeLandWinPanel;
constexpr ModuleType kLose = ModuleType::UpgradeLandLosePanel;

nlohmann::json Step(int land, int percent, int add, int taps, int remain) {
    return {{"land_id", land},
            {"percent", percent},
            {"add_percent", add},
            {"play_total", taps},
            {"remain_num", remain}};
}

class UpgradeLandTest : public LandmarkFixture {
  protected:
    // Cell 3 is gold land 203 at +5 % holding a 1010; the town holds the land-upgrade landmark.
    void EnterTown(int energy = 10, int adLimit = 1, int powerLimit = 1) {
        EnterWith({{.build = 1001}, {.build = 0}, {.land = 203, .build = 1010, .percent = 5}}, 1013,
                  nlohmann::json::array({Mark(20002)}), energy, adLimit, powerLimit);
    }
    // Taps the landmark and answers the challenge's opening with `step`.
    void OpenLab(const nlohmann::json& step) {
        Reply("/landmark/start", step);
        Press(PanelNode().Find("UpgradeGoldLandComponent/selfBtn"));
        ASSERT_TRUE(RunUntilIdle());
        Frame();
    }
    UpgradeLandPanel& Lab() { return *Module<UpgradeLandPanel>(kLab); }
    void Taps(int n) {
        for (int i = 0; i < n; ++i) Press(kLab, "bg");
    }
    // From the opening to the start of the tapping: five seconds of count-in and one more.
    void CountIn() { Advance(6.05); }
    float Bar() { return Widget(kLab, "bar")->GetComponent<engine::Image>()->fillAmount; }
    std::string AlertText() { return TextOf(ModuleType::AlertPanel, "baseUI/msgText"); }
};

TEST_F(UpgradeLandTest, TheCountInThenTwentySecondsOfTapsAndTheThirtiethTapWinsOnce) {
    EnterTown();
    OpenLab(Step(203, 10, 5, 30, 3));
    ASSERT_TRUE(Shown(kLab));
    EXPECT_EQ(TextOf(kLab, "descText"), "GoldenLand No.1\nElevating extra profit");
    EXPECT_EQ(TextOf(kLab, "goldLand/coinGroup/incomeRateText"), "+5%");
    EXPECT_EQ(TextOf(kLab, "cup/cupGoldLand/coinGroup/cupIncomeRateText"), "+5%");
    EXPECT_EQ(TextOf(kLab, "addPercentText"), "5% More");
    EXPECT_EQ(TextOf(kLab, "barBG/cdText"), "20S");
    const char* countIn[] = {"5", "4", "3", "2", "Start"};
    for (const char* shown : countIn) {
        Advance(1);
        EXPECT_EQ(TextOf(kLab, "startCDText"), shown);
        Taps(1);  // ignored before the tapping starts
    }
    EXPECT_EQ(Lab().ClickTimes(), 0);
    EXPECT_FALSE(Lab().IsStartClick());
    Advance(1);
    EXPECT_TRUE(Lab().IsStartClick());
    EXPECT_EQ(TextOf(kLab, "startCDText"), "");
    EXPECT_EQ(TextOf(kLab, "barBG/cdText"), "20S");
    Advance(1);
    EXPECT_EQ(TextOf(kLab, "barBG/cdText"), "19S");

    Taps(15);
    EXPECT_EQ(Lab().ClickTimes(), 15);
    EXPECT_FLOAT_EQ(Bar(), 0.5f);
    EXPECT_TRUE(Lab().IsShaking());
    Advance(0.2);
    EXPECT_FALSE(Lab().IsShaking()) << "the shake stops 0.1 s after the last tap";

    Reply("/landmark/end", Step(203, 15, 5, 40, 2));
    Taps(15);
    EXPECT_FALSE(Lab().IsStartClick()) << "the thirtieth tap ends the tapping at once";
    Taps(5);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent("/landmark/end"), 1u) << "a win is reported once";
    Advance(30);
    EXPECT_EQ(Sent("/landmark/end"), 1u);
    EXPECT_FALSE(Shown(kLose));

    // The gold cell has its new bonus, on the model and on the board.
    EXPECT_EQ((*Town().GetBuildInfoByMapId(1))[2].add_percent, 10);
    EXPECT_EQ(
        Cell(2).GetNode()->Find("goldGroup/incomeRateText")->GetComponent<engine::Text>()->text,
        "+10%");
    ASSERT_TRUE(Shown(kWin));
    EXPECT_EQ(TextOf(kWin, "baseUI/goldLand/coinGroup/incomeRateText"), "+10%");
    EXPECT_TRUE(Usable(kWin, "baseUI/continueBtn"));

    // The next step plays on the challenge screen still open.
    Reply("/landmark/start", Step(203, 15, 5, 40, 2));
    Press(kWin, "baseUI/continueBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(Shown(kWin));
    EXPECT_TRUE(Shown(kLab));
    EXPECT_EQ(TextOf(kLab, "goldLand/coinGroup/incomeRateText"), "+10%");
    EXPECT_TRUE(Lab().IsPlaying());
    EXPECT_EQ(Lab().ClickTimes(), 0);
}

TEST_F(UpgradeLandTest, TwoLossesAreContinuedByVideoThenEnergyAndTheThirdOffersAFreshTry) {
    EnterTown();
    Prefs().SetUpgradeLandRebornAdCount(0);
    OpenLab(Step(203, 10, 5, 30, 3));
    CountIn();
    Taps(25);
    Advance(20);
    EXPECT_FALSE(Lab().IsStartClick());
    ASSERT_TRUE(Shown(kLose));
    EXPECT_TRUE(Usable(kLose, "baseUI/watchBtn"));
    EXPECT_TRUE(Usable(kLose, "baseUI/powerBtn"));

    // The video continue: five more seconds after the count-in, the 25 taps kept.
    Advance(3);  // the stand-in network loads its video
    Press(kLose, "baseUI/watchBtn");
    Advance(kVideoSeconds + 0.5);
    // The watched video is reported to the server; that report is answered before the clocks
    // move on, or its own time-out would raise the network alert over the challenge.
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Prefs().UpgradeLandRebornAdCount(), 1);
    EXPECT_FALSE(Shown(kLose));
    EXPECT_TRUE(Lab().IsReborn());
    EXPECT_EQ(Lab().ClickTimes(), 25);
    CountIn();
    EXPECT_EQ(TextOf(kLab, "barBG/cdText"), "5S");
    Taps(3);
    Advance(5);
    ASSERT_TRUE(Shown(kLose));
    EXPECT_FALSE(Usable(kLose, "baseUI/watchBtn")) << "the video continue is used up";
    EXPECT_TRUE(Usable(kLose, "baseUI/powerBtn"));

    // The energy continue starts at once; its answer replaces the energy.
    Reply("/reduce/energy", {{"energy", {{"energy", 8}, {"max_energy", 30}, {"cd", 60}}}});
    Press(kLose, "baseUI/powerBtn");
    EXPECT_FALSE(Shown(kLose));
    EXPECT_EQ(Prefs().UpgradeLandRebornPowerCount(), 1);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(LastForm("/reduce/energy")["reduce_type"], 0);
    EXPECT_EQ(Http().UserData()->profile.energy.energy, 8);
    EXPECT_EQ(Lab().ClickTimes(), 28);
    CountIn();
    Advance(5);

    // No continue left: the alert, and "Try again" starts over with no taps.
    EXPECT_FALSE(Shown(kLose));
    ASSERT_TRUE(Shown(ModuleType::AlertPanel));
    EXPECT_EQ(AlertText(), "Your chances for adding time have been used up.");
    Press(ModuleType::AlertPanel, "baseUI/okBtn");
    EXPECT_TRUE(Lab().IsPlaying());
    EXPECT_EQ(Lab().ClickTimes(), 0);
    EXPECT_FALSE(Lab().IsReborn());
}

TEST_F(UpgradeLandTest, TwoContinuedTapsFinishTheStepAndTheWinResetsTheContinueCounts) {
    EnterTown();
    OpenLab(Step(203, 10, 5, 30, 3));
    CountIn();
    Taps(25);
    Advance(20);
    ASSERT_TRUE(Shown(kLose));
    Press(kLose, "baseUI/powerBtn");
    ASSERT_TRUE(RunUntilIdle());  // (the stub answers nothing: a failed continue stays granted)
    CountIn();
    Reply("/landmark/end", Step(-1, 15, 5, 40, 0));
    Taps(5);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent("/landmark/end"), 1u);
    EXPECT_EQ(Prefs().UpgradeLandRebornPowerCount(), 0);
    EXPECT_EQ(Prefs().UpgradeLandRebornAdCount(), 0);
    ASSERT_TRUE(Shown(kWin));
    EXPECT_FALSE(Usable(kWin, "baseUI/continueBtn")) << "no next step: land -1";
    Press(kWin, "baseUI/closeBtn");
    EXPECT_FALSE(Shown(kLab));
}

TEST_F(UpgradeLandTest, WithoutEnergyAndTheVideoUsedUpTheLoseDialogOffersNothingAndClosesAll) {
    EnterTown(/*energy=*/0);
    Prefs().SetUpgradeLandRebornAdCount(1);  // left from an earlier try, across restarts
    OpenLab(Step(203, 10, 5, 30, 3));
    EXPECT_TRUE(Lab().IsAllowReborn());
    CountIn();
    Advance(21);
    ASSERT_TRUE(Shown(kLose));
    EXPECT_FALSE(Usable(kLose, "baseUI/watchBtn"));
    EXPECT_FALSE(Usable(kLose, "baseUI/powerBtn"));
    Press(kLose, "baseUI/powerBtn");
    EXPECT_TRUE(Shown(kLose));
    EXPECT_EQ(Prefs().UpgradeLandRebornPowerCount(), 0);
    Press(kLose, "baseUI/closeBtn");
    EXPECT_FALSE(Shown(kLose));
    EXPECT_FALSE(Shown(kLab));
}

TEST_F(UpgradeLandTest, AStepThatCannotBePlayedNeverStartsAndARefusedOpeningStaysClosed) {
    EnterTown();
    struct Case {
        const char* what;
        nlohmann::json step;
    };
    const Case cases[] = {{"no taps asked for", Step(203, 10, 5, 0, 3)},
                          {"a negative tap target", Step(203, 10, 5, -4, 3)},
                          {"an unknown land", Step(999, 10, 5, 30, 3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenLab(c.step);
        ASSERT_TRUE(Shown(kLab));
        EXPECT_FALSE(Lab().IsPlaying());
        CountIn();
        Taps(3);
        EXPECT_FALSE(Lab().IsStartClick());
        EXPECT_EQ(Lab().ClickTimes(), 0);
        Advance(25);
        EXPECT_FALSE(Shown(kLose));
        Press(kLab, "closeBtn");
        EXPECT_FALSE(Shown(kLab));
    }
    EXPECT_EQ(Sent("/landmark/end"), 0u);

    stub_->Queue("/landmark/start",
                 StubAnswer::Json(R"({"code":2008,"error":"No gold land yet."})"));
    Press(PanelNode().Find("UpgradeGoldLandComponent/selfBtn"));
    ASSERT_TRUE(RunUntilIdle());
    Frame();
    EXPECT_FALSE(Shown(kLab));
}

TEST_F(UpgradeLandTest, TheBackKeyLeavesMidTryAndTheNextOpeningStartsAfresh) {
    EnterTown();
    OpenLab(Step(203, 10, 5, 30, 3));
    EXPECT_NE(SoundManager::Instance().MusicClip().find("labBGM"), std::string::npos);
    CountIn();
    Taps(12);
    main_->OnBackKey();
    EXPECT_FALSE(Shown(kLab));
    EXPECT_NE(SoundManager::Instance().MusicClip().find("BGM"), std::string::npos);
    EXPECT_EQ(SoundManager::Instance().MusicClip().find("labBGM"), std::string::npos);
    Advance(30);
    EXPECT_FALSE(Shown(kLose)) << "the countdown ended with the screen";
    OpenLab(Step(203, 10, 5, 30, 3));
    EXPECT_EQ(Lab().ClickTimes(), 0);
    EXPECT_FALSE(Lab().IsStartClick());
    EXPECT_TRUE(Lab().IsPlaying());

    // Leaving while the lose dialog is up takes the dialog along: no continue is bought for a
    // challenge that is gone.
    CountIn();
    Advance(21);
    ASSERT_TRUE(Shown(kLose));
    main_->OnBackKey();
    EXPECT_FALSE(Shown(kLab));
    EXPECT_FALSE(Shown(kLose));
    EXPECT_EQ(Prefs().UpgradeLandRebornPowerCount(), 0);
}

TEST_F(UpgradeLandTest, AChallengeDestroyedMidTryLeavesNoClockOrListenerOfItOrItsDialogBehind) {
    EnterTown();
    OpenLab(Step(203, 10, 5, 30, 3));
    CountIn();
    Taps(3);                     // the picture shakes until a timer stops it
    Lab().GetNode()->Destroy();  // the scene goes mid-try
    Frame();
    Advance(25);
    EXPECT_FALSE(Shown(kLose)) << "the freed challenge's countdown ran out";

    OpenLab(Step(203, 10, 5, 30, 3));
    CountIn();
    Advance(21);
    ASSERT_TRUE(Shown(kLose));
    Modules().GetModule(kLose)->GetNode()->Destroy();
    Lab().GetNode()->Destroy();
    Frame();
    // A video finished and a continue announced after both are gone reach nobody.
    AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_SUCCESS,
                                         std::string(UpgradeLandLosePanel::kAdName));
    GlobalDispatcher::Instance().DispatchEvent(EventType::UPGRADE_LAND_REBORN);
    Advance(10);
    EXPECT_EQ(Prefs().UpgradeLandRebornAdCount(), 0);
    EXPECT_FALSE(Shown(kLab));
    EXPECT_FALSE(Shown(kLose));
}

TEST_F(UpgradeLandTest, TwoWinAnswersInARowApplyTheFirstAnswersPercentOnTheSecond) {
    EnterTown();
    UpgradeLandPanel::info = net::OpenUpgradeLandPanelData{203, 10, 30, 5, 3};
    Reply("/landmark/end", Step(203, 15, 40, 5, 2));
    Http().ReqUpgradeLandSuccess();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ((*Town().GetBuildInfoByMapId(1))[2].add_percent, 10);
    Modules().Hide(kWin);
    Reply("/landmark/end", Step(203, 20, 50, 5, 1));
    Http().ReqUpgradeLandSuccess();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ((*Town().GetBuildInfoByMapId(1))[2].add_percent, 15);
    EXPECT_EQ(UpgradeLandPanel::info.percent, 20);
}

}  // namespace
}  // namespace client::landmarktest
