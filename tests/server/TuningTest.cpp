// The shipped tuning, played: a new player who does the obvious things (merges what matches,
// buys what the button offers, opens boxes, takes the level rewards and the free building, sells
// the smallest building when the board is stuck full) for the first hour, over HTTP, pinging every
// three seconds. The player must merge within the first minute, reach a new level every few
// minutes, and never sit stuck.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "server/ServerSettings.h"
#include "server/rules/GameData.h"
#include "server/support/TestServer.h"

namespace servertest {
namespace {

using net::CmdEnum;

// Plays from a local copy of the board and of the current offer. The server owns the real state,
// so each action that succeeds in finding work reloads both through Refresh, and the next second
// decides from what the server answered.
class NewPlayer {
  public:
    explicit NewPlayer(TestServer& server) : server_(server), client_(server) {
        // These tables are for the player's own lookups (next building, level). They are loaded
        // with the default Tuning rather than taken from Game(), which carries the test tuning.
        std::string error;
        game_.emplace(std::move(
            *server::GameData::Load(server::DefaultTablesDir(), server::Tuning{}, &error)));
        client_.LoginAsGuest("tuning-player");
        Refresh();
    }

    // One second of play; returns whether the player found something to do.
    bool Second(int64_t t) {
        server_.Clock().Advance(1);
        // Pings at seconds 3, 6, 9 and so on. The answer replaces the offer only; the board stays
        // as the last Refresh left it.
        if (t % 3 == 0) {
            const net::Heart h =
                client_.Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{});
            offer_ = h.data.pre_build_info;
        }
        // Asks at seconds 120, 240 and so on, and only while the local board shows an empty land.
        // A land_id of -1 means no box was placed, so there is nothing to reload.
        if (t % 120 == 0 && HasEmpty()) {
            const auto box = client_.Post<net::OnlineBuildBox>(CmdEnum::ONLINE_BUILD_BOX,
                                                               net::BuildProductCoinForm{});
            if (box.data.land_id != -1) Refresh();
        }
        // The first step that finds work ends the chain, so a second holds at most one of these
        // actions: buying waits until no box or pair is left, and selling comes last.
        return OpenABox() || MergeAPair() || BuyOne() || SellWhenStuck();
    }

    int Level() const { return game_->LevelOf(map_.max_build_id); }

