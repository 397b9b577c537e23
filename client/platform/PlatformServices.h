#pragma once

#include <functional>

namespace client {

struct AppServices;

// Fills the entries of the entry object's services that the platform bridge provides: the
// host's debug flag; the SDK starts — the anti-fraud start, then `startSocialSdk` when given,
// then the native ad SDK; analytics reports through HostCallUtil; and the ad manager's setup,
// its handling of the host's ad results and its dispatcher. The crash reporter belongs to the
// host side and is wired by whoever creates the host.
void InstallPlatformServices(AppServices& services, std::function<void()> startSocialSdk = {});

}  // namespace client
