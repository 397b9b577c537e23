// The server's connections over real loopback sockets: connections that dribble or idle do not
// hold the server from its players, every request and every kept-alive connection has its
// deadline, one address holds only so many connections, and a stop lets requests in progress
// finish while dribbling connections are cut.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/rules/Refusal.h"
#include "server/support/RawConnection.h"
#include "server/support/ServerProcess.h"
#include "server/support/TestServer.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;
using net::CmdEnum;
using server::ErrorCode;

// Connections that each began a request and add one byte to it every 200 ms, from a thread of
// their own, until destroyed.
class Dribblers {
  public:
    Dribblers(int port, int count) {
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<RawConnection>(port);
            EXPECT_TRUE(c->Connected()) << "dribbler " << i;
            c->Send("POST /game/ping HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
            connections_.push_back(std::move(c));
        }
        thread_ = std::thread([this] {
            while (!stop_) {
                for (auto& c : connections_) c->Send("a");
                std::this_thread::sleep_for(200ms);
            }
        });
    }
    ~Dribblers() { CloseAll(); }
    // How many the server has closed (tried without waiting).
    int Closed() {
        int closed = 0;
        for (auto& c : connections_) closed += c->WaitClosed(1ms) ? 1 : 0;
        return closed;
    }
    void CloseAll() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (auto& c : connections_) c->Close();
    }

  private:
    std::vector<std::unique_ptr<RawConnection>> connections_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

int32_t EnvelopeCode(const std::string& body) {
    net::Data envelope;
    return net::ParseText(body, envelope) ? envelope.code : -1;
}

std::string ProfileRequest(const std::string& token) {
    return "GET /user/profile HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + token + "\r\n\r\n";
}

TEST(ServerConnectionsTest, DribblingConnectionsDoNotHoldPlayersUp) {
    // Ten times as many dribbling connections as the server has workers.
    TestServer server([](server::ServerSettings& s) {
        s.threads = 8;
        s.connectionsPerAddress = 1000;
        s.requestSeconds = 60;
    });
    std::vector<std::unique_ptr<TestClient>> players;
    for (int i = 0; i < 3; ++i) {
        players.push_back(std::make_unique<TestClient>(server));
        players.back()->LoginAsGuest("honest-" + std::to_string(i));
        players.back()->SetReadTimeout(3);
    }
    Dribblers slow(server.Port(), 80);
    std::this_thread::sleep_for(300ms);  // all of them connected and dribbling

    for (int round = 0; round < 10 && !::testing::Test::HasFailure(); ++round) {
        for (auto& p : players) {
            EXPECT_EQ(p->Code(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{}), 0)
                << "round " << round;
        }
    }
    TestClient newcomer(server);
    newcomer.SetReadTimeout(3);
    newcomer.LoginAsGuest("newcomer");
    EXPECT_EQ(newcomer.Get<net::UserProfile>(CmdEnum::PROFILE).code, 0);
    EXPECT_EQ(slow.Closed(), 0) << "within their deadline, dribblers are left alone";
}

TEST(ServerConnectionsTest, AWholeRequestAndAnIdleConnectionHaveTheirDeadlines) {
    TestServer server([](server::ServerSettings& s) {
        s.requestSeconds = 1;
        s.idleSeconds = 1;
    });
    TestClient player(server);
    player.LoginAsGuest("deadline-device");

    struct Slow {
        const char* what;
        std::string start;
    };
    const Slow cases[] = {
        {"headers a byte at a time", "GET /user/profile HTTP/1.1\r\nX-Slow: "},
        {"a body a byte at a time", "POST /game/ping HTTP/1.1\r\nContent-Length: 400\r\n\r\n"},
    };
    for (const Slow& c : cases) {
        RawConnection slow(server.Port());
        ASSERT_TRUE(slow.Send(c.start)) << c.what;
        bool closed = false;
        for (int i = 0; i < 20 && !closed; ++i) {
            slow.Send("a");
            closed = slow.WaitClosed(200ms);
        }
        EXPECT_TRUE(closed) << c.what << ": still open after 4 s";
        EXPECT_EQ(slow.Received().rfind("HTTP/1.1 408", 0), 0u) << c.what;
    }

    // Kept alive after an answer, or never used: closed once idle for the deadline.
    RawConnection used(server.Port()), unused(server.Port());
    ASSERT_TRUE(used.Send(ProfileRequest(player.Token())));
    ASSERT_TRUE(used.WaitAnswer(3s));
    EXPECT_EQ(EnvelopeCode(used.Body()), 0);
    EXPECT_TRUE(used.WaitClosed(4s));
    EXPECT_TRUE(unused.WaitClosed(4s));

    // A player who keeps pinging is never cut off in between.
    RawConnection pinging(server.Port());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(pinging.Send(ProfileRequest(player.Token()))) << i;
        ASSERT_TRUE(pinging.WaitAnswer(3s)) << i;
        std::this_thread::sleep_for(600ms);
    }
}

