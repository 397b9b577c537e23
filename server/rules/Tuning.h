#pragma once

// Every number of the server's rules that the four configuration tables do not hold, in one
// place, grouped by feature. server/RULES.md explains each. The defaults here are the shipped
// tuning; a settings file may override any of them under "server_rules" (same keys; a missing key
// keeps its default), which is also how tests shorten a cool-down.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/records/Record.h"

namespace server {

struct StartTuning {
    double coins = 100;  // two first purchases and change
    int32_t energy = 30;
    int32_t shield = 1;
    BRASSMOOR_RECORD(StartTuning, coins, energy, shield);
};

struct EnergyTuning {
    int32_t max_energy = 30;          // the refill stops here (rewards may go beyond)
    int32_t step = 5;                 // energy one refill step gives
    int32_t step_seconds = 600;       // one step every ten minutes
    int32_t spin_cost = 1;            // energy per slot spin
    int32_t ad_recoveries_daily = 9;  // refill steps that a video completes at once, per day
    int32_t share_reward = 10;        // energy for sharing the game, once a day
    int32_t reborn_cost = 2;          // a land-upgrade continue paid with energy
    int32_t new_level_reward = 5;     // energy given with every new building level
    BRASSMOOR_RECORD(EnergyTuning, max_energy, step, step_seconds, spin_cost, ad_recoveries_daily,
                     share_reward, reborn_cost, new_level_reward);
};

struct BuyTuning {
    int32_t level_gap = 3;    // the offer is this many levels below the highest (at least 1)
    double price_step = 0.4;  // each purchase of a building adds this share of its base price
    double level_price_growth = 1.35;   // and each level up the ladder costs this much more again
    int32_t super_every = 5;            // every n-th purchase offers the next level up for a video
    int32_t ad_purchases_daily = 5;     // purchases paid by video when coins and energy ran out
    double sell_fraction = 0.4;         // a sale pays this share of the building's base price
    int32_t free_offer_from_level = 3;  // new levels from here on offer a free building by video
    int32_t free_offer_seconds = 30;    // how long that offer stays on the button
    int32_t interstitial_every = 7;     // every n-th purchase or merge shows an interstitial
    double interstitial_reward_seconds = 120;  // its reward, in seconds of income
    BRASSMOOR_RECORD(BuyTuning, level_gap, price_step, level_price_growth, super_every,
                     ad_purchases_daily, sell_fraction, free_offer_from_level, free_offer_seconds,
                     interstitial_every, interstitial_reward_seconds);
};

struct IncomeTuning {
    double offline_rate = 0.5;           // share of the income earned while away
    int32_t offline_cap_seconds = 7200;  // an absence earns for two hours at most
    int32_t polluted_percent = 90;       // a polluted town earns this share of its income
    int32_t pollution_seconds = 14400;   // rubbish washes away by itself after four hours
    int32_t coin_rain_factor = 5;        // production speed during a coin rain
    double min_reward_coins = 50;        // floor of every reward counted in seconds of income
    BRASSMOOR_RECORD(IncomeTuning, offline_rate, offline_cap_seconds, polluted_percent,
                     pollution_seconds, coin_rain_factor, min_reward_coins);
};

struct LevelTuning {
    int32_t double_level_limit = 5;      // above this level …
    int32_t double_window_interval = 3;  // … every n-th new level may be taken doubled by video
    int32_t box_merges = 10;             // merges that fill the level box
    double box_reward_seconds = 300;     // the level box's coins, in seconds of income
    int32_t merge_box_every = 8;         // every n-th merge drops a bonus box
    int32_t sale_box_every = 5;          // every n-th sale drops a bonus box
    int32_t guide_merges = 1;            // the tutorial is over after this many merges
    double reward_share = 0.2;           // share of the level's compound_coin paid as its reward
    BRASSMOOR_RECORD(LevelTuning, double_level_limit, double_window_interval, box_merges,
                     box_reward_seconds, merge_box_every, sale_box_every, guide_merges,
                     reward_share);
};

// Outcome weights of a spin; a shield win at the shield limit pays coins instead.
struct SlotTuning {
    int32_t weight_none = 25;
    int32_t weight_coin = 35;
    int32_t weight_power = 15;
    int32_t weight_steal = 10;
    int32_t weight_shield = 7;
    int32_t weight_rob = 8;
    int32_t max_shield = 5;
    std::vector<double> coin_seconds = {60, 180, 600};  // small, medium, big coin wins
    std::vector<int32_t> energy_rewards = {5, 10};      // small and big energy wins
    int32_t doubles_daily = 15;                         // wins that may be doubled by video
    BRASSMOOR_RECORD(SlotTuning, weight_none, weight_coin, weight_power, weight_steal,
                     weight_shield, weight_rob, max_shield, coin_seconds, energy_rewards,
                     doubles_daily);
};

struct RaidTuning {
    double steal_seconds = 300;  // a steal pays this many seconds of the thief's income
    double rob_seconds = 600;
    int32_t defended_divisor = 3;  // a raid stopped by a shield pays a third
    int32_t steal_recover_seconds = 1800;
    int32_t rob_recover_seconds = 3600;
    int32_t heal_seconds = 900;       // one heal shortens a recovery by this much
    int32_t interactions_daily = 10;  // pollute, clean or heal one town, each, per day
    BRASSMOOR_RECORD(RaidTuning, steal_seconds, rob_seconds, defended_divisor,
                     steal_recover_seconds, rob_recover_seconds, heal_seconds, interactions_daily);
};

struct RainTuning {
    int32_t min_level = 4;          // gift rains from this level on (GIFT_RAIN_MIN_LEVEL)
    int32_t prompt_seconds = 300;   // the client's wait for the next plane (GIFT_RAIN_CD)
    int32_t min_gap_seconds = 120;  // the server refuses a rain sooner after the last one ended
    int32_t first_drop = 4;         // boxes of a normal rain's first burst
    int32_t energy_cost = 5;
    int32_t ad_starts_daily = 15;  // rains started by video, per day
    double pig_reward_seconds = 20;
    int32_t pig_every_seconds = 5;
    int32_t online_box_level = 3;  // free boxes from this level on (ONLINE_BUILD_BOX)
    int32_t online_box_seconds = 120;
    BRASSMOOR_RECORD(RainTuning, min_level, prompt_seconds, min_gap_seconds, first_drop,
                     energy_cost, ad_starts_daily, pig_reward_seconds, pig_every_seconds,
                     online_box_level, online_box_seconds);
};

struct LandmarkTuning {
    int32_t double_add_seconds = 600;    // one activation of the income landmark
    int32_t double_max_seconds = 3600;   // the doubling can be stacked up to this
    int32_t upgrade_steps_per_land = 4;  // land-upgrade steps one golden cell takes
    int32_t upgrade_taps = 30;           // taps of the first step; each later step needs more
    int32_t upgrade_taps_per_step = 10;
    int32_t reborn_ad_count = 1;        // continues by video per challenge
    int32_t reborn_power_count = 1;     // continues by energy per challenge
    int32_t min_challenge_seconds = 5;  // a win sooner than the count-in is refused
    BRASSMOOR_RECORD(LandmarkTuning, double_add_seconds, double_max_seconds, upgrade_steps_per_land,
                     upgrade_taps, upgrade_taps_per_step, reborn_ad_count, reborn_power_count,
                     min_challenge_seconds);
};

// One day of the login reward cycle. type: 1 coins (value = seconds of income), 2 energy
// (value = amount), 3 a building box (value = levels below the offer), 4 a landmark not yet owned
// (a building box when both are owned).
struct LoginRewardDay {
    int32_t type = 1;
    double value = 0;
    BRASSMOOR_RECORD(LoginRewardDay, type, value);
};

// A daily task (kind one of the daily kinds) or a step of the main chain.
struct TaskDef {
    int32_t id = 0;
    std::string kind;
    int32_t goal = 1;
    double reward_seconds = 0;  // coins, in seconds of income (when no energy is given)
    int32_t reward_energy = 0;
    BRASSMOOR_RECORD(TaskDef, id, kind, goal, reward_seconds, reward_energy);
};

struct SocialTuning {
    int32_t list_size = 20;
    int32_t bots = 24;
    int32_t bot_first_event_seconds = 240;  // a new town's first visit from a bot
    int32_t bot_event_min_seconds = 900;
    int32_t bot_event_max_seconds = 2700;
    int32_t messages_kept = 100;
    int32_t ranking_size = 50;
    // Visits a town takes in an hour from towns younger than `young_town_seconds` (throw-away
    // towns cannot bury a mayor in notices).
    int32_t young_visits_hourly = 20;
    int32_t young_town_seconds = 86400;
    int32_t ping_notices = 20;  // notices one ping carries at most; the rest wait for the next
    BRASSMOOR_RECORD(SocialTuning, list_size, bots, bot_first_event_seconds, bot_event_min_seconds,
                     bot_event_max_seconds, messages_kept, ranking_size, young_visits_hourly,
                     young_town_seconds, ping_notices);
};

// Values the client reads from app_config (the game constants it runs its timers by).
struct ClientTuning {
    int32_t merge_guide_seconds = 5;
    std::vector<int32_t> scene_levels = {1, 10, 20};
    int32_t landmark_tip_max_level = 10;
    int32_t ping_seconds = 3;
    int32_t landmark_tip_seconds = 5;
    int32_t landmark_tip_cd = 60;
    int32_t auto_merge_seconds = 60;
    int32_t auto_merge_cd = 600;
    std::vector<int32_t> slot_levels = {1, 10, 20};
    std::vector<int32_t> friendship_levels = {1, 3, 6, 10, 15};
    std::vector<int32_t> auto_spin_counts = {10, 30, 50, -1};
    int32_t auto_slot_level = 5;
    int32_t closeslot_ad_interval = 3;
    int32_t new_level_ad_interval = 3;
    int32_t offline_time = 300;  // seconds away after which income counts as offline
    BRASSMOOR_RECORD(ClientTuning, merge_guide_seconds, scene_levels, landmark_tip_max_level,
                     ping_seconds, landmark_tip_seconds, landmark_tip_cd, auto_merge_seconds,
                     auto_merge_cd, slot_levels, friendship_levels, auto_spin_counts,
                     auto_slot_level, closeslot_ad_interval, new_level_ad_interval, offline_time);
};

struct Tuning {
    StartTuning start;
    EnergyTuning energy;
    BuyTuning buy;
    IncomeTuning income;
    LevelTuning level;
    SlotTuning slot;
    RaidTuning raid;
    RainTuning rain;
    LandmarkTuning landmark;
    SocialTuning social;
    ClientTuning client;
    std::vector<LoginRewardDay> login_cycle = {
        {1, 600}, {2, 10}, {1, 1200}, {3, 1}, {2, 20}, {1, 2400}, {4, 0},
    };
    std::vector<TaskDef> daily_tasks = {
        {101, "Merge", 10, 300, 0},       {102, "BuyBuilding", 10, 300, 0},
        {103, "PlaySlots", 10, 0, 10},    {104, "DelectBuildings", 3, 200, 0},
        {105, "Watch", 3, 0, 10},         {106, "Plane", 2, 400, 0},
        {107, "ActiveAcademy", 1, 0, 10}, {108, "CompleteAllDailyTasks", 7, 900, 0},
    };
    std::vector<TaskDef> main_tasks = {
        {201, "BuildingLevel", 3, 200, 0},   {202, "Merge", 20, 300, 0},
        {203, "UnlockLand", 3, 0, 10},       {204, "BuildingLevel", 5, 600, 0},
        {205, "UseEnergy", 20, 0, 15},       {206, "GiftRain", 2, 600, 0},
        {207, "LoginDays", 3, 0, 20},        {208, "BuildingLevel", 8, 1200, 0},
        {209, "Merge", 100, 1200, 0},        {210, "UnlockLand", 8, 0, 20},
        {211, "BuildingLevel", 12, 2400, 0}, {212, "UseEnergy", 200, 0, 30},
        {213, "GiftRain", 10, 2400, 0},      {214, "LoginDays", 7, 0, 30},
        {215, "BuildingLevel", 16, 3600, 0}, {216, "Merge", 500, 3600, 0},
        {217, "BuildingLevel", 20, 7200, 0}, {218, "UnlockLand", 16, 0, 40},
        {219, "BuildingLevel", 25, 7200, 0}, {220, "BuildingLevel", 30, 14400, 0},
    };
    BRASSMOOR_RECORD(Tuning, start, energy, buy, income, level, slot, raid, rain, landmark, social,
                     client, login_cycle, daily_tasks, main_tasks);
};

}  // namespace server
