// The login reward, message and rank commands against the stub server: the form each sends, what
// each handler changes and raises, the rank list held for a minute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/prefs/PrefsManager.h"
#include "engine/time/DeviceClock.h"
#include "tests/client/town/TownFixture.h"

namespace client::test {
namespace {

using net::CmdEnum;
using testsupport::StubAnswer;
using Lines = std::vector<std::string>;

// Each path serves twice, as the key of the stub's answer and as the filter for what was sent, so
// both halves of a test stay on the same endpoint.
constexpr const char* kLoginReward = "/login/reward/receive";
constexpr const char* kRank = "/leaderboard/rank/list";
constexpr const char* kMessages = "/user/message/list";
constexpr const char* kDelete = "/user/message/del";

class AccountRequestsTest : public TownFixture {
  protected:
    // The town is entered before each test, so the commands meet a loaded player and map. The
    // totals below start from that state: 500 coins, which a grant of 300 turns into 800.
    void SetUp() override {
        TownFixture::SetUp();
        Enter();
    }
    // Dereferences the player's records unchecked, so it may be called only once a profile is in;
    // entering the town in SetUp sees to that.
    const net::Profile& Player() { return Http().UserData()->profile; }
    // Counts by exact path because the queue also carries requests the test did not make, such as
    // the coin pings. The stub's total would be of no use here.
    size_t Sent(const std::string& path) {
        size_t n = 0;
        for (const auto& r : stub_->Requests()) n += r.path == path ? 1 : 0;
        return n;
    }
};

TEST_F(AccountRequestsTest, AGrantedLoginRewardAppliesEachPartInOrder) {
    // One log takes all five kinds, so their order relative to each other can be compared. The
    // order of this list has no bearing on the result.
    OrderLog log({EventType::USER_PROFILE, EventType::UPDATE_BUILD, EventType::CONTINUE_BUILD_BOX,
                  EventType::FRESH_LANDMARK, EventType::LOGIN_REWARD});
    // The parts are not all of one sort. `coins` is an amount to add (500 + 300 = 800), while
    // `energy` is the new total: 25 is announced as a gain of 15, since the player had 10.
    Reply(
        kLoginReward,
        {{"success", 1},
         {"coins", 300},
         {"power", {{"energy", 25}, {"max_energy", 30}, {"cd", -1}}},
         {"build_box", {{{"land_id", 104}, {"build_id", -2}}, {{"land_id", -1}, {"build_id", -2}}}},
         {"pre_build_info", {{"build_id", 1002}, {"land_id", 105}, {"coin", 60}}},
         {"land_mark_info", {{"id", 20001}}}});
    Http().ReqLoginReward(1);
    ASSERT_TRUE(RunUntilIdle());
    // The default of -1 makes a missing key fail instead of passing for one of the two flag
    // values.
    EXPECT_EQ(LastForm(kLoginReward).value("is_double", -1), 1);
    // LOGIN_REWARD comes last, after every part of the grant has been announced. UPDATE_BUILD
    // follows the landmark, although the build boxes stand earlier in the answer.
    EXPECT_EQ(log.lines,
              (Lines{"USER_PROFILE COIN 300", "USER_PROFILE POWER 15", "CONTINUE_BUILD_BOX",
                     "FRESH_LANDMARK 20001", "UPDATE_BUILD", "LOGIN_REWARD"}));
    EXPECT_EQ(Player().coins, 800);
    EXPECT_EQ(Player().energy.energy, 25);
    // Lands of the first map count from 101, so land 104 is index 3.
    EXPECT_EQ(BuildAt(3), -2) << "the box of land 104; the one of land -1 is not placed";
    EXPECT_EQ(Town().preBuildInfo.build_id, 1002);
    EXPECT_TRUE(Town().HaveLandmark(20001, 1));
}

TEST_F(AccountRequestsTest, ALoginRewardNotGrantedToastsWhyAndStillAnnouncesTheAnswer) {
    struct Case {
        int success;
        std::string_view toast;
    };
    // Both cases still carry 300 coins in the answer, so an unchanged total shows that `success`
    // decides, not the absence of a grant.
    const Case cases[] = {{2, Constant::LOGIN_REWARD_GETTED}, {0, Constant::RECEIVE_REWARD_FAIL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.success);
        // A fresh log for each case keeps the first answer's line out of the second comparison.
        // USER_PROFILE and UPDATE_BUILD are listened for only to show that they stay silent.
        OrderLog log({EventType::USER_PROFILE, EventType::UPDATE_BUILD, EventType::LOGIN_REWARD});
        Reply(kLoginReward, {{"success", c.success}, {"coins", 300}});
        Http().ReqLoginReward(0);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(log.lines, Lines{"LOGIN_REWARD"});
        EXPECT_EQ(Player().coins, 500) << "nothing granted is added";
        EXPECT_NE(PopMessageUtil::Instance().FloatingToast(c.toast), nullptr);
    }
}

TEST_F(AccountRequestsTest, TheRankListIsFetchedOnceAMinuteAndAnsweredFromTheHeldListMeanwhile) {
    EventLog returns(Http(), {EventType::SERVER_RETURN});
    EXPECT_EQ(Http().RankList(), nullptr) << "nothing held before the first answer";
    stub_->On(kRank, StubAnswer::Json(
                         Answer({{"rank_list", {{{"rank", 1}, {"uid", 9}, {"nick_name", "Ada"}}}},
                                 {"my_rank", {{"rank", 4}}}})));
    Http().ReqRankList();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_NE(Http().RankList(), nullptr);
    EXPECT_EQ(Http().RankList()->rank_list.at(0).nick_name, "Ada");
    EXPECT_EQ(Http().RankList()->my_rank.rank, 4);
    // (The device's clock runs on in real time: a second may turn between the answer and here.)
    EXPECT_NEAR(Prefs().ReqRankCdTime(), CommonUtil::GetTimeStamp() + HttpManager::kRankHoldSeconds,
                1);

    // A second opening within the minute sends nothing and is answered at once.
    Advance(59);
    // Drops the return of the first fetch, so the single one expected below can only come from the
    // second call.
    returns.entries.clear();
    Http().ReqRankList();
    // No frame has run since the call: the held list is announced before ReqRankList returns, and
    // callers must be ready for that.
    ASSERT_EQ(returns.Returns().size(), 1u);
    EXPECT_EQ(returns.Returns()[0].cmdEnum, CmdEnum::RANK_LIST);
    EXPECT_TRUE(returns.Returns()[0].isSuccess);
    // The town's coin pings share the queue (one may still be on its way after the minute's
    // frames); whatever is queued, no rank request goes out.
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kRank), 1u);

