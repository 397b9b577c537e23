// The town and event commands against the stub server: the form each request sends and what each
// handler changes and raises, in order; the energy countdown the handlers restart; and the town
// wired to the login as the executable wires it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/util/Constant.h"
#include "client/prefs/PrefsManager.h"
#include "engine/core/Node.h"
#include "engine/time/DeviceClock.h"
#include "engine/ui/Button.h"
#include "tests/client/town/TownFixture.h"

namespace client::test {
namespace {

using net::CmdEnum;
using testsupport::StubAnswer;
using Lines = std::vector<std::string>;

// OrderLog is given this list and the table compares its lines exactly, so a case can only judge
// events named here. When a handler starts to raise another event, add it to this list as well as
// to the cases that expect it, or its place in the order goes unchecked.
const std::vector<EventType> kHandlerEvents = {
    EventType::USER_PROFILE,
    EventType::UPDATE_BUILD,
    EventType::REQUESTING,
    EventType::BUY_BUILD,
    EventType::CHECK_MERGE,
    EventType::MAIN_BOX_REWARD,
    EventType::GET_NEW_BUILD_REWARD,
    EventType::FRESH_LANDMARK,
    EventType::CHECK_NEED_MERGE_GUIDE,
    EventType::START_GIFT_RAIN,
    EventType::OPEN_BUILD_BOX,
    EventType::CONTINUE_BUILD_BOX,
    EventType::HEART_SYNC,
    EventType::DOUBLE_BUILD_INCOME,
    EventType::OFFLINE_REWARD,
    EventType::START_COIN_RAIN,
    EventType::RECEIVE_COIN_RAIN_PIG,
    EventType::OPEN_LAND,
};

class TownRequestsTest : public TownFixture {
  protected:
    // Reads the profile through UserData() on each call, so a check made after a reply sees the
    // stored result. UserData() must not be null, so call this only after Enter or LoadProfile.
    const net::Profile& Player() { return Http().UserData()->profile; }
};

// Each case starts from the same freshly entered town, so the expected numbers are relative to
// that start: 500 coins, 10 energy and 15 gift rain videos. Plots are numbered from 101 while
// BuildAt counts from 0, so land_id 104 in an answer is checked as BuildAt(3).
TEST_F(TownRequestsTest, EachHandlerDoesItsStepsInOrder) {
    using Check = std::function<void()>;
    // An events line is the event's name followed by what it carries, such as "USER_PROFILE COIN
    // 15" for a gain of 15. The answer is the reply prepared for path, and check looks at the
    // state left once the reply has been handled.
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* path;
        nlohmann::json answer;
        nlohmann::json form;  // keys the sent form must hold
        Lines events;
        Check check;
    };
    // The lambdas in the table capture these references and run later, inside the loop, so both
    // must stay in scope until the loop ends.
    GameController& town = Town();
    HttpManager& http = Http();
    const Case cases[] = {
        {"BUY_BUILD with a balance",
         [&] { town.SendBuyBuild(0, 0, 0); },
         "/game/buy/build",
         {{"land_id", 104},
          {"build_id", 1001},
          {"coin", 470},
          {"buy_build_ad_times", 3},
          {"pre_build_info", {{"build_id", 1002}}}},
         {{"map_id", 1}, {"is_super", 0}, {"is_watch", 0}},
         {"REQUESTING true", "BUY_BUILD", "UPDATE_BUILD", "REQUESTING false",
          "USER_PROFILE ONLY_RENDER_COIN 0"},
         [&] {
             // The coin value in the answer is the new balance and replaces the old one. The event
             // carries 0 although the balance falls from 500 to 470, because the answer names no
             // add_coin.
             EXPECT_EQ(Player().coins, 470);
             EXPECT_EQ(Player().buy_build_ad_times, 3);
             EXPECT_EQ(BuildAt(3), 1001);
             // The pre_build_info of the answer becomes the next offer, separate from the 1001
             // that was just placed on the plot.
             EXPECT_EQ(town.preBuildInfo.build_id, 1002);
         }},
        {"BUY_BUILD without coin announces no coin change",
         [&] { town.SendBuyBuild(0, 1, 1); },
         "/game/buy/build",
         {{"land_id", 104}, {"build_id", 1001}},
         {{"is_watch", 1}},
         {"REQUESTING true", "BUY_BUILD", "UPDATE_BUILD", "REQUESTING false"},
         [&] {
             // With no coin in the answer the balance stays at 500 and USER_PROFILE is missing
             // from the expected events. A handler that read the absent value as 0 would wipe the
             // player's coins.
             EXPECT_EQ(Player().coins, 500);
             // The answer leaves out buy_build_ad_times as well, and the count then reads -1, not
             // 0.
             EXPECT_EQ(Player().buy_build_ad_times, -1);
         }},
        {"BUY_BUILD of the better building",
         [&] {
             // Set inside the send step because the table is built before the loop resets and
             // enters the town. A value set earlier would belong to the state before that reset.
             town.preBuildInfo.is_super = 1003;
             town.SendBuyBuild(1, 1, 0);
         },
         "/game/buy/build",
         {{"land_id", 104}, {"build_id", 1003}},
         {{"is_super", 1}, {"is_watch", 1}},
         {"REQUESTING true", "BUY_BUILD", "UPDATE_BUILD", "REQUESTING false"},
         [&] { EXPECT_EQ(BuildAt(3), 1003); }},
        {"COMPOSE_BUILD",
         [&] { town.ReqComposeBuild(101, 102, false); },
         "/game/merge/build",
         {{"box_list", {{"level", 3}, {"status", 0}}}},
         {{"map_id", 1}, {"from_land_id", 101}, {"to_land_id", 102}},
         {"REQUESTING true", "UPDATE_BUILD", "REQUESTING false", "CHECK_MERGE", "MAIN_BOX_REWARD"},
         [&] { EXPECT_EQ(http.UserData()->box_list.level, 3); }},
        {"RECEIVE_UPGRADE_REWARD",
         [&] { town.ReqReceiveUpgradeReward(1003, 1, "r-9"); },
         "/game/upgrade/reward",
         {{"coin", 900},
          {"add_coin", 400},
          {"pre_build_info", {{"build_id", 1003}}},
          {"land_mark_info", {{"id", 20002}}}},
         {{"map_id", 1}, {"build_id", 1003}, {"is_double", 1}, {"rand_string", "r-9"}},
         {"USER_PROFILE COIN 400", "GET_NEW_BUILD_REWARD", "UPDATE_BUILD", "FRESH_LANDMARK 20002"},
         [&] {
             // The balance comes from coin, and add_coin only feeds the event: 500 + 400 = 900,
             // announced as COIN 400. The handler does not add the gain a second time.
             EXPECT_EQ(Player().coins, 900);
             EXPECT_EQ(town.preBuildInfo.build_id, 1003);
             // The land_mark_info of the answer adds 20002 to the landmarks of the town, and the
             // same id travels with FRESH_LANDMARK.
             EXPECT_TRUE(town.HaveLandmark(20002, 1));
         }},
        {"DESTROY_BUILD",
         [&] { town.ReqDestroyBuild(101); },
         "/game/destroy/build",
         {{"coin", 515}, {"add_coin", 15}},
         {{"map_id", 1}, {"land_id", 101}},
         {"USER_PROFILE COIN 15", "UPDATE_BUILD", "CHECK_NEED_MERGE_GUIDE"},
         [&] {
             EXPECT_EQ(Player().coins, 515);
             // The answer names no plot, so the handler must empty the one the request asked for:
             // land 101, which is index 0.
             EXPECT_EQ(BuildAt(0), 0);
         }},
        {"DESTROY_BUILD with a bonus box",
         [&] { town.ReqDestroyBuild(101); },
         "/game/destroy/build",
         {{"coin", 515}, {"add_coin", 15}, {"build_box", {{"land_id", 104}, {"build_id", -2}}}},
         {{"land_id", 101}},
         {"USER_PROFILE COIN 15", "UPDATE_BUILD", "CONTINUE_BUILD_BOX", "CHECK_NEED_MERGE_GUIDE"},
         [&] { EXPECT_EQ(BuildAt(3), -2); }},
        {"MAIN_BOX_REWARD",
         [&] { http.ReqMainBoxReward(); },
         "/box/reward",
         {{"reward_coin", 100}, {"pre_build_info", {{"build_id", 1002}}}},
         {{"level", 2}},
         {"USER_PROFILE COIN 100", "MAIN_BOX_REWARD", "UPDATE_BUILD"},
         [&] {
             // This answer holds only the reward and no balance, so here the client does add: 500
             // + 100 = 600. Compare the sale, where the answer brings the finished balance.
             EXPECT_EQ(Player().coins, 600);
             // A claimed box is left at status 2, the status for which
             // TheMainBoxIsClaimedOnlyWhenReady expects no request.
             EXPECT_EQ(http.UserData()->box_list.status, 2);
         }},
        {"RECEIVE_WATCH_INT_AD_REWARD",
         [&] {
             // The request takes this string from showAdInfo and not from an argument, so it has
             // to be in place before the call.
             town.showAdInfo.rand_string = "ad-5";
             town.ReqReceiveWatchAdReward();
         },
         "/game/get/coin",
         {{"coin", 520}, {"add_coin", 20}, {"pre_build_info", {{"build_id", 1002}}}},
         {{"map_id", 1}, {"rand_string", "ad-5"}},
         {"USER_PROFILE COIN 20", "UPDATE_BUILD"},
         [&] {
             // Again the balance is the answer's 520 while add_coin supplies the 20 of the event.
             EXPECT_EQ(Player().coins, 520);
             EXPECT_EQ(town.preBuildInfo.build_id, 1002);
         }},
        {"START_GIFT_RAIN by video, with energy",
         [&] { town.ReqStartGiftRain(30002, 0); },
         "/game/buildrain/start",
         {{"type", 9},
          {"list", {{{"land_id", 104}, {"build_id", -2}}, {{"land_id", 301}, {"build_id", -2}}}},
          {"energy", {{"energy", 15}, {"max_energy", 30}, {"cd", 40}}}},
         {{"map_id", 1}, {"gift_rain_id", 30002}, {"start_type", 0}},
         {"REQUESTING true", "USER_PROFILE POWER 5", "START_GIFT_RAIN"},
         [&] {
             // The answer carries no count of videos, so the client takes one off itself, 15 to
             // 14, because start_type 0 means the rain was paid for by video.
             EXPECT_EQ(Player().gift_rain_ad_times, 14);
             // POWER 5 in the events is the difference between the new energy and the old: 15 -
             // 10.
             EXPECT_EQ(Player().energy.energy, 15);
             // The cd of 40 in the answer's energy restarts the countdown.
             EXPECT_TRUE(SlotController::Instance().IsCountingDown());
             EXPECT_EQ(town.StartGiftRainData().type, 1) << "the type of the table row";
             // The answer lists plots 104 and 301. Only 104 can take a box, so one entry remains.
             EXPECT_EQ(town.StartGiftRainData().list.size(), 1u) << "the landmark plot left out";
             EXPECT_EQ(PrefsManager::Instance().GiftRainCount(), 1);
         }},
        {"START_GIFT_RAIN by energy leaves the video count",
         [&] { town.ReqStartGiftRain(30005, 1); },
         "/game/buildrain/start",
         {{"list", nlohmann::json::array()}},
         {{"gift_rain_id", 30005}, {"start_type", 1}},
         {"REQUESTING true", "START_GIFT_RAIN"},
         [&] {
             // A rain started with energy leaves the videos at 15. The energy also stays at 10,
             // since the client subtracts nothing itself and this answer brings no energy.
             EXPECT_EQ(Player().gift_rain_ad_times, 15);
             EXPECT_EQ(Player().energy.energy, 10);
             // The answer gives no type at all. It follows from the gift rain asked for: 30005
             // gives 2, where 30002 gave 1.
             EXPECT_EQ(town.StartGiftRainData().type, 2);
         }},
        {"OPEN_BUILD_BOX",
         [&] { town.ReqOpenBuildBox(104); },
         "/game/buildrain/get",
         {{"land_id", 104}, {"build_id", 1002}, {"pre_build_info", {{"build_id", 1002}}}},
         {{"map_id", 1}, {"land_id", 104}},
         {"REQUESTING true", "REQUESTING false", "OPEN_BUILD_BOX", "UPDATE_BUILD",
          "REQUESTING false"},
         [&] { EXPECT_EQ(BuildAt(3), 1002); }},
        {"CONTINUE_BUILD_BOX",
         [&] { town.ReqContinueBuildBox(); },
         "/game/buildrain/continue",
         {{"land_id", 105}, {"build_id", -3}},
         {{"map_id", 1}},
         {"UPDATE_BUILD", "CONTINUE_BUILD_BOX", "CHECK_MERGE"},
         [&] { EXPECT_EQ(BuildAt(4), -3); }},
        {"ONLINE_BUILD_BOX without a box",
         [&] { town.ReqOnlineBuildBox(); },
         "/online/send/build",
         {{"pre_build_info", {{"build_id", 1002}}}},
         {{"map_id", 1}},
         {"UPDATE_BUILD"},
         [&] { EXPECT_EQ(BuildAt(4), 0); }},
        {"ONLINE_BUILD_BOX with a box",
         [&] { town.ReqOnlineBuildBox(); },
         "/online/send/build",
         {{"land_id", 106}, {"build_id", -4}},
         {{"map_id", 1}},
         {"UPDATE_BUILD", "CONTINUE_BUILD_BOX"},
         [&] { EXPECT_EQ(BuildAt(5), -4); }},
        {"BUILD_PRODUCT_COIN",
         [&] { town.ReqBuildProductCoin(); },
         "/game/ping",
         {{"coin", 512}, {"add_coin", 12}},
         {{"map_id", 1}},
         {"USER_PROFILE ONLY_RENDER_COIN 12", "HEART_SYNC", "UPDATE_BUILD"},
         [&] { EXPECT_EQ(Player().coins, 512); }},
        {"DOUBLE_BUILD_INCODE",
         [&] { town.ReqDoubleBuildIncome(1); },
         "/land/mark",
         {{"land_mark_info", {{"id", 20001}}}, {"energy", {{"energy", 8}}}},
         {{"map_id", 1}, {"start_type", 1}},
         {"DOUBLE_BUILD_INCOME", "USER_PROFILE POWER -2"},
         [&] { EXPECT_EQ(Player().energy.energy, 8); }},
        {"OFFLINE_REWARD received",
         [&] { http.ReqOfflineReward(1); },
         "/offline/reward",
         {{"success", 1}, {"coins", 300}},
         {{"is_double", 1}},
         {"USER_PROFILE COIN 300", "OFFLINE_REWARD"},
         [&] { EXPECT_EQ(Player().coins, 800); }},
        {"OFFLINE_REWARD refused",
         [&] { http.ReqOfflineReward(0); },
         "/offline/reward",
         {{"success", 0}, {"coins", 300}},
         {{"is_double", 0}},
         {"OFFLINE_REWARD"},
         [&] {
             // With success 0 the 300 coins in the answer must be ignored, and no USER_PROFILE is
             // expected.
             EXPECT_EQ(Player().coins, 500);
             // The toast is the sign to the player that the reward failed. It is looked up by its
             // text while it is still floating.
             EXPECT_NE(PopMessageUtil::Instance().FloatingToast(Constant::RECEIVE_REWARD_FAIL),
                       nullptr);
         }},
        {"OFFLINE_COIN with 0 coins shows no panel",
         [&] { http.ReqOfflineCoin(); },
         "/offline/coin",
         {{"offline_earning", {{"coin", 0}}}},
         {{"version_code", 3}},
         {},
         [&] { EXPECT_FALSE(PanelShown(ModuleType::OfflineRewardPanel)); }},
        {"OFFLINE_COIN with coins",
         [&] { http.ReqOfflineCoin(); },
         "/offline/coin",
         {{"offline_earning", {{"coin", 50}}}},
         {{"version_code", 3}},
         {},
         [&] {
             // Any amount above 0 in these two cases decides the panel: 0 keeps it closed, 50
             // opens it. The amount waits in offline_earning, and no event is expected because
             // nothing has been paid out yet.
             EXPECT_TRUE(PanelShown(ModuleType::OfflineRewardPanel));
             EXPECT_EQ(http.UserData()->offline_earning.coin, 50);
         }},
        {"ABANDON_BUY_BUILD",
         [&] { http.ReqAbandonBuyBuild(); },
         "/giveup/ad",
         {{"pre_build_info", {{"build_id", 1003}}}},
         {{"map_id", 1}},
         {"UPDATE_BUILD"},
         [&] { EXPECT_EQ(town.preBuildInfo.build_id, 1003); }},
        {"START_COIN_RAIN",
         [&] { town.ReqStartCoinRain(0); },
         "/rain/coin/start",
         {{"gift_rain_ad_times", 9}, {"energy", {{"energy", 12}, {"cd", -1}}}},
         {{"start_type", 0}},
         {"USER_PROFILE POWER 2", "START_COIN_RAIN"},
         [&] {
             // Unlike the gift rain, this answer brings the count of videos, so 9 is stored as it
             // stands and nothing is subtracted from 15.
             EXPECT_EQ(Player().gift_rain_ad_times, 9);
             EXPECT_EQ(Player().energy.energy, 12);
             // A cd of -1 means that no refill is pending, so the countdown must not run.
             EXPECT_FALSE(SlotController::Instance().IsCountingDown());
             // Coin rains and gift rains share one stored count. The loop sets it to 0 before each
             // case, hence 1.
             EXPECT_EQ(PrefsManager::Instance().GiftRainCount(), 1);
         }},
        {"RECEIVE_COIN_RAIN_PIG",
         [&] { http.ReqReceiveCoinRainPig(); },
         "/rain/coin/pig",
         {{"coin", 509}, {"add_coin", 9}, {"pre_build_info", {{"build_id", 1002}}}},
         {{"map_id", 1}},
         {"USER_PROFILE COIN 9", "UPDATE_BUILD", "RECEIVE_COIN_RAIN_PIG"},
         [&] { EXPECT_EQ(Player().coins, 509); }},
        {"OPEN_LAND",
         [&] { http.ReqOpenLand(9); },
         "/open/land",
         nlohmann::json::object(),
         {{"land_index", 9}},
         {"OPEN_LAND 9"},
         [&] { EXPECT_EQ(BuildAt(8), 0); }},
    };
    // The singletons outlive a case, so the loop clears them, enters the town, prepares the
    // answer, starts the log and only then sends. Changing this order lets one case leak into the
    // next or lets the entry show up among the events.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        town.Reset();
        // Must come before Enter, because loading a profile can start the countdown and a later
        // reset would wipe it.
        SlotController::Instance().Reset();
        // Two gift rain cases and a coin rain case add to this count. Without the reset the second
        // would find a total and not its own 1.
        PrefsManager::Instance().SetGiftRainCount(0);
        // A panel left open by an earlier case would make the check for 0 offline coins fail.
        Modules().Hide(ModuleType::OfflineRewardPanel);
        Enter();
        Reply(c.path, c.answer);
        // Created after Enter, so the events of entering the town stay out of the comparison.
        OrderLog events(kHandlerEvents);
        c.send();
        // The replies are handled while this runs, so nothing below is meaningful before it. A
        // failure here ends the whole test and the later cases do not run.
        ASSERT_TRUE(RunUntilIdle());
        // Order and repeats both count: OPEN_BUILD_BOX, for one, expects REQUESTING false twice,
        // before and after its own events.
        EXPECT_EQ(events.lines, c.events);
        const nlohmann::json form = LastForm(c.path);
        ASSERT_TRUE(form.is_object());
        // Only the keys a case lists are compared. Other keys in the form pass without notice.
        for (const auto& [key, value] : c.form.items()) EXPECT_EQ(form[key], value) << key;
        c.check();
    }
}

