// The server killed in the middle of a load run: `brassmoor-server` is killed with SIGKILL while
// players buy and merge, and started again on the same database file. Every player's login still
// works, and nothing the server acknowledged before the kill is missing afterwards.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "protocol/records/RecordText.h"
#include "protocol/records/Records.h"
#include "server/ServerSettings.h"
#include "server/load/LoadRun.h"
#include "support/cipher_vector.h"

extern char** environ;

namespace servertest {
namespace {

using namespace std::chrono_literals;

// One brassmoor-server process, its standard error in a file.
class ServerProcess {
  public:
    ServerProcess(const std::filesystem::path& dir, const std::string& listen) {
        const std::string binary = std::string(BRASSMOOR_BINARY_DIR) + "/server/brassmoor-server";
        log_ = dir / ("server-" + std::to_string(++count_) + ".log");
        const std::string db = (dir / "server.db").string();
        const std::string settings = (dir / "settings.json").string();
        std::vector<std::string> args = {binary, "--listen",   listen,  "--db",
                                         db,     "--settings", settings};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        ok_ = posix_spawn(&pid_, binary.c_str(), &files, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&files);
    }
    ~ServerProcess() { Kill(SIGKILL); }

    // The port from the "listening on" line; 0 when it does not come up.
    int WaitForPort() {
        const std::regex listening("listening on [0-9.]+:([0-9]+)");
        for (int i = 0; ok_ && i < 500; ++i) {
            std::ifstream in(log_);
            std::stringstream text;
            text << in.rdbuf();
            std::smatch m;
            const std::string s = text.str();
            if (std::regex_search(s, m, listening)) return std::stoi(m[1]);
            std::this_thread::sleep_for(20ms);
        }
        return 0;
    }

    void Kill(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    static inline int count_ = 0;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    bool ok_ = false;
};

TEST(ServerKillSurvivalTest, NothingAcknowledgedIsLostWhenTheServerIsKilledMidLoad) {
    const std::string binary = std::string(BRASSMOOR_BINARY_DIR) + "/server/brassmoor-server";
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "brassmoor-server is not built";

    const auto dir =
        std::filesystem::temp_directory_path() / ("brassmoor-kill-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json")
        << R"({"cipher":"aes-256-gcm","cipher_key":")" << testsupport::kCipherTestKey
        << R"(","server_new_towns_per_minute":1000,)"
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
        server::CheckConsistency(dir / "server.db", server::DefaultTablesDir(), report.players);
    for (const std::string& p : check.problems) ADD_FAILURE() << p;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace servertest
