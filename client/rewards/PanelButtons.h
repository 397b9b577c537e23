#pragma once

#include <functional>

namespace engine {
class Node;
}

namespace client {

// Wiring of the reward panels' buttons: a click handler owned by the panel, added once while
// the panel is shown and removed when it hides. A node without a Button is left alone.
struct PanelButtons {
    static void Bind(engine::Node* button, const void* owner, std::function<void()> onClick);
    static void Unbind(engine::Node* button, const void* owner);
    // Makes the button usable (its normal look) or not (greyed, and taps do nothing).
    static void SetUsable(engine::Node* button, bool usable);
    [[nodiscard]] static bool IsUsable(const engine::Node* button);
};

}  // namespace client
