/*
 * Cloning yields a fresh mask, as the class declares no fields.
 */
#include "engine/ui/RectMask.h"

namespace engine {

std::unique_ptr<Component> RectMask::Clone() const {
    return std::make_unique<RectMask>();
}

}  // namespace engine
