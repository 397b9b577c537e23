#pragma once

// How many new towns one client address may open in a minute (guest and Facebook sign-ups alike):
// a client creating towns in a loop is turned away instead of filling the database. Counted in
// the database, by the minute of the server's clock, so that every server process sharing the
// database counts against the same limit (to within the sign-ups in flight at once); a sign-up
// whose transaction rolls back counts nothing.

#include <cstdint>
#include <string_view>

#include "server/storage/Storage.h"

namespace server {

class NewTownLimit {
  public:
    explicit NewTownLimit(int perMinute) : perMinute_(perMinute) {}

    // Takes one of the address's new towns for the minute of `now`; false when none is left.
    [[nodiscard]] bool Take(Session& db, std::string_view address, int64_t now) const;

  private:
    const int perMinute_;
};

}  // namespace server
