// The message box and the ranking: entries by kind, deletion, the fetch guard, the rank-up
// congratulation and entries that cannot be shown as sent.
#include <string>

#include "client/app/dialogs/PopMessageUtil.h"
#include "client/prefs/PrefsManager.h"
#include "client/social/MessagePanel.h"
#include "client/social/RankPanel.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "tests/client/social/VisitFixture.h"
#include "tests/engine/support/LogCapture.h"

namespace client::test {

namespace {

// Opens the message box and the ranking on stubbed answers, checks the rows built from them, then
// presses buttons in the rows and reads the requests that go out. The static helpers build server
// entries, and the others find a row by its index in a panel's scroll list. List answers are
// queued before a panel is shown, because showing it is what starts the fetch. The main ranking
// test also depends on the game time played between openings, so its steps must keep their order.
class MessageRankTest : public VisitFixture {
  protected:
    static constexpr ModuleType kBox = ModuleType::MessagePanel;
    static constexpr ModuleType kRank = ModuleType::RankPanel;
    static constexpr const char* kMessages = "/user/message/list";
    static constexpr const char* kDelete = "/user/message/del";
    static constexpr const char* kRanks = "/leaderboard/rank/list";

    // The age is in seconds gone by, not a clock time: 7200 has to read as 2 hours ago. A read
    // value of 0 marks the entry as new, and an other value of 0 means no mayor to visit.
    static nlohmann::json Message(int id, int type, int other, int age, int read,
                                  const std::string& content) {
        return {{"message_id", id},         {"subject", "x"},
                {"content", content},       {"read", read},
                {"time_stamps", age},       {"message_type_id", type},
                {"interact_user_id", other}};
    }
    // A build of 0 stands for no building and hides the level icon. The rank is sent as given, so
    // 0 and 101 can be used to get the text for players without a rank.
    static nlohmann::json Rank(int rank, int uid, const std::string& name, int build = 1004,
                               const std::string& avatar = "") {
        return {{"rank", rank}, {"level", 4},        {"build_id", build}, {"uid", uid},
                {"gender", 1},  {"nick_name", name}, {"avatar", avatar}};
    }
    // Enters through the slot machine and hides it, so that the panels open over the town. The id
    // 4242 is the uid the tests put into my_rank, which makes that entry the player's own.
    void Enter() {
        EnterSlot(20);
        Modules().Hide(kSlot);
        PrefsManager::Instance().SetUserId(4242);
    }
    engine::ScrollList* ListAt(ModuleType t, std::string_view path) {
        return Widget(t, path)->GetComponent<engine::ScrollList>();
    }
    // The node is looked up on each call, since the row at an index may show another entry once
    // the list has changed.
    engine::Node* Row(ModuleType t, std::string_view path, int i) {
        return ListAt(t, path)->ItemNode(i);
    }
    static std::string TextOf(engine::Node* row, std::string_view path) {
        return row->Find(path)->GetComponent<engine::Text>()->text;
    }
};

TEST_F(MessageRankTest, MessagesShowTheirKindAgeUnreadMarkAndLinksAndCanBeDeleted) {
    Enter();
    // The four entries cover a robbery with a link, a help, markup whose tags are not closed, and
    // a type of 99, which has to fall back to the same icon as type 0.
    Reply(kMessages,
          {{"list",
            {Message(1, 2, 77, 90, 0, "Ada <link=https://brassmoor.example/news>robbed</link> you"),
             Message(2, 6, 78, 7200, 1, "Jasper helped"),
             Message(3, 0, 0, 3 * 86400, 1, "<b>Unbalanced <color=#ff0000>text"),
             Message(4, 99, 0, 600, 1, "A notice")}}});
    Modules().Show(kBox, {}, true);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(Shown(kBox));
    EXPECT_FALSE(Active(kBox, "noMsgImage"));
    const char* list = "Scroll View/Viewport";
    ASSERT_EQ(ListAt(kBox, list)->Count(), 4);

    struct Case {
        int row;
        std::string icon;
        float scale;
        std::string age;
        bool unread;
        bool check;
        bool rich;
    };
    // The ages sent are 90, 7200, 259200 and 600 seconds, which read as just now, 2 hours, 3 days
    // and 10 minutes. Rows 2 and 3 name no mayor and so have no check button. Row 2 has the broken
    // markup and is the one row without rich text.
    for (const Case& c :
         {Case{0, "Texture/slotItem11", 0.2f, "Just now", true, true, true},
          Case{1, "Texture/visitPanelHealIcon", 1, "2 hours ago", false, true, true},
          Case{2, "Texture/messageSystemIcon", 1, "3 days ago", false, false, false},
          Case{3, "Texture/messageSystemIcon", 1, "10 minutes ago", false, false, true}}) {
        SCOPED_TRACE(c.row);
        engine::Node* row = Row(kBox, list, c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Find("msgIcon")->GetComponent<engine::Image>()->picture, c.icon);
        EXPECT_FLOAT_EQ(row->Find("msgIcon")->Scale().x, c.scale);
        EXPECT_EQ(TextOf(row, "timeText"), c.age);
        EXPECT_EQ(row->Find("newMsgIcon")->ActiveSelf(), c.unread);
        EXPECT_EQ(row->Find("checkBtn")->ActiveSelf(), c.check);
        auto* text = row->Find("msgText")->GetComponent<engine::Text>();
        EXPECT_EQ(text->richText, c.rich) << "markup that does not parse is shown plain";
        // The link handler is expected on each row, even on the one shown as plain text.
        EXPECT_TRUE(static_cast<bool>(text->onLinkClicked));
    }

    // Deleting the first message shrinks the list by one.
    Reply(kDelete, nlohmann::json::object());
    Row(kBox, list, 0)->Find("deleteBtn")->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(LastForm(kDelete)["message_id"], 1);
    EXPECT_EQ(ListAt(kBox, list)->Count(), 3);
    // The kept list has to shrink with the rows on screen: message 1 is gone and message 2 is now
    // first.
    ASSERT_EQ(Http().MessageModelList().size(), 3u);
    EXPECT_EQ(Http().MessageModelList().front().message_id, 2);

    // A refused deletion keeps the entry.
    stub_->Queue(kDelete, testsupport::StubAnswer::Json(R"({"code":1,"error":"Gone."})"));
    // Row 0 now shows message 2. The refusal must leave it in place, because the visit below
    // starts from this row.
    Row(kBox, list, 0)->Find("deleteBtn")->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(ListAt(kBox, list)->Count(), 3);
    Modules().Hide(ModuleType::AlertPanel);

    // The check button visits the mayor named.
    Reply(kVisitPath, {{"other_attack_info", OtherTown({1003}, 1003)}});
    Row(kBox, list, 0)->Find("checkBtn")->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(RunUntilIdle());
    // 78 is the mayor of message 2, so the button uses the row's present entry and not the one
    // first shown there.
    EXPECT_EQ(LastForm(kVisitPath)["other_id"], 78);
    // The visit opens after a transition, and the box closes with it; both are checked once that
    // has played.
    PlayFor(2);
    EXPECT_TRUE(Shown(kVisit));
    EXPECT_FALSE(Shown(kBox));
}

TEST_F(MessageRankTest, AnEmptyBoxShowsTheEmptyPicture) {
    Enter();
    Reply(kMessages, {{"list", nlohmann::json::array()}});
    Modules().Show(kBox, {}, true);
    ASSERT_TRUE(RunUntilIdle());
    // The picture depends on the answer holding no entries; the box itself is fetched and opened
    // as usual.
    EXPECT_TRUE(Active(kBox, "noMsgImage"));
    EXPECT_EQ(ListAt(kBox, "Scroll View/Viewport")->Count(), 0);
}

TEST_F(MessageRankTest, TheRankingIsFetchedAtMostOnceAMinuteAndARiseFetchesAndCongratulates) {
    Enter();
    // The ranks sit on both sides of the limit: 100 still shows its number, 101 does not. The
    // player's own rank of 0 counts as unranked too.
    const nlohmann::json ranking = {
        {"rank_list",
         {Rank(1, 9, "Ada Brightwell"), Rank(2, 10, "Barnaby Cogsworth"), Rank(57, 11, "Ezra"),
          Rank(100, 12, "Florence"), Rank(101, 13, "Gideon Harrowgate-Smythe", 0)}},
        {"my_rank", Rank(0, 4242, "Me")}};
    Reply(kRanks, ranking);
    Modules().Show(kRank, false, true);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(Shown(kRank));
    EXPECT_EQ(Sent(kRanks), 1u);
    const char* list = "baseUI/scrollView/Viewport";
    ASSERT_EQ(ListAt(kRank, list)->Count(), 5);
    struct Case {
        int row;
        bool medal;
        std::string text;
        std::string name;
    };
    // Ranks 1 and 2 show a medal and leave the number empty. The name with 14 characters stays
    // whole, while the one with 17 is cut to its first 12 and an ellipsis.
    for (const Case& c :
         {Case{0, true, "", "Ada Brightwell"}, Case{1, true, "", "Barnaby Cogs\xE2\x80\xA6"},
          Case{2, false, "57", "Ezra"}, Case{3, false, "100", "Florence"},
          Case{4, false, "NO\nRANK", "Gideon Harro\xE2\x80\xA6"}}) {
        SCOPED_TRACE(c.row);
        engine::Node* row = Row(kRank, list, c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Find("rankIcon")->ActiveSelf(), c.medal);
        EXPECT_EQ(TextOf(row, "rankText"), c.text);
        EXPECT_EQ(TextOf(row, "nameText"), c.name);
    }
    EXPECT_EQ(Row(kRank, list, 1)->Find("rankIcon")->GetComponent<engine::Image>()->picture,
              "Texture/rankIcon2");
    EXPECT_FALSE(Row(kRank, list, 4)->Find("buildLvlIcon")->ActiveSelf()) << "no building";
    EXPECT_EQ(TextOf(Widget(kRank, "baseUI/myRankItem"), "rankText"), "NO\nRANK");

    // The player's own entry answers with a toast and sends nothing.
    Widget(kRank, "baseUI/myRankItem/visiteBtn")->GetComponent<engine::Button>()->Click();
    EXPECT_NE(PopMessageUtil::Instance().FloatingToast("You are already in your own town."),
              nullptr);
    // The player's own row must be caught before a visit request is made; the toast is the whole
    // answer.
    EXPECT_EQ(Sent(kVisitPath), 0u);

    // Within a minute the kept list opens without a fetch.
    Modules().Hide(kRank);
    // Half a minute stays inside the guard. No second answer is queued, as the panel has to open
    // from the list kept by the first fetch.
    PlayFor(30);
    Modules().Show(kRank, false, true);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Shown(kRank));
    EXPECT_EQ(Sent(kRanks), 1u);

