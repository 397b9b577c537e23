// A merge that reaches a new highest level, played with the mouse in the game executable: the
// new-level panel opens, its reward is paid by the server once taken, and the board is free for
// the next purchase and merge.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TownSession.h"

namespace {

using e2e::kBoard;
using e2e::kNewLevel;
using e2e::kPanel;
using test::DriverProcess;

TEST(NewLevelEndToEnd, TheRewardIsPaidOnceTakenAndTheBoardIsFreeAgain) {
    const std::string dataDir = testing::TempDir() + "new_level_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    e2e::TestServer server(dataDir);
    ASSERT_TRUE(server.Running());
    e2e::MakeGuest(dataDir, server.Url());
    // Two buildings of the highest level so far, side by side, and coins for a few purchases.
    server.WithMayor([&](server::PlayerState& p) {
        e2e::SeedEmptyTown(p, 3, server.Clock().Now());
        p.coins = 10000;
        p.cells[0].build_id = 1003;
        p.cells[1].build_id = 1003;
        return true;
    });

    DriverProcess game(e2e::GameArgs(dataDir, server.Url()));
    ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);
    ASSERT_TRUE(e2e::Until(game, [&] { return e2e::ReadBoard(game).Standing().size() == 2; }));
    game.Send("frames 60");
    ASSERT_TRUE(e2e::DragCells(game, e2e::ReadBoard(game), 0, 1));

    // Level 4 is new: the panel opens with the plain button (no doubling below level 6).
    ASSERT_EQ(game.Send("wait " + kNewLevel + "/baseUI/getBtn 10")["ok"], true);
    const server::PlayerState reached = server.Mayor();
    EXPECT_EQ(reached.max_level, 4);
    EXPECT_EQ(reached.cells[1].build_id, 1004);
    const double reward = e2e::Game().Tables().build.Find(1004)->compound_coin *
                          e2e::Game().Tune().level.reward_share;
    game.Send("frames 60");  // the panel has grown into place
    ASSERT_EQ(game.Send("tap " + kNewLevel + "/baseUI/getBtn")["ok"], true);
    ASSERT_EQ(game.Send("waitgone " + kNewLevel + " 10")["ok"], true);
    // The server's clock stands still: the reward is the only change to the balance.
    ASSERT_TRUE(e2e::Until(game, [&] { return server.Mayor().coins != reached.coins; }));
    EXPECT_DOUBLE_EQ(server.Mayor().coins, reached.coins + reward);

    // The new level brought a free building for a video; no video plays here, so the first tap
    // gives the offer up and the button sells for coins again.
    ASSERT_FALSE(e2e::Shown(game, kPanel + "/maskImg"));
    ASSERT_EQ(game.Send("tap " + kPanel + "/buildBtn")["ok"], true);
    ASSERT_TRUE(e2e::Until(
        game, [&] { return e2e::CostIsCoins(game); }, 15));
    // The board is free: two purchases land, and the new buildings merge.
    for (size_t bought = 1; bought <= 2; ++bought) {
        ASSERT_EQ(game.Send("tap " + kPanel + "/buildBtn")["ok"], true);
        ASSERT_TRUE(
            e2e::Until(game, [&] { return e2e::ReadBoard(game).Standing().size() == 1 + bought; }))
            << "purchase " << bought << " lands";
    }
    e2e::BoardView board = e2e::ReadBoard(game);
    int from = -1;
    int to = -1;
    for (const auto& [cell, id] : board.Standing()) {
        if (cell == 1) continue;
        (from < 0 ? from : to) = cell;
    }
    ASSERT_EQ(board.Standing().at(from), board.Standing().at(to)) << "one level is on offer";
    const int merged = board.Standing().at(to) + 1;
    game.Send("frames 60");
    ASSERT_TRUE(e2e::DragCells(game, board, from, to));
    ASSERT_TRUE(e2e::Until(game, [&] {
        const server::PlayerState p = server.Mayor();
        return p.cells[static_cast<size_t>(to)].build_id == merged;
    }));
    ASSERT_TRUE(e2e::Until(
        game, [&] { return e2e::ReadBoard(game).Standing() == e2e::StandingOnMap(server.Map()); }));
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
