#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace engine {

// The device's wall clock: local time as the device shows it, in seconds since
// 1970-01-01 00:00:00 of that same local clock (no conversion to universal time). The only
// place in the code base that reads the system's calendar clock. Tests and the automation driver
// move it forward with an offset, or pin it to a fixed reading. Readable from any thread (the
// embedded server's workers read it); moved by the frame loop's thread.
class DeviceClock {
  public:
    static DeviceClock& Instance();

    // Local seconds since 1970, with fractions.
    double Now() const;
    // Seconds since 1970 in universal time (for protocols that need it), with fractions.
    double NowUtc() const;

    // Moves the clock by `seconds` (added to any earlier offset).
    void Advance(double seconds) { offset_.store(offset_.load() + seconds); }
    double Offset() const { return offset_.load(); }
    void SetOffset(double seconds) { offset_.store(seconds); }
    // Pins the reading (before the offset) to a fixed local time; nullopt follows the system
    // clock again.
    void Pin(std::optional<double> localSeconds);
    // Offset 0, not pinned.
    void Reset();

  private:
    DeviceClock() = default;
    std::optional<double> Pinned() const;

    std::atomic<double> offset_{0};
    std::atomic<bool> isPinned_{false};
    std::atomic<double> pinnedAt_{0};
};

}  // namespace engine