    // A rank rise fetches at once, congratulates and clears the red point.
    Modules().Hide(kRank);
    PlayFor(0.5);
    // A copy of the first ranking in which just the player's rank differs, going from none to 57.
    nlohmann::json risen = ranking;
    risen["my_rank"]["rank"] = 57;
    Reply(kRanks, risen);
    OrderLog events({EventType::RANK_LEVEL_UP});
    // What the town does when a building answer reports a better rank.
    PrefsManager::Instance().SetReqRankCdTime(0);
    // The first argument is true here and false in the openings before. Only about half a minute
    // has passed since the first fetch, which is why the time is set to 0 first.
    Modules().Show(kRank, true, true);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kRanks), 2u);
    EXPECT_NE(PopMessageUtil::Instance().FloatingToast(
                  "Congratulations\xEF\xBC\x81Your rank has got higher as 57!"),
              nullptr);
    EXPECT_EQ(events.lines, std::vector<std::string>{"RANK_LEVEL_UP false"}) << "the red point off";

    // The leader's visit button visits.
    Reply(kVisitPath, {{"other_attack_info", OtherTown({1003}, 1003)}});
    Row(kRank, list, 0)->Find("visiteBtn")->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(RunUntilIdle());
    // The visit goes to the uid of the entry, 9, and not to its rank, 1.
    EXPECT_EQ(LastForm(kVisitPath)["other_id"], 9);
}

