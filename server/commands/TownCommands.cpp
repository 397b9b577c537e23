// The town: buying, merging, moving and selling buildings, opening boxes, the periodic ping,
// land opened by video, and the rewards around building (new levels, interstitials, the level
// box, offline earnings).

#include <string>

#include "server/Clock.h"
#include "server/bots/BotTowns.h"
#include "server/commands/CommandHelpers.h"
#include "server/commands/CommandTable.h"
#include "server/commands/Views.h"
#include "server/http/Tokens.h"
#include "server/rules/Board.h"
#include "server/rules/Boxes.h"
#include "server/rules/Counters.h"
#include "server/rules/Economy.h"
#include "server/rules/Offer.h"
#include "server/rules/Progression.h"
#include "server/rules/Tasks.h"

namespace server {

namespace {

// A bonus box every n-th time (merges, sales), when a cell is free.
net::BuildInfo BonusBox(CommandContext& ctx, std::string_view counter, int32_t every) {
    // The caller must raise the counter first: a count of 0 would pass the remainder test. With
    // `every` at 10, counts 10 and 20 give a box and 15 does not. Zero or a negative `every`
    // switches bonus boxes off and also avoids dividing by zero.
    if (every <= 0 || counters::Get(ctx.me, counter) % every != 0) return NoBox();
    const int32_t content = BoxContent(ctx.me, ctx.game, BoxSource::Bonus, nullptr, ctx.rng);
    const std::optional<int> index = DropBox(ctx.me, cell::kNormalBox, content, ctx.rng);
    // Without a cell for the box, the answer is NoBox and nothing is kept here for later, so the
    // next chance comes at the next multiple.
    return index ? BoxView(ctx.me, *index) : NoBox();
}

Outcome<net::BuyBuildData> BuyBuild(CommandContext& ctx, const net::BuyBuildForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    // Taken before Buy and ReachBuilding, so that UpgradeView can set the old rank against the new
    // one.
    const int32_t rankBefore = RankBefore(ctx);
    Outcome<Purchase> bought =
        Buy(ctx.me, ctx.game, ctx.now, form.is_super == 1, form.is_watch == 1);
    if (auto* r = std::get_if<Refusal>(&bought)) return *r;
    // A reference into `bought`, which therefore has to live until the answer is filled.
    const Purchase& p = std::get<Purchase>(bought);
    // The building bought may be the highest so far. ReachBuilding returns a LevelUp in that case
    // and an empty optional otherwise, which makes UpgradeView leave `upgrade` empty.
    const std::optional<LevelUp> up = ReachBuilding(ctx.me, ctx.game, p.result_id, ctx.now);

    net::BuyBuildData data;
    data.land_id = ctx.me.cells[static_cast<size_t>(p.index)].land_id;
    data.build_id = p.result_id;
    data.build_type = p.build_type;
    data.upgrade = UpgradeView(ctx, up, rankBefore);
    data.show_ad = InterstitialOffer(ctx);
    // The offer is viewed after the purchase and any new level, so it describes the next purchase,
    // not the one just made.
    data.pre_build_info = OfferView(ctx.me, ctx.game);
    data.coin = ctx.me.coins;
    // Builds a whole profile view for this one field, so the count agrees with the one in the
    // profile. The `false` stands in for the unread-messages flag, which is not used here.
    data.buy_build_ad_times = ProfileView(ctx.me, ctx.game, ctx.now, false).buy_build_ad_times;
    return data;
}

Outcome<net::ComposeData> ComposeBuild(CommandContext& ctx, const net::ComposeBuildForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    const int32_t rankBefore = RankBefore(ctx);
    Outcome<MoveResult> moved = MoveBuilding(ctx.me, ctx.game, form.from_land_id, form.to_land_id);
    if (auto* r = std::get_if<Refusal>(&moved)) return *r;
    const MoveResult& m = std::get<MoveResult>(moved);

    net::ComposeData data;
    // The two cells as the move left them: the client checks its own copy against these, and a
    // bonus box (reported on its own) must not make them disagree.
    for (const int index : {m.from, m.to}) {
        const Cell& c = ctx.me.cells[static_cast<size_t>(index)];
        // The third value is the board position counted from 1, so cell 0 is sent as 1; OpenLand
        // takes its land_index in the same way.
        data.update_land.push_back({c.land_id, c.build_id, index + 1});
    }
    data.build_box = NoBox();
    std::optional<LevelUp> up;
    // A move that is not a merge skips this block: no counter rises, `up` stays empty and the box
    // stays NoBox.
    if (m.kind == MoveKind::Merge) {
        // Raised before the guide test and BonusBox below, which both read this total and must
        // include the present merge.
        counters::Add(ctx.me, counters::kMerges, 1);
        counters::AddDaily(ctx.me, counters::kDayMerges, DayOf(ctx.now), 1);
        FillLevelBox(ctx.me, ctx.game);
        // The guide flag is set once the total reaches guide_merges. Later merges set it to 1
        // again, which changes nothing.
        if (counters::Get(ctx.me, counters::kMerges) >= ctx.game.Tune().level.guide_merges) {
            ctx.me.guide = 1;
        }
        // The merged building stands on the target cell, so its id decides whether a new level was
        // reached.
        up = ReachBuilding(ctx.me, ctx.game, ctx.me.cells[static_cast<size_t>(m.to)].build_id,
                           ctx.now);
        data.build_box = BonusBox(ctx, counters::kMerges, ctx.game.Tune().level.merge_box_every);
        data.show_ad = InterstitialOffer(ctx);
    }
    data.upgrade = UpgradeView(ctx, up, rankBefore);
    // Viewed after FillLevelBox, so the progress of this merge is already included.
    data.box_list = LevelBoxView(ctx.me, ctx.game);
    data.pre_build_info = OfferView(ctx.me, ctx.game);
    return data;
}

Outcome<net::DestroyBuildData> DestroyBuild(CommandContext& ctx,
                                            const net::DestroyBuildForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    // The client names a land id, while the board is indexed by cell; CellOfLand translates
    // between them or refuses, so the index used below comes from the server.
    const Outcome<int> at = CellOfLand(ctx.me, ctx.game, form.land_id);
    if (auto* r = std::get_if<Refusal>(&at)) return *r;
    Cell& c = ctx.me.cells[static_cast<size_t>(std::get<int>(at))];
    // Boxes can be sold as well as buildings; empty and locked cells are refused here.
    if (!cell::IsBuilding(c.build_id) && !cell::IsBox(c.build_id)) {
        return Refuse(ErrorCode::CellMismatch, "There is no building on that cell.");
    }
    if (c.status != status::kNormal) {
        return Refuse(ErrorCode::CellMismatch,
                      "A raided building cannot be sold until it recovers.");
    }
    // An id with no building config sells for 0 coins. With a base_coin of 1000 and a
    // sell_fraction of 0.5, a building would bring 500.
    double coins = 0;
    if (const config::BuildConfig* b = ctx.game.Building(c.build_id)) {
        coins = RoundCoins(b->base_coin * ctx.game.Tune().buy.sell_fraction);
    }
    // The price had to be worked out first, because it depends on build_id. Clearing the cell
    // before BonusBox also makes it free when the box looks for a place.
    c.build_id = cell::kEmpty;
    c.box_content = 0;
    ctx.me.coins += coins;
    // Counted before BonusBox, so the n-th sale itself brings the box.
    counters::Add(ctx.me, counters::kSales, 1);
    counters::AddDaily(ctx.me, counters::kDaySales, DayOf(ctx.now), 1);

    net::DestroyBuildData data;
    data.add_coin = coins;
    data.build_box = BonusBox(ctx, counters::kSales, ctx.game.Tune().level.sale_box_every);
    data.coin = ctx.me.coins;
    data.pre_build_info = OfferView(ctx.me, ctx.game);
    return data;
}

Outcome<net::OpenBuildBoxData> OpenBuildBox(CommandContext& ctx,
                                            const net::OpenBuildBoxForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    const Outcome<int> at = CellOfLand(ctx.me, ctx.game, form.land_id);
    if (auto* r = std::get_if<Refusal>(&at)) return *r;
    // OpenBox changes the board and returns the id of the building that came out; its refusals are
    // passed on as they are.
    Outcome<int32_t> opened = OpenBox(ctx.me, ctx.game, std::get<int>(at));
    if (auto* r = std::get_if<Refusal>(&opened)) return *r;

    net::OpenBuildBoxData data;
    data.build_id = std::get<int32_t>(opened);
    data.land_id = form.land_id;
    data.pre_build_info = OfferView(ctx.me, ctx.game);
    return data;
}

Outcome<net::ReceiveUpgradeRewardData> ReceiveUpgradeReward(
    CommandContext& ctx, const net::ReceiveUpgradeRewardForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    // An empty token is treated as no claim without asking the database. Otherwise the hash of the
    // token is looked up with the player, the kind of claim and the oldest time allowed: at
    // 100000, that is 13600.
    const std::optional<Claim> claim =
        form.rand_string.empty()
            ? std::nullopt
            : ctx.db.TakeClaim(HashToken(form.rand_string), ctx.me.id, ClaimKind::NewLevel, ctx.now,
                               ctx.now - kClaimLifetime);
    // The claim also has to be for the building the client names, so a token of one level cannot
    // collect under another building's id.
    if (!claim || claim->ref != form.build_id) {
        return Refuse(ErrorCode::ClaimUsed, "This reward has been collected already.");
    }
    // Doubling needs both the client's request and a claim issued with multiple 2. An amount of
    // 500 pays 1000 then, and 500 if either is absent.
    const double coins = claim->amount * (form.is_double == 1 && claim->multiple == 2 ? 2 : 1);
    ctx.me.coins += coins;

    net::ReceiveUpgradeRewardData data;
    data.add_coin = coins;
    data.coin = ctx.me.coins;
    data.energy = EnergyView(ctx.me, ctx.game, ctx.now);
    data.pre_build_info = OfferView(ctx.me, ctx.game);
    // The landmark this level brought, so that the board shows it at once.
    if (const config::BuildConfig* b = ctx.game.Building(claim->ref)) {
        if (const config::LandmarkConfig* m = ctx.game.LandmarkOnLand(b->unlock_land)) {
            data.land_mark_info = LandmarkView(ctx.me, ctx.game, m->id, ctx.now);
        }
    }
    return data;
}

Outcome<net::HeartData> Heart(CommandContext& ctx, const net::BuildProductCoinForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    // Runs before notices are taken and coins are read, so whatever the visit changes can already
    // appear in this ping.
    BotTowns::MaybeVisit(ctx);

    net::HeartData data;
    // Takes at most ping_notices at a time, which bounds the size of one ping's answer.
    for (const Notice& n : ctx.db.TakeNotices(ctx.me.id, ctx.game.Tune().social.ping_notices)) {
        net::InteractEventData e;
        e.interact_type = n.type;
        e.interact_user_id = n.other_id;
        e.heal_land_id = n.land_id;
        // For a heal, the client needs the time the building still has to recover: status_until
        // 1300 at time 1000 gives 300. If the cell is back to normal or its time has passed, the
        // value is 0.
        if (n.type == interact::kHeal) {
            e.event_duration = 0;
            for (const Cell& c : ctx.me.cells) {
                if (c.land_id == n.land_id && c.status != status::kNormal) {
                    e.event_duration =
                        static_cast<int32_t>(std::max<int64_t>(0, c.status_until - ctx.now));
                }
            }
        }
        data.interact_list.push_back(e);
    }
    // Reports what was settled for this request; nothing is added to ctx.me.coins here, so
    // add_coin is for display and `coin` is the balance.
    data.add_coin = RoundCoins(ctx.settled.coins);
    data.coin = ctx.me.coins;
    data.pre_build_info = OfferView(ctx.me, ctx.game);
    data.mission_status = AnyTaskClaimable(ctx.me, ctx.game, ctx.now) ? 1 : 0;
    data.msg_red_point = ctx.db.HasUnreadMessages(ctx.me.id) ? 1 : 0;
    return data;
}

Outcome<net::AbandonData> AbandonBuyBuild(CommandContext& ctx,
                                          const net::BuildProductCoinForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    // Zero means no free offer is held. It is cleared before OfferView runs, so the answer already
    // shows the offer that takes its place.
    ctx.me.free_offer_build_id = 0;
    return net::AbandonData{OfferView(ctx.me, ctx.game)};
}

Outcome<net::OpenLandData> OpenLand(CommandContext& ctx, const net::OpenLandForm& form) {
    // land_index counts from 1 and comes from the client, so it is checked before it becomes an
    // array index: 1 is cell 0 and kBoardCells is the last cell.
    if (form.land_index < 1 || form.land_index > kBoardCells) {
        return Refuse(ErrorCode::BadArgument, "There is no such land.");
    }
    const int index = form.land_index - 1;
    Cell& c = ctx.me.cells[static_cast<size_t>(index)];
    const config::LandConfig& land = ctx.game.PlainLand(index);
    if (c.build_id != cell::kLocked) {
        return Refuse(ErrorCode::CellMismatch, "That land is open already.");
    }
    // A herald_level of 0 or less marks land that cannot be opened early at any level. Otherwise
    // the player's highest level must have reached it: with herald_level 12, level 11 is refused
    // and 12 passes.
    if (land.herald_level <= 0 || ctx.me.max_level < land.herald_level) {
        return Refuse(ErrorCode::NotAvailable, "That land cannot be opened early yet.");
    }
    c.build_id = cell::kEmpty;
    // Records that the land was opened ahead of its normal unlock, which an empty cell alone would
    // not show.
    c.opened_early = true;
    return net::OpenLandData{OfferView(ctx.me, ctx.game)};
}

Outcome<net::DestroyBuildData> ReceiveWatchIntAdReward(CommandContext& ctx,
                                                       const net::WatchIntAdForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    // Works like the new-level claim but asks for ClaimKind::Interstitial, so each kind of token
    // is redeemed by its own command. There is no building to compare and no doubling.
    const std::optional<Claim> claim =
        form.rand_string.empty()
            ? std::nullopt
            : ctx.db.TakeClaim(HashToken(form.rand_string), ctx.me.id, ClaimKind::Interstitial,
                               ctx.now, ctx.now - kClaimLifetime);
    if (!claim) return Refuse(ErrorCode::ClaimUsed, "This reward has been collected already.");
    ctx.me.coins += claim->amount;

    net::DestroyBuildData data;
    data.add_coin = claim->amount;
    data.coin = ctx.me.coins;
    data.pre_build_info = OfferView(ctx.me, ctx.game);
    data.build_box = NoBox();
    return data;
}

Outcome<net::BoxReward> MainBoxReward(CommandContext& ctx, const net::MainBoxForm& form) {
    // The level comes from the client and OpenLevelBox decides whether its box may be opened. The
    // value it returns is the coin amount sent back, so nothing is added to the balance here.
    Outcome<double> opened = OpenLevelBox(ctx.me, ctx.game, form.level);
    if (auto* r = std::get_if<Refusal>(&opened)) return *r;
    return net::BoxReward{std::get<double>(opened), OfferView(ctx.me, ctx.game)};
}

Outcome<net::OfflineCoinData> OfflineCoin(CommandContext& ctx, const net::SendForm&) {
    net::OfflineCoinData data;
    // A preview that leaves offline_coin untouched. It rounds the same way as OfflineReward, so
    // the sum shown is the sum paid before doubling.
    data.offline_earning.coin = RoundCoins(ctx.me.offline_coin);
    return data;
}

Outcome<net::OfflineRewardData> OfflineReward(CommandContext& ctx,
                                              const net::LoginRewardForm& form) {
    net::OfflineRewardData data;
    const double earned = RoundCoins(ctx.me.offline_coin);
    // The rounded amount is tested, and on this path offline_coin is kept, so small earnings are
    // not lost.
    if (earned < 1) return data;  // success 0: nothing waited
    data.success = 1;
    // Doubling applies to the rounded amount: 250 waiting coins pay 500 with is_double 1, and 250
    // otherwise.
    data.coins = earned * (form.is_double == 1 ? 2 : 1);
    ctx.me.coins += data.coins;
    // Emptied in the same step that pays, so a repeated request finds nothing waiting and answers
    // success 0.
    ctx.me.offline_coin = 0;
    return data;
}

}  // namespace

void AddTownCommands(CommandTable& table) {
    table.Add(net::CmdEnum::BUY_BUILD, &BuyBuild);
    table.Add(net::CmdEnum::COMPOSE_BUILD, &ComposeBuild);
    table.Add(net::CmdEnum::DESTROY_BUILD, &DestroyBuild);
    table.Add(net::CmdEnum::OPEN_BUILD_BOX, &OpenBuildBox);
    table.Add(net::CmdEnum::RECEIVE_UPGRADE_REWARD, &ReceiveUpgradeReward);
    // The periodic ping arrives as BUILD_PRODUCT_COIN and is answered by Heart, which shares its
    // form type with AbandonBuyBuild.
    table.Add(net::CmdEnum::BUILD_PRODUCT_COIN, &Heart);
    table.Add(net::CmdEnum::ABANDON_BUY_BUILD, &AbandonBuyBuild);
    table.Add(net::CmdEnum::OPEN_LAND, &OpenLand);
    table.Add(net::CmdEnum::RECEIVE_WATCH_INT_AD_REWARD, &ReceiveWatchIntAdReward);
    table.Add(net::CmdEnum::MAIN_BOX_REWARD, &MainBoxReward);
    table.Add(net::CmdEnum::OFFLINE_COIN, &OfflineCoin);
    table.Add(net::CmdEnum::OFFLINE_REWARD, &OfflineReward);
}

}  // namespace server
