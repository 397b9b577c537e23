// Drives the game executable through the automation protocol on its standard input and output,
// on a fixture scene shown with --template.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/DriverProcess.h"

namespace {

using test::DriverProcess;

TEST(AutomationStdio, DrivesAFixtureScene) {
    const std::string exe = std::string(BRASSMOOR_BINARY_DIR) + "/apps/brassmoor";
    const std::string shot =
        testing::TempDir() + "driver_fixture_" + std::to_string(getpid()) + ".png";
    std::filesystem::remove(shot);
    const std::string dataDir = testing::TempDir() + "driver_fixture_" + std::to_string(getpid());
    DriverProcess p({exe, "--headless", "--automation", "--window", "360x640", "--data-dir",
                     dataDir, "--asset-root", std::string(BRASSMOOR_TEST_DATA) + "/automation",
                     "--template", "UI/DriverFixture"});

    const std::string toggle = "UICanvas/DriverFixture/toggle";
    const std::string check = toggle + "/checkmark";
    EXPECT_EQ(p.Send("wait " + toggle + " 5")["ok"], true);

    // A drag that starts on the toggle is not a tap: the toggle stays off.
    EXPECT_EQ(p.Send("drag " + toggle + " UICanvas/DriverFixture/target 8")["ok"], true);
    EXPECT_EQ(p.Send("get " + check)["node"]["active"], false);

    // A tap turns it on; the check mark shows.
    EXPECT_EQ(p.Send("tap " + toggle)["ok"], true);
    nlohmann::json mark = p.Send("get " + check);
    EXPECT_EQ(mark["node"]["active"], true);
    EXPECT_EQ(p.Send("wait " + check + " 1")["ok"], true);
    EXPECT_EQ(p.Send("waitgone " + check + " 0.1")["ok"], false);

    // A tap at the toggle's point in the dump's units turns it off again.
    const nlohmann::json at = p.Send("get " + toggle)["node"]["world"];
    EXPECT_EQ(p.Send("tapat " + at[0].dump() + " " + at[1].dump())["ok"], true);
    EXPECT_EQ(p.Send("get " + check)["node"]["active"], false);
    EXPECT_EQ(p.Send("tapat " + at[0].dump() + " " + at[1].dump())["ok"], true);

    EXPECT_EQ(p.Send("advance 2.5")["ok"], true);
    EXPECT_EQ(p.Send("frames 3")["ok"], true);

    nlohmann::json label = p.Send("get UICanvas/DriverFixture/label");
    EXPECT_EQ(label["node"]["text"], "Driver fixture");
    nlohmann::json dump = p.Send("dump UICanvas/DriverFixture");
    ASSERT_TRUE(dump["node"]["children"].is_array());
    EXPECT_EQ(dump["node"]["children"].size(), 3u);
    EXPECT_EQ(dump["node"]["children"][0]["name"], "toggle");

    // Errors are answers, not crashes.
    EXPECT_EQ(p.Send("tap UICanvas/Nothing")["ok"], false);
    EXPECT_EQ(p.Send("advance soon")["ok"], false);
    EXPECT_EQ(p.Send("frobnicate")["ok"], false);

    nlohmann::json s = p.Send("screenshot " + shot);
    EXPECT_EQ(s["ok"], true);
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);

    EXPECT_EQ(p.Send("quit")["ok"], true);
    EXPECT_EQ(p.Wait(), 0);
}

}  // namespace
