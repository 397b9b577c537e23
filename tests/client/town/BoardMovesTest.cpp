// Dragging buildings on the real main panel: every kind of drop, the undo of each kind of move
// after a time-out, the answer checked against the model, and automatic merging.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LoopFixture.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/app/util/NodeUtil.h"
#include "client/town/DragUI.h"
#include "engine/time/DeviceClock.h"
#include "engine/ui/Button.h"

namespace client::boardtest {
namespace {

using testsupport::StubAnswer;

constexpr const char* kMerge = "/game/merge/build";
constexpr const char* kDestroy = "/game/destroy/build";
constexpr const char* kInit = "/game/init";

// 0, 1: level 3 twins; 2: level 4; 3: empty; 4, 5: the highest level; 6: stolen; 7: a box;
// 8 on: locked.
const std::vector<CellSpec> kBoard = {{.build = 1003},
                                      {.build = 1003},
                                      {.build = 1004},
                                      {.build = 0},
                                      {.build = 1030},
                                      {.build = 1030},
                                      {.build = 1002, .status = 1, .duration = 600},
                                      {.build = -2}};

class BoardMovesTest : public LoopFixture {
  protected:
    void SetUp() override {
        LoopFixture::SetUp();
        stub_->On(kMerge, StubAnswer::Json(Answer(nlohmann::json::object())));
        stub_->On(kDestroy, StubAnswer::Json(Answer(nlohmann::json::object())));
    }

    // The build_id of every cell of the model.
    std::vector<int> Model() {
        std::vector<int> ids;
        for (const net::BuildInfo& b : Town().GetMapInfo()->build_info) ids.push_back(b.build_id);
        return ids;
    }
    // What the board shows on every cell: the building standing there (0 none), and the cell's
    // own record, which must agree; every building in its line group at its cell.
    std::vector<int> Board() {
        std::vector<int> ids;
        for (int i = 0; i < BUILD_BASE_RECT_COUNT; ++i) {
            const BuildComponent* b = BuildOn(i);
            const int id = b != nullptr ? b->BuildID()
                                        : (Cell(i).Status() == BuildBaseRectStatus::LOCK ? -1 : 0);
            EXPECT_EQ(Cell(i).Status(), ToCellStatus(id)) << "cell " << i;
            if (b != nullptr) {
                EXPECT_EQ(b->GetNode()->Parent(),
                          Group().Find("line" + std::to_string(i / 5) + "Group"))
                    << "cell " << i;
                EXPECT_EQ(b->GetNode()->WorldPosition(), Cell(i).GetNode()->WorldPosition())
                    << "cell " << i;
                EXPECT_EQ(b->LandID(), Cell(i).LandID()) << "cell " << i;
            }
            ids.push_back(id);
        }
        return ids;
    }
    engine::Vec2 Grab(int i) {
        return BuildOn(i)->GetNode()->WorldPosition() + engine::Vec2{0, 30};
    }
    engine::Vec2 CellAt(int i) { return Cell(i).GetNode()->WorldPosition() + engine::Vec2{0, 30}; }

