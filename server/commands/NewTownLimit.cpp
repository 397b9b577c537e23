#include "server/commands/NewTownLimit.h"

#include <cassert>

namespace server {

bool NewTownLimit::Take(std::string_view address, int64_t now) {
    const int64_t minute = now >= 0 ? now / 60 : -((-now + 59) / 60);
    std::lock_guard lock(mutex_);
    if (minute != minute_) {
        minute_ = minute;
        taken_.clear();
    }
    int& taken = taken_[std::string(address)];
    assert(taken <= perMinute_);
    if (taken >= perMinute_) return false;
    ++taken;
    return true;
}

}  // namespace server
