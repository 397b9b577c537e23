#pragma once

#include <cstdint>

namespace client {

// The kind of a visit to another mayor's town; steal and rob share the slot results' numbers.
enum class VisitType : int32_t { NORMAL = 0, STEAL = 3, ROB = 5 };

// What a visitor does to the visited town (`SocialEventForm.interact_type`).
enum class SocialInteractType : int32_t { TROUBLE = 0, CLEAR = 1, HEAL = 2 };

}  // namespace client
