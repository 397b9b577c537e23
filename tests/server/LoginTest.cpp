// Logins over HTTP: guests by device, Facebook accounts bound to their sign-in, and a guest's
// town kept when the guest signs in with Facebook.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace servertest
