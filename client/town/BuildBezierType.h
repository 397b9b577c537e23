#pragma once

#include <cstdint>

namespace client {

// What the build button's offer (`PreBuildInfo::build_type`) is.
enum class BuildBezierType : int32_t {
    REWARD_WATCH_AD = -3,  // a free building for watching an ad, offered after a level-up
    NOT_POSITION = -2,     // no free cell
    NOT_COIN = -1,         // not enough coins
    BUILD = 0,             // an ordinary purchase
    COMPOSE = 1,           // in a purchase answer: the bought building merged at once
};

}  // namespace client
