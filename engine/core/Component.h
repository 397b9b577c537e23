#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class Node;

// The component kinds the engine's own loops act on, told by a tag instead of a cast: the
// renderer draws a node's components with one switch over it, the input system finds what takes
// the pointer, the frame loop finds the scripts. A subclass keeps its base's kind (a game's
// picture derived from Image draws as an Image); every other component is `Other`.
enum class ComponentKind : uint8_t {
    Other,
    Behaviour,
    Image,
    Text,
    ParticleBurst,
    CanvasGroup,
    ScrollList,
    RectMask,
};

// The kind tag of exactly T, for the engine's own component classes (each header specialises it
// next to its class). Lookups by such a type compare tags instead of casting; a class derived
// from one of them has no specialisation of its own and is looked up by a cast.
template <typename T>
struct ComponentKindOf {};
template <typename T>
concept KindTagged = requires {
    ComponentKindOf<T>::value;
};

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

    ComponentKind Kind() const { return kind_; }
    // True for scripts derived from Behaviour (the frame loop's Update walk checks it without a
    // cast on every component of every node).
    bool IsBehaviour() const { return kind_ == ComponentKind::Behaviour; }

  protected:
    // For the engine's own kinds only: the renderer and input trust the tag to cast by.
    explicit Component(ComponentKind kind) : kind_(kind) {}

  private:
    friend class Node;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool lastActive_ = false;  // last state announced through OnActiveChanged
    ComponentKind kind_ = ComponentKind::Other;
};

// The base of every panel and board script. Awake runs once, the first time the component is
// active and enabled; OnEnable / OnDisable follow active-and-enabled; Update runs every frame while
// active and enabled; OnDestroy when the node (or the component) is destroyed.
class Behaviour : public Component {
  public:
    Behaviour() : Component(ComponentKind::Behaviour) {}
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

template <>
struct ComponentKindOf<Behaviour> {
    static constexpr ComponentKind value = ComponentKind::Behaviour;
};

}  // namespace engine
