// Other mayors over HTTP: visits, pollute / clean / heal with their effects and the notices and
// messages they leave, the related-mayors list, the share reward, messages, rankings, and the bot
// towns that visit on their own.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "server/ServerSettings.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"
#include "server/support/TestServer.h"

namespace servertest {
namespace {

using net::CmdEnum;
using server::ErrorCode;

// One server and three guests share a test: in most of them a harms, b is the town visited and c
// helps. SetUp writes b's buildings straight into the stored state, so b has something to pollute,
// rob and heal without playing up to level 4, while a and c stay as new accounts.
class ServerSocialTest : public ::testing::Test {
  protected:
    TestServer server;
    // The clients are built from server, so server is declared above them: members are initialised
    // in declaration order and destroyed in reverse.
    TestClient a{server}, b{server}, c{server};

    void SetUp() override {
        a.LoginAsGuest("mayor-a");
        b.LoginAsGuest("mayor-b");
        c.LoginAsGuest("mayor-c");
        server.Edit(b.UserId(), [](server::PlayerState& p) {
            // Two buildings are needed: cell 0 is later marked as robbed while cell 1 stays
            // healthy. max_level and max_build_id are raised by hand to match, since an edit goes
            // round the commands that would raise them.
            p.cells[0].build_id = Game().BuildingOfLevel(4).id;
            p.cells[1].build_id = Game().BuildingOfLevel(2).id;
            p.max_level = 4;
            p.max_build_id = Game().BuildingOfLevel(4).id;
        });
    }

    // Type 0 pollutes, 1 cleans and 2 heals; land matters to the heal, and the other callers leave
    // it at 0. A visit the rules turn down still answers code 0 and says so with status 1, so
    // callers check status. EXPECT is used because ASSERT_EQ does a bare return, which a function
    // with a result cannot contain.
    net::TroubleData Interact(TestClient& who, int32_t other, int32_t type, int32_t land = 0) {
        net::SocialEventForm f;
        f.other_id = other;
        f.interact_type = type;
        f.land_id = land;
        const auto r = who.Post<net::Trouble>(CmdEnum::SOCIAL_INTERACT, f);
        EXPECT_EQ(r.code, 0) << r.error;
        return r.data;
    }
    // Notices travel on the ping, and reading them uses them up. Keep the returned list when it is
    // checked more than once, and drain the earlier notices before counting those of a new step.
    std::vector<net::InteractEventData> Notices(TestClient& who) {
        return who.Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{})
            .data.interact_list;
    }
    // Looks at the other town through who's eyes. Tests use it to get land ids and the polluter,
    // and to read the friendship between the two mayors.
    net::AttackData Visit(TestClient& who, int32_t other) {
        net::VisitOtherPlayerSceneForm f;
        f.other_id = other;
        const auto r = who.Post<net::VisitOtherPlayerScene>(CmdEnum::VISIT_OTHER_PLAYER_SCENE, f);
        EXPECT_EQ(r.code, 0) << r.error;
        return r.data.other_attack_info;
    }
};

TEST_F(ServerSocialTest, AVisitShowsTheOtherTownAsItIs) {
    const net::AttackData town = Visit(a, b.UserId());
    EXPECT_EQ(town.user_info.other_id, b.UserId());
    EXPECT_EQ(town.user_info.nick_name, "Mayor " + std::to_string(b.UserId()));
    EXPECT_EQ(town.map_info.max_build_id, Game().BuildingOfLevel(4).id);
    EXPECT_EQ(town.map_info.build_info[0].build_id, Game().BuildingOfLevel(4).id);
    // The answer lists the whole board of 20 cells, not just the two that were filled.
    EXPECT_EQ(town.map_info.build_info.size(), 20u);

    net::VisitOtherPlayerSceneForm self;
    // One form serves both refusals: the mayor's own id is a bad argument, while an id that
    // belongs to nobody gets a separate code.
    self.other_id = a.UserId();
    EXPECT_EQ(a.Code(CmdEnum::VISIT_OTHER_PLAYER_SCENE, self), Code(ErrorCode::BadArgument));
    self.other_id = 999999;
    EXPECT_EQ(a.Code(CmdEnum::VISIT_OTHER_PLAYER_SCENE, self), Code(ErrorCode::UnknownPlayer));
}

// The steps build on each other: the clean needs a's garbage, the heal needs the rob, and the
// message list at the end counts all three. Each step reads b's notices before the next begins,
// which is why exactly one is expected each time.
TEST_F(ServerSocialTest, PolluteCleanAndHealChangeTheTownAndTellItsOwner) {
    // A pollutes B: B's town is dirty and B hears of it on the next ping.
    net::TroubleData done = Interact(a, b.UserId(), 0);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.rubbish_producer, a.UserId());
    EXPECT_EQ(Interact(a, b.UserId(), 0).status, 1) << "already polluted";
    EXPECT_EQ(Interact(a, b.UserId(), 1).status, 1) << "nobody cleans their own garbage";
    std::vector<net::InteractEventData> heard = Notices(b);
    // Three attempts were made but only the first took effect, so a visit that was turned down
    // leaves no notice.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].interact_type, 0);
    EXPECT_EQ(heard[0].interact_user_id, a.UserId());
    EXPECT_TRUE(Notices(b).empty()) << "each notice is delivered once";
    EXPECT_EQ(Visit(c, b.UserId()).map_info.rubbish_producer, a.UserId());