TEST(ServerConnectionsTest, RequestsTheServerCannotTakeAreAnsweredAndClosed) {
    TestServer server;
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    const Case cases[] = {
        {"a chunked body", "POST /game/ping HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "411"},
        {"a length that is no number", "POST /game/ping HTTP/1.1\r\nContent-Length: 1x\r\n\r\n",
         "400"},
        {"two lengths that differ",
         "POST /game/ping HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", "400"},
        {"another protocol version", "GET /user/profile HTTP/2.0\r\n\r\n", "505"},
        {"no request line", "hello\r\n\r\n", "400"},
        {"headers over the limit",
         "GET /user/profile HTTP/1.1\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n", "431"},
    };
    for (const Case& c : cases) {
        RawConnection raw(server.Port());
        raw.Send(c.request);
        EXPECT_TRUE(raw.WaitClosed(3s)) << c.what;
        EXPECT_EQ(raw.Received().substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.what;
    }

    // Requests sent back to back on one connection are answered in turn; unknown paths and
    // methods are told apart from commands.
    TestClient player(server);
    player.LoginAsGuest("pipelining-device");
    RawConnection raw(server.Port());
    raw.Send(ProfileRequest(player.Token()) + "GET /no/such/path HTTP/1.1\r\n\r\n" +
             "POST /user/profile HTTP/1.1\r\nContent-Length: 0\r\n\r\n" +
             ProfileRequest(player.Token()));
    for (const char* status : {"200", "404", "405", "200"}) {
        ASSERT_TRUE(raw.WaitAnswer(3s)) << status;
        EXPECT_EQ(raw.Received().substr(0, 12), std::string("HTTP/1.1 ") + status);
        raw.TakeAnswer();
    }
}

TEST(ServerConnectionsTest, OneAddressHoldsOnlySoManyConnections) {
    TestServer server([](server::ServerSettings& s) { s.connectionsPerAddress = 3; });
    TestClient player(server);
    player.LoginAsGuest("capped-device");
    // Three connections, each served. The login's own connection may still be closing on the
    // server's side for a moment, and counts until it has: a connection refused meanwhile is
    // opened again.
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int tries = 0; held.size() < 3 && tries < 100; ++tries) {
        auto raw = std::make_unique<RawConnection>(server.Port());
        ASSERT_TRUE(raw->Send(ProfileRequest(player.Token())));
        ASSERT_TRUE(raw->WaitAnswer(3s));
        if (EnvelopeCode(raw->Body()) == 0) {
            raw->TakeAnswer();
            held.push_back(std::move(raw));
        } else {
            std::this_thread::sleep_for(20ms);
        }
    }
    ASSERT_EQ(held.size(), 3u) << "the connections under the cap are served";

    RawConnection over(server.Port());
    over.Send(ProfileRequest(player.Token()));
    ASSERT_TRUE(over.WaitAnswer(3s));
    EXPECT_EQ(EnvelopeCode(over.Body()), Code(ErrorCode::TooManyConnections));
    EXPECT_TRUE(over.WaitClosed(3s));

    held.pop_back();  // one closes: there is room again
    int32_t code = -1;
    for (int i = 0; i < 50 && code != 0; ++i) {
        RawConnection again(server.Port());
        again.Send(ProfileRequest(player.Token()));
        code = again.WaitAnswer(3s) ? EnvelopeCode(again.Body()) : -1;
        if (code != 0) std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(code, 0);
}

TEST(ServerConnectionsTest, AStopFinishesRequestsInProgressAndCutsDribblers) {
    TestServer server([](server::ServerSettings& s) { s.stopSeconds = 1.5; });
    Dribblers slow(server.Port(), 5);

    // A login whose body is half sent when the stop comes.
    net::LoginForm form;
    form.device_id = "stopping-device";
    const std::string body = *server.Cipher().Encrypt(net::ToText(form));
    RawConnection late(server.Port());
    ASSERT_TRUE(late.Send(
        "POST /user/guest/login HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body.substr(0, body.size() / 2)));
    std::this_thread::sleep_for(200ms);

    auto stopped = std::async(std::launch::async, [&] { server.Stop(); });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(RawConnection(server.Port()).Connected()) << "new connections are refused";
    ASSERT_TRUE(late.Send(body.substr(body.size() / 2)));
    ASSERT_TRUE(late.WaitAnswer(3s)) << "the request in progress is answered";
    EXPECT_NE(late.Received().find("Connection: close"), std::string::npos);
    net::Login login;
    ASSERT_TRUE(net::ParseText(late.Body(), login)) << late.Body();
    EXPECT_EQ(login.code, 0);

    const bool finished = stopped.wait_for(5s) == std::future_status::ready;
    EXPECT_TRUE(finished) << "the stop waited on the dribbling connections";
    if (finished) {
        EXPECT_EQ(slow.Closed(), 5);
    }
    slow.CloseAll();  // lets a stop that hangs on them end, so that the test does
    stopped.wait();

    // What was answered during the stop is there after it.
    server.Restart();
    TestClient player(server);
    player.SetToken(login.data.token);
    EXPECT_EQ(player.Get<net::UserProfile>(CmdEnum::PROFILE).code, 0);
}

TEST(ServerConnectionsTest, SigtermEndsTheServerWhileConnectionsDribble) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("brassmoor-sigterm-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"server_stop_seconds": 1})";
    {
        ServerProcess process(dir, "127.0.0.1:0");
        const int port = process.WaitForPort();
        ASSERT_GT(port, 0) << "the server did not start";
        Dribblers slow(port, 5);
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(process.EndsWithin(SIGTERM, 8s)) << "still running 8 s after SIGTERM";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace servertest
