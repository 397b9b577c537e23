/*
 * Applies the non-empty options to PrefsManager before it creates the scene, so they are in place
 * when Main::Start calls PrefsManager's Setup.
 */
#include "client/app/GameStart.h"

#include "client/app/Main.h"
#include "client/prefs/PrefsManager.h"
#include "engine/app/App.h"

namespace client {

Main* StartGame(engine::App& app, const GameStartOptions& options) {
    PrefsManager& prefs = PrefsManager::Instance();
    if (!options.dataDir.empty()) prefs.OpenStores(options.dataDir);
    if (!options.serverHost.empty()) prefs.SetServerHost(options.serverHost);
    return Main::CreateScene(app.Root());
}

}  // namespace client
