// The request pipeline over real HTTP on loopback: queueing, headers and bodies, the 5-second
// watch, and what every kind of outcome shows, repairs and announces.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/app/dialogs/AlertData.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/AppModule.h"
#include "client/app/util/Constant.h"
#include "client/platform/AdMananger.h"
#include "engine/core/Node.h"
#include "engine/time/DeviceClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "protocol/records/Records.h"
#include "tests/client/net/NetFixture.h"
#include "tests/engine/support/LogCapture.h"

namespace client::test {
namespace {

using net::CmdEnum;
using testsupport::StubAnswer;

// A success envelope with empty data, for a command whose answer carries nothing to apply.
constexpr const char* kOk = R"({"code":0,"data":{}})";
// The build id 10003 is what the freshMap link records in freshMaps, so a test that expects
// {10003} there is checking that this answer was parsed and delivered once.
constexpr const char* kTown = R"({"code":0,"data":{"map_info":{"map_id":1,"max_build_id":10003}}})";

// A command's answer handler that parses its record the way the real handlers do.
struct GenderHandler {
    int calls = 0;
    int applied = 0;
    // Counts the call before parsing, so calls shows that an answer was handed over and applied
    // shows that it also parsed. A false return means the data did not fit the record.
    bool On(std::string_view text) {
        ++calls;
        net::SelectGender answer;
        if (!net::ParseText(text, answer)) return false;
        ++applied;
        return true;
    }
    // The binding holds this object's address, so the handler must outlive the command. It is a
    // fixture member for that reason, and resetting it with handler = {} keeps the address valid.
    ResultHandler Bind() { return ResultHandler::Bind<&GenderHandler::On>(this); }
};

// Gives the tests a started pipeline talking to the stub server. Send starts a command with a
// matching form, the two links record what the pipeline passes on to the game, and the alert and
// busy helpers read what is on screen. Google Test builds a new fixture for each test, so the
// counters start at zero.
class PipelineTest : public NetFixture {
  protected:
    void SetUp() override {
        NetFixture::SetUp();
        Start();
        // The standing answer for the town. Many failures are followed by a reload, which would
        // fail too without it; answers given with Queue are used up before this one is.
        stub_->On("/game/init", StubAnswer::Json(kTown));
        Http().GetLinks().freshMap = [this](const net::ConfigData& town) {
            freshMaps.push_back(town.map_info.max_build_id);
        };
        // Counts how often the pipeline gives the board back, for comparison with the REQUESTING
        // events.
        Http().GetLinks().releasePendingBoardCommand = [this] { ++releases; };
    }

    // Picks the form and handler for a command. The box commands fall to the default and carry the
    // gender form, which is enough because their cases are answered with a bare status.
    // TASK_AD_TIME goes out with neither form nor handler, so its success leaves handler.applied
    // at 0.
    void Send(CmdEnum cmd) {
        switch (cmd) {
            case CmdEnum::COMPOSE_BUILD:
                Http().Send(cmd, &compose, handler.Bind());
                return;
            case CmdEnum::BUY_BUILD:
                Http().Send(cmd, &buy, handler.Bind());
                return;
            case CmdEnum::BUILD_PRODUCT_COIN:
                Http().Send(cmd, &ping, handler.Bind());
                return;
            case CmdEnum::TASK_AD_TIME:
                Http().Send(cmd, nullptr, ResultHandler{});
                return;
            default:
                Http().Send(cmd, &gender, handler.Bind());
                return;
        }
    }

    AppModule* Alert() { return Modules().GetModule(ModuleType::AlertPanel); }
    bool AlertShown() { return PanelShown(ModuleType::AlertPanel); }
    std::string AlertText() {
        return Alert()->GetNode()->Find("baseUI/msgText")->GetComponent<engine::Text>()->text;
    }
    // Runs one frame after the click, so a caller can check right away for the event the button
    // raises.
    void ClickAlertOk() {
        Alert()->GetNode()->Find("baseUI/okBtn")->GetComponent<engine::Button>()->Click();
        Frame();
    }
    bool BusyShown() { return PanelShown(ModuleType::LoadingPanel); }

