#pragma once

#include <cstdint>
#include <string_view>

#include "protocol/records/Record.h"

namespace config {

// One gift rain (table "gift_rain"): nine ints, 36 bytes.
struct GiftRainConfig {
    // The kinds of `gift_rain_type`.
    static constexpr int32_t kNormal = 1;
    static constexpr int32_t kRare = 2;
    static constexpr int32_t kCoin = 3;
    // The coin rain's row.
    static constexpr int32_t kCoinRainId = 30001;

    int32_t gift_rain_id = 0;  // the key
    int32_t gift_rain_type = 0;
    int32_t show_cd = 0;  // milliseconds the plane takes to cross the screen and come back
    int32_t last_cd = 0;  // milliseconds the rain lasts
    // For the server: which buildings the boxes hold, in levels below the town's highest level.
    int32_t round_1_building = 0;
    int32_t round_2_low_building = 0;
    int32_t round_2_high_building = 0;
    int32_t special_rain_building = 0;
    int32_t special_rain_building_amount = 0;  // boxes a rare rain drops

    static constexpr std::string_view kFileName = "gift_rain";
    int32_t Key() const { return gift_rain_id; }

    BRASSMOOR_RECORD(GiftRainConfig, gift_rain_id, gift_rain_type, show_cd, last_cd,
                     round_1_building, round_2_low_building, round_2_high_building,
                     special_rain_building, special_rain_building_amount);
};

}  // namespace config
