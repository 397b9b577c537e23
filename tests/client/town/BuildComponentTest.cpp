// Buildings on the headless engine: the visitors' countdown on the play clock, the reactions to
// a drag, the merge effect started again mid-way, taps, slides and the gold tip.
#include <gtest/gtest.h>

#include <string>

#include "BoardFixture.h"
#include "client/app/Main.h"
#include "engine/input/InputSystem.h"
#include "engine/time/GameClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client::boardtest {
namespace {

// Helpers for reading a building's nodes and for playing a drag through its events. No pointer is
// involved in such a drag: the dragged node stays where it is until a test moves it.
class BuildComponentTest : public BoardFixture {
  protected:
    // A path that finds nothing also reads as not shown, so a false result does not prove that the
    // node exists.
    static bool Shown(const BuildComponent& b, const char* path) {
        const engine::Node* n = b.GetNode()->Find(path);
        return n != nullptr && n->ActiveSelf();
    }
    static std::string Countdown(const BuildComponent& b) {
        return b.GetNode()
            ->Find("socialEventGroup/socialCDText")
            ->GetComponent<engine::Text>()
            ->text;
    }
    void DragStart(BuildComponent& dragged) {
        GlobalDispatcher::Instance().DispatchEvent(EventType::DRAG_START_BUILD, dragged.GetNode());
    }
    void DragOver(BuildComponent& dragged) {
        GlobalDispatcher::Instance().DispatchEvent(EventType::DRAG_OVER_BUILD, dragged.GetNode());
    }
};

TEST_F(BuildComponentTest, VisitorsCountdownRunsOnThePlayClockAndEndsTheState) {
    // Four states side by side: stolen for 65 s, robbed for 3 s, stolen with no time left, and
    // normal. The short one runs out while the long one is still counting, which shows that each
    // building keeps its own countdown.
    Enter({{.build = 1001, .status = 1, .duration = 65},
           {.build = 1002, .status = 2, .duration = 3},
           {.build = 1003, .status = 1, .duration = 0},
           {.build = 1004}},
          1004);
    BuildComponent& stolen = *BuildOn(0);
    BuildComponent& robbed = *BuildOn(1);
    EXPECT_EQ(stolen.Status(), BuildStatus::STEAL);
    EXPECT_FALSE(stolen.DragEnabled());
    EXPECT_TRUE(Shown(stolen, "socialEventGroup"));
    EXPECT_TRUE(Shown(stolen, "socialEventGroup/stealGroup"));
    EXPECT_FALSE(Shown(stolen, "socialEventGroup/robGroup"));
    EXPECT_EQ(Countdown(stolen), "01:05");
    EXPECT_TRUE(Shown(robbed, "socialEventGroup/robGroup"));
    EXPECT_FALSE(Shown(robbed, "socialEventGroup/stealGroup"));
    // A countdown that starts at 0 ends the state at its first step; a normal one shows nothing.
    for (int i : {2, 3}) {
        EXPECT_EQ(BuildOn(i)->Status(), BuildStatus::NORMAL);
        EXPECT_TRUE(BuildOn(i)->DragEnabled());
        EXPECT_FALSE(Shown(*BuildOn(i), "socialEventGroup"));
    }

    // The extra 0.02 s makes sure the tenth one-second step has been taken: 65 - 10 = 55. The
    // robbed building's 3 s ran out on the way.
    Advance(10.02);
    EXPECT_EQ(Countdown(stolen), "00:55");
    EXPECT_EQ(robbed.Status(), BuildStatus::NORMAL);
    EXPECT_TRUE(robbed.DragEnabled());
    EXPECT_FALSE(Shown(robbed, "socialEventGroup"));

    // A paused game clock holds the countdown; it goes on from where it was.
    app_->Clock().SetTimeScale(0);
    // Twenty seconds at time scale 0 must cost nothing. Had they counted, 55 would have dropped to
    // 35.
    Advance(20);
    EXPECT_EQ(Countdown(stolen), "00:55");
    EXPECT_EQ(stolen.SocialDuration(), 55);
    app_->Clock().SetTimeScale(1);
    Advance(5);
    EXPECT_EQ(Countdown(stolen), "00:50");

    // The last 50 s bring the countdown to 0, which gives back dragging and hides the group in the
    // same go.
    Advance(50);
    EXPECT_EQ(stolen.Status(), BuildStatus::NORMAL);
    EXPECT_TRUE(stolen.DragEnabled());
    EXPECT_FALSE(Shown(stolen, "socialEventGroup"));
}

TEST_F(BuildComponentTest, AHealShortensOrEndsTheState) {
    Enter({{.build = 1001, .status = 1, .duration = 300},
           {.build = 1002, .status = 2, .duration = 300}},
          1002);
    // The duration in the event is the time that remains, not an amount to take off: 20 sent to a
    // building with 300 s left shows 00:20, not 04:40.
    auto heal = [](int land, int seconds) {
        GlobalDispatcher::Instance().DispatchEvent(
            EventType::HEAL_SELF_BUILD,
            net::InteractEventData{
                .interact_type = 2, .heal_land_id = land, .event_duration = seconds});
    };
    heal(101, 20);
    EXPECT_EQ(BuildOn(0)->Status(), BuildStatus::STEAL);
    EXPECT_EQ(Countdown(*BuildOn(0)), "00:20");
    EXPECT_EQ(Countdown(*BuildOn(1)), "05:00");  // another land's heal
    // A remaining time of 0 ends the state during the dispatch; no step of the clock is needed.
    heal(102, 0);
    EXPECT_EQ(BuildOn(1)->Status(), BuildStatus::NORMAL);
    EXPECT_FALSE(Shown(*BuildOn(1), "socialEventGroup"));
    Advance(20.02);
    EXPECT_EQ(BuildOn(0)->Status(), BuildStatus::NORMAL);
}

// One drag over the six buildings of the test below. The dragged building itself is in neither
// list, because its own look during the drag is not checked there.
struct DragCase {
    const char* name;
    int dragged;              // position of the dragged building
    std::vector<int> lit;     // positions highlighted, at full opacity
    std::vector<int> dimmed;  // positions dimmed to half, never highlighted
};

class DragReactionTest : public BuildComponentTest,
                         public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragReactionTest, EqualBuildingsLightUpAndEverythingElseDims) {
    const DragCase& c = GetParam();
    // 0, 1: level 1; 2: level 1 but stolen; 3: level 2; 4, 5: normal boxes.
    Enter({{.build = 1001},
           {.build = 1001},
           {.build = 1001, .status = 1, .duration = 90},
           {.build = 1002},
           {.build = -2},
           {.build = -2}},
          1002);
    BuildComponent& dragged = *BuildOn(c.dragged);
    // Building 0 lights both 1 and 2: being stolen does not keep 2 from counting as equal. Box 4
    // lights nothing, not even 5, which has the same id -2.
    DragStart(dragged);

    EXPECT_TRUE(dragged.IsSelfDrag());
    EXPECT_EQ(dragged.GetNode()->Parent(), &Group());  // drawn above every line
    // The node has just changed its parent, so its local position has to be worked out anew for it
    // to stay on the same spot of the screen.
    EXPECT_EQ(dragged.GetNode()->WorldPosition(), Cell(c.dragged).GetNode()->WorldPosition());
    for (int i : c.lit) {
        EXPECT_TRUE(BuildOn(i)->IsHighlighted()) << i;
        EXPECT_EQ(BuildOn(i)->Alpha(), 1.0f) << i;
        // Two separate flags: IsDraging says that some building is being dragged, IsSelfDrag that
        // it is this one.
        EXPECT_TRUE(BuildOn(i)->IsDraging());
        EXPECT_FALSE(BuildOn(i)->IsSelfDrag());
    }
    for (int i : c.dimmed) {
        EXPECT_FALSE(BuildOn(i)->IsHighlighted()) << i;
        EXPECT_EQ(BuildOn(i)->Alpha(), BuildComponent::kDimmedAlpha) << i;
    }

    // The end of the drag has to reset all six, the dragged one included; a flag left behind would
    // make a building react with no drag going on.
    DragOver(dragged);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(BuildOn(i)->IsHighlighted()) << i;
        EXPECT_EQ(BuildOn(i)->Alpha(), 1.0f) << i;
        EXPECT_FALSE(BuildOn(i)->IsDraging());
        EXPECT_FALSE(BuildOn(i)->IsSelfDrag());
    }
}

