// The two landmarks over HTTP: gained by a new level, the academy's income doubling within its
// daily counts, and the land-upgrade challenge that raises a golden cell one step per win.

#include <gtest/gtest.h>

#include "protocol/tables/LandmarkConfig.h"
#include "server/ServerSettings.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"
#include "server/support/TestServer.h"

namespace servertest {
namespace {

using config::LandmarkConfig;
using net::CmdEnum;
using server::ErrorCode;

// The level whose new-level unlock grants a landmark.
int LevelGranting(int32_t landmark) {
    // Starts at 2 because a new level is reached by merging up from a lower one. A land without a
    // landmark yields null and is passed over.
    for (int level = 2; level <= Game().TopLevel(); ++level) {
        const LandmarkConfig* m = Game().LandmarkOnLand(Game().BuildingOfLevel(level).unlock_land);
        if (m != nullptr && m->id == landmark) return level;
    }
    // Zero cannot be a real answer, as the search begins at 2; the caller asserts on it before
    // using level - 1.
    return 0;
}

// Tests write the stored player through server.Edit() to set up a landmark, a cell or an energy
// balance, then act over HTTP, so the commands find that state as if it had been earned.
class ServerLandmarkTest : public ::testing::Test {
  protected:
    TestServer server;
    TestClient player{server};

    void SetUp() override { player.LoginAsGuest("landmark-device"); }

    // Start type 0 is a video and 1 is energy. Refusals are returned to the caller, since several
    // tests expect them.
    net::DoubleBuildIncome Double(int32_t startType) {
        net::DoubleBuildIncomeForm f;
        f.map_id = 1;
        f.start_type = startType;
        return player.Post<net::DoubleBuildIncome>(CmdEnum::DOUBLE_BUILD_INCODE, f);
    }
};

TEST_F(ServerLandmarkTest, ANewLevelGrantsTheIncomeLandmarkAndItsRewardShowsIt) {
    net::OpenLandmarkPanelForm open;
    open.land_mark_id = LandmarkConfig::kDoubleIncome;
    // Both the panel and the doubling are refused first, so that the success at the end can only
    // come from the merge.
    EXPECT_EQ(player.Code(CmdEnum::OPEN_LANDMARK_PANEL, open), Code(ErrorCode::NotAvailable));
    EXPECT_EQ(Double(0).code, Code(ErrorCode::NotAvailable));

    const int level = LevelGranting(LandmarkConfig::kDoubleIncome);
    ASSERT_GT(level, 1);
    // Two buildings of the level just below merge into one of the granting level.
    const int32_t below = Game().BuildingOfLevel(level - 1).id;
    // max_level must sit at level - 1: the merge is a new level only if the player has not been
    // there before, and without a new level there is no reward to claim.
    server.Edit(player.UserId(), [&](server::PlayerState& p) {
        p.cells[0].build_id = below;
        p.cells[1].build_id = below;
        p.max_level = level - 1;
        p.max_build_id = below;
    });
    // A merge names its cells by land_id and not by board index, so the ids are read from the town
    // first.
    const auto town =
        player.Post<net::Config>(CmdEnum::GAME_INIT, net::ContinueBuildBoxForm{{}, 1});
    net::ComposeBuildForm merge;
    merge.map_id = 1;
    merge.from_land_id = town.data.map_info.build_info[0].land_id;
    merge.to_land_id = town.data.map_info.build_info[1].land_id;
    const auto merged = player.Post<net::Compose>(CmdEnum::COMPOSE_BUILD, merge);
    ASSERT_EQ(merged.code, 0) << merged.error;

    // The claim repeats the building and the rand_string from the merge reply, so it must follow
    // that merge.
    net::ReceiveUpgradeRewardForm claim;
    claim.map_id = 1;
    claim.build_id = merged.data.upgrade.build_id;
    claim.rand_string = merged.data.upgrade.rand_string;
    const auto reward =
        player.Post<net::ReceiveUpgradeReward>(CmdEnum::RECEIVE_UPGRADE_REWARD, claim);
    ASSERT_EQ(reward.code, 0) << reward.error;
    EXPECT_EQ(reward.data.land_mark_info.id, LandmarkConfig::kDoubleIncome);

    const auto panel = player.Post<net::OpenLandmarkPanel>(CmdEnum::OPEN_LANDMARK_PANEL, open);
    ASSERT_EQ(panel.code, 0) << panel.error;
    EXPECT_EQ(panel.data.id, LandmarkConfig::kDoubleIncome);
    EXPECT_GT(panel.data.surplus_buy_count.ad_count, 0);
    // Owning the landmark does not start it: no doubled time is running yet.
    EXPECT_EQ(panel.data.land_mark_seconds.remain_seconds, 0);
}

TEST_F(ServerLandmarkTest, TheAcademyDoublesIncomeWithinItsDailyCounts) {
    const LandmarkConfig* m = Game().Landmark(LandmarkConfig::kDoubleIncome);
    // The table keeps these two columns as text, hence the conversion.
    const int32_t daily = std::stoi(m->daily_times);
    const int32_t cost = std::stoi(m->function_cost);
    const auto& tune = TestTuning().landmark;
    // The landmark is granted directly, and one level 5 building is placed so that there is income
    // to double.
    server.Edit(player.UserId(), [&](server::PlayerState& p) {
        p.landmarks.push_back(LandmarkConfig::kDoubleIncome);
        p.cells[0].build_id = Game().BuildingOfLevel(5).id;
        p.energy = 100;
    });

    const auto first = Double(0);
    ASSERT_EQ(first.code, 0) << first.error;
    // The reply shows what is left after this start, so one video is already gone from the daily
    // count.
    EXPECT_EQ(first.data.land_mark_info.surplus_buy_count.ad_count, daily - 1);
    EXPECT_EQ(first.data.land_mark_info.land_mark_seconds.remain_seconds, tune.double_add_seconds);
    EXPECT_EQ(first.data.land_mark_info.info.multiple, m->parameter);
    EXPECT_EQ(first.data.energy.energy, 100) << "a video costs no energy";

    // While it runs the ping brings twice the coins.
    server.Clock().Advance(3);
    // The ping pays for the three seconds just passed. A building making 10 coins a second with a
    // multiple of 2 would bring 10 * 3 * 2 = 60.
    const auto heart =
        player.Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{});
    EXPECT_EQ(heart.data.add_coin,
              std::round(Game().BuildingOfLevel(5).produce_coin_amount * 3 * m->parameter));

