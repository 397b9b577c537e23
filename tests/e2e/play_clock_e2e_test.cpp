// The play clock of the game executable: time away from a window that kept running frames counts
// once in the use time the game reports when it leaves.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/DriverProcess.h"

namespace {

// The value of the last `tm_use_time` report in analytics.jsonl, in milliseconds.
std::optional<double> UseTimeMs(const std::string& analytics) {
    std::ifstream in(analytics);
    std::optional<double> value;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || j.value("event", "") != "tm_use_time") continue;
        const std::string params = j.value("params", "");
        const size_t at = params.find("value=");
        if (at != std::string::npos) value = std::stod(params.substr(at + 6));
    }
    return value;
}

TEST(PlayClockEndToEnd, TenMinutesAwayFromARunningWindowCountTenMinutes) {
    const std::string dataDir = testing::TempDir() + "play_clock_e2e_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    const std::string guest = "UICanvas/LoginPanel/login/guestLoginBtn";
    {
        test::DriverProcess game({test::GameExecutable(), "--headless", "--automation", "--window",
                                  "360x640", "--data-dir", dataDir, "--ads", "fail"});
        ASSERT_EQ(game.Send("wait " + guest + " 10")["ok"], true);
        ASSERT_EQ(game.Send("tap " + guest)["ok"], true);
        ASSERT_EQ(game.Send("waitgone UICanvas/LoginPanel 10")["ok"], true);
        // The player's records are in: away for 600 s while frames keep running, as a desktop
        // window out of focus does.
        EXPECT_EQ(game.Send("focus lost")["ok"], true);
        EXPECT_EQ(game.Send("advance 600")["ok"], true);
        EXPECT_EQ(game.Send("focus gained")["ok"], true);
        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    const std::optional<double> ms = UseTimeMs(dataDir + "/analytics.jsonl");
    ASSERT_TRUE(ms.has_value());
    // The 600 s once, and the few seconds of real time the login took.
    EXPECT_GE(*ms, 600'000);
    EXPECT_LT(*ms, 630'000);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