    // After the minute, and when a new level clears the hold, it asks again.
    Advance(2);
    // 59 s and 2 s make 61 s since the first answer, just past the minute.
    Http().ReqRankList();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kRank), 2u);
    // A hold time of zero lies in the past for any present clock, so the next call goes out
    // without moving time.
    Prefs().SetReqRankCdTime(0);
    Http().ReqRankList();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kRank), 3u);
}

TEST_F(AccountRequestsTest, AFailedRankListKeepsTheHeldOne) {
    Reply(kRank, {{"rank_list", {{{"rank", 1}, {"nick_name", "Ada"}}}}});
    Http().ReqRankList();
    ASSERT_TRUE(RunUntilIdle());
    // Without clearing the hold, the second call would be answered from the held list and the
    // failure would never be met.
    Prefs().SetReqRankCdTime(0);
    stub_->Queue(kRank, StubAnswer::Json(R"({"code":1001,"error":"busy"})"));
    Http().ReqRankList();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_NE(Http().RankList(), nullptr);
    EXPECT_EQ(Http().RankList()->rank_list.at(0).nick_name, "Ada");
}

TEST_F(AccountRequestsTest, TheMessageBoxIsKeptAndADeletedMessageLeavesIt) {
    EventLog events(Http(), {EventType::MESSAGE_LIST, EventType::DELETE_MESSAGE});
    // Set by hand so that the 0 expected after the list arrives is a change made by the handler.
    Http().UserData()->profile.msg_red_point = 1;
    // Id 5 appears twice on purpose, with different subjects, so that the deletion below can tell
    // the two apart.
    Reply(kMessages, {{"list",
                       {{{"message_id", 5}, {"subject", "a"}},
                        {{"message_id", 6}, {"subject", "b"}},
                        {{"message_id", 5}, {"subject", "c"}}}}});
    Http().ReqMessageList();
    ASSERT_TRUE(RunUntilIdle());
    const nlohmann::json form = LastForm(kMessages);
    EXPECT_EQ(form.value("page_name", 0), 1);
    EXPECT_EQ(form.value("page_size", 0), 50);
    ASSERT_EQ(Http().MessageModelList().size(), 3u);
    EXPECT_EQ(Player().msg_red_point, 0);
    EXPECT_EQ(events.Count(EventType::MESSAGE_LIST), 1u);

    // The answer names no message, so the one to remove follows from the id that was sent.
    Reply(kDelete, {});
    Http().ReqDeleteMessage(5);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(LastForm(kDelete).value("message_id", 0), 5);
    // From 5a, 6b, 5c the first match goes, which leaves b and c in their old order. Removing
    // every 5 would leave one message.
    ASSERT_EQ(Http().MessageModelList().size(), 2u) << "only the first message 5 goes";
    EXPECT_EQ(Http().MessageModelList()[0].subject, "b");
    EXPECT_EQ(Http().MessageModelList()[1].subject, "c");
    EXPECT_EQ(events.Count(EventType::DELETE_MESSAGE), 1u);
}

}  // namespace
}  // namespace client::test
