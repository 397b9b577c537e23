// Gift rains, rare rains, free boxes and coin rains over HTTP: when they may start, what they cost,
// and that each pays out no more boxes or pigs than its length allows.

#include <gtest/gtest.h>

#include "server/ServerSettings.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"
#include "server/support/TestServer.h"

namespace servertest {
namespace {

using net::CmdEnum;
using server::ErrorCode;
namespace cell = server::cell;

// Each test drives one guest through timed rewards, using a server whose clock moves only as far
// as the test's own Advance() calls need for the rules under test. SetLevel() writes straight to
// the stored player to reach an unlock level, and the helpers then post the same forms a client
// would. Refusals show in two ways: a start or a pig claim returns an error code, while a box
// request that yields nothing returns a land_id of -1. Tests therefore compare codes for the
// former and land ids for the latter.
class ServerEventTest : public ::testing::Test {
  protected:
    TestServer server;
    TestClient player{server};
    const server::Tuning tune = TestTuning();

    void SetUp() override { player.LoginAsGuest("event-device"); }

    // Level and highest building are set together, so that the stored player does not claim a
    // level its best building contradicts.
    void SetLevel(int level) {
        server.Edit(player.UserId(), [&](server::PlayerState& p) {
            p.max_level = level;
            p.max_build_id = Game().BuildingOfLevel(level).id;
        });
    }
    // Counts in the town as GAME_INIT returns it, so a box is counted only if the server placed it
    // on the board, not merely named it in a reply.
    int CountCells(int32_t buildId) {
        const auto town =
            player.Post<net::Config>(CmdEnum::GAME_INIT, net::ContinueBuildBoxForm{{}, 1});
        int n = 0;
        for (const auto& b : town.data.map_info.build_info) n += b.build_id == buildId ? 1 : 0;
        return n;
    }
    // The result is returned unchecked because callers also use this for starts that must be
    // refused. Type 1 pays with energy, type 0 with a video.
    net::StartGiftRain Start(int32_t rainId, int32_t startType) {
        net::StartGiftRainForm f;
        f.map_id = 1;
        f.gift_rain_id = rainId;
        f.start_type = startType;
        return player.Post<net::StartGiftRain>(CmdEnum::START_GIFT_RAIN, f);
    }
    net::ContinueBuildBox More() {
        return player.Post<net::ContinueBuildBox>(CmdEnum::CONTINUE_BUILD_BOX,
                                                  net::ContinueBuildBoxForm{{}, 1});
    }
};

TEST_F(ServerEventTest, AGiftRainDropsABurstThenOneBoxASecondWhileItLasts) {
    const int32_t rainId = Game().BuildingOfLevel(tune.rain.min_level).gift_rain_id;
    // One level short, then exactly at the limit, to pin both sides of the boundary.
    SetLevel(tune.rain.min_level - 1);
    EXPECT_EQ(Start(rainId, 1).code, Code(ErrorCode::NotAvailable)) << "below the rain's level";
    SetLevel(tune.rain.min_level);
    EXPECT_EQ(Start(Game().BuildingOfLevel(tune.rain.min_level).special_gift_rain_id + 999, 1).code,
              Code(ErrorCode::BadArgument));

    // Read after the refused starts, so the difference below is the price of the one accepted
    // start.
    const int32_t energy = server.Load(player.UserId()).energy;
    const net::StartGiftRain started = Start(rainId, 1);
    ASSERT_EQ(started.code, 0) << started.error;
    EXPECT_EQ(started.data.type, 1);
    EXPECT_EQ(started.data.energy.energy, energy - tune.rain.energy_cost);
    ASSERT_EQ(static_cast<int>(started.data.list.size()), tune.rain.first_drop);
    for (const net::BuildInfo& b : started.data.list) EXPECT_EQ(b.build_id, cell::kNormalBox);
    EXPECT_EQ(CountCells(cell::kNormalBox), tune.rain.first_drop) << "the burst is in the town";

    EXPECT_EQ(Start(rainId, 1).code, Code(ErrorCode::NotAvailable)) << "one rain at a time";

    // Three requests, two boxes: one at once, none in the same second, one more after the clock
    // moves by a second.
    EXPECT_NE(More().data.land_id, -1);
    EXPECT_EQ(More().data.land_id, -1) << "no second box in the same second";
    server.Clock().Advance(1);
    EXPECT_NE(More().data.land_id, -1);

    // last_cd is in milliseconds, so 20000 would mean 20 seconds. The extra ten put the clock
    // clearly past the end.
    const int seconds = Game().GiftRain(rainId)->last_cd / 1000;
    server.Clock().Advance(seconds + 10);
    EXPECT_EQ(More().data.land_id, -1) << "the rain is over";
    // The two boxes granted by More() join the burst; the refused requests must have added
    // nothing.
    EXPECT_EQ(CountCells(cell::kNormalBox), tune.rain.first_drop + 2);

    // Started by video: a daily count instead of energy.
    server.Clock().Advance(tune.rain.min_gap_seconds);
    const net::StartGiftRain byVideo = Start(rainId, 0);
    ASSERT_EQ(byVideo.code, 0) << byVideo.error;
    // Still the balance left by the first start, so the video start took no energy.
    EXPECT_EQ(byVideo.data.energy.energy, energy - tune.rain.energy_cost);
    const auto profile = player.Get<net::UserProfile>(CmdEnum::PROFILE);
    EXPECT_EQ(profile.data.profile.gift_rain_ad_times, tune.rain.ad_starts_daily - 1);
}

TEST_F(ServerEventTest, ARareRainDropsItsRareBoxesOnce) {
    SetLevel(tune.rain.min_level);
    const int32_t rareId = Game().BuildingOfLevel(tune.rain.min_level).special_gift_rain_id;
    // The amount comes from the rain's own table row, so the test follows the table when it is
    // changed.
    const int32_t amount = Game().GiftRain(rareId)->special_rain_building_amount;
    const net::StartGiftRain started = Start(rareId, 1);
    ASSERT_EQ(started.code, 0) << started.error;
    EXPECT_EQ(started.data.type, 2);
    // Six open cells: the rain gives as many as fit.
    EXPECT_EQ(static_cast<int>(started.data.list.size()), std::min(amount, 6));
    for (const net::BuildInfo& b : started.data.list) EXPECT_EQ(b.build_id, cell::kRareBox);
    EXPECT_EQ(More().data.land_id, -1) << "no continued boxes";
}

TEST_F(ServerEventTest, FreeBoxesComeFromTheirLevelOnEveryCoolDown) {
    const auto online = [&] {
        return player.Post<net::OnlineBuildBox>(CmdEnum::ONLINE_BUILD_BOX,
                                                net::BuildProductCoinForm{});
    };
    SetLevel(tune.rain.online_box_level - 1);
    // Too low a level is not an error here: the reply simply carries no box.
    EXPECT_EQ(online().data.land_id, -1);
    SetLevel(tune.rain.online_box_level);
    const auto first = online();
    ASSERT_EQ(first.code, 0);
    EXPECT_NE(first.data.land_id, -1);
    EXPECT_EQ(first.data.build_id, cell::kNormalBox);
    EXPECT_EQ(online().data.land_id, -1) << "not before the cool-down";
    // Exactly one cool-down later, so a box must be ready on the boundary itself and not a second
    // after it.
    server.Clock().Advance(tune.rain.online_box_seconds);
    EXPECT_NE(online().data.land_id, -1);
}

TEST_F(ServerEventTest, ACoinRainPaysNoMorePigsThanCanHaveFallen) {
    const auto pig = [&] {
        return player.Post<net::ReceiveCoinRainPig>(CmdEnum::RECEIVE_COIN_RAIN_PIG,
                                                    net::BuildProductCoinForm{});
    };
    EXPECT_EQ(pig().code, Code(ErrorCode::NotAvailable)) << "no rain, no pigs";
    SetLevel(tune.rain.min_level);
    net::StartGiftRainForm f;
    f.start_type = 1;
    const auto started = player.Post<net::StartCoinRain>(CmdEnum::START_COIN_RAIN, f);
    ASSERT_EQ(started.code, 0) << started.error;

    const auto first = pig();
    ASSERT_EQ(first.code, 0) << first.error;
    EXPECT_GT(first.data.add_coin, 0);
    // The clock has not moved since the first pig. The rain is still on, so the refusal is
    // ClaimUsed and not NotAvailable.
    EXPECT_EQ(pig().code, Code(ErrorCode::ClaimUsed)) << "only one pig has fallen yet";

    const int seconds = Game().GiftRain(30001)->last_cd / 1000;
    // One second before the end: nearly all pigs have fallen, and the rain still accepts claims.
    server.Clock().Advance(seconds - 1);
    // Starts at 1 for the pig already paid; the loop then claims until the first refusal. With a
    // 30-second rain and a pig every 3 seconds, nine more claims would succeed, for 10 in all.
    int paid = 1;
    while (pig().code == 0) ++paid;
    EXPECT_EQ(paid, seconds / tune.rain.pig_every_seconds);
    // Past the end the code changes from ClaimUsed to NotAvailable, the same answer as before any
    // rain.
    server.Clock().Advance(60);
    EXPECT_EQ(pig().code, Code(ErrorCode::NotAvailable));
}

}  // namespace
}  // namespace servertest
