#pragma once

// What a command handler works with: the open transaction, the rules' data, the request's time
// and dice, and (for every command but the logins) the calling player, loaded and settled up to
// now. The pipeline saves the player when the handler succeeds and rolls everything back when it
// refuses, so a handler may change state freely before it decides.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/commands/NewTownLimit.h"
#include "server/model/PlayerState.h"
#include "server/rules/Economy.h"
#include "server/rules/GameData.h"
#include "server/rules/Random.h"
#include "server/storage/Storage.h"

namespace server {

// Another player loaded for a handler, with the state as read so that saving writes only changes.
struct OtherPlayer {
    PlayerState state;
    PlayerState loaded;
};

struct PublicContext {
    Session& db;
    const GameData& game;
    int64_t now;
    Random& rng;
    std::optional<int32_t> loggedIn;  // the user of a valid token sent along, if any
    int32_t tokenDays;                // lifetime of a new login token
    std::string_view clientAddress;   // where the request came from
    const NewTownLimit& newTowns;     // new towns left to that address this minute
};

struct CommandContext {
    Session& db;
    const GameData& game;
    int64_t now;
    Random& rng;
    PlayerState& me;
    Settlement settled;  // what settling the caller up to now accrued

    // Another mayor, settled up to now (as a visit sees the town); nothing when unknown.
    std::optional<OtherPlayer> Load(int32_t userId);
    void Save(const OtherPlayer& other);

    // Stores a single-use claim and returns its token, which only this answer carries.
    std::string IssueClaim(ClaimKind kind, double amount, int32_t multiple, int32_t ref);
};

}  // namespace server
