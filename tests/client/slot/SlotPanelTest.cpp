// The slot machine screen: the energy bar and its countdown, the cool-down video and its first-time
// tip, auto spin (its choice, its end for lack of energy, on leaving and after its count) and the
// reward dialog's automatic claim during an auto spin.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SlotFixture.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "engine/ui/Image.h"
#include "tests/engine/support/LogCapture.h"

namespace client::test {
namespace {

// Runs the whole slot screen against queued server answers: a test enters the panel with a chosen
// energy and refill time, presses widgets by path, moves the clock on and compares texts, request
// counts and the player's data. An answer has to be queued before the action or the clock step
// that sends its request, and queued answers to one path are used up in order. Time passes in two
// ways: Advance moves the clocks at once, while PlayFor lets requests be answered between its
// small steps.
class SlotPanelTest : public SlotFixture {
  protected:
    bool WatchShown() { return Widget(kSlot, "baseUI/rotateBGGroup/watchBtn")->ActiveSelf(); }
    std::string PowerText() {
        return TextAt(kSlot, "baseUI/rotateBGGroup/bar/powerGroup/powerText");
    }
    std::string CdText() { return TextAt(kSlot, "baseUI/rotateBGGroup/bar/cdText"); }
    std::string AutoText() { return TextAt(kSlot, "baseUI/spinBtnGroup/autoBtn/autoText"); }
    // The options count from 1 in the order of AUTO_SPIN_COUNT in the fixture's profile: 1 is 10
    // spins, 2 is 30, 3 is 50 and 4 is the entry of -1, which spends all the energy. The choice
    // group has to be opened by its button first.
    void ChooseOption(int number) {
        Press(kSlot, "baseUI/spinBtnGroup/autoBtn");
        ASSERT_TRUE(Widget(kSlot, "autoSpinChooseGroup")->ActiveSelf());
        Press(kSlot, "autoSpinChooseGroup/options/autoBtn" + std::to_string(number));
    }
    // Answers every spin with nothing won, one energy less each time.
    void AnswerSpinsWithNothing(int energy, int count) {
        // Each answer carries the energy left after its spin: 7 and 7 queue 6, 5, 4, 3, 2, 1, 0.
        // The three symbols differ and the reward type is 0, so no dialog holds up the next spin.
        for (int i = 0; i < count; ++i) Reply(kSubmit, Spin({6, 7, 8}, 0, 0, 0, energy - 1 - i));
    }
};

TEST_F(SlotPanelTest, TheEnergyBarFollowsTheCountdownARefillAndTheMaximum) {
    // With a refill two seconds away the text stays empty until the first whole second has passed;
    // then it shows the one second left.
    EnterSlot(20, 2);
    EXPECT_EQ(PowerText(), "20/30");
    EXPECT_TRUE(WatchShown());
    EXPECT_EQ(CdText(), "");
    Advance(1.0);
    EXPECT_EQ(CdText(),
              fmt::format(fmt::runtime(Constant::ENERYGY_CD_DESC), CommonUtil::GetMSTime(1)));

    // The refill arrives: the countdown asks for the energy, whose answer restarts it.
    Reply(kConfig, {{"energy", {{"energy", 25}, {"max_energy", 30}, {"cd", 600}}}});
    // The second of the two seconds runs out here and sends the request; RunUntilIdle then waits
    // for the answer, without which the bar would still read 20.
    Advance(1.0);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kConfig), 1u);
    EXPECT_EQ(PowerText(), "25/30");
    EXPECT_TRUE(Slot().IsCountingDown());
    Advance(1.0);
    EXPECT_EQ(CdText(),
              fmt::format(fmt::runtime(Constant::ENERYGY_CD_DESC), CommonUtil::GetMSTime(599)));

    // The last refill reaches the maximum: no countdown, no video button.
    Player().energy.cd = 1;
    // The cd set to 1 on the player's data spares the test the 599 seconds left; the next second
    // runs it out. The answer's cd of -1 goes with a full bar and means no refill is due.
    Reply(kConfig, {{"energy", {{"energy", 30}, {"max_energy", 30}, {"cd", -1}}}});
    Advance(1.0);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(PowerText(), "30/30");
    EXPECT_FALSE(Slot().IsCountingDown());
    EXPECT_FALSE(WatchShown());
    EXPECT_EQ(CdText(), "");
    // The count so far is kept, so the three idle seconds are judged by what they add and not by
    // the refills before them.
    const size_t asked = Sent(kConfig);
    Advance(3.0);
    EXPECT_EQ(Sent(kConfig), asked) << "nothing more is asked at the maximum";
}

