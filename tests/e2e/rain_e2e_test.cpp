// Gift rains and coin rains played through the automation protocol against the game's embedded
// server: the clocks move until the plane comes, a tap on it opens the offer, the stand-in video
// or energy starts the rain, the boxes land on the free cells and open into the server's
// buildings, and a caught pig brings the server's coins.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "TownSession.h"
#include "client/app/util/FormatUtils.h"
#include "engine/storage/PrefStore.h"
#include "support/DriverProcess.h"
#include "support/LoopbackPort.h"

namespace {

using nlohmann::json;
using test::DriverProcess;

const std::string kPlane = e2e::kPanel + "/randomEventGroup/RandomEvent1";
const std::string kRainPanel = "UICanvas/GiftRainPanel";

std::vector<std::string> Args(const std::string& dataDir) {
    return {test::GameExecutable(), "--headless", "--automation", "--window", "360x640",
            "--data-dir",           dataDir,      "--ads",        "instant"};
}

const json* FindNamed(const json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (!node.contains("children")) return nullptr;
    for (const json& c : node["children"])
        if (const json* found = FindNamed(c, name)) return found;
    return nullptr;
}

// One second of the game's clocks, then real time for the answers of the requests it sent to
// come back: the embedded server runs on the real clock, and a request left unanswered for five
// seconds of the game's clock would time out.
void PlayOneSecond(DriverProcess& game) {
    game.Send("advance 1");
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        game.Send("frames 1");
    }
}

// Moves the clocks a second at a time until the plane flies.
bool AdvanceUntilThePlane(DriverProcess& game, int seconds) {
    for (int i = 0; i < seconds; ++i) {
        if (e2e::Shown(game, kPlane)) return true;
        PlayOneSecond(game);
    }
    return e2e::Shown(game, kPlane);
}

class RainEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        dataDir_ = testing::TempDir() + "rain_e2e_" + std::to_string(getpid());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        std::ofstream(dataDir_ + "/server.port") << test::FreeLoopbackPort() << "\n";
        // The plane comes five seconds after the screen shows; a rain may follow the last at once.
        std::ofstream(dataDir_ + "/settings.json")
            << R"({"server_rules": {"rain": {"prompt_seconds": 5, "min_gap_seconds": 0}}})";
        ASSERT_NO_FATAL_FAILURE(e2e::MakeGuest(dataDir_));
    }
    void TearDown() override { std::filesystem::remove_all(dataDir_); }

    std::string Db() const { return dataDir_ + "/server.db"; }
    net::MapInfo ServerMap() const {
        net::MapInfo map;
        e2e::WithMayor(Db(), [&](server::PlayerState& p) {
            map = server::MapView(p, e2e::Game(), server::SystemClock().Now());
            return false;
        });
        return map;
    }
    server::PlayerState Mayor() const {
        server::PlayerState out;
        e2e::WithMayor(Db(), [&](server::PlayerState& p) {
            out = p;
            return false;
        });
        return out;
    }

    std::string dataDir_;
};

