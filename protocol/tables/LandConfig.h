#pragma once

#include <cstdint>
#include <string_view>

#include "protocol/records/Record.h"
#include "protocol/tables/LandType.h"

namespace config {

// One land cell (table "land"): nine ints, 36 bytes.
struct LandConfig {
    int32_t id = 0;  // the key
    LandType land_type = LandType::NORMAL;
    int32_t map_id = 0;
    int32_t unlock_level = 0;  // level shown on the locked cell ("Lv.{0}")
    int32_t herald_level = 0;  // highest level from which the locked cell offers its early unlock
    int32_t index = 0;         // position on the board, from 1
    int32_t upgraded = 0;      // 1 on a golden variant; not read by the client
    int32_t output_increase = 0;    // income bonus in percent once golden
    int32_t golden_land_order = 0;  // order of the golden cells, from 1

    static constexpr std::string_view kFileName = "land";
    int32_t Key() const { return id; }

    BRASSMOOR_RECORD(LandConfig, id, land_type, map_id, unlock_level, herald_level, index, upgraded,
                     output_increase, golden_land_order);
};

}  // namespace config