TEST_F(SlotPanelTest, TheFirstCoolDownRequestExplainsTheVideoTheSecondPlaysIt) {
    EnterSlot(20, 300);
    // The video is loaded before the first press, so its absence there is the tip's doing; the
    // second press plays it without another load.
    LoadVideo();
    Press(kSlot, "baseUI/rotateBGGroup/watchBtn");
    EXPECT_TRUE(Shown(kTip));
    EXPECT_FALSE(network_->IsShowing()) << "the tip comes instead of the video";
    Press(kTip, "baseUI/cancelBtn");
    EXPECT_FALSE(Shown(kTip));

    Press(kSlot, "baseUI/rotateBGGroup/watchBtn");
    EXPECT_FALSE(Shown(kTip)) << "once a run";
    EXPECT_TRUE(network_->IsShowing());
    // Queued while the video runs, since the request for the shorter wait goes out only once it
    // has been watched. The profile's 9 remaining uses then become 8.
    Reply(kReduce, {{"success", 1}, {"energy", {{"energy", 25}, {"max_energy", 30}, {"cd", 600}}}});
    PlayFor(kVideoSeconds + 0.5);
    EXPECT_EQ(Sent(kReduce), 1u);
    EXPECT_EQ(Player().ad_recovery_power_times, 8);
    EXPECT_EQ(PowerText(), "25/30");
}

TEST_F(SlotPanelTest, TheTipsConfirmGoesToTheVideoAndTheWatchedVideoClosesIt) {
    EnterSlot(20, 300);
    LoadVideo();
    Press(kSlot, "baseUI/rotateBGGroup/watchBtn");
    ASSERT_TRUE(Shown(kTip));
    Press(kTip, "baseUI/confirmBtn");
    EXPECT_TRUE(network_->IsShowing());
    // The tip's confirm button leads to the same video and the same single request as the second
    // press of the watch button does.
    Reply(kReduce, {{"success", 1}, {"energy", {{"energy", 25}, {"max_energy", 30}, {"cd", 600}}}});
    PlayFor(kVideoSeconds + 0.5);
    EXPECT_FALSE(Shown(kTip));
    EXPECT_EQ(Sent(kReduce), 1u);
}

TEST_F(SlotPanelTest, TheWatchButtonIsIgnoredDuringASpin) {
    EnterSlot(20, 300);
    testsupport::StubAnswer held =
        testsupport::StubAnswer::Json(Answer(Spin({6, 7, 8}, 0, 0, 0, 19)));
    // The held answer keeps the spin's request in flight, so the press on the watch button surely
    // falls inside the spin. TapSpin can't be used here: it waits for an empty request queue,
    // which a held answer prevents.
    held.hold = true;
    stub_->Queue(kSubmit, held);
    Press(kSlot, "baseUI/spinBtnGroup/spinBtn");
    Press(kSlot, "baseUI/rotateBGGroup/watchBtn");
    EXPECT_FALSE(Shown(kTip));
    EXPECT_EQ(Reports("tm_clock_click"), 0u);
    // The answer has to be let go before RunUntilIdle, or the queue would never empty.
    stub_->ReleaseHeld();
    ASSERT_TRUE(RunUntilIdle());
}

TEST_F(SlotPanelTest, AutoSpinOptionsAreLabelledAndNeedEnoughEnergy) {
    EnterSlot(7);
    EXPECT_EQ(TextAt(kSlot, "autoSpinChooseGroup/options/autoBtn1/label"), "10 Times");
    EXPECT_EQ(TextAt(kSlot, "autoSpinChooseGroup/options/autoBtn4/label"), "ALL Energy");
    ChooseOption(1);
    // The toast is found by its exact text, which names the 10 spins chosen; 7 energy does not
    // cover them, so nothing is sent.
    const std::string toast = fmt::format(fmt::runtime(Constant::AUTO_SPIN_POWER_NOT_ENOUGH), 10);
    EXPECT_NE(PopMessageUtil::Instance().FloatingToast(toast), nullptr);
    EXPECT_EQ(Sent(kSubmit), 0u);
    EXPECT_FALSE(Panel().IsAutoSpin());

    // All the energy there is: seven spins, one after the other, then auto spin ends.
    AnswerSpinsWithNothing(7, 7);
    // The option of -1 takes its count from the energy at hand, here 7.
    ChooseOption(4);
    EXPECT_TRUE(Panel().IsAutoSpin());
    EXPECT_EQ(Panel().CurAutoSpinCount(), 7);
    EXPECT_EQ(AutoText(), "<size=36>7</size>\nSTOP");
    // A spin is given 3.5 seconds: at most 3 for the reels, a bound the reel tests check, and half
    // a second before settling. Seven spins get 24.5 seconds.
    PlayFor(7 * 3.5);
    EXPECT_EQ(Sent(kSubmit), 7u);
    EXPECT_FALSE(Panel().IsAutoSpin());
    EXPECT_EQ(AutoText(), "Auto\n<size=28>SPIN</size>");
    EXPECT_EQ(Player().energy.energy, 0);
}

