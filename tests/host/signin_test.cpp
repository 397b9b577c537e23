// The desktop's stand-in sign-in provider: its owner-only account file, the dialog a player (or
// the automation driver) signs in with, and the answers it gives the game.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/storage/CredentialStore.h"
#include "host/share/ShareSheet.h"
#include "host/signin/StandInSignIn.h"
#include "support/HostFixture.h"

namespace host::test {
namespace {

using nlohmann::json;

// Creates an account, lets that store go out of scope, and opens the same folder again. The token
// must come back unchanged, as it is what identifies the account to the game across runs.
TEST(SignInAccountsTest, AccountsAreKeptOwnerOnlyWithTheSameTokenAcrossRuns) {
    const std::string dir = testing::TempDir() + "signin_accounts_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::optional<SignInAccount> made;
    {
        SignInAccounts accounts(dir);
        EXPECT_TRUE(accounts.All().empty());
        made = accounts.Create("  Ada\tLovelace  ");
        ASSERT_TRUE(made);
        EXPECT_TRUE(accounts.Saved());
    }
    EXPECT_EQ(made->name, "AdaLovelace");  // trimmed, the tab dropped
    EXPECT_EQ(made->id.size(), 16u);
    EXPECT_NE(made->id.front(), '0');
    EXPECT_EQ(made->token.size(), 64u);

    const std::string file = dir + "/" + std::string(SignInAccounts::kFile);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only the owner may read or write the file, since it holds tokens.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    SignInAccounts again(dir);
    ASSERT_EQ(again.All().size(), 1u);
    const SignInAccount* found = again.Find(made->id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->token, made->token);
    EXPECT_EQ(found->name, made->name);
    // A second account never takes the first one's id or token.
    std::optional<SignInAccount> other = again.Create("");
    ASSERT_TRUE(other);
    // An empty name is not refused but replaced by a stock one.
    EXPECT_EQ(other->name, "Player");
    EXPECT_NE(other->id, made->id);
    EXPECT_NE(other->token, made->token);
}

// Of five entries one survives. The others fail on an id that is not made of digits, an empty
// token, an id already taken, and a value that is no object. For the repeated id the first entry
// wins, so "Kept" stays and "Twice" goes.
TEST(SignInAccountsTest, EntriesWithoutAnIdOrTokenAreDroppedAndTheRestKept) {
    const std::string dir = testing::TempDir() + "signin_bad_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        engine::CredentialStore store(dir + "/" + std::string(SignInAccounts::kFile));
        // The list is stored as JSON text inside a string value, hence the dump. Each inner list
        // of key and value pairs becomes a JSON object.
        store.SetString("accounts",
                        json::array({{{"id", "123"}, {"name", "Kept"}, {"token", "t1"}},
                                     {{"id", "abc"}, {"name", "Letters"}, {"token", "t2"}},
                                     {{"id", "456"}, {"name", "No token"}, {"token", ""}},
                                     {{"id", "123"}, {"name", "Twice"}, {"token", "t3"}},
                                     "not an account"})
                            .dump());
        // Stops if the prepared file could not be written, as an empty store would make the rest
        // meaningless.
        ASSERT_TRUE(store.Save());
    }
    SignInAccounts accounts(dir);
    ASSERT_EQ(accounts.All().size(), 1u);
    EXPECT_EQ(accounts.All()[0].name, "Kept");

    engine::CredentialStore(dir + "/" + std::string(SignInAccounts::kFile))
        .SetString("accounts", "{ not json");
    EXPECT_TRUE(SignInAccounts(dir).All().empty());
}

TEST(SignInAccountsTest, ALongNameIsCutWithoutSplittingACharacter) {
    SignInAccounts accounts("");
    // The limit counts bytes. The name is one byte short of it and is followed by two-byte
    // characters, so a plain cut would keep the first byte of "é" alone. The cut has to step back
    // and leave the name one byte under the limit.
    std::string name(SignInAccounts::kMaxNameLength - 1, 'a');
    name += "\xC3\xA9\xC3\xA9";  // "éé": the cut falls inside the first one
    std::optional<SignInAccount> made = accounts.Create(name);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, std::string(SignInAccounts::kMaxNameLength - 1, 'a'));
}

// Drives the sign-in dialog by tapping its nodes, and collects what the provider reports through
// its callbacks.
class StandInSignInTest : public HostFixture {
  protected:
    void SetUp() override {
        HostFixture::SetUp();
        // "Ada" is the name the dialog offers for a new account. The account file lies in the
        // test's own folder, so each test starts without accounts.
        signIn_ = std::make_unique<StandInSignIn>(dir_.string(), "Ada", sheet_);
        signIn_->Initialize([this] { ++initialized_; },
                            [this](bool shown) { hides_.push_back(shown); });
    }
    void SignIn() {
        // The answer comes later, once a button is tapped, so it goes into a member and not a
        // local variable.
        signIn_->LogInWithReadPermissions(
            {"public_profile", "email"},
            [this](std::string_view raw) { results_.emplace_back(raw); });
        // The dialog needs frames to run before its nodes can be looked up or tapped.
        Frames();
    }
    std::string Profile() {
        // The marker tells a callback that never ran from one that ran with an empty text. The
        // request has to answer before it returns, because out is read right after.
        std::string out = "<none>";
        signIn_->GraphRequest("me?fields=name,picture,email", "GET",
                              [&](std::string_view raw) { out = raw; });
        return out;
    }