    // Keeps one command's announcements, in order, so the return of a following town reload does
    // not mix in. An empty result means nothing was announced, while {false} means a failure was.
    std::vector<std::optional<bool>> ReturnsFor(const EventLog& log, CmdEnum cmd) {
        std::vector<std::optional<bool>> out;
        for (const net::ServerReturn& r : log.Returns())
            if (r.cmdEnum == cmd) out.push_back(r.isSuccess);
        return out;
    }

    GenderHandler handler;
    net::ComposeBuildForm compose;
    net::BuyBuildForm buy;
    net::BuildProductCoinForm ping;
    net::SelectGenderForm gender;
    std::vector<int32_t> freshMaps;
    int releases = 0;
};

TEST_F(PipelineTest, TwoCommandsSentInOneFrameGoOutOneAfterTheOther) {
    StubAnswer first = StubAnswer::Json(R"({"code":0,"data":{"success":1}})");
    first.hold = true;
    stub_->Queue("/update/gender", first);
    EventLog returns(Http(), {EventType::SERVER_RETURN});

    Send(CmdEnum::SELECT_GENDER);
    Http().ReqGetMapInfo();
    // The command in flight counts as queued until it ends, so the size is 2 here and would still
    // be 2 once the first request has reached the server.
    EXPECT_EQ(Http().QueueSize(), 2u);
    ASSERT_TRUE(RunUntil([&] { return stub_->RequestCount() == 1; }));
    // An absence can only be checked by waiting: these 100 ms give a second request sent too early
    // the time to arrive.
    RunFor(std::chrono::milliseconds(100));
    EXPECT_EQ(stub_->Paths(), std::vector<std::string>{"/update/gender"})
        << "the second command waits while the first is in flight";

    stub_->ReleaseHeld();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(stub_->Paths(), (std::vector<std::string>{"/update/gender", "/game/init"}));
    ASSERT_EQ(returns.Returns().size(), 2u);
    EXPECT_EQ(returns.Returns()[0], (net::ServerReturn{CmdEnum::SELECT_GENDER, true}));
    EXPECT_EQ(returns.Returns()[1], (net::ServerReturn{CmdEnum::GAME_INIT, true}));
    EXPECT_EQ(handler.applied, 1);
    EXPECT_EQ(freshMaps, std::vector<int32_t>{10003});
}

TEST_F(PipelineTest, HeadersInOrderAndTheBodyIsTheEncryptedForm) {
    stub_->On("/user/profile", StubAnswer::Json(R"({"code":0,"data":{"profile":{"guide":1}}})"));
    // Before the first login the token header goes out empty.
    Http().ReqUserProfile();
    // The first request has to be finished before the token is stored, otherwise it would not be
    // certain which token its header carries.
    ASSERT_TRUE(RunUntilIdle());
    Prefs().SetUserId(42);
    Prefs().SetToken("login-token-9");
    Http().ReqGetMapInfo();
    Http().ReqUserProfile();
    ASSERT_TRUE(RunUntilIdle());

    const std::vector<testsupport::StubRequest> requests = stub_->Requests();
    ASSERT_EQ(requests.size(), 3u);
    // One expected Authorization value per request, by position: the empty one for the profile
    // sent before the login, then the stored token for the next two.
    const std::vector<std::string> tokens = {"", "login-token-9", "login-token-9"};
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].path);
        // Collects only the pipeline's own four headers, so those the HTTP library adds do not
        // matter. The comparison still fails on a missing, repeated or reordered one.
        std::vector<std::pair<std::string, std::string>> ours;
        for (const auto& header : requests[i].headers)
            for (const char* name : {"Authorization", "tk", "cid", "version_code"})
                if (header.first == name) ours.push_back(header);
        EXPECT_EQ(ours,
                  (std::vector<std::pair<std::string, std::string>>{{"Authorization", tokens[i]},
                                                                    {"tk", host_.tk},
                                                                    {"cid", "quillbright"},
                                                                    {"version_code", "3"}}));
    }

    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_EQ(requests[2].body, "");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, "/game/init");
    EXPECT_TRUE(requests[1].body.starts_with("sealed:")) << "the body is what the host made of it";
    // Compared as text, so the order of the fields counts as well as their values. The user_id 42
    // is the one stored above, and version_code matches the header of that name.
    EXPECT_EQ(Decrypt(requests[1]), R"({"version_code":3,"user_id":42,"time":0,"map_id":1})");
}

