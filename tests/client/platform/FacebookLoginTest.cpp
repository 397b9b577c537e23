// The Facebook sign-in: from the login screen and from the menu through the desktop's stand-in
// provider, a cancelled sign-in, the answers a provider may give that link nothing, and the
// token kept out of the log and the analytics.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/dialogs/PopMessageUtil.h"
#include "client/platform/FBLoingManager.h"
#include "engine/app/App.h"
#include "engine/time/GameClock.h"
#include "host/share/ShareSheet.h"
#include "host/signin/StandInSignIn.h"
#include "tests/client/profile/MenuFixture.h"
#include "tests/engine/support/LogCapture.h"
#include "tests/support/ScriptedSocialLogin.h"

namespace client::test {
namespace {

constexpr const char* kFbLogin = "/user/facebook/login";

class FacebookLoginTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The accounts are kept under the test's own directory, so each test begins without any. A
        // newly created account is named "Ada".
        signIn_ = std::make_unique<host::StandInSignIn>((dir_ / "signin").string(), "Ada", sheet_);
        // The manager gets a plain pointer and the fixture keeps ownership. It must be set before
        // InitFB, which starts the provider.
        FBLoingManager::Instance().SetSdk(signIn_.get());
        FBLoingManager::Instance().InitFB();
    }
    void TearDown() override {
        // The manager outlives the test, so it has to let go of the provider before the provider
        // is destroyed on the next line.
        FBLoingManager::Instance().SetSdk(nullptr);
        signIn_.reset();
        MenuFixture::TearDown();
    }

    // The path is relative to the card of the dialog. A node that is missing and one that is
    // hidden both give null, so null means that the player cannot see it.
    engine::Node* Dialog(std::string_view path) {
        engine::Node* n =
            engine::App::Current()->Root().Find("SignInOverlay/card/" + std::string(path));
        return n != nullptr && n->ActiveInHierarchy() ? n : nullptr;
    }
    // The first frame lets the dialog appear after the request for it, and the second lets the
    // click take effect. The assertion leaves only this helper, so a missing button is reported
    // but the calling test goes on.
    void Choose(std::string_view button) {
        Frame();
        engine::Node* n = Dialog(button);
        ASSERT_NE(n, nullptr) << button;
        n->GetComponent<engine::Button>()->Click();
        Frame();
    }
    bool Toast(std::string_view text) {
        return PopMessageUtil::Instance().FloatingToast(text) != nullptr;
    }
    // Call this before Enter. The token stored here is the one the menu's login request later
    // carries as its authorization.
    void StoreGuest() {
        Prefs().SetUserId(5);
        Prefs().SetToken("guest-token-5");
    }
    // Answers FB_LOGIN with the login of user `id`.
    void AnswerLogin(int id) {
        // The server's token is built from the id and differs from the provider's token, so a test
        // can tell when the two are mixed up.
        Reply(kFbLogin, {{"user_id", id}, {"token", "server-token-" + std::to_string(id)}});
    }
    // Valid only once an account exists, that is after createBtn has been chosen, because front()
    // needs a list that is not empty.
    const host::SignInAccount& Account() { return signIn_->Accounts().All().front(); }

    // Declared before signIn_, which receives it in SetUp. Members are destroyed in reverse order,
    // so the sheet is still there when the provider goes.
    host::ShareSheet sheet_;
    std::unique_ptr<host::StandInSignIn> signIn_;
};

