// A mayor who owns both landmarks, played through the automation protocol against the game's
// embedded server: the academy's doubling started for energy makes the buildings produce twice as
// often and doubles the server's income, a land upgrade won by tapping raises the gold cell's
// bonus on the board and on the server, and a finished daily task pays its coins.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TownSession.h"
#include "server/Clock.h"
#include "server/rules/Counters.h"
#include "server/rules/Economy.h"
#include "support/DriverProcess.h"
#include "support/LoopbackPort.h"

namespace {

using e2e::kPanel;
using nlohmann::json;
using test::DriverProcess;

const std::string kAcademy = "UICanvas/AcademyPanel";
const std::string kLab = "UICanvas/UpgradeLandPanel";
const std::string kWin = "UICanvas/UpgradeLandWinPanel";
const std::string kTasks = "UICanvas/TaskPanel";

int64_t Now() {
    return server::SystemClock().Now();
}

std::string TextAt(DriverProcess& game, const std::string& path) {
    const json n = game.Send("get " + path);
    return n["ok"] == true ? n["node"].value("text", std::string()) : std::string("<missing>");
}

// Runs frames at about the pace of real time for `seconds`, for waits the server also measures.
void RealTime(DriverProcess& game, double seconds) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        game.Send("frames 6");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The path of the first row under `list` whose name reads `title`.
std::string RowNamed(DriverProcess& game, const std::string& list, const std::string& title) {
    const json dump = game.Send("dump " + list);
    if (dump["ok"] != true) return {};
    for (const json& row : dump["node"]["children"]) {
        if (row["active"] != true) continue;
        for (const json& part : row["children"])
            if (part["name"] == "nameText" && part.value("text", std::string()) == title)
                return row["path"];
    }
    return {};
}

// The path of the building standing on board cell `cell`.
std::string BuildingOn(DriverProcess& game, int cell) {
    const json board = game.Send("dump " + e2e::kBoard)["node"];
    std::vector<json> cells;
    for (const json& c : board["children"])
        if (c["name"] == "BuildBaseRect") cells.push_back(c["world"]);
    for (const json& line : board["children"]) {
        const std::string name = line["name"];
        if (!name.starts_with("line") || !name.ends_with("Group")) continue;
        for (const json& b : line["children"])
            if (b["active"] == true && b["world"] == cells.at(static_cast<size_t>(cell)))
                return b["path"];
    }
    return {};
}

// How often the building at `path` produced during `seconds` of game time: each firing shows
// its amount rising above it for a second.
int Firings(DriverProcess& game, const std::string& path, double seconds) {
    int firings = 0;
    bool shown = false;
    for (int step = 0; step < static_cast<int>(seconds * 10); ++step) {
        game.Send("frames 6");
        bool now = false;
        const json building = game.Send("dump " + path);
        for (const json& c : building["node"]["children"])
            now = now || (c["name"] == "BuildProductTextGroup" && c["active"] == true);
        if (now && !shown) ++firings;
        shown = now;
    }
    return firings;
}

TEST(LandmarksEndToEnd, DoublingTheIncomeWinningALandUpgradeAndCollectingADailyTask) {
    const std::string dataDir = testing::TempDir() + "landmarks_e2e_" + std::to_string(getpid());
    const std::string db = dataDir + "/server.db";
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir + "/server.port") << test::FreeLoopbackPort() << "\n";
    ASSERT_NO_FATAL_FAILURE(e2e::MakeGuest(dataDir));

    // Level 13 with both landmarks, a building on the first gold cell, energy, and ten merges
    // today: the daily merge task is finished.
    e2e::WithMayor(db, [&](server::PlayerState& p) {
        e2e::SeedEmptyTown(p, 13, Now());
        p.cells[0].build_id = 1013;
        p.cells[1].build_id = 1012;
        p.cells[2] = {.land_id = 203, .build_id = 1011, .add_percent = 5};
        p.landmarks = {20001, 20002};
        p.energy = 30;
        p.energy_step_at = 0;
        server::counters::AddDaily(p, server::counters::kDayMerges, server::DayOf(Now()), 10);
        return true;
    });