    // A drag with the pointer from `from` to `to`, released there; then the slides settle.
    void DragTo(engine::Vec2 from, engine::Vec2 to) {
        app_->InjectPointerDown(from);
        Frame();
        for (int step = 1; step <= 6; ++step) {
            app_->InjectPointerMove(from + (to - from) * (static_cast<float>(step) / 6));
            Frame();
        }
        Frame();
        app_->InjectPointerUp(to);
        Frame();
    }
    void Settle() {
        ASSERT_TRUE(RunUntilIdle());
        for (int i = 0; i < 30; ++i) Frame();
    }
    bool Toast(std::string_view text) {
        return PopMessageUtil::Instance().FloatingToast(text) != nullptr;
    }
    engine::Node* DeleteBtn() { return Panel()->GetNode()->Find("deleteBtn"); }
    AppModule* Alert() { return Modules().GetModule(ModuleType::AlertPanel); }
    void ClickAlert(const char* button) {
        Alert()
            ->GetNode()
            ->Find(std::string("baseUI/") + button)
            ->GetComponent<engine::Button>()
            ->Click();
        Frame();
    }
};

TEST_F(BoardMovesTest, EveryDropOnTheBoard) {
    struct Case {
        const char* name;
        int from;
        int to;                    // a cell, or -1 for a point just beside the building's own cell
        size_t sent;               // merge commands sent
        std::vector<int> changed;  // {cell, id} pairs changed in model and board
        bool maxToast = false;
        ComposeType kind = ComposeType::NONE;
    };
    const Case cases[] = {
        {"equal buildings merge", 0, 1, 1, {0, 0, 1, 1004}, false, ComposeType::MERGE},
        {"different levels change places silently",
         0,
         2,
         1,
         {0, 1004, 2, 1003},
         false,
         ComposeType::SWAP},
        {"the highest level: toast and exchange", 4, 5, 1, {}, true, ComposeType::SWAP},
        {"a stolen building sends it back", 0, 6, 0, {}},
        {"its own cell sends it back", 0, -1, 0, {}},
        {"an empty cell takes it", 0, 3, 1, {0, 0, 3, 1003}, false, ComposeType::MOVE},
        {"a locked cell sends it back", 0, 8, 0, {}},
        {"a box's cell sends it back", 0, 7, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The toast of an earlier case runs out first.
        for (int i = 0; i < 600 && Toast(Constant::MAX_LEVEL); ++i) Frame();
        Load(kBoard, 1030);
        std::vector<int> model = Model();
        std::vector<int> board = Board();
        for (size_t k = 0; k + 1 < c.changed.size(); k += 2) {
            model[static_cast<size_t>(c.changed[k])] = c.changed[k + 1];
            board[static_cast<size_t>(c.changed[k])] = c.changed[k + 1];
        }
        const BuildComponent* moved = BuildOn(c.from);
        const size_t before = Sent(kMerge);
        const engine::Vec2 to = c.to >= 0 ? CellAt(c.to) : CellAt(c.from) + engine::Vec2{12, 8};
        DragTo(Grab(c.from), to);
        EXPECT_FALSE(DeleteBtn()->ActiveSelf());
        EXPECT_TRUE(Panel()->GetNode()->Find("rightBtnGroup")->ActiveSelf());
        EXPECT_EQ(Toast(Constant::MAX_LEVEL), c.maxToast);
        Settle();
        EXPECT_EQ(Sent(kMerge) - before, c.sent);
        EXPECT_EQ(Model(), model);
        EXPECT_EQ(Board(), board);
        if (c.sent > 0) {
            EXPECT_EQ(Panel()->LastComposeType(), c.kind);
        }
        if (c.maxToast) {
            EXPECT_EQ(BuildOn(c.to), moved);
        }
        EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);
        EXPECT_FALSE(Panel()->GetNode()->Find("maskImg")->ActiveSelf());
        if (c.sent > 0) {
            const nlohmann::json form = LastForm(kMerge);
            EXPECT_EQ(form.value("from_land_id", 0), 101 + c.from);
            EXPECT_EQ(form.value("to_land_id", 0), 101 + c.to);
        }
    }
}

// The building dropped on is the one the dragged building stands on at the release, whatever it
// crossed on the way and in whatever order the touches began and ended. The drags go as a hand
// (and the player bot) makes them: pressed just above the building, 30 moves, released on the
// middle of the other building, which leaves the dragged one a little below that cell.
TEST_F(BoardMovesTest, ADropGoesToTheBuildingUnderItWhateverThePath) {
    constexpr int kE = 1005;  // the pair of equal buildings; 1006 once merged
    // Every other cell holds a building of its own level, so a drag crosses buildings.
    const std::vector<int> kFull = {kE, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018};
    struct Case {
        const char* name;
        int from;
        int to;
        std::vector<int> changes;  // {cell, id} pairs on kFull before the drag
        bool sameFrame = false;    // a tenth of the way, then the rest and the release in one frame
        ComposeType kind = ComposeType::MERGE;
    };
    const Case cases[] = {
        {"a neighbour", 0, 1, {1, kE}},
        {"across one building", 0, 2, {2, kE}},
        {"across two buildings", 0, 3, {3, kE}},
        {"back across two buildings", 3, 0, {3, kE}},
        {"down a column", 0, 5, {5, kE}},
        {"up a column", 5, 0, {5, kE}},
        {"diagonally down", 0, 6, {6, kE}},
        {"diagonally up", 6, 0, {6, kE}},
        {"diagonally down the other way", 1, 5, {1, kE, 0, 1019, 5, kE}},
        {"diagonally across the board", 0, 8, {8, kE}},
        {"the rest of the way in the frame of the release", 0, 1, {1, kE}, true},
        {"the rest of the way, off a building, in the frame of the release", 0, 2, {2, kE}, true},
        {"a different building across one changes places", 0, 2, {}, false, ComposeType::SWAP},
        {"diagonally to a different building", 0, 6, {}, false, ComposeType::SWAP},
        {"an empty cell across one takes it", 0, 2, {2, 0}, false, ComposeType::MOVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> ids = kFull;
        for (size_t k = 0; k + 1 < c.changes.size(); k += 2)
            ids[static_cast<size_t>(c.changes[k])] = c.changes[k + 1];
        std::vector<CellSpec> cells;
        for (const int id : ids) cells.push_back({.build = id});
        Load(cells, 1030);
        std::vector<int> expected = Board();
        const int moved = expected[static_cast<size_t>(c.from)];
        const int touched = expected[static_cast<size_t>(c.to)];
        if (c.kind == ComposeType::MERGE) {
            expected[static_cast<size_t>(c.from)] = 0;
            expected[static_cast<size_t>(c.to)] = moved + 1;
        } else {
            expected[static_cast<size_t>(c.from)] = touched;
            expected[static_cast<size_t>(c.to)] = moved;
        }
        const size_t before = Sent(kMerge);
        const engine::Vec2 from = Grab(c.from);
        const engine::Vec2 to = Cell(c.to).GetNode()->WorldPosition();
        app_->InjectPointerDown(from);
        Frame();
        const int moves = c.sameFrame ? 3 : 30;
        for (int step = 1; step <= moves; ++step) {
            app_->InjectPointerMove(from + (to - from) * (static_cast<float>(step) / 30));
            Frame();
        }
        if (c.sameFrame) app_->InjectPointerMove(to);
        app_->InjectPointerUp(to);
        Frame();
        Settle();
        EXPECT_EQ(Board(), expected);
        EXPECT_EQ(Model(), expected);
        if (Sent(kMerge) - before != 1) {
            ADD_FAILURE() << "no move sent";
            continue;
        }
        EXPECT_EQ(Panel()->LastComposeType(), c.kind);
        const nlohmann::json form = LastForm(kMerge);
        EXPECT_EQ(form.value("from_land_id", 0), 101 + c.from);
        EXPECT_EQ(form.value("to_land_id", 0), 101 + c.to);
    }
}

TEST_F(BoardMovesTest, TheDeleteButtonAsksBeforeSelling) {
    struct Case {
        const char* name;
        const char* button;  // on the alert
        bool pending;        // a board command in flight when OK is pressed
        bool sold;
    };
    const Case cases[] = {
        {"OK sells", "okBtn", false, true},
        {"NO sends it back", "noBtn", false, false},
        {"OK while a command is pending keeps it", "okBtn", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The toast of an earlier case runs out first.
        for (int i = 0; i < 600 && Toast(Constant::MAX_LEVEL); ++i) Frame();
        Load(kBoard, 1030);
        const std::vector<int> model = Model();
        app_->InjectPointerDown(Grab(2));
        Frame();
        const engine::Vec2 del = DeleteBtn()->WorldPosition();
        for (int step = 1; step <= 6; ++step) {
            app_->InjectPointerMove(Grab(2) + (del - Grab(2)) * (static_cast<float>(step) / 6));
            Frame();
        }
        EXPECT_TRUE(DeleteBtn()->ActiveSelf()) << "the delete button shows during the drag";
        EXPECT_FALSE(Panel()->GetNode()->Find("rightBtnGroup")->ActiveSelf());
        Frame();
        app_->InjectPointerUp(del);
        Frame();
        ASSERT_TRUE(PanelShown(ModuleType::AlertPanel));
        if (c.pending) Town().isRequesting = net::CmdEnum::BUY_BUILD;
        const size_t before = Sent(kDestroy);
        ClickAlert(c.button);
        Town().isRequesting = net::CmdEnum::NULL_CMD;
        Settle();
        EXPECT_EQ(Sent(kDestroy) - before, c.sold ? 1u : 0u);
        std::vector<int> expected = model;
        if (c.sold) expected[2] = 0;
        EXPECT_EQ(Model(), expected);
        EXPECT_EQ(Board(), expected);
        if (c.sold) {
            EXPECT_EQ(LastForm(kDestroy).value("land_id", 0), 103);
        }
    }
}

TEST_F(BoardMovesTest, ADropTouchingABuildingAndTheDeleteButtonSendsItBack) {
    Load(kBoard, 1030);
    const std::vector<int> model = Model();
    BuildComponent& moved = *BuildOn(0);
    app_->InjectPointerDown(Grab(0));
    Frame();
    app_->InjectPointerMove(Grab(0) + engine::Vec2{0, -30});
    Frame();
    // The delete button is put right on the building touched, so the drop meets both.
    DeleteBtn()->SetWorldPosition(BuildOn(1)->GetNode()->WorldPosition());
    app_->InjectPointerMove(Grab(1));
    Frame();
    Frame();
    ASSERT_TRUE(moved.NeedDestroy());
    ASSERT_TRUE(moved.GetNode()->GetComponent<DragUI>()->IsCollision());
    app_->InjectPointerUp(Grab(1));
    Frame();
    Settle();
    EXPECT_FALSE(PanelShown(ModuleType::AlertPanel));
    EXPECT_EQ(Sent(kMerge) + Sent(kDestroy), 0u);
    EXPECT_EQ(Model(), model);
    EXPECT_EQ(Board(), model);
    EXPECT_FALSE(moved.NeedDestroy());
}

TEST_F(BoardMovesTest, ADropOnABuildingWhileACommandIsPendingSendsItBack) {
    Load(kBoard, 1030);
    const std::vector<int> model = Model();
    Town().isRequesting = net::CmdEnum::BUY_BUILD;
    DragTo(Grab(0), CellAt(1));
    Town().isRequesting = net::CmdEnum::NULL_CMD;
    Settle();
    EXPECT_EQ(Sent(kMerge), 0u);
    EXPECT_EQ(Model(), model);
    EXPECT_EQ(Board(), model);
}

TEST_F(BoardMovesTest, APointerOffTheBuildingForAWhileDropsIt) {
    Load(kBoard, 1030);
    BuildComponent& b = *BuildOn(0);
    DragUI& drag = *b.GetNode()->GetComponent<DragUI>();
    app_->InjectPointerDown(Grab(0));
    Frame();
    app_->InjectPointerMove(Grab(0) + engine::Vec2{0, -20});
    Frame();
    ASSERT_TRUE(drag.IsDrag());
    drag.OnPointerExit(engine::PointerEvent{.position = CellAt(3)});
    for (int i = 0; i < 18; ++i) Frame();  // 0.3 s
    EXPECT_TRUE(drag.IsDrag());
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_FALSE(drag.IsDrag()) << "ended after 0.35 s outside";
    Settle();
    EXPECT_EQ(BuildOn(3), &b) << "dropped where the pointer left";
    app_->InjectPointerUp(CellAt(3));
    Frame();
}

// A command that never reaches the server: the local change is undone, board and model exactly
// as before the drag.
TEST_F(BoardMovesTest, ATimeOutUndoesEachKindOfMove) {
    struct Case {
        const char* name;
        int from;
        int to;
        ComposeType kind;
    };
    const Case cases[] = {
        {"a move to an empty cell", 0, 3, ComposeType::MOVE},
        {"a merge", 0, 1, ComposeType::MERGE},
        {"an exchange", 0, 2, ComposeType::SWAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The toast of an earlier case runs out first.
        for (int i = 0; i < 600 && Toast(Constant::MAX_LEVEL); ++i) Frame();
        Load(kBoard, 1030);
        const std::vector<int> model = Model();
        const std::vector<int> board = Board();
        const int movedLand = BuildOn(c.from)->LandID();
        stub_->Queue(kMerge, StubAnswer::Held());
        // The server never made it: the town reloaded after the undo is the one before the drag.
        stub_->Queue(kInit, StubAnswer::Json(Answer({{"map_info", Map(Cells(kBoard), 1030)}})));
        const size_t reloads = Sent(kInit);
        // Wait for the merge itself: another command (the energy refresh) may be ahead of it in
        // the queue, and the clock moved below must time out the merge, not that one.
        const size_t before = Sent(kMerge);
        DragTo(Grab(c.from), CellAt(c.to));
        EXPECT_EQ(Panel()->LastComposeType(), c.kind);
        EXPECT_NE(Model(), model) << "changed at once";
        EXPECT_TRUE(Panel()->GetNode()->Find("maskImg")->ActiveSelf());
        ASSERT_TRUE(RunUntil([&] { return Sent(kMerge) > before; }));
        engine::DeviceClock::Instance().Advance(5.0);
        ASSERT_TRUE(RunUntilIdle());
        stub_->ReleaseHeld();
        Modules().Hide(ModuleType::AlertPanel);
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_EQ(Model(), model);
        EXPECT_EQ(Board(), board);
        EXPECT_EQ(BuildOn(c.from)->LandID(), movedLand);
        EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);
        EXPECT_FALSE(Panel()->GetNode()->Find("maskImg")->ActiveSelf());
        EXPECT_EQ(Sent(kInit) - reloads, 1u);
    }
}

// A merge the server made whose answer never came back whole: after the undo the town is
// reloaded, and the board ends as the server's town, with the merge. A late answer that comes
// after the reload changes nothing.
TEST_F(BoardMovesTest, AMergeTheServerMadeButWhoseAnswerWasLostEndsAsTheServersTown) {
    struct Case {
        const char* name;
        StubAnswer answer;
        bool timesOut;
    };
    const std::string merged =
        Answer({{"update_land",
                 {{{"land_index", 1}, {"build_id", 0}}, {{"land_index", 2}, {"build_id", 1004}}}}});
    const Case cases[] = {
        {"the answer comes after the time-out", StubAnswer::Held(), true},
        {"the connection fails", StubAnswer::Status(502), false},
    };
    std::vector<CellSpec> serverTown = kBoard;
    serverTown[0].build = 0;
    serverTown[1].build = 1004;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The toast of an earlier case runs out first.
        for (int i = 0; i < 600 && Toast(Constant::MAX_LEVEL); ++i) Frame();
        Load(kBoard, 1030);
        StubAnswer late = c.answer;
        if (c.timesOut) late.body = merged;
        stub_->Queue(kMerge, late);
        stub_->Queue(kInit, StubAnswer::Json(Answer({{"map_info", Map(Cells(serverTown), 1030)}})));
        const size_t reloads = Sent(kInit);
        const size_t before = Sent(kMerge);
        DragTo(Grab(0), CellAt(1));
        ASSERT_TRUE(RunUntil([&] { return Sent(kMerge) > before; }));
        if (c.timesOut) engine::DeviceClock::Instance().Advance(5.0);
        ASSERT_TRUE(RunUntil([&] { return Sent(kInit) > reloads; }));
        Settle();
        Modules().Hide(ModuleType::AlertPanel);
        std::vector<int> expected(20, -1);
        for (size_t i = 0; i < serverTown.size(); ++i) expected[i] = serverTown[i].build;
        EXPECT_EQ(Model(), expected);
        EXPECT_EQ(Board(), expected);
        EXPECT_EQ(Town().isRequesting, net::CmdEnum::NULL_CMD);
        EXPECT_FALSE(Panel()->GetNode()->Find("maskImg")->ActiveSelf());

        stub_->ReleaseHeld();
        for (int i = 0; i < 30; ++i) Frame();
        Settle();
        EXPECT_EQ(Model(), expected) << "the late answer is not applied over the reload";
        EXPECT_EQ(Board(), expected);
        EXPECT_EQ(Sent(kInit) - reloads, 1u);
    }
}

TEST_F(BoardMovesTest, AnAnswerThatDisagreesFetchesTheMapOncePerCell) {
    struct Case {
        const char* name;
        int first;   // build_id the answer names for cell 1 (the merged one: 1004)
        int second;  // and for cell 0 (now empty)
        size_t fetches;
    };
    const Case cases[] = {
        {"both agree", 1004, 0, 0},
        {"one disagrees", 1005, 0, 1},
        {"both disagree", 1005, 1001, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The toast of an earlier case runs out first.
        for (int i = 0; i < 600 && Toast(Constant::MAX_LEVEL); ++i) Frame();
        Load(kBoard, 1030);
        stub_->On(kInit, StubAnswer::Json(Answer({{"map_info", Map(Cells(kBoard), 1030)}})));
        stub_->Queue(kMerge,
                     StubAnswer::Json(Answer({{"update_land",
                                               {{{"land_index", 2}, {"build_id", c.first}},
                                                {{"land_index", 1}, {"build_id", c.second}}}}})));
        const size_t before = Sent(kInit);
        DragTo(Grab(0), CellAt(1));
        Settle();
        EXPECT_EQ(Sent(kInit) - before, c.fetches);
    }
}

TEST_F(BoardMovesTest, AutomaticMergingChainsThroughTheAnswersUntilItsTimeEnds) {
    Prefs().SetAutoMergeTS(0);
    // Two pairs of level 1 and one pair of level 2: 1001+1001 → 1002, which pairs up again.
    Enter({{.build = 1001},
           {.build = 1001},
           {.build = 1002},
           {.build = 1005},
           {.build = 1003},
           {.build = 1003},
           {.build = 0}},
          1005);
    Params().AUTO_MERGE_DURATION.value = 60;
    Params().AUTO_MERGE_CD.value = 600;
    Prefs().SetAutoMergeTS(CommonUtil::GetTimeStamp());
    Panel()->CheckAutoMergeBtnCountDown();
    EXPECT_GT(Panel()->AutoMergeTime(), 0);
    EXPECT_TRUE(
        Panel()->GetNode()->Find("rightBtnGroup/autoBtn/autoMergeDurationGroup")->ActiveSelf());
    Settle();
    Settle();
    // Cells 0+1 → 1002 on 1; 1+2 (1002s) → 1003 on 2; 2+4 → 1004 on 4; then 5 (1003) alone.
    std::vector<int> expected = Model();
    EXPECT_EQ(expected[0], 0);
    EXPECT_EQ(expected[1], 0);
    EXPECT_EQ(expected[2], 0);
    EXPECT_EQ(Sent(kMerge), 3u);
    EXPECT_EQ(Board(), expected);

    // Once its time is over the mode stops merging.
    Load({{.build = 1001}, {.build = 1001}, {.build = 0}}, 1005);
    Prefs().SetAutoMergeTS(CommonUtil::GetTimeStamp() - 61);
    Panel()->CheckAutoMergeBtnCountDown();
    EXPECT_EQ(Panel()->AutoMergeTime(), 0);
    const size_t before = Sent(kMerge);
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHECK_MERGE);
    Settle();
    EXPECT_EQ(Sent(kMerge), before);
    EXPECT_EQ(Model()[0], 1001);
}

TEST_F(BoardMovesTest, TheAutoButtonDuringTheModeDoesNothing) {
    Enter({{.build = 1001}, {.build = 0}}, 1005);
    Params().AUTO_MERGE_DURATION.value = 60;
    Params().AUTO_MERGE_CD.value = 600;
    const int64_t started = CommonUtil::GetTimeStamp() - 10;
    Prefs().SetAutoMergeTS(started);
    Panel()->CheckAutoMergeBtnCountDown();
    Panel()->OnClickAutoBtn();
    Frame();
    EXPECT_FALSE(PanelShown(ModuleType::AutoMergePanel));
    EXPECT_EQ(Prefs().AutoMergeTS(), started);
}

TEST_F(BoardMovesTest, TheAutoButtonPulsesTwiceOnAFullBoardOfPairs) {
    // Twenty buildings in five groups of four: ten pairs.
    std::vector<CellSpec> full;
    for (int i = 0; i < BUILD_BASE_RECT_COUNT; ++i) full.push_back({.build = 1001 + i / 4});
    std::vector<CellSpec> withEmpty = full;
    withEmpty[19].build = 0;
    struct Step {
        const char* name;
        const std::vector<CellSpec>& cells;
        int runs;  // pulses played so far in the panel's life
    };
    const Step steps[] = {{"an empty cell: no pulse", withEmpty, 0},
                          {"full board of pairs: twice in a row", full, 2},
                          {"redrawn again: not again", full, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Load(s.cells, 1010);
        GlobalDispatcher::Instance().DispatchEvent(EventType::UPDATE_BUILD);
        Advance(4.0);
        EXPECT_TRUE(Panel()->AutoMergeGuideRuns() < 2 || s.runs == 2);
        Advance(8.0);
        EXPECT_EQ(Panel()->AutoMergeGuideRuns(), s.runs);
        EXPECT_FALSE(Panel()->GetNode()->Find("AutoMergeGuideComponent")->ActiveSelf());
    }
}

TEST_F(BoardMovesTest, TheFingerSlidesBetweenEqualBuildingsAfterAQuietWhile) {
    Load({{.build = 1002}, {.build = 1001}, {.build = 0}, {.build = 1001}}, 1005);
    Params().MERGE_GUIDE_TIMESPACE.value = 3;
    Panel()->CheckNeedMergeGuide();
    engine::Node* finger = Panel()->GetNode()->Find("fingerGroup");
    const float raise = (NodeUtil::ScreenHeight() - 1280) * 0.5f + 50;
    const engine::Vec2 start = Cell(1).GetNode()->Position() + engine::Vec2{0, raise};
    const engine::Vec2 end = Cell(3).GetNode()->Position() + engine::Vec2{0, raise};
    EXPECT_EQ(Panel()->GuideStartPos(), start);
    EXPECT_EQ(Panel()->GuideEndPos(), end);
    Advance(2.9);
    EXPECT_FALSE(finger->ActiveSelf()) << "not before the quiet time";
    Advance(0.2);
    ASSERT_TRUE(finger->ActiveSelf());
    Advance(1.05);  // past the slide: resting at the end
    EXPECT_NEAR(finger->Position().x, end.x, 0.5f);
    EXPECT_NEAR(finger->Position().y, end.y, 0.5f);
    Advance(0.5);  // past 1.5 s: sliding again from the start
    EXPECT_LT(std::abs(finger->Position().x - start.x), std::abs(end.x - start.x) / 2);

    // A merge restarts the hint: the finger is hidden and waits for the new pair (the merged
    // level 2 and the one on cell 0).
    DragTo(Grab(1), CellAt(3));
    EXPECT_FALSE(finger->ActiveSelf());
    EXPECT_TRUE(Panel()->IsMergeGuideWaiting());
    EXPECT_EQ(Panel()->GuideStartPos(), Cell(0).GetNode()->Position() + engine::Vec2({0, raise}));
    EXPECT_EQ(Panel()->GuideEndPos(), end);
    Settle();
}

}  // namespace
}  // namespace client::boardtest
