/*
 * Shared steps that handlers combine around a change to the caller's town. A handler takes
 * RankBefore, applies its change, then passes any new level and the old rank to UpgradeView.
 * Reward offers leave a stored claim behind and put only its token in the answer.
 */
#include "server/commands/CommandHelpers.h"

#include <string>

#include "server/rules/Counters.h"
#include "server/rules/Economy.h"

namespace server {

std::optional<Refusal> CheckMap(int32_t mapId) {
    if (mapId == kMapId) return std::nullopt;
    return Refuse(ErrorCode::BadArgument, "There is no town " + std::to_string(mapId) + ".");
}

// Reads the stored summary rather than `me`, so changes in memory do not matter, but the caller
// must not have been saved yet. Gives 0 when there is no stored summary.
int32_t RankBefore(CommandContext& ctx) {
    std::optional<PlayerSummary> before = ctx.db.Summary(ctx.me.id);
    if (!before) return 0;
    return ctx.db.RankFor(ctx.me.id, before->max_level, before->max_level_at);
}

net::UpgradeInfo UpgradeView(CommandContext& ctx, const std::optional<LevelUp>& up,
                             int32_t rankBefore) {
    net::UpgradeInfo info;
    if (!up) return info;
    info.build_id = up->build_id;
    info.reward_coin = up->reward_coin;
    info.rand_string =
        ctx.IssueClaim(ClaimKind::NewLevel, up->reward_coin, up->multiple, up->build_id);
    info.rank_info.old_rank = rankBefore;
    // Uses the levels in memory, since the new one is not yet stored.
    info.rank_info.new_rank = ctx.db.RankFor(ctx.me.id, ctx.me.max_level, ctx.me.max_level_at);
    return info;
}

net::ShowAdInfo InterstitialOffer(CommandContext& ctx) {
    net::ShowAdInfo ad;
    const int32_t every = ctx.game.Tune().buy.interstitial_every;
    const int64_t actions =
        counters::Get(ctx.me, counters::kBuys) + counters::Get(ctx.me, counters::kMerges);
    // With every = 10, 13 buys and 7 merges make 20 and bring an offer; 21 does not. Zero actions
    // are excluded because 0 divides evenly, and a setting of 0 or less turns offers off before it
    // can be a divisor.
    if (every <= 0 || actions == 0 || actions % every != 0) return ad;
    const double coins =
        RewardCoins(ctx.me, ctx.game, ctx.game.Tune().buy.interstitial_reward_seconds);
    ad.show_int_ad = 1;
    ad.rand_string = ctx.IssueClaim(ClaimKind::Interstitial, coins, 1, 0);
    return ad;
}

void RecordNote(CommandContext& ctx, int32_t actorId, const PlayerState& owner,
                const OwnerNote& note) {
    if (owner.kind != PlayerKind::Bot) {
        if (note.message_type != 0) {
            MessageRow m;
            m.user_id = owner.id;
            m.type = note.message_type;
            m.content = note.message;
            m.other_id = actorId;
            m.created_at = ctx.now;
            ctx.db.AddMessage(m, ctx.game.Tune().social.messages_kept);
        }
        // Unlike message types, where 0 means none, notice type 0 is a real one and a negative
        // value means none.
        if (note.notice_type >= 0) {
            Notice n;
            n.user_id = owner.id;
            n.type = note.notice_type;
            n.other_id = actorId;
            n.land_id = note.notice_land;
            n.created_at = ctx.now;
            ctx.db.AddNotice(n);
        }
    }
    // Outside the bot check, so friendship with a bot changes as well.
    if (note.friendship != 0) {
        ctx.db.AddFriendship(owner.id, actorId, note.friendship, ctx.now);
        ctx.db.AddFriendship(actorId, owner.id, note.friendship, ctx.now);
    }
}

}  // namespace server