  private:
    // Replaces map_ as a whole, so references and pointers into the old build_info are dead
    // afterwards. Callers that hold one return right after this call.
    void Refresh() {
        const auto town =
            client_.Post<net::Config>(CmdEnum::GAME_INIT, net::ContinueBuildBoxForm{{}, 1});
        map_ = town.data.map_info;
        offer_ = town.data.pre_build_info;
    }
    bool HasEmpty() const {
        return std::any_of(map_.build_info.begin(), map_.build_info.end(),
                           [](const net::BuildInfo& b) { return b.build_id == 0; });
    }
    // Claims a level reward by sending back the building id and rand_string the server gave with
    // it. An id of 0 or less means there is no reward to claim.
    void TakeReward(const net::UpgradeInfo& up) {
        if (up.build_id <= 0) return;
        net::ReceiveUpgradeRewardForm f;
        f.map_id = 1;
        f.build_id = up.build_id;
        f.rand_string = up.rand_string;
        const auto r = client_.Post<net::ReceiveUpgradeReward>(CmdEnum::RECEIVE_UPGRADE_REWARD, f);
        EXPECT_EQ(r.code, 0) << r.error;
        offer_ = r.data.pre_build_info;
    }
    bool OpenABox() {
        for (const net::BuildInfo& b : map_.build_info) {
            // Matches ids -4, -3 and -2.
            if (b.build_id > -5 && b.build_id < -1) {
                net::OpenBuildBoxForm f;
                f.map_id = 1;
                f.land_id = b.land_id;
                EXPECT_EQ(client_.Code(CmdEnum::OPEN_BUILD_BOX, f), 0);
                Refresh();
                return true;
            }
        }
        return false;
    }
    bool MergeAPair() {
        // Remembers the first land seen for each building id; a failed emplace means a pair. With
        // building 5 on land 1, 7 on land 2 and 5 on land 3, the third step finds land 1 stored
        // and merges from 1 to 3.
        std::map<int32_t, int32_t> firstLand;
        for (const net::BuildInfo& b : map_.build_info) {
            const config::BuildConfig* c = game_->Building(b.build_id);
            // A next_id of 0 has nothing to merge into, and a non-zero build_status keeps a
            // building out of the pairing.
            if (c == nullptr || c->next_id == 0 || b.build_status != 0) continue;
            const auto [it, fresh] = firstLand.emplace(b.build_id, b.land_id);
            if (fresh) continue;
            net::ComposeBuildForm f;
            f.map_id = 1;
            f.from_land_id = it->second;
            f.to_land_id = b.land_id;
            const net::Compose r = client_.Post<net::Compose>(CmdEnum::COMPOSE_BUILD, f);
            EXPECT_EQ(r.code, 0) << r.error;
            TakeReward(r.data.upgrade);
            ++merges;
            Refresh();
            return true;
        }
        return false;
    }
    bool BuyOne() {
        const int32_t type = offer_.build_type;
        // Other offers leave the second unused here; -2 is handled by SellWhenStuck.
        if (type != 0 && type != 1 && type != -3) return false;
        net::BuyBuildForm f;
        f.map_id = 1;
        f.is_watch = type == -3 ? 1 : 0;  // the free building after a new level, for a video
        const net::BuyBuild r = client_.Post<net::BuyBuild>(CmdEnum::BUY_BUILD, f);
        EXPECT_EQ(r.code, 0) << r.error;
        TakeReward(r.data.upgrade);
        Refresh();
        return true;
    }
    bool SellWhenStuck() {
        if (offer_.build_type != -2) return false;
        const net::BuildInfo* smallest = nullptr;
        for (const net::BuildInfo& b : map_.build_info) {
            // The strict comparison keeps the first of several buildings on the same lowest level.
            if (b.build_id > 0 && b.build_status == 0 &&
                (smallest == nullptr ||
                 game_->LevelOf(b.build_id) < game_->LevelOf(smallest->build_id))) {
                smallest = &b;
            }
        }
        if (smallest == nullptr) return false;
        net::DestroyBuildForm f;
        f.map_id = 1;
        f.land_id = smallest->land_id;
        EXPECT_EQ(client_.Code(CmdEnum::DESTROY_BUILD, f), 0);
        Refresh();
        return true;
    }

    TestServer& server_;
    TestClient client_;
    std::optional<server::GameData> game_;
    net::MapInfo map_;
    // Newer than map_ at times, since pings and reward answers update it as well.
    net::PreBuildInfo offer_;

  public:
    int merges = 0;
};

TEST(ServerTuningTest, TheFirstHourOfANewPlayer) {
    server::Tuning shipped;  // the real tuning, bots and all
    TestServer server(shipped);
    NewPlayer player(server);

    int64_t firstMerge = -1, idle = 0, longestIdle = 0;
    std::vector<std::pair<int, int64_t>> levels;  // level, second reached
    for (int64_t t = 1; t <= 3600; ++t) {
        const bool acted = player.Second(t);
        // Counts seconds in a row without an action; one action sets it back to 0.
        idle = acted ? 0 : idle + 1;
        longestIdle = std::max(longestIdle, idle);
        if (firstMerge < 0 && player.merges > 0) firstMerge = t;
        // The first entry is the level after second 1, and each later entry marks a change.
        if (levels.empty() || levels.back().first != player.Level())
            levels.emplace_back(player.Level(), t);
    }

    std::string timeline;
    for (const auto& [level, t] : levels)
        timeline += " L" + std::to_string(level) + "@" + std::to_string(t) + "s";
    std::printf("first hour:%s; first merge at %llds; longest wait %llds\n", timeline.c_str(),
                static_cast<long long>(firstMerge), static_cast<long long>(longestIdle));

    // Without a merge firstMerge stays -1, which would pass the upper limit below, so it needs its
    // own check.
    EXPECT_GE(firstMerge, 0);
    EXPECT_LE(firstMerge, 60) << "a merge within the first minute";
    ASSERT_GE(levels.size(), 2u);
    EXPECT_GE(levels.back().first, 12) << "levels keep coming through the hour";
    for (size_t i = 1; i < levels.size(); ++i) {
        // Levels reached at seconds 100 and 700 are 600 apart and still pass; 701 would fail.
        EXPECT_LE(levels[i].second - levels[i - 1].second, 10 * 60)
            << "from level " << levels[i - 1].first << " to " << levels[i].first;
    }
    EXPECT_LE(longestIdle, 300) << "never stuck for long without something to do";
}

}  // namespace
}  // namespace servertest
