#pragma once

#include <cstdint>

#include "client/app/events/Payload.h"

namespace client {

// What the panel manager asks of a panel: shown with its data (and whether it waits for its
// command's answer first), hidden, destroyed, placed among the other panels.
class IAppModule {
  public:
    virtual ~IAppModule() = default;
    virtual void Show(Payload obj, bool isRequestServer) = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual void SetSiblingIndex(int32_t value) = 0;
};

}  // namespace client
