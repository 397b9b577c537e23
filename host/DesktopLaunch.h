#pragma once

#include <memory>
#include <string>

#include "host/DesktopHost.h"

namespace host {

// The game executable's host options.
struct DesktopLaunchOptions {
    std::string dataDir;  // --data-dir; "" = the default data directory
    std::string server;   // --server; "" = the embedded server (set on the host once it listens)
    std::string ads;      // --ads: "" (as the settings say), "normal", "instant" or "fail"
    bool debug = false;   // --debug
};

// What the executable does for the host before the game starts, in this order: check --server
// (an http:// or https:// address, kept without a trailing "/"), resolve and create the data
// directory, read the build settings (--ads over them), start the crash reporter
// with its application id, and create the desktop host. Nothing, with the reason in `error`,
// when one of them fails; problems in the settings files are logged and their defaults kept.
std::unique_ptr<DesktopHost> LaunchDesktopHost(const DesktopLaunchOptions& options,
                                               std::string* error = nullptr);

}  // namespace host
