// The game from its login screen against a real server, driven through the automation protocol:
// a guest login enters the game, the next start logs in silently with the stored token, and a
// login the server no longer honours brings the buttons back for the same town; and a run whose
// own server cannot open its database ends.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/Clock.h"
#include "server/Server.h"
#include "server/ServerSettings.h"
#include "support/DriverProcess.h"
#include "support/LoopbackPort.h"

namespace {

using test::DriverProcess;

const std::string kLogin = "UICanvas/LoginPanel";
const std::string kGuest = kLogin + "/login/guestLoginBtn";
const std::string kButtons = kLogin + "/login";

std::vector<std::string> GameArgs(const std::string& dataDir) {
    return {test::GameExecutable(), "--headless", "--automation", "--window", "360x640",
            "--data-dir",           dataDir,      "--ads",        "fail"};
}

// The user ids the host's anti-fraud service was told at each login, in order.
std::vector<std::string> LoggedInUsers(const std::string& analytics) {
    std::ifstream in(analytics);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("call", "") == "loginByAntiSpamSdk")
            out.push_back(j.value("user_id", ""));
    }
    return out;
}

size_t CountLines(const std::string& path, const std::string& needle) {
    std::ifstream in(path);
    size_t n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}

TEST(LoginEndToEnd, AGuestEntersTheGameAndComesBackWithoutTheButtons) {
    const std::string dataDir = testing::TempDir() + "login_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir + "/server.port") << test::FreeLoopbackPort() << "\n";

    {
        DriverProcess game(GameArgs(dataDir));
        ASSERT_EQ(game.Send("wait " + kGuest + " 10")["ok"], true);
        EXPECT_EQ(game.Send("tap " + kGuest)["ok"], true);
        // Login, profile, and the panel makes way for the picture story of a new mayor; tapped
        // through, it ends in their own town.
        EXPECT_EQ(game.Send("waitgone " + kLogin + " 10")["ok"], true);
        EXPECT_EQ(game.Send("wait UICanvas/NewbieCartoonPanel 10")["ok"], true);
        for (int taps = 0; taps < 10; ++taps) {
            if (game.Send("tap UICanvas/NewbieCartoonPanel/mask")["ok"] != true) break;
            game.Send("frames 30");
        }
        EXPECT_EQ(game.Send("wait UICanvas/MainPanel/buildGroup/BuildBaseRect[19] 10")["ok"], true);
        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/server.db"));
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/credentials.db"));
    // One login, then the profile (the host hears of both).
    const std::string analytics = dataDir + "/analytics.jsonl";
    EXPECT_EQ(CountLines(analytics, "\"loginByAntiSpamSdk\""), 1u);
    EXPECT_EQ(CountLines(analytics, "\"initAppsFlyerSDK\""), 1u);
    // The host said that the game came up, and the game reported its start.
    for (const char* report : {"\"tm_appstart\"", "\"tm_active\"", "\"tm_load_time\""})
        EXPECT_EQ(CountLines(analytics, report), 1u) << report;
    EXPECT_EQ(CountLines(analytics, "\"category\":\"AppLaunch\""), 1u);

    {
        // The stored token logs in by itself: the buttons never show and the panel goes away.
        DriverProcess game(GameArgs(dataDir));
        ASSERT_EQ(game.Send("wait " + kLogin + " 10")["ok"], true);
        nlohmann::json buttons = game.Send("get " + kButtons);
        EXPECT_EQ(buttons["node"]["active"], false);
        EXPECT_EQ(game.Send("waitgone " + kLogin + " 10")["ok"], true);
        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    // No second login; the profile of the same mayor arrived again.
    EXPECT_EQ(CountLines(analytics, "\"loginByAntiSpamSdk\""), 1u);
    EXPECT_EQ(CountLines(analytics, "\"initAppsFlyerSDK\""), 2u);
}

TEST(LoginEndToEnd, ALoginTheServerNoLongerHonoursGivesTheButtonsBackForTheSameTown) {
    const std::string dataDir = testing::TempDir() + "expired_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);

    // A server of this test, with a clock it moves: the game talks to it through --server.
    std::string error;
    std::optional<server::ServerSettings> settings =
        server::ServerSettings::FromFiles({server::DefaultSettingsFile()}, &error);
    ASSERT_TRUE(settings) << error;
    server::ManualClock clock;
    server::ServerConfig config;
    config.dbFile = dataDir + "/test-server.db";
    config.settings = *settings;
    config.clock = &clock;
    config.quiet = true;
    std::unique_ptr<server::Server> server = server::Server::Create(config, &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->Start("127.0.0.1", 0, &error)) << error;
    std::vector<std::string> args = GameArgs(dataDir);
    args.push_back("--server");
    // A trailing "/" is the address's own business: the requests still find their paths.
    args.push_back("http://127.0.0.1:" + std::to_string(server->Port()) + "/");

    {
        DriverProcess game(args);
        ASSERT_EQ(game.Send("wait " + kGuest + " 10")["ok"], true);
        EXPECT_EQ(game.Send("tap " + kGuest)["ok"], true);
        EXPECT_EQ(game.Send("waitgone " + kLogin + " 10")["ok"], true);
        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    const std::string analytics = dataDir + "/analytics.jsonl";
    ASSERT_EQ(LoggedInUsers(analytics).size(), 1u);

    // Long after the login's life ran out, the stored login is refused.
    clock.Advance(int64_t{settings->tokenDays + 1} * 86400);
    {
        DriverProcess game(args);
        ASSERT_EQ(game.Send("wait " + kButtons + " 10")["ok"], true)
            << "the buttons come back instead of a bar stuck at 100%";
        const std::string ok = "UICanvas/AlertPanel/baseUI/okBtn";
        ASSERT_EQ(game.Send("wait " + ok + " 5")["ok"], true);
        // The alert grows into place first; a tap during that misses the moving button.
        EXPECT_EQ(game.Send("frames 60")["ok"], true);
        EXPECT_EQ(game.Send("tap " + ok)["ok"], true);
        EXPECT_EQ(game.Send("waitgone UICanvas/AlertPanel 5")["ok"], true);
        nlohmann::json tapped = game.Send("tap " + kGuest);
        EXPECT_EQ(tapped["ok"], true) << tapped.dump();
        EXPECT_EQ(game.Send("waitgone " + kLogin + " 10")["ok"], true);
        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    // The same device, the same mayor: nothing was lost.
    const std::vector<std::string> users = LoggedInUsers(analytics);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0], users[1]);
    EXPECT_NE(users[0], "0");
    server->Stop();
    std::filesystem::remove_all(dataDir);
}

TEST(LoginEndToEnd, ARunWhoseOwnServerCannotOpenItsDatabaseEndsWithStatusOne) {
    const std::string dataDir = testing::TempDir() + "broken_db_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir + "/server.port") << test::FreeLoopbackPort() << "\n";
    std::ofstream(dataDir + "/server.db") << std::string(4096, 'x');
    DriverProcess game(GameArgs(dataDir));
    // The first frames run beside the opening database; its failure ends the run (the last
    // answer may or may not come out before it does).
    EXPECT_NE(game.Send("wait UICanvas/NeverShown 10")["ok"], true);
    EXPECT_EQ(game.Wait(), 1);
    EXPECT_EQ(std::filesystem::file_size(dataDir + "/server.db"), 4096u) << "left as it was";
    std::filesystem::remove_all(dataDir);
}

}  // namespace
