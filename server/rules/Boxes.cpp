/*
 * Starts and continues rains, drops and opens boxes, and pays out pigs and the level box. A rain
 * start passes CheckRainStart, which only reads, and then PayRainStart, which charges the player
 * and writes the rain's times; ContinueRain and CatchPig later measure against those times and
 * share rain_count. Box events choose a content with BoxContent and place it with DropBox, and
 * OpenBox later turns that content into a building. Times are in seconds, and the player's income
 * must be settled up to `now` before a rain starts.
 */
#include "server/rules/Boxes.h"

#include <algorithm>

#include "server/Clock.h"
#include "server/rules/Board.h"
#include "server/rules/Counters.h"
#include "server/rules/Economy.h"
#include "server/rules/Offer.h"

namespace server {

namespace {

using config::GiftRainConfig;

// Seconds of slack for the client's own timers, which run on its clock, not ours.
constexpr int64_t kTimerSlack = 5;

// With max_level 10 and below 3 this gives level 7; with max_level 2 it stops at 1. A negative
// `below` cannot lift the result past the town's highest level.
int32_t LevelBelowTop(const PlayerState& p, const GameData& g, int32_t below) {
    return std::clamp(std::max(p.max_level, 1) - below, 1, std::max(p.max_level, 1));
}

// The end time decides, because rain_id stays set after a rain is over; late requests still need
// it to find the rain's row.
bool RainRunning(const PlayerState& p, int64_t now) {
    return p.rain_id != 0 && now < p.rain_until;
}

// Why a rain cannot start now, or nothing when it can.
std::optional<Refusal> CheckRainStart(const PlayerState& p, const GameData& g, int64_t now,
                                      int32_t startType) {
    const RainTuning& tune = g.Tune().rain;
    if (p.max_level < tune.min_level) {
        return Refuse(ErrorCode::NotAvailable,
                      "Gift rains start at building level " + std::to_string(tune.min_level) + ".");
    }
    if (RainRunning(p, now)) return Refuse(ErrorCode::NotAvailable, "A rain is already falling.");
    // A start up to five seconds early is let through: with next_rain_at 100, a request at 95
    // passes and one at 94 is refused.
    if (now + kTimerSlack < p.next_rain_at) {
        return Refuse(ErrorCode::NotAvailable, "The next rain is not due yet.");
    }
    const int64_t day = DayOf(now);
    if (startType == 0) {
        if (counters::GetDaily(p, counters::kDayRainAds, day) >= tune.ad_starts_daily) {
            return Refuse(ErrorCode::DailyLimit, "No more rains by video today, Mayor.");
        }
    } else if (startType == 1) {
        // PayRainStart ignores SpendEnergy's result, so this check is what ensures the energy is
        // there.
        if (p.energy < tune.energy_cost) {
            return Refuse(ErrorCode::NotEnoughEnergy, "Not enough energy to start the rain.");
        }
    } else {
        return Refuse(ErrorCode::BadArgument, "Unknown way to start a rain.");
    }
    return std::nullopt;
}

// Call this only after CheckRainStart has passed: any start type other than 0 is charged as energy
// here.
void PayRainStart(PlayerState& p, const GameData& g, int64_t now, int32_t startType,
                  const GiftRainConfig& rain) {
    const int64_t day = DayOf(now);
    if (startType == 0) {
        counters::AddDaily(p, counters::kDayRainAds, day, 1);
    } else {
        SpendEnergy(p, g, g.Tune().rain.energy_cost, now);
        counters::Add(p, counters::kEnergyUsed, g.Tune().rain.energy_cost);
    }
    // These fields describe one rain at a time, and IncomeBetween reads them for the coin rain
    // factor. Income from the previous rain must therefore be settled before they are overwritten.
    p.rain_id = rain.gift_rain_id;
    p.rain_started = now;
    // last_cd is in milliseconds, so 20000 gives a rain of 20 seconds; a row below 1000 still
    // gives one second.
    p.rain_until = now + std::max(1, rain.last_cd / 1000);
    p.rain_count = 0;
    // The gap counts from the planned end of the rain, not from its start.
    p.next_rain_at = p.rain_until + g.Tune().rain.min_gap_seconds;
    counters::Add(p, counters::kGiftRains, 1);
    counters::AddDaily(p, counters::kDayRains, day, 1);
}

}  // namespace

// The numbers 3, 4, 3 and 2 stand in when no rain row is passed. The level found is turned into a
// building by BuildingOfLevel, which also keeps it within the ladder.
int32_t BoxContent(const PlayerState& p, const GameData& g, BoxSource source,
                   const GiftRainConfig* rain, Random& rng) {
    int32_t level = 1;
    switch (source) {
        case BoxSource::RainBurst:
            level = LevelBelowTop(p, g, rain ? rain->round_1_building : 3);
            break;
        case BoxSource::RainMore: {
            const int32_t low = rain ? rain->round_2_low_building : 4;
            const int32_t high = rain ? rain->round_2_high_building : 3;
            // The columns count levels below the top, so the lower building has the larger number.
            // Sorting the two gives Between a proper range whichever way round the row has them.
            level = LevelBelowTop(p, g, rng.Between(std::min(low, high), std::max(low, high)));
            break;
        }
        case BoxSource::RareRain:
            level = LevelBelowTop(p, g, rain ? rain->special_rain_building : 2);
            break;
        case BoxSource::Online:
        case BoxSource::Bonus:
            level = OfferLevel(p, g);
            break;
        case BoxSource::Login:
            // One level better than the offer, but never above what the town has already reached.
            level = std::min(OfferLevel(p, g) + 1, std::max(p.max_level, 1));
            break;
    }
    return g.BuildingOfLevel(level).id;
}

// A full board changes nothing, not even the counter, so callers can treat an empty result as no
// drop at all.
std::optional<int> DropBox(PlayerState& p, int32_t kind, int32_t content, Random& rng) {
    const std::optional<int> index = RandomEmptyCell(p, rng);
    if (!index) return std::nullopt;
    Cell& c = p.cells[static_cast<size_t>(*index)];
    c.build_id = kind;
    c.box_content = content;
    counters::Add(p, counters::kBoxesDropped, 1);
    return index;
}

// The caller must pass an index on the board, as it is not checked here.
Outcome<int32_t> OpenBox(PlayerState& p, const GameData& g, int index) {
    Cell& c = p.cells[static_cast<size_t>(index)];
    if (!cell::IsBox(c.build_id)) {
        return Refuse(ErrorCode::CellMismatch, "There is no box on that cell.");
    }
    // A stored id that is no longer a building of this town becomes the level-1 building, so the
    // cell never ends up with an unknown id.
    const int32_t content =
        g.Building(c.box_content) != nullptr ? c.box_content : g.BuildingOfLevel(1).id;
    c.build_id = content;
    c.box_content = 0;
    return content;
}

Outcome<std::vector<DroppedBox>> StartGiftRain(PlayerState& p, const GameData& g, int64_t now,
                                               int32_t giftRainId, int32_t startType, Random& rng) {
    const GiftRainConfig* rain = g.GiftRain(giftRainId);
    const config::BuildConfig* top = g.Building(p.max_build_id);
    // The player's highest building names the two rains on offer, normal and special. Coin rains
    // are turned away here because they start through StartCoinRain.
    if (rain == nullptr || rain->gift_rain_type == GiftRainConfig::kCoin || top == nullptr ||
        (giftRainId != top->gift_rain_id && giftRainId != top->special_gift_rain_id)) {
        return Refuse(ErrorCode::BadArgument, "That gift rain is not offered to your town.");
    }
    if (std::optional<Refusal> why = CheckRainStart(p, g, now, startType)) return *why;
    PayRainStart(p, g, now, startType, *rain);

    std::vector<DroppedBox> dropped;
    const bool rare = rain->gift_rain_type == GiftRainConfig::kRare;
    const int32_t count = rare ? rain->special_rain_building_amount : g.Tune().rain.first_drop;
    const int32_t kind = rare ? cell::kRareBox : cell::kNormalBox;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t content =
            BoxContent(p, g, rare ? BoxSource::RareRain : BoxSource::RainBurst, rain, rng);
        const std::optional<int> index = DropBox(p, kind, content, rng);
        // When the board fills up, the boxes already dropped stay and the start remains paid.
        if (!index) break;
        dropped.push_back({*index, kind});
    }
    // next_rain_at was set from the planned end and is left alone, so the wait for the next rain
    // is not shortened.
    if (rare) p.rain_until = now;  // a rare rain is over once its boxes have fallen
    return dropped;
}

