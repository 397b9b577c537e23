#pragma once

#include <string>

namespace engine {
class App;
}

namespace client {

class Main;

struct GameStartOptions {
    // Where "prefs.db" and "credentials.db" live; empty keeps preferences for the run only.
    std::string dataDir;
    // The server this run talks to; empty takes the default settings' "server_host".
    std::string serverHost;
};

// Builds the game's scene under the App's root (Main with "UICanvas" and the effect nodes) and
// points the preferences at the data directory. The first frame then starts every service in
// order and opens the login panel. The executable calls this once, before the frame loop runs.
Main* StartGame(engine::App& app, const GameStartOptions& options);

}  // namespace client
