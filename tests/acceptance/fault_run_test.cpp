// The town played through a bad network: a proxy between the game executable and a real server
// delays past the time-out, drops, refuses or garbles a seeded share of the board commands and
// the coin ping. A player loop buys (for coins, free or for a video), merges every pair, opens
// boxes and takes every new-level reward. The game must stay alive, the board's mask must never
// stay up longer than the request time-out (plus a margin) without a panel that holds it, and
// after every repair the board must be the server's map.
//
// The game's clock is moved far faster than real time, so it is moved only while no request is
// on its way: otherwise a command still crossing the loopback would time out in the game before
// it reached the server, which is not a fault the proxy made.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/TownSession.h"
#include "server/rules/Offer.h"
#include "support/FaultProxy.h"

namespace {

using e2e::json;
using e2e::kPanel;
using testsupport::Fault;
using testsupport::FaultPlan;
using testsupport::FaultProxy;

constexpr int kGameSeconds = 180;
constexpr int kStepSeconds = 2;
// The request time-out of the game, and how much longer the mask may take to come down: the
// repair itself runs a few frames after the time-out.
constexpr double kTimeoutSeconds = 5;
constexpr double kMaskMarginSeconds = 3;

// The commands that hold the board's mask while they are under way.
const std::set<std::string> kBoardPaths = {
    "/game/buy/build",
    "/game/merge/build",
    "/game/buildrain/get",
};

const std::set<std::string> kFaultedPaths = {
    "/game/buy/build",          "/game/merge/build", "/game/buildrain/get",
    "/game/buildrain/continue", "/game/ping",
};

// Buildings only: build boxes the server drops on its own timers come and go between reloads.
std::map<int, int> Buildings(std::map<int, int> m) {
    std::erase_if(m, [](const auto& cell) { return cell.second <= 0; });
    return m;
}

// The game executable and how far its device clock has moved: real time plus every second the
// test moved it. Every answer is checked for a live process; the board's mask is watched on
// that clock at every look.
class WatchedGame {
  public:
    WatchedGame(const std::vector<std::string>& args, const FaultProxy& proxy)
        : game_(args), proxy_(proxy), started_(std::chrono::steady_clock::now()) {}

    // One automation command; a game that no longer answers is a crash.
    json Send(const std::string& command) {
        if (dead_) return json{{"ok", false}};
        json answer = game_.Send(command);
        if (!answer.is_object()) {
            dead_ = true;
            ADD_FAILURE() << "the game stopped answering at '" << command << "'";
            return json{{"ok", false}};
        }
        return answer;
    }
    void Advance(double seconds) {
        moved_ += seconds;
        Send("advance " + std::to_string(seconds));
    }
    // Frames move the game's clock, not the device's (on which requests time out).
    void Frames(int n) { Send("frames " + std::to_string(n)); }
    double DeviceSeconds() const {
        return moved_ +
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }
    bool Dead() const { return dead_; }

    // Nothing on its way but an answer the proxy holds back on purpose (which the clock is
    // to make late): the game's clock may be moved on.
    bool MayMoveTheClock() {
        if (Send("idle 0")["ok"] == true) return true;
        return proxy_.Held() > 0 && proxy_.Open() == proxy_.Held();
    }
    // Frames in real time until the clock may be moved, for at most `seconds`.
    void Quiet(double seconds = 20) {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        while (!dead_ && !MayMoveTheClock() && std::chrono::steady_clock::now() < end) {
            WatchMask();
            Send("idle 0.05");
        }
    }

    bool Shown(const std::string& path) {
        const json n = Send("get " + path);
        return n["ok"] == true && n["node"]["active"] == true;
    }
    // Panels other than the main screen that are open now.
    std::vector<std::string> OpenPanels() {
        std::vector<std::string> out;
        const json canvas = Send("dump UICanvas 1")["node"];
        if (!canvas.is_object() || !canvas.contains("children")) return out;
        for (const json& c : canvas["children"]) {
            const std::string name = c["name"];
            if (c["active"] == true && name != "MainPanel") out.push_back(name);
        }
        return out;
    }
    e2e::BoardView Board() {
        return e2e::BoardView(
            Send("dump " + e2e::kBoard + " " + std::to_string(e2e::kBoardViewDepth))["node"]);
    }

