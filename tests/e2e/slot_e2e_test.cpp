// The slot machine played with the mouse in the game executable against a real game server: ten
// spins, after each of which the reels rest on the symbols the server answered and the HUD shows
// the server's energy and coins; then an auto spin of ten that ends by itself. A proxy in front
// of the server keeps the spin answers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordingProxy.h"
#include "TownSession.h"
#include "client/app/util/FormatUtils.h"

namespace {

using e2e::json;
using test::DriverProcess;

const std::string kSlot = "UICanvas/SlotPanel";
const std::string kReward = "UICanvas/SlotRewardPanel";
const std::string kHud = kSlot + "/baseUI/HUD";
constexpr double kSpace = 170;  // the reels' symbol spacing
constexpr double kPayline = -2 * kSpace;

// The symbol on each reel's payline, or 0 for a reel that is not at rest.
std::vector<int> RestingSymbols(DriverProcess& game) {
    std::vector<int> out;
    for (int i = 1; i <= 3; ++i) {
        const json strip =
            game.Send("dump " + kSlot + "/baseUI/Image/rotateGroup" + std::to_string(i) + "/strip");
        int onLine = 0;
        bool atRest = strip["ok"] == true;
        for (const json& s : strip["node"]["children"]) {
            const double y = s["position"][1];
            atRest = atRest && std::fmod(-y, kSpace) == 0;
            if (y == kPayline) onLine = std::stoi(s["name"].get<std::string>());
        }
        out.push_back(atRest ? onLine : 0);
    }
    return out;
}

std::string TextOf(DriverProcess& game, const std::string& path) {
    const json n = game.Send("get " + path);
    return n["ok"] == true ? n["node"].value("text", "") : "<missing>";
}

// The HUD shows the server's energy and coins.
bool HudMatchesServer(DriverProcess& game, const e2e::TestServer& server, std::string* seen) {
    const server::PlayerState p = server.Mayor();
    const std::string energy = TextOf(game, kHud + "/energyComponent/numText");
    const std::string coins = TextOf(game, kHud + "/coinComponent/numText");
    *seen = "HUD " + energy + " " + coins + ", server " + std::to_string(p.energy) + " " +
            client::FormatUtils::FormatNumber(p.coins);
    return energy.starts_with(std::to_string(p.energy) + "/") &&
           coins == client::FormatUtils::FormatNumber(p.coins);
}

TEST(SlotEndToEnd, TenSpinsLandOnTheServersSymbolsAndAnAutoSpinOfTenEnds) {
    const std::string dataDir = testing::TempDir() + "slot_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    e2e::TestServer server(dataDir);
    ASSERT_TRUE(server.Running());
    e2e::RecordingProxy proxy(std::stoi(server.Url().substr(server.Url().rfind(':') + 1)),
                              "/slot/submit");
    ASSERT_NO_FATAL_FAILURE(e2e::MakeGuest(dataDir, proxy.Url()));
    // Past the tutorial at level 6 (auto spin is offered from 5), with energy for twenty spins.
    server.WithMayor([&](server::PlayerState& p) {
        e2e::SeedEmptyTown(p, 6, server.Clock().Now());
        p.energy = 30;
        p.energy_step_at = 0;
        p.coins = 5000;
        return true;
    });

    DriverProcess game(e2e::GameArgs(dataDir, proxy.Url()));
    ASSERT_EQ(game.Send("wait " + e2e::kPanel + "/rightBtnGroup/slotBtn 15")["ok"], true);
    ASSERT_EQ(game.Send("tap " + e2e::kPanel + "/rightBtnGroup/slotBtn")["ok"], true);
    ASSERT_EQ(game.Send("wait " + kSlot + "/baseUI/spinBtnGroup/spinBtn 10")["ok"], true);

    for (size_t spin = 1; spin <= 10; ++spin) {
        SCOPED_TRACE("spin " + std::to_string(spin));
        ASSERT_EQ(game.Send("tap " + kSlot + "/baseUI/spinBtnGroup/spinBtn")["ok"], true);
        ASSERT_TRUE(e2e::Until(game, [&] { return proxy.Count() == spin; }));
        const json answer = proxy.Answers().back();
        ASSERT_EQ(answer["code"], 0) << answer.dump();
        const std::vector<int> symbols = answer["data"]["multiples"].get<std::vector<int>>();
        ASSERT_TRUE(e2e::Until(game, [&] { return RestingSymbols(game) == symbols; }))
            << answer.dump();
        // A win that may be doubled opens the reward dialog: take it plain once it unlocks.
        e2e::Until(
            game, [&] { return e2e::Shown(game, kReward); }, 1.5);
        if (e2e::Shown(game, kReward)) {
            game.Send("frames 150");
            ASSERT_EQ(game.Send("tap " + kReward + "/baseUI/getBtn")["ok"], true);
            ASSERT_TRUE(e2e::Until(game, [&] { return !e2e::Shown(game, kReward); }));
        }
        ASSERT_TRUE(e2e::Until(game, [&] { return !e2e::Shown(game, kSlot + "/getShieldGroup"); }));
        // A steal or rob leads through its intermission into the other town, which takes the
        // loot by itself and comes back to the machine.
        const int type = answer["data"]["reward_info"]["reward_type"];
        if (type == 3 || type == 5) {
            ASSERT_TRUE(e2e::Until(
                game, [&] { return e2e::Shown(game, "UICanvas/VisitPanel"); }, 10));
            ASSERT_TRUE(e2e::Until(
                game, [&] { return !e2e::Shown(game, "UICanvas/VisitPanel"); }, 20));
            ASSERT_EQ(game.Send("waitgone UICanvas/SwitchScenePanel 10")["ok"], true);
        }
        std::string seen;
        EXPECT_TRUE(e2e::Until(
            game, [&] { return HudMatchesServer(game, server, &seen); }, 20))
            << seen;
        EXPECT_TRUE(e2e::Shown(game, kSlot)) << "the player stays at the slot machine";
    }

    // An auto spin of ten: it runs by itself, rewards included, and ends.
    ASSERT_TRUE(e2e::Shown(game, kSlot + "/baseUI/spinBtnGroup/autoBtn"));
    ASSERT_EQ(game.Send("tap " + kSlot + "/baseUI/spinBtnGroup/autoBtn")["ok"], true);
    ASSERT_EQ(game.Send("tap " + kSlot + "/autoSpinChooseGroup/options/autoBtn1")["ok"], true);
    const std::string autoText = kSlot + "/baseUI/spinBtnGroup/autoBtn/autoText";
    EXPECT_EQ(TextOf(game, autoText), "<size=36>10</size>\nSTOP");
    ASSERT_TRUE(e2e::Until(
        game,
        [&] {
            game.Send("frames 24");
            return proxy.Count() == 20 && TextOf(game, autoText) == "Auto\n<size=28>SPIN</size>";
        },
        90));
    game.Send("frames 120");
    EXPECT_EQ(proxy.Count(), 20u) << "exactly ten auto spins";
    EXPECT_FALSE(e2e::Shown(game, kReward));
    std::string seen;
    EXPECT_TRUE(e2e::Until(
        game, [&] { return HudMatchesServer(game, server, &seen); }, 20))
        << seen;

    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
