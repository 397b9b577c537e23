#pragma once

// How many new towns one client address may open in a minute (guest and Facebook sign-ups alike):
// a client creating towns in a loop is turned away instead of filling the database. Counted in
// memory by the minute of the server's clock; safe to use from every worker at once.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class NewTownLimit {
  public:
    explicit NewTownLimit(int perMinute) : perMinute_(perMinute) {}

    // Takes one of the address's new towns for the minute of `now`; false when none is left.
    [[nodiscard]] bool Take(std::string_view address, int64_t now);

  private:
    std::mutex mutex_;
    const int perMinute_;
    int64_t minute_ = INT64_MIN;
    std::unordered_map<std::string, int> taken_;  // this minute's, by address
};

}  // namespace server
