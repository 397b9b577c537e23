// Timed events: gift rains and their continued boxes, rare rains, the free box while playing,
// and coin rains with their pigs.

#include "server/commands/CommandHelpers.h"
#include "server/commands/CommandTable.h"
#include "server/commands/Views.h"
#include "server/rules/Boxes.h"

namespace server {

namespace {

// Shared answer of the two commands that may drop a box. With no box, land_id and build_id keep
// their defaults and the answer is still a success, not a refusal.
net::ContinueBuildBoxData BoxAnswer(CommandContext& ctx, const std::optional<DroppedBox>& box) {
    net::ContinueBuildBoxData data;
    if (box) {
        // The box carries its position in cells; the client is told the land_id of that cell
        // instead.
        data.land_id = ctx.me.cells[static_cast<size_t>(box->index)].land_id;
        data.build_id = box->kind;
    }
    data.pre_build_info = OfferView(ctx.me, ctx.game);
    return data;
}

Outcome<net::StartGiftRainData> StartGiftRainCommand(CommandContext& ctx,
                                                     const net::StartGiftRainForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    Outcome<std::vector<DroppedBox>> started =
        StartGiftRain(ctx.me, ctx.game, ctx.now, form.gift_rain_id, form.start_type, ctx.rng);
    if (auto* r = std::get_if<Refusal>(&started)) return *r;

    net::StartGiftRainData data;
    // Read only after the refusal check: the id comes from the client, and this line takes for
    // granted that it names a known rain.
    data.type = ctx.game.GiftRain(form.gift_rain_id)->gift_rain_type;
    for (const DroppedBox& box : std::get<std::vector<DroppedBox>>(started)) {
        data.list.push_back(BoxView(ctx.me, box.index));
    }
    // Read after the rain has started, so that whatever the start changed in the player's energy
    // is already in the answer.
    data.energy = EnergyView(ctx.me, ctx.game, ctx.now);
    return data;
}

Outcome<net::ContinueBuildBoxData> ContinueBuildBox(CommandContext& ctx,
                                                    const net::ContinueBuildBoxForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    // ContinueRain reports "nothing to drop" as an empty optional, which BoxAnswer turns into an
    // answer without a building.
    return BoxAnswer(ctx, ContinueRain(ctx.me, ctx.game, ctx.now, ctx.rng));
}

Outcome<net::ContinueBuildBoxData> OnlineBuildBox(CommandContext& ctx,
                                                  const net::BuildProductCoinForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    return BoxAnswer(ctx, OnlineBox(ctx.me, ctx.game, ctx.now, ctx.rng));
}

// Starts a coin rain. Neither map_id nor gift_rain_id is read here, so there is no map check as in
// the other commands of this family.
Outcome<net::StartCoinRainData> StartCoinRainCommand(CommandContext& ctx,
                                                     const net::StartGiftRainForm& form) {
    // The form is shared with the gift rain; only start_type is this command's own.
    Outcome<std::monostate> started = StartCoinRain(ctx.me, ctx.game, ctx.now, form.start_type);
    if (auto* r = std::get_if<Refusal>(&started)) return *r;
    net::StartCoinRainData data;
    // Taking the count from the profile view keeps it equal to what the profile answers. The false
    // stands in for the unread-messages flag, which does not matter for this field.
    data.gift_rain_ad_times = ProfileView(ctx.me, ctx.game, ctx.now, false).gift_rain_ad_times;
    data.energy = EnergyView(ctx.me, ctx.game, ctx.now);
    return data;
}

Outcome<net::ReceiveCoinRainPigData> ReceiveCoinRainPig(CommandContext& ctx,
                                                        const net::BuildProductCoinForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    // CatchPig works on the player directly and returns the amount caught. That amount is only
    // reported as add_coin; adding it to coins here as well would be a second credit.
    Outcome<double> caught = CatchPig(ctx.me, ctx.game, ctx.now);
    if (auto* r = std::get_if<Refusal>(&caught)) return *r;
    net::ReceiveCoinRainPigData data;
    data.add_coin = std::get<double>(caught);
    data.coin = ctx.me.coins;
    data.pre_build_info = OfferView(ctx.me, ctx.game);
    return data;
}

}  // namespace

void AddEventCommands(CommandTable& table) {
    table.Add(net::CmdEnum::START_GIFT_RAIN, &StartGiftRainCommand);
    table.Add(net::CmdEnum::CONTINUE_BUILD_BOX, &ContinueBuildBox);
    table.Add(net::CmdEnum::ONLINE_BUILD_BOX, &OnlineBuildBox);
    table.Add(net::CmdEnum::START_COIN_RAIN, &StartCoinRainCommand);
    table.Add(net::CmdEnum::RECEIVE_COIN_RAIN_PIG, &ReceiveCoinRainPig);
}

}  // namespace server