// Listeners of BUY_BUILD can still see the balance from before the purchase. Storing the coins
// first would make the handler above them read 470 in both places.
TEST_F(TownRequestsTest, ThePurchaseReachesTheTownBeforeTheBalanceIsStored) {
    Enter();
    Reply("/game/buy/build", {{"land_id", 104}, {"build_id", 1001}, {"coin", 470}});
    // Starts at 0, which is neither the old nor the new balance, so an event that never comes
    // fails the check for 500.
    double coinsAtEvent = 0;
    auto onBuy = [&](const BaseEvent&) { coinsAtEvent = Player().coins; };
    EventListener listener = EventListener::Of(onBuy);
    GlobalDispatcher::Instance().AddEventListener(EventType::BUY_BUILD, listener);
    Town().SendBuyBuild(0, 0, 0);
    ASSERT_TRUE(RunUntilIdle());
    // The dispatcher is global and the listener writes to a local of this test, so it has to be
    // removed before the test returns.
    GlobalDispatcher::Instance().RemoveEventListener(EventType::BUY_BUILD, listener);
    EXPECT_EQ(coinsAtEvent, 500);
    EXPECT_EQ(Player().coins, 470);
}

TEST_F(TownRequestsTest, TheMainBoxIsClaimedOnlyWhenReady) {
    nlohmann::json profile = Profile(DefaultMap());
    // Status 2 is what a successful claim leaves behind, so this is a box that has been emptied
    // already.
    profile["box_list"] = {{"level", 2}, {"status", 2}};
    LoadProfile(profile);
    Http().ReqMainBoxReward();
    // The queue is read straight after the call, before any frame runs, which shows that the
    // request was refused on the client and not merely answered.
    EXPECT_EQ(Http().QueueSize(), 0u);
}

