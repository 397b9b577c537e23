// The main screen drawn by the software renderer at the three scene levels, mid-drag with the
// delete button, and with the clouds of the transition closing; saved under build/screenshots
// for a look by eye.
#include <gtest/gtest.h>

#include <string>

#include "BoardFixture.h"
#include "client/app/events/GamesManager.h"
#include "client/town/SwitchSceneData.h"
#include "engine/render/SdlRenderer.h"

namespace client::boardtest {
namespace {

// Draws the town with a real renderer and saves pictures, while a few checks make sure the wanted
// state was on screen. Each test enters a half-filled town first, then brings the panel to the
// moment to be captured and saves it.
class MainScreenShotTest : public BoardFixture {
  protected:
    // Gives the app a drawing surface of 720 by 1280 that needs no window.
    std::unique_ptr<engine::Renderer> MakeRenderer() override {
        return engine::SdlRenderer::Headless(720, 1280);
    }
    void EnterTown(int top) {
        app_->SetRenderingEnabled(false);
        std::vector<CellSpec> cells;
        // Every third cell stays empty and the rest spread over seven levels: with top 1010, cell
        // 0 holds 1010 and cell 6 holds 1004.
        for (int i = 0; i < 15; ++i) cells.push_back({.build = i % 3 == 2 ? 0 : top - i % 7});
        Enter(cells, top);
        Advance(1.0);
    }
};

TEST_F(MainScreenShotTest, TheThreeSceneLevels) {
    EnterTown(1010);
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        GlobalDispatcher::Instance().DispatchEvent(EventType::UPGRADE_SCENE, level);
        Frame();
        EXPECT_TRUE(Panel()->GetNode()->Find("lvl_" + std::to_string(level))->ActiveSelf());
        SaveScreenshot("main_screen_" + std::to_string(level));
    }
}

TEST_F(MainScreenShotTest, MidDragWithTheDeleteButton) {
    EnterTown(1014);
    const engine::Vec2 from = BuildOn(0)->GetNode()->WorldPosition() + engine::Vec2{0, 30};
    const engine::Vec2 to = from + engine::Vec2{90, -260};
    app_->InjectPointerDown(from);
    Frame();
    // A frame follows each move, so the drag is seen as motion; the sixth step lands exactly on
    // the target.
    for (int step = 1; step <= 6; ++step) {
        app_->InjectPointerMove(from + (to - from) * (static_cast<float>(step) / 6));
        Frame();
    }
    // While a building is dragged the delete button takes the place of the right-hand buttons.
    EXPECT_TRUE(Panel()->GetNode()->Find("deleteBtn")->ActiveSelf());
    EXPECT_FALSE(Panel()->GetNode()->Find("rightBtnGroup")->ActiveSelf());
    SaveScreenshot("main_screen_drag");
    app_->InjectPointerUp(to);
    Frame();
}

TEST_F(MainScreenShotTest, DuringTheCloudTransition) {
    EnterTown(1022);
    Modules().Show(ModuleType::SwitchScenePanel,
                   SwitchSceneData{ModuleType::SlotPanel, true, {}, false, nullptr});
    // Twelve frames catch the clouds halfway; eighteen more make thirty.
    for (int i = 0; i < 12; ++i) Frame();
    SaveScreenshot("main_screen_transition");  // closing over the town
    for (int i = 0; i < 18; ++i) Frame();
    SaveScreenshot("main_screen_transition_closed");
}

}  // namespace
}  // namespace client::boardtest
