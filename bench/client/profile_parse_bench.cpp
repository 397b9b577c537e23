// Cost of parsing the largest answer the client receives: the profile, with a full 20-cell town,
// both landmarks and the application configuration.

#include <benchmark/benchmark.h>

#include <string>

#include "protocol/records/PlayerRecords.h"
#include "protocol/records/RecordText.h"

namespace {

// Wraps a bare number in the record type the rules use; its other fields keep their defaults.
net::SingleGameConstParam Param(int value) {
    net::SingleGameConstParam param;
    param.value = value;
    return param;
}

// Two landmarks made here differ only in their id. The timer is partly run, with 1200 of 3600
// seconds left, and the counters are not zero, so the text carries real values to parse.
net::LandmarkInfo Landmark(int id) {
    net::LandmarkInfo landmark;
    landmark.id = id;
    landmark.surplus_buy_count.ad_count = 3;
    landmark.surplus_buy_count.energy_count = 2;
    landmark.land_mark_seconds.total_seconds = 3600;
    landmark.land_mark_seconds.remain_seconds = 1200;
    landmark.info.current_time = 2;
    landmark.info.total_time = 5;
    landmark.info.multiple = 2;
    landmark.info.add_seconds = 600;
    return landmark;
}

// Fills the record in code and lets ToText write it, so the input follows the same record
// definitions that ParseText reads. The references below all point into `answer`, and filling them
// fills the one record that is written at the end.
std::string FullProfileText() {
    net::UserProfile answer;
    net::UserData& user = answer.data;
    net::Profile& profile = user.profile;
    profile.shield = 2;
    profile.energy.energy = 35;
    profile.energy.max_energy = 50;
    profile.energy.cd = 240;
    profile.msg_red_point = 1;
    profile.coins = 1.5e12;
    profile.guide = 1;
    profile.nick_name = "Mayor Hollis";
    profile.avatar = "https://example.invalid/avatar/123456.png";
    profile.gender = 1;
    user.login_reward.is_login_reward = 1;
    user.login_reward.login_reward = 25000;
    user.login_reward.login_reward_type = 1;
    user.login_reward.description = "Day 3";
    user.tomorrow_login_reward.login_reward = 5;
    user.tomorrow_login_reward.login_reward_type = 2;

    net::MapInfo& map = user.game_map_info.map_info;
    map.map_id = 1;
    map.max_build_id = 10017;
    for (int cell = 0; cell < 20; ++cell) {
        // This reference is good only until the next emplace_back, which may move the vector's
        // elements.
        net::BuildInfo& info = map.build_info.emplace_back();
        info.land_id = 100 + cell;
        // Cells 0 to 15 get ids 10001 to 10016, cell 16 gets -2 and cells 17 to 19 get 0, so
        // positive, negative and zero ids all occur in the text.
        info.build_id = cell < 16 ? 10001 + cell : (cell == 16 ? -2 : 0);
        // Only cell 3 has a status of 1, paired with a duration of 1800 on the next line; the
        // others carry 0 and -1.
        info.build_status = cell == 3 ? 1 : 0;
        info.event_duration = cell == 3 ? 1800 : -1;
        // Cells 0, 5, 10 and 15 get 20.
        info.add_percent = cell % 5 == 0 ? 20 : 0;
    }
    map.land_mark_info = {Landmark(20001), Landmark(20002)};
    user.game_map_info.player.max_map = 1;
    user.game_map_info.player.select_map = 1;
    user.game_map_info.player_game.max_build_leve = 17;
    user.game_map_info.player_game.land_num = 20;
    user.game_map_info.pre_build_info.build_id = 10009;
    // The last cell: land ids run from 100 to 119, and this one has build id 0 above.
    user.game_map_info.pre_build_info.land_id = 119;
    user.game_map_info.pre_build_info.coin = 4.2e9;

    net::GameConstParamsConfig& rules = user.app_config.gameConstParamsConfig;
    rules.MERGE_GUIDE_TIMESPACE = Param(8);
    // The four lists add 7, 4, 4 and 3 small records, 18 in all, so nested arrays are part of the
    // cost too.
    for (int level : {3, 6, 9, 12, 15, 18, 21}) rules.SCENE_LVL.push_back(Param(level));
    for (int level : {5, 10, 15, 20}) rules.SLOT_LVL.push_back(Param(level));
    for (int level : {10, 30, 60, 100}) rules.FRIENDSHIP_LVL.push_back(Param(level));
    for (int count : {10, 30, 50}) rules.AUTO_SPIN_COUNT.push_back(Param(count));
    rules.BUILD_PRODUCT_COIN_TIME_SPACE = Param(5);
    rules.GIFT_RAIN_CD = Param(180);
    user.box_list.level = 17;
    user.box_list.status = 1;
    user.box_list.reward_coin = 3.3e8;
    user.offline_earning.coin = 7.7e7;
    return net::ToText(answer);
}

void BM_ParseFullProfile(benchmark::State& state) {
    // Made once, outside the loop, so that writing the text is not timed.
    const std::string text = FullProfileText();
    for (auto _ : state) {
        // A fresh record each time keeps one pass from reusing the storage of the last; building
        // and freeing it is part of the measured time.
        net::UserProfile answer;
        const bool ok = net::ParseText(text, answer);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(answer);
    }
    // Total bytes over all iterations, from which the library reports throughput; the counter
    // below gives the size of a single text.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseFullProfile)->Unit(benchmark::kMicrosecond);

void BM_WriteFullProfile(benchmark::State& state) {
    net::UserProfile answer;
    // The record to write comes from a parse, so this benchmark depends on ParseText as well,
    // though outside the timed loop.
    net::ParseText(FullProfileText(), answer);
    for (auto _ : state) {
        // A new string each time, so its allocations count towards the result.
        std::string text = net::ToText(answer);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteFullProfile)->Unit(benchmark::kMicrosecond);

}  // namespace