// A sale's answer does not say which plot it belongs to, so each request must keep its own land id
// until its reply arrives. If the handler read the id from the shared form, both replies would
// clear 103 and leave 101 standing.
TEST_F(TownRequestsTest, TwoSalesInFlightEachEmptyTheirOwnCell) {
    Enter();
    Reply("/game/destroy/build", {{"coin", 510}, {"add_coin", 10}});
    Reply("/game/destroy/build", {{"coin", 520}, {"add_coin", 10}});
    Town().ReqDestroyBuild(101);
    Town().ReqDestroyBuild(103);  // the reusable form now names 103
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(BuildAt(0), 0);
    EXPECT_EQ(BuildAt(1), 1001) << "untouched";
    EXPECT_EQ(BuildAt(2), 0);
}

// ReqStartCoinRain takes only the start type. The map and the rain id come from the gift rain
// requested just before it, so the order of these two calls matters.
TEST_F(TownRequestsTest, ACoinRainNamesTheMapAndRainOfTheLastGiftRain) {
    Enter();
    Reply("/game/buildrain/start", {{"list", nlohmann::json::array()}});
    Reply("/rain/coin/start", nlohmann::json::object());
    Town().ReqStartGiftRain(30005, 1);
    Town().ReqStartCoinRain(0);
    ASSERT_TRUE(RunUntilIdle());
    const nlohmann::json form = LastForm("/rain/coin/start");
    EXPECT_EQ(form["map_id"], 1);
    EXPECT_EQ(form["gift_rain_id"], 30005);
    EXPECT_EQ(form["start_type"], 0);
    // Both rains are added to the same stored count.
    EXPECT_EQ(PrefsManager::Instance().GiftRainCount(), 2);
}

