// The town controller against the stub server and the shipped tables: entering the town, the
// request guard, new levels, the gift-rain choice, the ping's interactions, the board's model
// changes and what bad input from the server leaves on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/util/BezierCurveMoveObject.h"
#include "client/prefs/PrefsManager.h"
#include "engine/time/DeviceClock.h"
#include "protocol/tables/GiftRainConfig.h"
#include "tests/client/town/TownFixture.h"
#include "tests/engine/support/LogCapture.h"

namespace client::test {
namespace {

using net::CmdEnum;
using testsupport::StubAnswer;
using Lines = std::vector<std::string>;

// Drives the town controller through the fixture's stub server and checks four things: the board
// model, the request guard, the order of raised events and the panels shown. A command is queued
// by a Req or Send call, its answer is applied while the loop runs until idle, and the assertions
// follow. The controller is shared by the rows of a table test, so rows that could leave a pending
// guard, a shown panel or a changed board behind clear it first. In the board tests list index 0
// is land 101, index 19 is land 120, and land 203 is another id for index 2.
class GameControllerTest : public TownFixture {};

// --- entering the town -----------------------------------------------------------------------

TEST_F(GameControllerTest, InitTakesTheLoginTownOfferAndGiftRainsAndStartsThePing) {
    // The expected values below come from the fixture's default town: current map 1 with building
    // 1002 in the third cell.
    Enter();
    ASSERT_NE(Town().GetMapInfo(), nullptr);
    EXPECT_EQ(Town().currentMapId, 1);
    EXPECT_EQ(Builds()[2], 1002);
    EXPECT_EQ(Town().preBuildInfo.build_id, 1001);
    EXPECT_EQ(Town().preBuildInfo.land_id, 104);
    EXPECT_EQ(Town().giftRainID, 30002);
    EXPECT_EQ(Town().specialGiftRainID, 30005);
    EXPECT_EQ(Town().GetMaxBuildLevel(), 2);
    EXPECT_TRUE(PanelShown(ModuleType::MainPanel));

    Reply("/game/ping", {{"coin", 510}});
    // The two steps bracket the interval: nothing may be sent after 4.5 seconds, and the ping must
    // be out by 5.5.
    Advance(4.5);
    EXPECT_EQ(stub_->RequestCount(), 1u) << "only the profile so far";
    Advance(1.0);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(stub_->Paths().back(), "/game/ping") << "every BUILD_PRODUCT_COIN_TIME_SPACE seconds";
}

TEST_F(GameControllerTest, InitShowsTheLoginRewardOrTheOfflineRewardAfterTheTutorial) {
    struct Case {
        const char* name;
        int guide;
        int loginReward;
        double offlineCoin;
        bool loginPanel;
        bool offlinePanel;
        size_t coins;  // sprites of the coin flight
    };
    // The rows fix a precedence. With guide 0 neither panel opens and the 50 coins fly as ten
    // sprites; with guide 1 a login reward hides the offline one, which opens directly when no
    // login reward waits.
    const Case cases[] = {
        {"in the tutorial only the coins fly", 0, 1, 50, false, false, 10},
        {"a login reward comes first", 1, 1, 50, true, false, 0},
        {"offline coins without a login reward", 1, 0, 50, false, true, 0},
        {"nothing waiting", 1, 0, 0, false, false, 0},
    };
    // Counts coins in flight by their mover component. A node already marked destroyed can still
    // be listed among the children, so it is skipped; the boolean adds 0 or 1.
    auto flyingCoins = [&] {
        size_t n = 0;
        for (size_t i = 0; i < UILayer()->ChildCount(); ++i) {
            engine::Node* node = UILayer()->Child(i);
            n += !node->IsDestroyed() && node->GetComponent<BezierCurveMoveObject>() != nullptr;
        }
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, and without hiding both panels, a row would see the panel an earlier
        // row opened and pass or fail for the wrong reason.
        Town().Reset();
        for (ModuleType t : {ModuleType::LoginRewardPanel, ModuleType::OfflineRewardPanel})
            Modules().Hide(t);
        nlohmann::json profile = Profile(DefaultMap());
        profile["profile"]["guide"] = c.guide;
        profile["login_reward"] = {{"is_login_reward", c.loginReward}};
        profile["offline_earning"] = {{"coin", c.offlineCoin}};
        LoadProfile(profile);
        Advance(1.0);  // earlier flights land
        // Taken right before Init with no time passing in between, so the difference afterwards is
        // exactly the sprites this Init started.
        const size_t flying = flyingCoins();
        Town().Init();
        EXPECT_EQ(flyingCoins() - flying, c.coins);
        EXPECT_TRUE(PanelShown(ModuleType::MainPanel));
        EXPECT_EQ(PanelShown(ModuleType::LoginRewardPanel), c.loginPanel);
        EXPECT_EQ(PanelShown(ModuleType::OfflineRewardPanel), c.offlinePanel);
    }
}

TEST_F(GameControllerTest, TheOfflineRewardFollowsWhenTheLoginRewardPanelHides) {
    // Both rewards wait in one profile, which is the case where the offline panel has to stand
    // back until the login panel is gone.
    nlohmann::json profile = Profile(DefaultMap());
    profile["login_reward"] = {{"is_login_reward", 1}};
    profile["offline_earning"] = {{"coin", 75}};
    LoadProfile(profile);
    Town().Init();
    ASSERT_TRUE(PanelShown(ModuleType::LoginRewardPanel));
    EXPECT_FALSE(PanelShown(ModuleType::OfflineRewardPanel));
    // Hiding the panel is the trigger itself: the offline panel must be there straight after it,
    // without advancing the clock or answering a request.
    Modules().Hide(ModuleType::LoginRewardPanel);
    EXPECT_TRUE(PanelShown(ModuleType::OfflineRewardPanel));
}

TEST_F(GameControllerTest, ATownWithoutBuildingsLooksUpNoBuilding) {
    // Capture begins before entering so that messages logged while the town is being applied count
    // as well.
    engine::test::LogCapture log;
    // Six open empty cells and a highest building of 0. Zero means no level reached yet, so the
    // queries below answer 0 instead of searching the tables for a building 0, which the log check
    // at the end confirms.
    Enter(Map({0, 0, 0, 0, 0, 0}, 0));
    EXPECT_EQ(Town().GetMaxBuildLevel(), 0);
    EXPECT_EQ(Town().giftRainID, 0);
    EXPECT_EQ(Town().specialGiftRainID, 0);
    OrderLog events({EventType::UPGRADE_SCENE});
    // The first check announces scene 0 even though nothing is built; the second finds the scene
    // unchanged and stays silent.
    Town().CheckSceneNeedUpgrade();
    EXPECT_EQ(events.lines, Lines{"UPGRADE_SCENE 0"});
    Town().CheckSceneNeedUpgrade();
    EXPECT_EQ(events.lines, Lines{"UPGRADE_SCENE 0"}) << "announced only when it changes";
    EXPECT_EQ(log.Count({"unknown"}), 0u);
}

// --- the request guard -----------------------------------------------------------------------

TEST_F(GameControllerTest, TheGuardFollowsItsStateTable) {
    // One row is one command. The during value is the guard right after the call, before an answer
    // can arrive; the after value is the guard once everything has settled; events lists what was
    // raised over the whole span, in order.
    struct Case {
        const char* name;
        std::function<void(GameController&)> act;
        const char* path;
        StubAnswer answer;
        bool timeOut;
        CmdEnum during;
        CmdEnum after;
        Lines events;
    };
    const std::string buy = Answer({{"land_id", 104}, {"build_id", 1001}});
    const std::string buyNewLevel =
        Answer({{"land_id", 104}, {"build_id", 1003}, {"upgrade", {{"build_id", 1003}}}});
    // Building 9999 is not in the tables, so this upgrade has to count as no new level. If it kept
    // the guard, no new-level panel would follow to release it.
    const std::string unknownLevel =
        Answer({{"land_id", 104}, {"build_id", 1003}, {"upgrade", {{"build_id", 9999}}}});
    const std::string box = Answer({{"land_id", 104}, {"build_id", 1001}});
    const StubAnswer refused = StubAnswer::Json(R"({"code":3,"error":"no"})");
    auto sendBuy = [](GameController& t) { t.SendBuyBuild(0, 0, 0); };
    auto merge = [](GameController& t) { t.ReqComposeBuild(101, 102, false); };
    auto openBox = [](GameController& t) { t.ReqOpenBuildBox(104); };
    // Three endings are told apart. A plain answer lowers the mask once, or twice for a box. A
    // lost command lowers it, then reloads the town, which raises FRESH_MAP and lowers it again; a
    // lost merge raises its undo event in place of the first lowering. A refusal goes straight to
    // the reload. A purchase with a known new level is the exception: its guard stays BUY_BUILD
    // after the answer.
    const Case cases[] = {
        {"purchase answer without a new level",
         sendBuy,
         "/game/buy/build",
         StubAnswer::Json(buy),
         false,
         CmdEnum::BUY_BUILD,
         CmdEnum::NULL_CMD,
         {"REQUESTING true", "REQUESTING false"}},
        {"purchase answer with a new level keeps the board blocked",
         sendBuy,
         "/game/buy/build",
         StubAnswer::Json(buyNewLevel),
         false,
         CmdEnum::BUY_BUILD,
         CmdEnum::BUY_BUILD,
         {"REQUESTING true"}},
        {"purchase answer with a level the tables do not know",
         sendBuy,
         "/game/buy/build",
         StubAnswer::Json(unknownLevel),
         false,
         CmdEnum::BUY_BUILD,
         CmdEnum::NULL_CMD,
         {"REQUESTING true", "REQUESTING false"}},
        {"merge answer",
         merge,
         "/game/merge/build",
         StubAnswer::Json(Answer({})),
         false,
         CmdEnum::COMPOSE_BUILD,
         CmdEnum::NULL_CMD,
         {"REQUESTING true", "REQUESTING false"}},
        {"box answer",
         openBox,
         "/game/buildrain/get",
         StubAnswer::Json(box),
         false,
         CmdEnum::OPEN_BUILD_BOX,
         CmdEnum::NULL_CMD,
         {"REQUESTING true", "REQUESTING false", "REQUESTING false"}},
        {"purchase timed out",
         sendBuy,
         "/game/buy/build",
         StubAnswer::Held(),
         true,
         CmdEnum::BUY_BUILD,
         CmdEnum::NULL_CMD,
         {"REQUESTING true", "REQUESTING false", "FRESH_MAP", "REQUESTING false"}},
        {"purchase lost (status 500)",
         sendBuy,
         "/game/buy/build",
         StubAnswer::Status(500),
         false,
         CmdEnum::BUY_BUILD,
         CmdEnum::NULL_CMD,
         {"REQUESTING true", "REQUESTING false", "FRESH_MAP", "REQUESTING false"}},
        {"box opening lost",
         openBox,
         "/game/buildrain/get",
         StubAnswer::Status(502),
         false,
         CmdEnum::OPEN_BUILD_BOX,
         CmdEnum::NULL_CMD,
         {"REQUESTING true", "REQUESTING false", "FRESH_MAP", "REQUESTING false"}},
        {"a lost box delivery releases whatever the guard held",
         [](GameController& t) {
             // The guard is set by hand because this request does not take it: no REQUESTING true
             // appears in the row, yet its failure must still clear a guard held for a merge.
             t.isRequesting = CmdEnum::COMPOSE_BUILD;
             t.ReqContinueBuildBox();
         },
         "/game/buildrain/continue",
         StubAnswer::Status(500),
         false,
         CmdEnum::COMPOSE_BUILD,
         CmdEnum::NULL_CMD,
         {"REQUESTING false", "FRESH_MAP", "REQUESTING false"}},
        {"merge lost: the board undoes it, then the server's town is drawn",
         merge,
         "/game/merge/build",
         StubAnswer::Status(500),
         false,
         CmdEnum::COMPOSE_BUILD,
         CmdEnum::NULL_CMD,
         {"REQUESTING true", "REDUCTION_COMPOSE_BUILD", "FRESH_MAP", "REQUESTING false"}},
        {"refused purchase reloads the town",
         sendBuy,
         "/game/buy/build",
         refused,
         false,
         CmdEnum::BUY_BUILD,
         CmdEnum::NULL_CMD,
         {"REQUESTING true", "FRESH_MAP", "REQUESTING false"}},
        {"reload",
         [](GameController& t) {
             // Reloading does not take the guard either. The value is planted to show that
             // applying the server's town clears it, whichever command held it.
             t.isRequesting = CmdEnum::OPEN_BUILD_BOX;
             HttpManager::Instance().ReqGetMapInfo();
         },
         "/game/init",
         StubAnswer::Json(Answer({{"map_info", DefaultMap()}})),
         false,
         CmdEnum::OPEN_BUILD_BOX,
         CmdEnum::NULL_CMD,
         {"FRESH_MAP", "REQUESTING false"}},
    };
    Enter();
    // A standing answer for reloads. The lost, timed-out and refused rows fetch the town on their
    // own, so this path must be answered without queueing something per row.
    stub_->On("/game/init", StubAnswer::Json(Answer({{"map_info", DefaultMap()}})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row with a new level ends with the guard still at BUY_BUILD; left that way, the
        // guard would hold back the next row's command.
        Town().isRequesting = CmdEnum::NULL_CMD;
        // The answer has to be queued before the command is issued, otherwise the stub would have
        // nothing prepared for this path.
        stub_->Queue(c.path, c.answer);
        OrderLog events(
            {EventType::REQUESTING, EventType::FRESH_MAP, EventType::REDUCTION_COMPOSE_BUILD});
        c.act(Town());
        // Read before the loop runs, so this shows what the call itself did to the guard and not
        // what the answer did.
        EXPECT_EQ(Town().isRequesting, c.during);
        if (c.timeOut) {
            // The command itself must be in flight when the clock moves, not another one ahead.
            const auto sent = [&] {
                size_t n = 0;
                for (const auto& r : stub_->Requests()) n += r.path == c.path ? 1 : 0;
                return n;
            };
            // Earlier rows already used this path, so the wait is for one more request than before
            // and not for a first one. In the timed-out row three purchases have gone out, and the
            // clock moves once the fourth is seen.
            const size_t before = sent();
            ASSERT_TRUE(RunUntil([&] { return sent() > before; }));
            engine::DeviceClock::Instance().Advance(5.0);
        }
        ASSERT_TRUE(RunUntilIdle());
        // The held answer is let go after the timeout has been handled, and the alert is closed,
        // so that neither carries over into the next row.
        if (c.timeOut) {
            stub_->ReleaseHeld();
            Modules().Hide(ModuleType::AlertPanel);
        }
        EXPECT_EQ(Town().isRequesting, c.after);
        EXPECT_EQ(events.lines, c.events);
    }
}

TEST_F(GameControllerTest, AGiftRainThatDoesNotStartLowersTheBoardMask) {
    // Here the pending field is an input: the guard value the row starts with, standing for
    // another command under way.
    struct Case {
        const char* name;
        StubAnswer answer;
        CmdEnum pending;
        Lines events;
    };
    // The mask rises when the rain is requested. A rain that starts leaves it up; a lost or
    // refused one lowers it, unless another command is pending. In the last row the purchase still
    // needs the board blocked, so no REQUESTING false may follow.
    const Case cases[] = {
        {"started",
         StubAnswer::Json(Answer({{"list", nlohmann::json::array()}})),
         CmdEnum::NULL_CMD,
         {"REQUESTING true"}},
        {"lost",
         StubAnswer::Status(500),
         CmdEnum::NULL_CMD,
         {"REQUESTING true", "REQUESTING false"}},
        {"refused",
         StubAnswer::Json(R"({"code":4,"error":"no rain"})"),
         CmdEnum::NULL_CMD,
         {"REQUESTING true", "REQUESTING false"}},
        {"lost while a purchase is pending",
         StubAnswer::Status(500),
         CmdEnum::BUY_BUILD,
         {"REQUESTING true"}},
    };
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Town().isRequesting = c.pending;
        // Queued for one use, so each row gets its own outcome from the same path.
        stub_->Queue("/game/buildrain/start", c.answer);
        OrderLog events({EventType::REQUESTING});
        Town().ReqStartGiftRain(30002, 1);
        ASSERT_TRUE(RunUntilIdle());
        // Closes an alert a failed row may have opened, so the next row starts without it.
        Modules().Hide(ModuleType::AlertPanel);
        EXPECT_EQ(events.lines, c.events);
    }
}

TEST_F(GameControllerTest, TheNewLevelPanelReleasesAPurchaseThatReachedANewLevel) {
    Enter();
    // Building 1003 is known to the tables, so this answer leaves the guard held, the starting
    // point the test needs.
    Reply("/game/buy/build",
          {{"land_id", 104}, {"build_id", 1003}, {"upgrade", {{"build_id", 1003}}}});
    Town().SendBuyBuild(0, 0, 0);
    ASSERT_TRUE(RunUntilIdle());
    // Asserted first because otherwise a guard that was already free would make the release below
    // look as if it had worked.
    ASSERT_EQ(Town().isRequesting, CmdEnum::BUY_BUILD);
    // The log starts after the purchase, so it holds just the event raised by the release and not
    // the purchase's own REQUESTING true.
    OrderLog events({EventType::REQUESTING});
    Town().ReleaseRequesting();
    EXPECT_EQ(Town().isRequesting, CmdEnum::NULL_CMD);
    EXPECT_EQ(events.lines, Lines{"REQUESTING false"});
}

TEST_F(GameControllerTest, BoardCommandsWhileAPurchaseIsPendingSendAndRaiseNothing) {
    Enter();
    // Setting the guard directly stands for a purchase in flight without having one on the wire,
    // so any request seen later must come from the three calls below.
    Town().isRequesting = CmdEnum::BUY_BUILD;
    OrderLog events({EventType::REQUESTING, EventType::COMPOSE_BUILD});
    const size_t sent = stub_->RequestCount();
    // Passing true would normally raise COMPOSE_BUILD before sending. Nothing may be raised here,
    // since a merge shown on the board with no request behind it would part the board from the
    // server.
    Town().ReqComposeBuild(101, 102, true);
    Town().ReqOpenBuildBox(104);
    Town().ReqDestroyBuild(101);
    // Checked twice: nothing is queued right after the calls, and nothing has reached the stub
    // after the loop has run for a while.
    EXPECT_EQ(Http().QueueSize(), 0u);
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(stub_->RequestCount(), sent);
    EXPECT_TRUE(events.lines.empty());
    EXPECT_EQ(Town().isRequesting, CmdEnum::BUY_BUILD);
}

TEST_F(GameControllerTest, AMergeAsksForTheBoardsLocalChangeBeforeItIsSent) {
    Enter();
    Reply("/game/merge/build", {});
    OrderLog events({EventType::REQUESTING, EventType::COMPOSE_BUILD});
    // 99 is a value the queue will not have here, so if the event is never raised the comparison
    // with 0 fails instead of passing by accident.
    size_t queuedAtEvent = 99;
    // Looks at the queue from inside the event. A size of 0 there proves the board is told to
    // change before the request is queued.
    auto onCompose = [&](const BaseEvent&) { queuedAtEvent = Http().QueueSize(); };
    EventListener listener = EventListener::Of(onCompose);
    GlobalDispatcher::Instance().AddEventListener(EventType::COMPOSE_BUILD, listener);
    Town().ReqComposeBuild(101, 102, true);
    // The listener refers to locals of this test, so it is removed as soon as the call under test
    // returns.
    GlobalDispatcher::Instance().RemoveEventListener(EventType::COMPOSE_BUILD, listener);
    EXPECT_EQ(queuedAtEvent, 0u);
    EXPECT_EQ(events.lines, (Lines{"COMPOSE_BUILD", "REQUESTING true"}));
    ASSERT_TRUE(RunUntilIdle());
    // The request carries land ids as they were passed in, not list positions, together with the
    // current map.
    const nlohmann::json form = LastForm("/game/merge/build");
    EXPECT_EQ(form["map_id"], 1);
    EXPECT_EQ(form["from_land_id"], 101);
    EXPECT_EQ(form["to_land_id"], 102);
}

// --- a new building level ------------------------------------------------------------------

TEST_F(GameControllerTest, CheckUpgradeByLandTypeAndParameters) {
    // Describes one changed cell: its list index, then the land id, building and gold percentage
    // it must hold afterwards.
    struct Cell {
        int index;
        int land;
        int build;
        int percent;
    };
    struct Case {
        const char* name;
        int buildId;
        Lines events;
        std::vector<Cell> cells;  // cells expected afterwards
        int maxBuild;
        bool panel;
    };
    // The default town has a highest building of 1002, and the new level decides what changes. For
    // 1002, cell 6 (land 107) goes from locked to empty. For 1008, cell 2 becomes gold land 203
    // with 10 percent and keeps its building 1002. Level 1004 matches two parameters, so both of
    // their events appear, between the land and scene events. Level 0 and the unknown 9999 end in
    // CHECK_MERGE alone, with no panel and the highest building untouched.
    const Case cases[] = {
        {"no new level", 0, {"CHECK_MERGE"}, {}, 1002, false},
        {"normal land opens",
         1002,
         {"UNLOCK_LAND", "UPGRADE_SCENE 0", "CHECK_LADN_PRE_UNLOCK"},
         {{6, 107, 0, 0}},
         1002,
         true},
        {"gold land",
         1008,
         {"UPGRADE_LAND", "UPGRADE_SCENE 1", "CHECK_LADN_PRE_UNLOCK"},
         {{2, 203, 1002, 10}},
         1008,
         true},
        {"a landmark plot (index 21) changes no cell",
         1006,
         {"UPGRADE_SCENE 1", "CHECK_LADN_PRE_UNLOCK"},
         {},
         1006,
         true},
        {"a level equal to two parameters raises both, in order",
         1004,
         {"UNLOCK_LAND", "CHECK_ONLINE_BUILD_BOX_LEVEL", "UPGRADE_SCENE 0",
          "START_GIFT_RAIN_COUNT_DOWN", "CHECK_LADN_PRE_UNLOCK"},
         {{8, 109, 0, 0}},
         1004,
         true},
        {"the landmark tip's last level",
         1007,
         {"UNLOCK_LAND", "REMOVE_LANDMARK_TIP", "UPGRADE_SCENE 1", "CHECK_LADN_PRE_UNLOCK"},
         {{10, 111, 0, 0}},
         1007,
         true},
        {"a building the tables do not know", 9999, {"CHECK_MERGE"}, {}, 1002, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has to start from the default town, because the previous one may have opened
        // land, raised the highest building or left the panel up.
        Town().Reset();
        Modules().Hide(ModuleType::GetNewLevelBuildpanel);
        Enter();
        const std::vector<int32_t> before = Builds();
        OrderLog events({EventType::CHECK_MERGE, EventType::UNLOCK_LAND, EventType::UPGRADE_LAND,
                         EventType::REMOVE_LANDMARK_TIP, EventType::CHECK_ONLINE_BUILD_BOX_LEVEL,
                         EventType::UPGRADE_SCENE, EventType::START_GIFT_RAIN_COUNT_DOWN,
                         EventType::CHECK_LADN_PRE_UNLOCK});
        // The new level is written straight into the controller's pending upgrade, so CheckUpgrade
        // runs without a purchase or merge answer before it.
        Town().upgradeInfo.build_id = c.buildId;
        Town().CheckUpgrade();
        EXPECT_EQ(events.lines, c.events);
        // The expected board is the old one with just the named cells replaced, so a change to any
        // other cell fails the comparison too.
        std::vector<int32_t> expected = before;
        for (const Cell& cell : c.cells) {
            expected[static_cast<size_t>(cell.index)] = cell.build;
            const net::BuildInfo& got = (*Town().GetBuildInfoByMapId(1))[cell.index];
            EXPECT_EQ(got.land_id, cell.land);
            EXPECT_EQ(got.add_percent, cell.percent);
        }
        EXPECT_EQ(Builds(), expected);
        EXPECT_EQ(Town().GetMapInfo()->max_build_id, c.maxBuild);
        EXPECT_EQ(PanelShown(ModuleType::GetNewLevelBuildpanel), c.panel);
    }
}

TEST_F(GameControllerTest, ANewLevelMovesTheGiftRainsToItsOwn) {
    Enter();
    // With the default town the rains are 30002 and 30005; reaching 1010 must replace both, not
    // just the ordinary one.
    Town().upgradeInfo.build_id = 1010;
    Town().CheckUpgrade();
    EXPECT_EQ(Town().giftRainID, 30003);
    EXPECT_EQ(Town().specialGiftRainID, 30006);
}

TEST_F(GameControllerTest, OpeningGroundNeverRemovesABuildingAlreadyOnIt) {
    nlohmann::json map = DefaultMap();
    map["build_info"][6]["build_id"] = 1001;  // land 107 already open and built on
    Enter(map);
    Town().upgradeInfo.build_id = 1002;  // unlocks land 107
    Town().CheckUpgrade();
    EXPECT_EQ(BuildAt(6), 1001);
    // RepOpenLand counts from 1, so 7 names cell 6, the one with the building. The 8 further down
    // names cell 7, which was locked and becomes empty ground.
    Town().RepOpenLand(7);
    EXPECT_EQ(BuildAt(6), 1001);
    Town().RepOpenLand(8);
    EXPECT_EQ(BuildAt(7), 0) << "locked ground opened by advert";
}

TEST_F(GameControllerTest, TheRankCheckFetchesTheRankingAgainOnlyWhenItImproved) {
    struct Case {
        int oldRank;
        int newRank;
        Lines events;
    };
    // A smaller number is a better rank: 10 to 4 is a rise, while an equal rank or a fall from 4
    // to 10 raises nothing.
    const Case cases[] = {{10, 4, {"RANK_LEVEL_UP true"}}, {4, 4, {}}, {4, 10, {}}};
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldRank * 100 + c.newRank);
        // 123 is a marker. A rise has to clear the stored time to 0; without a rise the marker
        // must survive untouched.
        PrefsManager::Instance().SetReqRankCdTime(123);
        OrderLog events({EventType::RANK_LEVEL_UP});
        Town().upgradeInfo.rank_info = {c.oldRank, c.newRank};
        Town().CheckRankLevelUp();
        EXPECT_EQ(events.lines, c.events);
        EXPECT_EQ(PrefsManager::Instance().ReqRankCdTime(), c.events.empty() ? 123 : 0);
    }
}

// --- queries ---------------------------------------------------------------------------------

TEST_F(GameControllerTest, TheGiftRainChoiceForCountersZeroToSix) {
    struct Case {
        int gift;
        int coin;
        int special;
        int32_t expected;
    };
    // At counts 3 and 6 the choice leaves the town's ordinary rain 30002. Count 3 gives 30001.
    // Count 6 gives the special rain 30005 while the special counter is 0, and 30001 once it is 1.
    const Case cases[] = {
        {0, 0, 0, 30002}, {1, 0, 0, 30002}, {2, 0, 0, 30002}, {3, 0, 0, 30001},
        {4, 1, 0, 30002}, {5, 1, 0, 30002}, {6, 1, 0, 30005}, {6, 1, 1, 30001},
    };
    Enter();
    PrefsManager& prefs = PrefsManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gift) + "/" + std::to_string(c.coin) + "/" +
                     std::to_string(c.special));
        // The three counters are stored preferences that outlast a loop pass, so every row writes
        // all of them.
        prefs.SetGiftRainCount(c.gift);
        prefs.SetCoinRainCount(c.coin);
        prefs.SetSpecialGiftRainCount(c.special);
        const config::GiftRainConfig* cfg = Town().GetGiftRainConfig();
        // Stops the test on a missing entry, since the next line reads through the pointer.
        ASSERT_NE(cfg, nullptr);
        EXPECT_EQ(cfg->gift_rain_id, c.expected);
    }
}