// Steps the device clock by hand instead of waiting: 4 seconds leave the merge in flight, and 1
// more reaches the limit of 5. From then on the merge counts as lost, even if the server still
// answers.
TEST_F(PipelineTest, ATimeOutShowsTheNetworkAlertAndUndoesTheMerge) {
    stub_->On("/game/merge/build", StubAnswer::Held());
    EventLog returns(Http(), {EventType::SERVER_RETURN});
    EventLog board(GlobalDispatcher::Instance(), {EventType::REDUCTION_COMPOSE_BUILD});
    EventLog network(GamesManager::Instance(), {EventType::NETWORK_ERROR});

    Send(CmdEnum::COMPOSE_BUILD);
    ASSERT_TRUE(RunUntil([&] { return stub_->RequestCount() == 1; }));
    engine::DeviceClock::Instance().Advance(4.0);
    Frame();
    EXPECT_EQ(Http().QueueSize(), 1u) << "still within the 5 seconds";
    EXPECT_FALSE(AlertShown());

    engine::DeviceClock::Instance().Advance(1.0);
    Frame();
    // The size is 1 both before and after the limit, but for different commands: the merge has
    // left the queue and GAME_INIT has taken its place.
    EXPECT_EQ(Http().QueueSize(), 1u) << "only the town's reload";
    EXPECT_EQ(board.Count(EventType::REDUCTION_COMPOSE_BUILD), 1u);
    EXPECT_EQ(ReturnsFor(returns, CmdEnum::COMPOSE_BUILD),
              (std::vector<std::optional<bool>>{false}));
    ASSERT_TRUE(AlertShown());
    EXPECT_EQ(AlertText(), "Network error.\nPlease check your network connection.");
    // The alert alone does not raise NETWORK_ERROR; that happens when the player presses OK, so
    // the count is checked on both sides of the click.
    EXPECT_EQ(network.Count(EventType::NETWORK_ERROR), 0u);
    ClickAlertOk();
    EXPECT_EQ(network.Count(EventType::NETWORK_ERROR), 1u);

    // The merge may have been made on the server: the town is reloaded from it.
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(stub_->Paths(), (std::vector<std::string>{"/game/merge/build", "/game/init"}));
    EXPECT_EQ(freshMaps, std::vector<int32_t>{10003});

    // The late answer finds nobody waiting for it, and nothing is applied over the reload.
    stub_->ReleaseHeld();
    // Leaves time for the late answer to arrive. The handler must not run at all, which is why
    // calls is checked here and not just applied.
    RunFor(std::chrono::milliseconds(100));
    EXPECT_EQ(handler.calls, 0);
    EXPECT_EQ(ReturnsFor(returns, CmdEnum::COMPOSE_BUILD),
              (std::vector<std::optional<bool>>{false}));
    EXPECT_EQ(freshMaps, std::vector<int32_t>{10003});
}

