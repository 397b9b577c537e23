// The slot machine over HTTP: energy, the wins and their single claim, and steal and rob raids on
// another real player's town with the shield's defence. Outcomes are fixed through the tuning's
// weights, the way a settings file would fix them.

#include <gtest/gtest.h>

#include "server/ServerSettings.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"
#include "server/rules/Slot.h"
#include "server/support/TestServer.h"

namespace servertest {
namespace {

using net::CmdEnum;
using server::ErrorCode;

// Only this outcome ever comes up.
server::Tuning Always(int32_t rewardType) {
    // A setting of the weights does not override the rules: a raid without a target or a shield at
    // the limit still turns into coins, as the tests below show.
    server::Tuning t = TestTuning();
    // Without bots, only the players a test logs in can be raided.
    t.social.bots = 0;
    server::SlotTuning& s = t.slot;
    // Each comparison gives 1 or 0, so the chosen outcome has the only weight there is.
    s.weight_none = rewardType == server::slot::kNone;
    s.weight_coin = rewardType == server::slot::kCoin;
    s.weight_power = rewardType == server::slot::kPower;
    s.weight_steal = rewardType == server::slot::kSteal;
    s.weight_shield = rewardType == server::slot::kShield;
    s.weight_rob = rewardType == server::slot::kRob;
    return t;
}

int32_t FirstBuilding() {
    // The id belongs to the level-3 building. It is looked up once, and a failed load gives 0
    // instead of an error.
    static const int32_t id = [] {
        std::string error;
        auto g = server::GameData::Load(server::DefaultTablesDir(), TestTuning(), &error);
        return g ? g->BuildingOfLevel(3).id : 0;
    }();
    return id;
}

net::SlotSubmit Spin(TestClient& c) {
    return c.Post<net::SlotSubmit>(CmdEnum::SLOT_SUBMIT, net::SlotForm{});
}

net::ReceiveSlotReward Claim(TestClient& c, const std::string& token, int32_t isDouble) {
    // The token is the rand_string from the spin's reward_info, which ties the claim to that one
    // win. Asking for a double is only a request; the server decides whether it applies.
    net::ReceiveSlotRewardForm f;
    f.rand_string = token;
    f.is_double = isDouble;
    return c.Post<net::ReceiveSlotReward>(CmdEnum::SLOT_RECEIVE_REWARD, f);
}

TEST(ServerSlotTest, ASpinCostsEnergyAndNeedsIt) {
    TestServer server(Always(server::slot::kNone));
    TestClient player(server);
    player.LoginAsGuest("slot-a");
    const auto config = player.Get<net::SlotConfig>(CmdEnum::SLOT_CONFIG);
    ASSERT_EQ(config.code, 0);
    const int32_t energy = config.data.energy.energy;
    EXPECT_EQ(config.data.energy.cd, -1) << "full: no refill pending";

    const net::SlotSubmit spin = Spin(player);
    ASSERT_EQ(spin.code, 0) << spin.error;
    EXPECT_EQ(spin.data.energy.energy, energy - TestTuning().energy.spin_cost);
    // The first spend from a full store starts a refill step, so the countdown goes from -1 to a
    // whole step.
    EXPECT_EQ(spin.data.energy.cd, TestTuning().energy.step_seconds);
    // The size is asserted first because the symbols are read by index right after.
    ASSERT_EQ(spin.data.multiples.size(), 3u);
    EXPECT_FALSE(spin.data.multiples[0] == spin.data.multiples[1] &&
                 spin.data.multiples[1] == spin.data.multiples[2]);
    EXPECT_TRUE(spin.data.reward_info.rand_string.empty()) << "nothing to claim";

    // Edit changes the stored player directly, which saves spinning until the energy runs out.
    server.Edit(player.UserId(), [](server::PlayerState& p) { p.energy = 0; });
    EXPECT_EQ(Spin(player).code, Code(ErrorCode::NotEnoughEnergy));
}

TEST(ServerSlotTest, CoinAndEnergyWinsArePaidOnceAndDoubledOnlyWithinTheDailyCount) {
    TestServer server(Always(server::slot::kCoin));
    TestClient player(server);
    player.LoginAsGuest("slot-b");

    const net::SlotSubmit win = Spin(player);
    ASSERT_EQ(win.code, 0);
    EXPECT_EQ(win.data.reward_info.reward_type, server::slot::kCoin);
    // The spin already announces whether the claim can be doubled: 2 while doublings remain today,
    // 1 afterwards.
    EXPECT_EQ(win.data.reward_info.multiple, 2);
    // The balance is read between the spin and the claim. The claim must add the full doubled
    // reward to it, so a win of 100 adds 200, and the spin itself must not have paid anything.
    const double coins = server.Load(player.UserId()).coins;
    const auto paid = Claim(player, win.data.reward_info.rand_string, 1);
    ASSERT_EQ(paid.code, 0) << paid.error;
    EXPECT_EQ(paid.data.add_coin, win.data.reward_info.reward * 2);
    EXPECT_EQ(paid.data.coin, coins + win.data.reward_info.reward * 2);
    // A token works once; a second claim is refused even when it asks for the plain amount. An
    // empty token gets the same answer.
    EXPECT_EQ(Claim(player, win.data.reward_info.rand_string, 0).code, Code(ErrorCode::ClaimUsed));
    EXPECT_EQ(Claim(player, "", 0).code, Code(ErrorCode::ClaimUsed));
    // The profile shows the doublings left, so one doubled claim lowers it by one and the refused
    // claims do not.
    EXPECT_EQ(player.Get<net::UserProfile>(CmdEnum::PROFILE).data.profile.solt_double_times,
              TestTuning().slot.doubles_daily - 1);

    // With no doublings left a doubled claim pays plain.
    server.Edit(player.UserId(), [](server::PlayerState& p) {
        // The counter holds the number used together with its day. Taking the day from the
        // player's own last_seen makes the used-up count belong to the server's current day.
        p.counters["d.slot_double"] = {TestTuning().slot.doubles_daily, server::DayOf(p.last_seen)};
    });
    const net::SlotSubmit plain = Spin(player);
    EXPECT_EQ(plain.data.reward_info.multiple, 1);
    // The request to double is not refused once the count is used up; it simply pays the single
    // reward.
    EXPECT_EQ(Claim(player, plain.data.reward_info.rand_string, 1).data.add_coin,
              plain.data.reward_info.reward);
}

TEST(ServerSlotTest, EnergyWinsAndShieldsGoToTheProfile) {
    TestServer server(Always(server::slot::kPower));
    TestClient player(server);
    player.LoginAsGuest("slot-c");
    const net::SlotSubmit win = Spin(player);
    ASSERT_EQ(win.data.reward_info.reward_type, server::slot::kPower);
    const auto paid = Claim(player, win.data.reward_info.rand_string, 0);
    ASSERT_EQ(paid.code, 0);
    EXPECT_EQ(paid.data.add_coin, 0);
    // The spin's answer already has its cost taken off, so the win is added to that figure and not
    // to the energy before the spin.
    EXPECT_EQ(paid.data.energy.energy,
              win.data.energy.energy + static_cast<int32_t>(win.data.reward_info.reward));

    // The weights are fixed when a server is built, so the shield outcome needs a second server
    // and a player of its own.
    TestServer shields(Always(server::slot::kShield));
    TestClient mayor(shields);
    mayor.LoginAsGuest("slot-d");
    const int32_t start = shields.Load(mayor.UserId()).shield;
    const net::SlotSubmit shield = Spin(mayor);
    EXPECT_EQ(shield.data.reward_info.reward_type, server::slot::kShield);
    EXPECT_EQ(shield.data.reward_info.reward, start + 1);
    // No claim was made: a shield is added by the spin itself, and the reward already states the
    // new count.
    EXPECT_EQ(mayor.Get<net::UserProfile>(CmdEnum::PROFILE).data.profile.shield, start + 1);
    // At the limit the shield outcome is no longer possible, and although it has the only weight
    // the spin pays coins instead.
    shields.Edit(mayor.UserId(),
                 [](server::PlayerState& p) { p.shield = TestTuning().slot.max_shield; });
    EXPECT_EQ(Spin(mayor).data.reward_info.reward_type, server::slot::kCoin)
        << "no shield past the limit";
}

TEST(ServerSlotTest, AStealStopsTheVictimsBuildingEarningAndTellsThem) {
    TestServer server(Always(server::slot::kSteal));
    TestClient thief(server), victim(server);
    thief.LoginAsGuest("thief");
    victim.LoginAsGuest("victim");
    // Without a town to steal from the spin pays coins.
    EXPECT_EQ(Spin(thief).data.reward_info.reward_type, server::slot::kCoin);

    // The highest building and level are set along with the cell so that the state agrees with
    // itself, and the shield is removed so that the raid gets through.
    server.Edit(victim.UserId(), [](server::PlayerState& p) {
        p.cells[0].build_id = FirstBuilding();
        p.max_build_id = FirstBuilding();
        p.max_level = 3;
        p.shield = 0;
    });
    const double before = server.Load(thief.UserId()).coins;
    const net::SlotSubmit raid = Spin(thief);
    ASSERT_EQ(raid.code, 0) << raid.error;
    ASSERT_EQ(raid.data.reward_info.reward_type, server::slot::kSteal);
    const net::AttackData& target = raid.data.other_attack_info;
    EXPECT_EQ(target.user_info.other_id, victim.UserId());
    EXPECT_EQ(target.is_defence, 0);
    EXPECT_EQ(target.user_info.land_id, target.map_info.build_info[0].land_id);
    EXPECT_EQ(target.map_info.build_info[0].build_status, server::status::kStolen);
    EXPECT_GT(raid.data.reward_info.reward, 0);
    // The balance was read before the raid and no claim follows, so the whole reward must have
    // come with the spin.
    EXPECT_EQ(raid.data.coin, before + raid.data.reward_info.reward) << "paid at once";

    const auto messages = victim.Post<net::Message>(CmdEnum::MESSAGE_LIST, net::MessageForm{});
    // The earlier spin that found no target must not have left a message, so there is exactly one.
    ASSERT_EQ(messages.data.list.size(), 1u);
    EXPECT_EQ(messages.data.list[0].message_type_id, 1);
    EXPECT_EQ(messages.data.list[0].interact_user_id, thief.UserId());

    // The stolen building earns nothing until it recovers.
    const auto coins = [&] { return server.Load(victim.UserId()).coins; };
    // This settles whatever was earned up to now, so the starting balance below holds no income
    // still to be paid.
    victim.Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{});
    const double start = coins();
    // The pings cover 300 seconds in steps of three, which counts as play and not as absence. The
    // check needs the recovery to last longer than that, or the building would start earning
    // again.
    for (int i = 0; i < 100; ++i) {
        server.Clock().Advance(3);
        victim.Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{});
    }
    // The two balances can be compared exactly because nothing at all may have been added.
    EXPECT_EQ(coins(), start);
}

