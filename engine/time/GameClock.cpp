/*
 * Accumulates real and scaled time per frame, replacing unusable input with 0.
 */
#include "engine/time/GameClock.h"

#include <cmath>

namespace engine {

void GameClock::Advance(float unscaledDt) {
    // Written as !(x > 0) so that NaN also becomes 0.
    if (!(unscaledDt > 0) || !std::isfinite(unscaledDt)) unscaledDt = 0;
    unscaledDelta_ = unscaledDt;
    delta_ = unscaledDt * timeScale_;
    unscaledTime_ += unscaledDelta_;
    time_ += delta_;
    ++frame_;
}

void GameClock::SetTimeScale(float scale) {
    timeScale_ = (scale > 0 && std::isfinite(scale)) ? scale : 0;
}

}  // namespace engine
