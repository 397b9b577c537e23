#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/NativeHost.h"
#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "host/Settings.h"

namespace host::test {

// A headless frame loop with the game's own assets and a fresh data directory per test.
// Frames are run by hand, so time moves only when a test moves it.
class HostFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("brassmoor-host-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" +
                info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Resources::Instance().SetRoots(
            {BRASSMOOR_ASSETS_GENERATED, BRASSMOOR_ASSETS_SOURCE});
        app_ = std::make_unique<engine::App>(
            std::make_unique<engine::HeadlessPlatform>(engine::IntSize{720, 1280}, 320), nullptr);
    }
    void TearDown() override {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) app_->Step(kFrame);
    }
    void Advance(double seconds) { app_->Advance(seconds); }

    // The node at a path from the scene root, only when active.
    engine::Node* Shown(std::string_view path) const {
        engine::Node* n = app_->Root().Find(path);
        return n != nullptr && n->ActiveInHierarchy() ? n : nullptr;
    }
    // Presses the Button at `path` through normal input; false when it is not shown.
    bool Tap(std::string_view path) {
        engine::Node* n = Shown(path);
        if (n == nullptr) return false;
        const engine::Vec2 at = n->WorldPosition();
        app_->InjectPointerDown(at);
        Frames();
        app_->InjectPointerUp(at);
        Frames();
        return true;
    }
    std::string TextAt(std::string_view path) const {
        engine::Node* n = app_->Root().Find(path);
        auto* t = n != nullptr ? n->GetComponent<engine::Text>() : nullptr;
        return t != nullptr ? t->text : "<none>";
    }

    // The shipped settings, with the ad network made predictable.
    static HostSettings Settings(AdsMode mode = AdsMode::Normal) {
        std::vector<std::string> problems;
        HostSettings s = LoadHostSettings({}, &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        s.ads.mode = mode;
        s.ads.fillRate = 1;
        s.ads.loadDelaySeconds = 1;
        s.ads.videoSeconds = 5;
        s.ads.interstitialSeconds = 2;
        return s;
    }

    // Every JSON line of a file.
    static std::vector<nlohmann::json> JsonLines(const std::filesystem::path& path) {
        std::vector<nlohmann::json> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line, nullptr, false));
        return out;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::App> app_;
};

// The game's entry object as the host sees it: keeps every callback.
struct CallbackLog : HostCallbackTarget {
    std::vector<std::pair<std::string, std::string>> calls;
    void SendMessage(std::string_view method, std::string_view text) override {
        calls.emplace_back(method, text);
    }
};

}  // namespace host::test
