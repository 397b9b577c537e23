/*
 * Turns the system's UTC time into local and universal readings that tests can shift or freeze.
 * Both readings go through `Pinned()` first and add the shared offset last. The state is a few
 * atomics, so readers on other threads take no lock.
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
    return static_cast<double>(local.tm_gmtoff);
}
}  // namespace

DeviceClock& DeviceClock::Instance() {
    static DeviceClock clock;
    return clock;
}

// The value is stored before the flag, so a thread that sees the flag set also finds the new
// value.
void DeviceClock::Pin(std::optional<double> localSeconds) {
    if (localSeconds) pinnedAt_.store(*localSeconds);
    isPinned_.store(localSeconds.has_value());
}

std::optional<double> DeviceClock::Pinned() const {
    if (!isPinned_.load()) return std::nullopt;
    return pinnedAt_.load();
}

double DeviceClock::NowUtc() const {
    const double offset = offset_.load();
    if (const std::optional<double> pinned = Pinned())
        return *pinned - LocalOffsetAt(*pinned) + offset;
    return SystemUtcSeconds() + offset;
}

double DeviceClock::Now() const {
    const double offset = offset_.load();
    if (const std::optional<double> pinned = Pinned()) return *pinned + offset;
    // The offset goes in before the zone lookup, so a clock advanced past a daylight saving change
    // gets the zone difference of the moved time.
    const double utc = SystemUtcSeconds() + offset;
    return utc + LocalOffsetAt(utc);
}

void DeviceClock::Reset() {
    offset_.store(0);
    isPinned_.store(false);
}

}  // namespace engine
