/*
 * Turns the server's state into the records the client reads. Each function takes its inputs as
 * const references or plain values and returns a fresh record, so building a view never changes
 * the player. The larger views nest the smaller ones: TownView takes in MapView and OfferView,
 * MapView calls CellView and LandmarkView for each entry, and AttackView reuses MapView for
 * someone else's town. Callers pass one `now` down through the whole tree, so countdowns and daily
 * counters in one answer agree on the moment.
 */
#include "server/commands/Views.h"

#include <algorithm>

#include "protocol/tables/LandmarkConfig.h"
#include "server/Clock.h"
#include "server/rules/Boxes.h"
#include "server/rules/Counters.h"
#include "server/rules/Economy.h"
#include "server/rules/Landmarks.h"
#include "server/rules/LoginRewards.h"
#include "server/rules/Offer.h"

namespace server {

namespace {

// What remains of a daily allowance, floored at zero: 5 allowed and 3 used gives 2, while 5
// allowed and 7 used gives 0 instead of −2.
int32_t Left(int32_t daily, int64_t used) {
    return std::max<int32_t>(0, daily - static_cast<int32_t>(used));
}

// Wraps each number in a record of its own, keeping the order; an empty list stays empty.
std::vector<net::SingleGameConstParam> Params(const std::vector<int32_t>& values) {
    std::vector<net::SingleGameConstParam> params;
    for (const int32_t v : values) params.push_back({v});
    return params;
}

}  // namespace

net::Energy EnergyView(const PlayerState& p, const GameData& g, int64_t now) {
    net::Energy e;
    e.energy = p.energy;
    e.max_energy = g.Tune().energy.max_energy;
    e.cd = EnergyCd(p, now);
    return e;
}

net::Profile ProfileView(const PlayerState& p, const GameData& g, int64_t now, bool unread) {
    const Tuning& t = g.Tune();
    // The four daily counters below are read against this one day number, so they cannot straddle
    // midnight within an answer.
    const int64_t day = DayOf(now);
    net::Profile profile;
    profile.shield = p.shield;
    profile.energy = EnergyView(p, g, now);
    profile.msg_red_point = unread ? 1 : 0;
    profile.coins = p.coins;
    profile.guide = p.guide;
    profile.nick_name = p.nick_name;
    profile.avatar = p.avatar;
    profile.solt_double_times =
        Left(t.slot.doubles_daily, counters::GetDaily(p, counters::kDaySlotDoubles, day));
    profile.ad_recovery_power_times =
        Left(t.energy.ad_recoveries_daily, counters::GetDaily(p, counters::kDayAdRecoveries, day));
    profile.gift_rain_ad_times =
        Left(t.rain.ad_starts_daily, counters::GetDaily(p, counters::kDayRainAds, day));
    profile.buy_build_ad_times =
        Left(t.buy.ad_purchases_daily, counters::GetDaily(p, counters::kDayBuyAds, day));
    profile.gender = p.gender;
    return profile;
}

net::BuildInfo CellView(const Cell& c, int64_t now) {
    net::BuildInfo b;
    b.land_id = c.land_id;
    b.build_id = c.build_id;
    b.add_percent = c.add_percent;
    // An expired status may still sit in the cell, so the end time is checked as well. At
    // `status_until == now` it already counts as over, and the record keeps its default status and
    // duration.
    if (c.status != status::kNormal && c.status_until > now) {
        b.build_status = c.status;
        // The client gets the time left, not the end time: an end at 1090 seen at 1000 is sent as
        // 90. The check above keeps this at 1 or more.
        b.event_duration = static_cast<int32_t>(c.status_until - now);
    }
    return b;
}

net::MapInfo MapView(const PlayerState& p, const GameData& g, int64_t now) {
    net::MapInfo map;
    map.map_id = kMapId;
    map.max_build_id = p.max_build_id;
    for (const Cell& c : p.cells) map.build_info.push_back(CellView(c, now));
    for (const int32_t id : p.landmarks) map.land_mark_info.push_back(LandmarkView(p, g, id, now));
    map.rubbish_producer = p.rubbish_producer;
    return map;
}

net::PreBuildInfo OfferView(const PlayerState& p, const GameData& g) {
    const Offer o = ComputeOffer(p, g);
    net::PreBuildInfo info;
    info.build_id = o.build_id;
    info.land_id = o.land_id;
    info.coin = o.coin;
    info.build_type = o.build_type;
    info.is_super = o.is_super;
    return info;
}

net::LandmarkInfo LandmarkView(const PlayerState& p, const GameData& g, int32_t id, int64_t now) {
    net::LandmarkInfo info;
    // The landmark must be both owned by the player and present in the game data; otherwise the
    // untouched record goes back, with no real id in it.
    if (!p.HasLandmark(id) || g.Landmark(id) == nullptr) return info;
    info.id = id;
    // The id decides what the lists carry. The doubling landmark sends its remaining ad and energy
    // uses, its timer and its multiple; the others send upgrade progress and leave
    // `land_mark_seconds` at its default.
    if (id == config::LandmarkConfig::kDoubleIncome) {
        const DoublingState d = Doubling(p, g, now);
        info.surplus_buy_count = {d.ad_left, d.energy_left};
        info.land_mark_seconds = {d.total_seconds, d.remain_seconds};
        info.info = {d.used_today, d.daily_total, d.multiple, d.add_seconds};
    } else {
        const UpgradeStep step = NextUpgradeStep(p, g, now);
        const LandmarkTuning& t = g.Tune().landmark;
        // The day's total is put together from the steps left and the steps already counted today:
        // 3 left and 2 done make 5.
        const int32_t daily = step.remain_num + static_cast<int32_t>(counters::GetDaily(
                                                    p, counters::kDayUpgradeSteps, DayOf(now)));
        info.surplus_buy_count = {t.reborn_ad_count, t.reborn_power_count};
        // Same order as the doubling landmark's list: used, total, multiple, added seconds. With 3
        // steps left of 5 this sends 2, 5, 1, 0, the last two being fixed because nothing is
        // multiplied or prolonged here.
        info.info = {daily - step.remain_num, daily, 1, 0};
    }
    return info;
}

net::ConfigData TownView(const PlayerState& p, const GameData& g, int64_t now) {
    net::ConfigData town;
    town.player = {kMapId, kMapId};
    town.player_game.max_build_leve = p.max_level;
    // Open land is found by subtraction: the whole board less the cells that hold the locked
    // marker. With 4 locked cells the result is `kBoardCells` − 4.
    town.player_game.land_num =
        kBoardCells -
        static_cast<int32_t>(std::count_if(p.cells.begin(), p.cells.end(), [](const Cell& c) {
            return c.build_id == cell::kLocked;
        }));
    town.map_info = MapView(p, g, now);
    town.pre_build_info = OfferView(p, g);
    return town;
}

// Takes no player, so the answer depends on the loaded tuning alone. Single settings are set
// directly, and settings with several values go through Params.
net::AppConfig AppConfigView(const GameData& g) {
    const Tuning& t = g.Tune();
    const ClientTuning& c = t.client;
    net::AppConfig app;
    app.game_int.closeslot_int_ad_inerval = c.closeslot_ad_interval;
    app.game_int.quitnewbuildpage_int_ad_inerval = c.new_level_ad_interval;
    app.businessConstParam.newhighestlevel = {t.level.double_level_limit,
                                              t.level.double_window_interval};
    app.businessConstParam.superpromote = {t.buy.level_gap, t.buy.super_every};
    app.offline_time = c.offline_time;

    net::GameConstParamsConfig& k = app.gameConstParamsConfig;
    k.MERGE_GUIDE_TIMESPACE = {c.merge_guide_seconds};
    k.SCENE_LVL = Params(c.scene_levels);
    k.LEVEL_UPGRADE_BUY_BUILD_AD_DURATION = {t.buy.free_offer_seconds};
    k.SHOW_LANDMARK_TIP_MAX_LEVEL = {c.landmark_tip_max_level};
    k.BUILD_PRODUCT_COIN_TIME_SPACE = {c.ping_seconds};
    k.LANDMARK_TIP_DURATION = {c.landmark_tip_seconds};
    k.LANDMARK_TIP_CD = {c.landmark_tip_cd};
    k.AUTO_MERGE_DURATION = {c.auto_merge_seconds};
    k.AUTO_MERGE_CD = {c.auto_merge_cd};
    k.GIFT_RAIN_CD = {t.rain.prompt_seconds};
    k.GIFT_RAIN_MIN_LEVEL = {t.rain.min_level};
    k.SLOT_LVL = Params(c.slot_levels);
    k.ONLINE_BUILD_BOX_CD = {t.rain.online_box_seconds};
    k.ONLINE_BUILD_BOX = {t.rain.online_box_level};
    k.FRIENDSHIP_LVL = Params(c.friendship_levels);
    k.AUTO_SPIN_COUNT = Params(c.auto_spin_counts);
    k.AUTO_SLOT = {c.auto_slot_level};
    // The same two limits that LandmarkView sends as `surplus_buy_count` for the upgrade
    // landmarks; both read them from the tuning, so they agree.
    k.UPGRADE_LAND_REBORN_AD_COUNT = {t.landmark.reborn_ad_count};
    k.UPGRADE_LAND_REBORN_POWER_COUNT = {t.landmark.reborn_power_count};
    return app;
}

net::BoxList LevelBoxView(const PlayerState& p, const GameData& g) {
    net::BoxList box;
    box.level = p.box_level;
    box.status = LevelBoxStatus(p, g);
    box.reward_coin = LevelBoxReward(p, g);
    return box;
}

// `ahead` counts days from today, with 0 for today itself.
net::LoginReward LoginRewardView(const PlayerState& p, const GameData& g, int64_t now, int ahead) {
    // Once today's reward is taken, the next one in the cycle is tomorrow's.
    const bool due = LoginRewardDue(p, now);
    const DayReward r = LoginRewardAhead(p, g, due ? ahead : ahead - 1);
    net::LoginReward view;
    // Only today's view can be marked as ready to take, and only until it is taken; later days
    // send 0 even while today's is due.
    view.is_login_reward = ahead == 0 && due ? 1 : 0;
    view.login_reward = r.Shown();
    view.login_reward_type = r.type;
    switch (r.type) {
        case login_reward::kCoin:
            view.description = "Coins for your town";
            break;
        case login_reward::kPower:
            view.description = "Energy for the slot machine";
            break;
        case login_reward::kBuild:
            view.description = "A building box";
            break;
        case login_reward::kLandmark:
            view.description = "A landmark for your town";
            break;
        // A type without a text here keeps the record's default description.
        default:
            break;
    }
    return view;
}

// `task.def` is read without a check, so the view must point at a definition that lives through
// this call.
net::TaskModel TaskRecord(const TaskView& task) {
    net::TaskModel m;
    m.mission_id = task.def->id;
    m.mission_type = task.type;
    m.enable = task.state;
    m.reward_energy = task.def->reward_energy;
    m.reward_coin = task.reward_coin;
    m.max_progress = task.def->goal;
    m.current_progress = static_cast<int32_t>(task.progress);
    m.is_lock = task.locked ? 1 : 0;
    m.title = task.title;
    m.mission = task.def->kind;
    return m;
}

// Friendship, target cell and the defended flag come from the caller because they belong to the
// meeting of two players and not to the state of `other`.
net::AttackData AttackView(const PlayerState& other, const GameData& g, int64_t now,
                           int32_t friendship, int32_t targetLandId, bool defended) {
    net::AttackData a;
    a.user_info.other_id = other.id;
    a.user_info.nick_name = other.nick_name;
    a.user_info.avatar = other.avatar;
    a.user_info.shield = other.shield;
    a.user_info.land_id = targetLandId;
    a.user_info.friendship = friendship;
    a.user_info.gender = other.gender;
    // Goes through the same MapView as the owner's own town, so landmarks and timed statuses are
    // worked out for `other` at this `now`.
    a.map_info = MapView(other, g, now);
    a.is_defence = defended ? 1 : 0;
    return a;
}

// `index` is a position in `p.cells`, not a land id, and must be in range, as it is not checked.
// Status and duration are not filled in, which is why no time is needed.
net::BuildInfo BoxView(const PlayerState& p, int index) {
    const Cell& c = p.cells[static_cast<size_t>(index)];
    net::BuildInfo b;
    b.land_id = c.land_id;
    b.build_id = c.build_id;
    b.add_percent = c.add_percent;
    return b;
}

// Lets a command send a whole record even when nothing dropped; the land id tells the two cases
// apart.
net::BuildInfo NoBox() {
    net::BuildInfo b;
    b.land_id = -1;
    return b;
}

}  // namespace server