TEST_F(GameControllerTest, SiblingIndexForEveryRemainder) {
    // The order repeats every five cells as 0, 2, 1, 3, 4: index 7 leaves remainder 2 and gives 1,
    // index 19 leaves 4 and gives 4. For negative indexes C++ keeps the sign in the remainder, so
    // -4 and -1 give -1, while -5 leaves 0 and gives 0.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0}, {1, 2},  {2, 1},  {3, 3},   {4, 4},   {5, 0},  {6, 2},
        {7, 1}, {13, 3}, {19, 4}, {-1, -1}, {-4, -1}, {-5, 0},
    };
    for (const auto& [index, expected] : cases)
        EXPECT_EQ(GameController::SetBuildSiblingIndex(index), expected) << index;
}

TEST_F(GameControllerTest, LandsBecomeListPositionsOnlyWhenTheyAreBoardCells) {
    Enter();
    // Lands 101 to 120 become 0 to 19. Land 203 gives 2 although the default town has land 103
    // there, so the position does not depend on which of the two ids the board holds. Landmark
    // plots 301 and 302, unknown ids, 0 and -1 all give -1.
    const std::pair<int32_t, int32_t> cases[] = {
        {101, 0}, {120, 19}, {203, 2}, {301, -1}, {302, -1}, {999, -1}, {0, -1}, {-1, -1},
    };
    for (const auto& [land, index] : cases) {
        EXPECT_EQ(GameController::GetIndexByLandID(land), index) << land;
        // For lands without a cell the percentage must be 0, which shows that the -1 above is not
        // used to index the list.
        EXPECT_EQ(Town().GetLandAddPercentByLandID(land), 0) << land;
    }
    EXPECT_EQ(Town().GetLandIDByIndex(4, 1), 105);
    EXPECT_EQ(Town().GetLandIDByIndex(20, 1), -1);
    EXPECT_EQ(Town().GetLandIDByIndex(-1, 1), -1);
    // The index is valid but the town has no map 2, and that also gives -1.
    EXPECT_EQ(Town().GetLandIDByIndex(0, 2), -1);
}

