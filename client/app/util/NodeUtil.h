#pragma once

#include <memory>

namespace engine {
class Node;
}

namespace client {

// The screen in UI units and helpers for placing nodes and copies of templates.
struct NodeUtil {
    // 720 while a frame loop (the game's camera) exists, else 0.
    static float ScreenWidth();
    // 720 / screen width × screen height while a frame loop exists, else 0.
    static float ScreenHeight();

    // Moves `child` under `parent` as its last child, at local position 0 with scale 1.
    static void AddChild(engine::Node& parent, engine::Node& child);
    // A new copy of `templateNode` under `parent`, at local position 0 with scale 1. (Named apart
    // from AddChild so that a node is never copied where it was meant to be moved.)
    static engine::Node* AddChildCopy(engine::Node& parent, const engine::Node& templateNode);
    // A new active copy of `templateNode` under `parent`, keeping its position, with rotation 0
    // and scale 1.
    static engine::Node* CloneNode(const engine::Node& templateNode, engine::Node& parent);

    // The node's component of that kind, added when it has none.
    template <typename T>
    static T* AddMissingComponent(engine::Node& node);
};

}  // namespace client

#include "engine/core/Node.h"

namespace client {
template <typename T>
T* NodeUtil::AddMissingComponent(engine::Node& node) {
    if (T* c = node.GetComponent<T>()) return c;
    return node.AddComponent<T>();
}
}  // namespace client