TEST_F(TownRequestsTest, AGarbledAnswerChangesNothingAndCountsAsLost) {
    Enter();
    const std::vector<int32_t> before = Builds();
    // The code of 0 reports success, but land_id is a string where a number is expected. The
    // build_id next to it is well formed and still must not be applied.
    stub_->Queue("/game/buildrain/get",
                 StubAnswer::Json(R"({"code":0,"data":{"land_id":"104","build_id":1002}})"));
    OrderLog events({EventType::REQUESTING, EventType::OPEN_BUILD_BOX});
    Town().ReqOpenBuildBox(104);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Builds(), before);
    // A good answer would bring OPEN_BUILD_BOX and a second REQUESTING false. Here the request is
    // just released, so the player is not left waiting.
    EXPECT_EQ(events.lines, (Lines{"REQUESTING true", "REQUESTING false"}));
    EXPECT_EQ(Town().isRequesting, CmdEnum::NULL_CMD);
}

// --- the energy countdown ------------------------------------------------------------------

TEST_F(TownRequestsTest, TheEnergyCountdownTicksOnThePlayClockAndAsksForEnergyAtZero) {
    // The cd is the number of seconds until the next refill, with -1 for none. The asks flag says
    // whether the countdown should end in a request for the slot config.
    struct Case {
        const char* name;
        int cd;
        int awaySeconds;  // in the background between the first and the second tick
        Lines events;
        bool asks;
    };
    // Two ticks are played in each case. From 7 they give 6 and 5, and with 3 seconds away the
    // second gives 6 - 3 - 1 = 2. From 0 the first tick gives -1 and stops the countdown, so the
    // second adds nothing.
    const Case cases[] = {
        {"no refill pending", -1, 0, {}, false},
        {"due at once", 0, 0, {"UPDATE_POWER_CD -1"}, true},
        {"one second a tick", 7, 0, {"UPDATE_POWER_CD 6", "UPDATE_POWER_CD 5"}, false},
        {"time in the background counts", 7, 3, {"UPDATE_POWER_CD 6", "UPDATE_POWER_CD 2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before LoadProfile, which starts the countdown again from the cd of this case.
        SlotController::Instance().Reset();
        nlohmann::json profile = Profile(DefaultMap());
        profile["profile"]["energy"] = {{"energy", 3}, {"max_energy", 30}, {"cd", c.cd}};
        // The energy of 5 differs from the profile's 3, so the check at the end can tell that the
        // answer was applied. Its cd of -1 keeps the countdown from starting again.
        Reply("/slot/config", {{"energy", {{"energy", 5}, {"max_energy", 30}, {"cd", -1}}}});
        LoadProfile(profile);  // the profile starts the countdown
        // A cd of 0 still counts as running: the first tick is what notices that the refill is
        // due.
        EXPECT_EQ(SlotController::Instance().IsCountingDown(), c.cd >= 0);
        OrderLog events({EventType::UPDATE_POWER_CD});
        // Taken after the profile is loaded, so that only requests caused by the ticks are
        // counted.
        const size_t sent = stub_->RequestCount();
        Advance(1.0);
        if (c.awaySeconds > 0) {
            main_->OnApplicationFocus(false);
            // The device clock moves only between losing and regaining focus. No game time passes,
            // so the 3 seconds can reach the countdown only through the return to the foreground.
            engine::DeviceClock::Instance().Advance(c.awaySeconds);
            main_->OnApplicationFocus(true);
        }
        Advance(1.0);
        EXPECT_EQ(events.lines, c.events);
        ASSERT_TRUE(RunUntilIdle());  // runs no frame unless SLOT_CONFIG was queued
        // Two ticks pass but one request at most is expected, so reaching zero must not ask again
        // on the next tick.
        EXPECT_EQ(stub_->RequestCount() - sent, c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(stub_->Paths().back(), "/slot/config");
            EXPECT_EQ(Http().CurrentShowType(), CmdEnum::NULL_CMD)
                << "asked without the busy indicator";
            EXPECT_EQ(Player().energy.energy, 5);
            EXPECT_FALSE(SlotController::Instance().IsCountingDown());
        }
    }
}

// --- the wiring of the executable ------------------------------------------------------------

TEST_F(TownRequestsTest, EnteringTheGameFromTheLoginBuildsTheTown) {
    nlohmann::json profile = Profile(DefaultMap());
    // The splash ad is switched off in the profile, leaving the path from the login to the town
    // without it.
    profile["app_config"]["splashAd"] = {{"enable", false}};
    // The login answer holds only the token and the user id. The town comes from the profile that
    // is requested next.
    stub_->On("/user/guest/login",
              StubAnswer::Json(R"({"code":0,"data":{"token":"tok-7","user_id":7}})"));
    stub_->On("/user/profile", StubAnswer::Json(Answer(profile)));
    // The login panel as the start opens it, on a device without a stored login.
    Modules().Show(ModuleType::LoginPanel);
    AppModule* login = Modules().GetModule(ModuleType::LoginPanel);
    ASSERT_NE(login, nullptr);
    login->GetNode()->Find("login/guestLoginBtn")->GetComponent<engine::Button>()->Click();
    // The wait is split in two because the user data has to be there before the town can be built
    // from it. A failure then shows which half did not happen.
    ASSERT_TRUE(RunUntil([&] { return Http().UserData() != nullptr; }));
    ASSERT_TRUE(RunUntil([&] { return Town().GetMapInfo() != nullptr; }));
    // Index 2 is plot 103, which holds 1002 in the default map, so the town was filled from the
    // profile and is not just present.
    EXPECT_EQ(Builds()[2], 1002);
    EXPECT_TRUE(PanelShown(ModuleType::MainPanel));
    EXPECT_FALSE(PanelShown(ModuleType::LoginPanel));
}

}  // namespace
}  // namespace client::test