TEST_F(FacebookLoginTest,
       FromTheLoginScreenASignInSendsTheAccountAndEntersAndAgainWithTheSameToken) {
    Modules().Show(ModuleType::LoginPanel);
    Press(ModuleType::LoginPanel, "login/fbLoginBtn");
    EXPECT_EQ(engine::App::Current()->Clock().TimeScale(), 0.0f) << "the dialog covers the game";
    // Both answers are prepared before the choice, since the click sets off the login and the
    // profile request follows from its answer.
    AnswerLogin(77);
    Reply("/user/profile", Profile(DefaultMap()));
    Choose("createBtn");
    // Closing the dialog must give the game its time back. A scale left at 0 would freeze
    // everything that runs on the game clock.
    EXPECT_EQ(engine::App::Current()->Clock().TimeScale(), 1.0f);
    ASSERT_TRUE(RunUntilIdle());

    // Kept as a copy, because the second sign-in below is compared with this first form.
    const nlohmann::json form = LastForm(kFbLogin);
    EXPECT_EQ(form["facebook_id"], Account().id);
    EXPECT_EQ(form["facebook_user_token"], Account().token);
    EXPECT_EQ(form["nick_name"], "Ada");
    EXPECT_EQ(form["device_id"], "device-0042");
    EXPECT_EQ(Prefs().UserId(), 77);
    // Two tokens are stored side by side: the server's for later requests, and the provider's
    // under FBUserToken.
    EXPECT_EQ(Prefs().Token(), "server-token-77");
    EXPECT_EQ(Prefs().FBId(), Account().id);
    EXPECT_EQ(Prefs().FBUserToken(), Account().token);
    EXPECT_EQ(Sent("/user/profile"), 1u) << "the login panel loads the profile";
    // A report is written as group, event and result, and the click has no result, so it ends in a
    // slash. The reports are searched and not compared as a list because others may stand between
    // them.
    const std::vector<std::string> reports = Reports();
    EXPECT_NE(std::find(reports.begin(), reports.end(), "Login/tm_facebook_login_click/"),
              reports.end());
    EXPECT_NE(std::find(reports.begin(), reports.end(), "Login/tm_facebook_login_result/success"),
              reports.end());

    // A new installation signs in with the same account: the same id and token go to the server.
    Prefs().SetUserId(0);
    Prefs().SetToken("");
    Prefs().SetFBId("");
    Prefs().SetFBUserToken("");
    // Calls the manager directly, without the login panel, to show that the sign-in does not
    // depend on the screen that starts it.
    FBLoingManager::Instance().ReqFbLogin();
    AnswerLogin(77);
    Reply("/user/profile", Profile(DefaultMap()));
    // Picks the account made above. Choosing createBtn again would make a new one, and the
    // comparison of tokens would prove nothing.
    Choose("accounts/account0");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kFbLogin), 2u);
    EXPECT_EQ(LastForm(kFbLogin)["facebook_user_token"], form["facebook_user_token"]);
    EXPECT_EQ(Prefs().UserId(), 77);
}

TEST_F(FacebookLoginTest, ACancelledSignInSaysLoginFailedAndLeavesTheGuestSession) {
    StoreGuest();
    Enter();
    const std::vector<int32_t> town = Builds();
    Modules().Show(ModuleType::PlayerInfoPanel);
    Advance(0.5);
    // Clears the calls made while entering, so that the exact list of reports below begins with
    // the press of the button.
    host_.calls.clear();
    Press(ModuleType::PlayerInfoPanel, "baseUI/fbLoginBtn");
    Choose("cancelBtn");
    // A cancelled sign-in sends nothing, so there is no request to wait for and a short run is
    // enough to bring the failure through.
    RunFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(Toast("Login Failed."));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Me/tm_login_click/",
                                                   "Login/tm_facebook_login_result/failed"}));
    EXPECT_EQ(Sent(kFbLogin), 0u);
    EXPECT_EQ(Prefs().UserId(), 5);
    EXPECT_EQ(Prefs().Token(), "guest-token-5");
    EXPECT_EQ(Prefs().FBId(), "");
    EXPECT_EQ(Prefs().FBUserToken(), "");
    // The guest's buildings are compared with the copy taken before the sign-in, so a reload or a
    // cleared town would show.
    EXPECT_EQ(Builds(), town);
    EXPECT_FALSE(FBLoingManager::Instance().IsLoggingIn()) << "a new sign-in may start";
}

TEST_F(FacebookLoginTest, LinkingFromTheMenuKeepsTheTownAndShowsTheProvidersName) {
    StoreGuest();
    Enter();
    const std::vector<int32_t> town = Builds();
    Modules().Show(ModuleType::PlayerInfoPanel);
    Advance(0.5);
    Press(ModuleType::PlayerInfoPanel, "baseUI/fbLoginBtn");
    // The id is the guest's own 5. An answer with the same id keeps the loaded town, while a
    // different id makes the client load the other one.
    AnswerLogin(5);  // the server bound the account to the guest's town
    Choose("createBtn");
    ASSERT_TRUE(RunUntilIdle());
    const auto sent = stub_->Requests();
    ASSERT_FALSE(sent.empty());
    // The login has to be the last request of all. A profile or init request after it would mean
    // that the town was loaded again.
    EXPECT_EQ(sent.back().path, kFbLogin);
    EXPECT_EQ(sent.back().Header("Authorization"), "guest-token-5")
        << "the server knows whose town";
    EXPECT_EQ(Sent("/user/profile"), 1u) << "only the profile of Enter";
    EXPECT_EQ(Sent("/game/init"), 0u);
    EXPECT_EQ(Builds(), town);
    EXPECT_EQ(Prefs().UserId(), 5);
    EXPECT_EQ(TextOf(ModuleType::PlayerInfoPanel, "baseUI/nameText"), "Ada");
}

