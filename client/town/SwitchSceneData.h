#pragma once

#include <functional>

#include "client/app/events/Payload.h"
#include "client/app/modules/ModuleType.h"

namespace client {

// What a cloud transition switches behind its clouds: show `moduleType` (with `data` and
// `needRequestServer`) or hide it, then run `callback` if there is one.
struct SwitchSceneData {
    ModuleType moduleType = ModuleType::MainPanel;
    bool isShow = true;
    Payload data;
    bool needRequestServer = false;
    std::function<void()> callback;
};

}  // namespace client
