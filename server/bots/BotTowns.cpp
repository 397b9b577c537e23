/*
 * Creates the bot towns and keeps events happening in and around them. Seed tops up their number
 * in one transaction, then settles each bot and lets Stir litter or damage it when due. MaybeVisit
 * works the other way round: it sends a random bot to clean, heal or pollute the calling player's
 * town. Both paths use `next_bot_event_at` of the town concerned as the due time and redraw it
 * from the same tuning range. The dice come from the Random passed along, so adding or reordering
 * draws changes what a fixed seed produces.
 */
#include "server/bots/BotTowns.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "server/bots/MayorPortraits.h"
#include "server/commands/CommandHelpers.h"
#include "server/commands/NewTown.h"
#include "server/rules/Economy.h"
#include "server/rules/Progression.h"
#include "server/rules/Random.h"
#include "server/rules/Social.h"

namespace server::BotTowns {

namespace {

struct BotName {
    std::string_view name;
    int32_t gender;
};

// Genders alternate, 2 at even indexes and 1 at odd ones. PortraitAddress halves the bot's number
// on that account, so keep the alternation when adding names.
constexpr std::array<BotName, 32> kNames = {{
    {"Ada Brightwell", 2},    {"Barnaby Cogsworth", 1}, {"Clementine Hale", 2},
    {"Desmond Ashby", 1},     {"Edith Marlowe", 2},     {"Fitzgerald Penn", 1},
    {"Greta Holloway", 2},    {"Horace Quill", 1},      {"Imogen Thorne", 2},
    {"Jasper Wren", 1},       {"Katrina Voss", 2},      {"Leopold Finch", 1},
    {"Mabel Copperfield", 2}, {"Nathaniel Grove", 1},   {"Olive Sterling", 2},
    {"Percival Lark", 1},     {"Rosalind Vane", 2},     {"Silas Thatcher", 1},
    {"Theodora Birch", 2},    {"Ulric Beaumont", 1},    {"Violet Ashdown", 2},
    {"Wilfred Kettle", 1},    {"Winifred Lowe", 2},     {"Xavier Holt", 1},
    {"Yvette Larkspur", 2},   {"Zachary Moss", 1},      {"Beatrix Fenwick", 2},
    {"Cornelius Dray", 1},    {"Dorothea Pike", 2},     {"Ezra Blackwood", 1},
    {"Florence Ivy", 2},      {"Gideon Harrow", 1},
}};

// The portraits drawn for the bots (tools/artgen/portraits.py), by gender.
constexpr int kPortraitsEach = 4;

// Which way a bot town tends, from its id: about a third are littered now and then, a quarter
// raided, a few both.
bool TendsToBeLittered(int32_t id) {
    return id % 3 == 1;
}
bool TendsToBeRaided(int32_t id) {
    // Ids 10, 22 and 34 pass both tests, so such a town can be littered and raided in the same
    // Stir.
    return id % 4 == 2;
}

// Another bot (one of `bots`) litters the town.
void Litter(PlayerState& town, const GameData& g, int64_t now, Random& rng,
            const std::vector<int32_t>& bots) {
    std::vector<int32_t> others;
    for (const int32_t id : bots)
        if (id != town.id) others.push_back(id);
    // A lone bot has nobody to litter it, and Index needs a list that is not empty.
    if (others.empty()) return;
    const int32_t seconds = g.Tune().income.pollution_seconds;
    town.rubbish_producer = others[rng.Index(others.size())];
    // With pollution_seconds at 3600 the rubbish lasts between 1800 and 3600 seconds from now.
    town.rubbish_until = now + rng.Between(seconds / 2, seconds);
}

// One or two buildings are hit by a raid, as a steal or a rob leaves them.
void Damage(PlayerState& town, const GameData& g, int64_t now, Random& rng) {
    std::vector<size_t> buildings;
    for (size_t i = 0; i < town.cells.size(); ++i)
        if (cell::IsBuilding(town.cells[i].build_id)) buildings.push_back(i);
    if (buildings.empty()) return;
    const RaidTuning& tune = g.Tune().raid;
    const int hits = std::min<int>(rng.Between(1, 2), static_cast<int>(buildings.size()));
    for (int n = 0; n < hits; ++n) {
        const size_t pick = rng.Index(buildings.size());
        Cell& c = town.cells[buildings[pick]];
        // Taking the pick out of the list keeps a second hit off the same building; `hits` is
        // capped at the list's size, so the list cannot run dry in this loop.
        buildings.erase(buildings.begin() + static_cast<std::ptrdiff_t>(pick));
        const bool stolen = rng.Chance(0.5);
        const int32_t seconds = stolen ? tune.steal_recover_seconds : tune.rob_recover_seconds;
        c.status = stolen ? status::kStolen : status::kRobbed;
        c.status_until = now + rng.Between(seconds / 3, seconds);
    }
}

PlayerState MakeBot(const GameData& g, int index, int total, int64_t now, Random& rng) {
    PlayerState bot = NewTown(g, PlayerKind::Bot, now);
    const BotName& name = kNames[static_cast<size_t>(index) % kNames.size()];
    bot.nick_name = std::string(name.name);
    // Names repeat after 32 bots, so later ones carry their index: bot 32 becomes "Ada Brightwell
    // 32".
    if (index >= static_cast<int>(kNames.size())) bot.nick_name += " " + std::to_string(index);
    bot.gender = name.gender;
    bot.avatar = PortraitAddress(bot.gender, index);
    bot.guide = 1;
    bot.shield = rng.Between(0, 2);

    // Levels spread from the first few to well into the ladder, a little uneven.
    const int32_t top = std::max(2, std::min(g.TopLevel(), 26));
    // The product comes before the integer division, or the spread would collapse to nearly
    // nothing. With 30 bots and a top of 26, index 10 gives 2 + 24 * 10 / 29 = 10, and the dice
    // make it 9 to 11. The inner max avoids dividing by zero when there is one bot, and the clamp
    // holds the ends of the ladder.
    const int32_t level =
        std::clamp(2 + (top - 2) * index / std::max(1, total - 1) + rng.Between(-1, 1), 1, top);
    const int64_t reachedAt = now - rng.Between(3600, 30 * 86400);
    ReachBuilding(bot, g, g.BuildingOfLevel(level).id, reachedAt);
    bot.free_offer_build_id = 0;
    bot.energy = g.Tune().energy.max_energy;
    for (Cell& c : bot.cells) {
        // Whatever NewTown already placed stays, and about 15% of the empty cells are left empty.
        // The dice are rolled for empty cells only.
        if (c.build_id != cell::kEmpty || rng.Chance(0.15)) continue;
        c.build_id = g.BuildingOfLevel(rng.Between(std::max(1, level - 4), level)).id;
    }
    // The top building stands in the town too.
    for (Cell& c : bot.cells) {
        // The random fill may have missed the top building, so it takes the first cell that is
        // empty or holds a building, replacing what stood there. Cells holding anything else are
        // passed over.
        if (cell::IsBuilding(c.build_id) || c.build_id == cell::kEmpty) {
            c.build_id = bot.max_build_id;
            break;
        }
    }
    bot.coins = g.BuildingOfLevel(level).base_coin * rng.Between(2, 10);
    // Zero makes the town due at once, so the Stir that follows in Seed can already leave its
    // mark.
    bot.next_bot_event_at = 0;
    return bot;
}

}  // namespace

std::string PortraitAddress(int32_t gender, int number) {
    // Halving turns the even indexes 0, 2, 4, 6 into 0 to 3, so successive women get woman_1 to
    // woman_4 before the pictures repeat.
    const std::string name = (gender == 1 ? "man_" : "woman_") +
                             std::to_string(std::abs(number / 2) % kPortraitsEach + 1);
    return MayorPortraits::Address(name);
}

bool Stir(PlayerState& town, Session& db, const GameData& g, int64_t now, Random& rng) {
    if (town.kind != PlayerKind::Bot || now < town.next_bot_event_at) return false;
    const SocialTuning& tune = g.Tune().social;
    // The next time is drawn before anything is decided, so a town that tends neither way is also
    // put off. The true returned below means the town was due, not that it was changed.
    town.next_bot_event_at =
        now + rng.Between(tune.bot_event_min_seconds, tune.bot_event_max_seconds);
    if (TendsToBeLittered(town.id) && town.rubbish_producer <= 0)
        Litter(town, g, now, rng, db.PlayerIds(PlayerKind::Bot));
    const bool recovering = std::any_of(town.cells.begin(), town.cells.end(), [](const Cell& c) {
        return cell::IsBuilding(c.build_id) && c.status != status::kNormal;
    });
    if (TendsToBeRaided(town.id) && !recovering) Damage(town, g, now, rng);
    return true;
}

void Seed(Storage& storage, const GameData& g, int64_t now, uint64_t seed) {
    Random rng(seed);
    storage.Transact([&](Session& db) {
        // Several processes starting at once on one database add the bots once between them.
        db.LockWorld();
        const int total = g.Tune().social.bots;
        const int existing = static_cast<int>(db.PlayerIds(PlayerKind::Bot).size());
        // Numbering goes on from the bots already there: with 20 present and 30 wanted, indexes 20
        // to 29 are added. A surplus is left standing.
        for (int i = existing; i < total; ++i) {
            PlayerState bot = MakeBot(g, i, total, now, rng);
            db.InsertPlayer(bot);
        }
        const std::vector<int32_t> bots = db.PlayerIds(PlayerKind::Bot);
        for (size_t i = 0; i < bots.size(); ++i) {
            std::optional<PlayerState> bot = db.LoadPlayer(bots[i]);
            if (!bot) continue;
            // This copy is taken before Settle and Stir touch the bot; it decides whether a save
            // is needed and gives SavePlayer the state to compare with.
            const PlayerState loaded = *bot;
            Settle(*bot, g, now, /*byOwner=*/false);
            // Bots seeded before they had portraits get theirs.
            if (bot->avatar.empty())
                bot->avatar = PortraitAddress(bot->gender, static_cast<int>(i));
            Stir(*bot, db, g, now, rng);
            if (!(*bot == loaded)) db.SavePlayer(*bot, &loaded);
        }
        return true;
    });
}

void MaybeVisit(CommandContext& ctx) {
    PlayerState& me = ctx.me;
    const SocialTuning& tune = ctx.game.Tune().social;
    if (me.kind == PlayerKind::Bot || ctx.now < me.next_bot_event_at || !Raidable(me)) return;
    // Moved on before a bot is chosen, so a visit that comes to nothing still waits its full turn.
    // The pipeline saves `me`, which is why only the bot is saved below.
    me.next_bot_event_at =
        ctx.now + ctx.rng.Between(tune.bot_event_min_seconds, tune.bot_event_max_seconds);

    const std::vector<int32_t> bots = ctx.db.PlayerIds(PlayerKind::Bot);
    if (bots.empty()) return;
    std::optional<OtherPlayer> bot = ctx.Load(bots[ctx.rng.Index(bots.size())]);
    if (!bot) return;

    Interaction done;
    const auto raided = std::find_if(me.cells.begin(), me.cells.end(),
                                     [](const Cell& c) { return c.status != status::kNormal; });
    // Rubbish comes first, but a bot does not clean up its own. If the chosen bot made it, the
    // visit turns to a damaged cell, or ends when there is none. A town with neither trouble is
    // polluted 60% of the time.
    if (me.rubbish_producer > 0 && me.rubbish_producer != bot->state.id) {
        done = Clean(bot->state, me, ctx.game, ctx.now);
    } else if (raided != me.cells.end()) {
        done = Heal(bot->state, me, ctx.game, raided->land_id, ctx.now);
    } else if (me.rubbish_producer <= 0 && ctx.rng.Chance(0.6)) {
        done = Pollute(bot->state, me, ctx.game, ctx.now);
    } else {
        return;
    }
    // A refused action leaves no note and does not save the bot.
    if (done.status != 0) return;
    RecordNote(ctx, bot->state.id, me, done.note);
    ctx.Save(*bot);
}

}  // namespace server::BotTowns
