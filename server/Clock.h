#pragma once

// The server's notion of "now", in whole seconds since 1970 (UTC). Every rule reads time through
// a Clock so that tests can move it; nothing in the server calls time() or the system clock
// directly except SystemClock.

#include <atomic>
#include <cstdint>

namespace server {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual int64_t Now() const = 0;
};

// The machine's wall clock.
class SystemClock final : public Clock {
  public:
    int64_t Now() const override;
};

// A clock that only moves when told to; safe to move while the server runs requests.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t start = 1'700'000'000) : now_(start) {}

    int64_t Now() const override { return now_.load(); }
    void Set(int64_t now) { now_.store(now); }
    void Advance(int64_t seconds) { now_.fetch_add(seconds); }

  private:
    std::atomic<int64_t> now_;
};

// The day number of a time (UTC days since 1970): daily counters and rewards turn over at 00:00.
constexpr int64_t DayOf(int64_t seconds) {
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

}  // namespace server