// --- the ping's interactions -----------------------------------------------------------------

TEST_F(GameControllerTest, OnePingAnswerAppliesItsInteractionsInOrder) {
    nlohmann::json map = DefaultMap();
    // Cell 2 is land 103, the one healed below; it starts at status 2 so that a drop to 0 can be
    // seen.
    map["build_info"][2]["build_status"] = 2;
    map["rubbish_producer"] = 0;
    Enter(map);
    // Type 0 pollutes, 1 cleans up and 2 heals a land. Type 7 is unknown and land 301 is a
    // landmark plot, so those two entries must be passed over without stopping the ones after
    // them.
    const nlohmann::json interactions = nlohmann::json::array({
        {{"interact_type", 0}, {"interact_user_id", 77}},
        {{"interact_type", 2}, {"interact_user_id", 78}, {"heal_land_id", 103}},
        {{"interact_type", 7}, {"interact_user_id", 79}},
        {{"interact_type", 1}, {"interact_user_id", 80}},
        {{"interact_type", 2}, {"interact_user_id", 81}, {"heal_land_id", 301}},
    });
    Reply("/game/ping", {{"coin", 520},
                         {"add_coin", 20},
                         {"pre_build_info", {{"build_id", 1002}}},
                         {"interact_list", interactions}});
    OrderLog events(
        {EventType::UPDATE_BUILD, EventType::RUBBISH_STATUS, EventType::HEAL_SELF_BUILD});
    std::vector<int32_t> producerAtEvent;
    // Reads the model at the moment of the event. The values 77, then 0, show that the producer is
    // stored before listeners are told, so a listener may read it from the map.
    auto onRubbish = [&](const BaseEvent&) {
        producerAtEvent.push_back(Town().GetMapInfo()->rubbish_producer);
    };
    EventListener listener = EventListener::Of(onRubbish);
    GlobalDispatcher::Instance().AddEventListener(EventType::RUBBISH_STATUS, listener);
    // Sends the ping directly, so the test does not depend on the interval timer.
    Town().ReqBuildProductCoin();
    ASSERT_TRUE(RunUntilIdle());
    GlobalDispatcher::Instance().RemoveEventListener(EventType::RUBBISH_STATUS, listener);

    // The offer's UPDATE_BUILD comes before the interactions, and those follow in list order: the
    // pollution, the heal, then the clean-up.
    EXPECT_EQ(events.lines, (Lines{"UPDATE_BUILD", "RUBBISH_STATUS true", "HEAL_SELF_BUILD",
                                   "RUBBISH_STATUS false"}))
        << "an unknown type and a heal off the board are ignored";
    EXPECT_EQ(producerAtEvent, (std::vector<int32_t>{77, 0}));
    EXPECT_EQ(Town().preBuildInfo.build_id, 1002);
    EXPECT_EQ((*Town().GetBuildInfoByMapId(1))[2].build_status, 0);
    PopMessageUtil& toasts = PopMessageUtil::Instance();
    EXPECT_NE(toasts.FloatingToast("77 POLLUTED your town!"), nullptr);
    EXPECT_NE(toasts.FloatingToast("78 HELPED your building recover faster!"), nullptr);
    EXPECT_NE(toasts.FloatingToast("80 HELPED clean up your town!"), nullptr);
    // User 79 sent the unknown type, so it must not be announced as a clean-up.
    EXPECT_EQ(toasts.FloatingToast("79 HELPED clean up your town!"), nullptr);
}

