// A scripted player: ten minutes of game time in the town, the game's and the server's clocks
// moved together, buying whenever the button sells for coins, merging every pair, taking every
// new-level reward and closing whatever else opens. Afterwards the board is the server's map,
// the coins shown are the server's balance, and the shipped rules have carried the town to
// level 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "TownSession.h"
#include "client/app/util/FormatUtils.h"

namespace {

using e2e::json;
using e2e::kBoard;
using e2e::kNewLevel;
using e2e::kPanel;
using test::DriverProcess;

constexpr int kGameSeconds = 600;
constexpr int kStepSeconds = 2;

// Panels other than the main screen that are open now (UICanvas children shown).
std::vector<std::string> OpenPanels(DriverProcess& game) {
    std::vector<std::string> out;
    const json canvas = game.Send("dump UICanvas")["node"];
    for (const json& c : canvas["children"]) {
        const std::string name = c["name"];
        if (c["active"] == true && name != "MainPanel") out.push_back(name);
    }
    return out;
}

// The first node called `name` in a dumped subtree.
const json* FindNamed(const json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (!node.contains("children")) return nullptr;
    for (const json& c : node["children"])
        if (const json* found = FindNamed(c, name)) return found;
    return nullptr;
}

TEST(TownBotEndToEnd, TenGameMinutesOfBuyingAndMergingReachLevelEight) {
    const std::string dataDir = testing::TempDir() + "town_bot_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    e2e::TestServer server(dataDir);
    ASSERT_TRUE(server.Running());
    e2e::MakeGuest(dataDir, server.Url());
    // The town as the server made it, past the tutorial, and no raids by the bot towns (they
    // would take buildings away at random).
    int startLevel = 0;
    server.WithMayor([&](server::PlayerState& p) {
        startLevel = p.max_level;
        p.guide = 1;
        p.login_claimed_day = server::DayOf(server.Clock().Now());
        p.next_bot_event_at = server.Clock().Now() + 100'000'000;
        return true;
    });

    const auto started = std::chrono::steady_clock::now();
    DriverProcess game(e2e::GameArgs(dataDir, server.Url()));
    ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);
    int purchases = 0;
    int merges = 0;
    int missedTaps = 0;
    int rewards = 0;
    for (int t = 0; t < kGameSeconds; t += kStepSeconds) {
        server.Clock().Advance(kStepSeconds);
        ASSERT_EQ(game.Send("advance " + std::to_string(kStepSeconds))["ok"], true);
        // The answers on their way arrive first: a busy indicator up for one of them would
        // take the taps and drags meant for the board.
        game.Send("idle 10");
        // Whatever opened: the new-level panel is taken, anything else closed.
        for (const std::string& panel : OpenPanels(game)) {
            const std::string base = "UICanvas/" + panel + "/baseUI/";
            std::string button = base + "closeBtn";
            if (panel == "GetNewLevelBuildpanel" && e2e::Shown(game, base + "getBtn"))
                button = base + "getBtn";
            if (!e2e::Shown(game, button)) continue;  // a toast or a panel closing by itself
            game.Send("frames 40");                   // the panel grows into place
            ASSERT_EQ(game.Send("tap " + button)["ok"], true) << panel;
            ASSERT_EQ(game.Send("waitgone UICanvas/" + panel + " 10")["ok"], true)
                << panel << " never closes";
            if (panel == "GetNewLevelBuildpanel") ++rewards;
        }
        // A command is under way, or the busy indicator is up (a video loading, say).
        if (e2e::Shown(game, kPanel + "/maskImg") || e2e::Shown(game, "UICanvas/LoadingPanel"))
            continue;
        const e2e::BoardView board = e2e::ReadBoard(game);
        const auto [from, to] = e2e::EqualPair(board.Standing());
        if (from >= 0) {
            const int merged = board.Standing().at(to);
            ASSERT_TRUE(e2e::DragCells(game, board, from, to));
            ASSERT_TRUE(e2e::Until(
                game,
                [&] {
                    const std::map<int, int> now = e2e::ReadBoard(game).Standing();
                    return now.count(from) == 0 && now.count(to) == 1 && now.at(to) != merged;
                }))
                << "the merge of cells " << from << " and " << to << " lands; the board "
                << testing::PrintToString(e2e::ReadBoard(game).Standing()) << ", the server's "
                << testing::PrintToString(e2e::StandingOnMap(server.Map()));
            ++merges;
            continue;
        }
        // The server's offer decides what a tap does: buy for coins, or give up a free
        // building whose video cannot play; short of coins or room, wait for income.
        const net::PreBuildInfo offer = server::OfferView(server.Mayor(), e2e::Game());
        if (offer.build_type != 0 && offer.build_type != 1 && offer.build_type != -3) continue;
        const size_t before = board.Standing().size();
        game.Send("frames 30");
        ASSERT_EQ(game.Send("tap " + kPanel + "/buildBtn")["ok"], true);
        if (offer.build_type == -3) {
            // The first tap gives up a free offer whose video cannot play.
            ASSERT_TRUE(e2e::Until(
                game, [&] { return e2e::CostIsCoins(game); }, 15))
                << "the free offer is given up";
            continue;
        }
        const bool landed = e2e::Until(
            game,
            [&] {
                const size_t now = e2e::ReadBoard(game).Standing().size();
                return !e2e::Shown(game, kPanel + "/maskImg") &&
                       (now > before || offer.is_super > 0);
            },
            5);
        if (!landed) {
            // The game acts on the offer of its last answer, which may still say coins are short
            // while the server's income has moved on: the tap went to the slot machine. The next
            // ping brings the new offer; a tap that keeps missing is a fault.
            ++missedTaps;
            ASSERT_LT(missedTaps, 10) << "purchase " << purchases + 1 << " never lands";
            continue;
        }
        ++purchases;
    }
    // The clocks stop; the last answers arrive and a ping or two settles nothing more.
    game.Send("frames 400");
    ASSERT_TRUE(e2e::Until(game, [&] { return !e2e::Shown(game, kPanel + "/maskImg"); }));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const server::PlayerState mayor = server.Mayor();
    std::printf(
        "town bot: level %d after %d purchases, %d merges, %d rewards, %d missed taps; %.1f s\n",
        mayor.max_level, purchases, merges, rewards, missedTaps, seconds);
    EXPECT_GE(mayor.max_level, 8) << "under the shipped rules";
    EXPECT_EQ(rewards, mayor.max_level - std::max(startLevel, 1)) << "every new level's reward";
    // Every building stands where the server has it. A bonus box the server drops during play
    // is only in the model until the board is drawn again, so boxes are compared after a
    // restart below.
    const auto buildings = [](std::map<int, int> m) {
        std::erase_if(m, [](const auto& cell) { return cell.second <= 0; });
        return m;
    };
    ASSERT_TRUE(e2e::Until(game,
                           [&] {
                               return buildings(e2e::ReadBoard(game).Standing()) ==
                                      buildings(e2e::StandingOnMap(server.Map()));
                           }))
        << testing::PrintToString(e2e::ReadBoard(game).Standing()) << " against "
        << testing::PrintToString(e2e::StandingOnMap(server.Map()));
    // The coin counter of the HUD shows the server's balance (once the counter has caught up).
    const auto hudCoins = [&] {
        const json screen = game.Send("dump UICanvas")["node"];
        const json* coins = FindNamed(screen, "coinComponent");
        const json* text = coins != nullptr ? FindNamed(*coins, "numText") : nullptr;
        return text != nullptr ? (*text).value("text", "") : std::string("no coin counter");
    };
    EXPECT_TRUE(e2e::Until(
        game, [&] { return hudCoins() == client::FormatUtils::FormatNumber(mayor.coins); }))
        << hudCoins() << " against " << client::FormatUtils::FormatNumber(mayor.coins);
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);

    // Started again, the board is the server's map cell for cell, boxes included.
    DriverProcess again(e2e::GameArgs(dataDir, server.Url()));
    ASSERT_EQ(again.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);
    ASSERT_TRUE(e2e::Until(
        again,
        [&] { return e2e::ReadBoard(again).Standing() == e2e::StandingOnMap(server.Map()); }))
        << testing::PrintToString(e2e::ReadBoard(again).Standing()) << " against "
        << testing::PrintToString(e2e::StandingOnMap(server.Map()));
    EXPECT_EQ(again.Send("quit")["ok"], true);
    EXPECT_EQ(again.Wait(), 0);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
