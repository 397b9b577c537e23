// Board cells on the headless engine: the herald rule of the early-unlock button, a visited
// town's cells, the unlock advert, gold land across scene levels and the status a build id gives.
#include <gtest/gtest.h>

#include <string>

#include "BoardFixture.h"
#include "client/platform/AdMananger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/tables/LandConfig.h"

namespace client::boardtest {
namespace {

// Common ground for the cell tests: enter a town with a chosen highest building, drive a cell
// directly or through dispatched events, then read the outcome from its child nodes and from what
// the host and the stub server recorded.
class BuildBaseRectTest : public BoardFixture {
  protected:
    // Seven open cells, then locked land: position 7 is land 108 (herald level 0, unlocks at 3),
    // position 8 land 109 (herald 2, unlocks at 4), position 9 land 110 (herald 3, at 5).
    void EnterWithHighest(int maxBuild) {
        // The highest building is given apart from the cells, so a test can raise it without
        // placing one. It opens no land by itself: at 1010 position 8 still shows its lock button
        // although its land unlocks at level 4.
        Enter({{.build = 0},
               {.build = 0},
               {.build = 0},
               {.build = 0},
               {.build = 0},
               {.build = 0},
               {.build = 0}},
              maxBuild);
    }
    // Counts matching arguments over all host calls so far. Entering a town can already report
    // some, so tests compare the count before and after a step.
    size_t LockViewsReported() {
        size_t n = 0;
        for (const auto& call : host_.calls)
            for (const std::string& arg : call.args) n += arg == "tm_lockdland_show" ? 1 : 0;
        return n;
    }
    // The path must name a node of the cell template, since Cover and TextOf use the result at
    // once.
    static const engine::Node* Child(const BuildBaseRect& cell, const char* path) {
        return cell.GetNode()->Find(path);
    }
    static std::string Ground(const BuildBaseRect& cell) {
        return cell.GetNode()->GetComponent<engine::Image>()->picture;
    }
    // Reads the cover's picture whether or not the cover is showing, so open cells can be checked
    // too.
    static std::string Cover(const BuildBaseRect& cell) {
        return Child(cell, "notOpenGroup")->GetComponent<engine::Image>()->picture;
    }
    static engine::Text& TextOf(const BuildBaseRect& cell, const char* path) {
        return *Child(cell, path)->GetComponent<engine::Text>();
    }
    // Plays no advert: it dispatches the display event for the UnlockLand placement directly, and
    // whichever cells listen react to it.
    void WatchUnlockAdvert() {
        AdMananger::Instance().DispatchEvent(EventType::AD_DISPLAY_SUCCESS,
                                             std::string("UnlockLand"));
    }
};

// One row of the herald rule. The name becomes part of the test's name, so it has to be unique and
// made of letters, digits or underscores.
struct HeraldCase {
    const char* name;
    int position;
    int maxBuild;  // the highest building reached (0: none)
    bool self;
    // Expected state of the lock button; the cover is expected to be the opposite.
    bool lockShown;
};

class HeraldRuleTest : public BuildBaseRectTest,
                       public ::testing::WithParamInterface<HeraldCase> {};

TEST_P(HeraldRuleTest, LockButtonOnlyInOwnTownOnceTheHeraldLevelIsReached) {
    const HeraldCase& c = GetParam();
    EnterWithHighest(c.maxBuild);
    BuildBaseRect& cell = Cell(c.position);
    // Taken after entering, which may already have shown this button, so that only the report
    // caused by the calls below is counted.
    const size_t reportedBefore = LockViewsReported();
    cell.SetSelf(c.self);
    // Passing the cell's own land id back keeps the land and only makes the cell decide again
    // between button and cover.
    cell.SetStatus(BuildId::LOCKED, cell.LandID());

    // The status is LOCK in every row. Whether the button or the cover shows is a separate
    // decision within that status.
    EXPECT_EQ(cell.Status(), BuildBaseRectStatus::LOCK);
    EXPECT_EQ(cell.LockButtonShown(), c.lockShown);
    EXPECT_EQ(Child(cell, "notOpenGroup")->ActiveSelf(), !c.lockShown);
    EXPECT_FALSE(Child(cell, "goldGroup")->ActiveSelf());
    EXPECT_EQ(LockViewsReported() - reportedBefore, c.lockShown ? 1u : 0u);
    if (c.lockShown) {
        // The text gives the level at which the land opens normally, not the herald level: land
        // 109 is offered from level 2 but reads Lv.4.
        EXPECT_EQ(TextOf(cell, "lockGroup/lockText").text,
                  "Lv." + std::to_string(cell.Config()->unlock_level));
    }

    // A new level makes every cell check again; a visited cell is not listening.
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHECK_LADN_PRE_UNLOCK);
    EXPECT_EQ(cell.LockButtonShown(), c.lockShown);
}

// Building 1002 is level 2. Position 8 has herald 2, so 1001 falls short and 1002 just reaches it,
// which makes the comparison inclusive. Herald 0 means no offer, even at 1030, and a visited town
// gets none at any level.
INSTANTIATE_TEST_SUITE_P(
    Cells, HeraldRuleTest,
    ::testing::Values(HeraldCase{"HeraldZeroNeverOffers", 7, 1030, true, false},
                      HeraldCase{"NoBuildingYet", 8, 0, true, false},
                      HeraldCase{"BelowTheHerald", 8, 1001, true, false},
                      HeraldCase{"AtTheHerald", 8, 1002, true, true},
                      HeraldCase{"AboveTheHerald", 9, 1010, true, true},
                      HeraldCase{"VisitedTownAtTheHerald", 8, 1002, false, false},
                      HeraldCase{"VisitedTownFarAbove", 9, 1030, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BuildBaseRectTest, ANewLevelOffersTheEarlyUnlockOfTheCellsItHeralds) {
    EnterWithHighest(1001);
    ASSERT_FALSE(Cell(8).LockButtonShown());
    const size_t reportedBefore = LockViewsReported();
    // The new level is written straight into the town's upgrade data, which CheckUpgrade then
    // works from, so it has to be set before the call.
    Town().upgradeInfo.build_id = 1002;  // level 2: land 109 (herald 2) may now open early
    Town().CheckUpgrade();
    EXPECT_TRUE(Cell(8).LockButtonShown());
    EXPECT_EQ(TextOf(Cell(8), "lockGroup/lockText").text, "Lv.4");
    EXPECT_FALSE(Cell(9).LockButtonShown());  // herald 3
    // Exactly one report: cells whose button did not appear must not count as shown.
    EXPECT_EQ(LockViewsReported() - reportedBefore, 1u);
}

TEST_F(BuildBaseRectTest, AVisitedCellNeverShowsTheLockButtonNorSendsForTheAdvert) {
    EnterWithHighest(1010);
    ASSERT_TRUE(Cell(8).LockButtonShown());
    ASSERT_TRUE(Cell(9).LockButtonShown());
    // Every cell is switched, because one left as the player's own could still answer the advert
    // and send a request.
    for (int position = 0; position < BUILD_BASE_RECT_COUNT; ++position)
        Cell(position).SetSelf(false);
    EXPECT_FALSE(Cell(8).LockButtonShown());
    EXPECT_TRUE(Child(Cell(8), "notOpenGroup")->ActiveSelf());

    WatchUnlockAdvert();
    // There is no reply to wait for when nothing should be sent, so the loop runs for a short
    // while to let a wrong request reach the stub.
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(Sent("/open/land"), 0u);
}

struct AdvertCase {
    const char* name;
    int maxBuild;
    // Land indexes count from 1 and cell positions from 0, so position 8 asks for index 9.
    std::vector<int> indexes;  // the land indexes asked for, in cell order
};

class UnlockAdvertTest : public BuildBaseRectTest,
                         public ::testing::WithParamInterface<AdvertCase> {};

// Every cell that shows its lock button asks for its own land; none asks without one.
TEST_P(UnlockAdvertTest, EveryCellShowingTheButtonOpensItsLand) {
    const AdvertCase& c = GetParam();
    EnterWithHighest(c.maxBuild);
    // One answer is queued for each expected request, before the advert event sets the cells off.
    for (size_t i = 0; i < c.indexes.size(); ++i)
        stub_->Queue("/open/land", testsupport::StubAnswer::Json(Answer({{"pre_build_info", {}}})));
    WatchUnlockAdvert();
    ASSERT_TRUE(RunUntilIdle());

    std::vector<int> asked;
    // The index is read from the decrypted request body. Comparing whole vectors checks the order
    // and the number of requests as well as their values.
    for (const auto& r : stub_->Requests())
        if (r.path == "/open/land")
            asked.push_back(nlohmann::json::parse(Decrypt(r))["land_index"].get<int>());
    EXPECT_EQ(asked, c.indexes);
    for (int index : c.indexes) {
        // Both sides must change: the cell turns empty and loses button and cover, and the town's
        // map data holds build id 0 for that land.
        EXPECT_EQ(Cell(index - 1).Status(), BuildBaseRectStatus::EMPTY) << index;
        EXPECT_FALSE(Cell(index - 1).LockButtonShown());
        EXPECT_FALSE(Child(Cell(index - 1), "notOpenGroup")->ActiveSelf());
        EXPECT_EQ(Town().GetMapInfo()->build_info[static_cast<size_t>(index - 1)].build_id, 0);
    }
}

// Level 1 reaches neither herald. Level 2 reaches that of land 109, index 9. Level 4 also passes
// herald 3 of land 110, which adds index 10.
INSTANTIATE_TEST_SUITE_P(Cells, UnlockAdvertTest,
                         ::testing::Values(AdvertCase{"NoButtonSendsNothing", 1001, {}},
                                           AdvertCase{"OneButton", 1002, {9}},
                                           AdvertCase{"TwoButtons", 1004, {9, 10}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BuildBaseRectTest, GoldLandKeepsItsGroundAcrossSceneLevelsWhileCoversAndTextsFollow) {
    // Position 0 on gold land 201 with a building; 1 open meadow; 8 offers its unlock; 9 covered.
    Enter({{.land = 201, .build = 1001, .percent = 20}, {.build = 0}}, 1002);
    ASSERT_TRUE(Cell(8).LockButtonShown());
    EXPECT_EQ(Ground(Cell(0)), "Texture/goldLandBase");
    EXPECT_TRUE(Child(Cell(0), "goldGroup")->ActiveSelf());
    EXPECT_EQ(TextOf(Cell(0), "goldGroup/incomeRateText").text, "+20%");

    struct Level {
        int sent;
        int drawn;  // levels without art of their own are drawn as the nearest one
    };
    // From the second entry on, the drawn level differs from the one before (1, 2, 0, 2, 0), so an
    // ignored event would show. Level 7 is held to 2 and -3 to 0.
    for (Level level : {Level{1, 1}, Level{2, 2}, Level{0, 0}, Level{7, 2}, Level{-3, 0}}) {
        SCOPED_TRACE(level.sent);
        GlobalDispatcher::Instance().DispatchEvent(EventType::UPGRADE_SCENE, level.sent);
        const std::string n = std::to_string(level.drawn);
        EXPECT_EQ(Ground(Cell(0)), "Texture/goldLandBase");
        EXPECT_TRUE(Child(Cell(0), "goldGroup")->ActiveSelf());
        // Cell 0 is open, yet its hidden cover still follows the scene level; only its gold ground
        // stays put.
        EXPECT_EQ(Cover(Cell(0)), "Texture/sceneLock" + n);
        EXPECT_EQ(Ground(Cell(1)), "Texture/sceneLandBase" + n);
        EXPECT_EQ(Cover(Cell(9)), "Texture/sceneLock" + n);
        EXPECT_EQ(TextOf(Cell(8), "lockGroup/lockText").color,
                  BuildBaseRect::kLockTextColors[level.drawn]);
    }
}

TEST_F(BuildBaseRectTest, ANewLevelThatGildsLandRedrawsItsCellWithTheBonus) {
    // Level 8 (1008) turns index 3 into gold land 203 (+10 %).
    Enter({{.build = 1001}, {.build = 0}, {.build = 1007}}, 1007);
    // Position 2 is index 3, the land that level 8 gilds. It already holds a building, so the
    // change has to reach an occupied cell.
    Town().upgradeInfo.build_id = 1008;
    Town().CheckUpgrade();

    EXPECT_EQ(Ground(Cell(2)), "Texture/goldLandBase");
    EXPECT_EQ(TextOf(Cell(2), "goldGroup/incomeRateText").text, "+10%");
    // The cell's config moves to the gold land while its own land id stays, so the two ids differ
    // from here on.
    EXPECT_EQ(Cell(2).Config()->id, 203);
    EXPECT_EQ(Cell(2).LandID(), 103);  // the cell keeps the id it was given
    // The bonus follows a won land upgrade, which names the gold land the model now holds.
    Town().UpdateGoldLandAddPercent({.land_id = 203, .percent = 25});
    EXPECT_EQ(TextOf(Cell(2), "goldGroup/incomeRateText").text, "+25%");
    // Land 201 is not the gold land behind this cell, so its 90 percent must leave the text at
    // +25%.
    Town().UpdateGoldLandAddPercent({.land_id = 201, .percent = 90});  // another cell's
    EXPECT_EQ(TextOf(Cell(2), "goldGroup/incomeRateText").text, "+25%");
}

TEST_F(BuildBaseRectTest, StatusReadsBackFromABuildId) {
    EnterWithHighest(1001);
    BuildBaseRect& cell = Cell(0);
    struct Case {
        int buildID;
        BuildBaseRectStatus status;
    };
    // Any positive id counts as a building, even 7; 0 is empty and -2 to -4 are the boxes. A
    // negative id with no meaning of its own, such as -9, falls back to EMPTY.
    for (Case c :
         {Case{7, BuildBaseRectStatus::FULL}, Case{1030, BuildBaseRectStatus::FULL},
          Case{0, BuildBaseRectStatus::EMPTY}, Case{-2, BuildBaseRectStatus::NORMAL_BOX},
          Case{-3, BuildBaseRectStatus::RARE_BOX}, Case{-4, BuildBaseRectStatus::ULTRA_BOX},
          Case{-9, BuildBaseRectStatus::EMPTY}}) {
        cell.SetStatus(c.buildID, -1);
        EXPECT_EQ(cell.Status(), c.status) << c.buildID;
        EXPECT_EQ(cell.LandID(), 101);  // -1 keeps the land
        // SetBuild receives the id that SetStatus has just applied and must leave the same status
        // behind.
        cell.SetBuild(c.buildID);
        EXPECT_EQ(cell.Status(), c.status) << c.buildID;
    }
}

}  // namespace
}  // namespace client::boardtest