TEST_F(FacebookLoginTest, OnceSignedInWithoutAPictureTheMenuOffersTheSignInNoMore) {
    StoreGuest();
    Enter();
    // Opens and closes the panel on each call, so the button is judged as a player would find it
    // on a new visit and not from an earlier state.
    const auto menuOffersSignIn = [&] {
        Modules().Show(ModuleType::PlayerInfoPanel);
        Advance(0.5);
        const bool offered = Active(ModuleType::PlayerInfoPanel, "baseUI/fbLoginBtn");
        Modules().Hide(ModuleType::PlayerInfoPanel);
        Advance(0.5);
        return offered;
    };
    ASSERT_TRUE(menuOffersSignIn()) << "a guest is offered the sign-in";

    // The server refuses the link: still a guest, still offered.
    FBLoingManager::Instance().ReqFbLogin();
    // The refusal comes from the server after the provider has accepted. The provider's success
    // alone must not count as being signed in.
    stub_->Queue(kFbLogin, testsupport::StubAnswer::Json(
                               R"({"code":1,"error":"That account cannot be linked now."})"));
    Choose("createBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(menuOffersSignIn());

    // The stand-in's accounts carry no picture: the avatar stays empty once signed in.
    FBLoingManager::Instance().ReqFbLogin();
    AnswerLogin(5);
    // The refused attempt has already created an account at the provider, which is why there is
    // one to pick here.
    Choose("accounts/account0");
    ASSERT_TRUE(RunUntilIdle());
    // Makes sure of the condition the test is about: with an empty avatar, the menu cannot be
    // using the picture to decide whether to offer the sign-in.
    ASSERT_TRUE(HttpManager::Instance().UserData()->profile.avatar.empty());
    EXPECT_FALSE(menuOffersSignIn());
    EXPECT_TRUE(Prefs().IsFBSignedIn()) << "kept for the next run";
}

TEST_F(FacebookLoginTest, AnAccountAlreadyBoundToAnotherTownLoadsThatTown) {
    StoreGuest();
    Enter();
    FBLoingManager::Instance().ReqFbLogin();
    // User 9 is not the stored guest 5, so the client must leave the guest's town and fetch the
    // one that belongs to 9.
    AnswerLogin(9);
    Reply("/user/profile", Profile(Map({1003, 1003, 0, 0}, 1003)));
    Reply("/game/init", {{"map_info", Map({1003, 1003, 0, 0}, 1003)}});
    Choose("createBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Prefs().UserId(), 9);
    // One request from Enter and one for the new user. The same sign-in with an unchanged id stays
    // at one.
    EXPECT_EQ(Sent("/user/profile"), 2u);
    EXPECT_EQ(Sent("/game/init"), 1u);
    // The first plot holds 1003 only in the map sent for user 9, so the town on screen was
    // replaced along with the stored id.
    EXPECT_EQ(BuildAt(0), 1003);
}

TEST_F(FacebookLoginTest, TheTokenNeverReachesTheLogOrTheAnalytics) {
    // Logging is switched on first, since a silent log would let this test pass without showing
    // anything.
    GamesManager::Instance().SetIsOpenLog(true);
    engine::test::LogCapture log;
    Modules().Show(ModuleType::LoginPanel);
    Press(ModuleType::LoginPanel, "login/fbLoginBtn");
    AnswerLogin(77);
    Reply("/user/profile", Profile(DefaultMap()));
    Choose("createBtn");
    ASSERT_TRUE(RunUntilIdle());
    // Confirms that the token was really used in a request. Otherwise its absence below would be
    // no evidence.
    ASSERT_EQ(Sent(kFbLogin), 1u);
    const std::string token = Account().token;
    // With no captured lines the loop below would check nothing and still pass.
    ASSERT_FALSE(log.lines().empty());
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    for (const TestHost::CallRecord& c : host_.calls) {
        if (c.method == "encryption") continue;  // the request body, sealed by the host
        for (const std::string& arg : c.args)
            EXPECT_EQ(arg.find(token), std::string::npos) << c.method;
    }
}

TEST_F(FacebookLoginTest,
       TheSharePanelSharesEachChannelAndOnlyAFacebookShareThatWentThroughCallsBack) {
    Enter();
    auto sheetButton = [](std::string_view path) {
        engine::Node* n =
            engine::App::Current()->Root().Find("ShareSheetOverlay/card/" + std::string(path));
        return n != nullptr && n->ActiveInHierarchy() ? n->GetComponent<engine::Button>() : nullptr;
    };
    // Facebook goes through the sign-in SDK's link share: the stand-in's share sheet.
    std::vector<bool> answers;
    // The callback records its argument, so the test can tell a call with false from no call at
    // all. A cancelled share has to give no call.
    HostCallUtil::Instance().Share(ShareChannel::Facebook, [&](bool ok) { answers.push_back(ok); });
    Frame();
    ASSERT_NE(sheetButton("cancelBtn"), nullptr);
    sheetButton("cancelBtn")->Click();
    EXPECT_TRUE(Toast("Sharing failed."));
    EXPECT_TRUE(answers.empty()) << "a share that did not go through calls nothing back";
    // Lets the failure toast go before the next share puts up its own.
    Advance(2);
    HostCallUtil::Instance().Share(ShareChannel::Facebook, [&](bool ok) { answers.push_back(ok); });
    Frame();
    ASSERT_NE(sheetButton("shareBtn"), nullptr);
    sheetButton("shareBtn")->Click();
    EXPECT_TRUE(Toast("Sharing succeeded."));
    EXPECT_EQ(answers, std::vector<bool>{true});

    // The panel: each button shares on its channel, then the sheet slides away.
    struct Case {
        const char* button;
        const char* channel;  // the host's "share" channel number; "" for Facebook
    };
    // The three host channels carry a number that must reach the host call. Facebook has none,
    // because it is shared through the sign-in provider.
    for (const Case c : {Case{"msgBtn", "4"}, Case{"whatsAppBtn", "3"}, Case{"twitterBtn", "2"},
                         Case{"fbBtn", ""}}) {
        SCOPED_TRACE(c.button);
        Modules().Show(ModuleType::SharePanel);
        Advance(0.5);
        EXPECT_TRUE(Active(ModuleType::SharePanel, "mask"));
        // Showing the panel may reach the host too, so the calls are cleared just before the
        // press.
        host_.calls.clear();
        Press(ModuleType::SharePanel, "baseUI/btns/" + std::string(c.button));
        size_t shares = 0;
        for (const auto& call : host_.calls)
            if (call.method == "share") {
                ++shares;
                EXPECT_EQ(call.args, (host::NativeHost::Args{settings_.storeLink, "Brassmoor",
                                                             "Play Brassmoor", c.channel}));
            }
        // Counting the calls as well as checking their arguments catches a button that shares
        // twice, and a Facebook share that also goes through the host.
        EXPECT_EQ(shares, c.channel[0] == '\0' ? 0u : 1u);
        // The mask goes at once, while the panel itself needs the half second that follows to
        // slide away.
        EXPECT_FALSE(Active(ModuleType::SharePanel, "mask"));
        Advance(0.5);
        EXPECT_FALSE(Shown(ModuleType::SharePanel));
        if (sheetButton("cancelBtn") != nullptr) sheetButton("cancelBtn")->Click();
        Advance(2);
    }
}

// A scripted provider for the answers the stand-in never gives.
class FacebookAnswersTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        FBLoingManager::Instance().SetSdk(&sdk_);
        // Old values are stored so that the tests can see an unfinished sign-in leave them alone.
        // With empty ones, clearing and keeping would look the same.
        Prefs().SetFBId("old-id");
        Prefs().SetFBUserToken("old-token");
    }
    void TearDown() override {
        FBLoingManager::Instance().SetSdk(nullptr);
        MenuFixture::TearDown();
    }
    testsupport::ScriptedSocialLogin sdk_;
};

