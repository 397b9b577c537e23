// Build boxes on the real board: a box's fall onto its cell and its opening into the building the
// server chose, and the answers the board cannot hold (a cell that is taken, locked or off the
// board, an id that is no box), which reload the map instead of leaving a box on no cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopFixture.h"
#include "client/app/util/NodeUtil.h"
#include "client/town/BoxComponent.h"
#include "engine/support/LogCapture.h"

namespace client::boardtest {
namespace {

using testsupport::StubAnswer;

constexpr const char* kContinue = "/game/buildrain/continue";
constexpr const char* kOpen = "/game/buildrain/get";
constexpr const char* kInit = "/game/init";

// The fixture reads a box from three places that can briefly disagree: the falling pictures under
// Group(), the landed buildings in Panel()->Builds(), and the copy of the server's map in Town().
// Positions count from 0 and lands from 101, so cell 1 is land 102 in these tests.
class BuildBoxTest : public LoopFixture {
  protected:
    // The falling pictures on the board.
    std::vector<BoxComponent*> Falling() {
        // A destroyed node can still be met among the children, so it is filtered out here. The
        // pointers are good only while the boxes are in the air; after each Advance the list has
        // to be asked for again.
        std::vector<BoxComponent*> out;
        for (size_t i = 0; i < Group().ChildCount(); ++i) {
            engine::Node* n = Group().Child(i);
            if (auto* box = n->GetComponent<BoxComponent>(); box != nullptr && !n->IsDestroyed())
                out.push_back(box);
        }
        return out;
    }
    // Counts instead of looking up the first match, so that two buildings stacked on one land give
    // 2 and fail a test that BuildOn() alone would pass.
    size_t BuildsOnLand(int land) {
        size_t n = 0;
        for (const engine::NodeRef& ref : Panel()->Builds()) {
            engine::Node* node = ref.Get();
            if (node == nullptr || node->IsDestroyed()) continue;
            n += node->GetComponent<BuildComponent>()->LandID() == land ? 1 : 0;
        }
        return n;
    }
    // Reads the model and not the picture: this value changes when the answer is taken, before
    // anything has landed on the cell. Map 1 has to be loaded, as the pointer is used unchecked.
    int32_t ModelAt(int i) {
        return (*Town().GetBuildInfoByMapId(1))[static_cast<size_t>(i)].build_id;
    }
    bool MaskUp() { return Panel()->GetNode()->Find("maskImg")->ActiveSelf(); }
    // The next offer that goes with the answers as pre_build_info. Its values play no part in what
    // these tests check.
    static nlohmann::json Offer() { return {{"build_id", 1001}, {"land_id", 103}, {"coin", 30}}; }
};

TEST_F(BuildBoxTest, ABoxFallsOntoItsFreeCellAndOpensIntoTheBuildingTheServerChose) {
    Enter({{.build = 1001}, {.build = 0}, {.build = 0}}, 1001);
    stub_->Queue(kContinue,
                 StubAnswer::Json(
                     Answer({{"land_id", 102}, {"build_id", -3}, {"pre_build_info", Offer()}})));
    Town().ReqContinueBuildBox();
    ASSERT_TRUE(RunUntilIdle());
    // The cell counts as taken at once; the picture starts above the top edge, over the cell.
    EXPECT_EQ(Cell(1).Status(), BuildBaseRectStatus::RARE_BOX);
    // The model already holds box -3 while no building stands on the cell yet. Code that looks for
    // a free cell must therefore not judge by the missing building.
    EXPECT_EQ(ModelAt(1), -3);
    EXPECT_EQ(BuildOn(1), nullptr);
    ASSERT_EQ(Falling().size(), 1u);
    engine::Node* picture = Falling()[0]->GetNode();
    // World y is 0 in the middle of the screen, so half the height is the top edge.
    EXPECT_GT(picture->WorldPosition().y, NodeUtil::ScreenHeight() / 2);
    EXPECT_FLOAT_EQ(picture->Position().x, Cell(1).GetNode()->Position().x);
    // Stops in mid-fall: after 0.1 s the box has to be strictly between its start and the cell,
    // and 0.15 s later it has to be down.
    Advance(0.1);
    ASSERT_EQ(Falling().size(), 1u);
    EXPECT_LT(picture->Position().y, Falling()[0]->StartPos().y);
    EXPECT_GT(picture->Position().y, Cell(1).GetNode()->Position().y);
    Advance(0.15);
    EXPECT_TRUE(Falling().empty());
    ASSERT_NE(BuildOn(1), nullptr);
    EXPECT_EQ(BuildOn(1)->BuildID(), -3);

    // A tap opens it: the server says what is inside.
    stub_->Queue(kOpen, StubAnswer::Json(Answer(
                            {{"land_id", 102}, {"build_id", 1002}, {"pre_build_info", Offer()}})));
    BuildOn(1)->OnClickSelf();
    // The pending command and the mask are checked before the loop runs, because the answer clears
    // both, as the end of this test shows.
    EXPECT_EQ(Town().isRequesting, net::CmdEnum::OPEN_BUILD_BOX);
    EXPECT_TRUE(MaskUp());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(LastForm(kOpen)["land_id"], 102);
    Frame();
    ASSERT_NE(BuildOn(1), nullptr);
    EXPECT_EQ(BuildOn(1)->BuildID(), 1002);
    // Exactly one: the opened building takes the place of box -3 and does not join it on the land.
    EXPECT_EQ(BuildsOnLand(102), 1u);
    EXPECT_EQ(Cell(1).Status(), BuildBaseRectStatus::FULL);
    EXPECT_EQ(ModelAt(1), 1002);
    EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);
    EXPECT_FALSE(MaskUp());
}

TEST_F(BuildBoxTest, ABoxTheBoardCannotHoldReloadsTheMapAndLeavesNoBoxBehind) {
    struct Case {
        const char* name;
        int land;
        int box;
    };
    // Each case has one fault. The first four send the valid box -2 to a bad land; the last two
    // send a bad id to land 102, which is free, so that the id alone must cause the reload.
    const Case cases[] = {
        {"a cell with a building", 101, -2}, {"a locked cell", 104, -2},
        {"a landmark plot", 301, -2},        {"no board land at all", 9999, -2},
        {"an id that is no box", 102, -5},   {"a building id", 102, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({{.build = 1001}, {.build = 0}, {.build = 0}}, 1001);
        // The reload returns the same town that was loaded. Any difference on the board afterwards
        // would have to come from the refused box.
        stub_->On(
            kInit,
            StubAnswer::Json(Answer(
                {{"map_info", Map(Cells({{.build = 1001}, {.build = 0}, {.build = 0}}), 1001)}})));
        // Taken after Load and compared as a difference, since the count runs on from one case to
        // the next.
        const size_t reloads = Sent(kInit);
        engine::test::LogCapture log;
        stub_->Queue(kContinue,
                     StubAnswer::Json(Answer(
                         {{"land_id", c.land}, {"build_id", c.box}, {"pre_build_info", Offer()}})));
        Town().ReqContinueBuildBox();
        ASSERT_TRUE(RunUntilIdle());
        // Twice the 0.25 s in which a box lands in the test above, so a box that was started in
        // spite of the refusal would be down by now and show up in the counts below.
        Advance(0.5);
        EXPECT_EQ(Sent(kInit), reloads + 1);
        EXPECT_GE(log.Count({"reloading the map"}), 1u);
        EXPECT_TRUE(Falling().empty());
        EXPECT_EQ(Cell(0).Status(), BuildBaseRectStatus::FULL);
        EXPECT_EQ(Cell(1).Status(), BuildBaseRectStatus::EMPTY);
        EXPECT_EQ(Cell(3).Status(), BuildBaseRectStatus::LOCK);
        EXPECT_EQ(BuildCount(), 1u);
    }
}

TEST_F(BuildBoxTest, ABoxForACellTheBoardHasJustFilledReloadsTheMap) {
    // The copy says the cell is empty, but a bought building is on its way there.
    Enter({{.build = 1001}, {.build = 0}}, 1001);
    stub_->On(kInit, StubAnswer::Json(Answer(
                         {{"map_info", Map(Cells({{.build = 1001}, {.build = 1001}}), 1001)}})));
    // Fills the cell on the board without touching the model, which still has 0 for land 102. The
    // event is then sent by hand, so the refusal has to come from the board's own cell.
    Cell(1).SetBuild(1001);
    const size_t reloads = Sent(kInit);
    GlobalDispatcher::Instance().DispatchEvent(EventType::CONTINUE_BUILD_BOX,
                                               net::BuildInfo{102, -2});
    // Checked before the reload is answered: the box is refused during the dispatch itself and
    // never gets a picture.
    EXPECT_TRUE(Falling().empty());
    ASSERT_TRUE(RunUntilIdle());
    Advance(0.3);
    EXPECT_EQ(Sent(kInit), reloads + 1);
    // The 1001 found here is the one in the reloaded map, which replaced the board.
    ASSERT_NE(BuildOn(1), nullptr);
    EXPECT_EQ(BuildOn(1)->BuildID(), 1001);
}

TEST_F(BuildBoxTest, ABoardRebuiltWhileABoxFallsShowsTheServersCellOnce) {
    struct Case {
        const char* name;
        int serverCell;  // what the reloaded map has on the box's cell
        size_t boxes;
    };
    // With -2 in the reloaded map the box must stand there once, not a second time when the old
    // fall would have ended; with 0 the old fall must not put a box on a cell the server calls
    // empty.
    const Case cases[] = {{"the reload has the box", -2, 1}, {"the reload has no box", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({{.build = 1001}, {.build = 0}}, 1001);
        GlobalDispatcher::Instance().DispatchEvent(EventType::CONTINUE_BUILD_BOX,
                                                   net::BuildInfo{102, -2});
        ASSERT_EQ(Falling().size(), 1u);
        // The reload lands while the box is in the air.
        stub_->Queue(
            kInit,
            StubAnswer::Json(Answer(
                {{"map_info", Map(Cells({{.build = 1001}, {.build = c.serverCell}}), 1001)}})));
        Http().ReqGetMapInfo();
        ASSERT_TRUE(RunUntilIdle());
        // Runs past the end of the interrupted fall, so that a landing left over from the old
        // board would show.
        Advance(0.5);
        EXPECT_TRUE(Falling().empty());
        EXPECT_EQ(BuildsOnLand(102), c.boxes);
        EXPECT_EQ(Cell(1).Status(),
                  c.boxes == 1 ? BuildBaseRectStatus::NORMAL_BOX : BuildBaseRectStatus::EMPTY);
    }
}

TEST_F(BuildBoxTest, AnOpenAnswerForALockedCellOrOffTheBoardReloadsAndFreesTheBoard) {
    struct Case {
        const char* name;
        int land;
    };
    const Case cases[] = {{"a locked cell", 104}, {"off the board", 301}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The closed box is on land 102, while the answers below name another land than the one
        // that was tapped.
        Load({{.build = 1001}, {.build = -2}, {.build = 0}}, 1001);
        stub_->On(
            kInit,
            StubAnswer::Json(Answer(
                {{"map_info", Map(Cells({{.build = 1001}, {.build = -2}, {.build = 0}}), 1001)}})));
        const size_t reloads = Sent(kInit);
        stub_->Queue(kOpen,
                     StubAnswer::Json(Answer(
                         {{"land_id", c.land}, {"build_id", 1002}, {"pre_build_info", Offer()}})));
        BuildOn(1)->OnClickSelf();
        ASSERT_TRUE(RunUntilIdle());
        Frame();
        EXPECT_EQ(Sent(kInit), reloads + 1);
        EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);
        EXPECT_FALSE(MaskUp());
        ASSERT_NE(BuildOn(1), nullptr);
        EXPECT_EQ(BuildOn(1)->BuildID(), -2);  // the box stays closed
        EXPECT_EQ(Cell(3).Status(), BuildBaseRectStatus::LOCK);
    }
}

}  // namespace
}  // namespace client::boardtest
