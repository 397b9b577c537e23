#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// The device's wall clock: local time as the device shows it, in seconds since
// 1970-01-01 00:00:00 of that same local clock (no conversion to universal time). The only
// place in the code base that reads the system's calendar clock. Tests and the automation driver
// move it forward with an offset, or pin it to a fixed reading.
class DeviceClock {
  public:
    static DeviceClock& Instance();

    // Local seconds since 1970, with fractions.
    double Now() const;
    // Seconds since 1970 in universal time (for protocols that need it), with fractions.
    double NowUtc() const;

    // Moves the clock by `seconds` (added to any earlier offset).
    void Advance(double seconds) { offset_ += seconds; }
    double Offset() const { return offset_; }
    void SetOffset(double seconds) { offset_ = seconds; }
    // Pins the reading (before the offset) to a fixed local time; nullopt follows the system
    // clock again.
    void Pin(std::optional<double> localSeconds) { pinned_ = localSeconds; }
    // Offset 0, not pinned.
    void Reset();

  private:
    DeviceClock() = default;
    double offset_ = 0;
    std::optional<double> pinned_;
};

}  // namespace engine