TEST_F(SlotPanelTest, AnAutoSpinKeepsTheButtonsBlockedAndEndsAfterItsCount) {
    EnterSlot(20);
    AnswerSpinsWithNothing(20, 10);
    ChooseOption(1);
    ASSERT_TRUE(Panel().IsStart());
    // Neither press may disturb the run: exactly ten answers are queued for ten spins, and an
    // extra request would show in the count below.
    Press(kSlot, "baseUI/spinBtnGroup/spinBtn");
    Press(kSlot, "baseUI/closeBtn");
    PlayFor(0.5);
    EXPECT_TRUE(Shown(kSlot)) << "closing during an auto spin only asks";
    EXPECT_TRUE(Shown(ModuleType::AlertPanel));
    // Hiding the alert without pressing its button leaves the auto spin running to its end.
    Modules().Hide(ModuleType::AlertPanel);
    PlayFor(10 * 3.5);
    EXPECT_EQ(Sent(kSubmit), 10u) << "the spin button sent nothing of its own";
    EXPECT_FALSE(Panel().IsAutoSpin());
    EXPECT_EQ(Panel().CurAutoSpinCount(), 0);
    EXPECT_TRUE(Shown(kSlot));
}

TEST_F(SlotPanelTest, AnAutoSpinThatRunsOutOfEnergyStopsWithTheToast) {
    EnterSlot(10);
    // The server gives less energy back than expected: after the second spin none is left.
    Reply(kSubmit, Spin({6, 7, 8}, 0, 0, 0, 5));
    // The choice of 10 is accepted with 10 energy, but two answers bring it to 0. Ten less the two
    // spins made leaves 8, the number the toast must name.
    Reply(kSubmit, Spin({6, 7, 8}, 0, 0, 0, 0));
    ChooseOption(1);
    // Plays in tenths of a second and ends as soon as the auto spin does, so the toast is looked
    // for right after it comes up; 10.5 seconds is the limit.
    for (double t = 0; t < 3 * 3.5 && Panel().IsAutoSpin(); t += 0.1) PlayFor(0.1);
    EXPECT_EQ(Sent(kSubmit), 2u);
    EXPECT_FALSE(Panel().IsAutoSpin());
    EXPECT_FALSE(Panel().IsStart());
    const std::string toast = fmt::format(fmt::runtime(Constant::AUTO_SPIN_POWER_NOT_ENOUGH), 8);
    EXPECT_NE(PopMessageUtil::Instance().FloatingToast(toast), nullptr);
    EXPECT_EQ(AutoText(), "Auto\n<size=28>SPIN</size>");
}

TEST_F(SlotPanelTest, LeavingDuringAnAutoSpinClosesWhenTheRunningSpinIsSettled) {
    EnterSlot(20);
    // A second answer is queued although one spin is expected, so a single request shows that
    // leaving stopped the run, not a lack of answers.
    AnswerSpinsWithNothing(20, 2);
    ChooseOption(1);
    ASSERT_TRUE(RunUntilIdle());
    Press(kSlot, "baseUI/closeBtn");
    ASSERT_TRUE(Shown(ModuleType::AlertPanel));
    Press(ModuleType::AlertPanel, "baseUI/okBtn");
    EXPECT_TRUE(Shown(kSlot)) << "not before the spin is settled";
    PlayFor(3.5);
    EXPECT_FALSE(Shown(kSlot));
    EXPECT_EQ(Sent(kSubmit), 1u);
    EXPECT_FALSE(Panel().IsAutoSpin());
}