Outcome<std::monostate> StartCoinRain(PlayerState& p, const GameData& g, int64_t now,
                                      int32_t startType) {
    const GiftRainConfig* rain = g.GiftRain(GiftRainConfig::kCoinRainId);
    if (rain == nullptr) return Refuse(ErrorCode::NotAvailable, "There is no coin rain.");
    if (std::optional<Refusal> why = CheckRainStart(p, g, now, startType)) return *why;
    PayRainStart(p, g, now, startType, *rain);
    return std::monostate{};
}

// Only normal rains continue. A box that finds no empty cell is not counted in rain_count, so a
// later request can still claim it while the rain lasts.
std::optional<DroppedBox> ContinueRain(PlayerState& p, const GameData& g, int64_t now,
                                       Random& rng) {
    const GiftRainConfig* rain = g.GiftRain(p.rain_id);
    if (rain == nullptr || rain->gift_rain_type != GiftRainConfig::kNormal) return std::nullopt;
    if (now >= p.rain_until + kTimerSlack) return std::nullopt;
    // One box is due at the very start and one more each second: after 3 seconds up to 4 may have
    // been asked for. The second limit holds during the slack too, so a 20-second rain gives at
    // most 21.
    if (p.rain_count >= now - p.rain_started + 1 || p.rain_count >= rain->last_cd / 1000 + 1) {
        return std::nullopt;
    }
    const int32_t content = BoxContent(p, g, BoxSource::RainMore, rain, rng);
    const std::optional<int> index = DropBox(p, cell::kNormalBox, content, rng);
    if (!index) return std::nullopt;
    ++p.rain_count;
    return DroppedBox{*index, cell::kNormalBox};
}

