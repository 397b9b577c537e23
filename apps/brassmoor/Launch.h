#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class App;
class SdlWindow;
}

namespace brassmoor {

struct LaunchOptions {
    bool headless = false;
    bool automation = false;
    bool debug = false;
    std::string dataDir;  // empty: the default data directory
    std::string window;   // "WxH"; empty: the default size
    // Development: show this template instead of the game, with extra asset folders searched
    // first (art review, and the automation driver's own tests).
    std::string showTemplate;
    std::vector<std::string> assetRoots;
};

// "540x960" → {540, 960}; nullopt for anything else (sizes from 64 to 8192).
std::optional<engine::IntSize> ParseWindowSize(const std::string& text);

// The frame loop and, unless headless, the window it draws into (the window outlives the loop).
struct Runtime {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::App> app;
    Runtime();
    Runtime(Runtime&&) noexcept;
    ~Runtime();
};

// The frame loop with a window, or headless with a software renderer; a runtime without an app
// (after a message on standard error) when the window cannot be opened.
Runtime CreateRuntime(const LaunchOptions& options);

// Builds the game's scene under the App's root.
void StartGame(engine::App& app, const LaunchOptions& options);

}  // namespace brassmoor
