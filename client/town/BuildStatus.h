#pragma once

#include <cstdint>

namespace client {

// The state visitors leave a building in (`BuildInfo::build_status`).
enum class BuildStatus : int32_t {
    NORMAL = 0,
    STEAL = 1,  // its income is being stolen
    ROB = 2,    // robbed
};

}  // namespace client
