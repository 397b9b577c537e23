#pragma once

#include <cstdint>

namespace client {

// The server's every-N-th rules, applied to a running count: −1 (any negative value) fires
// every time, 0 only while the count is still 0, and N > 0 when the count is a whole multiple
// of N.
constexpr bool EveryNthPasses(int32_t interval, int64_t count) {
    if (interval < 0) return true;
    if (interval == 0) return count == 0;
    return count % interval == 0;
}

}  // namespace client
