// Several `brassmoor-server` processes on one PostgreSQL database, as behind a load balancer: a
// reward token sent to two processes at once pays once, and when one of four processes is killed
// with SIGKILL in the middle of a load run, its players carry on on the others with their logins,
// and nothing any process acknowledged is missing afterwards. Run only beside a throwaway
// PostgreSQL.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>
#include <vector>

#include "protocol/records/RecordText.h"
#include "protocol/records/Records.h"
#include "server/ServerSettings.h"
#include "server/http/Tokens.h"
#include "server/load/LoadRun.h"
#include "server/support/ServerProcess.h"
#include "server/support/TestDatabase.h"
#include "server/support/TestServer.h"
#include "support/cipher_vector.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;
using net::CmdEnum;

class ServerMultiProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OnPostgresql()) GTEST_SKIP() << "runs beside a throwaway PostgreSQL only";
        const std::string binary = std::string(BRASSMOOR_BINARY_DIR) + "/server/brassmoor-server";
        if (!std::filesystem::exists(binary)) GTEST_SKIP() << "brassmoor-server is not built";
        database = std::make_unique<TestDatabase>();
        std::ofstream(database->Dir() / "settings.json")
            << R"({"cipher":"aes-256-gcm","cipher_key":")" << testsupport::kCipherTestKey
            << R"(","server_new_towns_per_minute":100000,"server_connections_per_address":4000,)"
            << R"("server_threads":8,)" << database->SettingsKeys() << ","
            << R"("server_rules":{"start":{"coins":1e12},"social":{"bots":4}}})";
    }

    // Starts `n` processes, one after another (each on its own free port).
    void StartProcesses(int n) {
        for (int i = 0; i < n; ++i) {
            processes.push_back(std::make_unique<ServerProcess>(database->Dir(), "127.0.0.1:0"));
            ports.push_back(processes.back()->WaitForPort());
            ASSERT_GT(ports.back(), 0) << "process " << i << " did not start";
        }
    }

    template <class Answer, class Form>
    std::optional<Answer> Post(int port, CmdEnum cmd, const Form& form, const std::string& token) {
        httplib::Client http("127.0.0.1", port);
        http.set_read_timeout(10);
        const std::optional<std::string> body = cipher.Encrypt(net::ToText(form));
        if (!body) return std::nullopt;
        const auto r = http.Post(std::string(net::CmdPath(cmd)),
                                 httplib::Headers{{"Authorization", token}}, *body, "text/plain");
        Answer answer{};
        if (!r || r->status != 200 || !net::ParseText(r->body, answer)) return std::nullopt;
        return answer;
    }

    const host::Cipher cipher = *host::Cipher::Aes256Gcm(testsupport::kCipherTestKey);
    std::unique_ptr<TestDatabase> database;
    std::vector<std::unique_ptr<ServerProcess>> processes;
    std::vector<int> ports;
};

TEST_F(ServerMultiProcessTest, ARewardTokenSentToTwoProcessesAtOncePaysOnce) {
    StartProcesses(2);
    net::LoginForm login;
    login.device_id = "double-claim-device";
    const auto guest = Post<net::Login>(ports[0], CmdEnum::GUEST_LOGIN, login, "");
    ASSERT_TRUE(guest && guest->code == 0);
    const int32_t userId = guest->data.user_id;
    const int32_t building = Game().BuildingOfLevel(2).id;
    const auto coinsOf = [&] {
        double coins = -1;
        database->Open()->Transact([&](server::Session& db) {
            coins = db.LoadPlayer(userId)->coins;
            return false;
        });
        return coins;
    };

    for (int round = 0; round < 4; ++round) {
        // A level reward as the server issues one: only the token's hash is stored.
        const std::string token = server::RandomHex(server::kClaimTokenBytes);
        database->Open()->Transact([&](server::Session& db) {
            db.AddClaim(server::Claim{server::HashToken(token), userId, server::ClaimKind::NewLevel,
                                      500, 1, building, static_cast<int64_t>(std::time(nullptr))});
            return true;
        });
        const double before = coinsOf();
        net::ReceiveUpgradeRewardForm claim;
        claim.user_id = userId;
        claim.map_id = 1;
        claim.build_id = building;
        claim.rand_string = token;
        std::atomic<bool> go{false};
        std::atomic<int> paid{0}, refused{0};
        std::vector<std::thread> senders;
        for (int i = 0; i < 8; ++i) {
            senders.emplace_back([&, port = ports[static_cast<size_t>(i % 2)]] {
                while (!go) std::this_thread::yield();
                const auto a = Post<net::ReceiveUpgradeReward>(
                    port, CmdEnum::RECEIVE_UPGRADE_REWARD, claim, guest->data.token);
                if (a && a->code == 0) ++paid;
                if (a && a->code == Code(server::ErrorCode::ClaimUsed)) ++refused;
            });
        }
        go = true;
        for (auto& t : senders) t.join();
        EXPECT_EQ(paid, 1) << "round " << round;
        EXPECT_EQ(refused, 7) << "round " << round;
        EXPECT_EQ(coinsOf(), before + 500) << "round " << round;
    }
}