TEST_F(GameControllerTest, APingAnswerWithoutInteractionsChangesOnlyTheOffer) {
    nlohmann::json map = DefaultMap();
    // Producer 55 must survive: an answer without an interaction list says nothing about rubbish
    // and must not be read as a clean town.
    map["rubbish_producer"] = 55;
    Enter(map);
    const std::vector<int32_t> before = Builds();
    Reply("/game/ping", {{"coin", 520}, {"pre_build_info", {{"build_id", 1003}}}});
    OrderLog events(
        {EventType::UPDATE_BUILD, EventType::RUBBISH_STATUS, EventType::HEAL_SELF_BUILD});
    Town().ReqBuildProductCoin();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(events.lines, Lines{"UPDATE_BUILD"});
    EXPECT_EQ(Town().preBuildInfo.build_id, 1003);
    EXPECT_EQ(Town().GetMapInfo()->rubbish_producer, 55);
    EXPECT_EQ(Builds(), before);
}

// --- the board's model changes ----------------------------------------------------------------

TEST_F(GameControllerTest, MovesMergesAndTheirReductions) {
    using Act = std::function<void(GameController&)>;
    struct Case {
        const char* name;
        Act act;
        std::vector<int32_t> first4;  // cells 0..3 afterwards (from 1001 1001 1002 0)
        Lines events;
    };
    // From 1001 1001 1002 0, merging cell 0 into cell 1 empties cell 0 and raises cell 1 to 1002.
    // A source of -1 means no cell is emptied and just the target rises. The undo calls restore
    // the board and also free the guard, hence their REQUESTING false; the plain changes leave the
    // guard alone.
    const Case cases[] = {
        {"swap with an empty cell",
         [](GameController& t) { t.UpdateMapInfosBySwap(0, 3, 1); },
         {0, 1001, 1002, 1001},
         {}},
        {"swap two buildings",
         [](GameController& t) { t.UpdateMapInfosBySwap(1, 2, 1); },
         {1001, 1002, 1001, 0},
         {}},
        {"merge",
         [](GameController& t) { t.UpdateMapInfoByComposeBuild(0, 1, 1); },
         {0, 1002, 1002, 0},
         {}},
        {"merge without a moved cell",
         [](GameController& t) { t.UpdateMapInfoByComposeBuild(-1, 1, 1); },
         {1001, 1002, 1002, 0},
         {}},
        {"swap undone",
         [](GameController& t) {
             t.UpdateMapInfosBySwap(0, 3, 1);
             // The undo takes the positions the other way round, 3 to 0, and brings 1001 back to
             // cell 0.
             t.UpdateMapInfosByReductionSwap(3, 0, 1);
         },
         {1001, 1001, 1002, 0},
         {"REQUESTING false"}},
        {"merge undone",
         [](GameController& t) {
             t.UpdateMapInfoByComposeBuild(0, 1, 1);
             t.UpdateMapInfoByReductionComposeBuild(0, 1, 1);
         },
         {1001, 1001, 1002, 0},
         {"REQUESTING false"}},
        {"merge without a moved cell undone",
         [](GameController& t) {
             // With no source cell the target goes from 1002 to 1003, and the undo lowers it to
             // 1002 again without putting a building anywhere else.
             t.UpdateMapInfoByComposeBuild(-1, 2, 1);
             t.UpdateMapInfoByReductionComposeBuild(-1, 2, 1);
         },
         {1001, 1001, 1002, 0},
         {"REQUESTING false"}},
        {"positions off the board change nothing",
         [](GameController& t) {
             // The limits one by one: a swap does not accept -1, index 20 is one past the last
             // cell, 25 is beyond it, a merge accepts -1 as its source but not -2, and map 2 does
             // not exist.
             t.UpdateMapInfosBySwap(-1, 3, 1);
             t.UpdateMapInfosBySwap(0, 20, 1);
             t.UpdateMapInfoByComposeBuild(0, 25, 1);
             t.UpdateMapInfoByComposeBuild(-2, 1, 1);
             t.UpdateMapInfosBySwap(0, 3, 2);
         },
         {1001, 1001, 1002, 0},
         {}},
        {"merging onto an empty cell loses nothing",
         [](GameController& t) { t.UpdateMapInfoByComposeBuild(0, 3, 1); },
         {1001, 1001, 1002, 0},
         {}},
        {"an undo that cannot apply still frees the board",
         [](GameController& t) { t.UpdateMapInfoByReductionComposeBuild(0, 40, 1); },
         {1001, 1001, 1002, 0},
         {"REQUESTING false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Town().Reset();
        Enter();
        // The guard is held on purpose, so a row can show whether its action released it.
        Town().isRequesting = CmdEnum::COMPOSE_BUILD;
        OrderLog events({EventType::REQUESTING});
        c.act(Town());
        const std::vector<int32_t> all = Builds();
        EXPECT_EQ(std::vector<int32_t>(all.begin(), all.begin() + 4), c.first4);
        EXPECT_EQ(events.lines, c.events);
        // Event and guard must agree: a row without REQUESTING false still holds COMPOSE_BUILD,
        // and a row with it ends free.
        EXPECT_EQ(Town().isRequesting,
                  c.events.empty() ? CmdEnum::COMPOSE_BUILD : CmdEnum::NULL_CMD);
    }
}

TEST_F(GameControllerTest, TheTopLevelDoesNotMerge) {
    // 1030 has no next level. A merge must therefore leave both cells as they are; emptying the
    // source would cost a building and give nothing back.
    Enter(Map({1030, 1030, 0}, 1030));
    Town().UpdateMapInfoByComposeBuild(0, 1, 1);
    EXPECT_EQ(BuildAt(0), 1030);
    EXPECT_EQ(BuildAt(1), 1030);
}

// --- landmarks and other feature updates ------------------------------------------------------

TEST_F(GameControllerTest, LandmarksAreAddedReplacedAndAnnounced) {
    Enter();
    OrderLog events({EventType::FRESH_LANDMARK, EventType::DOUBLE_BUILD_INCOME});
    net::LandmarkInfo none;  // id -1: not sent
    Town().GetLandMark(none);
    net::LandmarkInfo doubling;
    doubling.id = 20001;
    Town().GetLandMark(doubling);
    // Looked up by landmark id and map id; 20002 was not added and must not be found.
    EXPECT_TRUE(Town().HaveLandmark(20001, 1));
    EXPECT_FALSE(Town().HaveLandmark(20002, 1));
    Town().CheckDoubleIncome();  // no seconds left: nothing
    doubling.land_mark_seconds.remain_seconds = 30;
    // The same id arrives again with 30 seconds left. It must replace the stored record, so the
    // list still has one entry at the end, and it announces the doubled income at once.
    Town().RepDoubleBuildIncome(doubling);
    EXPECT_EQ(Town().GetMapInfo()->land_mark_info.at(0).land_mark_seconds.remain_seconds, 30);
    // This time the stored record has time left, so the check raises the second
    // DOUBLE_BUILD_INCOME; the earlier check at zero seconds raised none.
    Town().CheckDoubleIncome();
    EXPECT_EQ(events.lines,
              (Lines{"FRESH_LANDMARK 20001", "DOUBLE_BUILD_INCOME", "DOUBLE_BUILD_INCOME"}));
    EXPECT_EQ(Town().GetMapInfo()->land_mark_info.size(), 1u);
}

TEST_F(GameControllerTest, GrantedBoxesAndGoldBonusesLandOnlyOnBoardCells) {
    Enter();
    OrderLog events({EventType::CONTINUE_BUILD_BOX, EventType::UPDATE_GOLD_LAND_PERCENT});
    engine::test::LogCapture log;
    // Cell 3 is open and empty and -3 is a valid box id, so this is the one box that lands and the
    // one that raises CONTINUE_BUILD_BOX.
    Town().UpdateMapInfoByBuildBox({104, -3});
    Town().UpdateMapInfoByBuildBox({105, -5});  // not a box
    Town().UpdateMapInfoByBuildBox({105, 1001});
    Town().UpdateMapInfoByBuildBox({301, -2});  // a landmark plot
    Town().UpdateGoldLandAddPercent({103, 25});
    // Land 302 has no cell, so the bonus is dropped with one log line. With one line each for the
    // two wrong ids and two for the landmark plot, that makes five.
    Town().UpdateGoldLandAddPercent({302, 25});
    EXPECT_EQ(BuildAt(3), -3);
    EXPECT_EQ(BuildAt(4), 0);
    EXPECT_EQ((*Town().GetBuildInfoByMapId(1))[2].add_percent, 25);
    EXPECT_EQ(events.lines, (Lines{"CONTINUE_BUILD_BOX", "UPDATE_GOLD_LAND_PERCENT"}));
    // Each refused box is logged (the landmark plot twice: unknown cell, then the refusal).
    EXPECT_EQ(log.Count({"GameController"}), 5u);
}

// --- bad towns from the server ---------------------------------------------------------------

TEST_F(GameControllerTest, ABadTownIsShownAsTheNearestSoundBoard) {
    // A row spoils the default map and names the board it must turn into. The logLines field fixes
    // how many messages the repair may write, so a sound town has to stay silent.
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> spoil;
        std::vector<int32_t> builds;  // all twenty afterwards
        std::vector<int32_t> lands;   // lands of the first three afterwards
        size_t logLines;
    };
    // Fills the named cells up to the full board with locked ground, so a row spells out just the
    // cells it is about.
    auto locked = [](std::vector<int32_t> head) {
        head.resize(BUILD_BASE_RECT_COUNT, BuildId::LOCKED);
        return head;
    };
    // A cell whose land is wrong is locked and gets back the land id of its own position: 999 in
    // cell 1 becomes 102. A wrong building on a correct land becomes empty ground instead. Each
    // fault writes one line, and even an empty list writes one, not twenty. Gold land 203 is a
    // valid id for cell 2 and passes unchanged.
    const Case cases[] = {
        {"a sound town",
         [](nlohmann::json&) {},
         locked({1001, 1001, 1002, 0, 0, 0}),
         {101, 102, 103},
         0},
        {"nineteen cells: the last is locked ground",
         [](nlohmann::json& m) { m["build_info"].erase(19); },
         locked({1001, 1001, 1002, 0, 0, 0}),
         {101, 102, 103},
         1},
        {"twenty-one cells: the extra one is dropped",
         [](nlohmann::json& m) {
             m["build_info"].push_back({{"land_id", 301}, {"build_id", 1001}});
         },
         locked({1001, 1001, 1002, 0, 0, 0}),
         {101, 102, 103},
         1},
        {"no cells at all",
         [](nlohmann::json& m) { m["build_info"] = nlohmann::json::array(); },
         locked({}),
         {101, 102, 103},
         1},
        {"an unknown building stands on empty ground",
         [](nlohmann::json& m) { m["build_info"][0]["build_id"] = 5555; },
         locked({0, 1001, 1002, 0, 0, 0}),
         {101, 102, 103},
         1},
        {"box ids outside -2..-4",
         [](nlohmann::json& m) {
             // The two ids sit on either side of the limit: -5 is refused and leaves empty ground,
             // while -3 is a box and stays.
             m["build_info"][3]["build_id"] = -5;
             m["build_info"][4]["build_id"] = -3;
         },
         locked({1001, 1001, 1002, 0, -3, 0}),
         {101, 102, 103},
         1},
        {"an unknown land is locked",
         [](nlohmann::json& m) { m["build_info"][1]["land_id"] = 999; },
         locked({1001, -1, 1002, 0, 0, 0}),
         {101, 102, 103},
         1},
        {"a landmark plot in a cell is locked",
         [](nlohmann::json& m) { m["build_info"][2]["land_id"] = 301; },
         locked({1001, 1001, -1, 0, 0, 0}),
         {101, 102, 103},
         1},
        {"a land of another cell is locked",
         [](nlohmann::json& m) { m["build_info"][0]["land_id"] = 105; },
         locked({-1, 1001, 1002, 0, 0, 0}),
         {101, 102, 103},
         1},
        {"gold land keeps its own id",
         [](nlohmann::json& m) { m["build_info"][2]["land_id"] = 203; },
         locked({1001, 1001, 1002, 0, 0, 0}),
         {101, 102, 203},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json map = DefaultMap();
        c.spoil(map);
        // Made anew for each row and before the answer is applied, so the count covers this row's
        // repairs alone.
        engine::test::LogCapture log;
        // The town arrives as a full reload that replaces all twenty cells, so no reset is needed
        // between rows.
        Reply("/game/init", {{"map_info", map}});
        Http().ReqGetMapInfo();
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(Builds(), c.builds);
        // A reference into the controller's own list, valid here because no answer is applied
        // before the row ends.
        const std::vector<net::BuildInfo>& cells = *Town().GetBuildInfoByMapId(1);
        EXPECT_EQ((std::vector<int32_t>{cells[0].land_id, cells[1].land_id, cells[2].land_id}),
                  c.lands);
        EXPECT_EQ(log.Count({"GameController"}), c.logLines);
    }
}

TEST_F(GameControllerTest, AnswersNamingCellsOffTheBoardTouchNothing) {
    Enter();
    const std::vector<int32_t> before = Builds();
    engine::test::LogCapture log;
    OrderLog events(
        {EventType::OPEN_LAND, EventType::CONTINUE_BUILD_BOX, EventType::HEAL_SELF_BUILD});
    // Positions count from 1 in this call, so 1 to 20 are cells; the four values lie on both sides
    // of that range.
    for (int32_t index : {-1, 0, 21, 22}) Town().RepOpenLand(index);
    // Each call has a single fault: 301 is no cell though -2 is a valid box, then 104 is a cell
    // though -9 is no box, then -7 is no land at all.
    Town().RepOnlineBuildBox({301, -2, {}});
    Town().RepOnlineBuildBox({104, -9, {}});
    Town().RepContinueBuildBox({-7, -2, {}});
    net::BuyBuildData bought;
    bought.land_id = 302;
    bought.build_id = 1001;
    Town().RepBuyBuild(bought);
    net::OpenBuildBoxData opened;
    opened.land_id = 999;
    opened.build_id = 1001;
    Town().RepOpenBuildBox(opened);
    // A heal interaction handed over directly, without a ping; land -3 has no cell, so no heal
    // event may be raised.
    net::InteractEventData heal;
    heal.interact_type = 2;
    heal.heal_land_id = -3;
    Town().Interact(heal);
    EXPECT_EQ(Builds(), before);
    EXPECT_TRUE(events.lines.empty());
    // Ten refused calls: four openings, three boxes, one purchase, one opened box and one heal.
    // The bound is a minimum because one refusal can write more than one line.
    EXPECT_GE(log.Count({"GameController"}), 10u);
}

// The answer lists cells by position counted from 1, and each entry is compared with the model.
// Index 1 with 1001 matches cell 0, while index 1 with 0 does not. Every entry that disagrees asks
// for its own reload, so two wrong entries give two; index -4 has no cell and counts as a
// disagreement.
TEST_F(GameControllerTest, AMergeAnswerThatDisagreesWithTheBoardReloadsTheTown) {
    struct Case {
        const char* name;
        nlohmann::json updates;
        size_t reloads;
    };
    // The model holds 1001 1001 1002 at indexes 1..3.
    const Case cases[] = {
        {"agrees",
         {{{"land_index", 1}, {"build_id", 1001}}, {{"land_index", 3}, {"build_id", 1002}}},
         0},
        {"one differs",
         {{{"land_index", 1}, {"build_id", 0}}, {{"land_index", 3}, {"build_id", 1002}}},
         1},
        {"both differ",
         {{{"land_index", 1}, {"build_id", 0}}, {{"land_index", 2}, {"build_id", 1002}}},
         2},
        {"an index off the board", {{{"land_index", -4}, {"build_id", 0}}}, 1},
    };
    Enter();
    // The reload brings back the same default town, so each row compares its answer with the same
    // board.
    stub_->On("/game/init", StubAnswer::Json(Answer({{"map_info", DefaultMap()}})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply("/game/merge/build", {{"update_land", c.updates}});
        // The stub keeps the paths of all rows, so the count starts from here; otherwise reloads
        // of earlier rows would be added in.
        const auto before = stub_->Paths().size();
        Town().ReqComposeBuild(101, 102, false);
        // Idle is reached after the merge answer and the reloads it caused have been handled, so
        // the count below is final.
        ASSERT_TRUE(RunUntilIdle());
        const auto paths = stub_->Paths();
        const size_t reloads = static_cast<size_t>(
            std::count(paths.begin() + static_cast<long>(before), paths.end(), "/game/init"));
        EXPECT_EQ(reloads, c.reloads);
    }
}

}  // namespace
}  // namespace client::test
