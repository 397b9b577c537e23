// The server's own mayors as a player meets them over HTTP: towns of many levels, names and
// portraits the server serves, some littered or damaged (and cleanable, healable), lived in again
// some time after a player tidied them; a database seeded before bots had portraits still starts.

#include <gtest/gtest.h>

#include <httplib.h>

#include <set>
#include <string>
#include <vector>

#include "server/model/PlayerState.h"
#include "server/support/TestServer.h"

namespace servertest {
namespace {

using net::CmdEnum;

// Sets the bot count on the server and is the number the tests compare against. It must stay at 6
// or more, because the checks on distinct levels and portraits each ask for at least six different
// values.
constexpr int kBots = 12;

// Tests also call this to read durations such as `pollution_seconds`, so the clock is moved by the
// same values the running server was given.
server::Tuning ManyBots() {
    server::Tuning t = TestTuning();
    t.social.bots = kBots;
    return t;
}

class ServerBotTownsTest : public ::testing::Test {
  protected:
    // Declared before `player`, which is constructed from it: members are built in this order and
    // destroyed in reverse, so the client never outlives its server.
    TestServer server{ManyBots()};
    TestClient player{server};

    void SetUp() override { player.LoginAsGuest("bot-visitor"); }

    // Takes every ranked uid except the player's own as a bot. That holds because the fixture logs
    // in a single player; a second login in a test would be counted as a bot here.
    std::vector<net::RankData> Bots() {
        std::vector<net::RankData> bots;
        for (const net::RankData& r : player.Get<net::Rank>(CmdEnum::RANK_LIST).data.rank_list)
            if (r.uid != player.UserId()) bots.push_back(r);
        return bots;
    }
    // A refused visit is recorded with EXPECT and the data is still returned, since gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    net::AttackData Visit(int32_t other) {
        net::VisitOtherPlayerSceneForm f;
        f.other_id = other;
        const auto r =
            player.Post<net::VisitOtherPlayerScene>(CmdEnum::VISIT_OTHER_PLAYER_SCENE, f);
        EXPECT_EQ(r.code, 0) << r.error;
        return r.data.other_attack_info;
    }
    // Both conditions must hold for the same building: one with a nonzero status but an
    // `event_duration` of 0 does not count as damaged.
    static bool Damaged(const net::MapInfo& town) {
        for (const net::BuildInfo& b : town.build_info)
            if (b.build_status != 0 && b.event_duration > 0) return true;
        return false;
    }
    // The tests pass type 1 to clean a town and type 2 to heal a building. Only healing needs
    // `land`, which names the building's plot.
    net::TroubleData Interact(int32_t other, int32_t type, int32_t land = 0) {
        net::SocialEventForm f;
        f.other_id = other;
        f.interact_type = type;
        f.land_id = land;
        return player.Post<net::Trouble>(CmdEnum::SOCIAL_INTERACT, f).data;
    }
    // Goes through a plain HTTP client without the player's token, so it shows what any caller
    // gets. The result is empty when no response arrived, so callers must assert on it before
    // reading the status.
    httplib::Result Fetch(const std::string& path, bool post = false) {
        httplib::Client http("127.0.0.1", server.Port());
        return post ? http.Post(path, "", "text/plain") : http.Get(path);
    }
};

TEST_F(ServerBotTownsTest, BotsHaveManyLevelsNamesAndPortraitsTheServerServes) {
    const std::vector<net::RankData> bots = Bots();
    ASSERT_EQ(static_cast<int>(bots.size()), kBots);
    std::set<int32_t> levels;
    std::set<std::string> names, portraits;
    for (const net::RankData& b : bots) {
        levels.insert(b.level);
        names.insert(b.nick_name);
        portraits.insert(b.avatar);
        EXPECT_TRUE(b.gender == 1 || b.gender == 2) << b.nick_name;
        const std::string prefix = b.gender == 1 ? "/avatar/man_" : "/avatar/woman_";
        // `rfind` with position 0 can match only at the start, so this is a prefix test: gender 1
        // must have a path beginning with "/avatar/man_", gender 2 one beginning with
        // "/avatar/woman_".
        EXPECT_EQ(b.avatar.rfind(prefix, 0), 0u) << b.nick_name << ": " << b.avatar;
        const auto picture = Fetch(b.avatar);
        ASSERT_TRUE(picture) << b.avatar;
        EXPECT_EQ(picture->status, 200) << b.avatar;
        EXPECT_EQ(picture->get_header_value("Content-Type"), "image/svg+xml");
        EXPECT_NE(picture->body.find("<svg"), std::string::npos) << b.avatar;
    }
    EXPECT_GE(levels.size(), 6u) << "levels spread over the ladder";
    // The set drops duplicates, so equal sizes mean that no two bots share a name. Levels and
    // portraits may repeat, hence the looser bounds for them.
    EXPECT_EQ(names.size(), bots.size()) << "every bot has its own name";
    EXPECT_GE(portraits.size(), 6u) << "a handful of faces";
}

TEST_F(ServerBotTownsTest, APortraitAddressNamesAPortraitAndNothingElse) {
    // The first two paths are served. The rest must give 404: a well-formed name with no portrait
    // behind it (`man_9`), parent-directory steps both plain and percent-encoded, another
    // extension, and a missing name.
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"/avatar/man_1.svg", 200},
        {"/avatar/woman_4.svg", 200},
        {"/avatar/man_9.svg", 404},
        {"/avatar/../settings.default.json", 404},
        {"/avatar/..%2Fsettings.default.json", 404},
        {"/avatar/%2e%2e/Config/build", 404},
        {"/avatar/man_1.svg/../../Config/build", 404},
        {"/avatar/man_1.png", 404},
        {"/avatar/", 404},
        {"/avatar/.svg", 404},
    };
    for (const auto& c : cases) {
        const auto r = Fetch(c.path);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path;
    }
    // The same path answers 200 to a GET, so 405 here shows that the method is refused and not the
    // address.
    const auto posted = Fetch("/avatar/man_1.svg", /*post=*/true);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
}

