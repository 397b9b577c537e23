#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "client/app/events/GamesManager.h"
#include "client/app/modules/AppModule.h"
#include "client/net/login/LoginPanel.h"
#include "client/slot/SlotController.h"
#include "client/town/ConnectTown.h"
#include "client/town/GameController.h"
#include "protocol/records/Records.h"
#include "tests/client/net/NetFixture.h"

namespace client::test {

// A panel without behaviour, standing in for the pop-ups the town opens.
class TownPlainPanel : public AppModule {};

// Every event of the given kinds on the board's and the request layer's dispatchers, in the order
// raised, as text: "UPDATE_BUILD", "REQUESTING false", "USER_PROFILE COIN 40", "UPGRADE_SCENE 2".
class OrderLog {
  public:
    explicit OrderLog(std::vector<EventType> types) : types_(std::move(types)) {
        for (EventType t : types_) {
            GlobalDispatcher::Instance().AddEventListener(t,
                                                          EventListener::Bind<&OrderLog::On>(this));
            HttpManager::Instance().AddEventListener(t, EventListener::Bind<&OrderLog::On>(this));
        }
    }
    ~OrderLog() {
        for (EventType t : types_) {
            GlobalDispatcher::Instance().RemoveEventListener(
                t, EventListener::Bind<&OrderLog::On>(this));
            HttpManager::Instance().RemoveEventListener(t,
                                                        EventListener::Bind<&OrderLog::On>(this));
        }
    }
    OrderLog(const OrderLog&) = delete;
    OrderLog& operator=(const OrderLog&) = delete;

    std::vector<std::string> lines;

  private:
    void On(const BaseEvent& e) {
        std::string line(EventTypeName(e.Type()));
        const Payload& p = e.EventObj();
        if (const auto* res = p.As<net::ResData>()) {
            line += " " + res->type + " " + std::to_string(static_cast<int64_t>(res->addNum));
        } else if (!p.ToText().empty()) {
            line += " " + p.ToText();
        }
        lines.push_back(std::move(line));
    }
    std::vector<EventType> types_;
};

// The town against the stub server: the shell started, the town wired as the executable wires
// it, the panels it opens stood in by plain ones, and a player's profile loaded through the real
// request layer.
class TownFixture : public NetFixture {
  protected:
    static constexpr const char* kPlainTemplate = R"({ "stretch": [true, true], "size": [0, 0] })";
    static constexpr ModuleType kPanels[] = {
        ModuleType::MainPanel,          ModuleType::LoginRewardPanel,
        ModuleType::OfflineRewardPanel, ModuleType::GetNewLevelBuildpanel,
        ModuleType::SuperDoublePanel,
    };

    void SetUp() override {
        NetFixture::SetUp();
        for (ModuleType t : kPanels)
            WriteAsset("UI/" + std::string(EnumName(t)) + ".json", kPlainTemplate);
        Start();
        for (ModuleType t : kPanels) Modules().RegisterPanel<TownPlainPanel>(t);
        // The login panel the start opened would enter the town on every profile loaded here.
        Modules().Hide(ModuleType::LoginPanel);
        ConnectTown();
        Town().Reset();
        SlotController::Instance().Reset();
        GamesManager::Instance().SetIsOpenLog(true);
    }
    void TearDown() override {
        Town().Reset();
        SlotController::Instance().Reset();
        LoginPanel::SetEnterGame(nullptr);
        NetFixture::TearDown();
    }

    GameController& Town() { return GameController::Instance(); }

    // Twenty cells on lands 101..120 holding `builds` (missing entries locked).
    static nlohmann::json Cells(const std::vector<int>& builds) {
        nlohmann::json cells = nlohmann::json::array();
        for (int i = 0; i < BUILD_BASE_RECT_COUNT; ++i) {
            const int build = i < static_cast<int>(builds.size()) ? builds[static_cast<size_t>(i)]
                                                                  : BuildId::LOCKED;
            cells.push_back({{"land_id", 101 + i}, {"build_id", build}});
        }
        return cells;
    }

    // The server's rules the town reads.
    static nlohmann::json Params() {
        return {{"GIFT_RAIN_MIN_LEVEL", {{"value", 4}}},
                {"ONLINE_BUILD_BOX", {{"value", 4}}},
                {"SHOW_LANDMARK_TIP_MAX_LEVEL", {{"value", 7}}},
                {"BUILD_PRODUCT_COIN_TIME_SPACE", {{"value", 5}}},
                {"SCENE_LVL", {{{"value", 0}}, {{"value", 5}}, {{"value", 10}}}}};
    }

    // A returning player (past the tutorial) whose town is `map`.
    nlohmann::json Profile(const nlohmann::json& map) {
        return {{"profile",
                 {{"guide", 1},
                  {"coins", 500},
                  {"gift_rain_ad_times", 15},
                  {"energy", {{"energy", 10}, {"max_energy", 30}, {"cd", -1}}}}},
                {"game_map_info",
                 {{"map_info", map},
                  {"pre_build_info", {{"build_id", 1001}, {"land_id", 104}, {"coin", 30}}}}},
                {"app_config", {{"gameConstParamsConfig", Params()}}},
                {"box_list", {{"level", 2}, {"status", 1}}}};
    }

    static nlohmann::json Map(const std::vector<int>& builds, int maxBuild) {
        return {{"map_id", 1}, {"max_build_id", maxBuild}, {"build_info", Cells(builds)}};
    }

    // The default town: two level-1 buildings, one level-2, three empty cells, the rest locked.
    static nlohmann::json DefaultMap() { return Map({1001, 1001, 1002, 0, 0, 0}, 1002); }

    // Loads the profile through PROFILE, as the login does.
    void LoadProfile(const nlohmann::json& data) {
        stub_->Queue("/user/profile", testsupport::StubAnswer::Json(Answer(data)));
        Http().ReqUserProfile();
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_NE(Http().UserData(), nullptr);
    }
    // Loads the profile and enters the town.
    void Enter(const nlohmann::json& map = DefaultMap()) {
        LoadProfile(Profile(map));
        Town().Init();
    }

    static std::string Answer(const nlohmann::json& data) {
        return nlohmann::json{{"code", 0},
                              {"data", data.is_null() ? nlohmann::json::object() : data}}
            .dump();
    }
    // Answers the next request on `path` with `data`.
    void Reply(const std::string& path, const nlohmann::json& data) {
        stub_->Queue(path, testsupport::StubAnswer::Json(Answer(data)));
    }

    // The build_ids of the twenty cells of map 1.
    std::vector<int32_t> Builds() {
        std::vector<int32_t> out;
        if (const auto* cells = Town().GetBuildInfoByMapId(1))
            for (const net::BuildInfo& c : *cells) out.push_back(c.build_id);
        return out;
    }
    int32_t BuildAt(int index) { return (*Town().GetBuildInfoByMapId(1))[index].build_id; }

    // The JSON of the last request sent on `path`.
    nlohmann::json LastForm(const std::string& path) {
        for (const auto& r : [&] {
                 auto all = stub_->Requests();
                 std::reverse(all.begin(), all.end());
                 return all;
             }()) {
            if (r.path == path) return nlohmann::json::parse(Decrypt(r), nullptr, false);
        }
        return nullptr;
    }
};

}  // namespace client::test
