#pragma once

#include <cstdint>
#include <string_view>

#include "protocol/records/Record.h"

namespace config {

// One building level (table "build"). The field list below is also the binary record layout:
// ints take 4 bytes, doubles a 100-byte decimal text field, 340 bytes in all.
struct BuildConfig {
    int32_t id = 0;  // the key
    int32_t map_id = 0;
    double base_coin = 0;      // for the server: price of this level as the build button's offer
    double compound_coin = 0;  // for the server: coins rewarded when this level is first reached
    int32_t level = 0;
    int32_t unlock_land =
        0;  // land unlocked, turned golden or granted on reaching this level; 0 none
    int32_t gift_rain_id = 0;
    int32_t special_gift_rain_id = 0;
    int32_t produce_coin_cd = 0;     // for the server: the production period in whole seconds
    double produce_coin_amount = 0;  // coins per second
    int32_t add_amount_cd = 0;       // milliseconds between two income ticks
    int32_t next_id = 0;             // merging two gives this level; 0 at the top
    int32_t pre_id = 0;              // the level below; 0 at the bottom

    static constexpr std::string_view kFileName = "build";
    int32_t Key() const { return id; }

    BRASSMOOR_RECORD(BuildConfig, id, map_id, base_coin, compound_coin, level, unlock_land,
                     gift_rain_id, special_gift_rain_id, produce_coin_cd, produce_coin_amount,
                     add_amount_cd, next_id, pre_id);
};

}  // namespace config
