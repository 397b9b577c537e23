// Login and game start against the stub server: the stored login, guest login, the profile, the
// start-up advertisement decision and entering the game, with the clocks moved by hand.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

#include "client/app/dialogs/PopMessageUtil.h"
#include "client/net/login/LoginPanel.h"
#include "client/platform/AdMananger.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/records/Records.h"
#include "tests/client/net/NetFixture.h"
#include "tests/engine/support/LogCapture.h"

namespace client::test {
namespace {

using testsupport::StubAnswer;

// In seconds, as are the offsets that the advertisement cases subtract from it.
constexpr int64_t kNow = 1'700'000'000;  // the fixture's pinned device clock

// A profile answer: the player's tutorial flag and, when given, the app_config object.
std::string ProfileAnswer(int guide, std::optional<std::string> appConfig) {
    // The text leaves the `data` object open, so that app_config can be appended; the return line
    // closes it together with the outer object.
    std::string data = R"({"profile":{"guide":)" + std::to_string(guide) +
                       R"(,"coins":1250,"gender":1},"game_map_info":{"map_info":{"map_id":1}})";
    // The configuration is spliced in as raw JSON. The text "null" therefore yields a key holding
    // null, while nullopt leaves the key out, and the advertisement cases rely on that difference.
    if (appConfig) data += R"(,"app_config":)" + *appConfig;
    return R"({"code":0,"data":)" + data + "}}";
}

// The fixed values set the limits used further down: show_hour 1 is 3600 s, interval_minutes 10 is
// 600 s, and load_timeout 8 is a wait of 8 s.
std::string SplashConfig(bool enable, int showInterval) {
    return R"({"offline_time":60,"splashAd":{"enable":)" + std::string(enable ? "true" : "false") +
           R"(,"show_hour":1,"interval_minutes":10,"load_timeout":8,"show_interval":)" +
           std::to_string(showInterval) + "}}";
}

class LoginTest : public NetFixture {
  protected:
    void SetUp() override {
        NetFixture::SetUp();
        // The advertisement manager is a singleton, so what an earlier test left in it has to be
        // cleared.
        AdMananger::Instance().Reset();
        // Stands in for entering the town. A count, not a flag, so that entering twice is noticed.
        LoginPanel::SetEnterGame([this] { ++entered; });
        // The stored values below are read back by the start, as in a run after an earlier one.
        Prefs().Setup();
    }
    void TearDown() override {
        // The callback holds `this`, so it is taken away before the fixture is gone.
        LoginPanel::SetEnterGame(nullptr);
        NetFixture::TearDown();
    }

    // Has to be called before Open, because the panel decides between the buttons and the bar
    // while it is being shown.
    void StoreLogin(int32_t userId, std::string token) {
        Prefs().SetUserId(userId);
        Prefs().SetToken(std::move(token));
    }

    // Starts the run and opens the login panel, as the entry object does.
    void Open() {
        // The panel type must be registered before it can be shown by its ModuleType.
        Start();
        Modules().RegisterPanel<LoginPanel>(ModuleType::LoginPanel);
        Modules().Show(ModuleType::LoginPanel, {}, false);
    }

    LoginPanel* Panel() {
        // The cast is unchecked and relies on Open having registered LoginPanel under this type.
        return static_cast<LoginPanel*>(Modules().GetModule(ModuleType::LoginPanel));
    }
    engine::Node* Node(std::string_view path) { return Panel()->GetNode()->Find(path); }
    bool Shown() { return PanelShown(ModuleType::LoginPanel); }
    // Both groups are checked, here and in BarShown, so a panel with both visible or both hidden
    // counts as neither state.
    bool ButtonsShown() { return Node("login")->ActiveSelf() && !Node("loading")->ActiveSelf(); }
    bool BarShown() { return Node("loading")->ActiveSelf() && !Node("login")->ActiveSelf(); }
    void Click(std::string_view path) { Node(path)->GetComponent<engine::Button>()->Click(); }

    bool WaitForProfile() {
        // Wants the records and an empty queue. When the profile fails, UserData stays null and
        // this would use up the full ten seconds, so the failure tests wait with RunUntilIdle.
        return RunUntil([this] { return Http().UserData() != nullptr && Http().QueueSize() == 0; });
    }

    // Analytics reports of the host: "category/event".
    std::vector<std::string> Reports() const {
        // Only the first two arguments are kept, so tests compare what was reported and not any
        // details sent along. The size check guards the two reads.
        std::vector<std::string> out;
        for (const TestHost::CallRecord& c : host_.calls)
            if (c.method == "reportEvent" && c.args.size() >= 2)
                out.push_back(c.args[0] + "/" + c.args[1]);
        return out;
    }

