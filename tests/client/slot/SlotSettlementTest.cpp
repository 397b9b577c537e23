// How a spin is settled once its reels stop, for every reward type; the claim of a win, sent once
// and doubled only when offered; spin answers that cannot be shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SlotFixture.h"
#include "client/app/util/FormatUtils.h"
#include "engine/ui/Image.h"
#include "tests/engine/support/LogCapture.h"

namespace client::test {
namespace {

// Plays spins against scripted server answers and checks what follows once the reels stop: the
// events raised, the reward dialog, the claims sent and the player's balances. Answers are queued
// before the step that asks for them, and the payline, the last form sent and the player's state
// are read afterwards. State carries over from spin to spin within a test, so expected values are
// either measured against a snapshot or continue from the spin before. The held answers keep a
// request open, which lets a test look at the time between sending a claim and hearing back.
class SlotSettlementTest : public SlotFixture {};

TEST_F(SlotSettlementTest, EveryRewardTypeIsSettledItsOwnWay) {
    struct Case {
        const char* name;
        std::vector<int> symbols;
        int type;
        double reward;
        int multiple;
        // Written to solt_double_times before the spin. With 0 left, a win whose multiple is 2 is
        // claimed at once instead of being offered.
        int doublesLeft;
        int previousDouble;  // the doubling flag of the claim before
        bool panel;          // the reward dialog opens
        int claims;          // claims sent at once
        std::vector<std::string> events;
    };
    // The offer needs three things together: a multiple of 2, doublings left, and no doubled claim
    // just before. So 1250 coins with 2, 15 and 0 open the dialog, while 300 coins with multiple 2
    // are claimed at once when doublesLeft is 0 or previousDouble is 1.
    const Case cases[] = {
        {"nothing", {6, 7, 8}, 0, 0, 0, 15, 0, false, 0, {"SLOT_REWARD"}},
        {"coins that may be doubled", {3, 3, 3}, 1, 1250, 2, 15, 0, true, 0, {}},
        {"coins without doubling",
         {1, 1, 1},
         1,
         90,
         1,
         15,
         0,
         false,
         1,
         {"USER_PROFILE COIN 90", "SLOT_REWARD"}},
        {"coins with no doublings left",
         {2, 2, 2},
         1,
         300,
         2,
         0,
         0,
         false,
         1,
         {"USER_PROFILE COIN 300", "SLOT_REWARD"}},
        {"coins right after a doubled claim",
         {2, 2, 2},
         1,
         300,
         2,
         15,
         1,
         false,
         1,
         {"USER_PROFILE COIN 300", "SLOT_REWARD"}},
        {"energy that may be doubled", {5, 5, 5}, 2, 10, 2, 15, 0, true, 0, {}},
        {"energy without doubling",
         {4, 4, 4},
         2,
         5,
         1,
         15,
         0,
         false,
         1,
         {"USER_PROFILE POWER 5", "SLOT_REWARD"}},
        {"a steal, by hand", {9, 9, 9}, 3, 500, 1, 15, 0, false, 0, {"SLOT_REWARD"}},
        {"a rob, by hand", {11, 11, 11}, 5, 800, 1, 15, 0, false, 0, {"SLOT_REWARD"}},
        {"a shield", {10, 10, 10}, 4, 3, 1, 15, 0, false, 0, {}},
    };
    EnterSlot(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One machine plays all the cases in turn, so the dialog, the doublings and the previous
        // flag are set anew; otherwise a dialog left open by one case would make the Shown check
        // of the next one wrong.
        Modules().Hide(kReward);
        Player().solt_double_times = c.doublesLeft;
        Slot().isDouble = c.previousDouble;
        const double coins = Player().coins;
        // Sent counts over the whole test, so each case compares the growth since this point and
        // not the total.
        const size_t claims = Sent(kClaim);
        const int left = Player().energy.energy - 1;  // a spin costs one
        // An energy claim answers with the new total, not the gain: the 5 energy case is the
        // seventh spin from 20, so left is 13 and the answer says 18. Other types pass -1, and
        // their expected events hold no energy gain.
        const int energyAfterClaim = c.type == 2 ? left + static_cast<int>(c.reward) : -1;
        // Queued before PlaySpin because a claim that needs no dialog goes out while the spin is
        // being played.
        if (c.claims > 0)
            Reply(kClaim, Claim(c.type == 1 ? c.reward : 0, coins + (c.type == 1 ? c.reward : 0),
                                energyAfterClaim));
        engine::test::LogCapture log;
        // Created after the resets above, so that the lines hold this spin's events alone.
        OrderLog events({EventType::SLOT_REWARD, EventType::USER_PROFILE});
        PlaySpin(Spin(c.symbols, c.type, c.reward, c.multiple, left));
        // The spin's own energy change comes first.
        ASSERT_FALSE(events.lines.empty());
        EXPECT_EQ(events.lines.front(), "USER_PROFILE POWER -1");
        // Removed so that the events column lists just what the settlement raises, not the cost of
        // the spin.
        events.lines.erase(events.lines.begin());
        EXPECT_EQ(Payline(), std::vector<int32_t>(c.symbols.begin(), c.symbols.end()));
        EXPECT_EQ(Shown(kReward), c.panel);
        EXPECT_EQ(Sent(kClaim) - claims, static_cast<size_t>(c.claims));
        if (c.claims > 0) {
            // An immediate claim is a plain one even when the multiple is 2. The token is tok-1 in
            // every case and each expected claim still goes, so a repeated token alone must not
            // count as already claimed.
            EXPECT_EQ(LastForm(kClaim)["is_double"], 0);
            EXPECT_EQ(LastForm(kClaim)["rand_string"], "tok-1");
        }
        EXPECT_EQ(events.lines, c.events);
        EXPECT_TRUE(Shown(kSlot)) << "the player stays at the slot machine";
        EXPECT_FALSE(Panel().IsStart()) << "the spin is over";
        // A steal and a rob end the spin without a claim and open the intermission. It is hidden
        // here so that the next case starts from the slot machine alone.
        if (c.type == 3 || c.type == 5) {
            EXPECT_TRUE(Shown(ModuleType::SocialEventPanel)) << "the raid's intermission";
            Modules().Hide(ModuleType::SocialEventPanel);
        }
        if (c.type == 1 && c.claims > 0) {
            EXPECT_EQ(Player().coins, coins + c.reward);
        }
        // A shield settles late: the events column is empty because nothing has been raised when
        // the reels stop. The reward of 3 replaces the count, while the event carries 1.
        if (c.type == 4) {
            EXPECT_EQ(Player().shield, 3) << "the new count, whatever it was";
            // The hold and the flight must both run out before the two events arrive; the extra
            // 0.2 keeps the check off the exact end.
            PlayFor(SlotPanel::kShieldHold + SlotPanel::kShieldFly + 0.2);
            EXPECT_EQ(events.lines,
                      (std::vector<std::string>{"USER_PROFILE SHIELD 1", "SLOT_REWARD"}));
        }
    }
}

TEST_F(SlotSettlementTest, TheRewardDialogShowsTheWinAndItsMultiple) {
    EnterSlot(20);
    PlaySpin(Spin({3, 3, 3}, 1, 1250, 2, 19));
    ASSERT_TRUE(Shown(kReward));
    EXPECT_EQ(TextAt(kReward, "baseUI/content"),
              "Congratulations!\nYou've won " + FormatUtils::FormatNumber(1250) + " coins. ");
    EXPECT_EQ(FormatUtils::FormatNumber(1250), "1.25K");
    EXPECT_EQ(TextAt(kReward, "baseUI/doubleBtn/doubleText"), "x2");
    EXPECT_TRUE(Widget(kReward, "baseUI/doubleBtn")->ActiveSelf());
    EXPECT_EQ(TextAt(kReward, "baseUI/cdText"), "") << "no countdown outside auto spin";
    // The count covers the whole test so far, so it must be read before the second win opens the
    // dialog again.
    EXPECT_EQ(Reports("tm_pv"), 2u) << "the slot page and the reward page";
    // The picture follows the symbol on the payline: three 3s give slotItem3_0, and the three 5s
    // below give slotItem5_0.
    EXPECT_EQ(Widget(kReward, "baseUI/icon")->GetComponent<engine::Image>()->picture,
              "Texture/slotItem3_0");

    // An energy win says energy.
    Modules().Hide(kReward);
    PlaySpin(Spin({5, 5, 5}, 2, 10, 2, 18, "tok-2"));
    ASSERT_TRUE(Shown(kReward));
    EXPECT_EQ(TextAt(kReward, "baseUI/content"), "Congratulations!\nYou've won 10 energy. ");
    EXPECT_EQ(Widget(kReward, "baseUI/icon")->GetComponent<engine::Image>()->picture,
              "Texture/slotItem5_0");
}

TEST_F(SlotSettlementTest, TheTakeButtonWorksFromTwoSecondsOnAndClaimsOnce) {
    EnterSlot(20);
    PlaySpin(Spin({3, 3, 3}, 1, 1250, 2, 19));
    ASSERT_TRUE(Shown(kReward));
    Press(kReward, "baseUI/getBtn");
    // Gives a request sent by mistake time to reach the stub; a count read straight after the
    // press could be 0 although a claim was on its way.
    RunFor(std::chrono::milliseconds(30));
    EXPECT_EQ(Sent(kClaim), 0u) << "locked for the first two seconds";
    PlayFor(SlotRewardPanel::kTakeLockSeconds);
    testsupport::StubAnswer held = testsupport::StubAnswer::Json(Answer(Claim(1250, 1750)));
    // Holding the answer keeps the claim pending, so that the next presses fall between request
    // and answer.
    held.hold = true;
    stub_->Queue(kClaim, held);
    Press(kReward, "baseUI/getBtn");
    ASSERT_TRUE(RunUntil([&] { return Sent(kClaim) == 1; }));
    // More taps while the claim is pending, and the controller asked again: nothing more goes.
    Press(kReward, "baseUI/getBtn");
    // Goes past the button to the controller, so the once-only rule has to hold there too and not
    // just in the dialog.
    Slot().ReqReceiveReward(0);
    RunFor(std::chrono::milliseconds(30));
    EXPECT_EQ(Sent(kClaim), 1u);
    EXPECT_TRUE(Shown(kReward)) << "open until the claim is answered";
    stub_->ReleaseHeld();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(Shown(kReward));
    // The balance starts at 500, and the win of 1250 makes 1750.
    EXPECT_EQ(Player().coins, 1750);
    Slot().ReqReceiveReward(0);  // the same spin, claimed already
    RunFor(std::chrono::milliseconds(30));
    EXPECT_EQ(Sent(kClaim), 1u);
    EXPECT_EQ(LastForm(kClaim)["rand_string"], "tok-1");
    EXPECT_EQ(LastForm(kClaim)["is_double"], 0);
}

TEST_F(SlotSettlementTest, AClaimsAnswerUpdatesTheOfferThenCoinsThenEnergyThenEndsTheSpin) {
    EnterSlot(20);
    // The arguments are the gain, the new coin total and the new energy total: 500 + 90 is 590,
    // and 24 is 5 above the 19 left by the spin, hence the POWER 5 event.
    Reply(kClaim, Claim(90, 590, 24));
    OrderLog events({EventType::UPDATE_BUILD, EventType::USER_PROFILE, EventType::SLOT_REWARD});
    PlaySpin(Spin({1, 1, 1}, 1, 90, 1, 19));
    EXPECT_EQ(events.lines, (std::vector<std::string>{"USER_PROFILE POWER -1", "UPDATE_BUILD",
                                                      "USER_PROFILE COIN 90",
                                                      "USER_PROFILE POWER 5", "SLOT_REWARD"}));
    EXPECT_EQ(Town().preBuildInfo.land_id, 104);
    EXPECT_EQ(Player().coins, 590);
    EXPECT_EQ(Player().energy.energy, 24);
    EXPECT_TRUE(Slot().IsCountingDown());
}

TEST_F(SlotSettlementTest, AFailedClaimLeavesTheDialogOpenAndMayBeSentAgain) {
    EnterSlot(20);
    PlaySpin(Spin({3, 3, 3}, 1, 1250, 2, 19));
    PlayFor(SlotRewardPanel::kTakeLockSeconds + 0.1);
    stub_->Queue(kClaim, testsupport::StubAnswer::Json(R"({"code":5,"error":"try later"})"));
    Press(kReward, "baseUI/getBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Shown(kReward));
    Modules().Hide(ModuleType::AlertPanel);
    Reply(kClaim, Claim(1250, 1750));
    Press(kReward, "baseUI/getBtn");
    ASSERT_TRUE(RunUntilIdle());
    // Two requests for one spin: a refused claim has to lift the once-only guard, or the win could
    // not be collected any more.
    EXPECT_EQ(Sent(kClaim), 2u);
    EXPECT_FALSE(Shown(kReward));
}

TEST_F(SlotSettlementTest, ADoubledClaimGoesAfterTheVideoAndUsesADoublingWhenAnswered) {
    EnterSlot(20);
    LoadVideo();
    PlaySpin(Spin({5, 5, 5}, 2, 10, 2, 19));
    ASSERT_TRUE(Shown(kReward));
    // Pressed as soon as the dialog is open, with no wait for the lock that holds the take button.
    Press(kReward, "baseUI/doubleBtn");
    // The 10 energy is doubled by the server: 19 + 20 is 39. The client takes this total and does
    // no doubling of its own here.
    testsupport::StubAnswer held = testsupport::StubAnswer::Json(Answer(Claim(0, 500, 39)));
    held.hold = true;
    stub_->Queue(kClaim, held);
    // The video plays; the claim goes when it has been watched.
    for (double t = 0; t < kVideoSeconds + 1 && Sent(kClaim) == 0; t += 0.05) {
        // Game time moves in steps of 0.05 with a short real run after each, so that the claim can
        // reach the stub. The loop stops at the first claim, or one second past the video's length
        // if none comes.
        Advance(0.05);
        RunFor(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(Sent(kClaim), 1u);
    EXPECT_EQ(LastForm(kClaim)["is_double"], 1);
    EXPECT_EQ(Player().solt_double_times, 15) << "not before the answer";
    EXPECT_TRUE(Shown(kReward));
    stub_->ReleaseHeld();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Player().solt_double_times, 14);
    EXPECT_EQ(Player().energy.energy, 39);
    EXPECT_FALSE(Shown(kReward));
    EXPECT_EQ(Player().coins, 500) << "the coins did not change: add_coin 0 keeps the balance";

    // The next win that could be doubled is taken at once.
    Reply(kClaim, Claim(100, 600));
    PlaySpin(Spin({1, 1, 1}, 1, 100, 2, 38, "tok-2"));
    // The multiple is 2 and 14 doublings are left, so it is the doubled claim just before that
    // keeps the dialog shut.
    EXPECT_FALSE(Shown(kReward));
    EXPECT_EQ(Sent(kClaim), 2u);
    EXPECT_EQ(LastForm(kClaim)["rand_string"], "tok-2");
}

TEST_F(SlotSettlementTest, ASpinAnswerThatCannotBeShownWinsNothingAndFreesTheMachine) {
    struct Case {
        const char* name;
        nlohmann::json answer;
        const char* logged;
        int energyAfter;
    };
    // Takes the answer by value and replaces its whole energy object, leaving the other fields of
    // a good spin as they were.
    auto withEnergy = [](nlohmann::json a, nlohmann::json energy) {
        a["energy"] = std::move(energy);
        return a;
    };
    nlohmann::json noEnergy = Spin({1, 1, 1}, 1, 90, 1, 0);
    noEnergy.erase("energy");
    // Each case breaks one thing in an answer. Energy is still taken from a bad answer when it is
    // usable, so it falls from 19 to 13 over seven cases; the last two give no usable value and
    // leave it at 13. A missing energy is logged as -1.
    const Case cases[] = {
        {"two symbols", Spin({1, 1}, 1, 90, 1, 19), "2 symbols", 19},
        {"four symbols", Spin({1, 1, 1, 1}, 1, 90, 1, 18), "4 symbols", 18},
        {"no symbols", Spin({}, 0, 0, 0, 17), "0 symbols", 17},
        {"symbol 0", Spin({0, 3, 3}, 1, 90, 1, 16), "unknown symbol 0", 16},
        {"symbol 12", Spin({12, 1, 1}, 1, 90, 1, 15), "unknown symbol 12", 15},
        {"reward type 6", Spin({1, 1, 1}, 6, 90, 1, 14), "unknown reward type 6", 14},
        {"reward type -1", Spin({1, 1, 1}, -1, 90, 1, 13), "unknown reward type -1", 13},
        {"negative energy", withEnergy(Spin({1, 1, 1}, 1, 90, 1, 0), {{"energy", -4}}), "energy -4",
         13},
        {"no energy", noEnergy, "energy -1", 13},
    };
    EnterSlot(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::test::LogCapture log;
        OrderLog events({EventType::SLOT_REWARD});
        PlaySpin(c.answer);
        EXPECT_EQ(log.Count({"cannot be shown", c.logged}), 1u);
        EXPECT_EQ(Payline(), (std::vector<int32_t>{6, 7, 8})) << "the neutral symbols";
        // Several of these answers carry reward type 1 with multiple 1, which a good spin would
        // claim at once.
        EXPECT_EQ(Sent(kClaim), 0u);
        EXPECT_EQ(events.lines, std::vector<std::string>{"SLOT_REWARD"});
        EXPECT_FALSE(Shown(kReward));
        EXPECT_EQ(Player().energy.energy, c.energyAfter);
        EXPECT_FALSE(Panel().IsStart()) << "the spin button works again";
    }
    // And it does: the next good spin is sent and lands.
    PlaySpin(Spin({6, 6, 7}, 0, 0, 0, 12));
    EXPECT_EQ(Payline(), (std::vector<int32_t>{6, 6, 7}));
    EXPECT_EQ(Player().energy.energy, 12);
}

TEST_F(SlotSettlementTest, AnAnswerOfTheWrongShapeFreesTheSpinButtonWithoutAClaim) {
    EnterSlot(20);
    // Three ways to fail: a string where the symbol array belongs, an array where the data object
    // belongs, and text cut off in the middle of the JSON.
    for (const char* body :
         {R"({"code":0,"data":{"multiples":"3,3,3"}})", R"({"code":0,"data":[1,2,3]})",
          R"({"code":0,"data":{"multiples":[1,)"}) {
        SCOPED_TRACE(body);
        stub_->Queue(kSubmit, testsupport::StubAnswer::Json(body));
        TapSpin();
        LetReelsStop();
        ASSERT_TRUE(RunUntilIdle());
        Modules().Hide(ModuleType::AlertPanel);
        EXPECT_FALSE(Panel().IsStart());
        EXPECT_EQ(Sent(kClaim), 0u);
        EXPECT_FALSE(Shown(kReward));
    }
    PlaySpin(Spin({6, 6, 7}, 0, 0, 0, 19));
    EXPECT_EQ(Payline(), (std::vector<int32_t>{6, 6, 7}));
}

TEST_F(SlotSettlementTest, AFailedSpinFreesTheSpinButton) {
    EnterSlot(20);
    stub_->Queue(kSubmit, testsupport::StubAnswer::Json(R"({"code":5,"error":"no"})"));
    TapSpin();
    // Checked without letting the reels stop first: a refused spin has no result to land on.
    EXPECT_FALSE(Panel().IsStart());
    EXPECT_EQ(Player().energy.energy, 20) << "energy stays as last known";
    Modules().Hide(ModuleType::AlertPanel);
    PlaySpin(Spin({6, 7, 8}, 0, 0, 0, 19));
    EXPECT_EQ(Sent(kSubmit), 2u);
}

TEST_F(SlotSettlementTest, WithoutEnergyTheSpinButtonSendsNothing) {
    EnterSlot(0);
    // The raw press is followed by a short wait, so that a spin sent in spite of the empty energy
    // would be counted.
    Press(kSlot, "baseUI/spinBtnGroup/spinBtn");
    RunFor(std::chrono::milliseconds(30));
    EXPECT_EQ(Sent(kSubmit), 0u);
    EXPECT_FALSE(Panel().IsStart());
}

}  // namespace
}  // namespace client::test
