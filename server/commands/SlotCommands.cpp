// The slot machine: its energy, a spin (with the raid on another town that steal and rob wins
// lead to), the claim of coin and energy wins, and the refill shortened by a video.

#include <algorithm>
#include <vector>

#include "server/Clock.h"
#include "server/commands/CommandHelpers.h"
#include "server/commands/CommandTable.h"
#include "server/commands/Views.h"
#include "server/http/Tokens.h"
#include "server/rules/Counters.h"
#include "server/rules/Economy.h"
#include "server/rules/Slot.h"
#include "server/rules/Social.h"

namespace server {

namespace {

// How many nearby towns RaidTarget asks for, and so how many it may have to load for one spin.
constexpr int kRaidCandidates = 8;
// A town near the player's level with a building to hit; nothing when there is none.
std::optional<OtherPlayer> RaidTarget(CommandContext& ctx) {
    std::vector<PlayerSummary> near =
        ctx.db.MayorsNear(ctx.me.id, ctx.me.max_level, kRaidCandidates);
    // Draws without replacement: a town that fails to load or is not raidable is removed, so the
    // loop ends with a target or an empty list. Of four candidates with one raidable, it is found
    // after at most four loads.
    while (!near.empty()) {
        const size_t pick = ctx.rng.Index(near.size());
        std::optional<OtherPlayer> other = ctx.Load(near[pick].id);
        if (other && Raidable(other->state)) return other;
        near.erase(near.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return std::nullopt;
}

Outcome<net::SlotConfigData> SlotConfigCommand(CommandContext& ctx, const net::SendForm&) {
    return net::SlotConfigData{EnergyView(ctx.me, ctx.game, ctx.now)};
}

Outcome<net::SlotSubmitData> SlotSubmit(CommandContext& ctx, const net::SlotForm&) {
    const int32_t cost = ctx.game.Tune().energy.spin_cost;
    // The energy goes first. A refusal here leaves the spin counters untouched, so they count paid
    // spins only.
    if (!SpendEnergy(ctx.me, ctx.game, cost, ctx.now)) {
        return Refuse(ErrorCode::NotEnoughEnergy, "You need more energy to spin, Mayor.");
    }
    counters::Add(ctx.me, counters::kSpins, 1);
    counters::Add(ctx.me, counters::kEnergyUsed, cost);
    counters::AddDaily(ctx.me, counters::kDaySpins, DayOf(ctx.now), 1);

    // The first draw assumes that a raid target exists, so towns are searched for only when the
    // draw is a steal or a rob.
    Spin spin = DrawSpin(ctx.me, ctx.game, ctx.now, /*raidTargetExists=*/true, ctx.rng);
    std::optional<OtherPlayer> target;
    if (spin.reward_type == slot::kSteal || spin.reward_type == slot::kRob) {
        target = RaidTarget(ctx);
        // With no target the result is replaced by a new draw that is told so; the energy is not
        // charged again. The raid case below reads target unchecked, so this draw must not give a
        // steal or a rob.
        if (!target) spin = DrawSpin(ctx.me, ctx.game, ctx.now, false, ctx.rng);
    }

    net::SlotSubmitData data;
    data.multiples.assign(spin.symbols.begin(), spin.symbols.end());
    data.reward_info.reward_type = spin.reward_type;
    data.reward_info.reward = spin.reward;
    data.reward_info.multiple = spin.multiple;
    switch (spin.reward_type) {
        case slot::kCoin:
        case slot::kPower:
            // Coins and energy are not credited here. The win is stored as a claim, and the client
            // sends its token to SlotReceiveReward to be paid.
            data.reward_info.rand_string =
                ctx.IssueClaim(ClaimKind::SlotWin, spin.reward, spin.multiple, spin.reward_type);
            break;
        case slot::kShield:
            // The reward is the new shield count, not an addition: a player with 2 shields and a
            // reward of 3 ends with 3.
            ctx.me.shield = static_cast<int32_t>(spin.reward);
            break;
        case slot::kSteal:
        case slot::kRob: {
            const RaidOutcome raid =
                Raid(ctx.me, target->state, ctx.game, spin.reward_type, ctx.now, ctx.rng);
            RecordNote(ctx, ctx.me.id, target->state, raid.note);
            // The raided town is a separately loaded state, so its changes are lost unless it is
            // saved here.
            ctx.Save(*target);
            // A negative index means that no building was hit; land 0 tells the client so.
            const int32_t land =
                raid.index >= 0 ? target->state.cells[static_cast<size_t>(raid.index)].land_id : 0;
            data.other_attack_info =
                AttackView(target->state, ctx.game, ctx.now,
                           ctx.db.Friendship(ctx.me.id, target->state.id), land, raid.defended);
            // What the raid really brought replaces the drawn reward set above.
            data.reward_info.reward = raid.reward;
            break;
        }
        default:
            break;
    }
    data.energy = EnergyView(ctx.me, ctx.game, ctx.now);
    data.coin = ctx.me.coins;
    return data;
}

Outcome<net::ReceiveUpgradeRewardData> SlotReceiveReward(CommandContext& ctx,
                                                         const net::ReceiveSlotRewardForm& form) {
    // An empty token skips the lookup and is answered like a used one. The claim is looked up by
    // the token's hash, together with the player and the kind of claim.
    const std::optional<Claim> claim =
        form.rand_string.empty()
            ? std::nullopt
            : ctx.db.TakeClaim(HashToken(form.rand_string), ctx.me.id, ClaimKind::SlotWin, ctx.now,
                               ctx.now - kClaimLifetime);
    if (!claim) return Refuse(ErrorCode::ClaimUsed, "This win has been collected already.");

    const int64_t day = DayOf(ctx.now);
    // Doubling needs the client's wish, a claim drawn with multiple 2 and a double left for today.
    // If one is missing the win is still paid, but once: a claim of 500 pays 1000 or 500.
    const bool doubled = form.is_double == 1 && claim->multiple == 2 &&
                         counters::GetDaily(ctx.me, counters::kDaySlotDoubles, day) <
                             ctx.game.Tune().slot.doubles_daily;
    if (doubled) counters::AddDaily(ctx.me, counters::kDaySlotDoubles, day, 1);
    const double amount = claim->amount * (doubled ? 2 : 1);

    net::ReceiveUpgradeRewardData data;
    if (claim->ref == slot::kCoin) {
        ctx.me.coins += amount;
        data.add_coin = amount;
    } else {
        // SlotSubmit issues these claims for coin and power wins alone, so anything but coins is
        // energy. add_coin then keeps its default.
        GainEnergy(ctx.me, ctx.game, static_cast<int32_t>(amount));
    }
    data.coin = ctx.me.coins;
    data.energy = EnergyView(ctx.me, ctx.game, ctx.now);
    data.pre_build_info = OfferView(ctx.me, ctx.game);
    return data;
}

Outcome<net::SlotReduceCDData> SlotReduceCd(CommandContext& ctx, const net::SlotForm&) {
    const EnergyTuning& tune = ctx.game.Tune().energy;
    // Energy at or above the maximum is refused, so the cap below can never take energy away.
    if (ctx.me.energy >= tune.max_energy) {
        return Refuse(ErrorCode::NotAvailable, "Your energy is full already.");
    }
    const int64_t day = DayOf(ctx.now);
    if (counters::GetDaily(ctx.me, counters::kDayAdRecoveries, day) >= tune.ad_recoveries_daily) {
        return Refuse(ErrorCode::DailyLimit, "No more refills by video today, Mayor.");
    }
    counters::AddDaily(ctx.me, counters::kDayAdRecoveries, day, 1);
    // The video completes the refill step under way; the next one starts from now.
    ctx.me.energy = std::min(tune.max_energy, ctx.me.energy + tune.step);
    // Zero means that no refill step is running. With a maximum of 50 and a step of 5, 48 becomes
    // 50 and the timer stops, while 20 becomes 25 and a full step starts.
    ctx.me.energy_step_at = ctx.me.energy < tune.max_energy ? ctx.now + tune.step_seconds : 0;
    return net::SlotReduceCDData{1, EnergyView(ctx.me, ctx.game, ctx.now)};
}

}  // namespace

void AddSlotCommands(CommandTable& table) {
    table.Add(net::CmdEnum::SLOT_CONFIG, &SlotConfigCommand);
    table.Add(net::CmdEnum::SLOT_SUBMIT, &SlotSubmit);
    table.Add(net::CmdEnum::SLOT_RECEIVE_REWARD, &SlotReceiveReward);
    table.Add(net::CmdEnum::SLOT_REDUCE_CD, &SlotReduceCd);
}

}  // namespace server
