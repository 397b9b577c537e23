// The board drawn by the software renderer: every kind of cell and building in one picture,
// saved for a look by eye (build/screenshots/board.png) and checked at a few pixels.
#include <gtest/gtest.h>

#include <string>

#include "BoardFixture.h"
#include "client/app/events/GamesManager.h"
#include "engine/render/SdlRenderer.h"

namespace client::boardtest {
namespace {

class BoardScreenshotTest : public BoardFixture {
  protected:
    std::unique_ptr<engine::Renderer> MakeRenderer() override {
        return engine::SdlRenderer::Headless(720, 1280);
    }
};

TEST_F(BoardScreenshotTest, EveryKindOfCellAndBuilding) {
    app_->SetRenderingEnabled(false);
    Enter(
        {// line 0: levels 1 to 10, one of them on gold land
         {.build = 1001},
         {.land = 202, .build = 1003, .percent = 45},
         {.build = 1005},
         {.build = 1008},
         {.build = 1010},
         // line 1: a stolen and a robbed building, two boxes
         {.build = 1012, .status = 1, .duration = 125},
         {.build = 1014},
         {.build = 1016, .status = 2, .duration = 30},
         {.build = -2},
         {.build = -3},
         // line 2: the ultra box, higher levels (one on gold land), empty cells (one gold)
         {.build = -4},
         {.land = 212, .build = 1018, .percent = 70},
         {.land = 213, .build = 0, .percent = 40},
         {.build = 1021},
         {.build = 0},
         // line 3: a low building, an empty cell, then the early unlock and a cover
         {.build = 1002},
         {.build = 0},
         {.build = 1006}},
        1021);
    // Drawn at the first scene level, whose empty cells are meadow (level 21 reaches the second).
    GlobalDispatcher::Instance().DispatchEvent(EventType::UPGRADE_SCENE, 0);
    Advance(1.0);
    const std::string file = SaveScreenshot("board");

    EXPECT_TRUE(Cell(18).LockButtonShown());
    EXPECT_FALSE(Cell(19).LockButtonShown());
    // The empty gold cell shows its brass tiles; the empty meadow cell beside it is green.
    const engine::Color gold = PixelAt(file, Cell(12).GetNode()->WorldPosition());
    const engine::Color meadow = PixelAt(file, Cell(14).GetNode()->WorldPosition());
    EXPECT_GT(gold.r, gold.b + 60);
    EXPECT_GT(meadow.g, meadow.b);
    EXPECT_GT(meadow.g, meadow.r);
}

}  // namespace
}  // namespace client::boardtest
