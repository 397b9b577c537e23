/*
 * Counts new towns per address and clock minute; second 119 falls in the minute starting at 60.
 */
#include "server/commands/NewTownLimit.h"

#include <string>

namespace server {

bool NewTownLimit::Take(Session& db, std::string_view address, int64_t now) const {
    // Rounds down below zero too: -1 gives minute -1, not 0.
    const int64_t minute = now >= 0 ? now / 60 : -((-now + 59) / 60);
    return db.TakeAllowance("new-town " + std::string(address), minute * 60, perMinute_);
}

}  // namespace server
