#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/net/login/LoginPanel.h"
#include "client/slot/SlotController.h"
#include "client/town/BuildBaseRect.h"
#include "client/town/BuildComponent.h"
#include "client/town/BuildId.h"
#include "client/town/ConnectTown.h"
#include "client/town/GameController.h"
#include "client/town/MainPanel.h"
#include "engine/core/Node.h"
#include "tests/client/net/NetFixture.h"

namespace client::boardtest {

// One cell of a test town: its land, what stands on it, its visitors' status and its bonus.
struct CellSpec {
    int land = 0;  // 0: land 101 + position (the normal land of the cell)
    int build = BuildId::LOCKED;
    int status = 0;
    int duration = -1;
    int percent = 0;
};

// The board as a returning player sees it: the shell started, the town wired as the executable
// wires it, the player's profile loaded through the real request layer from a stub server, and
// the town entered, so that the real main panel builds the board from the town controller's
// model. Frames are run by hand; time moves only when a test moves it.
class BoardFixture : public test::NetFixture {
  protected:
    void SetUp() override {
        NetFixture::SetUp();
        Start();
        // The login panel the start opened would enter the town again, on its own timer, with
        // the profile's town (over any reload the test made meanwhile).
        Modules().Hide(ModuleType::LoginPanel);
        ConnectTown();
        Town().Reset();
        SlotController::Instance().Reset();
    }
    void TearDown() override {
        Town().Reset();
        SlotController::Instance().Reset();
        LoginPanel::SetEnterGame(nullptr);
        NetFixture::TearDown();
    }

    GameController& Town() { return GameController::Instance(); }

    // Twenty cells: `cells` first, the rest locked on their normal land.
    static nlohmann::json Cells(const std::vector<CellSpec>& cells) {
        nlohmann::json out = nlohmann::json::array();
        for (int i = 0; i < BUILD_BASE_RECT_COUNT; ++i) {
            CellSpec c =
                i < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(i)] : CellSpec{};
            out.push_back({{"land_id", c.land != 0 ? c.land : 101 + i},
                           {"build_id", c.build},
                           {"build_status", c.status},
                           {"event_duration", c.duration},
                           {"add_percent", c.percent}});
        }
        return out;
    }
    static nlohmann::json Map(const nlohmann::json& cells, int maxBuild, int rubbish = 0) {
        return {{"map_id", 1},
                {"max_build_id", maxBuild},
                {"build_info", cells},
                {"rubbish_producer", rubbish}};
    }
    static nlohmann::json Profile(const nlohmann::json& map) {
        return {{"profile", {{"guide", 1}, {"coins", 500}}},
                {"game_map_info",
                 {{"map_info", map},
                  {"pre_build_info", {{"build_id", 1001}, {"land_id", 104}, {"coin", 30}}}}},
                {"app_config",
                 {{"gameConstParamsConfig",
                   {{"BUILD_PRODUCT_COIN_TIME_SPACE", {{"value", 600}}},
                    {"SCENE_LVL", {{{"value", 0}}, {{"value", 12}}, {{"value", 22}}}}}}}}};
    }
    static std::string Answer(const nlohmann::json& data) {
        return nlohmann::json{{"code", 0}, {"data", data}}.dump();
    }

    // Loads the profile through PROFILE, as the login does, and enters the town.
    void Enter(const nlohmann::json& map) {
        stub_->Queue("/user/profile", testsupport::StubAnswer::Json(Answer(Profile(map))));
        Http().ReqUserProfile();
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_NE(Http().UserData(), nullptr);
        Town().Init();
        Frame();
        ASSERT_NE(Panel(), nullptr);
    }
    void Enter(const std::vector<CellSpec>& cells, int maxBuild, int rubbish = 0) {
        Enter(Map(Cells(cells), maxBuild, rubbish));
    }

    MainPanel* Panel() {
        return static_cast<MainPanel*>(Modules().GetModule(ModuleType::MainPanel));
    }
    BuildBaseRect& Cell(int i) { return *Panel()->Cell(i); }
    engine::Node& Group() { return *Panel()->BuildGroup(); }

    // The building standing on cell `i`, or nullptr.
    BuildComponent* BuildOn(int i) {
        for (const engine::NodeRef& ref : Panel()->Builds()) {
            engine::Node* n = ref.Get();
            if (n == nullptr || n->IsDestroyed()) continue;
            auto* b = n->GetComponent<BuildComponent>();
            if (b != nullptr && b->Index() == i) return b;
        }
        return nullptr;
    }
    size_t BuildCount() {
        size_t n = 0;
        for (const engine::NodeRef& ref : Panel()->Builds())
            n += ref.Get() != nullptr && !ref.Get()->IsDestroyed() ? 1 : 0;
        return n;
    }

    // The requests the stub server received on `path`.
    size_t Sent(const std::string& path) {
        size_t n = 0;
        for (const auto& r : stub_->Requests()) n += r.path == path ? 1 : 0;
        return n;
    }
    nlohmann::json LastForm(const std::string& path) {
        const auto all = stub_->Requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->path == path) return nlohmann::json::parse(Decrypt(*it), nullptr, false);
        return nullptr;
    }

    // A tap at a world point, as the pointer would make it.
    void TapAt(engine::Vec2 world) {
        app_->InjectPointerDown(world);
        Frame();
        app_->InjectPointerUp(world);
        Frame();
    }
};

}  // namespace client::boardtest
