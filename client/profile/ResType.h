#pragma once

#include <string_view>

namespace client {

// The kinds of resource change a USER_PROFILE notice (net::ResData::type) announces.
struct ResType {
    // Coins changed; addNum is the gain.
    static constexpr std::string_view COIN = "COIN";
    // Coins changed; the counters redraw without any effect.
    static constexpr std::string_view ONLY_RENDER_COIN = "ONLY_RENDER_COIN";
    // Energy changed; addNum is the gain.
    static constexpr std::string_view POWER = "POWER";
    // The shield count changed.
    static constexpr std::string_view SHIELD = "SHIELD";
};

}  // namespace client