TEST_F(RainEndToEnd, AVideoStartsAGiftRainWhoseBoxesLandOnFreeCellsAndOpenIntoTheServersTown) {
    e2e::WithMayor(Db(), [](server::PlayerState& p) {
        e2e::SeedEmptyTown(p, 5, server::SystemClock().Now());
        p.cells[0].build_id = 1005;
        return true;
    });
    DriverProcess game(Args(dataDir_));
    ASSERT_EQ(game.Send("wait " + e2e::kBoard + "/BuildBaseRect[19] 15")["ok"], true);
    ASSERT_TRUE(AdvanceUntilThePlane(game, 30)) << "the plane never came";
    ASSERT_EQ(game.Send("tap " + kPlane)["ok"], true);
    ASSERT_EQ(game.Send("wait " + kRainPanel + " 5")["ok"], true);
    EXPECT_TRUE(e2e::Shown(game, kRainPanel + "/baseUI/normalGroup"));
    const auto videosLeft = [&] {
        return server::ProfileView(Mayor(), e2e::Game(), server::SystemClock().Now(), false)
            .gift_rain_ad_times;
    };
    const int videos = videosLeft();
    ASSERT_EQ(game.Send("tap " + kRainPanel + "/baseUI/freeBtn")["ok"], true);
    ASSERT_EQ(game.Send("waitgone " + kRainPanel + " 10")["ok"], true);
    // The opening animation, then the first burst falls onto free cells.
    PlayOneSecond(game);
    PlayOneSecond(game);
    EXPECT_EQ(videosLeft(), videos - 1);
    const auto boxes = [](const std::map<int, int>& standing) {
        size_t n = 0;
        for (const auto& [cell, id] : standing) n += id < -1 ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(e2e::Until(game, [&] { return boxes(e2e::ReadBoard(game).Standing()) >= 4; }))
        << testing::PrintToString(e2e::ReadBoard(game).Standing());
    EXPECT_FALSE(e2e::Shown(game, e2e::kPanel + "/maskImg"));
    EXPECT_TRUE(e2e::Shown(game, e2e::kPanel + "/giftRainProBar"));
    EXPECT_FALSE(e2e::Shown(game, e2e::kPanel + "/buildBtn"));
    const std::string shots = std::string(BRASSMOOR_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_EQ(game.Send("screenshot " + shots + "/rain_e2e_boxes.png")["ok"], true);
    // The rain runs out; every box the board shows is where the server has one.
    for (int i = 0; i < 25; ++i) PlayOneSecond(game);
    EXPECT_TRUE(
        e2e::Until(game, [&] { return !e2e::Shown(game, e2e::kPanel + "/giftRainProBar"); }));
    ASSERT_TRUE(e2e::Until(
        game, [&] { return e2e::ReadBoard(game).Standing() == e2e::StandingOnMap(ServerMap()); }))
        << testing::PrintToString(e2e::ReadBoard(game).Standing()) << " against "
        << testing::PrintToString(e2e::StandingOnMap(ServerMap()));
    // Each box opens into the building the server put in it.
    const e2e::BoardView board = e2e::ReadBoard(game);
    for (const auto& [cell, id] : board.Standing()) {
        if (id > 0) continue;
        SCOPED_TRACE(cell);
        const e2e::Point grip = board.Grip(cell);
        ASSERT_EQ(game.Send("tapat " + std::to_string(grip.x) + " " + std::to_string(grip.y))["ok"],
                  true);
        ASSERT_TRUE(e2e::Until(game, [&] { return e2e::ReadBoard(game).Standing().at(cell) > 0; }));
    }
    ASSERT_TRUE(e2e::Until(
        game, [&] { return e2e::ReadBoard(game).Standing() == e2e::StandingOnMap(ServerMap()); }));
    const e2e::BoardView opened = e2e::ReadBoard(game);
    for (const auto& [cell, id] : opened.Standing()) EXPECT_GT(id, 0) << cell;
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(RainEndToEnd, EnergyStartsACoinRainWhosePigBringsTheServersCoins) {
    e2e::WithMayor(Db(), [](server::PlayerState& p) {
        e2e::SeedEmptyTown(p, 5, server::SystemClock().Now());
        p.cells[0].build_id = 1005;
        p.cells[1].build_id = 1004;
        p.energy = 20;
        return true;
    });
    {
        // Three rains came before: the plane offers the coin rain.
        engine::PrefStore prefs(dataDir_ + "/prefs.db");
        prefs.SetInt("GIFT_RAIN_COUNT", 3);
        prefs.SetInt("COIN_RAIN_COUNT", 0);
        prefs.SetInt("SPECIAL_GIFT_RAIN_COUNT", 0);
    }
    DriverProcess game(Args(dataDir_));
    ASSERT_EQ(game.Send("wait " + e2e::kBoard + "/BuildBaseRect[19] 15")["ok"], true);
    ASSERT_TRUE(AdvanceUntilThePlane(game, 30)) << "the plane never came";
    ASSERT_EQ(game.Send("tap " + kPlane)["ok"], true);
    ASSERT_EQ(game.Send("wait " + kRainPanel + " 5")["ok"], true);
    EXPECT_TRUE(e2e::Shown(game, kRainPanel + "/baseUI/coinGroup"));
    ASSERT_EQ(game.Send("tap " + kRainPanel + "/baseUI/chargeBtn")["ok"], true);
    ASSERT_EQ(game.Send("waitgone " + kRainPanel + " 10")["ok"], true);
    EXPECT_TRUE(e2e::Shown(game, e2e::kPanel + "/coinRainProBar"));
    EXPECT_EQ(Mayor().energy, 15);
    // 29 seconds left: the first pig falls.
    const std::string pig = e2e::kPanel + "/CoinRainPigComponent";
    ASSERT_EQ(game.Send("wait " + pig + " 5")["ok"], true);
    game.Send("frames 20");
    const std::string shots = std::string(BRASSMOOR_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_EQ(game.Send("screenshot " + shots + "/rain_e2e_pig.png")["ok"], true);
    const double before = Mayor().coins;
    ASSERT_EQ(game.Send("tap " + pig)["ok"], true);
    ASSERT_EQ(game.Send("waitgone " + pig + " 10")["ok"], true);
    const server::PlayerState mayor = Mayor();
    EXPECT_GT(mayor.coins, before);
    EXPECT_EQ(mayor.rain_count, 1);
    // The coin counter shows the server's total.
    ASSERT_TRUE(e2e::Until(game, [&] {
        const json screen = game.Send("dump UICanvas")["node"];
        const json* coins = FindNamed(screen, "coinComponent");
        const json* text = coins != nullptr ? FindNamed(*coins, "numText") : nullptr;
        return text != nullptr &&
               (*text)["text"] == client::FormatUtils::FormatNumber(Mayor().coins);
    }));
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
