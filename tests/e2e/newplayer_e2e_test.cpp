// A mayor's first minutes and a returning mayor's greeting, played in the game executable
// through the automation driver: the picture story, the tutorial's two purchases and merge
// (tapped where the guide's bright rectangle is), and the login reward before the offline
// earnings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TownSession.h"
#include "server/Clock.h"
#include "support/LoopbackPort.h"

namespace {

using e2e::json;
using e2e::kGuide;
using e2e::kLogin;
using e2e::kPanel;
using e2e::kStory;
using test::DriverProcess;

const std::string kLoginReward = "UICanvas/LoginRewardPanel";
const std::string kOffline = "UICanvas/OfflineRewardPanel";

std::string FreshDir(const std::string& name) {
    const std::string dir = testing::TempDir() + name + "_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The guide's bright rectangle as the player sees it: its frame's top-left corner and size.
struct Bright {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    e2e::Point At(double fx, double fy) const { return {left + width * fx, top - height * fy}; }
};

Bright ReadBright(DriverProcess& game) {
    const json n = game.Send("get " + kGuide + "/brightRect")["node"];
    return {n["world"][0], n["world"][1], n["size"][0], n["size"][1]};
}

bool TapAt(DriverProcess& game, e2e::Point p) {
    return game.Send("tapat " + std::to_string(p.x) + " " + std::to_string(p.y))["ok"] == true;
}

TEST(NewPlayerEndToEnd, TheStoryAndTheFingerLeadAGuestThroughTwoPurchasesAndAMerge) {
    const std::string dataDir = FreshDir("newplayer_e2e");
    // The embedded server on a port of its own (tests run side by side).
    std::ofstream(dataDir + "/server.port") << test::FreeLoopbackPort() << "\n";
    {
        DriverProcess game(e2e::GameArgs(dataDir));
        ASSERT_EQ(game.Send("wait " + kLogin + "/login/guestLoginBtn 15")["ok"], true);
        ASSERT_EQ(game.Send("tap " + kLogin + "/login/guestLoginBtn")["ok"], true);

        // The story, not the town: its pictures come in one by one as the player taps.
        ASSERT_EQ(game.Send("wait " + kStory + " 15")["ok"], true);
        EXPECT_FALSE(e2e::Shown(game, kPanel));
        const json pictures = game.Send("dump " + kStory + "/baseUI")["node"]["children"];
        ASSERT_EQ(pictures.size(), 5u);
        for (int taps = 0; taps < 10 && e2e::Shown(game, kStory); ++taps) {
            game.Send("tap " + kStory + "/mask");
            game.Send("frames 30");
        }
        ASSERT_FALSE(e2e::Shown(game, kStory));

        // The town, under the guide: step 1 lights the build button.
        ASSERT_EQ(game.Send("wait " + kGuide + " 10")["ok"], true);
        ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 10")["ok"], true);
        for (size_t bought = 1; bought <= 2; ++bought) {
            ASSERT_TRUE(e2e::Until(game, [&] { return e2e::Shown(game, kGuide); }))
                << "step " << bought << " is on screen";
            game.Send("frames 30");
            ASSERT_TRUE(TapAt(game, ReadBright(game).At(0.5, 0.5)));
            ASSERT_TRUE(e2e::Until(game,
                                   [&] {
                                       return e2e::ReadBoard(game).Standing().size() == bought &&
                                              e2e::Shown(game, kGuide);
                                   }))
                << "purchase " << bought << " lands and the guide moves on";
        }

        // Step 3 lights the two bought buildings, side by side and equal: drag one onto the
        // other inside the bright rectangle.
        const e2e::BoardView board = e2e::ReadBoard(game);
        ASSERT_EQ(board.Standing().size(), 2u);
        ASSERT_EQ(board.Standing().count(0), 1u);
        ASSERT_EQ(board.Standing().count(1), 1u);
        ASSERT_EQ(board.Standing().at(0), board.Standing().at(1));
        const int merged = board.Standing().at(0) + 1;
        game.Send("frames 30");
        const Bright bright = ReadBright(game);
        const e2e::Point from = bright.At(0.75, 0.3);
        const e2e::Point to = bright.At(0.25, 0.3);
        ASSERT_EQ(game.Send("dragat " + std::to_string(from.x) + " " + std::to_string(from.y) +
                            " " + std::to_string(to.x) + " " + std::to_string(to.y) + " 12")["ok"],
                  true);
        ASSERT_TRUE(e2e::Until(game, [&] {
            const auto standing = e2e::ReadBoard(game).Standing();
            return standing.size() == 1 && standing.begin()->second == merged;
        })) << "the two merge";
        // The guide is over (its end follows the server's answer to the merge) and stays gone.
        EXPECT_TRUE(e2e::Until(game, [&] {
            return !e2e::Shown(game, kGuide) && !e2e::Shown(game, kPanel + "/maskImg");
        }));
        game.Send("frames 60");
        EXPECT_FALSE(e2e::Shown(game, kGuide));
        EXPECT_FALSE(e2e::Shown(game, kPanel + "/maskImg"));
        EXPECT_EQ(game.Send("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }
    // The server counts the tutorial as done.
    int32_t guide = -1;
    e2e::WithMayor(dataDir + "/server.db", [&](server::PlayerState& p) {
        guide = p.guide;
        return false;
    });
    EXPECT_EQ(guide, 1);

    // The next start goes straight into the town, with no story and no guide.
    DriverProcess game(e2e::GameArgs(dataDir));
    ASSERT_EQ(game.Send("wait " + kPanel + "/buildBtn 15")["ok"], true);
    game.Send("frames 60");
    EXPECT_FALSE(e2e::Shown(game, kStory));
    EXPECT_FALSE(e2e::Shown(game, kGuide));
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
    std::filesystem::remove_all(dataDir);
}

TEST(NewPlayerEndToEnd, AReturningMayorTakesTheLoginRewardFirstThenTheOfflineEarnings) {
    const std::string dataDir = FreshDir("returning_e2e");
    const std::string db = dataDir + "/server.db";
    std::ofstream(dataDir + "/server.port") << test::FreeLoopbackPort() << "\n";
    ASSERT_NO_FATAL_FAILURE(e2e::MakeGuest(dataDir));
    // The mayor was last here yesterday, past the tutorial, with a few buildings earning: the
    // day's login reward is due and the town earned while the mayor was away.
    const int64_t now = server::SystemClock().Now();
    server::PlayerState before;
    e2e::WithMayor(db, [&](server::PlayerState& p) {
        e2e::SeedEmptyTown(p, 3, now);
        for (size_t i = 0; i < 4; ++i) p.cells[i].build_id = 1002;
        p.login_claimed_day = server::DayOf(now) - 1;
        p.last_seen = now - 3 * 3600;
        p.income_at = now - 3 * 3600;
        before = p;
        return true;
    });

    DriverProcess game(e2e::GameArgs(dataDir));
    ASSERT_EQ(game.Send("wait " + kLoginReward + "/baseUI/todayReward 15")["ok"], true);
    EXPECT_FALSE(e2e::Shown(game, kOffline)) << "the login reward comes first";
    game.Send("frames 60");
    // The close button takes the plain reward.
    ASSERT_EQ(game.Send("tap " + kLoginReward + "/baseUI/closeBtn")["ok"], true);
    ASSERT_EQ(game.Send("waitgone " + kLoginReward + " 10")["ok"], true);

    // Then the offline earnings, which the server kept for the mayor.
    ASSERT_EQ(game.Send("wait " + kOffline + "/baseUI/numText 10")["ok"], true);
    const json num = game.Send("get " + kOffline + "/baseUI/numText")["node"];
    EXPECT_EQ(num["text"].get<std::string>().substr(0, 1), "+");
    EXPECT_NE(num["text"], "+0");
    game.Send("frames 60");
    ASSERT_EQ(game.Send("tap " + kOffline + "/baseUI/closeBtn")["ok"], true);
    ASSERT_EQ(game.Send("waitgone " + kOffline + " 10")["ok"], true);
    game.Send("frames 30");
    EXPECT_EQ(game.Send("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);

    // The server paid both: the reward of the day and the coins of the absence.
    server::PlayerState after;
    e2e::WithMayor(db, [&](server::PlayerState& p) {
        after = p;
        return false;
    });
    EXPECT_EQ(after.login_days, before.login_days + 1);
    EXPECT_EQ(after.login_claimed_day, server::DayOf(now));
    EXPECT_EQ(after.offline_coin, 0);
    EXPECT_GT(after.coins, before.coins);
    std::filesystem::remove_all(dataDir);
}

}  // namespace
