#pragma once

#include <string>

namespace engine {
class Node;
}

namespace client {

// The two pictures of a tapping finger, taken from its template: the finger's own picture is
// the raised one (0), the picture of its inactive child "pressed" the pressed one (1).
struct FingerSprites {
    std::string raised;
    std::string pressed;

    [[nodiscard]] static FingerSprites Of(const engine::Node& finger);
    // Shows picture 0 or 1 on the finger (nothing changes when it shows it already).
    void Show(engine::Node& finger, int picture) const;
};

}  // namespace client