TEST_F(PipelineTest, EveryOutcomeShowsRepairsAndAnnouncesWhatItShould) {
    struct Case {
        const char* name;
        CmdEnum cmd;
        StubAnswer answer;
        std::string alert;  // "" for no alert
        // Whether pressing OK raises NETWORK_ERROR. The plain refusal with code 12 shows its text
        // and nothing more, while code 9062 shows its text and raises the event as well.
        bool alertRaisesNetworkError;
        // Empty when the command ends without any SERVER_RETURN, which is different from false, an
        // announced failure.
        std::optional<bool> announced;  // SERVER_RETURN of the command, if any
        int applied;                    // handler runs that applied an answer
        bool reloadsTown;               // GAME_INIT sent afterwards
        // Also the expected number of releases, since the event and the releasePendingBoardCommand
        // link are expected together.
        int requesting;                 // REQUESTING false on the global dispatcher
        int reductions;                 // REDUCTION_COMPOSE_BUILD
    };
    // A refusal and a lost answer differ for board commands. A merge refused with code 3 is
    // announced as failed and reloads the town, but raises no REDUCTION_COMPOSE_BUILD; a merge
    // answered with status 204 does the same and raises that event once. A buy follows the same
    // pattern with REQUESTING and the release.
    const std::vector<Case> cases = {
        {"success", CmdEnum::SELECT_GENDER, StubAnswer::Json(R"({"code":0,"data":{"success":1}})"),
         "", false, true, 1, false, 0, 0},
        {"refused", CmdEnum::SELECT_GENDER,
         StubAnswer::Json(R"({"code":12,"error":"Not allowed"})"), "Not allowed", false, false, 0,
         false, 0, 0},
        {"code 9062", CmdEnum::SELECT_GENDER,
         StubAnswer::Json(R"({"code":9062,"error":"Please check the connection"})"),
         "Please check the connection", true, false, 0, false, 0, 0},
        {"refused merge", CmdEnum::COMPOSE_BUILD,
         StubAnswer::Json(R"({"code":3,"error":"no such building"})"), "", false, false, 0, true, 0,
         0},
        {"refused buy", CmdEnum::BUY_BUILD, StubAnswer::Json(R"({"code":3,"error":"no coins"})"),
         "", false, false, 0, true, 0, 0},
        {"status 204", CmdEnum::SELECT_GENDER, StubAnswer::Status(204), "", false, std::nullopt, 0,
         false, 0, 0},
        // A lost board command may have been made on the server: the board is given back (or
        // the merge undone) and the town reloaded.
        {"status 500 of a buy", CmdEnum::BUY_BUILD, StubAnswer::Status(500, "oops"), "", false,
         false, 0, true, 1, 0},
        // A board command without an answer body still gives the board back.
        {"status 204 of a buy", CmdEnum::BUY_BUILD, StubAnswer::Status(204), "", false, false, 0,
         true, 1, 0},
        {"status 302 of a box", CmdEnum::OPEN_BUILD_BOX, StubAnswer::Status(302), "", false, false,
         0, true, 1, 0},
        {"status 304 of a box to come", CmdEnum::CONTINUE_BUILD_BOX, StubAnswer::Status(304), "",
         false, false, 0, true, 1, 0},
        {"status 204 of a merge", CmdEnum::COMPOSE_BUILD, StubAnswer::Status(204), "", false, false,
         0, true, 0, 1},
        {"status 404 of a merge", CmdEnum::COMPOSE_BUILD, StubAnswer::Status(404), "", false, false,
         0, true, 0, 1},
        {"not JSON", CmdEnum::COMPOSE_BUILD, StubAnswer::Json("<html>bad gateway</html>"), "",
         false, false, 0, true, 0, 1},
        {"status 500 of anything else", CmdEnum::SELECT_GENDER, StubAnswer::Status(500), "", false,
         false, 0, false, 0, 0},
        {"envelope of the wrong type", CmdEnum::SELECT_GENDER,
         StubAnswer::Json(R"({"code":"0","data":{"success":1}})"), "", false, false, 0, false, 0,
         0},
        {"data of the wrong type", CmdEnum::SELECT_GENDER,
         StubAnswer::Json(R"({"code":0,"data":{"success":"yes"}})"), "", false, false, 0, false, 0,
         0},
        {"a JSON array", CmdEnum::BUY_BUILD, StubAnswer::Json("[1,2]"), "", false, false, 0, true,
         1, 0},
        {"refused sync", CmdEnum::BUILD_PRODUCT_COIN,
         StubAnswer::Json(R"({"code":2,"error":"later"})"), "", false, std::nullopt, 0, false, 0,
         0},
        {"ad count success", CmdEnum::TASK_AD_TIME, StubAnswer::Json(kOk), "", false, std::nullopt,
         0, false, 0, 0},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler = {};
        releases = 0;
        // The stub keeps its requests across all cases, so each case measures from the count
        // before it. With 6 requests before, a case that reloads the town ends at 8 with
        // /game/init last.
        const size_t before = stub_->RequestCount();
        // Queued for one request only, so a case leaves no answer behind for the next one with the
        // same path.
        stub_->Queue(std::string(net::CmdPath(c.cmd)), c.answer);
        // The logs live for one case, so their counts start at zero each time. They must exist
        // before Send to catch what the command raises.
        EventLog returns(Http(), {EventType::SERVER_RETURN});
        EventLog board(GlobalDispatcher::Instance(),
                       {EventType::REQUESTING, EventType::REDUCTION_COMPOSE_BUILD});
        EventLog network(GamesManager::Instance(), {EventType::NETWORK_ERROR});

        Send(c.cmd);
        ASSERT_TRUE(RunUntilIdle());

        // Exactly one announcement or none: a command announced twice fails here even if both
        // carry the right value.
        EXPECT_EQ(ReturnsFor(returns, c.cmd), c.announced
                                                  ? std::vector<std::optional<bool>>{c.announced}
                                                  : std::vector<std::optional<bool>>{});
        EXPECT_EQ(handler.applied, c.applied);
        const std::vector<std::string> paths = stub_->Paths();
        const bool reloaded = paths.size() == before + 2 && paths.back() == "/game/init";
        EXPECT_EQ(reloaded, c.reloadsTown);
        EXPECT_EQ(board.Count(EventType::REQUESTING), static_cast<size_t>(c.requesting));
        EXPECT_EQ(releases, c.requesting);
        for (const EventLog::Entry& e : board.entries)
            if (e.type == EventType::REQUESTING) {
                EXPECT_EQ(*e.payload.As<bool>(), false);
            }
        EXPECT_EQ(board.Count(EventType::REDUCTION_COMPOSE_BUILD),
                  static_cast<size_t>(c.reductions));
        EXPECT_FALSE(BusyShown());

        EXPECT_EQ(AlertShown(), !c.alert.empty());
        if (AlertShown()) {
            EXPECT_EQ(AlertText(), c.alert);
            // Closing the alert is needed for the next case too, which would otherwise find it
            // still showing. It comes before the NETWORK_ERROR check because the click is what
            // raises that event.
            ClickAlertOk();
        }
        EXPECT_EQ(network.Count(EventType::NETWORK_ERROR), c.alertRaisesNetworkError ? 1u : 0u);
    }
}

