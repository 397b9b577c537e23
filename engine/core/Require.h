#pragma once

#include <utility>

#include "engine/core/Log.h"

namespace engine {

// Checks a caller's contract where it enters the engine: answers `holds`, and when it is false
// logs one error line saying what was asked and why it cannot be done, every time. The call then
// returns without doing anything:
//
//     if (!Require(child != nullptr, "Node::AddChild under \"{}\": no node given", name_))
//         return nullptr;
//
// A silent early return stays only where the absence is normal data (a node that is gone, an
// empty list); a request the call's documentation rules out is said out loud.
template <typename... Args>
[[nodiscard]] bool Require(bool holds, fmt::format_string<Args...> why, Args&&... args) {
    if (holds) [[likely]]
        return true;
    Log::Error(why, std::forward<Args>(args)...);
    return false;
}

}  // namespace engine
