#pragma once

#include <cstdint>

namespace client {

// What another mayor did to the town (`InteractEventData::interact_type`).
enum class InteractType : int32_t {
    TROUBLE = 0,  // polluted it
    CLEAR = 1,    // cleaned it
    HEAL = 2,     // healed a building
};

}  // namespace client
