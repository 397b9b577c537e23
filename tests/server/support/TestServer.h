#pragma once

// A real server for tests: a fresh database (a SQLite file, or a PostgreSQL database when the run
// uses one: see TestDatabase.h), the shared test cipher key, a clock the test moves, fixed dice,
// listening on a free loopback port. TestClient speaks to it over HTTP exactly as the game does:
// forms encrypted, the login token in the "Authorization" header, answers read through the record
// declarations.

#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "protocol/cipher/Cipher.h"
#include "protocol/records/RecordText.h"
#include "protocol/records/Records.h"
#include "server/Clock.h"
#include "server/Server.h"
#include "server/ServerSettings.h"
#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"
#include "server/rules/Tuning.h"
#include "server/support/TestDatabase.h"

namespace servertest {

// A tuning for tests: few bots, and none visiting, so lists, raids and income are predictable.
server::Tuning TestTuning();

// The shipped tables with the test tuning, loaded once (tests read prices and levels from it).
const server::GameData& Game();

// A refusal's code as the envelope carries it.
constexpr int32_t Code(server::ErrorCode c) {
    return static_cast<int32_t>(c);
}

class TestServer {
  public:
    // Changes to the server's settings (limits, time-outs) a test makes before it starts.
    using SettingsChange = std::function<void(server::ServerSettings&)>;

    explicit TestServer(server::Tuning tuning = TestTuning(),
                        std::string cipherMode = "aes-256-gcm", SettingsChange change = {});
    explicit TestServer(SettingsChange change) : TestServer(TestTuning(), "aes-256-gcm", change) {}
    ~TestServer();

    int Port() const { return server_->Port(); }
    server::ManualClock& Clock() { return clock_; }
    const host::Cipher& Cipher() const { return cipher_; }
    const TestDatabase& Database() const { return database_; }

    // Stops and starts a new server on the same file (a restart of the process, short of a kill).
    void Restart();
    // Stops the server as a SIGTERM does (returns once it has stopped).
    void Stop() { server_->Stop(); }

    // Changes a player directly in the database, as set-up for a test.
    void Edit(int32_t userId, const std::function<void(server::PlayerState&)>& change);
    server::PlayerState Load(int32_t userId);

  private:
    void Open();

    TestDatabase database_;
    server::Tuning tuning_;
    std::string cipherMode_;
    SettingsChange change_;
    server::ManualClock clock_;
    host::Cipher cipher_;
    std::unique_ptr<server::Server> server_;
};

class TestClient {
  public:
    explicit TestClient(TestServer& server);

    // A new guest on its own device; the login is kept for the later calls.
    void LoginAsGuest(const std::string& deviceId);

    int32_t UserId() const { return userId_; }
    const std::string& Token() const { return token_; }
    // How long a request may wait for its answer (10 s unless a test wants to know sooner).
    void SetReadTimeout(int seconds) { http_.set_read_timeout(seconds); }
    void SetToken(std::string token) { token_ = std::move(token); }

    // The raw exchange: an already encrypted (or deliberately broken) body.
    httplib::Result PostRaw(net::CmdEnum cmd, const std::string& body);
    httplib::Result GetRaw(net::CmdEnum cmd);
    // A JSON text as the game sends a form: encrypted with the server's cipher.
    httplib::Result PostJson(net::CmdEnum cmd, const std::string& json);

    // Sends a form and reads the answer; fails the test when the answer is not 200 or not JSON.
    template <class Answer, class Form>
    Answer Post(net::CmdEnum cmd, Form form) {
        form.user_id = userId_;
        return Read<Answer>(PostJson(cmd, net::ToText(form)));
    }
    template <class Answer>
    Answer Get(net::CmdEnum cmd) {
        return Read<Answer>(GetRaw(cmd));
    }
    // The envelope's code of a command (0 accepted).
    template <class Form>
    int32_t Code(net::CmdEnum cmd, Form form) {
        return Post<net::Data>(cmd, std::move(form)).code;
    }

  private:
    template <class Answer>
    Answer Read(const httplib::Result& result) {
        Answer answer{};
        if (!CheckStatus(result)) return answer;
        ParsedOrFail(net::ParseText(result->body, answer), result->body);
        return answer;
    }
    static bool CheckStatus(const httplib::Result& result);
    static void ParsedOrFail(bool parsed, const std::string& body);

    TestServer& server_;
    httplib::Client http_;
    int32_t userId_ = 0;
    std::string token_;
};

}  // namespace servertest
