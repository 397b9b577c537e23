// The landmarks and the task panel drawn by the software renderer: both landmarks on their plots
// (one doubling), the academy, the challenge mid-way, its win and lose dialogs and the task
// panel; saved under build/screenshots for a look by eye.
#include <gtest/gtest.h>

#include <string>

#include "LandmarkFixture.h"
#include "client/landmark/UpgradeLandPanel.h"
#include "engine/render/SdlRenderer.h"

namespace client::landmarktest {
namespace {

// Brings the real screens into chosen states and saves a picture of each, with a few checks that
// the expected panel is up before or after it is drawn. EnterTown sets up one varied board for
// both tests, and Open queues an answer, shows a panel and waits until it has settled. The
// pictures are not compared with anything here, so a changed look fails no test. Timing matters:
// each Advance picks the moment that the next picture catches.
class LandmarkScreenshotTest : public LandmarkFixture {
  protected:
    std::unique_ptr<engine::Renderer> MakeRenderer() override {
        return engine::SdlRenderer::Headless(720, 1280);
    }
    void EnterTown() {
        // Nothing in these tests switches rendering on again; the pictures are taken through
        // SaveScreenshot.
        app_->SetRenderingEnabled(false);
        std::vector<boardtest::CellSpec> cells;
        // Every fourth cell is empty and the rest step down from 1013, so cell 5 holds 1008 and
        // cell 6 starts again at 1013. Cells 2 and 7 are then replaced by the gold lands that the
        // challenge's answers name.
        for (int i = 0; i < 14; ++i) cells.push_back({.build = i % 4 == 3 ? 0 : 1013 - i % 6});
        cells[2] = {.land = 203, .build = 1012, .percent = 10};
        cells[7] = {.land = 208, .build = 1011, .percent = 15};
        EnterWith(cells, 1014,
                  nlohmann::json::array({Mark(20001, 1800, 3600, 2, 2, 1), Mark(20002)}));
        Advance(1.0);
    }
    void Open(ModuleType t, const std::string& path, const nlohmann::json& answer) {
        Reply(path, answer);
        Modules().Show(t, {}, true);
        ASSERT_TRUE(RunUntilIdle());
        Advance(1.2);  // the dialog's opening bounce
    }
};

TEST_F(LandmarkScreenshotTest, BothLandmarksTheAcademyAndTheTaskPanel) {
    EnterTown();
    ASSERT_FALSE(Academy().IsLock());
    ASSERT_FALSE(Lab().IsLock());
    SaveScreenshot("landmarks_on_board");
    Open(ModuleType::AcademyPanel, "/landmark/open", Mark(20001, 1800, 3600, 2, 2, 1));
    EXPECT_TRUE(Shown(ModuleType::AcademyPanel));
    SaveScreenshot("academy");
    Modules().Hide(ModuleType::AcademyPanel);
    Advance(0.5);

    // Progress comes before the goal in the arguments but after it in the JSON, so mind the order
    // when adding a task.
    auto task = [](int id, int type, int enable, double coin, int energy, const char* kind,
                   int progress, int goal, int locked, const char* title) {
        return nlohmann::json{{"mission_id", id},
                              {"mission_type", type},
                              {"enable", enable},
                              {"reward_coin", coin},
                              {"reward_energy", energy},
                              {"max_progress", goal},
                              {"current_progress", progress},
                              {"is_lock", locked},
                              {"title", title},
                              {"mission", kind}};
    };
    // The rows mix the states one picture should show: enable 1 and 2 with full progress, 0 with
    // the goal still open, coin and energy rewards, and one locked task.
    Open(ModuleType::TaskPanel, "/mission/list/v2",
         {{"mission_day_data",
           nlohmann::json::array(
               {task(1, 1, 1, 2500, 0, "Merge", 10, 10, 0, "Merge 10 times"),
                task(2, 1, 0, 0, 5, "PlaySlots", 3, 5, 0, "Spin the slots 5 times"),
                task(3, 1, 2, 1200, 0, "BuyBuilding", 8, 8, 0, "Buy 8 buildings"),
                task(4, 1, 0, 0, 3, "Watch", 1, 3, 0, "Watch 3 videos"),
                task(5, 1, 0, 4000, 0, "ActiveAcademy", 0, 1, 0, "Visit the academy")})},
          {"mission_main_data",
           nlohmann::json::array(
               {task(21, 2, 0, 50000, 0, "BuildingLevel", 14, 16, 0, "Reach level 16"),
                task(22, 2, 0, 0, 30, "UnlockLand", 0, 15, 1, "Unlock 15 lands")})}});
    EXPECT_TRUE(Shown(ModuleType::TaskPanel));
    SaveScreenshot("task_panel");
}

TEST_F(LandmarkScreenshotTest, TheChallengeMidwayItsWinAndItsLoss) {
    EnterTown();
    Open(ModuleType::UpgradeLandPanel, "/landmark/start",
         {{"land_id", 203},
          {"percent", 15},
          {"add_percent", 5},
          {"play_total", 30},
          {"remain_num", 3}});
    Advance(2.0);
    SaveScreenshot("challenge_count_in");
    // With the 3.2 seconds already passed this makes 9.2, beyond the six-second count-in, so the
    // taps below count.
    Advance(6.0);
    for (int i = 0; i < 17; ++i) Press(ModuleType::UpgradeLandPanel, "bg");
    EXPECT_EQ(Module<UpgradeLandPanel>(ModuleType::UpgradeLandPanel)->ClickTimes(), 17);
    SaveScreenshot("challenge_midway");
    // The 20 seconds of tapping run out during this wait with 17 of 30 taps made, which brings up
    // the lose dialog.
    Advance(20);
    ASSERT_TRUE(Shown(ModuleType::UpgradeLandLosePanel));
    Advance(1.2);
    SaveScreenshot("challenge_lose");
    Reply("/reduce/energy", {{"energy", {{"energy", 8}, {"max_energy", 30}, {"cd", 60}}}});
    Press(ModuleType::UpgradeLandLosePanel, "baseUI/powerBtn");
    ASSERT_TRUE(RunUntilIdle());
    Advance(6.05);
    // Queued before the tapping because the last tap sends the request. The energy continue kept
    // the 17 taps, so 17 + 13 = 30 wins the step.
    Reply("/landmark/end", {{"land_id", 208},
                            {"percent", 20},
                            {"add_percent", 5},
                            {"play_total", 40},
                            {"remain_num", 2}});
    for (int i = 0; i < 13; ++i) Press(ModuleType::UpgradeLandPanel, "bg");
    ASSERT_TRUE(RunUntilIdle());
    Advance(1.2);
    ASSERT_TRUE(Shown(ModuleType::UpgradeLandWinPanel));
    SaveScreenshot("challenge_win");
    Press(ModuleType::UpgradeLandWinPanel, "baseUI/closeBtn");
    Advance(1);
    EXPECT_FALSE(Shown(ModuleType::AlertPanel));
    SaveScreenshot("landmarks_after_win");
}

}  // namespace
}  // namespace client::landmarktest