    // C cleans it up.
    done = Interact(c, b.UserId(), 1);
    EXPECT_EQ(done.status, 0);
    // A rubbish_producer of 0 stands for a clean town; otherwise the field holds the polluter's
    // user id.
    EXPECT_EQ(done.rubbish_producer, 0);
    heard = Notices(b);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].interact_type, 1);

    // B's building is recovering from a rob; C shortens it.
    const int64_t now = server.Clock().Now();
    server.Edit(b.UserId(), [&](server::PlayerState& p) {
        p.cells[0].status = server::status::kRobbed;
        // The clock is not advanced between here and the heal, so the time left can be compared
        // exactly: 3000 seconds less heal_seconds.
        p.cells[0].status_until = now + 3000;
    });
    // The heal form names a land id rather than a cell index, so it is looked up from a visit
    // first.
    const int32_t land = Visit(c, b.UserId()).map_info.build_info[0].land_id;
    EXPECT_EQ(
        Interact(c, b.UserId(), 2, Visit(c, b.UserId()).map_info.build_info[1].land_id).status, 1)
        << "a healthy building needs no help";
    done = Interact(c, b.UserId(), 2, land);
    EXPECT_EQ(done.status, 0);
    // The helper's answer and the notice b gets must give the same remaining time, so the same
    // value is expected again below.
    EXPECT_EQ(done.event_duration, 3000 - TestTuning().raid.heal_seconds);
    heard = Notices(b);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].interact_type, 2);
    EXPECT_EQ(heard[0].heal_land_id, land);
    EXPECT_EQ(heard[0].event_duration, 3000 - TestTuning().raid.heal_seconds);

    // B's messages, newest first; friendships moved apart and together.
    const auto messages = b.Post<net::Message>(CmdEnum::MESSAGE_LIST, net::MessageForm{});
    ASSERT_EQ(messages.data.list.size(), 3u);
    // The message type is the interaction type plus 4: heal 2 gives 6, clean 1 gives 5 and pollute
    // 0 gives 4. The refused attempts left no message, so the list holds three.
    EXPECT_EQ(messages.data.list[0].message_type_id, 6);
    EXPECT_EQ(messages.data.list[1].message_type_id, 5);
    EXPECT_EQ(messages.data.list[2].message_type_id, 4);
    EXPECT_EQ(messages.data.list[2].interact_user_id, a.UserId());
    // Friendship is signed and kept per pair: the same b is below zero for the polluter and above
    // zero for the helper.
    EXPECT_LT(Visit(a, b.UserId()).user_info.friendship, 0);
    EXPECT_GT(Visit(c, b.UserId()).user_info.friendship, 0);

    net::SocialEventForm bad;
    bad.other_id = b.UserId();
    // A type outside 0 to 2 is a malformed request, so it fails with an error code, unlike a visit
    // the rules turn down. It is sent directly because Interact expects code 0.
    bad.interact_type = 7;
    EXPECT_EQ(a.Code(CmdEnum::SOCIAL_INTERACT, bad), Code(ErrorCode::BadArgument));
}

