// The task panel against the stub server, opened from the real main screen: the two lists and
// their rows, collecting a daily and a main task with the server's reward, a collected task not
// collectable again, lists and rewards the game cannot use, and the task mark the ping sets.
#include <gtest/gtest.h>

#include "client/rewards/MainTaskItem.h"
#include "client/rewards/TaskItem.h"
#include "client/rewards/TaskPanel.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "tests/client/landmark/LandmarkFixture.h"
#include "tests/client/town/TownFixture.h"

namespace client::landmarktest {
namespace {

// Opens the task panel through the main screen's task button and checks what it does with the stub
// server's answers. A test gives the stub its reply first, then presses, then runs until idle,
// because the press itself sends the request. A claim is followed from the form sent, through the
// player's profile, to the nodes of the row. Lists the panel shows are also read back from the
// shared Http() object, where a claim changes the stored task.
constexpr ModuleType kTasks = ModuleType::TaskPanel;

// Builds one task entry in the shape of the server's list. The `enable` value picks the row's
// state: 0 is still in progress, 1 shows the collect button, 2 shows the collected marks. The
// daily list takes type 1 and the main list type 2.
nlohmann::json Task(int id, int type, int enable, double coin, int energy, const char* kind,
                    int progress = 1, int goal = 5, int locked = 0) {
    return {{"mission_id", id},
            {"mission_type", type},
            {"enable", enable},
            {"reward_coin", coin},
            {"reward_energy", energy},
            {"max_progress", goal},
            {"current_progress", progress},
            {"is_lock", locked},
            {"title", std::string("Task ") + std::to_string(id)},
            {"mission", kind}};
}

class TaskPanelTest : public LandmarkFixture {
  protected:
    void SetUp() override {
        LandmarkFixture::SetUp();
        // Entering the town comes first because Open presses a button of the main screen. The
        // later sums rest on the player starting with 500 coins and 10 energy.
        EnterWith({{.build = 1001}, {.build = 0}}, 1002, nlohmann::json::array());
    }
    // Taps the main screen's task button and answers the list with `daily` and `main`.
    void Open(const nlohmann::json& daily, const nlohmann::json& main) {
        // The reply has to be in place before the press, which sends the list request.
        Reply("/mission/list/v2", {{"mission_day_data", daily}, {"mission_main_data", main}});
        Panel()->OnClickBtn("taskBtn");
        ASSERT_TRUE(RunUntilIdle());
        Frame();
        ASSERT_TRUE(Shown(kTasks));
    }
    // Dereferences without a check, so it is meant for use once Open has shown the panel.
    TaskPanel& Tasks() { return *Module<TaskPanel>(kTasks); }
    // The daily row showing entry `i`.
    TaskItem* DailyRow(int i) {
        // An entry without a node gives null, so a caller that is not sure of the row must test
        // the result before using it.
        engine::Node* n = Tasks().DailyList()->ItemNode(i);
        return n != nullptr ? n->GetComponent<TaskItem>() : nullptr;
    }
    static std::string Text(engine::Node* row, std::string_view path) {
        engine::Node* n = row->Find(path);
        return n != nullptr ? n->GetComponent<engine::Text>()->text : "<none>";
    }
    // A missing node counts as off. Only the node's own flag is read, so a hidden parent does not
    // change the answer.
    static bool On(engine::Node* row, std::string_view path) {
        engine::Node* n = row->Find(path);
        return n != nullptr && n->ActiveSelf();
    }
};

TEST_F(TaskPanelTest, TheListsShowEachTasksNameProgressRewardIconAndState) {
    // One daily task for each state: 11 can be collected, 12 is in progress and 13 is already
    // collected.
    Open(nlohmann::json::array({Task(11, 1, 1, 250, 0, "Merge", 5, 5),
                                Task(12, 1, 0, 0, 3, "PlaySlots", 2, 8),
                                Task(13, 1, 2, 100, 0, "Watch", 3, 3)}),
         nlohmann::json::array({Task(21, 2, 0, 5000, 0, "BuildingLevel", 4, 10),
                                Task(22, 2, 1, 0, 20, "GiftRain", 0, 3, /*locked=*/1)}));
    EXPECT_EQ(LastForm("/mission/list/v2")["user_id"].is_number(), true);
    EXPECT_EQ(Tasks().DailyList()->Count(), 3);
    struct Row {
        int index;
        const char* reward;
        const char* icon;
        const char* progress;
        float fill;
        bool button;
        bool collected;
    };
    // The fill is progress divided by goal, so 2 of 8 gives 0.25. The icon follows the kind of
    // reward: task 12 pays no coins but 3 energy, hence the power picture.
    const Row rows[] = {{0, "+250", "Texture/coinImg", "5/5", 1.0f, true, false},
                        {1, "+3", "Texture/powerImg", "2/8", 0.25f, false, false},
                        {2, "+100", "Texture/coinImg", "3/3", 1.0f, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        TaskItem* row = DailyRow(r.index);
        // Fatal on null, because the row is dereferenced next.
        ASSERT_NE(row, nullptr);
        engine::Node* n = row->GetNode();
        // The ids run 11, 12, 13 in list order, so the index gives the title: row 2 must read
        // "Task 13".
        EXPECT_EQ(Text(n, "nameText"), "Task " + std::to_string(11 + r.index));
        EXPECT_EQ(Text(n, "rewardText"), r.reward);
        EXPECT_EQ(n->Find("rewardText/rewardIcon")->GetComponent<engine::Image>()->picture, r.icon);
        EXPECT_EQ(Text(n, "processText"), r.progress);
        EXPECT_FLOAT_EQ(n->Find("processImg")->GetComponent<engine::Image>()->fillAmount, r.fill);
        EXPECT_EQ(On(n, "getRewardBtn"), r.button);
        EXPECT_EQ(On(n, "gettedImg1"), r.collected);
        EXPECT_EQ(On(n, "gettedImg2"), r.collected);
    }
    // The picture's name is built from the task's `mission` string, here "PlaySlots".
    EXPECT_EQ(DailyRow(1)->GetNode()->Find("taskIcon")->GetComponent<engine::Image>()->picture,
              "Texture/TaskIcon_PlaySlots");

    // The main list: the current task, and the next one locked, with no collect button though
    // its reward is said to be waiting.
    engine::Node* current = Tasks().MainRow(0)->GetNode();
    engine::Node* next = Tasks().MainRow(1)->GetNode();
    EXPECT_EQ(Text(current, "nameText"), "Task 21");
    EXPECT_FALSE(On(current, "taskLocked"));
    EXPECT_TRUE(On(next, "taskLocked"));
    EXPECT_EQ(Text(next, "nameText"), "");
    EXPECT_EQ(Text(next, "processText"), "");
    EXPECT_FALSE(On(next, "getRewardBtn"));
    EXPECT_FALSE(On(next, "taskIcon"));
    EXPECT_FALSE(On(next, "processBg"));
    // With a current and a next task in the list, neither notice applies.
    EXPECT_FALSE(Widget(kTasks, "baseUI/allCompleteText")->ActiveSelf());
    EXPECT_FALSE(Widget(kTasks, "baseUI/noNextTaskText")->ActiveSelf());
}

TEST_F(TaskPanelTest, ALongTitleIsDrawnSmallerSoItEndsBeforeTheReward) {
    nlohmann::json shortOne = Task(11, 1, 0, 250, 0, "Merge");
    nlohmann::json longOne = Task(12, 1, 0, 48800, 0, "PlaySlots");
    // Only this title is replaced. The other row keeps the short "Task 11" as the measure of the
    // normal font size.
    longOne["title"] = "Spin the slot machine 10 times";
    Open(nlohmann::json::array({shortOne, longOne}), nlohmann::json::array());
    const auto title = [&](int i) {
        return DailyRow(i)->GetNode()->Find("nameText")->GetComponent<engine::Text>();
    };
    // The title node's own width is the room its text may fill; the half unit added below allows
    // for rounding.
    const float room = title(1)->GetNode()->Size().x;
    EXPECT_LE(title(1)->PreferredWidth(), room + 0.5f);
    EXPECT_LT(title(1)->fontSize, title(0)->fontSize) << "the short title keeps its size";
    // In the row, the title's room ends before the reward's coin begins.
    const engine::Node* name = title(1)->GetNode();
    const engine::Node* reward = DailyRow(1)->GetNode()->Find("rewardText");
    const engine::Node* icon = reward->Find("rewardIcon");
    // Positions are taken as centres, so half the width leads to an edge. The icon is a child of
    // the reward text, so its position is added to its parent's, and its own scale narrows its
    // width.
    const float titleRight = name->Position().x + room / 2;
    const float iconLeft =
        reward->Position().x + icon->Position().x - icon->Size().x * icon->Scale().x / 2;
    EXPECT_LT(titleRight, iconLeft);
}

TEST_F(TaskPanelTest, MainListsOfOneAndNoneSayWhatIsLeft) {
    // A single main task is the last one: the notice about no next task appears and the second row
    // is hidden.
    Open(nlohmann::json::array(), nlohmann::json::array({Task(21, 2, 0, 10, 0, "Merge")}));
    EXPECT_TRUE(Widget(kTasks, "baseUI/noNextTaskText")->ActiveSelf());
    EXPECT_FALSE(Widget(kTasks, "baseUI/allCompleteText")->ActiveSelf());
    EXPECT_FALSE(Tasks().MainRow(1)->GetNode()->ActiveSelf());
    Press(kTasks, "baseUI/closeBtn");
    Advance(0.5);
    // An empty main list swaps the notices, since now there is no current task either.
    Open(nlohmann::json::array(), nlohmann::json::array());
    EXPECT_TRUE(Widget(kTasks, "baseUI/allCompleteText")->ActiveSelf());
    EXPECT_FALSE(Widget(kTasks, "baseUI/noNextTaskText")->ActiveSelf());
}

TEST_F(TaskPanelTest, ACollectedDailyTaskPaysTheServersCoinsOnceAndIsNotCollectableAgain) {
    Open(nlohmann::json::array({Task(11, 1, 1, 250, 0, "Merge", 5, 5)}), nlohmann::json::array());
    // Created after Open, so the log holds the claim's events alone. The profile must be updated
    // before TASK_REWARD goes out, so that listeners to the second event find the new balance.
    test::OrderLog log({EventType::USER_PROFILE, EventType::TASK_REWARD});
    // The amount differs from the listed 250 on purpose, so that the balance shows which of the
    // two was paid: 500 + 300 = 800.
    Reply("/mission/reward/v2",
          {{"reward_coin", 300}, {"mission_main_data", nlohmann::json::array()}});
    engine::Node* row = DailyRow(0)->GetNode();
    Press(row->Find("getRewardBtn"));
    Press(row->Find("getRewardBtn"));  // while the first is in flight
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent("/mission/reward/v2"), 1u);
    EXPECT_EQ(LastForm("/mission/reward/v2")["mission_id"], 11);
    EXPECT_EQ(LastForm("/mission/reward/v2")["mission_type"], 1);
    EXPECT_EQ(Http().UserData()->profile.coins, 800) << "the server's 300, not the listed 250";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"USER_PROFILE COIN 300", "TASK_REWARD"}));
    // The reply carries no daily list, so the client itself moves the stored task from 1 to 2.
    EXPECT_EQ(Http().DailyTaskList[0].enable, 2);
    EXPECT_FALSE(On(row, "getRewardBtn"));
    EXPECT_TRUE(On(row, "gettedImg1"));

    // Asked again (a stale row, a second tap): nothing is sent.
    net::TaskModel stale = Http().DailyTaskList[0];
    // The copy claims to be collectable while the stored task still says 2. The request must
    // therefore be refused by the stored state, not by the model passed in.
    stale.enable = 1;
    Http().ReqTaskReward(stale);
    // Gives a wrongly sent request time to reach the stub before the count is read.
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(Sent("/mission/reward/v2"), 1u);
    EXPECT_EQ(Http().UserData()->profile.coins, 800);
}

