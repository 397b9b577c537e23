#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"

namespace engine {

// The operating-system side of the frame loop: events, screen, pacing. The SDL window backend
// and the headless one implement it.
class Platform {
  public:
    virtual ~Platform() = default;

    // Appends the events that arrived since the last call.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    virtual IntSize ScreenPixels() const = 0;
    virtual float DotsPerInch() const = 0;

    // Seconds on a monotonic clock (frame durations are measured with it).
    virtual double MonotonicSeconds() const;
    // Waits until MonotonicSeconds() reaches `seconds` (frame pacing).
    virtual void SleepUntil(double seconds);

    // Screen settings the game asks for; backends without such a notion ignore them.
    virtual void SetVSync(bool on) {}
    virtual void SetKeepScreenOn(bool on) {}
};

// A platform without a display: a fixed screen size and dots-per-inch (both settable), and events
// only from Push. Used by tests, the automation driver and headless runs.
class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(IntSize pixels = {720, 1280}, float dpi = 320)
        : pixels_(pixels), dpi_(dpi) {}

    void PollEvents(std::vector<InputEvent>& out) override;
    IntSize ScreenPixels() const override { return pixels_; }
    float DotsPerInch() const override { return dpi_; }

    void SetDotsPerInch(float dpi) { dpi_ = dpi; }
    // Changes the screen size and queues the Resize event the frame loop reacts to.
    void Resize(IntSize pixels);
    void Push(const InputEvent& e) { queue_.push_back(e); }

  private:
    IntSize pixels_;
    float dpi_;
    std::vector<InputEvent> queue_;
};

}  // namespace engine