TEST_F(ServerMultiProcessTest, OneDeviceSigningInOnTwoProcessesAtOnceGetsOneTown) {
    StartProcesses(2);
    const auto players = [&] {
        int64_t n = 0;
        database->Open()->Transact([&](server::Session& db) {
            n = db.CountPlayers();
            return false;
        });
        return n;
    };
    for (int round = 0; round < 4; ++round) {
        const int64_t before = players();
        net::LoginForm login;
        login.device_id = "twice-device-" + std::to_string(round);
        std::atomic<bool> go{false};
        std::vector<int32_t> users(8, 0);
        std::vector<std::thread> senders;
        for (size_t i = 0; i < users.size(); ++i) {
            senders.emplace_back([&, i, port = ports[i % 2]] {
                while (!go) std::this_thread::yield();
                const auto a = Post<net::Login>(port, CmdEnum::GUEST_LOGIN, login, "");
                if (a && a->code == 0) users[i] = a->data.user_id;
            });
        }
        go = true;
        for (auto& t : senders) t.join();
        EXPECT_NE(users[0], 0);
        EXPECT_EQ(std::count(users.begin(), users.end(), users[0]), 8) << "round " << round;
        EXPECT_EQ(players(), before + 1) << "round " << round;
    }
}

TEST_F(ServerMultiProcessTest, PlayersOfAKilledProcessCarryOnOnTheOthersWithNothingLost) {
    StartProcesses(4);
    server::LoadOptions options;
    options.port = ports[0];
    options.otherPorts.assign(ports.begin() + 1, ports.end());
    options.players = 120;
    options.seconds = 14;
    options.actSeconds = 0.25;
    options.devicePrefix = "multi-process-player";
    server::LoadReport report;
    std::thread load([&] { report = server::RunLoad(options, cipher); });
    std::this_thread::sleep_for(5s);
    processes[1]->Kill(SIGKILL);
    load.join();

    EXPECT_EQ(report.refusals, 0) << (report.refusalSamples.empty() ? ""
                                                                    : report.refusalSamples[0]);
    EXPECT_GT(report.failovers, 0) << "the killed process's players should have moved";
    EXPECT_LE(report.transportErrors, options.players) << "only requests cut off by the kill";
    for (size_t i = 0; i < ports.size(); ++i) {
        EXPECT_GT(report.requestsByPort[i], 100) << "port " << ports[i] << " served players";
    }
    int64_t acknowledged = 0;
    for (const auto& j : report.players) acknowledged += j.buys + j.merges;
    EXPECT_GT(acknowledged, 1000);

    // Every login, made on whichever process, opens its town on any that is left.
    for (const server::PlayerJournal& j : report.players) {
        ASSERT_NE(j.userId, 0);
        httplib::Client http("127.0.0.1", ports[static_cast<size_t>(j.userId) % 2 == 0 ? 2 : 3]);
        const auto r = http.Get("/user/profile", httplib::Headers{{"Authorization", j.token}});
        ASSERT_TRUE(r);
        net::UserProfile profile;
        ASSERT_TRUE(net::ParseText(r->body, profile));
        EXPECT_EQ(profile.code, 0) << "player " << j.userId;
    }
    for (auto& p : processes) p->Kill(SIGTERM);

    const server::ConsistencyReport check =
        server::CheckConsistency(*database->Open(), server::DefaultTablesDir(), report.players);
    for (const std::string& p : check.problems) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace servertest