TEST_F(SlotPanelTest, ClosingDuringAManualSpinDoesNothing) {
    EnterSlot(20);
    Reply(kSubmit, Spin({6, 7, 8}, 0, 0, 0, 19));
    TapSpin();
    Press(kSlot, "baseUI/closeBtn");
    EXPECT_TRUE(Shown(kSlot));
    EXPECT_FALSE(Shown(ModuleType::AlertPanel));
    // Once the spin has settled the same button closes the panel at once, with no question asked.
    LetReelsStop();
    Press(kSlot, "baseUI/closeBtn");
    EXPECT_FALSE(Shown(kSlot));
}

TEST_F(SlotPanelTest, DuringAnAutoSpinTheRewardDialogClaimsByItselfAfterTenSeconds) {
    EnterSlot(20);
    Reply(kSubmit, Spin({3, 3, 3}, 1, 1250, 2, 19));
    Reply(kSubmit, Spin({6, 7, 8}, 0, 0, 0, 18));
    ChooseOption(1);
    Panel();  // (the panel is shown)
    PlayFor(3.5);
    ASSERT_TRUE(Shown(kReward));
    std::vector<std::string> seen;
    Reply(kClaim, Claim(1250, 1750));
    // Each pass checks first and then lets one second go by, so the claim must still be unsent
    // after nine seconds. The tenth brings the text to 0s and sends it.
    for (int tick = 0; tick < 10; ++tick) {
        EXPECT_EQ(Sent(kClaim), 0u) << "tick " << tick;
        Advance(1.0);
        seen.push_back(TextAt(kReward, "baseUI/cdText"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"9s", "8s", "7s", "6s", "5s", "4s", "3s", "2s", "1s",
                                              "0s"}));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kClaim), 1u);
    // The automatic claim takes the plain reward, not the doubled one. The new balance is the
    // answer's coin value, 1750.
    EXPECT_EQ(LastForm(kClaim)["is_double"], 0);
    EXPECT_FALSE(Shown(kReward));
    EXPECT_EQ(Player().coins, 1750);
    // The claim's answer settled the spin: the next auto spin went out.
    ASSERT_TRUE(RunUntil([&] { return Sent(kSubmit) == 2u; }));
}

TEST_F(SlotPanelTest, AnAutoSpinStealShowsTheCoinsAndGoesOnWithoutAVisitOrAClaim) {
    EnterSlot(20);
    Reply(kSubmit, Spin({9, 9, 9}, 3, 640, 1, 19));
    Reply(kSubmit, Spin({6, 7, 8}, 0, 0, 0, 18));
    // The log has to listen before the spin starts, or the event with the stolen coins could be
    // missed.
    OrderLog events({EventType::USER_PROFILE, EventType::SLOT_REWARD});
    ChooseOption(1);
    PlayFor(3.5);
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(), "USER_PROFILE COIN 640"),
              events.lines.end());
    EXPECT_EQ(Sent(kClaim), 0u);
    EXPECT_EQ(Sent(kSubmit), 2u) << "the next auto spin at once";
    EXPECT_EQ(Player().coins, 500) << "the balance follows the next coin ping";
}

TEST_F(SlotPanelTest, AShieldWinFliesTheShieldAndEndsTheSpin) {
    EnterSlot(20);
    // The player enters with 1 shield and the answer's reward is 2; the count ends at 2, not 3.
    Reply(kSubmit, Spin({10, 10, 10}, 4, 2, 1, 19));
    TapSpin();
    LetReelsStop();
    engine::Node* group = Widget(kSlot, "getShieldGroup");
    EXPECT_TRUE(group->ActiveSelf());
    EXPECT_EQ(Player().shield, 2);
    PlayFor(SlotPanel::kShieldHold + SlotPanel::kShieldFly - 0.05);
    // It lands on the HUD's second shield.
    const engine::Vec2 at = Widget(kSlot, "getShieldGroup/shieldItem")->WorldPosition();
    // The HUD's shields are numbered from 0, so shield1 is the second one, the one just won.
    const engine::Vec2 hud = Widget(kSlot, "baseUI/HUD/shieldComponent/shield1")->WorldPosition();
    EXPECT_NEAR(at.x, hud.x, 1);
    EXPECT_NEAR(at.y, hud.y, 1);
    PlayFor(0.2);
    EXPECT_FALSE(group->ActiveSelf());
}