    // Declared before signIn_, so it is built earlier and still exists while signIn_ is destroyed.
    ShareSheet sheet_;
    std::unique_ptr<StandInSignIn> signIn_;
    int initialized_ = 0;
    std::vector<bool> hides_;
    std::vector<std::string> results_;
};

TEST_F(StandInSignInTest, ANewAccountAndThenTheSameOneAgainAnswerItsIdAndOneToken) {
    EXPECT_EQ(initialized_, 1);
    SignIn();
    ASSERT_TRUE(Shown("SignInOverlay/card/emptyText"));
    EXPECT_EQ(TextAt("SignInOverlay/card/nameText"), "New account: Ada");
    ASSERT_TRUE(Tap("SignInOverlay/card/createBtn"));
    EXPECT_FALSE(Shown("SignInOverlay"));
    ASSERT_EQ(results_.size(), 1u);
    const json first = json::parse(results_[0]);
    EXPECT_TRUE(signIn_->IsLoggedIn());
    // The callback gets false when the dialog covers the game and true when the game is visible
    // again, so one sign-in gives this pair.
    EXPECT_EQ(hides_, (std::vector<bool>{false, true}));
    // The comparison is exact: picture and email were asked for, but an account without them
    // leaves the keys out.
    EXPECT_EQ(json::parse(Profile()), (json{{"id", first["user_id"]}, {"name", "Ada"}}));

    SignIn();
    // The account made before is now offered in the list, and picking it must not create a second
    // one.
    EXPECT_EQ(TextAt("SignInOverlay/card/accounts/account0/label"), "Ada");
    EXPECT_FALSE(Shown("SignInOverlay/card/accounts/account1"));
    ASSERT_TRUE(Tap("SignInOverlay/card/accounts/account0"));
    ASSERT_EQ(results_.size(), 2u);
    // The whole answer is compared, so the id and token must both be the same as the first time.
    EXPECT_EQ(json::parse(results_[1]), first);
}

// Cancels while an account is already signed in, which is the case that matters: the player ends
// up signed out and does not silently remain on the old account.
TEST_F(StandInSignInTest, ACancelAnswersNoResultAndSignsOut) {
    SignIn();
    ASSERT_TRUE(Tap("SignInOverlay/card/createBtn"));
    SignIn();
    ASSERT_TRUE(Tap("SignInOverlay/card/cancelBtn"));
    ASSERT_EQ(results_.size(), 2u);
    // A cancel still calls back, with an empty text, so the game is not left waiting.
    EXPECT_EQ(results_[1], "");
    EXPECT_FALSE(signIn_->IsLoggedIn());
    EXPECT_EQ(Profile(), "");  // nobody to ask about
    EXPECT_EQ(signIn_->Accounts().All().size(), 1u) << "the account itself stays";
}

TEST_F(StandInSignInTest, AnAccountWithAPictureAnswersItsAddress) {
    // The dialog has no step for a picture, so the account is made directly and is then the first
    // in the list.
    std::optional<SignInAccount> made =
        signIn_->Accounts().Create("Bea", "https://pictures.example/bea.png");
    ASSERT_TRUE(made);
    SignIn();
    ASSERT_TRUE(Tap("SignInOverlay/card/accounts/account0"));
    // The address sits two levels down, under picture and data.
    EXPECT_EQ(json::parse(Profile())["picture"]["data"]["url"], "https://pictures.example/bea.png");
}

TEST_F(StandInSignInTest, ALinkShareGoesThroughTheShareSheetOnTheFacebookChannel) {
    // Both shares report into this one list, so it also shows that each answers exactly once and
    // in order.
    std::vector<bool> outcomes;
    signIn_->ShareLink("https://brassmoor.example/play", "Brassmoor", "", "",
                       [&](bool shared) { outcomes.push_back(shared); });
    Frames();
    EXPECT_EQ(TextAt("ShareSheetOverlay/card/channelText"), "Facebook");
    ASSERT_TRUE(Tap("ShareSheetOverlay/card/shareBtn"));
    // The second share starts after the first sheet was answered, and cancelling it reports false
    // instead of staying silent.
    signIn_->ShareLink("https://brassmoor.example/play", "Brassmoor", "", "",
                       [&](bool shared) { outcomes.push_back(shared); });
    Frames();
    ASSERT_TRUE(Tap("ShareSheetOverlay/card/cancelBtn"));
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace host::test
