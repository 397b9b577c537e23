#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class App;
class SdlWindow;
}  // namespace engine
namespace host {
class DesktopHost;
}
namespace server {
class EmbeddedServer;
}

namespace brassmoor {

class DeviceServerClock;

struct LaunchOptions {
    bool headless = false;
    bool automation = false;
    bool debug = false;
    std::string dataDir;  // empty: the default data directory
    std::string window;   // "WxH"; empty: the default size
    std::string server;   // base URL of a game server; empty: the embedded one
    std::string ads;      // "", "normal", "instant" or "fail"
    // Development: show this template instead of the game, with extra asset folders searched
    // first (art review, and the automation driver's own tests).
    std::string showTemplate;
    std::vector<std::string> assetRoots;
};

// "540x960" → {540, 960}; nullopt for anything else (sizes from 64 to 8192).
std::optional<engine::IntSize> ParseWindowSize(const std::string& text);

// Everything one run of the game owns, torn down in the reverse order of its start: the desktop
// host (crash reporter first), the embedded server, the window and the frame loop.
class Session {
  public:
    // Starts everything but the frame loop; nullptr after a message on standard error when a
    // piece cannot start.
    static std::unique_ptr<Session> Start(const LaunchOptions& options);
    ~Session();

    engine::App& App() { return *app_; }
    // The server this run talks to.
    const std::string& ServerHost() const { return serverHost_; }

  private:
    Session() = default;
    bool OpenScreen(const LaunchOptions& options);
    void StartGame(const LaunchOptions& options);

    std::unique_ptr<host::DesktopHost> host_;
    // The embedded server's clock: the device's (declared before the server, which reads it
    // until it stops).
    std::unique_ptr<DeviceServerClock> serverClock_;
    std::unique_ptr<server::EmbeddedServer> server_;
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::App> app_;
    std::string dataDir_;
    std::string serverHost_;
    bool platformConnected_ = false;
};

}  // namespace brassmoor