    // Looks at the mask. It goes up with a board command, which may wait in the game's queue
    // behind one other command (the ping) that runs out its own time-out; once the board command
    // has reached the server's side, the mask must come down within the time-out and a margin on
    // the device clock. Longer is a stuck mask, and so is a mask up for longer than both
    // time-outs together. A panel on top (the new-level reward, an alert) holds the board by
    // design; the watch starts again when it is gone.
    void WatchMask() {
        const bool up = Shown(kPanel + "/maskImg") && OpenPanels().empty();
        const double now = DeviceSeconds();
        if (!up) {
            maskSince_ = -1;
            sentSince_ = -1;
            arrivedBefore_ = proxy_.Arrived(kBoardPaths);
            reported_ = false;
            return;
        }
        if (maskSince_ < 0) maskSince_ = now;
        if (sentSince_ < 0 && proxy_.Arrived(kBoardPaths) > arrivedBefore_) sentSince_ = now;
        const double upFor = now - maskSince_;
        const double sentFor = sentSince_ < 0 ? 0 : now - sentSince_;
        longestMask_ = std::max(longestMask_, upFor);
        const bool stuck = sentFor > kTimeoutSeconds + kMaskMarginSeconds ||
                           upFor > 2 * kTimeoutSeconds + kMaskMarginSeconds;
        if (stuck && !reported_) {
            reported_ = true;
            ++stuck_;
            ADD_FAILURE() << "the board's mask has been up for " << upFor
                          << " s of device time with nothing on top (" << sentFor
                          << " s since its command reached the server's side)";
        }
    }
    int StuckMasks() const { return stuck_; }
    double LongestMask() const { return longestMask_; }

    // Frames until `done`, watching the mask, for at most `seconds` of real time. While a
    // request is on its way the frames run in real time.
    bool Until(const std::function<bool()>& done, double seconds = 15) {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        while (std::chrono::steady_clock::now() < end && !dead_) {
            WatchMask();
            if (done()) return true;
            if (MayMoveTheClock()) {
                Frames(6);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } else {
                Send("idle 0.05");
            }
        }
        return done();
    }

    int Wait() { return game_.Wait(); }

  private:
    test::DriverProcess game_;
    const FaultProxy& proxy_;
    std::chrono::steady_clock::time_point started_;
    double moved_ = 0;
    bool dead_ = false;
    double maskSince_ = -1;
    double sentSince_ = -1;
    int arrivedBefore_ = 0;
    double longestMask_ = 0;
    bool reported_ = false;
    int stuck_ = 0;
};

TEST(FaultRun,
     ADelayedDroppedRefusedOrGarbledCommandNeverCrashesStrandsAMaskOrLeavesTheBoardWrong) {
    const std::string dataDir = testing::TempDir() + "fault_run_" + std::to_string(getpid());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    e2e::TestServer server(dataDir);
    ASSERT_TRUE(server.Running());
    FaultPlan plan;
    plan.seed = 20261231;
    plan.fraction = 0.3;
    plan.paths = kFaultedPaths;
    // The profile brings the town: faults begin once the game has entered it.
    plan.startAfterPath = "/user/profile";
    FaultProxy proxy(std::stoi(server.Url().substr(server.Url().rfind(':') + 1)), plan);
    // The login belongs to the address the game plays against: the proxy's.
    e2e::MakeGuest(dataDir, proxy.Url());
    server.WithMayor([&](server::PlayerState& p) {
        p.guide = 1;
        p.login_claimed_day = server::DayOf(server.Clock().Now());
        p.next_bot_event_at = server.Clock().Now() + 100'000'000;  // no raids by the bot towns
        p.coins = 1e12;                                            // never short of coins
        return true;
    });

    const auto started = std::chrono::steady_clock::now();
    // Every video plays to its end at once, so the buildings offered for a video are taken too.
    WatchedGame game(e2e::GameArgs(dataDir, proxy.Url(), "instant"), proxy);
    ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);