// Pollution and cleaning alternate because a dirty town turns down a second pollution whatever the
// count. The last clean leaves the town clean, so the status 1 after the loop can only come from
// a's daily limit.
TEST_F(ServerSocialTest, EachTownCanBeBotheredOnlySoOftenADay) {
    const int32_t daily = TestTuning().raid.interactions_daily;
    for (int32_t i = 0; i < daily; ++i) {
        ASSERT_EQ(Interact(a, b.UserId(), 0).status, 0) << i;
        // c's cleans succeed as often as a's pollutions, 2 * daily visits in all, so the two do
        // not draw on one shared count.
        ASSERT_EQ(Interact(c, b.UserId(), 1).status, 0) << i;
    }
    EXPECT_EQ(Interact(a, b.UserId(), 0).status, 1);
    server.Clock().Advance(86400);
    EXPECT_EQ(Interact(a, b.UserId(), 0).status, 0);
}

// The hourly limit is shared by all young towns that visit one victim, so switching accounts does
// not get round it. With limits of 4 visits an hour and 3 notices a ping, four young visits and
// one from the elder leave five notices, delivered as 3, 2 and 0.
TEST(ServerSocialFloodTest, ThrowAwayTownsCannotBuryATownInNotices) {
    server::Tuning tuning = TestTuning();
    tuning.social.young_visits_hourly = 4;
    tuning.social.ping_notices = 3;
    TestServer server(tuning);
    TestClient victim(server), elder(server);
    victim.LoginAsGuest("victim");
    elder.LoginAsGuest("elder");
    // Moving created_at back two days makes this account old enough not to count as a young town.
    server.Edit(elder.UserId(), [](server::PlayerState& p) { p.created_at -= 2 * 86400; });

    // Returns the status alone, since these checks only ask whether a visit got through. The code
    // must be 0 even for a visit that was held back.
    const auto interact = [](TestClient& who, int32_t other, int32_t type) {
        net::SocialEventForm f;
        f.other_id = other;
        f.interact_type = type;
        const auto r = who.Post<net::Trouble>(CmdEnum::SOCIAL_INTERACT, f);
        EXPECT_EQ(r.code, 0) << r.error;
        return r.data.status;
    };
    // New towns take turns to pollute and clean: four get through this hour, the fifth not.
    std::vector<std::unique_ptr<TestClient>> young;
    // Six accounts: four use up the hour, the fifth is held back and the sixth waits for the next
    // hour.
    for (int i = 0; i < 6; ++i) {
        young.push_back(std::make_unique<TestClient>(server));
        young.back()->LoginAsGuest("throw-away-" + std::to_string(i));
    }
    // i % 2 gives pollute, clean, pollute, clean. The town ends up clean, so the fifth visitor's
    // pollution is held back by the hourly count and not by garbage already there.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(interact(*young[i], victim.UserId(), i % 2), 0) << i;
    EXPECT_EQ(interact(*young[4], victim.UserId(), 0), 1);
    EXPECT_EQ(interact(elder, victim.UserId(), 0), 0) << "an older town is not held back";

    // The five notices come three to a ping, oldest first, each once.
    std::vector<std::pair<int32_t, int32_t>> heard;  // (type, who)
    std::vector<size_t> perPing;
    // Two pings are enough for five notices; the third shows that nothing is left or sent twice.
    for (int ping = 0; ping < 3; ++ping) {
        const auto list =
            victim.Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{})
                .data.interact_list;
        perPing.push_back(list.size());
        for (const auto& e : list) heard.emplace_back(e.interact_type, e.interact_user_id);
    }
    EXPECT_EQ(perPing, (std::vector<size_t>{3, 2, 0}));
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, young[0]->UserId()},
                                                               {1, young[1]->UserId()},
                                                               {0, young[2]->UserId()},
                                                               {1, young[3]->UserId()},
                                                               {0, elder.UserId()}};
    // The order of visits is kept across pings, and the fifth young town is absent because its
    // visit never took effect.
    EXPECT_EQ(heard, expected);

    server.Clock().Advance(3600);
    // The sixth town cleans rather than pollutes because the elder's garbage is still there.
    EXPECT_EQ(interact(*young[5], victim.UserId(), 1), 0) << "a new hour";
}