TEST(ServerSlotTest, AShieldStopsARobAndIsUsedUp) {
    TestServer server(Always(server::slot::kRob));
    TestClient robber(server), victim(server);
    robber.LoginAsGuest("robber");
    victim.LoginAsGuest("guarded");
    server.Edit(victim.UserId(), [](server::PlayerState& p) {
        p.cells[0].build_id = FirstBuilding();
        p.max_build_id = FirstBuilding();
        p.max_level = 3;
        // A single shield makes the two spins below differ: the first is stopped and uses it up,
        // the second succeeds.
        p.shield = 1;
    });
    const net::SlotSubmit stopped = Spin(robber);
    ASSERT_EQ(stopped.data.reward_info.reward_type, server::slot::kRob);
    EXPECT_EQ(stopped.data.other_attack_info.is_defence, 1);
    // The answer shows the victim's shields after the defence, so the one used is already gone and
    // the building keeps its normal status.
    EXPECT_EQ(stopped.data.other_attack_info.user_info.shield, 0);
    EXPECT_EQ(stopped.data.other_attack_info.map_info.build_info[0].build_status, 0);

    const net::SlotSubmit hit = Spin(robber);
    EXPECT_EQ(hit.data.other_attack_info.is_defence, 0);
    EXPECT_EQ(hit.data.other_attack_info.map_info.build_info[0].build_status,
              server::status::kRobbed);
    // A stopped rob still pays something to compare with, and the same building is the target both
    // times, so the difference comes from the defence.
    EXPECT_GT(hit.data.reward_info.reward, stopped.data.reward_info.reward)
        << "a defended rob pays less";

    const auto messages = victim.Post<net::Message>(CmdEnum::MESSAGE_LIST, net::MessageForm{});
    ASSERT_EQ(messages.data.list.size(), 2u);
    EXPECT_EQ(messages.data.list[0].message_type_id, 2) << "newest first: the rob";
    EXPECT_EQ(messages.data.list[1].message_type_id, 3) << "the defence";
}