TEST_F(SlotPanelTest, TheSymbolsTakeTheNextSkinWhenASpinEndsAtItsLevelAndKeepIt) {
    EnterSlot(20);
    // Looks the symbol up anew on each call, on the first reel's strip, where each node is named
    // by its symbol's number.
    auto picture = [&](int symbol) {
        engine::Node* n =
            Widget(kSlot, "baseUI/Image/rotateGroup1/strip/" + std::to_string(symbol));
        return n->GetComponent<engine::Image>()->picture;
    };
    // The skin is the index of the highest SLOT_LVL threshold reached. The thresholds are 1, 10
    // and 20, so level 6 gives skin 0 and level 10 gives skin 1.
    PlaySpin(Spin({6, 7, 8}, 0, 0, 0, 19));
    EXPECT_EQ(Prefs().SlotBeforeSkinID(), 0) << "level 6 is below the second threshold, 10";
    EXPECT_EQ(picture(3), "Texture/slotItem3_0");
    Town().mapInfos[1].max_build_id = 1010;
    EXPECT_EQ(picture(3), "Texture/slotItem3_0") << "not before the spin ends";
    PlaySpin(Spin({6, 7, 8}, 0, 0, 0, 18));
    EXPECT_EQ(Prefs().SlotBeforeSkinID(), 1);
    for (int symbol = 1; symbol <= 6; ++symbol)
        EXPECT_EQ(picture(symbol), "Texture/slotItem" + std::to_string(symbol) + "_1");
    EXPECT_EQ(picture(7), "Texture/slotItem7") << "the others keep their one picture";
    // Level 3 alone would give skin 0 again; the stored skin of 1 has to win.
    Town().mapInfos[1].max_build_id = 1003;
    PlaySpin(Spin({6, 7, 8}, 0, 0, 0, 17));
    EXPECT_EQ(Prefs().SlotBeforeSkinID(), 1) << "the skin never goes down";
    EXPECT_EQ(picture(3), "Texture/slotItem3_1");
}

TEST_F(SlotPanelTest, TheShareRewardRefillsTheEnergyAndRestartsTheCountdown) {
    // A cd of -1 enters the panel with no countdown, so the one seen later can only come from the
    // share reward's answer. The event reports the gain, 25 - 20 = 5, and not the new total.
    EnterSlot(20, -1);
    EXPECT_FALSE(Slot().IsCountingDown());
    OrderLog events({EventType::USER_PROFILE, EventType::RECEIVE_SHARE_REWARD});
    Reply("/add/energy", {{"energy", {{"energy", 25}, {"max_energy", 30}, {"cd", 300}}}});
    Http().ReqReceiveShareReward();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(LastForm("/add/energy")["reward_type"], 1);
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"USER_PROFILE POWER 5", "RECEIVE_SHARE_REWARD"}));
    EXPECT_EQ(PowerText(), "25/30");
    EXPECT_TRUE(Slot().IsCountingDown());

    // An answer without energy keeps the energy as it was.
    Reply("/add/energy", nlohmann::json::object());
    Http().ReqReceiveShareReward();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Player().energy.energy, 25);
}

TEST_F(SlotPanelTest, TheShippedTemplatesHoldEveryWidgetThePanelsUse) {
    // The capture starts before the panels are shown, because a missing widget is noticed only
    // through the log lines written then.
    engine::test::LogCapture log;
    EnterSlot(20);
    Modules().Show(kReward, net::SlotRewardInfo{});
    Modules().Show(kTip);
    EXPECT_EQ(log.Count({"no node"}), 0u);
    EXPECT_EQ(log.Count({"has no symbols"}), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Panel().Reel(i)->len, 11);
    EXPECT_EQ(Widget(kSlot, "autoSpinChooseGroup/options")->ChildCount(), 4u);
}

TEST_F(SlotPanelTest, AutoSpinIsOfferedFromItsLevel) {
    LoadProfile(SlotProfile(20));
    Town().Init();
    Modules().Show(kSlot);
    EXPECT_TRUE(Widget(kSlot, "baseUI/spinBtnGroup/autoBtn")->ActiveSelf());
    Modules().Hide(kSlot);
    // The same profile with a highest level of 4, one below the AUTO_SLOT level of 5. The panel
    // was hidden first so that the next Show sets the button again.
    nlohmann::json low = SlotProfile(20);
    low["game_map_info"]["map_info"] = Map({1004, 0}, 1004);
    LoadProfile(low);
    Town().Init();
    Modules().Show(kSlot);
    EXPECT_FALSE(Widget(kSlot, "baseUI/spinBtnGroup/autoBtn")->ActiveSelf());
}

}  // namespace
}  // namespace client::test