TEST_F(PipelineTest, TheBusyIndicatorStaysUpUntilTheLastBusyCommandEnds) {
    StubAnswer first = StubAnswer::Json(kTown);
    first.hold = true;
    stub_->Queue("/game/init", first);
    stub_->On("/update/gender", StubAnswer::Json(R"({"code":0,"data":{"success":1}})"));
    EventLog returns(Http(), {EventType::SERVER_RETURN});

    Http().ReqGetMapInfo();
    Send(CmdEnum::SELECT_GENDER);
    Frame();
    EXPECT_TRUE(BusyShown());
    ASSERT_TRUE(RunUntil([&] { return stub_->RequestCount() == 1; }));
    stub_->ReleaseHeld();
    // Stops at the first announcement and not at idle, so the next checks fall between the end of
    // the first command and the end of the second.
    ASSERT_TRUE(RunUntil([&] { return !returns.Returns().empty(); }));
    EXPECT_EQ(returns.Returns()[0].cmdEnum, CmdEnum::GAME_INIT);
    EXPECT_TRUE(BusyShown()) << "the second busy command is still in flight";
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(BusyShown());
}

// Sends four commands in a row and checks each time which one the busy indicator belongs to.
// CurrentShowType names the latest command that showed it, so a command that is not busy leaves
// the earlier name in place.
TEST_F(PipelineTest, TheCommandTableDecidesTheMethodAndTheBusyIndicator) {
    engine::test::LogCapture log;
    // Only a command whose table entry leaves the choice to the caller takes it.
    Http().Send(CmdEnum::SLOT_CONFIG, nullptr, handler.Bind(), false);
    EXPECT_FALSE(BusyShown());
    Http().Send(CmdEnum::SLOT_CONFIG, nullptr, handler.Bind(), true);
    EXPECT_EQ(Http().CurrentShowType(), CmdEnum::SLOT_CONFIG);
    EXPECT_TRUE(BusyShown());
    // Any other command keeps the table's choice, and the wrong argument is logged.
    Http().Send(CmdEnum::SELECT_GENDER, &gender, handler.Bind(), false);
    EXPECT_EQ(Http().CurrentShowType(), CmdEnum::SELECT_GENDER) << "the table says busy";
    EXPECT_EQ(log.Count({"/update/gender", "busy indicator from the command table"}), 1u);
    Http().Send(CmdEnum::PROFILE, nullptr, handler.Bind());
    EXPECT_EQ(Http().CurrentShowType(), CmdEnum::SELECT_GENDER) << "the profile is not busy";

    ASSERT_TRUE(RunUntil([&] { return stub_->RequestCount() == 4 && Http().QueueSize() == 0; }));
    std::vector<std::string> methods;
    for (const testsupport::StubRequest& r : stub_->Requests()) methods.push_back(r.method);
    // In sending order: the two SLOT_CONFIG requests, the gender form as the only POST, then the
    // profile.
    EXPECT_EQ(methods, (std::vector<std::string>{"GET", "GET", "POST", "GET"}));
    EXPECT_FALSE(BusyShown());
}