TEST_F(MessageRankTest, AnEntryWithoutANameOrWithABrokenAvatarFallsBack) {
    Enter();
    engine::test::LogCapture log;
    // The first entry has an empty name and an empty avatar, the second a good name and an avatar
    // that is no address.
    Reply(kRanks, {{"rank_list", {Rank(1, 9, ""), Rank(2, 10, "Ada", 1004, "not a url")}},
                   {"my_rank", Rank(3, 4242, "Me")}});
    Modules().Show(kRank, false, true);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(Shown(kRank));
    const char* list = "baseUI/scrollView/Viewport";
    EXPECT_EQ(TextOf(Row(kRank, list, 0), "nameText"), "Mayor");
    EXPECT_EQ(log.Count({"no name"}), 1u);
    EXPECT_EQ(Row(kRank, list, 1)->Find("headIcon")->GetComponent<engine::Image>()->picture,
              "Texture/defaultMalePlayerIcon");
    // One line, not more: the empty avatars of the first entry and of the player fall back without
    // being logged.
    EXPECT_EQ(log.Count({"cannot be fetched"}), 1u);
}

TEST_F(MessageRankTest, AServerPortraitIsFetchedFromTheGameServerAndNothingOutsideItsFolder) {
    Enter();
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                            R"(<circle cx="50" cy="50" r="40" fill="#d4a72c"/></svg>)";
    testsupport::StubAnswer picture = testsupport::StubAnswer::Json(svg);
    // Json serves here to hold a raw body; the content type is then changed so that the picture is
    // served as SVG.
    picture.contentType = "image/svg+xml";
    stub_->On("/avatar/man_1.svg", picture);
    engine::test::LogCapture log;
    // One path lies in the avatar folder, one climbs out of it with two dots, and one begins with
    // two slashes, which in a URL names another host. Just the first may be fetched.
    Reply(kRanks, {{"rank_list",
                    {Rank(1, 9, "Barnaby", 1004, "/avatar/man_1.svg"),
                     Rank(2, 10, "Ada", 1004, "/avatar/../settings.json"),
                     Rank(3, 11, "Edith", 1004, "//elsewhere.example/a.svg")}},
                   {"my_rank", Rank(4, 4242, "Me")}});
    Modules().Show(kRank, false, true);
    ASSERT_TRUE(RunUntilIdle());
    const char* list = "baseUI/scrollView/Viewport";
    const auto head = [&](int i) {
        return Row(kRank, list, i)->Find("headIcon")->GetComponent<engine::Image>()->picture;
    };
    // The portrait comes with a request of its own after the list, so the row is polled until the
    // picture is there; the failure message shows what it held instead.
    EXPECT_TRUE(RunUntil([&] { return head(0) == stub_->Url() + "/avatar/man_1.svg"; })) << head(0);
    EXPECT_EQ(head(1), "Texture/defaultMalePlayerIcon");
    EXPECT_EQ(head(2), "Texture/defaultMalePlayerIcon");
    EXPECT_EQ(log.Count({"cannot be fetched"}), 2u);
    EXPECT_EQ(Sent("/avatar/man_1.svg"), 1u);
}

}  // namespace

}  // namespace client::test
