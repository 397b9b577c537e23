#pragma once

// Answers of the town commands: buying, merging, removing and boxing buildings, the periodic
// synchronisation, land and income doubling. The shared town records are in PlayerRecords.h.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/records/Envelope.h"
#include "protocol/records/PlayerRecords.h"
#include "protocol/records/Record.h"

namespace net {

struct RankInfo {
    int32_t old_rank = 0;
    int32_t new_rank = 0;
    BRASSMOOR_RECORD(RankInfo, old_rank, new_rank);
};

// A newly reached building level; rand_string claims its reward.
struct UpgradeInfo {
    int32_t build_id = 0;
    double reward_coin = 0;
    std::string rand_string;
    RankInfo rank_info;
    BRASSMOOR_RECORD(UpgradeInfo, build_id, reward_coin, rand_string, rank_info);
};

// show_int_ad 1: show an interstitial now; rand_string claims the coins for watching it.
struct ShowAdInfo {
    int32_t show_int_ad = 0;
    std::string rand_string;
    BRASSMOOR_RECORD(ShowAdInfo, show_int_ad, rand_string);
};

// A cell changed by a merge.
struct UpdateLand {
    int32_t land_id = 0;
    int32_t build_id = 0;
    int32_t land_index = 0;
    BRASSMOOR_RECORD(UpdateLand, land_id, build_id, land_index);
    BRASSMOOR_RECORD_NOT_READ(land_id);
};

// Something another player did to the town: 0 polluted, 1 cleaned, 2 healed (−1 when absent).
struct InteractEventData {
    int32_t interact_type = -1;
    int32_t interact_user_id = 0;
    int32_t heal_land_id = 0;
    int32_t event_duration = -1;
    BRASSMOOR_RECORD(InteractEventData, interact_type, interact_user_id, heal_land_id,
                     event_duration);
};

struct BuyBuildData {
    int32_t buy_build_ad_times = -1;
    int32_t land_id = 0;
    int32_t build_id = 0;
    int32_t build_type = 0;
    double coin = -1;  // −1: balance not sent
    PreBuildInfo pre_build_info;
    UpgradeInfo upgrade;
    ShowAdInfo show_ad;
    BRASSMOOR_RECORD(BuyBuildData, buy_build_ad_times, land_id, build_id, build_type, coin,
                     pre_build_info, upgrade, show_ad);
};
using BuyBuild = Answer<BuyBuildData>;

struct ComposeData {
    std::vector<UpdateLand> update_land;
    PreBuildInfo pre_build_info;
    UpgradeInfo upgrade;
    ShowAdInfo show_ad;
    BoxList box_list;
    BuildInfo build_box;
    BRASSMOOR_RECORD(ComposeData, update_land, pre_build_info, upgrade, show_ad, box_list,
                     build_box);
};
using Compose = Answer<ComposeData>;

// Also the answer of RECEIVE_WATCH_INT_AD_REWARD.
struct DestroyBuildData {
    double add_coin = 0;
    double coin = 0;
    PreBuildInfo pre_build_info;
    BuildInfo build_box;
    BRASSMOOR_RECORD(DestroyBuildData, add_coin, coin, pre_build_info, build_box);
};
using DestroyBuild = Answer<DestroyBuildData>;
using ReceiveWatchIntAdReward = Answer<DestroyBuildData>;

// Also the answer of SLOT_RECEIVE_REWARD.
struct ReceiveUpgradeRewardData {
    double add_coin = 0;
    double coin = 0;
    PreBuildInfo pre_build_info;
    Energy energy;
    LandmarkInfo land_mark_info;
    BRASSMOOR_RECORD(ReceiveUpgradeRewardData, add_coin, coin, pre_build_info, energy,
                     land_mark_info);
};
using ReceiveUpgradeReward = Answer<ReceiveUpgradeRewardData>;

struct OpenBuildBoxData {
    int32_t build_id = 0;
    int32_t land_id = 0;
    PreBuildInfo pre_build_info;
    BRASSMOOR_RECORD(OpenBuildBoxData, build_id, land_id, pre_build_info);
};
using OpenBuildBox = Answer<OpenBuildBoxData>;

// The answer of CONTINUE_BUILD_BOX and ONLINE_BUILD_BOX.
struct ContinueBuildBoxData {
    int32_t land_id = -1;  // −1: no box placed
    int32_t build_id = 0;
    PreBuildInfo pre_build_info;
    BRASSMOOR_RECORD(ContinueBuildBoxData, land_id, build_id, pre_build_info);
};
using ContinueBuildBox = Answer<ContinueBuildBoxData>;
using OnlineBuildBox = Answer<ContinueBuildBoxData>;

// The answer of the periodic synchronisation BUILD_PRODUCT_COIN.
struct HeartData {
    double add_coin = 0;
    double coin = 0;
    PreBuildInfo pre_build_info;
    std::vector<InteractEventData> interact_list;
    int32_t mission_status = 0;
    int32_t msg_red_point = 0;
    BRASSMOOR_RECORD(HeartData, add_coin, coin, pre_build_info, interact_list, mission_status,
                     msg_red_point);
};
using Heart = Answer<HeartData>;

struct DoubleBuildIncomeData {
    Energy energy;
    LandmarkInfo land_mark_info;
    BRASSMOOR_RECORD(DoubleBuildIncomeData, energy, land_mark_info);
};
using DoubleBuildIncome = Answer<DoubleBuildIncomeData>;

struct OpenLandData {
    PreBuildInfo pre_build_info;
    BRASSMOOR_RECORD(OpenLandData, pre_build_info);
    BRASSMOOR_RECORD_NOT_READ(pre_build_info);
};
using OpenLand = Answer<OpenLandData>;

struct AbandonData {
    PreBuildInfo pre_build_info;
    BRASSMOOR_RECORD(AbandonData, pre_build_info);
};
using Abandon = Answer<AbandonData>;

}  // namespace net
