/*
 * Joins the game's service table to the platform singletons HostCallUtil and AdMananger.
 * ConnectPlatform hands them the host, the settings and the ad SDK, while InstallPlatformServices
 * mostly stores functions that look the singletons up when they are called.
 */
#include "client/platform/PlatformServices.h"

#include <utility>

#include "client/app/AppServices.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "engine/core/Log.h"

namespace client {

namespace {

// Takes the event and kind as text, so an unknown name is logged and dropped here instead of being
// sent.
void Report(const AnalyticsReport& report) {
    const std::optional<EventName> name = EventNameFromText(report.name);
    const std::optional<ReportEventType> kind = ReportEventTypeFromText(report.kind);
    if (!name || !kind) {
        engine::Log::Warn("analytics: no event \"{}\" of kind \"{}\"", report.name, report.kind);
        return;
    }
    // Every category other than AppLaunch is reported as app_tallowmere.
    const Category category = report.category == AnalyticsReport::Category::AppLaunch
                                  ? Category::AppLaunch
                                  : Category::app_tallowmere;
    HostCallUtil::Instance().ReportEvent(category, *name, *kind, WayType::None, {},
                                         report.value ? ReportValue(*report.value) : ReportValue());
}

}  // namespace

void ConnectPlatform(host::NativeHost* nativeHost, host::RewardedAdSdk* sdk,
                     host::BuildSettings settings) {
    // The settings go in before the host, since SetHost is what opens the way for callbacks.
    HostCallUtil::Instance().SetBuildSettings(std::move(settings));
    HostCallUtil::Instance().SetHost(nativeHost);
    AdMananger::Instance().SetSdk(sdk);
}

void InstallPlatformServices(AppServices& services, std::function<void()> startSocialSdk) {
    services.hostIsDebug = [] { return HostCallUtil::Instance().IsDebug(); };
    services.startNativeSdks = [social = std::move(startSocialSdk)] {
        HostCallUtil::Instance().StartByAntiSpamSdk();
        if (social) social();
        // Does nothing while no user id or ad configuration is stored, as on a first start.
        HostCallUtil::Instance().InitNativeAdSDK();
    };
    services.reportEvent = &Report;
    services.setupAds = [] { AdMananger::Instance().Setup(); };
    services.onAdCallback = [](std::string_view adName, int result) {
        AdMananger::Instance().OnAdCallback(adName, result);
    };
    services.adDispatcher = &AdMananger::Instance();
}

}  // namespace client
