#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/BuildSettings.h"

namespace host {

// How the stand-in ad networks behave: as configured, or — for tests and automation — every ad
// loads and completes at once without an overlay (`Instant`), or every load fails (`Fail`).
enum class AdsMode { Normal, Instant, Fail };
// "normal", "instant" or "fail"; nothing for anything else.
std::optional<AdsMode> ParseAdsMode(std::string_view text);

struct AdNetworkSettings {
    float videoSeconds = 15;        // length of a rewarded video
    float fillRate = 0.9f;          // share of loads that find an ad, 0..1
    float loadDelaySeconds = 1.5f;  // time a load takes
    float interstitialSeconds = 3;  // before a host full-screen ad can be closed
    AdsMode mode = AdsMode::Normal;
};

// Everything the desktop host reads from the settings files.
struct HostSettings {
    BuildSettings build;
    std::string cipher;     // "aes-256-gcm" or "none"
    std::string cipherKey;  // 64 hex digits; a secret: never logged
    AdNetworkSettings ads;
};

// The build settings: the assets' "settings.default.json" (through the resource roots) with the
// player's "<dataDir>/settings.json" over it, key by key ("ads" member by member). A user file
// that is missing is normal; one that cannot be parsed, and values of the wrong type or out of
// range, keep the default and are listed in `problems` (never with a secret's value).
HostSettings LoadHostSettings(const std::string& dataDir, std::vector<std::string>* problems);

// The same from texts: the defaults' JSON and, when present, the user's.
HostSettings ParseHostSettings(std::string_view defaultsJson,
                               std::optional<std::string_view> userJson,
                               std::vector<std::string>* problems);

}  // namespace host
