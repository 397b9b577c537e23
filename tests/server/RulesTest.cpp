// The rules on their own, over the game's real tables: income and its interruptions, energy, the
// build button's offer, dragging, new levels and the slot's symbols.

#include <gtest/gtest.h>

#include <cmath>

#include "protocol/tables/LandmarkConfig.h"
#include "server/ServerSettings.h"
#include "server/commands/NewTown.h"
#include "server/rules/Board.h"
#include "server/rules/Economy.h"
#include "server/rules/GameData.h"
#include "server/rules/Offer.h"
#include "server/rules/Progression.h"
#include "server/rules/Slot.h"

namespace servertest {
namespace {

using namespace server;

// Every test counts time from this fixed moment and passes it in, so no result depends on the wall
// clock.
constexpr int64_t kT0 = 1'700'000'000;

// The tables are loaded on the first call and shared by the tests after that. A failed load throws
// with the loader's error text, and since the static is then still unset, the next call tries
// again.
const GameData& Game() {
    static const GameData game = [] {
        std::string error;
        std::optional<GameData> g = GameData::Load(DefaultTablesDir(), Tuning{}, &error);
        if (!g) throw std::runtime_error(error);
        // Dereferencing the optional gives an lvalue, so without the move the whole of the tables
        // would be copied.
        return std::move(*g);
    }();
    return game;
}

// Buildings are named by level here and looked up in the tables, so the expectations follow the
// tables when ids or rates change.
int32_t Id(int level) {
    return Game().BuildingOfLevel(level).id;
}

double Produce(int level) {
    return Game().BuildingOfLevel(level).produce_coin_amount;
}

// Returned by value, so each test changes a town of its own. Its income starts counting at kT0.
PlayerState Town() {
    PlayerState p = NewTown(Game(), PlayerKind::Guest, kT0);
    p.id = 1;
    return p;
}

// Pings every three seconds for `seconds`, as a player with the game open does.
double PlayFor(PlayerState& p, int64_t seconds) {
    const double before = p.coins;
    // The steps must stay short: one Settle over a whole hour would set part of the income aside
    // as offline coins. Time after the last multiple of three is not settled, so callers pass a
    // multiple; 3600 seconds make 1200 steps.
    for (int64_t t = 3; t <= seconds; t += 3) Settle(p, Game(), kT0 + t, /*byOwner=*/true);
    // A new town already holds its starting coins, so the gain is measured as a difference.
    return p.coins - before;
}

TEST(ServerIncome, AnHourOfPlayEarnsEachBuildingsRatePlusItsCellBonus) {
    PlayerState p = Town();
    p.cells[0].build_id = Id(1);
    p.cells[1].build_id = Id(3);
    p.cells[1].add_percent = 20;
    // A cell bonus of 20 percent multiplies that building's rate by 1.2 and leaves its neighbour's
    // alone. The tolerance is relative because 1200 small additions gather rounding error.
    const double expected = (Produce(1) + Produce(3) * 1.2) * 3600;
    EXPECT_NEAR(PlayFor(p, 3600), expected, 1e-6 * expected);
    EXPECT_EQ(p.offline_coin, 0);
}

TEST(ServerIncome, StolenAndRobbedBuildingsEarnNothingWhileTheyRecover) {
    PlayerState p = Town();
    p.cells[0].build_id = Id(2);
    p.cells[1].build_id = Id(2);
    p.cells[1].status = status::kStolen;
    p.cells[1].status_until = kT0 + 1800;
    p.cells[2].build_id = Id(2);
    p.cells[2].status = status::kRobbed;
    p.cells[2].status_until = kT0 + 7200;  // still recovering after the hour
    // Cell 0 earns for all 3600 seconds, cell 1 for the 1800 left after it recovers, cell 2 for
    // none: 5400 building-seconds at one rate. The recovery falls inside the hour, so income has
    // to be split at that moment.
    const double expected = Produce(2) * (3600 + 1800);
    EXPECT_NEAR(PlayFor(p, 3600), expected, 1e-6 * expected);
    // PlayFor calls nothing but Settle, so settling itself must put the status back once its time
    // has passed.
    EXPECT_EQ(p.cells[1].status, status::kNormal) << "recovered on time";
    EXPECT_EQ(p.cells[2].status, status::kRobbed);
}

TEST(ServerIncome, TheLandmarkTheCoinRainAndPollutionChangeTheRateForTheirDuration) {
    PlayerState p = Town();
    p.cells[0].build_id = Id(4);
    const double rate = Produce(4);
    const int32_t factor = Game().Landmark(config::LandmarkConfig::kDoubleIncome)->parameter;

    // Doubling without the landmark does nothing; with it, the factor applies until it ends.
    p.double_until = kT0 + 600;
    // The same hour is measured again after each change below, which relies on IncomeBetween
    // leaving the town as it was.
    EXPECT_NEAR(IncomeBetween(p, Game(), kT0, kT0 + 3600), rate * 3600, 1e-6);
    p.landmarks.push_back(config::LandmarkConfig::kDoubleIncome);
    // The hour splits at double_until: 600 seconds at the factor and the remaining 3000 at the
    // plain rate.
    EXPECT_NEAR(IncomeBetween(p, Game(), kT0, kT0 + 3600), rate * (600.0 * factor + 3000), 1e-6);
    // Each effect is cleared before the next is set, because their windows overlap and the factors
    // would mix.
    p.double_until = 0;

    p.rain_id = 30001;
    p.rain_started = kT0 + 100;
    p.rain_until = kT0 + 130;
    const int32_t rain = Game().Tune().income.coin_rain_factor;
    // The rain covers only seconds 100 to 130, so 30 seconds earn the rain factor and 3570 the
    // plain rate. Its start matters as well as its end.
    EXPECT_NEAR(IncomeBetween(p, Game(), kT0, kT0 + 3600), rate * (3570 + 30.0 * rain), 1e-6);
    p.rain_id = 0;

    p.rubbish_producer = 99;
    p.rubbish_until = kT0 + 1000;
    // The percentage is what remains of the income, not what is lost: at 40, the 1000 polluted
    // seconds would earn as much as 400 clean ones.
    const double polluted = Game().Tune().income.polluted_percent / 100.0;
    EXPECT_NEAR(IncomeBetween(p, Game(), kT0, kT0 + 3600), rate * (1000 * polluted + 2600), 1e-6);
}

TEST(ServerIncome, AnAbsenceEarnsOfflineCoinsAtTheOfflineRateUpToTheCap) {
    const IncomeTuning& tune = Game().Tune().income;
    const int32_t online = Game().Tune().client.offline_time;
    PlayerState p = Town();
    p.cells[0].build_id = Id(5);
    const double rate = Produce(5);

    // One hour away: the first offline_time seconds are ordinary income, the rest is set aside.
    Settlement s = Settle(p, Game(), kT0 + 3600, /*byOwner=*/true);
    // The settlement reports the ordinary income alone; the offline part goes to offline_coin and
    // is not in the balance yet.
    EXPECT_NEAR(s.coins, rate * online, 1e-6);
    EXPECT_NEAR(p.offline_coin, rate * (3600 - online) * tune.offline_rate, 1e-6);

    // A day away earns no more than the cap.
    PlayerState q = Town();
    q.cells[0].build_id = Id(5);
    Settle(q, Game(), kT0 + 86400, true);
    // The cap limits the seconds that count, and the offline rate is then applied to those capped
    // seconds.
    EXPECT_NEAR(q.offline_coin, rate * tune.offline_cap_seconds * tune.offline_rate, 1e-6);

    // A raid settling the town while its owner is away does not turn the absence into play.
    PlayerState r = Town();
    r.cells[0].build_id = Id(5);
    // The absence has to be measured from the owner's last visit, not from the last settling.
    // Otherwise the raid at 1800 would start a new absence, and the first offline_time seconds
    // would be paid as ordinary income twice.
    Settle(r, Game(), kT0 + 1800, /*byOwner=*/false);
    Settle(r, Game(), kT0 + 3600, /*byOwner=*/true);
    EXPECT_NEAR(r.coins - Game().Tune().start.coins, rate * online, 1e-6);
    EXPECT_NEAR(r.offline_coin, rate * (3600 - online) * tune.offline_rate, 1e-6);
}

TEST(ServerEnergy, RefillsStepByStepUpToTheLimitAndGainsMayGoBeyond) {
    const EnergyTuning& tune = Game().Tune().energy;
    PlayerState p = Town();
    p.energy = tune.max_energy;
    // -1 stands for no refill pending, which is different from a refill due in 0 seconds.
    EXPECT_EQ(EnergyCd(p, kT0), -1);
    // Spending two steps and one more leaves a gap that takes three refills to close, so both a
    // partial and a capped refill can be checked. The countdown starts at this spending because
    // the energy was full before.
    ASSERT_TRUE(SpendEnergy(p, Game(), tune.step * 2 + 1, kT0));
    EXPECT_EQ(EnergyCd(p, kT0), tune.step_seconds);
    EXPECT_FALSE(SpendEnergy(p, Game(), tune.max_energy, kT0)) << "more than there is";

    // One second short of the second step, only one step has come back: max - (2 * step + 1) +
    // step = max - step - 1. The next is due in 1 second, so the time already waited is kept.
    RefillEnergy(p, Game(), kT0 + tune.step_seconds * 2 - 1);
    EXPECT_EQ(p.energy, tune.max_energy - tune.step - 1);
    EXPECT_EQ(EnergyCd(p, kT0 + tune.step_seconds * 2 - 1), 1);
    RefillEnergy(p, Game(), kT0 + tune.step_seconds * 10);
    EXPECT_EQ(p.energy, tune.max_energy) << "never beyond the limit by refilling";
    EXPECT_EQ(EnergyCd(p, kT0 + tune.step_seconds * 10), -1);

    // The limit binds refilling only; a gain on top of full energy is kept whole.
    GainEnergy(p, Game(), 7);
    EXPECT_EQ(p.energy, tune.max_energy + 7);
}

TEST(ServerOffer, FollowsTheBoardAndTheBalance) {
    PlayerState p = Town();
    p.coins = 1e9;
    Offer o = ComputeOffer(p, Game());
    EXPECT_EQ(o.build_type, offer::kBuild);
    EXPECT_EQ(o.build_id, Id(1));
    EXPECT_EQ(o.land_id, p.cells[0].land_id);

    // Prices grow with each purchase of the same building.
    const double first = PriceOf(p, Game(), Id(1));
    // This purchase lands on cell 0, and the full-board check below depends on that level-1
    // building being there.
    ASSERT_TRUE(std::holds_alternative<Purchase>(Buy(p, Game(), kT0, false, false)));
    EXPECT_GT(PriceOf(p, Game(), Id(1)), first);

    // Short of coins the offer says so.
    p.coins = 1;
    EXPECT_EQ(ComputeOffer(p, Game()).build_type, offer::kNotCoin);
    // Buy has to check the balance itself; the offer is only what the button shows.
    EXPECT_TRUE(std::holds_alternative<Refusal>(Buy(p, Game(), kT0, false, false)));

    // A full board: the bought building merges into an equal one, or there is no place.
    p.coins = 1e9;
    // Only empty cells are filled, so locked land stays locked. Cell 0 keeps the one level-1
    // building the next purchase can merge with.
    for (Cell& c : p.cells) {
        if (c.build_id == cell::kEmpty) c.build_id = Id(2);
    }
    o = ComputeOffer(p, Game());
    EXPECT_EQ(o.build_type, offer::kCompose);
    EXPECT_EQ(o.index, 0) << "the level-1 building bought first";
    // The board is now full of equal level-2 pairs, yet there is no place: only a match for the
    // bought level-1 building would make room.
    p.cells[0].build_id = Id(2);
    EXPECT_EQ(ComputeOffer(p, Game()).build_type, offer::kNotPosition);
    const Outcome<Purchase> none = Buy(p, Game(), kT0, false, false);
    ASSERT_TRUE(std::holds_alternative<Refusal>(none));
    EXPECT_EQ(std::get<Refusal>(none).code, ErrorCode::NoFreeCell);
}

TEST(ServerOffer, EveryFewPurchasesOffersTheNextLevelUpForAVideo) {
    PlayerState p = Town();
    p.guide = 1;  // past the tutorial, whose purchases are offered no better building
    p.coins = 1e9;
    const int32_t every = Game().Tune().buy.super_every;
    // Runs one purchase fewer than super_every, so with a value of 5 four offers are ordinary and
    // the fifth, checked after the loop, is the better one.
    for (int32_t i = 1; i < every; ++i) {
        EXPECT_EQ(ComputeOffer(p, Game()).is_super, 0) << i;
        Buy(p, Game(), kT0, false, false);
        for (Cell& c : p.cells) {
            // Clearing the board shows that the offer follows the count of purchases and not what
            // stands on the cells.
            if (cell::IsBuilding(c.build_id)) c.build_id = cell::kEmpty;  // keep room
        }
    }
    const Offer o = ComputeOffer(p, Game());
    // is_super carries the id of the better building, one level above the ordinary offer, and 0
    // when there is none.
    EXPECT_EQ(o.is_super, Id(2));
    const Outcome<Purchase> bought = Buy(p, Game(), kT0, /*isSuper=*/true, false);
    ASSERT_TRUE(std::holds_alternative<Purchase>(bought));
    EXPECT_EQ(std::get<Purchase>(bought).result_id, Id(2));
    EXPECT_EQ(std::get<Purchase>(bought).paid, o.coin) << "for the ordinary price";
}

TEST(ServerBoard, ADropMovesMergesOrSwapsAndRefusesWhatCannotBe) {
    const GameData& g = Game();
    const int32_t top = g.BuildingOfLevel(g.TopLevel()).id;
    // In rows with ok false, kind and the two after values are fillers: the loop goes on before
    // reading them.
    struct Case {
        const char* what;
        int32_t from, to;  // what stands on cells 0 and 1 before
        int32_t fromStatus;
        bool ok;
        MoveKind kind;
        int32_t after0, after1;
    };
    // A merge empties the source cell and puts the next level on the target, so two of level 3
    // leave nothing and a level 4. Two top-level buildings have no next level and swap instead.
    const Case cases[] = {
        {"onto an empty cell", Id(3), cell::kEmpty, 0, true, MoveKind::Move, cell::kEmpty, Id(3)},
        {"onto an equal building", Id(3), Id(3), 0, true, MoveKind::Merge, cell::kEmpty, Id(4)},
        {"onto a different building", Id(3), Id(4), 0, true, MoveKind::Swap, Id(4), Id(3)},
        {"two of the top level", top, top, 0, true, MoveKind::Swap, top, top},
        {"a box onto a building", cell::kNormalBox, Id(2), 0, true, MoveKind::Swap, Id(2),
         cell::kNormalBox},
        {"onto locked land", Id(3), cell::kLocked, 0, false, MoveKind::Move, 0, 0},
        {"from an empty cell", cell::kEmpty, Id(3), 0, false, MoveKind::Move, 0, 0},
        {"a stolen building", Id(3), Id(3), status::kStolen, false, MoveKind::Move, 0, 0},
    };
    for (const Case& c : cases) {
        PlayerState p = Town();
        p.cells[0].build_id = c.from;
        p.cells[0].status = c.fromStatus;
        p.cells[0].status_until = c.fromStatus ? kT0 + 100 : 0;
        p.cells[1].build_id = c.to;
        // The whole state is copied so that a refusal can be compared field by field, not just on
        // the two cells.
        const PlayerState before = p;
        const Outcome<MoveResult> r = MoveBuilding(p, g, p.cells[0].land_id, p.cells[1].land_id);
        // Must stop the test on a mismatch, because std::get below throws when the outcome holds
        // the other alternative.
        ASSERT_EQ(std::holds_alternative<MoveResult>(r), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(p, before) << c.what << ": a refusal changes nothing";
            continue;
        }
        EXPECT_EQ(std::get<MoveResult>(r).kind, c.kind) << c.what;
        EXPECT_EQ(p.cells[0].build_id, c.after0) << c.what;
        EXPECT_EQ(p.cells[1].build_id, c.after1) << c.what;
        EXPECT_EQ(p.cells[0].land_id, before.cells[0].land_id) << "lands stay with their cells";
    }

    PlayerState p = Town();
    p.cells[0].build_id = Id(3);
    // A building dropped on its own land equals what stands there, so without a refusal it could
    // merge with itself.
    EXPECT_TRUE(std::holds_alternative<Refusal>(
        MoveBuilding(p, g, p.cells[0].land_id, p.cells[0].land_id)));
    EXPECT_TRUE(std::holds_alternative<Refusal>(MoveBuilding(p, g, 999999, p.cells[1].land_id)));
}

TEST(ServerProgression, NewLevelsOpenLandGildCellsAndGrantLandmarks) {
    const GameData& g = Game();
    // Find, in the tables, a level of each kind of unlock.
    int plainLevel = 0, goldLevel = 0, plotLevel = 0;
    // Starts at 2 because the town below already has level 1. The first level of each kind is
    // kept; a level that opens no land is passed over.
    for (int level = 2; level <= g.TopLevel(); ++level) {
        const config::LandConfig* land = g.Land(g.BuildingOfLevel(level).unlock_land);
        if (land == nullptr) continue;
        if (land->land_type == config::LandType::NORMAL && !plainLevel) plainLevel = level;
        if (land->land_type == config::LandType::GOLD && !goldLevel) goldLevel = level;
        if (land->land_type == config::LandType::SPECIAL && !plotLevel) plotLevel = level;
    }
    // Zero means no such level was found, and the lookups below need all three.
    ASSERT_TRUE(plainLevel && goldLevel && plotLevel);

    PlayerState p = Town();
    p.max_level = 1;
    p.max_build_id = Id(1);
    // Jump straight past all three: every level on the way takes effect.
    const int target = std::max({plainLevel, goldLevel, plotLevel});
    const std::optional<LevelUp> up = ReachBuilding(p, g, Id(target), kT0);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->build_id, Id(target));
    // The reward is that of the level reached, not a sum over the levels jumped.
    EXPECT_EQ(up->reward_coin,
              std::round(g.BuildingOfLevel(target).compound_coin * g.Tune().level.reward_share));
    EXPECT_EQ(p.max_level, target);