// Here rain_count is the number of pigs already paid.
Outcome<double> CatchPig(PlayerState& p, const GameData& g, int64_t now) {
    const GiftRainConfig* rain = g.GiftRain(p.rain_id);
    if (rain == nullptr || rain->gift_rain_type != GiftRainConfig::kCoin ||
        now >= p.rain_until + kTimerSlack) {
        return Refuse(ErrorCode::NotAvailable, "The coin rain is over.");
    }
    const int32_t every = std::max(1, g.Tune().rain.pig_every_seconds);
    const int64_t total = std::max(1, rain->last_cd / 1000) / every;
    // Rounding up runs one pig ahead of the clock. With a pig every 10 seconds in a 30-second
    // rain, 1 may be caught at second 0, 2 from second 1 and 3 from second 11, where the total of
    // 3 caps it.
    const int64_t fallen = std::min<int64_t>(total, (now - p.rain_started + every - 1) / every + 1);
    if (p.rain_count >= fallen) {
        return Refuse(ErrorCode::ClaimUsed, "That pig has been caught already.");
    }
    ++p.rain_count;
    const double coins = RewardCoins(p, g, g.Tune().rain.pig_reward_seconds);
    p.coins += coins;
    return coins;
}

std::optional<DroppedBox> OnlineBox(PlayerState& p, const GameData& g, int64_t now, Random& rng) {
    const RainTuning& tune = g.Tune().rain;
    if (p.max_level < tune.online_box_level || now + kTimerSlack < p.next_online_box_at) {
        return std::nullopt;
    }
    const int32_t content = BoxContent(p, g, BoxSource::Online, nullptr, rng);
    const std::optional<int> index = DropBox(p, cell::kNormalBox, content, rng);
    if (!index) return std::nullopt;
    // The cool-down restarts only once a box has landed, so on a full board the box stays due.
    p.next_online_box_at = now + tune.online_box_seconds;
    return DroppedBox{*index, cell::kNormalBox};
}

int32_t LevelBoxStatus(const PlayerState& p, const GameData& g) {
    return p.box_merges >= g.Tune().level.box_merges ? 1 : 0;
}

double LevelBoxReward(const PlayerState& p, const GameData& g) {
    return RewardCoins(p, g, g.Tune().level.box_reward_seconds);
}

// Merges beyond the full mark are not carried over to the next box.
void FillLevelBox(PlayerState& p, const GameData& g) {
    p.box_merges = std::min(p.box_merges + 1, g.Tune().level.box_merges);
}

Outcome<double> OpenLevelBox(PlayerState& p, const GameData& g, int32_t level) {
    // Opening raises box_level, so repeating the request for the same level is refused instead of
    // paid twice.
    if (level != p.box_level || LevelBoxStatus(p, g) != 1) {
        return Refuse(ErrorCode::NothingToClaim, "The level box is not ready to open.");
    }
    const double coins = LevelBoxReward(p, g);
    p.coins += coins;
    ++p.box_level;
    p.box_merges = 0;
    return coins;
}

}  // namespace server
