/*
 * Turns the launch options into a ready DesktopHost by filling one DesktopHostOptions step by step
 * and moving it into DesktopHost::Create. The first step that fails ends the launch with a null
 * pointer and a reason.
 */
#include "host/DesktopLaunch.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/BaseUrl.h"
#include "host/CrashReporter.h"
#include "host/DataDirectory.h"

namespace host {

std::unique_ptr<DesktopHost> LaunchDesktopHost(const DesktopLaunchOptions& options,
                                               std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<DesktopHost> {
        if (error != nullptr) *error = std::move(why);
        return nullptr;
    };
    DesktopHostOptions host;
    std::string why;
    if (!options.server.empty()) {
        // Checked before anything starts: a mistyped address is said at once, not as silent
        // failures of every request later.
        std::optional<std::string> server = engine::NormaliseBaseUrl(options.server, &why);
        if (!server) return fail("--server: " + why);
        host.serverHost = std::move(*server);
    }
    host.dataDir = DataDirectory::Resolve(options.dataDir);
    if (!DataDirectory::Ensure(host.dataDir, &why)) return fail(why);

    std::vector<std::string> problems;
    // Must follow the resolving of the data directory, because the player's settings file is read
    // from there. Problems are only logged: the settings returned are usable regardless.
    host.settings = LoadHostSettings(host.dataDir, &problems);
    for (const std::string& p : problems) engine::Log::Warn("settings: {}", p);
    if (!options.ads.empty()) {
        const std::optional<AdsMode> mode = ParseAdsMode(options.ads);
        if (!mode) return fail("--ads takes normal, instant or fail");
        // Replaces the mode alone and has to come after loading, which assigns the whole settings
        // object; durations and fill rate stay as configured.
        host.settings.ads.mode = *mode;
    }

    // Reads the folder and version from `host`, so it has to run before `host` is moved away
    // below.
    if (!CrashReporter::Start(
            {host.dataDir, host.settings.build.crashReporterAppId, host.versionName}, &why))
        return fail(why);

    host.debug = options.debug;
    // Create writes its own reason into `error`, so its result needs no wrapping in `fail`.
    return DesktopHost::Create(std::move(host), error);
}

}  // namespace host