// The pollution comes first because it is what relates a to b; without it b would have no claim to
// the first place in the list.
TEST_F(ServerSocialTest, TheListShowsRelatedMayorsFirstThenOthersAndTheShareRewardOnceADay) {
    Interact(a, b.UserId(), 0);
    const auto list = a.Post<net::Social>(CmdEnum::GET_SOCIAL_LIST, net::SendForm{});
    ASSERT_EQ(list.code, 0);
    ASSERT_FALSE(list.data.list.empty());
    EXPECT_EQ(list.data.list[0].other_id, b.UserId());
    EXPECT_EQ(list.data.list[0].rubbish_producer, a.UserId());
    EXPECT_LT(list.data.list[0].friendship, 0);
    EXPECT_GT(list.data.list.size(), 1u) << "bot towns fill it";
    for (const auto& item : list.data.list) EXPECT_NE(item.other_id, a.UserId());
    EXPECT_EQ(list.data.has_share, 0);

    const auto shared = a.Post<net::ReceiveShareReward>(CmdEnum::RECEIVE_SHARE_REWARD,
                                                        net::ReceiveShareRewardForm{});
    ASSERT_EQ(shared.code, 0);
    // This sum holds because a new mayor has the starting energy and the pollution above cost none
    // of it.
    EXPECT_EQ(shared.data.energy.energy,
              TestTuning().start.energy + TestTuning().energy.share_reward);
    // A second claim on the same day is an error and not an empty reward; has_share lets the
    // client know beforehand.
    EXPECT_EQ(a.Code(CmdEnum::RECEIVE_SHARE_REWARD, net::ReceiveShareRewardForm{}),
              Code(ErrorCode::DailyLimit));
    EXPECT_EQ(a.Post<net::Social>(CmdEnum::GET_SOCIAL_LIST, net::SendForm{}).data.has_share, 1);
}

// Listing is what marks a message as read. The first list still shows it as unread, the second as
// read, and the ping's red point drops from 1 to 0 only after a listing.
TEST_F(ServerSocialTest, MessagesAreReadOnceListedAndDeletedOnlyByTheirOwner) {
    Interact(a, b.UserId(), 0);
    EXPECT_EQ(b.Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{})
                  .data.msg_red_point,
              1);
    const auto first = b.Post<net::Message>(CmdEnum::MESSAGE_LIST, net::MessageForm{});
    ASSERT_EQ(first.data.list.size(), 1u);
    EXPECT_EQ(first.data.list[0].read, 0);
    // time_stamps carries an age in seconds and not a point in time, so moving the clock by 90
    // makes it 90.
    server.Clock().Advance(90);
    const auto second = b.Post<net::Message>(CmdEnum::MESSAGE_LIST, net::MessageForm{});
    EXPECT_EQ(second.data.list[0].read, 1);
    EXPECT_EQ(second.data.list[0].time_stamps, 90) << "the message's age";
    EXPECT_EQ(b.Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{})
                  .data.msg_red_point,
              0);

    net::DeleteMessageForm del;
    del.message_id = first.data.list[0].message_id;
    // Someone else's message and one that no longer exists give the same code. The owner's delete
    // just below shows that the failed attempt removed nothing.
    EXPECT_EQ(a.Code(CmdEnum::DELETE_MESSAGE, del), Code(ErrorCode::BadArgument))
        << "not a's message";
    EXPECT_EQ(b.Code(CmdEnum::DELETE_MESSAGE, del), 0);
    EXPECT_EQ(b.Code(CmdEnum::DELETE_MESSAGE, del), Code(ErrorCode::BadArgument));
    EXPECT_TRUE(b.Post<net::Message>(CmdEnum::MESSAGE_LIST, net::MessageForm{}).data.list.empty());
}

