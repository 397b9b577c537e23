#pragma once

// Answers of the reward and event commands: gift rain and coin rain, the main gift box, offline
// earnings, the daily login reward and the tasks.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/records/Envelope.h"
#include "protocol/records/PlayerRecords.h"
#include "protocol/records/Record.h"

namespace net {

// --- gift rain and coin rain -----------------------------------------------------------------

struct StartGiftRainData {
    int32_t type = 0;
    std::vector<BuildInfo> list;
    Energy energy;
    BRASSMOOR_RECORD(StartGiftRainData, type, list, energy);
};
using StartGiftRain = Answer<StartGiftRainData>;

struct StartCoinRainData {
    int32_t gift_rain_ad_times = -1;  // −1: not sent, not copied
    Energy energy;
    BRASSMOOR_RECORD(StartCoinRainData, gift_rain_ad_times, energy);
};
using StartCoinRain = Answer<StartCoinRainData>;

struct ReceiveCoinRainPigData {
    double coin = 0;
    double add_coin = 0;
    PreBuildInfo pre_build_info;
    BRASSMOOR_RECORD(ReceiveCoinRainPigData, coin, add_coin, pre_build_info);
};
using ReceiveCoinRainPig = Answer<ReceiveCoinRainPigData>;

// --- main gift box and offline earnings ------------------------------------------------------

struct BoxReward {
    double reward_coin = 0;
    PreBuildInfo pre_build_info;
    BRASSMOOR_RECORD(BoxReward, reward_coin, pre_build_info);
};
using MainBoxReward = Answer<BoxReward>;

struct OfflineRewardData {
    int32_t success = 0;
    double coins = 0;
    BRASSMOOR_RECORD(OfflineRewardData, success, coins);
};
using OfflineReward = Answer<OfflineRewardData>;

struct OfflineCoinData {
    OfflineEarning offline_earning;
    BRASSMOOR_RECORD(OfflineCoinData, offline_earning);
};
using OfflineCoin = Answer<OfflineCoinData>;

// --- login reward ----------------------------------------------------------------------------

// success: 1 received, 2 already received, anything else failed.
struct LoginRewardData {
    int32_t success = 0;
    double coins = 0;
    PreBuildInfo pre_build_info;
    std::vector<BuildInfo> build_box;
    Energy power;
    LandmarkInfo land_mark_info;
    BRASSMOOR_RECORD(LoginRewardData, success, coins, pre_build_info, build_box, power,
                     land_mark_info);
};
using LoginReceiveReward = Answer<LoginRewardData>;

// --- tasks -----------------------------------------------------------------------------------

// mission_type: 1 daily, 2 main. enable: 1 open (claimable or not yet), 2 claimed.
struct TaskModel {
    int32_t mission_id = 0;
    int32_t mission_type = 0;
    int32_t enable = 0;
    int32_t reward_energy = 0;
    double reward_coin = 0;
    int32_t max_progress = 0;
    int32_t current_progress = 0;
    int32_t is_lock = 0;
    std::string title;
    std::string mission;
    BRASSMOOR_RECORD(TaskModel, mission_id, mission_type, enable, reward_energy, reward_coin,
                     max_progress, current_progress, is_lock, title, mission);
};

struct TaskData {
    std::vector<TaskModel> mission_day_data;
    std::vector<TaskModel> mission_main_data;
    BRASSMOOR_RECORD(TaskData, mission_day_data, mission_main_data);
};
using Task = Answer<TaskData>;

struct TaskRewardData {
    double reward_coin = 0;
    Energy energy;
    std::vector<TaskModel> mission_main_data;
    BRASSMOOR_RECORD(TaskRewardData, reward_coin, energy, mission_main_data);
};
using TaskReward = Answer<TaskRewardData>;

}  // namespace net
