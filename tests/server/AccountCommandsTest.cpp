// The account commands over HTTP: gender, the daily login reward cycle, tasks with progress from
// the player's own actions, and the count of watched videos.

#include <gtest/gtest.h>

#include "server/ServerSettings.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"
#include "server/support/TestServer.h"

namespace servertest {
namespace {

using net::CmdEnum;
using server::ErrorCode;

// Sends account commands from a test client to a test server and compares the replies with the
// player state the server has stored. Each test begins with a fresh guest login, and the helpers
// wrap one command each, except MergeOnce, which plays a whole merge. Tests use server.Edit to
// write state directly where playing up to it would take long, and move the server's clock to
// reach another day.
class ServerAccountTest : public ::testing::Test {
  protected:
    // Must be declared before the client, which is built from it: members are constructed in this
    // order and destroyed in reverse.
    TestServer server;
    TestClient player{server};

    void SetUp() override { player.LoginAsGuest("account-device"); }

    net::UserData Profile() { return player.Get<net::UserProfile>(CmdEnum::PROFILE).data; }
    net::LoginRewardData TakeLoginReward(int32_t isDouble) {
        net::LoginRewardForm f;
        f.is_double = isDouble;
        const auto r = player.Post<net::LoginReceiveReward>(CmdEnum::LOGIN_REWARD, f);
        // A code of 0 only means that the command was handled. Whether the reward was paid is in
        // the success field: 1 when paid, 2 when it was already received today.
        EXPECT_EQ(r.code, 0) << r.error;
        return r.data;
    }
    net::TaskData Tasks() {
        return player.Post<net::Task>(CmdEnum::TASK_LIST, net::SendForm{}).data;
    }
    // Returns the whole reply, not just its data, so that tests can check the code of a refused
    // claim.
    net::TaskReward Claim(const net::TaskModel& t) {
        net::TaskRewardForm f;
        f.mission_id = t.mission_id;
        f.mission_type = t.mission_type;
        return player.Post<net::TaskReward>(CmdEnum::TASK_REWARD, f);
    }
    void MergeOnce() {
        const int32_t id = Game().BuildingOfLevel(1).id;
        // Writes two level-1 buildings into the first two cells, over whatever was there, so a
        // merge is possible however often this is called.
        server.Edit(player.UserId(), [&](server::PlayerState& p) {
            p.cells[0].build_id = id;
            p.cells[1].build_id = id;
        });
        // The merge names land ids, not cell positions, so they are read from the town's reply.
        // Asking after the edit also makes the reply contain the two new buildings.
        const auto town =
            player.Post<net::Config>(CmdEnum::GAME_INIT, net::ContinueBuildBoxForm{{}, 1});
        net::ComposeBuildForm f;
        f.map_id = 1;
        f.from_land_id = town.data.map_info.build_info[0].land_id;
        f.to_land_id = town.data.map_info.build_info[1].land_id;
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
        // function returning void.
        ASSERT_EQ(player.Code(CmdEnum::COMPOSE_BUILD, f), 0);
    }
};

TEST_F(ServerAccountTest, GenderIsOneOrTwo) {
    // The columns are the gender sent, the success flag and the gender stored afterwards. The
    // order matters: the second case stores 1, and the refused 0 and 3 must leave that 1 in place.
    for (const auto& [gender, success, stored] : std::vector<std::tuple<int32_t, int32_t, int32_t>>{
             {2, 1, 2}, {1, 1, 1}, {0, 0, 1}, {3, 0, 1}}) {
        net::SelectGenderForm f;
        f.gender = gender;
        EXPECT_EQ(player.Post<net::SelectGender>(CmdEnum::SELECT_GENDER, f).data.success, success)
            << gender;
        EXPECT_EQ(Profile().profile.gender, stored) << gender;
    }
}

TEST_F(ServerAccountTest, TheLoginRewardIsPaidOnceADayAndWalksItsCycle) {
    const auto& cycle = TestTuning().login_cycle;
    // The loop below reads entries 1 to 6, so a shorter cycle would be read past its end.
    ASSERT_GE(cycle.size(), 7u);
    net::UserData profile = Profile();
    EXPECT_EQ(profile.login_reward.is_login_reward, 1);
    EXPECT_EQ(profile.login_reward.login_reward_type, cycle[0].type);
    EXPECT_EQ(profile.tomorrow_login_reward.login_reward_type, cycle[1].type);

    // Read before the claim, so the stored balance can be checked against exactly the amount in
    // the reply.
    const double coins = server.Load(player.UserId()).coins;
    net::LoginRewardData day = TakeLoginReward(1);
    EXPECT_EQ(day.success, 1);
    EXPECT_EQ(day.coins, profile.login_reward.login_reward * 2) << "coins doubled by video";
    EXPECT_EQ(server.Load(player.UserId()).coins, coins + day.coins);
    EXPECT_EQ(TakeLoginReward(0).success, 2) << "already received today";
    EXPECT_EQ(Profile().login_reward.is_login_reward, 0);
    // Claiming today's reward must not move the preview: tomorrow is still the second entry.
    EXPECT_EQ(Profile().tomorrow_login_reward.login_reward_type, cycle[1].type);

    // Through the week: energy, a building box, a landmark.
    bool sawBox = false, sawLandmark = false;
    for (size_t i = 1; i < 7; ++i) {
        // 86400 seconds are one day, which opens the next reward.
        server.Clock().Advance(86400);
        profile = Profile();
        ASSERT_EQ(profile.login_reward.is_login_reward, 1) << i;
        // The reply gives the new total, not the gain, so the old total is needed: 50 energy and a
        // doubled reward of 10 would have to give 70.
        const int32_t energy = server.Load(player.UserId()).energy;
        day = TakeLoginReward(1);
        ASSERT_EQ(day.success, 1) << i;
        switch (profile.login_reward.login_reward_type) {
            case 2:
                EXPECT_EQ(day.power.energy, energy + 2 * static_cast<int32_t>(cycle[i].value));
                break;
            case 3:
                ASSERT_EQ(day.build_box.size(), 1u);
                EXPECT_EQ(day.build_box[0].build_id, server::cell::kUltraBox);
                sawBox = true;
                break;
            case 4:
                // For a landmark, login_reward holds the landmark's id instead of an amount.
                EXPECT_EQ(day.land_mark_info.id,
                          static_cast<int32_t>(profile.login_reward.login_reward));
                sawLandmark = true;
                break;
            default:
                EXPECT_GT(day.coins, 0);
        }
    }
    // The switch only checks the types it meets, so without these flags a cycle with no box or
    // landmark would pass unnoticed.
    EXPECT_TRUE(sawBox);
    EXPECT_TRUE(sawLandmark);
    // One claim before the loop and six in it; the refused second claim on the first day is not
    // counted.
    EXPECT_EQ(server.Load(player.UserId()).login_days, 7);
}

TEST_F(ServerAccountTest, TasksCountThePlayersActionsAndPayOnce) {
    net::TaskData tasks = Tasks();
    ASSERT_EQ(tasks.mission_day_data.size(), TestTuning().daily_tasks.size());
    ASSERT_EQ(tasks.mission_main_data.size(), 2u);
    EXPECT_EQ(tasks.mission_main_data[0].is_lock, 0);
    EXPECT_EQ(tasks.mission_main_data[1].is_lock, 1);

    const auto merge = std::find_if(tasks.mission_day_data.begin(), tasks.mission_day_data.end(),
                                    [](const net::TaskModel& t) { return t.mission == "Merge"; });
    ASSERT_NE(merge, tasks.mission_day_data.end());
    EXPECT_EQ(Claim(*merge).code, Code(ErrorCode::NothingToClaim)) << "not done yet";
    // Each merge adds one step, so max_progress merges complete the task.
    for (int i = 0; i < merge->max_progress; ++i) MergeOnce();
    // The reply to an ordinary coin request also reports, through mission_status, that a task can
    // now be claimed.
    EXPECT_EQ(player.Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{})
                  .data.mission_status,
              1);