    const config::LandConfig* plain = g.Land(g.BuildingOfLevel(plainLevel).unlock_land);
    // Land indexes count from 1 and cells from 0, so index 1 is cells[0].
    EXPECT_EQ(p.cells[static_cast<size_t>(plain->index - 1)].build_id, cell::kEmpty);
    const config::LandConfig* gold = g.Land(g.BuildingOfLevel(goldLevel).unlock_land);
    const Cell& golden = p.cells[static_cast<size_t>(gold->index - 1)];
    // Gold land replaces the land of an existing cell, and the cell takes its bonus from the new
    // land.
    EXPECT_EQ(golden.land_id, gold->id);
    EXPECT_EQ(golden.add_percent, gold->output_increase);
    const config::LandmarkConfig* mark = g.LandmarkOnLand(g.BuildingOfLevel(plotLevel).unlock_land);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(p.HasLandmark(mark->id));
    // The exact list holds only while the tables put no second landmark at or below the target
    // level.
    EXPECT_EQ(up->landmarks, std::vector<int32_t>{mark->id});

    EXPECT_FALSE(ReachBuilding(p, g, Id(target), kT0)) << "the same level again is not new";
    EXPECT_FALSE(ReachBuilding(p, g, Id(2), kT0));
}

TEST(ServerProgression, DoublingTheNewLevelRewardFollowsTheEveryNthRule) {
    struct Case {
        int32_t limit, interval;
        std::vector<int> doubled, plain;
    };
    // With limit 10 and interval 3, a level above 10 doubles when its distance from 10 divides by
    // 3: 13 is 3 away and doubles, 14 does not, and 10 itself is not above the limit. An interval
    // of -1 doubles every level above the limit, and 0 doubles none.
    const Case cases[] = {
        {10, 3, {13, 16, 19}, {10, 11, 12, 14, 5}},
        {10, -1, {11, 12, 25}, {10, 3}},
        {10, 0, {}, {11, 13, 30}},
    };
    for (const Case& c : cases) {
        Tuning t;
        t.level.double_level_limit = c.limit;
        t.level.double_window_interval = c.interval;
        std::string error;
        // The tuning is handed over at loading, so each case needs game data of its own instead of
        // the shared one.
        const std::optional<GameData> g = GameData::Load(DefaultTablesDir(), t, &error);
        ASSERT_TRUE(g) << error;
        for (int level : c.doubled)
            EXPECT_TRUE(RewardMayDouble(*g, level)) << c.interval << " " << level;
        for (int level : c.plain)
            EXPECT_FALSE(RewardMayDouble(*g, level)) << c.interval << " " << level;
    }
}

TEST(ServerTuningRules, NumbersTheRulesCannotWorkWithAreRefused) {
    // Each change starts from the default tuning, so one bad number is tested at a time. A refusal
    // without an error text does not count.
    const auto refused = [](auto change) {
        Tuning t;
        change(t);
        std::string error;
        const bool built = GameData::Load(DefaultTablesDir(), t, &error).has_value();
        return !built && !error.empty();
    };
    EXPECT_TRUE(refused([](Tuning& t) { t.energy.step = 0; })) << "a refill that never refills";
    EXPECT_TRUE(refused([](Tuning& t) { t.energy.step_seconds = 0; }));
    EXPECT_TRUE(refused([](Tuning& t) { t.buy.level_price_growth = 0; }));
    EXPECT_TRUE(refused([](Tuning& t) { t.rain.pig_every_seconds = 0; }));
    // The control case: unchanged tuning must load, or the refusals above could come from
    // something else, such as tables that fail to load.
    EXPECT_FALSE(refused([](Tuning&) {}));
}

TEST(ServerSlotRules, TheSymbolsAlwaysShowTheOutcome) {
    PlayerState p = Town();
    p.cells[0].build_id = Id(3);
    std::array<int, 6> seen{};
    // Numbered seeds make every run draw the same spins. Even seeds have a town to raid and odd
    // ones do not, which the steal and rob cases check.
    for (uint64_t seed = 0; seed < 3000; ++seed) {
        Random rng(seed);
        const Spin s = DrawSpin(p, Game(), kT0, /*raidTargetExists=*/seed % 2 == 0, rng);
        // Asserted rather than expected, because the value is used as an index into the six
        // counters.
        ASSERT_GE(s.reward_type, 0);
        ASSERT_LE(s.reward_type, 5);
        ++seen[static_cast<size_t>(s.reward_type)];
        const auto& m = s.symbols;
        const bool triple = m[0] == m[1] && m[1] == m[2];
        switch (s.reward_type) {
            case slot::kNone:
                // Three equal symbols would promise a prize the spin does not pay.
                EXPECT_FALSE(triple) << seed;
                break;
            case slot::kCoin:
                EXPECT_TRUE(triple && m[0] >= 1 && m[0] <= 3) << seed;
                EXPECT_GT(s.reward, 0);
                break;
            case slot::kPower:
                EXPECT_TRUE(triple && (m[0] == 4 || m[0] == 5)) << seed;
                EXPECT_GT(s.reward, 0);
                break;
            case slot::kSteal:
                EXPECT_TRUE(triple && m[0] == slot::kStealSymbol);
                EXPECT_EQ(seed % 2, 0u) << "no raid without a town to raid";
                break;
            case slot::kShield:
                EXPECT_TRUE(triple && m[0] == slot::kShieldSymbol);
                // The reward is the number of shields held afterwards, not the number added.
                EXPECT_EQ(s.reward, p.shield + 1);
                break;
            case slot::kRob:
                EXPECT_TRUE(triple && m[0] == slot::kRobSymbol);
                EXPECT_EQ(seed % 2, 0u);
                break;
        }
        // Checks the range for losing spins too, whose symbols the switch does not bound.
        for (const int32_t symbol : m) EXPECT_TRUE(symbol >= 1 && symbol <= slot::kLastSymbol);
    }
    // Every outcome must have come up, or its case above would have passed without running.
    for (size_t type = 0; type < seen.size(); ++type) EXPECT_GT(seen[type], 0) << type;

    p.shield = Game().Tune().slot.max_shield;
    // The loop above has shown that shields do come up, so their absence here is the effect of the
    // full count.
    for (uint64_t seed = 0; seed < 500; ++seed) {
        Random rng(seed);
        EXPECT_NE(DrawSpin(p, Game(), kT0, true, rng).reward_type, slot::kShield);
    }
}

}  // namespace
}  // namespace servertest
