#pragma once

// One mayor as the server keeps it: balances, the twenty board cells, the landmarks owned, the
// timestamps every rule accrues from, and named counters. Handlers load it, apply rules to it and
// save it inside one storage transaction; nothing of it lives in memory between requests.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace server {

inline constexpr int kBoardCells = 20;

// What a cell holds, in the protocol's numbers.
namespace cell {
inline constexpr int32_t kUltraBox = -4;
inline constexpr int32_t kRareBox = -3;
inline constexpr int32_t kNormalBox = -2;
inline constexpr int32_t kLocked = -1;
inline constexpr int32_t kEmpty = 0;

constexpr bool IsBox(int32_t buildId) {
    return buildId >= kUltraBox && buildId <= kNormalBox;
}
constexpr bool IsBuilding(int32_t buildId) {
    return buildId > 0;
}
}  // namespace cell

// A building's condition after a visitor's raid.
namespace status {
inline constexpr int32_t kNormal = 0;
inline constexpr int32_t kStolen = 1;  // its income was taken: earns nothing while it recovers
inline constexpr int32_t kRobbed = 2;  // damaged: earns nothing while it recovers
}  // namespace status

enum class PlayerKind : int32_t { Guest = 0, Facebook = 1, Bot = 2 };

struct Cell {
    int32_t land_id = 0;               // the plain land of this index, or its golden variant
    int32_t build_id = cell::kLocked;  // see namespace cell; > 0 a building id
    int32_t status = status::kNormal;
    int64_t status_until = 0;   // a raided building recovers at this time
    int32_t add_percent = 0;    // income bonus of a golden cell, in percent
    int32_t box_content = 0;    // the building a box opens into, decided when it was dropped
    bool opened_early = false;  // unlocked by video before its level was reached

    friend bool operator==(const Cell&, const Cell&) = default;
};

// A counter kept by name. Daily counters carry the day they count; on another day they read 0.
struct Counter {
    int64_t value = 0;
    int64_t day = 0;

    friend bool operator==(const Counter&, const Counter&) = default;
};

struct PlayerState {
    int32_t id = 0;
    PlayerKind kind = PlayerKind::Guest;
    std::string nick_name;
    std::string avatar;
    int32_t gender = 0;
    int32_t guide = 0;
    int64_t created_at = 0;
    int64_t last_seen = 0;  // the owner's own last request

    double coins = 0;
    int32_t shield = 0;
    int32_t energy = 0;
    int64_t energy_step_at = 0;  // the next refill step lands then; 0 while energy is full

    int32_t max_build_id = 0;
    int32_t max_level = 0;
    int64_t max_level_at = 0;  // when the highest level was reached (ranking tie-break)

    int32_t rubbish_producer = 0;  // who polluted the town; 0 clean
    int64_t rubbish_until = 0;     // pollution washes away by itself then

    int64_t income_at = 0;        // income is accounted up to this time
    double offline_coin = 0;      // earned while away, waiting to be collected
    int64_t offline_seconds = 0;  // seconds of the current absence already credited (capped)

    int32_t free_offer_build_id = 0;  // a building offered for a video after a new level

    int64_t double_until = 0;  // the income-doubling landmark runs until then
    int64_t double_total = 0;  // seconds of the current doubling period

    int32_t rain_id = 0;  // the gift rain or coin rain running (0 none)
    int64_t rain_started = 0;
    int64_t rain_until = 0;
    int32_t rain_count = 0;  // boxes (gift rain) or pigs (coin rain) paid out so far
    int64_t next_rain_at = 0;

    int64_t next_online_box_at = 0;
    int64_t next_bot_event_at = 0;

    int32_t box_level = 1;   // the level box being filled
    int32_t box_merges = 0;  // merges put into it so far

    int32_t login_days = 0;          // login rewards received, the position in the cycle
    int64_t login_claimed_day = -1;  // the day of the last one

    int32_t upgrade_land_id = 0;  // the golden cell of the open land-upgrade challenge (0 none)
    int64_t upgrade_opened_at = 0;
    int32_t upgrade_reborns = 0;  // continues paid with energy in the open challenge

    std::array<Cell, kBoardCells> cells{};
    std::vector<int32_t> landmarks;  // the landmark ids owned, in the order gained
    std::map<std::string, Counter, std::less<>> counters;

    bool HasLandmark(int32_t id) const;

    friend bool operator==(const PlayerState&, const PlayerState&) = default;
};

inline bool PlayerState::HasLandmark(int32_t id) const {
    for (const int32_t owned : landmarks) {
        if (owned == id) return true;
    }
    return false;
}

}  // namespace server