    const auto byEnergy = Double(1);
    ASSERT_EQ(byEnergy.code, 0) << byEnergy.error;
    // The second start pays with energy while the first is still running.
    EXPECT_EQ(byEnergy.data.energy.energy, 100 - cost);
    // New time is added to what remains, up to a cap. If one start gave 600 seconds, 597 would be
    // left after three, and the second would make 1197 or the cap if that is lower.
    EXPECT_EQ(byEnergy.data.land_mark_info.land_mark_seconds.remain_seconds,
              std::min(2 * tune.double_add_seconds - 3, tune.double_max_seconds))
        << "activations stack";

    // One video was used above, so daily - 1 starts use up the rest. With 3 a day the loop runs
    // twice and the next start is the first one over.
    for (int32_t i = 1; i < daily; ++i) Double(0);
    EXPECT_EQ(Double(0).code, Code(ErrorCode::DailyLimit));
    server.Edit(player.UserId(), [](server::PlayerState& p) { p.energy = 0; });
    // Energy starts do not fail with the video limit: with the videos used up, the answer is still
    // about energy.
    EXPECT_EQ(Double(1).code, Code(ErrorCode::NotEnoughEnergy));
    EXPECT_EQ(Double(5).code, Code(ErrorCode::BadArgument));
}

TEST_F(ServerLandmarkTest, TheUpgradeChallengeRaisesAGoldenCellOneStepPerWin) {
    EXPECT_EQ(player.Code(CmdEnum::OPEN_UPGRADE_LAND_PANEL, net::SendForm{}),
              Code(ErrorCode::NotAvailable));
    const LandmarkConfig* m = Game().Landmark(LandmarkConfig::kUpgradeLand);
    // The first golden cell in board order; the scan stops as soon as index is set.
    int index = -1;
    for (int i = 0; i < server::kBoardCells && index < 0; ++i) {
        if (Game().GoldLand(i) != nullptr) index = i;
    }
    // Must hold before index is cast to size_t, where -1 would become a huge subscript.
    ASSERT_GE(index, 0);
    const config::LandConfig* gold = Game().GoldLand(index);
    // The cell is made golden but empty, at its table percentage, so the challenge starts from the
    // lowest step.
    server.Edit(player.UserId(), [&](server::PlayerState& p) {
        p.landmarks.push_back(LandmarkConfig::kUpgradeLand);
        p.cells[static_cast<size_t>(index)].build_id = 0;
        p.cells[static_cast<size_t>(index)].land_id = gold->id;
        p.cells[static_cast<size_t>(index)].add_percent = gold->output_increase;
        p.energy = 50;
    });
    // Winning and continuing both need an open challenge; owning the landmark is not enough.
    EXPECT_EQ(player.Code(CmdEnum::UPGRADE_LAND_SUCCESS, net::SendForm{}),
              Code(ErrorCode::NothingToClaim));
    EXPECT_EQ(player.Code(CmdEnum::UPGRADE_LAND_REBORN, net::UpgradeLandRebornForm{}),
              Code(ErrorCode::NothingToClaim));

    const auto open =
        player.Post<net::OpenUpgradeLandPanel>(CmdEnum::OPEN_UPGRADE_LAND_PANEL, net::SendForm{});
    ASSERT_EQ(open.code, 0) << open.error;
    EXPECT_EQ(open.data.land_id, gold->id);
    // add_percent is the gain of one step and percent the value after a win. A base of 20 with a
    // step of 10 would show 10 and 30.
    EXPECT_EQ(open.data.add_percent, m->parameter);
    EXPECT_EQ(open.data.percent, gold->output_increase + m->parameter);
    EXPECT_EQ(open.data.play_total, TestTuning().landmark.upgrade_taps);
    EXPECT_EQ(open.data.remain_num, std::stoi(m->daily_times));

    // The clock has not moved since the panel opened. The refusal leaves the challenge open, as
    // the continue below still works.
    EXPECT_EQ(player.Code(CmdEnum::UPGRADE_LAND_SUCCESS, net::SendForm{}),
              Code(ErrorCode::BadArgument))
        << "won before the count-in is over";
    const auto reborn = player.Post<net::UpgradeLandReborn>(CmdEnum::UPGRADE_LAND_REBORN,
                                                            net::UpgradeLandRebornForm{});
    ASSERT_EQ(reborn.code, 0);
    EXPECT_EQ(reborn.data.energy.energy, 50 - TestTuning().energy.reborn_cost);
    EXPECT_EQ(player.Code(CmdEnum::UPGRADE_LAND_REBORN, net::UpgradeLandRebornForm{}),
              Code(ErrorCode::DailyLimit))
        << "one continue by energy per challenge";

    // Moves the clock past the count-in, so the same command that was refused above is now
    // accepted.
    server.Clock().Advance(25);
    const auto won =
        player.Post<net::OpenUpgradeLandPanel>(CmdEnum::UPGRADE_LAND_SUCCESS, net::SendForm{});
    ASSERT_EQ(won.code, 0) << won.error;
    // The reply to a win already describes the following challenge, so it is two steps above the
    // base although only one has been won.
    EXPECT_EQ(won.data.percent, gold->output_increase + 2 * m->parameter) << "the next step";
    EXPECT_EQ(won.data.play_total,
              TestTuning().landmark.upgrade_taps + TestTuning().landmark.upgrade_taps_per_step);
    // The win, not the opening of the panel, takes one from the daily count.
    EXPECT_EQ(won.data.remain_num, std::stoi(m->daily_times) - 1);
    const auto town =
        player.Post<net::Config>(CmdEnum::GAME_INIT, net::ContinueBuildBoxForm{{}, 1});
    // The town holds the first step only, the value promised when the panel was opened.
    EXPECT_EQ(town.data.map_info.build_info[static_cast<size_t>(index)].add_percent,
              open.data.percent);
    // The win reply shows the next step but does not open it.
    EXPECT_EQ(player.Code(CmdEnum::UPGRADE_LAND_SUCCESS, net::SendForm{}),
              Code(ErrorCode::NothingToClaim))
        << "one win per opened challenge";
}

}  // namespace
}  // namespace servertest
