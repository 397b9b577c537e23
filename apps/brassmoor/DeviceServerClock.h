#pragma once

#include <cmath>
#include <cstdint>

#include "engine/time/DeviceClock.h"
#include "server/Clock.h"

namespace brassmoor {

// The embedded server's "now": the device's clock in universal time, whole seconds. Without
// automation that is the system clock; the automation driver's `advance` moves the device's
// clock, and with it the server the game plays against. Read from the server's worker threads.
class DeviceServerClock final : public server::Clock {
  public:
    int64_t Now() const override {
        return static_cast<int64_t>(std::floor(engine::DeviceClock::Instance().NowUtc()));
    }
};

}  // namespace brassmoor
