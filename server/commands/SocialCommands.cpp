// Other mayors: visits and the interactions of a visit, the related-mayors list, the share
// reward, messages and the ranking.

#include <algorithm>
#include <unordered_set>

#include "server/Clock.h"
#include "server/bots/BotTowns.h"
#include "server/commands/CommandHelpers.h"
#include "server/commands/CommandTable.h"
#include "server/commands/Views.h"
#include "server/rules/Counters.h"
#include "server/rules/Economy.h"
#include "server/rules/Social.h"

namespace server {

namespace {

// Upper bound on one MessageList answer, whatever page_size the client sends.
constexpr int kMaxMessagePage = 100;

Outcome<net::TroubleData> SocialInteract(CommandContext& ctx, const net::SocialEventForm& form) {
    if (form.other_id == ctx.me.id) {
        return Refuse(ErrorCode::BadArgument, "That is your own town, Mayor.");
    }
    std::optional<OtherPlayer> other = ctx.Load(form.other_id);
    if (!other) return Refuse(ErrorCode::UnknownPlayer, "That mayor could not be found.");

    const SocialTuning& tune = ctx.game.Tune().social;
    // Young refers to the visitor's town, not the visited one. The hourly count is kept on the
    // visited town, so all young visitors draw on the same allowance there.
    const bool young = ctx.now - ctx.me.created_at < tune.young_town_seconds;
    const int64_t hour = counters::HourOf(ctx.now);
    if (young && counters::GetDaily(other->state, counters::kHourYoungVisits, hour) >=
                     tune.young_visits_hourly) {
        // A busy town is a normal answer with status 1, not a Refusal, so the client still gets
        // the message and the current rubbish_producer. Nothing is counted or saved on this path.
        net::TroubleData busy;
        busy.status = 1;
        busy.message = "This town has had many visitors this hour. Come back later, Mayor.";
        busy.rubbish_producer = other->state.rubbish_producer;
        return busy;
    }

    Interaction result;
    // Each rule receives both players and may change either. The land_id of the form matters just
    // for healing; an unknown type leaves before anything is recorded.
    switch (form.interact_type) {
        case interact::kTrouble:
            result = Pollute(ctx.me, other->state, ctx.game, ctx.now);
            break;
        case interact::kClear:
            result = Clean(ctx.me, other->state, ctx.game, ctx.now);
            break;
        case interact::kHeal:
            result = Heal(ctx.me, other->state, ctx.game, form.land_id, ctx.now);
            break;
        default:
            return Refuse(ErrorCode::BadArgument, "Unknown kind of visit.");
    }
    // Status 0 means the interaction took place. Any other status still answers with its message,
    // but is neither counted, noted nor saved for the other town.
    if (result.status == 0) {
        // Must come before ctx.Save, because the count lives in other->state and would otherwise
        // be missing from what is saved.
        if (young) counters::AddDaily(other->state, counters::kHourYoungVisits, hour, 1);
        RecordNote(ctx, ctx.me.id, other->state, result.note);
        ctx.Save(*other);
    }
    net::TroubleData data;
    data.status = result.status;
    data.message = result.message;
    data.rubbish_producer = result.rubbish_producer;
    data.event_duration = result.event_duration;
    return data;
}

Outcome<net::SocialData> GetSocialList(CommandContext& ctx, const net::SendForm&) {
    const int size = ctx.game.Tune().social.list_size;
    // Related mayors come first, and mayors near the caller's level fill the places left.
    std::vector<int32_t> ids = ctx.db.RelatedMayors(ctx.me.id, size);
    std::unordered_set<int32_t> seen(ids.begin(), ids.end());
    if (static_cast<int>(ids.size()) < size) {
        // A full `size` is requested even when few places are open, because some rows may repeat
        // related mayors. With size 20 and 5 related, at most 5 of 20 rows are repeats, which
        // leaves the 15 needed.
        for (const PlayerSummary& s : ctx.db.MayorsNear(ctx.me.id, ctx.me.max_level, size)) {
            if (static_cast<int>(ids.size()) >= size) break;
            // insert reports false for an id already listed, which keeps a mayor from appearing
            // twice.
            if (seen.insert(s.id).second) ids.push_back(s.id);
        }
    }
    net::SocialData data;
    for (const int32_t id : ids) {
        const std::optional<PlayerSummary> s = ctx.db.Summary(id);
        // An id without a summary is skipped and not replaced, so the list can end up shorter than
        // `size`.
        if (!s) continue;
        net::SocialItemData item;
        item.other_id = s->id;
        item.nick_name = s->nick_name;
        item.avatar = s->avatar;
        item.friendship = ctx.db.Friendship(ctx.me.id, s->id);
        item.gender = s->gender;
        item.max_build_id = s->max_build_id;
        item.rubbish_producer = s->PollutedBy(ctx.now);
        data.list.push_back(std::move(item));
    }
    // 1 means today's share reward has been taken, using the same daily counter that
    // ReceiveShareReward checks and raises.
    data.has_share = counters::GetDaily(ctx.me, counters::kDayShare, DayOf(ctx.now)) > 0 ? 1 : 0;
    return data;
}

Outcome<net::VisitOtherPlayerSceneData> VisitOtherPlayerScene(
    CommandContext& ctx, const net::VisitOtherPlayerSceneForm& form) {
    if (form.other_id == ctx.me.id) {
        return Refuse(ErrorCode::BadArgument, "You are already in your own town.");
    }
    std::optional<OtherPlayer> other = ctx.Load(form.other_id);
    if (!other) return Refuse(ErrorCode::UnknownPlayer, "That mayor could not be found.");
    // A bot's town has lived on since the last look.
    BotTowns::Stir(other->state, ctx.db, ctx.game, ctx.now, ctx.rng);
    // Even a plain visit saves the other town, since Stir may have moved it on. The view below is
    // built from the same stirred state, so the visitor sees what was saved.
    ctx.Save(*other);
    net::VisitOtherPlayerSceneData data;
    data.other_attack_info = AttackView(other->state, ctx.game, ctx.now,
                                        ctx.db.Friendship(ctx.me.id, form.other_id), 0, false);
    return data;
}

Outcome<net::ReceiveShareRewardData> ReceiveShareReward(CommandContext& ctx,
                                                        const net::ReceiveShareRewardForm&) {
    const int64_t day = DayOf(ctx.now);
    // The counter is tested before it is raised, so the first request of a day passes and the next
    // one that day is refused without a gain.
    if (counters::GetDaily(ctx.me, counters::kDayShare, day) > 0) {
        return Refuse(ErrorCode::DailyLimit, "You have taken today's share reward already.");
    }
    counters::AddDaily(ctx.me, counters::kDayShare, day, 1);
    GainEnergy(ctx.me, ctx.game, ctx.game.Tune().energy.share_reward);
    // Viewed after GainEnergy, so the answer shows the energy with the reward included.
    return net::ReceiveShareRewardData{EnergyView(ctx.me, ctx.game, ctx.now)};
}

// Types without a case of their own fall back to "News", so a new message type still gets a
// heading.
std::string Subject(int32_t type) {
    switch (type) {
        case message::kSteal:
            return "Steal";
        case message::kRob:
            return "Rob";
        case message::kDefense:
            return "Defense";
        case message::kThrowGarbage:
            return "Garbage";
        case message::kClean:
            return "Clean";
        case message::kCure:
            return "Help";
        default:
            return "News";
    }
}

Outcome<net::MessageData> MessageList(CommandContext& ctx, const net::MessageForm& form) {
    // Holds the client's page_size between 1 and kMaxMessagePage: 0 or a negative size becomes 1,
    // and 500 becomes 100.
    const int size = std::clamp(form.page_size, 1, kMaxMessagePage);
    net::MessageData data;
    for (const MessageRow& m : ctx.db.Messages(ctx.me.id, size)) {
        net::MessageModel model;
        model.message_id = m.id;
        model.subject = Subject(m.type);
        model.content = m.content;
        model.read = m.read ? 1 : 0;
        // This is the message's age, not a point in time: created at 1000 and listed at 1090 gives
        // 90. A creation time ahead of ctx.now gives 0 instead of a negative age.
        model.time_stamps = static_cast<int32_t>(std::max<int64_t>(0, ctx.now - m.created_at));
        model.message_type_id = m.type;
        model.interact_user_id = m.other_id;
        data.list.push_back(std::move(model));
    }
    // Marked after the rows are copied, so messages new to the player still carry read = 0 in this
    // answer.
    ctx.db.MarkMessagesRead(ctx.me.id);
    return data;
}

Outcome<std::monostate> DeleteMessage(CommandContext& ctx, const net::DeleteMessageForm& form) {
    // The caller's id goes along with the message id, so the deletion is asked for in the caller's
    // own name. A false result, as on a repeated request, becomes a refusal.
    if (!ctx.db.DeleteMessage(ctx.me.id, form.message_id)) {
        return Refuse(ErrorCode::BadArgument, "That message is gone already.");
    }
    return std::monostate{};
}

// Shared by the ranking rows and the caller's own row, so both have the same shape; the rank is
// passed in because a summary does not hold one.
net::RankData RankRecord(const PlayerSummary& s, int32_t rank) {
    net::RankData r;
    r.rank = rank;
    r.level = s.max_level;
    r.build_id = s.max_build_id;
    r.uid = s.id;
    r.gender = s.gender;
    r.nick_name = s.nick_name;
    r.avatar = s.avatar;
    return r;
}

Outcome<net::RankList> RankListCommand(CommandContext& ctx, const net::SendForm&) {
    net::RankList data;
    int32_t rank = 0;
    for (const PlayerSummary& s : ctx.db.TopPlayers(ctx.game.Tune().social.ranking_size)) {
        // Ranks start at 1 and simply follow the order of TopPlayers, so two mayors on the same
        // level still get different ranks.
        data.rank_list.push_back(RankRecord(s, ++rank));
    }
    // The caller's row is built from ctx.me and ranked separately, so it is present even when the
    // caller is not among the top players.
    PlayerSummary me;
    me.id = ctx.me.id;
    me.nick_name = ctx.me.nick_name;
    me.avatar = ctx.me.avatar;
    me.gender = ctx.me.gender;
    me.max_build_id = ctx.me.max_build_id;
    me.max_level = ctx.me.max_level;
    data.my_rank = RankRecord(me, ctx.db.RankFor(ctx.me.id, ctx.me.max_level, ctx.me.max_level_at));
    return data;
}

}  // namespace

// Handlers are stored as function pointers, which is why they can stay in the unnamed namespace;
// this function is the way in from outside.
void AddSocialCommands(CommandTable& table) {
    table.Add(net::CmdEnum::SOCIAL_INTERACT, &SocialInteract);
    table.Add(net::CmdEnum::GET_SOCIAL_LIST, &GetSocialList);
    table.Add(net::CmdEnum::VISIT_OTHER_PLAYER_SCENE, &VisitOtherPlayerScene);
    table.Add(net::CmdEnum::RECEIVE_SHARE_REWARD, &ReceiveShareReward);
    table.Add(net::CmdEnum::MESSAGE_LIST, &MessageList);
    table.Add(net::CmdEnum::DELETE_MESSAGE, &DeleteMessage);
    table.Add(net::CmdEnum::RANK_LIST, &RankListCommand);
}

}  // namespace server