TEST_F(TaskPanelTest, AFailedClaimLeavesTheRowAsItWasAndItsButtonWorksAgain) {
    Open(nlohmann::json::array({Task(11, 1, 1, 250, 0, "Merge", 5, 5)}), nlohmann::json::array());
    // The refusal is a code inside an ordinary JSON answer, not a failed connection.
    stub_->Queue("/mission/reward/v2", StubAnswer::Json(R"({"code":2001,"error":"Not yet."})"));
    engine::Node* row = DailyRow(0)->GetNode();
    Press(row->Find("getRewardBtn"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(On(row, "getRewardBtn"));
    // The pending flag has to be cleared on failure as well, or the row would go on ignoring
    // presses.
    EXPECT_FALSE(DailyRow(0)->ClaimPending());
    Modules().Hide(ModuleType::AlertPanel);
    // This answer leaves out the main list, and the claim must still succeed without it.
    Reply("/mission/reward/v2", {{"reward_coin", 250}});
    Press(row->Find("getRewardBtn"));
    ASSERT_TRUE(RunUntilIdle());
    // Two in all: the refused claim and the accepted one.
    EXPECT_EQ(Sent("/mission/reward/v2"), 2u);
    EXPECT_TRUE(On(row, "gettedImg1"));
}

TEST_F(TaskPanelTest, ACollectedMainTaskSlidesOutAndTheNextMovesUp) {
    Open(nlohmann::json::array(),
         nlohmann::json::array({Task(21, 2, 1, 0, 20, "BuildingLevel", 10, 10),
                                Task(22, 2, 0, 0, 30, "Merge", 0, 50, 1)}));
    // The answer to a main claim brings the whole new main list: task 22 is now unlocked at 3 of
    // 50, and task 23 follows as the locked one.
    Reply("/mission/reward/v2",
          {{"energy", {{"energy", 30}, {"max_energy", 30}, {"cd", -1}}},
           {"mission_main_data",
            nlohmann::json::array({Task(22, 2, 0, 0, 30, "Merge", 3, 50),
                                   Task(23, 2, 0, 9000, 0, "UseEnergy", 0, 40, 1)})}});
    Press(Tasks().MainRow(0)->GetNode()->Find("getRewardBtn"));
    ASSERT_TRUE(RunUntilIdle());
    // The energy in the reply is the new total, not an amount to add: 10 becomes 30, not 40.
    EXPECT_EQ(Http().UserData()->profile.energy.energy, 30) << "no coins: the energy applies";
    // Lets the slide finish, because the positions below are compared with their exact resting
    // values.
    Advance(1);
    // The rows are looked up again after the slide, so the checks hold whichever node ends up in
    // which place.
    engine::Node* top = Tasks().MainRow(0)->GetNode();
    engine::Node* below = Tasks().MainRow(1)->GetNode();
    EXPECT_EQ(Text(top, "nameText"), "Task 22");
    EXPECT_FALSE(On(top, "taskLocked"));
    EXPECT_FLOAT_EQ(top->Position().y, 0.0f);
    EXPECT_TRUE(On(below, "taskLocked"));
    // The second row rests one row step under the first, and down is negative y.
    EXPECT_EQ(below->Position(), (engine::Vec2{0, -TaskPanel::kRowStep}));
    EXPECT_FALSE(Widget(kTasks, "baseUI/noNextTaskText")->ActiveSelf());
}

TEST_F(TaskPanelTest, ATaskRewardWithBothCoinsAndEnergyAppliesOnlyTheCoins) {
    // With the list empty, the claimed task is not in it. Such a claim is still sent; the refusal
    // seen for a collected task needs a stored entry.
    Http().DailyTaskList = {};
    Reply("/mission/reward/v2",
          {{"reward_coin", 40}, {"energy", {{"energy", 25}, {"max_energy", 30}, {"cd", -1}}}});
    net::TaskModel task;
    task.mission_id = 5;
    task.mission_type = 1;
    task.enable = 1;
    Http().ReqTaskReward(task);
    ASSERT_TRUE(RunUntilIdle());
    // 500 + 40 = 540, while the energy stays at 10 although the reply says 25.
    EXPECT_EQ(Http().UserData()->profile.coins, 540);
    EXPECT_EQ(Http().UserData()->profile.energy.energy, 10);
}

TEST_F(TaskPanelTest, TasksTheGameCannotUseAreDroppedOrShownSafely) {
    // Tasks 12 and 13 carry types that do not belong in the daily list. Tasks 11, with negative
    // rewards, and 14, with an unknown kind, are kept.
    Open(nlohmann::json::array({Task(11, 1, 1, -50, -2, "Merge"), Task(12, 7, 1, 10, 0, "Merge"),
                                Task(13, 2, 1, 10, 0, "Merge"), Task(14, 1, 0, 10, 0, "Dance")}),
         nlohmann::json::array());
    ASSERT_EQ(Http().DailyTaskList.size(), 2u) << "tasks of another list are dropped";
    EXPECT_EQ(Tasks().DailyList()->Count(), 2);
    // Neither negative amount is printed, which leaves the bare plus sign.
    EXPECT_EQ(Text(DailyRow(0)->GetNode(), "rewardText"), "+");
    // Row 1 is task 14: the dropped entries leave no gap in the list.
    EXPECT_EQ(DailyRow(1)->GetNode()->Find("taskIcon")->GetComponent<engine::Image>()->picture,
              "Texture/TaskIcon_CompleteAllDailyTasks")
        << "an unknown kind gets the general icon";
    // A claim answered with a negative reward pays nothing and takes nothing.
    Reply("/mission/reward/v2", {{"reward_coin", -100}, {"energy", {{"energy", -5}}}});
    Press(DailyRow(0)->GetNode()->Find("getRewardBtn"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Http().UserData()->profile.coins, 500);
    EXPECT_EQ(Http().UserData()->profile.energy.energy, 10);
    // The claim itself counts as accepted, so the row is marked collected even though nothing was
    // paid.
    EXPECT_TRUE(On(DailyRow(0)->GetNode(), "gettedImg1"));
}

TEST_F(TaskPanelTest, APingWithATaskWaitingMarksTheTaskButton) {
    engine::Node* mark = PanelNode().Find("rightBtnGroup/taskBtn/Image");
    EXPECT_FALSE(mark->ActiveSelf());
    // The coins equal the present balance, so the mission status is the part of the answer that
    // matters here.
    Reply("/game/ping", {{"coin", 500}, {"mission_status", 1}});
    // This request is what sends the ping.
    Town().ReqBuildProductCoin();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(mark->ActiveSelf());
    // A status of 0 must take the mark away again, not merely leave it unset.
    Reply("/game/ping", {{"coin", 500}, {"mission_status", 0}});
    Town().ReqBuildProductCoin();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(mark->ActiveSelf());
}

TEST_F(TaskPanelTest, AFailedListKeepsThePanelClosed) {
    stub_->Queue("/mission/list/v2", StubAnswer::Json(R"({"code":2001,"error":"Busy."})"));
    // Pressed directly and not through Open, which insists that the panel appears.
    Panel()->OnClickBtn("taskBtn");
    ASSERT_TRUE(RunUntilIdle());
    Frame();
    EXPECT_FALSE(Shown(kTasks));
}

}  // namespace
}  // namespace client::landmarktest
