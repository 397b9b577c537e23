// The board of the main panel built from the town model: cell for cell, with bad maps, line
// decorations, land unlocked by a new level, pollution and the map reload.
#include <gtest/gtest.h>

#include <string>

#include "BoardFixture.h"
#include "client/config/ConfigManager.h"
#include "engine/ui/Image.h"
#include "protocol/records/RecordText.h"
#include "protocol/tables/LandConfig.h"

namespace client::boardtest {
namespace {

// Shows the main panel a town, given as cell specs or as a raw JSON map, and compares its cells,
// buildings and line decorations with that model. The helpers read the live scene, so a test
// enters a town before it calls them. The board is four lines of five cells: the building at index
// i hangs in the group of line i / 5 but must stand where cell i stands. Later tests change the
// town through its own calls, such as an upgrade, an interaction or a fresh map, and look at the
// same nodes again.
class MainPanelTest : public BoardFixture {
  protected:
    std::vector<bool> DecorationsShown() {
        std::vector<bool> shown;
        for (int k = 0; k < 4; ++k) {
            const std::string line = "line" + std::to_string(k);
            const bool behind = Group().Find(line + "BehindImg")->ActiveSelf();
            // The two pictures of a line must be switched together, which is why one flag can
            // speak for both.
            EXPECT_EQ(Group().Find(line + "BeforeImg")->ActiveSelf(), behind) << line;
            shown.push_back(behind);
        }
        return shown;
    }
    // Every building on the board stands on its cell, in its line's group.
    void ExpectBuildingsOnTheirCells() {
        // With no building on the board this loop checks nothing, so the tests assert the number
        // of buildings separately. A failed ASSERT leaves only this helper; the test that called
        // it goes on.
        for (const engine::NodeRef& ref : Panel()->Builds()) {
            const engine::Node* n = ref.Get();
            ASSERT_NE(n, nullptr);
            const auto* b = n->GetComponent<BuildComponent>();
            // The range is asserted first because the index then picks both a line group and a
            // cell.
            ASSERT_GE(b->Index(), 0);
            ASSERT_LT(b->Index(), BUILD_BASE_RECT_COUNT);
            EXPECT_EQ(n->Parent(), Group().Find("line" + std::to_string(b->Index() / 5) + "Group"));
            // World positions are compared, so the offset of the line group the building hangs in
            // does not matter.
            EXPECT_EQ(n->WorldPosition(), Cell(b->Index()).GetNode()->WorldPosition());
            EXPECT_EQ(Cell(b->Index()).Status(), ToCellStatus(b->BuildID()));
        }
    }
    // The children come in scene order, which is the drawing order and not the order of the cell
    // indices.
    std::vector<const BuildComponent*> LineChildren(int k) {
        std::vector<const BuildComponent*> out;
        const engine::Node* line = Group().Find("line" + std::to_string(k) + "Group");
        for (size_t i = 0; i < line->ChildCount(); ++i)
            out.push_back(line->Child(i)->GetComponent<BuildComponent>());
        return out;
    }
};

// Six entries cover a plain building, a box, an empty cell and a building with a status; the cells
// after them must stay locked.
TEST_F(MainPanelTest, TheBoardFollowsTheModelCellForCell) {
    Enter({{.build = 1001},
           {.build = 1002},
           {.land = 203, .build = -3, .percent = 10},
           {.build = 0},
           {.build = 1005},
           {.build = 1004, .status = 2, .duration = 40}},
          1005);
    // The expected state of one cell; the land is checked even where nothing is built.
    struct Expect {
        BuildBaseRectStatus status;
        int land;
        int build;  // 0: no building
    };
    const Expect expected[] = {
        {BuildBaseRectStatus::FULL, 101, 1001},   {BuildBaseRectStatus::FULL, 102, 1002},
        {BuildBaseRectStatus::RARE_BOX, 203, -3}, {BuildBaseRectStatus::EMPTY, 104, 0},
        {BuildBaseRectStatus::FULL, 105, 1005},   {BuildBaseRectStatus::FULL, 106, 1004},
    };
    for (int i = 0; i < BUILD_BASE_RECT_COUNT; ++i) {
        SCOPED_TRACE(i);
        // Cells past the six entries are locked but still carry their own land: cell 6 expects 101
        // + 6 = 107.
        const Expect e = i < 6 ? expected[i] : Expect{BuildBaseRectStatus::LOCK, 101 + i, 0};
        EXPECT_EQ(Cell(i).Status(), e.status);
        EXPECT_EQ(Cell(i).LandID(), e.land);
        BuildComponent* b = BuildOn(i);
        // Presence is settled first, so the id is read only where a building is expected and
        // found.
        ASSERT_EQ(b != nullptr, e.build != 0);
        if (b != nullptr) {
            EXPECT_EQ(b->BuildID(), e.build);
        }
    }
    // Status 2 with time left shows on the building alone; its cell still counts as FULL in the
    // table above.
    EXPECT_EQ(BuildOn(5)->Status(), BuildStatus::ROB);
    // Six entries give five buildings: the box in cell 2 counts as one and cell 3 is empty.
    EXPECT_EQ(BuildCount(), 5u);
    ExpectBuildingsOnTheirCells();
    // Within a line the second and third cells are drawn the other way round.
    const std::vector<const BuildComponent*> line0 = LineChildren(0);
    ASSERT_EQ(line0.size(), 4u);
    EXPECT_EQ(line0[0]->Index(), 0);
    EXPECT_EQ(line0[1]->Index(), 2);
    EXPECT_EQ(line0[2]->Index(), 1);
    EXPECT_EQ(line0[3]->Index(), 4);
    EXPECT_EQ(DecorationsShown(), (std::vector<bool>{true, true, false, false}));
    // Cell 3 is the one free cell that makes this true.
    EXPECT_TRUE(Panel()->CheckEmptyByMap());
}

// One way to damage a sound map, with the state expected of cell 0 and the number of buildings
// left on the whole board.
struct BadMapCase {
    const char* name;
    std::function<void(nlohmann::json& cells)> spoil;
    BuildBaseRectStatus cell0;
    size_t buildings;
};

// The fixture is already a gtest test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadMapTest : public MainPanelTest, public ::testing::WithParamInterface<BadMapCase> {};

// A bad entry leaves its cell locked or empty and never puts anything outside the board.
TEST_P(BadMapTest, TheCellIsLeftInTheNearestSoundState) {
    const BadMapCase& c = GetParam();
    // Three buildings stand before the damage: a case that costs cell 0 its building expects 2,
    // one that keeps it expects 3. Cells fills the array up to twenty entries, which the cases
    // touching entry 19 rely on.
    nlohmann::json cells = Cells({{.build = 1001}, {.build = 1001}, {.build = 1002}});
    c.spoil(cells);
    Enter(Map(cells, 1002));
    EXPECT_EQ(Cell(0).Status(), c.cell0);
    EXPECT_EQ(BuildCount(), c.buildings);
    ExpectBuildingsOnTheirCells();
    // The cases with a wrong land keep build_id 1001 in the entry, so this shows that a locked
    // cell drops its building too.
    for (int i = 0; i < BUILD_BASE_RECT_COUNT; ++i) {
        if (Cell(i).Status() == BuildBaseRectStatus::LOCK) {
            EXPECT_EQ(BuildOn(i), nullptr) << i;
        }
    }
}

// A bad building id leaves the cell open but empty, a bad land locks it, and an unknown status
// costs nothing. The last argument turns the case name into the test name, so names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Board, BadMapTest,
    ::testing::Values(BadMapCase{"UnknownBuilding", [](auto& m) { m[0]["build_id"] = 9999; },
                                 BuildBaseRectStatus::EMPTY, 2},
                      BadMapCase{"BoxBeyondTheUltraBox", [](auto& m) { m[0]["build_id"] = -5; },
                                 BuildBaseRectStatus::EMPTY, 2},
                      BadMapCase{"UnknownLand", [](auto& m) { m[0]["land_id"] = 999; },
                                 BuildBaseRectStatus::LOCK, 2},
                      BadMapCase{"LandmarkPlot", [](auto& m) { m[0]["land_id"] = 301; },
                                 BuildBaseRectStatus::LOCK, 2},
                      BadMapCase{"AnotherCellsGoldLand", [](auto& m) { m[0]["land_id"] = 203; },
                                 BuildBaseRectStatus::LOCK, 2},
                      BadMapCase{"UnknownStatus", [](auto& m) { m[0]["build_status"] = 7; },
                                 BuildBaseRectStatus::FULL, 3},
                      BadMapCase{"NineteenCells", [](auto& m) { m.erase(m.begin() + 19); },
                                 BuildBaseRectStatus::FULL, 3},
                      BadMapCase{"TwentyOneCells",
                                 [](auto& m) {
                                     // The extra entry must be ignored while the twentieth is
                                     // still read: three buildings plus the one put in cell 19
                                     // make 4.
                                     m.push_back({{"land_id", 301}, {"build_id", 1001}});
                                     m[19]["build_id"] = 1001;
                                     // Cell 19 needs its own land, 101 + 19 = 120, to be open for
                                     // the building.
                                     m[19]["land_id"] = 120;
                                 },
                                 BuildBaseRectStatus::FULL, 4},
                      BadMapCase{"NoCells", [](auto& m) { m = nlohmann::json::array(); },
                                 BuildBaseRectStatus::LOCK, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainPanelTest, ABuildingOrUnlockOutsideTheBoardIsRefused) {
    // Cell 0 is free, so the refusals below come from the land and not from a full board.
    Enter({{.build = 0}}, 0);
    for (int land : {301, 302, 999, -1, 0})
        EXPECT_EQ(Panel()->CreateBuild(1001, land, 0, 0), nullptr) << land;
    EXPECT_EQ(BuildCount(), 0u);
    // Land indices count from 1, so 25 lies past the last cell.
    config::LandConfig beyond{.id = 150, .land_type = config::LandType::NORMAL, .index = 25};
    Panel()->OnUnlockLand(beyond);
    // Index 0 would mean cell -1, the other side of the range.
    beyond.index = 0;
    Panel()->OnUnlockLand(beyond);
    Panel()->OnUnlockLand(*ConfigManager::Instance().GetLandConfig(301));  // a landmark plot
    // Starts at 1 because cell 0 was entered open; the three unlocks must have changed none of the
    // others.
    for (int i = 1; i < BUILD_BASE_RECT_COUNT; ++i)
        EXPECT_EQ(Cell(i).Status(), BuildBaseRectStatus::LOCK) << i;
}

struct DecorationCase {
    int openCells;  // the first cells open (the rest locked)
    std::vector<bool> lines;
};

class DecorationTest : public MainPanelTest,
                       public ::testing::WithParamInterface<DecorationCase> {};

TEST_P(DecorationTest, LinesUpToTheLastOpenCellAreDecorated) {
    const DecorationCase& c = GetParam();
    // With no open cells the list is empty and the whole board is locked.
    std::vector<CellSpec> cells(static_cast<size_t>(c.openCells), CellSpec{.build = 0});
    Enter(cells, 0);
    EXPECT_EQ(DecorationsShown(), c.lines);
    EXPECT_EQ(BuildCount(), 0u);
    // Every open cell is empty here, so a free cell exists as soon as one is open.
    EXPECT_EQ(Panel()->CheckEmptyByMap(), c.openCells > 0);
}

INSTANTIATE_TEST_SUITE_P(Board, DecorationTest,
                         ::testing::Values(DecorationCase{0, {true, false, false, false}},
                                           DecorationCase{1, {true, false, false, false}},
                                           DecorationCase{5, {true, false, false, false}},
                                           DecorationCase{6, {true, true, false, false}},
                                           DecorationCase{15, {true, true, true, false}},
                                           DecorationCase{20, {true, true, true, true}}));

TEST_F(MainPanelTest, AFullBoardHasNoFreeCell) {
    Enter(std::vector<CellSpec>(20, CellSpec{.build = 1001}), 1001);
    EXPECT_FALSE(Panel()->CheckEmptyByMap());
    EXPECT_EQ(BuildCount(), 20u);
}

TEST_F(MainPanelTest, ANewLevelUnlocksItsLandAndDecoratesItsLine) {
    // Level 7 (1007) unlocks land 111, index 11: the first cell of line 2.
    Enter({{.build = 1006},
           {.build = 0},
           {.build = 0},
           {.build = 0},
           {.build = 0},
           {.build = 0},
           {.build = 0}},
          1006);
    // Without this the EMPTY state below could have been there from the start.
    ASSERT_EQ(Cell(10).Status(), BuildBaseRectStatus::LOCK);
    // The new level is set before CheckUpgrade runs, as the check is what brings the unlock to the
    // panel.
    Town().upgradeInfo.build_id = 1007;
    Town().CheckUpgrade();
    EXPECT_EQ(Cell(10).Status(), BuildBaseRectStatus::EMPTY);
    EXPECT_FALSE(Cell(10).GetNode()->Find("notOpenGroup")->ActiveSelf());
    EXPECT_FALSE(Cell(10).LockButtonShown());
    EXPECT_EQ(DecorationsShown(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(MainPanelTest, PollutionPilesFollowTheTown) {
    Enter(Map(Cells({{.build = 1001}}), 1001, /*rubbish=*/77));
    // Several children may share the name, so the group is walked instead of asking Find for a
    // single node.
    auto piles = [this] {
        std::vector<bool> shown;
        for (size_t i = 0; i < Group().ChildCount(); ++i)
            if (Group().Child(i)->Name() == "rubbish")
                shown.push_back(Group().Child(i)->ActiveSelf());
        return shown;
    };
    // With no piles at all the comparisons below would match empty lists and pass.
    ASSERT_GE(piles().size(), 1u);
    EXPECT_EQ(piles(), std::vector<bool>(piles().size(), true));
    Town().Interact({.interact_type = 1, .interact_user_id = 77});  // cleaned up
    EXPECT_EQ(piles(), std::vector<bool>(piles().size(), false));
    Town().Interact({.interact_type = 0, .interact_user_id = 78});  // polluted again
    EXPECT_EQ(piles(), std::vector<bool>(piles().size(), true));
}

TEST_F(MainPanelTest, AMapReloadRebuildsTheBoardFromTheNewModel) {
    Enter({{.build = 1001}, {.build = 1001}, {.build = 1002}, {.build = -2}, {.build = 1003}},
          1003);
    net::ConfigData reload;
    ASSERT_TRUE(net::ParseText(
        Map(Cells({{.build = 1004}, {.build = 0}, {.build = 1001, .status = 1, .duration = 30}}),
            1004)
            .dump(),
        reload.map_info));
    // The second round loads the same map over itself, so leftovers from the first would show as
    // extra buildings.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Town().FreshMap(reload);
        Frame();  // removed buildings are freed at the end of the frame
        EXPECT_EQ(BuildCount(), 2u);
        EXPECT_EQ(BuildOn(0)->BuildID(), 1004);
        EXPECT_EQ(BuildOn(1), nullptr);
        // Status 1 with time left gives STEAL, where status 2 gave ROB.
        EXPECT_EQ(BuildOn(2)->Status(), BuildStatus::STEAL);
        EXPECT_EQ(Cell(1).Status(), BuildBaseRectStatus::EMPTY);
        // This cell held a box before; the new map has only three entries, so it locks again.
        EXPECT_EQ(Cell(3).Status(), BuildBaseRectStatus::LOCK);
        // Counts the nodes in the scene, so a removed building still hanging in the line would be
        // noticed even if the panel's list had dropped it.
        EXPECT_EQ(LineChildren(0).size(), 2u);
        ExpectBuildingsOnTheirCells();
    }
}

}  // namespace
}  // namespace client::boardtest
