#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class Node;

// A piece of behaviour or data attached to a node. Components are owned by their node; the node
// tells them when they are attached, when the node becomes active or inactive in the hierarchy,
// and when they are destroyed.
class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node* GetNode() const { return node_; }

    // A stable name for the component kind, as used in templates ("Image", "Text", ...).
    virtual std::string_view TypeName() const = 0;

    // A copy for a cloned node, or nullptr when this kind is not copied with its node (game
    // scripts are attached by code after a node is created or cloned).
    virtual std::unique_ptr<Component> Clone() const = 0;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Lifecycle, called by the node.
    virtual void OnAttach() {}                    // right after the node took ownership
    virtual void OnActiveChanged(bool active) {}  // active-and-enabled changed
    virtual void OnDetach() {}                    // the node is being destroyed

    // True for scripts derived from Behaviour (the frame loop's Update walk checks it without a
    // cast on every component of every node).
    bool IsBehaviour() const { return isBehaviour_; }

  private:
    friend class Node;
    friend class Behaviour;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool lastActive_ = false;  // last state announced through OnActiveChanged
    bool isBehaviour_ = false;
};

// The base of every panel and board script. Awake runs once, the first time the component is
// active and enabled; OnEnable / OnDisable follow active-and-enabled; Update runs every frame while
// active and enabled; OnDestroy when the node (or the component) is destroyed.
class Behaviour : public Component {
  public:
    Behaviour() { isBehaviour_ = true; }
    std::string_view TypeName() const override { return "Behaviour"; }
    std::unique_ptr<Component> Clone() const override { return nullptr; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update(float dt) {}
    virtual void OnDestroy() {}

    void OnActiveChanged(bool active) final;
    void OnDetach() final;

    // Runs Update unless it already ran in frame `frame` (a node moved during the frame loop's
    // walk may be reached twice).
    void UpdateOnce(uint64_t frame, float dt) {
        if (updatedFrame_ == frame) return;
        updatedFrame_ = frame;
        Update(dt);
    }

  private:
    bool awoken_ = false;
    uint64_t updatedFrame_ = 0;
};

}  // namespace engine
