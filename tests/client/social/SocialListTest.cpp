// The related-mayors list: fetched on opening, its rows, the visit from a row, the share button.
#include <string>

#include "client/prefs/PrefsManager.h"
#include "client/social/SocialPanel.h"
#include "engine/ui/ScrollList.h"
#include "tests/client/social/VisitFixture.h"

namespace client::test {

namespace {

// Opens the list of mayors on a stubbed answer and checks its rows, the visit started from a row
// and the state of the share button. OpenList queues the answer before it shows the panel, since
// showing it sends the fetch, and then lets the opening play out. A list opened twice in one test
// is hidden and given half a second before the next opening.
class SocialListTest : public VisitFixture {
  protected:
    static constexpr ModuleType kList = ModuleType::SocialPanel;
    static constexpr const char* kListPath = "/other/list";

    // The rubbish value is the id of whoever polluted the town, with 0 for nobody. The gender
    // follows from the id, 1 for even and 2 for odd, and building 1004 is what the row shows as
    // Lv.4.
    static nlohmann::json Mayor(int id, const std::string& name, int rubbish = 0) {
        return {{"other_id", id},
                {"nick_name", name},
                {"avatar", ""},
                {"friendship", 12},
                {"gender", id % 2 == 0 ? 1 : 2},
                {"max_build_id", 1004},
                {"rubbish_producer", rubbish}};
    }
    // A failed ASSERT leaves just this helper and not the test that called it, so callers check
    // that the list is shown before they read rows.
    void OpenList(const nlohmann::json& mayors, int hasShare = 0) {
        Reply(kListPath, {{"list", mayors}, {"has_share", hasShare}});
        Modules().Show(kList, {}, true);
        ASSERT_TRUE(RunUntilIdle());
        PlayFor(0.5);
    }
    SocialPanel& List() { return *static_cast<SocialPanel*>(Modules().GetModule(kList)); }
    engine::ScrollList* Scroll() {
        return Widget(kList, "baseUI/Scroll View/Viewport")->GetComponent<engine::ScrollList>();
    }
    engine::Node* Row(int i) { return Scroll()->ItemNode(i); }
    std::string RowText(int i, std::string_view path) {
        return Row(i)->Find(path)->GetComponent<engine::Text>()->text;
    }
};

TEST_F(SocialListTest, RowsShowEachMayorWithShortenedNamesAndTheHelpMark) {
    EnterSlot(20);
    Modules().Hide(kSlot);
    PrefsManager::Instance().SetUserId(4242);
    // The three rubbish values are nobody, the player's own id and another player. The help mark
    // belongs to the third alone, so the player's id has to be set before the rows are built.
    OpenList({Mayor(1, "Clementine H"), Mayor(2, "Jasper Wren", 4242), Mayor(3, "Ada Bright", 9)});
    ASSERT_TRUE(Shown(kList));
    EXPECT_EQ(Sent(kListPath), 1u);
    EXPECT_FALSE(Active(kList, "baseUI/emptyGroup"));
    ASSERT_EQ(Scroll()->Count(), 3);
    EXPECT_EQ(RowText(0, "nickText"), "Clement\xE2\x80\xA6") << "12 characters: 7 and an ellipsis";
    EXPECT_EQ(RowText(2, "nickText"), "Ada Bright") << "exactly 10 stays whole";
    EXPECT_EQ(RowText(0, "levelText"), "Lv.4");
    EXPECT_FALSE(Row(0)->Find("canHelpTip")->ActiveSelf()) << "a clean town";
    EXPECT_FALSE(Row(1)->Find("canHelpTip")->ActiveSelf()) << "polluted by the player";
    EXPECT_TRUE(Row(2)->Find("canHelpTip")->ActiveSelf()) << "polluted by someone else";

    // A row opens the visit and the list closes.
    Reply(kVisitPath, {{"other_attack_info", OtherTown({1003, 1001}, 1003)}});
    Row(2)->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(RunUntilIdle());
    // The last row is pressed, so the id 3 shows that the visit takes the mayor of that row.
    EXPECT_EQ(LastForm(kVisitPath)["other_id"], 3);
    PlayFor(2);
    EXPECT_TRUE(Shown(kVisit));
    EXPECT_FALSE(Shown(kList));
}

TEST_F(SocialListTest, AnEmptyListShowsTheEmptyMarkAndAFailedFetchKeepsItClosed) {
    EnterSlot(20);
    Modules().Hide(kSlot);
    OpenList(nlohmann::json::array());
    ASSERT_TRUE(Shown(kList));
    EXPECT_TRUE(Active(kList, "baseUI/emptyGroup"));
    EXPECT_EQ(Scroll()->Count(), 0);
    Modules().Hide(kList);
    PlayFor(0.5);

    stub_->Queue(kListPath, testsupport::StubAnswer::Json(R"({"code":1,"error":"Busy."})"));
    Modules().Show(kList, {}, true);
    ASSERT_TRUE(RunUntilIdle());
    // With a refused fetch there is no list to show, and the panel must not open empty.
    EXPECT_FALSE(Shown(kList));
}

TEST_F(SocialListTest, TheShareRewardIsTakenOnceAndGreysTheButton) {
    EnterSlot(20);
    Modules().Hide(kSlot);
    // The explicit array matters for a single mayor: bare braces around one JSON object may be
    // read as that object and not as a list holding it.
    OpenList(nlohmann::json::array({Mayor(1, "Ada")}));
    ASSERT_TRUE(Shown(kList));
    EXPECT_TRUE(List().ShareEnabled());
    Reply("/add/energy", {{"energy", {{"energy", 25}, {"max_energy", 30}, {"cd", 100}}}});
    // The reward is asked for directly, without the button, so the greying checked below has to
    // come from the answer.
    Http().ReqReceiveShareReward();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Player().energy.energy, 25);
    EXPECT_TRUE(VisitController::Instance().isShare);
    EXPECT_FALSE(List().ShareEnabled()) << "greyed at once";
    Modules().Hide(kList);
    PlayFor(0.5);
    // The list is opened anew with has_share 1, so the button's state must also follow from the
    // list answer.
    OpenList(nlohmann::json::array({Mayor(1, "Ada")}), 1);
    EXPECT_FALSE(List().ShareEnabled()) << "the server says it was taken";
}

}  // namespace

}  // namespace client::test
