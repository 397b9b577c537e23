// Logins over HTTP: guests by device, Facebook accounts bound to their sign-in, and a guest's
// town kept when the guest signs in with Facebook.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/rules/Refusal.h"
#include "server/support/TestServer.h"

namespace servertest {
namespace {

using net::CmdEnum;
using server::ErrorCode;

// Logs in through a given client and returns the raw reply, so tests can compare user ids and
// error codes across sign-ins. The client does not take on the new identity by itself: a test that
// wants to act as the account passes the returned token to SetToken() first. Each test has its own
// server, so accounts and devices made in one are unknown to the others.
net::Login FacebookLogin(TestClient& c, const std::string& id, const std::string& token,
                         const std::string& name = "") {
    net::FBLoginForm f;
    // The device is the same in all calls, so accounts made here are told apart by facebook_id
    // alone.
    f.device_id = "fb-device";
    f.facebook_id = id;
    f.facebook_user_token = token;
    f.nick_name = name;
    return c.Post<net::Login>(CmdEnum::FB_LOGIN, f);
}

TEST(ServerLoginTest, AGuestIsTheirDevice) {
    TestServer server;
    TestClient a(server), b(server);
    a.LoginAsGuest("device-1");
    b.LoginAsGuest("device-2");
    EXPECT_NE(a.UserId(), b.UserId());
    // A fresh client that shares nothing with the first but the device id.
    TestClient again(server);
    again.LoginAsGuest("device-1");
    EXPECT_EQ(again.UserId(), a.UserId());
    EXPECT_NE(again.Token(), a.Token()) << "every login gets its own token";
    EXPECT_EQ(a.Get<net::UserProfile>(CmdEnum::PROFILE).code, 0) << "the older token still works";

    net::LoginForm bad;
    // An overlong device id is refused outright, not shortened as a long nickname is.
    bad.device_id = std::string(500, 'x');
    EXPECT_EQ(a.Post<net::Login>(CmdEnum::GUEST_LOGIN, bad).code,
              static_cast<int32_t>(ErrorCode::BadArgument));
}

TEST(ServerLoginTest, AFacebookAccountOpensOnlyWithTheSignInItWasMadeWith) {
    TestServer server;
    TestClient c(server);
    const net::Login first = FacebookLogin(c, "fb-1", "secret-1", "Ada");
    ASSERT_EQ(first.code, 0) << first.error;
    c.SetToken(first.data.token);
    EXPECT_EQ(c.Get<net::UserProfile>(CmdEnum::PROFILE).data.profile.nick_name, "Ada");

    TestClient other(server);
    EXPECT_EQ(FacebookLogin(other, "fb-1", "secret-1").data.user_id, first.data.user_id);
    // A wrong sign-in token and a missing one get different codes: the first is checked against
    // the account, the second is a malformed form.
    EXPECT_EQ(FacebookLogin(other, "fb-1", "someone-elses").code,
              static_cast<int32_t>(ErrorCode::LoginRefused));
    EXPECT_EQ(FacebookLogin(other, "fb-1", "").code, static_cast<int32_t>(ErrorCode::BadArgument));
    EXPECT_NE(FacebookLogin(other, "fb-2", "secret-2").data.user_id, first.data.user_id);
}

TEST(ServerLoginTest, ALongNameIsCutBetweenCharacters) {
    TestServer server;
    TestClient c(server);
    std::string euros;
    for (int i = 0; i < 22; ++i) euros += "\u20ac";  // 66 bytes, three a character
    const net::Login login = FacebookLogin(c, "fb-long", "secret", euros);
    ASSERT_EQ(login.code, 0) << login.error;
    c.SetToken(login.data.token);
    // 63 bytes are 21 whole characters. A cut at 64 or 65 would leave part of the 22nd and so
    // invalid UTF-8.
    EXPECT_EQ(c.Get<net::UserProfile>(CmdEnum::PROFILE).data.profile.nick_name,
              euros.substr(0, 63));
}

TEST(ServerLoginTest, AGuestWhoSignsInKeepsTheirTown) {
    TestServer server;
    TestClient guest(server);
    guest.LoginAsGuest("guest-device");
    net::BuyBuildForm buy;
    buy.map_id = 1;
    ASSERT_EQ(guest.Code(CmdEnum::BUY_BUILD, buy), 0);

    // Sent by the client that is logged in as the guest. The device ids differ, so the device is
    // not what links the account to the town.
    const net::Login signedIn = FacebookLogin(guest, "fb-guest", "token-g", "Grace");
    ASSERT_EQ(signedIn.code, 0) << signedIn.error;
    // The account takes over the guest's user id instead of getting a new one.
    EXPECT_EQ(signedIn.data.user_id, guest.UserId());
    guest.SetToken(signedIn.data.token);
    const auto town = guest.Post<net::Config>(CmdEnum::GAME_INIT, net::ContinueBuildBoxForm{{}, 1});
    EXPECT_GT(town.data.map_info.build_info[0].build_id, 0) << "the building bought as a guest";
}

TEST(ServerLoginTest, ManyLoginsInOneSecondKeepTheNewestFive) {
    // The clock stands still: every login is made in the same second, and the ones kept are
    // still the ones made last, the one just handed out above all.
    TestServer server;
    for (const int logins : {6, 7, 9}) {
        const std::string device = "quick-device-" + std::to_string(logins);
        std::vector<std::string> tokens;
        TestClient c(server);
        for (int i = 0; i < logins; ++i) {
            c.LoginAsGuest(device);
            tokens.push_back(c.Token());
        }
        for (int i = 0; i < logins; ++i) {
            TestClient use(server);
            use.SetToken(tokens[static_cast<size_t>(i)]);
            const int32_t expected = i >= logins - 5 ? 0 : Code(ErrorCode::TokenExpired);
            EXPECT_EQ(use.Get<net::UserProfile>(CmdEnum::PROFILE).code, expected)
                << "login " << i + 1 << " of " << logins;
        }
    }
}

TEST(ServerLoginTest, ALoginInUseLivesOnAndAnUnusedOneExpires) {
    TestServer server([](server::ServerSettings& s) { s.tokenDays = 30; });
    TestClient active(server), idle(server);
    active.LoginAsGuest("active-device");
    idle.LoginAsGuest("idle-device");
    // Played every twenty days for a hundred days: never sent back to log in.
    for (int i = 0; i < 5; ++i) {
        server.Clock().Advance(20 * 86400);
        ASSERT_EQ(active.Code(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{{}, 1}), 0)
            << "day " << (i + 1) * 20;
    }
    EXPECT_EQ(idle.Get<net::UserProfile>(CmdEnum::PROFILE).code, Code(ErrorCode::TokenExpired));
    // Left alone for longer than the term, the active one expires too.
    server.Clock().Advance(30 * 86400 + 1);
    EXPECT_EQ(active.Get<net::UserProfile>(CmdEnum::PROFILE).code, Code(ErrorCode::TokenExpired));
}

TEST(ServerLoginTest, ADeviceThatSignedInOpensOnlyAGuestTownOfItsOwn) {
    for (const bool guestFirst : {false, true}) {
        SCOPED_TRACE(guestFirst ? "a guest who signed in" : "a first sign-in on the device");
        TestServer server;
        TestClient player(server);
        if (guestFirst) player.LoginAsGuest("fb-device");
        const net::Login fb = FacebookLogin(player, "fb-owner", "owner-secret", "Owner");
        ASSERT_EQ(fb.code, 0) << fb.error;

        // The device id alone (no Facebook token) as a guest login.
        TestClient thief(server);
        thief.LoginAsGuest("fb-device");
        EXPECT_NE(thief.UserId(), fb.data.user_id);
        EXPECT_NE(thief.Get<net::UserProfile>(CmdEnum::PROFILE).data.profile.nick_name, "Owner");
        TestClient again(server);
        again.LoginAsGuest("fb-device");
        EXPECT_EQ(again.UserId(), thief.UserId()) << "the device's guest town stays its own";

        TestClient owner(server);
        EXPECT_EQ(FacebookLogin(owner, "fb-owner", "owner-secret").data.user_id, fb.data.user_id);
    }
}

TEST(ServerLoginTest, NewTownsFromOneAddressAreLimitedAMinute) {
    TestServer server([](server::ServerSettings& s) { s.newTownsPerMinute = 3; });
    server.Clock().Set(1'700'000'080);  // 20 s before a minute turns
    std::vector<int32_t> codes;
    for (int i = 0; i < 4; ++i) {
        TestClient c(server);
        net::LoginForm form;
        form.device_id = "flood-" + std::to_string(i);
        codes.push_back(c.Post<net::Login>(CmdEnum::GUEST_LOGIN, form).code);
    }
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 0, 0, Code(ErrorCode::TooManyNewTowns)}));
    TestClient fb(server);
    EXPECT_EQ(FacebookLogin(fb, "fb-flood", "s").code, Code(ErrorCode::TooManyNewTowns));

