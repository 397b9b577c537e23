#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/app/modules/ModuleManager.h"
#include "client/platform/AdMananger.h"
#include "client/rewards/GetNewLevelBuildpanel.h"
#include "client/rewards/SuperDoublePanel.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "host/Settings.h"
#include "host/ads/StandInAdNetwork.h"
#include "tests/client/town/TownFixture.h"

namespace client::test {

// The town against the stub server with the real reward panels and their shipped templates, and
// the stand-in rewarded network as the ad SDK (every load fills after one second; a video lasts
// two). Buttons are pressed through their Button component.
class RewardsFixture : public TownFixture {
  protected:
    static constexpr float kVideoSeconds = 2;

    void SetUp() override {
        TownFixture::SetUp();
        // The town's fixture stands plain panels in for these two; the real ones are wanted here.
        for (ModuleType t : {ModuleType::GetNewLevelBuildpanel, ModuleType::SuperDoublePanel})
            std::filesystem::remove(dir_ / "assets" / "UI" / (std::string(EnumName(t)) + ".json"));
        engine::Resources::Instance().ClearCaches();
        // (The other reward panels are the ones the game's start registered.)
        Modules().RegisterPanel<GetNewLevelBuildpanel>(ModuleType::GetNewLevelBuildpanel);
        Modules().RegisterPanel<SuperDoublePanel>(ModuleType::SuperDoublePanel);

        std::vector<std::string> problems;
        host::HostSettings settings = host::LoadHostSettings({}, &problems);
        settings.ads.fillRate = 1;
        settings.ads.loadDelaySeconds = 1;
        settings.ads.videoSeconds = kVideoSeconds;
        HostCallUtil::Instance().SetBuildSettings(settings.build);
        network_ =
            std::make_unique<host::StandInAdNetwork>(settings.ads, settings.build.rewardedAdUnitId);
        AdMananger::Instance().SetSdk(network_.get());
        AdMananger::Instance().Setup();
    }
    void TearDown() override {
        AdMananger::Instance().Reset();
        AdMananger::Instance().SetSdk(nullptr);
        network_.reset();
        TownFixture::TearDown();
    }

    // The profile of a returning player whose highest building is `maxBuild`, with the
    // new-level rule `levellimit` / `windowInterval`.
    nlohmann::json ProfileWithRule(const nlohmann::json& map, int levellimit, int windowInterval) {
        nlohmann::json p = Profile(map);
        p["app_config"]["businessConstParam"]["newhighestlevel"] = {
            {"levellimit", levellimit}, {"window_interval", windowInterval}};
        return p;
    }

    engine::Node* PanelNode(ModuleType t) {
        AppModule* m = Modules().GetModule(t);
        return m != nullptr ? m->GetNode() : nullptr;
    }
    engine::Node* Widget(ModuleType t, std::string_view path) {
        engine::Node* root = PanelNode(t);
        return root != nullptr ? root->Find(path) : nullptr;
    }
    void Press(ModuleType t, std::string_view path) {
        engine::Node* node = Widget(t, path);
        ASSERT_NE(node, nullptr) << path;
        node->GetComponent<engine::Button>()->Click();
    }
    bool Shown(ModuleType t) { return Modules().ModuleIsShow(t); }

    // Requests the stub has received on `path`.
    size_t Sent(const std::string& path) {
        size_t n = 0;
        for (const auto& r : stub_->Requests()) n += r.path == path ? 1 : 0;
        return n;
    }
    // Analytics reports of `event` sent to the host.
    size_t Reports(std::string_view event) {
        size_t n = 0;
        for (const auto& c : host_.calls)
            if (c.method == "reportEvent" && c.args.size() > 1 && c.args[1] == event) ++n;
        return n;
    }
    // Lets the stand-in network load its first video.
    void LoadVideo() { Advance(3); }

    std::unique_ptr<host::StandInAdNetwork> network_;
};

}  // namespace client::test
