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
};

}  // namespace client