TEST_F(FacebookAnswersTest, AnSdkThatDoesNotStartSaysSoOnce) {
    // Must be set before InitFB, which is where the manager learns whether the provider started.
    sdk_.initialized = false;
    FBLoingManager::Instance().InitFB();
    EXPECT_TRUE(PopMessageUtil::Instance().FloatingToast(
                    "Failed to Initialize the Facebook SDK.") != nullptr);
}

TEST_F(FacebookAnswersTest, ASignInResultThatIsNotWholeLinksNothing) {
    struct Case {
        const char* result;
        bool loggedIn;
        const char* toast;  // nullptr: none
    };
    // A result is whole only with a user id and a token that are both present and not empty. The
    // provider's own error text is shown when there is one, and "Login Failed." otherwise. The
    // last row is whole but not logged in, which counts as a cancel and stays silent.
    const Case cases[] = {
        {"", true, "Login Failed."},
        {"not json", true, "Login Failed."},
        {R"({"error":"The provider is down."})", true, "The provider is down."},
        {R"({"access_token":"t"})", true, "Login Failed."},
        {R"({"user_id":"","access_token":"t"})", true, "Login Failed."},
        {R"({"user_id":"123"})", true, "Login Failed."},
        {R"({"user_id":"123","access_token":""})", true, "Login Failed."},
        {R"({"user_id":"123","access_token":"t"})", false, nullptr},  // cancelled, no error
    };
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        sdk_.loginResult = c.result;
        sdk_.loggedIn = c.loggedIn;
        host_.calls.clear();
        FBLoingManager::Instance().ReqFbLogin();
        RunFor(std::chrono::milliseconds(20));
        if (c.toast != nullptr) {
            EXPECT_TRUE(PopMessageUtil::Instance().FloatingToast(c.toast) != nullptr);
            EXPECT_EQ(Reports(), std::vector<std::string>{"Login/tm_facebook_login_result/failed"});
        } else {
            // A silent cancel also leaves no report, unlike the failures above, which each report
            // exactly one.
            EXPECT_TRUE(Reports().empty());
        }
        EXPECT_EQ(Sent(kFbLogin), 0u);
        // The result is checked before the profile is asked for, so a broken one does not even
        // lead to a question to the provider.
        EXPECT_TRUE(sdk_.graphPaths.empty());
        EXPECT_EQ(Prefs().FBId(), "old-id");
        EXPECT_EQ(Prefs().FBUserToken(), "old-token");
        // Each failure has to end the attempt, or the next row could not start its own.
        EXPECT_FALSE(FBLoingManager::Instance().IsLoggingIn());
        Advance(2);  // the toast goes
    }
}

