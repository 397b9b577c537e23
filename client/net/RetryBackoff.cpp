/*
 * Turns the count of failures since the last Reset into a randomly shortened pause, and counts one
 * more failure on each call.
 */
#include "client/net/RetryBackoff.h"

#include <algorithm>
#include <cassert>

#include "client/app/util/CommonUtil.h"

namespace client {

float RetryBackoff::NextPause() {
    float step = kFirstSeconds;
    // With failures_ at 3 the step is 8, giving 6 to 8 s; at 5 it reaches 32 and is cut to 30.
    for (int i = 0; i < failures_ && step < kLongestSeconds; ++i) step *= 2;
    step = std::min(step, kLongestSeconds);
    ++failures_;
    const float pause = step * CommonUtil::GetRandomNum(1 - kJitter, 1);
    assert(pause > 0 && pause <= kLongestSeconds);
    return pause;
}

}  // namespace client
