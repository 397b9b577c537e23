#pragma once

// Named counters of a player: lifetime totals that tasks and bonuses count from, and daily ones
// (daily limits, daily task progress) that read 0 on any other day than the one they counted.

#include <cstdint>
#include <string>
#include <string_view>

#include "server/model/PlayerState.h"

namespace server::counters {

// Lifetime totals.
inline constexpr std::string_view kBuys = "buys";
inline constexpr std::string_view kMerges = "merges";
inline constexpr std::string_view kSales = "sales";
inline constexpr std::string_view kSpins = "spins";
inline constexpr std::string_view kEnergyUsed = "energy_used";
inline constexpr std::string_view kGiftRains = "gift_rains";
inline constexpr std::string_view kMainTask = "main_task";  // position in the main task chain
inline constexpr std::string_view kBoxesDropped = "boxes_dropped";

// Daily counts (progress of daily tasks and daily limits).
inline constexpr std::string_view kDayMerges = "d.merge";
inline constexpr std::string_view kDayBuys = "d.buy";
inline constexpr std::string_view kDaySpins = "d.slot";
inline constexpr std::string_view kDaySales = "d.sell";
inline constexpr std::string_view kDayVideos = "d.watch";
inline constexpr std::string_view kDayRains = "d.plane";
inline constexpr std::string_view kDayAcademy = "d.academy";
inline constexpr std::string_view kDaySlotDoubles = "d.slot_double";
inline constexpr std::string_view kDayAdRecoveries = "d.ad_recovery";
inline constexpr std::string_view kDayRainAds = "d.rain_ad";
inline constexpr std::string_view kDayBuyAds = "d.buy_ad";
inline constexpr std::string_view kDayDoubleAds = "d.double_ad";
inline constexpr std::string_view kDayDoubleEnergy = "d.double_energy";
inline constexpr std::string_view kDayUpgradeSteps = "d.upgrade_steps";
inline constexpr std::string_view kDayShare = "d.share";

// Hourly counts: the daily counters' mechanism with the hour's number in place of the day's.
inline constexpr std::string_view kHourYoungVisits = "h.young_visits";
constexpr int64_t HourOf(int64_t seconds) {
    return seconds >= 0 ? seconds / 3600 : -((-seconds + 3599) / 3600);
}

// A counter per building id (purchases of it, for its price).
inline std::string Bought(int32_t buildId) {
    return "bought." + std::to_string(buildId);
}
// Upgrade steps a golden cell has taken.
inline std::string UpgradeSteps(int index) {
    return "upgraded." + std::to_string(index);
}
// A daily task claimed today.
inline std::string DayTaskClaimed(int32_t taskId) {
    return "d.task." + std::to_string(taskId);
}
// What one mayor did to another today ("pollute", "clean", "heal").
inline std::string DayInteraction(std::string_view what, int32_t otherId) {
    return "d." + std::string(what) + "." + std::to_string(otherId);
}

inline int64_t Get(const PlayerState& p, std::string_view name) {
    const auto it = p.counters.find(name);
    return it == p.counters.end() ? 0 : it->second.value;
}

inline void Add(PlayerState& p, std::string_view name, int64_t delta) {
    Counter& c = p.counters[std::string(name)];
    c.value += delta;
    c.day = 0;
}

inline void Set(PlayerState& p, std::string_view name, int64_t value) {
    Counter& c = p.counters[std::string(name)];
    c.value = value;
    c.day = 0;
}

inline int64_t GetDaily(const PlayerState& p, std::string_view name, int64_t day) {
    const auto it = p.counters.find(name);
    return it == p.counters.end() || it->second.day != day ? 0 : it->second.value;
}

inline void AddDaily(PlayerState& p, std::string_view name, int64_t day, int64_t delta) {
    Counter& c = p.counters[std::string(name)];
    if (c.day != day) c = Counter{0, day};
    c.value += delta;
}

}  // namespace server::counters
