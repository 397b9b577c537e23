#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace client {

class EventDispatcher;

// One analytics event of the application's life as the shell reports it. The host bridge maps
// the category to its analytics category: `AppLaunch` for the load time, `Application` for the
// start, activity and use-time events. `kind` is "general" or "value"; the way is always none.
struct AnalyticsReport {
    enum class Category { AppLaunch, Application };
    Category category;
    std::string_view name;
    std::string_view kind;
    std::optional<float> value;
};

// The services that `Main` starts or calls but that other subsystems provide: the host bridge,
// the ad manager and the request layer each fill in their entries when they are set up. An entry
// left empty is skipped (and named in the debug log), so the shell runs before they exist.
struct AppServices {
    // Host bridge: the native debug flag, the crash reporter (started first of all), and the
    // anti-fraud start followed by the social-login and native-ad SDK starts.
    std::function<bool()> hostIsDebug;
    std::function<void()> startCrashReporter;
    std::function<void()> startNativeSdks;
    // Analytics, through the host bridge.
    std::function<void(const AnalyticsReport&)> reportEvent;

    // Ad manager: its setup, the host's ad result ("name,result"), and its dispatcher (which
    // carries AD_LOAD_SUCCESS).
    std::function<void()> setupAds;
    std::function<void(std::string_view adName, int result)> onAdCallback;
    EventDispatcher* adDispatcher = nullptr;

    // Request layer: the player's `app_config.offline_time` in seconds, or nothing while the
    // player's records have not arrived; and the offline-coin request.
    std::function<std::optional<int32_t>()> offlineTime;
    std::function<void()> reqOfflineCoin;
    // Request layer: the mayor's gender from the player's records (male while unknown).
    std::function<bool()> isMale;
};

}  // namespace client
