#pragma once

// The player and town records that several commands share: the profile answer's UserData and
// everything inside it. Defaults are the values an absent field takes; −1 marks "not sent" where
// handlers must tell absence from a real value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/records/Envelope.h"
#include "protocol/records/Record.h"

namespace net {

// --- balances --------------------------------------------------------------------------------

struct Energy {
    int32_t energy = -1;  // −1: no energy sent
    int32_t max_energy = 0;
    int32_t cd = 0;  // seconds until the next refill step
    BRASSMOOR_RECORD(Energy, energy, max_energy, cd);
};

struct Profile {
    int32_t shield = 0;
    Energy energy;
    int32_t msg_red_point = 0;
    double coins = 0;
    int32_t guide = 0;  // 1 once past the tutorial
    std::string nick_name;
    std::string avatar;
    int32_t solt_double_times = 15;
    int32_t ad_recovery_power_times = 9;
    int32_t gift_rain_ad_times = 15;
    int32_t buy_build_ad_times = -1;  // −1: not sent, handlers do not copy it
    int32_t gender = 0;               // 0 unknown, 1 male, 2 female
    BRASSMOOR_RECORD(Profile, shield, energy, msg_red_point, coins, guide, nick_name, avatar,
                     solt_double_times, ad_recovery_power_times, gift_rain_ad_times,
                     buy_build_ad_times, gender);
};

struct LoginReward {
    int32_t is_login_reward = 0;  // 1 when today's reward is waiting
    double login_reward = 0;
    int32_t login_reward_type = 0;  // 1 coin, 2 energy, 3 building, 4 landmark
    std::string description;
    BRASSMOOR_RECORD(LoginReward, is_login_reward, login_reward, login_reward_type, description);
};

struct OfflineEarning {
    double coin = 0;
    BRASSMOOR_RECORD(OfflineEarning, coin);
};

// The main gift box.
struct BoxList {
    int32_t level = 0;
    int32_t status = 0;  // 1 ready to open, 2 opened
    double reward_coin = 0;
    BRASSMOOR_RECORD(BoxList, level, status, reward_coin);
    BRASSMOOR_RECORD_NOT_READ(reward_coin);
};

// --- the town --------------------------------------------------------------------------------

// One land cell. build_id: > 0 a building, 0 empty, −1 locked, −2/−3/−4 a normal/rare/ultra box.
struct BuildInfo {
    int32_t land_id = -1;
    int32_t build_id = 0;
    int32_t build_status = 0;  // 0 normal, 1 robbed of income, 2 damaged
    int32_t event_duration = -1;
    int32_t add_percent = 0;
    BRASSMOOR_RECORD(BuildInfo, land_id, build_id, build_status, event_duration, add_percent);
};

struct SurplusBuyCountInfo {
    int32_t ad_count = 0;
    int32_t energy_count = 0;
    BRASSMOOR_RECORD(SurplusBuyCountInfo, ad_count, energy_count);
};

struct LandmarkSecond {
    int32_t total_seconds = 0;
    int32_t remain_seconds = 0;
    BRASSMOOR_RECORD(LandmarkSecond, total_seconds, remain_seconds);
};

struct LandMarkTimesInfo {
    int32_t current_time = 0;
    int32_t total_time = 0;
    int32_t multiple = 0;
    int32_t add_seconds = 0;
    BRASSMOOR_RECORD(LandMarkTimesInfo, current_time, total_time, multiple, add_seconds);
};

// id: 20001 income doubling, 20002 land upgrade; −1 when absent.
struct LandmarkInfo {
    int32_t id = -1;
    SurplusBuyCountInfo surplus_buy_count;
    LandmarkSecond land_mark_seconds;
    LandMarkTimesInfo info;
    BRASSMOOR_RECORD(LandmarkInfo, id, surplus_buy_count, land_mark_seconds, info);
};

struct MapInfo {
    int32_t map_id = 0;
    int32_t max_build_id = 0;
    std::vector<BuildInfo> build_info;  // entry i is the cell with index i + 1
    std::vector<LandmarkInfo> land_mark_info;
    int32_t rubbish_producer = 0;  // who polluted the town; 0 or less when clean
    BRASSMOOR_RECORD(MapInfo, map_id, max_build_id, build_info, land_mark_info, rubbish_producer);
};

// The next purchase the server offers. build_type: 0 normal, 1 lands on an equal building,
// −1 not enough coins, −2 no free cell, −3 offered for a video.
struct PreBuildInfo {
    int32_t build_id = 0;
    int32_t land_id = 0;
    double coin = 0;
    int32_t build_type = 0;
    int32_t is_super = 0;  // > 0: the higher building a video can buy instead
    BRASSMOOR_RECORD(PreBuildInfo, build_id, land_id, coin, build_type, is_super);
    BRASSMOOR_RECORD_NOT_READ(land_id);
};

struct Player {
    int32_t max_map = 0;
    int32_t select_map = 0;
    BRASSMOOR_RECORD(Player, max_map, select_map);
    BRASSMOOR_RECORD_NOT_READ(max_map, select_map);
};

struct PlayerGame {
    int32_t max_build_leve = 0;
    int32_t land_num = 0;
    BRASSMOOR_RECORD(PlayerGame, max_build_leve, land_num);
    BRASSMOOR_RECORD_NOT_READ(max_build_leve, land_num);
};

// The player's town: the answer of GAME_INIT and the profile's game_map_info.
struct ConfigData {
    Player player;
    PlayerGame player_game;
    MapInfo map_info;
    PreBuildInfo pre_build_info;
    BRASSMOOR_RECORD(ConfigData, player, player_game, map_info, pre_build_info);
    BRASSMOOR_RECORD_NOT_READ(player, player_game);
};

// --- application configuration ---------------------------------------------------------------

struct SplashAdConfig {
    bool enable = true;
    bool show_foreground = true;
    int32_t show_hour = 1;
    bool first_show = true;
    int32_t load_timeout = 8;
    int32_t show_interval = 1;  // every-N-th start: −1 always, 0 only at count 0, N multiples
    int32_t interval_minutes = 10;
    BRASSMOOR_RECORD(SplashAdConfig, enable, show_foreground, show_hour, first_show, load_timeout,
                     show_interval, interval_minutes);
    BRASSMOOR_RECORD_NOT_READ(show_foreground, first_show);
};

// Every-N-th intervals of interstitial advertisements.
struct GameIntConfig {
    int32_t closeslot_int_ad_inerval = 0;
    int32_t quitnewbuildpage_int_ad_inerval = 0;
    int32_t compoundbuild_int_ad_inerval = 0;
    BRASSMOOR_RECORD(GameIntConfig, closeslot_int_ad_inerval, quitnewbuildpage_int_ad_inerval,
                     compoundbuild_int_ad_inerval);
    BRASSMOOR_RECORD_NOT_READ(compoundbuild_int_ad_inerval);
};

struct SingleBusinessConstParam {
    int32_t levellimit = 0;
    int32_t window_interval = 0;
    BRASSMOOR_RECORD(SingleBusinessConstParam, levellimit, window_interval);
};

struct BusinessConstParam {
    SingleBusinessConstParam superpromote;
    SingleBusinessConstParam newhighestlevel;
    BRASSMOOR_RECORD(BusinessConstParam, superpromote, newhighestlevel);
    BRASSMOOR_RECORD_NOT_READ(superpromote);
};

struct SingleGameConstParam {
    int32_t value = 0;
    BRASSMOOR_RECORD(SingleGameConstParam, value);
};

// The server's tunable game rules; the keys are the server's own upper-case names.
struct GameConstParamsConfig {
    SingleGameConstParam MERGE_GUIDE_TIMESPACE;
    std::vector<SingleGameConstParam> SCENE_LVL;
    SingleGameConstParam LEVEL_UPGRADE_BUY_BUILD_AD_DURATION;
    SingleGameConstParam SHOW_LANDMARK_TIP_MAX_LEVEL;
    SingleGameConstParam BUILD_PRODUCT_COIN_TIME_SPACE;
    SingleGameConstParam LANDMARK_TIP_DURATION;
    SingleGameConstParam LANDMARK_TIP_CD;
    SingleGameConstParam AUTO_MERGE_DURATION;
    SingleGameConstParam AUTO_MERGE_CD;
    SingleGameConstParam GIFT_RAIN_CD;
    SingleGameConstParam GIFT_RAIN_MIN_LEVEL;
    std::vector<SingleGameConstParam> SLOT_LVL;
    SingleGameConstParam ONLINE_BUILD_BOX_CD;
    SingleGameConstParam ONLINE_BUILD_BOX;
    std::vector<SingleGameConstParam> FRIENDSHIP_LVL;
    std::vector<SingleGameConstParam> AUTO_SPIN_COUNT;
    SingleGameConstParam AUTO_SLOT;
    SingleGameConstParam UPGRADE_LAND_REBORN_AD_COUNT;
    SingleGameConstParam UPGRADE_LAND_REBORN_POWER_COUNT;
    BRASSMOOR_RECORD(GameConstParamsConfig, MERGE_GUIDE_TIMESPACE, SCENE_LVL,
                     LEVEL_UPGRADE_BUY_BUILD_AD_DURATION, SHOW_LANDMARK_TIP_MAX_LEVEL,
                     BUILD_PRODUCT_COIN_TIME_SPACE, LANDMARK_TIP_DURATION, LANDMARK_TIP_CD,
                     AUTO_MERGE_DURATION, AUTO_MERGE_CD, GIFT_RAIN_CD, GIFT_RAIN_MIN_LEVEL,
                     SLOT_LVL, ONLINE_BUILD_BOX_CD, ONLINE_BUILD_BOX, FRIENDSHIP_LVL,
                     AUTO_SPIN_COUNT, AUTO_SLOT, UPGRADE_LAND_REBORN_AD_COUNT,
                     UPGRADE_LAND_REBORN_POWER_COUNT);
};

struct AppConfig {
    SplashAdConfig splashAd;
    GameIntConfig game_int;
    GameConstParamsConfig gameConstParamsConfig;
    BusinessConstParam businessConstParam;
    int32_t offline_time = 300;  // seconds away after which coming back asks for offline coins
    BRASSMOOR_RECORD(AppConfig, splashAd, game_int, gameConstParamsConfig, businessConstParam,
                     offline_time);
};

// --- the profile -----------------------------------------------------------------------------

struct UserData {
    Profile profile;
    LoginReward login_reward;
    LoginReward tomorrow_login_reward;
    ConfigData game_map_info;
    AppConfig app_config;
    BoxList box_list;
    OfflineEarning offline_earning;
    BRASSMOOR_RECORD(UserData, profile, login_reward, tomorrow_login_reward, game_map_info,
                     app_config, box_list, offline_earning);
};

// The answer of PROFILE.
using UserProfile = Answer<UserData>;

// Whether the profile answer carried app_config at all: UserData always holds a configuration
// (defaults when absent), but the login step must fall back to the copy cached on the device when
// the server sent none. Parse the same answer text into this record to find out.
struct ProfileAppConfigData {
    std::optional<AppConfig> app_config;
    BRASSMOOR_RECORD(ProfileAppConfigData, app_config);
};
using ProfileAppConfig = Answer<ProfileAppConfigData>;

// The resource-change notice carried by USER_PROFILE (an event payload, not a server record).
struct ResData {
    std::string type = "COIN";  // "COIN", "ONLY_RENDER_COIN", "POWER" or "SHIELD"
    double addNum = 0;
    BRASSMOOR_RECORD(ResData, type, addNum);
};

}  // namespace net