TEST_F(PipelineTest, ATransportFailureStartsTheQueuedCommandExactlyOnce) {
    stub_->Queue("/game/buy/build", StubAnswer::Status(500));
    stub_->On("/update/gender", StubAnswer::Json(R"({"code":0,"data":{"success":1}})"));
    EventLog returns(Http(), {EventType::SERVER_RETURN});

    Send(CmdEnum::BUY_BUILD);
    Send(CmdEnum::SELECT_GENDER);
    ASSERT_TRUE(RunUntilIdle());
    // A command started twice would show up after the queue first runs empty, so the test keeps
    // running a little before it compares the paths.
    RunFor(std::chrono::milliseconds(50));
    // The town's reload after the lost purchase waits behind the command already queued.
    EXPECT_EQ(stub_->Paths(),
              (std::vector<std::string>{"/game/buy/build", "/update/gender", "/game/init"}));
    EXPECT_EQ(returns.Returns(), (std::vector<net::ServerReturn>{{CmdEnum::BUY_BUILD, false},
                                                                 {CmdEnum::SELECT_GENDER, true},
                                                                 {CmdEnum::GAME_INIT, true}}));
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(AlertShown());
}

TEST_F(PipelineTest, AnUnreachableServerFailsSilentlyAndAFailedTownReloadIsRepeated) {
    // A refused connection: the board is released, nothing is shown.
    const std::string reachable = host_.serverHost;
    host_.serverHost = "http://127.0.0.1:1";
    // A changed server address takes effect through Setup, so it is called after every change of
    // serverHost.
    Http().Setup();
    EventLog returns(Http(), {EventType::SERVER_RETURN});
    Send(CmdEnum::BUY_BUILD);
    // Idle is reached although the town is still missing, because a reload that waits for its next
    // try is not in the queue.
    ASSERT_TRUE(RunUntilIdle());
    // The town's reload after it cannot reach the server either.
    EXPECT_EQ(returns.Returns(), (std::vector<net::ServerReturn>{{CmdEnum::BUY_BUILD, false},
                                                                 {CmdEnum::GAME_INIT, false}}));
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(AlertShown());

    // GAME_INIT goes out again after each failure until the town arrives.
    host_.serverHost = reachable;
    Http().Setup();
    // Two failures of different kinds, a bad status and a body that does not parse. The third
    // request then gets the fixture's standing town, which makes three requests in all.
    stub_->Queue("/game/init", StubAnswer::Status(502));
    stub_->Queue("/game/init", StubAnswer::Json("not json"));
    Http().ReqGetMapInfo();
    // Waits for the town itself: the queue is empty between two tries, so waiting for idle would
    // stop too early.
    ASSERT_TRUE(RunUntil([&] { return !freshMaps.empty(); }));
    EXPECT_EQ(stub_->Paths(), (std::vector<std::string>{"/game/init", "/game/init", "/game/init"}));
    EXPECT_EQ(freshMaps, std::vector<int32_t>{10003});
    EXPECT_FALSE(BusyShown());
}