TEST(ServerSlotTest, AVideoCompletesTheRefillStepWithinTheDailyCount) {
    server::Tuning t = TestTuning();
    // A limit of two lets the third use below run into it.
    t.energy.ad_recoveries_daily = 2;
    TestServer server(t);
    TestClient player(server);
    player.LoginAsGuest("refill");
    const auto reduce = [&] {
        return player.Post<net::SlotReduceCD>(CmdEnum::SLOT_REDUCE_CD, net::SlotForm{});
    };
    EXPECT_EQ(reduce().code, Code(ErrorCode::NotAvailable)) << "energy is full";

    // Energy is set well below the limit with a step due in 500 seconds, so that there is
    // something to complete.
    server.Edit(player.UserId(), [&](server::PlayerState& p) {
        p.energy = 3;
        p.energy_step_at = p.last_seen + 500;
    });
    const auto done = reduce();
    ASSERT_EQ(done.code, 0) << done.error;
    EXPECT_EQ(done.data.success, 1);
    // The clock has not moved, so the whole step comes from the video. The next step then starts
    // at its full length instead of taking over the 500 seconds that were left.
    EXPECT_EQ(done.data.energy.energy, 3 + t.energy.step);
    EXPECT_EQ(done.data.energy.cd, t.energy.step_seconds);
    // This second success also shows that the attempt refused on full energy was not counted;
    // otherwise the limit of two would already be reached here.
    EXPECT_EQ(reduce().code, 0);
    EXPECT_EQ(reduce().code, Code(ErrorCode::DailyLimit));
}

}  // namespace
}  // namespace servertest
