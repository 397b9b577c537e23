#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/records/Record.h"

namespace config {

// One landmark (table "landmark"): four ints and three 100-byte texts, 316 bytes.
struct LandmarkConfig {
    // The landmark kinds (`id`).
    static constexpr int32_t kDoubleIncome = 20001;
    static constexpr int32_t kUpgradeLand = 20002;

    int32_t id = 0;  // the key
    int32_t map_id = 0;
    int32_t land_id = 0;        // the plot the landmark stands on
    std::string function_type;  // for the server
    int32_t parameter = 0;      // the effect value (income factor, or bonus percent per step)
    std::string function_cost;  // for the server
    std::string daily_times;    // for the server

    static constexpr std::string_view kFileName = "landmark";
    int32_t Key() const { return id; }

    BRASSMOOR_RECORD(LandmarkConfig, id, map_id, land_id, function_type, parameter, function_cost,
                     daily_times);
};

}  // namespace config
