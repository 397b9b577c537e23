// Visits of other mayors' towns: raids from the slot machine to home, a normal visit's
// interactions, and towns that cannot be drawn as sent.
#include <string>

#include "client/app/dialogs/PopIconUtil.h"
#include "client/app/util/FormatUtils.h"
#include "client/prefs/PrefsManager.h"
#include "client/town/BuildComponent.h"
#include "engine/ui/Image.h"
#include "tests/client/social/VisitFixture.h"
#include "tests/engine/support/LogCapture.h"

namespace client::test {

namespace {

// Plays visits to another mayor's town through the panels the player sees and checks the screen,
// the player's data and the requests sent. Raids start from a slot machine spin whose answer
// already carries the town, the target and the balance afterwards; normal visits hide the slot
// machine and open a town directly. Server answers are queued before the action that asks for
// them, and time moves through PlayFor, so the checks on countdowns and animations depend on how
// much has been played so far in the test.
class VisitTest : public VisitFixture {
  protected:
    // A spin answer that raids mayor 77's town, its target on land 103.
    static nlohmann::json RaidSpin(int type, double reward, double coinAfter, int defence = 0) {
        // Type 3 is the steal and gets symbol 9 and building status 1; another type, here the
        // rob's 5, gets symbol 11 and status 2. The status is third in its list, so it falls on
        // land 103, the target, where 1004 stands.
        const int symbol = type == 3 ? 9 : 11;
        nlohmann::json spin = Spin({symbol, symbol, symbol}, type, reward, 1, 19, "");
        const int status = type == 3 ? 1 : 2;
        spin["other_attack_info"] =
            OtherTown({1003, 1002, 1004, 0}, 1004, {0, 0, status}, 1800, 0, 103, defence);
        // The balance is given separately from the reward, so a test can tell a balance taken from
        // the server from one added up locally.
        spin["coin"] = coinAfter;
        return spin;
    }
};

// Follows one steal from end to end: a three second countdown, the automatic start of the visit,
// one tap on the target, and the return without a button.
TEST_F(VisitTest, AStealGoesFromTheSlotResultThroughTheIntermissionToTheTownAndHomeWithTheCoins) {
    EnterSlot(20);
    OrderLog events({EventType::USER_PROFILE});
    PlaySpin(RaidSpin(3, 1500, 2000));
    ASSERT_TRUE(Shown(kEvent));
    EXPECT_EQ(TextAt(kEvent, "baseUI/continueBtn/Image/cdText"), "3");
    EXPECT_EQ(TextAt(kEvent, "baseUI/desc"),
              "You get a chance to take some\nof other mayor's income!");
    // The extra 0.05 s puts this check and the next two just after a change of the number: 1.05,
    // 2.05 and 3.05 s into the countdown.
    PlayFor(1.05);
    EXPECT_EQ(TextAt(kEvent, "baseUI/continueBtn/Image/cdText"), "2");
    PlayFor(1.0);
    EXPECT_EQ(TextAt(kEvent, "baseUI/continueBtn/Image/cdText"), "1");
    PlayFor(1.0);
    EXPECT_FALSE(Shown(kEvent)) << "at 0 the visit starts";
    PlayFor(2);
    ASSERT_TRUE(Shown(kVisit));
    EXPECT_EQ(Visit().Type(), VisitType::STEAL);
    EXPECT_FALSE(Active(kVisit, "visitGroup")) << "no way home but the automatic one";
    EXPECT_TRUE(Active(kVisit, "playerInfoGroup/shieldComponent"));
    EXPECT_EQ(TextAt(kVisit, "playerInfoGroup/shieldComponent/shieldText"), "2");
    EXPECT_EQ(Visit().BuildCount(), 3);
    VisitBuildComponent* target = ViewOn(103);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->IsTargetBuild());
    EXPECT_FALSE(ViewOn(101)->IsTargetBuild());

