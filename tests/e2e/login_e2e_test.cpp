// The game from its login screen against the embedded server, driven through the automation
// protocol: a guest login enters the game, and the next start logs in silently with the stored
// token.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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
        // Login, profile, and half a second later the panel makes way for the game.
        EXPECT_EQ(game.Send("waitgone " + kLogin + " 10")["ok"], true);
        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/server.db"));
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/credentials.db"));
    // One login, then the profile (the host hears of both).
    const std::string analytics = dataDir + "/analytics.jsonl";
    EXPECT_EQ(CountLines(analytics, "\"loginByAntiSpamSdk\""), 1u);
    EXPECT_EQ(CountLines(analytics, "\"initAppsFlyerSDK\""), 1u);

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

}  // namespace