TEST_F(PipelineTest, AFailedTownReloadWaitsLongerEachTimeAndStartsOverAfterASuccess) {
    // Replaces the fixture's standing answer, so each reload fails until a town is queued further
    // down.
    stub_->On("/game/init", StubAnswer::Status(503));
    // Frames until the town reload goes out again; the game time that took.
    auto pauseBeforeRetry = [this] {
        int frames = 0;
        // The limit of 2400 frames is 40 seconds of game time, above the longest pause of 30. A
        // reload that never comes therefore ends the loop and fails the upper bound instead of
        // hanging the test.
        while (Http().QueueSize() == 0 && frames < 60 * 40) {
            Frame();
            ++frames;
        }
        return static_cast<float>(frames) / 60;
    };
    // Pauses are counted in whole frames, so the bounds allow two frames, about 0.033 seconds, on
    // either side.
    constexpr float kFrameSlack = 2.0f / 60;

    Http().ReqGetMapInfo();
    size_t sent = 1;
    // The pause doubles from 1 to 16 seconds and then stays at 30. Each may be up to a quarter
    // shorter than its step: for 4 seconds, anything from about 2.97 to 4.03 passes.
    for (float step : {1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 30.0f, 30.0f}) {
        SCOPED_TRACE(step);
        // The request count shows that this try reached the server, and the empty queue that its
        // failure was handled. Only then does the pause begin.
        ASSERT_TRUE(
            RunUntil([&] { return stub_->RequestCount() == sent && Http().QueueSize() == 0; }));
        const float pause = pauseBeforeRetry();
        EXPECT_GE(pause, 0.75f * step - kFrameSlack);
        EXPECT_LE(pause, step + kFrameSlack);
        ++sent;
    }
    EXPECT_FALSE(AlertShown()) << "a failed transfer is silent; only a time-out shows the alert";

    // Once the town arrives, the next failure waits the shortest pause again.
    stub_->Queue("/game/init", StubAnswer::Json(kTown));
    ASSERT_TRUE(RunUntil([&] { return !freshMaps.empty() && Http().QueueSize() == 0; }));
    Http().ReqGetMapInfo();
    // Seven retries after the first request make 8, the last of which brought the town, so this
    // new one is the ninth. It gets the standing 503 again.
    sent += 1;
    ASSERT_TRUE(RunUntil([&] { return stub_->RequestCount() == sent && Http().QueueSize() == 0; }));
    // Without the reset this pause would be near 30 seconds, so the upper bound alone is enough.
    EXPECT_LE(pauseBeforeRetry(), 1.0f + kFrameSlack);
}

TEST_F(PipelineTest, TheServerAddressLosesItsTrailingSlashAndAnotherSchemeIsRefused) {
    stub_->On("/user/profile", StubAnswer::Json(R"({"code":0,"data":{"profile":{"guide":1}}})"));
    // Two slashes, to show that all trailing ones go and not just the last. One left over would
    // double the slash in the request path.
    host_.serverHost = stub_->Url() + "//";
    Http().Setup();
    EXPECT_EQ(Http().host(), stub_->Url());
    Http().ReqUserProfile();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(stub_->Paths(), std::vector<std::string>{"/user/profile"});
    EXPECT_NE(Http().UserData(), nullptr);

    engine::test::LogCapture log;
    host_.serverHost = "ftp://127.0.0.1:21";
    Http().Setup();
    EXPECT_EQ(log.Count({"no usable server address", "ftp://127.0.0.1:21"}), 1u);
    EventLog returns(Http(), {EventType::SERVER_RETURN});
    // With no usable address the command still ends, as an announced failure, so the queue empties
    // and nobody waits for it in vain.
    Http().ReqUserProfile();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(returns.Returns(), (std::vector<net::ServerReturn>{{CmdEnum::PROFILE, false}}));
    EXPECT_EQ(stub_->RequestCount(), 1u) << "nothing went anywhere";
}

TEST_F(PipelineTest, AVideoWatchedToTheEndTellsTheServer) {
    // The request layer's start wires the ad manager, as the game's start does: no test double.
    stub_->On("/stat/wat/ad/times", StubAnswer::Json(kOk));
    EventLog returns(Http(), {EventType::SERVER_RETURN});
    AdMananger::Instance().OnAdCallback("BuildRain", 0);
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(stub_->RequestCount(), 0u) << "an ad not watched to the end is not counted";

    // The second argument decides: 0 sent nothing above, and 1 sends the request.
    AdMananger::Instance().OnAdCallback("BuildRain", 1);
    ASSERT_TRUE(RunUntil([&] { return stub_->RequestCount() == 1 && Http().QueueSize() == 0; }));
    const testsupport::StubRequest request = stub_->Requests().front();
    EXPECT_EQ(request.path, "/stat/wat/ad/times");
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(returns.Returns().empty()) << "nobody waits for its answer";
    EXPECT_FALSE(BusyShown());
}

// The sync is given up after the same 5 seconds as a merge, but quietly: no alert and no
// announcement. The queued command behind it then goes out, and its answer is the only one
// applied.
TEST_F(PipelineTest, ASyncThatNeverAnswersIsDroppedWithoutAnAlert) {
    stub_->On("/game/ping", StubAnswer::Held());
    stub_->On("/update/gender", StubAnswer::Json(R"({"code":0,"data":{"success":1}})"));
    EventLog returns(Http(), {EventType::SERVER_RETURN});

    Send(CmdEnum::BUILD_PRODUCT_COIN);
    Send(CmdEnum::SELECT_GENDER);
    ASSERT_TRUE(RunUntil([&] { return stub_->RequestCount() == 1; }));
    engine::DeviceClock::Instance().Advance(5.0);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(returns.Returns(), (std::vector<net::ServerReturn>{{CmdEnum::SELECT_GENDER, true}}));
    EXPECT_EQ(handler.applied, 1) << "only the second command's answer";
    EXPECT_FALSE(AlertShown());
}