TEST_F(FacebookAnswersTest, TheProfileGivesTheNameAndOnlyAWebPictureBecomesTheAvatar) {
    struct Case {
        const char* answer;
        const char* avatar;  // the profile's avatar after
        size_t redraws;      // UPDATE_HEAD_ICON
        const char* name;
    };
    // Only the last row has a picture at an https address in the expected place. Addresses with
    // ftp or file, and a picture given as plain text, leave the avatar empty. A missing name, or
    // no answer at all, keeps "Mayor".
    const Case cases[] = {
        {R"({"name":"Bea"})", "", 0, "Bea"},
        {R"({"name":"Bea","picture":{"data":{"url":"ftp://pictures.example/b.png"}}})", "", 0,
         "Bea"},
        {R"({"picture":{"data":{"url":"file:///etc/passwd"}}})", "", 0, "Mayor"},
        {R"({"picture":"https://pictures.example/b.png"})", "", 0, "Mayor"},
        {"", "", 0, "Mayor"},
        {R"({"name":"Bea","picture":{"data":{"url":"https://pictures.example/b.png"}}})",
         "https://pictures.example/b.png", 1, "Bea"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        nlohmann::json profile = Profile(DefaultMap());
        profile["profile"]["nick_name"] = "Mayor";
        // Loads the profile anew for each row, which brings back the name "Mayor" and removes the
        // name taken from the previous row.
        LoadProfile(profile);
        Prefs().SetFBPicture("");
        // The user id is a number here and a string in the other test. Both forms are accepted,
        // and the server receives the text "123456".
        sdk_.loginResult = R"({"user_id":123456,"access_token":"token-1"})";
        sdk_.graphAnswer = c.answer;
        // Started after the profile is loaded, so that only redraws caused by the sign-in are
        // counted.
        EventLog log(Http(), {EventType::UPDATE_HEAD_ICON});
        // Requests add up over the rows, so each row is measured against the count before it.
        const size_t before = Sent(kFbLogin);
        Reply(kFbLogin, {{"user_id", 5}, {"token", "t"}});
        FBLoingManager::Instance().ReqFbLogin();
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(sdk_.graphPaths.back(), "me?fields=name,picture,email");
        EXPECT_EQ(Sent(kFbLogin), before + 1) << "the sign-in goes to the server either way";
        EXPECT_EQ(LastForm(kFbLogin)["facebook_id"], "123456");
        EXPECT_EQ(LastForm(kFbLogin)["avatar"], c.avatar);
        EXPECT_EQ(Http().UserData()->profile.avatar, c.avatar);
        EXPECT_EQ(Http().UserData()->profile.nick_name, c.name);
        // The icon is redrawn once when an avatar was taken and not at all when it stayed empty.
        EXPECT_EQ(log.Count(EventType::UPDATE_HEAD_ICON), c.redraws);
    }
}

}  // namespace
}  // namespace client::test
