#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "client/app/Main.h"
#include "client/app/ProcessState.h"
#include "client/app/modules/ModuleManager.h"
#include "client/prefs/PrefsManager.h"
#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/app/Renderer.h"
#include "engine/audio/Audio.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "engine/time/DeviceClock.h"
#include "engine/ui/Text.h"

namespace client::test {

// A headless frame loop with the game's scene and a started Main, its own data directory and an
// extra asset root (searched first) where a test can put fixture templates. Frames are run by
// hand; the device clock is pinned so that time only moves when a test moves it. Every case starts
// and ends with the process-wide state reset (ResetProcessState).
class ShellFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("brassmoor-shell-" + std::to_string(getpid()) + "-" + info->test_suite_name() +
                "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "assets" / "UI");
        ResetProcessState();
        engine::Resources::Instance().SetRoots(
            {(dir_ / "assets").string(), BRASSMOOR_ASSETS_GENERATED, BRASSMOOR_ASSETS_SOURCE});
        engine::DeviceClock::Instance().Pin(1'700'000'000.0);
        engine::Audio::Instance().Init(true);
        PrefsManager::Instance().OpenStores((dir_ / "data").string());
        PrefsManager::Instance().SetServerHost("http://127.0.0.1:1");
        auto platform = std::make_unique<engine::HeadlessPlatform>(engine::IntSize{720, 1280}, 330);
        platform_ = platform.get();
        app_ = std::make_unique<engine::App>(std::move(platform), MakeRenderer());
        main_ = Main::CreateScene(app_->Root());
    }

    void TearDown() override {
        app_.reset();
        ResetProcessState();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    virtual std::unique_ptr<engine::Renderer> MakeRenderer() { return nullptr; }

    // Runs the first frame, which starts every service (and so resets the panel manager).
    void Start() { Frame(); }
    void Frame(float dt = 1.0f / 60) { app_->Step(dt); }
    // Runs frames of 1/60 s for `seconds`, moving the device clock along.
    void Advance(double seconds) { app_->Advance(seconds); }

    void WriteAsset(const std::string& relative, const std::string& text) {
        const std::filesystem::path p = dir_ / "assets" / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        engine::Resources::Instance().ClearCaches();
    }

    engine::Node* UILayer() const { return main_->UILayer(); }
    ModuleManager& Modules() { return ModuleManager::Instance(); }

    std::filesystem::path dir_;
    engine::HeadlessPlatform* platform_ = nullptr;
    std::unique_ptr<engine::App> app_;
    Main* main_ = nullptr;
};

}  // namespace client::test
