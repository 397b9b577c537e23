#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "client/app/modules/ModuleManager.h"
#include "client/landmark/DoubleIncomeComponent.h"
#include "client/landmark/UpgradeGoldLandComponent.h"
#include "client/platform/AdMananger.h"
#include "client/town/ProductionBoost.h"
#include "engine/ui/Button.h"
#include "host/Settings.h"
#include "host/ads/StandInAdNetwork.h"
#include "tests/client/town/LoopFixture.h"

namespace client::landmarktest {

using testsupport::StubAnswer;

// The real main screen with its two landmarks and the real landmark and task panels, against the
// stub server, with the stand-in rewarded network as the ad SDK (a load fills after one second, a
// video lasts two). The player's town may hold the landmarks; the rules the landmarks read are
// the server's game constants of the profile.
class LandmarkFixture : public boardtest::LoopFixture {
  protected:
    static constexpr float kVideoSeconds = 2;

    void SetUp() override {
        LoopFixture::SetUp();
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
        Prefs().SetUpgradeLandRebornAdCount(0);
        Prefs().SetUpgradeLandRebornPowerCount(0);
    }
    void TearDown() override {
        AdMananger::Instance().Reset();
        AdMananger::Instance().SetSdk(nullptr);
        network_.reset();
        ProductionBoost::Reset();
        LoopFixture::TearDown();
    }

    // A landmark record as the server sends it.
    static nlohmann::json Mark(int id, int remain = 0, int total = 0, int multiple = 2,
                               int adCount = 3, int energyCount = 3) {
        return {{"id", id},
                {"surplus_buy_count", {{"ad_count", adCount}, {"energy_count", energyCount}}},
                {"land_mark_seconds", {{"total_seconds", total}, {"remain_seconds", remain}}},
                {"info",
                 {{"current_time", 3 - adCount + 3 - energyCount},
                  {"total_time", 6},
                  {"multiple", multiple},
                  {"add_seconds", 600}}}};
    }

    // Enters a town of `cells` (highest building `maxBuild`) holding `marks`, for a player with
    // `energy` energy, the continue limits `adLimit` / `powerLimit`, and the landmark tips every
    // 30 s for 5 s below level 7.
    void EnterWith(const std::vector<boardtest::CellSpec>& cells, int maxBuild,
                   const nlohmann::json& marks, int energy = 10, int adLimit = 1,
                   int powerLimit = 1) {
        nlohmann::json map = Map(Cells(cells), maxBuild);
        map["land_mark_info"] = marks;
        nlohmann::json profile = Profile(map);
        profile["profile"]["energy"] = {{"energy", energy}, {"max_energy", 30}, {"cd", -1}};
        auto& params = profile["app_config"]["gameConstParamsConfig"];
        params["SHOW_LANDMARK_TIP_MAX_LEVEL"] = {{"value", 7}};
        params["LANDMARK_TIP_CD"] = {{"value", 30}};
        params["LANDMARK_TIP_DURATION"] = {{"value", 5}};
        params["UPGRADE_LAND_REBORN_AD_COUNT"] = {{"value", adLimit}};
        params["UPGRADE_LAND_REBORN_POWER_COUNT"] = {{"value", powerLimit}};
        // The login panel the start opened would enter the town once more on this profile.
        Modules().Hide(ModuleType::LoginPanel);
        stub_->Queue("/user/profile", StubAnswer::Json(Answer(profile)));
        Http().ReqUserProfile();
        ASSERT_TRUE(RunUntilIdle());
        Town().Init();
        Frame();
        ASSERT_NE(Panel(), nullptr);
    }

    engine::Node& PanelNode() { return *Panel()->GetNode(); }
    DoubleIncomeComponent& Academy() {
        return *PanelNode().Find("DoubleIncomeComponent")->GetComponent<DoubleIncomeComponent>();
    }
    UpgradeGoldLandComponent& Lab() {
        return *PanelNode()
                    .Find("UpgradeGoldLandComponent")
                    ->GetComponent<UpgradeGoldLandComponent>();
    }

    template <typename T>
    T* Module(ModuleType t) {
        return static_cast<T*>(Modules().GetModule(t));
    }
    engine::Node* Widget(ModuleType t, std::string_view path) {
        AppModule* m = Modules().GetModule(t);
        return m != nullptr ? m->GetNode()->Find(path) : nullptr;
    }
    // Presses a button through its Button component, as a tap would.
    void Press(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        node->GetComponent<engine::Button>()->Click();
        Frame();
    }
    void Press(ModuleType t, std::string_view path) { Press(Widget(t, path)); }
    bool Usable(ModuleType t, std::string_view path) {
        engine::Node* n = Widget(t, path);
        auto* b = n != nullptr ? n->GetComponent<engine::Button>() : nullptr;
        return b != nullptr && b->interactable && b->Enabled();
    }
    std::string TextOf(ModuleType t, std::string_view path);
    bool Shown(ModuleType t) { return Modules().ModuleIsShow(t); }

    // Analytics reports of `event` sent to the host.
    size_t Reports(std::string_view event) {
        size_t n = 0;
        for (const auto& c : host_.calls)
            if (c.method == "reportEvent" && c.args.size() > 1 && c.args[1] == event) ++n;
        return n;
    }
    // Answers the next request on `path` with `data` and runs until it is handled.
    void Reply(const std::string& path, const nlohmann::json& data) {
        stub_->Queue(path, StubAnswer::Json(Answer(data)));
    }

    std::unique_ptr<host::StandInAdNetwork> network_;
};

inline std::string LandmarkFixture::TextOf(ModuleType t, std::string_view path) {
    engine::Node* n = Widget(t, path);
    auto* text = n != nullptr ? n->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text : std::string("<no text>");
}

}  // namespace client::landmarktest
