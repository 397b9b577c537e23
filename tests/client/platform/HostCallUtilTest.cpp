// The host bridge: host methods by name with their arguments, the analytics parameter texts,
// share, banners and the host's callbacks into the entry object.
#include <gtest/gtest.h>

#include <set>

#include "PlatformFixture.h"
#include "client/app/util/CommonUtil.h"
#include "client/prefs/PrefsManager.h"

namespace client::test {
namespace {

using host::RecordingHost;

class HostCallUtilTest : public PlatformFixture {
  protected:
    HostCallUtil& Bridge() { return HostCallUtil::Instance(); }
    // The index runs over every host call since the last ClearCalls, whatever its method. An index
    // past the end throws instead of reading stray memory.
    std::vector<std::string> Args(size_t i) const { return recording_.Calls().at(i).args; }
};

TEST_F(HostCallUtilTest, CallsEveryHostMethodByNameWithItsArguments) {
    // The bridge adds the user id itself: the anti-spam, AppsFlyer and contact calls below take no
    // arguments, yet each sends "4321".
    PrefsManager::Instance().SetUserId(4321);
    recording_.Answer("isDebug", "true");
    recording_.Answer("getTKString", "tk-1");
    recording_.Answer("getServerHost", "http://127.0.0.1:9");
    recording_.Answer("encryption", "BODY");
    // Clears the log but keeps the prepared answers, so encryption is call 0 in the comparison
    // below.
    recording_.ClearCalls();

    EXPECT_EQ(Bridge().Encryption(R"({"a":1})"), "BODY");
    EXPECT_EQ(Bridge().TK(), "tk-1");
    EXPECT_EQ(Bridge().GetServerHost(), "http://127.0.0.1:9");
    // The host answers in text; the bridge turns "true" into a bool.
    EXPECT_TRUE(Bridge().IsDebug());
    Bridge().VersionName();
    Bridge().GetDeviceId();
    Bridge().getGoogleAdId();
    Bridge().getAppsFlyerUID();
    Bridge().StartByAntiSpamSdk();
    Bridge().LoginByAntiSpamSdk();
    Bridge().InitAppsFlyerSDK();
    Bridge().ShowAd(AdName::CloseNewBuildPanel, AdType::game_int);
    Bridge().HideAd(AdName::SlotResultNative, AdType::result_native);
    Bridge().PreloadAd(AdName::Splash, AdType::splash_int);
    Bridge().ContactUs();

    using V = std::vector<std::string>;
    // Listed in the order of the calls above, since the two are compared by position. A new call
    // to the bridge needs its row at the same place.
    const std::vector<std::pair<std::string, V>> expected = {
        {"encryption", {R"({"a":1})"}},
        {"getTKString", {}},
        {"getServerHost", {"FOREIGN_SERVER"}},
        {"isDebug", {}},
        {"getVersionName", {}},
        {"getDeviceId", {}},
        {"getGoogleAdId", {}},
        {"getAppsFlyerUID", {}},
        {"startByAntiSpamSdk", {"quillbright", "4321", "gp"}},
        {"loginByAntiSpamSdk", {"4321"}},
        {"initAppsFlyerSDK", {"4321"}},
        {"showAd", {"CloseNewBuildPanel", "game_int"}},
        {"hideAd", {"SlotResultNative", "result_native"}},
        {"preloadAd", {"Splash", "splash_int"}},
        {"contactUs", {"4321", settings_.build.supportEmail}},
    };
    // The exact size also shows that none of these methods makes a second host call. It is an
    // ASSERT because the loop indexes the calls by the expected count.
    ASSERT_EQ(recording_.Calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recording_.Calls()[i].method, expected[i].first);
        EXPECT_EQ(Args(i), expected[i].second) << expected[i].first;
    }
}

TEST_F(HostCallUtilTest, InitialisesTheNativeAdSdkOnlyWithAUserAndAConfiguration) {
    PrefsManager& prefs = PrefsManager::Instance();
    prefs.SetUserId(0);
    // The configuration is already stored while the user id is 0, so the missing user is the only
    // reason for the first call to do nothing.
    prefs.SetAdConfig(R"({"data":{"app_config":{"splashAd":{}}}})");
    recording_.ClearCalls();
    Bridge().InitNativeAdSDK();
    EXPECT_TRUE(recording_.Calls().empty()) << "no user yet";

    // The earlier refusal is not remembered: the same call goes through as soon as there is a
    // user. The host gets the id as text, then the stored configuration unchanged.
    prefs.SetUserId(77);
    Bridge().InitNativeAdSDK();
    ASSERT_EQ(recording_.CallsOf("initAdSDK").size(), 1u);
    EXPECT_EQ(recording_.CallsOf("initAdSDK")[0].args,
              (std::vector<std::string>{"77", prefs.AdConfig()}));
}

TEST_F(HostCallUtilTest, WithoutAHostEveryCallAnswersItsEmptyValue) {
    UseHost(nullptr);
    // The result tests false rather than being an empty text, so a caller can tell a failed
    // encryption from an encrypted body.
    EXPECT_FALSE(Bridge().Encryption("{}")) << "never the plaintext";
    EXPECT_EQ(Bridge().TK(), "");
    EXPECT_FALSE(Bridge().IsDebug());
    // Both start at the opposite of what is expected. Only a callback that ran, and ran before
    // Share returned, can make the two checks below pass.
    bool answered = false, shared = true;
    Bridge().Share(ShareChannel::Twitter, [&](bool ok) {
        answered = true;
        shared = ok;
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(shared);
    // A host that cannot encrypt answers nothing, and so does the bridge.
    UseHost(&recording_);
    recording_.Refuse("encryption");
    EXPECT_FALSE(Bridge().Encryption("{}"));
}

TEST_F(HostCallUtilTest, GeneralReportParameterTexts) {
    struct Case {
        ReportEventType type;
        WayType way;
        ReportValue id;
        ReportValue value;
        const char* params;
    };
    // Empty values keep their keys, so the four fields stay in place. Floats are written with up
    // to 7 significant digits: 0.1f gives 0.1, and 9999999 is written in full, while 10800000
    // turns to 1.08E+07 and 123456789 rounds to 1.234568E+08. Very small values such as 0.00001
    // also take an exponent, with at least two digits. Texts are not escaped, so "a&b" and "x=y"
    // go in as they are.
    const Case cases[] = {
        {ReportEventType::pv, WayType::None, {}, {}, "type=pv&way=&id=&value="},
        {ReportEventType::value, WayType::None, {}, 1012, "type=value&way=&id=&value=1012"},
        {ReportEventType::value, WayType::None, {}, -3, "type=value&way=&id=&value=-3"},
        {ReportEventType::value, WayType::None, {}, 1234.5f, "type=value&way=&id=&value=1234.5"},
        {ReportEventType::value, WayType::None, {}, 0.1f, "type=value&way=&id=&value=0.1"},
        {ReportEventType::value,
         WayType::None,
         {},
         9999999.0f,
         "type=value&way=&id=&value=9999999"},
        {ReportEventType::value,
         WayType::None,
         {},
         10800000.0f,
         "type=value&way=&id=&value=1.08E+07"},
        {ReportEventType::value,
         WayType::None,
         {},
         123456789.0f,
         "type=value&way=&id=&value=1.234568E+08"},
        {ReportEventType::value, WayType::None, {}, 0.00001f, "type=value&way=&id=&value=1E-05"},
        {ReportEventType::tab, WayType::None, {}, "2", "type=tab&way=&id=&value=2"},
        {ReportEventType::tab, WayType::None, "a&b", "x=y", "type=tab&way=&id=a&b&value=x=y"},
        {ReportEventType::general, WayType::None, 7, {}, "type=general&way=&id=7&value="},
        {ReportEventType::value,
         WayType::LoginSuccess,
         {},
         {},
         "type=value&way=success&id=&value="},
        {ReportEventType::value, WayType::LoginFailed, {}, {}, "type=value&way=failed&id=&value="},
        {ReportEventType::tab, WayType::slot, {}, {}, "type=tab&way=slot&id=&value="},
        {ReportEventType::tab, WayType::Snapchatt, {}, {}, "type=tab&way=Snapchatt&id=&value="},
        // The ways that share a text: the category and event tell them apart.
        {ReportEventType::tab, WayType::BuyBuildCoin, {}, {}, "type=tab&way=0&id=&value="},
        {ReportEventType::task, WayType::GiftRainAd, {}, {}, "type=task&way=0&id=&value="},
        {ReportEventType::tab,
         WayType::BuyBuildCoinNotEnoughAd,
         {},
         {},
         "type=tab&way=1&id=&value="},
        {ReportEventType::task, WayType::GiftRainPower, {}, {}, "type=task&way=1&id=&value="},
        {ReportEventType::tab, WayType::BuyBuildLevelUpAd, {}, {}, "type=tab&way=2&id=&value="},
    };
    for (const Case& c : cases) {
        recording_.ClearCalls();
        // Category and event are the same for every case, so a difference in the call can only
        // come from the four fields under test.
        Bridge().ReportEvent(Category::Homepage, EventName::tm_quickbuy_click, c.type, c.way, c.id,
                             c.value);
        ASSERT_EQ(recording_.Methods(), std::vector<std::string>{"reportEvent"})
            << "a general report never calls sendAppsFlyer";
        EXPECT_EQ(Args(0), (std::vector<std::string>{"Homepage", "tm_quickbuy_click", c.params}));
    }
}

TEST_F(HostCallUtilTest, AnAdReportIsFollowedBySendAppsFlyer) {
    recording_.ClearCalls();
    // The ad form of the report has attr and platform in its text where the general one has value.
    // The ad's name fills the id, and WayType::None leaves way empty.
    Bridge().ReportEvent(Category::AdModule, EventName::ga_ad, ReportEventType::ad,
                         AttrType::impression, AdName::MainRewardBox, WayType::None, "desktop");
    ASSERT_EQ(recording_.Methods(), (std::vector<std::string>{"reportEvent", "sendAppsFlyer"}));
    EXPECT_EQ(Args(0), (std::vector<std::string>{
                           "AdModule", "ga_ad",
                           "type=ad&attr=impression&id=MainRewardBox&way=&platform=desktop"}));
    // The second call carries the event name alone, without category or parameters.
    EXPECT_EQ(Args(1), std::vector<std::string>{"ga_ad"});
}

TEST(AnalyticsVocabulary, EveryTextAsSent) {
    std::set<std::string_view> names;
    // Casts every index below the count to an event, so the enum's values must run from 0 without
    // gaps.
    for (size_t i = 0; i < kEventNameCount; ++i) {
        const std::string_view n = EnumName(static_cast<EventName>(i));
        EXPECT_TRUE(n.rfind("tm_", 0) == 0 || n == "ga_ad") << n;
        // Each text must lead back to the event it came from, which two events with the same text
        // could not both do.
        EXPECT_EQ(EventNameFromText(n), static_cast<EventName>(i));
        names.insert(n);
    }
    // The set drops duplicates, so 74 means that many different texts. Adding or removing an event
    // has to change this number.
    EXPECT_EQ(names.size(), 74u);
    // The odd spellings are the names actually sent. Correcting one would report the event under a
    // different name.
    for (std::string_view odd :
         {"tm_pushnotifications_clcik", "tm_related_mayors_vist", "tm_delect_click",
          "tm_lockdland_show", "tm_landmark_upgradefailed_rewardclcik", "tm_visit_recover"})
        EXPECT_TRUE(names.count(odd)) << odd;
    // An unknown text gives an empty result, not some default event.
    EXPECT_FALSE(EventNameFromText("tm_unknown"));

    EXPECT_EQ(CommonUtil::ToDescription(Category::app_tallowmere), "app_tallowmere");
    EXPECT_EQ(CommonUtil::ToDescription(Category::vist_page), "vist_page");
    EXPECT_EQ(CommonUtil::ToDescription(AttrType::finish), "finish");
    EXPECT_EQ(CommonUtil::ToDescription(AdName::CLoseSlotResultPanel), "CLoseSlotResultPanel");
    EXPECT_EQ(CommonUtil::ToDescription(AdType::result_native), "result_native");
    // Way texts can differ from the names in the code, unlike the other vocabularies sampled here,
    // so renaming a way and changing its text are separate matters.
    EXPECT_EQ(CommonUtil::ToDescription(WayType::LoginSuccess), "success");
    EXPECT_EQ(WayText(WayType::None), "");
    // The number itself is sent to the host as text when sharing, so reordering the channels would
    // change what the host receives.
    EXPECT_EQ(static_cast<int>(ShareChannel::System), 5);
}

TEST_F(HostCallUtilTest, SharesThroughTheHostAndReportsTheWay) {
    struct Case {
        ShareChannel channel;
        const char* number;
        const char* way;
    };
    // Keeps the share call unanswered until Resolve, standing in for the time the player takes to
    // choose.
    recording_.Hold("share");
    // The number is the channel's enum value as text. App and System have no way of their own and
    // are reported as Whatsapp; Facebook is reported as FB.
    for (const Case& c :
         {Case{ShareChannel::App, "0", "Whatsapp"}, Case{ShareChannel::Twitter, "2", "Twitter"},
          Case{ShareChannel::Whatsapp, "3", "Whatsapp"},
          Case{ShareChannel::Messenger, "4", "Messenger"},
          Case{ShareChannel::System, "5", "Whatsapp"}, Case{ShareChannel::Facebook, "1", "FB"}}) {
        recording_.ClearCalls();
        std::vector<bool> results;
        Bridge().Share(c.channel, [&](bool ok) { results.push_back(ok); });
        // The report goes out before the share and without waiting for its result, so a cancelled
        // share is reported too.
        ASSERT_EQ(recording_.Methods(), (std::vector<std::string>{"reportEvent", "share"}));
        EXPECT_EQ(Args(0)[2], std::string("type=tab&way=") + c.way + "&id=&value=");
        EXPECT_EQ(Args(1), (std::vector<std::string>{settings_.build.storeLink, "Brassmoor",
                                                     "Play Brassmoor", c.number}));
        EXPECT_TRUE(results.empty()) << "the answer comes when the player has chosen";
        // Collecting the answers in a vector shows that the callback runs exactly once. Resolving
        // inside the loop also matters because the callback refers to this pass's vector.
        recording_.Resolve("share", "true");
        EXPECT_EQ(results, std::vector<bool>{true});
    }
    // With the social SDK's share installed, Facebook goes there instead.
    std::string sharedLink;
    // The handler replaces only the host's share call. It receives the store link and must report
    // the outcome through done; here it declines at once.
    Bridge().SetFacebookShare(
        [&](std::string_view link, std::string_view, std::function<void(bool)> done) {
            sharedLink = link;
            done(false);
        });
    recording_.ClearCalls();
    // Starts as true, so the false checked below must have come from the handler.
    bool result = true;
    Bridge().Share(ShareChannel::Facebook, [&](bool ok) { result = ok; });
    EXPECT_EQ(recording_.Methods(), std::vector<std::string>{"reportEvent"});
    EXPECT_EQ(sharedLink, settings_.build.storeLink);
    EXPECT_FALSE(result);
    // The handler refers to a local string of this test, while the bridge lives on, so it has to
    // be removed before the test ends.
    Bridge().SetFacebookShare(nullptr);
}

TEST_F(HostCallUtilTest, HidingABannerTellsItsListeners) {
    std::vector<std::string> hidden;
    auto listener = [&](const BaseEvent& e) {
        // The event's object can hold different types; As gives null when it is not an ad name,
        // and such events are skipped.
        if (const auto* name = e.EventObj().As<AdName>()) hidden.emplace_back(EnumName(*name));
    };
    Bridge().AddEventListener(EventType::HIDE_BANNER, EventListener::Of(listener));
    recording_.ClearCalls();
    // One call has two effects: the host is told to hide the banner, and listeners get HIDE_BANNER
    // with the ad's name.
    Bridge().HideBanner(AdName::SlotResultNative);
    EXPECT_EQ(recording_.Methods(), std::vector<std::string>{"hideBanner"});
    EXPECT_EQ(Args(0), std::vector<std::string>{"SlotResultNative"});
    EXPECT_EQ(hidden, std::vector<std::string>{"SlotResultNative"});

    // Hiding through the manager raises an event too. The bridge's HideBanner above left nothing
    // in TakeEvents, so this single entry comes from the manager.
    AdMananger::Instance().HideAd(AdName::SlotResultNative, AdType::result_native);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"BANNER:SlotResultNative"});
}

TEST_F(HostCallUtilTest, TheHostCallsTheEntryObjectByName) {
    Start();
    // Gives the load time reported below a value clearly above zero.
    Advance(0.5);
    recording_.ClearCalls();
    TakeEvents();

    // The argument has no influence: the same three reports go out, in this order, with the launch
    // time last.
    recording_.Callback("OnEnterGameReport", "ignored");
    const auto reports = recording_.CallsOf("reportEvent");
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].args, (std::vector<std::string>{"app_tallowmere", "tm_appstart",
                                                         "type=general&way=&id=&value="}));
    EXPECT_EQ(reports[1].args, (std::vector<std::string>{"app_tallowmere", "tm_active",
                                                         "type=general&way=&id=&value="}));
    EXPECT_EQ(reports[2].args[0], "AppLaunch");
    EXPECT_EQ(reports[2].args[1], "tm_load_time");
    const std::string& p = reports[2].args[2];
    ASSERT_EQ(p.rfind("type=value&way=&id=&value=", 0), 0u) << p;
    // The prefix "type=value&way=&id=&value=" is 26 characters long, so the number starts there.
    // PlayTime is in seconds and the report in milliseconds: after about 0.5 seconds it reads
    // about 500.
    EXPECT_NEAR(std::stod(p.substr(26)), main_->PlayTime() * 1000, 1) << "milliseconds since start";

    recording_.Callback("OnAdLoadSuccessCallback", "BuildMultipleMerge");
    recording_.Callback("OnAdCallback", "CloseNewBuildPanel,1");
    recording_.Callback("OnAdCallback", "Splash,0");
    // A name the entry object does not know is ignored: it raises no event and does not disturb
    // the callbacks before it.
    recording_.Callback("NoSuchMethod", "x");
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"LOADED:BuildMultipleMerge", "SUCCESS:CloseNewBuildPanel",
                                        "FAIL:Splash"}));
    // Only the callback ending in 1 counts towards the task; a loaded ad and a failed one do not.
    EXPECT_EQ(taskAdTimes_, 1);
}

}  // namespace
}  // namespace client::test
