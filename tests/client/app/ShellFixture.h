#pragma once

#include <SDL_image.h>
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

    // Draws one frame and saves it as build/screenshots/NAME.png for a look by eye; answers the
    // file. Rendering is off again afterwards, so fast-forwarded frames stay undrawn.
    std::string SaveScreenshot(const std::string& name) {
        app_->SetRenderingEnabled(true);
        Frame();
        app_->SetRenderingEnabled(false);
        const std::filesystem::path dir =
            std::filesystem::path(BRASSMOOR_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        const std::string file = (dir / (name + ".png")).string();
        EXPECT_TRUE(app_->GetRenderer()->SaveScreenshot(file)) << file;
        return file;
    }
    // The colour of a saved picture at a UI point (one pixel per unit, origin at the centre, y up).
    static engine::Color PixelAt(const std::string& file, engine::Vec2 world) {
        SDL_Surface* raw = IMG_Load(file.c_str());
        EXPECT_NE(raw, nullptr) << file;
        if (raw == nullptr) return {};
        SDL_Surface* png = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        const int x = png->w / 2 + static_cast<int>(world.x);
        const int y = png->h / 2 - static_cast<int>(world.y);
        const bool inside = x >= 0 && y >= 0 && x < png->w && y < png->h;
        EXPECT_TRUE(inside) << "(" << world.x << ", " << world.y << ") is outside " << file;
        if (!inside) {
            SDL_FreeSurface(png);
            return {};
        }
        const auto* px = static_cast<const uint8_t*>(png->pixels) + y * png->pitch + x * 4;
        const engine::Color c{px[0], px[1], px[2], px[3]};
        SDL_FreeSurface(png);
        return c;
    }

    engine::Node* UILayer() const { return main_->UILayer(); }
    ModuleManager& Modules() { return ModuleManager::Instance(); }

    std::filesystem::path dir_;
    engine::HeadlessPlatform* platform_ = nullptr;
    std::unique_ptr<engine::App> app_;
    Main* main_ = nullptr;
};

}  // namespace client::test
