#pragma once

#include <cstdint>

namespace engine {

// The clock of the frame loop. Each frame advances it by the frame's real duration; the scaled
// delta (what timers, tweens and Update use) is that duration times the time scale, so a time
// scale of 0 pauses the game while the unscaled time keeps running.
class GameClock {
  public:
    // Starts a new frame that lasted `unscaledDt` seconds (negative values count as 0).
    void Advance(float unscaledDt);

    float DeltaTime() const { return delta_; }                  // scaled, this frame
    float UnscaledDeltaTime() const { return unscaledDelta_; }  // real, this frame
    double Time() const { return time_; }                       // scaled seconds since start
    double UnscaledTime() const { return unscaledTime_; }       // real seconds since start
    uint64_t FrameCount() const { return frame_; }              // frames advanced so far

    float TimeScale() const { return timeScale_; }
    // Clamped at 0; takes effect from the next Advance.
    void SetTimeScale(float scale);

  private:
    float timeScale_ = 1;
    float delta_ = 0;
    float unscaledDelta_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace engine
