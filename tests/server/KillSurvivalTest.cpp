// The server killed in the middle of a load run: `brassmoor-server` is killed with SIGKILL while
// players buy and merge, and started again on the same database (file, or PostgreSQL database).
// Every player's login still works, and nothing the server acknowledged before the kill is missing
// afterwards.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "protocol/records/RecordText.h"
#include "protocol/records/Records.h"
#include "server/ServerSettings.h"
#include "server/load/LoadRun.h"
#include "server/support/ServerProcess.h"
#include "server/support/TestDatabase.h"
#include "support/cipher_vector.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;

TEST(ServerKillSurvivalTest, NothingAcknowledgedIsLostWhenTheServerIsKilledMidLoad) {
    const std::string binary = std::string(BRASSMOOR_BINARY_DIR) + "/server/brassmoor-server";
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "brassmoor-server is not built";

    const TestDatabase database;
    const std::filesystem::path& dir = database.Dir();
    std::ofstream(dir / "settings.json")
        << R"({"cipher":"aes-256-gcm","cipher_key":")" << testsupport::kCipherTestKey
        << R"(","server_new_towns_per_minute":1000,)" << database.SettingsKeys() << ","
        << R"("server_rules":{"start":{"coins":1e12},"social":{"bots":4}}})";

    auto first = std::make_unique<ServerProcess>(dir, "127.0.0.1:0");
    const int port = first->WaitForPort();
    ASSERT_GT(port, 0) << "the server did not start";

    const host::Cipher cipher = *host::Cipher::Aes256Gcm(testsupport::kCipherTestKey);
    server::LoadOptions options;
    options.port = port;
    options.players = 40;
    options.seconds = 10;
    options.actSeconds = 0.25;  // four actions a second each: plenty in flight at the kill
    server::LoadReport report;
    std::thread load([&] { report = server::RunLoad(options, cipher); });

    std::this_thread::sleep_for(4s);
    first->Kill(SIGKILL);
    std::this_thread::sleep_for(1s);
    ServerProcess second(dir, "127.0.0.1:" + std::to_string(port));
    ASSERT_EQ(second.WaitForPort(), port) << "the restart did not come up on the same port";
    load.join();

    EXPECT_GT(report.transportErrors, 0) << "the kill should have cut some requests off";
    EXPECT_EQ(report.refusals, 0) << (report.refusalSamples.empty() ? ""
                                                                    : report.refusalSamples[0]);
    int64_t acknowledged = 0;
    for (const auto& j : report.players) acknowledged += j.buys + j.merges;
    EXPECT_GT(acknowledged, 500);
    int exactBoards = 0;
    for (const auto& j : report.players) exactBoards += j.boardExact ? 1 : 0;
    EXPECT_GT(exactBoards, options.players / 2) << "most boards are compared cell by cell";

    // Every login made before the kill still opens its town.
    httplib::Client http("127.0.0.1", port);
    for (const server::PlayerJournal& j : report.players) {
        ASSERT_NE(j.userId, 0);
        const auto r = http.Get("/user/profile", httplib::Headers{{"Authorization", j.token}});
        ASSERT_TRUE(r);
        net::UserProfile profile;
        ASSERT_TRUE(net::ParseText(r->body, profile));
        EXPECT_EQ(profile.code, 0) << "player " << j.userId;
    }
    second.Kill(SIGTERM);

    const server::ConsistencyReport check =
        server::CheckConsistency(*database.Open(), server::DefaultTablesDir(), report.players);
    for (const std::string& p : check.problems) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace servertest
