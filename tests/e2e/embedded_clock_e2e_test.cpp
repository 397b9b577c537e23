// The embedded server keeps the game's time: the automation driver's `advance` moves the
// device's clock, and the server the game starts for itself reads that clock, so an hour moved
// in the game is an hour of income on the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TownSession.h"
#include "server/Clock.h"
#include "support/LoopbackPort.h"

namespace {

using e2e::kLogin;
using e2e::kPanel;
using test::DriverProcess;

TEST(EmbeddedClockEndToEnd, AnHourAdvancedInTheGameIsAnHourOfIncomeOnTheEmbeddedServer) {
    const std::string dataDir =
        testing::TempDir() + "embedded_clock_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    const std::string db = dataDir + "/server.db";
    std::ofstream(dataDir + "/server.port") << test::FreeLoopbackPort() << "\n";
    ASSERT_NO_FATAL_FAILURE(e2e::MakeGuest(dataDir));
    // Past the tutorial, with four buildings earning from now on.
    const int64_t start = server::SystemClock().Now();
    double coinsBefore = 0;
    e2e::WithMayor(db, [&](server::PlayerState& p) {
        e2e::SeedEmptyTown(p, 3, start);
        for (size_t i = 0; i < 4; ++i) p.cells[i].build_id = 1002;
        p.income_at = start;
        p.last_seen = start;
        coinsBefore = static_cast<double>(p.coins);
        return true;
    });

    DriverProcess game(e2e::GameArgs(dataDir));
    ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);
    // An hour in steps shorter than the request time-out, each once no request is under way.
    constexpr int kStep = 3;
    for (int t = 0; t < 3600; t += kStep) {
        ASSERT_EQ(game.Send("idle 30")["ok"], true) << "at game second " << t;
        ASSERT_EQ(game.Send("advance " + std::to_string(kStep))["ok"], true);
    }
    // The game's next pings reach the server at its new time and settle the hour's income.
    server::PlayerState after;
    ASSERT_TRUE(e2e::Until(
        game,
        [&] {
            e2e::WithMayor(db, [&](server::PlayerState& p) {
                after = p;
                return false;
            });
            return after.income_at >= start + 3600;
        },
        30))
        << "the server's income stands at " << after.income_at - start << " s after the start";
    // Far less than an hour has passed on the system clock; the server's hour came from the game.
    EXPECT_LT(server::SystemClock().Now() - start, 1800);
    EXPECT_LT(after.income_at, start + 3600 + 600);
    const double perSecond = 4 * e2e::Game().Tables().build.Find(1002)->produce_coin_amount;
    EXPECT_GE(static_cast<double>(after.coins) - coinsBefore, 0.9 * perSecond * 3600)
        << "an hour of four buildings' income";
    // And the game shows no network trouble on the way.
    EXPECT_FALSE(e2e::Shown(game, "UICanvas/AlertPanel"));
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