    // Drops what the spin and the opening of the town logged, so the comparison below sees just
    // the event of the tap.
    events.lines.clear();
    target->GetNode()->Find("buildImage")->GetComponent<engine::Button>()->Click();
    // No frame is run between the click and these three checks, so the target, the balance and the
    // event must all change within the click itself.
    EXPECT_FALSE(target->IsTargetBuild()) << "the target is taken once";
    EXPECT_EQ(Player().coins, 2000) << "the server's balance after the raid";
    // The event carries the amount won, 1500, not the new balance of 2000.
    EXPECT_EQ(events.lines, std::vector<std::string>{"USER_PROFILE COIN 1500"});
    PlayFor(1.0);
    EXPECT_TRUE(Shown(kVisit)) << "two seconds before going home";
    // 3.5 s after the tap in all: the two second delay and then time for the panels to change.
    PlayFor(2.5);
    EXPECT_FALSE(Shown(kVisit)) << "home again";
    ASSERT_TRUE(Shown(kSlot)) << "back at the slot machine";
    EXPECT_FALSE(Panel().IsStart());
    Press(kSlot, "baseUI/closeBtn");
    PlayFor(1);
    EXPECT_FALSE(Shown(kSlot)) << "the slot machine closes as ever";
}

// Nobody taps the target here; the visit has to finish on its own. Both cases run in one fixture,
// so the second also shows that a finished raid leaves the next one able to start.
TEST_F(VisitTest, ARobTargetTakenByItselfAfterFiveSecondsPlaysTheBlastThenGoesHome) {
    struct Case {
        const char* name;
        int defence;
        double reward;
    };
    for (const Case c : {Case{"robbed", 0, 3000}, Case{"defended by a shield", 1, 1000}}) {
        SCOPED_TRACE(c.name);
        EnterSlot(20);
        // Reports add up over the cases, so the count is taken before the spin and compared as a
        // difference.
        const size_t defended = Reports("tm_slot_defended");
        // The balance sent is 3500 for the open town and 1500 for the shielded one.
        PlaySpin(RaidSpin(5, c.reward, 500 + c.reward, c.defence));
        ASSERT_TRUE(Shown(kEvent));
        EXPECT_EQ(TextAt(kEvent, "baseUI/desc"), "You get a chance to rob\nother mayors!");
        Press(kEvent, "baseUI/continueBtn");
        Press(kEvent, "baseUI/continueBtn");  // a second tap does not start a second visit
        PlayFor(2);
        ASSERT_TRUE(Shown(kVisit));
        EXPECT_EQ(Visit().Type(), VisitType::ROB);
        ASSERT_NE(ViewOn(103), nullptr);
        EXPECT_TRUE(ViewOn(103)->IsTargetBuild());
        double waited = 0;
        // The limit of 10 s makes a target that is never taken fail the check below instead of
        // looping forever.
        while (ViewOn(103)->IsTargetBuild() && waited < 10) {
            PlayFor(0.1);
            waited += 0.1;
        }
        EXPECT_FALSE(ViewOn(103)->IsTargetBuild()) << "taken by itself";
        // Time is measured in steps of 0.1 s, so the bound leaves two steps of slack.
        EXPECT_LE(waited, VisitBuildComponent::kTapSeconds + 0.2);
        EXPECT_TRUE(Active(kVisit, "robAnim"));
        EXPECT_EQ(Reports("tm_slot_defended") - defended, c.defence == 1 ? 1u : 0u);
        PlayFor(VisitPanel::kRobSeconds + 0.1);
        EXPECT_FALSE(Active(kVisit, "robAnim"));
        EXPECT_EQ(Player().coins, 500 + c.reward) << "a defended rob pays what the server says";
        PlayFor(VisitPanel::kHomeDelay + 1.5);
        EXPECT_FALSE(Shown(kVisit));
    }
}

// The three interactions share one town and run in order: cleaning needs the litter the first one
// leaves, and the request counts 1, 2 and 3 are running totals.
TEST_F(VisitTest, PolluteCleanAndHealEachSendOneInteractionAndRedrawTheTown) {
    EnterSlot(20);
    Modules().Hide(kSlot);
    // The second status, 2, marks the building on land 102 as robbed, with 600 to go; it is healed
    // at the end.
    OpenVisit(OtherTown({1003, 1002, 1001, 0, 0}, 1003, {0, 2}, 600));
    EXPECT_EQ(Visit().Type(), VisitType::NORMAL);
    EXPECT_TRUE(Active(kVisit, "visitGroup"));
    EXPECT_FALSE(Active(kVisit, "playerInfoGroup/shieldComponent"));
    EXPECT_EQ(TextAt(kVisit, "playerInfoGroup/nickText"), "Barnaby Cogsworth");
    EXPECT_TRUE(Interactable("visitGroup/troubleBtn"));
    EXPECT_FALSE(Interactable("visitGroup/clearBtn")) << "a clean town cannot be cleaned";
    EXPECT_EQ(RubbishShown(), 0u);

    // Pollute.
    Reply(kInteract, Trouble(0, 5));
    Press(kVisit, "visitGroup/troubleBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kInteract), 1u);
    EXPECT_EQ(LastForm(kInteract)["interact_type"], 0);
    EXPECT_EQ(LastForm(kInteract)["other_id"], kOther);
    EXPECT_GT(RubbishShown(), 0u);
    EXPECT_FALSE(Interactable("visitGroup/troubleBtn"));
    EXPECT_TRUE(Interactable("visitGroup/clearBtn")) << "polluted by someone else (id 5)";

    // Clean: the heaps go only once the broom is done.
    Reply(kInteract, Trouble(0, 0));
    Press(kVisit, "visitGroup/clearBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kInteract), 2u);
    EXPECT_EQ(LastForm(kInteract)["interact_type"], 1);
    EXPECT_TRUE(Active(kVisit, "cleanAnim"));
    // The answer has already arrived here, so heaps still on screen show that the redraw waits for
    // the animation and not for the server.
    EXPECT_GT(RubbishShown(), 0u);
    PlayFor(VisitPanel::kCleanSeconds + 0.1);
    EXPECT_FALSE(Active(kVisit, "cleanAnim"));
    EXPECT_EQ(RubbishShown(), 0u);

    // Heal the robbed building on land 102: one request, its land sent, the recovery ended.
    VisitBuildComponent* robbed = ViewOn(102);
    ASSERT_NE(robbed, nullptr);
    EXPECT_EQ(robbed->Status(), 2);
    EXPECT_TRUE(robbed->GetNode()->Find("socialEventGroup")->ActiveSelf());
    Reply(kInteract, Trouble(0, 0, 0));
    robbed->OnClickBuild();
    robbed->OnClickBuild();  // waiting for the answer: not sent again
    ASSERT_TRUE(RunUntilIdle());
    // The third request is the single heal: two taps before the answer add one to the pollute and
    // the clean.
    EXPECT_EQ(Sent(kInteract), 3u);
    EXPECT_EQ(LastForm(kInteract)["interact_type"], 2);
    EXPECT_EQ(LastForm(kInteract)["land_id"], 102);
    EXPECT_EQ(robbed->Status(), 0);
    EXPECT_FALSE(robbed->GetNode()->Find("socialEventGroup")->ActiveSelf());
    robbed->OnClickBuild();  // healthy now: nothing to heal
    EXPECT_EQ(Sent(kInteract), 3u);

    Press(kVisit, "visitGroup/closeBtn");
    PlayFor(2);
    EXPECT_FALSE(Shown(kVisit));
}

// Covers two forms of refusal, since a building left waiting for its answer would ignore later
// taps.
TEST_F(VisitTest, ARefusedInteractionShowsTheServersMessageAndARefusedHealFreesTheBuilding) {
    EnterSlot(20);
    Modules().Hide(kSlot);
    // The player gets the same id as the town's polluter, 4242, which must be set before the town
    // opens and its buttons are drawn.
    PrefsManager::Instance().SetUserId(4242);
    OpenVisit(OtherTown({1003, 1002}, 1003, {0, 1}, 600, 4242));
    EXPECT_GT(RubbishShown(), 0u);
    EXPECT_FALSE(Interactable("visitGroup/troubleBtn"));
    EXPECT_FALSE(Interactable("visitGroup/clearBtn")) << "one's own litter cannot be cleaned";

    VisitBuildComponent* stolen = ViewOn(102);
    ASSERT_NE(stolen, nullptr);
    Reply(kInteract, Trouble(1, 4242, 0, "Enough for today, Mayor."));
    stolen->OnClickBuild();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Shown(ModuleType::AlertPanel));
    EXPECT_FALSE(stolen->ClickSelf()) << "free for another tap";
    EXPECT_EQ(stolen->Status(), 1) << "still recovering";
    Modules().Hide(ModuleType::AlertPanel);

    // This refusal is a raw answer with a failing code at the top level and no data, unlike the
    // one built by Trouble above, so it tests freeing the building on that path as well.
    stub_->Queue(kInteract, testsupport::StubAnswer::Json(R"({"code":1,"error":"No."})"));
    stolen->OnClickBuild();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(stolen->ClickSelf()) << "a refused command frees it too";
}

// Bad data must cost no more than the cells it touches, and each fault must be logged once; a town
// without cells is turned away altogether.
TEST_F(VisitTest, AVisitedTownIsReadOnlyAndAMalformedOneIsDrawnSafely) {
    EnterSlot(20);
    Modules().Hide(kSlot);
    nlohmann::json town = OtherTown({1003, 424242, 1002, 0}, 1003);
    // Removing the last of twenty cells leaves 19, yet the panel must still hold twenty, as
    // checked below.
    town["map_info"]["build_info"].erase(19);  // 19 cells
    // Has to exist before the town opens to catch its messages; it stays in use for the empty town
    // at the end.
    engine::test::LogCapture log;
    OpenVisit(town);
    EXPECT_EQ(log.Count({"19 cells"}), 1u);
    EXPECT_EQ(log.Count({"unknown building 424242"}), 1u);
    // Of the four values listed, 1003 and 1002 are drawn; 424242 is unknown and 0 is an empty
    // cell.
    EXPECT_EQ(Visit().BuildCount(), 2) << "the unknown building's cell is left empty";
    ASSERT_EQ(Visit().CellCount(), 20u);
    for (size_t i = 0; i < Visit().CellCount(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(Visit().Cell(i), nullptr);
        EXPECT_FALSE(Visit().Cell(i)->IsSelf());
        EXPECT_FALSE(Visit().Cell(i)->LockButtonShown());
    }
    // Nothing of the visited town can be dragged: its views carry no drag handler.
    for (size_t i = 0; i < static_cast<size_t>(Visit().BuildCount()); ++i)
        EXPECT_EQ(Visit().Build(i)->GetNode()->GetComponent<BuildComponent>(), nullptr);

    // A town with no cells at all is not shown; the player is brought home.
    nlohmann::json empty = OtherTown({}, 0);
    // Replaces the list because OtherTown fills it up to twenty cells even when given none.
    empty["map_info"]["build_info"] = nlohmann::json::array();
    Reply(kVisitPath, {{"other_attack_info", empty}});
    Http().ReqVisitOtherPlayerScene(kOther);
    ASSERT_TRUE(RunUntilIdle());
    PlayFor(2);
    EXPECT_FALSE(Shown(kVisit));
    EXPECT_EQ(log.Count({"no cells"}), 1u);
}

// A friendship of -7 is past the first step, 5, but short of the second, 10, so one face turns
// angry and the other two stay normal.
TEST_F(VisitTest, FacesFollowTheFriendshipSteps) {
    EnterSlot(20);
    Modules().Hide(kSlot);
    // Set before the visit opens, so the faces are drawn with these steps.
    Http().UserData()->app_config.gameConstParamsConfig.FRIENDSHIP_LVL = {{5}, {10}, {20}};
    OpenVisit(OtherTown({1003}, 1003));  // friendship -7
    auto face = [&](int i) {
        return Widget(kVisit, "playerInfoGroup/emojiGroup/emoji" + std::to_string(i))
            ->GetComponent<engine::Image>()
            ->picture;
    };
    EXPECT_EQ(face(0), "Texture/emojiAngry");
    EXPECT_EQ(face(1), "Texture/emojiNormal");
    EXPECT_EQ(face(2), "Texture/emojiNormal");
}

}  // namespace

}  // namespace client::test
