/*
 * Lets a handler work on a second player and hand out reward claims. A loaded player must be
 * passed back to Save, or its changes are lost.
 */
#include "server/commands/CommandContext.h"

#include "server/http/Tokens.h"

namespace server {

std::optional<OtherPlayer> CommandContext::Load(int32_t userId) {
    // The caller is refused: a second copy would compete with `me` when saved.
    if (userId == me.id) return std::nullopt;
    std::optional<PlayerState> state = db.LoadPlayer(userId);
    if (!state) return std::nullopt;
    // Copied before settling, so that what settling changes is saved too.
    OtherPlayer other{*state, *state};
    Settle(other.state, game, now, /*byOwner=*/false);
    return other;
}

void CommandContext::Save(const OtherPlayer& other) {
    db.SavePlayer(other.state, &other.loaded);
}

std::string CommandContext::IssueClaim(ClaimKind kind, double amount, int32_t multiple,
                                       int32_t ref) {
    const std::string token = RandomHex(kClaimTokenBytes);
    Claim claim;
    claim.token_hash = HashToken(token);
    claim.user_id = me.id;
    claim.kind = kind;
    claim.amount = amount;
    claim.multiple = multiple;
    claim.ref = ref;
    claim.created_at = now;
    db.AddClaim(claim);
    return token;
}

}  // namespace server
