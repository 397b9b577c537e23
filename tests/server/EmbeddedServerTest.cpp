// The server as the game embeds it: on loopback, its database in the data directory, on the same
// port from run to run unless that port is taken; and the settings files it is configured by.

#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>
#include <fstream>
#include <sstream>

#include "server/EmbeddedServer.h"
#include "server/ServerSettings.h"
#include "support/cipher_vector.h"

namespace servertest {
namespace {

// Gives each test its own directory with a settings file and starts embedded servers on it. The
// data directory outlives a server object, so a test can destroy one server, start another and see
// what was carried over.
class EmbeddedServerTest : public ::testing::Test {
  protected:
    // The process id and test name keep tests that run side by side out of each other's files.
    // `settings` is built from `dir` and so has to be declared after it.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("brassmoor-embedded-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::path settings = dir / "test-settings.json";

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The two raw strings join around the test key into one JSON object. The stream is a
        // temporary, so the file is closed and complete when this statement ends, before a server
        // reads it.
        std::ofstream(settings) << R"({"cipher":"aes-256-gcm","cipher_key":")"
                                << testsupport::kCipherTestKey
                                << R"(","server_rules":{"social":{"bots":2}}})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Passing `error` says that the caller expects a refusal: the null result is then returned
    // without a test failure. Without it, a failed start fails the test and prints the reason.
    std::unique_ptr<server::EmbeddedServer> Start(std::string* error = nullptr) {
        server::EmbeddedOptions options;
        options.dataDir = dir / "data";
        options.settingsFiles = {settings};
        options.preferredPort = 0;  // tests run side by side: no fixed port
        std::string why;
        auto s = server::EmbeddedServer::Start(options, error ? error : &why);
        EXPECT_TRUE(s || error) << why;
        return s;
    }
};

TEST_F(EmbeddedServerTest, KeepsItsPortAndItsDatabaseFromRunToRun) {
    int port = 0;
    {
        // The inner scope destroys the first server before the second starts, which gives up its
        // port and database.
        auto first = Start();
        ASSERT_TRUE(first);
        port = first->Port();
        EXPECT_EQ(first->BaseUrl(), "http://127.0.0.1:" + std::to_string(port));
        httplib::Client c(first->BaseUrl());
        const auto r = c.Get("/user/profile");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "server.db"));
    auto second = Start();
    ASSERT_TRUE(second);
    // The options ask for port 0 both times, so an equal port can only come from what the first
    // run left behind.
    EXPECT_EQ(second->Port(), port);
}

TEST_F(EmbeddedServerTest, MovesToAnotherPortOnlyWhenItsOwnIsTakenAndRemembersIt) {
    int port = 0;
    {
        auto first = Start();
        ASSERT_TRUE(first);
        port = first->Port();
    }
    // Holds the remembered port so that the second server cannot bind it.
    httplib::Server squatter;
    ASSERT_TRUE(squatter.bind_to_port("127.0.0.1", port));
    int moved = 0;
    {
        auto second = Start();
        ASSERT_TRUE(second);
        moved = second->Port();
        EXPECT_NE(moved, port);
    }
    squatter.stop();
    auto third = Start();
    ASSERT_TRUE(third);
    // Compares with `moved` and not with `port`: the server stays with its latest choice and does
    // not go back to its first one.
    EXPECT_EQ(third->Port(), moved) << "the new port is the one remembered";
}

TEST_F(EmbeddedServerTest, RefusesToStartWithABrokenCipherKey) {
    // Replaces the good settings from SetUp. "12ab" is four hex digits, or 2 bytes, where AES-256
    // needs a key of 32.
    std::ofstream(settings, std::ios::trunc) << R"({"cipher":"aes-256-gcm","cipher_key":"12ab"})";
    std::string error;
    EXPECT_FALSE(Start(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("12ab"), std::string::npos) << "the key is not repeated in the error";
}

TEST_F(EmbeddedServerTest, ListensAtOnceAndAnswersWithTheReasonWhenItsDatabaseWillNotOpen) {
    std::filesystem::create_directories(dir / "data");
    // Puts a file that is no database where the server keeps its own, before the server starts.
    std::ofstream(dir / "data" / "server.db") << std::string(4096, 'x');
    auto s = Start();
    ASSERT_TRUE(s) << "the database opens behind the listening server";
    httplib::Client c(s->BaseUrl());
    const auto r = c.Get("/user/profile");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_NE(r->body.find("not a database"), std::string::npos) << r->body;
    // `Opened` is true although opening failed: it tells that the attempt has ended, and
    // `OpenError` tells how.
    EXPECT_TRUE(s->Opened());
    EXPECT_NE(s->OpenError().find("not a database"), std::string::npos) << s->OpenError();
    std::ifstream in(dir / "data" / "server.db");
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), std::string(4096, 'x')) << "the file is left as it was";
}

TEST(ServerSettingsTest, LaterFilesOverrideEarlierOnesKeyByKey) {
    std::string error;
    // The second text names only `step` under `energy`, so `step` goes from 2 to 3 while
    // `max_energy` stays 40 from the first. `step_seconds` is in neither text and keeps its
    // built-in default.
    const auto s = server::ServerSettings::FromTexts(
        {R"({"cipher":"none","server_rules":{"energy":{"max_energy":40,"step":2}}})",
         R"({"server_threads":4,"server_rules":{"energy":{"step":3}}})"},
        &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->cipher, "none");
    EXPECT_EQ(s->threads, 4);
    EXPECT_EQ(s->tuning.energy.max_energy, 40);
    EXPECT_EQ(s->tuning.energy.step, 3);
    EXPECT_EQ(s->tuning.energy.step_seconds, server::EnergyTuning{}.step_seconds);

    // A value of the wrong type, at the top level or nested in the rules, rejects the settings as
    // a whole, as does text that is not JSON.
    EXPECT_FALSE(server::ServerSettings::FromTexts({R"({"server_threads":"many"})"}, &error));
    EXPECT_FALSE(
        server::ServerSettings::FromTexts({R"({"server_rules":{"energy":{"step":"x"}}})"}, &error));
    EXPECT_FALSE(server::ServerSettings::FromTexts({"not json"}, &error));
    EXPECT_TRUE(server::ServerSettings::FromFiles({"/no/such/file.json"}, &error))
        << "absent files are skipped";
}

TEST(ServerSettingsTest, TheShippedDefaultsMakeAWorkingCipher) {
    std::string error;
    const auto s = server::ServerSettings::FromFiles({server::DefaultSettingsFile()}, &error);
    ASSERT_TRUE(s) << error;
    // Reading the settings and building the cipher are separate steps that can each fail, so the
    // shipped file is taken through both.
    EXPECT_TRUE(s->MakeCipher(&error)) << error;
}

}  // namespace
}  // namespace servertest