// The names become part of the test names, where googletest accepts no spaces, hence ABuilding and
// not a phrase.
INSTANTIATE_TEST_SUITE_P(Buildings, DragReactionTest,
                         ::testing::Values(DragCase{"ABuilding", 0, {1, 2}, {3, 4, 5}},
                                           DragCase{"ABox", 4, {}, {0, 1, 2, 3, 5}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BuildComponentTest, ATouchedBuildingGrowsDuringADragAndShrinksWhenLeft) {
    Enter({{.build = 1001}, {.build = 1001}, {.build = 1002}}, 1002);
    BuildComponent& dragged = *BuildOn(0);
    BuildComponent& target = *BuildOn(1);
    DragStart(dragged);
    // Touching is found from the positions of the nodes, so moving the dragged node is enough. The
    // 0.3 s after it let the growth reach its full size.
    dragged.GetNode()->SetWorldPosition(target.GetNode()->WorldPosition());
    Advance(0.3);
    EXPECT_FLOAT_EQ(target.GetNode()->Scale().x, BuildComponent::kTouchedScale);
    EXPECT_FLOAT_EQ(BuildOn(2)->GetNode()->Scale().x, 1.0f);
    // Cell 10 is away from the three buildings, so the target is left without another one being
    // touched.
    dragged.GetNode()->SetWorldPosition(Cell(10).GetNode()->WorldPosition());
    Advance(0.3);
    EXPECT_FLOAT_EQ(target.GetNode()->Scale().x, 1.0f);

    // Without a drag, touching changes nothing.
    DragOver(dragged);
    dragged.GetNode()->SetWorldPosition(target.GetNode()->WorldPosition());
    Advance(0.3);
    EXPECT_FLOAT_EQ(target.GetNode()->Scale().x, 1.0f);
}

// The times that matter count from the second UpgradeLevel: no end event after 0.7 s, exactly one
// after 0.9 s.
TEST_F(BuildComponentTest, AMergeStartedAgainMidwayRestartsTheEffectAndEndsOnce) {
    Enter({{.build = 1001}}, 1001);
    BuildComponent& b = *BuildOn(0);
    test::EventLog over(GlobalDispatcher::Instance(), {EventType::COMPOSE_BUILD_OVER});

    b.UpgradeLevel();
    // The id changes at once, while the picture and the level text are checked only after the
    // effect has ended. Code that needs the level during a merge has to read the id.
    EXPECT_EQ(b.BuildID(), 1002);
    engine::Node* effect = b.ComposeEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Position(), BuildComponent::kComposePosition);
    // The building's own picture is transparent while the two halves stand in for it; the end of
    // the effect has to give back the full colour.
    EXPECT_EQ(b.BuildImage()->GetComponent<engine::Image>()->color.a, 0);
    Advance(0.3);  // the halves are apart
    EXPECT_NEAR(effect->Find("leftBuild")->Position().x, -150, 1);
    EXPECT_NEAR(effect->Find("rightBuild")->Position().x, 150, 1);

    b.UpgradeLevel();
    EXPECT_EQ(b.BuildID(), 1003);
    EXPECT_EQ(b.ComposeEffect(), effect);  // the same effect, started over from the middle
    EXPECT_EQ(effect->Find("leftBuild")->Position().x, 0);
    EXPECT_EQ(effect->Find("rightBuild")->Position().x, 0);
    // The halves show the level that is being merged, 1002, not the result 1003.
    EXPECT_EQ(effect->Find("leftBuild")->GetComponent<engine::Image>()->picture,
              "Texture/build/build_level_1002");
    Advance(0.7);  // the first run would have ended by now
    EXPECT_EQ(over.entries.size(), 0u);

    // 0.7 + 0.2 = 0.9 s after the restart the effect is over, and its event carries the building's
    // node.
    Advance(0.2);
    ASSERT_EQ(over.entries.size(), 1u);
    EXPECT_EQ(*over.entries[0].payload.As<engine::Node*>(), b.GetNode());
    EXPECT_EQ(b.ComposeEffect(), nullptr);
    EXPECT_EQ(b.BuildImage()->GetComponent<engine::Image>()->color, engine::Color{});
    EXPECT_EQ(b.BuildImage()->GetComponent<engine::Image>()->picture,
              "Texture/build/build_level_1003");
    EXPECT_EQ(b.GetNode()->Find("buildLevelGroup/levelText")->GetComponent<engine::Text>()->text,
              "3");
    // Another second shows that the run which was cut short does not send a late event of its own.
    Advance(1.0);
    EXPECT_EQ(over.entries.size(), 1u);
    EXPECT_FLOAT_EQ(b.BuildImage()->Scale().y, 1.0f);  // the appear effect has ended
    EXPECT_FALSE(Shown(b, "composeAnim"));

    // Going down a level plays no merge: the id and the level text are both right straight after
    // the call.
    b.Downgrade();
    EXPECT_EQ(b.BuildID(), 1002);
    EXPECT_EQ(b.GetNode()->Find("buildLevelGroup/levelText")->GetComponent<engine::Text>()->text,
              "2");
}

struct TapCase {
    const char* name;
    int build;
    size_t opens;  // OPEN_BUILD_BOX requests sent
};

class TapTest : public BuildComponentTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, OnlyABoxAsksToBeOpened) {
    const TapCase& c = GetParam();
    // The tapped building is on land 102, behind an empty cell, so the land in the request cannot
    // be right merely by being the first.
    Enter({{.build = 0}, {.build = c.build}}, 1003);
    // Logs every start of a request, so that a plain building is shown not to begin one, beyond
    // the stub having received none.
    test::EventLog requesting(GlobalDispatcher::Instance(), {EventType::REQUESTING});
    if (c.opens > 0)
        stub_->Queue("/game/buildrain/get",
                     testsupport::StubAnswer::Json(Answer({{"build_id", 1003}, {"land_id", 102}})));
    BuildComponent& b = *BuildOn(1);
    // On the picture's visible part, just above its foot (clear pixels let taps through).
    const engine::Vec2 at = b.GetNode()->WorldPosition() + engine::Vec2{0, 30};
    // Without this check a tap that missed would send no request either, and the two building
    // cases would pass for the wrong reason.
    ASSERT_EQ(app_->Input().Raycast(at), b.BuildImage());  // the tap lands on the building
    TapAt(at);
    ASSERT_TRUE(RunUntilIdle());
    RunFor(std::chrono::milliseconds(30));

