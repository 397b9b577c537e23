#pragma once

#include <cstdint>

namespace client {

// Where a bought building landed: the payload of the two landing events.
struct BuildBezierData {
    int32_t buildID = 0;
    int32_t landID = 0;
};

}  // namespace client