TEST_F(ServerBotTownsTest, SomeTownsAreLitteredOrDamagedAndAPlayerCanHelpThem) {
    const net::SocialData list =
        player.Post<net::Social>(CmdEnum::GET_SOCIAL_LIST, net::SendForm{}).data;
    std::set<int32_t> botIds;
    for (const net::RankData& b : Bots()) botIds.insert(b.uid);
    // A town can be both littered and damaged and then raises two counters, while `tidy` means
    // neither. The three counts therefore need not add up to `kBots`.
    int littered = 0, damaged = 0, tidy = 0;
    // Zero stands for "none found"; the ASSERT_NE checks below rely on it before an id is used.
    // Otherwise each id ends up as the last matching town in the list.
    int32_t litteredId = 0, damagedId = 0, damagedLand = 0;
    for (const net::SocialItemData& item : list.list) {
        const net::AttackData town = Visit(item.other_id);
        // `rubbish_producer` holds the uid of whoever littered the town, or 0 when it is clean, so
        // this compares the culprit as well as the state.
        EXPECT_EQ(town.map_info.rubbish_producer, item.rubbish_producer)
            << "the list tells what a visit finds";
        if (town.map_info.rubbish_producer > 0) {
            ++littered;
            litteredId = item.other_id;
            EXPECT_TRUE(botIds.count(town.map_info.rubbish_producer)) << "by another bot";
            EXPECT_NE(town.map_info.rubbish_producer, item.other_id);
        }
        if (Damaged(town.map_info)) {
            ++damaged;
            damagedId = item.other_id;
            for (const net::BuildInfo& b : town.map_info.build_info)
                if (b.build_status != 0) damagedLand = b.land_id;
        }
        if (town.map_info.rubbish_producer == 0 && !Damaged(town.map_info)) ++tidy;
    }
    EXPECT_GT(littered, 0);
    EXPECT_GT(damaged, 0);
    EXPECT_GT(tidy, 0) << "not every town is a mess";

    ASSERT_NE(litteredId, 0);
    EXPECT_EQ(Interact(litteredId, 1).status, 0) << "a littered bot town can be cleaned";
    EXPECT_EQ(Visit(litteredId).map_info.rubbish_producer, 0);
    ASSERT_NE(damagedId, 0);
    EXPECT_EQ(Interact(damagedId, 2, damagedLand).status, 0) << "a raided building can be healed";

    // A while later the tidied town is littered again, as bot towns live on.
    server.Clock().Advance(ManyBots().social.bot_event_max_seconds + 1);
    // The clock now stands one second past the longest wait set for bot events, so the town
    // cleaned above must have been littered anew by the time of this visit.
    EXPECT_GT(Visit(litteredId).map_info.rubbish_producer, 0);
}

TEST_F(ServerBotTownsTest, TheListShowsPollutionOnlyUntilItWashesAway) {
    // Requests a new list on each call, so the two counts below reflect the server's state before
    // and after the clock moves.
    const auto pollutedIn = [&] {
        int n = 0;
        for (const net::SocialItemData& item :
             player.Post<net::Social>(CmdEnum::GET_SOCIAL_LIST, net::SendForm{}).data.list)
            n += item.rubbish_producer > 0 ? 1 : 0;
        return n;
    };
    EXPECT_GT(pollutedIn(), 0);
    // No town is visited between the two counts, so the list itself has to leave out expired
    // litter and cannot depend on a visit having cleared it.
    server.Clock().Advance(ManyBots().income.pollution_seconds + 1);
    EXPECT_EQ(pollutedIn(), 0) << "washed away, as a visit would find";
}

TEST_F(ServerBotTownsTest, BotsSeededBeforePortraitsGetOneAndKeepTheirTowns) {
    const std::vector<net::RankData> bots = Bots();
    ASSERT_FALSE(bots.empty());
    const int32_t id = bots.front().uid;
    // As the bots of an older server were stored: no portrait, a clean town.
    server.Edit(id, [](server::PlayerState& p) {
        p.avatar.clear();
        p.rubbish_producer = 0;
        p.rubbish_until = 0;
        p.next_bot_event_at = 0;
    });
    // Loaded after the edit, so `before` is the record without a portrait, and any difference in
    // `after` comes from the restart.
    const server::PlayerState before = server.Load(id);
    server.Restart();
    const server::PlayerState after = server.Load(id);
    EXPECT_EQ(after.avatar.rfind("/avatar/", 0), 0u) << after.avatar;
    EXPECT_EQ(after.nick_name, before.nick_name);
    EXPECT_EQ(after.max_level, before.max_level);
    TestClient again(server);
    // Reusing the earlier token makes the new client the same player, so the uid filter below
    // still leaves out the right entry.
    again.SetToken(player.Token());
    int seeded = 0;
    for (const net::RankData& r : again.Get<net::Rank>(CmdEnum::RANK_LIST).data.rank_list)
        seeded += r.uid != player.UserId() ? 1 : 0;
    // An exact count catches both bots seeded a second time and bots lost in the restart.
    EXPECT_EQ(seeded, kBots) << "a restart adds no bots";
}

}  // namespace
}  // namespace servertest
