// The tables the game ships, read from the files the build generates, make the first town.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "client/config/GuideConfig.h"
#include "protocol/tables/ConfigTables.h"

namespace {

using config::BuildConfig;
using config::GiftRainConfig;
using config::LandConfig;
using config::LandmarkConfig;
using config::LandType;

// Read once for the whole suite, as the game does at start.
struct Shipped {
    // Problems are kept beside the tables instead of ending the load, so one test can report them
    // while the others still examine what was read.
    config::ConfigTables tables;
    std::vector<std::string> problems;
    Shipped() {
        problems = tables.LoadDirectory(std::string(BRASSMOOR_ASSETS_GENERATED) + "/Config");
    }
};

class ShippedTables : public ::testing::Test {
  protected:
    // GoogleTest makes a new fixture object for each test, so the data lives in a function-local
    // static: the first call loads the directory and later calls return the same const object.
    static const Shipped& S() {
        static const Shipped shipped;
        return shipped;
    }
    static const config::ConfigTables& T() { return S().tables; }
};

TEST_F(ShippedTables, ReadCleanly) {
    const auto& problems = S().problems;
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    // A file with a count of zero loads without a problem, so emptiness has to be checked
    // separately.
    EXPECT_FALSE(T().build.Empty());
    EXPECT_FALSE(T().land.Empty());
    EXPECT_FALSE(T().giftRain.Empty());
    EXPECT_FALSE(T().landmark.Empty());
}

// From level 1 the next_id chain climbs one level at a time to the top, pre_id mirrors it, and
// income grows by 2.1 to 2.3 times a level.
TEST_F(ShippedTables, BuildingLevelsFormOneLadder) {
    const auto ladder = T().BuildListByMapID(1);
    ASSERT_GE(ladder.size(), 25u);
    // The chain is followed with Find because Get would answer a missing id with the first record
    // and hide the gap.
    const BuildConfig* b = T().build.Find(1001);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->level, 1);
    EXPECT_EQ(b->pre_id, 0);
    // Counts the buildings visited, including the starting one, so that it can be compared with
    // the size of the list.
    size_t steps = 1;
    while (b->next_id != 0) {
        const BuildConfig* next = T().build.Find(b->next_id);
        ASSERT_NE(next, nullptr) << b->id << " points at a missing level";
        EXPECT_EQ(next->level, b->level + 1);
        EXPECT_EQ(next->pre_id, b->id);
        // The bounds leave 0.05 of slack on both sides. After an income of 148.5, the next level
        // may give about 304.4 to 349.0.
        const double growth = next->produce_coin_amount / b->produce_coin_amount;
        EXPECT_GE(growth, 2.05) << next->id;
        EXPECT_LE(growth, 2.35) << next->id;
        EXPECT_GT(next->add_amount_cd, 0);
        b = next;
        // Ends the test if next_id leads back to an earlier building. With 30 buildings, the 31st
        // visit fails instead of the loop running forever.
        ASSERT_LE(++steps, ladder.size()) << "the chain loops";
    }
    EXPECT_EQ(steps, ladder.size()) << "every building of map 1 is on the ladder";
    // Levels start at 1 and rise by one a step, so the last level equals the number of buildings.
    EXPECT_EQ(b->level, static_cast<int32_t>(ladder.size()));
}