    EXPECT_EQ(Sent("/game/buildrain/get"), c.opens);
    EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);
    if (c.opens == 0) {
        EXPECT_TRUE(requesting.entries.empty());
        EXPECT_EQ(b.BuildID(), c.build);
    } else {
        EXPECT_EQ(LastForm("/game/buildrain/get")["land_id"], 102);
        // The reference b still serves here: opening changes the id of the same component.
        EXPECT_EQ(b.BuildID(), 1003);  // the box opened into the server's building
        EXPECT_TRUE(Shown(b, "buildLevelGroup"));
    }
}

INSTANTIATE_TEST_SUITE_P(Buildings, TapTest,
                         ::testing::Values(TapCase{"Building", 1001, 0},
                                           TapCase{"TopLevel", 1030, 0},
                                           TapCase{"NormalBox", -2, 1}, TapCase{"UltraBox", -4, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BuildComponentTest, ASlideTakesAFifthOfASecondAndGoldLandShowsItsTipForTwo) {
    // The third cell is land 203, not 103, so a position cannot be worked out from the land
    // number; ChangePos has to find index 2 for it.
    Enter({{.build = 1001}, {.build = 0}, {.land = 203, .build = 0, .percent = 10}}, 1001);
    BuildComponent& b = *BuildOn(0);
    const engine::Vec2 gold = Cell(2).GetNode()->WorldPosition();
    b.ChangePos(203, gold);
    // The index and the tip belong to the new land as soon as the slide starts, before the picture
    // arrives.
    EXPECT_EQ(b.Index(), 2);
    EXPECT_TRUE(b.GoldTipShown());
    Advance(0.1);
    EXPECT_TRUE(b.IsMoving());
    // 0.1 + 0.12 = 0.22 s, just past the 0.2 s slide.
    Advance(0.12);
    EXPECT_FALSE(b.IsMoving());
    EXPECT_EQ(b.GetNode()->WorldPosition(), gold);
    // 2.12 s after ChangePos. The tip's two seconds count from the start of the slide; counted
    // from the arrival at 0.2 s, it would still be shown here.
    Advance(1.9);
    EXPECT_FALSE(b.GoldTipShown());

    b.ChangePos(102, Cell(1).GetNode()->WorldPosition());
    EXPECT_FALSE(b.GoldTipShown());
}

}  // namespace
}  // namespace client::boardtest
