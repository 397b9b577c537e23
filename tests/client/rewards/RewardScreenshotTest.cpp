// Each reward panel and the HUD drawn by the software renderer over the town's background,
// saved for a look by eye (build/screenshots/<name>.png); the panels' main buttons are checked
// to be drawn where a thumb would press them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RewardsFixture.h"
#include "client/app/resources/ResourceManager.h"
#include "engine/app/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Image.h"

namespace client::test {
namespace {

class RewardScreenshotTest : public RewardsFixture {
  protected:
    std::unique_ptr<engine::Renderer> MakeRenderer() override {
        return engine::SdlRenderer::Headless(720, 1280);
    }
    void SetUp() override {
        RewardsFixture::SetUp();
        app_->SetRenderingEnabled(false);
        nlohmann::json profile = ProfileWithRule(Map({1012, 1012, 1013, 0, 0, 0}, 1013), 10, 3);
        profile["profile"]["coins"] = 1234567;
        profile["profile"]["shield"] = 2;
        LoadProfile(profile);
        Town().Init();
        // The town's sky and ground behind the pop-ups.
        engine::Node* bg = UILayer()->CreateChild("background");
        bg->SetSiblingIndex(0);
        bg->SetSize({720, 1560});
        bg->AddComponent<engine::Image>()->picture = "Texture/bg/town_0";
        UILayer()->AddChild(ResourceManager::Instantiate("UI/HUD"));
    }
};

TEST_F(RewardScreenshotTest, EveryRewardPanelAndTheHud) {
    Advance(1.0);
    SaveScreenshot("hud");

    struct Shot {
        ModuleType panel;
        std::function<Payload()> data;
        const char* button;  // the main button, which must be drawn brass at its centre
    };
    const Shot shots[] = {
        {ModuleType::GetNewLevelBuildpanel,
         [] {
             return Payload(net::UpgradeInfo{1013, 1250000, "r", {}});
         },
         "baseUI/doubleBtn"},
        {ModuleType::SuperDoublePanel,
         [] {
             net::PreBuildInfo offer;
             offer.build_id = 1005;
             offer.is_super = 1006;
             return Payload(offer);
         },
         "baseUI/confirmBtn"},
        {ModuleType::AutoMergePanel, [] { return Payload(); }, "baseUI/watchBtn"},
        {ModuleType::LevelBoxPanel, [] { return Payload(); }, "baseUI/watchBtn"},
        {ModuleType::WatchAdRewardPanel, [] { return Payload(); }, "baseUI/goldBtn"},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(std::string(EnumName(s.panel)));
        Modules().Show(s.panel, s.data());
        Advance(1.2);  // past the opening bounce and the level-up effect
        engine::Node* button = Widget(s.panel, s.button);
        ASSERT_NE(button, nullptr);
        EXPECT_GE(button->Size().x * button->LossyScale().x, 200.0f);
        EXPECT_GE(button->Size().y * button->LossyScale().y, 84.0f);
        const std::string file = SaveScreenshot(std::string(EnumName(s.panel)));
        const engine::Color c = PixelAt(file, button->WorldPosition() + engine::Vec2{-60, -20});
        EXPECT_GT(c.r, 180) << "not a brass button face";
        EXPECT_GT(c.g, 120);
        EXPECT_LT(c.b, 120);
        Modules().Hide(s.panel);
        Advance(0.3);
    }
}

}  // namespace
}  // namespace client::test