TEST_F(ShippedTables, TwentyBoardCellsSixOpenAtStartTheRestUnlockedByTheirLevel) {
    std::map<int32_t, const BuildConfig*> byLevel;
    std::map<int32_t, const BuildConfig*> unlocking;  // land id -> level that reaches it
    for (const BuildConfig& b : T().build) {
        byLevel[b.level] = &b;
        if (b.unlock_land != 0) {
            // emplace refuses a key that is already present, so this fails when two buildings
            // unlock the same land.
            EXPECT_TRUE(unlocking.emplace(b.unlock_land, &b).second) << b.unlock_land;
        }
    }
    std::set<int32_t> indexes;
    // Filled from the normal cells and read in the second loop. Two passes are needed because a
    // gold record may come before the normal record of its cell.
    std::map<int32_t, int32_t> openLevelOfIndex;
    int openAtStart = 0;
    for (const LandConfig& l : T().land) {
        if (l.land_type != LandType::NORMAL) continue;
        EXPECT_TRUE(indexes.insert(l.index).second) << "index " << l.index << " twice";
        openLevelOfIndex[l.index] = l.unlock_level;
        if (l.unlock_level <= 1) {
            ++openAtStart;
            continue;
        }
        ASSERT_TRUE(unlocking.contains(l.id)) << "land " << l.id << " is never unlocked";
        // The assertion above makes this lookup valid: operator[] on an absent id would insert a
        // null pointer, which is then dereferenced.
        EXPECT_EQ(unlocking[l.id]->level, l.unlock_level) << "the lock shows another level";
        // A herald level of 0 is exempt; a positive one must come before the unlock, so a cell
        // that unlocks at 8 allows 7 at most.
        if (l.herald_level > 0) {
            EXPECT_LT(l.herald_level, l.unlock_level) << l.id;
        }
    }
    // Together with the duplicate check, this means the normal cells use each index from 1 to 20
    // exactly once.
    EXPECT_EQ(indexes, (std::set<int32_t>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                          11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(openAtStart, 6);

    for (const LandConfig& l : T().land) {
        if (l.land_type != LandType::GOLD) continue;
        ASSERT_TRUE(unlocking.contains(l.id)) << "gold land " << l.id << " is never reached";
        // A gold record has its own id but shares the index of a normal cell. If that cell opens
        // at level 8, the gold land must be reached at level 9 or later.
        EXPECT_GT(unlocking[l.id]->level, openLevelOfIndex[l.index])
            << "cell " << l.index << " turns golden before it opens";
        EXPECT_GT(l.output_increase, 0);
        EXPECT_GT(l.golden_land_order, 0);
    }
}

TEST_F(ShippedTables, LandmarksStandOnPlotsOffTheBoard) {
    const LandmarkConfig* doubling = T().landmark.Find(LandmarkConfig::kDoubleIncome);
    const LandmarkConfig* upgrade = T().landmark.Find(LandmarkConfig::kUpgradeLand);
    ASSERT_NE(doubling, nullptr);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(doubling->parameter, 2) << "the doubling landmark doubles";
    for (const LandmarkConfig* m : {doubling, upgrade}) {
        const LandConfig* plot = T().land.Find(m->land_id);
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->land_type, LandType::SPECIAL);
        // 20 is the highest index of the normal cells, as the board test above requires.
        EXPECT_GT(plot->index, 20) << "a plot must not shadow a board cell";
        EXPECT_EQ(plot->herald_level, 0) << "a plot never offers the board's early unlock";
    }
    EXPECT_EQ(T().LandmarksByMapID(1).size(), 2u);
}

TEST_F(ShippedTables, EveryLevelOffersANormalAndARareRainAndTheCoinRainExists) {
    const GiftRainConfig* coin = T().giftRain.Find(GiftRainConfig::kCoinRainId);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->gift_rain_type, GiftRainConfig::kCoin);
    EXPECT_GT(coin->last_cd, 0);
    for (const BuildConfig& b : T().build) {
        // Find returns null for an id that is not in the table, so a broken reference fails below;
        // Get would put another rain in its place.
        const GiftRainConfig* normal = T().giftRain.Find(b.gift_rain_id);
        const GiftRainConfig* rare = T().giftRain.Find(b.special_gift_rain_id);
        ASSERT_NE(normal, nullptr) << b.id;
        ASSERT_NE(rare, nullptr) << b.id;
        EXPECT_EQ(normal->gift_rain_type, GiftRainConfig::kNormal);
        EXPECT_EQ(rare->gift_rain_type, GiftRainConfig::kRare);
        EXPECT_GT(rare->special_rain_building_amount, 0);
        EXPECT_GT(normal->show_cd, 0);
    }
}

TEST(ShippedGuide, HasThreeStepsTwoPurchasesAndAMerge) {
    // The guide is read from the source assets, not the generated ones, so this test needs neither
    // the fixture nor the loaded tables.
    std::ifstream in(std::string(BRASSMOOR_ASSETS_SOURCE) + "/Config/guide.json");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<client::GuideStepDef> steps;
    std::string error;
    ASSERT_TRUE(client::ParseGuide(text.str(), steps, error)) << error;
    // Asserted, not just expected, because the checks below index steps 0 to 2 directly.
    ASSERT_EQ(steps.size(), 3u);
    // The purchases point at the buy button, anchored to the bottom of the screen.
    for (int i : {0, 1}) {
        EXPECT_NE(steps[i].rect.bottom, client::kGuideUnset);
        ASSERT_EQ(steps[i].movePos.size(), 1u);
    }
    // The merge drags between two cells: the finger glides between two positions.
    EXPECT_EQ(steps[2].movePos.size(), 2u);
    for (const auto& step : steps) {
        EXPECT_GT(step.rect.width, 0);
        EXPECT_GT(step.rect.height, 0);
        EXPECT_GE(step.rect.left, 0);
        // This is the right edge, and touching the border is allowed: left 600 with width 120
        // gives 720 and passes.
        EXPECT_LE(step.rect.left + step.rect.width, 720) << "inside the 720-unit-wide UI";
    }
}

}  // namespace