    DriverProcess game(e2e::GameArgs(dataDir));
    ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);
    game.Send("frames 60");
    ASSERT_TRUE(e2e::Shown(game, kPanel + "/DoubleIncomeComponent/btnGO"));
    ASSERT_TRUE(e2e::Shown(game, kPanel + "/UpgradeGoldLandComponent/btnGO"));

    // --- the academy: the doubling for energy ----------------------------------------------
    const server::PlayerState before = [&] {
        server::PlayerState out;
        e2e::WithMayor(db, [&](server::PlayerState& p) {
            out = p;
            return false;
        });
        return out;
    }();
    const double plainRate = server::IncomeRate(before, e2e::Game(), Now());
    ASSERT_GT(plainRate, 0);
    // The level-13 building produces every five seconds.
    const std::string producer = BuildingOn(game, 0);
    ASSERT_FALSE(producer.empty());
    const int plainFirings = Firings(game, producer, 15);
    EXPECT_GE(plainFirings, 2);
    EXPECT_LE(plainFirings, 4);
    ASSERT_EQ(game.Send("tap " + kPanel + "/DoubleIncomeComponent/selfBtn")["ok"], true);
    ASSERT_EQ(game.Send("wait " + kAcademy + "/baseUI/chargeBtn 10")["ok"], true);
    game.Send("frames 80");  // the dialog has grown into place
    ASSERT_EQ(game.Send("tap " + kAcademy + "/baseUI/chargeBtn")["ok"], true);
    ASSERT_EQ(game.Send("waitgone " + kAcademy + " 10")["ok"], true);
    ASSERT_TRUE(e2e::Shown(game, kPanel + "/DoubleIncomeComponent/countdownGroup"));
    const std::string left = TextAt(game, kPanel + "/DoubleIncomeComponent/countdownGroup/cdText");
    EXPECT_EQ(left.size(), 5u) << left;
    server::PlayerState doubling;
    e2e::WithMayor(db, [&](server::PlayerState& p) {
        doubling = p;
        return false;
    });
    EXPECT_GT(doubling.double_until, Now());
    EXPECT_LT(doubling.energy, 30) << "paid with energy";
    EXPECT_NEAR(server::IncomeRate(doubling, e2e::Game(), Now()), 2 * plainRate, plainRate * 0.01);
    // And the board shows it: twice as many firings in the same time.
    const int doubledFirings = Firings(game, producer, 15);
    EXPECT_GE(doubledFirings, 5);
    EXPECT_GE(doubledFirings, plainFirings + 2);

    // --- the land upgrade: tapping wins a step ---------------------------------------------
    ASSERT_EQ(game.Send("tap " + kPanel + "/UpgradeGoldLandComponent/selfBtn")["ok"], true);
    ASSERT_EQ(game.Send("wait " + kLab + "/bg 10")["ok"], true);
    EXPECT_EQ(TextAt(game, kLab + "/goldLand/coinGroup/incomeRateText"), "+5%");
    game.Send("tap " + kLab + "/bg");  // during the count-in: counts for nothing
    RealTime(game, 6.5);               // the count-in, as long on the server's clock
    EXPECT_EQ(TextAt(game, kLab + "/startCDText"), "");
    // One tap short of the step wins nothing, however long the player waits; the last tap wins
    // (its answer takes a moment in real time).
    const int needed = e2e::Game().Tune().landmark.upgrade_taps;
    for (int taps = 1; taps < needed; ++taps)
        ASSERT_EQ(game.Send("tap " + kLab + "/bg")["ok"], true);
    RealTime(game, 0.3);
    EXPECT_FALSE(e2e::Shown(game, kWin)) << "won with " << needed - 1 << " taps";
    ASSERT_EQ(game.Send("tap " + kLab + "/bg")["ok"], true);
    ASSERT_EQ(game.Send("wait " + kWin + "/baseUI/closeBtn 10")["ok"], true);
    const int won = 5 + e2e::Game().Tables().landmark.Find(20002)->parameter;
    EXPECT_EQ(TextAt(game, kWin + "/baseUI/goldLand/coinGroup/incomeRateText"),
              "+" + std::to_string(won) + "%");
    game.Send("frames 80");
    ASSERT_EQ(game.Send("tap " + kWin + "/baseUI/closeBtn")["ok"], true);
    ASSERT_EQ(game.Send("waitgone " + kLab + " 10")["ok"], true);
    ASSERT_EQ(game.Send("waitgone " + kWin + " 10")["ok"], true);
    EXPECT_EQ(TextAt(game, kPanel + "/buildGroup/BuildBaseRect[2]/goldGroup/incomeRateText"),
              "+" + std::to_string(won) + "%");
    e2e::WithMayor(db, [&](server::PlayerState& p) {
        EXPECT_EQ(p.cells[2].add_percent, won);
        return false;
    });

    // --- the tasks: the finished daily merge task pays its coins ------------------------------
    ASSERT_EQ(game.Send("tap " + kPanel + "/rightBtnGroup/taskBtn")["ok"], true);
    ASSERT_EQ(game.Send("wait " + kTasks + "/baseUI/closeBtn 10")["ok"], true);
    game.Send("frames 80");
    const std::string list = kTasks + "/baseUI/scrollView/Viewport";
    const std::string row = RowNamed(game, list, "Merge buildings 10 times");
    ASSERT_FALSE(row.empty());
    const std::string rowPath = "UICanvas/" + row.substr(row.find("TaskPanel"));
    ASSERT_TRUE(e2e::Shown(game, rowPath + "/getRewardBtn"));
    const std::string coinsShown = TextAt(game, kPanel + "/HUD/coinComponent/numText");
    double coinsBefore = 0;
    e2e::WithMayor(db, [&](server::PlayerState& p) {
        coinsBefore = p.coins;
        return false;
    });
    ASSERT_EQ(game.Send("tap " + rowPath + "/getRewardBtn")["ok"], true);
    ASSERT_TRUE(e2e::Until(game, [&] { return e2e::Shown(game, rowPath + "/gettedImg1"); }));
    EXPECT_FALSE(e2e::Shown(game, rowPath + "/getRewardBtn")) << "not collectable again";
    double coinsAfter = 0;
    e2e::WithMayor(db, [&](server::PlayerState& p) {
        coinsAfter = p.coins;
        return false;
    });
    EXPECT_GT(coinsAfter, coinsBefore);
    ASSERT_TRUE(e2e::Until(
        game, [&] { return TextAt(game, kPanel + "/HUD/coinComponent/numText") != coinsShown; }));

    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
