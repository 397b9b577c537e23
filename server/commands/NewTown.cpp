/*
 * Fills a new player's state from the tuning's start values and a fresh board, with the time
 * stamps set to now or counted from it.
 */
#include "server/commands/NewTown.h"

namespace server {

PlayerState NewTown(const GameData& g, PlayerKind kind, int64_t now) {
    const Tuning& t = g.Tune();
    PlayerState p;
    p.kind = kind;
    p.created_at = now;
    p.last_seen = now;
    p.income_at = now;
    p.coins = t.start.coins;
    p.energy = t.start.energy;
    p.shield = t.start.shield;
    p.cells = g.NewBoard();
    p.next_bot_event_at = now + t.social.bot_first_event_seconds;
    p.max_level_at = now;
    return p;
}

}  // namespace server
