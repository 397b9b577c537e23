/*
 * Applies raids and town visits to the states of both players and builds the note for the town's
 * owner. Raid draws a building, prices the reward by the raider's income, and then either uses up
 * a shield or puts the building into recovery. Pollute, Clean and Heal share one order: check the
 * town, count the visit against the visitor's daily limit, and only then change the town. A
 * refusal therefore leaves the town as it was.
 */
#include "server/rules/Social.h"

#include <algorithm>
#include <vector>

#include "server/Clock.h"
#include "server/model/Rows.h"
#include "server/rules/Counters.h"
#include "server/rules/Economy.h"
#include "server/rules/Slot.h"

namespace server {

namespace {

// Counts one interaction of the visitor with this town today; false over the daily limit.
bool CountInteraction(PlayerState& visitor, const PlayerState& town, const GameData& g,
                      const char* what, int64_t now) {
    // The count is kept on the visitor under a name made from the action and the town, so each
    // pair has its own limit. With a limit of 10, the tenth call still passes at a count of 9 and
    // the eleventh is refused.
    const std::string name = counters::DayInteraction(what, town.id);
    const int64_t day = DayOf(now);
    if (counters::GetDaily(visitor, name, day) >= g.Tune().raid.interactions_daily) return false;
    counters::AddDaily(visitor, name, day, 1);
    return true;
}

Interaction Refused(const PlayerState& town, std::string why) {
    Interaction result;
    result.status = 1;
    result.message = std::move(why);
    // Even a refusal reports the pollution as it stands, so the caller need not read the town
    // again.
    result.rubbish_producer = town.rubbish_producer;
    return result;
}

}  // namespace

std::string DisplayName(const PlayerState& p) {
    std::string name;
    for (const char ch : p.nick_name) {
        if (ch != '<' && ch != '>') name += ch;
    }
    // A name made only of angle brackets ends up empty too; player 7 is then shown as "Mayor 7".
    if (name.empty()) name = "Mayor " + std::to_string(p.id);
    return name;
}

bool Raidable(const PlayerState& p) {
    return std::any_of(p.cells.begin(), p.cells.end(),
                       [](const Cell& c) { return cell::IsBuilding(c.build_id); });
}

RaidOutcome Raid(PlayerState& raider, PlayerState& victim, const GameData& g, int32_t rewardType,
                 int64_t now, Random& rng) {
    const RaidTuning& tune = g.Tune().raid;
    const bool steal = rewardType == slot::kSteal;
    RaidOutcome out;

    std::vector<int> normal, any;
    for (int i = 0; i < kBoardCells; ++i) {
        const Cell& c = victim.cells[static_cast<size_t>(i)];
        if (!cell::IsBuilding(c.build_id)) continue;
        any.push_back(i);
        if (c.status == status::kNormal) normal.push_back(i);
    }
    // Buildings in normal state are hit first. Only when all are already recovering can one be hit
    // again.
    const std::vector<int>& pool = normal.empty() ? any : normal;
    // A town without buildings keeps index -1, which the code below tests before touching a cell.
    if (!pool.empty()) out.index = pool[rng.Index(pool.size())];

    out.reward = RewardCoins(raider, g, steal ? tune.steal_seconds : tune.rob_seconds);
    const std::string who = DisplayName(raider);
    if (victim.shield > 0) {
        --victim.shield;
        out.defended = true;
        // The divisor is held at 1 or more, so a setting of 0 cannot divide by zero. A reward of
        // 300 with divisor 3 becomes 100. The index still names the drawn building, though it was
        // not harmed.
        out.reward = RoundCoins(out.reward / std::max(1, tune.defended_divisor));
        out.note.message_type = message::kDefense;
        out.note.message = who + " tried to " + (steal ? "steal from" : "rob") +
                           " your town, but your shield stopped them.";
        out.note.friendship = -1;
    } else {
        if (out.index >= 0) {
            Cell& c = victim.cells[static_cast<size_t>(out.index)];
            c.status = steal ? status::kStolen : status::kRobbed;
            // Counted from now, this replaces any earlier recovery end instead of adding to it.
            c.status_until = now + (steal ? tune.steal_recover_seconds : tune.rob_recover_seconds);
        }
        out.note.message_type = steal ? message::kSteal : message::kRob;
        out.note.message = steal ? who + " stole the income of one of your buildings!"
                                 : who + " robbed one of your buildings!";
        out.note.friendship = steal ? -1 : -2;
    }
    // Both branches lead here, so a raid stopped by a shield still pays its reduced reward. The
    // victim's coins are not touched.
    raider.coins += out.reward;
    return out;
}

Interaction Pollute(PlayerState& visitor, PlayerState& town, const GameData& g, int64_t now) {
    // Tested before the visit is counted, so a refusal here uses up none of the daily limit.
    if (town.rubbish_producer > 0) return Refused(town, "This town is already polluted.");
    if (!CountInteraction(visitor, town, g, "pollute", now)) {
        return Refused(town, "You have bothered this town enough for today.");
    }
    // The visitor's id doubles as the polluted mark: above 0 means polluted, and Clean compares it
    // to keep polluters from cleaning up after themselves.
    town.rubbish_producer = visitor.id;
    town.rubbish_until = now + g.Tune().income.pollution_seconds;
    Interaction result;
    result.rubbish_producer = town.rubbish_producer;
    result.note = {message::kThrowGarbage, DisplayName(visitor) + " threw garbage into your town!",
                   interact::kTrouble, 0, -1};
    return result;
}

Interaction Clean(PlayerState& visitor, PlayerState& town, const GameData& g, int64_t now) {
    if (town.rubbish_producer <= 0) return Refused(town, "This town is clean already.");
    if (town.rubbish_producer == visitor.id) {
        return Refused(town, "You cannot clean up your own garbage.");
    }
    if (!CountInteraction(visitor, town, g, "clean", now)) {
        return Refused(town, "You have helped this town enough for today.");
    }
    town.rubbish_producer = 0;
    town.rubbish_until = 0;
    Interaction result;
    result.note = {message::kClean, DisplayName(visitor) + " cleaned up your town!",
                   interact::kClear, 0, 1};
    return result;
}

Interaction Heal(PlayerState& visitor, PlayerState& town, const GameData& g, int32_t landId,
                 int64_t now) {
    Cell* target = nullptr;
    for (Cell& c : town.cells) {
        if (c.land_id == landId) target = &c;
    }
    if (target == nullptr || !cell::IsBuilding(target->build_id) ||
        target->status == status::kNormal) {
        Interaction r = Refused(town, "That building does not need help.");
        r.event_duration = 0;
        return r;
    }
    if (!CountInteraction(visitor, town, g, "heal", now)) {
        Interaction r = Refused(town, "You have helped this town enough for today.");
        // The end may already have passed while the status is still set, so the remaining time is
        // held at 0 or more.
        r.event_duration = static_cast<int32_t>(std::max<int64_t>(0, target->status_until - now));
        return r;
    }
    // With 1800 seconds left and a heal of 900, the first heal leaves 900; a second at the same
    // moment reaches now, and the building is normal again.
    target->status_until -= g.Tune().raid.heal_seconds;
    if (target->status_until <= now) {
        target->status = status::kNormal;
        target->status_until = 0;
    }
    Interaction result;
    result.rubbish_producer = town.rubbish_producer;
    result.event_duration =
        target->status == status::kNormal ? 0 : static_cast<int32_t>(target->status_until - now);
    result.note = {message::kCure, DisplayName(visitor) + " helped your building recover faster!",
                   interact::kHeal, landId, 1};
    return result;
}

}  // namespace server
