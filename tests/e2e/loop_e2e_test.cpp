// The core loop as a returning mayor plays it with the mouse in the game executable against its
// embedded server, driven through the automation protocol: two buildings bought from the build
// button, one dragged onto the other, the merged level on the board and in the server's copy,
// the coins the server charged; then a move to an empty cell and a sale on the delete button.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "TownSession.h"
#include "server/Clock.h"
#include "server/ServerSettings.h"
#include "server/rules/GameData.h"
#include "server/storage/SqliteStorage.h"
#include "support/DriverProcess.h"
#include "support/LoopbackPort.h"

namespace {

using nlohmann::json;
using test::DriverProcess;

using e2e::Game;
using e2e::GameArgs;
using e2e::kBoard;
using e2e::kLogin;
using e2e::kPanel;
using e2e::WithMayor;

// The buildings standing on the board: cell index → building id (pictures name the id).
std::map<int, int> Standing(DriverProcess& game) {
    const json board = game.Send("dump " + kBoard)["node"];
    std::vector<json> cells;
    for (const json& c : board["children"])
        if (c["name"] == "BuildBaseRect") cells.push_back(c);
    std::map<int, int> out;
    for (const json& line : board["children"]) {
        const std::string name = line["name"];
        if (!name.starts_with("line") || !name.ends_with("Group")) continue;
        for (const json& b : line["children"]) {
            if (b["active"] != true) continue;
            for (size_t i = 0; i < cells.size(); ++i) {
                if (cells[i]["world"] != b["world"]) continue;
                for (const json& part : b["children"])
                    if (part["name"] == "buildImage") {
                        const std::string pic = part["picture"];
                        out[static_cast<int>(i)] = std::stoi(pic.substr(pic.rfind('_') + 1));
                    }
            }
        }
    }
    return out;
}

// Frames until `done`, for at most ten seconds.
bool Until(DriverProcess& game, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (done()) return true;
        game.Send("frames 6");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

TEST(LoopEndToEnd, BuyTwoMergeThemMoveAndSellByDragging) {
    const std::string dataDir = testing::TempDir() + "loop_e2e_" + std::to_string(getpid());
    const std::string db = dataDir + "/server.db";
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir + "/server.port") << test::FreeLoopbackPort() << "\n";
    ASSERT_NO_FATAL_FAILURE(e2e::MakeGuest(dataDir));
    // Past the tutorial, with an empty town of eight open cells and coins for a few purchases.
    WithMayor(db, [](server::PlayerState& p) {
        p.guide = 1;
        p.login_claimed_day = server::DayOf(server::SystemClock().Now());
        p.coins = 10000;
        p.max_build_id = 1003;
        p.max_level = 3;
        p.next_bot_event_at = server::SystemClock().Now() + 100'000'000;
        for (int i = 0; i < 20; ++i) {
            server::Cell& c = p.cells[static_cast<size_t>(i)];
            c = server::Cell{};
            c.land_id = Game().PlainLand(i).id;
            c.build_id = i < 8 ? 0 : -1;
        }
        return true;
    });

    DriverProcess game(GameArgs(dataDir));
    ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);
    for (size_t bought = 1; bought <= 2; ++bought) {
        ASSERT_EQ(game.Send("tap " + kPanel + "/buildBtn")["ok"], true);
        ASSERT_TRUE(Until(game, [&] { return Standing(game).size() == bought; }))
            << "purchase " << bought << " lands";
    }
    std::map<int, int> board = Standing(game);
    ASSERT_EQ(board.size(), 2u);
    const int from = board.begin()->first;
    const int to = std::next(board.begin())->first;
    ASSERT_EQ(board[from], board[to]) << "the server offers the lowest level";
    double coinsAfterBuying = 0;
    WithMayor(db, [&](server::PlayerState& p) {
        coinsAfterBuying = p.coins;
        return false;
    });
    EXPECT_LT(coinsAfterBuying, 10000) << "the server charged the purchases";

