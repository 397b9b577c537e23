/*
 * Runs a server inside the test process on a database of its own and talks to it over HTTP. Open
 * builds the configuration from kept members, so the constructor and Restart start the server the
 * same way, while Edit and Load go past it through a storage of their own. In TestClient, Post
 * encrypts by way of PostJson and PostRaw, and Read checks the status before it parses. A client
 * uses the cipher of its TestServer, so it must not outlive it.
 */
#include "server/support/TestServer.h"

#include <gtest/gtest.h>

#include "support/cipher_vector.h"

namespace servertest {

const server::GameData& Game() {
    static const server::GameData game = [] {
        std::string error;
        auto g = server::GameData::Load(server::DefaultTablesDir(), TestTuning(), &error);
        // A throw leaves the static unset, so the next call tries to load again.
        if (!g) throw std::runtime_error(error);
        return std::move(*g);
    }();
    return game;
}

server::Tuning TestTuning() {
    server::Tuning t;
    t.social.bots = 4;
    t.social.bot_first_event_seconds = 1'000'000'000;  // bots keep away unless a test asks
    return t;
}

TestServer::TestServer(server::Tuning tuning, std::string cipherMode, SettingsChange change)
    : tuning_(std::move(tuning)),
      cipherMode_(std::move(cipherMode)),
      change_(std::move(change)),
      cipher_(host::Cipher::PassThrough()) {
    if (cipherMode_ != "none") {
        cipher_ = *host::Cipher::Aes256Gcm(testsupport::kCipherTestKey);
    }
    Open();
}

TestServer::~TestServer() {
    // The server must go before database_, whose destructor removes the folder and drops any
    // PostgreSQL database.
    server_.reset();
}

void TestServer::Open() {
    server::ServerConfig config;
    config.dbFile = database_.File();
    database_.Use(config.settings);
    config.settings.cipher = cipherMode_;
    config.settings.cipherKey = std::string(testsupport::kCipherTestKey);
    config.settings.threads = 8;
    config.settings.tuning = tuning_;
    config.clock = &clock_;
    config.seed = 7;
    config.quiet = true;
    // Runs after the settings above, so it can override them, and runs again on each Restart.
    if (change_) change_(config.settings);
    std::string error;
    server_ = server::Server::Create(std::move(config), &error);
    ASSERT_TRUE(server_) << error;
    // Port 0 lets the system pick a free port, which Port() then reports.
    ASSERT_TRUE(server_->Start("127.0.0.1", 0, &error)) << error;
}

// The clock and the database carry over, but the port is picked anew. A TestClient keeps the port
// it was made with, so make a new one afterwards.
void TestServer::Restart() {
    server_.reset();
    Open();
}

void TestServer::Edit(int32_t userId, const std::function<void(server::PlayerState&)>& change) {
    database_.Open()->Transact([&](server::Session& db) {
        std::optional<server::PlayerState> p = db.LoadPlayer(userId);
        EXPECT_TRUE(p) << "no player " << userId;
        if (!p) return false;
        // SavePlayer takes the state from before the change as well as the new one, so this copy
        // must come before the call to change.
        const server::PlayerState before = *p;
        change(*p);
        db.SavePlayer(*p, &before);
        return true;
    });
}

server::PlayerState TestServer::Load(int32_t userId) {
    server::PlayerState out;
    database_.Open()->Transact([&](server::Session& db) {
        std::optional<server::PlayerState> p = db.LoadPlayer(userId);
        EXPECT_TRUE(p) << "no player " << userId;
        if (p) out = *p;
        return false;
    });
    return out;
}

TestClient::TestClient(TestServer& server) : server_(server), http_("127.0.0.1", server.Port()) {
    http_.set_connection_timeout(5);
    http_.set_read_timeout(10);
}

void TestClient::LoginAsGuest(const std::string& deviceId) {
    net::LoginForm form;
    form.device_id = deviceId;
    const net::Login login = Post<net::Login>(net::CmdEnum::GUEST_LOGIN, form);
    ASSERT_EQ(login.code, 0) << login.error;
    // Post puts userId_ into each form and PostRaw sends token_ as the header, so later calls act
    // as this guest. A refused login leaves both as they were.
    userId_ = login.data.user_id;
    token_ = login.data.token;
}

httplib::Result TestClient::PostRaw(net::CmdEnum cmd, const std::string& body) {
    httplib::Headers headers{
        {"Authorization", token_}, {"tk", "test"}, {"cid", "quillbright"}, {"version_code", "3"}};
    return http_.Post(std::string(net::CmdPath(cmd)), headers, body, "text/plain");
}

httplib::Result TestClient::GetRaw(net::CmdEnum cmd) {
    httplib::Headers headers{{"Authorization", token_}, {"version_code", "3"}};
    return http_.Get(std::string(net::CmdPath(cmd)), headers);
}

httplib::Result TestClient::PostJson(net::CmdEnum cmd, const std::string& json) {
    const std::optional<std::string> body = server_.Cipher().Encrypt(json);
    EXPECT_TRUE(body);
    // A failed encryption is recorded as a test failure, and the request still goes out with an
    // empty body.
    return PostRaw(cmd, body.value_or(std::string()));
}

bool TestClient::CheckStatus(const httplib::Result& result) {
    EXPECT_TRUE(result) << "no answer: " << httplib::to_string(result.error());
    // Without an answer there is no response to look into. Read then returns a default Answer, and
    // the test goes on with its failure recorded.
    if (!result) return false;
    EXPECT_EQ(result->status, 200) << result->body;
    return result->status == 200;
}

void TestClient::ParsedOrFail(bool parsed, const std::string& body) {
    EXPECT_TRUE(parsed) << "answer does not parse: " << body;
}

}  // namespace servertest