    int entered = 0;
};

TEST_F(LoginTest, ANewDeviceShowsTheButtonsAndSendsNothing) {
    StoreLogin(7, "");  // a user id without a token is no login
    Open();
    ASSERT_TRUE(Shown());
    for (const char* path :
         {"login/fbLoginBtn", "login/guestLoginBtn", "loading/processImg", "loading/processText"})
        EXPECT_NE(Node(path), nullptr) << path;
    EXPECT_TRUE(Panel()->IsShowLogin());
    EXPECT_TRUE(ButtonsShown());
    // A stray request would need some real time to reach the stub, so a few frames run before the
    // count is read.
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(stub_->RequestCount(), 0u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LoginTest, GuestLoginStoresTheLoginLoadsTheProfileAndEntersAfterHalfASecond) {
    stub_->On("/user/guest/login",
              StubAnswer::Json(R"({"code":0,"data":{"token":"tok-guest-1","user_id":7}})"));
    stub_->On("/user/profile", StubAnswer::Json(ProfileAnswer(1, SplashConfig(false, 1))));
    Open();
    Click("login/guestLoginBtn");
    // Read before any frame runs: the click is reported at once, not when the server answers.
    EXPECT_EQ(Reports(), std::vector<std::string>{"Login/tm_guest_login_skip"});
    ASSERT_TRUE(WaitForProfile());

    EXPECT_EQ(Prefs().UserId(), 7);
    EXPECT_EQ(Prefs().Token(), "tok-guest-1");
    EXPECT_FALSE(Panel()->IsShowLogin());
    EXPECT_TRUE(BarShown());
    const std::vector<testsupport::StubRequest> requests = stub_->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Compared as exact text, so the order of the keys counts as well. `user_id` is still 0
    // because the login has not been answered when this body is built.
    EXPECT_EQ(Decrypt(requests[0]),
              R"({"version_code":3,"user_id":0,"time":0,"platform":1,"device_id":"device-0042",)"
              R"("appsflyer_id":"af-uid-5","advertising_id":"gaid-77"})");
    EXPECT_EQ(requests[1].path, "/user/profile");
    // The token from the first answer already goes out with the second request, so it must be
    // stored before the profile is asked for.
    EXPECT_EQ(requests[1].Header("Authorization"), "tok-guest-1");
    ASSERT_NE(host_.Last("loginByAntiSpamSdk"), nullptr);
    EXPECT_EQ(host_.Last("loginByAntiSpamSdk")->args, std::vector<std::string>{"7"});
    EXPECT_EQ(host_.Count("initAppsFlyerSDK"), 1u);

    // The profile's configuration is kept on the device, and is what the records carry.
    EXPECT_EQ(nlohmann::json::parse(Prefs().AdConfig()),
              nlohmann::json::parse(SplashConfig(false, 1)));
    // The configured 60 is read in two places, the records and the services of the main object,
    // which must agree.
    EXPECT_EQ(Http().UserData()->app_config.offline_time, 60);
    EXPECT_EQ(main_->Services().offlineTime(), std::optional<int32_t>(60));
    EXPECT_TRUE(Http().IsMale());

    // 0.4 s falls short of the half second; another 0.15 s makes 0.55 s and crosses it.
    Frame(0.4f);
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(Shown());
    Frame(0.15f);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(Shown());
    // The splash configuration is disabled here, so this is the plain half-second route without an
    // advertisement.
    EXPECT_EQ(host_.Count("showAd"), 0u);
}

TEST_F(LoginTest, AStoredLoginGoesStraightToTheProfile) {
    StoreLogin(7, "tok-stored");
    Prefs().SetFBId("fb-55");
    stub_->On("/user/profile", StubAnswer::Json(ProfileAnswer(1, SplashConfig(false, 1))));
    Open();
    EXPECT_FALSE(Panel()->IsShowLogin());
    EXPECT_TRUE(BarShown());
    // This event is raised although no button was pressed: the stored login goes through the same
    // report.
    EXPECT_EQ(Reports(), std::vector<std::string>{"Login/tm_facebook_login_click"});
    ASSERT_TRUE(WaitForProfile());
    // The complete list of paths, which shows that no login request came before the profile.
    EXPECT_EQ(stub_->Paths(), std::vector<std::string>{"/user/profile"});
    Frame(0.6f);
    EXPECT_EQ(entered, 1);
}

TEST_F(LoginTest, FailedLoginsLeaveThePanelAsItWas) {
    // A failed guest login keeps the buttons; pressing again tries again.
    stub_->On("/user/guest/login", StubAnswer::Status(500));
    Open();
    Click("login/guestLoginBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(ButtonsShown());
    Click("login/guestLoginBtn");
    ASSERT_TRUE(RunUntilIdle());
    // Two clicks make two requests, so a failed login is not repeated by itself, and the first
    // failure does not block the second click.
    EXPECT_EQ(stub_->RequestCount(), 2u);
    EXPECT_EQ(Prefs().UserId(), 0);

    // A login answer of the wrong shape is no login either.
    stub_->On("/user/guest/login", StubAnswer::Json(R"({"code":0,"data":{"token":17}})"));
    Click("login/guestLoginBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(ButtonsShown());
    // The answer had code 0 but a number as its token. Nothing of it is stored, so the next start
    // does not take it for a login.
    EXPECT_EQ(Prefs().Token(), "");
    EXPECT_EQ(entered, 0);
}

TEST_F(LoginTest, ASilentLoginWhoseProfileFailsStaysOnTheBar) {
    StoreLogin(7, "tok-stored");
    // Code 0 with an array where the profile object belongs: the server accepts the request, but
    // the records cannot be read.
    stub_->On("/user/profile", StubAnswer::Json("{\"code\":0,\"data\":{\"profile\":[]}}"));
    Open();
    ASSERT_TRUE(RunUntilIdle());
    // Two seconds are well past the half second after which a good profile enters.
    Frame(2.0f);
    EXPECT_TRUE(Shown());
    // Unlike a refusal by code, which brings the buttons back, an unreadable profile leaves the
    // bar in place.
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(Http().UserData(), nullptr);
    EXPECT_EQ(entered, 0);
}

// A stored login the server refuses: the lost-login code, or any other refusal of the profile.
struct RefusalCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* refusal;
    // The same text as `error` in the refusal: the player is shown the server's own words.
    const char* alert;
};
// GoogleTest finds this overload by the argument's type and uses it wherever it prints a case.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedLoginTest : public LoginTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedLoginTest, IsForgottenAndTheButtonsComeBack) {
    const RefusalCase& c = GetParam();
    StoreLogin(7, "tok-stored");
    // The queued answer is used up by the first profile request. Later ones get the standing
    // answer set with On, so the same path first refuses and then succeeds.
    stub_->Queue("/user/profile", StubAnswer::Json(c.refusal));
    stub_->On("/user/guest/login",
              StubAnswer::Json(R"({"code":0,"data":{"token":"tok-fresh","user_id":7}})"));
    stub_->On("/user/profile", StubAnswer::Json(ProfileAnswer(1, SplashConfig(false, 1))));
    Open();
    // Until the refusal arrives, the stored login is treated as good and the buttons stay hidden.
    ASSERT_TRUE(BarShown());
    ASSERT_TRUE(RunUntilIdle());

    EXPECT_EQ(Prefs().Token(), "") << "the refused login is not sent again at the next start";
    EXPECT_TRUE(ButtonsShown());
    EXPECT_TRUE(Panel()->IsShowLogin());
    ASSERT_TRUE(PanelShown(ModuleType::AlertPanel));
    AppModule* alert = Modules().GetModule(ModuleType::AlertPanel);
    EXPECT_EQ(alert->GetNode()->Find("baseUI/msgText")->GetComponent<engine::Text>()->text,
              c.alert);
    // The alert is closed as a player would close it, and a frame runs before the panel beneath is
    // used again.
    alert->GetNode()->Find("baseUI/okBtn")->GetComponent<engine::Button>()->Click();
    Frame();

    // The guest button logs this device in again (the server knows its town by the device id)
    // and enters the game.
    Click("login/guestLoginBtn");
    ASSERT_TRUE(WaitForProfile());
    EXPECT_EQ(Prefs().Token(), "tok-fresh");
    Frame(0.6f);
    EXPECT_EQ(entered, 1);
    const std::vector<testsupport::StubRequest> requests = stub_->Requests();
    // The refused profile, the guest login and the new profile. The old token is not tried a
    // second time in between.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].path, "/user/guest/login");
    EXPECT_NE(Decrypt(requests[1]).find(R"("device_id":"device-0042")"), std::string::npos);
}

// Two different codes run through the same test, so forgetting the login cannot depend on 9062
// alone.
INSTANTIATE_TEST_SUITE_P(
    LoginTest, RefusedLoginTest,
    ::testing::Values(
        RefusalCase{"expired",
                    R"({"code":9062,"error":"Your login has expired. Please log in again."})",
                    "Your login has expired. Please log in again."},
        RefusalCase{"unknown_player", R"({"code":2009,"error":"No such mayor."})",
                    "No such mayor."}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

TEST_F(LoginTest, AFieldNothingReadsNeverLocksThePlayerOut) {
    // Has to exist before the profile is read, or the two skip messages would be missed.
    engine::test::LogCapture log;
    StoreLogin(7, "tok-stored");
    // `show_foreground` should be a bool and `compoundbuild_int_ad_inerval` a number; neither is
    // read, so the profile is taken and the skips are logged.
    stub_->On("/user/profile",
              StubAnswer::Json(ProfileAnswer(
                  1, R"({"offline_time":90,"splashAd":{"enable":false,"show_foreground":1},)"
                     R"("game_int":{"compoundbuild_int_ad_inerval":"3"}})")));
    Open();
    ASSERT_TRUE(WaitForProfile());
    Frame(0.6f);
    EXPECT_EQ(entered, 1);
    // 90 sits beside the two odd fields in the same object, so skipping them does not cost their
    // neighbours.
    EXPECT_EQ(Http().UserData()->app_config.offline_time, 90);
    EXPECT_EQ(log.Count({"SplashAdConfig.show_foreground"}), 1u);
    EXPECT_EQ(log.Count({"GameIntConfig.compoundbuild_int_ad_inerval"}), 1u);
}

TEST_F(LoginTest, TheLoadingBarFillsInOneSecond) {
    StoreLogin(7, "tok-stored");
    // The server never answers in this test, so time alone moves the bar.
    stub_->On("/user/profile", StubAnswer::Held());
    Open();
    // Opening the panel may already have moved the bar a little, so the next check is relative to
    // this value.
    const float start = Panel()->Process();
    EXPECT_LT(start, 5.0f);
    Frame(0.25f);
    Frame(0.25f);
    // Two frames of 0.25 s at 100 points a second add 50.
    EXPECT_NEAR(Panel()->Process(), start + 50.0f, 0.01f);
    EXPECT_EQ(Node("loading/processText")->GetComponent<engine::Text>()->text,
              fmt::format("{:.1f}%", Panel()->Process()));
    // These 1.5 s would carry the bar far beyond its end; it has to stop at exactly 100.
    Frame(0.5f);
    Frame(1.0f);
    EXPECT_EQ(Panel()->Process(), 100.0f);
    EXPECT_EQ(Node("loading/processText")->GetComponent<engine::Text>()->text, "100.0%");
    // The image takes a fraction from 0 to 1, where Process counts from 0 to 100.
    EXPECT_EQ(Node("loading/processImg")->GetComponent<engine::Image>()->fillAmount, 1.0f);
    EXPECT_EQ(entered, 0) << "a full bar does not enter the game by itself";
}

TEST_F(LoginTest, TheFacebookButtonWithoutASignInServiceSaysLoginFailedAndKeepsTheButtons) {
    Open();
    Click("login/fbLoginBtn");
    // Checked straight after the click: without a sign-in service the failure is known at once,
    // with no server involved.
    EXPECT_NE(PopMessageUtil::Instance().FloatingToast("Login Failed."), nullptr);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Login/tm_facebook_login_click",
                                                   "Login/tm_facebook_login_result"}));
    RunFor(std::chrono::milliseconds(30));
    EXPECT_EQ(stub_->RequestCount(), 0u);
    EXPECT_TRUE(ButtonsShown());
}

// A new mayor sees the picture story instead of the town (and never the advertisement); the
// story enters the town when it ends.
TEST_F(LoginTest, ANewPlayerNeverGetsTheAdvertisementAndEntersThroughThePictureStory) {
    StoreLogin(7, "tok-stored");
    // Enabled and with -1, the setting that ignores how many were shown, so the show_interval rule
    // is not what holds the advertisement back.
    std::string config = SplashConfig(true, -1);
    // The 13 characters are the quoted key, the colon and the 1. With 2 in their place, the stored
    // time below must come from the configuration and not from a fixed hour.
    config.replace(config.find(R"("show_hour":1)"), 13, R"("show_hour":2)");
    stub_->On("/user/profile", StubAnswer::Json(ProfileAnswer(0, config)));
    Open();
    ASSERT_TRUE(WaitForProfile());
    Frame();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Prefs().FirstEnterGameTime(), kNow + 2 * 3600);
    EXPECT_EQ(host_.Count("showAd"), 0u);
    // The counter stays at 0 too, so a skipped advertisement does not count towards a later
    // every-N-th one.
    EXPECT_EQ(Prefs().SplashAdShowInterval(), 0);
    const std::vector<std::string> reports = Reports();
    EXPECT_NE(std::find(reports.begin(), reports.end(), "app_tallowmere/tm_app_first_load"),
              reports.end());
    ASSERT_TRUE(PanelShown(ModuleType::NewbieCartoonPanel));
    EXPECT_EQ(entered, 0) << "the story comes first";
    // Hiding the story is its end, and the town is entered within this call, before another frame
    // runs.
    Modules().Hide(ModuleType::NewbieCartoonPanel);
    EXPECT_EQ(entered, 1) << "the end of the story enters the town";
}

// A story that cannot be made (its template is broken) never leaves a new mayor in front of an
// empty screen.
TEST_F(LoginTest, ANewPlayerWhoseStoryCannotBeShownEntersAtOnce) {
    // Written before the panel opens, so the broken template is the one found when the story is to
    // be made.
    WriteAsset("UI/NewbieCartoonPanel.json", "not a template");
    StoreLogin(7, "tok-stored");
    stub_->On("/user/profile", StubAnswer::Json(ProfileAnswer(0, SplashConfig(true, -1))));
    Open();
    ASSERT_TRUE(WaitForProfile());
    Frame();
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(PanelShown(ModuleType::NewbieCartoonPanel));
    EXPECT_EQ(entered, 1);
}

TEST_F(LoginTest, AdvertisementNoticesEnterOnlyOnceTheProfileIsIn) {
    StoreLogin(7, "tok-stored");
    // 4000 s is more than the 3600 s of show_hour 1, so the player is past the first hour and the
    // advertisement is due.
    Prefs().SetFirstEnterGameTime(kNow - 4000);
    StubAnswer profile = StubAnswer::Json(ProfileAnswer(1, SplashConfig(true, 1)));
    // Holding the answer opens the gap this test is about: notices arrive while the request is
    // under way.
    profile.hold = true;
    stub_->On("/user/profile", profile);
    Open();
    // Waits until the stub has the request, so the profile is surely pending when the notices are
    // raised.
    ASSERT_TRUE(RunUntil([&] { return stub_->RequestCount() == 1; }));

    AdMananger& ads = AdMananger::Instance();
    // Later in this test a load notice for this placement does enter the game; here it must not,
    // since there are no records to enter with.
    ads.DispatchEvent(EventType::AD_LOAD_SUCCESS, std::string("Splash"));
    ads.DispatchEvent(EventType::AD_DISPLAY_FAIL, std::string("Splash"));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(entered, 0);

    stub_->ReleaseHeld();
    ASSERT_TRUE(WaitForProfile());
    // The early failure notice does not cancel the advertisement, which is still requested when
    // the profile arrives.
    ASSERT_EQ(host_.Count("showAd"), 1u);
    ads.DispatchEvent(EventType::AD_DISPLAY_FAIL, std::string("BuildRain"));
    EXPECT_EQ(entered, 0) << "another placement's failure is not the start-up advertisement's";
    ads.DispatchEvent(EventType::AD_LOAD_SUCCESS, std::string("Splash"));
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(Shown());
    ads.DispatchEvent(EventType::AD_DISPLAY_FAIL, std::string("Splash"));
    // Nine seconds run past the load_timeout of 8, so the timeout gets its chance to enter a
    // second time.
    Frame(9.0f);
    EXPECT_EQ(entered, 1) << "whichever comes first enters; the others find the panel hidden";
}

// The start-up advertisement: its three conditions and the every-N-th rule of show_interval.
struct SplashCase {
    const char* name;
    // nullopt leaves the key out of the answer; the text "null" sends it with a null value. Both
    // fall back on the stored configuration.
    std::optional<std::string> appConfig;  // in the profile answer
    std::string storedConfig;              // AD_CONFIG from an earlier run
    int64_t firstEnterAgo;                 // now − FirstEnterGameTime
    int64_t lastAdAgo;                     // now − SplashAdTimeInterval
    int32_t shownSoFar;                    // SplashAdShowInterval
    bool due;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const SplashCase& c, std::ostream* os) {
    *os << c.name;
}

class SplashAdTest : public LoginTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(SplashAdTest, DueOrNotDue) {
    const SplashCase& c = GetParam();
    StoreLogin(7, "tok-stored");
    // The cases give ages, and the preferences hold points in time. With the clock pinned, an age
    // of 3601 stays exactly that until the decision is made.
    Prefs().SetFirstEnterGameTime(kNow - c.firstEnterAgo);
    Prefs().SetSplashAdTimeInterval(kNow - c.lastAdAgo);
    Prefs().SetSplashAdShowInterval(c.shownSoFar);
    if (!c.storedConfig.empty()) {
        // The stored text is wrapped in `data` and `app_config`, like the answer of the server,
        // not the bare object.
        Prefs().SetAdConfig(R"({"data":{"app_config":)" + c.storedConfig + "}}");
    }
    stub_->On("/user/profile", StubAnswer::Json(ProfileAnswer(1, c.appConfig)));
    Open();
    ASSERT_TRUE(WaitForProfile());

