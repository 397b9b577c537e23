// The cloud transition on the headless frame loop: the clouds' path, the one switch at half a
// second and the end at one second.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/app/modules/AppModule.h"
#include "client/app/util/NodeUtil.h"
#include "client/town/SwitchScenePanel.h"
#include "engine/render/SdlRenderer.h"
#include "engine/time/GameClock.h"
#include "engine/ui/Image.h"
#include "tests/client/app/ShellFixture.h"

namespace client::test {
namespace {

// A panel that notes when it is shown and hidden, at the game clock's time.
class ClockedPanel : public AppModule {
  public:
    static inline std::vector<std::string>* journal = nullptr;

  protected:
    void OnShow() override { Note("show " + data.ToText()); }
    void OnHide() override { Note("hide"); }

  private:
    void Note(const std::string& what) {
        if (journal != nullptr) journal->push_back(what);
    }
};

class SwitchScenePanelTest : public ShellFixture {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        ShellFixture::SetUp();
        WriteAsset("UI/SlotPanel.json", R"({ "stretch": [true, true], "size": [0, 0] })");
        Start();
        Modules().RegisterPanel<ClockedPanel>(ModuleType::SlotPanel);
        ClockedPanel::journal = &journal;
    }
    void TearDown() override {
        ClockedPanel::journal = nullptr;
        ShellFixture::TearDown();
    }

    SwitchScenePanel* Transition() {
        return static_cast<SwitchScenePanel*>(Modules().GetModule(ModuleType::SwitchScenePanel));
    }
    // Frames until `done` or `limit` seconds; answers the game time it took.
    template <typename Done>
    double RunUntil(Done done, double limit = 3) {
        const double start = app_->Clock().Time();
        while (!done() && app_->Clock().Time() - start < limit) Frame(kFrame);
        return app_->Clock().Time() - start;
    }
    // The cloud pictures leave this much of their inner edge clear around the puffs, and their
    // solid body begins this far in.
    static constexpr float kClearInset = 60;
    static constexpr float kBodyInset = 140;
    // The vertical extent of a cloud's picture in the UI layer's units: {bottom, top}.
    static std::pair<float, float> Extent(const engine::Node& cloud) {
        const float h = cloud.Size().y;
        const float bottom = cloud.Position().y - cloud.Pivot().y * h;
        return {bottom, bottom + h};
    }

    std::vector<std::string> journal;
};

TEST_F(SwitchScenePanelTest, TheSwitchHappensOnceAtHalfASecondAndTheTransitionEndsAtOne) {
    struct Case {
        bool isShow;
        std::vector<std::string> expected;
    };
    const Case cases[] = {{true, {"show 7"}}, {false, {"hide"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isShow ? "show" : "hide");
        if (!c.isShow) Modules().Show(ModuleType::SlotPanel, 7);
        journal.clear();
        int callbacks = 0;
        double switchedAt = -1;
        const double start = app_->Clock().Time();
        Modules().Show(ModuleType::SwitchScenePanel,
                       SwitchSceneData{ModuleType::SlotPanel, c.isShow, 7, false, [&] {
                                           ++callbacks;
                                           switchedAt = app_->Clock().Time() - start;
                                           EXPECT_EQ(journal, c.expected);  // after the switch
                                       }});
        ASSERT_NE(Transition(), nullptr);
        const double took =
            RunUntil([&] { return !Modules().ModuleIsShow(ModuleType::SwitchScenePanel); });
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(journal, c.expected);
        EXPECT_NEAR(switchedAt, 0.5, kFrame + 1e-6);
        EXPECT_NEAR(took, 1.0, 2 * kFrame + 1e-6);
        RunUntil([] { return false; }, 0.5);
        EXPECT_EQ(callbacks, 1);  // and never again
    }
}

TEST_F(SwitchScenePanelTest, TheCloudsWaitOutOfSightAndCoverTheWholeScreenWhenTheyMeet) {
    for (const engine::IntSize screen : {engine::IntSize{720, 1280}, engine::IntSize{720, 1560}}) {
        SCOPED_TRACE(std::to_string(screen.h));
        platform_->Resize(screen);
        Frame(kFrame);
        const float half = NodeUtil::ScreenHeight() / 2;
        bool checkedMeeting = false;
        Modules().Show(ModuleType::SwitchScenePanel,
                       SwitchSceneData{ModuleType::SlotPanel, true, {}, false, [&] {
                                           const auto low = Extent(*Transition()->CloudImg1());
                                           const auto high = Extent(*Transition()->CloudImg2());
                                           EXPECT_FLOAT_EQ(Transition()->CloudImg1()->Position().y,
                                                           -SwitchScenePanel::kMeetY);
                                           EXPECT_FLOAT_EQ(Transition()->CloudImg2()->Position().y,
                                                           SwitchScenePanel::kMeetY);
                                           EXPECT_LE(low.first, -half);        // to the bottom edge
                                           EXPECT_GE(high.second, half);       // to the top edge
                                           EXPECT_GT(low.second, high.first);  // no gap between
                                           checkedMeeting = true;
                                       }});
        SwitchScenePanel* t = Transition();
        EXPECT_FLOAT_EQ(t->ScreenOutPosY(), half + SwitchScenePanel::kOutMargin);
        // Before the first step both clouds are just out of sight.
        EXPECT_LE(Extent(*t->CloudImg1()).second - kClearInset, -half);
        EXPECT_GE(Extent(*t->CloudImg2()).first + kClearInset, half);
        RunUntil([&] { return !Modules().ModuleIsShow(ModuleType::SwitchScenePanel); });
        EXPECT_TRUE(checkedMeeting);
        EXPECT_FLOAT_EQ(t->CloudImg1()->Position().y, -t->ScreenOutPosY());
        EXPECT_FLOAT_EQ(t->CloudImg2()->Position().y, t->ScreenOutPosY());
        Modules().Hide(ModuleType::SlotPanel);
    }
}

// The clouds drawn by the software renderer as they meet over the town (saved for a look by eye
// as build/screenshots/transition.png).
class SwitchSceneScreenshotTest : public SwitchScenePanelTest {
  protected:
    std::unique_ptr<engine::Renderer> MakeRenderer() override {
        return engine::SdlRenderer::Headless(720, 1280);
    }
};

TEST_F(SwitchSceneScreenshotTest, TheCloudsAtTheirMeeting) {
    app_->SetRenderingEnabled(false);
    Modules().Hide(ModuleType::LoginPanel);
    // The town's picture under the whole UI.
    engine::Node* bg = app_->Root().CreateChild("background");
    bg->SetSiblingIndex(0);
    bg->SetSize({720, 1560});
    bg->AddComponent<engine::Image>()->picture = "Texture/bg/town_1";
    bool saved = false;
    bool met = false;
    Modules().Show(ModuleType::SwitchScenePanel,
                   SwitchSceneData{ModuleType::SlotPanel, true, {}, false, [&] {
                                       met = true;
                                       app_->SetRenderingEnabled(true);
                                   }});
    RunUntil([&] {
        if (!met || saved) return saved;  // the frame after the meeting has been drawn
        const std::filesystem::path dir =
            std::filesystem::path(BRASSMOOR_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        saved = app_->GetRenderer()->SaveScreenshot((dir / "transition.png").string());
        return saved;
    });
    EXPECT_TRUE(saved);
}

}  // namespace
}  // namespace client::test
