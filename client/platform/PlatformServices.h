#pragma once

#include <functional>

#include "bridge/BuildSettings.h"

namespace host {
class NativeHost;
class RewardedAdSdk;
}  // namespace host

namespace client {

struct AppServices;

// Connects the game to the platform it runs on: HostCallUtil calls `nativeHost` by name and
// receives its callbacks, the ad manager shows rewarded videos through `sdk`, and both read the
// build settings. Neither pointer is owned; pass nullptr for both before destroying them.
void ConnectPlatform(host::NativeHost* nativeHost, host::RewardedAdSdk* sdk,
                     host::BuildSettings settings);

// Fills the entries of the entry object's services that the platform bridge provides: the
// host's debug flag; the SDK starts — the anti-fraud start, then `startSocialSdk` when given,
// then the native ad SDK; analytics reports through HostCallUtil; and the ad manager's setup,
// its handling of the host's ad results and its dispatcher. The crash reporter belongs to the
// host side and is wired by whoever creates the host.
void InstallPlatformServices(AppServices& services, std::function<void()> startSocialSdk = {});

}  // namespace client