    // Assigning the new list makes the iterator merge invalid, so the task is looked up again.
    // done refers into this list, which must not be replaced while done is in use.
    tasks = Tasks();
    const net::TaskModel& done =
        *std::find_if(tasks.mission_day_data.begin(), tasks.mission_day_data.end(),
                      [](const net::TaskModel& t) { return t.mission == "Merge"; });
    EXPECT_EQ(done.current_progress, done.max_progress);
    EXPECT_EQ(done.enable, 1);
    const double coins = server.Load(player.UserId()).coins;
    const auto paid = Claim(done);
    ASSERT_EQ(paid.code, 0) << paid.error;
    EXPECT_EQ(paid.data.reward_coin, done.reward_coin);
    EXPECT_EQ(server.Load(player.UserId()).coins, coins + done.reward_coin);
    // A daily task stays in the list after it is paid, so a second claim is refused as used. A
    // passed main step gets NothingToClaim instead, further down.
    EXPECT_EQ(Claim(done).code, Code(ErrorCode::ClaimUsed));

    // The main chain moves on when its step is claimed (the merges reached level 2; step one asks
    // for level 3).
    server.Edit(player.UserId(), [](server::PlayerState& p) {
        // Both fields are set together so that the highest level and the highest building agree.
        p.max_level = 3;
        p.max_build_id = Game().BuildingOfLevel(3).id;
    });
    const net::TaskModel step = Tasks().mission_main_data[0];
    ASSERT_EQ(step.enable, 1);
    const auto next = Claim(step);
    ASSERT_EQ(next.code, 0) << next.error;
    ASSERT_FALSE(next.data.mission_main_data.empty());
    // The reply to the claim already carries the following step, in first place and unlocked.
    EXPECT_NE(next.data.mission_main_data[0].mission_id, step.mission_id);
    EXPECT_EQ(next.data.mission_main_data[0].is_lock, 0);
    EXPECT_EQ(Claim(step).code, Code(ErrorCode::NothingToClaim))
        << "a passed step is no longer open";

    // The next day the daily tasks start again.
    server.Clock().Advance(86400);
    // The Merge task was paid the day before, so this fails if its paid state is carried into the
    // new day.
    for (const net::TaskModel& t : Tasks().mission_day_data) EXPECT_NE(t.enable, 2);
}

TEST_F(ServerAccountTest, WatchedVideosCountForTheVideoTask) {
    // The command takes no form; each successful call counts as one watched video.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(player.Get<net::Data>(CmdEnum::TASK_AD_TIME).code, 0);
    const net::TaskData tasks = Tasks();
    const auto watch = std::find_if(tasks.mission_day_data.begin(), tasks.mission_day_data.end(),
                                    [](const net::TaskModel& t) { return t.mission == "Watch"; });
    // Must stop the test when the task is missing, since the next line reads through the iterator.
    ASSERT_NE(watch, tasks.mission_day_data.end());
    EXPECT_EQ(watch->current_progress, 2);
}

}  // namespace
}  // namespace servertest