    // Drag the first onto the second, holding the picture just above its foot.
    const json a = game.Send("get " + kBoard + "/BuildBaseRect[" + std::to_string(from) + "]");
    const json b = game.Send("get " + kBoard + "/BuildBaseRect[" + std::to_string(to) + "]");
    const double ax = a["node"]["world"][0], ay = a["node"]["world"][1];
    const double bx = b["node"]["world"][0], by = b["node"]["world"][1];
    ASSERT_EQ(game.Send("dragat " + std::to_string(ax) + " " + std::to_string(ay + 30) + " " +
                        std::to_string(bx) + " " + std::to_string(by + 30) + " 12")["ok"],
              true);
    const int merged = board[to] + 1;
    ASSERT_TRUE(Until(game, [&] {
        const std::map<int, int> now = Standing(game);
        return now.size() == 1 && now.count(to) == 1 && now.at(to) == merged;
    }));
    int serverFrom = 0;
    int serverTo = 0;
    ASSERT_TRUE(Until(game, [&] {
        WithMayor(db, [&](server::PlayerState& p) {
            serverFrom = p.cells[static_cast<size_t>(from)].build_id;
            serverTo = p.cells[static_cast<size_t>(to)].build_id;
            return false;
        });
        return serverTo == merged;
    }));
    EXPECT_EQ(serverFrom, 0);
    EXPECT_EQ(serverTo, merged);

    // Onto an empty cell: it moves there, on the board and on the server.
    const auto pointOf = [&](const std::string& path) {
        const json n = game.Send("get " + path)["node"];
        return std::pair<double, double>{n["world"][0], n["world"][1]};
    };
    const auto drag = [&](std::pair<double, double> a0, std::pair<double, double> b0) {
        return game.Send("dragat " + std::to_string(a0.first) + " " + std::to_string(a0.second) +
                         " " + std::to_string(b0.first) + " " + std::to_string(b0.second) +
                         " 12")["ok"] == true;
    };
    const int empty = 7;
    game.Send("frames 120");  // the merge effect ends and the building shows again
    auto p0 = pointOf(kBoard + "/BuildBaseRect[" + std::to_string(to) + "]");
    auto p1 = pointOf(kBoard + "/BuildBaseRect[" + std::to_string(empty) + "]");
    ASSERT_TRUE(drag({p0.first, p0.second + 30}, {p1.first, p1.second + 30}));
    ASSERT_TRUE(Until(game, [&] {
        const std::map<int, int> now = Standing(game);
        return now.size() == 1 && now.count(empty) == 1;
    }));
    ASSERT_TRUE(Until(game, [&] {
        int there = 0;
        WithMayor(db, [&](server::PlayerState& p) {
            there = p.cells[static_cast<size_t>(empty)].build_id;
            return false;
        });
        return there == merged;
    }));

    // Onto the delete button (where the right button group stands), confirmed: sold, and the
    // server pays for it.
    double coinsBeforeSale = 0;
    WithMayor(db, [&](server::PlayerState& p) {
        coinsBeforeSale = p.coins;
        return false;
    });
    game.Send("frames 30");
    p0 = pointOf(kBoard + "/BuildBaseRect[" + std::to_string(empty) + "]");
    p1 = pointOf(kPanel + "/rightBtnGroup");
    ASSERT_TRUE(drag({p0.first, p0.second + 30}, p1));
    ASSERT_EQ(game.Send("wait UICanvas/AlertPanel/baseUI/okBtn 5")["ok"], true);
    game.Send("frames 40");  // the alert has opened
    ASSERT_EQ(game.Send("tap UICanvas/AlertPanel/baseUI/okBtn")["ok"], true);
    ASSERT_TRUE(Until(game, [&] { return Standing(game).empty(); }));
    double coinsAfterSale = 0;
    int soldCell = -2;
    ASSERT_TRUE(Until(game, [&] {
        WithMayor(db, [&](server::PlayerState& p) {
            coinsAfterSale = p.coins;
            soldCell = p.cells[static_cast<size_t>(empty)].build_id;
            return false;
        });
        return soldCell == 0;
    }));
    EXPECT_GT(coinsAfterSale, coinsBeforeSale) << "the sale paid";
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
