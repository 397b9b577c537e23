// What a player meets before the town: each picture of the story, the day's login reward for each
// kind of reward, and the offline earnings, drawn by the software renderer over the town's
// background and saved for a look by eye (build/screenshots/welcome_*.png); each picture and
// tile is checked to be drawn where it stands.
#include <gtest/gtest.h>

#include <string>

#include "RewardsFixture.h"
#include "client/app/resources/ResourceManager.h"
#include "client/net/login/LoginPanel.h"
#include "client/rewards/LoginRewardPanel.h"
#include "client/rewards/NewbieCartoonPanel.h"
#include "client/rewards/OfflineRewardPanel.h"
#include "engine/app/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Image.h"

namespace client::test {
namespace {

constexpr ModuleType kLogin = ModuleType::LoginRewardPanel;
constexpr ModuleType kOffline = ModuleType::OfflineRewardPanel;
constexpr ModuleType kStory = ModuleType::NewbieCartoonPanel;

nlohmann::json Reward(int type, double amount, const char* text) {
    return {{"is_login_reward", 1},
            {"login_reward", amount},
            {"login_reward_type", type},
            {"description", text}};
}

class WelcomeScreenshotTest : public RewardsFixture {
  protected:
    std::unique_ptr<engine::Renderer> MakeRenderer() override {
        return engine::SdlRenderer::Headless(720, 1280);
    }
    void SetUp() override {
        RewardsFixture::SetUp();
        app_->SetRenderingEnabled(false);
        for (ModuleType t : {kLogin, kOffline})
            std::filesystem::remove(dir_ / "assets" / "UI" / (std::string(EnumName(t)) + ".json"));
        engine::Resources::Instance().ClearCaches();
        Modules().RegisterPanel<LoginRewardPanel>(kLogin);
        Modules().RegisterPanel<OfflineRewardPanel>(kOffline);
        engine::Node* bg = UILayer()->CreateChild("background");
        bg->SetSiblingIndex(0);
        bg->SetSize({720, 1560});
        bg->AddComponent<engine::Image>()->picture = "Texture/bg/town_0";
    }
    void EnterWith(const nlohmann::json& today, double offline) {
        nlohmann::json p = Profile(DefaultMap());
        p["login_reward"] = today;
        p["tomorrow_login_reward"] = Reward(2, 5, "Energy");
        p["offline_earning"] = {{"coin", offline}};
        LoadProfile(p);
        Town().Init();
        Advance(1.0);  // past the opening bounce
    }
    // Whether the picture at the UI point differs from the town's sky in the top corner.
    static bool Drawn(const std::string& file, engine::Vec2 at) {
        const engine::Color c = PixelAt(file, at);
        const engine::Color sky = PixelAt(file, {-350, 600});
        return c.r != sky.r || c.g != sky.g || c.b != sky.b;
    }
};

TEST_F(WelcomeScreenshotTest, EveryPictureOfTheStoryIsDrawn) {
    LoginPanel::SetEnterGame([] {});
    Modules().Show(kStory);
    auto* story = static_cast<NewbieCartoonPanel*>(Modules().GetModule(kStory));
    const int count = story->CartoonCount();
    for (int i = 0; i < count; ++i) {
        Advance(i == 0 ? 0.9 : 3.1);  // the first slides in at once, then one every three seconds
        ASSERT_EQ(story->ShowCount(), i + 1);
        const engine::Node* picture = story->BaseUI()->Child(static_cast<size_t>(i));
        const std::string file = SaveScreenshot("welcome_story_" + std::to_string(i + 1));
        EXPECT_TRUE(Drawn(file, picture->WorldPosition())) << "picture " << i + 1;
    }
}

TEST_F(WelcomeScreenshotTest, TheLoginRewardOfEachKindAndTheOfflineEarnings) {
    struct Shot {
        const char* name;
        nlohmann::json today;
    };
    const Shot shots[] = {
        {"welcome_login_coins", Reward(1, 12500, "Coins for today")},
        {"welcome_login_energy", Reward(2, 15, "Energy for today")},
        {"welcome_login_building", Reward(3, 1007, "A building for today")},
        {"welcome_login_landmark", Reward(4, 20001, "A landmark for today")},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        EnterWith(s.today, 0);
        ASSERT_TRUE(Shown(kLogin));
        const std::string file = SaveScreenshot(s.name);
        EXPECT_TRUE(Drawn(file, Widget(kLogin, "baseUI/todayReward")->WorldPosition()));
        Modules().Hide(kLogin);
        Advance(0.5);
    }
    nlohmann::json none = Reward(1, 0, "");
    none["is_login_reward"] = 0;  // straight to the offline earnings
    EnterWith(none, 86400);
    ASSERT_TRUE(Shown(kOffline));
    const std::string file = SaveScreenshot("welcome_offline");
    EXPECT_TRUE(Drawn(file, Widget(kOffline, "baseUI")->WorldPosition()));
}

}  // namespace
}  // namespace client::test