TEST_F(ServerSocialTest, TheRankingOrdersByLevelAndANewLevelRaisesTheRank) {
    const auto rank = [&](TestClient& who) { return who.Get<net::Rank>(CmdEnum::RANK_LIST).data; };
    const net::RankList list = rank(a);
    ASSERT_FALSE(list.rank_list.empty());
    // Starts at 1 because each entry is compared with the one above it. Equal levels are allowed,
    // but ranks still count up one by one, so ties do not share a rank.
    for (size_t i = 1; i < list.rank_list.size(); ++i) {
        EXPECT_GE(list.rank_list[i - 1].level, list.rank_list[i].level);
        EXPECT_EQ(list.rank_list[i].rank, static_cast<int32_t>(i + 1));
    }
    const int32_t before = list.my_rank.rank;
    EXPECT_EQ(list.my_rank.uid, a.UserId());

    // A merge to a level above every bot puts a at the top, and the answer says so.
    const int32_t top = Game().TopLevel();
    server.Edit(a.UserId(), [&](server::PlayerState& p) {
        p.cells[0].build_id = Game().BuildingOfLevel(top - 1).id;
        p.cells[1].build_id = Game().BuildingOfLevel(top - 1).id;
        // The cells hold high buildings while max_level says 1, so the merge counts as a new level
        // and the old rank is worked out from a low start.
        p.max_level = 1;  // as low as the rank it starts from
        p.max_build_id = Game().BuildingOfLevel(1).id;
    });
    // The merge form needs the land ids of the edited cells, which the town's opening answer
    // supplies.
    const auto town = a.Post<net::Config>(CmdEnum::GAME_INIT, net::ContinueBuildBoxForm{{}, 1});
    net::ComposeBuildForm merge;
    merge.map_id = 1;
    merge.from_land_id = town.data.map_info.build_info[0].land_id;
    merge.to_land_id = town.data.map_info.build_info[1].land_id;
    const auto merged = a.Post<net::Compose>(CmdEnum::COMPOSE_BUILD, merge);
    ASSERT_EQ(merged.code, 0) << merged.error;
    EXPECT_EQ(merged.data.upgrade.rank_info.new_rank, 1);
    EXPECT_LT(merged.data.upgrade.rank_info.new_rank, merged.data.upgrade.rank_info.old_rank);
    EXPECT_LE(merged.data.upgrade.rank_info.old_rank, before);
    // Asking as b shows that the new order is visible to others and is not just part of a's merge
    // answer.
    EXPECT_EQ(rank(b).rank_list[0].uid, a.UserId());
    EXPECT_EQ(rank(a).my_rank.rank, 1);
}

TEST(ServerBotTest, BotsVisitAPlayersTownNowAndThen) {
    server::Tuning t = TestTuning();
    // With the first event and both ends of the interval at 60 seconds, no long wait is drawn at
    // random.
    t.social.bot_first_event_seconds = 60;
    t.social.bot_event_min_seconds = 60;
    t.social.bot_event_max_seconds = 60;
    TestServer server(t);
    TestClient player(server);
    player.LoginAsGuest("bot-target");
    server.Edit(player.UserId(), [](server::PlayerState& p) {
        p.cells[0].build_id = Game().BuildingOfLevel(2).id;
        p.max_level = 2;
    });
    int heard = 0;
    // 20 rounds of 20 pings, 3 seconds apart, cover 1200 seconds. How many visits come of it is
    // left open; at least one is required.
    for (int minute = 0; minute < 20; ++minute) {
        for (int i = 0; i < 20; ++i) {
            server.Clock().Advance(3);
            for (const auto& n :
                 player.Post<net::Heart>(CmdEnum::BUILD_PRODUCT_COIN, net::BuildProductCoinForm{})
                     .data.interact_list) {
                EXPECT_GE(n.interact_type, 0);
                EXPECT_LE(n.interact_type, 2);
                ++heard;
            }
        }
    }
    EXPECT_GT(heard, 0);
    const auto messages = player.Post<net::Message>(CmdEnum::MESSAGE_LIST, net::MessageForm{});
    // Each visit must leave both a notice on a ping and a message in the list, so the two counts
    // agree.
    ASSERT_EQ(static_cast<int>(messages.data.list.size()), heard);
    const auto bot = player.Get<net::Rank>(CmdEnum::RANK_LIST);  // the visitors are ranked mayors
    bool found = false;
    // The visitor's id has to appear in the ranking, which shows that a bot is listed there like
    // other mayors.
    for (const auto& r : bot.data.rank_list)
        found |= r.uid == messages.data.list[0].interact_user_id;
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace servertest
