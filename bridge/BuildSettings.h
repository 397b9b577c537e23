#pragma once

// The build settings the game reads at run time: identifiers of the services it talks to and
// the addresses it shows. They come from "settings.default.json" in the assets, overridden by
// the player's "settings.json" in the data directory (see host/Settings.h); none is in the code.

#include <string>

namespace host {

struct BuildSettings {
    std::string adSdkKey;            // rewarded-ad SDK key, 86 URL-safe characters
    std::string rewardedAdUnitId;    // the one rewarded ad unit, 16 hex digits
    std::string adPlatform;          // the platform text of ad analytics reports
    std::string crashReporterAppId;  // crash reporter application id, 10 hex digits
    std::string storeLink;           // store page, shared as the game's link
    std::string supportEmail;        // support contact address
    std::string termsUrl;            // terms-of-service page
    std::string privacyUrl;          // privacy-policy page
};

}  // namespace host