    TestClient known(server);
    known.LoginAsGuest("flood-0");  // a town that exists opens at any rate
    server.Clock().Advance(20);
    TestClient later(server);
    later.LoginAsGuest("flood-3");
    EXPECT_NE(later.UserId(), 0) << "a new minute, new towns";
}

// A guest sign-up as a load balancer passes it on, with the X-Forwarded-For it wrote.
int32_t SignUpThrough(TestServer& server, const std::string& device, const std::string& forwarded) {
    net::LoginForm form;
    form.device_id = device;
    httplib::Client http("127.0.0.1", server.Port());
    const auto r = http.Post(std::string(net::CmdPath(CmdEnum::GUEST_LOGIN)),
                             httplib::Headers{{"X-Forwarded-For", forwarded}},
                             *server.Cipher().Encrypt(net::ToText(form)), "text/plain");
    net::Login login;
    EXPECT_TRUE(r && net::ParseText(r->body, login));
    return login.code;
}

TEST(ServerLoginTest, BehindATrustedBalancerNewTownsAreCountedByThePlayersOwnAddress) {
    const int32_t refused = Code(ErrorCode::TooManyNewTowns);
    struct Case {
        bool trusted;
        std::vector<std::pair<std::string, int32_t>> signUps;  // X-Forwarded-For, code
    };
    const Case cases[] = {
        // Two players behind the balancer each open a town; the header's earlier entries are
        // the client's own words and do not make another address.
        {true, {{"203.0.113.7", 0}, {"203.0.113.8", 0}, {"198.51.100.1, 203.0.113.7", refused}}},
        // A header that names no address counts as the balancer itself.
        {true, {{"somewhere", 0}, {"", refused}}},
        // From a peer that is not a trusted balancer the header is ignored.
        {false, {{"203.0.113.9", 0}, {"203.0.113.10", refused}}},
    };
    for (const Case& c : cases) {
        TestServer server([&](server::ServerSettings& s) {
            s.newTownsPerMinute = 1;
            if (c.trusted) s.trustedProxies = {"127.0.0.1"};
        });
        int n = 0;
        for (const auto& [forwarded, code] : c.signUps) {
            EXPECT_EQ(SignUpThrough(server, "device-" + std::to_string(n++), forwarded), code)
                << "X-Forwarded-For: " << forwarded << (c.trusted ? " (trusted)" : "");
        }
    }
}

}  // namespace
}  // namespace servertest
