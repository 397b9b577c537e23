// The handbook: the town's reached levels in colour with their mark, the others dark with the
// unveil button, an unveil by a watched video, a later reach, and the landmark entries.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "client/platform/AdMananger.h"
#include "client/prefs/PrefsManager.h"
#include "client/profile/HandbookPanel.h"
#include "engine/ui/ScrollList.h"
#include "protocol/tables/BuildConfig.h"
#include "tests/engine/support/LogCapture.h"

namespace client::test {
namespace {

constexpr ModuleType kHandbook = ModuleType::HandbookPanel;

// How one entry looks.
struct Look {
    bool mark;      // the reached mark shows
    bool adButton;  // the unveil button shows
    bool colour;    // the picture shows in full colour (else the silhouette)
    std::string level;
    bool operator==(const Look&) const = default;
};
void PrintTo(const Look& l, std::ostream* os) {
    *os << "{mark " << l.mark << ", ad " << l.adButton << ", colour " << l.colour << ", \""
        << l.level << "\"}";
}

class HandbookTest : public MenuFixture {
  protected:
    // A town whose highest building is `maxBuild`, holding the landmarks `landmarks`.
    void EnterTown(int maxBuild, const std::vector<int>& landmarks = {}) {
        nlohmann::json map = Map({1001, 0, 0, 0}, maxBuild);
        map["land_mark_info"] = nlohmann::json::array();
        for (int id : landmarks) map["land_mark_info"].push_back({{"id", id}});
        Enter(map);
    }
    HandbookPanel* Panel() { return static_cast<HandbookPanel*>(Modules().GetModule(kHandbook)); }
    engine::ScrollList* List() {
        return Widget(kHandbook, "baseUI/scrollView/Viewport")->GetComponent<engine::ScrollList>();
    }
    void Open() {
        Modules().Show(kHandbook);
        Advance(0.5);
    }
    // The list row of index i, scrolled into view.
    engine::Node* Row(int i) {
        List()->ScrollTo(i);
        Frame();
        return List()->ItemNode(i);
    }
    static Look LookOf(engine::Node* entry) {
        const engine::Color c = entry->Find("iconImg")->GetComponent<engine::Image>()->color;
        return {entry->Find("state")->ActiveSelf(), entry->Find("adBtn")->ActiveSelf(),
                c == HandbookItem::kFullColour,
                entry->Find("levelText")->GetComponent<engine::Text>()->text};
    }
};

TEST_F(HandbookTest, LevelsUpToTheHighestAreReachedAndTheRestAreSilhouettesUnlessUnveiled) {
    Prefs().SetHandbookState(1008, 1);  // unveiled by a video in an earlier run
    EnterTown(1005);
    Open();
    ASSERT_EQ(List()->Count(), static_cast<int>(Panel()->BuildList().size()));
    ASSERT_GE(List()->Count(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        engine::Node* row = Row(i);
        ASSERT_NE(row, nullptr);
        const std::string level = "Lv." + std::to_string(i + 1);
        const Look expected = i < 5    ? Look{true, false, true, level}
                              : i == 7 ? Look{false, false, true, level}
                                       : Look{false, true, false, level};
        EXPECT_EQ(LookOf(row), expected);
        EXPECT_EQ(Picture(row->Find("iconImg")),
                  "Texture/build/build_level_" + std::to_string(1001 + i));
    }
    for (int id = 1001; id <= 1005; ++id) EXPECT_EQ(Prefs().GetHandbookState(id), 2) << id;
    EXPECT_EQ(Prefs().GetHandbookState(1006), 0);
    EXPECT_EQ(Prefs().GetHandbookState(1008), 1);
}

TEST_F(HandbookTest, ABuildingOnTheBoardAboveTheTownsRecordCountsAsReached) {
    // A first purchase stands on the board of a town whose record still says no building.
    Enter(Map({1001, 1003, 0, 0}, 0));
    Open();
    EXPECT_TRUE(LookOf(Row(0)).mark);
    EXPECT_TRUE(LookOf(Row(2)).mark);
    EXPECT_FALSE(LookOf(Row(3)).mark);
}

TEST_F(HandbookTest, AWatchedVideoUnveilsTheEntryThatAskedAndALaterReachMarksIt) {
    EnterTown(1005);
    Open();
    engine::Node* row = Row(5);  // level 6
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->Find("adBtn")->ActiveSelf());
    row->Find("adBtn")->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(Shown(ModuleType::AlertPanel));
    EXPECT_EQ(TextOf(ModuleType::AlertPanel, "baseUI/msgText"),
              "Preview will be shown after you watching a video.");
    Press(ModuleType::AlertPanel, "baseUI/adBtn");
    EXPECT_EQ(AdMananger::Instance().RewardAdName(), AdName::PreviewHandbook);

    // Another placement's video, or the preview of an entry that did not ask, unveils nothing.
    AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_SUCCESS, std::string("UnlockLand"));
    EXPECT_EQ(Prefs().GetHandbookState(1006), 0);
    AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_SUCCESS,
                                         std::string("PreviewHandbook"));
    EXPECT_EQ(Prefs().GetHandbookState(1006), 1);
    EXPECT_EQ(Prefs().GetHandbookState(1007), 0);
    EXPECT_EQ(LookOf(row), (Look{false, false, true, "Lv.6"}));

    // Reached later: state 2 and the mark.
    Modules().Hide(kHandbook);
    Advance(0.5);
    Town().GetMapInfo()->max_build_id = 1006;
    Open();
    row = Row(5);
    EXPECT_EQ(LookOf(row), (Look{true, false, true, "Lv.6"}));
    EXPECT_EQ(Prefs().GetHandbookState(1006), 2);
}

TEST_F(HandbookTest, TheLandmarkEntriesShowTheLandmarksOfTownOneAndWhetherTheTownHoldsThem) {
    EnterTown(1005, {20002});
    Open();
    engine::Node* first = Widget(kHandbook, "baseUI/landmarks/landmark0");
    engine::Node* second = Widget(kHandbook, "baseUI/landmarks/landmark1");
    EXPECT_EQ(LookOf(first), (Look{false, true, false, ""}));
    EXPECT_EQ(Picture(first->Find("iconImg")), "Texture/build/build_level_20001");
    EXPECT_EQ(LookOf(second), (Look{true, false, true, ""}));
    EXPECT_EQ(Picture(second->Find("iconImg")), "Texture/build/build_level_20002");
    EXPECT_EQ(Prefs().GetHandbookState(20002), 2);

    // An entry without a landmark row is hidden.
    HandbookItem extra(*second);
    extra.SetInfo(static_cast<const config::LandmarkConfig*>(nullptr), false);
    EXPECT_FALSE(second->ActiveSelf());
}

TEST_F(HandbookTest, AnEntryWhosePictureIsMissingIsShownLockedWithALogLine) {
    EnterTown(1005);
    Open();
    engine::Node* entry = Widget(kHandbook, "baseUI/landmarks/landmark0");
    HandbookItem item(*entry);
    config::BuildConfig row;
    row.id = 1999;
    row.level = 9;
    engine::test::LogCapture log;
    item.SetInfo(&row, 5);
    EXPECT_EQ(log.Count({"handbook", "1999"}), 1u);
    EXPECT_EQ(LookOf(entry), (Look{false, true, false, "Lv.9"}));
    EXPECT_EQ(Picture(entry->Find("iconImg")), "");
}

}  // namespace
}  // namespace client::test
