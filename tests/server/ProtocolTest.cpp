// The request pipeline over real HTTP: every command the client sends has a route, the shared
// cipher's known answer is accepted, and malformed or foreign requests are refused with their own
// codes before any rule runs.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "server/ServerSettings.h"
#include "server/http/Tokens.h"
#include "server/rules/Refusal.h"
#include "server/support/TestServer.h"
#include "support/cipher_vector.h"

namespace servertest {
namespace {

using net::CmdEnum;
using server::ErrorCode;

// Requests go out through two doors: PostJson() encrypts its text first, while PostRaw() sends the
// bytes as they are, so a test can aim at the decryption step or at the checks behind it. Refusals
// normally arrive as HTTP 200 with a code inside the JSON envelope, which this helper extracts,
// and the order of the checks can be read from the codes: body, JSON, field types, user, then
// arguments. Tests use fresh guests, so an unchanged town or balance shows that a refused request
// had no effect.
int32_t CodeOf(const httplib::Result& r) {
    EXPECT_TRUE(r);
    // A failed connection has no response to read. -1 stands for it, so the comparison in the
    // caller fails too instead of crashing.
    if (!r) return -1;
    EXPECT_EQ(r->status, 200);
    net::Data envelope;
    EXPECT_TRUE(net::ParseText(r->body, envelope)) << r->body;
    return envelope.code;
}

class ServerProtocolTest : public ::testing::Test {
  protected:
    TestServer server;
    TestClient player{server};

