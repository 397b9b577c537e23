/*
 * Derives local and universal time from the system clock or a pinned local reading, with the
 * shared offset_ added to both.
 */
#include "engine/time/DeviceClock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {
double SystemUtcSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The local clock's distance from universal time at `utc`, daylight saving included.
double LocalOffsetAt(double utc) {
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    // Seconds east of universal time, so 3600 for one hour ahead.
    return static_cast<double>(local.tm_gmtoff);
}
}  // namespace

DeviceClock& DeviceClock::Instance() {
    static DeviceClock clock;
    return clock;
}

double DeviceClock::NowUtc() const {
    if (pinned_) return *pinned_ - LocalOffsetAt(*pinned_) + offset_;
    return SystemUtcSeconds() + offset_;
}

double DeviceClock::Now() const {
    if (pinned_) return *pinned_ + offset_;
    // The offset is added before the lookup, so advancing past a daylight saving change picks up
    // the new distance.
    const double utc = SystemUtcSeconds() + offset_;
    return utc + LocalOffsetAt(utc);
}

void DeviceClock::Reset() {
    offset_ = 0;
    pinned_.reset();
}

}  // namespace engine
