/*
 * Reads the machine's wall clock and drops the fraction of a second.
 */
#include "server/Clock.h"

#include <chrono>

namespace server {

int64_t SystemClock::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace server