    void SetUp() override { player.LoginAsGuest("device-a"); }
};

TEST_F(ServerProtocolTest, EveryCommandTheClientSendsHasARoute) {
    // A request without a login reaches the command and is turned away by it (9062), never by
    // a missing route (404).
    TestClient anonymous(server);
    // Driven by the client's own command table, so a command added there without a server route
    // fails here with its name.
    for (const net::CmdInfo& info : net::kCmdTable) {
        // Entries without an HTTP method have nothing to send.
        if (info.method == net::HttpMethod::None) continue;
        const httplib::Result r = info.method == net::HttpMethod::Get
                                      ? anonymous.GetRaw(info.cmd)
                                      : anonymous.PostJson(info.cmd, R"({"user_id":0})");
        ASSERT_TRUE(r) << info.name;
        ASSERT_EQ(r->status, 200) << info.name;
        const int32_t code = CodeOf(r);
        // The two logins need no token, so they get as far as the form and refuse it for its
        // missing fields.
        if (info.cmd == CmdEnum::GUEST_LOGIN || info.cmd == CmdEnum::FB_LOGIN) {
            EXPECT_EQ(code, Code(ErrorCode::BadArgument)) << info.name;
        } else {
            EXPECT_EQ(code, 9062) << info.name;
        }
    }
}

TEST_F(ServerProtocolTest, TheSharedKnownAnswerDecrypts) {
    // The vector's plaintext speaks for user 42: the server must have decrypted and read it to
    // tell that it is not this player's form.
    const httplib::Result r =
        player.PostRaw(CmdEnum::GAME_INIT, std::string(testsupport::kCipherTestBody));
    // If this player happened to be user 42, the form would be their own and WrongUser could not
    // be expected.
    ASSERT_NE(player.UserId(), 42);
    EXPECT_EQ(CodeOf(r), Code(ErrorCode::WrongUser));

    std::string tampered(testsupport::kCipherTestBody);
    // The choice between A and B guarantees a real change. Both are base64 letters, so the body
    // still decodes and it is decryption that must reject it.
    tampered[20] = tampered[20] == 'A' ? 'B' : 'A';
    EXPECT_EQ(CodeOf(player.PostRaw(CmdEnum::GAME_INIT, tampered)), Code(ErrorCode::BadBody));
}

TEST_F(ServerProtocolTest, MalformedBodiesAreRefusedWithTheirOwnCodes) {
    // A good form for this very player; the missing encryption is all that is wrong with it.
    const std::string plainForm = R"({"version_code":3,"user_id":)" +
                                  std::to_string(player.UserId()) + R"(,"time":0,"map_id":1})";
    struct Case {
        const char* what;
        httplib::Result result;
        ErrorCode expected;
    };
    // All requests are sent while this array is being built, one after another; the loop below
    // only compares the stored results.
    Case cases[] = {
        {"plaintext sent unencrypted", player.PostRaw(CmdEnum::GAME_INIT, plainForm),
         ErrorCode::BadBody},
        {"not base64", player.PostRaw(CmdEnum::GAME_INIT, "%%%not base64%%%"), ErrorCode::BadBody},
        {"empty body", player.PostRaw(CmdEnum::GAME_INIT, ""), ErrorCode::BadBody},
        {"not JSON", player.PostJson(CmdEnum::GAME_INIT, "map_id=1"), ErrorCode::NotJson},
        {"a JSON array", player.PostJson(CmdEnum::GAME_INIT, "[1,2]"), ErrorCode::NotJson},
        {"map_id a string",
         player.PostJson(CmdEnum::GAME_INIT,
                         R"({"user_id":)" + std::to_string(player.UserId()) + R"(,"map_id":"1"})"),
         ErrorCode::WrongField},
        {"user_id a float", player.PostJson(CmdEnum::BUY_BUILD, R"({"user_id":1.5,"map_id":1})"),
         ErrorCode::WrongField},
        {"another player's user_id",
         player.PostJson(
             CmdEnum::BUY_BUILD,
             R"({"user_id":)" + std::to_string(player.UserId() + 1) + R"(,"map_id":1})"),
         ErrorCode::WrongUser},
        {"no user_id at all", player.PostJson(CmdEnum::BUY_BUILD, R"({"map_id":1})"),
         ErrorCode::WrongUser},
        {"another town",
         player.PostJson(CmdEnum::GAME_INIT,
                         R"({"user_id":)" + std::to_string(player.UserId()) + R"(,"map_id":2})"),
         ErrorCode::BadArgument},
    };
    for (const Case& c : cases) EXPECT_EQ(CodeOf(c.result), Code(c.expected)) << c.what;

    // None of them changed the town.
    const net::Config town =
        player.Post<net::Config>(CmdEnum::GAME_INIT, net::ContinueBuildBoxForm{{}, 1});
    ASSERT_EQ(town.code, 0);
    // A build_id of zero or less means no building, so no refused purchase has placed one.
    for (const net::BuildInfo& b : town.data.map_info.build_info) EXPECT_LE(b.build_id, 0);
}

TEST_F(ServerProtocolTest, BodiesOverTheLimitAreRefusedWithTheirCodeAndTheLargestFormFits) {
    // Over the limit: the envelope with its code, whether the body is sent along or the client
    // first waits to be told to go on.
    const std::string huge(200 * 1024, 'A');
    EXPECT_EQ(CodeOf(player.PostRaw(CmdEnum::BUY_BUILD, huge)), Code(ErrorCode::TooLarge));
    httplib::Client http("127.0.0.1", server.Port());
    const httplib::Result waited =
        http.Post(std::string(net::CmdPath(CmdEnum::BUY_BUILD)),
                  httplib::Headers{{"Expect", "100-continue"}}, huge, "text/plain");
    EXPECT_EQ(CodeOf(waited), Code(ErrorCode::TooLarge));

    // The largest form the game sends (a Facebook sign-in with every field at its longest)
    // fits, encrypted, in a quarter of the limit.
    net::FBLoginForm form;
    form.device_id = std::string(200, 'd');
    form.facebook_id = std::string(200, 'f');
    form.facebook_user_token = std::string(2048, 't');
    form.nick_name = std::string(64, 'n');
    form.avatar = std::string(1024, 'a');
    const std::optional<std::string> body = server.Cipher().Encrypt(net::ToText(form));
    ASSERT_TRUE(body);
    EXPECT_LT(body->size(), server::ServerSettings{}.maxBodyBytes / 4);
    TestClient signIn(server);
    const net::Login login = signIn.Post<net::Login>(CmdEnum::FB_LOGIN, form);
    EXPECT_EQ(login.code, 0) << login.error;
}

TEST_F(ServerProtocolTest, TokensAreCheckedAndBoundToTheirUser) {
    TestClient other(server);
    other.LoginAsGuest("device-b");
    ASSERT_NE(other.UserId(), player.UserId());

    // Unknown, empty and someone else's tokens.
    TestClient stranger(server);
    // A short token, one of the right length that was never issued, and none at all must get the
    // same code.
    for (const std::string& token : {std::string("00ff"), std::string(64, 'a'), std::string()}) {
        stranger.SetToken(token);
        EXPECT_EQ(stranger.Get<net::UserProfile>(CmdEnum::PROFILE).code, 9062) << token;
    }
    // A valid token with the form of another player: refused, and nothing bought for either.
    TestClient impostor(server);
    impostor.SetToken(player.Token());
    net::BuyBuildForm buy;
    buy.map_id = 1;
    // The form is complete for the other player, so the mismatch with the token is the reason left
    // for refusing it.
    const std::string json = R"({"version_code":3,"user_id":)" + std::to_string(other.UserId()) +
                             R"(,"time":0,"map_id":1,"is_super":0,"is_watch":0})";
    EXPECT_EQ(CodeOf(impostor.PostJson(CmdEnum::BUY_BUILD, json)), Code(ErrorCode::WrongUser));
    // Both guests are new and began alike, so a purchase charged to either would make the balances
    // differ.
    EXPECT_EQ(server.Load(other.UserId()).coins, server.Load(player.UserId()).coins);

    // Tokens expire.
    server.Clock().Advance(31 * 86400);
    EXPECT_EQ(player.Get<net::UserProfile>(CmdEnum::PROFILE).code, 9062);
    // Expiry ends the token and not the guest: the same device can log in again.
    player.LoginAsGuest("device-a");
    EXPECT_EQ(player.Get<net::UserProfile>(CmdEnum::PROFILE).code, 0);
}

TEST_F(ServerProtocolTest, LoginTokensAreRandomAndNeverStored) {
    std::set<std::string> tokens;
    for (int i = 0; i < 5; ++i) {
        player.LoginAsGuest("device-a");
        EXPECT_EQ(player.Token().size(), 64u);
        tokens.insert(player.Token());
    }
    EXPECT_EQ(tokens.size(), 5u);
    // The same device is the same guest.
    const int32_t id = player.UserId();
    player.LoginAsGuest("device-a");
    EXPECT_EQ(player.UserId(), id);

    // The database holds hashes only.
    const std::string stored = server.Database().StoredText();
    EXPECT_NE(stored.find(server::HashToken(player.Token())), std::string::npos)
        << "the stored text should hold the hashes";
    for (const std::string& token : tokens) EXPECT_EQ(stored.find(token), std::string::npos);
}

TEST(ServerProtocolPassThrough, TheNoneCipherTakesPlainJson) {
    TestServer server(TestTuning(), "none");
    TestClient player(server);
    player.LoginAsGuest("plain-device");
    EXPECT_EQ(player.Get<net::UserProfile>(CmdEnum::PROFILE).code, 0);
    // With no decryption step the bad text reaches the JSON parser, so the code is NotJson, where
    // the encrypted server above answers BadBody to a raw body.
    EXPECT_EQ(CodeOf(player.PostRaw(CmdEnum::GAME_INIT, "not json")), Code(ErrorCode::NotJson));
}

}  // namespace
}  // namespace servertest
