/*
 * Decides what the build button offers and carries out the purchase. An offer is derived from the
 * board, coins and counters without changing them; buying recomputes it first, so a purchase is
 * judged against the present town and not against what a client last saw. The purchase then
 * settles payment by video or coins, fills or merges the chosen cell, and raises the counters that
 * the next price and the next better offer are computed from.
 */
#include "server/rules/Offer.h"

#include <algorithm>
#include <cmath>

#include "server/Clock.h"
#include "server/rules/Board.h"
#include "server/rules/Counters.h"
#include "server/rules/Economy.h"

namespace server {

namespace {

// A building of this id on the board that a bought equal one can merge into.
std::optional<int> EqualBuilding(const PlayerState& p, const GameData& g, int32_t buildId) {
    const config::BuildConfig* b = g.Building(buildId);
    // The last building of the ladder has no next_id, so it can't take a merge.
    if (b == nullptr || b->next_id == 0) return std::nullopt;
    for (int i = 0; i < kBoardCells; ++i) {
        const Cell& c = p.cells[static_cast<size_t>(i)];
        if (c.build_id == buildId && c.status == status::kNormal) return i;
    }
    return std::nullopt;
}

}  // namespace

int32_t OfferLevel(const PlayerState& p, const GameData& g) {
    // With a gap of 3, max_level 10 sells level 7, while max_level 2 gives -1 and is raised to 1.
    return std::clamp(p.max_level - g.Tune().buy.level_gap, 1, g.TopLevel());
}

double PriceOf(const PlayerState& p, const GameData& g, int32_t buildId) {
    const config::BuildConfig* b = g.Building(buildId);
    if (b == nullptr) return 0;
    const BuyTuning& tune = g.Tune().buy;
    const auto bought = static_cast<double>(counters::Get(p, counters::Bought(buildId)));
    // Dearer with every purchase (linearly, so it never runs away), and dearer up the ladder than
    // the table's prices alone, so that later levels take longer than early ones.
    return RoundCoins(b->base_coin * (1.0 + tune.price_step * bought) *
                      std::pow(tune.level_price_growth, b->level - 1));
}

Offer ComputeOffer(const PlayerState& p, const GameData& g) {
    Offer o;
    const std::optional<int> empty = FirstEmptyCell(p);
    // The free building needs an empty cell; on a full board the ordinary offer below applies and
    // the free one stays stored.
    if (p.free_offer_build_id > 0 && g.Building(p.free_offer_build_id) != nullptr && empty) {
        o.build_id = p.free_offer_build_id;
        o.build_type = offer::kRewardWatchAd;
        o.index = *empty;
        o.land_id = p.cells[static_cast<size_t>(*empty)].land_id;
        return o;
    }

    const config::BuildConfig& b = g.BuildingOfLevel(OfferLevel(p, g));
    o.build_id = b.id;
    o.coin = PriceOf(p, g, b.id);
    if (empty) {
        o.index = *empty;
        o.build_type = offer::kBuild;
    } else if (const std::optional<int> equal = EqualBuilding(p, g, b.id)) {
        o.index = *equal;
        o.build_type = offer::kCompose;
        o.merges = true;
    } else {
        // Returns with index still -1, before the cell lookup below could use it and before a lack
        // of coins could replace this type.
        o.build_type = offer::kNotPosition;
        return o;
    }
    o.land_id = p.cells[static_cast<size_t>(o.index)].land_id;

    const int32_t superEvery = g.Tune().buy.super_every;
    // Counts the purchase about to be made: with super_every 5, the better building appears when
    // 4, 9 or 14 purchases are done.
    const int64_t nextPurchase = counters::Get(p, counters::kBuys) + 1;
    // Not during the tutorial, which leads a new mayor's first purchases straight to the cells it
    // points at.
    if (p.guide != 0 && o.build_type == offer::kBuild && superEvery > 0 &&
        nextPurchase % superEvery == 0 && b.next_id != 0 && g.Building(b.next_id) != nullptr) {
        o.is_super = b.next_id;
    }
    if (p.coins < o.coin) {
        // Replaces kBuild or kCompose, but index and merges stay set, so a purchase by video still
        // knows where to go and whether to merge.
        o.build_type = offer::kNotCoin;
        o.is_super = 0;
    }
    return o;
}

// Every refusal returns before the state is touched, so a refused purchase costs neither coins nor
// a daily video. With isWatch set, isSuper has no effect.
Outcome<Purchase> Buy(PlayerState& p, const GameData& g, int64_t now, bool isSuper, bool isWatch) {
    const Offer o = ComputeOffer(p, g);
    if (o.index < 0) {
        return Refuse(ErrorCode::NoFreeCell, "There is no free land for a new building.");
    }
    Purchase result;
    result.index = o.index;
    result.bought_id = o.build_id;
    // A merge paid by video is reported as kCompose, though the offer itself says kNotCoin.
    result.build_type = o.merges ? offer::kCompose : o.build_type;

    if (isWatch) {
        if (o.build_type == offer::kRewardWatchAd) {
            p.free_offer_build_id = 0;
        } else if (o.build_type == offer::kNotCoin) {
            const int64_t day = DayOf(now);
            if (counters::GetDaily(p, counters::kDayBuyAds, day) >=
                g.Tune().buy.ad_purchases_daily) {
                return Refuse(ErrorCode::DailyLimit,
                              "No more purchases by video today, Mayor. Try tomorrow!");
            }
            counters::AddDaily(p, counters::kDayBuyAds, day, 1);
        } else {
            return Refuse(ErrorCode::BadArgument, "This purchase is not offered for a video.");
        }
    } else {
        if (o.build_type == offer::kRewardWatchAd) {
            return Refuse(ErrorCode::BadArgument, "This building is offered for a video.");
        }
        if (o.build_type == offer::kNotCoin || p.coins < o.coin) {
            return Refuse(ErrorCode::NotEnoughCoins, "Not enough coins for this building.");
        }
        if (isSuper) {
            if (o.is_super <= 0) {
                return Refuse(ErrorCode::BadArgument, "No better building is on offer now.");
            }
            result.bought_id = o.is_super;
        }
        p.coins -= o.coin;
        result.paid = o.coin;
    }

    Cell& c = p.cells[static_cast<size_t>(o.index)];
    if (o.merges) {
        // The lookup can't be null here: merges is set only after EqualBuilding found this id in
        // the table with a next_id.
        c.build_id = g.Building(c.build_id)->next_id;
    } else {
        c.build_id = result.bought_id;
        c.box_content = 0;
    }
    result.result_id = c.build_id;
    // Counted under the offered building even when the better one was taken, so it is the offered
    // one whose price rises.
    counters::Add(p, counters::Bought(o.build_id), 1);
    counters::Add(p, counters::kBuys, 1);
    counters::AddDaily(p, counters::kDayBuys, DayOf(now), 1);
    return result;
}

}  // namespace server
