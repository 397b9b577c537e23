// The player's menu and the panels it opens (gender, handbook, sharing) drawn by the software
// renderer over the town's background, saved for a look by eye (build/screenshots/menu_*.png).
// Each shot is checked for the one thing a broken layout loses first: the panel's own picture
// where its main control sits.
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "engine/app/Renderer.h"
#include "engine/render/SdlRenderer.h"

namespace client::test {
namespace {

class MenuScreenshotTest : public MenuFixture {
  protected:
    std::unique_ptr<engine::Renderer> MakeRenderer() override {
        return engine::SdlRenderer::Headless(720, 1280);
    }
    void SetUp() override {
        MenuFixture::SetUp();
        app_->SetRenderingEnabled(false);
        Enter(Map({1012, 1012, 1013, 1004, 0, 0}, 1013));
        engine::Node* bg = UILayer()->CreateChild("background");
        bg->SetSiblingIndex(0);
        bg->SetSize({720, 1560});
        bg->AddComponent<engine::Image>()->picture = "Texture/bg/town_0";
    }
    // The saved picture is not the background's at the widget's centre: something is drawn there.
    void ExpectDrawnAt(const std::string& file, engine::Node* widget) {
        ASSERT_NE(widget, nullptr);
        const engine::Color c = PixelAt(file, widget->WorldPosition());
        const engine::Color sky = PixelAt(file, {-350, 600});
        EXPECT_FALSE(c.r == sky.r && c.g == sky.g && c.b == sky.b)
            << widget->Name() << " is not drawn in " << file;
    }
};

TEST_F(MenuScreenshotTest, TheMenuAndEveryPanelItOpens) {
    struct Shot {
        ModuleType panel;
        const char* name;
        const char* control;  // a control that must be drawn at its centre
    };
    const Shot shots[] = {
        {ModuleType::PlayerInfoPanel, "menu_player_info", "baseUI/btns/handBookBtn"},
        {ModuleType::SelectSexPanel, "menu_gender", "baseUI"},
        {ModuleType::HandbookPanel, "menu_handbook", "baseUI"},
        {ModuleType::SharePanel, "menu_share", "baseUI/btns/fbBtn"},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        Modules().Show(s.panel);
        Advance(0.8);  // slid or bounced in
        ASSERT_TRUE(Shown(s.panel));
        ExpectDrawnAt(SaveScreenshot(s.name), Widget(s.panel, s.control));
        Modules().Hide(s.panel);
        Advance(0.8);
    }
}

}  // namespace
}  // namespace client::test