    int purchases = 0, merges = 0, boxes = 0, rewards = 0, alerts = 0;
    std::map<std::pair<int, int>, int> boxTries;  // {cell, land} → taps
    int repairsChecked = 0, mismatches = 0;
    int faultsSeen = 0;
    // Whatever opened: an alert is closed, the new-level reward taken, anything else closed.
    const auto closePanels = [&] {
        for (const std::string& panel : game.OpenPanels()) {
            const std::string base = "UICanvas/" + panel + "/baseUI/";
            std::string button = base + "closeBtn";
            if (panel == "AlertPanel") button = base + "okBtn";
            if (panel == "GetNewLevelBuildpanel" && game.Shown(base + "getBtn"))
                button = base + "getBtn";
            if (!game.Shown(button)) continue;  // a toast, or a panel closing by itself
            game.Frames(40);                    // the panel grows into place
            if (game.Send("tap " + button)["ok"] != true) continue;  // it closed meanwhile
            // A reward whose command fails leaves its panel up: the player may tap again.
            game.Until([&] { return !game.Shown("UICanvas/" + panel); }, 10);
            if (game.Shown("UICanvas/" + panel)) continue;
            if (panel == "GetNewLevelBuildpanel") ++rewards;
            if (panel == "AlertPanel") ++alerts;
        }
    };
    // After a fault: the game has settled (no mask, no busy indicator, nothing of its own in
    // flight) and the board is the server's map.
    const auto checkRepair = [&](const char* after) {
        if (proxy.Total() == faultsSeen) return;
        faultsSeen = proxy.Total();
        const auto settled = [&] {
            // An alert of the fault is closed as a player would, a reward taken.
            closePanels();
            return !game.Shown(kPanel + "/maskImg") && !game.Shown("UICanvas/LoadingPanel") &&
                   game.Send("idle 0")["ok"] == true;
        };
        if (!game.Until(settled, 30)) {
            ++mismatches;
            ADD_FAILURE() << "the game does not settle after a fault in " << after;
            return;
        }
        const bool same = game.Until(
            [&] {
                return Buildings(game.Board().Standing()) ==
                       Buildings(e2e::StandingOnMap(server.Map()));
            },
            15);
        ++repairsChecked;
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << "after a fault in " << after << " (" << proxy.Summary()
                          << ") the board " << testing::PrintToString(game.Board().Standing())
                          << " differs from the server's "
                          << testing::PrintToString(e2e::StandingOnMap(server.Map()));
        }
    };

    for (int t = 0; t < kGameSeconds && !game.Dead() && mismatches == 0; t += kStepSeconds) {
        game.Quiet();
        server.Clock().Advance(kStepSeconds);
        game.Advance(kStepSeconds);
        proxy.GameClockMoved(kStepSeconds);
        game.WatchMask();
        checkRepair("the time that passed");

        closePanels();
        checkRepair("a panel's command");
        if (game.Shown(kPanel + "/maskImg")) continue;  // a command is under way

        const e2e::BoardView board = game.Board();
        const net::MapInfo map = server.Map();
        // A box on the board is opened first. A box the board does not show (yet) is tried
        // twice, then left for the merges and purchases.
        int boxCell = -1;
        for (size_t i = 0; i < map.build_info.size() && i < board.CellCount(); ++i)
            if (map.build_info[i].build_id < -1 &&
                boxTries[{static_cast<int>(i), map.build_info[i].land_id}] < 2)
                boxCell = static_cast<int>(i);
        if (boxCell >= 0) {
            ++boxTries[{boxCell, map.build_info[static_cast<size_t>(boxCell)].land_id}];
            const e2e::Point at = board.Grip(boxCell);
            game.Frames(30);
            ASSERT_EQ(game.Send("tapat " + std::to_string(at.x) + " " + std::to_string(at.y))["ok"],
                      true);
            game.Until([&] { return !game.Shown(kPanel + "/maskImg"); });
            ++boxes;
            checkRepair("opening a box");
            continue;
        }
        const auto [from, to] = e2e::EqualPair(board.Standing());
        if (from >= 0) {
            const int merged = board.Standing().at(to);
            const e2e::Point a = board.Grip(from);
            const e2e::Point b = board.Grip(to);
            ASSERT_EQ(game.Send("dragat " + std::to_string(a.x) + " " + std::to_string(a.y) + " " +
                                std::to_string(b.x) + " " + std::to_string(b.y) + " 12")["ok"],
                      true);
            const int faultsBefore = proxy.Total();
            // The merge lands, or its command fails and the board is repaired.
            ASSERT_TRUE(game.Until([&] {
                if (proxy.Total() != faultsBefore) return true;
                const std::map<int, int> now = game.Board().Standing();
                return now.count(from) == 0 && now.count(to) == 1 && now.at(to) != merged;
            })) << "the merge of cells "
                << from << " and " << to << " lands";
            ++merges;
            checkRepair("a merge");
            continue;
        }
        // The server's offer decides what a tap does: buy for coins, take a free building or
        // one for a video; with no place for it, wait.
        const net::PreBuildInfo offer = server::OfferView(server.Mayor(), e2e::Game());
        if (offer.build_type == server::offer::kNotPosition) continue;
        if (std::none_of(map.build_info.begin(), map.build_info.end(),
                         [](const net::BuildInfo& c) { return c.build_id == 0; }))
            continue;  // no room
        const int faultsBefore = proxy.Total();
        const size_t before = board.Standing().size();
        game.Frames(30);
        ASSERT_EQ(game.Send("tap " + kPanel + "/buildBtn")["ok"], true);
        game.Until(
            [&] {
                return proxy.Total() != faultsBefore || (!game.Shown(kPanel + "/maskImg") &&
                                                         game.Board().Standing().size() > before);
            },
            5);
        ++purchases;
        checkRepair("a purchase");
    }
    // Faults stop; the last answers arrive and the board is the server's.
    proxy.SetEnabled(false);
    proxy.ReleaseHeld();
    game.Frames(200);
    faultsSeen = -1;
    if (!game.Dead() && mismatches == 0) checkRepair("the end of the run");
    const int crashes = game.Dead() ? 1 : 0;
    int boardFaults = 0;
    for (const testsupport::InjectedFault& f : proxy.Log())
        boardFaults += f.path == "/game/ping" ? 0 : 1;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "fault run: %d commands faulted (%s; %d board commands) of %d requests, %d crashes, %d "
        "stuck masks, %d board "
        "mismatches after repair; %d repairs checked against the server; %d purchases, %d merges, "
        "%d boxes, %d rewards, %d alerts closed; longest mask %.1f s; level %d; %.1f s\n",
        proxy.Total(), proxy.Summary().c_str(), boardFaults, proxy.Requests(), crashes,
        game.StuckMasks(), mismatches, repairsChecked, purchases, merges, boxes, rewards, alerts,
        game.LongestMask(), server.Mayor().max_level, seconds);
    std::fflush(stdout);
    EXPECT_EQ(crashes, 0);
    EXPECT_EQ(game.StuckMasks(), 0);
    EXPECT_EQ(mismatches, 0);
    for (Fault f : {Fault::Delay, Fault::Drop, Fault::Refuse, Fault::Garbage})
        EXPECT_GT(proxy.Count(f), 0) << "no " << testsupport::FaultName(f) << " was made";
    EXPECT_GT(repairsChecked, 10);
    EXPECT_GT(boardFaults, 0);
    if (!game.Dead()) {
        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0) << "the game leaves cleanly";
    }
    // A run that found a wrong board keeps its data folder (both databases) for a look.
    if (mismatches == 0)
        std::filesystem::remove_all(dataDir);
    else
        std::printf("fault run: the data folder is kept in %s\n", dataDir.c_str());
}

}  // namespace