// A hanging ping outlasts the pause between two pings: the pings that come meanwhile do not
// queue up behind it, or a board command sent later would wait behind all of them.
TEST_F(PipelineTest, APingThatHangsIsNotJoinedByMorePings) {
    stub_->On("/game/ping", StubAnswer::Held());
    Http().ReqHeart(1);
    ASSERT_TRUE(RunUntil([&] { return stub_->RequestCount() == 1; }));
    // Both calls are dropped while the first ping is in flight, so the queue stays at 1.
    Http().ReqHeart(1);
    Http().ReqHeart(1);
    EXPECT_EQ(Http().QueueSize(), 1u);
    Http().ReqGetMapInfo();
    EXPECT_EQ(Http().QueueSize(), 2u) << "other commands still queue";
    // Ends the held ping by time-out, which lets the town request out. The paths then show one
    // ping for three calls.
    engine::DeviceClock::Instance().Advance(5.0);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(stub_->Paths(), (std::vector<std::string>{"/game/ping", "/game/init"}));
    Http().ReqHeart(1);
    EXPECT_EQ(Http().QueueSize(), 1u) << "a ping once the last one has ended";
}

// When encryption fails, the merge ends like a lost one: announced as failed and undone on the
// board. The town reload is a POST with an encrypted body as well, so it cannot go out either.
TEST_F(PipelineTest, AFormTheHostCannotEncryptNeverLeavesTheDevice) {
    host_.encryptionWorks = false;
    EventLog returns(Http(), {EventType::SERVER_RETURN});
    EventLog board(GlobalDispatcher::Instance(), {EventType::REDUCTION_COMPOSE_BUILD});
    Send(CmdEnum::COMPOSE_BUILD);
    ASSERT_TRUE(RunUntilIdle());
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(stub_->RequestCount(), 0u) << "neither the merge nor the reload after it";
    EXPECT_EQ(ReturnsFor(returns, CmdEnum::COMPOSE_BUILD),
              (std::vector<std::optional<bool>>{false}));
    EXPECT_EQ(board.Count(EventType::REDUCTION_COMPOSE_BUILD), 1u);
}

TEST_F(PipelineTest, CredentialsNeverReachTheLog) {
    engine::test::LogCapture log;
    // Turns the request log on; with it off, the search for credentials would have little to
    // search through.
    GamesManager::Instance().SetIsOpenLog(true);
    // Every credential in this test contains the word secret, including the token the login answer
    // brings, so one search over the log covers them all.
    host_.tk = "secret-anti-fraud-tk";
    Prefs().SetUserId(9);
    Prefs().SetToken("secret-login-token");
    Prefs().SetFBId("fb-1");
    Prefs().SetFBUserToken("secret-facebook-token");
    stub_->On("/user/facebook/login",
              StubAnswer::Json(R"({"code":0,"data":{"token":"secret-new-token","user_id":9}})"));
    stub_->On("/game/merge/build", StubAnswer::Held());

    Http().ReqFbLogin();
    Send(CmdEnum::COMPOSE_BUILD);
    // Two requests mean that the login has ended and the merge is now held, since commands go out
    // one at a time. Advancing the clock then times out the merge alone and gets the time-out
    // logged too.
    ASSERT_TRUE(RunUntil([&] { return stub_->RequestCount() == 2; }));
    engine::DeviceClock::Instance().Advance(5.0);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Prefs().Token(), "secret-new-token");

    // Guards against passing on an empty log: the login, its masked token field and the time-out
    // must all have been written before the absence of secrets means anything.
    ASSERT_GE(log.Count({"/user/facebook/login"}), 1u) << "the requests are logged";
    EXPECT_GE(log.Count({"facebook_user_token", "***"}), 1u);
    EXPECT_GE(log.Count({"HttpTimeout", "/game/merge/build"}), 1u);
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace client::test