    if (c.due) {
        ASSERT_NE(host_.Last("showAd"), nullptr);
        EXPECT_EQ(host_.Last("showAd")->args, (std::vector<std::string>{"Splash", "splash_int"}));
        // The count and the time are already updated when the advertisement is requested, before
        // it is known whether it loads.
        EXPECT_EQ(Prefs().SplashAdShowInterval(), c.shownSoFar + 1);
        // 600 s are the ten minutes of interval_minutes, added to the present time.
        EXPECT_EQ(Prefs().SplashAdTimeInterval(), kNow + 600);
        // 7.9 s is still inside the 8 s of load_timeout; with 0.2 s more it is 8.1 s and the game
        // is entered without any notice.
        Frame(7.9f);
        EXPECT_EQ(entered, 0) << "waits up to load_timeout for the advertisement";
        Frame(0.2f);
        EXPECT_EQ(entered, 1);
    } else {
        EXPECT_EQ(host_.Count("showAd"), 0u);
        // Not being due must leave both stored values alone, or skipped starts would push the next
        // advertisement further away.
        EXPECT_EQ(Prefs().SplashAdShowInterval(), c.shownSoFar);
        EXPECT_EQ(Prefs().SplashAdTimeInterval(), kNow - c.lastAdAgo);
        Frame(0.55f);
        EXPECT_EQ(entered, 1);
    }
    // With no configuration in the answer, the advertisement SDK is started from the stored one,
    // and only once. The "null" case does not come here, since its optional holds a value.
    if (!c.appConfig && !c.storedConfig.empty()) {
        EXPECT_EQ(host_.Count("initAdSDK"), 1u);
    }
}

// The pairs 3600/3601 and 600/601 show that both limits must be exceeded, not just reached. For
// show_interval 3 the count so far is divided: 4 leaves 1 and waits, 6 leaves 0 and is due. With 0
// the advertisement comes only while the count is 0, and with -1 the count does not matter.
INSTANTIATE_TEST_SUITE_P(
    LoginTest, SplashAdTest,
    ::testing::Values(
        SplashCase{"every_start", SplashConfig(true, 1), "", 3601, 601, 0, true},
        SplashCase{"within_the_first_hour", SplashConfig(true, 1), "", 3600, 601, 0, false},
        SplashCase{"too_soon_after_the_last", SplashConfig(true, 1), "", 3601, 600, 0, false},
        SplashCase{"disabled", SplashConfig(false, 1), "", 3601, 601, 0, false},
        SplashCase{"minus_one_always", SplashConfig(true, -1), "", 3601, 601, 7, true},
        SplashCase{"zero_while_none_shown", SplashConfig(true, 0), "", 3601, 601, 0, true},
        SplashCase{"zero_after_one_shown", SplashConfig(true, 0), "", 3601, 601, 1, false},
        SplashCase{"every_third_not_yet", SplashConfig(true, 3), "", 3601, 601, 4, false},
        SplashCase{"every_third_now", SplashConfig(true, 3), "", 3601, 601, 6, true},
        SplashCase{"no_configuration_anywhere", std::nullopt, "", 3601, 601, 0, false},
        SplashCase{"configuration_from_the_device", std::nullopt, SplashConfig(true, -1), 3601, 601,
                   3, true},
        SplashCase{"a_null_configuration_keeps_the_devices", std::string("null"),
                   SplashConfig(true, -1), 3601, 601, 3, true}),
    [](const ::testing::TestParamInfo<SplashCase>& param) { return param.param.name; });

}  // namespace
}  // namespace client::test
