#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace client {

// What the alert shows: `ModuleManager::Show(ModuleType::AlertPanel, AlertData{...})`. With
// `onClose` set the alert has a second ("NO") button; `isAd` turns OK into the watch-video
// button; a `type` other than 0 shows the waiting picture with its own close button instead.
struct AlertData {
    std::string title = "Tips";
    std::string msg = "tips";
    bool isAd = false;
    int32_t type = 0;
    std::function<void()> onClose;  // after the NO or the close button
    std::function<void()> onOK;     // after the OK (or video) button
    bool showCloseBtn = true;
    std::string okString = "OK";
    std::string noString = "NO";
};

}  // namespace client
